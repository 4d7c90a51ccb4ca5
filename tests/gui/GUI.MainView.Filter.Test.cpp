// The filter pane, the port-state filter and the find bar over a hand-built result.

#include "MainWindowFixture.h"

#include "Arborix.Platform.Qt.h"
#include "GUI.DataMod.h"
#include "GUI.TreeFit.h"
#include "StatusLineSupport.h"
#include "NetUtil.h"
#include "Nodique.Core.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

using namespace Common::Reporting;

namespace {

// These tests drive the main window through its actions and widgets, or by calling its members,
// and check which tree rows stay unhidden, what is highlighted and what is remembered. Most of
// them call BuildModel, which creates the window, stores three ports in its results and fills the
// tree. Filter then writes conditions into the pane and applies them, and Shown reads the rows
// back as short names that the tests compare in order. Window is the shared state: it must exist
// before any helper runs, and rows must be added to the results before FillTree.
TGUID switchGuid() {
    return Guid::StringToGuid("{6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8}");
}

// One line of the filter pane. Column is the data stored with the combo box item, not its index,
// and -1 stands for any column. Value stays empty for actions that take none, such as faEmpty.
struct TCond {
    int32_t Column;
    TFilterAction Action;
    std::string Value;
};

// The helpers below share the fixture's Window, so a test calls Create or BuildModel before using
// them. Only BuildModel also fills the tree.
class MainViewFilterGui : public TMainWindowFixture {
protected:
    TArborixStringTree& Tree() { return Window->stMainView->Tree(); }

    // Appends a new item to the list and then fills it in place through the reference. An empty ip
    // skips the parsing and leaves IPAddr as NewItem made it, which is how the device on port 256
    // gets no address.
    void AddDevice(TMappingList& list, const std::string& mac, const std::string& ip,
                   const std::string& name) {
        list.Items.push_back(Window->Results->NewItem());
        TMappingItem& item = *list.Items.back();
        item.SetHWAddrText(mac);
        if (!ip.empty())
            item.IPAddr = NetUtil::StrToIPAddr(ip);
        item.Name = name;
    }

    // Builds a port without devices and stores it under the switch GUID and port number.
    // AdminStatus is always 1, so the ports differ in state only by OperStatus: 1 is up, 2 is down
    // and 7 is lower layer down.
    TMappingList& AddPort(int32_t port, const std::string& descr, int32_t status,
                          const std::string& alias = {}) {
        auto list = std::make_unique<TMappingList>();
        list->Index = port;
        list->IfDescr = descr;
        list->OperStatus = status;
        list->AdminStatus = 1;
        list->IfAlias = alias;
        // The list is moved away here, so callers must add devices through the returned reference
        // to the stored list.
        return *Window->Results->Add({switchGuid(), port}, std::move(list));
    }

    // Port 2 up with a printer, port 10 down with two PCs, port 256 lower-layer-down with a
    // nameless device and "10." only in its (hidden) alias.
    void BuildModel(const std::string& alias256 = "uplink 10.9") {
        // The window has to come first because AddPort and AddDevice write into its results. The
        // switch is registered under the same GUID that AddPort uses in its keys.
        Create();
        auto device = std::make_unique<TDeviceItem>();
        device->Guid = switchGuid();
        device->Name = "core";
        Common::MainData::MainData().Devices.Add(std::move(device));
        AddDevice(AddPort(2, "Gi1/0/2", 1), "00-11-22-33-44-02", "10.0.0.2", "printer-2");
        TMappingList& ten = AddPort(10, "Gi1/0/10", 2);
        AddDevice(ten, "00-11-22-33-44-0A", "192.0.2.10", "pc-10");
        AddDevice(ten, "00-11-22-33-44-0B", "10.1.1.11", "pc-11");
        AddDevice(AddPort(256, "Po1", 7, alias256), "00-11-22-33-45-00", "", "");
        // Filled last, so that the rows are built from the finished model.
        Window->FillTree();
    }

    // "2" for a port row, "10/0B" for a device row (the MAC's last byte).
    std::string Name(PArborixNode node) {
        if (Window->IsPortNode(node))
            return Tree().CellText(node, rcPortId);
        // The MAC text must have at least two characters, as a shorter one would make substr
        // throw. A device 00-11-22-33-44-0B below port 10 becomes "10/0B".
        const std::string mac = Window->GetCellText(node, rcMacAddress);
        return Tree().CellText(node->Parent, rcPortId) + "/" + mac.substr(mac.size() - 2);
    }

    // Walks the tree from the top and leaves out rows flagged as filtered. The names come back in
    // tree order, so comparing them also checks the sorting.
    std::vector<std::string> Shown() {
        std::vector<std::string> names;
        for (PArborixNode node = Tree().GetFirst(); node; node = Tree().GetNext(node))
            if (!Tree().IsFiltered(node))
                names.push_back(Name(node));
        return names;
    }

