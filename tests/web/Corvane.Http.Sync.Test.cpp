#include "Corvane.Http.Sync.h"

#include "NginxPeer.h"
#include "ScriptedServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::string url(uint16_t port, const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

std::string bodyOf(TCorvaneHttpClient& client) {
    return client.Body.Data;
}

// Counts the writes of the transport it wraps.
class TCountingTransport : public TCorvaneSocketTransport {
public:
    TCountingTransport(std::unique_ptr<TCorvaneTcpSocket> socket, std::vector<size_t>& writes)
        : TCorvaneSocketTransport(std::move(socket)), m_writes(writes) {}
    void Write(const void* buffer, uint64_t count) override {
        m_writes.push_back(size_t(count));
        TCorvaneSocketTransport::Write(buffer, count);
    }

private:
    std::vector<size_t>& m_writes;
};

class TCountingClient : public TCorvaneHttpClient {
public:
    std::vector<size_t> Writes;

protected:
    std::unique_ptr<TCorvaneStreamTransport> CreateTransport(const TCorvaneUrl& url) override {
        return std::make_unique<TCountingTransport>(ConnectSocket(url), Writes);
    }
};

TEST(CorvaneTransportSyncTest, SocketTransportBasics) {
    EXPECT_THROW(
        {
            try {
                TCorvaneSocketTransport transport(nullptr);
            } catch (const EArgumentNilException& e) {
                EXPECT_EQ(e.Message, "socket");
                throw;
            }
        },
        EArgumentNilException);

    TScriptedServer server("bye");
    auto socket = std::make_unique<TCorvaneTcpSocket>();
    socket->Connect("127.0.0.1", server.Port());
    TCorvaneSocketTransport transport(std::move(socket));
    EXPECT_FALSE(transport.IsSecure());
    EXPECT_EQ(transport.PeerCertificateCount(), 0);
    try {
        transport.GetPeerCertificate(0);
        ADD_FAILURE() << "no exception";
    } catch (const ERangeError& e) {
        EXPECT_EQ(e.Message, "peer certificate index 0 is out of range");
    }
    transport.SetTimeout(3000);
    transport.Write("GET / HTTP/1.1\r\n\r\n", 18);
    std::string got;
    char buffer[16];
    EXPECT_TRUE(transport.IsOpen());
    for (uint64_t n; (n = transport.Read(buffer, sizeof buffer)) > 0;)
        got.append(buffer, n);
    EXPECT_EQ(got, "bye");
    EXPECT_FALSE(transport.IsOpen());

    auto second = std::make_unique<TCorvaneTcpSocket>();
    second->Connect("127.0.0.1", server.Port());
    TCorvaneSocketTransport closing(std::move(second));
    closing.Close();
    EXPECT_FALSE(closing.IsOpen());
}

