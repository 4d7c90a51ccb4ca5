/*
 * Splits URLs and comma lists, keeps the ordered field list and writes the request head. ParseUrl
 * fills a TCorvaneUrl, from which Build takes the request target and, through HostHeaderValue, the
 * Host field. The text helpers keep no state between calls; a list walk carries its position in
 * the caller's variable. TCorvaneHttpHeaders serves both directions, as extra request fields in
 * Build and as the received fields of the response parser.
 */
#include "Corvane.Http.Protocol.h"

#include "AsciiCase.h"
#include "Base64.h"
#include "HexDigits.h"

namespace Corvane::Http::Protocol {

// The casts to uint8_t matter: where char is signed, bytes from 0x80 up would compare as negative
// and be stripped as blanks.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && uint8_t(text.front()) <= 0x20)
        text.remove_prefix(1);
    while (!text.empty() && uint8_t(text.back()) <= 0x20)
        text.remove_suffix(1);
    return text;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
    return AsciiCase::equalsIgnoreCase(a, b);
}

int HexDigitValue(uint8_t c) {
    return HexDigits::valueOf(c);
}

// ParseUrl takes 0 to mean an unsupported scheme, so a scheme added here is accepted there as
// well.
uint16_t DefaultPort(std::string_view scheme) {
    if (SameTextAscii(scheme, "http"))
        return 80;
    if (SameTextAscii(scheme, "https"))
        return 443;
    return 0;
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The bound keeps both digits inside the text, so a "%" or "%4" at the end is copied as it
        // stands. "%2F" gives 2 * 16 + 15 = 47, a slash. Output is not scanned again: "%2541"
        // becomes "%41".
        if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(uint8_t(text[i + 1])) >= 0 &&
            HexDigitValue(uint8_t(text[i + 2])) >= 0) {
            out += char(HexDigitValue(uint8_t(text[i + 1])) * 16 +
                        HexDigitValue(uint8_t(text[i + 2])));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Signs and blanks are refused too, and value is 0 after a failure.
bool ParseDecimal(std::string_view text, int64_t& value) {
    value = 0;
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    size_t first = 0;
    // Stops before the last digit, so "000" still leaves one "0" to convert.
    while (first + 1 < text.size() && text[first] == '0')
        ++first;
    // Eighteen digits stay below 10^18, which fits int64_t, so the sum below cannot overflow.
    if (text.size() - first > 18)
        return false;
    for (size_t i = first; i < text.size(); ++i)
        value = value * 10 + (text[i] - '0');
    return true;
}

// Start with position 0 and loop on the result, not on the token. "a,,b" gives "a" with position
// 1, then "b" with position 4, then false. A blank between commas is an empty token with result
// true.
bool NextListToken(std::string_view text, size_t& position, std::string& token) {
    token.clear();
    while (position < text.size() && text[position] == ',')
        ++position;
    if (position >= text.size())
        return false;
    size_t comma = text.find(',', position);
    if (comma == std::string_view::npos)
        comma = text.size();
    token = std::string(Trim(text.substr(position, comma - position)));
    position = comma;
    return true;
}

// Empty tokens are passed over, so "gzip, chunked, " still gives "chunked".
std::string LastListToken(std::string_view text) {
    std::string last, token;
    size_t position = 0;
    while (NextListToken(text, position, token))
        if (!token.empty())
            last = token;
    return last;
}

// Puts back the brackets that parseHostPort removed, without which the address could not be told
// from the port. For https, port 443 is left out and 8443 is written.
std::string HostHeaderValue(const TCorvaneUrl& url) {
    std::string value = url.IsIPv6 ? "[" + url.Host + "]" : url.Host;
    if (url.Port != DefaultPort(url.Scheme))
        value += ":" + std::to_string(url.Port);
    return value;
}

TBytes StringToBytes(std::string_view text) {
    return TBytes(text.begin(), text.end());
}

// The search resumes after the inserted text, so a replacement containing the searched text is not
// replaced again. The searched text must not be empty, or the loop would not end.
static std::string replaceAll(std::string text, std::string_view what, std::string_view with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

static std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = AsciiCase::lower(c);
    return out;
}

// Splits host-and-port; false for malformed brackets or an empty host.
static bool parseHostPort(std::string_view hostPort, TCorvaneUrl& url, bool& hasPort,
                          std::string_view& portText) {
    hasPort = false;
    if (!hostPort.empty() && hostPort.front() == '[') {
        size_t close = hostPort.find(']');
        // A position below 2 means "[]", an empty address. "[::1]:8080" gives host "::1" and port
        // text "8080".
        if (close == std::string_view::npos || close < 2)
            return false;
        url.Host = std::string(hostPort.substr(1, close - 1));
        url.IsIPv6 = true;
        std::string_view rest = hostPort.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return false;
            hasPort = true;
            portText = rest.substr(1);
        }
    } else {
        // Splits at the first colon. An IPv6 address without brackets leaves another colon in the
        // port text, which ParseDecimal then refuses in ParseUrl.
        size_t colon = hostPort.find(':');
        url.Host = std::string(hostPort.substr(0, colon));
        if (colon != std::string_view::npos) {
            hasPort = true;
            portText = hostPort.substr(colon + 1);
        }
    }
    return !url.Host.empty();
}

