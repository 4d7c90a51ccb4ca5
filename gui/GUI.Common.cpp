#include "GUI.Common.h"

#include "Common.DataProtection.h"
#include "Common.Reporting.h"
#include "Exception.h"
#include "GUI.AppStart.h"
#include "GUI.Common.Messages.h"

#include <cstdio>
#include <filesystem>

namespace GUI::Common {

namespace {

std::unique_ptr<TXMLIniFile> g_generalSettings;

void showError(const std::string& text) {
    ShowError(text);
}

} // namespace

std::function<void(const std::string& text)> ReportError = showError;

std::string SettingsFolder() {
    std::string folder = ::Common::DataProtection::DefaultDataFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
    return folder;
}

std::string SettingsFileName() {
    return SettingsFolder() + "/Velmora.xml";
}

std::string GeneralSettingsFileName() {
    return SettingsFolder() + "/Velmora.cfg";
}

std::string LegacySettingsFileName() {
    return SettingsFolder() + "/registry.xml";
}

std::string SettingsFileWithExtension(const std::string& ext) {
    std::filesystem::path path(SettingsFileName());
    path.replace_extension(ext);
    return path.string();
}

std::unique_ptr<TXMLIniFile> OpenSettingsFile(const std::string& fileName) {
    try {
        return std::make_unique<TXMLIniFile>(fileName);
    } catch (const Exception& e) {
        const std::string bad = fileName + ".bad";
        std::error_code error;
        std::filesystem::rename(fileName, bad, error);
        std::string text = e.Message;
        if (!error)
            text += "\n\n" + GUI::AppStart::TranslateFormat(
                                 "The file was renamed to %s; the default settings are used.",
                                 {bad});
        if (ReportError)
            ReportError(text);
        // When the rename failed the damaged file stays as it is and saves go beside it.
        if (error)
            return std::make_unique<TXMLIniFile>(bad);
        return std::make_unique<TXMLIniFile>(fileName);
    }
}

void LoadStartupLanguage() {
    try {
        g_generalSettings = std::make_unique<TXMLIniFile>(GeneralSettingsFileName());
        GUI::AppStart::SelectLanguage(g_generalSettings->ReadString("General", "Language", ""));
    } catch (const std::exception&) {
        g_generalSettings.reset();
    }
}

std::unique_ptr<TXMLIniFile> TakeGeneralSettings() {
    if (g_generalSettings)
        return std::move(g_generalSettings);
    return OpenSettingsFile(GeneralSettingsFileName());
}

void FreeGeneralSettings() {
    g_generalSettings.reset();
}

} // namespace GUI::Common
