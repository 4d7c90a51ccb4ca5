#pragma once
// DNS messages: a writer and a strict reader for the wire form (header, questions, the three
// record sections, compression on reading, typed RDATA of the common types, EDNS, the mDNS
// unicast-response and cache-flush bits), and the text forms of names and addresses.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using TBytes = std::vector<uint8_t>;

// The header flags; Opcode and Rcode are kept apart in the message.
struct TCorvaneDnsFlags {
    bool QR = false; // response
    bool AA = false; // authoritative (LLMNR: conflict)
    bool TC = false; // truncated
    bool RD = false; // recursion desired
    bool RA = false; // recursion available
    bool AD = false; // authentic data
    bool CD = false; // checking disabled

    bool operator==(const TCorvaneDnsFlags&) const = default;
};

struct TCorvaneDnsQuestion {
    std::string Name; // presentation form
    uint16_t Type = 0;
    uint16_t Class = 0;           // 15 bits
    bool UnicastResponse = false; // top bit of the class field (mDNS)
};
using TCorvaneDnsQuestionArray = std::vector<TCorvaneDnsQuestion>;

struct TCorvaneDnsSoa {
    std::string MName;
    std::string RName;
    uint32_t Serial = 0;
    uint32_t Refresh = 0;
    uint32_t Retry = 0;
    uint32_t Expire = 0;
    uint32_t Minimum = 0;
};

struct TCorvaneDnsOption {
    uint16_t Code = 0;
    TBytes Data;
};
using TCorvaneDnsOptionArray = std::vector<TCorvaneDnsOption>;
using TCorvaneDnsTextArray = std::vector<std::string>;

// One resource record. RData is what came off the wire and the only RDATA the writer sends; the
// typed fields are filled on reading for the types that have them.
struct TCorvaneDnsRecord {
    std::string Name;
    uint16_t Type = 0;
    uint16_t Class = 0;      // OPT: the whole field (UDP payload size); otherwise the low 15 bits
    bool CacheFlush = false; // top bit of the class field (mDNS); never set for OPT
    uint32_t Ttl = 0;        // OPT: extended flags (DO = 0x8000)
    TBytes RData;
    std::string Target;         // NS, CNAME, PTR, MX exchange, SRV target
    std::string Address;        // A, AAAA
    TCorvaneDnsTextArray Texts; // TXT, HINFO
    uint16_t Priority = 0;      // MX preference, SRV priority
    uint16_t Weight = 0;
    uint16_t Port = 0;
    TCorvaneDnsSoa Soa;
    TCorvaneDnsOptionArray Options; // OPT
};
using TCorvaneDnsRecordArray = std::vector<TCorvaneDnsRecord>;

// A growable big-endian output buffer: 512 bytes at first, doubled until a write fits.
struct TDnsWriter {
    TBytes Buffer;
    size_t Length = 0;

    void WriteByte(uint8_t value);
    void WriteWord(uint16_t value);
    void WriteLong(uint32_t value);
    void WriteBytes(const uint8_t* data, size_t count);

private:
    void ensure(size_t more);
};

namespace Corvane::Dns::Protocol {
// Reading error kinds of TCorvaneDnsMessage::ErrorKind.
constexpr uint8_t kDnsErrorNone = 0;
constexpr uint8_t kDnsErrorTruncated = 1;
constexpr uint8_t kDnsErrorMalformed = 2;
constexpr uint8_t kDnsErrorBadPointer = 3;
constexpr uint8_t kDnsErrorLimit = 4;

constexpr uint16_t kDnsTypeA = 1;
constexpr uint16_t kDnsTypeNS = 2;
constexpr uint16_t kDnsTypeCNAME = 5;
constexpr uint16_t kDnsTypeSOA = 6;
constexpr uint16_t kDnsTypePTR = 12;
constexpr uint16_t kDnsTypeHINFO = 13;
constexpr uint16_t kDnsTypeMX = 15;
constexpr uint16_t kDnsTypeTXT = 16;
constexpr uint16_t kDnsTypeAAAA = 28;
constexpr uint16_t kDnsTypeSRV = 33;
constexpr uint16_t kDnsTypeOPT = 41;
} // namespace Corvane::Dns::Protocol

