#include "Streams.h"

#include <gtest/gtest.h>

#include <string>

// An empty read may pass no buffer at all, wherever the position stands.
TEST(StreamsTest, EmptyReadsTakeNoBuffer) {
    TMemoryStream stream(std::string("abc"));
    EXPECT_EQ(stream.Read(nullptr, 0), 0u);
    stream.SetPosition(1);
    EXPECT_EQ(stream.Read(nullptr, 0), 0u);
    EXPECT_EQ(stream.GetPosition(), 1);
    char rest[8] = {};
    EXPECT_EQ(stream.Read(rest, sizeof rest), 2u);
    EXPECT_EQ(std::string(rest), "bc");
    EXPECT_EQ(stream.Read(nullptr, 4), 0u);
}
