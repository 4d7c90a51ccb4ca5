#pragma once
// HTTP/1.1 message layer: URLs, field lists, the request head and a strict incremental response
// parser. No input or output of its own; texts are byte strings, names compare ASCII
// case-insensitively.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using TBytes = std::vector<uint8_t>;

// A parsed "http" or "https" URL.
struct TCorvaneUrl {
    std::string Scheme;   // "http" or "https", lower case
    std::string Host;     // as written; an IPv6 literal without its brackets
    uint16_t Port = 0;    // explicit, else the scheme's default
    std::string Path;     // path and query, no fragment, spaces as "%20", always starting with "/"
    std::string UserName; // percent-decoded
    std::string Password; // percent-decoded
    bool IsIPv6 = false;
};

// An ordered list of fields; duplicate names are kept in arrival order.
class TCorvaneHttpHeaders {
public:
    void Clear() { m_items.clear(); }
    void Add(std::string name, std::string value);
    // False when the list is empty; otherwise the trimmed line is appended to the last value,
    // after a space unless that value is empty.
    bool AppendToLast(std::string_view line);
    // Index of the first field of that name, -1 when none.
    int32_t IndexOf(std::string_view name) const;
    bool Has(std::string_view name) const { return IndexOf(name) >= 0; }
    // Value of the first field of that name, empty when none.
    std::string GetValue(std::string_view name) const;
    // Every value of that name in order, joined by ", ".
    std::string GetCombinedValue(std::string_view name) const;
    // True when a comma-list token of the combined value equals token.
    bool HasToken(std::string_view name, std::string_view token) const;
    const std::string& GetName(int32_t index) const { return m_items.at(size_t(index)).first; }
    const std::string& GetValueAt(int32_t index) const { return m_items.at(size_t(index)).second; }
    int32_t Count() const { return int32_t(m_items.size()); }

private:
    std::vector<std::pair<std::string, std::string>> m_items;
};

// The head of one request.
class TCorvaneHttpRequest {
public:
    // Extra fields, written after the default ones; a field named like a default one replaces it.
    TCorvaneHttpHeaders Headers;
    std::string Method; // empty means "GET"
    TCorvaneUrl Url;
    int64_t BodyLength = 0;
    bool KeepAlive = false;
    std::string UserAgent;
    std::string ContentType;
    // Basic credentials; written only when Url.Scheme is "https".
    std::string UserName;
    std::string Password;

    // The request head without the body. CR and LF inside values become spaces.
    TBytes Build() const;
};

enum TCorvaneHttpParseState : uint8_t {
    psStatusLine,
    psHeaders,
    psBodyLength,
    psBodyUntilClose,
    psChunkSize,
    psChunkData,
    psChunkEnd,
    psTrailers,
    psComplete,
    psError
};

enum TCorvaneHttpParseResult : uint8_t { prNeedMore, prHeaders, prBody, prComplete, prError };

enum TCorvaneHttpBodyFraming : uint8_t { bfNone, bfLength, bfChunked, bfUntilClose };

// Parses one response at a time from the bytes a caller read; Reset before each response.
// Errors are recorded (first message kept), never thrown.
class TCorvaneHttpResponseParser {
public:
    TCorvaneHttpResponseParser() { Reset("GET"); }

    // Starts a new response to a request of that method; the limits stay.
    void Reset(std::string_view method);
    // Parses from data until the first event and returns it; consumed tells how many bytes were
    // used. After prHeaders or prBody call again with the rest, even when nothing is left.
    // Released body bytes are BodyData/BodyDataLength, pointing into data.
    TCorvaneHttpParseResult Feed(const uint8_t* data, size_t count, size_t& consumed);
    // The connection delivered its last byte.
    TCorvaneHttpParseResult Finish();

    TCorvaneHttpParseState State = psStatusLine;
    // Response fields; trailers of a chunked body are appended.
    TCorvaneHttpHeaders Headers;
    uint8_t Version = 0; // 0 none yet, 1 HTTP/1.0, 2 HTTP/1.1
    int32_t StatusCode = 0;
    std::string ReasonPhrase;
    std::string RequestMethod;
    TCorvaneHttpBodyFraming BodyFraming = bfNone;
    int64_t Remaining = 0;    // of the declared length or the current chunk
    int64_t BodyReceived = 0; // all chunks together
    int32_t HeaderBytes = 0;
    bool KeepAlive = false;
    std::string ErrorText;
    bool LimitExceeded = false;
    const uint8_t* BodyData = nullptr;
    int64_t BodyDataLength = 0;

    int32_t MaxLineLength = 8192;
    int32_t MaxHeaderCount = 100;
    int32_t MaxHeaderBytes = 65536;
    int64_t MaxBodySize = 16777216; // 0 or less: no limit

private:
    enum class LineResult { Line, NeedMore, Error };
    struct Input {
        const uint8_t* data;
        size_t count;
        size_t pos;
        size_t left() const { return count - pos; }
    };

    TCorvaneHttpParseResult run(Input& in);
    LineResult readLine(Input& in, std::string_view& line);
    void parseStatusLine(std::string_view line);
    void parseHeaderLine(std::string_view line);
    void headersComplete();
    void parseChunkSize(std::string_view line);
    bool takeBody(Input& in, int64_t cap);
    void setError(std::string message, bool limit = false);

    std::string m_lineBuffer;
    std::string m_line;
};

namespace Corvane::Http::Protocol {

// False for anything but a well-formed "http" or "https" URL; url is cleared first.
bool ParseUrl(std::string_view text, TCorvaneUrl& url);
// 80 for "http", 443 for "https" (any case), else 0.
uint16_t DefaultPort(std::string_view scheme);
// "%" and two hex digits become that byte; any other "%" stays.
std::string PercentDecode(std::string_view text);
bool SameTextAscii(std::string_view a, std::string_view b);
int HexDigitValue(uint8_t c);
// Digits only, not empty; leading zeros skipped; false for more than 18 significant digits.
bool ParseDecimal(std::string_view text, int64_t& value);
// Comma lists: from position (0-based) skips commas; false with an empty token at the end;
// else the trimmed text up to the next comma (possibly empty), position left at that comma.
bool NextListToken(std::string_view text, size_t& position, std::string& token);
// The last non-empty token, empty when none.
std::string LastListToken(std::string_view text);
// Host (bracketed for IPv6) and ":port" when it is not the scheme's default.
std::string HostHeaderValue(const TCorvaneUrl& url);
TBytes StringToBytes(std::string_view text);
// The text without bytes 0x00 to 0x20 at either end.
std::string_view Trim(std::string_view text);

} // namespace Corvane::Http::Protocol
