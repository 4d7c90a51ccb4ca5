// The TLS 1.0 to 1.2 full handshake after ServerHello: ECDHE, DHE and RSA key exchange.

#include "Corvane.Tls.h"

#include "Corvane.Crypto.h"
#include "Corvane.Tls.Messages.h"

using Corvane::Tls::Types::WipeBytes;

namespace {

constexpr uint16_t kX25519 = 0x001D;
constexpr uint16_t kSecp256r1 = 0x0017;
constexpr uint16_t kSecp384r1 = 0x0018;

TBytes stripZeros(const TBytes& value) {
    TBytes stripped;
    Corvane::Crypto::StripLeadingZeros(stripped, value);
    return stripped;
}

// value - 1 of a big-endian number above zero.
TBytes decrement(const TBytes& value) {
    TBytes result = value;
    for (size_t i = result.size(); i-- > 0;) {
        // The post-decrement tests the old byte: a 00 wraps to FF and the borrow moves on to the
        // next higher byte. 01 00 becomes 00 FF, which is then stripped to FF.
        if (result[i]-- != 0)
            break;
    }
    return stripZeros(result);
}

// 1 < value < p - 1, all without leading zeros.
bool strictlyInside(const TBytes& value, const TBytes& pMinusOne) {
    using Corvane::Tls::Keys::BytesLessThan;
    // BytesLessThan ranks by length first, so unstripped input would compare wrongly. Values 0, 1
    // and p - 1 are refused because their powers modulo p stay within 0, 1 and p - 1, which would
    // make the shared secret predictable.
    return BytesLessThan(TBytes{1}, value) && BytesLessThan(value, pMinusOne);
}

TBytes concat(const TBytes& a, const TBytes& b) {
    return Corvane::Tls::Keys::ConcatBytes(a, b);
}

} // namespace

// The version picks the PRF here for the master secret, the key block and both Finished values:
// P_hash with the suite's hash in TLS 1.2, the MD5 and SHA-1 pair before it.
TBytes TCorvaneTlsClient::legacyPrf(const TBytes& secret, const std::string& label,
                                    const TBytes& seed, int32_t length) const {
    if (m_version == tvTls12)
        return Corvane::Tls::Keys::PHash(m_suite.Hash, secret, label, seed, length);
    if (m_version == tvTls11 || m_version == tvTls10)
        return Corvane::Tls::Keys::PrfMd5Sha1(secret, label, seed, length);
    throw ECorvaneTlsError("Invalid legacy TLS PRF version", 80);
}

// Hashes what has been added so far, so the moment of the call matters: callers place it before or
// after AddMessage depending on which messages the value must cover.
TBytes TCorvaneTlsClient::legacyTranscriptHash() const {
    if (m_version == tvTls12)
        return m_transcript.GetHash(m_suite.Hash);
    if (m_version == tvTls11 || m_version == tvTls10)
        return m_transcript.GetLegacyHash();
    throw ECorvaneTlsError("Invalid legacy transcript version", 80);
}

// Lets a message through only at its own step. The handlers advance m_step once their checks pass:
// ServerKeyExchange to hsServerHelloDone, the client flight to hsChangeCipherSpec,
// ChangeCipherSpec to hsLegacyFinished. During hsChangeCipherSpec a handshake message of any type
// lands in the default case. The message must hold at least its type byte.
void TCorvaneTlsClient::dispatchLegacy(const TBytes& message) {
    uint8_t type = message[0];
    if (m_state == csConnected) {
        if (type == 0 && message.size() == 4) {
            sendAlert(1, 100); // no_renegotiation
            return;
        }
        throw ECorvaneTlsError("TLS renegotiation is unsupported", 10);
    }
    switch (m_step) {
    case hsLegacyCertificate:
        if (type != 11)
            throw ECorvaneTlsError("Expected TLS Certificate", 10);
        processCertificate(message, false);
        return;
    case hsServerKeyExchange:
        if (type != 12)
            throw ECorvaneTlsError("Expected TLS ServerKeyExchange", 10);
        processServerKeyExchange(message);
        return;
    case hsServerHelloDone:
        // CertificateRequest is optional and leaves m_step alone, so ServerHelloDone is still
        // awaited after it.
        if (type == 13)
            processLegacyCertificateRequest(message);
        else if (type == 14)
            processServerHelloDone(message);
        else
            throw ECorvaneTlsError("Expected TLS ServerHelloDone", 10);
        return;
    case hsLegacyFinished:
        if (type != 20)
            throw ECorvaneTlsError("Expected TLS Finished", 10);
        processLegacyFinished(message);
        return;
    default:
        throw ECorvaneTlsError("Unexpected legacy TLS handshake message", 10);
    }
}

