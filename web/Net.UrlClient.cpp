/*
 * Fetches a URL through libcurl and hands back the body only when the answer passes the checks for
 * size and completeness. Fetch sets the options that hold for the whole call, then loops over
 * hops: each sets target, method and remaining time, runs the transfer, and either follows a
 * redirect by its own rules or judges the answer. Meanwhile curl calls readHeader and writeBody,
 * which fill the Received that Fetch reads afterwards and resets before each hop. A true return
 * says nothing about the status: a complete 404 page counts too, so callers look at StatusCode.
 */
#include "Net.UrlClient.h"

#include "AsciiCase.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>

namespace Net::UrlClient {

namespace {

constexpr size_t kMaxBody = 1024 * 1024;
// The loop sends at most ten requests, so nine redirects are followed and a tenth is refused.
constexpr int kMaxRedirects = 10;
constexpr const char* kSystemRoots = "/etc/ssl/certs/ca-certificates.crt";

// Replaces characters one for one, so positions in the lowered copy also hold in the original, as
// SplitUrl needs.
std::string lowerAscii(std::string text) {
    for (char& c : text)
        c = AsciiCase::lower(c);
    return text;
}

// With start position 0, rfind can match only at the beginning and does not search further.
bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Frees both on every way out of Fetch. curl keeps a pointer to the header list, not a copy, so
// the list must outlive the transfers.
struct CurlHandle {
    CURL* handle = curl_easy_init();
    curl_slist* headers = nullptr;
    ~CurlHandle() {
        curl_slist_free_all(headers);
        if (handle)
            curl_easy_cleanup(handle);
    }
};

// Header and trailer bytes of one hop, all responses and trailers together.
constexpr size_t kMaxHeaderBytes = 64 * 1024;
// The whole fetch, redirects included, ends after this many times Timeout.
constexpr int64_t kTransferTimeouts = 4;

struct Received {
    std::string body;
    bool overLimit = false;
    // The framing of the last response head, read from its fields.
    size_t headerBytes = 0;
    bool headersOverLimit = false;
    std::string contentLength; // the first value; empty when none
    bool lengthsDiffer = false;
    bool chunked = false;
};

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    // Without this test, substr would throw on text that is empty or all blanks.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Counts what the server sends as header lines and notes the framing of each response head.
size_t readHeader(char* data, size_t size, size_t count, void* user) {
    auto* received = static_cast<Received*>(user);
    const size_t bytes = size * count;
    // A new status line does not reset this count, so many interim heads in one hop share the same
    // limit.
    received->headerBytes += bytes;
    if (received->headerBytes > kMaxHeaderBytes) {
        received->headersOverLimit = true;
        return 0; // makes curl stop with a write error
    }
    const std::string line(data, bytes);
    // One transfer can bring several heads, such as an interim 100 before the final 200; only the
    // last describes the body.
    if (startsWith(line, "HTTP/")) {
        received->contentLength.clear();
        received->lengthsDiffer = false;
        received->chunked = false;
        return bytes;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
        return bytes;
    const std::string name = lowerAscii(trimmed(line.substr(0, colon)));
    const std::string value = trimmed(line.substr(colon + 1));
    if (name == "content-length") {
        // Repeated fields and a list in one field are treated alike: "5, 5" agrees, "5, 6" makes
        // Fetch refuse the answer. The comparison is by text, so "05" differs from "5".
        std::istringstream values(value);
        for (std::string item; std::getline(values, item, ',');) {
            item = trimmed(item);
            if (received->contentLength.empty())
                received->contentLength = item;
            else if (item != received->contentLength)
                received->lengthsDiffer = true;
        }
    } else if (name == "transfer-encoding") {
        received->chunked = lowerAscii(value).find("chunked") != std::string::npos;
    }
    return bytes;
}

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* received = static_cast<Received*>(user);
    size_t bytes = size * count;
    // The stored body never exceeds the limit, so the subtraction cannot wrap. With 1048000 bytes
    // stored, 576 more fit and a piece of 577 stops the transfer.
    if (bytes > kMaxBody - received->body.size()) {
        received->overLimit = true;
        return 0; // makes curl stop with a write error
    }
    received->body.append(data, bytes);
    return bytes;
}

int checkCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* cancel = static_cast<const std::atomic<bool>*>(user);
    // A non-zero return makes curl abort; the flag is atomic because another thread may set it
    // during the transfer.
    return cancel && *cancel ? 1 : 0;
}

void initialiseOnce() {
    static std::once_flag once;
    // Has to happen before curl_easy_init, which would otherwise do the global set-up itself;
    // concurrent first fetches wait here for the one that runs it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string curlUrl(const TUrlParts& parts) {
    return std::string(parts.Secure ? "https://" : "http://") + parts.Host + ":" +
           std::to_string(parts.Port) + parts.Path;
}

} // namespace

TUrlParts SplitUrl(const std::string& url) {
    TUrlParts parts;
    // The scheme is recognised in the lowered copy, but the parts are cut from the original
    // because a path can be case-sensitive. Without a scheme the defaults of TUrlParts stay.
    std::string lower = lowerAscii(url), rest = url;
    if (startsWith(lower, "https://")) {
        rest = url.substr(8);
    } else if (startsWith(lower, "http://")) {
        parts.Secure = false;
        parts.Port = 80;
        rest = url.substr(7);
    }
    size_t slash = rest.find('/');
    parts.Host = rest.substr(0, slash);
    parts.Path = slash == std::string::npos ? "/" : rest.substr(slash);
    size_t colon = parts.Host.find(':');
    if (colon != std::string::npos) {
        std::string portText = parts.Host.substr(colon + 1);
        parts.Host.resize(colon);
        char* end = nullptr;
        long port = portText.empty() ? 0 : std::strtol(portText.c_str(), &end, 10);
        // "host:8443" gives 8443. Text such as "80x" or "70000" is cut from the host but leaves
        // the default port; for empty text end stays null.
        if (end && *end == '\0' && port >= 1 && port <= 65535)
            parts.Port = uint16_t(port);
    }
    return parts;
}

