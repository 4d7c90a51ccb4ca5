// The ASN.1 data-type table, the element tree, the schema compiler, the built-in schemas and
// their process-wide cache.

#include "Corvane.Crypto.Asn1.h"

#include "Corvane.Crypto.BigInteger.h"
#include "Corvane.Crypto.Support.h"

#include <array>
#include <cstring>
#include <mutex>

using Corvane::Crypto::BigInteger::WipeBytes;

namespace {

struct ClassInfo {
    const char* keyword;
    uint8_t octet;
};

constexpr ClassInfo kClassInfo[] = {
    {"ANY", 0x3F},          {"ARRAY", 0x3F},        {"CHOICE", 0x3F},
    {"CHOICE", 0x3F},       {"BOOL", 0x01},         {"INT", 0x02},
    {"BIT", 0x03},          {"OCTSTR", 0x04},       {"NULL", 0x05},
    {"OID", 0x06},          {"ENUM", 0x0A},         {"UTF8STR", 0x0C},
    {"NUMERICSTR", 0x12},   {"PRINTABLESTR", 0x13}, {"TELETEXSTR", 0x14},
    {"VIDEOTEXSTR", 0x15},  {"IA5STR", 0x16},       {"GRAPHICSTR", 0x19},
    {"VISIBLESTR", 0x1A},   {"GENERALSTR", 0x1B},   {"UNIVERSALSTR", 0x1C},
    {"BMPSTR", 0x1E},       {"UTCTIME", 0x17},      {"GENTIME", 0x18},
    {"SEQ", 0x30},          {"SET", 0x31},
};
static_assert(std::size(kClassInfo) == dtSet + 1);

const char* const kSchemas[] = {
    // asn1_CERTIFICATE_DESC
    "SEQ {"
    " \"TBSCertificate\" SEQ {"
    "  \"Version\" OPTIONAL [0] INT,"
    "  \"SerialNumber\" INT,"
    "  \"Signature\" SEQ { \"TbsSignatureAlgorithm\" OID, \"TbsSignatureParameters\" OPTIONAL ANY },"
    "  \"Issuer\" SEQ[] { \"Attrs\" SET[] { \"Attr\" SEQ { \"AttrType\" OID, \"AttrValue\" ANY } } },"
    "  \"Validity\" SEQ { \"NotBefore\" CHOICE { UTCTIME, GENTIME },"
    "                     \"NotAfter\" CHOICE { UTCTIME, GENTIME } },"
    "  \"Subject\" SEQ[] { \"Attrs\" SET[] { \"Attr\" SEQ { \"AttrType\" OID, \"AttrValue\" ANY } } },"
    "  \"SubjectPublicKeyInfo\" SEQ {"
    "   \"Algorithm\" SEQ { \"PublicKeyAlgorithm\" OID, \"PublicKeyParameters\" OPTIONAL ANY },"
    "   \"SubjectPublicKey\" BIT },"
    "  \"IssuerUniqueID\" OPTIONAL [1] IMPLICIT BIT,"
    "  \"SubjectUniqueID\" OPTIONAL [2] IMPLICIT BIT,"
    "  \"Extensions\" OPTIONAL [3] SEQ[] {"
    "   SEQ { \"ExtnID\" OID, \"Critical\" OPTIONAL BOOL, \"ExtnValue\" OCTSTR } } },"
    " \"SignatureAlgorithm\" SEQ { \"OuterSignatureAlgorithm\" OID,"
    "                              \"OuterSignatureParameters\" OPTIONAL ANY },"
    " \"SignatureValue\" BIT }",
    // asn1_EC_SIGN_DESC
    "SEQ { \"R\" INT, \"S\" INT }",
    // asn1_RSA_PUBLIC_KEY_PKCS1_DESC
    "SEQ { \"PubMod\" INT, \"PubExp\" INT }",
    // asn1_RSA_PRIVATE_KEY_PKCS1_DESC
    "SEQ { \"Version\" INT, \"PubMod\" INT, \"PubExp\" INT, \"D\" INT, \"P\" INT, \"Q\" INT,"
    " \"DP\" INT, \"DQ\" INT, \"U\" INT }",
    // asn1_RSASSA_PSS_PARAMS_DESC
    "SEQ {"
    " \"PssHashAlgorithm\" OPTIONAL [0] SEQ { \"PssHashOid\" OID,"
    "                                        \"PssHashParameters\" OPTIONAL ANY },"
    " \"PssMaskGenAlgorithm\" OPTIONAL [1] SEQ { \"PssMaskGenOid\" OID,"
    "  \"PssMaskGenParameters\" OPTIONAL SEQ { \"PssMaskHashOid\" OID,"
    "                                         \"PssMaskHashParameters\" OPTIONAL ANY } },"
    " \"PssSaltLength\" OPTIONAL [2] INT,"
    " \"PssTrailerField\" OPTIONAL [3] INT }",
    // asn1_ENUMERATED_DESC
    "SEQ { \"Value\" ENUM }",
    // asn1_UNIVERSAL_STRING_DESC
    "SEQ { \"Value\" UNIVERSALSTR }",
    // asn1_UTC_TIME_DESC
    "SEQ { \"Value\" UTCTIME }",
    // asn1_STRING_DESC
    "SEQ { \"Value\" CHOICE { UTF8STR, NUMERICSTR, PRINTABLESTR, TELETEXSTR, VIDEOTEXSTR,"
    " IA5STR, GRAPHICSTR, VISIBLESTR, GENERALSTR, BMPSTR } }",
    // asn1_COMPLEX_CHOICE_DESC
    "SEQ { \"Value\" CHOICE { \"NullValue\" NULL, \"EmptyValue\" SEQ { \"OptionalNumber\" OPTIONAL INT },"
    " \"IntegerValue\" INT, \"OpaqueValue\" ANY } }",
    // asn1_PREDEFINED_ARRAY_DESC
    "\"Items\" SEQ[] { \"First\" INT, \"Second\" INT }",
    // asn1_WRAPPED_CHOICE_DESC
    "SEQ { \"Value\" [0] CHOICE { \"IntegerValue\" INT, \"OpaqueValue\" ANY } }",
    // asn1_BASIC_CONSTRAINTS_DESC (X.509 extension values from here on)
    "SEQ { \"CA\" OPTIONAL BOOL, \"PathLenConstraint\" OPTIONAL INT }",
    // asn1_KEY_USAGE_DESC
    "\"KeyUsage\" BIT",
    // asn1_EXT_KEY_USAGE_DESC
    "\"KeyPurposes\" SEQ[] { \"KeyPurposeId\" OID }",
    // asn1_GENERAL_NAMES_DESC: each name keeps its context tag (2 dNSName, 7 iPAddress, ...)
    "\"GeneralNames\" SEQ[] { \"GeneralName\" ANY }",
    // asn1_SUBJECT_KEY_ID_DESC
    "\"KeyIdentifier\" OCTSTR",
    // asn1_AUTHORITY_KEY_ID_DESC
    "SEQ { \"AuthorityKeyIdentifier\" OPTIONAL [0] IMPLICIT OCTSTR,"
    " \"AuthorityCertIssuer\" OPTIONAL ANY, \"AuthorityCertSerialNumber\" OPTIONAL ANY }",
};
static_assert(std::size(kSchemas) == asn1_AUTHORITY_KEY_ID_DESC + 1);

[[noreturn]] void badSchema() { throw ECorvaneCryptoError::CreateCode(seInvalidDataFormat); }

bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = char(x - 32);
        if (y >= 'a' && y <= 'z')
            y = char(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

void markUp(TCorvaneCryptoLexemInfo* lexem, uint8_t add, uint8_t remove) {
    for (; lexem != nullptr; lexem = lexem->Parent)
        lexem->Flags = uint8_t((lexem->Flags | add) & ~remove);
}

bool isSimpleType(TCorvaneCryptoASN1DataType t) {
    return t == dtBoolean || t == dtInteger || t == dtNull ||
           (t >= dtEnumerated && t <= dtGeneralizedTime);
}

} // namespace

// ---- Lexems

TCorvaneCryptoLexemInfo::~TCorvaneCryptoLexemInfo() { WipeBytes(Location.Data); }

TCorvaneCryptoLexemInfo* TCorvaneCryptoLexemInfo::GetItem(int32_t) {
    throw ECorvaneCryptoError::CreateCode(seInvalidInputArgs);
}

void TCorvaneCryptoLexemInfo::SetCount(int32_t) {
    throw ECorvaneCryptoError::CreateCode(seCannotConvert);
}

void TCorvaneCryptoLexemInfo::SelectChoice(const std::string&) {
    throw ECorvaneCryptoError::CreateCode(seInvalidInputArgs);
}

void TCorvaneCryptoLexemInfo::AssignTo(TCorvaneCryptoLexemInfo& dest) const {
    WipeBytes(dest.Location.Data);
    dest.Location = Location;
    dest.Name = Name;
    dest.Tag = Tag;
    dest.Flags = Flags;
    dest.AllowedTypes = AllowedTypes;
}

PCorvaneCryptoLexem TCorvaneCryptoLexemInfo::createSame() const {
    return std::make_unique<TCorvaneCryptoLexemInfo>();
}

void TCorvaneCryptoLexemInfo::cloneChildrenInto(TCorvaneCryptoLexemInfo&) {}

PCorvaneCryptoLexem TCorvaneCryptoLexemInfo::Clone() {
    PCorvaneCryptoLexem copy = createSame();
    AssignTo(*copy);
    copy->Parent = this;
    cloneChildrenInto(*copy);
    return copy;
}

TCorvaneCryptoLexemInfo* TCorvaneCryptoLexemInfo::search(const std::string&) { return nullptr; }

TCorvaneCryptoLexemInfo* TCorvaneCryptoLexemInfo::FindLexem(const std::string& name) {
    if (TCorvaneCryptoLexemInfo* found = search(name))
        return found;
    throw ECorvaneCryptoError::CreateFmtCode(seElementNotFound, "ASN.1 element '%s' was not found",
                                             name.c_str());
}

const TBytes* TCorvaneCryptoLexemInfo::SourceBytes() const {
    const TCorvaneCryptoLexemInfo* top = this;
    while (top->Parent != nullptr)
        top = top->Parent;
    const auto* root = dynamic_cast<const TCorvaneCryptoRootLexemInfo*>(top);
    if (root == nullptr)
        throw ECorvaneCryptoError::CreateCode(seInvalidInputArgs);
    return root->Source;
}

TBytes TCorvaneCryptoLexemInfo::ReadBytes() const {
    return Corvane::Crypto::Asn1::ReadBytes(SourceBytes(), Location);
}
std::string TCorvaneCryptoLexemInfo::ReadUnicodeText() const {
    return Corvane::Crypto::Asn1::ReadUnicodeText(SourceBytes(), Location);
}
TBytes TCorvaneCryptoLexemInfo::ReadInteger() const {
    return Corvane::Crypto::Asn1::ReadInteger(SourceBytes(), Location);
}
std::string TCorvaneCryptoLexemInfo::ReadOid() const {
    return Corvane::Crypto::Asn1::ReadOid(SourceBytes(), Location);
}
TDateTime TCorvaneCryptoLexemInfo::ReadDateTime() const {
    return Corvane::Crypto::Asn1::ReadDateTime(SourceBytes(), Location);
}

void TCorvaneCryptoOidLexemInfo::AssignTo(TCorvaneCryptoLexemInfo& dest) const {
    TCorvaneCryptoLexemInfo::AssignTo(dest);
    if (auto* oid = dynamic_cast<TCorvaneCryptoOidLexemInfo*>(&dest))
        oid->ExpectedValue = ExpectedValue;
}

PCorvaneCryptoLexem TCorvaneCryptoOidLexemInfo::createSame() const {
    return std::make_unique<TCorvaneCryptoOidLexemInfo>();
}

TCorvaneCryptoLexemInfo* TCorvaneCryptoComplexLexemInfo::AddChild(TCorvaneCryptoASN1DataType type,
                                                                  bool isArray) {
    PCorvaneCryptoLexem child;
    if (isArray)
        child = std::make_unique<TCorvaneCryptoArrayLexemInfo>();
    else if (type == dtAny || type == dtImplicitArray || type == dtChoice || type == dtBit ||
             type == dtOctetString || type == dtSequence || type == dtSet)
        child = std::make_unique<TCorvaneCryptoComplexLexemInfo>();
    else if (type == dtObjectIdentifier)
        child = std::make_unique<TCorvaneCryptoOidLexemInfo>();
    else
        child = std::make_unique<TCorvaneCryptoLexemInfo>();
    child->Location.DataType = type;
    child->Parent = this;
    Children.push_back(std::move(child));
    return Children.back().get();
}

void TCorvaneCryptoComplexLexemInfo::AssignTo(TCorvaneCryptoLexemInfo& dest) const {
    TCorvaneCryptoLexemInfo::AssignTo(dest);
    if (auto* complex = dynamic_cast<TCorvaneCryptoComplexLexemInfo*>(&dest))
        complex->ChoiceIndex = ChoiceIndex;
}

PCorvaneCryptoLexem TCorvaneCryptoComplexLexemInfo::createSame() const {
    return std::make_unique<TCorvaneCryptoComplexLexemInfo>();
}

void TCorvaneCryptoComplexLexemInfo::cloneChildrenInto(TCorvaneCryptoLexemInfo& copy) {
    auto& target = dynamic_cast<TCorvaneCryptoComplexLexemInfo&>(copy);
    for (const auto& child : Children) {
        PCorvaneCryptoLexem childCopy = child->Clone();
        childCopy->Parent = &target;
        target.Children.push_back(std::move(childCopy));
    }
}

TCorvaneCryptoLexemInfo* TCorvaneCryptoComplexLexemInfo::Resolve() {
    if (Location.DataType == dtChoice && ChoiceIndex >= 0 && size_t(ChoiceIndex) < Children.size())
        return Children[size_t(ChoiceIndex)].get();
    return this;
}

void TCorvaneCryptoComplexLexemInfo::SelectChoice(const std::string& name) {
    if (Location.DataType != dtChoice)
        throw ECorvaneCryptoError::CreateCode(seInvalidInputArgs);
    for (size_t i = 0; i < Children.size(); ++i)
        if (sameName(Children[i]->Name, name)) {
            ChoiceIndex = int32_t(i);
            Flags = uint8_t(Flags & ~lfAbsent);
            markUp(Children[i].get(), 0, lfAbsent);
            markUp(this, lfModified, 0);
            return;
        }
    throw ECorvaneCryptoError::CreateCode(seInvalidInputArgs);
}

TCorvaneCryptoLexemInfo* TCorvaneCryptoComplexLexemInfo::searchChildren(const std::string& name) {
    for (const auto& child : Children)
        if (sameName(child->Name, name))
            return child.get();
    for (const auto& child : Children) {
        auto* complex = dynamic_cast<TCorvaneCryptoComplexLexemInfo*>(child.get());
        if (complex == nullptr)
            continue;
        if (complex->Location.DataType == dtChoice && complex->ChoiceIndex >= 0) {
            TCorvaneCryptoLexemInfo* alternative = complex->Resolve();
            if (sameName(alternative->Name, name))
                return alternative;
            if (TCorvaneCryptoLexemInfo* found = alternative->search(name))
                return found;
        } else if (!complex->Children.empty()) {
            if (TCorvaneCryptoLexemInfo* found = complex->search(name))
                return found;
        }
    }
    return nullptr;
}

TCorvaneCryptoLexemInfo* TCorvaneCryptoComplexLexemInfo::search(const std::string& name) {
    return searchChildren(name);
}

TCorvaneCryptoLexemInfo* TCorvaneCryptoArrayLexemInfo::GetItem(int32_t index) {
    if (!HasItemList || index < 0 || size_t(index) >= Items.size())
        throw ECorvaneCryptoError::CreateCode(seInvalidInputArgs);
    return Items[size_t(index)].get();
}

PCorvaneCryptoLexem TCorvaneCryptoArrayLexemInfo::createSame() const {
    return std::make_unique<TCorvaneCryptoArrayLexemInfo>();
}

PCorvaneCryptoLexem TCorvaneCryptoArrayLexemInfo::CloneAsItem() {
    auto item = std::make_unique<TCorvaneCryptoComplexLexemInfo>();
    AssignTo(*item);
    item->Parent = this;
    TCorvaneCryptoComplexLexemInfo::cloneChildrenInto(*item);
    return item;
}

void TCorvaneCryptoArrayLexemInfo::SetCount(int32_t count) {
    const auto type = Location.DataType;
    if (type != dtImplicitArray && type != dtSequence && type != dtSet)
        throw ECorvaneCryptoError::CreateCode(seCannotConvert);
    if (count > 0) {
        HasItemList = true;
        while (Items.size() > size_t(count))
            Items.pop_back();
        while (Items.size() < size_t(count))
            Items.push_back(Clone());
    } else {
        Items.clear();
        HasItemList = false;
    }
    markUp(this, lfModified, 0);
}

TCorvaneCryptoLexemInfo* TCorvaneCryptoArrayLexemInfo::search(const std::string& name) {
    if (HasItemList) {
        for (const auto& item : Items) {
            auto* complex = dynamic_cast<TCorvaneCryptoComplexLexemInfo*>(item.get());
            if (complex == nullptr)
                continue;
            if (TCorvaneCryptoLexemInfo* found = complex->search(name))
                return found;
        }
        return nullptr;
    }
    return searchChildren(name);
}

PCorvaneCryptoLexem TCorvaneCryptoRootLexemInfo::createSame() const {
    return std::make_unique<TCorvaneCryptoRootLexemInfo>();
}

TCorvaneCryptoLexemInfo* TCorvaneCryptoRootLexemInfo::search(const std::string& name) {
    return searchChildren(name);
}

// ---- Compiler

TCorvaneCryptoASN1DataType TCorvaneCryptoASN1Compiler::KeywordToDataType(const std::string& keyword) {
    for (size_t i = 0; i < std::size(kClassInfo); ++i)
        if (keyword == kClassInfo[i].keyword)
            return TCorvaneCryptoASN1DataType(i);
    badSchema();
}

TCorvaneCryptoASN1DataType TCorvaneCryptoASN1Compiler::TagToDataType(uint8_t octet) {
    for (size_t i = 0; i < std::size(kClassInfo); ++i)
        if (octet == kClassInfo[i].octet)
            return TCorvaneCryptoASN1DataType(i);
    throw ECorvaneCryptoError::CreateCode(seInvalidDataFormat);
}

void TCorvaneCryptoASN1Compiler::CompileSchema(const std::string& text, size_t startPos,
                                               size_t endPos,
                                               TCorvaneCryptoComplexLexemInfo& parent) {
    // Zero-based [pos, end) internally.
    size_t pos = startPos - 1;
    const size_t end = std::min(endPos, text.size());
    auto skipSpaces = [&] {
        while (pos < end && text[pos] == ' ')
            ++pos;
    };
    auto startsWith = [&](const char* word) {
        const size_t n = std::strlen(word);
        return pos + n <= end && text.compare(pos, n, word) == 0;
    };
    const auto parentType = parent.Location.DataType;
    while (pos < end) {
        while (pos < end && (text[pos] == ' ' || text[pos] == ','))
            ++pos;
        if (pos >= end)
            break;
        if ((parentType == dtChoice || parentType == dtBit || parentType == dtOctetString ||
             parentType == dtSequence || parentType == dtSet) &&
            text[pos] == '}')
            break;
        std::string name;
        if (text[pos] == '"') {
            const size_t close = text.find('"', pos + 1);
            if (close == std::string::npos || close >= end)
                badSchema();
            name = text.substr(pos + 1, close - pos - 1);
            pos = close + 1;
        }
        skipSpaces();
        bool optional = false, implicit = false, repeated = false;
        if (startsWith("OPTIONAL")) {
            optional = true;
            pos += 8;
            skipSpaces();
        }
        int tagNumber = -1;
        if (pos < end && text[pos] == '[') {
            const size_t close = text.find(']', pos + 1);
            if (close == std::string::npos || close >= end)
                badSchema();
            const std::string digits = text.substr(pos + 1, close - pos - 1);
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
                digits.size() > 3)
                throw EConvertError("'" + digits + "' is not a valid integer value");
            tagNumber = std::stoi(digits);
            pos = close + 1;
            skipSpaces();
        }
        if (startsWith("IMPLICIT")) {
            implicit = true;
            pos += 8;
            skipSpaces();
        }
        const size_t keywordStart = pos;
        while (pos < end && ((text[pos] >= 'A' && text[pos] <= 'Z') ||
                             (text[pos] >= '0' && text[pos] <= '9')))
            ++pos;
        const std::string keyword = text.substr(keywordStart, pos - keywordStart);
        skipSpaces();
        if (pos < end && text[pos] == '[') {
            if (pos + 1 >= end || text[pos + 1] != ']')
                badSchema();
            repeated = true;
            pos += 2;
            skipSpaces();
        }
        const TCorvaneCryptoASN1DataType type = KeywordToDataType(keyword);
        if (implicit && (type == dtAny || type == dtImplicitArray || type == dtChoice || tagNumber < 0))
            badSchema();
        uint8_t tag;
        if (tagNumber < 0)
            tag = type == dtAny ? 0xFF : kClassInfo[type].octet;
        else if (implicit && type != dtImplicitArray && type != dtSequence && type != dtSet)
            tag = uint8_t(tagNumber | 0x80);
        else
            tag = uint8_t(tagNumber | 0xA0);
        TCorvaneCryptoLexemInfo* child = parent.AddChild(type, repeated);
        child->Tag = tag;
        child->Name = name;
        if (implicit)
            child->Flags |= lfImplicit;
        if (optional)
            child->Flags |= lfOptional;
        switch (type) {
        case dtSimpleChoice:
            badSchema();
        case dtNull:
            child->Flags = uint8_t(child->Flags & ~lfAbsent);
            break;
        case dtObjectIdentifier:
            if (pos < end && text[pos] == '(') {
                const size_t close = text.find(')', pos + 1);
                if (close == std::string::npos || close >= end)
                    badSchema();
                if (auto* oid = dynamic_cast<TCorvaneCryptoOidLexemInfo*>(child))
                    oid->ExpectedValue = text.substr(pos + 1, close - pos - 1);
                markUp(child, 0, lfAbsent);
                pos = close + 1;
            }
            break;
        case dtImplicitArray:
        case dtChoice:
        case dtBit:
        case dtOctetString:
        case dtSequence:
        case dtSet: {
            if (pos < end && text[pos] == '{') {
                int depth = 1;
                size_t scan = pos + 1;
                for (; scan < end && depth > 0; ++scan) {
                    if (text[scan] == '{')
                        ++depth;
                    else if (text[scan] == '}')
                        --depth;
                }
                if (depth != 0)
                    badSchema();
                const size_t close = scan - 1;
                auto* complex = dynamic_cast<TCorvaneCryptoComplexLexemInfo*>(child);
                CompileSchema(text, pos + 2, close, *complex);
                pos = close + 1;
            } else if (type == dtChoice || type == dtSequence || type == dtSet) {
                badSchema();
            }
            break;
        }
        default:
            break;
        }
        if (type == dtChoice && !repeated) {
            auto* choice = dynamic_cast<TCorvaneCryptoComplexLexemInfo*>(child);
            bool simple = !choice->Children.empty();
            uint32_t allowed = 0;
            for (const auto& alternative : choice->Children) {
                simple = simple && isSimpleType(alternative->Location.DataType) &&
                         !alternative->Has(lfImplicit);
                allowed |= 1u << alternative->Location.DataType;
            }
            if (simple) {
                auto plain = std::make_unique<TCorvaneCryptoLexemInfo>();
                choice->AssignTo(*plain);
                plain->Location.DataType = dtSimpleChoice;
                plain->AllowedTypes = allowed;
                plain->Parent = &parent;
                parent.Children.back() = std::move(plain);
            }
        }
    }
}