// The parts are gathered in a local result and moved to url only at the end, so a failure leaves
// url in its default state, not half filled.
bool ParseUrl(std::string_view text, TCorvaneUrl& url) {
    url = TCorvaneUrl();
    for (char c : text)
        if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F)
            return false;
    size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd < 1)
        return false;
    std::string scheme = lowerAscii(text.substr(0, schemeEnd));
    uint16_t defaultPort = DefaultPort(scheme);
    if (defaultPort == 0)
        return false;
    std::string_view rest = text.substr(schemeEnd + 3);
    // The authority ends here, so an "@" or ":" in the path or query is not taken for credentials
    // or a port.
    size_t pathStart = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, pathStart);
    std::string_view pathPart =
        pathStart == std::string_view::npos ? std::string_view() : rest.substr(pathStart);
    if (authority.find(' ') != std::string_view::npos)
        return false;

    // The fragment goes first, so "#top" alone leaves an empty path and becomes "/"; "?q=1"
    // becomes "/?q=1".
    pathPart = pathPart.substr(0, pathPart.find('#'));
    std::string path(pathPart);
    if (path.empty() || path.front() == '?')
        path.insert(0, "/");
    path = replaceAll(std::move(path), " ", "%20");

    TCorvaneUrl result;
    result.Scheme = scheme;
    result.Path = std::move(path);
    // The last "@" separates the host, so "a@b@host" has the user part "a@b".
    size_t at = authority.rfind('@');
    std::string_view hostPort = authority;
    if (at != std::string_view::npos) {
        std::string_view userInfo = authority.substr(0, at);
        hostPort = authority.substr(at + 1);
        // The first colon ends the user name, so the password may contain more. Decoding comes
        // after the split, which lets "%3A" or "%40" stand for a literal colon or "@".
        size_t colon = userInfo.find(':');
        result.UserName = PercentDecode(userInfo.substr(0, colon));
        if (colon != std::string_view::npos)
            result.Password = PercentDecode(userInfo.substr(colon + 1));
    }
    bool hasPort = false;
    std::string_view portText;
    if (!parseHostPort(hostPort, result, hasPort, portText))
        return false;
    result.Port = defaultPort;
    if (hasPort) {
        int64_t port = 0;
        // The range is checked before the cast, which would otherwise wrap 65536 to 0. "host:"
        // without digits fails in ParseDecimal.
        if (!ParseDecimal(portText, port) || port < 1 || port > 65535)
            return false;
        result.Port = uint16_t(port);
    }
    url = std::move(result);
    return true;
}

} // namespace Corvane::Http::Protocol

using namespace Corvane::Http::Protocol;

