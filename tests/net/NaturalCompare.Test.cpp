#include "NaturalCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using NaturalCompare::CompareNatural;

TEST(NaturalCompareTest, OrdersNumbersByValue) {
    const struct {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"port2", "port10", -1},
        {"port10", "port2", 1},
        {"Gi1/0/2", "Gi1/0/10", -1},
        {"Gi1/0/10", "Gi1/0/10", 0},
        {"Gi1/1/1", "Gi1/0/10", 1},
        {"007", "7", 1},
        {"7", "007", -1},
        {"5", "05", -1},
        {"05", "005", -1},
        {"5", " 5", -1},
        {"a", "a ", -1},
        {"", "x", -1},
        {"x", "", 1},
        {"", "", 0},
        {"10", "a", -1},
        {"a", "10", 1},
        {"Te1/0/1", "Gi1/0/1", 1},
        {"eth 10", "eth 9", 1},
        {"port 3 uplink", "port 3 access", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(CompareNatural(c.a, c.b), c.result);
        EXPECT_EQ(CompareNatural(c.b, c.a), -c.result);
    }
    // The collation tells letter case apart.
    EXPECT_NE(CompareNatural("Port1", "port1"), 0);
    EXPECT_EQ(CompareNatural("Port1", "port1"), -CompareNatural("port1", "Port1"));
}

// Random port-like names: the comparison must be a strict weak ordering (std::sort relies on
// it): irreflexive, antisymmetric, transitive, with transitive equivalence.
TEST(NaturalCompareTest, IsAStrictWeakOrderingOnPortNames) {
    std::mt19937 random(7);
    const char* prefixes[] = {"Gi", "Te", "Fa", "eth", "port", "Po", "", " ", "ge-", "Gi "};
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        std::string name = prefixes[random() % std::size(prefixes)];
        int parts = 1 + random() % 3;
        for (int p = 0; p < parts; ++p) {
            if (p > 0)
                name += random() % 4 == 0 ? " " : "/";
            if (random() % 6 == 0)
                name += "0";
            name += std::to_string(random() % 50);
        }
        if (random() % 5 == 0)
            name += random() % 2 ? " uplink" : "a";
        names.push_back(name);
    }
    auto less = [](const std::string& a, const std::string& b) { return CompareNatural(a, b) < 0; };
    for (const auto& a : names) {
        ASSERT_EQ(CompareNatural(a, a), 0) << a;
        for (const auto& b : names)
            ASSERT_EQ(CompareNatural(a, b), -CompareNatural(b, a)) << a << " | " << b;
    }
    for (int i = 0; i < 200000; ++i) {
        const auto& a = names[random() % names.size()];
        const auto& b = names[random() % names.size()];
        const auto& c = names[random() % names.size()];
        int ab = CompareNatural(a, b), bc = CompareNatural(b, c), ac = CompareNatural(a, c);
        if (ab < 0 && bc < 0) {
            ASSERT_LT(ac, 0) << a << " | " << b << " | " << c;
        }
        if (ab == 0 && bc == 0) {
            ASSERT_EQ(ac, 0) << a << " | " << b << " | " << c;
        }
        if (ab == 0 && bc < 0) {
            ASSERT_LT(ac, 0) << a << " | " << b << " | " << c;
        }
    }
    std::sort(names.begin(), names.end(), less);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), less));
}
