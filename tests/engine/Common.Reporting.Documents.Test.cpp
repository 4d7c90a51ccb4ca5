#include "Common.Reporting.h"
#include "ReportingFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Common::Reporting;
using TestSupport::ReadFile;

namespace {

std::string loadError(TMappingTree& tree, const std::string& xml) {
    try {
        tree.LoadFromXMLText(xml);
    } catch (const Exception& e) {
        return e.Message;
    }
    return {};
}

std::string report(const std::string& ports) {
    return "<?xml version=\"1.0\"?><Velmora><ports>" + ports + "</ports></Velmora>";
}

} // namespace

TEST(CommonReportingDocumentsTest, JsonReportParsesWithPythonInMemberOrder) {
    auto tree = ReportingFixture::MakeTree();
    TestSupport::TTempDir dir;
    tree->SaveToJSON(dir.File("r.json"));
    const std::string python = TestSupport::FindProgram("python3");
    ASSERT_FALSE(python.empty());
    // Python keeps member order; print the keys and a few values to compare.
    const std::string script = R"(
import json, sys
doc = json.load(open(sys.argv[1], encoding='utf-8'))
print(list(doc))
p = doc['ports']
print([x['id'] for x in p])
print(list(p[1]))
print(list(p[1]['devices'][1]))
print(list(p[1]['devices'][0]))
print(p[1]['errors-in'], p[1]['errors-out'], p[1]['alias'], p[1]['vlans'], p[1]['lldp'])
print(p[2]['duplex'] == '', p[2]['status'], p[2]['devices'][0]['mac'] == '', p[2]['devices'][0]['ip'])
print(p[0]['trunk'], p[0]['cdp'], p[0]['devices'][0]['ip'], p[0]['rate'])
)";
    std::string out;
    ASSERT_EQ(TestSupport::RunCommand({python, "-c", script, dir.File("r.json")}, &out), 0);
    EXPECT_EQ(out,
              "['ports']\n"
              "[256, 1, 2]\n"
              "['id', 'desc', 'rate', 'alias', 'duplex', 'status', 'status-admin', 'errors-in', "
              "'errors-out', 'discards-in', 'discards-out', 'vlans', 'trunk', 'lldp', 'cdp', "
              "'devices']\n"
              "['mac', 'vlans', 'ip', 'name', 'kind', 'icon']\n"
              "['mac', 'vlans', 'ip', 'name', 'kind', 'icon']\n"
              "2147483648 4294967295 Büro, 2. Stock \"Nord\" [{'id': 1, 'name': 'default'}, "
              "{'id': 10, 'name': ''}] ['0011.2233.4455', 'Gi0/24', 'core-sw']\n"
              "True Down [err-disable: stormControl] True 0.0.0.0\n"
              "[{'id': 20, 'name': 'voice'}, {'id': 30, 'name': 'cams'}] ['router1', 'Gi0/0'] "
              "fe80::1%3 10G\n");
}

