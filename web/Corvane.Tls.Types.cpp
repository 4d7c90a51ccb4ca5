/*
 * Holds the cipher-suite table with its lookup, the version and alert mappings, the byte helpers
 * and the queue that buffers TLS data. A suite lookup finds a row by wire code, then checks
 * whether the requested version may use it. The queue keeps its live bytes between Head and Tail
 * in one array whose length is the capacity: Append writes at Tail, Read and Discard advance Head.
 * Reserve makes room by compacting first and calls growBuffer only when that is not enough. Space
 * given up by a move, a discard or a growth is zeroed, so old plaintext or key material does not
 * linger in it.
 */
#include "Corvane.Tls.Types.h"

#include "Corvane.Tls.RecordLayer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kMaxBytes = 0x7FFFFFFF;

// Which versions may negotiate a row. Legacy means TLS 1.0, 1.1 and 1.2; the other two admit
// exactly one version each.
enum class Allowed : uint8_t { Tls13, Tls12, Legacy };

struct SuiteRow {
    uint16_t code;
    Allowed versions;
    TCorvaneTlsKeyExchange keyExchange;
    TCorvaneTlsAuthentication authentication;
    TCorvaneCryptoCipherAlgorithm cipher;
    TCorvaneCryptoHashKind hash;
    int32_t keyLength;
    int32_t fixedIvLength;
    // Nonzero marks a CBC suite: GetCipherSuite derives IsCbc from it. The AEAD rows carry 0.
    int32_t blockLength;
    TCorvaneCryptoHashKind macHash;
    int32_t macKeyLength;
};

constexpr auto A = caAES, D = ca3DES, C = caChaCha20Poly1305;
// N only fills the macHash column of AEAD rows, where macKeyLength is 0; MD5 is not used as a MAC
// by any row.
constexpr auto S1 = hkSHA1, S256 = hkSHA256, S384 = hkSHA384, N = hkMD5;

