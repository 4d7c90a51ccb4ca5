#include "Nodique.Core.h"

#include "Corvane.Http.Tls.h"
#include "Corvane.Tls.Verify.h"
#include "FakeService.h"
#include "NodiqueTestSupport.h"
#include "TestCertificates.h"

#include <gtest/gtest.h>

namespace {

THWAddr numberedMac(int i) {
    THWAddr mac;
    mac.Bytes = {0x00, 0x1B, 0x21, uint8_t(i >> 16), uint8_t(i >> 8), uint8_t(i)};
    return mac;
}

class NodiqueCoreHttpsPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TestSupport::TTempDir();
        std::string error;
        s_ready = TestCertificates::Make(s_dir->Path(), error);
        s_error = error;
        s_roots = new TCorvaneTlsTrustStore();
        if (s_ready)
            s_roots->LoadPemFile(s_dir->File("ca.crt"));
    }
    static void TearDownTestSuite() {
        delete s_roots;
        delete s_dir;
    }
    void SetUp() override { ASSERT_TRUE(s_ready) << s_error; }

    // A client that trusts the test CA only, as the system's roots are trusted in the program.
    static std::unique_ptr<TCorvaneHttpClient> testCaClient() {
        auto client = std::make_unique<TCorvaneHttpsClient>();
        client->TrustStore = s_roots;
        return client;
    }
    static std::string file(const std::string& name) { return s_dir->File(name); }

    static inline TestSupport::TTempDir* s_dir = nullptr;
    static inline TCorvaneTlsTrustStore* s_roots = nullptr;
    static inline bool s_ready = false;
    static inline std::string s_error;
};

} // namespace

TEST_F(NodiqueCoreHttpsPeer, IdentifiesOverAVerifiedConnection) {
    FakeService service(R"({"/api": [{"status": 200}]})", file("server.crt"), file("server.key"));
    TestSupport::TTempDir dir;
    TNodique client(dir.File("Velmora.dbm"),
                    {"https://127.0.0.1:" + std::to_string(service.Port) + "/api", {"", ""}},
                    testCaClient());
    TBatchList items;
    for (int i = 1; i <= 1025; ++i)
        items.Add(std::make_unique<TBatchItem>(numberedMac(i), TIPAddr{}, ""));
    client.Identify(items);
    auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].devices, 1024);
    EXPECT_EQ(requests[1].devices, 1);
    EXPECT_EQ(
        items[1024]->Result,
        (TDeviceId{"ROUTER", "Brand-" + NetUtil::MACToStr(numberedMac(1025)), "", "", "", 1}));
    TDeviceId id;
    EXPECT_TRUE(client.Lookup(numberedMac(7), id));
    EXPECT_EQ(id.Source, 2);
}

TEST_F(NodiqueCoreHttpsPeer, RefusesServersThatFailTheCertificateCheck) {
    const struct {
        const char* name;
        const char* certificate;
    } cases[] = {{"self-signed", "stranger"}, {"other host name", "otherhost"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeService service(R"({"/api": [{"status": 200}]})",
                            file(std::string(c.certificate) + ".crt"),
                            file(std::string(c.certificate) + ".key"));
        TestSupport::TTempDir dir;
        TNodique client(dir.File("Velmora.dbm"),
                        {"https://127.0.0.1:" + std::to_string(service.Port) + "/api", {"", ""}},
                        testCaClient());
        TBatchList items;
        items.Add(std::make_unique<TBatchItem>(numberedMac(1), TIPAddr{}, ""));
        client.Identify(items);
        EXPECT_EQ(items[0]->Result, TDeviceId{});
        EXPECT_TRUE(service.Requests().empty());
        EXPECT_EQ(client.GetBatcher().GetBackoffInterval(), 30000u);
    }
}

// Redirect targets need port 443: the service and the target run in a private network namespace
// where 443 is free and nothing leaves the machine.
TEST_F(NodiqueCoreHttpsPeer, FollowsARedirectToAnAllowedHostOn443) {
    if (!TestSupport::IsRoot())
        GTEST_SKIP() << "network namespaces need root";
    TestSupport::TNetNamespace ns("vlmid");
    ASSERT_EQ(ns.Ip({"link", "set", "lo", "up"}), 0);
    const std::vector<std::string> inside = {"ip", "netns", "exec", ns.Name()};
    FakeService service(R"({"/api": [{"status": 307, "headers": {"Location": "https://localhost/r",
                                                               "Cache-Control": "max-age=120"}}]})",
                        file("server.crt"), file("server.key"), inside);
    FakeService target(R"({"/r": [{"status": 200}]})", file("server.crt"), file("server.key"),
                       inside, 443);
    ASSERT_NE(service.Port, 0);
    TBatchList items;
    items.Add(std::make_unique<TBatchItem>(numberedMac(1), TIPAddr{}, ""));
    std::string remembered;
    ns.Run([&] {
        TBatcherThread batcher({"https://127.0.0.1:" + std::to_string(service.Port) + "/api",
                                {"other.test", "LOCALHOST"}},
                               testCaClient(), {});
        batcher.Exchange(items);
        remembered = batcher.GetRedirectUrl();
    });
    EXPECT_EQ(items[0]->Result.Source, 1);
    EXPECT_EQ(remembered, "https://localhost/r");
    ASSERT_EQ(target.Requests().size(), 1u);
    EXPECT_EQ(target.Requests()[0].host, "localhost");
}
