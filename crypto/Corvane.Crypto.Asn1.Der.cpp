// The strict DER reader: matches data against an element tree, checks the distinguished
// encoding rules, records where values lie and decodes them.

#include "Corvane.Crypto.Asn1.h"

#include "Corvane.Crypto.BigInteger.h"
#include "Corvane.Crypto.Support.h"
#include "Corvane.Crypto.h"

#include <cstring>
#include <ctime>

using Corvane::Crypto::BigInteger::WipeBytes;

namespace {

[[noreturn]] void badData() { throw ECorvaneCryptoError::CreateCode(seInvalidDataFormat); }

constexpr int64_t kMaxInt64 = INT64_MAX;

int64_t checkedAdd(int64_t a, int64_t b) {
    if (b > 0 && a > kMaxInt64 - b)
        throw ECorvaneCryptoError("ASN.1 data size exceeds the supported range");
    return a + b;
}

bool universal(uint8_t octet) { return (octet & 0xC0) == 0; }

bool isChoice(const TCorvaneCryptoLexemInfo& lexem) {
    return lexem.Location.DataType == dtChoice || lexem.Location.DataType == dtSimpleChoice;
}

// The byte at content offset pos of node; seInvalidDataFormat past its content or the source.
uint8_t byteAt(const TBytes& source, const TCorvaneCryptoLexemInfo& node, int64_t pos) {
    if (pos < 0 || pos >= node.Location.Size)
        badData();
    const int64_t at =
        checkedAdd(checkedAdd(node.Location.Position, node.Location.HeaderSize), pos);
    if (at < 0 || at >= int64_t(source.size()))
        badData();
    return source[size_t(at)];
}

uint8_t readTag(const TBytes& source, const TCorvaneCryptoLexemInfo& node, int64_t& pos) {
    const uint8_t first = byteAt(source, node, pos++);
    if ((first & 0x1F) == 0x1F) {
        uint8_t b = byteAt(source, node, pos++);
        if (b == 0x80)
            badData();
        int count = 1;
        const uint8_t firstFollow = b;
        while (b & 0x80) {
            b = byteAt(source, node, pos++);
            ++count;
        }
        if (count == 1 && firstFollow <= 30)
            badData();
    }
    return first;
}

int64_t readLength(const TBytes& source, const TCorvaneCryptoLexemInfo& node, int64_t& pos) {
    const uint8_t first = byteAt(source, node, pos++);
    if (first < 0x80)
        return first;
    const int count = first & 0x7F;
    if (count < 1 || count > 8 || count > node.Location.Size - pos)
        badData();
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t b = byteAt(source, node, pos++);
        if (i == 0 && (b == 0 || (count == 8 && b >= 0x80)))
            badData();
        value = value << 8 | b;
    }
    if (value < 128)
        badData();
    return int64_t(value);
}

