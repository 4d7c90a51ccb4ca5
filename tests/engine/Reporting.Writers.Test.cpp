#include "Common.Lang.h"
#include "Common.Reporting.h"
#include "ReportingFixture.h"
#include "Reporting.CSV.h"
#include "Reporting.HTML.h"
#include "Reporting.TXT.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Common::Reporting;
using TestSupport::ReadFile;

namespace {

const bool kRebaseline = std::getenv("VELMORA_REBASELINE") != nullptr;

std::string golden(const std::string& name) {
    return TestSupport::SourceDir() + "/tests/engine/data/reports/" + name;
}

// Compares a written file with its golden copy; VELMORA_REBASELINE=1 rewrites the copy.
void expectGolden(const std::string& written, const std::string& name) {
    if (kRebaseline)
        TestSupport::WriteFile(golden(name), written);
    EXPECT_EQ(written, ReadFile(golden(name))) << "golden file " << name;
}

std::unique_ptr<TMappingTree> fixtureTree() {
    auto tree = ReportingFixture::MakeTree();
    tree->Caption = "Switch hostname: sw1";
    tree->OnAcceptColumn = [](const std::string&, int32_t&) { return true; };
    return tree;
}

std::string csvOf(const std::vector<std::vector<std::string>>& rows, TTextEncoding encoding,
                  const std::string& caption = {}) {
    TMemoryStream stream;
    {
        TCSVReportWriter writer(stream, encoding, ',');
        writer.BeginTable("export", caption);
        writer.WriteHeader(rows.front());
        for (size_t i = 1; i < rows.size(); ++i) {
            writer.BeginRow();
            for (const std::string& cell : rows[i])
                writer.WriteCell(cell);
            writer.EndRow();
        }
        writer.EndTable();
    }
    return stream.Data;
}

} // namespace

TEST(ReportingWritersTest, GoldenReportsOfAFixedResult) {
    auto tree = fixtureTree();
    TestSupport::TTempDir dir;
    tree->SaveToCSV(dir.File("r.csv"));
    tree->SaveToHTML(dir.File("r.htm"));
    tree->SaveToText(dir.File("r.txt"));
    expectGolden(ReadFile(dir.File("r.csv")), "fixture.csv");
    expectGolden(ReadFile(dir.File("r.htm")), "fixture.htm");
    expectGolden(ReadFile(dir.File("r.txt")), "fixture.txt");
}