void TCorvaneTlsClient::processServerKeyExchange(const TBytes& message) {
    TCorvaneTlsReader reader(message, 4, int32_t(message.size()) - 4);
    int32_t paramsStart = reader.Position;
    uint16_t curve = 0;
    TBytes point, p, g, ys;
    if (m_suite.KeyExchange == kxEcdhe) {
        if (reader.ReadUInt8() != 3)
            throw ECorvaneTlsError("Unsupported TLS ECDHE curve type", 47);
        curve = reader.ReadUInt16();
        if (curve != kX25519 && curve != kSecp256r1 && curve != kSecp384r1)
            throw ECorvaneTlsError("Unsupported TLS ECDHE group", 47);
        reader.ReadVector8(point);
        // Uncompressed points are 04, X and Y: 1 + 2 * 32 = 65 bytes for P-256 and 1 + 2 * 48 = 97
        // for P-384. An X25519 share is 32 raw bytes.
        if (curve == kSecp256r1 && (point.size() != 65 || point[0] != 4))
            throw ECorvaneTlsError("Invalid P-256 server key share", 47);
        if (curve == kSecp384r1 && (point.size() != 97 || point[0] != 4))
            throw ECorvaneTlsError("Invalid P-384 server key share", 47);
        if (curve == kX25519 && point.size() != 32)
            throw ECorvaneTlsError("Invalid X25519 server key share", 47);
    } else {
        reader.ReadVector16(p);
        reader.ReadVector16(g);
        reader.ReadVector16(ys);
        p = stripZeros(p);
        g = stripZeros(g);
        ys = stripZeros(ys);
        // Zeros are stripped beforehand so that the limits count significant bytes. The size test
        // also has to come before p.back(), which must not be called on an empty array.
        if (p.size() < 128 || p.size() > 1024 || (p.back() & 1) == 0)
            throw ECorvaneTlsError("Unsupported TLS DHE modulus", 47);
        TBytes pMinusOne = decrement(p);
        if (!strictlyInside(g, pMinusOne))
            throw ECorvaneTlsError("Invalid TLS DHE generator", 47);
        if (!strictlyInside(ys, pMinusOne))
            throw ECorvaneTlsError("Invalid TLS DHE server share", 47);
    }
    // The signature covers the parameters exactly as sent, length fields and leading zeros
    // included, so they are cut from the message and not rebuilt from p, g and ys. This must
    // precede the reads below, while Position still marks the end of the parameters.
    TBytes params(message.begin() + paramsStart, message.begin() + reader.Position);
    uint16_t scheme = 0;
    if (m_version == tvTls12)
        scheme = reader.ReadUInt16();
    TBytes signature;
    reader.ReadVector16(signature);
    reader.ExpectEnd();
    if (signature.empty())
        throw ECorvaneTlsError("Empty ServerKeyExchange signature", 50);
    TBytes signedData = concat(concat(m_clientRandom, m_serverRandom), params);
    bool good = m_version == tvTls12
                    ? m_peerKey->VerifySignature(scheme, signedData, signature, false)
                    : m_peerKey->VerifyLegacySignature(signedData, signature);
    if (!good)
        throw ECorvaneTlsError("TLS ServerKeyExchange signature failed", 51);
    // Members change only after the signature holds, so key material without a valid signature is
    // not stored.
    if (m_suite.KeyExchange == kxEcdhe) {
        // The key pair on hand is reused if the server chose its group; otherwise a pair on the
        // server's curve is needed, as both ECDH inputs must share one curve.
        if (curve != m_group)
            makeKeyShare(curve);
        m_serverPublic = point;
    } else {
        WipeBytes(m_privateKey);
        WipeBytes(m_publicShare);
        m_group = 0;
        m_dhPrime = p;
        m_dhGenerator = g;
        m_serverPublic = ys;
    }
    m_transcript.AddMessage(message);
    m_step = hsServerHelloDone;
}