// Length of the well-formed UTF-8 sequence at bytes[i] (no overlong form, surrogate or code
// point above U+10FFFF); 0 when none starts there.
size_t utf8SequenceAt(std::span<const uint8_t> bytes, size_t i) {
    const uint8_t lead = bytes[i];
    size_t extra;
    uint32_t cp, minimum;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    else
        return 0;
    if (extra > bytes.size() - i - 1)
        return 0;
    for (size_t k = 1; k <= extra; ++k) {
        if ((bytes[i + k] & 0xC0) != 0x80)
            return 0;
        cp = cp << 6 | (bytes[i + k] & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return extra + 1;
}

bool isUtf8(std::span<const uint8_t> bytes) {
    for (size_t i = 0, length; i < bytes.size(); i += length)
        if ((length = utf8SequenceAt(bytes, i)) == 0)
            return false;
    return true;
}

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Where count content bytes from offset lie: in Data when it is loaded, else in the source.
// seInvalidDataFormat when they are not all there.
const uint8_t* locate(const TBytes* source, const TCorvaneCryptoLexemData& location, int64_t offset,
                      int64_t count) {
    if (offset < 0 || count < 0)
        badData();
    const int64_t end = checkedAdd(offset, count);
    if (!location.Data.empty()) {
        if (end > int64_t(location.Data.size()))
            badData();
        return location.Data.data() + offset;
    }
    if (source == nullptr || end > location.Size || location.Position < 0 ||
        location.HeaderSize < 0)
        badData();
    const int64_t start = checkedAdd(checkedAdd(location.Position, location.HeaderSize), offset);
    if (checkedAdd(start, count) > int64_t(source->size()))
        badData();
    return source->data() + start;
}

void checkSize(const TCorvaneCryptoLexemData& location) {
    if (location.Size < 0)
        throw ECorvaneCryptoError("ASN.1 value is too large for this platform");
}

// The whole content, in place (no copy of what may be key material).
std::span<const uint8_t> contentOf(const TBytes* source, const TCorvaneCryptoLexemData& location) {
    checkSize(location);
    if (location.Size == 0)
        return {};
    return {locate(source, location, 0, location.Size), size_t(location.Size)};
}

TBytes content(const TBytes* source, const TCorvaneCryptoLexemData& location) {
    const std::span<const uint8_t> bytes = contentOf(source, location);
    return TBytes(bytes.begin(), bytes.end());
}

std::string hexText(std::span<const uint8_t> bytes, bool spaced) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (spaced && i > 0)
            text += ' ';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

TCorvaneCryptoComplexLexemInfo* asComplex(TCorvaneCryptoLexemInfo* lexem) {
    return dynamic_cast<TCorvaneCryptoComplexLexemInfo*>(lexem);
}

class DerMatcher {
public:
    explicit DerMatcher(const TBytes& source) : m_source(source) {}

    bool readChildren(TCorvaneCryptoComplexLexemInfo& node, int64_t& pos);

private:
    bool readChild(TCorvaneCryptoComplexLexemInfo& node, size_t& index, int64_t& pos);
    bool resolveChoice(TCorvaneCryptoComplexLexemInfo& node, TCorvaneCryptoLexemInfo*& child,
                       uint8_t& tag, int64_t& length, int64_t& pos);
    bool unwrapExplicit(TCorvaneCryptoComplexLexemInfo& node, uint8_t& tag, int64_t& length,
                        int64_t& pos);
    bool checkContent(TCorvaneCryptoLexemInfo& child);
    bool readItems(TCorvaneCryptoArrayLexemInfo& array);

    const TBytes& m_source;
};

bool DerMatcher::unwrapExplicit(TCorvaneCryptoComplexLexemInfo& node, uint8_t& tag,
                                int64_t& length, int64_t& pos) {
    const int64_t innerStart = pos;
    const uint8_t innerTag = readTag(m_source, node, pos);
    const int64_t innerLength = readLength(m_source, node, pos);
    if ((pos - innerStart) + innerLength != length)
        return false;
    tag = innerTag;
    length = innerLength;
    return true;
}

bool DerMatcher::resolveChoice(TCorvaneCryptoComplexLexemInfo& node,
                               TCorvaneCryptoLexemInfo*& child, uint8_t& tag, int64_t& length,
                               int64_t& pos) {
    TCorvaneCryptoLexemInfo& choice = *child;
    if (!universal(choice.Tag)) {
        if (tag != choice.Tag || !unwrapExplicit(node, tag, length, pos))
            return false;
    }
    if (choice.Location.DataType == dtSimpleChoice) {
        const TCorvaneCryptoASN1DataType type = TCorvaneCryptoASN1Compiler::TagToDataType(tag);
        if ((choice.AllowedTypes & (1u << type)) == 0)
            return false;
        choice.Location.DataType = type;
        choice.Flags = uint8_t(choice.Flags & ~lfAbsent);
        return true;
    }
    auto* complex = asComplex(child);
    if (complex == nullptr)
        return false;
    for (size_t i = 0; i < complex->Children.size(); ++i) {
        TCorvaneCryptoLexemInfo& alternative = *complex->Children[i];
        if (alternative.Tag == tag || alternative.Location.DataType == dtAny) {
            complex->ChoiceIndex = int32_t(i);
            complex->Flags = uint8_t(complex->Flags & ~lfAbsent);
            child = &alternative;
            return true;
        }
    }
    return false;
}

bool DerMatcher::readChildren(TCorvaneCryptoComplexLexemInfo& node, int64_t& pos) {
    size_t index = 0;
    while (index < node.Children.size()) {
        if (node.Location.Size - pos < 2) {
            for (; index < node.Children.size(); ++index)
                if (!node.Children[index]->Has(lfOptional))
                    return false;
            return true;
        }
        if (!readChild(node, index, pos))
            return false;
        ++index;
    }
    return true;
}

bool DerMatcher::readChild(TCorvaneCryptoComplexLexemInfo& node, size_t& index, int64_t& pos) {
    TCorvaneCryptoLexemInfo* child = node.Children[index].get();
    const int64_t contentStart = checkedAdd(node.Location.Position, node.Location.HeaderSize);
    const int64_t idStart = pos;
    if (child->Location.DataType == dtImplicitArray) {
        child->Location.Position = contentStart;
        child->Location.HeaderSize = 0;
        child->Location.Size = node.Location.Size;
        pos = node.Location.Size;
        child->Flags = uint8_t(child->Flags & ~lfAbsent);
        return checkContent(*child);
    }
    uint8_t tag = readTag(m_source, node, pos);
    int64_t length = readLength(m_source, node, pos);
    if (length > node.Location.Size - pos)
        return false;
    while (child->Tag != tag && !universal(child->Tag) && child->Location.DataType != dtAny) {
        if (!child->Has(lfOptional) || index + 1 >= node.Children.size())
            return false;
        child = node.Children[++index].get();
    }
    if (!isChoice(*child))
        while (child->Tag != tag && child->Location.DataType != dtAny && !isChoice(*child)) {
            if (!child->Has(lfOptional) || index + 1 >= node.Children.size())
                return false;
            child = node.Children[++index].get();
        }
    if (isChoice(*child) && !resolveChoice(node, child, tag, length, pos))
        return false;

    TCorvaneCryptoASN1DataType typeRead;
    if (child->Has(lfImplicit)) {
        typeRead = child->Location.DataType;
    } else if (child->Location.DataType != dtAny) {
        if (!universal(tag) && !unwrapExplicit(node, tag, length, pos))
            return false;
        typeRead = TCorvaneCryptoASN1Compiler::TagToDataType(tag);
        if (typeRead != child->Location.DataType)
            return false;
    } else if (universal(tag)) {
        typeRead = TCorvaneCryptoASN1Compiler::TagToDataType(tag);
    } else {
        typeRead = dtAny;
        child->Flags |= lfRawValue;
    }
    child->Location.DataType = typeRead;
    child->Location.Position = checkedAdd(contentStart, idStart);
    child->Location.HeaderSize = int32_t(pos - idStart);
    child->Location.Size = length;
    pos += length;
    child->Flags = uint8_t(child->Flags & ~lfAbsent);
    if (!checkContent(*child))
        return false;
    if (child->Has(lfRawValue)) {
        child->Location.Size = child->Location.HeaderSize + length;
        child->Location.HeaderSize = 0;
        child->Location.Position = checkedAdd(contentStart, idStart);
    }
    return true;
}

bool DerMatcher::readItems(TCorvaneCryptoArrayLexemInfo& array) {
    int64_t offset = 0;
    const int64_t contentStart = checkedAdd(array.Location.Position, array.Location.HeaderSize);
    while (offset < array.Location.Size) {
        array.HasItemList = true;
        array.Items.push_back(array.CloneAsItem());
        auto& item = dynamic_cast<TCorvaneCryptoComplexLexemInfo&>(*array.Items.back());
        item.Location.Position = checkedAdd(contentStart, offset);
        item.Location.HeaderSize = 0;
        item.Location.Size = array.Location.Size - offset;
        item.Flags = uint8_t(item.Flags & ~lfAbsent);
        int64_t consumed = 0;
        if (!readChildren(item, consumed) || consumed < 1 || consumed > item.Location.Size)
            return false;
        item.Location.Size = consumed;
        offset += consumed;
    }
    return offset == array.Location.Size;
}

bool DerMatcher::checkContent(TCorvaneCryptoLexemInfo& child) {
    const TCorvaneCryptoLexemData& loc = child.Location;
    auto bytes = [&] { return contentOf(&m_source, loc); };
    switch (loc.DataType) {
    case dtAny:
    case dtTeletexString:
    case dtVideotexString:
    case dtGraphicString:
    case dtGeneralString:
        return true;
    case dtBoolean: {
        const auto b = bytes();
        return b.size() == 1 && (b[0] == 0x00 || b[0] == 0xFF);
    }
    case dtInteger:
    case dtEnumerated: {
        const auto b = bytes();
        if (b.empty())
            return false;
        return b.size() < 2 || !((b[0] == 0x00 && b[1] < 0x80) || (b[0] == 0xFF && b[1] >= 0x80));
    }
    case dtNull:
        return loc.Size == 0;
    case dtObjectIdentifier: {
        if (loc.Size < 1)
            return false;
        const std::string text = Corvane::Crypto::Asn1::ReadOid(&m_source, loc);
        const auto* oid = dynamic_cast<const TCorvaneCryptoOidLexemInfo*>(&child);
        return oid == nullptr || oid->ExpectedValue.empty() || oid->ExpectedValue == text;
    }
    case dtUTF8String:
    case dtNumericString:
    case dtPrintableString:
    case dtIA5String:
    case dtVisibleString:
    case dtBMPString:
        return Corvane::Crypto::Asn1::ValidateString(loc.DataType, bytes());
    case dtUniversalString:
        Corvane::Crypto::Asn1::DecodeUniversalString(bytes());
        return true;
    case dtUTCTime:
    case dtGeneralizedTime:
        if (loc.Size < 1)
            return false;
        Corvane::Crypto::Asn1::ReadDateTime(&m_source, loc);
        return true;
    case dtBit: {
        const auto b = bytes();
        if (b.empty() || b[0] > 7 || (b.size() == 1 && b[0] != 0))
            return false;
        if (b[0] > 0 && (b.back() & ((1u << b[0]) - 1)) != 0)
            return false;
        auto* complex = asComplex(&child);
        if (complex == nullptr || complex->Children.empty())
            return true;
        if (b[0] != 0)
            return false;
        int64_t pos = 1;
        return readChildren(*complex, pos) && pos == loc.Size;
    }
    case dtSequence:
    case dtSet:
    case dtOctetString:
    case dtImplicitArray: {
        if (auto* array = dynamic_cast<TCorvaneCryptoArrayLexemInfo*>(&child))
            return readItems(*array);
        auto* complex = asComplex(&child);
        if (complex == nullptr || complex->Children.empty())
            return true;
        int64_t pos = 0;
        return readChildren(*complex, pos) && pos == loc.Size;
    }
    case dtChoice:
    case dtSimpleChoice:
        badData();
    }
    return false;
}

void loadValues(TCorvaneCryptoLexemInfo& lexem, const TBytes& source) {
    if (lexem.Has(lfAbsent))
        return;
    if (auto* array = dynamic_cast<TCorvaneCryptoArrayLexemInfo*>(&lexem);
        array != nullptr && array->HasItemList) {
        for (auto& item : array->Items)
            loadValues(*item, source);
        return;
    }
    if (auto* complex = asComplex(&lexem); complex != nullptr && !complex->Children.empty()) {
        for (auto& child : complex->Children)
            loadValues(*child, source);
        return;
    }
    checkSize(lexem.Location);
    WipeBytes(lexem.Location.Data);
    lexem.Location.Data = content(&source, lexem.Location);
    lexem.Flags |= lfLoaded;
}

} // namespace

// ---- Compiler

TCorvaneCryptoASN1Compiler::~TCorvaneCryptoASN1Compiler() {
    Root.reset();
    wipeSource();
}

void TCorvaneCryptoASN1Compiler::wipeSource() { WipeBytes(Source); }

bool TCorvaneCryptoASN1Compiler::Load(TCorvaneCryptoASN1Description description,
                                      const TBytes& data) {
    // Copied first: data may be this compiler's own Source.
    return loadBytes(description, TBytes(data));
}

bool TCorvaneCryptoASN1Compiler::LoadFromStream(TCorvaneCryptoASN1Description description,
                                                TStream* stream) {
    if (stream == nullptr) {
        resetTree(description);
        return true;
    }
    const int64_t position = stream->GetPosition(), size = stream->GetSize();
    if (position < 0 || position > size)
        throw ECorvaneCryptoError("ASN.1 input stream position is out of bounds");
    TBytes copy(size_t(size - position));
    // Wiped, not only freed, when the stream fails half way.
    Corvane::Crypto::TByteWipe wipeCopy{copy};
    if (!copy.empty())
        stream->ReadBuffer(copy.data(), copy.size());
    return loadBytes(description, std::move(copy));
}

void TCorvaneCryptoASN1Compiler::resetTree(TCorvaneCryptoASN1Description description) {
    Root.reset();
    wipeSource();
    Root = CloneSchema(description);
}

bool TCorvaneCryptoASN1Compiler::loadBytes(TCorvaneCryptoASN1Description description,
                                           TBytes&& bytes) {
    resetTree(description);
    Source = std::move(bytes);
    Root->Location.Position = 0;
    Root->Location.HeaderSize = 0;
    Root->Location.Size = int64_t(Source.size());
    Root->Source = &Source;
    DerMatcher matcher(Source);
    int64_t pos = 0;
    if (!matcher.readChildren(*Root, pos) || pos != Root->Location.Size)
        return false;
    Root->Flags = uint8_t(Root->Flags & ~lfAbsent);
    loadValues(*Root, Source);
    return true;
}

TCorvaneCryptoLexemInfo* TCorvaneCryptoASN1Compiler::GetElement(const std::string& name) {
    if (!Root)
        return nullptr;
    TCorvaneCryptoLexemInfo* found = Root->FindLexem(name);
    return found->Resolve();
}

// ---- Value decoders

namespace Corvane::Crypto::Asn1 {

void ReadRaw(const TBytes* source, const TCorvaneCryptoLexemData& location, int64_t offset,
             void* dest, int64_t count) {
    const uint8_t* from = locate(source, location, offset, count);
    if (count > 0)
        std::memcpy(dest, from, size_t(count));
}

TBytes ReadBytes(const TBytes* source, const TCorvaneCryptoLexemData& location) {
    std::span<const uint8_t> b = contentOf(source, location);
    if (location.DataType == dtBit && !b.empty())
        b = b.subspan(1);
    return TBytes(b.begin(), b.end());
}

bool ReadBoolean(const TBytes* source, const TCorvaneCryptoLexemData& location) {
    if (location.DataType != dtBoolean)
        throw ECorvaneCryptoError::CreateCode(seCannotConvert);
    const std::span<const uint8_t> b = contentOf(source, location);
    return !b.empty() && b[0] != 0;
}

TBytes ReadInteger(const TBytes* source, const TCorvaneCryptoLexemData& location) {
    if (location.DataType != dtInteger)
        throw ECorvaneCryptoError::CreateCode(seCannotConvert);
    const std::span<const uint8_t> b = contentOf(source, location);
    if (b.empty() || b[0] >= 0x80 || (b.size() >= 2 && b[0] == 0 && b[1] < 0x80))
        badData();
    size_t first = 0;
    while (first + 1 < b.size() && b[first] == 0)
        ++first;
    return TBytes(b.begin() + long(first), b.end());
}

std::string ReadOid(const TBytes* source, const TCorvaneCryptoLexemData& location) {
    if (location.DataType != dtObjectIdentifier)
        throw ECorvaneCryptoError::CreateCode(seCannotConvert);
    const std::span<const uint8_t> b = contentOf(source, location);
    std::string text;
    size_t i = 0;
    bool first = true;
    while (i < b.size()) {
        if (b[i] == 0x80)
            badData();
        uint64_t value = 0;
        while (true) {
            if (i >= b.size())
                badData();
            if (value > (uint64_t(1) << 57) - 1)
                badData();
            const uint8_t octet = b[i++];
            value = value << 7 | (octet & 0x7F);
            if ((octet & 0x80) == 0)
                break;
        }
        if (first) {
            if (value < 40)
                text = "0." + std::to_string(value);
            else if (value < 80)
                text = "1." + std::to_string(value - 40);
            else
                text = "2." + std::to_string(value - 80);
            first = false;
        } else {
            text += "." + std::to_string(value);
        }
    }
    return text;
}

TDateTime ReadDateTime(const TBytes* source, const TCorvaneCryptoLexemData& location) {
    const std::span<const uint8_t> b = contentOf(source, location);
    if (b.empty())
        return 0;
    const bool utc = location.DataType == dtUTCTime;
    if (!((utc && b.size() == 13) || (location.DataType == dtGeneralizedTime && b.size() == 15)))
        throw ECorvaneCryptoError::CreateCode(seCannotConvert);
    if (b.back() != 'Z')
        badData();
    for (size_t i = 0; i + 1 < b.size(); ++i)
        if (b[i] < '0' || b[i] > '9')
            badData();
    auto number = [&](size_t at, size_t digits) {
        int v = 0;
        for (size_t k = 0; k < digits; ++k)
            v = v * 10 + (b[at + k] - '0');
        return v;
    };
    size_t at = 0;
    int year;
    if (utc) {
        year = number(0, 2);
        year += year >= 50 ? 1900 : 2000;
        at = 2;
    } else {
        year = number(0, 4);
        at = 4;
    }
    const int month = number(at, 2), day = number(at + 2, 2), hour = number(at + 4, 2);
    const int minute = number(at + 6, 2), second = number(at + 8, 2);
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (year < 1 || month < 1 || month > 12 || day < 1 ||
        day > kDays[month - 1] + (month == 2 && leap ? 1 : 0) || hour > 23 || minute > 59 ||
        second > 59)
        badData();
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    const time_t seconds = timegm(&tm);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        throw ECorvaneCryptoError::CreateFmtCode(
            seCannotConvert, "Failed to convert ASN.1 UTC time to local time: %s",
            std::strerror(errno));
    return DateTime::EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                    local.tm_hour, local.tm_min, local.tm_sec, 0);
}

std::string DecodeUtf8String(std::span<const uint8_t> bytes) {
    if (!isUtf8(bytes))
        badData();
    return std::string(bytes.begin(), bytes.end());
}

std::string DecodeBmpString(std::span<const uint8_t> bytes) {
    if (bytes.size() % 2 != 0)
        badData();
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        const uint32_t unit = uint32_t(bytes[i]) << 8 | bytes[i + 1];
        if (unit >= 0xD800 && unit <= 0xDFFF)
            badData();
        appendUtf8(text, unit);
    }
    return text;
}

