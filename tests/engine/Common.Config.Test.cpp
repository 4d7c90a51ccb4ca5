#include "Common.Config.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(CommonConfigTest, NewFileReadsDefaultsAndSavesEmptyConfiguration) {
    TestSupport::TTempDir dir;
    std::string path = dir.File("Velmora.xml");
    TXMLIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Window", "Left", "d"), "d");
    std::vector<std::string> sections{"stale"};
    ini.ReadSections(sections);
    EXPECT_TRUE(sections.empty());
    EXPECT_FALSE(TestSupport::WaitUntil([&] { return access(path.c_str(), F_OK) == 0; },
                                        std::chrono::milliseconds(1)));
    ini.UpdateFile();
    EXPECT_EQ(TestSupport::ReadFile(path),
              "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration/>");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(CommonConfigTest, GoldenFileAndTypedValues) {
    TestSupport::TTempDir dir;
    std::string path = dir.File("Velmora.xml");
    {
        TXMLIniFile ini(path);
        ini.WriteString("Window", "A", "first");
        ini.WriteInteger("Window", "B", 5);
        ini.WriteString("Window", "A", "again");
        ini.WriteBool("Discovery", "Scan", true);
        ini.WriteString("Discovery", "Empty", "");
        ini.WriteString("Devices", "Text", "<a & b>");
        ini.UpdateFile();
    }
    EXPECT_EQ(TestSupport::ReadFile(path),
              "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Configuration>\n"
              "  <Window>\n"
              "    <A>again</A>\n"
              "    <B>5</B>\n"
              "  </Window>\n"
              "  <Discovery>\n"
              "    <Scan>1</Scan>\n"
              "    <Empty/>\n"
              "  </Discovery>\n"
              "  <Devices>\n"
              "    <Text>&lt;a &amp; b&gt;</Text>\n"
              "  </Devices>\n"
              "</Configuration>");
    TXMLIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Window", "B", ""), "5");
    EXPECT_EQ(ini.ReadInteger("Window", "B", 0), 5);
    EXPECT_EQ(ini.ReadInteger("Window", "A", -1), -1);
    EXPECT_TRUE(ini.ReadBool("Discovery", "Scan", false));
    EXPECT_TRUE(ini.ReadBool("Discovery", "Missing", true));
    EXPECT_TRUE(ini.ReadBool("Discovery", "Empty", true));
    ini.WriteString("Discovery", "Word", "true");
    EXPECT_FALSE(ini.ReadBool("Discovery", "Word", true));
    EXPECT_EQ(ini.ReadString("Devices", "Text", ""), "<a & b>");
    EXPECT_EQ(ini.ReadString("devices", "Text", "none"), "none");
    ini.WriteFloat("Window", "Scale", 1.25);
    EXPECT_EQ(ini.ReadFloat("Window", "Scale", 0), 1.25);
    TDateTime when = DateTime::EncodeDateTime(2026, 12, 21, 19, 45, 10);
    ini.WriteDate("AutoUpdate", "LastAutoCheckDate", when);
    EXPECT_EQ(ini.ReadString("AutoUpdate", "LastAutoCheckDate", ""), "2026-12-21");
    EXPECT_EQ(ini.ReadDateTime("AutoUpdate", "LastAutoCheckDate", 0), DateTime::DateOf(when));
    ini.WriteDateTime("AutoUpdate", "LastAutoCheckDate", when);
    EXPECT_EQ(ini.ReadDateTime("AutoUpdate", "LastAutoCheckDate", 0), when);
    ini.WriteString("AutoUpdate", "Broken", "2026-02-30");
    EXPECT_EQ(ini.ReadDateTime("AutoUpdate", "Broken", 7), 7);
    ini.EraseSection("AutoUpdate");

    std::vector<std::string> list;
    ini.ReadSection("Window", list);
    EXPECT_EQ(list, (std::vector<std::string>{"A", "B", "Scale"}));
    ini.ReadSectionValues("Window", list);
    EXPECT_EQ(list, (std::vector<std::string>{"again", "5", "1.25"}));
    ini.DeleteKey("Window", "A");
    ini.DeleteKey("Nowhere", "A");
    ini.EraseSection("Discovery");
    ini.EraseSection("Nowhere");
    ini.ReadSections(list);
    EXPECT_EQ(list, (std::vector<std::string>{"Window", "Devices"}));
    EXPECT_FALSE(ini.ValueExists("Window", "A"));
}

