#include "Corvane.Crypto.Support.h"

#include "Corvane.Crypto.BigInteger.h"
#include "Corvane.Crypto.Buffer.h"
#include "Corvane.Crypto.Functions.h"
#include "Corvane.Crypto.Rng.h"

#include <gtest/gtest.h>

using namespace Corvane::Crypto;

TEST(CorvaneCryptoSupportTest, ConstructorsSetMessageAndCode) {
    const auto plain = ECorvaneCryptoError::Create("x");
    EXPECT_EQ(plain.Message, "x");
    EXPECT_EQ(plain.ErrorCode, seInternalError);
    const auto coded = ECorvaneCryptoError::CreateCode(seElementNotFound);
    EXPECT_EQ(coded.Message, "ASN.1 element was not found");
    EXPECT_EQ(int(coded.ErrorCode), 17);
    EXPECT_EQ(ECorvaneCryptoError::CreateCode(seInternalError).Message,
              "An internal cryptographic operation failed");
    EXPECT_EQ(ECorvaneCryptoError::CreateCode(seInvalidIntegerRadix).Message,
              "Radix must be in the range 2..36");
    const auto fmt = ECorvaneCryptoError::CreateFmt("%s has %d", "a", 3);
    EXPECT_EQ(fmt.Message, "a has 3");
    EXPECT_EQ(fmt.ErrorCode, seInternalError);
    const auto fmtCode = ECorvaneCryptoError::CreateFmtCode(seCannotConvert, "v=%d", 9);
    EXPECT_EQ(fmtCode.Message, "v=9");
    EXPECT_EQ(fmtCode.ErrorCode, seCannotConvert);
}

TEST(CorvaneCryptoSupportTest, AuthenticationErrorIsACryptoErrorNotTheReverse) {
    EXPECT_THROW(throw ECorvaneCryptoAuthenticationError("Ciphertext authentication failed"),
                 ECorvaneCryptoError);
    bool caughtAsDescendant = false;
    try {
        try {
            throw ECorvaneCryptoError("other");
        } catch (const ECorvaneCryptoAuthenticationError&) {
            caughtAsDescendant = true;
        }
    } catch (const ECorvaneCryptoError& e) {
        EXPECT_EQ(e.Message, "other");
    }
    EXPECT_FALSE(caughtAsDescendant);
}

TEST(CorvaneCryptoSupportTest, WordRoutines) {
    using namespace Corvane::Crypto::BigInteger;
    EXPECT_EQ(RotateLeft32(0x80000001u, 1), 3u);
    EXPECT_EQ(RotateLeft32(0x80000001u, 32), 0x80000001u);
    EXPECT_EQ(RotateLeft32(0x12345678u, 0), 0x12345678u);
    EXPECT_EQ(ByteSwap64(0x0102030405060708ull), 0x0807060504030201ull);
    uint32_t words[2] = {0x11223344u, 0xaabbccddu};
    ByteSwapWords32(words, words, 2);
    EXPECT_EQ(words[0], 0x44332211u);
    EXPECT_EQ(words[1], 0xddccbbaau);

    uint32_t buffer[4] = {};
    const uint8_t data[6] = {1, 2, 3, 4, 0xaa, 0xbb};
    XorBytesIntoWords(buffer, 2, data, 6);
    const auto* bytes = reinterpret_cast<const uint8_t*>(buffer);
    EXPECT_EQ(buffer[2], 0x04030201u); // little-endian host
    EXPECT_EQ(bytes[12], 0xaa);
    EXPECT_EQ(bytes[13], 0xbb);
    EXPECT_EQ(bytes[14], 0);
    EXPECT_EQ(buffer[0] | buffer[1], 0u);
    XorBytesIntoWords(nullptr, 0, data, 6);

    const uint8_t a[4] = {1, 2, 3, 4}, b[4] = {1, 2, 3, 5};
    EXPECT_EQ(DiffBytes(a, a, 4), 0);
    EXPECT_NE(DiffBytes(a, b, 4), 0);
    uint8_t out[12] = {};
    PutUInt32BE(0x01020304u, out, 0);
    PutUInt64BE(0x05060708090a0b0cull, out, 4);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(out[i], i + 1);
    TLongWordArr secretWords = {1, 2};
    WipeWords(secretWords);
    EXPECT_TRUE(secretWords.empty());
}

