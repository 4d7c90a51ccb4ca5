#include "Nodique.Core.h"

#include "FakeService.h"
#include "NodiqueTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class FakeClock {
public:
    uint64_t Now() const { return m_now; }
    void Advance(uint64_t milliseconds) { m_now += milliseconds; }

private:
    std::atomic<uint64_t> m_now{5000000};
};

// Stands in for the TLS layer: every host of an https URL reaches the fake service over plain
// TCP, so the exchange logic runs unchanged. Each request records its budget and may move the
// clock on (the time the attempt "took").
class MappedClient : public TCorvaneHttpClient {
public:
    MappedClient(uint16_t port, FakeClock& clock, std::vector<uint64_t> attemptTimes)
        : m_port(port), m_clock(clock), m_attemptTimes(std::move(attemptTimes)) {}

    std::vector<int32_t>* Budgets = nullptr;

protected:
    std::unique_ptr<TCorvaneStreamTransport> CreateTransport(const TCorvaneUrl& url) override {
        TCorvaneUrl local = url;
        local.Host = "127.0.0.1";
        local.Port = m_port;
        return std::make_unique<HookedTransport>(
            std::make_unique<TCorvaneSocketTransport>(ConnectSocket(local)), *this);
    }

private:
    class HookedTransport : public TCorvaneStreamTransport {
    public:
        HookedTransport(std::unique_ptr<TCorvaneStreamTransport> inner, MappedClient& owner)
            : m_inner(std::move(inner)), m_owner(owner) {}
        uint64_t Read(void* buffer, uint64_t count) override {
            return m_inner->Read(buffer, count);
        }
        void Write(const void* buffer, uint64_t count) override {
            if (count >= 5 && std::memcmp(buffer, "POST ", 5) == 0)
                m_owner.requestStarts();
            m_inner->Write(buffer, count);
        }
        void Close() override { m_inner->Close(); }
        bool IsOpen() override { return m_inner->IsOpen(); }
        void SetTimeout(int32_t milliseconds) override { m_inner->SetTimeout(milliseconds); }

    private:
        std::unique_ptr<TCorvaneStreamTransport> m_inner;
        MappedClient& m_owner;
    };

    void requestStarts() {
        if (Budgets)
            Budgets->push_back(TotalTimeout);
        if (m_attempt < m_attemptTimes.size())
            m_clock.Advance(m_attemptTimes[m_attempt]);
        ++m_attempt;
    }

    uint16_t m_port;
    FakeClock& m_clock;
    std::vector<uint64_t> m_attemptTimes;
    size_t m_attempt = 0;
};

TNodiqueServiceSettings settings(const std::string& path) {
    return {"https://svc.test" + path, {"alt1.test", "alt2.test"}};
}

struct Rig {
    Rig(const std::string& config, const std::string& path, std::vector<uint64_t> attemptTimes = {})
        : service(config) {
        auto client = std::make_unique<MappedClient>(service.Port, clock, std::move(attemptTimes));
        client->Budgets = &budgets;
        batcher = std::make_unique<TBatcherThread>(settings(path), std::move(client),
                                                   [this] { return clock.Now(); });
    }
    FakeService service;
    FakeClock clock;
    std::vector<int32_t> budgets;
    std::unique_ptr<TBatcherThread> batcher;
};

THWAddr numberedMac(int i) {
    THWAddr mac;
    mac.Bytes = {0x00, 0x1B, 0x21, uint8_t(i >> 16), uint8_t(i >> 8), uint8_t(i)};
    return mac;
}

void fill(TBatchList& items, int count) {
    for (int i = 1; i <= count; ++i)
        items.Add(
            std::make_unique<TBatchItem>(numberedMac(i), TIPAddr{}, "host-" + std::to_string(i)));
}

std::string paths(const std::vector<LoggedRequest>& requests) {
    std::string text;
    for (const auto& r : requests)
        text += (text.empty() ? "" : " ") + r.host + r.path;
    return text;
}

} // namespace

