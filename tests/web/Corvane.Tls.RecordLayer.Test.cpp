/*
 * Checks the TLS record protection class against a second record codec built here on OpenSSL's EVP
 * and HMAC calls. TKeys draws random key material for a suite and version, hands it to
 * TCorvaneTlsRecordProtection objects and seals or opens records with the same material itself, so
 * the two must agree byte for byte. Records go from Seal to the reference opener, and from the
 * reference sealers to Open. Writer and reader are separate objects that count their own sequence
 * numbers and under TLS 1.0 also carry a running IV, so records must be opened in the order they
 * were sealed.
 */
#include "Corvane.Tls.RecordLayer.h"

#include "TlsTestSupport.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <optional>

using namespace Corvane::Tls::Types;

namespace {

// ---- An independent record codec on OpenSSL's EVP, to check the layouts we produce.

const EVP_CIPHER* evpCipher(const TCorvaneTlsCipherSuite& suite) {
    if (suite.Cipher == caChaCha20Poly1305)
        return EVP_chacha20_poly1305();
    // 3DES has to be caught before the IsCbc test: its key is not 16 bytes long, so it would be
    // taken for AES-256-CBC there.
    if (suite.Cipher == ca3DES)
        return EVP_des_ede3_cbc();
    if (suite.IsCbc)
        return suite.KeyLength == 16 ? EVP_aes_128_cbc() : EVP_aes_256_cbc();
    return suite.KeyLength == 16 ? EVP_aes_128_gcm() : EVP_aes_256_gcm();
}

// A kind other than SHA-1 and SHA-256 is taken as SHA-384.
const EVP_MD* evpHash(TCorvaneCryptoHashKind kind) {
    return kind == hkSHA1 ? EVP_sha1() : kind == hkSHA256 ? EVP_sha256() : EVP_sha384();
}

// AEAD: encrypts (tag appended) or decrypts (tag at the end of data); nullopt on a bad tag.
std::optional<TBytes> evpAead(const TCorvaneTlsCipherSuite& suite, const TBytes& key,
                              const TBytes& nonce, const TBytes& aad, const TBytes& data,
                              bool encrypt) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, evpCipher(suite), nullptr, nullptr, nullptr, encrypt);
    // The nonce length has to be set after the cipher is chosen and before key and nonce are
    // loaded, which is why the context is initialised in two calls.
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_IVLEN, int(nonce.size()), nullptr);
    EVP_CipherInit_ex(ctx, nullptr, nullptr, key.data(), nonce.data(), encrypt);
    int n = 0;
    // A null output pointer makes EVP take the input as additional data: it is authenticated but
    // yields no output.
    EVP_CipherUpdate(ctx, nullptr, &n, aad.data(), int(aad.size()));
    // When decrypting, data must hold at least the 16 tag bytes: 21 bytes are a body of 5 and the
    // tag.
    const size_t body = encrypt ? data.size() : data.size() - 16;
    // The spare 16 bytes take the tag when encrypting. They also keep out.data() from being null
    // for an empty body, which EVP would read as additional data.
    TBytes out(body + 16);
    EVP_CipherUpdate(ctx, out.data(), &n, data.data(), int(body));
    // The expected tag must be in place before the final call, since that call compares it and
    // reports a mismatch.
    if (!encrypt)
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_TAG, 16,
                            const_cast<uint8_t*>(data.data() + body));
    const bool ok = EVP_CipherFinal_ex(ctx, out.data() + n, &n) == 1;
    // The tag can be fetched only after the final call has closed the computation.
    if (encrypt)
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_GET_TAG, 16, out.data() + body);
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    out.resize(encrypt ? body + 16 : body);
    return out;
}

// CBC without EVP's own padding: the TLS padding is already part of data, and decryption hands it
// back together with the MAC for the caller to check. The data must be a whole number of blocks.
TBytes evpCbc(const TCorvaneTlsCipherSuite& suite, const TBytes& key, const TBytes& iv,
              const TBytes& data, bool encrypt) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, evpCipher(suite), nullptr, key.data(), iv.data(), encrypt);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    TBytes out(data.size() + 16);
    int n = 0, m = 0;
    EVP_CipherUpdate(ctx, out.data(), &n, data.data(), int(data.size()));
    EVP_CipherFinal_ex(ctx, out.data() + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(size_t(n + m));
    return out;
}

