#include "Corvane.Sync.h"

#include "Corvane.Sys.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

// A plain socket bound to an ephemeral loopback port (IPv4 or IPv6), closed on scope exit.
struct LoopbackSocket {
    int fd = -1;
    uint16_t port = 0;
    LoopbackSocket(int type, bool ipv6 = false, int backlog = -1) {
        fd = socket(ipv6 ? AF_INET6 : AF_INET, type | SOCK_CLOEXEC, 0);
        sockaddr_storage address{};
        socklen_t length;
        if (ipv6) {
            auto& a = reinterpret_cast<sockaddr_in6&>(address);
            a.sin6_family = AF_INET6;
            a.sin6_addr = in6addr_loopback;
            length = sizeof a;
        } else {
            auto& a = reinterpret_cast<sockaddr_in&>(address);
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof a;
        }
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                          : reinterpret_cast<sockaddr_in&>(address).sin_port);
        if (backlog >= 0) {
            EXPECT_EQ(listen(fd, backlog), 0);
        }
    }
    ~LoopbackSocket() { close(fd); }
    TEndpoint Endpoint(bool ipv6 = false) const {
        return ipv6 ? TEndpoint{1, "::1", port, 0} : TEndpoint{0, "127.0.0.1", port, 0};
    }
};

template <class E, class F> static E expectThrow(F&& call) {
    try {
        call();
    } catch (const E& e) {
        return e;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "wrong exception: " << e.what();
        throw;
    }
    ADD_FAILURE() << "no exception";
    return E("none");
}

static std::string withCode(const std::string& message, int32_t code) {
    return message + " [" + std::to_string(code) + "]: " + Corvane::Sys::ErrorText(code);
}

TEST(CorvaneSyncTest, UdpReceiveFromSilentPeerTimesOut) {
    LoopbackSocket silent(SOCK_DGRAM);
    TCorvaneUdpSocket socket;
    socket.SetTimeout(200);
    socket.SendTo(silent.Endpoint(), "hello", 5);
    char buffer[64];
    TEndpoint from{1, "x", 1, 1};
    auto error = expectThrow<ECorvaneTimeoutError>([&] { socket.ReceiveFrom(from, buffer, 64); });
    EXPECT_EQ(error.Code, 10060);
    EXPECT_EQ(error.Message, withCode("recvfrom timed out", 10060));
    EXPECT_EQ(from, TEndpoint{});
    EXPECT_FALSE(socket.WaitReadable(0));
}

TEST(CorvaneSyncTest, UdpExchangeAndOversizeDatagram) {
    LoopbackSocket peer(SOCK_DGRAM);
    TCorvaneUdpSocket socket;
    EXPECT_EQ(socket.SendTo(peer.Endpoint(), "request", 7), 7u);
    ASSERT_TRUE(socket.IsOpen());
    EXPECT_EQ(socket.Family(), 0);

    sockaddr_storage client{};
    socklen_t length = sizeof client;
    char buffer[3000];
    ASSERT_EQ(
        recvfrom(peer.fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&client), &length),
        7);
    std::string big(2000, 'b');
    sendto(peer.fd, big.data(), big.size(), 0, reinterpret_cast<sockaddr*>(&client), length);
    sendto(peer.fd, "reply", 5, 0, reinterpret_cast<sockaddr*>(&client), length);

    ASSERT_TRUE(socket.WaitReadable(2000));
    TEndpoint from;
    auto error = expectThrow<ECorvaneReceiveError>([&] { socket.ReceiveFrom(from, buffer, 1000); });
    EXPECT_EQ(error.Code, 10040);
    EXPECT_EQ(error.Message, withCode("recvfrom", 10040));

    ASSERT_TRUE(socket.WaitReadable(2000));
    EXPECT_EQ(socket.ReceiveFrom(from, buffer, 1000), 5u);
    EXPECT_EQ(std::string(buffer, 5), "reply");
    EXPECT_EQ(from, peer.Endpoint());
    EXPECT_EQ(socket.RemoteEndpoint, peer.Endpoint());
}

