/*
 * Turns the bytes of an HTTP/1.x response into headers, body pieces and a completion or error
 * result, however the input is split between calls. Feed wraps the caller's bytes and run loops
 * over State: line states go through readLine and a parse method, body states through takeBody.
 * headersComplete picks the body framing from the status, request method and fields, and so
 * decides which states follow. Call Reset first, then Feed until prComplete or prError, and Finish
 * when the connection ends. Errors are sticky: setError moves State to psError, and of these
 * methods only Reset leaves it.
 */
#include "Corvane.Http.Protocol.h"

#include <cstring>

using namespace Corvane::Http::Protocol;

// An unfinished line in m_lineBuffer must go too, or it would become the start of the next status
// line. The method is kept because headersComplete needs it: a HEAD response has no body even when
// its fields declare one.
void TCorvaneHttpResponseParser::Reset(std::string_view method) {
    State = psStatusLine;
    Headers.Clear();
    m_lineBuffer.clear();
    Version = 0;
    StatusCode = 0;
    ReasonPhrase.clear();
    BodyFraming = bfNone;
    Remaining = 0;
    BodyReceived = 0;
    HeaderBytes = 0;
    KeepAlive = false;
    ErrorText.clear();
    LimitExceeded = false;
    BodyData = nullptr;
    BodyDataLength = 0;
    RequestMethod = std::string(method);
}

// LimitExceeded belongs to the same first message and tells an exceeded limit from malformed
// input. KeepAlive is dropped because the start of a next response in the stream is no longer
// known.
void TCorvaneHttpResponseParser::setError(std::string message, bool limit) {
    if (ErrorText.empty()) {
        ErrorText = std::move(message);
        LimitExceeded = limit;
    }
    State = psError;
    KeepAlive = false;
}

// Yields one line without its LF and without one CR before it. The view points either into the
// input or into m_line, so use it before the next call and while the caller's data exists.
TCorvaneHttpResponseParser::LineResult
TCorvaneHttpResponseParser::readLine(Input& in, std::string_view& line) {
    const uint8_t* start = in.data + in.pos;
    const void* lf = std::memchr(start, '\n', in.left());
    size_t scanned = lf ? size_t(static_cast<const uint8_t*>(lf) - start) : in.left();
    // Tested before anything is stored, so input without an LF cannot grow m_lineBuffer past
    // MaxLineLength. A CR counts towards the limit, the LF does not.
    if (m_lineBuffer.size() + scanned > size_t(MaxLineLength)) {
        setError("header line exceeds " + std::to_string(MaxLineLength) + " bytes", true);
        return LineResult::Error;
    }
    auto checkBlock = [&] {
        if (HeaderBytes > MaxHeaderBytes) {
            setError("header block exceeds " + std::to_string(MaxHeaderBytes) + " bytes", true);
            return false;
        }
        return true;
    };
    if (m_lineBuffer.empty() && lf) {
        line = std::string_view(reinterpret_cast<const char*>(start), scanned);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        HeaderBytes += int32_t(scanned + 1);
        in.pos += scanned + 1;
        return checkBlock() ? LineResult::Line : LineResult::Error;
    }
    if (m_lineBuffer.capacity() < m_lineBuffer.size() + scanned)
        m_lineBuffer.reserve(2 * (m_lineBuffer.size() + scanned));
    // Collects a line split over several inputs. With CR at the end of one input and LF at the
    // start of the next, the CR waits here and is removed once the LF arrives, which gives an
    // empty line.
    m_lineBuffer.append(reinterpret_cast<const char*>(start), scanned);
    HeaderBytes += int32_t(scanned);
    in.pos += scanned;
    if (lf) {
        ++in.pos;
        ++HeaderBytes;
    }
    if (!checkBlock())
        return LineResult::Error;
    if (!lf)
        return LineResult::NeedMore;
    if (!m_lineBuffer.empty() && m_lineBuffer.back() == '\r')
        m_lineBuffer.pop_back();
    // The swap keeps the finished text alive in m_line while m_lineBuffer is emptied for the next
    // line.
    m_line.swap(m_lineBuffer);
    m_lineBuffer.clear();
    line = m_line;
    return LineResult::Line;
}

static bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void TCorvaneHttpResponseParser::parseStatusLine(std::string_view line) {
    // The shortest accepted line, "HTTP/1.1 200", has 12 characters; the check also makes index 7
    // valid.
    if (line.size() < 12 || line.substr(0, 7) != "HTTP/1.")
        return setError("not an HTTP/1.x response");
    if (line[7] == '0')
        Version = 1;
    else if (line[7] == '1')
        Version = 2;
    else
        return setError("unsupported HTTP version");
    size_t pos = 8;
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    if (pos == 8 || line.size() - pos < 3)
        return setError("malformed status line");
    // Exactly three digits: "2000" fails on the fourth. "204" gives 2 * 100 + 0 * 10 + 4 = 204.
    if (!isDigit(line[pos]) || !isDigit(line[pos + 1]) || !isDigit(line[pos + 2]) ||
        (pos + 3 < line.size() && isDigit(line[pos + 3])))
        return setError("malformed status code");
    StatusCode = (line[pos] - '0') * 100 + (line[pos + 1] - '0') * 10 + (line[pos + 2] - '0');
    ReasonPhrase = std::string(Trim(line.substr(pos + 3)));
    State = psHeaders;
}

// Serves header and trailer fields alike. The line must not be empty, which run checks before
// calling. A line without a colon or a name is skipped without failing the response.
void TCorvaneHttpResponseParser::parseHeaderLine(std::string_view line) {
    if (line.front() == ' ' || line.front() == '\t') {
        if (!Headers.AppendToLast(line))
            setError("continuation line before any header");
        return;
    }
    if (Headers.Count() >= MaxHeaderCount)
        return setError("more than " + std::to_string(MaxHeaderCount) + " header fields", true);
    size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return;
    std::string_view name = Trim(line.substr(0, colon));
    if (name.empty())
        return;
    // Looks at the untrimmed line, since name has already lost its trailing blanks. Only the two
    // fields that decide where the body ends are refused for this.
    if (uint8_t(line[colon - 1]) <= 0x20 &&
        (SameTextAscii(name, "Content-Length") || SameTextAscii(name, "Transfer-Encoding")))
        return setError("whitespace before the colon on " + std::string(name));
    Headers.Add(std::string(name), std::string(Trim(line.substr(colon + 1))));
}

void TCorvaneHttpResponseParser::headersComplete() {
    // Interim responses such as 100 are dropped with their fields, and the next response starts
    // with a fresh header budget. 101 is final instead: bytes after its headers stay unconsumed
    // for the caller.
    if (StatusCode >= 100 && StatusCode <= 199 && StatusCode != 101) {
        Headers.Clear();
        HeaderBytes = 0;
        State = psStatusLine;
        return;
    }
    if (Version == 1)
        KeepAlive = Headers.HasToken("Connection", "keep-alive");
    else
        KeepAlive = !Headers.HasToken("Connection", "close");

    // These responses end with their headers whatever the fields declare, so this test must come
    // before the framing fields are read.
    if (SameTextAscii(RequestMethod, "HEAD") || StatusCode == 204 || StatusCode == 304 ||
        StatusCode < 200) {
        BodyFraming = bfNone;
        State = psComplete;
        if (StatusCode == 101)
            KeepAlive = false;
        return;
    }
    if (Headers.Has("Transfer-Encoding")) {
        // Only the last coding decides: "gzip, chunked" is read in chunks, "chunked, gzip" until
        // the connection closes.
        if (SameTextAscii(LastListToken(Headers.GetCombinedValue("Transfer-Encoding")),
                          "chunked")) {
            BodyFraming = bfChunked;
            State = psChunkSize;
            // Both framings at once may be a smuggling attempt: do not reuse the connection.
            if (Headers.Has("Content-Length"))
                KeepAlive = false;
        } else {
            BodyFraming = bfUntilClose;
            KeepAlive = false;
            State = psBodyUntilClose;
        }
        return;
    }
    if (Headers.Has("Content-Length")) {
        std::string combined = Headers.GetCombinedValue("Content-Length"), token;
        size_t position = 0;
        bool any = false;
        int64_t length = 0;
        while (NextListToken(combined, position, token)) {
            int64_t value = 0;
            if (!ParseDecimal(token, value))
                return setError("malformed Content-Length");
            // Repeated equal lengths such as "5, 5" pass; "5, 6" fails because the end of the body
            // would be ambiguous.
            if (any && value != length)
                return setError("conflicting Content-Length values");
            length = value;
            any = true;
        }
        if (!any)
            return setError("empty Content-Length");
        if (MaxBodySize > 0 && length > MaxBodySize)
            return setError("Content-Length exceeds " + std::to_string(MaxBodySize) + " bytes",
                            true);
        Remaining = length;
        BodyFraming = bfLength;
        // With length 0 there is no body byte to wait for, so psBodyLength is skipped.
        State = length == 0 ? psComplete : psBodyLength;
        return;
    }
    BodyFraming = bfUntilClose;
    KeepAlive = false;
    State = psBodyUntilClose;
}

