#pragma once
// ASN.1: a small schema language compiled into element trees, the built-in schemas with
// their process-wide cache, and the strict DER reader that matches data against a tree and
// decodes element values. Failures raise ECorvaneCryptoError with a code; a structure that
// does not match its schema makes a load return false.

#include "Corvane.Crypto.Types.h"
#include "DateTime.h"
#include "Streams.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

enum TCorvaneCryptoASN1DataType : uint8_t {
    dtAny,
    dtImplicitArray,
    dtChoice,
    dtSimpleChoice,
    dtBoolean,
    dtInteger,
    dtBit,
    dtOctetString,
    dtNull,
    dtObjectIdentifier,
    dtEnumerated,
    dtUTF8String,
    dtNumericString,
    dtPrintableString,
    dtTeletexString,
    dtVideotexString,
    dtIA5String,
    dtGraphicString,
    dtVisibleString,
    dtGeneralString,
    dtUniversalString,
    dtBMPString,
    dtUTCTime,
    dtGeneralizedTime,
    dtSequence,
    dtSet,
};

enum TCorvaneCryptoASN1Description : uint8_t {
    asn1_CERTIFICATE_DESC,
    asn1_EC_SIGN_DESC,
    asn1_RSA_PUBLIC_KEY_PKCS1_DESC,
    asn1_RSA_PRIVATE_KEY_PKCS1_DESC,
    asn1_RSASSA_PSS_PARAMS_DESC,
    asn1_ENUMERATED_DESC,
    asn1_UNIVERSAL_STRING_DESC,
    asn1_UTC_TIME_DESC,
    asn1_STRING_DESC,
    asn1_COMPLEX_CHOICE_DESC,
    asn1_PREDEFINED_ARRAY_DESC,
    asn1_WRAPPED_CHOICE_DESC,
    asn1_BASIC_CONSTRAINTS_DESC,
    asn1_KEY_USAGE_DESC,
    asn1_EXT_KEY_USAGE_DESC,
    asn1_GENERAL_NAMES_DESC,
    asn1_SUBJECT_KEY_ID_DESC,
    asn1_AUTHORITY_KEY_ID_DESC,
};

// Flags of a lexem (a bit mask).
enum TCorvaneCryptoLexemFlag : uint8_t {
    lfRawValue = 1, // the value is the whole TLV
    lfAbsent = 2,   // not (yet) found in the data
    lfImplicit = 4,
    lfOptional = 8,
    lfLoaded = 16, // value bytes copied into Data
    lfModified = 32,
};

// Where an element's value lies: Position of its identifier octet, HeaderSize bytes of
// identifier and length, Size bytes of content; Data holds the content once loaded.
struct TCorvaneCryptoLexemData {
    TBytes Data;
    int64_t Position = 0;
    int64_t Size = 0;
    int32_t HeaderSize = 0;
    TCorvaneCryptoASN1DataType DataType = dtAny;
};

class TCorvaneCryptoLexemInfo;
using PCorvaneCryptoLexem = std::unique_ptr<TCorvaneCryptoLexemInfo>;

// One schema element. Parent is not owned (null for a root).
class TCorvaneCryptoLexemInfo {
public:
    TCorvaneCryptoLexemInfo() = default;
    TCorvaneCryptoLexemInfo(const TCorvaneCryptoLexemInfo&) = delete;
    TCorvaneCryptoLexemInfo& operator=(const TCorvaneCryptoLexemInfo&) = delete;
    // Wipes the value bytes.
    virtual ~TCorvaneCryptoLexemInfo();

    // seInvalidInputArgs except for arrays with items.
    virtual TCorvaneCryptoLexemInfo* GetItem(int32_t index);
    virtual int32_t GetCount() const { return 0; }
    // seCannotConvert except for arrays.
    virtual void SetCount(int32_t count);
    // Copies the location record, name, tag, flags and allowed types (not children).
    virtual void AssignTo(TCorvaneCryptoLexemInfo& dest) const;
    // A copy of the same class (with copies of all children), its Parent the receiver.
    PCorvaneCryptoLexem Clone();
    // seElementNotFound "ASN.1 element '<name>' was not found" when nothing matches.
    TCorvaneCryptoLexemInfo* FindLexem(const std::string& name);
    // The selected alternative of a complex choice, else the receiver.
    virtual TCorvaneCryptoLexemInfo* Resolve() { return this; }
    // seInvalidInputArgs except on a complex choice with that alternative.
    virtual void SelectChoice(const std::string& name);

