// The TLS 1.0 to 1.2 key exchange behind a chain that verifies: a scripted server answers the
// client's ClientHello with a ServerHello (the first input byte picks the suite, the version
// and extended master secret) and then sends what the input's steps say: its own bytes as
// handshake messages or records, the fixed trusted chain or one with the input's leaf, a
// ServerKeyExchange of the input's parameters or of the server's own keys signed by the leaf,
// ServerHelloDone and ChangeCipherSpec. The client's own flight then works on those keys.
// Feed must not raise, a failure must have its text, and well-formed steps must be taken.

#include "TlsFuzzServer.h"

using namespace TlsFuzz;

namespace {

struct TSuiteRow {
    uint16_t code;
    bool ecdsa; // else an RSA leaf
};

constexpr TSuiteRow kSuites[] = {
    {0xC02B, true}, {0xC02F, false}, {0x009E, false}, {0x009C, false},
    {0xC009, true}, {0xC013, false}, {0x0033, false}, {0x002F, false},
    {0xCCA9, true}, {0xCCA8, false}, {0xC024, true},  {0x003D, false},
};

constexpr uint16_t kVersions[] = {0x0303, 0x0302, 0x0301};

enum TStep : uint8_t {
    stRawHandshake,      // the chunk as handshake messages
    stCertificate,       // the suite's leaf and the root
    stLeafCertificate,   // the chunk as the leaf, then the root
    stSignedKeyExchange, // the chunk as the parameters, signed by the suite's leaf
    stOwnKeyExchange,    // the server's own X25519, P-256 or DHE share (the chunk's first byte)
    stServerHelloDone,
    stChangeCipherSpec,
    stRecord, // the chunk's first byte as the type, the rest as one plaintext record
    stCount,
};

// RFC 7919's ffdhe2048 prime; the server's DHE share is 2 to a fixed power of it.
TBytes ffdhe2048() {
    std::string hex =
        "ffffffffffffffffadf85458a2bb4a9aafdc5620273d3cf1d8b9c583ce2d3695a9e13641146433fbcc939dce"
        "249b3ef97d2fe363630c75d8f681b202aec4617ad3df1ed5d5fd65612433f51f5f066ed0856365553ded1af3"
        "b557135e7f57c935984f0c70e0e68b77e2a689daf3efe8721df158a136ade73530acca4f483a797abc0ab182"
        "b324fb61d108a94bb2c8e3fbb96adab760d7f4681d4f42a3de394df4ae56ede76372bb190b07a7c8ee0a6d70"
        "9e02fce1cdf7e2ecc03404cd28342f619172fe9ce98583ff8e4f1232eef28183c3fe3b1b4c6fad733bb5fcbc"
        "2ec22005c58ef1837d1683b2c6f34a26c1b2effa886b423861285c97ffffffffffffffff";
    TBytes bytes;
    for (size_t at = 0; at < hex.size(); at += 2)
        bytes.push_back(uint8_t(std::stoi(hex.substr(at, 2), nullptr, 16)));
    return bytes;
}

// The server's own key-exchange parameters, made once per process.
struct TOwnParameters {
    TOwnParameters() {
        const TBytes secret(32, 0x5A);
        x25519 = TBytes{3} + U16(0x001D) + Vec8(Corvane::Crypto::X25519PublicKey(secret));
        TBytes point;
        Corvane::Crypto::EcPublicKey(point, 0, secret);
        p256 = TBytes{3} + U16(0x0017) + Vec8(point);
        const TBytes prime = ffdhe2048();
        dhe = Vec16(prime) + Vec16({2}) +
              Vec16(Corvane::Crypto::ModPowPublic(TBytes{2}, secret, prime));
    }
    TBytes x25519, p256, dhe;
};

const TOwnParameters& ownParameters() {
    static const TOwnParameters* const made = new TOwnParameters();
    return *made;
}

class TServer {
public:
    TServer(TStartedClient& client, uint8_t choice) : m_client(client) {
        // Bits 0-3 the suite, 4-5 the version, 7 extended master secret.
        const TSuiteRow& row = kSuites[(choice & 0x0F) % std::size(kSuites)];
        m_version = kVersions[((choice >> 4) & 3) % std::size(kVersions)];
        if (!Corvane::Tls::IsCipherSuiteAllowed(row.code, wireVersion()))
            m_version = 0x0303;
        Corvane::Tls::Types::GetCipherSuite(row.code, wireVersion(), m_suite);
        m_ecdsa = row.ecdsa;
        const bool extendedMasterSecret = choice & 0x80;
        const TBytes extensions =
            Extension(0xFF01, TBytes{0}) + (extendedMasterSecret ? Extension(23, {}) : TBytes{});
        const TBytes body =
            U16(m_version) + m_random + Vec8({}) + U16(row.code) + TBytes{0} + Vec16(extensions);
        client.Feed(PlainRecords(22, Message(2, body), m_version));
    }