void TCorvaneTlsClient::processLegacyCertificateRequest(const TBytes& message) {
    if (m_certificateRequested)
        throw ECorvaneTlsError("Duplicate TLS CertificateRequest", 10);
    TCorvaneTlsReader reader(message, 4, int32_t(message.size()) - 4);
    TBytes types, algorithms, authorities;
    reader.ReadVector8(types);
    if (m_version == tvTls12)
        reader.ReadVector16(algorithms);
    reader.ReadVector16(authorities);
    reader.ExpectEnd();
    if (types.empty())
        throw ECorvaneTlsError("Empty TLS certificate-type list", 50);
    if (m_version == tvTls12 && (algorithms.empty() || algorithms.size() % 2 != 0))
        throw ECorvaneTlsError("Malformed TLS signature-algorithm list", 50);
    TCorvaneTlsReader names(authorities);
    // The names are not kept. The walk checks that the 16-bit lengths inside the list add up to
    // its size exactly.
    while (names.Remaining() > 0) {
        TBytes name;
        names.ReadVector16(name);
    }
    m_transcript.AddMessage(message);
    m_certificateRequested = true;
}

void TCorvaneTlsClient::processServerHelloDone(const TBytes& message) {
    if (message.size() != 4)
        throw ECorvaneTlsError("Trailing data in TLS message", 50);
    if (m_handshake.Count() != 0)
        throw ECorvaneTlsError("Handshake data follows TLS ServerHelloDone", 10);
    m_transcript.AddMessage(message);
    sendLegacyClientFlight();
}

// Each handshake message joins the transcript in sending order, because the session hash and both
// Finished values are computed from it along the way. At the end m_write holds the client's record
// protection, and the server's keys wait in members for its ChangeCipherSpec.
void TCorvaneTlsClient::sendLegacyClientFlight() {
    using Corvane::Tls::Messages::BuildHandshakeMessage;
    using Corvane::Tls::Messages::BuildPlaintextRecord;
    uint16_t wire = Corvane::Tls::Types::TlsVersionToWire(m_version);
    if (m_certificateRequested) {
        // The body is a 24-bit list length of zero, a Certificate message without certificates.
        // Having none, the client owes no CertificateVerify.
        TBytes empty = BuildHandshakeMessage(11, TBytes{0, 0, 0});
        m_transcript.AddMessage(empty);
        queueOutput(BuildPlaintextRecord(22, empty, wire));
    }
    TBytes premaster;
    TCorvaneTlsWriter body;
    try {
        if (m_suite.KeyExchange == kxEcdhe) {
            body.WriteVector8(m_publicShare);
            if (m_group == kX25519)
                premaster = Corvane::Crypto::X25519SharedSecret(m_privateKey, m_serverPublic);
            else
                Corvane::Crypto::EcdhSharedSecret(premaster, m_group == kSecp256r1 ? 0 : 1,
                                                  m_privateKey, m_serverPublic);
        } else if (m_suite.KeyExchange == kxDhe) {
            TBytes exponent = Corvane::Crypto::RandomBytes(32);
            // A zero exponent would make both yc and the shared secret 1.
            while (stripZeros(exponent).empty())
                exponent = Corvane::Crypto::RandomBytes(32);
            TBytes yc =
                stripZeros(Corvane::Crypto::ModPowSecret(m_dhGenerator, exponent, m_dhPrime));
            // TLS up to 1.2 drops the leading zeros of a DH secret before using it as the
            // pre-master secret; keeping them would give keys that differ from the server's.
            premaster =
                stripZeros(Corvane::Crypto::ModPowSecret(m_serverPublic, exponent, m_dhPrime));
            WipeBytes(exponent);
            if (premaster.empty())
                throw ECorvaneTlsError("Invalid TLS DHE shared secret", 47);
            body.WriteVector16(yc);
        }
    } catch (const ECorvaneCryptoError&) {
        WipeBytes(premaster);
        throw ECorvaneTlsError("Invalid TLS server key share", 47);
    }
    // This stands outside the try block, so a failed encryption is not reported as a bad server
    // key share. The first two bytes are version 3.3 (TLS 1.2) whatever m_version is; the other 46
    // stay random.
    if (m_suite.KeyExchange == kxRsa) {
        premaster = Corvane::Crypto::RandomBytes(48);
        premaster[0] = 3;
        premaster[1] = 3;
        body.WriteVector16(m_peerKey->EncryptPremaster(premaster));
    }
    TBytes bodyBytes;
    body.TakeBytes(bodyBytes);
    TBytes keyExchange = BuildHandshakeMessage(16, bodyBytes);
    m_transcript.AddMessage(keyExchange);
    queueOutput(BuildPlaintextRecord(22, keyExchange, wire));
    for (TBytes* value :
         {&m_privateKey, &m_publicShare, &m_serverPublic, &m_dhPrime, &m_dhGenerator})
        WipeBytes(*value);

    // The session hash must include ClientKeyExchange, which was added to the transcript above.
    if (m_extendedMasterSecret) {
        TBytes sessionHash = legacyTranscriptHash();
        m_masterSecret = legacyPrf(premaster, "extended master secret", sessionHash, 48);
    } else {
        m_masterSecret =
            legacyPrf(premaster, "master secret", concat(m_clientRandom, m_serverRandom), 48);
    }
    WipeBytes(premaster);

    int32_t macLength = m_suite.MacKeyLength, keyLength = m_suite.KeyLength,
            ivLength = m_suite.FixedIvLength;
    // Key expansion takes the server random first, the reverse of the master secret seed. With MAC
    // 0, key 16 and IV 4 the block is 40 bytes: client key 0-15, server key 16-31, client IV
    // 32-35, server IV 36-39. The cuts below must keep that order.
    TBytes block =
        legacyPrf(m_masterSecret, "key expansion", concat(m_serverRandom, m_clientRandom),
                  2 * macLength + 2 * keyLength + 2 * ivLength);
    int32_t at = 0;
    auto cut = [&](int32_t length) {
        TBytes part(block.begin() + at, block.begin() + at + length);
        at += length;
        return part;
    };
    TBytes clientMac = cut(macLength);
    m_serverMacKey = cut(macLength);
    TBytes clientKey = cut(keyLength);
    m_serverKey = cut(keyLength);
    TBytes clientIv = cut(ivLength);
    m_serverIv = cut(ivLength);
    WipeBytes(block);
    auto protection = std::make_unique<TCorvaneTlsRecordProtection>(m_version, m_suite, clientKey,
                                                                    clientIv, clientMac);
    WipeBytes(clientMac);
    WipeBytes(clientKey);
    WipeBytes(clientIv);

    // ChangeCipherSpec is a record type of its own and not a handshake message, so it stays out of
    // the transcript. It goes out in plaintext; the Finished after it is the first sealed record.
    queueOutput(BuildPlaintextRecord(20, TBytes{1}, wire));
    TBytes verifyData = legacyPrf(m_masterSecret, "client finished", legacyTranscriptHash(), 12);
    TBytes finished = BuildHandshakeMessage(20, verifyData);
    queueOutput(protection->Seal(22, finished));
    // Added after its own hash is taken: a Finished cannot cover itself, but the server's Finished
    // covers this one.
    m_transcript.AddMessage(finished);
    WipeBytes(verifyData);
    m_write = std::move(protection);
    m_step = hsChangeCipherSpec;
}

