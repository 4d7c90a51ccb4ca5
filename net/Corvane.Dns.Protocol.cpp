#include "Corvane.Dns.Protocol.h"

#include "AsciiCase.h"
#include "Corvane.Sys.Types.h"
#include "Exception.h"
#include "HexDigits.h"

#include <algorithm>
#include <cstdio>

using namespace Corvane::Dns::Protocol;

namespace {

constexpr size_t kMaxNameBytes = 255;
constexpr size_t kMaxLabelBytes = 63;
constexpr int kMaxPointers = 64;
constexpr size_t kMaxTexts = 256;
constexpr size_t kMaxOptions = 64;
constexpr size_t kQuestionMinBytes = 5;
constexpr size_t kRecordMinBytes = 11;
constexpr uint16_t kClassTopBit = 0x8000;

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The bounded cursor of one Decode. Every read checks what is left; the first failure is kept
// and later reads are refused.
class DnsReader {
public:
    DnsReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool failed() const { return m_kind != kDnsErrorNone; }
    uint8_t kind() const { return m_kind; }
    const std::string& text() const { return m_text; }
    size_t left() const { return m_size - m_pos; }

    bool fail(uint8_t kind, const std::string& text) {
        if (!failed()) {
            m_kind = kind;
            m_text = text;
        }
        return false;
    }

    bool readWord(uint16_t& value) {
        if (failed())
            return false;
        if (left() < 2)
            return fail(kDnsErrorTruncated, "message ends mid-field");
        value = static_cast<uint16_t>((m_data[m_pos] << 8) | m_data[m_pos + 1]);
        m_pos += 2;
        return true;
    }

    bool readLong(uint32_t& value) {
        uint16_t high = 0, low = 0;
        if (!readWord(high) || !readWord(low))
            return false;
        value = (uint32_t(high) << 16) | low;
        return true;
    }

    bool checkCount(uint16_t count, size_t minBytes) {
        if (left() / minBytes < count)
            return fail(kDnsErrorTruncated, "section claims " + std::to_string(count) +
                                                " entries the message cannot hold");
        return true;
    }

