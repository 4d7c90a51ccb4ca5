#include "Corvane.Snmp.Protocol.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>

namespace Corvane::Snmp::Protocol {

namespace {

constexpr size_t kMaxArcs = 128;
constexpr uint64_t kMaxArc = 0xFFFFFFFFull;

// Walks the arcs of a dotted OID text. Next() is false at the end of the text or at the first
// arc that does not parse; Valid() tells which of the two stopped it.
class ArcReader {
public:
    explicit ArcReader(const std::string& text) : m_text(text) {
        if (!m_text.empty() && m_text[0] == '.')
            m_pos = 1;
        m_bad = m_pos >= m_text.size();
    }

    bool Next(uint32_t& arc) {
        if (m_bad || m_done)
            return false;
        uint64_t value = 0;
        size_t digits = 0;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            value = value * 10 + uint64_t(m_text[m_pos] - '0');
            if (value > kMaxArc) {
                m_bad = true;
                return false;
            }
            ++m_pos;
            ++digits;
        }
        if (digits == 0) {
            m_bad = true;
            return false;
        }
        if (m_pos == m_text.size()) {
            m_done = true;
        } else if (m_text[m_pos] == '.' && m_pos + 1 < m_text.size()) {
            ++m_pos;
        } else {
            m_bad = true;
            return false;
        }
        arc = uint32_t(value);
        return true;
    }

    // Text from the current position (the arcs not read yet).
    std::string Rest() const { return m_done ? std::string() : m_text.substr(m_pos); }
    bool AtEnd() const { return m_done; }
    bool Valid() const { return !m_bad; }

private:
    const std::string& m_text;
    size_t m_pos = 0;
    bool m_bad = false;
    bool m_done = false;
};

void appendBase128(TBytes& out, uint32_t value) {
    uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1)
        out.push_back(groups[--count] | 0x80);
    out.push_back(groups[0]);
}

bool isIntegerLike(uint8_t tag) {
    switch (tag) {
    case kSnmpTagBoolean:
    case kSnmpTagInteger:
    case kSnmpTagEnumerated:
    case kSnmpTagCounter32:
    case kSnmpTagGauge32:
    case kSnmpTagTimeTicks:
    case kSnmpTagCounter64:
        return true;
    default:
        return false;
    }
}

bool isPrintable(const TBytes& bytes) {
    for (uint8_t b : bytes)
        if (!((b >= 0x20 && b <= 0x7E) || b == 9 || b == 10 || b == 13))
            return false;
    return true;
}

// Shared by AsInt64 and AsUInt64: false when the value does not read as a number.
bool foldNumber(const TCorvaneSnmpVarBind& vb, bool signExtend, uint64_t& out) {
    const TBytes& v = vb.Value;
    if (!isIntegerLike(vb.ValueType) || v.empty() || v.size() >= 10 || (v.size() == 9 && v[0] != 0))
        return false;
    uint64_t acc = (signExtend && (v[0] & 0x80)) ? ~uint64_t(0) : 0;
    for (uint8_t b : v)
        acc = (acc << 8) | b;
    out = acc;
    return true;
}

} // namespace

bool OidToBer(const std::string& oid, TBytes& out) {
    out.clear();
    ArcReader reader(oid);
    uint32_t arcs[kMaxArcs];
    size_t count = 0;
    uint32_t arc = 0;
    while (reader.Next(arc)) {
        if (count == kMaxArcs) {
            out.clear();
            return false;
        }
        arcs[count++] = arc;
    }
    if (!reader.Valid() || count < 2)
        return false;
    if (arcs[0] > 2 || (arcs[0] < 2 && arcs[1] >= 40))
        return false;
    uint64_t first = uint64_t(arcs[0]) * 40 + arcs[1];
    if (first > kMaxArc)
        return false;
    TBytes result;
    result.reserve(32);
    appendBase128(result, uint32_t(first));
    for (size_t i = 2; i < count; ++i)
        appendBase128(result, arcs[i]);
    out = std::move(result);
    return true;
}

bool BerToOid(const uint8_t* data, size_t count, std::string& out) {
    out.clear();
    if (data == nullptr || count == 0)
        return false;
    // 128 subidentifiers of at most 10 digits each, the first one split in two, with dots.
    char text[kMaxArcs * 11 + 16];
    size_t length = 0;
    size_t pos = 0;
    size_t subIds = 0;
    while (pos < count) {
        if (data[pos] == 0x80)
            return false;
        uint64_t value = 0;
        size_t taken = 0;
        for (;;) {
            if (pos >= count || taken == 5)
                return false;
            uint8_t b = data[pos++];
            ++taken;
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80))
                break;
        }
        if (value > kMaxArc || ++subIds > kMaxArcs)
            return false;
        int written;
        if (subIds == 1) {
            uint64_t firstArc = value < 40 ? 0 : value < 80 ? 1 : 2;
            written = std::snprintf(text, sizeof text, "%llu.%llu", (unsigned long long)firstArc,
                                    (unsigned long long)(value - firstArc * 40));
        } else {
            written = std::snprintf(text + length, sizeof text - length, ".%llu",
                                    (unsigned long long)value);
        }
        length += size_t(written);
    }
    out.assign(text, length);
    return true;
}

