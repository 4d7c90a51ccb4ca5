// The main window's settings: the settings file, the general settings file and the one-time
// migration of the legacy settings.

#include "GUI.MainView.h"

#include "Arborix.Platform.Qt.h"
#include "GUI.TreeFit.h"
#include "Common.DataProtection.h"
#include "Common.Lang.h"
#include "Common.SNMPEngine.h"
#include "GUI.AppStart.h"
#include "GUI.Common.h"
#include "GUI.ExtApps.h"
#include "GUI.QuickConnectFrame.h"
#include "GUI.SNMPv3Frame.h"
#include "General.OnlineUpdate.h"
#include "OSUtil.h"
#include "Windows.DarkMode.h"

#include <QAction>
#include <QComboBox>

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

// Marks a colour as not chosen. LoadSettings puts it in FontColor when the file has no usable
// colour, and ApplyRowColors turns it into kNoColor.
constexpr int32_t kDefaultColor = 0x20000000;
// The row colours start with this value, and ApplyRowColors hands it to the tree for a row without
// a colour of its own.
constexpr int32_t kNoColor = 0x1FFFFFFF;
// Values from the file outside these give the default.
constexpr int32_t kMaxFontSize = 96; // points
constexpr int32_t kMaxScanAttempts = 100;
constexpr int32_t kMaxSnmpAttempts = 10;
constexpr int32_t kMaxSnmpTimeout = 60000; // ms

// Builds the stem of a column's entries in the file: the caption without its spaces, to which
// "State", "Width" or "Pos" is added. A caption "Port Name" would give "PortNameWidth". Changing a
// caption therefore orphans the values stored under the old one.
std::string columnKey(int32_t column) {
    std::string key = Common::Reporting::ColumnCaption(column);
    key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
    return key;
}

// Used where the file holds no "State" entry for a column. Column 14 starts shown, 15 hidden and
// 19 shown.
bool shownByDefault(int32_t column) {
    return column < 15 || column == 19;
}

} // namespace

// A protected value read and not changed since is written back as it was, so saving twice
// gives the same file.
std::string TfmMain::readSecret(const TCustomIniFile& ini, const std::string& key) {
    const std::string stored = ini.ReadString("Window", key, "");
    std::string plain;
    // One that does not decrypt (another user's key) reads as empty and is kept as stored
    // while the field stays empty.
    if (Common::DataProtection::UnprotectText(stored, plain) != Common::DataProtection::urPlain)
        m_storedSecrets[key] = {stored, plain};
    else
        m_storedSecrets.erase(key);
    return plain;
}

// Compares the field with the plain text that readSecret remembered. If they are equal, the stored
// text goes back untouched, which also keeps a value that could not be decrypted, since it was
// remembered with an empty plain text. Any other text is protected anew, and an empty one is
// written as an empty string.
void TfmMain::writeSecret(TCustomIniFile& ini, const std::string& key, const std::string& plain) {
    auto stored = m_storedSecrets.find(key);
    if (stored != m_storedSecrets.end() && stored->second.second == plain) {
        ini.WriteString("Window", key, stored->second.first);
        return;
    }
    ini.WriteString("Window", key,
                    plain.empty() ? std::string() : Common::DataProtection::ProtectText(plain));
}


namespace GUI::MainView {

// Gives code outside this file the same entry names that loadColumns and SaveSettings use.
std::string ColumnKey(int32_t column) {
    return columnKey(column);
}

} // namespace GUI::MainView

