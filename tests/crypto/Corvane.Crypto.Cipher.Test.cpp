#include "Corvane.Crypto.Cipher.h"

#include "Corvane.Crypto.h"
#include "CryptoVectors.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>

using namespace CryptoVectors;

namespace {

std::vector<std::string> filesIn(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    if (DIR* dir = opendir((VectorsDir() + "/" + folder).c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.rfind(prefix, 0) == 0 && name.size() > 4 &&
                name.compare(name.size() - 4, 4, ".rsp") == 0)
                names.push_back(folder + "/" + name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TBytes field(const TRecord& r, const char* upper, const char* lower = nullptr) {
    if (auto it = r.find(upper); it != r.end())
        return Hex(it->second);
    if (lower != nullptr)
        if (auto it = r.find(lower); it != r.end())
            return Hex(it->second);
    return {};
}

TBytes tdesKey(const TRecord& r) {
    if (r.count("KEYs")) {
        const TBytes k = Hex(r.at("KEYs"));
        TBytes key = k;
        key.insert(key.end(), k.begin(), k.end());
        key.insert(key.end(), k.begin(), k.end());
        return key;
    }
    TBytes key = Hex(r.at("KEY1"));
    for (const char* name : {"KEY2", "KEY3"}) {
        const TBytes part = Hex(r.at(name));
        key.insert(key.end(), part.begin(), part.end());
    }
    return key;
}

// Runs every record of a NIST block-cipher file through the facade in both directions.
int runBlockFile(const std::string& file, TCorvaneCryptoCipherAlgorithm algorithm,
                 TCorvaneCryptoCipherMode mode) {
    int checked = 0;
    for (const auto& r : ReadVectorFile(file)) {
        SCOPED_TRACE(file + " " + r.at("[section]") + " " + r.at("COUNT"));
        const TBytes key = algorithm == ca3DES ? tdesKey(r) : field(r, "KEY");
        const TBytes iv = mode == cmECB ? TBytes{} : field(r, "IV");
        const TBytes plain = field(r, "PLAINTEXT"), cipher = field(r, "CIPHERTEXT");
        TCorvaneCryptoCipher c(algorithm, mode, key);
        if (r.at("[section]") == "ENCRYPT")
            EXPECT_EQ(c.Encrypt(plain, iv), cipher);
        else
            EXPECT_EQ(c.Decrypt(cipher, iv), plain);
        if (algorithm == ca3DES && r.count("KEYs")) {
            // The single-key KATs are plain DES.
            TCorvaneCryptoCipher des(caDES, mode, Hex(r.at("KEYs")));
            if (r.at("[section]") == "ENCRYPT")
                EXPECT_EQ(des.Encrypt(plain, iv), cipher);
            else
                EXPECT_EQ(des.Decrypt(cipher, iv), plain);
        }
        ++checked;
    }
    return checked;
}

} // namespace

TEST(CorvaneCryptoCipherTest, AesNistKnownAnswerAndMultiBlock) {
    VELMORA_REQUIRE_VECTORS();
    const struct {
        const char* folder;
        const char* prefix;
        TCorvaneCryptoCipherMode mode;
    } suites[] = {{"ciphers/AES/ECB", "ECB", cmECB},
                  {"ciphers/AES/CBC", "CBC", cmCBC},
                  {"ciphers/AES/CFB", "CFB128", cmCFB128}};
    for (const auto& s : suites) {
        const auto files = filesIn(s.folder, s.prefix);
        ASSERT_EQ(files.size(), 15u) << s.folder;
        for (const auto& f : files)
            EXPECT_GT(runBlockFile(f, caAES, s.mode), 0) << f;
    }
}

TEST(CorvaneCryptoCipherTest, TdesNistKnownAnswerAndMultiBlock) {
    VELMORA_REQUIRE_VECTORS();
    const struct {
        const char* folder;
        const char* prefix;
        TCorvaneCryptoCipherMode mode;
    } suites[] = {{"ciphers/3DES/ECB", "TECB", cmECB}, {"ciphers/3DES/CBC", "TCBC", cmCBC}};
    for (const auto& s : suites)
        for (const auto& f : filesIn(s.folder, s.prefix)) {
            if (f.find("TCBCI") != std::string::npos)
                continue; // interleaved CBC is another mode
            EXPECT_GT(runBlockFile(f, ca3DES, s.mode), 0) << f;
        }
}

TEST(CorvaneCryptoCipherTest, AesCtrRfc3686) {
    VELMORA_REQUIRE_VECTORS();
    for (const char* file : {"ciphers/AES/CTR/aes-128-ctr.txt", "ciphers/AES/CTR/aes-192-ctr.txt",
                             "ciphers/AES/CTR/aes-256-ctr.txt"})
        for (const auto& r : ReadVectorFile(file)) {
            SCOPED_TRACE(std::string(file) + " " + r.at("COUNT"));
            TCorvaneCryptoCipher c(caAES, cmCTR, field(r, "KEY"));
            EXPECT_EQ(c.Encrypt(field(r, "PLAINTEXT"), field(r, "IV")), field(r, "CIPHERTEXT"));
            EXPECT_EQ(c.Decrypt(field(r, "CIPHERTEXT"), field(r, "IV")), field(r, "PLAINTEXT"));
        }
}

TEST(CorvaneCryptoCipherTest, AesGcmNist96BitIv) {
    VELMORA_REQUIRE_VECTORS();
    int sealed = 0, opened = 0;
    for (const char* bits : {"128", "192", "256"}) {
        for (const auto& r : ReadVectorFile(std::string("ciphers/AES/GCM/gcmEncryptExtIV") + bits +
                                            ".rsp")) {
            if (r.at("[IVlen]") != "96")
                continue;
            SCOPED_TRACE(std::string("encrypt ") + bits + " " + r.at("[section]") + " " +
                         r.at("Count"));
            TCorvaneCryptoCipher c(caAES, cmAEAD, field(r, "Key"));
            TBytes ct, tag;
            c.Seal(field(r, "PT"), field(r, "IV"), field(r, "AAD"), ct, tag);
            EXPECT_EQ(ct, field(r, "CT"));
            const TBytes expected = field(r, "Tag");
            EXPECT_EQ(TBytes(tag.begin(), tag.begin() + expected.size()), expected);
            ++sealed;
        }
        for (const auto& r : ReadVectorFile(std::string("ciphers/AES/GCM/gcmDecrypt") + bits +
                                            ".rsp")) {
            if (r.at("[IVlen]") != "96" || r.at("[Taglen]") != "128")
                continue;
            SCOPED_TRACE(std::string("decrypt ") + bits + " " + r.at("[section]") + " " +
                         r.at("Count"));
            TCorvaneCryptoCipher c(caAES, cmAEAD, field(r, "Key"));
            TBytes pt;
            const bool ok = c.Open(field(r, "CT"), field(r, "IV"), field(r, "AAD"),
                                   field(r, "Tag"), pt);
            EXPECT_EQ(ok, r.count("FAIL") == 0);
            EXPECT_EQ(pt, ok ? field(r, "PT") : TBytes{});
            ++opened;
        }
    }
    EXPECT_GT(sealed, 1000);
    EXPECT_GT(opened, 500);
}

TEST(CorvaneCryptoCipherTest, ChaCha20Poly1305Vectors) {
    VELMORA_REQUIRE_VECTORS();
    int checked = 0;
    for (const auto& r : ReadVectorFile("ciphers/ChaCha20Poly1305/openssl.txt")) {
        SCOPED_TRACE(r.at("COUNT"));
        const TBytes nonce = field(r, "IV"), tag = field(r, "Tag");
        if (nonce.size() != 12 || tag.size() != 16)
            continue;
        TCorvaneCryptoCipher c(caChaCha20Poly1305, cmAEAD, field(r, "Key"));
        const bool valid = r.count("Result") == 0;
        if (valid) {
            TBytes ct, sealedTag;
            c.Seal(field(r, "Plaintext"), nonce, field(r, "AAD"), ct, sealedTag);
            EXPECT_EQ(ct, field(r, "Ciphertext"));
            EXPECT_EQ(sealedTag, tag);
        }
        TBytes pt;
        EXPECT_EQ(c.Open(field(r, "Ciphertext"), nonce, field(r, "AAD"), tag, pt), valid);
        EXPECT_EQ(pt, valid ? field(r, "Plaintext") : TBytes{});
        ++checked;
    }
    EXPECT_GT(checked, 3);
}

// RFC 8439 section 2.8.2, and the block counter after messages of several lengths.
TEST(CorvaneCryptoCipherTest, ChaCha20Poly1305Rfc8439AndCounter) {
    const TBytes key = Hex("808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f");
    const TBytes nonce = Hex("070000004041424344454647");
    const TBytes aad = Hex("50515253c0c1c2c3c4c5c6c7");
    const std::string text = "Ladies and Gentlemen of the class of '99: If I could offer you "
                             "only one tip for the future, sunscreen would be it.";
    TCorvaneCryptoCipher c(caChaCha20Poly1305, cmAEAD, key);
    TBytes ct, tag;
    c.Seal(TBytes(text.begin(), text.end()), nonce, aad, ct, tag);
    EXPECT_EQ(ToHex(ct), "d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d6"
                         "3dbea45e8ca9671282fafb69da92728b1a71de0a9e060b2905d6a5b67ecd3b36"
                         "92ddbd7f2d778b8c9803aee328091b58fab324e4fad675945585808b4831d7bc"
                         "3ff4def08e4b7a9de576d26586cec64b6116");
    EXPECT_EQ(ToHex(tag), "1ae10b594f09e26a7e902ecbd0600691");

    for (size_t length : {0, 1, 63, 64, 65, 255, 256, 1000}) {
        SCOPED_TRACE(length);
        TCipher_Chacha20Poly1305 raw;
        raw.SetMode(smGCM);
        raw.SetKey(key);
        raw.SetIV(nonce.data(), 0, 12);
        TBytes data = PatternBytes(length, uint32_t(length));
        raw.Encrypt(data.data(), 0, int32_t(length), data.data(), 0);
        EXPECT_EQ(raw.Counter(), (length + 63) / 64);
    }
}

TEST(CorvaneCryptoCipherTest, KeySizeChecksNameTheClassAndSizes) {
    const struct {
        TCorvaneCryptoCipherAlgorithm algorithm;
        size_t keyLength;
        const char* message;
    } cases[] = {
        {caAES, 20, "Invalid key size for TCipher_Rijndael: expected 128, 192, 256 bits"},
        {caDES, 16, "Invalid key size for TCipher_1DES: expected 64 bits"},
        {ca3DES, 8, "Invalid key size for TCipher_3DES: expected 128, 192 bits"},
        {caChaCha20Poly1305, 16, "Invalid key size for TCipher_Chacha20Poly1305: expected 256 bits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto algorithm = Corvane::Crypto::CreateSymmetricAlgorithm(c.algorithm);
        try {
            algorithm->SetKey(TBytes(c.keyLength, 1));
            FAIL() << "no exception";
        } catch (const ECorvaneCryptoError& e) {
            EXPECT_EQ(e.Message, c.message);
            EXPECT_EQ(e.ErrorCode, seInvalidInputArgs);
        }
        EXPECT_FALSE(algorithm->KeySet);
    }
    TCipher_3DES tdes;
    EXPECT_NO_THROW(tdes.SetKey(TBytes(16, 1)));
}

TEST(CorvaneCryptoCipherTest, FrameworkErrorsAndStates) {
    TCipher_Rijndael aes;
    EXPECT_EQ(aes.GetMode(), smCBC);
    EXPECT_FALSE(aes.KeySet);
    uint8_t block[16] = {};
    try {
        aes.Encrypt(block, 0, 16, block, 0);
        FAIL() << "no exception";
    } catch (const ECorvaneCryptoError& e) {
        EXPECT_EQ(e.Message, "TCipher_Rijndael is not initialized; set its key first");
    }
    TCipher_1DES des;
    try {
        des.SetMode(smGCM);
        FAIL() << "no exception";
    } catch (const ECorvaneCryptoError& e) {
        EXPECT_EQ(e.Message, "GCM requires a 128-bit block cipher");
    }
    EXPECT_NO_THROW(des.SetMode(smCBC));
    aes.SetKey(TBytes(16, 7));
    try {
        (void)aes.GetTag();
        FAIL() << "no exception";
    } catch (const ECorvaneCryptoError& e) {
        EXPECT_EQ(e.Message, "This operation requires GCM mode");
    }
    for (int32_t count : {0, 17}) {
        SCOPED_TRACE(count);
        uint8_t iv[17] = {};
        EXPECT_THROW(aes.SetIV(iv, 0, count), ECorvaneCryptoError);
    }
    TCipher_Chacha20Poly1305 chacha;
    chacha.SetMode(smGCM);
    chacha.SetKey(TBytes(32, 1));
    for (int32_t count : {8, 16}) {
        SCOPED_TRACE(count);
        uint8_t iv[16] = {};
        try {
            chacha.SetIV(iv, 0, count);
            FAIL() << "no exception";
        } catch (const ECorvaneCryptoError& e) {
            EXPECT_EQ(e.Message, "The initialization vector is invalid");
        }
    }
}

TEST(CorvaneCryptoCipherTest, CbcChainContinuesAcrossCalls) {
    TCipher_Rijndael once, twice;
    const TBytes key(16, 9), iv = PatternBytes(16, 4);
    TBytes a = PatternBytes(32, 5), b = a;
    once.SetKey(key);
    once.SetIVBytes(iv);
    once.Encrypt(a.data(), 0, 32, a.data(), 0);
    twice.SetKey(key);
    twice.SetIVBytes(iv);
    twice.Encrypt(b.data(), 0, 16, b.data(), 0);
    twice.Encrypt(b.data(), 16, 16, b.data(), 16);
    EXPECT_EQ(a, b);
}

TEST(CorvaneCryptoCipherTest, CtrCounterWrapsToZero) {
    const TBytes key = PatternBytes(16, 1);
    TCorvaneCryptoCipher ctr(caAES, cmCTR, key);
    const TBytes ones(16, 0xff);
    const TBytes out = ctr.Encrypt(TBytes(32, 0), ones);
    TCorvaneCryptoCipher ecb(caAES, cmECB, key);
    TBytes counters = ones;
    counters.insert(counters.end(), 16, 0);
    EXPECT_EQ(out, ecb.Encrypt(counters, {}));
}

TEST(CorvaneCryptoCipherTest, GcmTagOfFifteenBytesIsRefused) {
    TCipher_Rijndael aes;
    aes.SetMode(smGCM);
    aes.SetKey(TBytes(16, 3));
    const TBytes nonce(12, 1);
    TBytes data = PatternBytes(40, 2);
    aes.SetIVBytes(nonce);
    aes.Encrypt(data.data(), 0, 40, data.data(), 0);
    const TBytes tag = aes.GetTag();
    TBytes again = data;
    aes.SetIVBytes(nonce);
    aes.SetExpectedTag(tag.data(), 0, 15);
    EXPECT_THROW(aes.Decrypt(data.data(), 0, 40, data.data(), 0),
                 ECorvaneCryptoAuthenticationError);
    aes.SetIVBytes(nonce);
    aes.SetExpectedTag(tag.data(), 0, 16);
    EXPECT_NO_THROW(aes.Decrypt(again.data(), 0, 40, again.data(), 0));
}

TEST(CorvaneCryptoCipherTest, DesIgnoresParityBitsAndTwoKeyTdesIsK1K2K1) {
    const TBytes key = Hex("133457799bbcdff1"), flipped = Hex("123456789abcdef0");
    const TBytes plain = Hex("0123456789abcdef");
    TCorvaneCryptoCipher des(caDES, cmECB, key), desFlipped(caDES, cmECB, flipped);
    EXPECT_EQ(ToHex(des.Encrypt(plain, {})), "85e813540f0ab405");
    EXPECT_EQ(desFlipped.Encrypt(plain, {}), des.Encrypt(plain, {}));

    const TBytes k1 = PatternBytes(8, 1), k2 = PatternBytes(8, 2);
    TBytes two = k1, three = k1;
    two.insert(two.end(), k2.begin(), k2.end());
    three.insert(three.end(), k2.begin(), k2.end());
    three.insert(three.end(), k1.begin(), k1.end());
    TCorvaneCryptoCipher a(ca3DES, cmCBC, two), b(ca3DES, cmCBC, three);
    const TBytes data = PatternBytes(24, 3), iv = PatternBytes(8, 4);
    EXPECT_EQ(a.Encrypt(data, iv), b.Encrypt(data, iv));
}