    uint8_t KeyExchange() const { return m_suite.KeyExchange; }

    void Run(TStep step, TSteps& steps) {
        switch (step) {
        case stRawHandshake:
            send(22, steps.Chunk());
            return;
        case stCertificate:
            send(22, Message(11, CertificateBody(leaf(), false)));
            return;
        case stLeafCertificate:
            send(22, Message(11, CertificateBody(steps.Chunk(), false)));
            return;
        case stSignedKeyExchange:
            send(22, Message(12, signedParameters(steps.Chunk())));
            return;
        case stOwnKeyExchange: {
            const TBytes chunk = steps.Chunk();
            const TOwnParameters& own = ownParameters();
            const TBytes& parameters = m_suite.KeyExchange == kxDhe     ? own.dhe
                                       : !chunk.empty() && chunk[0] & 1 ? own.p256
                                                                        : own.x25519;
            send(22, Message(12, signedParameters(parameters)));
            return;
        }
        case stServerHelloDone:
            send(22, Message(14, {}));
            return;
        case stChangeCipherSpec:
            send(20, TBytes{1});
            return;
        case stRecord:
        case stCount: {
            const TBytes chunk = steps.Chunk();
            if (!chunk.empty())
                send(chunk[0], TBytes(chunk.begin() + 1, chunk.end()));
            return;
        }
        }
    }

private:
    TCorvaneTlsVersion wireVersion() const {
        return m_version == 0x0303 ? tvTls12 : m_version == 0x0302 ? tvTls11 : tvTls10;
    }

    TBytes leaf() const {
        return m_ecdsa ? Bytes(TlsFuzzPki::kEcLeaf) : Bytes(TlsFuzzPki::kRsaLeaf);
    }

    // The parameters and the leaf's signature over both randoms and them: SHA-256 with the
    // scheme in TLS 1.2, SHA-1 (ECDSA) or MD5 and SHA-1 (RSA) before.
    TBytes signedParameters(const TBytes& parameters) const {
        const TBytes data = m_client.Random() + m_random + parameters;
        using Corvane::Crypto::HashBytes;
        if (m_version == 0x0303)
            return parameters + (m_ecdsa ? U16(0x0403) + Vec16(EcdsaSign(HashBytes(hkSHA256, data)))
                                         : U16(0x0401) + Vec16(RsaSignSha256(data)));
        return parameters + Vec16(m_ecdsa
                                      ? EcdsaSign(HashBytes(hkSHA1, data))
                                      : RsaSign(HashBytes(hkMD5, data) + HashBytes(hkSHA1, data)));
    }

    void send(uint8_t type, const TBytes& data) {
        m_client.Feed(PlainRecords(type, data, m_version));
    }

    TStartedClient& m_client;
    uint16_t m_version = 0x0303;
    TCorvaneTlsCipherSuite m_suite;
    bool m_ecdsa = false;
    const TBytes m_random = TBytes(32, 0x31);
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    TSteps steps(data + 1, size - 1);
    TStartedClient client;
    TServer server(client, data[0]);
    Check(client.Client.Step() == hsLegacyCertificate,
          "fixed ServerHello refused: " + client.Client.FailureMessage());
    // The well-formed steps in their order (RSA key exchange has no ServerKeyExchange) must be
    // taken; after ServerHelloDone the client has sent its flight.
    const bool rsa = server.KeyExchange() == kxRsa;
    uint8_t expected = stCertificate;
    for (int count = 0; !steps.Empty() && !client.Failed() && count < 64; ++count) {
        const TStep step = TStep(steps.Byte() % stCount);
        const bool wellFormed =
            step == expected || (expected == stSignedKeyExchange && step == stOwnKeyExchange);
        if (!wellFormed || step == stSignedKeyExchange)
            expected = stCount; // the input's parameters may be refused
        else if (step == stCertificate)
            expected = rsa ? stServerHelloDone : stSignedKeyExchange;
        else if (step == stOwnKeyExchange)
            expected = stServerHelloDone;
        else if (step == stServerHelloDone)
            expected = stChangeCipherSpec;
        else if (step == stChangeCipherSpec)
            expected = stCount;
        server.Run(step, steps);
        if (wellFormed && step != stSignedKeyExchange)
            Check(!client.Failed(), "well-formed step refused: " + client.Client.FailureMessage());
        if (wellFormed && step == stServerHelloDone)
            Check(client.Client.Step() == hsChangeCipherSpec, "no client flight");
    }
    return 0;
}