// Fills both the members and the widgets, since SaveSettings later reads its values back from the
// two. The order matters in several places: a value has to be read before the call that applies
// it. MigrateLegacySettings runs the same code on the legacy file.
void TfmMain::LoadSettings(TCustomIniFile& Ini) {
    TArborixStringTree& tree = stMainView->Tree();
    // SaveSettings writes 2 for maximized and 1 for minimized. Only 2 is acted on, so a window
    // that was saved while minimized does not start minimized.
    const int32_t state = Ini.ReadInteger("Window", "State", 0);
    if (state == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
    // Works on a copy that starts from the current font, so a name or style absent from the file
    // keeps its present value.
    TArborixFont font = tree.Font;
    font.Name = Ini.ReadString("Window", "FontName", font.Name);
    FontCharset = Ini.ReadInteger("Window", "FontCharset", FontCharset);
    FontColor = Ini.ReadInteger("Window", "FontColor", kDefaultColor);
    // Pure white and pure black count as no choice: a stored 0 becomes kDefaultColor, and that is
    // what the next save writes.
    if (FontColor == 0xFFFFFF || FontColor == 0)
        FontColor = kDefaultColor;
    font.Color = FontColor;
    // A stored 97 lies above kMaxFontSize and reads as 0, the default given here.
    font.Size = Ini.ReadInteger("Window", "FontSize", 0, 0, kMaxFontSize);
    font.Style = TArborixFontStyles::FromBits(
        uint8_t(Ini.ReadInteger("Window", "FontStyle", font.Style.ToBits())));
    tree.Font = font;
    tree.Header().Font = font;
    tree.FontChanged();

    acAutoExpand->setChecked(Ini.ReadBool("Window", "AutoExpand", false));
    GridLines = Ini.ReadBool("Window", "GridLines", false);
    tree.SetGridLinesShown(GridLines);
    OddRowColor = Ini.ReadInteger("Window", "OddRowColor", kNoColor);
    EvenRowColor = Ini.ReadInteger("Window", "EvenRowColor", kNoColor);
    // Reads OddRowColor and EvenRowColor, so it has to follow both reads.
    ApplyRowColors();
    HighlightColor = Ini.ReadInteger("Window", "HighlightColor", 0xA5FF);
    Common::Reporting::MacAddressFormat = uint8_t(Ini.ReadInteger("Window", "HWAddrSep", 0));
    Common::Reporting::CSVSeparator = char(uint8_t(Ini.ReadInteger("Window", "CSVSep", 0)));
    Common::Reporting::CSVEncoding = uint8_t(Ini.ReadInteger("Window", "CSVEncoding", 0));
    Results->RepeatPortCells = Ini.ReadBool("Window", "OutputFullRow", false);
    if (!acShowAllPorts->isChecked()) {
        // The rows the old port-state filter hid show again.
        acShowAllPorts->setChecked(true);
        ShowPortFilterChange();
    }

    // Has to come before the OnlineDiscovery entry is read below, because it sets the check mark
    // of every column.
    loadColumns(Ini);

    ScanNetwork = Ini.ReadBool("Discovery", "ScanNetwork", true);
    ScanAttempt = Ini.ReadInteger("Discovery", "ScanAttempt", 1, 0, kMaxScanAttempts);
    // The client sends nothing for less than one attempt.
    Common::SNMPEngine::SNMPRetries =
        std::max(1, Ini.ReadInteger("Discovery", "SnmpAttempt", 2, INT32_MIN, kMaxSnmpAttempts));
    // Out-of-range values fall back to 2500 here, both 0 and 70000. The attempts above differ: 0
    // or less is raised to 1, and only a value over the maximum gives the default of 2.
    Common::SNMPEngine::SNMPTimeout =
        Ini.ReadInteger("Discovery", "SnmpTimeout", 2500, 1, kMaxSnmpTimeout);
    // The device type column has two entries in the file. This one overrides the "State" that
    // loadColumns has just applied, and ApplyColumnMenu follows once all the check marks are
    // final.
    ColumnItems[Common::Reporting::rcDeviceType]->setChecked(
        Ini.ReadBool("Discovery", "OnlineDiscovery", true));
    ApplyColumnMenu();

    // RefreshDeviceCombo below uses this flag to decide which rows to add, so it must be known by
    // then.
    HideGroupContents = Ini.ReadBool("General", "HideGroupContents", false);

    TMainData& data = Common::MainData::MainData();
    data.IgnoredPorts.LoadFromIni(Ini);
    data.ScanRanges.LoadFromIni(Ini);
    data.Devices.LoadFromIni(Ini);
    RefreshDeviceCombo();
    // This is a row of the combo box, not an index into the device list, as group headings take
    // rows too. It can be checked and applied only after the combo box has been filled.
    const int32_t lastUsed = Ini.ReadInteger("Devices", "LastUsed", 0);
    if (lastUsed >= 0 && lastUsed < cmbDeviceInfo->count())
        cmbDeviceInfo->setCurrentIndex(lastUsed);

    fmSwitchInfo->SetHostName(Ini.ReadString("Window", "QuickSwitchHostName", ""));
    fmSwitchInfo->SetCommunity(readSecret(Ini, "QuickSwitchCommunity"));
    fmRouterInfo->SetHostName(Ini.ReadString("Window", "QuickRouterHostName", ""));
    fmRouterInfo->SetCommunity(readSecret(Ini, "QuickRouterCommunity"));

    GUI::SNMPv3Frame::SNMPv3Creds().LoadFromIni(Ini);
    // Allows SaveSettings to write the credentials, the external applications and the recent
    // filters. Without it, a save before any load would replace the stored ones with lists that
    // were never filled from the file.
    m_keptLoaded = true;
    GUI::ExtApps::ExtApps().LoadFromIni(Ini);
    BuildApplicationMenus();
    RecentFilters.LoadFrom(Ini);
    RebuildRecentFiltersMenu();

    TCommentList& comments = Common::Reporting::Comments();
    // Emptied first, so loading a second file replaces the comments instead of adding to them.
    // Each entry becomes one "key=value" line, the form SaveSettings splits again.
    comments.Lines.clear();
    std::vector<std::string> keys;
    Ini.ReadSection("Comments", keys);
    for (const std::string& key : keys)
        comments.Lines.push_back(key + "=" + Ini.ReadString("Comments", key, ""));
}

// Works in two passes: first the visibility and width of each column, then the display order,
// which needs all stored positions at once. BeginUpdate and EndUpdate bracket both, so a new early
// return between them would leave the update open.
void TfmMain::loadColumns(TCustomIniFile& Ini) {
    TArborixTreeColumns& columns = stMainView->Tree().Header().Columns();
    columns.BeginUpdate();
    const int32_t count = columns.Count();
    for (int32_t i = 0; i < count; ++i) {
        const std::string key = columnKey(i);
        ColumnItems[size_t(i)]->setChecked(Ini.ReadBool("Columns", key + "State", shownByDefault(i)));
        const int32_t width = columns[i].Width();
        // The current width serves as the default, also for a stored width outside the column's
        // own limits.
        columns[i].SetWidth(Ini.ReadInteger("Columns", key + "Width", width,
                                            columns[i].MinWidth(), columns[i].MaxWidth()));
    }
    // The display order: the columns the file places, by their stored positions; a column it
    // does not know yet goes right after the column that preceded it before reading.
    const std::vector<TColumnIndex> snapshot = columns.DisplayOrder();
    std::vector<std::pair<int32_t, int32_t>> stored; // (position, column)
    // A position outside the columns counts as none stored.
    for (int32_t i = 0; i < count; ++i) {
        // With 20 columns the valid positions are 0 to 19, so a stored 25 reads as -1 and the
        // column is treated like one the file does not place.
        const int32_t position = Ini.ReadInteger("Columns", columnKey(i) + "Pos", -1, 0, count - 1);
        if (position >= 0)
            stored.emplace_back(position, i);
    }
    // Columns that share a stored position keep their index order, because the pairs were added by
    // index and the sort is stable.
    std::stable_sort(stored.begin(), stored.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int32_t> order;
    for (const auto& entry : stored)
        order.push_back(entry.second);
    // Suppose columns 0, 1, 2, 3 are shown in that order and the file places 2 at 0, 3 at 1 and 0
    // at 2. The order starts as 2, 3, 0. Column 1 is absent and its predecessor was 0, so the
    // result is 2, 3, 0, 1. The predecessor is always found, since the walk has already placed it,
    // which keeps the "+ 1" within range.
    for (size_t place = 0; place < snapshot.size(); ++place) {
        const int32_t column = snapshot[place];
        if (std::find(order.begin(), order.end(), column) != order.end())
            continue;
        auto at = order.begin();
        if (place > 0)
            at = std::find(order.begin(), order.end(), snapshot[place - 1]) + 1;
        order.insert(at, column);
    }
    // Positions are numbered anew from 0, so gaps and duplicates in the stored ones disappear.
    for (size_t place = 0; place < order.size(); ++place)
        columns[order[place]].SetPosition(TColumnPosition(place));
    columns.EndUpdate();
}

void TfmMain::SaveSettings(TCustomIniFile& Ini) {
    // Sizes are stored as if at 96 dpi. At 144 dpi the scale is 1.5, so a width of 1000 is stored
    // as 667: 666.67 plus 0.5, then cut to an integer.
    const double scale = logicalDpiX() / 96.0;
    const Qt::WindowStates states = windowState();
    // In these states the current size is not the normal window size, so the entries written
    // earlier are left alone.
    if (!(states & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        Ini.WriteInteger("Window", "Width", int32_t(width() / scale + 0.5));
        Ini.WriteInteger("Window", "Height", int32_t(height() / scale + 0.5));
    }
    // Qt can report maximized and minimized together; maximized is tested first and wins. Full
    // screen alone is stored as 0.
    Ini.WriteInteger("Window", "State",
                     (states & Qt::WindowMaximized)   ? 2
                     : (states & Qt::WindowMinimized) ? 1
                                                      : 0);
    TArborixTreeColumns& columns = stMainView->Tree().Header().Columns();
    for (int32_t i = 0; i < columns.Count(); ++i) {
        const std::string key = columnKey(i);
        Ini.WriteBool("Columns", key + "State", ColumnItems[size_t(i)]->isChecked());
        Ini.WriteInteger("Columns", key + "Width", columns[i].Width());
        Ini.WriteInteger("Columns", key + "Pos", int32_t(columns[i].Position()));
    }
    const TArborixFont& font = stMainView->Tree().Font;
    Ini.WriteString("Window", "FontName", font.Name);
    Ini.WriteInteger("Window", "FontCharset", FontCharset);
    Ini.WriteInteger("Window", "FontColor", FontColor);
    Ini.WriteInteger("Window", "FontSize", font.Size);
    Ini.WriteInteger("Window", "FontStyle", font.Style.ToBits());
    Ini.WriteBool("Window", "AutoExpand", acAutoExpand->isChecked());
    Ini.WriteBool("Window", "GridLines", GridLines);
    Ini.WriteInteger("Window", "OddRowColor", OddRowColor);
    Ini.WriteInteger("Window", "EvenRowColor", EvenRowColor);
    Ini.WriteInteger("Window", "HighlightColor", HighlightColor);
    Ini.WriteInteger("Window", "HWAddrSep", uint8_t(Common::Reporting::MacAddressFormat));
    // The separator is a char, which may be signed. Going through uint8_t keeps a value such as
    // 200 from being written as -56.
    Ini.WriteInteger("Window", "CSVSep", uint8_t(Common::Reporting::CSVSeparator));
    Ini.WriteInteger("Window", "CSVEncoding", uint8_t(Common::Reporting::CSVEncoding));
    Ini.WriteBool("Window", "OutputFullRow", Results->RepeatPortCells);
    Ini.WriteBool("Discovery", "ScanNetwork", ScanNetwork);
    Ini.WriteInteger("Discovery", "ScanAttempt", ScanAttempt);
    Ini.WriteInteger("Discovery", "SnmpAttempt", Common::SNMPEngine::SNMPRetries);
    Ini.WriteInteger("Discovery", "SnmpTimeout", Common::SNMPEngine::SNMPTimeout);
    // Taken from the visibility of the device type column, the counterpart of the override in
    // LoadSettings.
    Ini.WriteBool("Discovery", "OnlineDiscovery", IsColumnVisible(Common::Reporting::rcDeviceType));
    Ini.WriteBool("General", "HideGroupContents", HideGroupContents);
    TMainData& data = Common::MainData::MainData();
    data.IgnoredPorts.SaveToIni(Ini);
    data.ScanRanges.SaveToIni(Ini);
    data.Devices.SaveToIni(Ini);
    // The index is -1 while nothing is selected and is then stored as 0.
    Ini.WriteInteger("Devices", "LastUsed", std::max(0, cmbDeviceInfo->currentIndex()));
    Ini.WriteString("Window", "QuickSwitchHostName", fmSwitchInfo->GetHostName());
    writeSecret(Ini, "QuickSwitchCommunity", fmSwitchInfo->GetCommunity());
    Ini.WriteString("Window", "QuickRouterHostName", fmRouterInfo->GetHostName());
    writeSecret(Ini, "QuickRouterCommunity", fmRouterInfo->GetCommunity());
    if (m_keptLoaded) {
        RecentFilters.SaveTo(Ini);
        // Rewritten whole, so the section keeps its place and saving twice gives one file.
        Ini.EraseSection("Applications");
        GUI::ExtApps::ExtApps().SaveToIni(Ini);
    }
    if (m_keptLoaded)
        GUI::SNMPv3Frame::SNMPv3Creds().SaveToIni(Ini);
    // Cleared first, so that a comment removed from the list also leaves the file.
    Ini.EraseSection("Comments");
    for (const std::string& line : Common::Reporting::Comments().Lines) {
        // Splits at the first equals sign: "a=b=c" gives the key "a" and the value "b=c". A line
        // without the sign or with nothing before it is not written.
        const size_t equals = line.find('=');
        if (equals != std::string::npos && equals > 0)
            Ini.WriteString("Comments", line.substr(0, equals), line.substr(equals + 1));
    }
    Ini.UpdateFile();
}

void TfmMain::LoadGeneralSettings(TCustomIniFile& Ini) {
    // The language comes from the one already in use, not from this file, although
    // SaveGeneralSettings stores it here.
    LanguageName = Common::Lang::Language().CurrentLanguage();
    Updater->Language = LanguageName;
    Updater->LoadSettings(Ini);
    // Empty by default: then the check says that no update server is configured.
    Updater->VersionUrl = Ini.ReadString("OnlineServices", "UpdateVersionUrl", "");
    Updater->ProductPageUrl = Ini.ReadString("OnlineServices", "UpdateProductPageUrl", "");
    // The system theme decides only until a value is stored. After the first save, the stored
    // choice applies even if the system theme changes.
    DarkModeSetting = Ini.ReadBool("General", "DarkMode", OSUtil::GetOSUtil().IsDarkAppTheme());
    if (DarkModeSetting)
        DarkMode->Enable();
    acDarkMode->setChecked(DarkModeSetting);
    // Depends on Updater->LoadSettings having run above.
    acAutoCheckUpdates->setChecked(Updater->AutoCheckEnabled);
    SetTreeDensity(Ini.ReadInteger("General", "TreeDensity", 1));
}

void TfmMain::SaveGeneralSettings(TCustomIniFile& Ini) {
    Ini.WriteString("General", "Language", LanguageName);
    Ini.WriteBool("General", "DarkMode", DarkModeSetting);
    Ini.WriteInteger("General", "TreeDensity", TreeDensity);
    Updater->SaveSettings(Ini);
    Ini.UpdateFile();
}

// Each file is saved in its own try block, so a failure in the general settings does not keep the
// main settings from being saved. The messages are collected and thrown as one exception at the
// end, one line per failed file. A file that is not open is skipped.
void TfmMain::SaveAllSettings() {
    std::string failures;
    const auto save = [&](TCustomIniFile* file, void (TfmMain::*write)(TCustomIniFile&)) {
        if (!file)
            return;
        try {
            (this->*write)(*file);
        } catch (const std::exception& error) {
            failures += std::string("\n") + error.what();
        }
    };
    save(GeneralSettings.get(), &TfmMain::SaveGeneralSettings);
    save(Settings.get(), &TfmMain::SaveSettings);
    if (!failures.empty())
        throw Exception(GUI::AppStart::Translate("The settings were not saved:") + failures);
}

// Converts by loading the legacy file into the window and saving the window to the new file.
// Community strings that were not changed are carried over in their stored form through readSecret
// and writeSecret.
void TfmMain::MigrateLegacySettings() {
    const std::string legacyName = GUI::Common::LegacySettingsFileName();
    std::error_code error;
    // The overload with an error code does not throw, so a path that cannot be examined simply
    // counts as no legacy file.
    if (!std::filesystem::is_regular_file(legacyName, error))
        return;
    std::unique_ptr<TXMLIniFile> legacy;
    try {
        legacy = std::make_unique<TXMLIniFile>(legacyName);
    } catch (const std::exception&) {
        return; // cannot be opened: nothing to migrate
    }
    LoadSettings(*legacy);
    {
        // The inner block destroys this object before Settings opens the same file name below.
        std::unique_ptr<TXMLIniFile> target =
            GUI::Common::OpenSettingsFile(GUI::Common::SettingsFileName());
        SaveSettings(*target);
    }
    // Reached only when SaveSettings has returned. If it throws, the legacy file is still there
    // for another attempt.
    std::filesystem::remove(legacyName, error);
    Settings = GUI::Common::OpenSettingsFile(GUI::Common::SettingsFileName());
}

// Only the colours given to the tree are replaced; the members keep the values read, and those are
// what SaveSettings writes.
void TfmMain::ApplyRowColors() {
    auto effective = [](int32_t color) {
        return color == 0 || color == 0xFFFFFF || color == kDefaultColor ? kNoColor : color;
    };
    TArborixColors& colors = stMainView->Tree().Colors();
    // The leading :: is needed because the member of the same name hides the tree's colour index.
    colors.Set(::OddRowColor, TColor(effective(OddRowColor)));
    colors.Set(::EvenRowColor, TColor(effective(EvenRowColor)));
}

// Each row carries its device's list index as data, or -1 for a group heading. For device A
// without a group and then B and C in group Lab, the rows are A (0), Lab (-1), B (1) and C (2);
// with HideGroupContents they are A and Lab. A heading appears whenever the group changes from one
// device to the next, so a group's devices need to be adjacent to share one.
void TfmMain::RefreshDeviceCombo() {
    // Read before clear(), which resets the current index to -1.
    const int index = cmbDeviceInfo->currentIndex();
    cmbDeviceInfo->clear();
    const TDeviceList& devices = Common::MainData::MainData().Devices;
    std::string previousGroup;
    for (size_t i = 0; i < devices.Count(); ++i) {
        const TDeviceItem& device = devices[i];
        if (device.Group != previousGroup && !device.Group.empty())
            cmbDeviceInfo->addItem(QString::fromStdString(device.Group), QVariant(-1));
        previousGroup = device.Group;
        if (!HideGroupContents || device.Group.empty())
            cmbDeviceInfo->addItem(QString::fromStdString(device.ToString()),
                                   QVariant(qlonglong(i)));
    }
    // Keeps the row number, not the device. With 3 rows left, a former row 5 becomes 2, and -1
    // becomes 0. The count is checked first because std::clamp needs an upper bound that is not
    // below the lower one.
    if (cmbDeviceInfo->count() > 0)
        cmbDeviceInfo->setCurrentIndex(std::clamp(index, 0, cmbDeviceInfo->count() - 1));
}
