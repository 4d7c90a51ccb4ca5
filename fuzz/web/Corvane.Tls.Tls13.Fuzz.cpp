// The TLS 1.3 handshake behind the key schedule: a scripted server answers the client's
// ClientHello with an X25519 ServerHello (the first input byte picks the suite) and then seals,
// step by step under its real keys, what the input says: its own bytes as handshake messages
// or records, or the well-formed EncryptedExtensions, Certificate (the fixed trusted chain),
// CertificateVerify and Finished that take the client on to NewSessionTicket and KeyUpdate.
// Feed must not raise, a failure must have its text, and the well-formed steps in order must
// connect.

#include "Corvane.Tls.Keys.h"
#include "Corvane.Tls.RecordLayer.h"
#include "TlsFuzzServer.h"

#include <memory>

using namespace TlsFuzz;
using Corvane::Tls::Keys::DeriveSecret;
using Corvane::Tls::Keys::HkdfExpandLabel;

namespace {

constexpr uint16_t kSuites[] = {0x1301, 0x1302, 0x1303};
constexpr uint16_t kX25519 = 0x001D;

enum TStep : uint8_t {
    stRawHandshake,        // the chunk as handshake messages, sealed
    stEncryptedExtensions, // well-formed, empty
    stCertificate,         // the EC leaf and the root
    stCertificateVerify,   // by the EC leaf over the transcript
    stFinished,            // then the server writes under its application keys
    stKeyUpdate,           // request from the chunk's first byte; the server's keys follow
    stRecord,              // the chunk's first byte picks the type (21 to 23), the rest sealed
    stPlainRecord,         // the chunk as it is, unprotected
    stCount,
};

class TServer {
public:
    TServer(TStartedClient& client, uint16_t suiteCode) : m_client(client) {
        Corvane::Tls::Types::GetCipherSuite(suiteCode, tvTls13, m_suite);
        const TBytes secretKey(32, 0x42);
        const TBytes body =
            U16(0x0303) + TBytes(32, 0x24) + Vec8(client.SessionId()) + U16(suiteCode) + TBytes{0} +
            Vec16(Extension(43, U16(0x0304)) +
                  Extension(51, U16(kX25519) + Vec16(Corvane::Crypto::X25519PublicKey(secretKey))));
        const TBytes hello = Message(2, body);
        m_transcript = client.HelloMessage() + hello;
        const TBytes shared =
            Corvane::Crypto::X25519SharedSecret(secretKey, client.KeyShare(kX25519));
        const TCorvaneCryptoHashKind hash = m_suite.Hash;
        const TBytes zeros(size_t(Corvane::Tls::Keys::HashDigestSize(hash)), 0);
        const TBytes emptyHash = Corvane::Crypto::HashBytes(hash, {});
        const TBytes early = Corvane::Crypto::HmacDigest(hash, zeros, zeros);
        const TBytes handshake = Corvane::Crypto::HmacDigest(
            hash, DeriveSecret(hash, early, "derived", emptyHash), shared);
        m_serverHandshake = DeriveSecret(hash, handshake, "s hs traffic", transcriptHash());
        m_master = Corvane::Crypto::HmacDigest(
            hash, DeriveSecret(hash, handshake, "derived", emptyHash), zeros);
        m_write = protection(m_serverHandshake);
        client.Feed(PlainRecords(22, hello));
    }

