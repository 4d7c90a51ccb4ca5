#pragma once
// Byte streams (memory and file) and atomic replacement of files that hold user data.

#include "Exception.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class EStreamError : public Exception {
public:
    using Exception::Exception;
};

// A readable and writable sequence of bytes with a position. Read returns fewer bytes only at
// the end; ReadBuffer and WriteBuffer move exactly the given count or throw EStreamError.
class TStream {
public:
    virtual ~TStream() = default;
    virtual size_t Read(void* buffer, size_t count) = 0;
    virtual void Write(const void* buffer, size_t count) = 0;
    virtual int64_t GetPosition() const = 0;
    virtual void SetPosition(int64_t position) = 0;
    virtual int64_t GetSize() const = 0;

    // Throws EStreamError "Stream read error" when fewer than count bytes are left.
    void ReadBuffer(void* buffer, size_t count);
    void WriteBuffer(const void* buffer, size_t count) { Write(buffer, count); }
    void WriteBuffer(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
};

// A stream over an owned byte string; writing past the end grows it.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string bytes) : Data(std::move(bytes)) {}
    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    int64_t GetPosition() const override { return m_position; }
    void SetPosition(int64_t position) override;
    int64_t GetSize() const override { return int64_t(Data.size()); }

    std::string Data;

private:
    int64_t m_position = 0;
};

// A file opened for reading, or created (truncated) for writing. Throws EStreamError
// "Cannot open file "<name>": <system text>" when the file cannot be opened.
class TFileStream : public TStream {
public:
    enum TMode { fmOpenRead, fmCreate };
    TFileStream(const std::string& fileName, TMode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    int64_t GetPosition() const override;
    void SetPosition(int64_t position) override;
    int64_t GetSize() const override;

protected:
    TFileStream() = default;
    int m_fd = -1;
    std::string m_fileName;
};

// Writes a new version of a file beside it and puts it in place only on Commit: the bytes go to
// a temporary file in the same folder, which Commit flushes to disk and renames over the target.
// Until then, and when anything fails, the old file stays as it was; a stream destroyed without
// Commit removes its temporary file. Mode -1 keeps the mode of an existing target (new files get
// 0666 less the umask); otherwise the file gets exactly that mode.
class TAtomicFileStream : public TFileStream {
public:
    explicit TAtomicFileStream(const std::string& fileName, int mode = -1);
    ~TAtomicFileStream() override;

    // Throws EStreamError "Cannot write file "<name>": <system text>" and keeps the old file.
    void Commit();
    bool Committed() const { return m_committed; }

private:
    std::string m_tempName;
    int m_mode = -1;
    bool m_committed = false;
};

namespace Streams {
// Replaces the file's content with the bytes through TAtomicFileStream.
void SaveFileAtomically(const std::string& fileName, std::string_view bytes, int mode = -1);
} // namespace Streams
