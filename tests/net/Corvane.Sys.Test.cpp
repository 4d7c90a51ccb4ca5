#include "Corvane.Sys.h"

#include "LoopbackSockets.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Corvane::Sys;

// A UDP socket bound to an ephemeral loopback port, closed on scope exit.
struct BoundUdp {
    TSocketHandle handle = kInvalidSocket;
    TEndpoint endpoint;
    BoundUdp() {
        EXPECT_EQ(OpenSocket(false, true, handle), srOk);
        EXPECT_EQ(Bind(handle, loopback(0)), srOk);
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length);
        SockAddrToEndpoint(address, endpoint);
    }
    ~BoundUdp() { CloseSocket(handle); }
};

TEST(CorvaneSysTest, ClassifiesErrorCodes) {
    const struct {
        int32_t code;
        bool connect;
        TCorvaneSysResult result;
    } cases[] = {
        {1, false, srError},
        {994, false, srError},
        {995, false, srInterrupted},
        {10004, false, srInterrupted},
        {10035, false, srWouldBlock},
        {10035, true, srInProgress},
        {10036, false, srInProgress},
        {10053, false, srDisconnected},
        {10054, false, srDisconnected},
        {10057, false, srDisconnected},
        {10058, false, srDisconnected},
        {10060, false, srTimedOut},
        {10061, false, srDisconnected},
        {10061, true, srError},
        {10022, false, srError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + (c.connect ? " connect" : ""));
        EXPECT_EQ(ClassifyError(c.code, c.connect), c.result);
        EXPECT_EQ(ResultOf(c.code, c.connect), c.result);
    }
    EXPECT_EQ(ResultOf(0, true), srOk);
}

TEST(CorvaneSysTest, MapsErrnoToSocketCodes) {
    const struct {
        int err;
        int32_t code;
    } cases[] = {
        {0, 0},
        {EINTR, 10004},
        {EAGAIN, 10035},
        {EINPROGRESS, 10036},
        {EMSGSIZE, 10040},
        {EADDRINUSE, 10048},
        {ENETUNREACH, 10051},
        {ECONNABORTED, 10053},
        {ECONNRESET, 10054},
        {ENOTCONN, 10057},
        {EPIPE, 10058},
        {ETIMEDOUT, 10060},
        {ECONNREFUSED, 10061},
        {EHOSTUNREACH, 10065},
        {EINVAL, 10022},
        {EACCES, 10013},
        {EAFNOSUPPORT, 10047},
        {ENOENT, ENOENT}, // no socket code: kept, and below 995
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        EXPECT_EQ(SocketErrorFromErrno(c.err), c.code);
    }
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM, 0, fds), 0);
    EXPECT_EQ(SocketErrorFromErrno(EAGAIN, fds[0]), 10060); // a blocking socket's timeout
    ASSERT_EQ(SetNonBlocking(fds[0], true), srOk);
    EXPECT_EQ(SocketErrorFromErrno(EAGAIN, fds[0]), 10035);
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(ErrorText(10054), std::strerror(ECONNRESET));
}

TEST(CorvaneSysTest, ExceptionTextCarriesCodeAndSystemText) {
    ECorvaneSendError plain("send", 0);
    EXPECT_EQ(plain.Message, "send");
    EXPECT_EQ(plain.Code, 0);
    ECorvaneSendError coded("send", 10054);
    EXPECT_EQ(coded.Message, std::string("send [10054]: ") + std::strerror(ECONNRESET));
    EXPECT_EQ(coded.Code, 10054);
    ECorvaneTimeoutError noCode("connect 10.0.0.1:80 timed out");
    EXPECT_EQ(noCode.Code, 0);
    const ECorvaneException& base = coded;
    EXPECT_STREQ(base.what(), coded.Message.c_str());
}