int CompareOid(const std::string& a, const std::string& b) {
    ArcReader ra(a), rb(b);
    for (;;) {
        uint32_t x = 0, y = 0;
        bool hasX = ra.Next(x);
        bool hasY = rb.Next(y);
        if (!hasX || !hasY)
            return hasX ? 1 : hasY ? -1 : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
}

// Reads the prefix's arcs off the OID; false unless every prefix arc parses and matches.
static bool matchArcs(const std::string& prefix, ArcReader& oid) {
    ArcReader rp(prefix);
    uint32_t x = 0, y = 0;
    size_t matched = 0;
    while (rp.Next(x)) {
        if (!oid.Next(y) || x != y)
            return false;
        ++matched;
    }
    return rp.Valid() && matched > 0;
}

bool OidStartsWith(const std::string& prefix, const std::string& oid) {
    ArcReader ro(oid);
    return matchArcs(prefix, ro);
}

bool TryOidSuffix(const std::string& root, const std::string& oid, std::string& suffix) {
    suffix.clear();
    ArcReader ro(oid);
    if (!matchArcs(root, ro) || ro.AtEnd())
        return false;
    suffix = ro.Rest();
    return !suffix.empty();
}

bool SplitTableOid(const std::string& root, const std::string& oid, uint32_t& column,
                   std::string& index) {
    column = 0;
    index.clear();
    std::string suffix;
    if (!TryOidSuffix(root, oid, suffix))
        return false;
    ArcReader rs(suffix);
    uint32_t first = 0;
    if (!rs.Next(first))
        return false;
    column = first;
    index = rs.Rest();
    return true;
}

static std::mutex s_communityLock;
static std::string s_defaultCommunity = "public";

std::string DefaultCommunity() {
    std::scoped_lock lock(s_communityLock);
    return s_defaultCommunity;
}

void SetDefaultCommunity(const std::string& community) {
    std::scoped_lock lock(s_communityLock);
    s_defaultCommunity = community;
}

std::string BytesToString(const TBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string BytesToHex(const TBytes& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

std::string TypeName(uint8_t tag) {
    switch (tag) {
    case kSnmpTagBoolean:
        return "BOOLEAN";
    case kSnmpTagInteger:
        return "INTEGER";
    case kSnmpTagOctetString:
        return "OCTET STRING";
    case kSnmpTagNull:
        return "NULL";
    case kSnmpTagOid:
        return "OBJECT IDENTIFIER";
    case kSnmpTagEnumerated:
        return "ENUMERATED";
    case kSnmpTagSequence:
        return "SEQUENCE";
    case kSnmpTagSet:
        return "SET";
    case kSnmpTagIpAddress:
        return "IpAddress";
    case kSnmpTagCounter32:
        return "Counter32";
    case kSnmpTagGauge32:
        return "Gauge32";
    case kSnmpTagTimeTicks:
        return "TimeTicks";
    case kSnmpTagOpaque:
        return "Opaque";
    case kSnmpTagCounter64:
        return "Counter64";
    case kSnmpTagNoSuchObject:
        return "noSuchObject";
    case kSnmpTagNoSuchInstance:
        return "noSuchInstance";
    case kSnmpTagEndOfMibView:
        return "endOfMibView";
    default: {
        char text[8];
        std::snprintf(text, sizeof text, "[%02X]", tag);
        return text;
    }
    }
}

std::string ErrorStatusName(int32_t status) {
    static const char* const names[] = {
        "noError",    "tooBig",      "noSuchName",        "badValue",
        "readOnly",   "genErr",      "noAccess",          "wrongType",
        "wrongLength", "wrongEncoding", "wrongValue",     "noCreation",
        "inconsistentValue", "resourceUnavailable", "commitFailed", "undoFailed",
        "authorizationError", "notWritable", "inconsistentName"};
    if (status >= 0 && size_t(status) < std::size(names))
        return names[status];
    return "error(" + std::to_string(status) + ")";
}

} // namespace Corvane::Snmp::Protocol

using namespace Corvane::Snmp::Protocol;

bool TCorvaneSnmpVarBind::IsException() const {
    return ValueType == kSnmpTagNoSuchObject || ValueType == kSnmpTagNoSuchInstance ||
           ValueType == kSnmpTagEndOfMibView;
}

int64_t TCorvaneSnmpVarBind::AsInt64(int64_t defaultValue) const {
    uint64_t value = 0;
    return foldNumber(*this, true, value) ? int64_t(value) : defaultValue;
}

uint64_t TCorvaneSnmpVarBind::AsUInt64(uint64_t defaultValue) const {
    uint64_t value = 0;
    return foldNumber(*this, false, value) ? value : defaultValue;
}

std::string TCorvaneSnmpVarBind::AsOid() const {
    std::string text;
    if (ValueType == kSnmpTagOid && !Value.empty())
        BerToOid(Value.data(), Value.size(), text);
    return text;
}

std::string TCorvaneSnmpVarBind::AsIpAddress() const {
    if (Value.size() != 4)
        return {};
    return std::to_string(Value[0]) + "." + std::to_string(Value[1]) + "." +
           std::to_string(Value[2]) + "." + std::to_string(Value[3]);
}

std::string TCorvaneSnmpVarBind::ToText() const {
    switch (ValueType) {
    case kSnmpTagBoolean:
        return AsInt64(0) != 0 ? "true" : "false";
    case kSnmpTagInteger:
    case kSnmpTagEnumerated:
        return std::to_string(AsInt64(0));
    case kSnmpTagNull:
        return {};
    case kSnmpTagOid:
        return AsOid();
    case kSnmpTagIpAddress:
        return AsIpAddress();
    case kSnmpTagCounter32:
    case kSnmpTagGauge32:
    case kSnmpTagTimeTicks:
    case kSnmpTagCounter64:
        return std::to_string(AsUInt64(0));
    case kSnmpTagNoSuchObject:
    case kSnmpTagNoSuchInstance:
    case kSnmpTagEndOfMibView:
        return TypeName(ValueType);
    default:
        return isPrintable(Value) ? BytesToString(Value) : BytesToHex(Value);
    }
}

// ---- writer

void TSnmpWriter::Init() {
    Buffer.assign(512, 0);
    Length = 0;
    AuthMarker = -1;
}

void TSnmpWriter::Reserve(int32_t count) {
    if (count <= 0)
        return;
    size_t needed = size_t(Length) + size_t(count);
    size_t capacity = Buffer.empty() ? 512 : Buffer.size();
    while (capacity < needed)
        capacity *= 2;
    if (capacity != Buffer.size())
        Buffer.resize(capacity);
}

void TSnmpWriter::WriteByte(uint8_t value) {
    Reserve(1);
    Buffer[size_t(Length++)] = value;
}

void TSnmpWriter::WriteBuffer(const void* data, int32_t count) {
    if (count <= 0)
        return;
    Reserve(count);
    std::memcpy(Buffer.data() + Length, data, size_t(count));
    Length += count;
}

void TSnmpWriter::WriteBytes(const TBytes& bytes) { WriteBuffer(bytes.data(), int32_t(bytes.size())); }

void TSnmpWriter::WriteText(const std::string& bytes) {
    WriteBuffer(bytes.data(), int32_t(bytes.size()));
}

int32_t TSnmpWriter::BeginValue(uint8_t tag) {
    WriteByte(tag);
    return Length;
}

void TSnmpWriter::EndValue(int32_t contentStart) {
    uint32_t length = uint32_t(Length - contentStart);
    int32_t n = length < 128 ? 1 : length < 256 ? 2 : length <= 0xFFFF ? 3 : length <= 0xFFFFFF ? 4 : 5;
    Reserve(n);
    std::memmove(Buffer.data() + contentStart + n, Buffer.data() + contentStart, length);
    uint8_t* p = Buffer.data() + contentStart;
    if (n == 1) {
        p[0] = uint8_t(length);
    } else {
        p[0] = uint8_t(0x80 + (n - 1));
        for (int32_t i = n - 1; i >= 1; --i) {
            p[i] = uint8_t(length);
            length >>= 8;
        }
    }
    Length += n;
    if (AuthMarker >= contentStart)
        AuthMarker += n;
}

void TSnmpWriter::WriteBytesValue(uint8_t tag, const TBytes& bytes) {
    int32_t start = BeginValue(tag);
    WriteBytes(bytes);
    EndValue(start);
}

void TSnmpWriter::WriteTextValue(uint8_t tag, const std::string& bytes) {
    int32_t start = BeginValue(tag);
    WriteText(bytes);
    EndValue(start);
}

void TSnmpWriter::WriteNull() {
    WriteByte(kSnmpTagNull);
    WriteByte(0);
}

void TSnmpWriter::WriteInteger(uint8_t tag, int64_t value) {
    uint8_t bytes[8];
    int count = 0;
    for (;;) {
        uint8_t low = uint8_t(value & 0xFF);
        bytes[count++] = low;
        value >>= 8; // arithmetic on the signed value
        if ((value == 0 && !(low & 0x80)) || (value == -1 && (low & 0x80)) || count == 8)
            break;
    }
    WriteByte(tag);
    WriteByte(uint8_t(count));
    while (count > 0)
        WriteByte(bytes[--count]);
}

void TSnmpWriter::WriteUnsigned(uint8_t tag, uint64_t value) {
    uint8_t bytes[9];
    int count = 0;
    do {
        bytes[count++] = uint8_t(value & 0xFF);
        value >>= 8;
    } while (value != 0);
    if (bytes[count - 1] & 0x80)
        bytes[count++] = 0;
    WriteByte(tag);
    WriteByte(uint8_t(count));
    while (count > 0)
        WriteByte(bytes[--count]);
}

void TSnmpWriter::WriteOid(const std::string& oid) {
    TBytes content;
    if (!OidToBer(oid, content))
        throw ECorvaneException("SNMP OID \"" + oid + "\" is not a valid object identifier");
    WriteBytesValue(kSnmpTagOid, content);
}

TBytes TSnmpWriter::GetBytes() const { return TBytes(Buffer.begin(), Buffer.begin() + Length); }
