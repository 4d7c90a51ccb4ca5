#include "Corvane.NetBios.Protocol.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Corvane::NetBios::Protocol;

namespace {

struct Entry {
    std::string name;
    uint8_t suffix;
    uint16_t flags;
};

// A node status reply: header, the 34-byte answer name, type/class/TTL/RDLENGTH, the names,
// and optional trailing bytes (the unit ID and statistics).
TBytes nodeStatusReply(uint16_t id, const std::vector<Entry>& entries, const TBytes& trailer,
                       int rdLengthAdjust = 0) {
    TBytes reply = {uint8_t(id >> 8), uint8_t(id), 0x84, 0x00, 0, 0, 0, 1, 0, 0, 0, 0, 0x20};
    reply.insert(reply.end(), {'C', 'K'});
    reply.insert(reply.end(), 30, 'A');
    reply.insert(reply.end(), {0, 0, 0x21, 0, 1, 0, 0, 0, 0});
    int rdLength = int(1 + 18 * entries.size() + trailer.size()) + rdLengthAdjust;
    reply.push_back(uint8_t(rdLength >> 8));
    reply.push_back(uint8_t(rdLength));
    reply.push_back(uint8_t(entries.size()));
    for (const Entry& e : entries) {
        std::string padded = e.name;
        padded.resize(15, ' ');
        reply.insert(reply.end(), padded.begin(), padded.end());
        reply.push_back(e.suffix);
        reply.push_back(uint8_t(e.flags >> 8));
        reply.push_back(uint8_t(e.flags));
    }
    reply.insert(reply.end(), trailer.begin(), trailer.end());
    return reply;
}

const TBytes kMac = {0x02, 0x42, 0xc6, 0x12, 0x0a, 0x03};

} // namespace

TEST(CorvaneNetBiosProtocolTest, NodeStatusRequestIsByteExact) {
    TBytes packet;
    BuildNodeStatusRequest(0x1234, packet);
    TBytes expected = {0x12, 0x34, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0x20, 0x43, 0x4B};
    expected.insert(expected.end(), 30, 0x41);
    expected.insert(expected.end(), {0x00, 0x00, 0x21, 0x00, 0x01});
    EXPECT_EQ(packet, expected);
    EXPECT_EQ(packet.size(), kNodeStatusRequestSize);
}