TEST(CorvaneHttpSyncTest, FailuresOfScriptedServers) {
    const struct {
        const char* name;
        std::string reply;
        std::string error;
    } cases[] = {
        {"garbage", "SSH-2.0-OpenSSH_9.2\r\n\r\n", "not an HTTP/1.x response"},
        {"cut body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + std::string(60, 'x'),
         "connection closed before the response was complete"},
        {"101 fields",
         [] {
             std::string r = "HTTP/1.1 200 OK\r\n";
             for (int i = 0; i < 101; ++i)
                 r += "X-" + std::to_string(i) + ": v\r\n";
             return r + "Content-Length: 0\r\n\r\n";
         }(),
         "more than 100 header fields"},
        {"8193-byte line",
         "HTTP/1.1 200 OK\r\nX: " + std::string(8189, 'a') + "\r\nContent-Length: 0\r\n\r\n",
         "header line exceeds 8192 bytes"},
        {"close before any byte", "", "connection closed before the response was complete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedServer server(c.reply);
        TCorvaneHttpClient client;
        client.KeepAlive = true;
        EXPECT_FALSE(client.Execute("GET", url(server.Port(), "/")));
        EXPECT_EQ(client.LastError, c.error);
        EXPECT_EQ(client.LastErrorCode, 0);
        EXPECT_EQ(client.Transport, nullptr);
        EXPECT_EQ(server.Connections(), 1); // a first exchange is not retried
    }
}

TEST(CorvaneHttpSyncTest, RefusalsBeforeConnecting) {
    TScriptedServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    const struct {
        std::string url;
        const char* clientUser;
        std::string error;
    } cases[] = {
        {"http://user:pw@127.0.0.1:" + std::to_string(server.Port()) + "/", "",
         "credentials are only sent over https"},
        {url(server.Port(), "/"), "admin", "credentials are only sent over https"},
        {"https://127.0.0.1:" + std::to_string(server.Port()) + "/", "",
         "https is not supported by this client"},
        {"ftp://127.0.0.1/", "", "malformed or unsupported URL: ftp://127.0.0.1/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        TCorvaneHttpClient client;
        client.UserName = c.clientUser;
        EXPECT_FALSE(client.Execute("GET", c.url));
        EXPECT_EQ(client.LastError, c.error);
    }
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_EQ(server.Received(), "");
}

TEST(CorvaneHttpSyncTest, RetriesOnceWhenAKeptConnectionIsDead) {
    // The server closes after every reply although it announced keep-alive.
    TScriptedServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi");
    TCorvaneHttpClient client;
    client.KeepAlive = true;
    ASSERT_TRUE(client.Execute("GET", url(server.Port(), "/one")));
    ASSERT_NE(client.Transport, nullptr);
    EXPECT_TRUE(client.Execute("GET", url(server.Port(), "/two"))) << client.LastError;
    EXPECT_EQ(bodyOf(client), "hi");
    EXPECT_EQ(client.LastError, "");
    EXPECT_EQ(server.Connections(), 2);
    EXPECT_NE(server.Received().find("GET /two HTTP/1.1\r\n"), std::string::npos);
}

TEST(CorvaneHttpSyncTest, NoRetryAfterResponseBytes) {
    // The bytes after the first response are the start of the second, which is cut short.
    TScriptedServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi"
                           "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc",
                           true);
    TCorvaneHttpClient client;
    client.KeepAlive = true;
    ASSERT_TRUE(client.Execute("GET", url(server.Port(), "/")));
    EXPECT_FALSE(client.Execute("GET", url(server.Port(), "/")));
    EXPECT_EQ(client.LastError, "connection closed before the response was complete");
    EXPECT_EQ(bodyOf(client), "abc");
    EXPECT_EQ(server.Connections(), 1);
}

TEST(CorvaneHttpSyncTest, SmallBodiesTravelWithTheHead) {
    for (size_t size : {size_t(0), size_t(1), size_t(8192), size_t(8193)}) {
        SCOPED_TRACE(size);
        TScriptedServer server("HTTP/1.1 201 Created\r\nContent-Length: 4\r\n\r\ndone");
        TCountingClient client;
        client.ContentType = "application/octet-stream";
        client.Body.WriteBuffer(std::string(size, 'b'));
        ASSERT_TRUE(client.Execute("POST", url(server.Port(), "/up"))) << client.LastError;
        EXPECT_EQ(client.GetStatusCode(), 201);
        EXPECT_EQ(bodyOf(client), "done");
        EXPECT_EQ(client.Body.GetPosition(), 0);
        size_t headSize = client.Request.Build().size();
        std::vector<size_t> expected{headSize + size};
        if (size == 0)
            expected = {headSize};
        else if (size > 8192)
            expected = {headSize, size};
        EXPECT_EQ(client.Writes, expected);
        std::string received = server.Received();
        EXPECT_NE(received.find("Content-Length: " + std::to_string(size) + "\r\n"),
                  std::string::npos);
        EXPECT_EQ(received.substr(received.size() - size), std::string(size, 'b'));
    }
}

TEST(CorvaneHttpSyncTest, CancelAndBodyLimit) {
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                "8\r\n12345678\r\n8\r\nabcdefgh\r\n0\r\n\r\n";
    {
        TScriptedServer server(chunked);
        TCorvaneHttpClient client;
        client.KeepAlive = true;
        std::vector<std::pair<int64_t, int64_t>> calls;
        client.OnProgress = [&](TCorvaneHttpClient&, int64_t total, int64_t received,
                                bool& cancel) {
            calls.emplace_back(total, received);
            cancel = true;
        };
        EXPECT_FALSE(client.Execute("GET", url(server.Port(), "/")));
        EXPECT_EQ(client.LastError, "request cancelled");
        EXPECT_EQ(client.Transport, nullptr);
        EXPECT_EQ(calls, (std::vector<std::pair<int64_t, int64_t>>{{-1, 8}}));
    }
    {
        TScriptedServer server(chunked);
        TCorvaneHttpClient client;
        client.MaxBodySize = 10;
        EXPECT_FALSE(client.Execute("GET", url(server.Port(), "/")));
        EXPECT_EQ(client.LastError, "body exceeds 10 bytes");
        EXPECT_EQ(bodyOf(client), "12345678");
        EXPECT_EQ(client.GetStatusCode(), 200);
    }
    {
        TScriptedServer server("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
        TCorvaneHttpClient client;
        std::vector<int64_t> totals;
        client.OnProgress = [&](TCorvaneHttpClient&, int64_t total, int64_t, bool&) {
            totals.push_back(total);
        };
        EXPECT_TRUE(client.Execute("GET", url(server.Port(), "/")));
        EXPECT_EQ(totals, std::vector<int64_t>{5});
    }
}

TEST(CorvaneHttpSyncTest, BudgetBoundsConnectAndReads) {
    const struct {
        const char* name;
        bool stallConnect; // a full accept queue drops the SYN, so the connect waits
        int32_t budget;
        size_t writes; // 0: the connect was cut short; 1: the wait for the answer was
    } cases[] = {{"silent listener", false, 1500, 1}, {"stalled connect", true, 1000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSilentListener listener;
        if (c.stallConnect)
            listener.FillBacklog();
        TCountingClient client;
        client.TotalTimeout = c.budget;
        client.ConnectTimeout = 10000;
        auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(client.Execute("GET", url(listener.Port(), "/")));
        EXPECT_EQ(client.LastError, "exchange exceeded its total timeout");
        EXPECT_EQ(client.LastErrorCode, 0);
        EXPECT_EQ(client.Writes.size(), c.writes);
        // Not a timing assert: only that the 10 s connect and read timeouts did not apply.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(9));
    }
}

class CorvaneHttpSyncPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_nginx = new TestSupport::TNginxPeer();
        const std::string www = s_nginx->WwwDir();
        bool ok = s_nginx->Start(R"(
server {
    listen 127.0.0.1:@HTTP_PORT@;
    root @DIR@/www;
    location = /nocontent { return 204; }
    location = /notmodified { return 304; }
    location /short/ { keepalive_timeout 1s; }
    location /chunked/ {
        sub_filter 'never-present' 'x';
        add_trailer X-Trailer done;
    }
})");
        ASSERT_TRUE(ok) << s_nginx->Error;
        ::mkdir((www + "/short").c_str(), 0755);
        ::mkdir((www + "/chunked").c_str(), 0755);
        TestSupport::WriteFile(www + "/index.html", "<html>velmora test page</html>\n");
        TestSupport::WriteFile(www + "/short/index.html", "short\n");
        std::string page;
        for (int i = 0; i < 5000; ++i)
            page += "line " + std::to_string(i) + "\n";
        TestSupport::WriteFile(www + "/chunked/page.html", page);
        makeSparse(www + "/big.bin", 16777217);
        makeSparse(www + "/chunked/big.html", 16777217);
        makeSparse(www + "/exact.bin", 16777216);
    }
    static void TearDownTestSuite() {
        delete s_nginx;
        s_nginx = nullptr;
    }
    static void makeSparse(const std::string& path, off_t size) {
        int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
    }
    // The connection numbers of the logged requests for that path, in order.
    static std::vector<std::string> connectionsOf(const std::string& path) {
        std::vector<std::string> connections;
        std::istringstream log(s_nginx->AccessLog());
        for (std::string connection, method, target, version, status;
             log >> connection >> method >> target >> version >> status;)
            if (target == path)
                connections.push_back(connection);
        return connections;
    }
    static std::string nginxUrl(const std::string& path) { return url(s_nginx->HttpPort(), path); }

    static TestSupport::TNginxPeer* s_nginx;
};

TestSupport::TNginxPeer* CorvaneHttpSyncPeer::s_nginx = nullptr;

TEST_F(CorvaneHttpSyncPeer, KeepAliveUsesOneConnection) {
    TCorvaneHttpClient client;
    client.KeepAlive = true;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(client.Execute("GET", nginxUrl("/index.html?keep"))) << client.LastError;
        EXPECT_EQ(client.GetStatusCode(), 200);
        EXPECT_EQ(bodyOf(client), "<html>velmora test page</html>\n");
    }
    ASSERT_TRUE(
        TestSupport::WaitUntil([] { return connectionsOf("/index.html?keep").size() == 3; }));
    auto connections = connectionsOf("/index.html?keep");
    EXPECT_EQ(connections[0], connections[1]);
    EXPECT_EQ(connections[1], connections[2]);
}

