// The TLS 1.3 handshake after ServerHello, and the messages that follow it.

#include "Corvane.Tls.h"

#include "Corvane.Crypto.h"
#include "Corvane.Tls.Messages.h"

#include <set>

using Corvane::Tls::Keys::DeriveSecret;
using Corvane::Tls::Keys::HkdfExpandLabel;
using Corvane::Tls::Types::WipeBytes;

namespace {

// Bounds what a server can make the client store: the number of certificates and their summed size
// in bytes.
constexpr int32_t kMaxCertificates = 64;
constexpr int64_t kMaxChainBytes = 4194304;

// Reads a 16-bit-length extension block: framing, at most 64 entries, no type twice. Calls
// visit(type, data) for each.
template <typename Visit> void readExtensions(const TBytes& block, Visit visit) {
    // Entries are visited as they are read, so a visitor may already have run for earlier ones
    // when a later one is refused. The error abandons the message, so visitors should change only
    // state that does not matter after a failure.
    TCorvaneTlsReader reader(block);
    std::set<uint16_t> types;
    while (reader.Remaining() > 0) {
        uint16_t type = reader.ReadUInt16();
        TBytes data;
        reader.ReadVector16(data);
        // Tested before the insert, so 64 entries pass and the 65th is refused.
        if (types.size() >= 64)
            throw ECorvaneTlsError("Too many TLS extensions", 50);
        if (!types.insert(type).second)
            throw ECorvaneTlsError("Duplicate TLS extension", 47);
        visit(type, data);
    }
}

// Skips the 4-byte handshake header (type and 3-byte length). A message shorter than that gives a
// negative count, which the reader refuses. The reader refers to the message, which must outlive
// it.
TCorvaneTlsReader bodyReader(const TBytes& message) {
    return TCorvaneTlsReader(message, 4, int32_t(message.size()) - 4);
}

} // namespace

// Replaces the protection of one direction with one keyed from the given traffic secret. The new
// object starts at sequence 0, as each TLS 1.3 key change requires, and the old one is destroyed
// by the move. The local key and IV can be wiped because the protection has taken its own copies.
void TCorvaneTlsClient::installTls13Protection(bool forWrite, const TBytes& secret) {
    TCorvaneCryptoHashKind hash = m_suite.Hash;
    TBytes key = HkdfExpandLabel(hash, secret, "key", TBytes{}, m_suite.KeyLength);
    TBytes iv = HkdfExpandLabel(hash, secret, "iv", TBytes{}, m_suite.FixedIvLength);
    auto protection =
        std::make_unique<TCorvaneTlsRecordProtection>(tvTls13, m_suite, key, iv, TBytes{});
    WipeBytes(key);
    WipeBytes(iv);
    (forWrite ? m_write : m_read) = std::move(protection);
}

// Runs the TLS 1.3 key schedule from the shared secret up to the master secret and switches both
// directions to handshake keys. The transcript must end with ServerHello at this point, because
// both traffic secrets are bound to its hash.
void TCorvaneTlsClient::deriveTls13HandshakeKeys(const TBytes& sharedSecret) {
    TCorvaneCryptoHashKind hash = m_suite.Hash;
    int32_t hashLength = Corvane::Tls::Keys::HashDigestSize(hash);
    TBytes zeros(size_t(hashLength), 0);
    TBytes emptyHash = Corvane::Crypto::HashBytes(hash, TBytes{});
    // With no pre-shared key, the early secret is extracted from a hash-length string of zeros.
    TBytes early = Corvane::Crypto::HmacDigest(hash, zeros, zeros);
    TBytes salt = DeriveSecret(hash, early, "derived", emptyHash);
    // The member holds the handshake secret for now; the master secret takes its place below, once
    // the handshake traffic secrets and the next salt have been derived from it.
    m_masterSecret = Corvane::Crypto::HmacDigest(hash, salt, sharedSecret);
    WipeBytes(early);
    WipeBytes(salt);
    TBytes helloHash = m_transcript.GetHash(hash);
    m_clientHandshakeSecret = DeriveSecret(hash, m_masterSecret, "c hs traffic", helloHash);
    m_serverHandshakeSecret = DeriveSecret(hash, m_masterSecret, "s hs traffic", helloHash);
    salt = DeriveSecret(hash, m_masterSecret, "derived", emptyHash);
    // No further key input exists at this stage, so zeros are extracted with the derived salt.
    TBytes master = Corvane::Crypto::HmacDigest(hash, salt, zeros);
    WipeBytes(salt);
    WipeBytes(m_masterSecret);
    m_masterSecret = std::move(master);
    installTls13Protection(true, m_clientHandshakeSecret);
    installTls13Protection(false, m_serverHandshakeSecret);
}