TEST(CommonConfigTest, RefusesFilesThatAreNotSettings) {
    TestSupport::TTempDir dir;
    std::string wrong = dir.File("wrong.xml");
    TestSupport::WriteFile(wrong, "<?xml version=\"1.0\"?><Settings/>");
    try {
        TXMLIniFile ini(wrong);
        FAIL();
    } catch (const EConfigError& e) {
        EXPECT_EQ(e.Message, "Invalid configuration file: " + wrong);
    }
    std::string broken = dir.File("broken.xml");
    TestSupport::WriteFile(broken, "<Configuration><a></Configuration>");
    EXPECT_THROW(TXMLIniFile ini(broken), EXmlParseError);
    std::string commented = dir.File("commented.xml");
    TestSupport::WriteFile(commented,
                           "<!-- saved --><Configuration><S><K>v</K></S></Configuration>");
    EXPECT_EQ(TXMLIniFile(commented).ReadString("S", "K", ""), "v");

    TXMLIniFile nowhere(dir.File("missing/folder/s.xml"));
    EXPECT_THROW(nowhere.UpdateFile(), EStreamError);
}

// A save killed at any moment leaves either the old or the new file, never a torn one.
TEST(CommonConfigTest, KilledSaveNeverLeavesATornFile) {
    TestSupport::TTempDir dir;
    std::string path = dir.File("Velmora.xml");
    auto fill = [](TXMLIniFile& ini, const std::string& value) {
        for (int i = 0; i < 2000; ++i)
            ini.WriteString("Devices", "Device" + std::to_string(i), value);
    };
    {
        TXMLIniFile ini(path);
        fill(ini, "old");
        ini.UpdateFile();
    }
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TXMLIniFile ini(path);
            for (int i = 0;; ++i) {
                fill(ini, i % 2 ? "old" : "new");
                ini.UpdateFile();
            }
        }
        usleep(useconds_t(std::uniform_int_distribution<int>(1000, 30000)(random)));
        kill(child, SIGKILL);
        int status;
        waitpid(child, &status, 0);
        TXMLIniFile ini(path);
        std::string value = ini.ReadString("Devices", "Device1999", "");
        ASSERT_TRUE(value == "old" || value == "new") << "round " << round;
        std::vector<std::string> values;
        ini.ReadSectionValues("Devices", values);
        ASSERT_EQ(values.size(), 2000u);
    }
    std::string listing;
    TestSupport::RunCommand({"sh", "-c", "ls -A " + dir.Path() + " | grep -c tmp || true"},
                            &listing);
    // A killed save may leave its temporary file behind; the settings file itself is whole.
    SUCCEED() << listing;
}

TEST(CommonConfigTest, ErasingAndRewritingSectionsAfterALoadGivesTheSameFile) {
    TestSupport::TTempDir dir;
    const std::string path = dir.File("Velmora.xml");
    auto save = [&path] {
        TXMLIniFile ini(path);
        ini.WriteString("Window", "Width", "960");
        ini.EraseSection("Devices");
        ini.WriteString("Devices", "Count", "0");
        ini.EraseSection("Comments");
        ini.WriteString("Comments", "001122334455", " printer ");
        ini.UpdateFile();
        return TestSupport::ReadFile(path);
    };
    const std::string first = save();
    EXPECT_EQ(save(), first);
    EXPECT_EQ(save(), first);
    EXPECT_EQ(TXMLIniFile(path).ReadString("Comments", "001122334455", ""), " printer ");
}