    // The column is looked up by its data, while the action's enum value is used directly as an
    // index. The items of the action box must therefore stay in the order of TFilterAction.
    void SetCondition(QComboBox& column, QComboBox& action, QLineEdit& value, const TCond& c) {
        column.setCurrentIndex(column.findData(c.Column));
        // findData gives -1 for a column the box does not offer. The assertion leaves only this
        // helper, so the calling test still runs on after the failure.
        ASSERT_GE(column.currentIndex(), 0) << c.Column;
        action.setCurrentIndex(c.Action);
        value.setText(QString::fromStdString(c.Value));
    }

    // Opens the pane with the conditions and switches the filter on.
    void Filter(const std::vector<TCond>& conditions, bool logic = true) {
        // Tests call Filter several times in a row, so this trigger also runs while the pane is
        // already open.
        Window->acFilter->trigger();
        // Lines left by an earlier call are removed directly, because a click on the remove button
        // would only queue the removal. The loop relies on RemoveCondition shortening the list at
        // once.
        while (!Window->FilterConditions.empty())
            Window->RemoveCondition(Window->FilterConditions.back()->sbRemove);
        // The first condition goes into the fixed line and the others into added ones. at(0)
        // throws on an empty list, so at least one condition is needed. Five is the limit: after
        // four added lines the add action is disabled, and a sixth condition would overwrite the
        // last line.
        SetCondition(*Window->cmbFilterColumn, *Window->cmbFilterAction, *Window->edFilterValue,
                     conditions.at(0));
        for (size_t i = 1; i < conditions.size(); ++i) {
            Window->acAddCondition->trigger();
            TDynamicConditionItem& line = *Window->FilterConditions.back();
            SetCondition(*line.cmbColumn, *line.cmbAction, *line.edValue, conditions[i]);
        }
        // True joins the conditions with "and", false with "or".
        Window->FilterLogic = logic;
        Window->acTurnOnFilter->setChecked(true);
        // Applied explicitly because setChecked does nothing when the filter is already on, and
        // because edits would otherwise wait for their delay.
        Window->ApplyFilter();
    }

    using TNames = std::vector<std::string>;
    // Roots in key byte order: 256 (00 01) before 2 and 10.
    const TNames kAll = {"256", "2", "10", "10/0A", "10/0B"};
};

TEST_F(MainViewFilterGui, ConditionsHideRowsAndPortColumnsDecideWholePorts) {
    BuildModel();
    struct TCase {
        const char* Name;
        std::vector<TCond> Conditions;
        bool Logic;
        TNames Expected;
    };
    // A port with one device is a single row, so 2 and 256 have no child names and can match on
    // host name or MAC. Port 10 has two devices and stays visible when one of them matches:
    // "44-0a" keeps 10 and 10/0A, whatever the letter case. The row of port 10 itself does not
    // count as an empty host name, so faEmpty finds just 256. An invalid pattern matches nothing,
    // and its negation therefore lets everything through.
    const TCase cases[] = {
        {"status down hides whole ports", {{rcStatus, faEqual, "down"}}, true,
         {"10", "10/0A", "10/0B"}},
        {"a port column takes its devices along", {{rcPortId, faEqual, "10"}}, true,
         {"10", "10/0A", "10/0B"}},
        {"a MAC fragment keeps the port of its device", {{rcMacAddress, faContains, "44-0a"}},
         true, {"10", "10/0A"}},
        {"empty host name", {{rcHostname, faEmpty, ""}}, true, {"256"}},
        {"and", {{rcStatus, faEqual, "Up"}, {rcHostname, faContains, "print"}}, true, {"2"}},
        {"or", {{rcPortId, faEqual, "256"}, {rcStatus, faEqual, "Up"}}, false, {"256", "2"}},
        {"five with and",
         {{rcPortId, faNotEmpty, ""},
          {rcStatus, faNotEqual, "Testing"},
          {rcPortName, faContains, "gi"},
          {rcHostname, faMatchesRegex, "^print"},
          {rcMacAddress, faContains, "44-02"}},
         true,
         {"2"}},
        {"five with or",
         {{rcPortId, faEqual, "999"},
          {rcStatus, faEqual, "Testing"},
          {rcPortName, faContains, "xyz"},
          {rcHostname, faEqual, "nobody"},
          {rcMacAddress, faContains, "45-00"}},
         false,
         {"256"}},
        {"any column, does not match an invalid pattern", {{-1, faNotMatchesRegex, "(pc"}}, true,
         kAll},
        {"any column, matches an invalid pattern", {{-1, faMatchesRegex, "(pc"}}, true, {}},
    };
    // The cases run on one window, so each also checks that nothing of the previous filter is
    // left.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Filter(c.Conditions, c.Logic);
        EXPECT_EQ(Shown(), c.Expected);
    }
    // Closing the pane also lifts the filter, which the last case had set to hide all rows.
    Window->acCloseFilter->trigger();
    EXPECT_EQ(Shown(), kAll);
}

