/*
 * Checks the ASN.1 schema compiler, the raw and text readers and the document wrapper against
 * hand-built DER and against OpenSSL. Schema texts are compiled first, then short byte strings are
 * loaded through built-in schemas and read back by element name. A mismatch is told apart from an
 * error: a load returns false for content that does not fit the schema and raises for an encoding
 * it cannot accept, while the document constructor raises in both cases. The helpers at the top
 * turn exceptions into comparable codes or strings. The last tests walk real certificates and need
 * the vectors folder.
 */
#include "Corvane.Crypto.Asn1.h"

#include "Corvane.Crypto.Support.h"
#include "Corvane.Crypto.h"
#include "CryptoVectors.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <dirent.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <thread>

using CryptoVectors::CryptoErrorOf;
using CryptoVectors::Hex;
using CryptoVectors::ToHex;

namespace {

// What Read gives with the local zone set to UTC; the zone is put back afterwards.
std::string textInUtc(const std::function<std::string()>& read) {
    const char* old = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer getenv returned. The pointer itself
    // is later tested only for null, so a TZ that was unset is removed again and one that was set
    // to an empty string stays set.
    const std::string saved = old ? old : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // The value has to be read between the two tzset calls, since the C library takes over a
    // changed TZ there. TZ belongs to the whole process, so nothing else may depend on the local
    // zone meanwhile.
    const std::string text = read();
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    return text;
}

// Returns the code of the crypto error the action raises. An action that raises nothing fails the
// test here, and seInternalError is returned so that a comparison with another code fails too.
// Exceptions of other types pass through.
TCorvaneCryptoErrorCode codeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ECorvaneCryptoError& e) {
        return e.ErrorCode;
    }
    ADD_FAILURE() << "no exception";
    return seInternalError;
}

// Files below folder with the given ending, sorted.
std::vector<std::string> filesEnding(const std::string& folder, const std::string& ending) {
    std::vector<std::string> files;
    // A folder that cannot be opened gives an empty list and no failure, so callers that need
    // files must check that they got some.
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // Without this skip the recursion below would enter the same folder again through "."
            // and climb out of it through "..".
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "/" + name;
            if (entry->d_type == DT_DIR)
                for (auto& f : filesEnding(path, ending))
                    files.push_back(f);
            else if (name.size() > ending.size() &&
                     name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                files.push_back(path);
        }
        closedir(dir);
    }
    // readdir gives no fixed order. Sorting the full paths makes the order in which certificates
    // are visited, and so the list of refusals, the same on each run.
    std::sort(files.begin(), files.end());
    return files;
}

TBytes fileBytes(const std::string& path) {
    const std::string text = TestSupport::ReadFile(path);
    return TBytes(text.begin(), text.end());
}

// Compiles a schema text into a fresh root.
std::unique_ptr<TCorvaneCryptoRootLexemInfo> compile(const std::string& text) {
    auto root = std::make_unique<TCorvaneCryptoRootLexemInfo>();
    // Schema positions count from one: the range runs from 1 to the text length, so the whole text
    // is compiled.
    TCorvaneCryptoASN1Compiler::CompileSchema(text, 1, text.size(), *root);
    return root;
}

// "<code> <message>" of the crypto error the action raises; empty when it raises none.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ECorvaneCryptoError& e) {
        // The code is written as its number, so an expected string such as "0 ASN.1 value is too
        // large for this platform" pins both code and message in one comparison.
        return std::to_string(int(e.ErrorCode)) + " " + e.Message;
    }
    return {};
}

// The code is taken from the enumeration here, while the next constant spells out its 0. A
// renumbering of the error codes would therefore be followed here but not there.
const std::string kBadData =
    std::to_string(int(seInvalidDataFormat)) + " The input data has an invalid format";
const std::string kOutOfRange = "0 ASN.1 data size exceeds the supported range";

// A memory stream that reports the position and size it is told, whatever it holds.
class TMisreportingStream : public TMemoryStream {
public:
    TMisreportingStream(std::string bytes, int64_t position, int64_t size)
        : TMemoryStream(std::move(bytes)), m_reportedPosition(position), m_reportedSize(size) {}
    // Position and size are fixed at construction and do not follow reads or SetPosition. The
    // bytes still come from the base class, so a claimed size larger than the content makes a read
    // fall short.
    int64_t GetPosition() const override { return m_reportedPosition; }
    int64_t GetSize() const override { return m_reportedSize; }

private:
    int64_t m_reportedPosition, m_reportedSize;
};

std::string asText(const TBytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Wraps content in a SEQUENCE for the choice schema, whose ANY alternative checks any type.
TBytes inSequence(const TBytes& tlv) {
    // Two header bytes are added: the SEQUENCE tag and a short-form length. One length byte holds
    // at most 127 in this form, so the wrapped element must not be longer. Example: 02 02 00 80
    // becomes 30 04 02 02 00 80.
    TBytes out(tlv.size() + 2);
    out[0] = 0x30;
    out[1] = uint8_t(tlv.size());
    std::copy(tlv.begin(), tlv.end(), out.begin() + 2);
    return out;
}

} // namespace

