// The device information window: its rows from hostile and ordinary device texts, the "Open"
// buttons and their application menu (a recorder script first on PATH stands in for telnet),
// and the main window's query against simulated agents.

#include "GUI.DeviceInfo.h"

#include "Arborix.Platform.Qt.h"
#include "GUI.DialogButtons.h"
#include "GUI.ExtApps.h"
#include "GUI.MessageBox.h"
#include "GUI.QuickConnectFrame.h"
#include "GUI.TreeFit.h"
#include "Glimra.Document.h"
#include "GuiTestSupport.h"
#include "MainWindowFixture.h"
#include "SnmpsimPeer.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace {

TSNMPValue octets(const std::string& bytes) {
    return TSNMPValue(svkOctetString, bytes);
}

// A system group as an agent would answer it.
void fillSystem(TSNMPBasicDeviceInfo& info, const std::string& host, const std::string& descr,
                const std::string& ticks) {
    // The host name is what the "Open" button later works on. An empty one leaves the button
    // disabled.
    info.AuthInfo.HostName = host;
    info.SystemRead = true;
    info.SysDescr = octets(descr);
    info.SysName = octets("core-1");
    // Ticks are passed as text, which lets a test supply a value that is no number.
    info.SysUpTime = TSNMPValue(svkTimeTicks, ticks);
    // Blanks only: the location must never give a row in the tests that use this helper. The
    // contact's line break at the end must be trimmed.
    info.SysLocation = octets("   ");
    info.SysContact = octets("noc@example.test\r\n");
}

// Reads what the view really shows, by selecting all of it. The result has a tab between the cells
// of a row and a line break between rows, and markup that was escaped reads as plain characters
// again. The selection is cleared so that the view is left without one.
std::string documentText(GUI::FormHtmlView::TGlimraHtmlView* view) {
    TGlimraDocument* document = view->GetDocument();
    if (!document)
        return "<no document>";
    document->SelectAll();
    std::string text = document->GetSelectedText();
    document->ClearSelection();
    return text;
}

// The program's application list replaced for one test.
class TAppListScope {
public:
    // Must exist before the form under test: the tests read the form's menu right after
    // construction, so it is built from the list as it is then.
    explicit TAppListScope(const std::vector<std::pair<std::string, std::string>>& apps) {
        TExtAppList& list = GUI::ExtApps::ExtApps();
        list.Clear();
        for (const auto& [name, command] : apps)
            list.Add(name, command, 0);
    }
    // Restores the built-in defaults, not the entries found at construction.
    ~TAppListScope() {
        GUI::ExtApps::ExtApps().Clear();
        GUI::ExtApps::ExtApps().AddDefaults();
    }
};

// "telnet" first on PATH; a run leaves its arguments, one per line, in "<dir>/telnet.log".
class TTelnetRecorder {
public:
    // A missing PATH counts as empty, because a std::string must not be built from a null pointer.
    TTelnetRecorder() : m_oldPath(std::getenv("PATH") ? std::getenv("PATH") : "") {
        const std::string path = m_dir.File("telnet");
        std::ofstream script(path);
        // The script writes to a temporary name and renames it at the end. Wait looks only for the
        // final name, so it cannot read a half-written log. printf repeats its format for each
        // argument, so an argument with blanks in it still takes one line.
        script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << path << ".tmp'\n"
               << "mv '" << path << ".tmp' '" << path << ".log'\n";
        // The script has to be complete on disk before it runs, and Linux refuses to execute a
        // file that is still open for writing.
        script.close();
        ::chmod(path.c_str(), 0755);
        ::setenv("PATH", (m_dir.Path() + ":" + m_oldPath).c_str(), 1);
    }
    ~TTelnetRecorder() { ::setenv("PATH", m_oldPath.c_str(), 1); }
    // Keeps the event loop going while it waits. If the log does not appear, the returned text
    // makes the caller's comparison fail with a readable reason.
    std::string Wait() {
        const std::string log = m_dir.File("telnet.log");
        if (!GuiTestSupport::ProcessEventsUntil([&] { return std::filesystem::exists(log); }))
            return "<not started>";
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    TestSupport::TTempDir m_dir;
    std::string m_oldPath;
};

std::vector<std::string> menuCaptions(const QMenu* menu) {
    std::vector<std::string> captions;
    for (const QAction* item : menu->actions())
        captions.push_back(item->text().toStdString());
    return captions;
}

} // namespace