// The record number as eight bytes, high byte first: record 1 gives seven zeros and a one.
TBytes seqBytes(uint64_t sequence) {
    TBytes bytes;
    SequenceToBytes(sequence, bytes);
    return bytes;
}

// The IV arrives as a copy, so the caller's stays as it was. The number goes into the last eight
// bytes: of a 12-byte IV the first four stay, and sequence 1 flips just the lowest bit of the last
// byte.
TBytes xorNonce(TBytes iv, uint64_t sequence) {
    const TBytes s = seqBytes(sequence);
    for (size_t i = 0; i < 8; ++i)
        iv[iv.size() - 8 + i] ^= s[i];
    return iv;
}

// High byte first: 16385 becomes 0x40 0x01. Bits above the low 16 are dropped.
void push16(TBytes& to, size_t v) {
    to.push_back(uint8_t(v >> 8));
    to.push_back(uint8_t(v));
}

TBytes cat(TBytes a, const TBytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The length counts what follows these five bytes: header(23, 0x0303, 17) gives 17 03 03 00 11.
TBytes header(uint8_t type, uint16_t version, size_t length) {
    TBytes h{type};
    push16(h, version);
    push16(h, length);
    return h;
}

// One direction's key material, shared by the class under test and the reference codec. It holds
// no running state: sequence numbers and the chained IV are passed in by the tests.
struct TKeys {
    TCorvaneTlsVersion Version = tvNone;
    TCorvaneTlsCipherSuite Suite;
    TBytes Key, Iv, MacKey;

    // Suite must be filled first, because the three lengths used below come from it.
    TKeys(uint16_t code, TCorvaneTlsVersion version) : Version(version) {
        EXPECT_TRUE(GetCipherSuite(code, version, Suite));
        Key = Corvane::Crypto::RandomBytes(Suite.KeyLength);
        // The size depends on suite and version: four bytes for GCM under TLS 1.2, a whole block
        // for CBC under TLS 1.0, nothing for CBC under TLS 1.2, where the IV travels in the
        // record.
        Iv = Corvane::Crypto::RandomBytes(Suite.FixedIvLength);
        MacKey = Corvane::Crypto::RandomBytes(Suite.MacKeyLength);
    }
    // TLS 1.3 records keep the version number of TLS 1.2 on the wire.
    uint16_t wire() const { return Version == tvTls13 ? 0x0303 : TlsVersionToWire(Version); }
    // Each call gives a fresh object at sequence 0, so a writer and a reader made from the same
    // keys advance independently.
    std::unique_ptr<TCorvaneTlsRecordProtection> protection() const {
        return std::make_unique<TCorvaneTlsRecordProtection>(Version, Suite, Key, Iv, MacKey);
    }

    // HMAC over 13 bytes of sequence, type, version and length, followed by the plaintext. The
    // length is that of the plaintext alone, before MAC and padding are added.
    TBytes mac(uint64_t sequence, uint8_t type, const TBytes& plaintext) const {
        TBytes input = seqBytes(sequence);
        input.push_back(type);
        push16(input, wire());
        push16(input, plaintext.size());
        input = cat(input, plaintext);
        unsigned length = 0;
        TBytes out(EVP_MAX_MD_SIZE);
        HMAC(evpHash(Suite.MacHash), MacKey.data(), int(MacKey.size()), input.data(), input.size(),
             out.data(), &length);
        out.resize(length);
        return out;
    }

    // The reference sealer. AEAD under TLS 1.3: content is the whole inner plaintext (type
    // included). CBC: content is the buffer before encryption, built by the caller; cbcIv is
    // the IV (explicit or chained).
    TBytes sealTls13(uint64_t sequence, const TBytes& inner) const {
        // The header doubles as the additional data, so its length must include the 16-byte tag
        // before anything is encrypted. The outer type is 23 whatever type inner ends with.
        const TBytes aad = header(23, 0x0303, inner.size() + 16);
        return cat(aad, *evpAead(Suite, Key, xorNonce(Iv, sequence), aad, inner, true));
    }
    TBytes sealTls12Aead(uint64_t sequence, uint8_t type, const TBytes& plaintext) const {
        // Unlike under TLS 1.3, the additional data holds the sequence number and the plaintext
        // length, not the length on the wire.
        TBytes aad = seqBytes(sequence);
        aad.push_back(type);
        push16(aad, 0x0303);
        push16(aad, plaintext.size());
        // The GCM nonce is the four fixed bytes plus the eight sequence bytes, which are also sent
        // ahead of the ciphertext. ChaCha20-Poly1305 mixes the sequence into its IV and sends no
        // nonce.
        const bool gcm = Suite.Cipher == caAES;
        const TBytes nonce = gcm ? cat(Iv, seqBytes(sequence)) : xorNonce(Iv, sequence);
        const TBytes body = cat(gcm ? seqBytes(sequence) : TBytes{},
                                *evpAead(Suite, Key, nonce, aad, plaintext, true));
        return cat(header(type, 0x0303, body.size()), body);
    }
    // Encrypts the buffer as it stands, so a test can pass one with a broken MAC or broken
    // padding. Under TLS 1.0 the IV is not sent, as the reader already holds it.
    TBytes sealCbc(uint8_t type, const TBytes& cbcIv, const TBytes& buffer) const {
        TBytes body = evpCbc(Suite, Key, cbcIv, buffer, true);
        if (Version != tvTls10)
            body = cat(cbcIv, body);
        return cat(header(type, wire(), body.size()), body);
    }
    // Plaintext, MAC and the shortest padding, with RecordIvLength as the block size. 27 bytes and
    // a 20-byte MAC make 47, so pad is 0 and one byte completes 48. An empty plaintext leaves 20
    // bytes, so pad is 11 and twelve bytes of value 11 follow.
    TBytes cbcBuffer(uint64_t sequence, uint8_t type, const TBytes& plaintext) const {
        const TBytes m = mac(sequence, type, plaintext);
        const size_t block = size_t(Suite.RecordIvLength);
        const size_t pad = block - 1 - (m.size() + plaintext.size()) % block;
        return cat(cat(plaintext, m), TBytes(pad + 1, uint8_t(pad)));
    }

    // The reference opener: checks every field of a record we sealed. chainedIv is the running
    // IV under TLS 1.0 and is advanced.
    ::testing::AssertionResult open(uint64_t sequence, const TBytes& record, uint8_t type,
                                    const TBytes& plaintext, TBytes& chainedIv) const {
        if (record.size() < 5)
            return ::testing::AssertionFailure() << "short record";
        const TBytes body(record.begin() + 5, record.end());
        // The header is rebuilt with the record's own type, so this checks version and length. The
        // type is judged further down, because TLS 1.3 hides the real one inside the body.
        const TBytes expectedHeader = header(record[0], wire(), body.size());
        if (TBytes(record.begin(), record.begin() + 5) != expectedHeader)
            return ::testing::AssertionFailure() << "header version or length";
        if (Version == tvTls13) {
            // The decrypted content must be exactly the data and its type: zero padding after the
            // type would fail the comparison.
            auto inner = evpAead(Suite, Key, xorNonce(Iv, sequence),
                                 TBytes(record.begin(), record.begin() + 5), body, false);
            if (record[0] != 23 || !inner || *inner != cat(plaintext, TBytes{type}))
                return ::testing::AssertionFailure() << "TLS 1.3 body";
            return ::testing::AssertionSuccess();
        }
        if (record[0] != type)
            return ::testing::AssertionFailure() << "content type";
        if (!Suite.IsCbc) {
            const bool gcm = Suite.Cipher == caAES;
            // The explicit nonce is expected to equal the sequence number, which keeps it from
            // repeating under one key.
            if (gcm && TBytes(body.begin(), body.begin() + 8) != seqBytes(sequence))
                return ::testing::AssertionFailure() << "explicit nonce";
            const TBytes sealed(body.begin() + (gcm ? 8 : 0), body.end());
            TBytes aad = seqBytes(sequence);
            aad.push_back(type);
            push16(aad, 0x0303);
            push16(aad, plaintext.size());
            const TBytes nonce = gcm ? cat(Iv, seqBytes(sequence)) : xorNonce(Iv, sequence);
            auto opened = evpAead(Suite, Key, nonce, aad, sealed, false);
            if (!opened || *opened != plaintext)
                return ::testing::AssertionFailure() << "TLS 1.2 AEAD body";
            return ::testing::AssertionSuccess();
        }
        const size_t block = size_t(Suite.RecordIvLength);
        // TLS 1.0 starts from the IV the caller carries over; later versions replace it with the
        // first block of the body.
        TBytes iv = chainedIv, ciphertext = body;
        if (Version != tvTls10) {
            iv.assign(body.begin(), body.begin() + long(block));
            ciphertext.erase(ciphertext.begin(), ciphertext.begin() + long(block));
        }
        // Comparing the whole buffer checks data, MAC and padding at once, and holds the writer to
        // the shortest padding.
        if (evpCbc(Suite, Key, iv, ciphertext, false) != cbcBuffer(sequence, type, plaintext))
            return ::testing::AssertionFailure() << "CBC buffer (MAC or minimal padding)";
        // The last ciphertext block is the IV of the next record. It is taken over only after this
        // record has matched.
        if (Version == tvTls10)
            chainedIv.assign(body.end() - long(block), body.end());
        return ::testing::AssertionSuccess();
    }
};

struct TOpened {
    uint8_t Type = 0;
    TBytes Plaintext;
};

// Splits a whole record, which needs its five header bytes, into the arguments of Open. The
// header's length field is not looked at, and an error raised by Open passes on to the caller.
TOpened openRecord(TCorvaneTlsRecordProtection& reader, const TBytes& record) {
    TOpened result;
    const uint16_t version = uint16_t(record[1] << 8 | record[2]);
    reader.Open(record[0], version, TBytes(record.begin() + 5, record.end()), result.Type,
                result.Plaintext);
    return result;
}

std::vector<std::pair<uint16_t, TCorvaneTlsVersion>> everySuiteAndVersion() {
    std::vector<std::pair<uint16_t, TCorvaneTlsVersion>> all;
    // The counter is wider than a suite code: a 16-bit one would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (uint32_t code = 0; code <= 0xFFFF; ++code)
        for (TCorvaneTlsVersion version : {tvTls10, tvTls11, tvTls12, tvTls13}) {
            TCorvaneTlsCipherSuite suite;
            if (GetCipherSuite(uint16_t(code), version, suite))
                all.emplace_back(uint16_t(code), version);
        }
    return all;
}

} // namespace