TEST_F(MainViewFilterGui, AnyColumnContainsShowsAndHighlightsEveryOccurrenceInVisibleColumns) {
    BuildModel("uplink 10.9");
    Filter({{-1, faContains, "10."}});
    // 256 has "10." only in the hidden alias column.
    EXPECT_EQ(Shown(), (TNames{"2", "10/0B"}));
    // Port 256 is the first root, so its next sibling is port 2. The assertion guards the range
    // check below against a change in row order.
    PArborixNode two = Tree().GetNextSibling(Tree().GetFirst());
    ASSERT_EQ(Name(two), "2");
    TMatchArray ranges;
    EXPECT_TRUE(Window->FilterMatches(two, &ranges));
    EXPECT_EQ(ranges, (TMatchArray{{rcIPAddress, 1, 3}}));
    EXPECT_EQ(Window->FilterErrorText, "");
}

TEST_F(MainViewFilterGui, PatternErrorsReachTheWindowOnce) {
    // A long run of one letter closed by a different character gives the backtracking pattern
    // below enough work to hit the matcher's limit.
    BuildModel(std::string(64 * 1024, 'a') + "!");
    // The alias column starts hidden. This shows it for the conditions that name it further down.
    Window->ColumnItems[rcPortAlias]->trigger();
    Filter({{-1, faMatchesRegex, "(pc"}});
    // rfind with position 0 tests for a prefix. The rest of the message is not pinned down here.
    EXPECT_EQ(Window->FilterErrorText.rfind("Invalid regular expression: ", 0), 0u)
        << Window->FilterErrorText;
    EXPECT_EQ(Window->ShownFilterErrorText, Window->FilterErrorText);
    EXPECT_EQ(StatusLineSupport::Text(*Window, "filter"), Window->FilterErrorText);
    // A run of "a" can be split into single and double letters in a huge number of ways, and the
    // final "!" keeps "$" from ever succeeding, so the matcher gives up. The row then counts as
    // not matching and the error is reported.
    Filter({{rcPortAlias, faMatchesRegex, "(a|aa)+\\1$"}});
    EXPECT_EQ(Shown(), TNames{});
    EXPECT_EQ(Window->FilterErrorText, "The pattern is too complex for this text");
    EXPECT_EQ(Window->ShownFilterErrorText, Window->FilterErrorText);
    // The same long text matches a simple pattern, so length alone is no error. A filter that
    // works must also clear the message left by the one before.
    Filter({{rcPortAlias, faMatchesRegex, "a!$"}});
    EXPECT_EQ(Shown(), TNames{"256"});
    EXPECT_EQ(Window->ShownFilterErrorText, "");
    EXPECT_EQ(StatusLineSupport::Text(*Window, "filter"), "");
}