TEST(CorvaneSysTest, UnparsableEndpointFailsWithInvalidArgument) {
    TSocketHandle handle;
    ASSERT_EQ(OpenSocket(false, false, handle), srOk);
    for (const char* text : {"", "router", "10.0.0", "::1"}) {
        SCOPED_TRACE(text);
        SetLastError(0);
        EXPECT_EQ(Connect(handle, TEndpoint{0, text, 80, 0}), srError);
        EXPECT_EQ(LastError(), 10022);
        uint64_t count = 99;
        EXPECT_EQ(SendTo(handle, TEndpoint{0, text, 80, 0}, "x", 1, count), srError);
        EXPECT_EQ(count, 0u);
    }
    // No connect was made: the socket is still unconnected and usable.
    EXPECT_EQ(Connect(handle, TEndpoint{1, "127.0.0.1", 80, 0}), srError);
    EXPECT_EQ(LastError(), 10022);
    CloseSocket(handle);
    std::string tooLong(64, '1');
    uint8_t address[16];
    EXPECT_FALSE(ParseAddress(false, tooLong, address));
    EXPECT_FALSE(ParseAddress(false, "", address));
    EXPECT_TRUE(ParseAddress(true, "fe80::1", address));
    EXPECT_EQ(FormatAddress(true, address), "fe80::1");
}

// A refusal is a failed connect for connect, but a lost connection when a receive reports it.
TEST(CorvaneSysTest, RefusalIsClassifiedByWhoSeesIt) {
    uint16_t closedPort = TestSupport::FreeTcpPort();
    TSocketHandle tcp;
    ASSERT_EQ(OpenSocket(false, false, tcp), srOk);
    EXPECT_EQ(Connect(tcp, loopback(closedPort)), srError);
    EXPECT_EQ(LastError(), 10061);
    CloseSocket(tcp);

    // A connected UDP socket learns of the refusal from the ICMP port unreachable.
    TSocketHandle udp;
    ASSERT_EQ(OpenSocket(false, true, udp), srOk);
    ASSERT_EQ(Connect(udp, loopback(TestSupport::FreeUdpPort())), srOk);
    uint64_t count;
    ASSERT_EQ(Send(udp, "ping", 4, count), srOk);
    TPollItemArray items{{udp, kPollReadable, 0}};
    int32_t ready;
    ASSERT_EQ(Poll(items, 2000, ready), srOk);
    char buffer[16];
    EXPECT_EQ(Recv(udp, buffer, sizeof buffer, count), srDisconnected);
    EXPECT_EQ(LastError(), 10061);
    EXPECT_EQ(count, 0u);
    CloseSocket(udp);
}

TEST(CorvaneSysTest, OversizeDatagramReportsMessageSize) {
    BoundUdp receiver;
    TSocketHandle sender;
    ASSERT_EQ(OpenSocket(false, true, sender), srOk);
    std::string big(2000, 'x');
    uint64_t count;
    ASSERT_EQ(SendTo(sender, receiver.endpoint, big.data(), big.size(), count), srOk);
    ASSERT_EQ(count, 2000u);
    ASSERT_EQ(SendTo(sender, receiver.endpoint, "small", 5, count), srOk);
    char buffer[1000];
    TEndpoint from{1, "x", 1, 1};
    EXPECT_EQ(RecvFrom(receiver.handle, buffer, sizeof buffer, count, &from), srError);
    EXPECT_EQ(LastError(), 10040);
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(RecvFrom(receiver.handle, buffer, sizeof buffer, count, &from), srOk);
    EXPECT_EQ(std::string(buffer, count), "small");
    EXPECT_EQ(from.Address, "127.0.0.1");
    EXPECT_EQ(from.Family, 0);
    EXPECT_NE(from.Port, 0);
    CloseSocket(sender);
}