// Routes one complete handshake message, header included, by the current step. Each handler sets
// the next step itself after its checks, so a message out of order is refused here. Once
// connected, the step no longer counts.
void TCorvaneTlsClient::dispatchTls13(const TBytes& message) {
    if (m_state == csConnected) {
        processPostHandshake(message);
        return;
    }
    uint8_t type = message[0];
    switch (m_step) {
    case hsEncryptedExtensions:
        if (type != 8)
            throw ECorvaneTlsError("Expected TLS EncryptedExtensions", 10);
        processEncryptedExtensions(message);
        return;
    // A certificate request is optional and comes before the certificate. After one has been
    // handled the step becomes hsCertificate, which refuses a second.
    case hsCertificateOrRequest:
        if (type == 13) {
            processCertificateRequest13(message);
            return;
        }
        if (type != 11)
            throw ECorvaneTlsError("Expected TLS Certificate", 10);
        processCertificate(message, true);
        return;
    case hsCertificate:
        if (type != 11)
            throw ECorvaneTlsError("Expected TLS Certificate", 10);
        processCertificate(message, true);
        return;
    case hsCertificateVerify:
        if (type != 15)
            throw ECorvaneTlsError("Expected TLS CertificateVerify", 10);
        processCertificateVerify(message);
        return;
    case hsFinished:
        if (type != 20)
            throw ECorvaneTlsError("Expected TLS Finished", 10);
        processTls13Finished(message);
        return;
    default:
        throw ECorvaneTlsError("Unexpected TLS handshake message", 10);
    }
}

void TCorvaneTlsClient::processEncryptedExtensions(const TBytes& message) {
    TCorvaneTlsReader reader = bodyReader(message);
    TBytes block;
    reader.ReadVector16(block);
    reader.ExpectEnd();
    readExtensions(block, [&](uint16_t type, const TBytes& data) {
        // The server may acknowledge the name only if the client sent one, and the acknowledgement
        // has no content.
        if (type == 0) {
            if (!m_serverNameSent || !data.empty())
                throw ECorvaneTlsError("Invalid server-name response", 110);
        } else if (type == 10) {
            // The group list is checked for form and not kept. For example, 00 02 00 1D is a list
            // of 2 bytes holding one group.
            TCorvaneTlsReader value(data);
            TBytes groups;
            try {
                value.ReadVector16(groups);
                value.ExpectEnd();
            } catch (const ECorvaneTlsError&) {
                // Framing errors are turned into an empty list, so bad framing, an empty list and
                // an odd length end in the same error below.
                groups.clear();
            }
            if (groups.empty() || groups.size() % 2 != 0)
                throw ECorvaneTlsError("Malformed supported-groups response", 50);
        } else {
            throw ECorvaneTlsError("Unsolicited encrypted extension", 110);
        }
    });
    // Added only after the whole message has been accepted. Later hashes depend on the exact bytes
    // and order of the messages added.
    m_transcript.AddMessage(message);
    m_step = hsCertificateOrRequest;
}

