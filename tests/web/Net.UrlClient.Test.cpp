#include "Net.UrlClient.h"

#include "NginxPeer.h"
#include "ScriptedServer.h"
#include "TestCertificates.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>

namespace {

TEST(NetUrlClientTest, SplitUrl) {
    const struct {
        const char* url;
        bool secure;
        const char* host;
        uint16_t port;
        const char* path;
    } cases[] = {
        {"example.org/v.txt", true, "example.org", 443, "/v.txt"},
        {"HTTP://Example.org", false, "Example.org", 80, "/"},
        {"https://h:8443/a?b#c", true, "h", 8443, "/a?b#c"},
        {"http://h:abc/x", false, "h", 80, "/x"},
        {"https://h:/x", true, "h", 443, "/x"},
        {"https://h:70000/x", true, "h", 443, "/x"},
        {"ftp://h/x", true, "ftp", 443, "//h/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Net::UrlClient::TUrlParts parts = Net::UrlClient::SplitUrl(c.url);
        EXPECT_EQ(parts.Secure, c.secure);
        EXPECT_EQ(parts.Host, c.host);
        EXPECT_EQ(parts.Port, c.port);
        EXPECT_EQ(parts.Path, c.path);
    }
}

void clearProxyEnvironment() {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                             "ALL_PROXY", "no_proxy", "NO_PROXY"})
        ::unsetenv(name);
}

TEST(NetUrlClientTest, PlainServerCases) {
    clearProxyEnvironment();
    {
        TScriptedServer server("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" +
                               std::string(60, 'x'));
        TUrlClient client;
        std::string response = "stale";
        EXPECT_FALSE(
            client.Get("http://127.0.0.1:" + std::to_string(server.Port()) + "/", response));
        EXPECT_EQ(client.StatusCode, 200);
        EXPECT_EQ(response, "");
    }
    {
        TScriptedServer server("HTTP/1.1 202 Accepted\r\nContent-Length: 2\r\n\r\nok");
        TUrlClient client;
        client.ContentType = "application/x-protobuf";
        std::string response;
        EXPECT_TRUE(client.Post("http://127.0.0.1:" + std::to_string(server.Port()) + "/in",
                                "payload", response));
        EXPECT_EQ(client.StatusCode, 202);
        EXPECT_EQ(response, "ok");
        std::string received = server.Received();
        EXPECT_EQ(received.rfind("POST /in HTTP/1.1\r\n", 0), 0u) << received;
        EXPECT_NE(received.find("\r\nContent-Type: application/x-protobuf\r\n"), std::string::npos);
        EXPECT_EQ(received.substr(received.size() - 7), "payload");
        EXPECT_EQ(received.find("Expect:"), std::string::npos);
    }
    {
        uint16_t port = 0;
        {
            TSilentListener gone; // its port is refused once it is closed
            port = gone.Port();
        }
        TUrlClient client;
        std::string response;
        EXPECT_FALSE(client.Get("http://127.0.0.1:" + std::to_string(port) + "/", response));
        EXPECT_EQ(client.StatusCode, 0);
    }
}

TEST(NetUrlClientTest, ProxyEnvironmentOnlyWithUseProxy) {
    clearProxyEnvironment();
    TScriptedServer proxy("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nproxy");
    TScriptedServer origin("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\norigin");
    const std::string target = "http://127.0.0.1:" + std::to_string(origin.Port()) + "/p";
    ::setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(proxy.Port())).c_str(), 1);
    TUrlClient client;
    std::string response;
    EXPECT_TRUE(client.Get(target, response));
    EXPECT_EQ(response, "proxy");
    EXPECT_EQ(proxy.Received().rfind("GET " + target + " HTTP/1.1\r\n", 0), 0u);
    client.UseProxy = false;
    EXPECT_TRUE(client.Get(target, response));
    EXPECT_EQ(response, "origin");
    EXPECT_EQ(proxy.Connections(), 1);
    clearProxyEnvironment();
}

class NetUrlClientPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        clearProxyEnvironment();
        s_nginx = new TestSupport::TNginxPeer();
        const std::string tls = s_nginx->Dir() + "/tls";
        std::string error;
        ASSERT_TRUE(TestCertificates::Make(tls, error)) << error;
        ::setenv("SSL_CERT_FILE", (tls + "/ca.crt").c_str(), 1);
        bool ok = s_nginx->Start(R"(
server {
    listen 127.0.0.1:@PORT0@;
    root @DIR@/www;
    location = /tohttps { return 302 https://127.0.0.1:@PORT1@/version.txt; }
}
server {
    listen 127.0.0.1:@PORT1@ ssl;
    root @DIR@/www;
    ssl_certificate @DIR@/tls/server.crt;
    ssl_certificate_key @DIR@/tls/server.key;
    location = /tohttp { return 302 http://127.0.0.1:@PORT0@/version.txt; }
    location = /moved { return 301 /version.txt; }
}
server {
    listen 127.0.0.1:@PORT2@ ssl;
    root @DIR@/www;
    ssl_certificate @DIR@/tls/stranger.crt;
    ssl_certificate_key @DIR@/tls/stranger.key;
}
server {
    listen 127.0.0.1:@PORT3@ ssl;
    root @DIR@/www;
    ssl_certificate @DIR@/tls/otherhost.crt;
    ssl_certificate_key @DIR@/tls/otherhost.key;
}
)");
        ASSERT_TRUE(ok) << s_nginx->Error;
        const std::string www = s_nginx->WwwDir();
        TestSupport::WriteFile(www + "/version.txt", "1.2.3\n");
        TestSupport::WriteFile(www + "/limit.bin", std::string(1024 * 1024, 'l'));
        TestSupport::WriteFile(www + "/over.bin", std::string(1024 * 1024 + 1, 'o'));
    }
    static void TearDownTestSuite() {
        delete s_nginx;
        s_nginx = nullptr;
        ::unsetenv("SSL_CERT_FILE");
    }
    static std::string at(int port, const std::string& path) {
        return std::string(port == 0 ? "http" : "https") +
               "://127.0.0.1:" + std::to_string(s_nginx->Port(port)) + path;
    }

    static TestSupport::TNginxPeer* s_nginx;
};

TestSupport::TNginxPeer* NetUrlClientPeer::s_nginx = nullptr;

TEST_F(NetUrlClientPeer, FetchesAndRefuses) {
    const struct {
        const char* name;
        std::string url;
        bool followRedirects;
        const char* method;
        bool ok;
        int32_t status;
        std::string body;
    } cases[] = {
        {"version text", at(1, "/version.txt"), true, "GET", true, 200, "1.2.3\n"},
        {"unknown CA", at(2, "/version.txt"), true, "GET", false, 0, ""},
        {"wrong host", at(3, "/version.txt"), true, "GET", false, 0, ""},
        {"https to http", at(1, "/tohttp"), true, "GET", false, 302, ""},
        {"http to https", at(0, "/tohttps"), true, "GET", true, 200, "1.2.3\n"},
        {"404 is a status", at(1, "/missing.txt"), true, "GET", true, 404, "*"},
        {"HEAD has no body", at(1, "/version.txt"), true, "HEAD", true, 200, ""},
        {"1 MiB body", at(1, "/limit.bin"), true, "GET", true, 200, std::string(1048576, 'l')},
        {"over 1 MiB", at(1, "/over.bin"), true, "GET", false, 200, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TUrlClient client;
        client.Timeout = 5;
        client.FollowRedirects = c.followRedirects;
        std::string response;
        EXPECT_EQ(client.Fetch(c.method, c.url, "", response), c.ok);
        EXPECT_EQ(client.StatusCode, c.status);
        if (c.body == "*") {
            EXPECT_FALSE(response.empty());
        } else {
            EXPECT_EQ(response, c.body);
        }
    }
}

TEST_F(NetUrlClientPeer, RedirectReturnedWhenNotFollowed) {
    TUrlClient client;
    client.FollowRedirects = false;
    std::string response;
    ASSERT_TRUE(client.Get(at(1, "/moved"), response));
    EXPECT_EQ(client.StatusCode, 301);
    EXPECT_NE(response.find("301 Moved Permanently"), std::string::npos) << response;
    client.FollowRedirects = true;
    ASSERT_TRUE(client.Get(at(1, "/moved"), response));
    EXPECT_EQ(client.StatusCode, 200);
    EXPECT_EQ(response, "1.2.3\n");
}

TEST_F(NetUrlClientPeer, SystemRootsDoNotTrustTheTestCa) {
    ::unsetenv("SSL_CERT_FILE");
    EXPECT_EQ(Net::UrlClient::TrustedRootsFile(), "/etc/ssl/certs/ca-certificates.crt");
    TUrlClient client;
    std::string response;
    EXPECT_FALSE(client.Get(at(1, "/version.txt"), response));
    ::setenv("SSL_CERT_FILE", (s_nginx->Dir() + "/tls/ca.crt").c_str(), 1);
    EXPECT_TRUE(client.Get(at(1, "/version.txt"), response));
}

} // namespace
