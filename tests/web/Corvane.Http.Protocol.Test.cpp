#include "Corvane.Http.Protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Corvane::Http::Protocol;

namespace {

TEST(CorvaneHttpProtocolTest, ParseUrl) {
    const struct {
        const char* text;
        const char* scheme;
        const char* host;
        uint16_t port;
        const char* path;
        const char* user;
        const char* password;
        bool ipv6;
    } cases[] = {
        {"HTTP://h", "http", "h", 80, "/", "", "", false},
        {"http://[::1]:8080/a b?x#frag", "http", "::1", 8080, "/a%20b?x", "", "", true},
        {"https://user%40x:p%3Aw@h?q", "https", "h", 443, "/?q", "user@x", "p:w", false},
        {"http://a@b@c/", "http", "c", 80, "/", "a@b", "", false},
        {"http://Host.Example:080/p#", "http", "Host.Example", 80, "/p", "", "", false},
        {"https://h:65535", "https", "h", 65535, "/", "", "", false},
        {"http://h#only", "http", "h", 80, "/", "", "", false},
        {"http://u:@h/%zz", "http", "h", 80, "/%zz", "u", "", false},
        {"http://[fe80::1]", "http", "fe80::1", 80, "/", "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TCorvaneUrl url;
        ASSERT_TRUE(ParseUrl(c.text, url));
        EXPECT_EQ(url.Scheme, c.scheme);
        EXPECT_EQ(url.Host, c.host);
        EXPECT_EQ(url.Port, c.port);
        EXPECT_EQ(url.Path, c.path);
        EXPECT_EQ(url.UserName, c.user);
        EXPECT_EQ(url.Password, c.password);
        EXPECT_EQ(url.IsIPv6, c.ipv6);
    }
    const char* refused[] = {
        "http://h:0/",   "http://h:65536/", "http://h:/",     "http://h:8a/",
        "ftp://h/",      "://h/",           "http:/h",        "http:///path",
        "http://user@/", "http://[]/",      "http://[::1]x/", "http://[::1/",
        "http://a b/",   "http://h/\tx",    "http://h/\x7f",  "http://h/a\nb",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        TCorvaneUrl url;
        url.Host = "stale";
        EXPECT_FALSE(ParseUrl(text, url));
        EXPECT_EQ(url.Host, "");
    }
}

TEST(CorvaneHttpProtocolTest, TextHelpers) {
    const struct {
        const char* text;
        bool ok;
        int64_t value;
    } decimals[] = {{"0", true, 0},
                    {"000", true, 0},
                    {"0012", true, 12},
                    {"999999999999999999", true, 999999999999999999},
                    {"0000000000000000000001", true, 1},
                    {"1000000000000000000", false, 0},
                    {"", false, 0},
                    {"+1", false, 0},
                    {" 1", false, 0},
                    {"1a", false, 0}};
    for (const auto& c : decimals) {
        SCOPED_TRACE(c.text);
        int64_t value = -1;
        EXPECT_EQ(ParseDecimal(c.text, value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
    EXPECT_EQ(PercentDecode("a%41%4a%4A%"), "aAJJ%");
    EXPECT_EQ(PercentDecode("%G1%1"), "%G1%1");
    EXPECT_EQ(DefaultPort("HTTPS"), 443);
    EXPECT_EQ(DefaultPort("ftp"), 0);

    std::vector<std::string> tokens;
    std::string token, list = ",a , ,b,,";
    size_t position = 0;
    while (NextListToken(list, position, token))
        tokens.push_back(token);
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(token, "");
    EXPECT_EQ(LastListToken("gzip, chunked , "), "chunked");
    EXPECT_EQ(LastListToken(" , "), "");

    TCorvaneUrl url;
    ASSERT_TRUE(ParseUrl("https://[::1]:443/", url));
    EXPECT_EQ(HostHeaderValue(url), "[::1]");
    ASSERT_TRUE(ParseUrl("http://h:8080/", url));
    EXPECT_EQ(HostHeaderValue(url), "h:8080");
}

TEST(CorvaneHttpProtocolTest, HeadersMatchNamesAndTokens) {
    TCorvaneHttpHeaders headers;
    EXPECT_FALSE(headers.AppendToLast(" x"));
    headers.Add("Connection", "Keep-Alive");
    headers.Add("X-Empty", "");
    EXPECT_TRUE(headers.AppendToLast("\t more "));
    headers.Add("connection", "close");
    EXPECT_EQ(headers.IndexOf("CONNECTION"), 0);
    EXPECT_EQ(headers.GetValue("x-empty"), "more");
    EXPECT_EQ(headers.GetCombinedValue("Connection"), "Keep-Alive, close");
    EXPECT_TRUE(headers.HasToken("connection", "keep-alive"));
    EXPECT_TRUE(headers.HasToken("connection", "CLOSE"));
    EXPECT_FALSE(headers.HasToken("connection", "clos"));
    EXPECT_EQ(headers.GetValue("missing"), "");
    EXPECT_EQ(headers.Count(), 3);
}

std::string built(const TCorvaneHttpRequest& request) {
    TBytes head = request.Build();
    return std::string(head.begin(), head.end());
}

TEST(CorvaneHttpProtocolTest, BuildWritesDefaultAndExtraFields) {
    TCorvaneHttpRequest request;
    ASSERT_TRUE(ParseUrl("http://h:8080/a b", request.Url));
    EXPECT_EQ(built(request), "GET /a%20b HTTP/1.1\r\nHost: h:8080\r\nConnection: close\r\n\r\n");

    request.Method = "POST";
    request.KeepAlive = true;
    request.UserAgent = "UA\r\nX-Evil: 1";
    request.ContentType = "text/plain";
    EXPECT_EQ(built(request), "POST /a%20b HTTP/1.1\r\nHost: h:8080\r\nConnection: keep-alive\r\n"
                              "User-Agent: UA  X-Evil: 1\r\nContent-Length: 0\r\n\r\n");

    request.BodyLength = 3;
    request.Method = "PUT\r\n";
    request.Headers.Add("host", "other");
    request.Headers.Add("X-A\n", "b\r");
    EXPECT_EQ(built(request),
              "PUT   /a%20b HTTP/1.1\r\nConnection: keep-alive\r\nUser-Agent: UA  X-Evil: 1\r\n"
              "Content-Type: text/plain\r\nContent-Length: 3\r\nhost: other\r\nX-A : b \r\n\r\n");
}

TEST(CorvaneHttpProtocolTest, BasicCredentialsOnlyOverHttps) {
    TCorvaneHttpRequest request;
    request.UserName = "Aladdin";
    request.Password = "open sesame";
    ASSERT_TRUE(ParseUrl("https://h/", request.Url));
    EXPECT_EQ(built(request), "GET / HTTP/1.1\r\nHost: h\r\nConnection: close\r\n"
                              "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n");
    ASSERT_TRUE(ParseUrl("http://h/", request.Url));
    EXPECT_EQ(built(request), "GET / HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
}

// What one response gave, however it was cut into pieces.
struct Outcome {
    TCorvaneHttpParseResult result = prNeedMore;
    int32_t status = 0;
    std::string body;
    bool keepAlive = false;
    std::string error;
    bool limit = false;
    size_t consumed = 0;
    std::string headers; // "name=value;" for every field, trailers included
    TCorvaneHttpBodyFraming framing = bfNone;

    bool operator==(const Outcome& other) const {
        return result == other.result && status == other.status && (limit || body == other.body) &&
               keepAlive == other.keepAlive && error == other.error && limit == other.limit &&
               (result == prError || consumed == other.consumed) && headers == other.headers &&
               framing == other.framing;
    }
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << "result " << int(o.result) << " status " << o.status << " body " << o.body.size()
               << " keepAlive " << o.keepAlive << " error '" << o.error << "' limit " << o.limit
               << " consumed " << o.consumed << " headers " << o.headers;
}

Outcome parsePieces(const std::vector<std::string>& pieces, const std::string& method,
                    bool finishAtEnd, int64_t maxBody = 16777216) {
    TCorvaneHttpResponseParser parser;
    parser.Reset(method);
    parser.MaxBodySize = maxBody;
    Outcome out;
    bool done = false;
    for (const std::string& piece : pieces) {
        size_t offset = 0;
        while (!done) {
            size_t consumed = 0;
            auto data = reinterpret_cast<const uint8_t*>(piece.data());
            out.result = parser.Feed(data + offset, piece.size() - offset, consumed);
            offset += consumed;
            out.consumed += consumed;
            if (out.result == prBody)
                out.body.append(reinterpret_cast<const char*>(parser.BodyData),
                                size_t(parser.BodyDataLength));
            if (out.result == prComplete || out.result == prError)
                done = true;
            else if (out.result == prNeedMore)
                break;
        }
        if (done)
            break;
    }
    if (!done && finishAtEnd)
        out.result = parser.Finish();
    out.status = parser.StatusCode;
    out.keepAlive = parser.KeepAlive;
    out.error = parser.ErrorText;
    out.limit = parser.LimitExceeded;
    out.framing = parser.BodyFraming;
    for (int32_t i = 0; i < parser.Headers.Count(); ++i)
        out.headers += parser.Headers.GetName(i) + "=" + parser.Headers.GetValueAt(i) + ";";
    return out;
}

// Parses whole, in every two-piece split (sampled for long texts) and byte by byte; all must
// agree. Returns the whole-text outcome.
Outcome parseEveryWay(const std::string& text, const std::string& method, bool finishAtEnd,
                      int64_t maxBody = 16777216) {
    Outcome whole = parsePieces({text}, method, finishAtEnd, maxBody);
    size_t step = text.size() < 3000 ? 1 : text.size() / 97 + 1;
    for (size_t cut = 0; cut <= text.size(); cut += step) {
        Outcome split =
            parsePieces({text.substr(0, cut), text.substr(cut)}, method, finishAtEnd, maxBody);
        EXPECT_EQ(split, whole) << "split at " << cut;
        if (!(split == whole))
            break;
    }
    std::vector<std::string> bytes;
    for (char c : text)
        bytes.emplace_back(1, c);
    EXPECT_EQ(parsePieces(bytes, method, finishAtEnd, maxBody), whole) << "byte by byte";
    return whole;
}

std::string repeatFields(int count) {
    std::string fields;
    for (int i = 0; i < count; ++i)
        fields += "X-" + std::to_string(i) + ": v\r\n";
    return fields;
}

TEST(CorvaneHttpProtocolTest, ResponsesParseAlikeInAnyPieces) {
    const std::string line8192 = "X: " + std::string(8192 - 4, 'a') + "\r";
    const std::string line8193 = "X: " + std::string(8192 - 3, 'a') + "\r";
    std::string bigBlock = "HTTP/1.1 200 OK\r\n";
    while (bigBlock.size() < 65536)
        bigBlock += "X: " + std::string(4000, 'b') + "\r\n";
    std::string interim = "HTTP/1.1 100 Continue\r\n";
    while (interim.size() < 60000)
        interim += "I: " + std::string(4000, 'c') + "\r\n";
    const struct {
        const char* name;
        std::string text;
        const char* method;
        bool finish;
        TCorvaneHttpParseResult result;
        int32_t status;
        std::string body;
        bool keepAlive;
        std::string error;
        bool limit;
    } cases[] = {
        {"interim then final",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi", "GET",
         false, prComplete, 200, "hi", true, "", false},
        {"equal lengths in one field", "HTTP/1.1 200 OK\r\nContent-Length: 5, 5\r\n\r\nhello",
         "GET", false, prComplete, 200, "hello", true, "", false},
        {"equal lengths in two fields",
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\ncontent-length: 005\r\n\r\nhello", "GET", false,
         prComplete, 200, "hello", true, "", false},
        {"conflicting lengths", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n",
         "GET", false, prError, 200, "", false, "conflicting Content-Length values", false},
        {"malformed length", "HTTP/1.1 200 OK\r\nContent-Length: 5,,x\r\n\r\n", "GET", false,
         prError, 200, "", false, "malformed Content-Length", false},
        {"empty token in length", "HTTP/1.1 200 OK\r\nContent-Length: 5, ,5\r\n\r\n", "GET", false,
         prError, 200, "", false, "malformed Content-Length", false},
        {"empty length", "HTTP/1.1 200 OK\r\nContent-Length:\r\n\r\n", "GET", false, prError, 200,
         "", false, "empty Content-Length", false},
        {"space before colon on Content-Length", "HTTP/1.1 200 OK\r\nContent-Length : 2\r\n\r\nhi",
         "GET", false, prError, 200, "", false, "whitespace before the colon on Content-Length",
         false},
        {"tab before colon on Transfer-Encoding",
         "HTTP/1.1 200 OK\r\ntransfer-encoding\t: chunked\r\n\r\n", "GET", false, prError, 200, "",
         false, "whitespace before the colon on transfer-encoding", false},
        {"space before colon elsewhere", "HTTP/1.1 200 OK\r\nX-A : 1\r\nContent-Length: 0\r\n\r\n",
         "GET", false, prComplete, 200, "", true, "", false},
        {"gzip then chunked with a length",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\nContent-Length: 3\r\n\r\n"
         "3\r\nabc\r\n0\r\n\r\n",
         "GET", false, prComplete, 200, "abc", false, "", false},
        {"chunked then gzip reads until close",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\n\r\nraw bytes", "GET", true,
         prComplete, 200, "raw bytes", false, "", false},
        {"chunk extension and trailers",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1a;name=value\r\n" +
             std::string(26, 'z') + "\r\n0\r\nX-Trailer: t\r\n\r\nextra",
         "GET", false, prComplete, 200, std::string(26, 'z'), true, "", false},
        {"15 hex digits",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n000000000000001\r\nq\r\n0\r\n\r\n",
         "GET", false, prComplete, 200, "q", true, "", false},
        {"16 hex digits",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0000000000000001\r\n", "GET", false,
         prError, 200, "", false, "malformed chunk size", false},
        {"bad chunk terminator", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n",
         "GET", false, prError, 200, "a", false, "malformed chunk terminator", false},
        {"HEAD ignores the length", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", "HEAD", false,
         prComplete, 200, "", true, "", false},
        {"204 has no body", "HTTP/1.1 204 No Content\r\nContent-Length: 100\r\n\r\n", "GET", false,
         prComplete, 204, "", true, "", false},
        {"304 has no body", "HTTP/1.1 304 Not Modified\r\n\r\n", "GET", false, prComplete, 304, "",
         true, "", false},
        {"101 ends the exchange", "HTTP/1.1 101 Switching\r\nConnection: upgrade\r\n\r\n", "GET",
         false, prComplete, 101, "", false, "", false},
        {"HTTP/1.0 without keep-alive", "HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\nx", "GET",
         false, prComplete, 200, "x", false, "", false},
        {"HTTP/1.0 with keep-alive",
         "HTTP/1.0 200 OK\r\nConnection: Keep-Alive\r\nContent-Length: 1\r\n\r\nx", "GET", false,
         prComplete, 200, "x", true, "", false},
        {"Keep-Alive and close",
         "HTTP/1.1 200 OK\r\nConnection: Keep-Alive, close\r\nContent-Length: 0\r\n\r\n", "GET",
         false, prComplete, 200, "", false, "", false},
        {"line of 8192 bytes", "HTTP/1.1 200 OK\r\n" + line8192 + "\nContent-Length: 0\r\n\r\n",
         "GET", false, prComplete, 200, "", true, "", false},
        {"line of 8193 bytes", "HTTP/1.1 200 OK\r\n" + line8193 + "\nContent-Length: 0\r\n\r\n",
         "GET", false, prError, 200, "", false, "header line exceeds 8192 bytes", true},
        {"100 fields and a continuation",
         "HTTP/1.1 200 OK\r\n" + repeatFields(99) + " folded\r\nContent-Length: 0\r\n\r\n", "GET",
         false, prComplete, 200, "", true, "", false},
        {"101 fields", "HTTP/1.1 200 OK\r\n" + repeatFields(101) + "\r\n", "GET", false, prError,
         200, "", false, "more than 100 header fields", true},
        {"empty lines before the status and a line without colon",
         "\r\n\nHTTP/1.1 200 OK\r\nno colon here\r\n:novalue\r\nContent-Length: 0\r\n\r\n", "GET",
         false, prComplete, 200, "", true, "", false},
        {"header block over 65536", bigBlock + "\r\n", "GET", false, prError, 200, "", false,
         "header block exceeds 65536 bytes", true},
        {"interim bytes do not count",
         interim + "\r\nHTTP/1.1 200 OK\r\n" + repeatFields(20) + std::string("X: ") +
             std::string(8000, 'd') + "\r\n" + "Y: " + std::string(8000, 'd') +
             "\r\nContent-Length: 0\r\n\r\n",
         "GET", false, prComplete, 200, "", true, "", false},
        {"close ends a close-framed body", "HTTP/1.1 200 OK\r\n\r\nuntil close", "GET", true,
         prComplete, 200, "until close", false, "", false},
        {"close inside a length body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort", "GET",
         true, prError, 200, "short", false, "connection closed before the response was complete",
         false},
        {"close after the status line", "HTTP/1.1 200 OK\r\nContent-Le", "GET", true, prComplete,
         200, "", false, "", false},
        {"close before any byte", "", "GET", true, prError, 0, "", false,
         "connection closed before the response was complete", false},
        {"bytes after the response stay", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nxHTTP/1.1",
         "GET", false, prComplete, 200, "x", true, "", false},
        {"garbage", "<html>hello</html>\r\n", "GET", false, prError, 0, "", false,
         "not an HTTP/1.x response", false},
        {"short status line", "HTTP/1.1 20\r\n", "GET", false, prError, 0, "", false,
         "not an HTTP/1.x response", false},
        {"HTTP/2", "HTTP/2.0 200 OK\r\n", "GET", false, prError, 0, "", false,
         "not an HTTP/1.x response", false},
        {"HTTP/1.2", "HTTP/1.2 200 OK\r\n", "GET", false, prError, 0, "", false,
         "unsupported HTTP version", false},
        {"no space after version", "HTTP/1.1-200 OK\r\n", "GET", false, prError, 0, "", false,
         "malformed status line", false},
        {"too little after the spaces", "HTTP/1.1    20\r\n", "GET", false, prError, 0, "", false,
         "malformed status line", false},
        {"four digits", "HTTP/1.1 2000 OK\r\n", "GET", false, prError, 0, "", false,
         "malformed status code", false},
        {"letter in the code", "HTTP/1.1 2x0 OK\r\n", "GET", false, prError, 0, "", false,
         "malformed status code", false},
        {"reason glued to the code", "HTTP/1.1 200OK\r\nContent-Length: 0\r\n\r\n", "GET", false,
         prComplete, 200, "", true, "", false},
        {"continuation before any field", "HTTP/1.1 200 OK\r\n folded\r\n\r\n", "GET", false,
         prError, 200, "", false, "continuation line before any header", false},
        {"chunked body over the limit",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\n123456789\r\n0\r\n\r\n", "GET",
         false, prError, 200, "", false, "body exceeds 8 bytes", true},
        {"length over the limit", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n", "GET", false,
         prError, 200, "", false, "Content-Length exceeds 8 bytes", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int64_t maxBody = std::string(c.name).find("limit") != std::string::npos ? 8 : 16777216;
        Outcome o = parseEveryWay(c.text, c.method, c.finish, maxBody);
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.status, c.status);
        if (!c.limit) { // how much body precedes a limit error depends on the pieces
            EXPECT_EQ(o.body, c.body);
        }
        EXPECT_EQ(o.keepAlive, c.keepAlive);
        EXPECT_EQ(o.error, c.error);
        EXPECT_EQ(o.limit, c.limit);
    }
}

TEST(CorvaneHttpProtocolTest, KeepsFieldsTrailersAndUnconsumedBytes) {
    std::string text = "HTTP/1.1 200 Fine  Reason \r\nA:  1 \r\n folded\r\nTransfer-Encoding: "
                       "chunked\r\n\r\n2\r\nab\r\n0\r\nT: 2\r\n\r\nNEXT";
    Outcome o = parseEveryWay(text, "GET", false);
    EXPECT_EQ(o.headers, "A=1 folded;Transfer-Encoding=chunked;T=2;");
    EXPECT_EQ(o.consumed, text.size() - 4);
    EXPECT_EQ(o.framing, bfChunked);

    TCorvaneHttpResponseParser parser;
    size_t consumed = 0;
    std::string head = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
    EXPECT_EQ(parser.Feed(reinterpret_cast<const uint8_t*>(head.data()), head.size(), consumed),
              prHeaders);
    EXPECT_EQ(parser.ReasonPhrase, "Not Found");
    EXPECT_EQ(parser.Version, 2);
    EXPECT_EQ(parser.Feed(nullptr, 0, consumed), prComplete);
    EXPECT_EQ(consumed, 0u);
}

TEST(CorvaneHttpProtocolTest, FirstErrorStaysUntilReset) {
    TCorvaneHttpResponseParser parser;
    parser.MaxLineLength = 10;
    std::string text = "HTTP/1.1 200 OK\r\n";
    size_t consumed = 0;
    EXPECT_EQ(parser.Feed(reinterpret_cast<const uint8_t*>(text.data()), text.size(), consumed),
              prError);
    EXPECT_EQ(parser.ErrorText, "header line exceeds 10 bytes");
    EXPECT_TRUE(parser.LimitExceeded);
    EXPECT_EQ(parser.Finish(), prError);
    EXPECT_EQ(parser.ErrorText, "header line exceeds 10 bytes");
    parser.Reset("GET");
    EXPECT_EQ(parser.State, psStatusLine);
    EXPECT_EQ(parser.ErrorText, "");
    EXPECT_EQ(parser.MaxLineLength, 10);
}

} // namespace