void TCorvaneHttpResponseParser::parseChunkSize(std::string_view line) {
    line = Trim(line.substr(0, line.find(';')));
    // Fifteen hex digits hold at most 60 bits, so size cannot overflow. "1A;x=1" loses its
    // extension and gives 1 * 16 + 10 = 26.
    if (line.empty() || line.size() > 15)
        return setError("malformed chunk size");
    int64_t size = 0;
    for (char c : line) {
        int digit = HexDigitValue(uint8_t(c));
        if (digit < 0)
            return setError("malformed chunk size");
        size = size * 16 + digit;
    }
    Remaining = size;
    State = size != 0 ? psChunkData : psTrailers;
}

// A negative cap means no bound. BodyReceived runs over all chunks, so many small ones still reach
// MaxBodySize. Exceeding it returns true all the same; Feed reports prError because State has
// changed.
bool TCorvaneHttpResponseParser::takeBody(Input& in, int64_t cap) {
    if (in.left() == 0)
        return false;
    int64_t n = int64_t(in.left());
    if (cap >= 0 && n > cap)
        n = cap;
    BodyData = in.data + in.pos;
    BodyDataLength = n;
    BodyReceived += n;
    in.pos += size_t(n);
    if (MaxBodySize > 0 && BodyReceived > MaxBodySize)
        setError("body exceeds " + std::to_string(MaxBodySize) + " bytes", true);
    return true;
}

TCorvaneHttpParseResult TCorvaneHttpResponseParser::run(Input& in) {
    std::string_view line;
    for (;;) {
        switch (State) {
        case psStatusLine:
        case psHeaders:
        case psChunkSize:
        case psChunkEnd:
        case psTrailers: {
            LineResult read = readLine(in, line);
            if (read == LineResult::NeedMore)
                return prNeedMore;
            if (read == LineResult::Error)
                return prError;
            if (State == psStatusLine) {
                // Blank lines ahead of the status line are ignored.
                if (!line.empty())
                    parseStatusLine(line);
            } else if (State == psHeaders) {
                if (!line.empty()) {
                    parseHeaderLine(line);
                    break;
                }
                headersComplete();
                if (State == psStatusLine)
                    break;
                return prHeaders;
            } else if (State == psChunkSize) {
                parseChunkSize(line);
                // Starting again at each chunk keeps the header limit from adding up over a long
                // body; the trailers also begin at 0.
                HeaderBytes = 0;
            } else if (State == psChunkEnd) {
                if (!line.empty())
                    return setError("malformed chunk terminator"), prError;
                HeaderBytes = 0;
                State = psChunkSize;
            } else if (line.empty()) {
                State = psComplete;
            } else {
                parseHeaderLine(line);
            }
            break;
        }
        case psBodyLength:
        case psChunkData:
            if (!takeBody(in, Remaining))
                return prNeedMore;
            Remaining -= BodyDataLength;
            // The psError test keeps a limit error from being overwritten. A 10-byte chunk
            // arriving as 4 and 6 bytes gives prBody twice, Remaining going 10, 6, 0, and then
            // psChunkEnd.
            if (State != psError && Remaining == 0)
                State = State == psBodyLength ? psComplete : psChunkEnd;
            return prBody;
        case psBodyUntilClose:
            return takeBody(in, -1) ? prBody : prNeedMore;
        case psComplete:
            return prComplete;
        case psError:
            return prError;
        }
    }
}

TCorvaneHttpParseResult TCorvaneHttpResponseParser::Feed(const uint8_t* data, size_t count,
                                                         size_t& consumed) {
    BodyData = nullptr;
    BodyDataLength = 0;
    Input in{data, data ? count : 0, 0};
    TCorvaneHttpParseResult result = run(in);
    consumed = in.pos;
    // run can return prHeaders or prBody from a step that has just failed, so State has the last
    // word.
    return State == psError ? prError : result;
}

TCorvaneHttpParseResult TCorvaneHttpResponseParser::Finish() {
    // A close inside the headers counts as their end, and a partial line is discarded. Without
    // framing fields the response then completes with an empty body; with "Content-Length: 5" it
    // falls through to the error below.
    if (State == psHeaders && StatusCode > 0) {
        m_lineBuffer.clear();
        headersComplete();
        KeepAlive = false;
    }
    switch (State) {
    case psBodyUntilClose:
        State = psComplete;
        KeepAlive = false;
        return prComplete;
    case psComplete:
        return prComplete;
    case psError:
        return prError;
    default:
        setError("connection closed before the response was complete");
        return prError;
    }
}