TEST(CorvaneCryptoAsn1Test, SchemaCompilation) {
    auto simple = compile("\"When\" CHOICE {UTCTIME, GENTIME}");
    ASSERT_EQ(simple->Children.size(), 1u);
    EXPECT_EQ(simple->Children[0]->Location.DataType, dtSimpleChoice);
    // The allowed types are a bit set indexed by data type, so membership is tested with a shift
    // and the order of the alternatives in the text does not matter.
    EXPECT_EQ(simple->Children[0]->AllowedTypes, (1u << dtUTCTime) | (1u << dtGeneralizedTime));
    EXPECT_EQ(simple->Children[0]->Name, "When");
    // A SEQ or an ANY among the alternatives is enough to make a full dtChoice. The pair of plain
    // time types above stays a dtSimpleChoice.
    for (const char* text : {"CHOICE { INT, SEQ { INT } }", "CHOICE { INT, ANY }"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(compile(text)->Children[0]->Location.DataType, dtChoice);
    }
    // Context tags start at 0x80, and 0x20 is added for constructed encodings. An explicit tag
    // wraps a whole element and is constructed, so [3] gives 0xA3. An implicit tag keeps the form
    // of the type it replaces: BIT is primitive and gives 0x81, SEQ is constructed and gives 0xA0.
    auto tagged = compile("[3] SEQ[] { INT }, [1] IMPLICIT BIT, [0] IMPLICIT SEQ { INT }");
    EXPECT_EQ(tagged->Children[0]->Tag, 0xA3);
    EXPECT_NE(dynamic_cast<TCorvaneCryptoArrayLexemInfo*>(tagged->Children[0].get()), nullptr);
    EXPECT_EQ(tagged->Children[1]->Tag, 0x81);
    EXPECT_EQ(tagged->Children[2]->Tag, 0xA0);
    EXPECT_EQ(compile("OID(1.2.3)")->Children[0]->Has(lfAbsent), false);
    // Among these are an IMPLICIT with no tag to apply, an IMPLICIT on ANY, which has no tag of
    // its own to replace, and names, brackets and braces left open. They must end in an error and
    // not in a partly built tree.
    const char* bad[] = {"IMPLICIT INT", "[1] IMPLICIT ANY", "SEQ", "\"open SEQ {}",
                         "[2 INT",       "optional INT",     "SEQ[ { INT }", "WHATEVER",
                         "SEQ { INT"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_EQ(codeOf([&] { compile(text); }), seInvalidDataFormat);
    }
    EXPECT_EQ(TCorvaneCryptoASN1Compiler::KeywordToDataType("CHOICE"), dtChoice);
    EXPECT_EQ(TCorvaneCryptoASN1Compiler::TagToDataType(0x30), dtSequence);
    EXPECT_EQ(codeOf([] { TCorvaneCryptoASN1Compiler::TagToDataType(0x07); }), seInvalidDataFormat);
}

TEST(CorvaneCryptoAsn1Test, BuiltInSchemasCompileWithTheirChoices) {
    // The loop relies on the description values being contiguous, with these two as first and
    // last. A description placed outside that range is not compiled here.
    for (uint8_t d = asn1_CERTIFICATE_DESC; d <= asn1_WRAPPED_CHOICE_DESC; ++d) {
        SCOPED_TRACE(int(d));
        EXPECT_NO_THROW(TCorvaneCryptoASN1Compiler::CloneSchema(TCorvaneCryptoASN1Description(d)));
    }
    auto cert = TCorvaneCryptoASN1Compiler::CloneSchema(asn1_CERTIFICATE_DESC);
    EXPECT_EQ(cert->FindLexem("NotBefore")->Location.DataType, dtSimpleChoice);
    EXPECT_EQ(cert->FindLexem("extensions")->Tag, 0xA3);
    auto choice = TCorvaneCryptoASN1Compiler::CloneSchema(asn1_WRAPPED_CHOICE_DESC);
    EXPECT_EQ(choice->FindLexem("Value")->Location.DataType, dtChoice);
    EXPECT_EQ(choice->FindLexem("Value")->Tag, 0xA0);
    EXPECT_EQ(CryptoErrorOf([&] { cert->FindLexem("Nope"); }),
              "ASN.1 element 'Nope' was not found");
}

// Content rules, each row one DER element inside a SEQUENCE read by the choice schema (INTEGER
// goes to its INT alternative, every other type to ANY, which still checks its content).
TEST(CorvaneCryptoAsn1Test, DerStrictness) {
    const struct {
        const char* name;
        // Bit strings start with the count of unused low bits, which must be zero. With 03 08 the
        // last three bits of 0000 1000 are clear and the value loads; with 03 04 bit 2 of 0000
        // 0100 is set and it does not. An INTEGER takes a leading 00 only if the next byte has its
        // top bit set, hence 00 80 but not 00 7F.
        const char* tlv;
        // Zero stands for an element whose framing is readable but whose content breaks a rule of
        // its type, so the schema does not match. Minus one stands for input that raises, such as
        // an indefinite length, a length not in its shortest form or a malformed object
        // identifier.
        int expected; // 1 loads, 0 does not match, -1 raises seInvalidDataFormat
    } cases[] = {
        {"integer 00 7F redundant zero", "0202007f", 0},
        {"integer 00 80", "02020080", 1},
        {"integer FF 80 redundant sign", "0202ff80", 0},
        {"integer 00", "020100", 1},
        {"empty integer", "0200", 0},
        {"boolean 01", "010101", 0},
        {"boolean FF", "0101ff", 1},
        {"boolean of two bytes", "010200ff", 0},
        {"bit string 03 08", "03020308", 1},
        {"bit string 03 04 (unused bit set)", "03020304", 0},
        {"bit string single byte 01", "030101", 0},
        {"bit string unused count 8", "03020800", 0},
        {"null with content", "050100", 0},
        {"short length in long form", "0281050102030405", -1},
        {"indefinite length", "0280", -1},
        {"long length with leading zero", "028200800102", -1},
        {"oid 2.999", "06028837", 1},
        {"oid starting with 80", "0602802a", -1},
        {"oid cut short", "06022a86", -1},
        {"printable string with *", "13012a", 0},
        {"printable string", "130141", 1},
        {"ia5 string with 0x80", "160180", 0},
        {"utf8 overlong", "0c02c080", 0},
        {"bmp string of odd length", "1e0100", 0},
        {"bmp string with a surrogate", "1e02d800", 0},
        {"universal string of 6 bytes", "1c06000000410000", -1},
        {"universal string", "1c0400000041", 1},
        {"utc time", "170d3439313233313233353935395a", 1},
        {"utc time without Z", "170d34393132333132333539353930", -1},
        {"utc time of 13 Feb 30", "170d3439303233303030303030305a", -1},
        {"high tag number below 31", "1f1e00", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new compiler for each row keeps a tree loaded by one row from hiding a failure in the
        // next.
        TCorvaneCryptoASN1Compiler compiler;
        const TBytes data = inSequence(Hex(c.tlv));
        if (c.expected < 0) {
            EXPECT_EQ(codeOf([&] { (void)compiler.Load(asn1_COMPLEX_CHOICE_DESC, data); }),
                      seInvalidDataFormat);
        } else {
            // Starts as false so that a load that throws leaves a defined value for the comparison
            // below.
            bool loaded = false;
            EXPECT_NO_THROW(loaded = compiler.Load(asn1_COMPLEX_CHOICE_DESC, data));
            EXPECT_EQ(loaded, c.expected == 1);
        }
    }
    TCorvaneCryptoASN1Compiler compiler;
    ASSERT_TRUE(compiler.Load(asn1_COMPLEX_CHOICE_DESC, inSequence(Hex("02020080"))));
    // The 00 in front of 80 only keeps the number positive. ReadInteger drops it and returns the
    // magnitude, here the single byte 80.
    EXPECT_EQ(compiler.GetElement("IntegerValue")->ReadInteger(), (TBytes{0x80}));
    // Asking for the choice by its own name gives the alternative that matched, so the name of the
    // returned element tells which one was taken.
    EXPECT_EQ(compiler.GetElement("Value")->Name, "IntegerValue");
    ASSERT_TRUE(compiler.Load(asn1_COMPLEX_CHOICE_DESC, inSequence(Hex("06028837"))));
    // The first two arcs share one number. 88 37 decodes to 8 * 128 + 55 = 1079, and as the first
    // arc 2 accounts for 80 of it, the second arc is 999. A decoder that limits the second arc to
    // 39 would get this wrong.
    EXPECT_EQ(compiler.GetElement("OpaqueValue")->ReadOid(), "2.999");
    ASSERT_TRUE(compiler.Load(asn1_COMPLEX_CHOICE_DESC,
                              inSequence(Hex("06092a864886f70d010101"))));
    EXPECT_EQ(compiler.GetElement("OpaqueValue")->ReadOid(), "1.2.840.113549.1.1.1");
}

TEST(CorvaneCryptoAsn1Test, TimesAndStrings) {
    TCorvaneCryptoASN1Compiler compiler;
    // Two-digit years split at 50: 49 is read as 2049 and 50, further down, as 1950. This value is
    // one second before midnight UTC at the end of the year, so in a zone east of UTC the local
    // result already lies in 2050.
    ASSERT_TRUE(compiler.Load(asn1_UTC_TIME_DESC, inSequence(Hex("170d3439313233313233353935395a"))));
    const TDateTimeParts late = DateTime::DecodeDateTime(compiler.GetElement("Value")->ReadDateTime());
    EXPECT_TRUE(late.Year == 2049 || late.Year == 2050) << late.Year; // local zone may roll over
    // Noon on the first of January leaves room for the zone offset, so the local year is 1950
    // wherever the test runs and can be compared exactly.
    ASSERT_TRUE(compiler.Load(asn1_UTC_TIME_DESC, inSequence(Hex("170d3530303130313132303030305a"))));
    EXPECT_EQ(DateTime::DecodeDateTime(compiler.GetElement("Value")->ReadDateTime()).Year, 1950);
    // Built by hand, without a compiler or source bytes: the reader takes the content from Data.
    // The text is a generalized time with half a second, which is refused as not convertible and
    // not rounded.
    TCorvaneCryptoLexemData fractional;
    fractional.DataType = dtGeneralizedTime;
    fractional.Data = {'2', '0', '2', '0', '0', '1', '0', '1', '0', '0', '0', '0', '0', '0',
                       '.', '5', 'Z'};
    fractional.Size = int64_t(fractional.Data.size());
    EXPECT_EQ(codeOf([&] { Corvane::Crypto::Asn1::ReadDateTime(nullptr, fractional); }),
              seCannotConvert);
    ASSERT_TRUE(compiler.Load(asn1_STRING_DESC, inSequence(Hex("1e0400480069"))));
    EXPECT_EQ(compiler.GetElement("Value")->Location.DataType, dtBMPString);
    EXPECT_EQ(compiler.GetElement("Value")->ReadUnicodeText(), "Hi");
    // The four bytes are the code point 1F600, which lies beyond 16 bits and so becomes four bytes
    // in UTF-8.
    ASSERT_TRUE(compiler.Load(asn1_UNIVERSAL_STRING_DESC, inSequence(Hex("1c040001f600"))));
    EXPECT_EQ(compiler.GetElement("Value")->ReadUnicodeText(), "\xf0\x9f\x98\x80");
    // An INTEGER where a string is expected is a plain mismatch: Load returns false and raises
    // nothing.
    EXPECT_FALSE(compiler.Load(asn1_STRING_DESC, inSequence(Hex("020105"))));
}

// An RSA public key read from a stream: the bytes from its position to its end.
TEST(CorvaneCryptoAsn1Test, LoadsFromAStream) {
    const std::string key = asText(Hex("3006020105020103")); // modulus 5, exponent 3
    // Loaded before each stream so that the modulus tells the trees apart: 7 means the earlier
    // tree is still there, 5 means the stream was read.
    const TBytes earlier = Hex("3006020107020103");          // modulus 7
    const struct {
        const char* name;
        std::string bytes;
        // The key has 8 bytes. Position 8 is still within bounds and leaves nothing to read, which
        // is a mismatch; position 9 is an error. From position 1 the first byte is 06, which is
        // not the SEQUENCE tag.
        int64_t position;
        int expected; // 1 loads, 0 does not match, -1 position out of bounds
    } cases[] = {
        {"key alone", key, 0, 1},
        {"key after two bytes", "xy" + key, 2, 1},
        {"key and a trailing byte", key + '\0', 0, 0},
        {"position inside the key", key, 1, 0},
        {"position at the end", key, int64_t(key.size()), 0},
        {"position past the end", key, int64_t(key.size()) + 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCorvaneCryptoASN1Compiler compiler;
        ASSERT_TRUE(compiler.Load(asn1_RSA_PUBLIC_KEY_PKCS1_DESC, earlier));
        TMemoryStream stream(c.bytes);
        stream.SetPosition(c.position);
        if (c.expected < 0) {
            EXPECT_EQ(errorOf([&] {
                          (void)compiler.LoadFromStream(asn1_RSA_PUBLIC_KEY_PKCS1_DESC, &stream);
                      }),
                      "0 ASN.1 input stream position is out of bounds");
            // The position is checked before the tree is replaced, so a refused stream leaves the
            // earlier key readable.
            EXPECT_EQ(compiler.GetElement("PubMod")->ReadInteger(), TBytes{7});
            continue;
        }
        EXPECT_EQ(compiler.LoadFromStream(asn1_RSA_PUBLIC_KEY_PKCS1_DESC, &stream),
                  c.expected == 1);
        // The stream is read to its end even when the content does not match the schema, so a
        // caller cannot read on from where the ASN.1 element stopped.
        EXPECT_EQ(stream.GetPosition(), int64_t(c.bytes.size()));
        if (c.expected == 1) {
            EXPECT_EQ(compiler.GetElement("PubMod")->ReadInteger(), TBytes{5});
            EXPECT_EQ(compiler.GetElement("PubExp")->ReadInteger(), TBytes{3});
        }
    }

    TCorvaneCryptoASN1Compiler compiler;
    // A negative position gets the same error as one past the end. TMisreportingStream supplies it
    // directly as a reported value.
    TMisreportingStream before(key, -1, int64_t(key.size()));
    EXPECT_EQ(
        errorOf([&] { (void)compiler.LoadFromStream(asn1_RSA_PUBLIC_KEY_PKCS1_DESC, &before); }),
        "0 ASN.1 input stream position is out of bounds");
    // A stream that delivers less than it claims fails with its own error and changes nothing.
    ASSERT_TRUE(compiler.Load(asn1_RSA_PUBLIC_KEY_PKCS1_DESC, earlier));
    // Claims 12 bytes while holding 8, so the read itself fails. The error is the stream's and not
    // a crypto error, which is why errorOf is not used here.
    TMisreportingStream shorter(key, 0, int64_t(key.size()) + 4);
    EXPECT_THROW((void)compiler.LoadFromStream(asn1_RSA_PUBLIC_KEY_PKCS1_DESC, &shorter),
                 EStreamError);
    EXPECT_EQ(compiler.GetElement("PubMod")->ReadInteger(), TBytes{7});

    // Without a stream the tree is the schema's, with nothing read.
    ASSERT_TRUE(compiler.LoadFromStream(asn1_RSA_PUBLIC_KEY_PKCS1_DESC, nullptr));
    EXPECT_TRUE(compiler.Source.empty());
    EXPECT_TRUE(compiler.GetElement("PubMod")->Has(lfAbsent));
    // Loading from the compiler's own copy reads what it held.
    ASSERT_TRUE(compiler.Load(asn1_RSA_PUBLIC_KEY_PKCS1_DESC, Hex("3006020105020103")));
    ASSERT_TRUE(compiler.Load(asn1_RSA_PUBLIC_KEY_PKCS1_DESC, compiler.Source));
    EXPECT_EQ(compiler.GetElement("PubMod")->ReadInteger(), TBytes{5});
}

// Raw reads from a loaded value and from the source bytes, with their limits.
TEST(CorvaneCryptoAsn1Test, RawReadsCheckOffsetAndCount) {
    // An OCTET STRING 01 02 03 at source offset 2, behind two other bytes.
    const TBytes source = Hex("aabb0403010203ff");
    TCorvaneCryptoLexemData fromSource;
    // Position points at the tag, so the content starts at Position + HeaderSize = 4. A read at
    // offset 1 therefore takes source byte 5, which is 02.
    fromSource.Position = 2;
    fromSource.HeaderSize = 2;
    fromSource.Size = 3;
    fromSource.DataType = dtOctetString;
    // With Data filled, reads are served from it and need no source, so the rows using this
    // location pass a null one.
    TCorvaneCryptoLexemData loaded = fromSource;
    loaded.Data = Hex("010203");
    TCorvaneCryptoLexemData farOut = fromSource;
    // Adding the two header bytes to this position would overflow 64 bits. The reader must notice
    // that before it forms an index, and reports it with another error than a plain read past the
    // content.
    farOut.Position = INT64_MAX - 1;

    const struct {
        const char* name;
        const TBytes* source;
        const TCorvaneCryptoLexemData& location;
        // Both are signed so that negative values can be passed. Offset 1 with count 3 would still
        // lie inside the eight source bytes, at 5 to 7, but it goes past the element's own Size of
        // 3 and is refused.
        int64_t offset, count;
        const char* bytes; // hex of what is read, when it succeeds
        std::string error;
    } cases[] = {
        {"loaded, all", nullptr, loaded, 0, 3, "010203", ""},
        {"loaded, tail", nullptr, loaded, 1, 2, "0203", ""},
        {"loaded, nothing at the end", nullptr, loaded, 3, 0, "", ""},
        {"loaded, one too many", nullptr, loaded, 2, 2, nullptr, kBadData},
        {"loaded, negative offset", nullptr, loaded, -1, 1, nullptr, kBadData},
        {"loaded, negative count", nullptr, loaded, 0, -1, nullptr, kBadData},
        {"loaded, offset past 64 bits", nullptr, loaded, INT64_MAX, 1, nullptr, kOutOfRange},
        {"source, all", &source, fromSource, 0, 3, "010203", ""},
        {"source, middle", &source, fromSource, 1, 1, "02", ""},
        {"source, past the content", &source, fromSource, 1, 3, nullptr, kBadData},
        {"no source", nullptr, fromSource, 0, 1, nullptr, kBadData},
        {"source, position past 64 bits", &source, farOut, 0, 1, nullptr, kOutOfRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The filler EE differs from the content bytes, so a byte the read left untouched would
        // show up in the comparison. A negative count gives an empty buffer and still reaches the
        // reader unchanged.
        TBytes dest(c.count > 0 ? size_t(c.count) : 0, 0xEE);
        EXPECT_EQ(errorOf([&] {
                      Corvane::Crypto::Asn1::ReadRaw(c.source, c.location, c.offset, dest.data(),
                                                     c.count);
                  }),
                  c.error);
        // After a failed read the buffer is not compared; the rows make no promise about what it
        // holds.
        if (c.bytes) {
            EXPECT_EQ(ToHex(dest), c.bytes);
        }
    }
}

// ReadText gives the 8-bit byte string, ReadUnicodeText UTF-8; both check the sizes first.
TEST(CorvaneCryptoAsn1Test, TextOfEveryType) {
    const struct {
        const char* name;
        TCorvaneCryptoASN1DataType type;
        const char* content; // hex
        // Differs from the Unicode text in one row: the lone byte E9 is kept by ReadText, but as
        // it is not valid UTF-8 ReadUnicodeText gives the replacement character EF BF BD. A null
        // pointer marks the time row, which is compared with a fixed UTC text instead.
        const char* text;
        const char* unicodeText;
    } cases[] = {
        {"boolean true", dtBoolean, "ff", "True", "True"},
        {"boolean false", dtBoolean, "00", "False", "False"},
        {"integer", dtInteger, "0080", "0080", "0080"},
        {"enumerated", dtEnumerated, "02", "02", "02"},
        {"bit string", dtBit, "03a8", "A8", "A8"},
        {"bit string of one byte", dtBit, "00", "", ""},
        {"null", dtNull, "", "", ""},
        {"oid", dtObjectIdentifier, "2a864886f70d010101", "1.2.840.113549.1.1.1",
         "1.2.840.113549.1.1.1"},
        {"utf8 string", dtUTF8String, "c3a9", "\xc3\xa9", "\xc3\xa9"},
        {"printable string", dtPrintableString, "4869", "Hi", "Hi"},
        {"teletex string with a Latin-1 byte", dtTeletexString, "43e9", "C\xe9", "C\xef\xbf\xbd"},
        {"general string with UTF-8", dtGeneralString, "c3a9", "\xc3\xa9", "\xc3\xa9"},
        {"bmp string", dtBMPString, "00e9", "\xc3\xa9", "\xc3\xa9"},
        {"universal string", dtUniversalString, "0001f600", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {"utc time", dtUTCTime, "3730303130313030303030305a", nullptr, nullptr},
        {"octet string", dtOctetString, "0102ff", "01 02 FF", "01 02 FF"},
        {"sequence", dtSequence, "020105", "02 01 05", "02 01 05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCorvaneCryptoLexemData location;
        location.DataType = c.type;
        location.Data = Hex(c.content);
        // Size must be set to match Data, as the reader works from the location's stated size. For
        // a bit string it includes the leading unused-bit count, which does not appear in the
        // text: 03 A8 gives "A8".
        location.Size = int64_t(location.Data.size());
        if (c.text == nullptr) {
            // Times come out in the local zone, here UTC.
            EXPECT_EQ(textInUtc([&] { return Corvane::Crypto::Asn1::ReadText(nullptr, location); }),
                      "1970-01-01 00:00:00");
            continue;
        }
        EXPECT_EQ(Corvane::Crypto::Asn1::ReadText(nullptr, location), c.text);
        EXPECT_EQ(Corvane::Crypto::Asn1::ReadUnicodeText(nullptr, location), c.unicodeText);
    }

    // Sizes a text could not hold are refused before anything is read.
    const struct {
        TCorvaneCryptoASN1DataType type;
        // Hexadecimal text needs three characters for each byte, less the last space. 715827883
        // bytes give 2147483648 characters, one more than a signed 32-bit length holds. 715827882
        // bytes still fit, so that row passes the size check and fails later because there is no
        // content to read.
        int64_t size;
        std::string error;
    } sizes[] = {
        {dtInteger, int64_t(1) << 62, "0 ASN.1 text value is too large for this platform"},
        {dtIA5String, int64_t(1) << 31, "0 ASN.1 text value is too large for this platform"},
        {dtOctetString, 715827883, "0 ASN.1 hexadecimal text is too large for this platform"},
        {dtOctetString, -1, "0 ASN.1 value is too large for this platform"},
        {dtNull, -1, "0 ASN.1 value is too large for this platform"},
        {dtOctetString, 715827882, kBadData},
    };
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.size);
        TCorvaneCryptoLexemData location;
        location.DataType = c.type;
        // The size is claimed without any Data or source behind it. The errors for sizes out of
        // range therefore have to come from the arithmetic alone, with no attempt to allocate or
        // read.
        location.Size = c.size;
        EXPECT_EQ(errorOf([&] { Corvane::Crypto::Asn1::ReadText(nullptr, location); }), c.error);
        EXPECT_EQ(errorOf([&] { Corvane::Crypto::Asn1::ReadUnicodeText(nullptr, location); }),
                  c.error);
    }
}

TEST(CorvaneCryptoAsn1Test, DocumentOfAnRsaPublicKey) {
    // Format 2 reads the two-integer RSA public key. The bytes are 30 06, then 02 01 05 for the
    // modulus and 02 01 03 for the exponent.
    TCorvaneCryptoAsn1Document key(2, Hex("3006020105020103"));
    EXPECT_EQ(key.ReadInteger("PubMod"), (TBytes{5}));
    EXPECT_EQ(key.ReadInteger("pubexp"), (TBytes{3}));
    EXPECT_EQ(CryptoErrorOf([] { TCorvaneCryptoAsn1Document(11, {}); }), "Unsupported ASN.1 format");
    // The key is complete, but one byte follows it. The document must cover its whole input, so
    // this counts as malformed.
    EXPECT_EQ(CryptoErrorOf([] { TCorvaneCryptoAsn1Document(2, Hex("300602010502010300")); }),
              "The ASN.1 document is malformed");
    EXPECT_EQ(CryptoErrorOf([&] { key.ReadBytes(""); }), "ASN.1 element name must not be empty");
    EXPECT_EQ(CryptoErrorOf([&] { key.ReadBytes("Modulus"); }),
              "ASN.1 element 'Modulus' was not found");
    // An element that exists but has another type gives a conversion error, distinct from the
    // error for an unknown name.
    EXPECT_EQ(codeOf([&] { key.ReadOid("PubMod"); }), seCannotConvert);
    // The length announces two further length bytes and the input ends after one, so it is refused
    // as invalid data.
    EXPECT_EQ(codeOf([] { TCorvaneCryptoAsn1Document(2, Hex("308201")); }),
              seInvalidDataFormat);
}

TEST(CorvaneCryptoAsn1Test, DocumentsOfCertificateExtensions) {
    const struct {
        const char* name;
        uint8_t format;
        const char* der;
        std::function<void(TCorvaneCryptoAsn1Document&)> check;
    } cases[] = {
        {"basicConstraints cA, pathLen 0", 5, "30060101ff020100",
         [](TCorvaneCryptoAsn1Document& d) {
             EXPECT_TRUE(d.ReadBoolean("CA", false));
             EXPECT_EQ(d.ReadInteger("PathLenConstraint"), TBytes{0});
         }},
        {"basicConstraints empty", 5, "3000",
         [](TCorvaneCryptoAsn1Document& d) {
             // An empty SEQUENCE leaves both fields out. ReadBoolean then returns the default
             // passed in, and ReadRaw gives no bytes instead of raising.
             EXPECT_FALSE(d.ReadBoolean("CA", false));
             EXPECT_FALSE(d.IsPresent("PathLenConstraint"));
             EXPECT_TRUE(d.ReadRaw("PathLenConstraint").empty());
         }},
        {"basicConstraints pathLen only", 5, "3003020105",
         [](TCorvaneCryptoAsn1Document& d) {
             // The optional boolean is skipped when the first element is an INTEGER, so the path
             // length lands in its own field and is not taken for a wrong CA value.
             EXPECT_FALSE(d.IsPresent("CA"));
             EXPECT_EQ(d.ReadInteger("PathLenConstraint"), TBytes{5});
         }},
        {"keyUsage", 6, "030205a0",
         [](TCorvaneCryptoAsn1Document& d) { EXPECT_EQ(d.ReadBytes("KeyUsage"), TBytes{0xa0}); }},
        {"extKeyUsage", 7, "301406082b0601050507030106082b06010505070302",
         [](TCorvaneCryptoAsn1Document& d) {
             ASSERT_EQ(d.GetItemCount("KeyPurposes"), 2);
             // An empty name means the item itself; the next line reaches the same kind of value
             // by its name. Items count from zero, so index 2 of two items is refused as a bad
             // argument.
             EXPECT_EQ(d.ReadItemOid("KeyPurposes", 0, ""), "1.3.6.1.5.5.7.3.1");
             EXPECT_EQ(d.ReadItemOid("KeyPurposes", 1, "KeyPurposeId"), "1.3.6.1.5.5.7.3.2");
             EXPECT_EQ(codeOf([&] { d.ReadItemOid("KeyPurposes", 2, ""); }), seInvalidInputArgs);
         }},
        {"GeneralNames", 8, "300e8206612e7465737487047f000001",
         [](TCorvaneCryptoAsn1Document& d) {
             ASSERT_EQ(d.GetItemCount("GeneralNames"), 2);
             // Raw reads include tag and length, which a caller needs here because the tag (82 or
             // 87) tells the kind of name.
             EXPECT_EQ(d.ReadItemRaw("GeneralNames", 0, ""), Hex("8206612e74657374"));
             EXPECT_EQ(d.ReadItemRaw("GeneralNames", 1, "GeneralName"), Hex("87047f000001"));
         }},
        {"subjectKeyIdentifier", 9, "0403010203",
         [](TCorvaneCryptoAsn1Document& d) {
             EXPECT_EQ(d.ReadBytes("KeyIdentifier"), Hex("010203"));
         }},
        {"authorityKeyIdentifier", 10, "30058003010203",
         [](TCorvaneCryptoAsn1Document& d) {
             // ReadBytes gives the content without the header, so the context tag 80 that replaces
             // the OCTET STRING tag does not show.
             EXPECT_EQ(d.ReadBytes("AuthorityKeyIdentifier"), Hex("010203"));
             EXPECT_FALSE(d.IsPresent("AuthorityCertIssuer"));
         }},
        {"authorityKeyIdentifier without key id", 10, "3006a10430023000",
         [](TCorvaneCryptoAsn1Document& d) {
             // The schema knows the element but the input lacks it. That gives empty bytes,
             // whereas a name unknown to the schema raises an error.
             EXPECT_FALSE(d.IsPresent("AuthorityKeyIdentifier"));
             EXPECT_TRUE(d.ReadBytes("AuthorityKeyIdentifier").empty());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCorvaneCryptoAsn1Document doc(c.format, Hex(c.der));
        c.check(doc);
    }
    EXPECT_EQ(CryptoErrorOf([] { TCorvaneCryptoAsn1Document(5, Hex("30030101ff00")); }),
              "The ASN.1 document is malformed");
    EXPECT_EQ(CryptoErrorOf([] { TCorvaneCryptoAsn1Document(7, Hex("3003020101")); }),
              "The ASN.1 document is malformed");
}

// The certificates of the vectors package: its DER files, and the certificates of its PEM files
// in the DER encoding OpenSSL read them from.
std::vector<std::pair<std::string, TBytes>> packageCertificates() {
    std::vector<std::pair<std::string, TBytes>> certs;
    const std::string folder = CryptoVectors::VectorsDir() + "/x509";
    // These files are taken as they are, whether or not they hold a certificate. The caller leaves
    // out what OpenSSL cannot read.
    for (const auto& path : filesEnding(folder, ".der"))
        certs.emplace_back(path, fileBytes(path));
    for (const auto& path : filesEnding(folder, ".pem")) {
        BIO* bio = BIO_new_file(path.c_str(), "r");
        int index = 0;
        // One PEM file may hold several certificates; the index in the name tells them apart. The
        // loop ends when no further certificate can be read, which also leaves an entry in
        // OpenSSL's error queue. That entry is cleared after the loop so it cannot be mistaken for
        // a later failure.
        while (X509* x509 = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
            // A null pointer makes i2d_X509 allocate the buffer itself; it then belongs to this
            // code and is released with OPENSSL_free after the copy.
            unsigned char* out = nullptr;
            const int length = i2d_X509(x509, &out);
            if (length > 0)
                certs.emplace_back(path + "#" + std::to_string(index++), TBytes(out, out + length));
            OPENSSL_free(out);
            X509_free(x509);
        }
        ERR_clear_error();
        BIO_free(bio);
    }
    return certs;
}

// Every certificate OpenSSL reads gives OpenSSL's algorithm, public key, modulus and
// exponent; one appended byte is refused.
TEST(CorvaneCryptoAsn1Test, CertificatesAgreeWithOpenSsl) {
    VELMORA_REQUIRE_VECTORS();
    int compared = 0;
    std::vector<std::string> refused;
    for (const auto& [path, der] : packageCertificates()) {
        const unsigned char* p = der.data();
        X509* x509 = d2i_X509(nullptr, &p, long(der.size()));
        // d2i_X509 moves p past what it consumed. Input with bytes left over is skipped, because
        // the strict reader refuses it and there would be nothing to compare.
        if (x509 == nullptr || p != der.data() + der.size()) {
            X509_free(x509);
            continue;
        }
        SCOPED_TRACE(path);
        X509_PUBKEY* pub = X509_get_X509_PUBKEY(x509);
        ASN1_OBJECT* algorithm = nullptr;
        const unsigned char* keyBytes = nullptr;
        int keyLength = 0;
        // The algorithm and key bytes are borrowed from the certificate and not copied, so x509
        // must stay alive until the comparisons are done.
        X509_PUBKEY_get0_param(&algorithm, &keyBytes, &keyLength, nullptr, pub);
        char oid[128];
        // The last argument asks for dotted numbers even when OpenSSL knows a name, as ReadOid
        // returns numbers.
        OBJ_obj2txt(oid, sizeof oid, algorithm, 1);
        try {
            TCorvaneCryptoAsn1Document doc(0, der);
            EXPECT_EQ(doc.ReadOid("PublicKeyAlgorithm"), oid);
            EXPECT_EQ(doc.ReadBytes("SubjectPublicKey"), TBytes(keyBytes, keyBytes + keyLength));
            EVP_PKEY* key = X509_get0_pubkey(x509);
            // The modulus and exponent are compared for rsaEncryption keys that OpenSSL could
            // decode. The key pointer is null for a key it cannot handle.
            if (std::string(oid) == "1.2.840.113549.1.1.1" && key != nullptr) {
                TCorvaneCryptoAsn1Document rsa(2, doc.ReadBytes("SubjectPublicKey"));
                for (const auto& [name, param] :
                     {std::pair{"PubMod", OSSL_PKEY_PARAM_RSA_N}, {"PubExp", OSSL_PKEY_PARAM_RSA_E}}) {
                    BIGNUM* bn = nullptr;
                    EVP_PKEY_get_bn_param(key, param, &bn);
                    // BN_num_bytes gives the shortest length, without a leading zero. That matches
                    // ReadInteger, which drops the sign byte.
                    TBytes expected(size_t(BN_num_bytes(bn)));
                    BN_bn2bin(bn, expected.data());
                    BN_free(bn);
                    EXPECT_EQ(rsa.ReadInteger(name), expected) << name;
                }
            }
            // Gives the DER of an OpenSSL object through the matching i2d function. A negative
            // length from a failed encoding becomes an empty array, which then fails the
            // comparison.
            const auto encoded = [](auto* value, auto encode) {
                unsigned char* out = nullptr;
                const int length = encode(value, &out);
                TBytes bytes(out, out + std::max(length, 0));
                OPENSSL_free(out);
                return bytes;
            };
            EXPECT_EQ(doc.ReadRaw("Subject"), encoded(X509_get_subject_name(x509), i2d_X509_NAME));
            EXPECT_EQ(doc.ReadRaw("Issuer"), encoded(X509_get_issuer_name(x509), i2d_X509_NAME));
            // i2d_re_X509_tbs encodes the body anew from its fields instead of returning the bytes
            // it was read from, so this also shows that the input was in the form OpenSSL writes.
            EXPECT_EQ(doc.ReadRaw("TBSCertificate"), encoded(x509, i2d_re_X509_tbs));
            // Ends the test on a difference, since the loop below uses OpenSSL's count to index
            // the items of the document.
            ASSERT_EQ(doc.GetItemCount("Extensions"), X509_get_ext_count(x509));
            for (int i = 0; i < X509_get_ext_count(x509); ++i) {
                X509_EXTENSION* extension = X509_get_ext(x509, i);
                char id[128];
                OBJ_obj2txt(id, sizeof id, X509_EXTENSION_get_object(extension), 1);
                EXPECT_EQ(doc.ReadItemOid("Extensions", i, "ExtnID"), id);
                // DER leaves out Critical when it is false, so the default passed in covers the
                // extensions that do not state it.
                EXPECT_EQ(doc.ReadItemBoolean("Extensions", i, "Critical", false),
                          X509_EXTENSION_get_critical(extension) != 0);
                const ASN1_OCTET_STRING* data = X509_EXTENSION_get_data(extension);
                EXPECT_EQ(doc.ReadItemBytes("Extensions", i, "ExtnValue"),
                          TBytes(data->data, data->data + data->length));
            }
            TBytes longer = der;
            longer.push_back(0);
            EXPECT_EQ(CryptoErrorOf([&] { TCorvaneCryptoAsn1Document(0, longer); }),
                      "The ASN.1 document is malformed");
            // Reached when nothing was raised on the way, so refused certificates do not count
            // towards the minimum checked after the loop.
            ++compared;
        } catch (const ECorvaneCryptoError& e) {
            refused.push_back(path + ": " + e.Message);
        }
        X509_free(x509);
    }
    // Guards against passing on nothing: with a missing or empty folder the loop would not run and
    // no comparison could fail.
    EXPECT_GT(compared, 50);
    // OpenSSL reads this one although its notAfter is no valid time; the strict reader refuses it.
    const std::vector<std::string> strictRefusals = {
        CryptoVectors::VectorsDir() +
        "/x509/badasn1time.pem#0: Value cannot be converted to the requested data type"};
    // The whole list is compared, so a certificate newly refused fails the test just as one no
    // longer refused does.
    EXPECT_EQ(refused, strictRefusals);
}

TEST(CorvaneCryptoAsn1Test, CertificateLookupsAndThreads) {
    VELMORA_REQUIRE_VECTORS();
    const TBytes der = fileBytes(CryptoVectors::VectorsDir() + "/x509/custom/alternate-rsa-sha1-oid.der");
    TCorvaneCryptoAsn1Document doc(0, der);
    EXPECT_EQ(doc.ReadBytes("subjectpublickey"), doc.ReadBytes("SubjectPublicKey"));
    EXPECT_EQ(codeOf([&] { doc.ReadOid("SubjectPublicKey"); }), seCannotConvert);
    TCorvaneCryptoASN1Compiler compiler;
    ASSERT_TRUE(compiler.Load(asn1_CERTIFICATE_DESC, der));
    EXPECT_FALSE(compiler.GetElement("AttrType")->ReadOid().empty());

    // Sized before the threads start, so the vector never reallocates under them. Each thread
    // writes its own slot and needs no lock.
    std::vector<std::string> seen(2);
    {
        // A jthread joins in its destructor. The closing brace of this block therefore waits for
        // both threads, and the results are read afterwards.
        std::jthread a([&] {
            for (int i = 0; i < 50; ++i)
                seen[0] = ToHex(TCorvaneCryptoAsn1Document(0, der).ReadBytes("SubjectPublicKey"));
        });
        std::jthread b([&] {
            for (int i = 0; i < 50; ++i)
                seen[1] = ToHex(TCorvaneCryptoAsn1Document(0, der).ReadBytes("SubjectPublicKey"));
        });
    }
    EXPECT_EQ(seen[0], seen[1]);
    // Two empty results would also be equal, so the key must have content for the comparison to
    // mean anything.
    EXPECT_FALSE(seen[0].empty());
}
