#include "Corvane.Crypto.h"

#include "Corvane.Crypto.Asn1.h"

static const TCorvaneCryptoASN1Description kFormats[] = {
    asn1_CERTIFICATE_DESC, asn1_EC_SIGN_DESC, asn1_RSA_PUBLIC_KEY_PKCS1_DESC,
    asn1_RSA_PRIVATE_KEY_PKCS1_DESC, asn1_RSASSA_PSS_PARAMS_DESC};

TCorvaneCryptoAsn1Document::TCorvaneCryptoAsn1Document(uint8_t format, const TBytes& data) {
    const uint8_t checked = Corvane::Crypto::CheckAsn1Format(format);
    auto compiler = std::make_unique<TCorvaneCryptoASN1Compiler>();
    if (!compiler->Load(kFormats[checked], data))
        throw ECorvaneCryptoError("The ASN.1 document is malformed");
    m_compiler = std::move(compiler);
}

TCorvaneCryptoAsn1Document::~TCorvaneCryptoAsn1Document() = default;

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

TBytes TCorvaneCryptoAsn1Document::ReadBytes(const std::string& name) {
    return element(name)->ReadBytes();
}

TBytes TCorvaneCryptoAsn1Document::ReadInteger(const std::string& name) {
    return element(name)->ReadInteger();
}

std::string TCorvaneCryptoAsn1Document::ReadOid(const std::string& name) {
    return element(name)->ReadOid();
}
