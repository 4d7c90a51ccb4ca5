#pragma once
// Table writers: a table as a sequence of calls (begin, header, rows of cells, end), and the
// stream writers the report formats are built on (text encoding, byte-order mark, nested tags).

#include "Streams.h"

#include <cstdint>
#include <string>
#include <vector>

// Takes one table as calls; the CSV, HTML and text writers implement it.
class TReportWriter {
public:
    virtual ~TReportWriter() = default;
    virtual void BeginTable(const std::string& id, const std::string& caption) = 0;
    virtual void EndTable() = 0;
    virtual void BeginRow() = 0;
    virtual void EndRow() = 0;
    virtual void BeginSumRow() = 0;
    virtual void EndSumRow() = 0;
    virtual void WriteHeader(const std::vector<std::string>& values) = 0;
    virtual void WriteCell(const std::string& text) = 0;
    virtual bool IsFormatted() const = 0;

    void WriteCell(int64_t value) { WriteCell(std::to_string(value)); }
    void WriteCell(const char* text) { WriteCell(std::string(text)); }
};

// Text encodings of report files. The system code page is UTF-8 on this platform.
enum TTextEncoding : uint8_t { teSystem = 0, teUTF8 = 1, teUTF16LE = 2 };

// Writes UTF-8 text, encoded, to a stream it does not own.
class TStreamWriter {
public:
    TStreamWriter(TStream& stream, TTextEncoding encoding);
    virtual ~TStreamWriter() = default;

    void WriteBytes(const std::string& bytes) { m_stream.WriteBuffer(bytes); }
    void WriteText(const std::string& text);
    void WriteNewLine() { WriteText("\r\n"); }
    void WriteLine(const std::string& text);
    TStream& Stream() const { return m_stream; }
    TTextEncoding Encoding() const { return m_encoding; }

private:
    TStream& m_stream;
    TTextEncoding m_encoding;
};

// Starts an empty stream with the encoding's byte-order mark (none for the system code page).
class TBOMStreamWriter : public TStreamWriter {
public:
    TBOMStreamWriter(TStream& stream, TTextEncoding encoding);
};

// Writes nested markup tags, one blank of indentation per open tag; closes what is still open
// when destroyed.
class TTagStreamWriter : public TStreamWriter {
public:
    TTagStreamWriter(TStream& stream, TTextEncoding encoding);
    ~TTagStreamWriter() override;

    void BeginTag(const std::string& name, const std::string& attributes = {});
    void EmptyTag(const std::string& name, const std::string& attributes = {});
    void WriteElement(const std::string& name, const std::string& text,
                      const std::string& attributes = {});
    void EndTag();
    void CloseAll();
    // Replaces " & ' < > with their entities.
    static std::string Escape(const std::string& text);

private:
    void writeOpening(const std::string& name, const std::string& attributes);

    std::vector<std::string> m_open;
};

namespace Reporting::Base {
// UTF-8 to UTF-16 little-endian; a malformed byte becomes U+FFFD.
std::string Utf8ToUtf16LE(const std::string& text);
// Code points in UTF-8 text (each malformed byte counts as one).
size_t Utf8Length(const std::string& text);
} // namespace Reporting::Base
