// The HTTP client and the URL client against servers that stall, trickle or never end what
// they send: each ends within its budget plus a second, with little memory and a failure.

#include "Corvane.Http.Sync.h"
#include "HostileServer.h"
#include "Net.UrlClient.h"
#include "ScriptedServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kHttpBudgetMs = 2000; // TotalTimeout of the HTTP client
constexpr int32_t kUrlTimeoutS = 1;     // Timeout of the URL client: a 4 s transfer at most
constexpr int64_t kUrlBudgetMs = 4000;
constexpr int64_t kMaxPeakBytes = 100 << 20;

struct THostileCase {
    const char* name;
    THostileMode mode;
    bool upload; // an 8 MiB POST instead of a GET
    const char* httpError;
};

void PrintTo(const THostileCase& c, std::ostream* out) {
    *out << c.name;
}

const THostileCase kCases[] = {
    {"stops reading", THostileMode::StopsReading, true, "exchange exceeded its total timeout"},
    {"reads 64 KiB/s", THostileMode::Reads64KiBps, true, "exchange exceeded its total timeout"},
    {"endless headers", THostileMode::EndlessHeaders, false, "header block exceeds"},
    {"endless trailers", THostileMode::EndlessTrailers, false, "header block exceeds"},
    {"1 byte/s body", THostileMode::Body1Bps, false, "exchange exceeded its total timeout"},
    {"2 bytes/s body", THostileMode::Body2Bps, false, "exchange exceeded its total timeout"},
    {"two Content-Lengths", THostileMode::TwoLengths, false, "conflicting Content-Length values"},
};

// Forgets the process's peak resident size, so that the next reading covers one case.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

int64_t peakBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return 0;
}

int64_t msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class HostileServerTest : public ::testing::TestWithParam<THostileCase> {};

TEST_P(HostileServerTest, HttpClientEndsWithinItsBudget) {
    const THostileCase& c = GetParam();
    THostileServer server(c.mode);
    TCorvaneHttpClient client;
    client.TotalTimeout = kHttpBudgetMs;
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    if (c.upload)
        client.Body.Data.assign(8 << 20, 'u');
    resetPeak();
    const auto start = Clock::now();
    EXPECT_FALSE(client.Execute(c.upload ? "POST" : "GET", url));
    EXPECT_LE(msSince(start), kHttpBudgetMs + 1000);
    EXPECT_LT(peakBytes(), kMaxPeakBytes);
    EXPECT_EQ(client.LastError.substr(0, std::string(c.httpError).size()), c.httpError);
}

TEST_P(HostileServerTest, UrlClientEndsWithinItsBudget) {
    const THostileCase& c = GetParam();
    THostileServer server(c.mode);
    TUrlClient client;
    client.Timeout = kUrlTimeoutS;
    client.UseProxy = false;
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    std::string response;
    resetPeak();
    const auto start = Clock::now();
    EXPECT_FALSE(c.upload ? client.Post(url, std::string(8 << 20, 'u'), response)
                          : client.Get(url, response));
    EXPECT_LE(msSince(start), kUrlBudgetMs + 1000);
    EXPECT_LT(peakBytes(), kMaxPeakBytes);
    EXPECT_EQ(response, "");
}

INSTANTIATE_TEST_SUITE_P(Servers, HostileServerTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<THostileCase>& info) {
                             return TestSupport::ParamName(info.param.name);
                         });

// A server that accepts and never answers.
TEST(HostileServerSilentTest, BothClientsEndWithinTheirBudgets) {
    TSilentListener silent;
    const std::string url = "http://127.0.0.1:" + std::to_string(silent.Port()) + "/";
    TCorvaneHttpClient http;
    http.TotalTimeout = kHttpBudgetMs;
    auto start = Clock::now();
    EXPECT_FALSE(http.Execute("GET", url));
    EXPECT_LE(msSince(start), kHttpBudgetMs + 1000);
    EXPECT_EQ(http.LastError, "exchange exceeded its total timeout");
    TUrlClient curl;
    curl.Timeout = kUrlTimeoutS;
    curl.UseProxy = false;
    std::string response;
    start = Clock::now();
    EXPECT_FALSE(curl.Get(url, response));
    EXPECT_LE(msSince(start), kUrlBudgetMs + 1000);
}

} // namespace