void TCorvaneTlsClient::processLegacyChangeCipherSpec(const TBytes& fragment) {
    // A set m_read means the switch has already happened. Leftover handshake bytes are refused so
    // that no message spans the change of keys.
    if (m_step != hsChangeCipherSpec || m_read || fragment.size() != 1 || fragment[0] != 1 ||
        m_handshake.Count() != 0)
        throw ECorvaneTlsError("Unexpected TLS ChangeCipherSpec", 10);
    if (int32_t(m_serverKey.size()) != m_suite.KeyLength ||
        int32_t(m_serverIv.size()) != m_suite.FixedIvLength ||
        int32_t(m_serverMacKey.size()) != m_suite.MacKeyLength)
        throw ECorvaneTlsError("TLS read keys are unavailable", 80);
    m_read = std::make_unique<TCorvaneTlsRecordProtection>(m_version, m_suite, m_serverKey,
                                                           m_serverIv, m_serverMacKey);
    WipeBytes(m_serverKey);
    WipeBytes(m_serverIv);
    WipeBytes(m_serverMacKey);
    m_step = hsLegacyFinished;
}

void TCorvaneTlsClient::processLegacyFinished(const TBytes& message) {
    TBytes verifyData(message.begin() + 4, message.end());
    if (verifyData.size() != 12)
        throw ECorvaneTlsError("Invalid TLS Finished size", 50);
    if (m_handshake.Count() != 0)
        throw ECorvaneTlsError("Handshake data follows TLS Finished", 10);
    // The hash must be taken before this message is added: it covers the handshake up to and
    // including the client's Finished.
    TBytes expected = legacyPrf(m_masterSecret, "server finished", legacyTranscriptHash(), 12);
    bool good = Corvane::Tls::Types::ConstantTimeEquals(expected, verifyData);
    WipeBytes(expected);
    if (!good)
        throw ECorvaneTlsError("TLS Finished verification failed", 51);
    m_transcript.AddMessage(message);
    WipeBytes(m_masterSecret);
    m_transcript.Clear();
    m_step = hsDone;
    m_handshakeComplete = true;
    // From here dispatchLegacy takes its csConnected branch and refuses further handshakes.
    m_state = csConnected;
}
