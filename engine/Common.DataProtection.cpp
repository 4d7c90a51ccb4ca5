#include "Common.DataProtection.h"

#include "Base64.h"
#include "Corvane.Crypto.h"
#include "Exception.h"
#include "OSUtil.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Common::DataProtection {

namespace {

constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr const char* kKeyFileName = "credentials.key";

std::mutex g_mutex;
std::string g_keyFolder;

std::string systemText() {
    return std::strerror(errno);
}

// Creates each missing folder of the path; the last one is made private.
void makeFolder(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            throw Exception("Cannot create folder \"" + part + "\": " + systemText());
        if (slash == std::string::npos)
            break;
    }
}

std::string keyPath() {
    return KeyFolder() + "/" + kKeyFileName;
}

// Reads the key; false when there is none. Throws for a key file that cannot be read or has
// the wrong size.
bool readKey(TBytes& key) {
    int fd = ::open(keyPath().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return false;
        throw Exception("Cannot read the credential key \"" + keyPath() + "\": " + systemText());
    }
    key.assign(kKeySize + 1, 0);
    ssize_t n = ::read(fd, key.data(), key.size());
    ::close(fd);
    if (n != ssize_t(kKeySize)) {
        Corvane::Crypto::WipeBytes(key);
        throw Exception("The credential key \"" + keyPath() + "\" is damaged");
    }
    key.resize(kKeySize);
    return true;
}

TBytes loadOrCreateKey() {
    TBytes key;
    if (readKey(key))
        return key;
    makeFolder(KeyFolder());
    key = Corvane::Crypto::RandomBytes(int32_t(kKeySize));
    // O_EXCL: when another process made the key first, use that one.
    int fd = ::open(keyPath().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        Corvane::Crypto::WipeBytes(key);
        if (errno == EEXIST && readKey(key))
            return key;
        throw Exception("Cannot write the credential key \"" + keyPath() + "\": " + systemText());
    }
    bool written = ::write(fd, key.data(), key.size()) == ssize_t(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(keyPath().c_str());
        Corvane::Crypto::WipeBytes(key);
        throw Exception("Cannot write the credential key \"" + keyPath() + "\": " + systemText());
    }
    return key;
}

TBytes markerBytes() {
    std::string marker = kProtectedMarker;
    return TBytes(marker.begin(), marker.end());
}

} // namespace

std::string DefaultDataFolder() {
    std::string folder;
    OSUtil::GetOSUtil().GetUserDataFolder(folder, "Larkmoor", "Velmora");
    return folder;
}

void SetKeyFolder(const std::string& folder) {
    std::scoped_lock lock(g_mutex);
    g_keyFolder = folder;
}

std::string KeyFolder() {
    std::scoped_lock lock(g_mutex);
    return g_keyFolder.empty() ? DefaultDataFolder() : g_keyFolder;
}

bool IsProtectedText(const std::string& stored) {
    return stored.rfind(kProtectedMarker, 0) == 0;
}

std::string ProtectText(const std::string& plain) {
    TBytes key = loadOrCreateKey();
    TBytes nonce = Corvane::Crypto::RandomBytes(int32_t(kNonceSize));
    TBytes plaintext(plain.begin(), plain.end());
    TBytes ciphertext, tag;
    {
        TCorvaneCryptoCipher cipher(caAES, cmAEAD, key);
        cipher.Seal(plaintext, nonce, markerBytes(), ciphertext, tag);
    }
    Corvane::Crypto::WipeBytes(key);
    Corvane::Crypto::WipeBytes(plaintext);
    TBytes packed = nonce;
    packed.insert(packed.end(), ciphertext.begin(), ciphertext.end());
    packed.insert(packed.end(), tag.begin(), tag.end());
    return kProtectedMarker + Base64::Encode(packed);
}

TUnprotectResult UnprotectText(const std::string& stored, std::string& plain) {
    plain.clear();
    if (!IsProtectedText(stored)) {
        plain = stored;
        return urPlain;
    }
    TBytes packed;
    if (!Base64::Decode(std::string_view(stored).substr(std::strlen(kProtectedMarker)), packed) ||
        packed.size() < kNonceSize + kTagSize)
        return urDamaged;
    TBytes key;
    try {
        if (!readKey(key))
            return urDamaged;
    } catch (const Exception&) {
        return urDamaged;
    }
    TBytes nonce(packed.begin(), packed.begin() + kNonceSize);
    TBytes tag(packed.end() - kTagSize, packed.end());
    TBytes ciphertext(packed.begin() + kNonceSize, packed.end() - kTagSize);
    TBytes plaintext;
    bool opened;
    {
        TCorvaneCryptoCipher cipher(caAES, cmAEAD, key);
        opened = cipher.Open(ciphertext, nonce, markerBytes(), tag, plaintext);
    }
    Corvane::Crypto::WipeBytes(key);
    if (!opened)
        return urDamaged;
    plain.assign(plaintext.begin(), plaintext.end());
    Corvane::Crypto::WipeBytes(plaintext);
    return urDecrypted;
}

} // namespace Common::DataProtection