// One writer and one reader run through all the sizes of a suite, so sequence numbers and the
// chained IV carry over from record to record.
TEST(CorvaneTlsRecordLayerTest, EverySuiteAndVersionMatchesTheReferenceAndRoundTrips) {
    const auto all = everySuiteAndVersion();
    // The sum is 57 pairs. Twelve suites count three times, once for each version they exist in.
    EXPECT_EQ(all.size(), 3u + 10u + 12u * 3u + 8u); // the table: 1.3, 1.2 only, 1.0-1.2, 1.2 CBC
    // The sizes lie around the 16-byte block boundary and go up to the largest plaintext, 16384.
    const size_t sizes[] = {0, 1, 15, 16, 17, 255, 1000, 16383, 16384};
    for (const auto& [code, version] : all) {
        SCOPED_TRACE(testing::Message() << std::hex << code << " v" << int(version));
        const TKeys keys(code, version);
        auto writer = keys.protection();
        auto reader = keys.protection();
        TBytes chainedIv = keys.Iv;
        uint64_t sequence = 0;
        for (size_t size : sizes) {
            SCOPED_TRACE(size);
            const TBytes plaintext = Corvane::Crypto::RandomBytes(int32_t(size));
            // Varies the type among alert, handshake and application data: size 0 gives 21, size 1
            // gives 22 and size 17 gives 23.
            const uint8_t type = uint8_t(21 + size % 3);
            TBytes record = writer->Seal(type, plaintext);
            EXPECT_TRUE(keys.open(sequence, record, type, plaintext, chainedIv));

            // A flipped bit anywhere in the body fails; the untouched record still opens after.
            TBytes tampered = record;
            // The factor spreads the damaged byte over the body. Size 0 hits the first byte; size
            // 1 under TLS 1.3 has an 18-byte body and hits offset 17, its last.
            tampered[5 + (size * 7919) % (record.size() - 5)] ^= 0x04;
            EXPECT_TLS_ERROR(openRecord(*reader, tampered), "TLS record authentication failed", 20);
            // The failed record must not advance the reader, or the genuine one would be opened
            // with the wrong sequence number. Under TLS 1.0 the running IV has to stay for the
            // same reason.
            EXPECT_EQ(reader->Sequence, sequence);

            const TOpened opened = openRecord(*reader, record);
            EXPECT_EQ(opened.Type, type);
            EXPECT_EQ(opened.Plaintext, plaintext);
            ++sequence;
            EXPECT_EQ(writer->Sequence, sequence);
            EXPECT_EQ(reader->Sequence, sequence);
        }
    }
}

