#pragma once
// The server's side of the TLS handshake fuzz targets: wire helpers, a started client, what
// its ClientHello holds, signatures by the fixed test PKI's leaves, and the input read as a
// list of steps (a step byte, then for steps with data a 2-byte length and that many bytes).

#include "Corvane.Crypto.Backend.h"
#include "Corvane.Crypto.h"
#include "Corvane.Tls.Messages.h"
#include "Corvane.Tls.h"
#include "TlsFuzzPki.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace TlsFuzz {

inline void Check(bool condition, const std::string& what) {
    if (!condition) {
        std::fprintf(stderr, "%s\n", what.c_str());
        std::abort();
    }
}

inline TBytes operator+(TBytes a, const TBytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline TBytes U16(uint16_t value) {
    return {uint8_t(value >> 8), uint8_t(value)};
}

inline TBytes Vec8(const TBytes& data) {
    return TBytes{uint8_t(data.size())} + data;
}

inline TBytes Vec16(const TBytes& data) {
    return U16(uint16_t(data.size())) + data;
}

inline TBytes Vec24(const TBytes& data) {
    return TBytes{uint8_t(data.size() >> 16)} + U16(uint16_t(data.size())) + data;
}

inline TBytes Extension(uint16_t type, const TBytes& data) {
    return U16(type) + Vec16(data);
}

inline TBytes Message(uint8_t type, const TBytes& body) {
    return Corvane::Tls::Messages::BuildHandshakeMessage(type, body);
}

// Plaintext records of the type, cut at 16,384 bytes.
inline TBytes PlainRecords(uint8_t type, const TBytes& data, uint16_t version = 0x0303) {
    TBytes records;
    for (size_t at = 0; at == 0 || at < data.size(); at += 16384) {
        const size_t end = std::min(data.size(), at + 16384);
        records = records + TBytes{type} + U16(version) +
                  Vec16(TBytes(data.begin() + long(at), data.begin() + long(end)));
    }
    return records;
}

template <size_t N> TBytes Bytes(const uint8_t (&data)[N]) {
    return TBytes(data, data + N);
}

// The fixed roots: the test PKI's root alone. Made once and kept to the end of the process.
inline const TCorvaneTlsTrustStore& TrustStore() {
    static const TCorvaneTlsTrustStore* const store = [] {
        auto* made = new TCorvaneTlsTrustStore();
        Check(made->AddCertificate(Bytes(TlsFuzzPki::kRoot)), "fixed root refused");
        return made;
    }();
    return *store;
}

// A Certificate message body of the leaf and the root; TLS 1.3 adds the request context and
// an empty extension block per entry.
inline TBytes CertificateBody(const TBytes& leaf, bool tls13) {
    TBytes list;
    for (const TBytes& der : {leaf, Bytes(TlsFuzzPki::kRoot)})
        list = list + Vec24(der) + (tls13 ? Vec16({}) : TBytes{});
    return (tls13 ? Vec8({}) : TBytes{}) + Vec24(list);
}

// ECDSA P-256 by the EC leaf over the digest (DER r, s).
inline TBytes EcdsaSign(const TBytes& digest) {
    TBytes signature;
    Corvane::Crypto::Backend::NistSign(signature, 0, digest, Bytes(TlsFuzzPki::kEcKey));
    return signature;
}

// RSA with PKCS#1 v1.5 type 1 padding by the RSA leaf over the encoded digest (a DigestInfo,
// or MD5 and SHA-1 side by side for TLS 1.0 and 1.1).
inline TBytes RsaSign(const TBytes& encodedDigest) {
    const TBytes modulus = Bytes(TlsFuzzPki::kRsaModulus);
    TBytes block{0x00, 0x01};
    block.resize(modulus.size() - encodedDigest.size() - 1, 0xFF);
    block = block + TBytes{0x00} + encodedDigest;
    return Corvane::Crypto::ModPowPublic(block, Bytes(TlsFuzzPki::kRsaExponent), modulus);
}

inline TBytes RsaSignSha256(const TBytes& data) {
    return RsaSign(Corvane::Crypto::RsaDigestInfoPrefix(hkSHA256) +
                   Corvane::Crypto::HashBytes(hkSHA256, data));
}

// A client for server.test trusting the fixed root, started: Hello is its ClientHello record.
struct TStartedClient {
    TStartedClient() : Client("server.test", &TrustStore()) {
        Client.StartHandshake();
        Hello = Drain();
    }
    TBytes Drain() {
        TBytes out(size_t(Client.PendingOutputCount()));
        Client.ReadOutput(out, 0, int32_t(out.size()));
        return out;
    }
    // Feeds the bytes; a failed client must say why.
    void Feed(const TBytes& bytes) {
        if (bytes.empty())
            return;
        Client.Feed(bytes, 0, int32_t(bytes.size()));
        Check(Client.State() != csFailed || !Client.FailureMessage().empty(),
              "failure without text");
    }
    bool Failed() const { return Client.State() == csFailed; }
    // The ClientHello message without its record header.
    TBytes HelloMessage() const { return TBytes(Hello.begin() + 5, Hello.end()); }
    TBytes Random() const { return TBytes(Hello.begin() + 11, Hello.begin() + 43); }
    TBytes SessionId() const { return TBytes(Hello.begin() + 44, Hello.begin() + 76); }
    // The key-share entry of the group in the ClientHello; empty when there is none.
    TBytes KeyShare(uint16_t group) const {
        TCorvaneTlsReader reader(Hello, 9, int32_t(Hello.size()) - 9);
        TBytes skip, block;
        reader.ReadUInt16();
        reader.ReadBytes(skip, 32);
        reader.ReadVector8(skip);
        reader.ReadVector16(skip);
        reader.ReadVector8(skip);
        reader.ReadVector16(block);
        TCorvaneTlsReader extensions(block);
        while (extensions.Remaining() > 0) {
            const uint16_t type = extensions.ReadUInt16();
            TBytes data;
            extensions.ReadVector16(data);
            if (type != 51)
                continue;
            TCorvaneTlsReader shares(data);
            TBytes list;
            shares.ReadVector16(list);
            TCorvaneTlsReader entries(list);
            while (entries.Remaining() > 0) {
                const uint16_t entryGroup = entries.ReadUInt16();
                TBytes key;
                entries.ReadVector16(key);
                if (entryGroup == group)
                    return key;
            }
        }
        return {};
    }

    TCorvaneTlsClient Client;
    TBytes Hello;
};

// The fuzz input as steps.
class TSteps {
public:
    TSteps(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // A 2-byte length, then up to that many bytes (fewer at the end of the input).
    TBytes Chunk() {
        const size_t wanted = size_t(Byte()) << 8 | Byte();
        const size_t length = std::min(wanted, m_size - m_at);
        TBytes chunk(m_data + m_at, m_data + m_at + length);
        m_at += length;
        return chunk;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

} // namespace TlsFuzz