TEST_F(MainViewFilterGui, FilterAndFindActionsShowTheToolbarPictures) {
    Create();
    // Icons cannot be compared directly, so both are rendered at the same size, scale and pixel
    // format and compared as images.
    const auto picture = [](const QIcon& icon) {
        return icon.pixmap(QSize(24, 24), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    // The panes' own buttons show accent glyphs instead (GUI.MainView.Glyphs.Test.cpp).
    const struct {
        QAction* Action;
        int32_t Image;
    } actions[] = {{Window->acFind, 10},         {Window->acFindPrev, 13},
                   {Window->acFindNext, 14},     {Window->acCloseSearch, 12},
                   {Window->acCloseFilter, 12},  {Window->acFilter, 16},
                   {Window->acTurnOnFilter, 16}, {Window->acShowAllPorts, 20},
                   {Window->acShowUpPorts, 18},  {Window->acShowDownPorts, 19},
                   {Window->acAddCondition, 23}};
    for (const auto& a : actions) {
        SCOPED_TRACE(a.Action->toolTip().toStdString());
        EXPECT_EQ(picture(a.Action->icon()), picture(TdmDefault::ilToolbar().Image(a.Image)));
    }
    // The find buttons keep their captions beside the picture.
    EXPECT_EQ(Window->sbFindPrev->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(Window->sbFindNext->text(), "Next");
}

TEST_F(MainViewFilterGui, ThePortStateFilterWorksWithAndWithoutThePane) {
    BuildModel();
    // The pane is still closed here. "Up" keeps port 2 alone, and "down" keeps port 10 with its
    // devices, while port 256 with status 7 belongs to neither.
    Window->acShowUpPorts->trigger();
    EXPECT_EQ(Shown(), (TNames{"2"}));
    Window->acShowDownPorts->trigger();
    EXPECT_EQ(Shown(), (TNames{"10", "10/0A", "10/0B"}));
    // Both filters must let a row through. pc-11 sits on the port that is down, so it is shown
    // together with "down", and switching to "up" leaves nothing. Showing all ports lifts the
    // state filter but not the pane's condition.
    Filter({{rcHostname, faEqual, "PC-11"}});
    EXPECT_EQ(Shown(), (TNames{"10", "10/0B"}));
    Window->acShowUpPorts->trigger();
    EXPECT_EQ(Shown(), TNames{});
    Window->acShowAllPorts->trigger();
    EXPECT_EQ(Shown(), (TNames{"10", "10/0B"}));
}

TEST_F(MainViewFilterGui, AddingStopsAtFourAndFoldingHidesTheLinesButKeepsThem) {
    BuildModel();
    Window->acFilter->trigger();
    EXPECT_FALSE(Window->acFoldFilter->isEnabled());
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Window->acAddCondition->isEnabled()) << i;
        Window->acAddCondition->trigger();
    }
    EXPECT_FALSE(Window->acAddCondition->isEnabled());
    // Called directly to get past the disabled action: the limit of four has to hold inside the
    // method as well.
    Window->acAddConditionExecute();
    EXPECT_EQ(Window->FilterConditions.size(), 4u);
    // New lines copy the first line's choices; "Contains" is preselected.
    EXPECT_EQ(Window->FilterConditions[0]->cmbAction->currentIndex(), faContains);
    EXPECT_EQ(Window->FilterConditions[0]->sbLogic->text(), "and");

    Filter({{rcHostname, faContains, "pc"}, {rcIPAddress, faNotEmpty, ""},
            {rcMacAddress, faContains, "0b"}});
    Window->acFoldFilter->trigger();
    // The number counts the hidden added lines: three conditions less the fixed line make 2.
    EXPECT_EQ(Window->acFoldFilter->text(), "+2▼");
    EXPECT_EQ(Window->acFoldFilter->toolTip(), "Unfold filter pane");
    for (const auto& line : Window->FilterConditions)
        EXPECT_FALSE(line->cmbColumn->isVisibleTo(Window->pnFilter));
    // Folded lines still take part. Without the hidden "0b" condition 10/0A would be shown too, as
    // it has a "pc" name and an address.
    Window->ApplyFilter();
    EXPECT_EQ(Shown(), (TNames{"10", "10/0B"}));
    Window->acFoldFilter->trigger();
    EXPECT_EQ(Window->acFoldFilter->text(), "▲");

    // The logic button switches every line; a removal is queued.
    QTest::mouseClick(Window->FilterConditions[1]->sbLogic, Qt::LeftButton);
    EXPECT_FALSE(Window->FilterLogic);
    EXPECT_EQ(Window->FilterConditions[0]->sbLogic->text(), "or");
    QTest::mouseClick(Window->FilterConditions[0]->sbRemove, Qt::LeftButton);
    // Right after the click the line is still there, since its own button's signal is what asked
    // for the removal. The event loop then carries it out.
    EXPECT_EQ(Window->FilterConditions.size(), 2u);
    QApplication::processEvents();
    ASSERT_EQ(Window->FilterConditions.size(), 1u);
    // The line left over is the MAC condition, which shows that the clicked line went and not
    // merely the last one.
    EXPECT_EQ(Window->FilterConditions[0]->edValue->text(), "0b");
}

TEST_F(MainViewFilterGui, EditsFilterOnceHalfASecondAfterTheLastKey) {
    BuildModel();
    Filter({{rcHostname, faContains, "pc"}});
    EXPECT_EQ(Shown(), (TNames{"10", "10/0A", "10/0B"}));
    const auto start = std::chrono::steady_clock::now();
    // The keys are appended to "pc", giving "pc-11".
    QTest::keyClicks(Window->edFilterValue, "-11");
    EXPECT_TRUE(Window->FilterPending);
    // The time is passed in as an offset from the last edit, so the test need not sleep. At 499 ms
    // nothing happens, and at exactly 500 ms the filter is applied.
    Window->CheckFilterPending(Window->LastFilterEdit + std::chrono::milliseconds(499));
    EXPECT_EQ(Shown(), (TNames{"10", "10/0A", "10/0B"}));
    Window->CheckFilterPending(Window->LastFilterEdit + std::chrono::milliseconds(500));
    EXPECT_FALSE(Window->FilterPending);
    EXPECT_EQ(Shown(), (TNames{"10", "10/0B"}));
    EXPECT_GE(Window->LastFilterEdit, start);
    // Switched off, an edit applies nothing.
    Window->acTurnOnFilter->setChecked(false);
    Window->edFilterValue->setText("printer");
    Window->CheckFilterPending(Window->LastFilterEdit + std::chrono::seconds(1));
    // setChecked does not emit triggered, so switching off this way leaves the earlier rows
    // hidden. What counts is that "printer" was not applied.
    EXPECT_EQ(Shown(), (TNames{"10", "10/0B"}));
}

TEST_F(MainViewFilterGui, ApplyingRemembersEachDistinctFilterOnceAndTheMenuRestoresIt) {
    BuildModel();
    Window->acFilter->trigger();
    SetCondition(*Window->cmbFilterColumn, *Window->cmbFilterAction, *Window->edFilterValue,
                 {rcHostname, faContains, "pc"});
    Window->acAddCondition->trigger();
    SetCondition(*Window->FilterConditions[0]->cmbColumn, *Window->FilterConditions[0]->cmbAction,
                 *Window->FilterConditions[0]->edValue, {rcMacAddress, faContains, "44-0"});
    ASSERT_TRUE(Window->acTurnOnFilter->isEnabled());
    // trigger is used rather than setChecked because remembering a filter hangs on the action
    // being triggered.
    Window->acTurnOnFilter->trigger(); // on
    EXPECT_EQ(Shown(), (TNames{"10", "10/0A", "10/0B"}));
    Window->acTurnOnFilter->trigger(); // off: remembered again, the same
    EXPECT_EQ(Shown(), kAll);
    ASSERT_EQ(Window->RecentFilters.Count(), 1);
    EXPECT_EQ(Window->RecentFilters[0].ToString(),
              "'Hostname' Contains 'pc' and 'MAC address' Contains '44-0'");
    // The conditions are unchanged, but joining them with "or" makes a different filter, so a
    // second entry is added.
    Window->FilterLogic = false;
    Window->acTurnOnFilter->trigger();
    ASSERT_EQ(Window->RecentFilters.Count(), 2);
    // "Is Empty" hides the value, which the remembered filter then leaves out.
    Window->cmbFilterAction->setCurrentIndex(faEmpty);
    EXPECT_FALSE(Window->edFilterValue->isVisibleTo(Window->pnFilter));
    Window->acTurnOnFilter->trigger();
    ASSERT_EQ(Window->RecentFilters.Count(), 3);
    EXPECT_EQ(Window->RecentFilters[2].MainLine.Value, "");
    // Setting the flag does not touch the menu, which is why it is rebuilt by hand below.
    Window->RecentFilters[1].Static = true;
    Window->RebuildRecentFiltersMenu();
    std::vector<std::string> menu;
    for (QAction* item : Window->mmiRecentFilters->actions())
        menu.push_back(item->isSeparator() ? "-" : std::to_string(item->data().toInt()));
    // The item data is the index in RecentFilters. Static filters come first, then a separator,
    // then the others in stored order.
    EXPECT_EQ(menu, (std::vector<std::string>{"1", "-", "0", "2"}));
    EXPECT_TRUE(Window->acManageFilters->isEnabled());

    // Position 2 in the menu is the entry after the separator, which is filter 0, the one joined
    // with "and". Restoring it must undo both the "or" and the "Is Empty" set since.
    Window->mmiRecentFilters->actions()[2]->trigger();
    EXPECT_TRUE(Window->FilterLogic);
    EXPECT_EQ(Window->cmbFilterColumn->currentData().toInt(), rcHostname);
    EXPECT_EQ(Window->cmbFilterAction->currentIndex(), faContains);
    EXPECT_EQ(Window->edFilterValue->text(), "pc");
    ASSERT_EQ(Window->FilterConditions.size(), 1u);
    EXPECT_EQ(Window->FilterConditions[0]->cmbColumn->currentData().toInt(), rcMacAddress);
    EXPECT_EQ(Window->FilterConditions[0]->edValue->text(), "44-0");
    EXPECT_EQ(Window->FilterConditions[0]->sbLogic->text(), "and");
    // The click itself applies nothing.
    EXPECT_EQ(Shown(), kAll);
}

TEST_F(MainViewFilterGui, EnterAndEscapeDriveThePanes) {
    BuildModel();
    Window->acFilter->trigger();
    Window->edFilterValue->setText("printer");
    // Return switches the filter on and applies it at once, without the half-second wait.
    QTest::keyClick(Window->edFilterValue, Qt::Key_Return);
    EXPECT_TRUE(Window->acTurnOnFilter->isChecked());
    EXPECT_EQ(Shown(), (TNames{"2"}));
    // Blended selection is on while the filter is applied and goes off again when Escape closes
    // the pane.
    EXPECT_TRUE(Tree().TreeOptions.PaintOptions.Contains(toUseBlendedSelection));
    QTest::keyClick(Window->edFilterValue, Qt::Key_Escape);
    EXPECT_FALSE(Window->pnFilter->isVisibleTo(Window.get()));
    EXPECT_EQ(Shown(), kAll);
    EXPECT_FALSE(Tree().TreeOptions.PaintOptions.Contains(toUseBlendedSelection));
}

TEST_F(MainViewFilterGui, FindWrapsSkipsFilteredRowsAndReportsNoHit) {
    BuildModel();
    Window->acFind->trigger();
    QTest::keyClicks(Window->leFindText, "PRINTER");
    ASSERT_TRUE(Window->acFindNext->isEnabled());
    // There is a single hit, so the second round has to wrap around the tree and land on the same
    // row. Counting the selected rows makes sure a hit does not add to an older selection.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QTest::keyClick(Window->leFindText, Qt::Key_Return);
        EXPECT_EQ(Name(Tree().FocusedNode()), "2");
        EXPECT_TRUE(Tree().Selected(Tree().FocusedNode()));
        int selected = 0;
        for (PArborixNode node = Tree().GetFirst(); node; node = Tree().GetNext(node))
            selected += Tree().Selected(node) ? 1 : 0;
        EXPECT_EQ(selected, 1);
        EXPECT_FALSE(Window->lbNotFound->isVisibleTo(Window->pnSearch));
    }
    Window->leFindText->setText("pc-1");
    std::vector<std::string> hits;
    // Going back from row 2 passes 256 and wraps to the end, so 10/0B is hit first, then 10/0A.
    // The third step passes 10, 2 and 256 and wraps to 10/0B again.
    for (int i = 0; i < 3; ++i) {
        Window->acFindPrev->trigger();
        hits.push_back(Name(Tree().FocusedNode()));
    }
    // Backwards from the row after the printer, wrapping at the top.
    EXPECT_EQ(hits, (std::vector<std::string>{"10/0B", "10/0A", "10/0B"}));

    // This hides pc-11, so the search below must miss a row that is still in the tree.
    Filter({{rcHostname, faNotEqual, "pc-11"}});
    Window->acCloseSearch->trigger();
    Window->acFind->trigger();
    Window->leFindText->setText("pc-11");
    Window->acFindNext->trigger();
    EXPECT_TRUE(Window->lbNotFound->isVisibleTo(Window->pnSearch));
    EXPECT_EQ(Window->lbNotFound->text(), "Text not found");
    // Any further typing takes the message away, as it spoke of the previous text.
    QTest::keyClick(Window->leFindText, Qt::Key_A);
    EXPECT_FALSE(Window->lbNotFound->isVisibleTo(Window->pnSearch));
    QTest::keyClick(Window->leFindText, Qt::Key_Escape);
    EXPECT_FALSE(Window->pnSearch->isVisibleTo(Window.get()));
    EXPECT_EQ(Window->FindNode, nullptr);
}

