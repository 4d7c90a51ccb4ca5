// Real switches' walks served by snmpsim, queried by the engine and shown in the results tree:
// every cell is the report's text of its row.

#include "MainWindowFixture.h"

#include "Arborix.Platform.Qt.h"
#include "GUI.TreeFit.h"
#include "Common.SNMPInfo.h"
#include "SnmpsimPeer.h"

#include <QAction>

using namespace Common::Reporting;

namespace {

// The parameter is the base name of a recording. It serves as the file name, the SNMP community
// and the last part of the test's name.
class MainViewRecordingsGuiPeer : public TMainWindowFixture,
                                  public ::testing::WithParamInterface<const char*> {};

// Blanks inside the text stay: for "  a b\t" the first kept character is at 2 and the last at 4,
// so 3 characters are taken.
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    // For empty or blank text, substr() from npos would throw.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

TEST_P(MainViewRecordingsGuiPeer, TreeShowsTheReportOfAMappedSwitch) {
    VELMORA_REQUIRE_TESTDATA("snmprec", folder);
    const std::string name = GetParam();
    TestSupport::TSnmpsimPeer peer;
    VELMORA_REQUIRE_PACKAGE(!TestSupport::FindProgram("snmpsimd").empty(), "snmpsim missing");
    ASSERT_TRUE(peer.Start({folder + "/" + name + ".snmprec"}, {}, {}, name)) << peer.Error;
    TSNMPSwitchInfo info;
    info.AuthInfo.HostName = "127.0.0.1";
    info.AuthInfo.Version = snmpV2c;
    // snmpsim picks the recording to answer from by the community, so it has to match the file's
    // base name.
    info.AuthInfo.Community = name;
    info.Client->Port = peer.Port();
    info.FetchLldp = true;
    info.FetchCdp = true;
    info.Query(nullptr);
    // The rows below are built from info.Items, so the test ends here when the switch did not
    // answer.
    ASSERT_FALSE(info.Lost);

    TfmMain& window = Create();
    for (QAction* item : window.ColumnItems)
        item->setChecked(true);
    // Ticking the menu items is not enough; this call carries the ticks over to the tree's
    // columns.
    window.ApplyColumnMenu();
    window.Results->AddSwitchResults(info.Items, TGUID());
    window.FillTree();
    ASSERT_GT(window.Results->Count(), 0u);
    TArborixStringTree& tree = window.stMainView->Tree();
    // The tree is not sorted by a column here, so its roots are expected in the order of these
    // lines. Equal counts let the loop step through both side by side.
    const std::vector<TMappingLinePair> lines = window.Results->GetSortedLines();
    ASSERT_EQ(tree.RootNodeCount(), lines.size());
    PArborixNode node = tree.GetFirst();
    for (const TMappingLinePair& line : lines) {
        ASSERT_NE(node, nullptr);
        // With several devices on a port, the root keeps the port's own texts and shows a marker
        // in the device columns.
        const bool several = line.second->Count() > 1;
        for (int32_t column = 0; column < kColumnCount; ++column) {
            SCOPED_TRACE("port " + std::to_string(line.first.Port) + " " + ColumnCaption(column));
            const std::string shown = tree.CellText(node, column);
            if (several && !IsPortColumn(column))
                EXPECT_EQ(shown, "(multiple)");
            else
                EXPECT_EQ(shown, GUI::MainView::DisplayText(
                                     trimmed(window.Results->GetCellText(line, 0, column))));
        }
        // The device rows are read after expanding. Comparing the final row number with Count()
        // catches a missing child row as well as one too many.
        if (several) {
            tree.ExpandSubtree(node);
            int32_t row = 0;
            for (PArborixNode child = node->FirstChild; child; child = child->NextSibling, ++row)
                EXPECT_EQ(tree.CellText(child, rcMacAddress),
                          trimmed(window.Results->GetCellText(line, row, rcMacAddress)));
            EXPECT_EQ(row, line.second->Count());
        }
        node = node->NextSibling;
    }
}

// The last argument turns the parameter into the test's name. GoogleTest allows letters, digits
// and underscores there, so a new recording's file name must keep to them.
INSTANTIATE_TEST_SUITE_P(Recordings, MainViewRecordingsGuiPeer,
                         ::testing::Values("ios_2960x", "procurve", "arista_eos"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
