#pragma once
// Payload bytes of "data:" URIs (RFC 2397), for image decoders; the media type is not read.

#include "Streams.h"

#include <cstddef>
#include <memory>
#include <string_view>

// A read-only stream over a memory block it does not own; the block must outlive the stream.
// Write throws EStreamError "Stream is read-only".
class TReadOnlyStream : public TStream {
public:
    TReadOnlyStream(const void* data, size_t size)
        : m_data(static_cast<const char*>(data)), m_size(size) {}
    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    int64_t GetPosition() const override { return int64_t(m_position); }
    void SetPosition(int64_t position) override;
    int64_t GetSize() const override { return int64_t(m_size); }

private:
    const char* m_data;
    size_t m_size;
    size_t m_position = 0;
};

namespace Glimra::DataUri {
// True with a new stream, positioned at 0, holding at least one byte. Text after the first
// ";base64," (found anywhere, case-sensitive) is Base64 with every byte outside the alphabet
// skipped and "=" ending the data; otherwise the text must start with "data:" (exactly) and
// what follows the first "," is percent-decoded ("+" gives a space). False, with a null
// stream, for an empty payload, a missing "," or anything else.
bool DataUriToStream(std::string_view uri, std::unique_ptr<TMemoryStream>& stream);
// Percent-decodes the text from the 1-based start position to its end and writes the bytes
// to the stream in one write (none when nothing results).
void PercentDecodeToStream(TStream& stream, std::string_view text, size_t startPosition);
} // namespace Glimra::DataUri