TEST_F(MainViewFilterGui, ClearingTheTreeForgetsTheFindPosition) {
    BuildModel();
    Window->acFind->trigger();
    Window->leFindText->setText("pc-10");
    Window->acFindNext->trigger();
    ASSERT_NE(Window->FindNode, nullptr);
    // FindNode points to a row of the tree, so it must not outlive the rows.
    Window->ClearView();
    EXPECT_EQ(Window->FindNode, nullptr);
}

TEST_F(MainViewFilterGui, RememberedFiltersSurviveARestartTrimmedToTenRecent) {
    BuildModel();
    // Filters 0 and 5 are static and the other ten are recent. The "pc" filter added below makes
    // eleven recent ones, one above the limit, so the restart drops the oldest, number 1, and 2 +
    // 10 = 12 remain.
    for (int32_t i = 0; i < 12; ++i) {
        auto item = std::make_unique<TMRUFilterItem>();
        item->MainLine = {"Port ID", faEqual, std::to_string(i)};
        item->Static = i == 0 || i == 5;
        Window->RecentFilters.Add(std::move(item));
    }
    Filter({{rcHostname, faContains, "pc"}});
    // Filter switches on with setChecked, which remembers nothing. Switching off the same way lets
    // the next trigger switch on and remember exactly one entry.
    Window->acTurnOnFilter->setChecked(false);
    Window->acTurnOnFilter->trigger(); // switches on and remembers
    ASSERT_EQ(Window->RecentFilters.Count(), 13);
    Destroy();
    Create();
    ASSERT_EQ(Window->RecentFilters.Count(), 12);
    std::vector<std::string> menu;
    for (QAction* item : Window->mmiRecentFilters->actions())
        menu.push_back(item->isSeparator() ? "-" : item->text().toStdString());
    EXPECT_EQ(menu, (std::vector<std::string>{
                        "'Port ID' Is Equal To '0'", "'Port ID' Is Equal To '5'", "-",
                        "'Port ID' Is Equal To '2'", "'Port ID' Is Equal To '3'",
                        "'Port ID' Is Equal To '4'", "'Port ID' Is Equal To '6'",
                        "'Port ID' Is Equal To '7'", "'Port ID' Is Equal To '8'",
                        "'Port ID' Is Equal To '9'", "'Port ID' Is Equal To '10'",
                        "'Port ID' Is Equal To '11'", "'Hostname' Contains 'pc'"}));
    EXPECT_TRUE(Window->mmiRecentFilters->isEnabled());
    EXPECT_TRUE(Window->acManageFilters->isEnabled());
}

