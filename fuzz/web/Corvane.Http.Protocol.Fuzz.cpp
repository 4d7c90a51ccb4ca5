// Feeds outside bytes to the response parser whole and cut where the first byte says; both must
// end alike. Small limits let the fuzzer reach every limit error. The text also goes to ParseUrl.
#include "Corvane.Http.Protocol.h"

#include <cstdlib>
#include <string>

namespace {

struct Outcome {
    TCorvaneHttpParseResult result;
    int32_t status;
    std::string error;
    bool keepAlive;
};

Outcome parse(const uint8_t* data, size_t size, size_t cut, bool head) {
    TCorvaneHttpResponseParser parser;
    parser.Reset(head ? "HEAD" : "GET");
    parser.MaxLineLength = 200;
    parser.MaxHeaderCount = 8;
    parser.MaxHeaderBytes = 600;
    parser.MaxBodySize = 1000;
    const size_t pieces[2][2] = {{0, cut}, {cut, size}};
    TCorvaneHttpParseResult result = prNeedMore;
    for (const auto& piece : pieces) {
        size_t offset = piece[0];
        while (result != prComplete && result != prError) {
            size_t left = piece[1] - offset, consumed = 0;
            result = parser.Feed(data + offset, left, consumed);
            if (consumed > left)
                std::abort();
            if (result == prBody &&
                (parser.BodyDataLength <= 0 || parser.BodyData < data + offset ||
                 parser.BodyData + parser.BodyDataLength > data + offset + consumed))
                std::abort();
            offset += consumed;
            if (result == prNeedMore) {
                if (consumed != left) // a parser asking for more has taken everything
                    std::abort();
                break;
            }
        }
    }
    if (result == prNeedMore || result == prHeaders || result == prBody)
        result = parser.Finish();
    if ((result == prError) != !parser.ErrorText.empty())
        std::abort();
    return {result, parser.StatusCode, parser.ErrorText, parser.KeepAlive};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    bool head = data[0] & 1;
    size_t cut = 1 + data[0] % size;
    if (cut > size)
        cut = size;
    Outcome whole = parse(data + 1, size - 1, size - 1, head);
    Outcome split = parse(data + 1, size - 1, cut - 1, head);
    if (whole.result != split.result || whole.status != split.status ||
        whole.error != split.error || whole.keepAlive != split.keepAlive)
        std::abort();
    TCorvaneUrl url;
    if (Corvane::Http::Protocol::ParseUrl(std::string(reinterpret_cast<const char*>(data), size),
                                          url) &&
        (url.Host.empty() || url.Path.empty() || url.Path[0] != '/' || url.Port == 0))
        std::abort();
    return 0;
}
