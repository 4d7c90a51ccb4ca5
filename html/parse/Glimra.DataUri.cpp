/*
 * Turns the payload of a data URI into a memory stream positioned at its start. Base64 payloads
 * are wrapped in a read-only stream and pulled through a decoder in chunks, while others are
 * percent-decoded in one go. Both paths end in the same check, which turns an empty result into
 * failure.
 */
#include "Glimra.DataUri.h"

#include "Base64.h"
#include "Glimra.Url.h"

#include <algorithm>
#include <cstring>

size_t TReadOnlyStream::Read(void* buffer, size_t count) {
    size_t n = m_position < m_size ? std::min(count, m_size - m_position) : 0;
    std::memcpy(buffer, m_data + m_position, n);
    m_position += n;
    return n;
}

void TReadOnlyStream::Write(const void*, size_t) {
    throw EStreamError("Stream is read-only");
}

void TReadOnlyStream::SetPosition(int64_t position) {
    if (position < 0)
        throw EStreamError("Invalid stream position");
    // A position beyond the end is accepted here; Read then returns 0.
    m_position = size_t(position);
}

namespace Glimra::DataUri {
namespace {

constexpr std::string_view kBase64Marker = ";base64,";
constexpr size_t kChunkSize = 4096;

// Lenient (MIME) Base64 over a source stream: bytes outside the alphabet are skipped, "=" ends
// the data, and a final group of two or three characters gives one or two bytes.
class Base64DecodeStream : public TStream {
public:
    explicit Base64DecodeStream(TStream& source) : m_source(source) {}

    size_t Read(void* buffer, size_t count) override {
        auto* out = static_cast<unsigned char*>(buffer);
        size_t written = 0;
        // The loop goes on until the request is filled, so a short count means the data has ended.
        // Bytes of a group that do not fit stay in m_out for the next call.
        while (written < count) {
            if (m_outLength > 0) {
                out[written++] = m_out[m_outStart++];
                --m_outLength;
                continue;
            }
            if (m_ended)
                break;
            decodeMore();
        }
        return written;
    }
    void Write(const void*, size_t) override { throw EStreamError("Stream is read-only"); }
    int64_t GetPosition() const override { return 0; }
    void SetPosition(int64_t) override { throw EStreamError("Stream cannot seek"); }
    int64_t GetSize() const override { return -1; }

private:
    // Decodes source bytes until at least one output byte is ready or the data has ended.
    void decodeMore() {
        // Resetting the start is correct because Read calls this only after m_out has been
        // drained.
        m_outStart = 0;
        while (m_outLength == 0 && !m_ended) {
            if (m_inPos == m_inLength) {
                m_inLength = m_source.Read(m_in, sizeof m_in);
                m_inPos = 0;
                if (m_inLength == 0) {
                    finish();
                    return;
                }
            }
            unsigned char c = m_in[m_inPos++];
            if (c == '=') {
                finish();
                return;
            }
            int value = Base64::ValueOf(char(c));
            if (value < 0)
                continue;
            // Four characters of 6 bits make 24 bits, which are three bytes: "TWFu" gives "Man".
            m_bits = (m_bits << 6) | uint32_t(value);
            if (++m_groupLength == 4) {
                m_out[0] = uint8_t(m_bits >> 16);
                m_out[1] = uint8_t(m_bits >> 8);
                m_out[2] = uint8_t(m_bits);
                m_outLength = 3;
                m_bits = 0;
                m_groupLength = 0;
            }
        }
    }

    void finish() {
        m_ended = true;
        // Two characters hold one byte, three hold two; a single one holds none.
        if (m_groupLength == 2) {
            // Two characters carry 12 bits, of which the low 4 are padding: "TQ==" leaves 1232,
            // and 1232 >> 4 is 77, the letter "M". Three characters carry 18 bits with 2 of
            // padding, hence the shifts by 10 and 2.
            m_out[0] = uint8_t(m_bits >> 4);
            m_outLength = 1;
        } else if (m_groupLength == 3) {
            m_out[0] = uint8_t(m_bits >> 10);
            m_out[1] = uint8_t(m_bits >> 2);
            m_outLength = 2;
        }
        m_groupLength = 0;
    }

    // Held by reference, so the source has to outlive the decoder.
    TStream& m_source;
    unsigned char m_in[1024];
    size_t m_inPos = 0;
    size_t m_inLength = 0;
    uint32_t m_bits = 0;
    int m_groupLength = 0;
    uint8_t m_out[3] = {};
    size_t m_outStart = 0;
    size_t m_outLength = 0;
    bool m_ended = false;
};

bool finishStream(std::unique_ptr<TMemoryStream>& stream) {
    if (stream->GetSize() == 0) {
        stream.reset();
        return false;
    }
    // Writing left the position at the end; rewinding lets the caller read from the first byte.
    stream->SetPosition(0);
    return true;
}

} // namespace

bool DataUriToStream(std::string_view uri, std::unique_ptr<TMemoryStream>& stream) {
    // Cleared first, so that each return of false leaves the caller with a null stream.
    stream.reset();
    if (size_t marker = uri.find(kBase64Marker); marker != std::string_view::npos) {
        std::string_view payload = uri.substr(marker + kBase64Marker.size());
        if (payload.empty())
            return false;
        stream = std::make_unique<TMemoryStream>();
        TReadOnlyStream source(payload.data(), payload.size());
        Base64DecodeStream decoder(source);
        char chunk[kChunkSize];
        while (size_t n = decoder.Read(chunk, sizeof chunk))
            stream->Write(chunk, n);
        return finishStream(stream);
    }
    if (uri.size() >= 6 && uri.starts_with("data:")) {
        size_t comma = uri.find(',');
        if (comma == std::string_view::npos)
            return false;
        stream = std::make_unique<TMemoryStream>();
        // The start position counts from 1, so comma + 2 is the character after the comma. In
        // "data:,Hi" the comma is at index 5, the start is 7 and decoding begins at index 6. If
        // the comma comes last, the start lies past the end, nothing is written and the result is
        // false.
        PercentDecodeToStream(*stream, uri, comma + 2);
        return finishStream(stream);
    }
    return false;
}

void PercentDecodeToStream(TStream& stream, std::string_view text, size_t startPosition) {
    if (startPosition < 1 || startPosition > text.size())
        return;
    std::string bytes = Glimra::Url::PercentDecode(text.substr(startPosition - 1));
    if (!bytes.empty())
        stream.WriteBuffer(bytes);
}

} // namespace Glimra::DataUri