TEST(NodiqueCoreBatcherTest, ParseMaxAgeReadsTheFirstMaxAge) {
    const struct {
        const char* value;
        uint64_t milliseconds;
    } cases[] = {
        {"private, max-age=600", 600000},
        {"max-age=86400", 3600000},
        {"Max-Age=45", 45000},
        {"no-cache", 0},
        {"max-age=", 0},
        {"max-age=0", 0},
        {"max-age=3599", 3599000},
        {"max-age=12x, max-age=99", 12000},
        {"max-age=99999999999999999999999999", 3600000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Nodique::Core::ParseMaxAge(c.value), c.milliseconds);
    }
}

TEST(NodiqueCoreBatcherTest, ParseRedirectHostsTakesTwoPlainNames) {
    using Hosts = std::array<std::string, 2>;
    const struct {
        std::string text;
        Hosts hosts;
    } cases[] = {
        {"", {"", ""}},
        {"alt1.test", {"alt1.test", ""}},
        {" alt1.test , ALT2.test ", {"alt1.test", "ALT2.test"}},
        {"alt1.test,alt2.test,alt3.test", {"alt1.test", "alt2.test"}},
        {",, alt1.test", {"alt1.test", ""}},
        {"bad/host, alt1.test:443, user@x.test, alt2.test", {"alt2.test", ""}},
        {std::string(254, 'a') + "," + std::string(253, 'b'), {std::string(253, 'b'), ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Nodique::Core::ParseRedirectHosts(c.text), c.hosts);
    }
}

TEST(NodiqueCoreBatcherPeer, OnlyAnHttpsServiceIsAsked) {
    FakeService service(R"({"/api": [{"status": 200}]})");
    const std::string port = std::to_string(service.Port);
    const char* urls[] = {"", "http://127.0.0.1:", "ftp://127.0.0.1:", "127.0.0.1:"};
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        TBatcherThread batcher({*url ? url + port + "/api" : "", {"", ""}},
                               std::make_unique<TCorvaneHttpClient>(), {});
        TBatchList items;
        fill(items, 3);
        batcher.Exchange(items);
        EXPECT_EQ(items[0]->Result, TDeviceId{});
        EXPECT_EQ(batcher.GetBackoffInterval(), 0u);
    }
    EXPECT_TRUE(service.Requests().empty());
}

TEST(NodiqueCoreBatcherPeer, SendsChunksOf1024AndAnswersByMac) {
    Rig rig(R"({"/api": [{"status": 200}]})", "/api");
    TBatchList items;
    fill(items, 1025);
    rig.batcher->Exchange(items);
    auto requests = rig.service.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].devices, 1024);
    EXPECT_EQ(requests[1].devices, 1);
    EXPECT_EQ(requests[0].host, "svc.test");
    for (int i : {0, 1023, 1024}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(
            items[i]->Result,
            (TDeviceId{"ROUTER", "Brand-" + NetUtil::MACToStr(items[i]->MAC), "", "", "", 1}));
    }
    EXPECT_EQ(rig.batcher->GetBackoffInterval(), 0u);
}

TEST(NodiqueCoreBatcherPeer, FailedChunkStopsTheRest) {
    Rig rig(R"({"/api": [{"status": 500}]})", "/api");
    TBatchList items;
    fill(items, 1025);
    rig.batcher->Exchange(items);
    auto requests = rig.service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].devices, 1024);
    EXPECT_EQ(items[0]->Result, TDeviceId{});
    EXPECT_EQ(rig.batcher->GetBackoffInterval(), 30000u);
    EXPECT_EQ(rig.batcher->GetBackoffUntil(), rig.clock.Now() + 30000);
}

TEST(NodiqueCoreBatcherPeer, BackoffGrowsToTenMinutesAndResets) {
    Rig rig(R"({"/api": [{"status": 500}, {"status": 500}, {"status": 500}, {"status": 500},
                         {"status": 500}, {"status": 500}, {"status": 500}, {"status": 200},
                         {"status": 500}]})",
            "/api");
    TBatchList items;
    fill(items, 1);
    const uint64_t expected[] = {30, 60, 120, 240, 480, 600, 600, 0, 30};
    size_t sent = 0;
    for (uint64_t seconds : expected) {
        SCOPED_TRACE(seconds);
        rig.batcher->Exchange(items);
        ASSERT_EQ(rig.service.Requests().size(), ++sent);
        EXPECT_EQ(rig.batcher->GetBackoffInterval(), seconds * 1000);
        if (seconds == 0)
            continue;
        uint64_t until = rig.batcher->GetBackoffUntil();
        // Calls while closed send nothing and leave the back-off as it is.
        rig.clock.Advance(seconds * 1000 - 1);
        rig.batcher->Exchange(items);
        EXPECT_EQ(rig.service.Requests().size(), sent);
        EXPECT_EQ(rig.batcher->GetBackoffUntil(), until);
        rig.clock.Advance(1);
    }
}

