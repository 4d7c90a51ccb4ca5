#pragma once
// Streaming JSON writer: UTF-8 straight to a stream through a 16 KB buffer, refusing any call
// sequence that would not give valid JSON.

#include "Streams.h"
#include "XmlJson.Json.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class EJsonWriterError : public EJsonError {
public:
    using EJsonError::EJsonError;
};

struct TJsonWriterContainer {
    uint8_t Kind; // 0 array, 1 object
    int32_t Count;
};

// Call-sequence errors throw EJsonWriterError before anything of that call is written. Close
// flushes (and for a file writer puts the file in place) and throws on failure; the destructor
// only flushes best-effort. A file writer destroyed without Close while an exception unwinds
// discards its output and leaves an existing file as it was.
class TJsonWriter {
public:
    // Writes to a stream the caller keeps; throws "Stream is not assigned" for none.
    explicit TJsonWriter(TStream* stream);
    // Writes to a stream the writer owns.
    explicit TJsonWriter(std::unique_ptr<TStream> stream);
    // Writes a new version of the file; see TAtomicFileStream.
    static std::unique_ptr<TJsonWriter> CreateForFile(const std::string& fileName);
    ~TJsonWriter();
    TJsonWriter(const TJsonWriter&) = delete;
    TJsonWriter& operator=(const TJsonWriter&) = delete;

    // Throws "Formatting cannot change after writing starts" once the root has begun.
    void SetFormatting(bool formatting);
    TJsonWriter& BeginObject();
    void EndObject();
    TJsonWriter& BeginArray(const std::string& name);
    void EndArray();
    TJsonWriter& WriteString(const std::string& name, const std::string& text);
    TJsonWriter& WriteStringValue(const std::string& text);
    // Throws "Invalid JSON number" unless the text is a JSON number.
    TJsonWriter& WriteNumber(const std::string& name, const std::string& number);
    TJsonWriter& WriteInteger(const std::string& name, int32_t value);
    TJsonWriter& WriteInt64(const std::string& name, int64_t value);
    void Flush();
    void Close();

    bool Formatting() const { return m_formatting; }
    std::string IndentText = "  ";
    std::string LineBreak = "\n";

private:
    void beginValue(const std::string* name);
    void openContainer(uint8_t kind, const std::string* name, char bracket);
    void closeContainer(uint8_t kind, char bracket);
    void output(std::string_view text);

    TStream* m_stream = nullptr;
    std::unique_ptr<TStream> m_ownedStream;
    TAtomicFileStream* m_file = nullptr; // set for CreateForFile
    std::string m_buffer;
    size_t m_bufferUsed = 0;
    std::vector<TJsonWriterContainer> m_containers;
    bool m_started = false;
    bool m_formatting = false;
    bool m_closed = false;
    int m_exceptionsAtStart;
};