std::string DecodeUniversalString(std::span<const uint8_t> bytes) {
    if (bytes.size() % 4 != 0)
        badData();
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 4) {
        const uint32_t cp = uint32_t(bytes[i]) << 24 | uint32_t(bytes[i + 1]) << 16 |
                            uint32_t(bytes[i + 2]) << 8 | bytes[i + 3];
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            badData();
        appendUtf8(text, cp);
    }
    return text;
}

bool ValidateString(TCorvaneCryptoASN1DataType type, std::span<const uint8_t> bytes) {
    switch (type) {
    case dtUTF8String:
        return isUtf8(bytes);
    case dtNumericString:
        for (uint8_t c : bytes)
            if (!(c == ' ' || (c >= '0' && c <= '9')))
                return false;
        return true;
    case dtPrintableString:
        for (uint8_t c : bytes)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  std::strchr(" '()+,-./:=?", c) != nullptr) ||
                c == 0)
                return false;
        return true;
    case dtIA5String:
        for (uint8_t c : bytes)
            if (c >= 0x80)
                return false;
        return true;
    case dtVisibleString:
        for (uint8_t c : bytes)
            if (c < 0x20 || c > 0x7E)
                return false;
        return true;
    case dtBMPString:
        if (bytes.size() % 2 != 0)
            return false;
        for (size_t i = 0; i < bytes.size(); i += 2)
            if (bytes[i] >= 0xD8 && bytes[i] <= 0xDF)
                return false;
        return true;
    default:
        return true;
    }
}