TEST(CorvaneCryptoSupportTest, HexadecimalText) {
    using namespace Corvane::Crypto::Functions;
    EXPECT_EQ(HexToBytes("abc"), (TBytes{0x0a, 0xbc}));
    EXPECT_EQ(HexToBytes("0A"), (TBytes{0x0a}));
    EXPECT_TRUE(HexToBytes("").empty());
    for (const char* bad : {"0G", "0x12", "12 34"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(HexToBytes(bad), EConvertError);
    }
    try {
        HexToBytes("0G");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "Invalid hexadecimal character: G");
    }
    EXPECT_EQ(BytesToHex({0x01, 0xab}, ":"), "01:AB");
    EXPECT_EQ(BytesToHex({}, ":"), "");
    for (const char* separator : {"", "::"}) {
        SCOPED_TRACE(separator);
        try {
            BytesToHex({}, separator);
            FAIL() << "no exception";
        } catch (const EArgumentException& e) {
            EXPECT_EQ(e.Message, "Hexadecimal separator must be one character");
        }
    }
    EXPECT_EQ(Utf8ToUtf16Bytes("A\xc3\xa9\xf0\x9f\x98\x80"),
              (TBytes{'A', 0, 0xe9, 0, 0x3d, 0xd8, 0x00, 0xde}));
}

TEST(CorvaneCryptoSupportTest, RandomSourceArguments) {
    using namespace Corvane::Crypto::Rng;
    EXPECT_NO_THROW(FillRandom(nullptr, 0));
    const struct {
        void* buffer;
        int64_t count;
        const char* message;
    } cases[] = {{nullptr, -1, "Random byte count must not be negative"},
                 {nullptr, 1, "Random buffer must not be nil"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            FillRandom(c.buffer, c.count);
            FAIL() << "no exception";
        } catch (const ECorvaneCryptoError& e) {
            EXPECT_EQ(e.Message, c.message);
        }
    }
    TBytes bytes(8, 0);
    for (auto range : {std::pair{-1, 1}, {0, -1}, {9, 0}, {4, 5}}) {
        SCOPED_TRACE(range.first);
        try {
            FillRandomRange(bytes, range.first, range.second);
            FAIL() << "no exception";
        } catch (const ECorvaneCryptoError& e) {
            EXPECT_EQ(e.Message, "Random buffer range is out of bounds");
        }
    }
    FillRandomRange(bytes, 4, 4);
    EXPECT_EQ(TBytes(bytes.begin(), bytes.begin() + 4), TBytes(4, 0));
    // More than one 1 MiB piece, with an odd tail: every piece gets filled.
    TBytes big((3 << 20) + 5, 0);
    SystemRandom.GetBytes(big.data(), int64_t(big.size()));
    for (size_t piece = 0; piece < 4; ++piece) {
        const size_t start = piece << 20;
        const size_t end = std::min(big.size(), start + 4096);
        EXPECT_NE(TBytes(big.begin() + long(start), big.begin() + long(end)),
                  TBytes(end - start, 0))
            << "piece " << piece;
    }
}

TEST(CorvaneCryptoSupportTest, BufferBlockCopy) {
    std::vector<uint32_t> source = {0x11111111u, 0x22222222u}, dest = {0, 0};
    TCorvaneCryptoBuffer::BlockCopy(source, 4, dest, 0, 4);
    EXPECT_EQ(dest[0], 0x22222222u);
    EXPECT_EQ(dest[1], 0u);
    try {
        TCorvaneCryptoBuffer::BlockCopy(source, 4, dest, 0, 5);
        FAIL() << "no exception";
    } catch (const ERangeError& e) {
        EXPECT_EQ(e.Message, "Source buffer range is out of bounds");
    }
    try {
        TCorvaneCryptoBuffer::BlockCopy(source, 0, dest, 6, 4);
        FAIL() << "no exception";
    } catch (const ERangeError& e) {
        EXPECT_EQ(e.Message, "Destination buffer range is out of bounds");
    }
    // Overlapping copy inside one array.
    std::vector<uint32_t> same = {1, 2, 3};
    TCorvaneCryptoBuffer::BlockCopy(same, 0, same, 4, 8);
    EXPECT_EQ(same, (std::vector<uint32_t>{1, 1, 2}));
}