TEST(CorvaneSysTest, PollReportsReadinessBits) {
    int32_t ready = -1;
    TPollItemArray none;
    // With no items there is no system call, so even "wait forever" returns at once.
    EXPECT_EQ(Poll(none, -1, ready), srOk);
    EXPECT_EQ(ready, 0);

    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    TPollItemArray items{{fds[0], kPollReadable, 0xFF}, {fds[1], kPollWritable, 0xFF}};
    ASSERT_EQ(Poll(items, 0, ready), srOk);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(items[0].REvents, 0);
    EXPECT_EQ(items[1].REvents, kPollWritable);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    ASSERT_EQ(Poll(items, 0, ready), srOk);
    EXPECT_EQ(items[0].REvents, kPollReadable);
    close(fds[1]);
    items.resize(1);
    ASSERT_EQ(Poll(items, 0, ready), srOk);
    EXPECT_TRUE(items[0].REvents & kPollHangUp);
    close(fds[0]);
    ASSERT_EQ(Poll(items, 0, ready), srOk);
    EXPECT_EQ(items[0].REvents, kPollInvalid);
}

TEST(CorvaneSysTest, EndpointConversions) {
    const TEndpoint cases[] = {
        {0, "192.168.1.20", 161, 0},
        {1, "fe80::1", 5353, 3},
        {1, "2001:db8::1", 53, 0},
        {1, "::ffff:10.0.0.1", 137, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Address);
        sockaddr_storage address;
        uint32_t length;
        ASSERT_TRUE(EndpointToSockAddr(c, address, length));
        EXPECT_EQ(length, c.Family == 0 ? sizeof(sockaddr_in) : sizeof(sockaddr_in6));
        EXPECT_EQ(address.ss_family, c.Family == 0 ? AF_INET : AF_INET6);
        TEndpoint back{9, "junk", 1, 1};
        ASSERT_TRUE(SockAddrToEndpoint(address, back));
        EXPECT_EQ(back, c);
    }
    sockaddr_storage unix{};
    unix.ss_family = AF_UNIX;
    TEndpoint back{1, "junk", 1, 1};
    EXPECT_FALSE(SockAddrToEndpoint(unix, back));
    EXPECT_EQ(back, TEndpoint{});

    EXPECT_EQ(MapToIPv6({0, "10.1.2.3", 161, 0}), (TEndpoint{1, "::ffff:10.1.2.3", 161, 0}));
    EXPECT_EQ(MapToIPv6({1, "::1", 7, 2}), (TEndpoint{1, "::1", 7, 2}));
    EXPECT_EQ(MapToIPv6({0, "nonsense", 7, 0}), (TEndpoint{0, "nonsense", 7, 0}));

    const struct {
        TEndpoint endpoint;
        bool multicast, linkLocal;
    } kinds[] = {
        {{0, "224.0.0.251", 0, 0}, true, false},   {{0, "239.255.255.250", 0, 0}, true, false},
        {{0, "240.0.0.1", 0, 0}, false, false},    {{0, "169.254.0.5", 0, 0}, false, true},
        {{0, "169.254.255.1", 0, 0}, false, true}, {{0, "169.255.0.1", 0, 0}, false, false},
        {{1, "ff02::fb", 0, 0}, true, false},      {{1, "fe80::1", 0, 0}, false, true},
        {{1, "febf::1", 0, 0}, false, true},       {{1, "fec0::1", 0, 0}, false, false},
        {{1, "bogus", 0, 0}, false, false},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.endpoint.Address);
        EXPECT_EQ(IsMulticastEndpoint(k.endpoint), k.multicast);
        EXPECT_EQ(IsLinkLocalEndpoint(k.endpoint), k.linkLocal);
    }
}

TEST(CorvaneSysTest, ResolveKeepsResolverOrderAndFailsWithInvalidArgument) {
    TEndpointArray endpoints{{0, "stale", 1, 0}};
    SetLastError(0);
    EXPECT_EQ(Resolve("no-such-host.invalid", 161, true, endpoints), srError);
    EXPECT_EQ(LastError(), 10022);
    EXPECT_TRUE(endpoints.empty());

    ASSERT_EQ(Resolve("127.0.0.1", 161, true, endpoints), srOk);
    ASSERT_EQ(endpoints.size(), 1u);
    EXPECT_EQ(endpoints[0], (TEndpoint{0, "127.0.0.1", 161, 0}));
    ASSERT_EQ(Resolve("::1", 53, false, endpoints), srOk);
    EXPECT_EQ(endpoints[0], (TEndpoint{1, "::1", 53, 0}));

    std::string host;
    ASSERT_EQ(GetHostName(host), srOk);
    char expected[256] = {};
    gethostname(expected, sizeof expected - 1);
    EXPECT_EQ(host, expected);
}

