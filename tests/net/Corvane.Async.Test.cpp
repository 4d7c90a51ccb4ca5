#include "Corvane.Async.h"

#include "Corvane.Sys.h"
#include "LoopbackSockets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A blocking loopback socket of the test's own, outside the engine.
struct PlainSocket {
    int fd;
    explicit PlainSocket(int type, bool listening = false) {
        fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        if (listening) {
            EXPECT_EQ(listen(fd, 4), 0);
        }
    }
    ~PlainSocket() { close(fd); }
    uint16_t port() const { return localPort(fd); }
};

// A UDP handle bound to an ephemeral loopback port.
TCorvaneAsyncUdp* boundUdp(TCorvaneAsyncEngine& engine, uint16_t& port) {
    TCorvaneAsyncUdp* handle = engine.NewUdp();
    handle->Bind(loopback(0));
    port = localPort(handle->Socket);
    return handle;
}

// Polls until the predicate holds (a few hundred cycles at most).
template <class F> void pollUntil(TCorvaneAsyncEngine& engine, F done) {
    for (int i = 0; i < 500 && !done(); ++i)
        engine.Poll(20);
    ASSERT_TRUE(done());
}

std::string withCode(const std::string& message, int32_t code) {
    return message + " [" + std::to_string(code) + "]: " + Corvane::Sys::ErrorText(code);
}

} // namespace

TEST(CorvaneAsyncTest, PollWithNothingToWaitOnReturnsAtOnce) {
    TCorvaneAsyncEngine engine;
    EXPECT_FALSE(engine.Poll(-1)); // no handles
    engine.NewUdp();               // idle, no socket
    TCorvaneAsyncUdp* closed = engine.NewUdp();
    uint16_t port = 0;
    closed->Bind(loopback(0));
    closed->OnReadable = [](TCorvaneAsyncHandle*) {};
    closed->Close();
    TCorvaneAsyncUdp* open = boundUdp(engine, port); // open but without OnReadable
    (void)open;
    EXPECT_EQ(engine.GetHandleCount(), 3);
    EXPECT_FALSE(engine.Poll(-1));
    EXPECT_EQ(engine.GetHandleCount(), 2); // the closed one was freed
}

