/*
 * Loads DER data against one of a fixed set of ASN.1 descriptions and lets callers read the
 * resulting tree by element name. The constructor does the parsing, and each reader then finds its
 * element through element or itemElement and converts it. Lookup failures throw, while an optional
 * element left out of the data is a separate state that several readers turn into a default.
 */
#include "Corvane.Crypto.h"

#include "Corvane.Crypto.Asn1.h"

// The constructor uses the checked format number as an index here, so the order of entries defines
// the numbers. Inserting an entry in the middle would make existing numbers select another
// description.
static const TCorvaneCryptoASN1Description kFormats[] = {asn1_CERTIFICATE_DESC,
                                                         asn1_EC_SIGN_DESC,
                                                         asn1_RSA_PUBLIC_KEY_PKCS1_DESC,
                                                         asn1_RSA_PRIVATE_KEY_PKCS1_DESC,
                                                         asn1_RSASSA_PSS_PARAMS_DESC,
                                                         asn1_BASIC_CONSTRAINTS_DESC,
                                                         asn1_KEY_USAGE_DESC,
                                                         asn1_EXT_KEY_USAGE_DESC,
                                                         asn1_GENERAL_NAMES_DESC,
                                                         asn1_SUBJECT_KEY_ID_DESC,
                                                         asn1_AUTHORITY_KEY_ID_DESC};

// The whole encoding of a located element, from the data the tree was read from.
static TBytes rawBytes(const TCorvaneCryptoLexemInfo& lexem) {
    if (lexem.Has(lfAbsent))
        return {};
    const TBytes* source = lexem.SourceBytes();
    const TCorvaneCryptoLexemData& at = lexem.Location;
    // Position points at the tag, so header and content are both counted: position 4 with a 2-byte
    // header and 3 bytes of content ends at 9, exclusive.
    const int64_t end = at.Position + at.HeaderSize + at.Size;
    // Locations are offsets into the source buffer, so they are compared with its real size before
    // any iterator is formed from them.
    if (source == nullptr || at.Position < 0 || end > int64_t(source->size()))
        throw ECorvaneCryptoError::CreateCode(seInvalidDataFormat);
    return TBytes(source->begin() + at.Position, source->begin() + end);
}

// Lets the caller supply the DEFAULT value of an optional BOOLEAN, which DER leaves out of the
// encoding.
static bool readBoolean(const TCorvaneCryptoLexemInfo& lexem, bool absentValue) {
    if (lexem.Has(lfAbsent))
        return absentValue;
    return Corvane::Crypto::Asn1::ReadBoolean(lexem.SourceBytes(), lexem.Location);
}

TCorvaneCryptoAsn1Document::TCorvaneCryptoAsn1Document(uint8_t format, const TBytes& data) {
    const uint8_t checked = Corvane::Crypto::CheckAsn1Format(format);
    auto compiler = std::make_unique<TCorvaneCryptoASN1Compiler>();
    // The compiler stays in a local until Load succeeds. On a throw the local releases it and no
    // document object comes into being.
    if (!compiler->Load(kFormats[checked], data))
        throw ECorvaneCryptoError("The ASN.1 document is malformed");
    m_compiler = std::move(compiler);
}

TCorvaneCryptoAsn1Document::~TCorvaneCryptoAsn1Document() = default;

// Never returns null: an empty name, a missing compiler or an unknown name throws, which is why
// the readers below dereference the result directly.
TCorvaneCryptoLexemInfo* TCorvaneCryptoAsn1Document::element(const std::string& name) {
    if (name.empty())
        throw ECorvaneCryptoError("ASN.1 element name must not be empty");
    if (!m_compiler)
        throw ECorvaneCryptoError("ASN.1 document is not initialized");
    TCorvaneCryptoLexemInfo* found = m_compiler->GetElement(name);
    if (found == nullptr)
        throw ECorvaneCryptoError::CreateFmtCode(seElementNotFound,
                                                 "ASN.1 element '%s' was not found", name.c_str());
    return found;
}

// Finds an element inside one item of a repeated element. An empty child name means the item's
// only child, so the item must then be a complex element with exactly one child. With several
// children the choice would be ambiguous, and the call throws.
TCorvaneCryptoLexemInfo* TCorvaneCryptoAsn1Document::itemElement(const std::string& name,
                                                                 int32_t index,
                                                                 const std::string& child) {
    TCorvaneCryptoLexemInfo* item = element(name)->GetItem(index);
    if (child.empty()) {
        // The cast gives null for an item of a simple type, which is refused like a wrong number
        // of children.
        auto* complex = dynamic_cast<TCorvaneCryptoComplexLexemInfo*>(item);
        if (complex == nullptr || complex->Children.size() != 1)
            throw ECorvaneCryptoError::CreateCode(seInvalidInputArgs);
        return complex->Children[0]->Resolve();
    }
    return item->FindLexem(child)->Resolve();
}

TBytes TCorvaneCryptoAsn1Document::ReadBytes(const std::string& name) {
    return element(name)->ReadBytes();
}

TBytes TCorvaneCryptoAsn1Document::ReadInteger(const std::string& name) {
    return element(name)->ReadInteger();
}

std::string TCorvaneCryptoAsn1Document::ReadOid(const std::string& name) {
    return element(name)->ReadOid();
}

// Only an element that the description knows but the data omits gives false. An unknown name still
// throws from element.
bool TCorvaneCryptoAsn1Document::IsPresent(const std::string& name) {
    return !element(name)->Has(lfAbsent);
}

// Returns tag and length bytes along with the content, and an empty array when the element is
// absent.
TBytes TCorvaneCryptoAsn1Document::ReadRaw(const std::string& name) {
    return rawBytes(*element(name));
}

bool TCorvaneCryptoAsn1Document::ReadBoolean(const std::string& name, bool absentValue) {
    return readBoolean(*element(name), absentValue);
}

TDateTime TCorvaneCryptoAsn1Document::ReadDateTime(const std::string& name) {
    TCorvaneCryptoLexemInfo* found = element(name);
    const auto type = found->Location.DataType;
    // Checked before converting so that an element of another type, or one without a time value,
    // raises a conversion error.
    if (type != dtUTCTime && type != dtGeneralizedTime)
        throw ECorvaneCryptoError::CreateCode(seCannotConvert);
    return found->ReadDateTime();
}

// An omitted list counts as empty, so callers can loop over it without asking IsPresent first.
int32_t TCorvaneCryptoAsn1Document::GetItemCount(const std::string& name) {
    TCorvaneCryptoLexemInfo* found = element(name);
    return found->Has(lfAbsent) ? 0 : found->GetCount();
}

TBytes TCorvaneCryptoAsn1Document::ReadItemBytes(const std::string& name, int32_t index,
                                                 const std::string& child) {
    return itemElement(name, index, child)->ReadBytes();
}

TBytes TCorvaneCryptoAsn1Document::ReadItemRaw(const std::string& name, int32_t index,
                                               const std::string& child) {
    return rawBytes(*itemElement(name, index, child));
}

std::string TCorvaneCryptoAsn1Document::ReadItemOid(const std::string& name, int32_t index,
                                                    const std::string& child) {
    return itemElement(name, index, child)->ReadOid();
}

bool TCorvaneCryptoAsn1Document::ReadItemBoolean(const std::string& name, int32_t index,
                                                 const std::string& child, bool absentValue) {
    return readBoolean(*itemElement(name, index, child), absentValue);
}