TEST_F(MainViewFilterGui, HighlightsCoverTheMatchesOfTheirColumnOrTheFoundText) {
    BuildModel();
    // These row pointers are kept across the Filter calls below, which works because filtering
    // hides rows and does not rebuild them.
    PArborixNode two = Tree().GetNextSibling(Tree().GetFirst());
    PArborixNode ten = Tree().GetNextSibling(two);
    PArborixNode pc10 = Tree().GetFirstChild(ten);
    PArborixNode port256 = Tree().GetFirst();
    // A fixed 7 pixels for a character makes the expected spans easy to work out.
    const auto width = [](const std::string& text) { return 7.0f * float(text.size()); };
    using TSpans = std::vector<TfmMain::THighlightSpan>;
    struct TCase {
        const char* Name;
        TCond Condition;
        PArborixNode Node;
        int32_t Column;
        TSpans Expected;
        bool Whole;
    };
    // Spans hold a left edge and a width, starting from the 30 passed in. "-1" follows two
    // characters in "pc-10", so it starts at 30 + 14 and is 14 wide. "Is Empty" has no text to
    // mark, so a matching row reports the whole cell, while a row that fails the filter reports
    // nothing.
    const TCase cases[] = {
        {"the matched part", {rcHostname, faContains, "-1"}, pc10, rcHostname, {{30 + 14, 14}}, false},
        {"a column no condition names", {rcHostname, faContains, "-1"}, pc10, rcIPAddress, {}, false},
        {"any column", {-1, faContains, "10."}, two, rcIPAddress, {{30, 21}}, false},
        {"any column, a cell without the text", {-1, faContains, "10."}, two, rcHostname, {}, false},
        {"no ranges: the whole cell", {rcHostname, faEmpty, ""}, port256, rcHostname, {}, true},
        {"a failing row", {rcHostname, faEmpty, ""}, two, rcHostname, {}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Filter({c.Condition});
        // Both flags start with the opposite of the usual result, so a call that fails to set them
        // is noticed.
        bool whole = false;
        bool fromFind = true;
        EXPECT_EQ(Window->GetHighlights(c.Node, c.Column, 30, width, whole, fromFind), c.Expected);
        EXPECT_EQ(whole, c.Whole);
        EXPECT_FALSE(fromFind);
        // Grabbing the widget makes it paint, which runs the drawing code. The picture itself is
        // not checked.
        Window->stMainView->grab(); // paints through the highlight
    }
    Window->acCloseFilter->trigger();
    Window->acFind->trigger();
    Window->leFindText->setText("C-1");
    bool whole = false;
    bool fromFind = false;
    EXPECT_EQ(Window->GetHighlights(pc10, rcHostname, 30, width, whole, fromFind), TSpans{});
    // The found text is marked in selected rows only. "C-1" matches "pc-10" after one character,
    // which gives 30 + 7 and a width of 3 * 7 = 21.
    Tree().SetSelected(pc10, true);
    EXPECT_EQ(Window->GetHighlights(pc10, rcHostname, 30, width, whole, fromFind),
              (TSpans{{30 + 7, 21}}));
    EXPECT_TRUE(fromFind);
    Window->stMainView->grab();
}

// Answers the identification service gave earlier, as the cache database keeps them.
void CacheAnswer(const std::string& databasePath, const std::string& mac, const TDeviceId& id) {
    TNetDb database(databasePath);
    database.Lock();
    database.Prepare("INSERT OR REPLACE INTO MAPPING (MAC, RESULT) VALUES (:MAC, :RESULT)");
    // The MAC is parsed and written out again, so the key has the form MACToStr produces, however
    // the caller wrote it.
    database.BindText("MAC", NetUtil::MACToStr(NetUtil::StrToMAC(mac)));
    database.BindText("RESULT", Nodique::Core::DeviceIdToJsonText(id));
    database.ExecutePrepared();
    database.CloseQuery();
    database.Unlock();
}

// The buffer holds 17 characters and the terminator, which fits ports up to 255. Port 20 ends in
// "14"; a third hex digit would be cut off.
std::string numberedMac(int32_t port) {
    char text[18];
    std::snprintf(text, sizeof text, "02-00-00-00-00-%02X", port);
    return text;
}

// Enough devices for the cache to be read in one go: every pass and every sort reads it
// afresh, so an answer stored between two passes shows in the second.
TEST_F(MainViewFilterGui, DeviceTypesOfAPassComeFromTheCacheAsItIsThen) {
    const std::string cache = Folder() + "/Velmora.dbm";
    {
        TNetDb create(cache);
    }
    TDeviceId kyocera;
    kyocera.Brand = "Kyocera";
    for (int32_t port : {3, 7, 20})
        CacheAnswer(cache, numberedMac(port), kyocera);
    TDeviceId printer;
    printer.TypeKey = "PRINTER";
    CacheAnswer(cache, numberedMac(12), printer);
    Create();
    // One device for each port gives one row for each port, so the names below are plain port
    // numbers.
    for (int32_t port = 1; port <= 30; ++port)
        AddDevice(AddPort(port, "Gi1/0/" + std::to_string(port), 1), numberedMac(port), "",
                  "h-" + std::to_string(port));
    Window->FillTree();

    Filter({{GUI::Filters::kAnyColumn, faContains, "KYOCERA"}});
    EXPECT_EQ(Shown(), (TNames{"3", "7", "20"}));
    CacheAnswer(cache, numberedMac(25), kyocera);
    // The tree is not refilled: applying the filter again is enough to pick up the answer for port
    // 25.
    Window->ApplyFilter();
    EXPECT_EQ(Shown(), (TNames{"3", "7", "20", "25"}));
    // Port 12 has a type but no brand, so it did not match "KYOCERA", yet its device type is not
    // empty.
    Filter({{rcDeviceType, faNotEmpty, ""}});
    EXPECT_EQ(Shown(), (TNames{"3", "7", "12", "20", "25"}));

    // Without a picture first, by text; equal texts keep their order.
    Tree().Sort(nullptr, rcDeviceType, sdAscending, true);
    TNames last;
    // Collects the last five rows from the bottom up. Inserting at the front puts them back in
    // tree order.
    for (PArborixNode node = Tree().GetLast(); node && last.size() < 5;
         node = Tree().GetPrevious(node))
        last.insert(last.begin(), Name(node));
    EXPECT_EQ(last, (TNames{"3", "7", "20", "25", "12"}));
    // A sort by text reads each text once and still orders naturally.
    Tree().Sort(nullptr, rcHostname, sdDescending, true);
    // Compared as plain text "h-9" would come first in descending order. Natural order compares
    // the numbers, so "h-30" leads and "h-1" is last.
    EXPECT_EQ(Name(Tree().GetFirst()), "30");
    EXPECT_EQ(Name(Tree().GetNext(Tree().GetFirst())), "29");
    EXPECT_EQ(Name(Tree().GetLast()), "1");
}

} // namespace