TEST(CorvaneSyncTest, UdpFamilyIsSetByTheFirstDatagram) {
    LoopbackSocket v6peer(SOCK_DGRAM, true);
    LoopbackSocket v4peer(SOCK_DGRAM);
    {
        TCorvaneUdpSocket socket;
        socket.SendTo(v6peer.Endpoint(true), "six", 3);
        EXPECT_EQ(socket.Family(), 1);
        // IPv4 target on an IPv6 socket: sent to the IPv4-mapped address.
        socket.SendTo(v4peer.Endpoint(), "four", 4);
        char buffer[8];
        ASSERT_EQ(recv(v4peer.fd, buffer, sizeof buffer, 0), 4);
        EXPECT_EQ(std::string(buffer, 4), "four");
    }
    TCorvaneUdpSocket socket;
    socket.SendTo(v4peer.Endpoint(), "four", 4);
    auto error =
        expectThrow<ECorvaneSocketError>([&] { socket.SendTo(v6peer.Endpoint(true), "x", 1); });
    EXPECT_EQ(error.Message, "socket already open for a different address family");
    EXPECT_EQ(error.Code, 0);

    auto bad = expectThrow<ECorvaneSendError>([&] {
        TCorvaneUdpSocket other;
        other.SendTo(TEndpoint{0, "bogus", 9, 0}, "x", 1);
    });
    EXPECT_EQ(bad.Message, withCode("sendto bogus:9", 10022));
}

TEST(CorvaneSyncTest, ClosedSocketStates) {
    TCorvaneUdpSocket socket;
    auto error = expectThrow<ECorvaneSocketError>([&] { socket.WaitReadable(10); });
    EXPECT_EQ(error.Message, "socket is not open");
    socket.Close();
    socket.Close();
    EXPECT_FALSE(socket.IsOpen());
}

TEST(CorvaneSyncTest, TimeoutAndOptionsAreAppliedAtOpen) {
    TCorvaneUdpSocket socket;
    socket.SetTimeout(-5);
    EXPECT_EQ(socket.Timeout(), 0);
    socket.SetTimeout(750);
    socket.ReuseAddress = true;
    socket.Broadcast = true;
    socket.IPv6Mode = 1;
    socket.EnsureOpen(1);
    auto option = [&](int level, int name) {
        int value = -1;
        socklen_t length = sizeof value;
        getsockopt(socket.Handle(), level, name, &value, &length);
        return value;
    };
    auto timeout = [&](int name) {
        timeval tv{};
        socklen_t length = sizeof tv;
        getsockopt(socket.Handle(), SOL_SOCKET, name, &tv, &length);
        return tv.tv_sec * 1000 + tv.tv_usec / 1000;
    };
    EXPECT_EQ(option(SOL_SOCKET, SO_REUSEADDR), 1);
    EXPECT_EQ(option(SOL_SOCKET, SO_BROADCAST), 1);
    EXPECT_EQ(option(IPPROTO_IPV6, IPV6_V6ONLY), 1);
    // The kernel keeps timeouts in clock ticks.
    EXPECT_NEAR(timeout(SO_RCVTIMEO), 750, 10);
    EXPECT_NEAR(timeout(SO_SNDTIMEO), 750, 10);
    socket.SetTimeout(-5);
    EXPECT_EQ(timeout(SO_RCVTIMEO), 0);
    EXPECT_EQ(timeout(SO_SNDTIMEO), 0);
    socket.EnsureOpen(1); // same family: nothing happens
    EXPECT_THROW(socket.EnsureOpen(0), ECorvaneSocketError);

    TCorvaneUdpSocket dual;
    dual.IPv6Mode = 2;
    dual.EnsureOpen(1);
    int value = -1;
    socklen_t length = sizeof value;
    getsockopt(dual.Handle(), IPPROTO_IPV6, IPV6_V6ONLY, &value, &length);
    EXPECT_EQ(value, 0);
}

