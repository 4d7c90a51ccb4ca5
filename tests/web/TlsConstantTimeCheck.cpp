// Run under valgrind: the decrypted CBC bytes and both MACs are marked undefined, so memcheck
// reports every branch or memory address in the padding check and the MAC comparison that
// depends on them.

#include "Corvane.Tls.RecordLayer.h"

#include <valgrind/memcheck.h>

#include <cstdio>

static void secret(TBytes& bytes) {
    VALGRIND_MAKE_MEM_UNDEFINED(bytes.data(), bytes.size());
}

static uint8_t paddingGood(TBytes decrypted) {
    secret(decrypted);
    uint8_t good = Corvane::Tls::RecordLayer::CbcPaddingGood(decrypted);
    VALGRIND_MAKE_MEM_DEFINED(&good, 1);
    return good;
}

static bool macsEqual(TBytes a, TBytes b) {
    secret(a);
    secret(b);
    bool equal = Corvane::Tls::Types::ConstantTimeEquals(a, b);
    VALGRIND_MAKE_MEM_DEFINED(&equal, sizeof equal);
    return equal;
}

int main() {
    int wrong = 0;
    TBytes good(48, 0x0B), bad(48, 0x0B), tooLong(48, 0x01), shortBuffer(16, 0xFF);
    bad[40] = 0x0A;
    tooLong.back() = 0xFF;
    wrong += paddingGood(good) != 0xFF;
    wrong += paddingGood(bad) != 0;
    wrong += paddingGood(tooLong) != 0;
    wrong += paddingGood(shortBuffer) != 0;
    wrong += paddingGood(TBytes(300, 0xFF)) != 0xFF;

    TBytes mac(20, 0x5C), other = mac;
    other[19] ^= 1;
    wrong += !macsEqual(mac, mac);
    wrong += macsEqual(mac, other);
    std::printf("TLS constant-time check done (%d wrong)\n", wrong);
    return wrong;
}