TEST_F(MainViewFilterGui, TheHighlightColourResolvesSystemColoursAndFindFallsBackToTheSelection) {
    Create();
    QPalette palette = Window->palette();
    // A known highlight colour makes the expected value independent of the desktop's theme.
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0x20, 0x40, 0xE0));
    Window->setPalette(palette);
    constexpr int32_t kSystemHighlight = 0xE04020; // as TColor: blue in the high byte
    // The first case has no stored colour and falls back to the palette for find. A stored system
    // colour is looked up in the palette for find and filter alike, and a plain colour is returned
    // unchanged: 0xA5FF has red FF in the low byte and green A5 above it.
    const struct {
        const char* name;
        int32_t setting;
        bool find;
        int32_t rgb;
    } cases[] = {
        {"none: the system highlight for find", 0x1FFFFFFF, true, kSystemHighlight},
        {"a stored system colour, find", int32_t(0x8000000D), true, kSystemHighlight},
        {"a stored system colour, filter", int32_t(0x8000000D), false, kSystemHighlight},
        {"orange", 0xA5FF, true, 0xA5FF},
        {"orange, filter", 0xA5FF, false, 0xA5FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window->HighlightColor = c.setting;
        EXPECT_EQ(Window->HighlightRGB(c.find), c.rgb);
    }
}

TEST_F(MainViewFilterGui, EveryComboBoxOfTheWindowDropsDownTwentyItems) {
    BuildModel();
    // The second condition adds a line at run time, whose boxes must get the same setting as those
    // built with the window.
    Filter({{rcHostname, faContains, "pc"}, {rcIPAddress, faContains, "10."}});
    const QList<QComboBox*> combos = Window->findChildren<QComboBox*>();
    ASSERT_GE(combos.size(), 5); // the device box, the first line and the added one
    for (const QComboBox* combo : combos) {
        SCOPED_TRACE(combo->objectName().toStdString());
        // Qt's default is 10, so a box that was left out would fail here.
        EXPECT_EQ(combo->maxVisibleItems(), 20);
    }
}