TEST(CorvaneSyncTest, TcpConnectSendReceiveAndPeerClose) {
    LoopbackSocket listener(SOCK_STREAM, false, 4);
    TCorvaneTcpSocket socket;
    socket.SetTimeout(2000);
    socket.SetConnectTimeout(1000);
    socket.Connect("127.0.0.1", listener.port);
    ASSERT_TRUE(socket.Connected);
    EXPECT_EQ(socket.RemoteEndpoint, listener.Endpoint());
    EXPECT_FALSE(fcntl(socket.Handle(), F_GETFL) & O_NONBLOCK);
    int server = accept(listener.fd, nullptr, nullptr);
    ASSERT_GE(server, 0);

    std::string payload(300000, 'p');
    std::thread reader([&] {
        std::string got;
        char chunk[65536];
        while (got.size() < payload.size()) {
            ssize_t n = recv(server, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            got.append(chunk, static_cast<size_t>(n));
        }
        EXPECT_EQ(got, payload);
        send(server, "ok", 2, 0);
        close(server);
    });
    EXPECT_EQ(socket.SendAll(payload.data(), payload.size()), payload.size());
    reader.join();

    char buffer[16];
    EXPECT_EQ(socket.Receive(buffer, 0), 0u);
    EXPECT_TRUE(socket.Connected);
    ASSERT_TRUE(socket.WaitReadable(2000));
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), 2u);
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), 0u);
    EXPECT_FALSE(socket.Connected);
    EXPECT_TRUE(socket.IsOpen());
    socket.Close();
    EXPECT_FALSE(socket.IsOpen());
}

TEST(CorvaneSyncTest, TcpConnectToClosedPortIsRefused) {
    uint16_t port = TestSupport::FreeTcpPort();
    for (int32_t connectTimeout : {0, 500}) {
        SCOPED_TRACE(connectTimeout);
        TCorvaneTcpSocket socket;
        socket.SetConnectTimeout(connectTimeout);
        auto error = expectThrow<ECorvaneConnectError>([&] { socket.Connect("127.0.0.1", port); });
        EXPECT_EQ(error.Code, 10061);
        EXPECT_EQ(error.Message, withCode("connect 127.0.0.1:" + std::to_string(port), 10061));
        EXPECT_FALSE(socket.IsOpen());
        EXPECT_FALSE(socket.Connected);
    }
}

TEST(CorvaneSyncTest, TcpConnectToUnresolvableHost) {
    TCorvaneTcpSocket socket;
    auto error =
        expectThrow<ECorvaneResolveError>([&] { socket.Connect("no-such-host.invalid", 80); });
    EXPECT_EQ(error.Code, 10022);
    EXPECT_EQ(error.Message, withCode("cannot resolve no-such-host.invalid", 10022));
    EXPECT_FALSE(socket.IsOpen());
}

// A listener whose accept queue is full drops further connection requests, so a connect to it
// stays unanswered without any traffic leaving the loopback.
TEST(CorvaneSyncTest, TcpConnectTimeoutExpires) {
    LoopbackSocket listener(SOCK_STREAM, false, 0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(listener.port);
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    TCorvaneTcpSocket socket;
    socket.SetConnectTimeout(300);
    auto error =
        expectThrow<ECorvaneTimeoutError>([&] { socket.Connect("127.0.0.1", listener.port); });
    EXPECT_EQ(error.Message, "connect 127.0.0.1:" + std::to_string(listener.port) + " timed out");
    EXPECT_EQ(error.Code, 0);
    EXPECT_FALSE(socket.IsOpen());
    for (int fd : fillers)
        close(fd);
}

// Runs body on a thread with a private mount namespace whose /etc/hosts holds the given text
// (mount namespaces can be per thread). Needs root.
static void withHostsFile(const std::string& hosts, const std::function<void()>& body) {
    TestSupport::TTempDir dir;
    TestSupport::WriteFile(dir.File("hosts"), hosts);
    std::thread worker([&] {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(dir.File("hosts").c_str(), "/etc/hosts", nullptr, MS_BIND, nullptr) != 0) {
            ADD_FAILURE() << "private /etc/hosts: " << std::strerror(errno);
            return;
        }
        body();
    });
    worker.join();
}