// ---- Schema cache

namespace {

std::mutex g_schemaLock;
std::array<std::unique_ptr<TCorvaneCryptoRootLexemInfo>, std::size(kSchemas)> g_schemaCache;

} // namespace

const char* Corvane::Crypto::Asn1::SchemaText(TCorvaneCryptoASN1Description description) {
    if (description >= std::size(kSchemas))
        throw ECorvaneCryptoError::CreateCode(seInvalidInputArgs);
    return kSchemas[description];
}

std::unique_ptr<TCorvaneCryptoRootLexemInfo>
TCorvaneCryptoASN1Compiler::CloneSchema(TCorvaneCryptoASN1Description description) {
    const std::string text = Corvane::Crypto::Asn1::SchemaText(description);
    std::scoped_lock lock(g_schemaLock);
    auto& cached = g_schemaCache[description];
    if (!cached) {
        auto root = std::make_unique<TCorvaneCryptoRootLexemInfo>();
        CompileSchema(text, 1, text.size() + 1, *root);
        cached = std::move(root);
    }
    PCorvaneCryptoLexem copy = cached->Clone();
    copy->Parent = nullptr;
    return std::unique_ptr<TCorvaneCryptoRootLexemInfo>(
        static_cast<TCorvaneCryptoRootLexemInfo*>(copy.release()));
}