void TCorvaneTlsClient::processCertificateRequest13(const TBytes& message) {
    TCorvaneTlsReader reader = bodyReader(message);
    TBytes context, block;
    reader.ReadVector8(context);
    if (!context.empty())
        throw ECorvaneTlsError("Invalid handshake certificate context", 47);
    reader.ReadVector16(block);
    reader.ExpectEnd();
    bool hasAlgorithms = false;
    readExtensions(block, [&](uint16_t type, const TBytes& data) {
        // Extensions other than the signature algorithms are skipped, though readExtensions still
        // checks their framing and rejects duplicates.
        if (type != 13)
            return;
        TCorvaneTlsReader value(data);
        TBytes list;
        try {
            value.ReadVector16(list);
            value.ExpectEnd();
        } catch (const ECorvaneTlsError&) {
            list.clear();
        }
        if (list.empty() || list.size() % 2 != 0)
            throw ECorvaneTlsError("Malformed certificate-request signature algorithms", 50);
        // Only presence is recorded: the client answers with an empty certificate list, so it has
        // no use for the algorithms themselves.
        hasAlgorithms = true;
    });
    if (!hasAlgorithms)
        throw ECorvaneTlsError("CertificateRequest has no signature algorithms", 109);
    m_transcript.AddMessage(message);
    // Read by processTls13Finished, which must then send a Certificate message ahead of the
    // client's Finished.
    m_certificateRequested = true;
    m_step = hsCertificate;
}

// Serves TLS 1.3 and the earlier versions alike; tls13 selects the message layout and the next
// step. It fills m_certificates in the order sent and sets m_peerKey, which
// processCertificateVerify uses next under TLS 1.3.
void TCorvaneTlsClient::processCertificate(const TBytes& message, bool tls13) {
    // Earlier results are dropped first, so a failure further down cannot leave an old key paired
    // with new certificates.
    for (TBytes& certificate : m_certificates)
        WipeBytes(certificate);
    m_certificates.clear();
    m_peerKey.reset();
    TCorvaneTlsReader reader = bodyReader(message);
    if (tls13) {
        TBytes context;
        reader.ReadVector8(context);
        if (!context.empty())
            throw ECorvaneTlsError("Invalid server certificate context", 47);
    }
    TBytes list;
    reader.ReadVector24(list);
    reader.ExpectEnd();
    TCorvaneTlsReader entries(list);
    int64_t total = 0;
    while (entries.Remaining() > 0) {
        TBytes certificate;
        entries.ReadVector24(certificate);
        if (certificate.empty())
            throw ECorvaneTlsError("Empty server certificate", 42);
        // TLS 1.3 adds an extension block after each certificate. It must be read even though its
        // contents are ignored, or the next certificate length would be taken from the wrong
        // place.
        if (tls13) {
            TBytes block;
            entries.ReadVector16(block);
            readExtensions(block, [](uint16_t, const TBytes&) {});
        }
        if (int32_t(m_certificates.size()) >= kMaxCertificates)
            throw ECorvaneTlsError("Too many server certificates", 42);
        // The sum is checked before the certificate is stored, so the kept chain stays within
        // kMaxChainBytes; exactly 4,194,304 bytes still pass.
        total += int64_t(certificate.size());
        if (total > kMaxChainBytes)
            throw ECorvaneTlsError("Server certificate chain is too large", 42);
        m_certificates.push_back(std::move(certificate));
    }
    if (m_certificates.empty())
        throw ECorvaneTlsError("Server sent no certificate", 42);
    try {
        // The first entry is the server's own certificate, whose key has to match the handshake
        // signature.
        m_peerKey = TCorvaneTlsPeerKey::FromSubjectPublicKeyInfo(m_certificates[0]);
    } catch (const Exception& e) {
        // Parsing errors are passed on as a TLS error with alert 42, keeping their text.
        throw ECorvaneTlsError("Invalid server certificate: " + e.Message, 42);
    }
    // Suites before TLS 1.3 fix the authentication method, so the key kind has to agree with it.
    // TLS 1.3 suites do not, and the signature scheme in CertificateVerify takes that role.
    if (!tls13) {
        bool matches = (m_suite.Authentication == auRsa && m_peerKey->Kind == 1) ||
                       (m_suite.Authentication == auEcdsa && m_peerKey->Kind == 2);
        if (!matches)
            throw ECorvaneTlsError("Certificate key does not match the selected cipher suite", 47);
    }
    verifyCertificates();
    m_transcript.AddMessage(message);
    // Plain RSA key exchange has no ServerKeyExchange message, so the step goes straight to
    // ServerHelloDone.
    if (tls13)
        m_step = hsCertificateVerify;
    else
        m_step = m_suite.KeyExchange == kxRsa ? hsServerHelloDone : hsServerKeyExchange;
}