    // Value decoders (the root of the tree must hold the source bytes; seInvalidInputArgs).
    TBytes ReadBytes() const;
    std::string ReadUnicodeText() const;
    TBytes ReadInteger() const;
    std::string ReadOid() const;
    TDateTime ReadDateTime() const;

    const TBytes* SourceBytes() const;
    bool Has(uint8_t flag) const { return (Flags & flag) != 0; }
    // FindLexem without the error: null when nothing matches.
    virtual TCorvaneCryptoLexemInfo* search(const std::string& name);

    TCorvaneCryptoLexemData Location;
    TCorvaneCryptoLexemInfo* Parent = nullptr;
    std::string Name;
    uint8_t Flags = lfAbsent;
    uint32_t AllowedTypes = 0; // bit (1 << type) per type, simple choices only
    uint8_t Tag = 0;           // identifier octet expected in the data; 0xFF for untagged ANY

protected:
    virtual PCorvaneCryptoLexem createSame() const;
    virtual void cloneChildrenInto(TCorvaneCryptoLexemInfo& copy);
    friend class TCorvaneCryptoComplexLexemInfo;
};

class TCorvaneCryptoOidLexemInfo : public TCorvaneCryptoLexemInfo {
public:
    void AssignTo(TCorvaneCryptoLexemInfo& dest) const override;
    std::string ExpectedValue; // dotted value the data must carry; empty for any

protected:
    PCorvaneCryptoLexem createSame() const override;
};

class TCorvaneCryptoComplexLexemInfo : public TCorvaneCryptoLexemInfo {
public:
    // A new child of the class the type needs (an array when isArray), Parent the receiver.
    TCorvaneCryptoLexemInfo* AddChild(TCorvaneCryptoASN1DataType type, bool isArray);
    void AssignTo(TCorvaneCryptoLexemInfo& dest) const override;
    TCorvaneCryptoLexemInfo* Resolve() override;
    void SelectChoice(const std::string& name) override;

    std::vector<PCorvaneCryptoLexem> Children;
    int32_t ChoiceIndex = -1;

protected:
    PCorvaneCryptoLexem createSame() const override;
    void cloneChildrenInto(TCorvaneCryptoLexemInfo& copy) override;
    TCorvaneCryptoLexemInfo* searchChildren(const std::string& name);

public:
    TCorvaneCryptoLexemInfo* search(const std::string& name) override;
};

// A repeated element: Children are the template of one item.
class TCorvaneCryptoArrayLexemInfo : public TCorvaneCryptoComplexLexemInfo {
public:
    TCorvaneCryptoLexemInfo* GetItem(int32_t index) override;
    int32_t GetCount() const override { return int32_t(Items.size()); }
    void SetCount(int32_t count) override;
    // A plain complex copy of the template, as one item.
    PCorvaneCryptoLexem CloneAsItem();

    std::vector<PCorvaneCryptoLexem> Items;
    bool HasItemList = false;
    TCorvaneCryptoLexemInfo* search(const std::string& name) override;

protected:
    PCorvaneCryptoLexem createSame() const override;
};

class TCorvaneCryptoRootLexemInfo : public TCorvaneCryptoArrayLexemInfo {
public:
    const TBytes* Source = nullptr; // the bytes the tree was read from, not owned
    TCorvaneCryptoLexemInfo* search(const std::string& name) override;

protected:
    PCorvaneCryptoLexem createSame() const override;
};

// Loads DER data into a tree of a built-in schema; owns the tree and a private copy of the data.
class TCorvaneCryptoASN1Compiler {
public:
    ~TCorvaneCryptoASN1Compiler();

