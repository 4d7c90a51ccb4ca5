#include "Base64.h"

#include <gtest/gtest.h>

namespace {

TEST(Base64Test, EncodesAndDecodesTheRfcVectors) {
    const struct {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"},
                 {"\xff\xfe\x3e", "//4+"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(Base64::Encode(std::string_view(c.plain)), c.encoded);
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(Base64::Decode(c.encoded, bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.plain);
    }
}

TEST(Base64Test, RefusesMalformedText) {
    for (const char* text :
         {"Zg=", "Zg=a", "Z===", "Zm9v====", "Zm 9", "Zm9v\n", "=Zm9", "Zg==Zg=="}) {
        SCOPED_TRACE(text);
        std::vector<uint8_t> bytes{1};
        EXPECT_FALSE(Base64::Decode(text, bytes));
        EXPECT_TRUE(bytes.empty());
    }
}

} // namespace
