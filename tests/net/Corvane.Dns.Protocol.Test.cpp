#include "Corvane.Dns.Protocol.h"

#include "Corvane.Sys.Types.h"
#include "Exception.h"

#include <gtest/gtest.h>

using namespace Corvane::Dns::Protocol;

namespace {

// Builds wire bytes by hand, so that the reader is tested against bytes the writer never makes
// (compression, bad lengths).
struct Wire {
    TBytes bytes;
    Wire& byte(uint8_t value) {
        bytes.push_back(value);
        return *this;
    }
    Wire& word(uint16_t value) { return byte(uint8_t(value >> 8)).byte(uint8_t(value)); }
    Wire& lng(uint32_t value) { return word(uint16_t(value >> 16)).word(uint16_t(value)); }
    Wire& raw(std::initializer_list<uint8_t> values) {
        bytes.insert(bytes.end(), values);
        return *this;
    }
    Wire& text(const std::string& value) {
        bytes.insert(bytes.end(), value.begin(), value.end());
        return *this;
    }
    // Uncompressed name from dotted plain labels.
    Wire& name(const std::string& dotted) {
        for (const std::string& label : NameToLabels(dotted))
            byte(uint8_t(label.size())).text(label);
        return byte(0);
    }
    Wire& pointer(uint16_t target) { return word(uint16_t(0xC000 | target)); }
    Wire& header(uint16_t id, uint16_t flags, uint16_t qd, uint16_t an, uint16_t ns = 0,
                 uint16_t ar = 0) {
        return word(id).word(flags).word(qd).word(an).word(ns).word(ar);
    }
    // A record header after its name: type, class IN, TTL 60, RDLENGTH.
    Wire& rr(uint16_t type, uint16_t rdLength) { return word(type).word(1).lng(60).word(rdLength); }
    size_t size() const { return bytes.size(); }
};

struct DecodeResult {
    uint8_t kind;
    std::string text;
};

DecodeResult decode(const TBytes& bytes, TCorvaneDnsMessage& message) {
    uint8_t kind = message.Decode(bytes.data(), bytes.size());
    return {kind, message.ErrorText};
}

TCorvaneDnsRecord record(const std::string& name, uint16_t type, const TBytes& rdata) {
    TCorvaneDnsRecord r;
    r.Name = name;
    r.Type = type;
    r.Class = 1;
    r.Ttl = 3600;
    r.RData = rdata;
    return r;
}

TBytes nameBytes(const std::string& dotted) {
    return Wire().name(dotted).bytes;
}

} // namespace

