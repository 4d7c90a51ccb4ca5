#include "OSUtil.h"

#include "Common.Install.Linux.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets an environment variable for the scope of a test.
class TScopedEnv {
public:
    TScopedEnv(const char* name, const std::string& value) : m_name(name) {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~TScopedEnv() {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    std::string m_old;
};

std::unique_ptr<TOSUtil> platform() {
    return OSUtil::CreatePlatformOSUtil();
}

} // namespace

TEST(OSUtilTest, DataFolderFollowsXdgConfigHome) {
    TestSupport::TTempDir dir;
    std::string base = dir.File("config/nested");
    TScopedEnv env("XDG_CONFIG_HOME", base + "/");
    auto os = platform();
    EXPECT_EQ(os->GetAppDataFolder(), base);
    struct stat info {};
    ASSERT_EQ(stat(base.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    std::string folder;
    os->GetUserDataFolder(folder, "Larkmoor", "Velmora");
    EXPECT_EQ(folder, base + "/Larkmoor/Velmora");
    EXPECT_FALSE(std::filesystem::exists(folder)) << "only the base folder is made";
    os->GetUserDataFolder(folder, "Larkmoor", "");
    EXPECT_EQ(folder, base + "/Larkmoor");
    os->GetUserDataFolder(folder, "", "");
    EXPECT_EQ(folder, base);

    TScopedEnv relative("XDG_CONFIG_HOME", "relative/path");
    TScopedEnv home("HOME", dir.File("home"));
    EXPECT_EQ(os->GetAppDataFolder(), dir.File("home") + "/.config");
}

TEST(OSUtilTest, ColourHelpers) {
    EXPECT_EQ(TOSUtil::ColorToHex(0x0078D4), "#0078d4");
    EXPECT_EQ(TOSUtil::ColorToHex(0xFF000001), "#000001");
    EXPECT_EQ(TOSUtil::AccentSourceName(asHighContrast), "high-contrast");
    EXPECT_EQ(TOSUtil::AccentSourceName(asDefault), "default");
    EXPECT_EQ(TOSUtil::AccentSourceName(asKdeGlobals), "kde-globals");
    EXPECT_NEAR(TOSUtil::ContrastRatio(0xFFFFFF, 0x000000), 21.0, 1e-9);
    EXPECT_NEAR(TOSUtil::RelativeLuminance(0xFFFFFF), 1.0, 1e-9);

    // White on a light background darkens until the contrast suffices, within 20 steps.
    uint32_t darkened = TOSUtil::AdjustForContrast(0xFFFFFF, false);
    EXPECT_GE(TOSUtil::ContrastRatio(darkened, 0xF0F0F0), 3.0);
    EXPECT_LT(TOSUtil::ContrastRatio(darkened, 0xF0F0F0), 3.5);
    // A colour with enough contrast stays as it is.
    EXPECT_EQ(TOSUtil::AdjustForContrast(0x000000, false), 0x000000u);
    // Lightening a dark colour far from the target: at most 20 steps of 0.04 lightness.
    uint32_t lightened = TOSUtil::AdjustForContrast(0x000000, true);
    EXPECT_GE(TOSUtil::ContrastRatio(lightened, 0x2B2B2B), 3.0);
    uint32_t yellow = TOSUtil::AdjustForContrast(0xFFFF00, false);
    EXPECT_NE(yellow, 0xFFFF00u);
    EXPECT_EQ((yellow >> 16) & 0xFF, (yellow >> 8) & 0xFF) << "the hue is kept";
    EXPECT_EQ(yellow & 0xFF, 0u);

    TAccentColors colors;
    std::vector<std::string> log;
    EXPECT_FALSE(platform()->GetAccentColors(colors, &log));
    EXPECT_EQ(colors.Source, asDefault);
    EXPECT_EQ(colors.Accent, 0x0078D4u);
    EXPECT_EQ(colors.OnLight, TOSUtil::AdjustForContrast(0x0078D4, false));
    EXPECT_EQ(colors.OnDark, TOSUtil::AdjustForContrast(0x0078D4, true));
    EXPECT_EQ(log, std::vector<std::string>{"default: #0078d4"});
}

TEST(OSUtilTest, SystemFacts) {
    auto os = platform();
    TestSupport::TTempDir dir;
    EXPECT_TRUE(os->IsFolderWritable(dir.Path()));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    EXPECT_FALSE(os->IsFolderWritable(dir.File("missing")));

    TestSupport::WriteFile(dir.File("data.bin"), std::string(1234, 'x'));
    TDateTime created = 0, written = 0;
    uint64_t size = 0;
    ASSERT_TRUE(os->GetFileInfo(dir.File("data.bin"), created, written, size));
    EXPECT_EQ(size, 1234u);
    EXPECT_NEAR(written, DateTime::Now(), 1.0 / 24 / 60);
    EXPECT_FALSE(os->GetFileInfo(dir.File("missing"), created, written, size));

    uint64_t freeBytes = 0, totalBytes = 0;
    EXPECT_TRUE(os->GetDiskSpace(dir.Path(), freeBytes, totalBytes));
    EXPECT_GT(totalBytes, 0u);
    EXPECT_LE(freeBytes, totalBytes);
    EXPECT_FALSE(os->GetDiskSpace(dir.File("missing"), freeBytes, totalBytes));
    uint64_t available = 0, total = 0;
    EXPECT_TRUE(os->GetMemoryStatus(available, total));
    EXPECT_GT(total, 0u);
    EXPECT_LE(available, total);

    EXPECT_EQ(os->IsAdministrator(), geteuid() == 0);
    EXPECT_FALSE(os->GetUserName().empty());
    EXPECT_FALSE(os->GetComputerName().empty());
    {
        TScopedEnv c("LC_ALL", "C"); // the C locale's week starts on Sunday
        EXPECT_EQ(os->GetFirstDayOfWeek(), 7);
    }

    TScopedEnv env("VELMORA_TEST_VALUE", "v");
    EXPECT_EQ(
        os->ExpandEnvironment("a%VELMORA_TEST_VALUE%b ${VELMORA_TEST_VALUE} $VELMORA_TEST_VALUE."),
        "avb v v.");
    EXPECT_EQ(os->ExpandEnvironment("%NO_SUCH_VARIABLE_X% 100% $"), "%NO_SUCH_VARIABLE_X% 100% $");
}

// A stub xdg-open on PATH records the arguments it got, one per line after their count.
class OSUtilOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::WriteFile(m_dir.File("xdg-open"),
                               "#!/bin/sh\n{ echo \"$#\"; printf '%s\\n' \"$@\"; } >> \"" +
                                   m_dir.File("calls") + "\"\n");
        chmod(m_dir.File("xdg-open").c_str(), 0755);
        m_path = std::make_unique<TScopedEnv>("PATH", m_dir.Path() + ":" + std::getenv("PATH"));
    }
    std::string Calls() {
        return std::filesystem::exists(m_dir.File("calls"))
                   ? TestSupport::ReadFile(m_dir.File("calls"))
                   : "";
    }
    TestSupport::TTempDir m_dir;
    std::unique_ptr<TScopedEnv> m_path;
};

TEST_F(OSUtilOpenTest, OpenDocumentPassesOneArgument) {
    auto os = platform();
    EXPECT_TRUE(os->OpenDocument("https://example.com/a b?x=1;y=$(id)"));
    EXPECT_EQ(Calls(), "1\nhttps://example.com/a b?x=1;y=$(id)\n");
    for (const char* refused : {"-x", "--help", "", "javascript:alert(1)", "file:///etc/passwd",
                                "ftp://host/file", "no such file here"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(os->OpenDocument(refused));
    }
    EXPECT_EQ(Calls(), "1\nhttps://example.com/a b?x=1;y=$(id)\n") << "nothing else was started";

    TestSupport::WriteFile(m_dir.File("report one.txt"), "r");
    EXPECT_TRUE(os->OpenDocument(m_dir.File("report one.txt")));
    EXPECT_TRUE(os->OpenDocument("MAILTO:someone@example.com"));
    EXPECT_TRUE(os->ShowInExplorer(m_dir.File("report one.txt")));
    EXPECT_EQ(Calls(), "1\nhttps://example.com/a b?x=1;y=$(id)\n1\n" +
                           m_dir.File("report one.txt") + "\n1\nMAILTO:someone@example.com\n1\n" +
                           m_dir.Path() + "\n");
}

TEST(OSUtilTest, RestartSelfStartsAgainWithRestartFirst) {
    TestSupport::TTempDir dir;
    std::string out = dir.File("args");
    int status = TestSupport::RunCommand({"env", "VELMORA_PROBE_OUT=" + out,
                                          VELMORA_FOUNDATION_PROBE, "restart", "/RESTART",
                                          "a file with blanks.txt", "\"quoted\"", "-x"});
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        return std::filesystem::exists(out) &&
               TestSupport::ReadFile(out).find("-x") != std::string::npos;
    }));
    EXPECT_EQ(TestSupport::ReadFile(out),
              "/restart\nrestart\na file with blanks.txt\n\"quoted\"\n-x\n");
}