// Checks that the server holds the private key of the certificate just received, by verifying its
// signature over the transcript so far.
void TCorvaneTlsClient::processCertificateVerify(const TBytes& message) {
    TCorvaneTlsReader reader = bodyReader(message);
    uint16_t scheme = reader.ReadUInt16();
    TBytes signature;
    reader.ReadVector16(signature);
    reader.ExpectEnd();
    if (signature.empty())
        throw ECorvaneTlsError("Empty TLS CertificateVerify signature", 50);
    const std::string context = "TLS 1.3, server CertificateVerify";
    // Taken before this message is added: the signature covers the handshake up to and including
    // Certificate.
    TBytes hash = m_transcript.GetHash(m_suite.Hash);
    TBytes content;
    content.reserve(64 + context.size() + 1 + hash.size());
    // The signed content is 64 spaces, the context string, a zero byte and the transcript hash.
    // With a 32-byte hash that is 64 + 33 + 1 + 32 = 130 bytes.
    content.assign(64, 0x20);
    for (char c : context)
        content.push_back(uint8_t(c));
    content.push_back(0);
    for (uint8_t b : hash)
        content.push_back(b);
    if (!m_peerKey->VerifySignature(scheme, content, signature, true))
        throw ECorvaneTlsError("TLS CertificateVerify failed", 51);
    m_transcript.AddMessage(message);
    m_step = hsFinished;
}

// Verifies the server's Finished, sends the client's closing messages and moves to application
// keys. The order of transcript updates, sends and key changes below is part of the protocol and
// must be kept.
void TCorvaneTlsClient::processTls13Finished(const TBytes& message) {
    TCorvaneCryptoHashKind hash = m_suite.Hash;
    TBytes verifyData(message.begin() + 4, message.end());
    if (int32_t(verifyData.size()) != Corvane::Tls::Keys::HashDigestSize(hash))
        throw ECorvaneTlsError("Invalid TLS Finished size", 50);
    // The read keys change right after this message, so no handshake bytes received under the old
    // keys may be left over.
    if (m_handshake.Count() != 0)
        throw ECorvaneTlsError("Handshake data follows TLS Finished", 10);
    // The expected value covers the messages before Finished, so it is computed before the message
    // joins the transcript.
    TBytes expected = Corvane::Tls::Keys::FinishedVerifyData(hash, m_serverHandshakeSecret,
                                                             m_transcript.GetHash(hash));
    bool good = Corvane::Tls::Types::ConstantTimeEquals(expected, verifyData);
    WipeBytes(expected);
    if (!good)
        throw ECorvaneTlsError("TLS Finished verification failed", 51);
    m_transcript.AddMessage(message);

    // The application secrets cover the transcript through the server's Finished. The hash must be
    // taken before the client's own messages are added.
    TBytes serverFinishedHash = m_transcript.GetHash(hash);
    m_clientAppSecret = DeriveSecret(hash, m_masterSecret, "c ap traffic", serverFinishedHash);
    m_serverAppSecret = DeriveSecret(hash, m_masterSecret, "s ap traffic", serverFinishedHash);
    // Only reading switches now; the client's remaining handshake messages still go out under the
    // handshake write keys.
    installTls13Protection(false, m_serverAppSecret);

    if (m_certificateRequested) {
        // The four zero bytes are an empty context (1-byte length) and an empty certificate list
        // (3-byte length). No CertificateVerify follows an empty list. The message joins the
        // transcript before the client's Finished is computed, because that value has to cover it.
        TBytes empty = Corvane::Tls::Messages::BuildHandshakeMessage(11, TBytes{0, 0, 0, 0});
        m_transcript.AddMessage(empty);
        sendHandshake(empty, true);
    }
    TBytes clientVerify = Corvane::Tls::Keys::FinishedVerifyData(hash, m_clientHandshakeSecret,
                                                                 m_transcript.GetHash(hash));
    TBytes finished = Corvane::Tls::Messages::BuildHandshakeMessage(20, clientVerify);
    m_transcript.AddMessage(finished);
    sendHandshake(finished, true);
    WipeBytes(clientVerify);
    WipeBytes(finished);
    // Comes after Finished has been sent, since the server expects that message under the
    // handshake keys.
    installTls13Protection(true, m_clientAppSecret);

    // The handshake and master secrets have served their purpose. The two application secrets
    // stay, because updateTrafficSecret derives their successors from them.
    WipeBytes(m_clientHandshakeSecret);
    WipeBytes(m_serverHandshakeSecret);
    WipeBytes(m_masterSecret);
    m_transcript.Clear();
    m_step = hsDone;
    m_handshakeComplete = true;
    m_state = csConnected;
}

