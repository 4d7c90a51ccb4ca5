#include "Common.Config.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>

#include <fcntl.h>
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

// Temporary copies that a killed save left behind go with the next save; a young one may be
// another instance's save in progress, and other files' copies are not ours.
TEST(CommonConfigTest, SaveRemovesStaleTemporaryCopiesOfTheSameFile) {
    TestSupport::TTempDir dir;
    const std::string path = dir.File("Velmora.xml");
    struct Case {
        std::string name;
        bool old;
        bool removed;
    };
    const std::vector<Case> cases = {
        {"Velmora.xml.tmpAb12Cd", true, true},
        {"Velmora.xml.tmpXy34Zw", false, false},
        {"Velmora.xml.tmpshort", true, false},
        {"Velmora.xml.tmpAb12Cd.bak", true, false},
        {"Other.xml.tmpAb12Cd", true, false},
        {"Velmora.xml.bak", true, false},
    };
    for (const Case& c : cases) {
        TestSupport::WriteFile(dir.File(c.name), "<Configuration/>");
        if (c.old) {
            const timespec times[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, dir.File(c.name).c_str(), times, 0), 0);
        }
    }
    TXMLIniFile ini(path);
    ini.WriteString("Window", "Width", "960");
    ini.UpdateFile();
    for (const Case& c : cases) {
        struct stat st {};
        EXPECT_EQ(::stat(dir.File(c.name).c_str(), &st) != 0, c.removed) << c.name;
    }
    EXPECT_EQ(TXMLIniFile(path).ReadString("Window", "Width", ""), "960");
}

// The keys are found through an index; what it finds must be what a walk of the document finds,
// also after erasing and deleting, and with names that occur twice in a hand-edited file.
TEST(CommonConfigTest, LookupsFollowTheDocumentThroughChanges) {
    TestSupport::TTempDir dir;
    const std::string path = dir.File("Velmora.xml");
    TestSupport::WriteFile(path, "<Configuration>"
                                 "<A><K>first</K><K>second</K><L>l</L></A>"
                                 "<A><K>later section</K><M>m</M></A>"
                                 "</Configuration>");
    TXMLIniFile ini(path);
    EXPECT_EQ(ini.ReadString("A", "K", ""), "first");
    EXPECT_EQ(ini.ReadString("A", "M", "none"), "none");
    ini.DeleteKey("A", "K");
    EXPECT_EQ(ini.ReadString("A", "K", ""), "second");
    ini.WriteString("A", "K", "rewritten");
    EXPECT_EQ(ini.ReadString("A", "K", ""), "rewritten");
    ini.WriteString("A", "N", "new");
    EXPECT_EQ(ini.ReadString("A", "N", ""), "new");
    ini.EraseSection("A");
    EXPECT_EQ(ini.ReadString("A", "K", ""), "later section");
    EXPECT_EQ(ini.ReadString("A", "N", "gone"), "gone");
    ini.EraseSection("A");
    EXPECT_EQ(ini.ReadString("A", "K", "gone"), "gone");
    ini.WriteString("A", "K", "again");
    ini.WriteString("B", "K", "b");
    EXPECT_EQ(ini.ReadString("A", "K", ""), "again");
    EXPECT_EQ(ini.ReadString("B", "K", ""), "b");
    std::vector<std::string> sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections, (std::vector<std::string>{"A", "B"}));
}

// Reads, writes and deletions in random order, with names that repeat in the file, find what a
// walk of the section in document order finds: the first key of the name.
TEST(CommonConfigTest, LookupsAgreeWithAWalkOfTheSection) {
    TestSupport::TTempDir dir;
    const std::string path = dir.File("Velmora.xml");
    std::mt19937 random(79);
    auto name = [&] { return "K" + std::to_string(random() % 12); };
    for (bool repeated : {false, true}) {
        SCOPED_TRACE(repeated ? "names repeat" : "names are unique");
        std::string xml = "<Configuration><A>";
        for (int i = 0; i < 40; ++i) {
            const std::string tag = repeated ? name() : "K" + std::to_string(i);
            xml += "<" + tag + ">v" + std::to_string(i) + "</" + tag + ">";
        }
        TestSupport::WriteFile(path, xml + "</A></Configuration>");
        TXMLIniFile ini(path);
        auto walked = [&](const std::string& key) {
            std::vector<std::string> keys, values;
            ini.ReadSection("A", keys);
            ini.ReadSectionValues("A", values);
            for (size_t i = 0; i < keys.size(); ++i)
                if (keys[i] == key)
                    return values[i];
            return std::string("absent");
        };
        for (int step = 0; step < 2000; ++step) {
            // Mostly the next key in order, as loads read, else any key.
            const std::string key = step % 5 ? "K" + std::to_string(step % 45) : name();
            switch (random() % 8) {
            case 0:
                ini.WriteString("A", key, "w" + std::to_string(step));
                break;
            case 1:
                ini.DeleteKey("A", key);
                break;
            default:
                break;
            }
            ASSERT_EQ(ini.ReadString("A", key, "absent"), walked(key)) << key << " at " << step;
        }
    }
}

// A count is cut at the other keys of its section, so a damaged one cannot drive a long load.
TEST(CommonConfigTest, CountsAreBoundByTheKeysPresent) {
    struct Case {
        const char* count;
        int32_t otherKeys;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"2147483647", 0, 0}, {"2147483647", 3, 3}, {"-2147483648", 3, 0}, {"2", 5, 2},
        {"x", 5, 0},          {"", 5, 0},           {"99999999999", 5, 0},
    };
    TestSupport::TTempDir dir;
    for (const Case& c : cases) {
        TXMLIniFile ini(dir.File("Velmora.xml"));
        ini.WriteString("List", "Count", c.count);
        for (int32_t i = 0; i < c.otherKeys; ++i)
            ini.WriteString("List", "Item" + std::to_string(i), "v");
        EXPECT_EQ(ini.ReadCount("List", "Count"), c.expected) << c.count << " " << c.otherKeys;
        EXPECT_EQ(ini.ReadCount("Missing", "Count"), 0);
    }
}