static bool heldByOthers(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
}

TEST(OSUtilTest, InstallLocksAreSeenFromAnotherProcess) {
    TestSupport::TTempDir dir;
    std::string runtime = dir.File("run");
    mkdir(runtime.c_str(), 0700);
    TScopedEnv env("XDG_RUNTIME_DIR", runtime);
    std::string name = "VelmoraTest-" + std::to_string(getpid());
    std::string local = TInstallMutex::LocalPath(name), global = TInstallMutex::GlobalPath(name);
    EXPECT_EQ(local, runtime + "/" + name + ".lock");
    EXPECT_EQ(global, "/tmp/" + name + ".lock");
    {
        std::string out = dir.File("ready");
        TestSupport::TChildProcess holder(
            {VELMORA_FOUNDATION_PROBE, "hold-lock", name}, {},
            {"VELMORA_PROBE_OUT=" + out, "XDG_RUNTIME_DIR=" + runtime});
        ASSERT_TRUE(TestSupport::WaitUntil([&] {
            return std::filesystem::exists(out) && TestSupport::ReadFile(out) == "ready\n";
        }));
        EXPECT_TRUE(heldByOthers(local));
        EXPECT_TRUE(heldByOthers(global));
        {
            TInstallMutex second(name); // a second instance shares the locks
            EXPECT_GE(second.LocalHandle, 0);
            EXPECT_GE(second.GlobalHandle, 0);
        }
        holder.Stop();
    }
    EXPECT_FALSE(heldByOthers(local));
    EXPECT_FALSE(heldByOthers(global));
    unlink(global.c_str());
}
