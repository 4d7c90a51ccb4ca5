#pragma once
// Per-user protection of stored secrets (SNMP communities and passwords): AES-256-GCM under a
// random 32-byte key kept in a mode-0600 file of the 0700 per-user data folder. A protected
// text is kProtectedMarker followed by Base64 of nonce, ciphertext and tag.

#include <string>

namespace Common::DataProtection {

inline constexpr const char* kProtectedMarker = "velmora-protected:1:";

enum TUnprotectResult { urPlain, urDecrypted, urDamaged };

// The per-user data folder of the product ($XDG_CONFIG_HOME/Larkmoor/Velmora).
std::string DefaultDataFolder();
// Where the key lives ("<folder>/credentials.key"); tests point it at a private folder.
void SetKeyFolder(const std::string& folder);
std::string KeyFolder();

// Creates the folder (0700) and the key on first use. Throws Exception when the key cannot
// be read or written.
std::string ProtectText(const std::string& plain);
// A text without the marker is a plain value from an older file: urPlain, copied. A protected
// text that does not decrypt (lost key, changed bytes) gives urDamaged and an empty result.
TUnprotectResult UnprotectText(const std::string& stored, std::string& plain);
bool IsProtectedText(const std::string& stored);

} // namespace Common::DataProtection
