// Open of arbitrary fragments under fixed keys: the first byte picks the suite and version, the
// next three are the header's content type and record version, the rest is the fragment. Two
// records are opened per input, so the sequence number and the TLS 1.0 IV chain take part.

#include "Corvane.Tls.RecordLayer.h"
#include "TlsFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <memory>

static const TTlsFuzzError kAllowed[] = {
    {"Invalid protected TLS record version", 70},
    {"Invalid protected TLS content type", 10},
    {"TLS CBC record overflow", 22},
    {"Malformed TLS CBC record", 20},
    {"TLS record authentication failed", 20},
    {"TLS CBC plaintext overflow", 22},
    {"Truncated protected TLS record", 20},
    {"Invalid TLS 1.3 outer content type", 10},
    {"TLS 1.3 record overflow", 22},
    {"TLS 1.3 inner plaintext has no content type", 10},
    {"Invalid TLS 1.3 inner content type", 10},
    {"TLS 1.3 plaintext overflow", 22},
    {"TLS 1.2 record overflow", 22},
    {"Truncated TLS 1.2 GCM record", 20},
    {"TLS 1.2 plaintext overflow", 22},
};

static const struct {
    uint16_t code;
    TCorvaneTlsVersion version;
} kSuites[] = {
    {0x1301, tvTls13}, {0x1303, tvTls13}, {0xC02F, tvTls12}, {0xCCA8, tvTls12},
    {0xC027, tvTls12}, {0xC028, tvTls12}, {0x002F, tvTls11}, {0x000A, tvTls10},
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    const auto& choice = kSuites[data[0] % std::size(kSuites)];
    TCorvaneTlsCipherSuite suite;
    if (!Corvane::Tls::Types::GetCipherSuite(choice.code, choice.version, suite))
        std::abort();
    TCorvaneTlsRecordProtection reader(choice.version, suite, TBytes(size_t(suite.KeyLength), 0x11),
                                       TBytes(size_t(suite.FixedIvLength), 0x22),
                                       TBytes(size_t(suite.MacKeyLength), 0x33));
    const uint16_t version = uint16_t(data[2] << 8 | data[3]);
    const TBytes fragment(data + 4, data + size);
    for (int round = 0; round < 2; ++round) {
        const uint64_t sequence = reader.Sequence;
        uint8_t innerType = 0;
        TBytes plaintext{0xAA};
        try {
            reader.Open(data[1], version, fragment, innerType, plaintext);
            if (reader.Sequence != sequence + 1 || plaintext.size() > 16384)
                std::abort();
        } catch (const ECorvaneTlsError& error) {
            CheckTlsError(error, kAllowed);
            if (!plaintext.empty() || reader.Sequence != sequence)
                std::abort();
        }
    }
    return 0;
}