TEST(NodiqueCoreBatcherPeer, RedirectTargetIsRememberedForAtMostAnHour) {
    Rig rig(R"({"/api": [{"status": 307, "headers": {"Location": "https://ALT1.test/r1",
                                                     "Cache-Control": "max-age=7200"}}],
                "/r1": [{"status": 200}]})",
            "/api");
    TBatchList items;
    fill(items, 2);
    rig.batcher->Exchange(items);
    EXPECT_EQ(items[1]->Result.Source, 1);
    EXPECT_EQ(rig.batcher->GetRedirectUrl(), "https://ALT1.test/r1");
    EXPECT_EQ(rig.batcher->GetRedirectUntil(), rig.clock.Now() + 3600000);
    rig.clock.Advance(3599999);
    rig.batcher->Exchange(items);
    rig.clock.Advance(1);
    rig.batcher->Exchange(items);
    EXPECT_EQ(paths(rig.service.Requests()),
              "svc.test/api ALT1.test/r1 ALT1.test/r1 svc.test/api ALT1.test/r1");
}

TEST(NodiqueCoreBatcherPeer, RedirectWithoutCacheControlIsNotRemembered) {
    Rig rig(R"({"/api": [{"status": 308, "headers": {"Location": "https://alt2.test:443/r"}}],
                "/r": [{"status": 200}]})",
            "/api");
    TBatchList items;
    fill(items, 1);
    rig.batcher->Exchange(items);
    rig.batcher->Exchange(items);
    EXPECT_EQ(items[0]->Result.Source, 1);
    EXPECT_EQ(rig.batcher->GetRedirectUrl(), "");
    EXPECT_EQ(paths(rig.service.Requests()), "svc.test/api alt2.test/r svc.test/api alt2.test/r");
}

TEST(NodiqueCoreBatcherPeer, RefusedRedirectsFailTheRequest) {
    const struct {
        const char* name;
        int status;
        const char* location;
    } cases[] = {
        {"http", 308, "http://alt1.test/r"},
        {"port 8443", 308, "https://alt1.test:8443/r"},
        {"user name", 307, "https://user@alt1.test/r"},
        {"user and password", 307, "https://user:secret@alt1.test/r"},
        {"other host", 307, "https://evil.test/r"},
        {"host with a suffix", 307, "https://alt1.test.evil/r"},
        {"relative", 307, "/r"},
        {"301", 301, "https://alt1.test/r"},
        {"302", 302, "https://alt1.test/r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(std::string(R"({"/api": [{"status": )") + std::to_string(c.status) +
                    R"(, "headers": {"Location": ")" + c.location +
                    R"("}}], "/r": [{"status": 200}]})",
                "/api");
        TBatchList items;
        fill(items, 1);
        rig.batcher->Exchange(items);
        EXPECT_EQ(paths(rig.service.Requests()), "svc.test/api");
        EXPECT_EQ(items[0]->Result, TDeviceId{});
        EXPECT_EQ(rig.batcher->GetBackoffInterval(), 30000u);
    }
}

TEST(NodiqueCoreBatcherPeer, ThirdRedirectEndsTheRequest) {
    Rig rig(R"({"/api": [{"status": 307, "headers": {"Location": "https://alt1.test/h2"}}],
                "/h2": [{"status": 307, "headers": {"Location": "https://alt2.test/h3"}}],
                "/h3": [{"status": 307, "headers": {"Location": "https://alt1.test/h4"}}],
                "/h4": [{"status": 200}]})",
            "/api");
    TBatchList items;
    fill(items, 1);
    rig.batcher->Exchange(items);
    EXPECT_EQ(paths(rig.service.Requests()), "svc.test/api alt1.test/h2 alt2.test/h3");
    EXPECT_EQ(items[0]->Result, TDeviceId{});
}

