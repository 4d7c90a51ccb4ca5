// Start-up pieces: the restart's argument vector and order, the secret wipe of argv, the
// translator hook and the start-up language.

#include "GUI.AppStart.h"
#include "GUI.Common.h"

#include "Common.Lang.h"
#include "OSUtil.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

using GUI::AppStart::RestartArgv;
using GUI::AppStart::SetRestartArguments;
using Args = std::vector<std::string>;

TEST(AppStartTest, RestartPassesRestartOnceAndTheOwnArguments) {
    // The switch goes straight after the program name, and copies already given are dropped
    // whatever their case, so repeated restarts do not pile them up. Only a whole match counts:
    // "/restarts" is kept. An argument with spaces or a semicolon stays one argument, as no shell
    // splits it.
    const std::vector<std::pair<Args, Args>> cases = {
        {{"/opt/velmora/Velmora"}, {"/opt/velmora/Velmora", "/restart"}},
        {{"Velmora", "-switch:10.0.0.1:2:pub lic"},
         {"Velmora", "/restart", "-switch:10.0.0.1:2:pub lic"}},
        {{"Velmora", "/restart", "-router", "gw"}, {"Velmora", "/restart", "-router", "gw"}},
        {{"Velmora", "/RESTART", "a", "/restart"}, {"Velmora", "/restart", "a"}},
        {{"Velmora", "/restarts", "x;rm -rf"}, {"Velmora", "/restart", "/restarts", "x;rm -rf"}},
    };
    for (const auto& [given, expected] : cases) {
        SCOPED_TRACE(given.size());
        SetRestartArguments(given);
        EXPECT_EQ(RestartArgv(), expected);
    }
}

TEST(AppStartTest, RestartSavesFirstThenStartsTheOwnExecutableAndEnds) {
    std::vector<std::string> events;
    // The hooks are globals and the fakes below refer to the local events list, so the real ones
    // are kept here and put back at the end.
    auto spawn = GUI::AppStart::SpawnProcess;
    auto exitProcess = GUI::AppStart::ExitProcess;
    GUI::AppStart::SpawnProcess = [&events](const std::string& exe, const Args& argv) {
        events.push_back("spawn " + exe);
        for (const std::string& arg : argv)
            events.push_back(arg);
        return 0;
    };
    // Unlike the real exit, this fake returns, so the test carries on after RestartIfRequested.
    GUI::AppStart::ExitProcess = [&events](int code) {
        events.push_back("exit " + std::to_string(code));
    };
    SetRestartArguments({"Velmora", "/restart", "-switch", "sw"});
    // Without a request nothing happens.
    GUI::AppStart::RestartIfRequested([&events] { events.push_back("free"); });
    EXPECT_TRUE(events.empty());

    GUI::AppStart::AskRestartQuestion = [](const std::string& text) {
        EXPECT_EQ(text, "Your changes will take effect after a restart. Restart now?");
        return true;
    };
    bool closed = false;
    // The callback stands for closing the main window, and its true means the window did close;
    // only then does the restart count as requested.
    GUI::AppStart::AskRestart([&closed] { return closed = true; });
    GUI::AppStart::CloseForRestart(); // what the queued call runs
    EXPECT_TRUE(closed);
    ASSERT_TRUE(GUI::AppStart::RestartRequested());
    GUI::AppStart::RestartIfRequested([&events] { events.push_back("free"); });
    // The resolved file, so the new process is not called "exe".
    const std::string program = std::filesystem::canonical("/proc/self/exe").string();
    EXPECT_EQ(GUI::AppStart::ProgramPath(), program);
    // Settings are saved before the new process starts, so it reads the current ones, and the old
    // process ends last. The file started is the resolved path, while the first argument keeps the
    // name the program was called with.
    EXPECT_EQ(events, (Args{"free", "spawn " + program, "Velmora", "/restart", "-switch", "sw",
                            "exit 0"}));

    // A spawn hook returns 0 for success or an errno value. A failed start must raise an error
    // instead of going on to the exit.
    GUI::AppStart::SpawnProcess = [](const std::string&, const Args&) { return ENOENT; };
    GUI::AppStart::AskRestart([] { return true; });
    GUI::AppStart::CloseForRestart();
    EXPECT_THROW(GUI::AppStart::RestartIfRequested({}), EOSError);
    GUI::AppStart::SpawnProcess = spawn;
    GUI::AppStart::ExitProcess = exitProcess;
}

TEST(AppStartTest, ARestartThatDidNotCloseTheWindowIsNotRequested) {
    GUI::AppStart::AskRestartQuestion = [](const std::string&) { return true; };
    // A window that refuses to close, for example because the user cancels, must leave the program
    // running with no restart pending.
    GUI::AppStart::AskRestart([] { return false; });
    GUI::AppStart::CloseForRestart();
    EXPECT_FALSE(GUI::AppStart::RestartRequested());
    GUI::AppStart::AskRestartQuestion = [](const std::string&) { return false; };
    bool called = false;
    GUI::AppStart::AskRestart([&called] { return called = true; });
    EXPECT_FALSE(called);
}