constexpr SuiteRow kSuites[] = {
    {0x1301, Allowed::Tls13, kxNone, auNone, A, S256, 16, 12, 0, N, 0},
    {0x1302, Allowed::Tls13, kxNone, auNone, A, S384, 32, 12, 0, N, 0},
    {0x1303, Allowed::Tls13, kxNone, auNone, C, S256, 32, 12, 0, N, 0},
    {0xC02B, Allowed::Tls12, kxEcdhe, auEcdsa, A, S256, 16, 4, 0, N, 0},
    {0xC02C, Allowed::Tls12, kxEcdhe, auEcdsa, A, S384, 32, 4, 0, N, 0},
    {0xC02F, Allowed::Tls12, kxEcdhe, auRsa, A, S256, 16, 4, 0, N, 0},
    {0xC030, Allowed::Tls12, kxEcdhe, auRsa, A, S384, 32, 4, 0, N, 0},
    {0xCCA8, Allowed::Tls12, kxEcdhe, auRsa, C, S256, 32, 12, 0, N, 0},
    {0xCCA9, Allowed::Tls12, kxEcdhe, auEcdsa, C, S256, 32, 12, 0, N, 0},
    {0x009C, Allowed::Tls12, kxRsa, auRsa, A, S256, 16, 4, 0, N, 0},
    {0x009D, Allowed::Tls12, kxRsa, auRsa, A, S384, 32, 4, 0, N, 0},
    {0x009E, Allowed::Tls12, kxDhe, auRsa, A, S256, 16, 4, 0, N, 0},
    {0x009F, Allowed::Tls12, kxDhe, auRsa, A, S384, 32, 4, 0, N, 0},
    {0x000A, Allowed::Legacy, kxRsa, auRsa, D, S256, 24, 0, 8, S1, 20},
    {0x0016, Allowed::Legacy, kxDhe, auRsa, D, S256, 24, 0, 8, S1, 20},
    {0x002F, Allowed::Legacy, kxRsa, auRsa, A, S256, 16, 0, 16, S1, 20},
    {0x0033, Allowed::Legacy, kxDhe, auRsa, A, S256, 16, 0, 16, S1, 20},
    {0x0035, Allowed::Legacy, kxRsa, auRsa, A, S256, 32, 0, 16, S1, 20},
    {0x0039, Allowed::Legacy, kxDhe, auRsa, A, S256, 32, 0, 16, S1, 20},
    {0xC008, Allowed::Legacy, kxEcdhe, auEcdsa, D, S256, 24, 0, 8, S1, 20},
    {0xC009, Allowed::Legacy, kxEcdhe, auEcdsa, A, S256, 16, 0, 16, S1, 20},
    {0xC00A, Allowed::Legacy, kxEcdhe, auEcdsa, A, S256, 32, 0, 16, S1, 20},
    {0xC012, Allowed::Legacy, kxEcdhe, auRsa, D, S256, 24, 0, 8, S1, 20},
    {0xC013, Allowed::Legacy, kxEcdhe, auRsa, A, S256, 16, 0, 16, S1, 20},
    {0xC014, Allowed::Legacy, kxEcdhe, auRsa, A, S256, 32, 0, 16, S1, 20},
    {0x003C, Allowed::Tls12, kxRsa, auRsa, A, S256, 16, 0, 16, S256, 32},
    {0x003D, Allowed::Tls12, kxRsa, auRsa, A, S256, 32, 0, 16, S256, 32},
    {0x0067, Allowed::Tls12, kxDhe, auRsa, A, S256, 16, 0, 16, S256, 32},
    {0x006B, Allowed::Tls12, kxDhe, auRsa, A, S256, 32, 0, 16, S256, 32},
    {0xC023, Allowed::Tls12, kxEcdhe, auEcdsa, A, S256, 16, 0, 16, S256, 32},
    {0xC024, Allowed::Tls12, kxEcdhe, auEcdsa, A, S384, 32, 0, 16, S384, 48},
    {0xC027, Allowed::Tls12, kxEcdhe, auRsa, A, S256, 16, 0, 16, S256, 32},
    {0xC028, Allowed::Tls12, kxEcdhe, auRsa, A, S384, 32, 0, 16, S384, 48},
};

bool allows(Allowed versions, TCorvaneTlsVersion version) {
    switch (versions) {
    case Allowed::Tls13:
        return version == tvTls13;
    case Allowed::Tls12:
        return version == tvTls12;
    case Allowed::Legacy:
        return version == tvTls12 || version == tvTls11 || version == tvTls10;
    }
    return false;
}

// Alert 80 is internal_error: a bad range comes from the calling code, not from the peer.
[[noreturn]] void rangeError(const char* message) {
    throw ECorvaneTlsError(message, 80);
}

// offset and count describe a range inside an array of the given size.
bool validRange(size_t size, int32_t offset, int32_t count) {
    // Comparing count with what remains after offset avoids an overflowing sum. With size 10,
    // offset 8 and count 3 the test is 3 <= 2, so the range is refused. The sign checks must come
    // first because the casts would turn negative values into huge ones.
    return offset >= 0 && count >= 0 && size_t(offset) <= size &&
           size_t(count) <= size - size_t(offset);
}

} // namespace

