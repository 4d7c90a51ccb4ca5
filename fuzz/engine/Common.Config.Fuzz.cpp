// A settings file as the programs find it on disk: the ini view over it and the device data
// read from it.

#include "Common.Config.h"
#include "Common.DataProtection.h"
#include "Common.MainData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One private folder for the whole run, also holding the credential key, removed at exit;
// each input replaces the one file in it.
struct TFuzzFolder {
    TFuzzFolder() {
        char pattern[] = "/tmp/velmora-settings-fuzz-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        Dir = pattern;
        Common::DataProtection::SetKeyFolder(Dir + "/data");
    }
    ~TFuzzFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }
    std::string Dir;
};

const std::string& settingsPath() {
    static TFuzzFolder folder;
    static const std::string path = folder.Dir + "/settings.xml";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = settingsPath();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    try {
        TXMLIniFile ini(path);
        std::vector<std::string> sections, values;
        ini.ReadSections(sections);
        for (const std::string& section : sections) {
            ini.ReadSectionValues(section, values);
            (void)ini.ReadInteger(section, "Left", 0);
            (void)ini.ReadInt64(section, "Count", 0);
            (void)ini.ReadBool(section, "Enabled", false);
            (void)ini.ReadFloat(section, "Scale", 1.0);
            (void)ini.ReadDateTime(section, "LastAutoCheckDate", 0);
        }
        TIgnoredPortsList ignored;
        ignored.LoadFromIni(ini);
        TScanRangesList ranges;
        ranges.LoadFromIni(ini);
        TDeviceList devices;
        devices.LoadFromIni(ini);
    } catch (const Exception&) {
        // Not well-formed, not a settings file, or a device listed twice: refused by design.
    }
    return 0;
}
