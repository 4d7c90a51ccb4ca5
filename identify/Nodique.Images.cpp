#include "Nodique.Images.h"

#include <cassert>

namespace {

const char* const kClassKeys[TNodiqueImageIndexCache::kClassCount] = {
    "NETWORKING_INFRASTRUCTURE", "SERVERS_STORAGE",    "PERSONAL_COMPUTING",
    "MOBILE_WEARABLES",          "HOME_ENTERTAINMENT", "SMART_HOME_IOT",
    "SECURITY_MONITORING",       "SPECIALIZED_DIY",    "UNKNOWN_DEVICE",
};

const char* const kNetworking[] = {
    "ROUTER", "WIFI",     "WIFI_EXTENDER",     "MODEM",      "SWITCH", "GATEWAY", "FIREWALL",
    "VPN",    "POE_PLUG", "NETWORK_APPLIANCE", "SMALL_CELL", "CLOUD",  "BATTERY"};
const char* const kServers[] = {"NAS_STORAGE", "SERVER",        "VIRTUAL_MACHINE",
                                "MAIL_SERVER", "FILE_SERVER",   "PROXY_SERVER",
                                "WEB_SERVER",  "DOMAIN_SERVER", "DATABASE"};
const char* const kComputing[] = {"COMPUTER", "LAPTOP", "DESKTOP", "PRINTER",
                                  "SCANNER",  "POS",    "BARCODE", "USB",
                                  "TERMINAL", "PHONE",  "VOIP",    "CONFERENCING"};
const char* const kMobile[] = {"MOBILE", "TABLET", "IPOD", "EREADER", "WATCH", "WEARABLE"};
const char* const kEntertainment[] = {
    "MEDIA_PLAYER",   "TELEVISION", "GAME_CONSOLE", "STREAMING_DONGLE", "LOUDSPEAKER",
    "SOUND_SYSTEM",   "STB",        "DISC_PLAYER",  "SATELLITE",        "MUSIC",
    "REMOTE_CONTROL", "RADIO",      "PROJECTOR"};
const char* const kSmartHome[] = {
    "SMART_HOME",   "SMART_PLUG",  "LIGHT",       "VOICE_CONTROL", "THERMOSTAT",
    "POWER_SYSTEM", "SOLAR_PANEL", "SMART_METER", "HEATING",       "APPLIANCE",
    "WASHER",       "FRIDGE",      "CLEANER",     "SLEEP",         "FITNESS",
    "GARAGE",       "POOL",        "SPRINKLER",   "CONTROL_PANEL", "SMART_CONTROLLER",
    "SCALE",        "TOY",         "ROBOT",       "WEATHER",       "CLOCK"};
const char* const kSecurity[] = {"SURVEILLANCE_CAMERA",
                                 "BELL",
                                 "KEY_LOCK",
                                 "HEALTH_MONITOR",
                                 "BABY_MONITOR",
                                 "PET_MONITOR",
                                 "ALARM",
                                 "MOTION_DETECTOR",
                                 "SECURITY_SYSTEM",
                                 "SMOKE",
                                 "HUMIDITY",
                                 "SENSOR",
                                 "FINGBOX",
                                 "DOMOTZ_BOX"};
const char* const kSpecialized[] = {"GENERIC",      "CAR",        "PHOTO_CAMERA", "PHOTOS",
                                    "MICROPHONE",   "INDUSTRIAL", "MEDICAL",      "AUTOMOTIVE",
                                    "ENERGY",       "RASPBERRY",  "ARDUINO",      "PROCESSOR",
                                    "CIRCUIT_CARD", "RFID",       "COMMUNICATION"};

template <size_t N>
void addClass(std::unordered_map<std::string, int32_t>& table, const char* const (&keys)[N],
              int32_t classIndex) {
    for (const char* key : keys) {
        bool added = table.emplace(key, classIndex).second;
        assert(added && "a type key belongs to one class only");
        (void)added;
    }
}

} // namespace

void TNodiqueImageIndexCache::FillTable() {
    addClass(m_indexes, kNetworking, 0);
    addClass(m_indexes, kServers, 1);
    addClass(m_indexes, kComputing, 2);
    addClass(m_indexes, kMobile, 3);
    addClass(m_indexes, kEntertainment, 4);
    addClass(m_indexes, kSmartHome, 5);
    addClass(m_indexes, kSecurity, 6);
    addClass(m_indexes, kSpecialized, 7);
}

int32_t TNodiqueImageIndexCache::GetClassIndex(const std::string& typeKey) const {
    auto found = m_indexes.find(typeKey);
    return found == m_indexes.end() ? 8 : found->second;
}

const char* TNodiqueImageIndexCache::ClassKey(int32_t classIndex) {
    assert(classIndex >= 0 && classIndex < kClassCount && "class index out of range");
    return kClassKeys[classIndex];
}

std::string TNodiqueImageIndexCache::ResourceName(int32_t classIndex, int32_t size) {
    return std::string(ClassKey(classIndex)) + "_" + std::to_string(size);
}

namespace Nodique::Images {

const TNodiqueImageIndexCache& IndexCache() {
    static const TNodiqueImageIndexCache cache;
    return cache;
}

} // namespace Nodique::Images