namespace Corvane::Tls::Types {

uint16_t TlsVersionToWire(TCorvaneTlsVersion version) {
    switch (version) {
    case tvTls12:
        return 0x0303;
    case tvTls13:
        return 0x0304;
    case tvTls11:
        return 0x0302;
    case tvTls10:
        return 0x0301;
    default:
        return 0;
    }
}

bool GetCipherSuite(uint16_t code, TCorvaneTlsVersion version, TCorvaneTlsCipherSuite& suite) {
    // Resetting first means a failed lookup leaves no key lengths or algorithms from an earlier
    // suite behind.
    suite = TCorvaneTlsCipherSuite{};
    suite.Code = code;
    suite.Version = version;
    const auto row = std::find_if(std::begin(kSuites), std::end(kSuites),
                                  [code](const SuiteRow& r) { return r.code == code; });
    if (row == std::end(kSuites) || !allows(row->versions, version))
        return false;
    suite.Cipher = row->cipher;
    suite.Hash = row->hash;
    suite.KeyLength = row->keyLength;
    suite.FixedIvLength = row->fixedIvLength;
    suite.RecordIvLength = row->blockLength;
    suite.MacHash = row->macHash;
    suite.MacKeyLength = row->macKeyLength;
    suite.KeyExchange = row->keyExchange;
    suite.IsCbc = row->blockLength > 0;
    suite.Authentication = row->authentication;
    // TLS 1.0 takes its CBC IVs from the key block; later versions send one per record.
    if (suite.IsCbc && version == tvTls10)
        suite.FixedIvLength = suite.RecordIvLength;
    return true;
}

// The returned pointer refers to a string literal, so it stays valid and must not be freed.
const char* TlsAlertName(uint8_t description) {
    static const struct {
        uint8_t code;
        const char* name;
    } kAlerts[] = {
        {0, "close_notify"},
        {10, "unexpected_message"},
        {20, "bad_record_mac"},
        {21, "decryption_failed"},
        {22, "record_overflow"},
        {30, "decompression_failure"},
        {40, "handshake_failure"},
        {41, "no_certificate"},
        {42, "bad_certificate"},
        {43, "unsupported_certificate"},
        {44, "certificate_revoked"},
        {45, "certificate_expired"},
        {46, "certificate_unknown"},
        {47, "illegal_parameter"},
        {48, "unknown_ca"},
        {49, "access_denied"},
        {50, "decode_error"},
        {51, "decrypt_error"},
        {60, "export_restriction"},
        {70, "protocol_version"},
        {71, "insufficient_security"},
        {80, "internal_error"},
        {86, "inappropriate_fallback"},
        {90, "user_canceled"},
        {100, "no_renegotiation"},
        {109, "missing_extension"},
        {110, "unsupported_extension"},
        {111, "certificate_unobtainable"},
        {112, "unrecognized_name"},
        {113, "bad_certificate_status_response"},
        {114, "bad_certificate_hash_value"},
        {115, "unknown_psk_identity"},
        {116, "certificate_required"},
        {120, "no_application_protocol"},
    };
    for (const auto& alert : kAlerts)
        if (alert.code == description)
            return alert.name;
    return nullptr;
}

void WipeBytes(TBytes& bytes) {
    Corvane::Crypto::WipeBytes(bytes);
}

bool ConstantTimeEquals(const TBytes& a, const TBytes& b) {
    return Corvane::Crypto::SameBytes(a, b);
}

void CloneBytes(TBytes& dest, const TBytes& source) {
    dest = source;
}

void SequenceToBytes(uint64_t sequence, TBytes& bytes) {
    bytes.resize(8);
    // Filled from the last byte backwards, taking the low byte each time: 0x0102 becomes six zero
    // bytes, then 01 and 02.
    for (int i = 7; i >= 0; --i) {
        bytes[size_t(i)] = uint8_t(sequence);
        sequence >>= 8;
    }
}

// Only reads the counter; it does not advance it.
void SequenceToBytes(const TCorvaneTlsRecordProtection& protection, TBytes& bytes) {
    SequenceToBytes(protection.Sequence, bytes);
}

// Precondition: used is at most data.size(), and the larger of data.size() and floor is above
// zero, since doubling zero gets nowhere. With size 0, floor 256 and needed 1000 the capacity goes
// 256, 512, 1024.
void growBuffer(TBytes& data, int64_t used, int64_t needed, int64_t floor, int64_t exactAbove) {
    int64_t capacity = std::max<int64_t>(int64_t(data.size()), floor);
    while (capacity < needed) {
        if (capacity > exactAbove) {
            capacity = needed;
            break;
        }
        capacity *= 2;
    }
    // A plain resize would leave the old block unwiped when it moves.
    TBytes bigger(size_t(capacity), 0);
    if (used > 0)
        std::memcpy(bigger.data(), data.data(), size_t(used));
    // Must follow the copy, as it destroys the source. The swap then hands the new block to the
    // caller.
    WipeBytes(data);
    data.swap(bigger);
}

} // namespace Corvane::Tls::Types