void TCorvaneTlsClient::processPostHandshake(const TBytes& message) {
    TCorvaneTlsReader reader = bodyReader(message);
    switch (message[0]) {
    case 4: {
        // The ticket lifetime and age value are read to move past them and are not used.
        reader.ReadUInt32();
        reader.ReadUInt32();
        TBytes nonce, ticket, block;
        reader.ReadVector8(nonce);
        reader.ReadVector16(ticket);
        if (ticket.empty())
            throw ECorvaneTlsError("Empty TLS session ticket", 50);
        reader.ReadVector16(block);
        reader.ExpectEnd();
        readExtensions(block, [](uint16_t, const TBytes&) {});
        // Nothing is resumed, so the ticket is dropped.
        WipeBytes(nonce);
        WipeBytes(ticket);
        return;
    }
    case 24: {
        uint8_t request = reader.ReadUInt8();
        reader.ExpectEnd();
        if (request > 1)
            throw ECorvaneTlsError("Invalid TLS KeyUpdate request", 47);
        // The server's records after its KeyUpdate use the next key, so the read side changes at
        // once.
        updateTrafficSecret(false);
        if (request == 1) {
            // The reply carries 0, asking for nothing back, so two peers do not answer each other
            // endlessly. It goes out under the old write key, and only then does the write side
            // move on.
            sendHandshake(Corvane::Tls::Messages::BuildHandshakeMessage(24, TBytes{0}), true);
            updateTrafficSecret(true);
        }
        return;
    }
    default:
        throw ECorvaneTlsError("Unsupported post-handshake message", 10);
    }
}

// Moves one direction to its next generation of keys. The new secret comes from the current one by
// a one-way derivation, so it does not reveal its predecessor once that has been wiped.
void TCorvaneTlsClient::updateTrafficSecret(bool forWrite) {
    TBytes& secret = forWrite ? m_clientAppSecret : m_serverAppSecret;
    TBytes next = HkdfExpandLabel(m_suite.Hash, secret, "traffic upd", TBytes{},
                                  Corvane::Tls::Keys::HashDigestSize(m_suite.Hash));
    // Installed before the old secret is wiped, so if this throws the stored secret still matches
    // the protection in use.
    installTls13Protection(forWrite, next);
    WipeBytes(secret);
    secret = std::move(next);
}