TEST(CorvaneTlsRecordLayerTest, RecordLayoutsOfTheFirstRecords) {
    {
        SCOPED_TRACE("TLS 1.3 empty handshake record");
        const TKeys keys(0x1301, tvTls13);
        auto writer = keys.protection();
        const TBytes first = writer->Seal(22, {});
        // Five header bytes, the inner type byte and the 16-byte tag.
        ASSERT_EQ(first.size(), 22u);
        // The outer type reads 23 although a handshake record was sealed; the length 0x11 is 17,
        // type byte and tag.
        EXPECT_EQ(TBytes(first.begin(), first.begin() + 5), (TBytes{0x17, 0x03, 0x03, 0x00, 0x11}));
        const TBytes second = writer->Seal(22, {});
        EXPECT_NE(first, second); // the nonce moves with the sequence number
    }
    {
        SCOPED_TRACE("TLS 1.2 GCM explicit nonce");
        const TKeys keys(0xC02F, tvTls12);
        auto writer = keys.protection();
        const TBytes first = writer->Seal(23, {1, 2, 3});
        const TBytes second = writer->Seal(23, {1, 2, 3});
        EXPECT_EQ(TBytes(first.begin() + 5, first.begin() + 13), TBytes(8, 0));
        EXPECT_EQ(TBytes(second.begin() + 5, second.begin() + 13),
                  (TBytes{0, 0, 0, 0, 0, 0, 0, 1}));
        EXPECT_EQ(first.size(), 5u + 8u + 3u + 16u);
    }
    {
        SCOPED_TRACE("TLS 1.2 AES-SHA CBC, empty plaintext");
        const TKeys keys(0x002F, tvTls12);
        auto writer = keys.protection();
        const TBytes record = writer->Seal(23, {});
        // After the header come the 16-byte IV and two blocks, which hold the 20-byte MAC and 12
        // bytes of padding.
        ASSERT_EQ(record.size(), 5u + 48u);
        const TBytes iv(record.begin() + 5, record.begin() + 21);
        const TBytes buffer =
            evpCbc(keys.Suite, keys.Key, iv, TBytes(record.begin() + 21, record.end()), false);
        // Past the MAC lie twelve padding bytes, each with the value 11.
        EXPECT_EQ(TBytes(buffer.begin() + 20, buffer.end()), TBytes(12, 0x0B));
    }
}