std::string TrustedRootsFile() {
    const char* file = std::getenv("SSL_CERT_FILE");
    // A variable that is set but empty counts as unset.
    return file && *file ? file : kSystemRoots;
}

} // namespace Net::UrlClient

using namespace Net::UrlClient;

bool TUrlClient::Fetch(const std::string& method, const std::string& url, const std::string& body,
                       std::string& response) {
    // Cleared first so that an early return leaves nothing from an earlier call on the same
    // client.
    StatusCode = 0;
    response.clear();
    initialiseOnce();
    CurlHandle curl;
    if (!curl.handle)
        return false;
    CURL* h = curl.handle;
    Received received;
    const std::string roots = TrustedRootsFile();
    // Keeps curl from using signals for its timeouts, which matters when fetching on a secondary
    // thread, as the update check does.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(Timeout));
    // The idle limit: less than one byte per second for Timeout seconds ends the transfer.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(Timeout));
    if (!UseProxy)
        curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_CAINFO, roots.c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &received);
    if (CancelFlag) {
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, checkCancel);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, CancelFlag);
        // curl leaves progress calls off by default; without this line checkCancel would never
        // run.
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }
    // curl's own defaults would add fields the caller did not ask for.
    curl.headers = curl_slist_append(curl.headers, "Expect:");
    curl.headers = curl_slist_append(curl.headers, ContentType.empty()
                                                       ? "Content-Type:"
                                                       : ("Content-Type: " + ContentType).c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, curl.headers);

    TUrlParts parts = SplitUrl(url);
    std::string target = curlUrl(parts), currentMethod = method;
    bool secure = parts.Secure, sendBody = true;
    // A body trickled just above the idle limit must still end.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(kTransferTimeouts * Timeout);
    for (int hop = 0;; ++hop) {
        // One deadline covers all hops: with Timeout 30 it is 120 seconds, and a hop starting
        // after 50 gets 70. A Timeout of 0 sets no overall limit.
        if (Timeout > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // Zero must not reach curl, which takes it as no limit.
            if (left.count() <= 0)
                return false;
            curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(left.count()));
        }
        curl_easy_setopt(h, CURLOPT_URL, target.c_str());
        const bool withBody = sendBody && !body.empty();
        const bool plainGet = currentMethod == "GET" && !withBody;
        if (currentMethod == "HEAD") {
            curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        } else if (plainGet) {
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        } else {
            // Also serves methods without a body, such as DELETE, which then send length 0. The
            // explicit size allows zero bytes in the body; curl does not copy it, so the caller's
            // string must last through the transfer.
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                             curl_off_t(withBody ? body.size() : 0));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, withBody ? body.data() : "");
        }
        // Null restores the verb implied by the options above and clears one from an earlier hop,
        // as when a PUT is answered with 303. A GET with a body needs its name set, or it would go
        // out as POST.
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST,
                         currentMethod == "HEAD" || plainGet || currentMethod == "POST"
                             ? nullptr
                             : currentMethod.c_str());
        received = Received();
        CURLcode code = curl_easy_perform(h);
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        StatusCode = int32_t(status);
        char* location = nullptr;
        // curl reports the target as an absolute URL. The text belongs to the handle, so it is
        // copied before the next transfer.
        curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
        bool redirect =
            status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        if (code == CURLE_OK && FollowRedirects && redirect && location) {
            std::string next = location, nextLower = lowerAscii(next);
            bool nextSecure = startsWith(nextLower, "https://");
            // Only http and https, and never from a secure page down to a plain one.
            if ((!nextSecure && !startsWith(nextLower, "http://")) || (secure && !nextSecure) ||
                hop + 1 >= kMaxRedirects)
                return false;
            // A PUT keeps its method and body on 301 and 302, and 307 and 308 change neither for
            // any method.
            if (status == 303 || ((status == 301 || status == 302) && currentMethod == "POST")) {
                currentMethod = "GET";
                sendBody = false;
            }
            target = next;
            secure = nextSecure;
            continue;
        }
        // Status is 0 when no response head arrived. Oversized answers are refused as a whole, not
        // returned cut.
        if (status <= 0 || received.overLimit || received.headersOverLimit ||
            received.lengthsDiffer)
            return false;
        bool complete = code == CURLE_OK;
        if (status >= 200 && status != 204 && status != 304 && currentMethod != "HEAD") {
            // Through curl a TLS stream's end cannot be told from a cut without close_notify,
            // so a body that only the end of the connection delimits is not taken over https.
            if (secure && !received.chunked && received.contentLength.empty())
                return false;
            curl_off_t expected = -1;
            // When the length is known, the byte count replaces curl's verdict: 500 of 500 bytes
            // is complete even if curl reported an error, 499 is not.
            if (curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected) == CURLE_OK &&
                expected >= 0)
                complete = curl_off_t(received.body.size()) >= expected;
        }
        if (!complete)
            return false;
        // Filled only here, so response stays empty after a false return, while StatusCode may
        // hold the last status.
        response = std::move(received.body);
        return true;
    }
}