    bool readName(std::string& name);
    bool readQuestion(TCorvaneDnsQuestion& question);
    bool readRecord(TCorvaneDnsRecord& record);

private:
    bool readTypedData(TCorvaneDnsRecord& record, size_t dataEnd);
    bool readStrings(TCorvaneDnsTextArray& texts, size_t dataEnd);
    bool readOptions(TCorvaneDnsOptionArray& options, size_t dataEnd);

    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    uint8_t m_kind = kDnsErrorNone;
    std::string m_text;
};

// Reads the name at the cursor; the cursor moves past the name in place, which after a
// compression pointer ends with that first pointer. Each pointer must aim strictly before the
// place the previous jump landed (at first, the start of the name), so a chain always ends.
bool DnsReader::readName(std::string& name) {
    if (failed())
        return false;
    std::vector<std::string> labels;
    size_t cursor = m_pos;
    size_t limit = m_pos;
    bool jumped = false;
    int pointers = 0;
    size_t nameBytes = 1;
    for (;;) {
        if (cursor >= m_size)
            return fail(kDnsErrorTruncated, "name runs past the end of the message");
        uint8_t lead = m_data[cursor];
        if (lead == 0) {
            ++cursor;
            break;
        }
        if (lead < 64) {
            if (lead > m_size - cursor - 1)
                return fail(kDnsErrorTruncated, "label runs past the end of the message");
            nameBytes += lead + 1u;
            if (nameBytes > kMaxNameBytes)
                return fail(kDnsErrorLimit, "name exceeds 255 bytes");
            labels.emplace_back(reinterpret_cast<const char*>(m_data + cursor + 1), lead);
            cursor += 1u + lead;
            continue;
        }
        if (lead < 192) {
            char text[40];
            std::snprintf(text, sizeof text, "reserved label type $%.2X", lead);
            return fail(kDnsErrorMalformed, text);
        }
        if (cursor + 1 >= m_size)
            return fail(kDnsErrorTruncated, "compression pointer is cut in half");
        size_t target = (size_t(lead & 0x3F) << 8) | m_data[cursor + 1];
        if (++pointers > kMaxPointers)
            return fail(kDnsErrorBadPointer, "too many compression pointers");
        if (target >= limit)
            return fail(kDnsErrorBadPointer, "compression pointer at " + std::to_string(cursor) +
                                                 " aims forward to " + std::to_string(target));
        if (!jumped) {
            m_pos = cursor + 2;
            jumped = true;
        }
        limit = target;
        cursor = target;
    }
    if (!jumped)
        m_pos = cursor;
    name = LabelsToName(labels);
    return true;
}

bool DnsReader::readQuestion(TCorvaneDnsQuestion& question) {
    uint16_t classField = 0;
    if (!readName(question.Name) || !readWord(question.Type) || !readWord(classField))
        return false;
    question.Class = classField & 0x7FFF;
    question.UnicastResponse = (classField & kClassTopBit) != 0;
    return true;
}

bool DnsReader::readRecord(TCorvaneDnsRecord& record) {
    uint16_t classField = 0, dataLength = 0;
    if (!readName(record.Name) || !readWord(record.Type) || !readWord(classField) ||
        !readLong(record.Ttl) || !readWord(dataLength))
        return false;
    if (record.Type == kDnsTypeOPT) {
        record.Class = classField;
        record.CacheFlush = false;
    } else {
        record.Class = classField & 0x7FFF;
        record.CacheFlush = (classField & kClassTopBit) != 0;
    }
    if (dataLength > left())
        return fail(kDnsErrorTruncated, "message ends mid-field");
    record.RData.assign(m_data + m_pos, m_data + m_pos + dataLength);
    size_t dataEnd = m_pos + dataLength;
    if (!readTypedData(record, dataEnd))
        return false;
    if (m_pos > dataEnd)
        return fail(kDnsErrorMalformed, TypeName(record.Type) + " RDATA overruns its RDLENGTH");
    m_pos = dataEnd;
    return true;
}

bool DnsReader::readTypedData(TCorvaneDnsRecord& record, size_t dataEnd) {
    size_t dataLength = dataEnd - m_pos;
    switch (record.Type) {
    case kDnsTypeA:
        if (dataLength != 4)
            return fail(kDnsErrorMalformed, "A record RDATA is not 4 bytes");
        record.Address = FormatIPv4(m_data + m_pos, 4);
        m_pos += 4;
        return true;
    case kDnsTypeAAAA:
        if (dataLength != 16)
            return fail(kDnsErrorMalformed, "AAAA record RDATA is not 16 bytes");
        record.Address = FormatIPv6(m_data + m_pos, 16);
        m_pos += 16;
        return true;
    case kDnsTypeNS:
    case kDnsTypeCNAME:
    case kDnsTypePTR:
        return readName(record.Target);
    case kDnsTypeMX:
        return readWord(record.Priority) && readName(record.Target);
    case kDnsTypeSRV:
        return readWord(record.Priority) && readWord(record.Weight) && readWord(record.Port) &&
               readName(record.Target);
    case kDnsTypeSOA:
        return readName(record.Soa.MName) && readName(record.Soa.RName) &&
               readLong(record.Soa.Serial) && readLong(record.Soa.Refresh) &&
               readLong(record.Soa.Retry) && readLong(record.Soa.Expire) &&
               readLong(record.Soa.Minimum);
    case kDnsTypeTXT:
    case kDnsTypeHINFO:
        return readStrings(record.Texts, dataEnd);
    case kDnsTypeOPT:
        return readOptions(record.Options, dataEnd);
    default:
        return true;
    }
}

bool DnsReader::readStrings(TCorvaneDnsTextArray& texts, size_t dataEnd) {
    while (m_pos < dataEnd) {
        if (texts.size() == kMaxTexts)
            return fail(kDnsErrorLimit, "too many TXT character-strings");
        size_t length = m_data[m_pos];
        if (length > dataEnd - m_pos - 1)
            return fail(kDnsErrorMalformed, "TXT character-string overruns its RDATA");
        texts.emplace_back(reinterpret_cast<const char*>(m_data + m_pos + 1), length);
        m_pos += 1 + length;
    }
    return true;
}

bool DnsReader::readOptions(TCorvaneDnsOptionArray& options, size_t dataEnd) {
    while (m_pos < dataEnd) {
        if (options.size() == kMaxOptions)
            return fail(kDnsErrorLimit, "too many EDNS options");
        if (dataEnd - m_pos < 4)
            return fail(kDnsErrorMalformed, "EDNS option header overruns its RDATA");
        TCorvaneDnsOption option;
        uint16_t length = 0;
        if (!readWord(option.Code) || !readWord(length))
            return false;
        if (length > dataEnd - m_pos)
            return fail(kDnsErrorMalformed, "EDNS option data overruns its RDATA");
        option.Data.assign(m_data + m_pos, m_data + m_pos + length);
        m_pos += length;
        options.push_back(std::move(option));
    }
    return true;
}

void writeName(TDnsWriter& writer, const std::string& name) {
    std::vector<std::string> labels = NameToLabels(name);
    size_t nameBytes = 1;
    for (const std::string& label : labels) {
        if (label.empty() || label.size() > kMaxLabelBytes)
            throw ECorvaneException("DNS name " + quoted(name) +
                                    " has an empty or over-long label");
        nameBytes += label.size() + 1;
        if (nameBytes > kMaxNameBytes)
            throw ECorvaneException("DNS name " + quoted(name) + " exceeds 255 bytes");
    }
    for (const std::string& label : labels) {
        writer.WriteByte(static_cast<uint8_t>(label.size()));
        writer.WriteBytes(reinterpret_cast<const uint8_t*>(label.data()), label.size());
    }
    writer.WriteByte(0);
}

void checkSectionCount(size_t count, const char* word) {
    if (count > 65535)
        throw ECorvaneException(std::to_string(count) + " " + word +
                                "; the header count holds at most 65535");
}

void writeRecords(TDnsWriter& writer, const TCorvaneDnsRecordArray& records) {
    for (const TCorvaneDnsRecord& record : records) {
        if (record.RData.size() > 65535)
            throw ECorvaneException(TypeName(record.Type) + " RDATA is " +
                                    std::to_string(record.RData.size()) +
                                    " bytes; RDLENGTH holds at most 65535");
        writeName(writer, record.Name);
        writer.WriteWord(record.Type);
        if (record.Type == kDnsTypeOPT)
            writer.WriteWord(record.Class);
        else
            writer.WriteWord((record.Class & 0x7FFF) | (record.CacheFlush ? kClassTopBit : 0));
        writer.WriteLong(record.Ttl);
        writer.WriteWord(static_cast<uint16_t>(record.RData.size()));
        writer.WriteBytes(record.RData.data(), record.RData.size());
    }
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

void TDnsWriter::ensure(size_t more) {
    size_t capacity = Buffer.empty() ? 512 : Buffer.size();
    while (capacity - Length < more)
        capacity *= 2;
    if (capacity != Buffer.size())
        Buffer.resize(capacity);
}

void TDnsWriter::WriteByte(uint8_t value) {
    ensure(1);
    Buffer[Length++] = value;
}

void TDnsWriter::WriteWord(uint16_t value) {
    ensure(2);
    Buffer[Length++] = static_cast<uint8_t>(value >> 8);
    Buffer[Length++] = static_cast<uint8_t>(value);
}

void TDnsWriter::WriteLong(uint32_t value) {
    WriteWord(static_cast<uint16_t>(value >> 16));
    WriteWord(static_cast<uint16_t>(value));
}

void TDnsWriter::WriteBytes(const uint8_t* data, size_t count) {
    if (count == 0)
        return;
    ensure(count);
    std::copy(data, data + count, Buffer.begin() + static_cast<ptrdiff_t>(Length));
    Length += count;
}

// --- TCorvaneDnsMessage ---

void TCorvaneDnsMessage::Clear() {
    Id = 0;
    Flags = {};
    Opcode = 0;
    Rcode = 0;
    Questions.clear();
    Answers.clear();
    Authority.clear();
    Additional.clear();
    ErrorText.clear();
    ErrorKind = kDnsErrorNone;
}

void TCorvaneDnsMessage::AddQuestion(const std::string& name, uint16_t type, uint16_t dnsClass,
                                     bool unicastResponse) {
    Questions.push_back({name, type, static_cast<uint16_t>(dnsClass & 0x7FFF), unicastResponse});
}

void TCorvaneDnsMessage::SetQuestionUnicast(int32_t index, bool value) {
    if (index < 0 || size_t(index) >= Questions.size())
        throw ERangeError("question index " + std::to_string(index) + " out of range (" +
                          std::to_string(Questions.size()) + " present)");
    Questions[size_t(index)].UnicastResponse = value;
}

void TCorvaneDnsMessage::SetEdns(uint16_t udpSize, bool dnssecOk) {
    int32_t index = FindRecordOfType(Additional, kDnsTypeOPT);
    if (index < 0) {
        Additional.emplace_back();
        index = static_cast<int32_t>(Additional.size() - 1);
    }
    TCorvaneDnsRecord& opt = Additional[size_t(index)];
    opt = TCorvaneDnsRecord{};
    opt.Type = kDnsTypeOPT;
    opt.Class = udpSize;
    if (dnssecOk)
        opt.Ttl = 0x8000;
}

void TCorvaneDnsMessage::RemoveEdns() {
    int32_t index = FindRecordOfType(Additional, kDnsTypeOPT);
    if (index >= 0)
        Additional.erase(Additional.begin() + index);
}

uint16_t TCorvaneDnsMessage::GetFlagsWord() const {
    uint16_t word = static_cast<uint16_t>((Opcode & 0x0F) << 11) | (Rcode & 0x0F);
    if (Flags.QR)
        word |= 0x8000;
    if (Flags.AA)
        word |= 0x0400;
    if (Flags.TC)
        word |= 0x0200;
    if (Flags.RD)
        word |= 0x0100;
    if (Flags.RA)
        word |= 0x0080;
    if (Flags.AD)
        word |= 0x0020;
    if (Flags.CD)
        word |= 0x0010;
    return word;
}

void TCorvaneDnsMessage::SetFlagsWord(uint16_t word) {
    Flags.QR = (word & 0x8000) != 0;
    Flags.AA = (word & 0x0400) != 0;
    Flags.TC = (word & 0x0200) != 0;
    Flags.RD = (word & 0x0100) != 0;
    Flags.RA = (word & 0x0080) != 0;
    Flags.AD = (word & 0x0020) != 0;
    Flags.CD = (word & 0x0010) != 0;
    Opcode = (word >> 11) & 0x0F;
    Rcode = word & 0x0F;
}

void TCorvaneDnsMessage::Encode(TBytes& bytes) const {
    checkSectionCount(Questions.size(), "questions");
    checkSectionCount(Answers.size(), "answers");
    checkSectionCount(Authority.size(), "authority records");
    checkSectionCount(Additional.size(), "additional records");
    TDnsWriter writer;
    writer.WriteWord(Id);
    writer.WriteWord(GetFlagsWord());
    writer.WriteWord(static_cast<uint16_t>(Questions.size()));
    writer.WriteWord(static_cast<uint16_t>(Answers.size()));
    writer.WriteWord(static_cast<uint16_t>(Authority.size()));
    writer.WriteWord(static_cast<uint16_t>(Additional.size()));
    for (const TCorvaneDnsQuestion& question : Questions) {
        writeName(writer, question.Name);
        writer.WriteWord(question.Type);
        writer.WriteWord((question.Class & 0x7FFF) | (question.UnicastResponse ? kClassTopBit : 0));
    }
    writeRecords(writer, Answers);
    writeRecords(writer, Authority);
    writeRecords(writer, Additional);
    writer.Buffer.resize(writer.Length);
    bytes = std::move(writer.Buffer);
}

uint8_t TCorvaneDnsMessage::Decode(const uint8_t* data, size_t length) {
    Clear();
    DnsReader reader(data, data ? length : 0);
    if (!data || length < 12) {
        reader.fail(kDnsErrorTruncated, "shorter than a DNS header");
    } else {
        uint16_t flags = 0, questions = 0, answers = 0, authority = 0, additional = 0;
        reader.readWord(Id);
        reader.readWord(flags);
        reader.readWord(questions);
        reader.readWord(answers);
        reader.readWord(authority);
        reader.readWord(additional);
        SetFlagsWord(flags);
        if (reader.checkCount(questions, kQuestionMinBytes)) {
            Questions.resize(questions);
            for (TCorvaneDnsQuestion& question : Questions)
                if (!reader.readQuestion(question))
                    break;
        }
        const std::pair<TCorvaneDnsRecordArray*, uint16_t> sections[] = {
            {&Answers, answers}, {&Authority, authority}, {&Additional, additional}};
        for (const auto& [records, count] : sections) {
            if (reader.failed() || !reader.checkCount(count, kRecordMinBytes))
                break;
            records->resize(count);
            for (TCorvaneDnsRecord& record : *records)
                if (!reader.readRecord(record))
                    break;
        }
    }
    if (reader.failed()) {
        Clear();
        ErrorText = reader.text();
        ErrorKind = reader.kind();
    }
    return ErrorKind;
}

// --- routines ---

namespace Corvane::Dns::Protocol {

int32_t FindRecordOfType(const TCorvaneDnsRecordArray& records, uint16_t type, int32_t start) {
    for (size_t i = start < 0 ? 0 : size_t(start); i < records.size(); ++i)
        if (records[i].Type == type)
            return static_cast<int32_t>(i);
    return -1;
}

std::string ReverseName(const std::string& addressText) {
    uint8_t v4[4];
    if (ParseIPv4(addressText, v4))
        return std::to_string(v4[3]) + "." + std::to_string(v4[2]) + "." + std::to_string(v4[1]) +
               "." + std::to_string(v4[0]) + ".in-addr.arpa";
    uint8_t v6[16];
    if (!ParseIPv6(addressText, v6))
        return {};
    static const char kHex[] = "0123456789abcdef";
    std::string name;
    for (int i = 15; i >= 0; --i) {
        name += kHex[v6[i] & 0x0F];
        name += '.';
        name += kHex[v6[i] >> 4];
        name += '.';
    }
    return name + "ip6.arpa";
}

bool SameNameText(const std::string& a, const std::string& b) {
    return AsciiCase::equalsIgnoreCase(a, b);
}

bool SameQuestions(const TCorvaneDnsQuestionArray& a, const TCorvaneDnsQuestionArray& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameNameText(a[i].Name, b[i].Name) || a[i].Type != b[i].Type ||
            a[i].Class != b[i].Class)
            return false;
    return true;
}

std::string TypeName(uint16_t type) {
    switch (type) {
    case 1:
        return "A";
    case 2:
        return "NS";
    case 5:
        return "CNAME";
    case 6:
        return "SOA";
    case 12:
        return "PTR";
    case 13:
        return "HINFO";
    case 15:
        return "MX";
    case 16:
        return "TXT";
    case 28:
        return "AAAA";
    case 33:
        return "SRV";
    case 41:
        return "OPT";
    case 252:
        return "AXFR";
    case 255:
        return "ANY";
    default:
        return "TYPE" + std::to_string(type);
    }
}

std::string FormatIPv4(const uint8_t* bytes, size_t length) {
    if (length != 4)
        return {};
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." +
           std::to_string(bytes[2]) + "." + std::to_string(bytes[3]);
}

std::string FormatIPv6(const uint8_t* bytes, size_t length) {
    if (length != 16)
        return {};
    uint16_t groups[8];
    for (int i = 0; i < 8; ++i)
        groups[i] = static_cast<uint16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
    if (groups[0] == 0 && groups[1] == 0 && groups[2] == 0 && groups[3] == 0 && groups[4] == 0 &&
        groups[5] == 0xFFFF)
        return "::ffff:" + FormatIPv4(bytes + 12, 4);
    int bestStart = -1, bestLength = 0;
    for (int i = 0; i < 8;) {
        if (groups[i] != 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j < 8 && groups[j] == 0)
            ++j;
        if (j - i >= 2 && j - i > bestLength) {
            bestStart = i;
            bestLength = j - i;
        }
        i = j;
    }
    std::string text;
    char group[8];
    for (int i = 0; i < 8; ++i) {
        if (i == bestStart) {
            text += "::";
            i += bestLength - 1;
            continue;
        }
        if (!text.empty() && text.back() != ':')
            text += ':';
        std::snprintf(group, sizeof group, "%x", groups[i]);
        text += group;
    }
    return text;
}

bool ParseIPv4(const std::string& text, uint8_t (&bytes)[4]) {
    size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (pos >= text.size() || text[pos] != '.')
                return false;
            ++pos;
        }
        size_t digits = 0;
        unsigned value = 0;
        while (pos < text.size() && isDigit(text[pos]) && digits < 3) {
            value = value * 10 + unsigned(text[pos] - '0');
            ++pos;
            ++digits;
        }
        if (digits == 0 || value > 255)
            return false;
        bytes[part] = static_cast<uint8_t>(value);
    }
    return pos == text.size();
}