// A name for ::1 and 127.0.0.1 with only the IPv4 one listening: the refusal on ::1 is passed
// over and the connection ends on IPv4.
TEST(CorvaneSyncTest, TcpConnectFallsBackToTheNextAddress) {
    if (!TestSupport::IsRoot())
        GTEST_SKIP() << "a private /etc/hosts needs root";
    LoopbackSocket listener(SOCK_STREAM, false, 4);
    withHostsFile("::1 dualstack.test\n127.0.0.1 dualstack.test\n", [&] {
        TEndpointArray endpoints;
        ASSERT_EQ(Corvane::Sys::Resolve("dualstack.test", listener.port, false, endpoints), srOk);
        ASSERT_EQ(endpoints.size(), 2u);
        ASSERT_EQ(endpoints[0].Family, 1) << "resolver order: IPv6 first";
        for (int32_t connectTimeout : {0, 1000}) {
            SCOPED_TRACE(connectTimeout);
            TCorvaneTcpSocket socket;
            socket.SetConnectTimeout(connectTimeout);
            socket.Connect("dualstack.test", listener.port);
            EXPECT_TRUE(socket.Connected);
            EXPECT_EQ(socket.RemoteEndpoint, listener.Endpoint());
            EXPECT_EQ(socket.Family(), 0);
        }
        // Both refuse: the last outcome and code are raised.
        TCorvaneTcpSocket socket;
        uint16_t closed = TestSupport::FreeTcpPort();
        auto error =
            expectThrow<ECorvaneConnectError>([&] { socket.Connect("dualstack.test", closed); });
        EXPECT_EQ(error.Code, 10061);
        EXPECT_EQ(error.Message,
                  withCode("connect dualstack.test:" + std::to_string(closed), 10061));
    });
}

TEST(CorvaneSyncTest, RaiseOutcomeChoosesClassAndText) {
    using Corvane::Sync::RaiseOutcome;
    using Corvane::Sync::TOutcomeDefault;
    const struct {
        TCorvaneSysResult outcome;
        const char* text;
    } cases[] = {
        {srWouldBlock, "send timed out"},
        {srTimedOut, "send timed out"},
        {srDisconnected, "send: connection lost"},
        {srInterrupted, "send interrupted"},
        {srInProgress, "send"},
        {srError, "send"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            RaiseOutcome(c.outcome, "send", TOutcomeDefault::Send, 0);
        } catch (const ECorvaneTimeoutError& e) {
            EXPECT_TRUE(c.outcome == srWouldBlock || c.outcome == srTimedOut);
            EXPECT_EQ(e.Message, c.text);
        } catch (const ECorvaneDisconnected& e) {
            EXPECT_EQ(c.outcome, srDisconnected);
            EXPECT_EQ(e.Message, c.text);
        } catch (const ECorvaneInterrupted& e) {
            EXPECT_EQ(c.outcome, srInterrupted);
            EXPECT_EQ(e.Message, c.text);
        } catch (const ECorvaneSendError& e) {
            EXPECT_TRUE(c.outcome == srInProgress || c.outcome == srError);
            EXPECT_EQ(e.Message, c.text);
        }
    }
    auto error = expectThrow<ECorvaneDisconnected>(
        [] { RaiseOutcome(srDisconnected, "recv", TOutcomeDefault::Receive, 10054); });
    EXPECT_EQ(error.Message, withCode("recv: connection lost", 10054));
}
