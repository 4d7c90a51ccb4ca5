#include "Streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static std::string systemText(int error) {
    return std::strerror(error);
}

void TStream::ReadBuffer(void* buffer, size_t count) {
    if (Read(buffer, count) != count)
        throw EStreamError("Stream read error");
}

size_t TMemoryStream::Read(void* buffer, size_t count) {
    if (m_position >= int64_t(Data.size()))
        return 0;
    size_t available = Data.size() - size_t(m_position);
    size_t n = std::min(count, available);
    if (n == 0)
        return 0; // buffer may be null for an empty read
    std::memcpy(buffer, Data.data() + m_position, n);
    m_position += int64_t(n);
    return n;
}

void TMemoryStream::Write(const void* buffer, size_t count) {
    if (count == 0)
        return;
    size_t end = size_t(m_position) + count;
    if (end > Data.size())
        Data.resize(end);
    std::memcpy(Data.data() + m_position, buffer, count);
    m_position = int64_t(end);
}

void TMemoryStream::SetPosition(int64_t position) {
    if (position < 0)
        throw EStreamError("Invalid stream position");
    m_position = position;
}

TFileStream::TFileStream(const std::string& fileName, TMode mode) : m_fileName(fileName) {
    int flags = mode == fmOpenRead ? O_RDONLY : (O_WRONLY | O_CREAT | O_TRUNC);
    m_fd = ::open(fileName.c_str(), flags | O_CLOEXEC, 0666);
    if (m_fd < 0)
        throw EStreamError("Cannot open file \"" + fileName + "\": " + systemText(errno));
}

TFileStream::~TFileStream() {
    if (m_fd >= 0)
        ::close(m_fd);
}

size_t TFileStream::Read(void* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(m_fd, static_cast<char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EStreamError("Cannot read file \"" + m_fileName + "\": " + systemText(errno));
        if (n == 0)
            break;
        done += size_t(n);
    }
    return done;
}

void TFileStream::Write(const void* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(m_fd, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EStreamError("Cannot write file \"" + m_fileName + "\": " + systemText(errno));
        done += size_t(n);
    }
}

int64_t TFileStream::GetPosition() const {
    return ::lseek(m_fd, 0, SEEK_CUR);
}

void TFileStream::SetPosition(int64_t position) {
    if (::lseek(m_fd, position, SEEK_SET) < 0)
        throw EStreamError("Invalid stream position");
}

int64_t TFileStream::GetSize() const {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return 0;
    return st.st_size;
}

static std::string folderOf(const std::string& fileName) {
    size_t slash = fileName.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

TAtomicFileStream::TAtomicFileStream(const std::string& fileName, int mode) : m_mode(mode) {
    m_fileName = fileName;
    std::string pattern = fileName + ".tmpXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0)
        throw EStreamError("Cannot open file \"" + fileName + "\": " + systemText(errno));
    m_tempName = name.data();
}

TAtomicFileStream::~TAtomicFileStream() {
    if (!m_committed && !m_tempName.empty())
        ::unlink(m_tempName.c_str());
}

void TAtomicFileStream::Commit() {
    if (m_committed)
        return;
    auto fail = [this](int error) {
        throw EStreamError("Cannot write file \"" + m_fileName + "\": " + systemText(error));
    };
    mode_t mode;
    if (m_mode >= 0) {
        mode = mode_t(m_mode);
    } else {
        struct stat st {};
        if (::stat(m_fileName.c_str(), &st) == 0) {
            mode = st.st_mode & 07777;
        } else {
            mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
    }
    if (::fchmod(m_fd, mode) != 0 || ::fsync(m_fd) != 0)
        fail(errno);
    int closeResult = ::close(m_fd);
    m_fd = -1;
    if (closeResult != 0)
        fail(errno);
    if (::rename(m_tempName.c_str(), m_fileName.c_str()) != 0)
        fail(errno);
    m_committed = true;
    // Make the rename itself durable; the new content is already in place either way.
    int dir = ::open(folderOf(m_fileName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void Streams::SaveFileAtomically(const std::string& fileName, std::string_view bytes, int mode) {
    TAtomicFileStream file(fileName, mode);
    file.WriteBuffer(bytes);
    file.Commit();
}