TEST(CorvaneTlsRecordLayerTest, Tls10ChainsTheIvAcrossRecords) {
    const TKeys keys(0x000A, tvTls10);
    auto writer = keys.protection();
    auto reader = keys.protection();
    const TBytes first = writer->Seal(23, TBytes(10, 1));
    // Ten data bytes and 20 MAC bytes need two padding bytes to fill four blocks of eight. No IV
    // precedes them.
    EXPECT_EQ(first.size(), 5u + 32u);
    const TBytes lastBlock(first.end() - 8, first.end());
    EXPECT_EQ(writer->Iv, lastBlock);
    const TBytes second = writer->Seal(23, TBytes(30, 2));
    // Decrypting the second record with the last block of the first proves the chain without the
    // reader's help. The MAC inside must have been made with sequence 1.
    const TBytes decrypted =
        evpCbc(keys.Suite, keys.Key, lastBlock, TBytes(second.begin() + 5, second.end()), false);
    EXPECT_EQ(decrypted, keys.cbcBuffer(1, 23, TBytes(30, 2)));
    EXPECT_EQ(openRecord(*reader, first).Plaintext, TBytes(10, 1));
    EXPECT_EQ(reader->Iv, lastBlock);
    EXPECT_EQ(openRecord(*reader, second).Plaintext, TBytes(30, 2));
}