TEST(CommonReportingDocumentsTest, XmlReportSurvivesSaveLoadSave) {
    auto tree = ReportingFixture::MakeTree();
    TestSupport::TTempDir dir;
    tree->SaveToXML(dir.File("a.xml"));
    const std::string first = ReadFile(dir.File("a.xml"));
    EXPECT_TRUE(first.starts_with("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_NE(first.find("<errors-in>-2147483648</errors-in>"), std::string::npos);

    TMappingTree loaded(MappingItemClass<TTestMappingItem>());
    loaded.LoadFromXML(dir.File("a.xml"));
    loaded.SaveToXML(dir.File("b.xml"));
    EXPECT_EQ(ReadFile(dir.File("b.xml")), first);

    const TMappingList* port1 = loaded.Find({TGUID{}, 1});
    ASSERT_NE(port1, nullptr);
    EXPECT_EQ(port1->Index, 1); // file order
    EXPECT_EQ(port1->InErrors, 2147483648u);
    EXPECT_EQ(port1->OutErrors, 4294967295u);
    EXPECT_EQ(port1->LLDPInfo.SystemName, "core-sw");
    EXPECT_EQ(port1->Items[1]->DeviceDesc.Kind, "Printer");
    EXPECT_EQ(port1->Items[0]->MacVlans, (TIntStrMap{{1, "default"}}));
    EXPECT_EQ(loaded.Find({TGUID{}, 256})->Items[0]->IPAddr, NetUtil::ParseIPAddr("fe80::1%3"));
}

TEST(CommonReportingDocumentsTest, MacsReadBackInEveryFormat) {
    const int32_t saved = MacAddressFormat;
    for (int32_t format = 0; format <= 6; ++format) {
        SCOPED_TRACE(format);
        MacAddressFormat = format;
        auto tree = ReportingFixture::MakeTree();
        TMappingTree loaded(MappingItemClass<TTestMappingItem>());
        loaded.LoadFromXMLText(tree->XMLText());
        EXPECT_EQ(loaded.Find({TGUID{}, 256})->Items[0]->MAC,
                  NetUtil::StrToMAC("AA-BB-CC-00-11-22"));
    }
    MacAddressFormat = saved;
}

// A MAC damaged in the file comes back as no MAC, never as another address.
TEST(CommonReportingDocumentsTest, DamagedMacsReadBackAsNoMac) {
    const struct {
        const char* mac;
        THWAddr expected;
    } cases[] = {
        {"00-11-22-33-44-55", NetUtil::StrToMAC("001122334455")},
        {"00-11-22-33-44-ZZ", NetUtil::ZeroMAC},
        {"0011.2233.44ZZ", NetUtil::ZeroMAC},
        {"00:11:22:33:44:5G", NetUtil::ZeroMAC},
        {"G01122334455", NetUtil::ZeroMAC},
        {"00-11-22-33-44", NetUtil::ZeroMAC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mac);
        TMappingTree tree(MappingItemClass<TTestMappingItem>());
        tree.LoadFromXMLText(report(std::string("<port><id>1</id><devices><device><mac>") + c.mac +
                                    "</mac><ip>10.0.0.1</ip></device></devices></port>"));
        const TMappingList* line = tree.Find({TGUID{}, 1});
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->Count(), 1);
        EXPECT_EQ(line->Items[0]->MAC, c.expected);
        EXPECT_EQ(line->Items[0]->IPAddr, NetUtil::ParseIPAddr("10.0.0.1"));
    }
}

TEST(CommonReportingDocumentsTest, BadReportsAreRefusedWithTheirMessage) {
    const struct {
        const char* name;
        std::string xml;
        const char* message;
    } cases[] = {
        {"root in other case", "<velmora><ports/></velmora>", "Unrecognised file header: velmora"},
        {"device without ip",
         report("<port><id>1</id><devices><device><mac>00-00-00-00-00-01</mac></device>"
                "</devices></port>"),
         "Unrecoginised IP address format ()"},
        {"same port twice", report("<port><id>1</id></port><port><id>1</id></port>"),
         "Duplicate port in the result"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMappingTree tree(MappingItemClass<TTestMappingItem>());
        EXPECT_EQ(loadError(tree, c.xml), c.message);
    }
    // Lines read before the error stay.
    TMappingTree tree(MappingItemClass<TTestMappingItem>());
    loadError(tree, report("<port><id>1</id></port><port><id>1</id></port>"));
    EXPECT_EQ(tree.Count(), 1u);
}

TEST(CommonReportingDocumentsTest, OlderAndSparseReportsLoad) {
    TMappingTree tree(MappingItemClass<TTestMappingItem>());
    tree.LoadFromXMLText(report(
        "<port><id>5</id><status>1</status>"
        "<vlans><vlan><id>0</id><name>zero</name></vlan><x><name>none</name></x>"
        "<vlan><id>7</id><name>seven</name></vlan></vlans>"
        "<lldp>chassis-1 port-2 sys-3</lldp><cdp><i>dev</i><i>Gi0/1</i><i>cap</i><i>name4</i></cdp>"
        "<devices><device><mac>0011.2233.4455</mac><vlan><id>9</id><name>nine</name></vlan>"
        "<ip>10.0.0.9</ip></device></devices></port>"));
    const TMappingList* line = tree.Find({TGUID{}, 5});
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->PortVlans, (TIntStrMap{{7, "seven"}}));
    EXPECT_EQ(line->LLDPInfo.Lines, (std::vector<std::string>{"chassis-1", "port-2", "sys-3"}));
    EXPECT_EQ(line->LLDPInfo.ChassisId, "chassis-1");
    EXPECT_EQ(line->LLDPInfo.PortId, "port-2");
    EXPECT_EQ(line->LLDPInfo.SystemName, "sys-3");
    EXPECT_EQ(line->CDPInfo.ChassisId, "dev");
    EXPECT_EQ(line->CDPInfo.SystemName, "name4");
    ASSERT_EQ(line->Count(), 1);
    EXPECT_EQ(line->Items[0]->MAC, NetUtil::StrToMAC("00-11-22-33-44-55"));
    EXPECT_EQ(line->Items[0]->MacVlans, (TIntStrMap{{9, "nine"}}));
}
