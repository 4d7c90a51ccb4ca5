#include "OpenSslCurveKey.h"

#include <openssl/ecdh.h>
#include <openssl/ecdsa.h>
#include <openssl/obj_mac.h>

#include <algorithm>

namespace {

const int kNids[3] = {NID_X9_62_prime256v1, NID_secp384r1, NID_secp521r1};

} // namespace

TOsslCurveKey::TOsslCurveKey(int curve) {
    key.reset(EC_KEY_new_by_curve_name(kNids[curve]));
    EC_KEY_generate_key(key.get());
    priv.resize(size_t(kOsslCurveSizes[curve]));
    BN_bn2binpad(EC_KEY_get0_private_key(key.get()), priv.data(), int(priv.size()));
    pub.resize(size_t(2 * kOsslCurveSizes[curve] + 1));
    EC_POINT_point2oct(EC_KEY_get0_group(key.get()), EC_KEY_get0_public_key(key.get()),
                       POINT_CONVERSION_UNCOMPRESSED, pub.data(), pub.size(), nullptr);
}

TBytes TOsslCurveKey::sharedWith(const TBytes& peerPub) const {
    const EC_GROUP* group = EC_KEY_get0_group(key.get());
    EC_POINT* point = EC_POINT_new(group);
    EC_POINT_oct2point(group, point, peerPub.data(), peerPub.size(), nullptr);
    TBytes out(size_t((EC_GROUP_get_degree(group) + 7) / 8));
    int n = ECDH_compute_key(out.data(), out.size(), point, key.get(), nullptr);
    EC_POINT_free(point);
    out.resize(size_t(std::max(n, 0)));
    return out;
}

TBytes TOsslCurveKey::sign(const TBytes& digest) const {
    TBytes sig(size_t(ECDSA_size(key.get())));
    unsigned len = 0;
    ECDSA_sign(0, digest.data(), int(digest.size()), sig.data(), &len, key.get());
    sig.resize(len);
    return sig;
}

bool TOsslCurveKey::verifies(const TBytes& digest, const TBytes& der) const {
    return ECDSA_verify(0, digest.data(), int(digest.size()), der.data(), int(der.size()),
                        key.get()) == 1;
}