TEST_F(CorvaneHttpSyncPeer, RetriesAfterTheServerClosedAnIdleConnection) {
    TCorvaneHttpClient client;
    client.KeepAlive = true;
    ASSERT_TRUE(client.Execute("GET", nginxUrl("/short/index.html"))) << client.LastError;
    ASSERT_NE(client.Transport, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(1600)); // past keepalive_timeout 1s
    ASSERT_TRUE(client.Execute("GET", nginxUrl("/short/index.html"))) << client.LastError;
    EXPECT_EQ(bodyOf(client), "short\n");
    ASSERT_TRUE(
        TestSupport::WaitUntil([] { return connectionsOf("/short/index.html").size() == 2; }));
    auto connections = connectionsOf("/short/index.html");
    EXPECT_NE(connections[0], connections[1]);
}

TEST_F(CorvaneHttpSyncPeer, ChunkedBodyWithTrailers) {
    TCorvaneHttpClient client;
    ASSERT_TRUE(client.Execute("GET", nginxUrl("/chunked/page.html"))) << client.LastError;
    EXPECT_EQ(client.Response.BodyFraming, bfChunked);
    EXPECT_EQ(client.GetResponseHeaders().GetValue("X-Trailer"), "done");
    EXPECT_EQ(bodyOf(client), TestSupport::ReadFile(s_nginx->WwwDir() + "/chunked/page.html"));
}