TEST(CorvaneAsyncTest, UdpDatagramsReachTheirHandlerWithTheSender) {
    TCorvaneAsyncEngine engine;
    uint16_t serverPort = 0, clientPort = 0;
    TCorvaneAsyncUdp* server = boundUdp(engine, serverPort);
    TCorvaneAsyncUdp* client = boundUdp(engine, clientPort);
    std::vector<std::string> received;
    TEndpoint sender;
    server->OnReadable = [&](TCorvaneAsyncHandle* h) {
        char buffer[64];
        TEndpoint from;
        while (size_t n = h->ReceiveFrom(from, buffer, sizeof buffer)) {
            received.emplace_back(buffer, n);
            sender = from;
        }
        EXPECT_EQ(h->LastOutcome, srWouldBlock);
        EXPECT_EQ(from, TEndpoint{}); // nothing read on the last call
    };
    EXPECT_EQ(client->SendTo(loopback(serverPort), "one", 3), 3u);
    EXPECT_EQ(client->SendTo(loopback(serverPort), "two", 3), 3u);
    pollUntil(engine, [&] { return received.size() == 2; });
    EXPECT_EQ(received, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(sender, loopback(clientPort));
    EXPECT_EQ(server->Remote, loopback(clientPort));

    // A handle without a socket opens one on its first send.
    TCorvaneAsyncUdp* lazy = engine.NewUdp();
    EXPECT_EQ(lazy->State, asIdle);
    EXPECT_EQ(lazy->SendTo(loopback(serverPort), "three", 5), 5u);
    EXPECT_EQ(lazy->State, asOpen);
    pollUntil(engine, [&] { return received.size() == 3; });
    EXPECT_EQ(sender.Port, localPort(lazy->Socket));
}

TEST(CorvaneAsyncTest, FailureIsReportedOnceAtTheNextPoll) {
    TCorvaneAsyncEngine engine;
    TCorvaneAsyncTcp* tcp = engine.NewTcp();
    std::vector<uint32_t> codes;
    tcp->OnError = [&](TCorvaneAsyncHandle* h, uint32_t code) {
        EXPECT_EQ(h->State, asFinished);
        codes.push_back(code);
    };
    tcp->Connect(TEndpoint{0, "not-an-address", 80, 0});
    EXPECT_EQ(tcp->State, asFailed);
    EXPECT_EQ(tcp->ErrorCode, 10022u);
    // A second failure keeps the first code.
    tcp->SendTo(loopback(9), "x", 1);
    EXPECT_EQ(tcp->ErrorCode, 10022u);
    EXPECT_TRUE(codes.empty());

    EXPECT_TRUE(engine.Poll(0));
    EXPECT_EQ(codes, std::vector<uint32_t>{10022});
    EXPECT_EQ(engine.GetHandleCount(), 0);
    EXPECT_FALSE(engine.Poll(0));
    EXPECT_EQ(codes.size(), 1u);
}

TEST(CorvaneAsyncTest, RefusedConnectionFailsWithItsCode) {
    TCorvaneAsyncEngine engine;
    uint16_t closedPort;
    {
        PlainSocket probe(SOCK_STREAM);
        closedPort = probe.port();
    }
    TCorvaneAsyncTcp* tcp = engine.NewTcp();
    bool connected = false;
    uint32_t error = 0;
    int errors = 0;
    tcp->OnConnect = [&](TCorvaneAsyncHandle*) { connected = true; };
    tcp->OnError = [&](TCorvaneAsyncHandle*, uint32_t code) {
        error = code;
        ++errors;
    };
    tcp->Connect(loopback(closedPort));
    EXPECT_EQ(tcp->State, asConnecting);
    EXPECT_EQ(tcp->Events, kAsyncWrite);
    pollUntil(engine, [&] { return errors == 1; });
    EXPECT_FALSE(connected);
    EXPECT_EQ(error, uint32_t(Corvane::Sys::kWsaConnRefused));
}

TEST(CorvaneAsyncTest, TcpPeerCloseEndsInErrorCodeZero) {
    TCorvaneAsyncEngine engine;
    PlainSocket listener(SOCK_STREAM, true);
    TCorvaneAsyncTcp* tcp = engine.NewTcp();
    bool connected = false;
    std::string data;
    std::vector<uint32_t> errors;
    tcp->OnConnect = [&](TCorvaneAsyncHandle* h) {
        connected = true;
        EXPECT_EQ(h->State, asOpen);
        EXPECT_EQ(h->Events, kAsyncRead);
        EXPECT_EQ(h->Send("ping", 4), 4u);
    };
    tcp->OnReadable = [&](TCorvaneAsyncHandle* h) {
        char buffer[16];
        size_t n = h->Receive(buffer, sizeof buffer);
        data.append(buffer, n);
    };
    tcp->OnError = [&](TCorvaneAsyncHandle*, uint32_t code) { errors.push_back(code); };
    tcp->Connect(loopback(listener.port()));
    EXPECT_EQ(tcp->Remote, loopback(listener.port()));
    pollUntil(engine, [&] { return connected; });

    int peer = accept(listener.fd, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    char buffer[4];
    ASSERT_EQ(recv(peer, buffer, 4, MSG_WAITALL), 4);
    ASSERT_EQ(send(peer, "pong", 4, 0), 4);
    close(peer);
    pollUntil(engine, [&] { return !errors.empty(); });
    EXPECT_EQ(data, "pong");
    EXPECT_EQ(errors, std::vector<uint32_t>{0});
}

TEST(CorvaneAsyncTest, UdpHandleSurvivesTransferErrors) {
    TCorvaneAsyncEngine engine;
    uint16_t port = 0;
    TCorvaneAsyncUdp* udp = boundUdp(engine, port);
    bool failed = false;
    udp->OnError = [&](TCorvaneAsyncHandle*, uint32_t) { failed = true; };
    // Connected to a closed port, the kernel turns the ICMP answer into a reset on receive.
    uint16_t closedPort;
    {
        PlainSocket probe(SOCK_DGRAM);
        closedPort = probe.port();
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    target.sin_port = htons(closedPort);
    ASSERT_EQ(connect(udp->Socket, reinterpret_cast<sockaddr*>(&target), sizeof target), 0);
    ASSERT_EQ(send(udp->Socket, "x", 1, 0), 1);
    bool sawReset = false;
    udp->OnReadable = [&](TCorvaneAsyncHandle* h) {
        char buffer[8];
        TEndpoint from;
        EXPECT_EQ(h->ReceiveFrom(from, buffer, sizeof buffer), 0u);
        if (h->LastOutcome == srDisconnected)
            sawReset = true;
    };
    pollUntil(engine, [&] { return sawReset; });
    EXPECT_EQ(udp->LastError, uint32_t(Corvane::Sys::kWsaConnRefused));
    engine.Poll(0);
    EXPECT_EQ(udp->State, asOpen);
    EXPECT_FALSE(failed);

    // An oversize datagram is cut by the kernel; the receive reports 10040 and nothing fails.
    PlainSocket sender(SOCK_DGRAM);
    uint16_t port2 = 0;
    TCorvaneAsyncUdp* small = boundUdp(engine, port2);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port2);
    ASSERT_EQ(sendto(sender.fd, "0123456789", 10, 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              10);
    bool truncated = false;
    small->OnReadable = [&](TCorvaneAsyncHandle* h) {
        char buffer[4];
        TEndpoint from;
        EXPECT_EQ(h->ReceiveFrom(from, buffer, sizeof buffer), 0u);
        truncated = h->LastError == uint32_t(Corvane::Sys::kWsaMessageSize);
    };
    pollUntil(engine, [&] { return truncated; });
    EXPECT_EQ(small->State, asOpen);
}

TEST(CorvaneAsyncTest, PartialSendWaitsForWritability) {
    TCorvaneAsyncEngine engine;
    PlainSocket listener(SOCK_STREAM, true);
    TCorvaneAsyncTcp* tcp = engine.NewTcp();
    bool connected = false;
    tcp->OnConnect = [&](TCorvaneAsyncHandle*) { connected = true; };
    tcp->Connect(loopback(listener.port()));
    pollUntil(engine, [&] { return connected; });
    int peer = accept(listener.fd, nullptr, nullptr);
    ASSERT_GE(peer, 0);

    std::vector<char> big(16 << 20, 'x');
    size_t sent = tcp->Send(big.data(), big.size());
    ASSERT_LT(sent, big.size());
    EXPECT_TRUE(tcp->WritePending);
    EXPECT_EQ(tcp->Events, kAsyncRead | kAsyncWrite);

    bool writableSeen = false;
    tcp->OnWritable = [&](TCorvaneAsyncHandle* h) {
        writableSeen = true;
        EXPECT_FALSE(h->WritePending);
        EXPECT_EQ(h->Events, kAsyncRead);
    };
    // Drain the peer so that the sender's buffer empties.
    fcntl(peer, F_SETFL, O_NONBLOCK);
    std::vector<char> sink(1 << 20);
    for (int i = 0; i < 500 && !writableSeen; ++i) {
        while (recv(peer, sink.data(), sink.size(), 0) > 0) {
        }
        engine.Poll(20);
    }
    EXPECT_TRUE(writableSeen);
    close(peer);
}

TEST(CorvaneAsyncTest, ClosingInOnWritableSkipsOnReadable) {
    TCorvaneAsyncEngine engine;
    uint16_t port = 0;
    TCorvaneAsyncUdp* udp = boundUdp(engine, port);
    udp->SendTo(loopback(port), "self", 4); // readable and writable at once
    udp->Events = kAsyncRead | kAsyncWrite;
    int writable = 0, readable = 0;
    udp->OnWritable = [&](TCorvaneAsyncHandle* h) {
        ++writable;
        h->Close();
    };
    udp->OnReadable = [&](TCorvaneAsyncHandle*) { ++readable; };
    for (int i = 0; i < 50 && writable == 0; ++i)
        engine.Poll(20);
    EXPECT_EQ(writable, 1);
    EXPECT_EQ(readable, 0);
    EXPECT_EQ(engine.GetHandleCount(), 0);
}

TEST(CorvaneAsyncTest, PumpingFromAHandlerIsRefusedAndTheEngineRecovers) {
    TCorvaneAsyncEngine engine;
    uint16_t port = 0;
    TCorvaneAsyncUdp* udp = boundUdp(engine, port);
    TCorvaneAsyncUdp* other = boundUdp(engine, port);
    other->Close();
    udp->SendTo(loopback(localPort(udp->Socket)), "x", 1);
    udp->OnReadable = [&](TCorvaneAsyncHandle*) { engine.Poll(0); };
    try {
        for (int i = 0; i < 50; ++i)
            engine.Poll(20);
        ADD_FAILURE() << "no exception";
    } catch (const ECorvaneSocketError& e) {
        EXPECT_EQ(e.Message, "Poll is already running: a handler must not pump its own engine");
        EXPECT_EQ(e.Code, 0);
    }
    EXPECT_EQ(engine.GetHandleCount(), 1); // the closed handle was freed on the way out
    int reads = 0;
    udp->OnReadable = [&](TCorvaneAsyncHandle* h) {
        char buffer[4];
        TEndpoint from;
        while (h->ReceiveFrom(from, buffer, sizeof buffer) > 0)
            ++reads;
    };
    pollUntil(engine, [&] { return reads == 1; });
}

TEST(CorvaneAsyncTest, MisuseThrowsTheDocumentedErrors) {
    TCorvaneAsyncEngine engine;
    TCorvaneAsyncUdp* udp = engine.NewUdp();
    int one = 1;
    try {
        udp->SetOption(SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
        ADD_FAILURE() << "no exception";
    } catch (const ECorvaneSocketError& e) {
        EXPECT_EQ(e.Message, "socket is not open");
    }
    udp->Bind(loopback(0));
    udp->SetOption(SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    try {
        udp->SetOption(SOL_SOCKET, 0x7fff, &one, sizeof one);
        ADD_FAILURE() << "no exception";
    } catch (const ECorvaneSocketError& e) {
        EXPECT_EQ(e.Message, withCode("setsockopt", e.Code));
        EXPECT_NE(e.Code, 0);
    }
    try {
        udp->Bind(loopback(0));
        ADD_FAILURE() << "no exception";
    } catch (const ECorvaneSocketError& e) {
        EXPECT_EQ(e.Message, "this handle is already open -- create another");
    }
    TCorvaneAsyncUdp* second = engine.NewUdp();
    try {
        second->Bind(loopback(localPort(udp->Socket)));
        ADD_FAILURE() << "no exception";
    } catch (const ECorvaneBindError& e) {
        EXPECT_EQ(e.Code, Corvane::Sys::kWsaAddressInUse);
        EXPECT_EQ(e.Message, withCode("async bind", Corvane::Sys::kWsaAddressInUse));
    }
}

TEST(CorvaneAsyncTest, FreeingTheEngineRunsNoHandler) {
    bool called = false;
    {
        TCorvaneAsyncEngine engine;
        TCorvaneAsyncTcp* tcp = engine.NewTcp();
        tcp->OnError = [&](TCorvaneAsyncHandle*, uint32_t) { called = true; };
        tcp->Connect(TEndpoint{0, "", 1, 0});
        EXPECT_EQ(tcp->State, asFailed);
    }
    EXPECT_FALSE(called);
}
