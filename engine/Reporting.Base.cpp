#include "Reporting.Base.h"

namespace Reporting::Base {

// Decodes one code point at pos; a malformed or truncated sequence gives U+FFFD for one byte.
static uint32_t nextCodePoint(const std::string& text, size_t& pos) {
    const auto byte = [&text](size_t at) { return uint8_t(text[at]); };
    const uint8_t lead = byte(pos);
    size_t length = 0;
    uint32_t cp = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    if (pos + length > text.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += length;
    return cp;
}

std::string Utf8ToUtf16LE(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 2);
    auto put = [&out](uint32_t unit) {
        out += char(unit & 0xFF);
        out += char(unit >> 8);
    };
    for (size_t pos = 0; pos < text.size();) {
        const uint32_t cp = nextCodePoint(text, pos);
        if (cp >= 0x10000) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

size_t Utf8Length(const std::string& text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); ++count)
        nextCodePoint(text, pos);
    return count;
}

} // namespace Reporting::Base

TStreamWriter::TStreamWriter(TStream& stream, TTextEncoding encoding)
    : m_stream(stream), m_encoding(encoding) {}

void TStreamWriter::WriteText(const std::string& text) {
    if (m_encoding == teUTF16LE)
        m_stream.WriteBuffer(Reporting::Base::Utf8ToUtf16LE(text));
    else
        m_stream.WriteBuffer(text);
}

void TStreamWriter::WriteLine(const std::string& text) {
    WriteText(text);
    WriteNewLine();
}

TBOMStreamWriter::TBOMStreamWriter(TStream& stream, TTextEncoding encoding)
    : TStreamWriter(stream, encoding) {
    if (stream.GetPosition() != 0)
        return;
    if (encoding == teUTF8)
        WriteBytes("\xEF\xBB\xBF");
    else if (encoding == teUTF16LE)
        WriteBytes("\xFF\xFE");
}

TTagStreamWriter::TTagStreamWriter(TStream& stream, TTextEncoding encoding)
    : TStreamWriter(stream, encoding) {}

TTagStreamWriter::~TTagStreamWriter() {
    // Closing tags writes; a failing stream must not throw out of a destructor.
    try {
        CloseAll();
    } catch (const Exception&) {
    }
}

void TTagStreamWriter::writeOpening(const std::string& name, const std::string& attributes) {
    WriteText(std::string(m_open.size(), ' ') + "<" + name +
              (attributes.empty() ? std::string() : " " + attributes) + ">");
}

void TTagStreamWriter::BeginTag(const std::string& name, const std::string& attributes) {
    writeOpening(name, attributes);
    WriteNewLine();
    m_open.push_back(name);
}

void TTagStreamWriter::EmptyTag(const std::string& name, const std::string& attributes) {
    writeOpening(name, attributes);
    WriteNewLine();
}

void TTagStreamWriter::WriteElement(const std::string& name, const std::string& text,
                                    const std::string& attributes) {
    writeOpening(name, attributes);
    WriteText(Escape(text) + "</" + name + ">");
    WriteNewLine();
}

void TTagStreamWriter::EndTag() {
    if (m_open.empty())
        return;
    const std::string name = std::move(m_open.back());
    m_open.pop_back();
    WriteLine(std::string(m_open.size(), ' ') + "</" + name + ">");
}

void TTagStreamWriter::CloseAll() {
    while (!m_open.empty())
        EndTag();
}

std::string TTagStreamWriter::Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '"':
            out += "&quot;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}