TEST_F(CorvaneHttpSyncPeer, ResponsesWithoutBody) {
    const struct {
        const char* method;
        const char* path;
        int32_t status;
    } cases[] = {{"GET", "/nocontent", 204},
                 {"GET", "/notmodified", 304},
                 {"HEAD", "/index.html", 200},
                 {"HEAD", "/big.bin", 200}};
    TCorvaneHttpClient client;
    client.KeepAlive = true;
    client.Timeout = 5000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(client.Execute(c.method, nginxUrl(c.path))) << client.LastError;
        EXPECT_EQ(client.GetStatusCode(), c.status);
        EXPECT_EQ(bodyOf(client), "");
        EXPECT_NE(client.Transport, nullptr); // still kept: nothing further was read
    }
}

TEST_F(CorvaneHttpSyncPeer, BodyLimit) {
    const struct {
        const char* path;
        bool ok;
        const char* error;
    } cases[] = {{"/big.bin", false, "Content-Length exceeds 16777216 bytes"},
                 {"/chunked/big.html", false, "body exceeds 16777216 bytes"},
                 {"/exact.bin", true, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TCorvaneHttpClient client;
        EXPECT_EQ(client.Execute("GET", nginxUrl(c.path)), c.ok);
        EXPECT_EQ(client.LastError, c.error);
        EXPECT_TRUE(client.Response.LimitExceeded == !c.ok);
        EXPECT_LE(client.Body.GetSize(), 16777216);
    }
}

TEST_F(CorvaneHttpSyncPeer, StatusesAreReturnedNotFollowed) {
    TCorvaneHttpClient client;
    ASSERT_TRUE(client.Execute("GET", nginxUrl("/short")));
    EXPECT_EQ(client.GetStatusCode(), 301);
    EXPECT_NE(client.GetResponseHeaders().GetValue("Location").find("/short/"), std::string::npos);
    ASSERT_TRUE(client.Execute("GET", nginxUrl("/missing")));
    EXPECT_EQ(client.GetStatusCode(), 404);
}

} // namespace