std::string ReadText(const TBytes* source, const TCorvaneCryptoLexemData& location) {
    checkSize(location);
    const auto textTooLarge = [&](int64_t limit) {
        if (location.Size > limit)
            throw ECorvaneCryptoError("ASN.1 text value is too large for this platform");
    };
    switch (location.DataType) {
    case dtBoolean: {
        const std::span<const uint8_t> b = contentOf(source, location);
        return !b.empty() && b[0] != 0 ? "True" : "False";
    }
    case dtInteger:
    case dtEnumerated:
        textTooLarge((int64_t(1) << 62) - 1);
        return hexText(contentOf(source, location), false);
    case dtBit: {
        const std::span<const uint8_t> b = contentOf(source, location);
        return b.size() <= 1 ? std::string() : hexText(b.subspan(1), false);
    }
    case dtNull:
        return {};
    case dtObjectIdentifier:
        return ReadOid(source, location);
    case dtUTF8String:
        return DecodeUtf8String(contentOf(source, location));
    case dtNumericString:
    case dtPrintableString:
    case dtTeletexString:
    case dtVideotexString:
    case dtIA5String:
    case dtGraphicString:
    case dtVisibleString:
    case dtGeneralString: {
        textTooLarge(2147483647);
        const std::span<const uint8_t> b = contentOf(source, location);
        return std::string(b.begin(), b.end());
    }
    case dtUniversalString:
        return DecodeUniversalString(contentOf(source, location));
    case dtBMPString:
        return DecodeBmpString(contentOf(source, location));
    case dtUTCTime:
    case dtGeneralizedTime:
        return DateTime::DateTimeToText(ReadDateTime(source, location), true);
    default:
        if (location.Size > 715827882)
            throw ECorvaneCryptoError("ASN.1 hexadecimal text is too large for this platform");
        return hexText(contentOf(source, location), true);
    }
}

std::string ReadUnicodeText(const TBytes* source, const TCorvaneCryptoLexemData& location) {
    std::string text = ReadText(source, location);
    // The 8-bit string types (NumericString to GeneralString) carry bytes of no fixed character
    // set; what is not UTF-8 is replaced, as a UTF-8 decoder does.
    if (location.DataType < dtNumericString || location.DataType > dtGeneralString)
        return text;
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()),
                                         text.size());
    if (isUtf8(bytes))
        return text;
    std::string decoded;
    for (size_t i = 0, length; i < bytes.size(); i += length) {
        length = utf8SequenceAt(bytes, i);
        if (length == 0) {
            appendUtf8(decoded, 0xFFFD);
            length = 1;
        } else {
            decoded.append(text, i, length);
        }
    }
    return decoded;
}

} // namespace Corvane::Crypto::Asn1