TEST(CorvaneNetBiosProtocolTest, RepliesAreJudgedByHeaderAndLayout) {
    std::vector<Entry> two = {{"PC1", 0x00, 0x0400}, {"WORKGROUP", 0x00, 0x8400}};
    auto patched = [&](size_t offset, uint8_t value) {
        TBytes reply = nodeStatusReply(0x4242, two, kMac);
        reply[offset] = value;
        return reply;
    };
    TBytes good = nodeStatusReply(0x4242, two, kMac);
    TBytes cut56(good.begin(), good.begin() + 56);
    TBytes cutInNames(good.begin(), good.begin() + 57 + 18 + 5);
    const struct {
        const char* name;
        TBytes reply;
        TCorvaneNetBiosResult result;
    } cases[] = {
        {"good", good, nbrOk},
        {"56 bytes", cut56, nbrTooShort},
        {"empty", {}, nbrTooShort},
        {"other transaction ID", patched(1, 0x43), nbrWrongId},
        {"response bit clear", patched(2, 0x04), nbrNotResponse},
        {"RCODE 1", patched(3, 0x01), nbrErrorCode},
        {"RCODE 3 of a node status", patched(3, 0x03), nbrErrorCode},
        {"no answer record", patched(7, 0), nbrNoAnswer},
        {"question count set", patched(5, 1), nbrMalformed},
        {"answer type NB", patched(47, 0x20), nbrMalformed},
        {"answer class 2", patched(49, 2), nbrMalformed},
        {"no names", patched(56, 0), nbrNoAnswer},
        {"RDLENGTH short of the names", nodeStatusReply(0x4242, two, kMac, -7 - 6), nbrMalformed},
        {"datagram cut inside the names", cutInNames, nbrMalformed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCorvaneNetBiosReply reply;
        reply.Names.resize(3);
        EXPECT_EQ(ParseNodeStatus(c.reply.data(), c.reply.size(), 0x4242, reply), c.result);
        if (c.result != nbrOk) {
            EXPECT_TRUE(reply.Names.empty());
            EXPECT_FALSE(HasUnitId(reply));
        }
    }
    EXPECT_EQ(ParseHeader(patched(3, 0x03).data(), 80, 56, 0x4242, true), nbrNoAnswer);
}

TEST(CorvaneNetBiosProtocolTest, UnitIdNeedsSixBytesInsideRdLength) {
    std::vector<Entry> one = {{"PC1", 0x00, 0x0400}};
    const struct {
        const char* name;
        TBytes reply;
        bool hasUnitId;
    } cases[] = {
        {"unit ID present", nodeStatusReply(1, one, kMac), true},
        {"no bytes after the names", nodeStatusReply(1, one, {}), false},
        {"five bytes after the names", nodeStatusReply(1, one, {1, 2, 3, 4, 5}), false},
        {"unit ID outside RDLENGTH", nodeStatusReply(1, one, kMac, -6), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCorvaneNetBiosReply reply;
        ASSERT_EQ(ParseNodeStatus(c.reply.data(), c.reply.size(), 1, reply), nbrOk);
        ASSERT_EQ(reply.Names.size(), 1u);
        EXPECT_EQ(HasUnitId(reply), c.hasUnitId);
        if (c.hasUnitId) {
            EXPECT_EQ(TBytes(reply.UnitId.begin(), reply.UnitId.end()), kMac);
        }
    }
}

TEST(CorvaneNetBiosProtocolTest, ComputerNameSkipsGroupsAndTrimsPadding) {
    std::vector<Entry> entries = {{"LABGRP", 0x00, 0x8400},
                                  {"LABGRP", 0x1E, 0x8400},
                                  {"PC-7", 0x20, 0x0400},
                                  {"PC-7", 0x00, 0x0400}};
    TBytes bytes = nodeStatusReply(9, entries, kMac);
    TCorvaneNetBiosReply reply;
    ASSERT_EQ(ParseNodeStatus(bytes.data(), bytes.size(), 9, reply), nbrOk);
    EXPECT_EQ(FindComputerName(reply.Names), "PC-7");
    EXPECT_EQ(FindName(reply.Names, 0x00, true), "LABGRP");
    EXPECT_EQ(FindName(reply.Names, 0x1B, false), "");
    EXPECT_TRUE(EntryIsGroup(reply.Names[1]));
    EXPECT_EQ(EntrySuffix(reply.Names[1]), 0x1E);

    TCorvaneNetBiosEntry blank;
    blank.Name.fill(' ');
    blank.Name[3] = 0;
    EXPECT_EQ(EntryName(blank), "");
    TCorvaneNetBiosEntry spaced;
    std::string text("MY PC\0\0   \0    ", 15);
    std::copy(text.begin(), text.begin() + 15, spaced.Name.begin());
    EXPECT_EQ(EntryName(spaced), "MY PC");
}

// A node status reply captured once from samba's nmbd (netbios name NBHOST2, workgroup LABGRP).
TEST(CorvaneNetBiosProtocolTest, ParsesARealNmbdReply) {
    std::string bytes = TestSupport::ReadFile(TestSupport::SourceDir() +
                                              "/tests/net/fixtures/nmbd-node-status.bin");
    ASSERT_EQ(bytes.size(), 193u);
    TCorvaneNetBiosReply reply;
    ASSERT_EQ(ParseNodeStatus(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0x1234,
                              reply),
              nbrOk);
    const struct {
        const char* name;
        uint8_t suffix;
        bool group;
    } expected[] = {{"NBHOST2", 0x00, false},
                    {"NBHOST2", 0x03, false},
                    {"NBHOST2", 0x20, false},
                    {"LABGRP", 0x00, true},
                    {"LABGRP", 0x1E, true}};
    ASSERT_EQ(reply.Names.size(), std::size(expected));
    for (size_t i = 0; i < reply.Names.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(EntryName(reply.Names[i]), expected[i].name);
        EXPECT_EQ(EntrySuffix(reply.Names[i]), expected[i].suffix);
        EXPECT_EQ(EntryIsGroup(reply.Names[i]), expected[i].group);
    }
    EXPECT_EQ(FindComputerName(reply.Names), "NBHOST2");
    // Samba reports an all-zero unit ID.
    EXPECT_FALSE(HasUnitId(reply));
}
