#pragma once
// Fetches one URL with one blocking request through libcurl, with the system's proxy settings,
// redirects limited to http and https (never from https down to http) and certificate checks
// that nothing turns off. Independent of the in-house HTTP stack. One thread per client.

#include <atomic>
#include <cstdint>
#include <string>

class TUrlClient {
public:
    // The response is empty unless the result is True and a body arrived. True when a status
    // arrived and the body was read completely (Content-Length honoured, at most 1 MiB),
    // whatever the status; callers judge StatusCode themselves. False for more than 64 KiB of
    // header and trailer lines, for two different Content-Length values, for a body over https
    // that only the end of the connection delimits (a cut cannot be told from an end there),
    // and once the whole fetch has taken four times Timeout. Raises nothing.
    bool Fetch(const std::string& method, const std::string& url, const std::string& body,
               std::string& response);
    bool Get(const std::string& url, std::string& response) {
        return Fetch("GET", url, "", response);
    }
    bool Post(const std::string& url, const std::string& body, std::string& response) {
        return Fetch("POST", url, body, response);
    }

    int32_t Timeout = 15;        // seconds: connect limit and longest idle wait (a quarter of
                                 // the whole fetch's limit)
    bool UseProxy = true;        // the proxy environment (http_proxy, ...); False: never a proxy
    bool FollowRedirects = true; // False returns a 3xx as it is
    std::string ContentType;     // sent as Content-Type when not empty
    int32_t StatusCode = 0;      // of the last response; 0 when none arrived
    // When set, another thread may set the flag to abort a running Fetch (which then fails).
    const std::atomic<bool>* CancelFlag = nullptr;
};

namespace Net::UrlClient {

// The request a URL text asks for: "https://" (any case) secure on 443, "http://" plain on 80,
// no scheme secure on 443; host up to the first "/", a port after its first ":" when numeric
// (else the scheme's port is kept); the path keeps its "/", query and fragment ("/" when none).
struct TUrlParts {
    bool Secure = true;
    std::string Host;
    uint16_t Port = 443;
    std::string Path = "/";
};
TUrlParts SplitUrl(const std::string& url);

// The trusted roots for certificate checks: $SSL_CERT_FILE when set, else the system bundle.
std::string TrustedRootsFile();

} // namespace Net::UrlClient