TEST(CorvaneSysTest, SocketOptionsAndPendingError) {
    TSocketHandle handle;
    ASSERT_EQ(OpenSocket(true, true, handle), srOk);
    ASSERT_EQ(SetIoTimeout(handle, false, 1500), srOk);
    timeval tv{};
    socklen_t length = sizeof tv;
    getsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &tv, &length);
    EXPECT_EQ(tv.tv_sec, 1);
    EXPECT_EQ(tv.tv_usec, 500000);
    EXPECT_EQ(SetMulticastInterface(handle, {1, "", 0, 1}), srOk);
    int32_t code = -1;
    EXPECT_EQ(GetPendingError(handle, code), srOk);
    EXPECT_EQ(code, 0);
    CloseSocket(handle);

    ASSERT_EQ(OpenSocket(false, true, handle), srOk);
    EXPECT_EQ(SetMulticastInterface(handle, {0, "not an address", 0, 0}), srError);
    EXPECT_EQ(LastError(), 10022);
    EXPECT_EQ(SetMulticastInterface(handle, {0, "127.0.0.1", 0, 0}), srOk);
    CloseSocket(handle);
    EXPECT_EQ(GetPendingError(handle, code), srError);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(LastError(), 10009);
}

TEST(CorvaneSysTest, AcceptGivesPeerAndBlockingMode) {
    TSocketHandle listener, client, accepted;
    ASSERT_EQ(OpenSocket(false, false, listener), srOk);
    ASSERT_EQ(Bind(listener, loopback(0)), srOk);
    ASSERT_EQ(listen(listener, 4), 0);
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    TEndpoint listening;
    SockAddrToEndpoint(address, listening);
    for (bool nonBlocking : {false, true}) {
        SCOPED_TRACE(nonBlocking);
        ASSERT_EQ(OpenSocket(false, false, client), srOk);
        ASSERT_EQ(Connect(client, listening), srOk);
        TEndpoint peer;
        ASSERT_EQ(Accept(listener, accepted, &peer, nonBlocking), srOk);
        EXPECT_EQ(peer.Address, "127.0.0.1");
        char buffer[4];
        uint64_t count;
        if (nonBlocking) {
            EXPECT_EQ(Recv(accepted, buffer, sizeof buffer, count), srWouldBlock);
            EXPECT_EQ(LastError(), 10035);
        }
        ASSERT_EQ(Send(client, "abc", 3, count), srOk);
        if (!nonBlocking) {
            ASSERT_EQ(Recv(accepted, buffer, sizeof buffer, count), srOk);
            EXPECT_EQ(std::string(buffer, count), "abc");
        }
        CloseSocket(accepted);
        CloseSocket(client);
    }
    CloseSocket(listener);
}

TEST(CorvaneSysTest, RequestIdsDifferAndNeverStick) {
    std::set<uint64_t> seeds;
    for (int i = 0; i < 100; ++i) {
        uint64_t state;
        SeedRandom(state, 42);
        EXPECT_NE(state, 0u);
        seeds.insert(state);
    }
    EXPECT_EQ(seeds.size(), 100u); // the counter separates seeds of one millisecond
    uint64_t state;
    SeedRandom(state, 7);
    std::set<uint64_t> values;
    for (int i = 0; i < 10000; ++i) {
        values.insert(NextRandom(state));
        ASSERT_NE(state, 0u);
    }
    EXPECT_EQ(values.size(), 10000u);
    uint64_t x = 1;
    EXPECT_EQ(NextRandom(x),
              (((1ULL ^ (1ULL << 25)) ^ ((1ULL ^ (1ULL << 25)) >> 27))) * 0x5851F42D4C957F2DULL);
}
