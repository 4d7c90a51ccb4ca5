/*
 * Reads a whole regular file into a string and leaves the string empty on failure. The file type
 * is checked on the open descriptor, so the check and the reads concern the same file even if the
 * path is replaced meanwhile.
 */
#include "Glimra.NativeContainer.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Glimra::NativeContainer {

bool ReadRegularFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    if (path.empty())
        return false;
    // Non-blocking, so that a FIFO put in the file's place cannot hold the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        // Only a size hint: the loop reads until the end, whatever length was reported.
        bytes.reserve(size_t(info.st_size));
        char buffer[65536];
        for (;;) {
            ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                ok = false;
                break;
            }
            if (got == 0)
                break;
            bytes.append(buffer, size_t(got));
        }
    }
    ::close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

} // namespace Glimra::NativeContainer