// ---- Byte queue

TCorvaneTlsByteQueue::~TCorvaneTlsByteQueue() {
    Clear();
}

void TCorvaneTlsByteQueue::Reserve(int32_t n) {
    if (n < 0)
        rangeError("Negative TLS buffer growth");
    // Summed in 64 bits, so the limit test sees the true total even when it exceeds what int32_t
    // can hold.
    const int64_t needed = int64_t(Count()) + n;
    if (needed > kMaxBytes)
        rangeError("TLS buffer size overflow");
    const int64_t capacity = int64_t(Data.size());
    if (capacity - Tail >= n)
        return;
    // Example: capacity 256, Head 100, Tail 200 and n = 100. Only 56 bytes are free at the end,
    // but moving the 100 live bytes to the front leaves 156, so no new block is needed.
    if (Head > 0) {
        const int32_t live = Count();
        // Source and destination may overlap, which memmove allows and memcpy does not. The memset
        // then clears what the move left behind between the new and the old Tail.
        std::memmove(Data.data(), Data.data() + Head, size_t(live));
        std::memset(Data.data() + live, 0, size_t(Tail - live));
        Head = 0;
        Tail = live;
        if (capacity - Tail >= n)
            return;
    }
    // Head is 0 by now, so Tail equals the live count that growBuffer copies. The last argument
    // stops doubling at 2^30 and above, which keeps the capacity within int32_t.
    Corvane::Tls::Types::growBuffer(Data, Tail, needed, 256, (int64_t(1) << 30) - 1);
}

void TCorvaneTlsByteQueue::Append(const TBytes& data, int32_t offset, int32_t count) {
    if (!validRange(data.size(), offset, count))
        rangeError("TLS input range is out of bounds");
    if (count == 0)
        return;
    // Reserve may move or replace the array, so Tail and the data pointer are only read after it
    // returns.
    Reserve(count);
    std::memcpy(Data.data() + Tail, data.data() + offset, size_t(count));
    Tail += count;
}

int32_t TCorvaneTlsByteQueue::Read(TBytes& buffer, int32_t offset, int32_t count) {
    if (!validRange(buffer.size(), offset, count))
        rangeError("TLS output range is out of bounds");
    // A short read is normal: asking for 10 bytes with 4 queued moves 4, and an empty queue
    // returns 0.
    const int32_t moved = std::min(count, Count());
    if (moved > 0) {
        std::memcpy(buffer.data() + offset, Data.data() + Head, size_t(moved));
        Discard(moved);
    }
    return moved;
}

void TCorvaneTlsByteQueue::Peek(TBytes& dest, int32_t offset, int32_t count) const {
    if (offset < 0 || count < 0 || offset > Count() || count > Count() - offset)
        rangeError("TLS buffer range is out of bounds");
    // Offsets count from Head, and the queue itself stays unchanged.
    dest.assign(Data.begin() + Head + offset, Data.begin() + Head + offset + count);
}

uint8_t TCorvaneTlsByteQueue::ByteAt(int32_t offset) const {
    if (offset < 0 || offset >= Count())
        rangeError("TLS buffer offset is out of bounds");
    return Data[size_t(Head + offset)];
}

void TCorvaneTlsByteQueue::Discard(int32_t n) {
    if (n < 0 || n > Count())
        rangeError("TLS discard range is out of bounds");
    if (n == 0)
        return;
    std::memset(Data.data() + Head, 0, size_t(n));
    Head += n;
    // Restarting at the front gives the next Append the whole capacity without a memmove.
    if (Head == Tail)
        Head = Tail = 0;
}

void TCorvaneTlsByteQueue::Clear() {
    // The array is emptied too, so both indexes must return to 0 to match a capacity of 0.
    Corvane::Crypto::WipeBytes(Data);
    Head = Tail = 0;
}