TEST(CorvaneDnsProtocolTest, EncodedMessageReadsBackWithTypedData) {
    TCorvaneDnsMessage message;
    message.Id = 0xBEEF;
    message.Flags.QR = true;
    message.Flags.AA = true;
    message.Flags.RD = true;
    message.Flags.CD = true;
    message.Opcode = 2;
    message.Rcode = 3;
    message.AddQuestion("Host.Example", kDnsTypeA, 0x8001, true);

    TBytes soa = nameBytes("ns.example");
    TBytes rname = nameBytes("admin.example");
    soa.insert(soa.end(), rname.begin(), rname.end());
    TBytes soaNumbers = Wire().lng(2026122101).lng(7200).lng(900).lng(1209600).lng(300).bytes;
    soa.insert(soa.end(), soaNumbers.begin(), soaNumbers.end());
    TBytes mx = Wire().word(10).name("mail.example").bytes;
    TBytes srv = Wire().word(1).word(5).word(5060).name("sip.example").bytes;
    TBytes txt = Wire().byte(3).text("one").byte(0).byte(5).text("three").bytes;

    message.Answers.push_back(record("host.example", kDnsTypeA, {10, 0, 0, 1}));
    message.Answers.back().CacheFlush = true;
    message.Answers.push_back(record("host.example", kDnsTypeAAAA,
                                     {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    message.Answers.push_back(record("example", kDnsTypeMX, mx));
    message.Answers.push_back(record("_sip._udp.example", kDnsTypeSRV, srv));
    message.Answers.push_back(record("example", kDnsTypeTXT, txt));
    message.Answers.push_back(
        record("1.0.0.10.in-addr.arpa", kDnsTypePTR, nameBytes("host.example")));
    message.Authority.push_back(record("example", kDnsTypeSOA, soa));
    message.Additional.push_back(record("example", 99, {1, 2, 3}));
    message.SetEdns(1232, true);
    message.Additional.back().RData = Wire().word(10).word(2).raw({0xAA, 0xBB}).bytes;

    TBytes wire;
    message.Encode(wire);
    TCorvaneDnsMessage read;
    ASSERT_EQ(read.Decode(wire.data(), wire.size()), kDnsErrorNone) << read.ErrorText;

    EXPECT_EQ(read.Id, 0xBEEF);
    EXPECT_EQ(read.GetFlagsWord(), message.GetFlagsWord());
    EXPECT_EQ(read.Opcode, 2);
    EXPECT_EQ(read.Rcode, 3);
    ASSERT_EQ(read.Questions.size(), 1u);
    EXPECT_EQ(read.Questions[0].Name, "Host.Example");
    EXPECT_EQ(read.Questions[0].Class, 1);
    EXPECT_TRUE(read.Questions[0].UnicastResponse);

    ASSERT_EQ(read.Answers.size(), 6u);
    EXPECT_EQ(read.Answers[0].Address, "10.0.0.1");
    EXPECT_TRUE(read.Answers[0].CacheFlush);
    EXPECT_EQ(read.Answers[0].Class, 1);
    EXPECT_EQ(read.Answers[0].Ttl, 3600u);
    EXPECT_EQ(read.Answers[1].Address, "2001:db8::1");
    EXPECT_EQ(read.Answers[2].Priority, 10);
    EXPECT_EQ(read.Answers[2].Target, "mail.example");
    EXPECT_EQ(read.Answers[3].Priority, 1);
    EXPECT_EQ(read.Answers[3].Weight, 5);
    EXPECT_EQ(read.Answers[3].Port, 5060);
    EXPECT_EQ(read.Answers[3].Target, "sip.example");
    EXPECT_EQ(read.Answers[4].Texts, (TCorvaneDnsTextArray{"one", "", "three"}));
    EXPECT_EQ(read.Answers[5].Target, "host.example");
    EXPECT_EQ(read.Answers[5].RData, nameBytes("host.example"));

    ASSERT_EQ(read.Authority.size(), 1u);
    const TCorvaneDnsSoa& readSoa = read.Authority[0].Soa;
    EXPECT_EQ(readSoa.MName, "ns.example");
    EXPECT_EQ(readSoa.RName, "admin.example");
    EXPECT_EQ(readSoa.Serial, 2026122101u);
    EXPECT_EQ(readSoa.Refresh, 7200u);
    EXPECT_EQ(readSoa.Retry, 900u);
    EXPECT_EQ(readSoa.Expire, 1209600u);
    EXPECT_EQ(readSoa.Minimum, 300u);

    ASSERT_EQ(read.Additional.size(), 2u);
    EXPECT_EQ(read.Additional[0].RData, (TBytes{1, 2, 3}));
    EXPECT_EQ(TypeName(read.Additional[0].Type), "TYPE99");
    const TCorvaneDnsRecord& opt = read.Additional[1];
    EXPECT_EQ(opt.Class, 1232);
    EXPECT_EQ(opt.Ttl, 0x8000u);
    EXPECT_FALSE(opt.CacheFlush);
    ASSERT_EQ(opt.Options.size(), 1u);
    EXPECT_EQ(opt.Options[0].Code, 10);
    EXPECT_EQ(opt.Options[0].Data, (TBytes{0xAA, 0xBB}));
}

TEST(CorvaneDnsProtocolTest, ReadsCompressedNamesAndStopsAfterTheFirstPointer) {
    // A PTR reply as a server sends it: the answer's name points at the question, its RDATA
    // holds a label followed by a pointer into the question name.
    Wire w;
    w.header(0x1234, 0x8180, 1, 2);
    size_t questionName = w.size();
    w.name("4.3.2.1.in-addr.arpa").word(kDnsTypePTR).word(1);
    size_t hostLabel = 0;
    w.pointer(uint16_t(questionName)).rr(kDnsTypePTR, 7);
    hostLabel = w.size();
    w.byte(4).text("host").pointer(uint16_t(questionName + 8)); // "in-addr.arpa"
    w.pointer(uint16_t(hostLabel)).rr(kDnsTypeA, 4).raw({1, 2, 3, 4});

    TCorvaneDnsMessage message;
    auto result = decode(w.bytes, message);
    ASSERT_EQ(result.kind, kDnsErrorNone) << result.text;
    ASSERT_EQ(message.Answers.size(), 2u);
    EXPECT_EQ(message.Answers[0].Name, "4.3.2.1.in-addr.arpa");
    EXPECT_EQ(message.Answers[0].Target, "host.in-addr.arpa");
    EXPECT_EQ(message.Answers[1].Name, "host.in-addr.arpa");
    EXPECT_EQ(message.Answers[1].Address, "1.2.3.4");
    EXPECT_EQ(FindRecordOfType(message.Answers, kDnsTypeA, -5), 1);
    EXPECT_EQ(FindRecordOfType(message.Answers, kDnsTypePTR, 1), -1);
}

TEST(CorvaneDnsProtocolTest, CraftedRepliesEndWithTheirKindAndText) {
    // A chain of backward pointers kept inside the RDATA of an unknown type, and a second
    // record whose name enters it from the far end.
    auto pointerChain = [](int chainPointers) {
        Wire w;
        w.header(1, 0x8000, 0, 2).byte(0).rr(99, uint16_t(1 + 2 * chainPointers));
        const uint16_t root = 23;
        w.byte(0);
        for (int i = 0; i < chainPointers; ++i)
            w.pointer(uint16_t(i == 0 ? root : root + 1 + 2 * (i - 1)));
        w.pointer(uint16_t(w.size() - 2)).rr(kDnsTypeA, 4).raw({1, 2, 3, 4});
        return w;
    };
    Wire longChain = pointerChain(64); // 65 pointers in one name
    Wire okChain = pointerChain(63);   // 64 are fine

    Wire overLong; // 256 bytes on the wire
    overLong.header(1, 0x8000, 1, 0);
    for (int i = 0; i < 3; ++i)
        overLong.byte(63).text(std::string(63, 'a'));
    overLong.byte(62).text(std::string(62, 'b')).byte(0).word(1).word(1);

    Wire manyTexts;
    manyTexts.header(1, 0x8000, 0, 1).byte(0).rr(kDnsTypeTXT, 257);
    for (int i = 0; i < 257; ++i)
        manyTexts.byte(0);
    Wire manyOptions;
    manyOptions.header(1, 0x8000, 0, 0, 0, 1).byte(0).rr(kDnsTypeOPT, 65 * 4);
    for (int i = 0; i < 65; ++i)
        manyOptions.word(uint16_t(i)).word(0);

    const struct {
        const char* name;
        TBytes bytes;
        uint8_t kind;
        const char* text;
    } cases[] = {
        {"11 bytes", TBytes(11, 0), kDnsErrorTruncated, "shorter than a DNS header"},
        {"10 answers in 50 bytes",
         Wire().header(1, 0x8000, 0, 10).text(std::string(50, '\0')).bytes, kDnsErrorTruncated,
         "section claims 10 entries the message cannot hold"},
        {"questions past the end", Wire().header(1, 0x8000, 2, 0).name("a").word(1).word(1).bytes,
         kDnsErrorTruncated, "section claims 2 entries the message cannot hold"},
        {"pointer to itself", Wire().header(1, 0x8000, 1, 0).pointer(12).word(1).word(1).bytes,
         kDnsErrorBadPointer, "compression pointer at 12 aims forward to 12"},
        {"pointer forward",
         Wire().header(1, 0x8000, 1, 0).pointer(20).raw({0, 0, 1, 0, 1, 0, 0, 0}).bytes,
         kDnsErrorBadPointer, "compression pointer at 12 aims forward to 20"},
        {"pointer back to the start of its own name",
         Wire()
             .header(1, 0x8000, 1, 1)
             .byte(1)
             .text("a")
             .pointer(12)
             .word(1)
             .word(1)
             .pointer(13)
             .rr(1, 4)
             .raw({1, 2, 3, 4})
             .bytes,
         kDnsErrorBadPointer, "compression pointer at 14 aims forward to 12"},
        {"65 pointers", longChain.bytes, kDnsErrorBadPointer, "too many compression pointers"},
        {"reserved label type",
         Wire().header(1, 0x8000, 1, 0).byte(0x40).raw({0, 0, 1, 0, 1}).bytes, kDnsErrorMalformed,
         "reserved label type $40"},
        {"reserved label type 0x80",
         Wire().header(1, 0x8000, 1, 0).byte(0x80).raw({0, 0, 1, 0, 1}).bytes, kDnsErrorMalformed,
         "reserved label type $80"},
        {"label past the end",
         Wire().header(1, 0x8000, 1, 0).byte(10).text("abc").raw({0, 1}).bytes, kDnsErrorTruncated,
         "label runs past the end of the message"},
        {"name past the end",
         Wire().header(1, 0x8000, 1, 0).byte(1).text("a").byte(1).text("b").byte(1).text("c").bytes,
         kDnsErrorTruncated, "name runs past the end of the message"},
        {"pointer cut in half",
         Wire().header(1, 0x8000, 0, 0, 1, 0).byte(9).text("ninebytes").byte(0xC0).bytes,
         kDnsErrorTruncated, "compression pointer is cut in half"},
        {"name of 256 bytes", overLong.bytes, kDnsErrorLimit, "name exceeds 255 bytes"},
        {"A with RDLENGTH 5",
         Wire().header(1, 0x8000, 0, 1).byte(0).rr(kDnsTypeA, 5).raw({1, 2, 3, 4, 5}).bytes,
         kDnsErrorMalformed, "A record RDATA is not 4 bytes"},
        {"AAAA with RDLENGTH 4",
         Wire().header(1, 0x8000, 0, 1).byte(0).rr(kDnsTypeAAAA, 4).raw({1, 2, 3, 4}).bytes,
         kDnsErrorMalformed, "AAAA record RDATA is not 16 bytes"},
        {"RDLENGTH past the end",
         Wire().header(1, 0x8000, 0, 1).byte(0).rr(kDnsTypeA, 4).raw({1, 2}).bytes,
         kDnsErrorTruncated, "message ends mid-field"},
        {"record header cut", Wire().header(1, 0x8000, 0, 1).name("a").word(1).word(1).lng(0).bytes,
         kDnsErrorTruncated, "message ends mid-field"},
        {"MX shorter than its contents",
         Wire().header(1, 0x8000, 0, 1).byte(0).rr(kDnsTypeMX, 3).word(10).name("mx").bytes,
         kDnsErrorMalformed, "MX RDATA overruns its RDLENGTH"},
        {"PTR name after an RDLENGTH of 0",
         Wire().header(1, 0x8000, 0, 1).byte(0).rr(kDnsTypePTR, 0).name("x").bytes,
         kDnsErrorMalformed, "PTR RDATA overruns its RDLENGTH"},
        {"SOA numbers past the end",
         Wire().header(1, 0x8000, 0, 1).byte(0).rr(kDnsTypeSOA, 6).raw({0, 0, 0, 0, 0, 0}).bytes,
         kDnsErrorTruncated, "message ends mid-field"},
        {"TXT string overruns",
         Wire().header(1, 0x8000, 0, 1).byte(0).rr(kDnsTypeTXT, 3).byte(5).text("ab").bytes,
         kDnsErrorMalformed, "TXT character-string overruns its RDATA"},
        {"257 TXT strings", manyTexts.bytes, kDnsErrorLimit, "too many TXT character-strings"},
        {"EDNS option header cut",
         Wire().header(1, 0x8000, 0, 0, 0, 1).byte(0).rr(kDnsTypeOPT, 3).raw({0, 1, 0}).bytes,
         kDnsErrorMalformed, "EDNS option header overruns its RDATA"},
        {"EDNS option data cut",
         Wire()
             .header(1, 0x8000, 0, 0, 0, 1)
             .byte(0)
             .rr(kDnsTypeOPT, 6)
             .word(1)
             .word(5)
             .raw({1, 2})
             .bytes,
         kDnsErrorMalformed, "EDNS option data overruns its RDATA"},
        {"65 EDNS options", manyOptions.bytes, kDnsErrorLimit, "too many EDNS options"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCorvaneDnsMessage message;
        message.Id = 7;
        auto result = decode(c.bytes, message);
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(message.ErrorKind, c.kind);
        EXPECT_EQ(message.Id, 0);
        EXPECT_TRUE(message.Questions.empty());
        EXPECT_TRUE(message.Answers.empty());
        EXPECT_TRUE(message.Additional.empty());
    }

    TCorvaneDnsMessage message;
    auto result = decode(okChain.bytes, message);
    EXPECT_EQ(result.kind, kDnsErrorNone) << result.text;
    result = decode(Wire().header(9, 0, 0, 0).text("trailing bytes").bytes, message);
    EXPECT_EQ(result.kind, kDnsErrorNone) << result.text;
    EXPECT_EQ(message.Id, 9);
}

TEST(CorvaneDnsProtocolTest, NameLimitsHoldOnWritingAndReading) {
    std::string label63(63, 'a');
    std::string name255 = label63 + "." + label63 + "." + label63 + "." + std::string(61, 'b');
    std::string name256 = label63 + "." + label63 + "." + label63 + "." + std::string(62, 'b');
    const struct {
        std::string name;
        const char* error; // empty: writes
    } cases[] = {
        {label63, ""},
        {name255, ""},
        {"", ""},
        {".", ""},
        {"a.b.", ""},
        {std::string(64, 'a'), "has an empty or over-long label"},
        {name256, "exceeds 255 bytes"},
        {"a..b", "has an empty or over-long label"},
        {".a", "has an empty or over-long label"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCorvaneDnsMessage message;
        message.AddQuestion(c.name, kDnsTypeA, 1);
        TBytes wire;
        if (*c.error) {
            try {
                message.Encode(wire);
                ADD_FAILURE() << "no exception";
            } catch (const ECorvaneException& e) {
                EXPECT_EQ(e.Message, "DNS name \"" + c.name + "\" " + c.error);
            }
            continue;
        }
        message.Encode(wire);
        TCorvaneDnsMessage read;
        ASSERT_EQ(read.Decode(wire.data(), wire.size()), kDnsErrorNone) << read.ErrorText;
        EXPECT_EQ(read.Questions[0].Name, LabelsToName(NameToLabels(c.name)));
    }
}

TEST(CorvaneDnsProtocolTest, LabelEscapesSurviveTheWire) {
    const struct {
        std::string label; // bytes on the wire
        std::string text;  // presentation form
    } cases[] = {
        {"a.b", "a\\.b"},
        {"back\\slash", "back\\\\slash"},
        {std::string("sp ace\x7f", 7), "sp\\032ace\\127"},
        {std::string("\x00\xff", 2), "\\000\\255"},
        {"plain-Name_1", "plain-Name_1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LabelText(c.label), c.text);
        EXPECT_EQ(NameToLabels(c.text), std::vector<std::string>{c.label});
        TCorvaneDnsMessage message;
        message.AddQuestion(c.text + ".example", kDnsTypePTR, 1);
        TBytes wire;
        message.Encode(wire);
        EXPECT_EQ(wire[12], c.label.size());
        TCorvaneDnsMessage read;
        ASSERT_EQ(read.Decode(wire.data(), wire.size()), kDnsErrorNone);
        EXPECT_EQ(read.Questions[0].Name, c.text + ".example");
    }
    // Escapes that are not three digits up to 255 stand for the next character.
    EXPECT_EQ(NameToLabels("a\\256"), std::vector<std::string>{"a256"});
    EXPECT_EQ(NameToLabels("a\\1b"), std::vector<std::string>{"a1b"});
    EXPECT_EQ(NameToLabels("end\\"), std::vector<std::string>{"end\\"});
    EXPECT_TRUE(NameToLabels("").empty());
    EXPECT_TRUE(NameToLabels(".").empty());
}

TEST(CorvaneDnsProtocolTest, WriterRefusesWhatTheHeaderCannotHold) {
    TCorvaneDnsMessage message;
    message.Answers.push_back(record("big", kDnsTypeTXT, TBytes(65536, 0)));
    try {
        TBytes wire;
        message.Encode(wire);
        ADD_FAILURE() << "no exception";
    } catch (const ECorvaneException& e) {
        EXPECT_EQ(e.Message, "TXT RDATA is 65536 bytes; RDLENGTH holds at most 65535");
    }
    message.Clear();
    message.Authority.resize(65536);
    try {
        TBytes wire;
        message.Encode(wire);
        ADD_FAILURE() << "no exception";
    } catch (const ECorvaneException& e) {
        EXPECT_EQ(e.Message, "65536 authority records; the header count holds at most 65535");
    }
    message.Clear();
    message.AddQuestion("a", 1, 1);
    try {
        message.SetQuestionUnicast(1, true);
        ADD_FAILURE() << "no exception";
    } catch (const ERangeError& e) {
        EXPECT_EQ(e.Message, "question index 1 out of range (1 present)");
    }
}

TEST(CorvaneDnsProtocolTest, HeaderFlagsAndEdns) {
    TCorvaneDnsMessage message;
    message.SetFlagsWord(0xFFFF);
    EXPECT_EQ(message.GetFlagsWord(), 0xFFFF & ~0x0040); // Z is dropped
    EXPECT_EQ(message.Opcode, 15);
    EXPECT_EQ(message.Rcode, 15);
    message.SetFlagsWord(0x8400);
    EXPECT_TRUE(message.Flags.QR);
    EXPECT_TRUE(message.Flags.AA);
    EXPECT_FALSE(message.Flags.TC);

    message.Clear();
    message.Additional.push_back(record("x", kDnsTypeA, {1, 2, 3, 4}));
    message.SetEdns(4096, true);
    message.SetEdns(1232, false);
    ASSERT_EQ(message.Additional.size(), 2u);
    EXPECT_EQ(message.Additional[1].Class, 1232);
    EXPECT_EQ(message.Additional[1].Ttl, 0u);
    message.RemoveEdns();
    ASSERT_EQ(message.Additional.size(), 1u);
    EXPECT_EQ(message.Additional[0].Type, kDnsTypeA);

    TBytes wire;
    message.AddQuestion("a", 1, 1);
    message.SetQuestionUnicast(0, true);
    message.Encode(wire);
    EXPECT_EQ(wire[12 + 3 + 2], 0x80); // class field top bit
}

TEST(CorvaneDnsProtocolTest, AddressTexts) {
    auto v6 = [](const std::string& text) {
        uint8_t bytes[16];
        EXPECT_TRUE(ParseIPv6(text, bytes)) << text;
        return FormatIPv6(bytes, 16);
    };
    EXPECT_EQ(v6("::"), "::");
    EXPECT_EQ(v6("::ffff:10.0.0.1"), "::ffff:10.0.0.1");
    EXPECT_EQ(v6("1:0:0:2:0:0:0:3"), "1:0:0:2::3");
    EXPECT_EQ(v6("1:0:0:2:3:0:0:4"), "1::2:3:0:0:4");
    EXPECT_EQ(v6("2001:DB8:0:0:1:0:0:1"), "2001:db8::1:0:0:1");
    EXPECT_EQ(v6("1:2:3:4:5:6:7:0"), "1:2:3:4:5:6:7:0");
    EXPECT_EQ(v6("fe80::1"), "fe80::1");
    EXPECT_EQ(v6("::1.2.3.4"), "::102:304");
    EXPECT_EQ(v6("1::"), "1::");
    EXPECT_EQ(FormatIPv6(reinterpret_cast<const uint8_t*>("short"), 5), "");

    const char* badV6[] = {"",
                           ":1::2",
                           "1:2",
                           "1::2::3",
                           "12345::",
                           "fe80::1%eth0",
                           "1:",
                           "::g",
                           "1:2:3:4:5:6:7:8:9",
                           "1:2:3:4:5:6:7:8::",
                           ":::",
                           "1.2.3.4",
                           "1:2:3:4:5:6:7:1.2.3.4",
                           "::1.2.3"};
    for (const char* text : badV6) {
        SCOPED_TRACE(text);
        uint8_t bytes[16];
        EXPECT_FALSE(ParseIPv6(text, bytes));
    }
    const char* badV4[] = {"",         "1.2.3",      "1.2.3.4.5", "256.1.1.1", "1..2.3",
                           "1.2.3.4.", "1.2.3.0004", " 1.2.3.4",  "a.b.c.d"};
    for (const char* text : badV4) {
        SCOPED_TRACE(text);
        uint8_t bytes[4];
        EXPECT_FALSE(ParseIPv4(text, bytes));
    }

    EXPECT_EQ(ReverseName("192.168.1.20"), "20.1.168.192.in-addr.arpa");
    EXPECT_EQ(ReverseName("010.001.1.1"), "1.1.1.10.in-addr.arpa");
    std::string expected = "1.0.";
    for (int i = 0; i < 22; ++i)
        expected += "0.";
    expected += "8.b.d.0.1.0.0.2.ip6.arpa";
    EXPECT_EQ(ReverseName("2001:db8::1"), expected);
    EXPECT_EQ(ReverseName("host.example"), "");
}

TEST(CorvaneDnsProtocolTest, QuestionComparisonIgnoresCaseAndUnicastBit) {
    TCorvaneDnsQuestionArray a = {{"Host.Example", 12, 1, false}};
    TCorvaneDnsQuestionArray b = {{"host.EXAMPLE", 12, 1, true}};
    EXPECT_TRUE(SameQuestions(a, b));
    b[0].Type = 1;
    EXPECT_FALSE(SameQuestions(a, b));
    b[0] = {"host.example", 12, 3, false};
    EXPECT_FALSE(SameQuestions(a, b));
    b[0] = {"host.exampl", 12, 1, false};
    EXPECT_FALSE(SameQuestions(a, b));
    EXPECT_FALSE(SameQuestions(a, {}));
    EXPECT_FALSE(SameNameText("\xC4", "\xE4")); // only ASCII folds
}