bool ParseIPv6(const std::string& text, uint8_t (&bytes)[16]) {
    uint16_t head[8] = {}, tail[8] = {};
    int headCount = 0, tailCount = 0;
    bool compressed = false;
    size_t pos = 0;
    if (text.size() >= 2 && text[0] == ':' && text[1] == ':') {
        compressed = true;
        pos = 2;
    } else if (!text.empty() && text[0] == ':') {
        return false;
    }
    while (pos < text.size()) {
        int& count = compressed ? tailCount : headCount;
        uint16_t* groups = compressed ? tail : head;
        if (headCount + tailCount >= 8)
            return false;
        // A dotted IPv4 tail: the rest of the text, two groups.
        size_t groupEnd = text.find(':', pos);
        std::string part =
            text.substr(pos, groupEnd == std::string::npos ? std::string::npos : groupEnd - pos);
        if (groupEnd == std::string::npos && part.find('.') != std::string::npos) {
            uint8_t v4[4];
            if (headCount + tailCount > 6 || !ParseIPv4(part, v4))
                return false;
            groups[count++] = static_cast<uint16_t>((v4[0] << 8) | v4[1]);
            groups[count++] = static_cast<uint16_t>((v4[2] << 8) | v4[3]);
            pos = text.size();
            break;
        }
        if (part.empty() || part.size() > 4)
            return false;
        unsigned value = 0;
        for (char c : part) {
            int digit = HexDigits::valueOf(c);
            if (digit < 0)
                return false;
            value = value * 16 + unsigned(digit);
        }
        groups[count++] = static_cast<uint16_t>(value);
        pos += part.size();
        if (pos == text.size())
            break;
        // pos is at a colon.
        if (pos + 1 < text.size() && text[pos + 1] == ':') {
            if (compressed)
                return false;
            compressed = true;
            pos += 2;
        } else {
            ++pos;
            if (pos == text.size())
                return false; // a single trailing colon
        }
    }
    int total = headCount + tailCount;
    if (compressed ? total > 7 : total != 8)
        return false;
    uint16_t groups[8] = {};
    for (int i = 0; i < headCount; ++i)
        groups[i] = head[i];
    for (int i = 0; i < tailCount; ++i)
        groups[8 - tailCount + i] = tail[i];
    for (int i = 0; i < 8; ++i) {
        bytes[2 * i] = static_cast<uint8_t>(groups[i] >> 8);
        bytes[2 * i + 1] = static_cast<uint8_t>(groups[i]);
    }
    return true;
}

