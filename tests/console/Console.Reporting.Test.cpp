#include "Common.CmdLine.h"
#include "Console.Reporting.h"
#include "ReportingFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace VelmoraCli;

namespace {

std::string table(const TMappingTree& tree, const std::vector<std::string>& params,
                  const TShownColumns& shown) {
    TLimitColumns filter;
    filter.ParseColumnOption(params);
    std::ostringstream out;
    PrintTable(tree, filter, shown, out);
    return out.str();
}

} // namespace

TEST(ConsoleReportingTest, ColumnOptionKeepsTheUsersOrder) {
    TLimitColumns filter;
    filter.ParseColumnOption({"-switch:x", "/column:MAC address, port id,,\tPort ID"});
    EXPECT_EQ(filter.Names, (std::vector<std::string>{"MAC address", "port id", "", "Port ID"}));
    int32_t position = 0;
    EXPECT_TRUE(filter.AcceptColumn("Port ID", position));
    EXPECT_EQ(position, 1);
    EXPECT_FALSE(filter.AcceptColumn("Speed", position));
    TLimitColumns all;
    position = 7;
    EXPECT_TRUE(all.AcceptColumn("Speed", position));
    EXPECT_EQ(position, 7);
}

TEST(ConsoleReportingTest, TableShowsTheColumnsOfTheRun) {
    auto tree = ReportingFixture::MakeTree();
    const std::string plain = table(*tree, {}, {});
    EXPECT_EQ(plain.find("IP address"), std::string::npos);
    EXPECT_EQ(plain.find("Hostname"), std::string::npos);
    EXPECT_EQ(plain.find("LLDP"), std::string::npos);
    EXPECT_EQ(plain.find("Device type"), std::string::npos);
    EXPECT_NE(plain.find("MAC VLAN"), std::string::npos);
    const std::string resolved = table(*tree, {}, {true, true, true});
    EXPECT_NE(resolved.find("printer.local"), std::string::npos);
    EXPECT_NE(resolved.find("core-sw"), std::string::npos);
    EXPECT_EQ(resolved.find("Switch"), std::string::npos);
}

TEST(ConsoleReportingTest, TableLayout) {
    auto tree = ReportingFixture::MakeTree();
    EXPECT_EQ(table(*tree, {"/column:MAC address, port id"}, {}),
              "\n"
              "      MAC address Port ID \n"
              "================= ======= \n"
              "AA-BB-CC-00-11-22     256 \n"
              "00-1A-2B-3C-4D-01       1 \n"
              "00-1A-2B-3C-4D-5E         \n"
              "                        2 \n");
    tree->RepeatPortCells = true;
    EXPECT_EQ(table(*tree, {"/column:Port ID,Hostname"}, {true, true, false}),
              "\n"
              "Port ID      Hostname \n"
              "======= ============= \n"
              "    256               \n"
              "      1               \n"
              "      1 printer.local \n"
              "      2               \n");
    // Names that match no column give empty header and rule lines and no rows.
    EXPECT_EQ(table(*tree, {"/column:nothing"}, {}), "\n\n\n");
}

TEST(ConsoleReportingTest, DeviceTextCannotDriveTheTerminal) {
    const struct {
        const char* name;
        std::string text;
        std::string shown;
    } cases[] = {
        {"C0 and DEL", "ok \x1b[2Jx\x07\x7f\r\n\t", "ok ?[2Jx?????"},
        {"C1 as UTF-8", "caf\xC3\xA9 \xC2\x9B" "1m", "caf\xC3\xA9 ?1m"},
        {"raw C1 byte", "a\x9B" "31mb", "a?31mb"},
        {"cut sequence", "a\xE2\x82", "a??"},
        {"overlong ESC", "\xC0\x9B", "??"},
        {"surrogate", "\xED\xA0\x80", "?"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"four bytes kept", "\xF0\x9F\x98\x80 \xE2\x82\xAC", "\xF0\x9F\x98\x80 \xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TerminalSafe(c.text), c.shown);
    }
    auto tree = ReportingFixture::MakeTree();
    tree->Find({TGUID{}, 256})->IfDescr = "evil\x1b]0;title\x07";
    EXPECT_NE(table(*tree, {"/column:Port name"}, {}).find("evil?]0;title?"), std::string::npos);
}

TEST(ConsoleReportingTest, ColumnsLineUpByDisplayWidth) {
    const struct {
        const char* text;
        size_t width;
    } cases[] = {
        {"", 0},           {"Port 1", 6},          {"Порт 1", 6},     {"ポート 1", 8},
        {"交换机", 6},     {"\xEF\xBC\xA1", 2}, {"\xEF\xBD\xA1", 1}, {"포트", 4},
        {"\xF0\x9F\x98\x80", 2}, {"\xF0\xA0\x80\x80", 2}, {"\xE2\x82\xAC", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DisplayWidth(c.text), c.width);
    }
    auto tree = ReportingFixture::MakeTree();
    tree->Find({TGUID{}, 256})->IfDescr = "Восходящий порт";
    tree->Find({TGUID{}, 1})->IfDescr = "アップリンク";
    tree->Find({TGUID{}, 2})->IfDescr = "Порт";
    const std::string text = table(*tree, {"/column:Port name,Port ID"}, {});
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    size_t count = 0;
    while (std::getline(lines, line)) {
        SCOPED_TRACE(line);
        EXPECT_EQ(DisplayWidth(line), 15u + 1 + 7 + 1);
        ++count;
    }
    EXPECT_GE(count, 5u);
    EXPECT_NE(text.find("\n   アップリンク       1 \n"), std::string::npos);
}

TEST(ConsoleReportingTest, ReportFileFollowsTheExtension) {
    TestSupport::TTempDir dir;
    const struct {
        const char* name;
        const char* starts;
    } cases[] = {
        {"r.xml", "\xEF\xBB\xBF<?xml"}, {"r.CSV", "Switch hostname: sw / Router hostname: rt"},
        {"r.HTML", "<!DOCTYPE html>"},  {"r.htm", "<!DOCTYPE html>"},
        {"r.txt", "\xEF\xBB\xBFSwitch"}, {"r.json", "{"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tree = ReportingFixture::MakeTree();
        tree->OnAcceptColumn = [](const std::string&, int32_t&) { return true; };
        WriteReportFile(*tree, dir.File(c.name), "sw", "rt");
        EXPECT_TRUE(TestSupport::ReadFile(dir.File(c.name)).starts_with(c.starts));
    }
    for (const char* name : {"r.pdf", "noext", "dir.v2/noext"}) {
        SCOPED_TRACE(name);
        auto tree = ReportingFixture::MakeTree();
        try {
            WriteReportFile(*tree, dir.File(name), "sw", "");
            ADD_FAILURE();
        } catch (const EParameterProblem& e) {
            EXPECT_EQ(e.Message, std::string("Unknown file type to write: ") +
                                     (std::string(name) == "r.pdf" ? ".pdf" : ""));
        }
        EXPECT_EQ(tree->Caption, "Switch hostname: sw");
    }
}