void TCorvaneHttpHeaders::Add(std::string name, std::string value) {
    // Grows in larger steps to save reallocations: a capacity of 0 leads to a request for 8, and 8
    // to one for 24.
    if (m_items.size() == m_items.capacity())
        m_items.reserve(2 * m_items.size() + 8);
    m_items.emplace_back(std::move(name), std::move(value));
}

bool TCorvaneHttpHeaders::AppendToLast(std::string_view line) {
    if (m_items.empty())
        return false;
    std::string& value = m_items.back().second;
    std::string_view piece = Trim(line);
    if (value.empty())
        value = std::string(piece);
    else
        (value += ' ') += piece;
    return true;
}

int32_t TCorvaneHttpHeaders::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (SameTextAscii(m_items[i].first, name))
            return int32_t(i);
    return -1;
}

std::string TCorvaneHttpHeaders::GetValue(std::string_view name) const {
    int32_t index = IndexOf(name);
    return index < 0 ? std::string() : m_items[size_t(index)].second;
}

// The flag, not an empty result, decides about the separator, so an empty first value followed by
// "x" gives ", x".
std::string TCorvaneHttpHeaders::GetCombinedValue(std::string_view name) const {
    std::string combined;
    bool first = true;
    for (const auto& [itemName, value] : m_items) {
        if (!SameTextAscii(itemName, name))
            continue;
        if (!first)
            combined += ", ";
        combined += value;
        first = false;
    }
    return combined;
}

// Whole tokens are compared, so "closed" does not match "close", and a token is found in whichever
// of several equally named fields holds it.
bool TCorvaneHttpHeaders::HasToken(std::string_view name, std::string_view token) const {
    std::string combined = GetCombinedValue(name), item;
    size_t position = 0;
    while (NextListToken(combined, position, item))
        if (SameTextAscii(item, token))
            return true;
    return false;
}

// CR and LF would end the line early and let a value inject fields.
static std::string oneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

// Credentials come from this object's UserName and Password; those that ParseUrl stored in Url are
// not read here.
TBytes TCorvaneHttpRequest::Build() const {
    std::string method = Method.empty() ? "GET" : Method;
    std::string target = Url.Path.empty() ? "/" : Url.Path;
    // The order counts: line breaks first become spaces, then spaces in the target become "%20",
    // since a bare space would end the target early.
    std::string head =
        oneLine(method) + " " + replaceAll(oneLine(target), " ", "%20") + " HTTP/1.1\r\n";
    auto addDefault = [&](std::string_view name, const std::string& value) {
        // A default is left out when the caller set the same field; the loop further down writes
        // the caller's value, so the name is not sent twice on its account.
        if (!Headers.Has(name))
            ((head += name) += ": ") += oneLine(value) + "\r\n";
    };
    addDefault("Host", HostHeaderValue(Url));
    addDefault("Connection", KeepAlive ? "keep-alive" : "close");
    if (!UserAgent.empty())
        addDefault("User-Agent", UserAgent);
    if (!ContentType.empty() && BodyLength > 0)
        addDefault("Content-Type", ContentType);
    // POST, PUT and PATCH state a length even without a body, as "Content-Length: 0"; a GET
    // without a body sends none.
    if (BodyLength > 0 || SameTextAscii(method, "POST") || SameTextAscii(method, "PUT") ||
        SameTextAscii(method, "PATCH"))
        addDefault("Content-Length", std::to_string(BodyLength));
    // Basic credentials travel in the clear: only over TLS.
    if (!UserName.empty() && SameTextAscii(Url.Scheme, "https"))
        addDefault("Authorization", "Basic " + Base64::Encode(UserName + ":" + Password));
    for (int32_t i = 0; i < Headers.Count(); ++i)
        head += oneLine(Headers.GetName(i)) + ": " + oneLine(Headers.GetValueAt(i)) + "\r\n";
    // The blank line ends the head; the caller sends the body after it.
    head += "\r\n";
    return StringToBytes(head);
}