std::string LabelText(const std::string& label) {
    std::string text;
    for (char c : label) {
        uint8_t byte = static_cast<uint8_t>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\%03u", unsigned(byte));
            text += escaped;
        } else {
            if (c == '.' || c == '\\')
                text += '\\';
            text += c;
        }
    }
    return text;
}

std::string LabelsToName(const std::vector<std::string>& labels) {
    std::string name;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (i > 0)
            name += '.';
        name += LabelText(labels[i]);
    }
    return name;
}

std::vector<std::string> NameToLabels(const std::string& name) {
    std::vector<std::string> labels;
    std::string label;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '\\') {
            if (i + 1 == name.size()) {
                label += '\\';
            } else if (i + 3 < name.size() && isDigit(name[i + 1]) && isDigit(name[i + 2]) &&
                       isDigit(name[i + 3]) &&
                       (name[i + 1] - '0') * 100 + (name[i + 2] - '0') * 10 + (name[i + 3] - '0') <=
                           255) {
                label += static_cast<char>((name[i + 1] - '0') * 100 + (name[i + 2] - '0') * 10 +
                                           (name[i + 3] - '0'));
                i += 3;
            } else {
                label += name[i + 1];
                ++i;
            }
        } else if (c == '.') {
            if (i + 1 == name.size() && label.empty())
                continue;
            labels.push_back(std::move(label));
            label.clear();
        } else {
            label += c;
        }
    }
    if (!label.empty())
        labels.push_back(std::move(label));
    return labels;
}

} // namespace Corvane::Dns::Protocol