TEST(AppStartTest, SecretsOfTheSwitchAndRouterOptionsAreWipedFromArgv) {
    const std::vector<std::pair<Args, Args>> cases = {
        {{"Velmora", "-switch:10.0.0.1:2:topsecret"}, {"Velmora", "-switch:" + std::string(20, '*')}},
        {{"Velmora", "/ROUTER", "gw:1:hidden", "-x"}, {"Velmora", "/ROUTER", "***********", "-x"}},
        {{"Velmora", "-switch", "-router:a"}, {"Velmora", "-switch", "-router:*"}},
        {{"Velmora", "plain", "-other:keep"}, {"Velmora", "plain", "-other:keep"}},
    };
    for (const auto& [given, expected] : cases) {
        SCOPED_TRACE(given[1]);
        // The wipe writes into the strings in place, so it needs a writable copy. The copy must
        // not grow or be reassigned after argv has taken its pointers.
        std::vector<std::string> storage = given;
        std::vector<char*> argv;
        for (std::string& arg : storage)
            argv.push_back(arg.data());
        GUI::AppStart::WipeSecretArguments(int(argv.size()), argv.data());
        Args after;
        for (char* arg : argv)
            after.emplace_back(arg);
        EXPECT_EQ(after, expected);
    }
}

TEST(AppStartTest, TranslatorCopiesWithoutATableAndSelectsOnlyKnownLanguages) {
    // With no table installed, Translate hands back the text it was given.
    GUI::AppStart::InstallTranslator(nullptr, "Velmora");
    EXPECT_EQ(GUI::AppStart::Translate("Clear"), "Clear");
    GUI::AppStart::SelectLanguage("Deutsch"); // no table: nothing happens
    TLanguage& language = Common::Lang::Language();
    // The table is a shared object, so the test compares with the language current before the
    // calls rather than with a fixed name, and unhooks the table at the end.
    GUI::AppStart::InstallTranslator(&language, "Velmora");
    const std::string before = language.CurrentLanguage();
    GUI::AppStart::SelectLanguage("Klingon");
    EXPECT_EQ(language.CurrentLanguage(), before);
    GUI::AppStart::SelectLanguage("");
    EXPECT_EQ(language.CurrentLanguage(), before);
    GUI::AppStart::InstallTranslator(nullptr, "Velmora");
}

TEST(AppStartTest, StartupLanguageReadsTheGeneralSettingsAndHandsThemOver) {
    TestSupport::TTempDir dir;
    ::setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    // The settings paths follow XDG_CONFIG_HOME, set just above, which keeps the test away from
    // the user's own files.
    const std::string general = GUI::Common::GeneralSettingsFileName();
    EXPECT_EQ(general, dir.Path() + "/Larkmoor/Velmora/Velmora.cfg");
    EXPECT_EQ(GUI::Common::SettingsFileName(), dir.Path() + "/Larkmoor/Velmora/Velmora.xml");
    EXPECT_EQ(GUI::Common::SettingsFileWithExtension(".dbm"),
              dir.Path() + "/Larkmoor/Velmora/Velmora.dbm");
    {
        TXMLIniFile ini(general);
        // A language the table does not know, so loading the settings does not switch the language
        // for later tests.
        ini.WriteString("General", "Language", "Klingon");
        ini.WriteString("General", "Marker", "read at start");
        ini.UpdateFile();
    }
    GUI::Common::LoadStartupLanguage();
    TestSupport::WriteFile(general, "garbage"); // the object was read before
    // The file is garbage by now, so the marker can only come from the object parsed at start; the
    // window takes that object over instead of reading the file a second time.
    std::unique_ptr<TXMLIniFile> taken = GUI::Common::TakeGeneralSettings();
    EXPECT_EQ(taken->ReadString("General", "Marker", ""), "read at start");

    // Unreadable at start: swallowed; the window's open reports it and starts from defaults.
    std::vector<std::string> errors;
    GUI::Common::ReportError = [&errors](const std::string& text) { errors.push_back(text); };
    GUI::Common::LoadStartupLanguage();
    taken = GUI::Common::TakeGeneralSettings();
    // Two reads of the broken file give one report, so the user is not told twice.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(taken->ReadString("General", "Marker", "default"), "default");
    // The unreadable file is kept under a new name, so starting from defaults does not destroy its
    // content.
    EXPECT_TRUE(std::filesystem::exists(general + ".bad"));
    // The hook refers to the local errors list and must not outlive it.
    GUI::Common::ReportError = nullptr;
}

} // namespace