// Wrong padding and a wrong MAC must give the same message and alert, so that the answer does not
// reveal what the decrypted bytes looked like.
TEST(CorvaneTlsRecordLayerTest, CbcPaddingAndMacFailuresLookAlike) {
    const TKeys keys(0x002F, tvTls11);
    const TBytes iv(16, 0x77);
    // With 27 bytes and a 20-byte MAC the valid buffer is exactly 48 bytes, its single padding
    // byte being 0.
    const TBytes plaintext(27, 0x61);
    const struct {
        const char* name;
        std::function<TBytes()> buffer;
        const char* message;
        // The value 255 marks a case that must open without an alert.
        uint8_t alert;
    } cases[] = {
        {"valid", [&] { return keys.cbcBuffer(0, 23, plaintext); }, "no error", 255},
        {"last byte claims 255 of 48",
         [&] {
             // A last byte of 255 announces 256 bytes of padding in a buffer of 48.
             TBytes b(48, 0x01);
             b.back() = 0xFF;
             return b;
         },
         "TLS record authentication failed", 20},
        {"padding byte wrong",
         [&] {
             TBytes b = keys.cbcBuffer(0, 23, plaintext);
             b[b.size() - 2] ^= 1;
             return b;
         },
         "TLS record authentication failed", 20},
        {"valid padding, MAC wrong",
         [&] {
             TBytes b = keys.cbcBuffer(0, 23, plaintext);
             // The MAC lies at offsets 27 to 46, so this damages it and leaves plaintext and
             // padding as they were.
             b[30] ^= 1;
             return b;
         },
         "TLS record authentication failed", 20},
        {"longer valid padding",
         [&] {
             // 27, 20 and 33 make 80 bytes, five whole blocks. Padding may be longer than needed
             // as long as its bytes agree.
             TBytes b = cat(cat(plaintext, keys.mac(0, 23, plaintext)), TBytes(33, 32));
             return b;
         },
         "no error", 255},
        {"padding covers the MAC",
         [&] {
             // The 32 bytes form valid padding on their own but leave no room for a MAC.
             TBytes b(32, 31);
             return b;
         },
         "TLS record authentication failed", 20},
        {"plaintext over 16384", [&] { return keys.cbcBuffer(0, 23, TBytes(16385, 1)); },
         "TLS CBC plaintext overflow", 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new reader starts at sequence 0, the number the MACs in the table were made with.
        auto reader = keys.protection();
        const TBytes record = keys.sealCbc(23, iv, c.buffer());
        TOpened opened;
        const TlsTest::TRaised raised =
            TlsTest::Raised([&] { opened = openRecord(*reader, record); });
        EXPECT_EQ(raised.Message, c.message);
        if (c.alert != 255) {
            EXPECT_EQ(raised.Alert, c.alert);
            EXPECT_EQ(reader->Sequence, 0u);
        } else {
            EXPECT_EQ(opened.Plaintext, plaintext);
        }
    }
}

// Fragments of plain zeros serve for checks that need no valid ciphertext. Their sizes sit at the
// limits: 18448 is whole blocks but above 18432. A single 16-byte block is malformed under TLS
// 1.1, which needs one for the IV, yet gets as far as authentication under TLS 1.0.
TEST(CorvaneTlsRecordLayerTest, OpenRefusesMalformedRecords) {
    const TKeys tls13(0x1301, tvTls13), gcm(0xC02B, tvTls12), chacha(0xCCA8, tvTls12),
        cbc11(0x0035, tvTls11), cbc10(0xC009, tvTls10);
    const struct {
        const char* name;
        const TKeys& keys;
        uint8_t type;
        uint16_t version;
        std::function<TBytes()> fragment;
        const char* message;
        uint8_t alert;
    } cases[] = {
        {"1.3 header type 22", tls13, 22, 0x0303, [] { return TBytes(40); },
         "Invalid TLS 1.3 outer content type", 10},
        {"1.3 record version 0x0304", tls13, 23, 0x0304, [] { return TBytes(40); },
         "Invalid protected TLS record version", 70},
        {"1.3 under 16 bytes", tls13, 23, 0x0303, [] { return TBytes(15); },
         "Truncated protected TLS record", 20},
        {"1.3 over 16640 bytes", tls13, 23, 0x0303, [] { return TBytes(16641); },
         "TLS 1.3 record overflow", 22},
        {"1.3 inner all zero", tls13, 23, 0x0303,
         [&] {
             // The record is authentic, but its five zeros are all padding with no type byte
             // before them.
             const TBytes r = tls13.sealTls13(0, TBytes(5, 0));
             return TBytes(r.begin() + 5, r.end());
         },
         "TLS 1.3 inner plaintext has no content type", 10},
        {"1.3 inner type 24", tls13, 23, 0x0303,
         [&] {
             // The final zero is padding, so the type is the 24 before it.
             const TBytes r = tls13.sealTls13(0, {1, 2, 24, 0});
             return TBytes(r.begin() + 5, r.end());
         },
         "Invalid TLS 1.3 inner content type", 10},
        {"1.3 plaintext over 16384", tls13, 23, 0x0303,
         [&] {
             // Data, type byte and tag make 16402 bytes, below the record limit of 16640, so it is
             // the plaintext limit that refuses this one.
             const TBytes r = tls13.sealTls13(0, cat(TBytes(16385, 1), {23}));
             return TBytes(r.begin() + 5, r.end());
         },
         "TLS 1.3 plaintext overflow", 22},
        {"1.2 version 0x0301", gcm, 23, 0x0301, [] { return TBytes(40); },
         "Invalid protected TLS record version", 70},
        {"1.2 type 20", gcm, 20, 0x0303, [] { return TBytes(40); },
         "Invalid protected TLS content type", 10},
        {"1.2 GCM under 24", gcm, 23, 0x0303, [] { return TBytes(23); },
         "Truncated TLS 1.2 GCM record", 20},
        {"1.2 ChaCha 16 bytes", chacha, 23, 0x0303, [] { return TBytes(16); },
         "TLS record authentication failed", 20},
        {"1.2 under 16", chacha, 23, 0x0303, [] { return TBytes(15); },
         "Truncated protected TLS record", 20},
        {"1.2 over 18432", gcm, 23, 0x0303, [] { return TBytes(18433); }, "TLS 1.2 record overflow",
         22},
        {"1.2 plaintext over 16384", chacha, 23, 0x0303,
         [&] {
             // With its tag this is 16401 bytes, which the record limit of 18432 lets through.
             const TBytes r = chacha.sealTls12Aead(0, 23, TBytes(16385, 2));
             return TBytes(r.begin() + 5, r.end());
         },
         "TLS 1.2 plaintext overflow", 22},
        {"CBC one block under 1.1", cbc11, 23, 0x0302, [] { return TBytes(16); },
         "Malformed TLS CBC record", 20},
        {"CBC not aligned", cbc11, 23, 0x0302, [] { return TBytes(40); },
         "Malformed TLS CBC record", 20},
        {"CBC one block under 1.0 is not malformed", cbc10, 23, 0x0301, [] { return TBytes(16); },
         "TLS record authentication failed", 20},
        {"CBC 1.0 not aligned", cbc10, 23, 0x0301, [] { return TBytes(24); },
         "Malformed TLS CBC record", 20},
        {"CBC type 24", cbc11, 24, 0x0302, [] { return TBytes(32); },
         "Invalid protected TLS content type", 10},
        {"CBC over 18432", cbc11, 23, 0x0302, [] { return TBytes(18448); },
         "TLS CBC record overflow", 22},
        {"CBC version of 1.2", cbc11, 23, 0x0303, [] { return TBytes(32); },
         "Invalid protected TLS record version", 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reader = c.keys.protection();
        uint8_t innerType = 0;
        // Filled beforehand to show that a refused record leaves the output empty rather than with
        // old bytes.
        TBytes plaintext{1, 2, 3};
        EXPECT_TLS_ERROR(reader->Open(c.type, c.version, c.fragment(), innerType, plaintext),
                         c.message, c.alert);
        EXPECT_TRUE(plaintext.empty());
        EXPECT_EQ(reader->Sequence, 0u);
    }
}

TEST(CorvaneTlsRecordLayerTest, Tls13InnerPaddingIsStripped) {
    const TKeys keys(0x1303, tvTls13);
    auto reader = keys.protection();
    // Read from the end, two zeros are padding, 0x17 is the type and the five bytes before it are
    // the text.
    const TBytes record = keys.sealTls13(0, {0x48, 0x65, 0x6C, 0x6C, 0x6F, 0x17, 0x00, 0x00});
    const TOpened opened = openRecord(*reader, record);
    EXPECT_EQ(opened.Type, 23);
    EXPECT_EQ(opened.Plaintext, TlsTest::Bytes("Hello"));
}

// A refused Seal must not use up a number: the peer counts the records it receives, and a gap
// would make the next one fail.
TEST(CorvaneTlsRecordLayerTest, SealRefusalsLeaveTheSequence) {
    const TKeys keys(0x1302, tvTls13);
    auto writer = keys.protection();
    EXPECT_TLS_ERROR(writer->Seal(23, TBytes(16385)), "TLS plaintext record is too large", 22);
    EXPECT_TLS_ERROR(writer->Seal(20, {}), "Invalid protected TLS content type", 80);
    EXPECT_TLS_ERROR(writer->Seal(24, {}), "Invalid protected TLS content type", 80);
    EXPECT_EQ(writer->Sequence, 0u);
    EXPECT_EQ(writer->Seal(23, TBytes(16384)).size(), 5u + 16384u + 1u + 16u);
    EXPECT_EQ(writer->Sequence, 1u);
}

// The last number, 2^64 - 1, may be used once. After that both directions refuse to go on instead
// of wrapping to 0, which would repeat a nonce under the same key.
TEST(CorvaneTlsRecordLayerTest, SequenceExhaustsAfterTheLastNumber) {
    const TKeys keys(0xCCA9, tvTls12);
    auto writer = keys.protection();
    auto reader = keys.protection();
    writer->Sequence = reader->Sequence = UINT64_MAX;
    const TBytes record = writer->Seal(23, {5});
    EXPECT_TRUE(writer->SequenceExhausted);
    // Stays empty, because the reference opener reads it for CBC suites only.
    TBytes chained;
    EXPECT_TRUE(keys.open(UINT64_MAX, record, 23, {5}, chained));
    EXPECT_EQ(openRecord(*reader, record).Plaintext, TBytes{5});
    EXPECT_TLS_ERROR(writer->Seal(23, {5}), "TLS record sequence exhausted", 80);
    EXPECT_TLS_ERROR(openRecord(*reader, record), "TLS record sequence exhausted", 80);
}

// Each row is right apart from one value, so the message shows which check caught it.
TEST(CorvaneTlsRecordLayerTest, CreateChecksTheMaterialAgainstTheSuite) {
    TCorvaneTlsCipherSuite gcm, cbc, badBlock;
    ASSERT_TRUE(GetCipherSuite(0xC02F, tvTls12, gcm));
    ASSERT_TRUE(GetCipherSuite(0xC013, tvTls12, cbc));
    badBlock = cbc;
    // An AES suite that claims the 8-byte block of 3DES.
    badBlock.RecordIvLength = 8;
    const struct {
        const char* name;
        TCorvaneTlsVersion version;
        const TCorvaneTlsCipherSuite& suite;
        size_t key, iv, mac;
        const char* message;
    } cases[] = {
        {"version mismatch", tvTls11, gcm, 16, 4, 0, "TLS cipher version mismatch"},
        {"key size", tvTls12, gcm, 32, 4, 0, "TLS traffic key has the wrong size"},
        {"IV size", tvTls12, gcm, 16, 12, 0, "TLS traffic IV has the wrong size"},
        {"AEAD with MAC key", tvTls12, gcm, 16, 4, 20,
         "TLS AEAD traffic has an unexpected MAC key"},
        {"CBC MAC key size", tvTls12, cbc, 16, 0, 32, "TLS traffic MAC key has the wrong size"},
        {"CBC block size", tvTls12, badBlock, 16, 0, 20, "TLS CBC block size mismatch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TLS_ERROR(TCorvaneTlsRecordProtection(c.version, c.suite, TBytes(c.key),
                                                     TBytes(c.iv), TBytes(c.mac)),
                         c.message, 80);
    }
}
