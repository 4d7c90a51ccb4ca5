#include "XmlJson.JsonWriter.h"

#include <exception>

constexpr size_t kBufferSize = 16384;

TJsonWriter::TJsonWriter(TStream* stream)
    : m_stream(stream), m_buffer(kBufferSize, '\0'),
      m_exceptionsAtStart(std::uncaught_exceptions()) {
    if (!stream)
        throw EJsonWriterError("Stream is not assigned");
}

TJsonWriter::TJsonWriter(std::unique_ptr<TStream> stream) : TJsonWriter(stream.get()) {
    m_ownedStream = std::move(stream);
}

std::unique_ptr<TJsonWriter> TJsonWriter::CreateForFile(const std::string& fileName) {
    auto file = std::make_unique<TAtomicFileStream>(fileName);
    TAtomicFileStream* raw = file.get();
    auto writer = std::make_unique<TJsonWriter>(std::move(file));
    writer->m_file = raw;
    return writer;
}

TJsonWriter::~TJsonWriter() {
    if (m_closed)
        return;
    bool unwinding = std::uncaught_exceptions() > m_exceptionsAtStart;
    if (m_file && unwinding)
        return; // the temporary file goes with the stream; the old file stays
    try {
        Close();
    } catch (const Exception&) {
        // Destructors must not throw; callers that need to know call Close.
    }
}

void TJsonWriter::SetFormatting(bool formatting) {
    if (m_started)
        throw EJsonWriterError("Formatting cannot change after writing starts");
    m_formatting = formatting;
}

void TJsonWriter::beginValue(const std::string* name) {
    if (m_closed)
        throw EJsonWriterError("Writer is closed");
    if (m_containers.empty()) {
        if (name)
            throw EJsonWriterError("Root value cannot have a member name");
        if (m_started)
            throw EJsonWriterError("Only one root value is allowed");
        m_started = true;
        return;
    }
    TJsonWriterContainer& container = m_containers.back();
    if (container.Kind == 1 && !name)
        throw EJsonWriterError("Object values require a member name");
    if (container.Kind == 0 && name)
        throw EJsonWriterError("Array values cannot have a member name");
    std::string piece;
    if (container.Count > 0)
        piece += ',';
    if (m_formatting) {
        piece += LineBreak;
        for (size_t i = 0; i < m_containers.size(); ++i)
            piece += IndentText;
    }
    if (name) {
        piece += XmlJson::Json::EscapeString(*name);
        piece += m_formatting ? ": " : ":";
    }
    ++container.Count;
    output(piece);
}

void TJsonWriter::openContainer(uint8_t kind, const std::string* name, char bracket) {
    beginValue(name);
    output(std::string_view(&bracket, 1));
    m_containers.push_back({kind, 0});
}

void TJsonWriter::closeContainer(uint8_t kind, char bracket) {
    if (m_containers.empty())
        throw EJsonWriterError("No container is open");
    if (m_containers.back().Kind != kind)
        throw EJsonWriterError("Closing container does not match open container");
    bool hadValues = m_containers.back().Count > 0;
    m_containers.pop_back();
    std::string piece;
    if (hadValues && m_formatting) {
        piece += LineBreak;
        for (size_t i = 0; i < m_containers.size(); ++i)
            piece += IndentText;
    }
    piece += bracket;
    output(piece);
}

TJsonWriter& TJsonWriter::BeginObject() {
    openContainer(1, nullptr, '{');
    return *this;
}

void TJsonWriter::EndObject() {
    closeContainer(1, '}');
}

TJsonWriter& TJsonWriter::BeginArray(const std::string& name) {
    openContainer(0, &name, '[');
    return *this;
}

void TJsonWriter::EndArray() {
    closeContainer(0, ']');
}

TJsonWriter& TJsonWriter::WriteString(const std::string& name, const std::string& text) {
    beginValue(&name);
    output(XmlJson::Json::EscapeString(text));
    return *this;
}

TJsonWriter& TJsonWriter::WriteStringValue(const std::string& text) {
    beginValue(nullptr);
    output(XmlJson::Json::EscapeString(text));
    return *this;
}

TJsonWriter& TJsonWriter::WriteNumber(const std::string& name, const std::string& number) {
    if (!XmlJson::Json::IsJsonNumber(number))
        throw EJsonWriterError("Invalid JSON number");
    beginValue(&name);
    output(number);
    return *this;
}

TJsonWriter& TJsonWriter::WriteInteger(const std::string& name, int32_t value) {
    return WriteNumber(name, std::to_string(value));
}

TJsonWriter& TJsonWriter::WriteInt64(const std::string& name, int64_t value) {
    return WriteNumber(name, std::to_string(value));
}

void TJsonWriter::output(std::string_view text) {
    std::string bytes = XmlJson::Common::UnicodeToUtf8(text);
    if (bytes.empty())
        return;
    if (bytes.size() >= kBufferSize) {
        Flush();
        m_stream->WriteBuffer(bytes);
        return;
    }
    if (bytes.size() > kBufferSize - m_bufferUsed)
        Flush();
    m_buffer.replace(m_bufferUsed, bytes.size(), bytes);
    m_bufferUsed += bytes.size();
}

void TJsonWriter::Flush() {
    if (m_bufferUsed == 0)
        return;
    size_t used = m_bufferUsed;
    m_bufferUsed = 0;
    m_stream->WriteBuffer(std::string_view(m_buffer.data(), used));
}

void TJsonWriter::Close() {
    if (m_closed)
        return;
    Flush();
    if (m_file)
        m_file->Commit();
    m_closed = true;
}