TEST(ReportingWritersTest, CsvQuotesCellsThatNeedIt) {
    const struct {
        const char* cell;
        const char* written;
    } cases[] = {
        {"Gi0/1", "Gi0/1"},
        {"Port 1", "\"Port 1\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"a,b", "\"a,b\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"", ""},
        {"=cmd|' /C calc'!A0", "\"'=cmd|' /C calc'!A0\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1+1", "'+1+1"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"\rx", "\"'\rx\""},
        {"-", "'-"},
        {"-42", "-42"},
        {"-1.5", "-1.5"},
        {"a=b", "a=b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(csvOf({{"H"}, {c.cell}}, teSystem),
                  std::string("\"H\"\r\n") + c.written + "\r\n\r\n");
    }
}

TEST(ReportingWritersTest, CsvStartsWithTheMarkOfItsEncoding) {
    const std::vector<std::vector<std::string>> rows = {{"A", "B"}, {"1", "2"}};
    EXPECT_EQ(csvOf(rows, teSystem), "\"A\",\"B\"\r\n1,2\r\n\r\n");
    EXPECT_EQ(csvOf(rows, teUTF8), "\xEF\xBB\xBF\r\n\"A\",\"B\"\r\n1,2\r\n\r\n");
    EXPECT_EQ(csvOf(rows, teSystem, "cap"), "cap\r\n\"A\",\"B\"\r\n1,2\r\n\r\n");
    const std::string utf16 = csvOf({{"\xC3\xBC\xF0\x9F\x98\x80"}}, teUTF16LE);
    EXPECT_EQ(utf16, std::string("\xFF\xFE\r\0\n\0\"\0\xFC\0\x3D\xD8\x00\xDE\"\0\r\0\n\0\r\0\n\0",
                                 24));
}

TEST(ReportingWritersTest, TextTableAlignsColumnsRight) {
    TMemoryStream stream;
    {
        TTextReportWriter writer(stream);
        writer.BeginTable("export", "");
        writer.WriteHeader({"Port ID", "Speed"});
        writer.BeginRow();
        writer.WriteCell(int64_t(1));
        writer.WriteCell("100M");
        writer.EndRow();
        writer.BeginRow();
        writer.WriteCell("12");
        writer.WriteCell("1G");
        writer.EndRow();
        writer.EndTable();
        writer.BeginRow();
        EXPECT_THROW(writer.WriteCell("too many"), EReportError);
    }
    EXPECT_EQ(stream.Data, "\xEF\xBB\xBF\r\n"
                           "Port ID Speed\r\n"
                           "======= =====\r\n"
                           "      1  100M\r\n"
                           "     12    1G\r\n");
}

TEST(ReportingWritersTest, HtmlEscapesMarkup) {
    TMemoryStream stream;
    {
        THTMLReportWriter writer(stream, "T");
        writer.BeginTable("a\"b", "");
        writer.BeginRow();
        writer.WriteCell("<b> & 'x'");
        writer.EndRow();
        writer.EndTable();
    }
    EXPECT_NE(stream.Data.find("  <table id=\"a\"\"b\">\r\n"), std::string::npos);
    EXPECT_NE(stream.Data.find("    <td>&lt;b&gt; &amp; &apos;x&apos;</td>\r\n"), std::string::npos);
    EXPECT_TRUE(stream.Data.ends_with(" </body>\r\n</html>\r\n"));
}

TEST(ReportingWritersTest, ExportWritesCellsAsTheyStand) {
    TMappingTree tree(MappingItemClass<TTestMappingItem>());
    TSwitchInfoList list;
    list.push_back(std::make_unique<TSwitchInfoItem>(
        ReportingFixture::Record(3, NetUtil::StrToMAC("001122334455"), 1)));
    list.back()->IfDescr = " 0042 ";
    list.back()->IfAlias = "$1F";
    tree.AddSwitchResults(list, TGUID{});
    const int32_t savedFormat = MacAddressFormat;
    MacAddressFormat = 2;
    tree.OnAcceptColumn = [](const std::string& caption, int32_t&) {
        return caption == "Port name" || caption == "MAC address" || caption == "Port alias";
    };
    TMemoryStream stream;
    {
        TCSVReportWriter writer(stream, teSystem, ',');
        tree.Export(writer);
    }
    MacAddressFormat = savedFormat;
    EXPECT_EQ(stream.Data, "\"Port name\",\"MAC address\",\"Port alias\"\r\n"
                           "0042,001122334455,$1F\r\n\r\n");
}

TEST(ReportingWritersTest, ExportFollowsTheFilterOrderAndAnEmptyTree) {
    TMappingTree tree(MappingItemClass<TTestMappingItem>());
    tree.OnAcceptColumn = [](const std::string& caption, int32_t& position) {
        if (caption == "Speed")
            position = 0;
        else if (caption == "Port ID")
            position = 1;
        else
            return false;
        return true;
    };
    tree.Caption = "empty";
    TMemoryStream stream;
    {
        TTextReportWriter writer(stream);
        tree.Export(writer);
    }
    EXPECT_EQ(stream.Data, "\xEF\xBB\xBF"
                           "empty\r\n"
                           "Speed Port ID\r\n"
                           "===== =======\r\n");
}

TEST(ReportingWritersTest, FilterSeesEnglishCaptionsUnderAnotherLanguage) {
    auto tree = ReportingFixture::MakeTree();
    std::vector<std::string> asked;
    tree->OnAcceptColumn = [&asked](const std::string& caption, int32_t&) {
        asked.push_back(caption);
        return caption == "Port name" || caption == "Status";
    };
    Common::Lang::Language().SetLanguage("German");
    TMemoryStream stream;
    {
        TCSVReportWriter writer(stream, teSystem, ',');
        tree->Export(writer);
    }
    Common::Lang::Language().SetLanguage("English");
    EXPECT_EQ(asked.size(), size_t(kColumnCount));
    EXPECT_EQ(asked[1], "Port name");
    EXPECT_TRUE(stream.Data.starts_with("\"Portname\",\"")) << stream.Data;
}

TEST(ReportingWritersTest, FailedSaveKeepsTheOldFile) {
    auto tree = fixtureTree();
    TestSupport::TTempDir dir;
    TestSupport::WriteFile(dir.File("r.csv"), "old");
    tree->OnAcceptColumn = [](const std::string&, int32_t&) -> bool {
        throw EReportError("filter failed");
    };
    EXPECT_THROW(tree->SaveToCSV(dir.File("r.csv")), EReportError);
    EXPECT_EQ(ReadFile(dir.File("r.csv")), "old");
    EXPECT_THROW(tree->SaveToCSV(dir.File("missing/r.csv")), Exception);
}

TEST(ReportingWritersTest, HtmlReportParsesWithoutErrors) {
    const std::string xmllint = TestSupport::FindProgram("xmllint");
    ASSERT_FALSE(xmllint.empty()) << "xmllint (libxml2-utils) is missing";
    auto tree = fixtureTree();
    TestSupport::TTempDir dir;
    tree->SaveToHTML(dir.File("r.htm"));
    std::string out;
    EXPECT_EQ(TestSupport::RunCommand({xmllint, "--html", "--noout", dir.File("r.htm")}, &out), 0);
}