TEST(NodiqueCoreBatcherPeer, ForgetsARememberedTargetThatFails) {
    Rig rig(R"({"/api": [{"status": 307, "headers": {"Location": "https://alt1.test/m",
                                                     "Cache-Control": "private, max-age=600"}}],
                "/m": [{"status": 200}, {"status": 500}]})",
            "/api");
    TBatchList items;
    fill(items, 1);
    rig.batcher->Exchange(items);
    EXPECT_EQ(rig.batcher->GetRedirectUrl(), "https://alt1.test/m");
    rig.batcher->Exchange(items);
    EXPECT_EQ(rig.batcher->GetRedirectUrl(), "");
    rig.clock.Advance(30000);
    rig.batcher->Exchange(items);
    EXPECT_EQ(paths(rig.service.Requests()),
              "svc.test/api alt1.test/m alt1.test/m svc.test/api alt1.test/m");
}

TEST(NodiqueCoreBatcherPeer, AttemptsShareTheThirtySecondBudget) {
    const std::string redirects =
        R"({"/api": [{"status": 307, "headers": {"Location": "https://alt1.test/b2"}}],
            "/b2": [{"status": 307, "headers": {"Location": "https://alt1.test/b3"}}],
            "/b3": [{"status": 200}], "/s": [{"stall": 3, "status": 200}]})";
    {
        SCOPED_TRACE("two attempts of 12 s");
        Rig rig(redirects, "/api", {12000, 12000});
        TBatchList items;
        fill(items, 1);
        rig.batcher->Exchange(items);
        EXPECT_EQ(rig.budgets, (std::vector<int32_t>{15000, 15000, 6000}));
        EXPECT_EQ(items[0]->Result.Source, 1);
    }
    {
        SCOPED_TRACE("budget spent after the first attempt");
        Rig rig(redirects, "/api", {30000});
        TBatchList items;
        fill(items, 1);
        rig.batcher->Exchange(items);
        EXPECT_EQ(paths(rig.service.Requests()), "svc.test/api");
        EXPECT_EQ(items[0]->Result, TDeviceId{});
    }
    {
        SCOPED_TRACE("a stall outlasts what is left");
        Rig rig(R"({"/api": [{"status": 307, "headers": {"Location": "https://alt1.test/s"}}],
                    "/s": [{"stall": 3, "status": 200}]})",
                "/api", {29000});
        TBatchList items;
        fill(items, 1);
        rig.batcher->Exchange(items);
        EXPECT_EQ(rig.budgets, (std::vector<int32_t>{15000, 1000}));
        EXPECT_EQ(items[0]->Result, TDeviceId{});
        EXPECT_EQ(rig.batcher->GetBackoffInterval(), 30000u);
    }
}

TEST(NodiqueCoreBatcherPeer, IdentifyStoresAnswersAndServesThemFromTheCache) {
    FakeService service(R"({"/api": [{"status": 200}]})");
    FakeClock clock;
    TestSupport::TTempDir dir;
    TNodique client(dir.File("Velmora.dbm"), settings("/api"),
                    std::make_unique<MappedClient>(service.Port, clock, std::vector<uint64_t>{}),
                    [&] { return clock.Now(); });
    TBatchList items;
    fill(items, 3);
    items.Add(std::make_unique<TBatchItem>(numberedMac(1), TIPAddr{}, ""));
    items.Add(std::make_unique<TBatchItem>(NetUtil::StrToMAC("02-00-00-00-00-01"), TIPAddr{}, ""));
    client.Identify(items);
    EXPECT_EQ(service.Requests().size(), 1u);
    EXPECT_EQ(service.Requests()[0].devices, 4);
    EXPECT_EQ(items[3]->Result, items[0]->Result);
    EXPECT_EQ(items[0]->Result.Source, 1);
    EXPECT_EQ(items[4]->Result, TDeviceId{});

    TBatchList again;
    fill(again, 3);
    client.Identify(again);
    EXPECT_EQ(service.Requests().size(), 1u);
    EXPECT_EQ(again[2]->Result,
              (TDeviceId{"ROUTER", "Brand-" + NetUtil::MACToStr(numberedMac(3)), "", "", "", 2}));
}
