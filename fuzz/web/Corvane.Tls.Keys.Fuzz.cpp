// The transcript on arbitrary fragments: the input is cut into messages at lengths it gives
// itself; each is added, and the hashes are taken at the end.

#include "Corvane.Tls.Keys.h"
#include "TlsFuzzSupport.h"

#include <cstddef>
#include <cstdint>

static const TTlsFuzzError kAllowed[] = {
    {"Truncated TLS handshake header", 50},
    {"Invalid TLS handshake message length", 50},
    {"TLS handshake transcript is too large", 50},
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TCorvaneTlsTranscript transcript;
    size_t at = 0;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        const TBytes message(data + at + 1, data + at + 1 + length);
        at += 1 + length;
        try {
            transcript.AddMessage(message);
        } catch (const ECorvaneTlsError& error) {
            CheckTlsError(error, kAllowed);
        }
    }
    (void)transcript.GetHash(hkSHA384);
    (void)transcript.GetLegacyHash();
    transcript.ReplaceWithMessageHash(hkSHA256);
    return 0;
}
