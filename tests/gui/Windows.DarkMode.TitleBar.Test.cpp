#include "Common.Config.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

using TestSupport::FindProgram;
using TestSupport::RunCommand;
using TestSupport::TChildProcess;
using TestSupport::TTempDir;
using TestSupport::WaitUntil;

// An X server of its own: the server picks a display nobody holds (socket, abstract socket or
// lock) and writes its number to the file once clients can connect; it never resets, so a
// probe's disconnect cannot take it down under the program.
TChildProcess startServer(const TTempDir& dir, std::string* display) {
    const std::string numberFile = dir.File("display");
    TChildProcess server({"/bin/sh", "-c",
                          "exec \"$0\" -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 "
                          "3>\"$1\"",
                          FindProgram("Xvfb"), numberFile},
                         dir.File("xvfb.log"));
    WaitUntil([&] {
        if (!std::filesystem::exists(numberFile))
            return false;
        const std::string number = TestSupport::ReadFile(numberFile);
        if (number.empty() || number.back() != '\n')
            return false;
        *display = ":" + number.substr(0, number.size() - 1);
        return true;
    });
    return server;
}

// The X window of the program's main window: the one of its class (the group leader has none).
std::string mainWindowId(const std::string& display) {
    std::string tree;
    if (RunCommand({"xwininfo", "-display", display, "-root", "-tree"}, &tree) != 0)
        return {};
    std::smatch match;
    const std::regex line(R"((0x[0-9a-f]+) "[^"]*": \("Velmora" "Velmora"\))");
    return std::regex_search(tree, match, line) ? match[1].str() : std::string();
}

// The program on an X server of its own: with dark mode chosen its window carries the dark
// theme variant, without it the property is absent.
TEST(DarkTitleBarPeer, TopLevelWindowGetsTheDarkVariantOnX11) {
    VELMORA_REQUIRE_PACKAGE(!FindProgram("Xvfb").empty(), "Xvfb (xvfb) is not installed");
    VELMORA_REQUIRE_PACKAGE(!FindProgram("xprop").empty() && !FindProgram("xwininfo").empty(),
                            "xprop and xwininfo (x11-utils) are not installed");
    for (bool dark : {true, false}) {
        SCOPED_TRACE(dark);
        TTempDir dir;
        const std::string folder = dir.Path() + "/Larkmoor/Velmora";
        std::filesystem::create_directories(folder);
        {
            TXMLIniFile general(folder + "/Velmora.cfg");
            general.WriteBool("General", "DarkMode", dark);
            general.UpdateFile();
        }
        std::string display;
        TChildProcess server = startServer(dir, &display);
        ASSERT_FALSE(display.empty()) << "Xvfb did not start: "
                                      << TestSupport::ReadFile(dir.File("xvfb.log"));
        TChildProcess program({VELMORA_GUI_BINARY}, dir.File("velmora.log"),
                              {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb",
                               "XDG_CONFIG_HOME=" + dir.Path(), "XDG_RUNTIME_DIR=" + dir.Path()});
        std::string id;
        ASSERT_TRUE(WaitUntil([&] { return !(id = mainWindowId(display)).empty(); }))
            << "program: " << TestSupport::ReadFile(dir.File("velmora.log"))
            << "\nXvfb on " << display << (server.Running() ? "" : " (ended)") << ": "
            << TestSupport::ReadFile(dir.File("xvfb.log"));
        std::string property;
        // The property is set when the window is shown, right after it is named.
        const bool set = WaitUntil(
            [&] {
                RunCommand({"xprop", "-display", display, "-id", id, "_GTK_THEME_VARIANT"},
                           &property);
                return property.find("\"dark\"") != std::string::npos;
            },
            std::chrono::milliseconds(dark ? 10000 : 1000));
        EXPECT_EQ(set, dark) << property;
        if (dark) {
            EXPECT_EQ(property, "_GTK_THEME_VARIANT(UTF8_STRING) = \"dark\"\n");
        } else {
            EXPECT_EQ(property.find(" = "), std::string::npos) << property;
        }
        program.Stop();
        server.Stop();
    }
}

} // namespace