TEST(DeviceInfoGui, RowsShowTrimmedEscapedTextsAndSkipEmptyValues) {
    GuiTestSupport::Application();
    const std::string row = "<tr><td class=\"dim\">";
    const struct {
        const char* name;
        // The lengths are given or a NUL is appended separately, because a plain literal would end
        // at its first NUL. A NUL at the end is dropped, one inside the text becomes the
        // replacement character U+FFFD, and a text of nothing but blanks and control characters
        // gives no row.
        std::string descr;
        // Hundredths of a second. 8640000 is 86400 s, exactly one day, and the zero parts are left
        // out. 9007700 is 90077 s: one day leaves 3677 s, one hour leaves 77 s, which is 1m 17s.
        // Both 0 and a text that is no number give no row.
        std::string ticks;
        std::string descrRow; // empty: no row
        std::string uptimeRow;
    } cases[] = {
        {"markup, a line break and a closing NUL", std::string("Edge <b>sw</b> & \"x\"\nrev 2") + '\0',
         "8640000", "Edge &lt;b&gt;sw&lt;/b&gt; &amp; &quot;x&quot;<br>rev 2", "1d"},
        {"NUL inside the text", std::string("a\0b", 3), "8640100", "a\xEF\xBF\xBD" "b", "1d 1s"},
        {"blanks and control characters only", std::string(" \t\0\x01 ", 5), "0", "", ""},
        {"uptime that is no number", "plain", "abc", "plain", ""},
        {"every uptime part", "x", "9007700", "x", "1d 1h 1m 17s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSNMPExtraDeviceInfo info;
        fillSystem(info, "10.0.0.1", c.descr, c.ticks);
        // A new form for each case, since AddSystemInfo adds to what a page already holds.
        TfmDeviceInfo form;
        form.AddSystemInfo(lgSwitch, info);
        // The expected rows are built in the form's fixed order. There is no location row, because
        // fillSystem supplies only blanks for it.
        std::string rows;
        if (!c.descrRow.empty())
            rows += row + "Description</td><td>" + c.descrRow + "</td></tr>";
        rows += row + "Name</td><td>core-1</td></tr>";
        if (!c.uptimeRow.empty())
            rows += row + "Uptime</td><td>" + c.uptimeRow + "</td></tr>";
        rows += row + "Contact</td><td>noc@example.test</td></tr>";
        EXPECT_EQ(form.PageHtml(lgSwitch), "<div class=\"box\"><table>" + rows + "</table></div>");
        // Only the switch was added, so the router page has to stay in its empty state.
        EXPECT_EQ(form.PageHtml(lgRouter), "<div class=\"box\"><span class=\"dim\">None</span></div>");
    }
}

TEST(DeviceInfoGui, EscapeCloses) {
    GuiTestSupport::Application();
    TSNMPExtraDeviceInfo info;
    fillSystem(info, "10.0.0.1", "Switch", "100");
    TfmDeviceInfo form;
    form.AddSystemInfo(lgSwitch, info); // "Open Switch..." is enabled
    EXPECT_EQ(GuiTestSupport::EscapeResult(form), mrCancel);
}

TEST(DeviceInfoGui, OnlyChassisEntitiesAddRows) {
    GuiTestSupport::Application();
    TSNMPExtraDeviceInfo info;
    // Class 3 is the chassis. The other class sits between two chassis, so the test also shows
    // that skipping it does not end the walk.
    const struct {
        uint8_t physicalClass;
        const char* name;
    } entities[] = {{3, "Chassis A"}, {9, "Module B"}, {3, "Chassis C"}};
    for (const auto& e : entities) {
        auto item = std::make_unique<TSNMPExtraDeviceInfo::TentPhysicalItem>();
        item->PhysicalClass = e.physicalClass;
        item->PhysicalName = e.name;
        // Index 8 is the letter at the end of the chassis names, so "Chassis A" gets "SN-A". In
        // "Module B" index 8 is the closing NUL, still inside the literal, and that entity gives
        // no rows.
        item->SerialNum = std::string("SN-") + e.name[8];
        item->MfgName = "Maker";
        // Blank, so the expected page has no row for the model.
        item->ModelName = "  ";
        info.Entities.push_back(std::move(item));
    }
    TfmDeviceInfo form;
    form.AddEntityInfo(lgRouter, info);
    const std::string row = "<tr><td class=\"dim\">";
    EXPECT_EQ(form.PageHtml(lgRouter),
              "<div class=\"box\"><table>" + row + "Physical Name</td><td>Chassis A</td></tr>" +
                  row + "Serial No</td><td>SN-A</td></tr>" + row +
                  "Vendor</td><td>Maker</td></tr>" + row +
                  "Physical Name</td><td>Chassis C</td></tr>" + row +
                  "Serial No</td><td>SN-C</td></tr>" + row +
                  "Vendor</td><td>Maker</td></tr></table></div>");
}

TEST(DeviceInfoGui, ShownBoxesHoldTheTextsAndStayWithinTheirHeight) {
    GuiTestSupport::Application();
    TSNMPExtraDeviceInfo info;
    // Sixty lines need far more room than the 240 pixels allowed below, so the box has to stop
    // growing before its text ends.
    std::string longText;
    for (int i = 0; i < 60; ++i)
        longText += "line " + std::to_string(i) + "\n";
    fillSystem(info, "10.0.0.1", std::string("Edge <b>sw</b>") + '\0' + longText, "8640000");
    TfmDeviceInfo form;
    form.AddSystemInfo(lgSwitch, info);
    form.show();
    ASSERT_TRUE(GuiTestSupport::ProcessEventsUntil([&] { return form.isVisible(); }));
    // The form is already visible here, so the document and the heights below are those of a
    // finished layout.
    const std::string text = documentText(form.hvSwitchInfo);
    // The tags must be readable as text. Had they been taken as markup, the selected text would
    // hold only "Edge sw".
    EXPECT_NE(text.find("Edge <b>sw</b>"), std::string::npos) << text;
    EXPECT_NE(text.find("1d"), std::string::npos) << text;
    EXPECT_EQ(documentText(form.hvRouterInfo), "None");
    EXPECT_LE(form.hvSwitchInfo->height(), 240);
    // Rules out a fixed height: the long text has to get a taller box than the single word "None".
    EXPECT_GT(form.hvSwitchInfo->height(), form.hvRouterInfo->height());
    EXPECT_GE(form.width(), 480);
    EXPECT_EQ(form.windowTitle(), "Device Info");
}

TEST(DeviceInfoGui, OpenButtonsRunPlainApplicationsOnTheirDevice) {
    GuiTestSupport::Application();
    // "Port" needs a value beyond the address, which this window cannot supply, so it is left out
    // of the menu. The other two need only the address in place of %0.
    TAppListScope apps({{"Telnet", "telnet %0"},
                        {"Port", "telnet [IP address] {Port}"},
                        {"Web", "https://%0/"}});
    TTelnetRecorder telnet;
    TSNMPExtraDeviceInfo switchInfo, routerInfo;
    fillSystem(switchInfo, "10.9.8.7", "switch", "1");
    // Without a host name there is nothing to open, so the router's button stays disabled although
    // its page has rows.
    fillSystem(routerInfo, "", "router", "1");
    TfmDeviceInfo form;
    EXPECT_FALSE(form.btOpenSwitch->isEnabled());
    EXPECT_FALSE(form.btOpenRouter->isEnabled());
    form.AddSystemInfo(lgSwitch, switchInfo);
    form.AddSystemInfo(lgRouter, routerInfo);
    EXPECT_TRUE(form.btOpenSwitch->isEnabled());
    EXPECT_FALSE(form.btOpenRouter->isEnabled());
    EXPECT_EQ(form.Target(lgSwitch).HostName, "10.9.8.7");
    EXPECT_EQ(menuCaptions(form.pmApplications), (std::vector<std::string>{"Telnet", "Web"}));

    // The first item of the filtered menu, which is "Telnet".
    QAction* telnetItem = form.pmApplications->actions().at(0);
    // No "Open" button was clicked yet, so the form does not know which device is meant and
    // refuses. This has to run before the click below, which makes the same item valid.
    try {
        form.ApplicationClick(telnetItem);
        ADD_FAILURE() << "no exception";
    } catch (const EInvalidOperation& error) {
        EXPECT_STREQ(error.what(), "Unexpected popup button");
    }

    form.show();
    ASSERT_TRUE(GuiTestSupport::ProcessEventsUntil([&] { return form.isVisible(); }));
    form.btOpenSwitch->click();
    // The click does not block while the menu is open, so the test can go on and wait for it.
    ASSERT_TRUE(GuiTestSupport::ProcessEventsUntil([&] { return form.pmApplications->isVisible(); }));
    // The menu opens directly under the button, its corner at the button's lower left one.
    EXPECT_EQ(form.pmApplications->pos(),
              form.btOpenSwitch->mapToGlobal(QPoint(0, form.btOpenSwitch->height())));
    telnetItem->trigger();
    // Triggering an action from code does not close the menu that holds it.
    form.pmApplications->close();
    // One line means one argument: %0 was replaced by the switch's host and nothing else was
    // passed.
    EXPECT_EQ(telnet.Wait(), "10.9.8.7\n");
}

TEST(DeviceInfoGui, WithoutPlainApplicationsTheMenuIsEmpty) {
    GuiTestSupport::Application();
    // Each command needs something besides a plain address, a typed value or a MAC address, so
    // neither gets an item.
    TAppListScope apps({{"Port", "telnet [IP address] {Port}"}, {"MAC", "tool [MAC address]"}});
    TfmDeviceInfo form;
    EXPECT_TRUE(form.pmApplications->actions().isEmpty());
}

// ---- The main window's query against simulated agents ----

namespace {

// Two lower case digits for each byte, so "E" (0x45) gives "45". The unsigned type matters: a
// negative char would index outside the digits.
std::string hex(const std::string& bytes) {
    static const char* const digits = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

class DeviceInfoGuiPeer : public TMainWindowFixture {
protected:
    void SetUp() override {
        // The closing NUL cannot be written into a line of the record file as it is, so the
        // description goes in as hexadecimal text, marked by "4x".
        const std::string descr = std::string("Edge <b>switch</b> & co") + '\0';
        // The file name without its extension is the community that selects this data. Entity 1
        // has class 3 and gives rows. Entity 2 has class 10, so "Port 1" and "SN999" must not
        // appear anywhere.
        Agents.AddFile("devinfo-switch.snmprec",
                       "1.3.6.1.2.1.1.1.0|4x|" + hex(descr) +
                           "\n"
                           "1.3.6.1.2.1.1.3.0|67|8640000\n"
                           "1.3.6.1.2.1.1.4.0|4|ops\n"
                           "1.3.6.1.2.1.1.5.0|4|edge-1\n"
                           "1.3.6.1.2.1.1.6.0|4|Rack 4\n"
                           "1.3.6.1.2.1.47.1.1.1.1.5.1|2|3\n"
                           "1.3.6.1.2.1.47.1.1.1.1.5.2|2|10\n"
                           "1.3.6.1.2.1.47.1.1.1.1.7.1|4|Main chassis\n"
                           "1.3.6.1.2.1.47.1.1.1.1.7.2|4|Port 1\n"
                           "1.3.6.1.2.1.47.1.1.1.1.11.1|4|SN123\n"
                           "1.3.6.1.2.1.47.1.1.1.1.11.2|4|SN999\n"
                           "1.3.6.1.2.1.47.1.1.1.1.12.1|4|Larkmoor\n"
                           "1.3.6.1.2.1.47.1.1.1.1.13.1|4|LM-24\n");
        // 360000 ticks are 3600 s, shown as "1h". The empty contact and location leave three rows,
        // and there are no entities at all.
        Agents.AddFile("devinfo-router.snmprec", "1.3.6.1.2.1.1.1.0|4|Border router\n"
                                                 "1.3.6.1.2.1.1.3.0|67|360000\n"
                                                 "1.3.6.1.2.1.1.4.0|4|\n"
                                                 "1.3.6.1.2.1.1.5.0|4|gw\n"
                                                 "1.3.6.1.2.1.1.6.0|4|\n");
        ASSERT_TRUE(Agents.Start({}, {}, {}, "devinfo-switch")) << Agents.Error;
    }
    // Query lowers these engine-wide settings for silent agents. They are put back here so that
    // the next test does not inherit them.
    void TearDown() override {
        Common::SNMPEngine::SNMPTimeout = 2500;
        Common::SNMPEngine::SNMPRetries = 2;
    }
    // An empty router community stands for "no router": the host is then left empty as well, and
    // the router is not asked.
    TDeviceItem Device(const std::string& switchCommunity, const std::string& routerCommunity) {
        TDeviceItem device;
        device.Switch.HostName = "127.0.0.1";
        device.Switch.Version = snmpV2c;
        device.Switch.Community = switchCommunity;
        device.Router.HostName = routerCommunity.empty() ? "" : "127.0.0.1";
        device.Router.Version = snmpV2c;
        device.Router.Community = routerCommunity;
        return device;
    }
    // Runs the query; the dialog it opens is read and closed from the event loop.
    void Query(TDeviceItem& device) {
        // Creates a new window each time, so a test that calls this more than once has to call
        // Destroy in between.
        TfmMain& window = Create();
        window.AgentPort = Agents.Port();
        // Short request timeouts only where an agent is silent (showing the window set the
        // defaults from its settings, which a slowed agent still answers in time).
        if (Silent) {
            Common::SNMPEngine::SNMPTimeout = 1000;
            Common::SNMPEngine::SNMPRetries = 1;
        }
        // The timer dies with the context, so it cannot fire after a query that showed nothing.
        QObject context;
        QTimer::singleShot(0, &context, [this] { closeDialog(); });
        window.QueryDeviceInfo(device, false);
    }
    // Runs while the query's dialog is open. With no modal widget, or one of another type, the
    // cast gives null and the texts keep "<not shown>", which the tests then see.
    void closeDialog() {
        auto* info = dynamic_cast<TfmDeviceInfo*>(QApplication::activeModalWidget());
        if (!info)
            return;
        SwitchText = documentText(info->hvSwitchInfo);
        RouterText = documentText(info->hvRouterInfo);
        SwitchOpen = info->btOpenSwitch->isEnabled();
        RouterOpen = info->btOpenRouter->isEnabled();
        // Ends the dialog, so the query can return. The texts and button states are copied before
        // this, while the form is certain to exist.
        info->done(mrClose);
    }

    TestSupport::TSnmpsimPeer Agents;
    bool Silent = false; // an agent of the query does not answer
    std::string SwitchText = "<not shown>", RouterText = "<not shown>";
    bool SwitchOpen = false, RouterOpen = false;
};

} // namespace

TEST_F(DeviceInfoGuiPeer, InfoShowsBothAgentsAnswersEscaped) {
    GuiTestSupport::TBoxRecorder boxes;
    TDeviceItem device = Device("devinfo-switch", "devinfo-router");
    Query(device);
    EXPECT_TRUE(boxes.Boxes.empty()) << boxes.Boxes.front().Html;
    // The closing NUL of the description is gone and its tags are shown as text. The entity rows
    // follow the system rows in the same box.
    EXPECT_EQ(SwitchText, "Description\tEdge <b>switch</b> & co\n"
                          "Name\tedge-1\n"
                          "Uptime\t1d\n"
                          "Location\tRack 4\n"
                          "Contact\tops\n"
                          "Physical Name\tMain chassis\n"
                          "Serial No\tSN123\n"
                          "Vendor\tLarkmoor\n"
                          "Model name\tLM-24");
    EXPECT_EQ(RouterText, "Description\tBorder router\n"
                          "Name\tgw\n"
                          "Uptime\t1h");
    EXPECT_TRUE(SwitchOpen);
    EXPECT_TRUE(RouterOpen);
}

TEST_F(DeviceInfoGuiPeer, SilentAgentsGiveTheConnectError) {
    // The agent has no data for the community "nobody" and does not reply to it, which makes that
    // device silent although the agent is running. One answer is enough to open the window, with
    // "None" for the silent device. Without any answer only the error box appears.
    const struct {
        const char* name;
        std::string switchCommunity, routerCommunity;
        std::string switchText, routerText;
    } cases[] = {
        {"neither answers", "nobody", "nobody", "<not shown>", "<not shown>"},
        {"only the router answers", "nobody", "devinfo-router", "None",
         "Description\tBorder router\nName\tgw\nUptime\t1h"},
    };
    Silent = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GuiTestSupport::TBoxRecorder boxes;
        // These members outlive a round, so texts from the round before could otherwise pass for
        // new ones.
        SwitchText = RouterText = "<not shown>";
        TDeviceItem device = Device(c.switchCommunity, c.routerCommunity);
        Query(device);
        // The window has to go before the next round creates its own.
        Destroy();
        EXPECT_EQ(SwitchText, c.switchText);
        EXPECT_EQ(RouterText, c.routerText);
        if (c.switchText == "<not shown>") {
            ASSERT_EQ(boxes.Boxes.size(), 1u);
            EXPECT_EQ(boxes.Boxes[0].Html, "Unable to connect to the device");
        } else {
            EXPECT_TRUE(boxes.Boxes.empty());
        }
    }
}

TEST_F(DeviceInfoGuiPeer, InfoCommandAsksTheTypedOrTheChosenDevice) {
    TfmMain& window = Create();
    // After the window read its (empty) settings file.
    auto device = std::make_unique<TDeviceItem>(Device("devinfo-router", ""));
    device->Name = "Lab router";
    Common::MainData::MainData().Devices.Add(std::move(device));
    // The device was added behind the window's back, so its device box has to be filled again.
    window.RefreshDeviceCombo();
    window.AgentPort = Agents.Port();
    std::vector<std::string> shown;
    // Takes the place of running the dialog modally, so the command returns without anyone closing
    // a window. The form is shown for a moment because its texts are read from the displayed
    // documents.
    window.OnRunDialog = [&](QDialog& dialog) {
        auto* info = dynamic_cast<TfmDeviceInfo*>(&dialog);
        if (!info) {
            // Recorded and not ignored, so an unexpected dialog makes the count or the text
            // comparison below fail.
            shown.push_back("<other dialog>");
            return int(QDialog::Rejected);
        }
        info->show();
        shown.push_back(documentText(info->hvSwitchInfo) + "|" + documentText(info->hvRouterInfo));
        info->hide();
        return int(QDialog::Rejected);
    };

    // The device chosen in the device box, with its stored version.
    const int chosen = window.cmbDeviceInfo->findData(QVariant(qlonglong(0)));
    // findData gives -1 when no entry carries this value.
    ASSERT_GE(chosen, 0);
    window.cmbDeviceInfo->setCurrentIndex(chosen);
    window.UpdateActions();
    // A disabled action ignores trigger(), so without this check the test would fail later and
    // less clearly.
    ASSERT_TRUE(window.acGetInfo->isEnabled());
    window.acGetInfo->trigger();

    // Typed quick-connect targets: SNMPv2c first.
    window.acQuickConnectExecute();
    window.fmSwitchInfo->SetHostName("127.0.0.1");
    window.fmSwitchInfo->SetCommunity("devinfo-switch");
    window.fmRouterInfo->SetHostName("127.0.0.1");
    window.fmRouterInfo->SetCommunity("devinfo-router");
    window.UpdateActions();
    ASSERT_TRUE(window.acGetInfo->isEnabled());
    window.acGetInfo->trigger();

    const std::string router = "Description\tBorder router\nName\tgw\nUptime\t1h";
    ASSERT_EQ(shown.size(), 2u);
    // The stored device uses the router's data as its switch and has no router, so the border
    // router's rows stand on the left and "None" on the right.
    EXPECT_EQ(shown[0], router + "|None");
    const std::string switchStart = "Description\tEdge <b>switch</b> & co\nName\tedge-1\n";
    // Compares only the start, up to the name. The rest of the switch's rows is covered by the
    // test that shows both agents.
    EXPECT_EQ(shown[1].substr(0, switchStart.size()), switchStart);
    // The bar was put in by the handler above and does not occur in the device texts, so the first
    // one separates the two boxes.
    EXPECT_EQ(shown[1].substr(shown[1].find('|')), "|" + router);
}

TEST_F(DeviceInfoGuiPeer, SwitchInfoAsksTheDeviceOfTheSelectedRowsLine) {
    TfmMain& window = Create();
    // The line's switch in the fixture report, here answering as the simulated switch.
    auto device = std::make_unique<TDeviceItem>(Device("devinfo-switch", ""));
    // Set by hand to a fixed value, since a report stored in a file can only refer to a device
    // whose GUID is known beforehand.
    device->Guid = Guid::StringToGuid("{6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8}");
    device->Name = "core";
    Common::MainData::MainData().Devices.Add(std::move(device));
    window.RefreshDeviceCombo();
    window.acLoadFile(TestSupport::SourceDir() + "/tests/gui/data/commands/report.xml");
    window.AgentPort = Agents.Port();
    TArborixStringTree& tree = window.stMainView->Tree();
    ASSERT_NE(tree.GetFirst(), nullptr);
    // The command works on the selected row, so the selection has to be made before the actions
    // are updated and checked.
    tree.SetSelected(tree.GetFirst(), true);
    window.UpdateActions();
    ASSERT_TRUE(window.acSwitchInfo->isEnabled());
    std::string shown = "<not shown>";
    window.OnRunDialog = [&](QDialog& dialog) {
        // The reference form of the cast throws when another dialog is opened, so a wrong dialog
        // cannot pass silently.
        auto& info = dynamic_cast<TfmDeviceInfo&>(dialog);
        info.show();
        shown = documentText(info.hvSwitchInfo);
        info.hide();
        return int(QDialog::Rejected);
    };
    window.acSwitchInfo->trigger();
    // Cuts the text before the uptime row and compares the two rows above it. If there is no such
    // row, find gives npos and the whole text is compared, so a failure shows all of it.
    EXPECT_EQ(shown.substr(0, shown.find("\nUptime")),
              "Description\tEdge <b>switch</b> & co\nName\tedge-1");
}
