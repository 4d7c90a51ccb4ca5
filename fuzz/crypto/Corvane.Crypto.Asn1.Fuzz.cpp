// The DER reader on arbitrary bytes: the first byte picks the schema, the rest is the data.
// A load may fail or raise ECorvaneCryptoError; it must never crash, hang or overrun.

#include "Corvane.Crypto.Asn1.h"
#include "Corvane.Crypto.Support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const auto description = TCorvaneCryptoASN1Description(data[0] % (asn1_AUTHORITY_KEY_ID_DESC + 1));
    const TBytes der(data + 1, data + size);
    TCorvaneCryptoASN1Compiler compiler;
    try {
        if (!compiler.Load(description, der))
            return 0;
        for (const char* name : {"PublicKeyAlgorithm", "SubjectPublicKey", "PubMod", "Value",
                                 "AttrValue", "NotBefore", "R", "ExtnID", "Items", "GeneralName",
                                 "KeyPurposeId", "PathLenConstraint"}) {
            try {
                if (TCorvaneCryptoLexemInfo* element = compiler.GetElement(name)) {
                    (void)element->ReadUnicodeText();
                    (void)element->ReadBytes();
                }
            } catch (const ECorvaneCryptoError&) {
            }
        }
    } catch (const ECorvaneCryptoError&) {
    }
    return 0;
}
