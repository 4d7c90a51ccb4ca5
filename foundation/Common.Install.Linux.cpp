#include "Common.Install.Linux.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Opens the lock file without following a planted symbolic link and takes a shared lock. The
// file is readable by everyone, so another account's installer can test it.
static int openShared(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string TInstallMutex::LocalPath(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = runtime && runtime[0] == '/'
                             ? std::string(runtime)
                             : "/tmp/" + name + "-" + std::to_string(getuid());
    return folder + "/" + name + ".lock";
}

std::string TInstallMutex::GlobalPath(const std::string& name) {
    return "/tmp/" + name + ".lock";
}

TInstallMutex::TInstallMutex(const std::string& name) : Name(name) {
    std::string local = LocalPath(name);
    std::string folder = local.substr(0, local.rfind('/'));
    // Our own private folder when there is no runtime folder; refuse one someone else owns.
    if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
        struct stat info {};
        if (lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid())
            LocalHandle = openShared(local);
    }
    GlobalHandle = openShared(GlobalPath(name));
}

TInstallMutex::~TInstallMutex() {
    if (LocalHandle >= 0)
        close(LocalHandle);
    if (GlobalHandle >= 0)
        close(GlobalHandle);
}

namespace Common::Install::Linux {

TInstallMutex& InstallMutex() {
    static TInstallMutex locks("Velmora");
    return locks;
}

} // namespace Common::Install::Linux
