// The program itself: what other users' process listings see of its command line.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string commandLineOf(pid_t pid) {
    std::string text = TestSupport::ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
    for (char& c : text)
        if (c == '\0')
            c = ' ';
    return text;
}

TEST(VelmoraProgramGui, ConnectionStringsAreBlankedInTheProcessListing) {
    TestSupport::TTempDir dir;
    // Version 5 is refused before anything is sent; the error box keeps the program up.
    TestSupport::TChildProcess program(
        {VELMORA_GUI_BINARY, "-switch:127.0.0.1:5:supersecret", "-router", "127.0.0.1:2:hidden"},
        dir.File("log.txt"),
        {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + dir.Path(), "XDG_RUNTIME_DIR=" + dir.Path()});
    ASSERT_TRUE(TestSupport::WaitUntil(
        [&] { return commandLineOf(program.Pid()).find('*') != std::string::npos; }));
    const std::string shown = commandLineOf(program.Pid());
    EXPECT_EQ(shown.find("supersecret"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("hidden"), std::string::npos) << shown;
    EXPECT_NE(shown.find("-switch:"), std::string::npos) << shown;
    EXPECT_TRUE(program.Running());
    program.Stop();
}

} // namespace