    // True when the whole data matches the schema; malformed encodings raise
    // seInvalidDataFormat. Each call replaces the tree and the private copy.
    bool Load(TCorvaneCryptoASN1Description description, const TBytes& data);
    // Load of the bytes from the stream's position to its end (the stream is read to its end).
    // Without a stream the tree becomes the schema's empty tree and the result is true. A
    // position outside the stream throws ECorvaneCryptoError "ASN.1 input stream position is
    // out of bounds" and, like the stream's own errors, leaves tree and copy as they were.
    bool LoadFromStream(TCorvaneCryptoASN1Description description, TStream* stream);
    // Null without a tree; a selected choice alternative stands for its choice.
    TCorvaneCryptoLexemInfo* GetElement(const std::string& name);

    // Compiles the schema elements of text[startPos-1 .. endPos-1] as children of parent;
    // seInvalidDataFormat for a syntax error.
    static void CompileSchema(const std::string& text, size_t startPos, size_t endPos,
                              TCorvaneCryptoComplexLexemInfo& parent);
    static TCorvaneCryptoASN1DataType KeywordToDataType(const std::string& keyword);
    static TCorvaneCryptoASN1DataType TagToDataType(uint8_t octet);
    // A fresh copy of the description's cached tree (compiled on first use, thread-safe).
    static std::unique_ptr<TCorvaneCryptoRootLexemInfo>
    CloneSchema(TCorvaneCryptoASN1Description description);

    std::unique_ptr<TCorvaneCryptoRootLexemInfo> Root;
    TBytes Source;

private:
    void wipeSource();
    // Replaces tree and private copy, then matches the copy against the description.
    bool loadBytes(TCorvaneCryptoASN1Description description, TBytes&& bytes);
    // Frees the tree and wipes the private copy, then starts the schema's empty tree.
    void resetTree(TCorvaneCryptoASN1Description description);
};

// Value decoders over a lexem's location record (reading Data when loaded, else the source).
namespace Corvane::Crypto::Asn1 {

// Copies count content bytes from offset into dest: from Data when it is loaded, else from the
// source at Position + HeaderSize + offset. seInvalidDataFormat for a negative offset or count
// and for bytes that are not all there; ECorvaneCryptoError "ASN.1 data size exceeds the
// supported range" when the sums pass the 64-bit range.
void ReadRaw(const TBytes* source, const TCorvaneCryptoLexemData& location, int64_t offset,
             void* dest, int64_t count);
TBytes ReadBytes(const TBytes* source, const TCorvaneCryptoLexemData& location);
bool ReadBoolean(const TBytes* source, const TCorvaneCryptoLexemData& location);
TBytes ReadInteger(const TBytes* source, const TCorvaneCryptoLexemData& location);
std::string ReadOid(const TBytes* source, const TCorvaneCryptoLexemData& location);
TDateTime ReadDateTime(const TBytes* source, const TCorvaneCryptoLexemData& location);
// Text of any element as a byte string: the 8-bit string types give their bytes as they are,
// the Unicode string types UTF-8, other types their value or hexadecimal digits.
std::string ReadText(const TBytes* source, const TCorvaneCryptoLexemData& location);
// Text of any element as UTF-8: as ReadText, but bytes of the 8-bit string types that are not
// UTF-8 become U+FFFD.
std::string ReadUnicodeText(const TBytes* source, const TCorvaneCryptoLexemData& location);
// The Unicode string types decoded to UTF-8; seInvalidDataFormat for malformed content.
std::string DecodeUtf8String(std::span<const uint8_t> bytes);
std::string DecodeBmpString(std::span<const uint8_t> bytes);
std::string DecodeUniversalString(std::span<const uint8_t> bytes);
bool ValidateString(TCorvaneCryptoASN1DataType type, std::span<const uint8_t> bytes);
// The schema text of a built-in description.
const char* SchemaText(TCorvaneCryptoASN1Description description);

} // namespace Corvane::Crypto::Asn1