class TCorvaneDnsMessage {
public:
    TCorvaneDnsMessage() { Clear(); }

    // Header all zero, all sections empty, no error.
    void Clear();
    // Class is cut to 15 bits.
    void AddQuestion(const std::string& name, uint16_t type, uint16_t dnsClass,
                     bool unicastResponse = false);
    // Throws ERangeError for an index outside the question list.
    void SetQuestionUnicast(int32_t index, bool value);
    // Makes the first OPT record of Additional (appended when there is none) an empty one with
    // this payload size and, when dnssecOk, the DO bit.
    void SetEdns(uint16_t udpSize, bool dnssecOk);
    void RemoveEdns();

    uint16_t GetFlagsWord() const;
    void SetFlagsWord(uint16_t word);

    // The wire form; names are never compressed. Throws ECorvaneException for a section of
    // 65536 entries or more, a name that cannot be written, and RDATA over 65535 bytes.
    void Encode(TBytes& bytes) const;
    // Reads a whole message and returns ErrorKind (0 on success). Never throws for content; on
    // failure the message is empty except for ErrorText, the first error's text.
    uint8_t Decode(const uint8_t* data, size_t length);

    uint16_t Id = 0;
    TCorvaneDnsFlags Flags;
    uint8_t Opcode = 0;
    uint8_t Rcode = 0;
    TCorvaneDnsQuestionArray Questions;
    TCorvaneDnsRecordArray Answers;
    TCorvaneDnsRecordArray Authority;
    TCorvaneDnsRecordArray Additional;
    std::string ErrorText;
    uint8_t ErrorKind = 0;
};
using TCorvaneDnsReplyArray = std::vector<std::unique_ptr<TCorvaneDnsMessage>>;

namespace Corvane::Dns::Protocol {

// Index of the first record of the type at or after start (negative counts as 0), or -1.
int32_t FindRecordOfType(const TCorvaneDnsRecordArray& records, uint16_t type, int32_t start = 0);
// The PTR query name of an IPv4 or IPv6 address text; empty when the text is neither.
std::string ReverseName(const std::string& addressText);
// Same count, and pairwise names equal ignoring ASCII case with equal type and class.
bool SameQuestions(const TCorvaneDnsQuestionArray& a, const TCorvaneDnsQuestionArray& b);
// Equal after folding A-Z to a-z.
bool SameNameText(const std::string& a, const std::string& b);
// "A", "PTR", ... or "TYPE<n>".
std::string TypeName(uint16_t type);

// Dotted decimal of 4 bytes; empty text for any other length.
std::string FormatIPv4(const uint8_t* bytes, size_t length);
// Compressed lower-case form of 16 bytes (IPv4-mapped as ::ffff:a.b.c.d); empty otherwise.
std::string FormatIPv6(const uint8_t* bytes, size_t length);
// Exactly four parts of one to three digits below 256, single dots between.
bool ParseIPv4(const std::string& text, uint8_t (&bytes)[4]);
// Up to eight groups of 1 to 4 hex digits, at most one "::", an optional dotted IPv4 tail, no
// zone.
bool ParseIPv6(const std::string& text, uint8_t (&bytes)[16]);

// One label in presentation form: control, space, DEL and high bytes as \DDD, "." and "\"
// escaped with a backslash.
std::string LabelText(const std::string& label);
// Labels joined with dots; the root is the empty text.
std::string LabelsToName(const std::vector<std::string>& labels);
// Presentation form to labels. A final dot, "." and the empty text give the root (no labels);
// other empty labels are kept (and refused when written).
std::vector<std::string> NameToLabels(const std::string& name);

} // namespace Corvane::Dns::Protocol