    void Run(TStep step, TSteps& steps) {
        switch (step) {
        case stRawHandshake:
            sendHandshake(steps.Chunk());
            return;
        case stEncryptedExtensions:
            sendHandshake(Message(8, Vec16({})));
            return;
        case stCertificate:
            sendHandshake(Message(11, CertificateBody(Bytes(TlsFuzzPki::kEcLeaf), true)));
            return;
        case stCertificateVerify: {
            const std::string context = "TLS 1.3, server CertificateVerify";
            const TBytes content = TBytes(64, 0x20) + TBytes(context.begin(), context.end()) +
                                   TBytes{0} + transcriptHash();
            const TBytes digest = Corvane::Crypto::HashBytes(hkSHA256, content);
            sendHandshake(Message(15, U16(0x0403) + Vec16(EcdsaSign(digest))));
            return;
        }
        case stFinished: {
            const TBytes finished =
                Message(20, Corvane::Tls::Keys::FinishedVerifyData(m_suite.Hash, m_serverHandshake,
                                                                   transcriptHash()));
            sendHandshake(finished);
            m_application = DeriveSecret(m_suite.Hash, m_master, "s ap traffic", transcriptHash());
            m_write = protection(m_application);
            return;
        }
        case stKeyUpdate: {
            const TBytes chunk = steps.Chunk();
            sendHandshake(Message(24, TBytes{uint8_t(chunk.empty() ? 0 : chunk[0] & 1)}));
            if (!m_application.empty()) {
                m_application = HkdfExpandLabel(m_suite.Hash, m_application, "traffic upd", {},
                                                Corvane::Tls::Keys::HashDigestSize(m_suite.Hash));
                m_write = protection(m_application);
            }
            return;
        }
        case stRecord: {
            const TBytes chunk = steps.Chunk();
            if (chunk.empty())
                return;
            const TBytes inner(chunk.begin() + 1,
                               chunk.begin() + long(std::min<size_t>(chunk.size(), 16385)));
            m_client.Feed(m_write->Seal(uint8_t(21 + chunk[0] % 3), inner));
            return;
        }
        case stPlainRecord:
        case stCount:
            m_client.Feed(steps.Chunk());
            return;
        }
    }

private:
    TBytes transcriptHash() const { return Corvane::Crypto::HashBytes(m_suite.Hash, m_transcript); }

    std::unique_ptr<TCorvaneTlsRecordProtection> protection(const TBytes& secret) const {
        const TBytes key = HkdfExpandLabel(m_suite.Hash, secret, "key", {}, m_suite.KeyLength);
        const TBytes iv = HkdfExpandLabel(m_suite.Hash, secret, "iv", {}, m_suite.FixedIvLength);
        return std::make_unique<TCorvaneTlsRecordProtection>(tvTls13, m_suite, key, iv, TBytes{});
    }

    // Seals the messages in records of at most 16,384 bytes; before the server's Finished they
    // also join the transcript.
    void sendHandshake(const TBytes& messages) {
        if (m_application.empty())
            m_transcript = m_transcript + messages;
        TBytes records;
        for (size_t at = 0; at == 0 || at < messages.size(); at += 16384) {
            const size_t end = std::min(messages.size(), at + 16384);
            records = records + m_write->Seal(22, TBytes(messages.begin() + long(at),
                                                         messages.begin() + long(end)));
        }
        m_client.Feed(records);
    }

    TStartedClient& m_client;
    TCorvaneTlsCipherSuite m_suite;
    TBytes m_transcript;
    TBytes m_serverHandshake, m_master, m_application;
    std::unique_ptr<TCorvaneTlsRecordProtection> m_write;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    TSteps steps(data + 1, size - 1);
    TStartedClient client;
    TServer server(client, kSuites[data[0] % std::size(kSuites)]);
    Check(client.Client.Step() == hsEncryptedExtensions,
          "fixed ServerHello refused: " + client.Client.FailureMessage());
    // The well-formed steps, each in its turn, must connect; key updates keep the connection.
    constexpr uint8_t kConnected = stFinished + 1;
    uint8_t scripted = stEncryptedExtensions;
    for (int count = 0; !steps.Empty() && !client.Failed() && count < 64; ++count) {
        const TStep step = TStep(steps.Byte() % stCount);
        if (scripted <= stFinished)
            scripted = step == scripted ? scripted + 1 : stCount;
        else if (scripted == kConnected && step != stKeyUpdate)
            scripted = stCount;
        server.Run(step, steps);
        if (scripted != stCount)
            Check(!client.Failed(), "well-formed step refused: " + client.Client.FailureMessage());
        if (scripted == kConnected)
            Check(client.Client.State() == csConnected, "well-formed handshake not connected");
    }
    return 0;
}
