// The filter manager and the filter editor over a hand-made list of remembered filters, and the
// main window's Manage Filters command.

#include "GUI.FilterManagement.h"

#include "Arborix.ImageList.h"
#include "GUI.DataMod.h"
#include "GUI.DialogButtons.h"
#include "GUI.FilterEditor.h"
#include "GUI.Filters.h"
#include "GUI.TreeFit.h"
#include "Glimra.ControlBase.h"
#include "GuiTestSupport.h"
#include "MainWindowFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The tests build a small list of known filters, drive the manager window and the filter editor
// through mouse clicks, buttons and actions, and then read the list back. The manager works on the
// very list the test holds, so a change made in the window shows at once in the list. Filters and
// tree nodes are both addressed by position, and the two positions must agree. A modal dialog
// blocks the call that opens it, so the work to do on it is queued first and runs while that call
// is waiting.
std::unique_ptr<TMRUFilterItem> filter(const std::string& value, bool saved,
                                       std::vector<TMRUFilterLine> lines = {}) {
    auto item = std::make_unique<TMRUFilterItem>();
    item->Static = saved;
    item->Logic = true;
    item->MainLine = {"Hostname", faContains, value};
    // Added lines keep the given order, and the editor tests rely on it: in filter "d", Lines[0]
    // is the "Port" condition and Lines[1] the regex one.
    for (const TMRUFilterLine& line : lines)
        item->AddLine(line.Column, line.Action, line.Value);
    return item;
}

// Four filters: "a" saved, "b" and "c" recent, "d" saved with two added lines.
void fill(TMRUFilterList& list) {
    // The order matters, since the tests address the filters by position, from 0 for "a" to 3 for
    // "d".
    list.Add(filter("a", true));
    list.Add(filter("b", false));
    list.Add(filter("c", false));
    list.Add(filter("d", true, {{"Port", faEmpty, ""}, {"Any Column", faMatchesRegex, "^10"}}));
}

// A saved filter gets an "s" after its main value, so one comparison covers order, value and kind.
// A freshly filled list gives "as", "b", "c", "ds". Added lines do not show up here.
std::vector<std::string> values(const TMRUFilterList& list) {
    std::vector<std::string> result;
    for (const auto& item : list.Items)
        result.push_back(item->MainLine.Value + (item->Static ? "s" : ""));
    return result;
}

// Reads the items by index without selecting them, so the combo's current item stays as it was.
std::vector<std::string> comboItems(const QComboBox& combo) {
    std::vector<std::string> items;
    for (int i = 0; i < combo.count(); ++i)
        items.push_back(combo.itemText(i).toStdString());
    return items;
}

// Runs Work on the modal dialog of type T once it is up; the dialog must be closed by Work.
template <typename T>
void onModal(std::function<void(T&)> work) {
    // The zero timer fires in the event loop that the modal dialog runs, so onModal has to be
    // called before the click or trigger that opens the dialog. Work is captured by value because
    // onModal has returned by the time it runs. A failed ASSERT leaves only this lambda, before
    // the cast result is dereferenced.
    QTimer::singleShot(0, [work] {
        ASSERT_TRUE(GuiTestSupport::ProcessEventsUntil(
            [] { return dynamic_cast<T*>(QApplication::activeModalWidget()) != nullptr; }));
        work(*dynamic_cast<T*>(QApplication::activeModalWidget()));
    });
}

class FilterManagementGui : public ::testing::Test {
protected:
    // The application object must exist before any widget is made, and the list is filled before
    // the manager is built over it. Running the events lets the shown window settle before a test
    // measures or clicks it.
    FilterManagementGui() {
        GuiTestSupport::Application();
        fill(List);
        Manager = std::make_unique<TfmFilterManagement>(nullptr, List);
        Manager->show();
        QApplication::processEvents();
    }

    TArborixStringTree& Tree() { return Manager->Tree(); }

    // Walks forward from the first node. The walk stops at null, so an index past the last row,
    // such as 4 with four filters, gives null.
    PArborixNode Node(uint32_t index) {
        PArborixNode node = Tree().GetFirst();
        for (uint32_t i = 0; node && i < index; ++i)
            node = Tree().GetNext(node);
        return node;
    }

    // Goes through the tree's cell text for column 0, in row order, so it checks what the tree is
    // given to show and not the raw list.
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (PArborixNode node = Tree().GetFirst(); node; node = Tree().GetNext(node))
            texts.push_back(Tree().CellText(node, 0));
        return texts;
    }

    // Replaces the selection, and an empty index list just clears it. Events are run afterwards so
    // that anything queued by the change is done before the caller looks at the actions and
    // buttons.
    void Select(const std::vector<uint32_t>& indexes) {
        Tree().ClearSelection();
        for (uint32_t index : indexes)
            Tree().SetSelected(Node(index), true);
        QApplication::processEvents();
    }

    // The first and last viewport x of the node's picture (or of its text) on the row's middle
    // line, found by the tree's own hit test.
    std::pair<int32_t, int32_t> Span(PArborixNode node, bool picture, int32_t y) {
        const TArborixRect row = Tree().GetDisplayRect(node, NoColumn, false);
        int32_t first = -1;
        int32_t last = -1;
        // Tests every x of the row and stops at the first miss after a hit, so the result is one
        // unbroken run with both ends included. Hits from 20 to 35 give {20, 35}, which is 16
        // pixels wide.
        for (int32_t x = row.Left; x < row.Right; ++x) {
            THitInfo hit;
            Tree().GetHitTestInfoAt(x, y, true, hit);
            // For the picture the icon flag alone decides. A text point must be on the label and
            // must not be on the picture as well.
            const bool wanted = hit.Node == node && hit.Positions.Contains(hiOnNormalIcon) == picture &&
                                (picture || hit.Positions.Contains(hiOnItemLabel));
            if (wanted && first < 0)
                first = x;
            if (wanted)
                last = x;
            else if (first >= 0)
                break;
        }
        // An ASSERT can't be used in a function that returns a value. If nothing was found, the
        // test is marked as failed and {-1, -1} is returned.
        EXPECT_GE(first, 0) << (picture ? "no picture found" : "no text found");
        return {first, last};
    }

    int32_t MiddleY(PArborixNode node) {
        const TArborixRect row = Tree().GetDisplayRect(node, NoColumn, false);
        return (row.Top + row.Bottom) / 2;
    }

    // The viewport point in the middle of the node's picture (or of its text).
    QPoint Point(PArborixNode node, bool picture) {
        const int32_t y = MiddleY(node);
        const auto [first, last] = Span(node, picture, y);
        return QPoint((first + last) / 2, y);
    }

    // Declared before Manager because members are destroyed in reverse order: the manager goes
    // first, while the list it works on still exists.
    TMRUFilterList List;
    std::unique_ptr<TfmFilterManagement> Manager;
};

TEST_F(FilterManagementGui, ListsEveryFilterWithItsTextAndKindPicture) {
    EXPECT_EQ(Manager->windowTitle(), "Filters");
    EXPECT_EQ(Tree().RootNodeCount(), 4u);
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "'Hostname' Contains 'a'", "'Hostname' Contains 'b'",
                           "'Hostname' Contains 'c'",
                           "'Hostname' Contains 'd' and 'Port' Is Empty and 'Any Column' "
                           "Matches Regex '^10'"}));
    std::vector<int32_t> pictures;
    for (PArborixNode node = Tree().GetFirst(); node; node = Tree().GetNext(node)) {
        // Calls the tree's picture event directly for column 0. The index starts at -1, so a node
        // the handler leaves alone would show up as -1. Saved filters give 1 and recent ones 2,
        // hence 1, 2, 2, 1 for "a" to "d".
        bool ghosted = false;
        int32_t index = -1;
        Tree().OnGetImageIndex(&Tree(), node, ikNormal, 0, ghosted, index);
        pictures.push_back(index);
    }
    EXPECT_EQ(pictures, (std::vector<int32_t>{1, 2, 2, 1}));
    // These are lower bounds, so a layout that hands out more room still passes.
    EXPECT_GE(Manager->stFilterList->width(), 496);
    EXPECT_GE(Manager->stFilterList->height(), 267);
    EXPECT_GE(Manager->btEdit->width(), 78);
}

TEST_F(FilterManagementGui, ControlsInAFilterKeepItOnOneLine) {
    // The value is changed directly in the list, so the node is invalidated by hand. The line feed
    // and the tab must come out as visible symbols, while the "&" stays single here, unlike in the
    // main window's menu.
    List[1].MainLine.Value = "a\nb\tc&d";
    Tree().InvalidateNode(Node(1));
    EXPECT_EQ(Texts()[1], "'Hostname' Contains 'a␊b␉c&d'");
}

TEST_F(FilterManagementGui, AClickOnThePictureKeepsOrReleasesTheFilterAndOneOnTheTextDoesNot) {
    QWidget* viewport = Manager->stFilterList->viewport();
    // The points come from the tree's hit test in viewport coordinates, so the clicks go to the
    // viewport and not to the tree widget itself.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, Point(Node(1), true));
    EXPECT_EQ(values(List), (std::vector<std::string>{"as", "bs", "c", "ds"}));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, Point(Node(1), false));
    EXPECT_EQ(values(List), (std::vector<std::string>{"as", "bs", "c", "ds"}));
    // This releases "a", which leaves "a" and "c" as the recent filters. The count is 2 as it was
    // at the start, when "b" and "c" were the recent ones.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, Point(Node(0), true));
    EXPECT_EQ(values(List), (std::vector<std::string>{"a", "bs", "c", "ds"}));
    // A released filter counts as recent again, so a trim may now drop it.
    EXPECT_EQ(List.RecentCount(), 2);
}

TEST_F(FilterManagementGui, ThePicturesAndTheirClickFollowTheTreesScale) {
    EXPECT_EQ(Tree().Images->Width(), 16);
    QWidget* viewport = Manager->stFilterList->viewport();
    // Each pass clicks once and so flips the state. Filter "b" starts as recent and is then saved,
    // recent and saved again.
    bool saved = List[1].Static;
    // The expected size is 16 * ppi / 96, so 144 gives 24 and 192 gives 32. Going back to 96 at
    // the end checks that the pictures shrink again too.
    for (const auto& [ppi, size] : {std::pair{144, 24}, {192, 32}, {96, 16}}) {
        SCOPED_TRACE(ppi);
        Manager->stFilterList->SetPixelsPerInch(ppi);
        Glimra::ControlBase::SetPixelsPerInch(Manager.get(), ppi);
        // An ASSERT, because the click position below is worked out from this size.
        ASSERT_EQ(Tree().Images->Width(), size);
        // The scaled list must hold as many pictures as the common one, or the picture indexes
        // would no longer fit.
        EXPECT_EQ(Tree().Images->Count(), TdmDefault::ilCommon().Count());
        // The picture's whole width takes the click, its far edge too.
        const int32_t y = MiddleY(Node(1));
        // Measured anew in each pass, since rows and pictures move with the scale. The zone that
        // counts as picture may be wider than the picture, so its width is only checked from
        // below.
        const auto [first, last] = Span(Node(1), true, y);
        EXPECT_GE(last - first + 1, size);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(first + size - 1, y));
        saved = !saved;
        EXPECT_EQ(List[1].Static, saved);
    }
}

TEST_F(FilterManagementGui, EditNeedsOneSelectedFilterAndDeleteAtLeastOne) {
    // None, one and two selected filters. Each button is checked next to its action, since the two
    // must agree.
    const struct {
        std::vector<uint32_t> Selected;
        bool Edit;
        bool Delete;
    } cases[] = {{{}, false, false}, {{2}, true, true}, {{0, 3}, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Selected.size());
        Select(c.Selected);
        EXPECT_EQ(Manager->acEdit->isEnabled(), c.Edit);
        EXPECT_EQ(Manager->btEdit->isEnabled(), c.Edit);
        EXPECT_EQ(Manager->acDelete->isEnabled(), c.Delete);
        EXPECT_EQ(Manager->btDelete->isEnabled(), c.Delete);
    }
}

TEST_F(FilterManagementGui, EscapeClosesWithoutDeleting) {
    // The recorder is in place before Escape is sent, so a question asked on the way out would be
    // found in Boxes.
    GuiTestSupport::TBoxRecorder recorder;
    const int32_t count = List.Count();
    Select({1, 2}); // Edit and Delete are enabled
    EXPECT_EQ(GuiTestSupport::EscapeResult(*Manager), mrCancel);
    EXPECT_TRUE(recorder.Boxes.empty());
    EXPECT_EQ(List.Count(), count);
}

TEST_F(FilterManagementGui, DeleteAsksWithTheCountAndRemovesOnlyTheSelectedFilters) {
    // The rows build on each other and must keep their order. The first answers 1, Cancel, and
    // changes nothing. The second answers 0, Delete, and removes positions 0, 2 and 3, which
    // leaves "b". The third removes "b" as well and expects the singular "filter" in the question.
    const struct {
        std::vector<uint32_t> Selected;
        int32_t Answer;
        const char* Question;
        std::vector<std::string> Left;
    } cases[] = {
        {{0, 2, 3}, 1, "Delete 3 filters?", {"as", "b", "c", "ds"}},
        {{0, 2, 3}, 0, "Delete 3 filters?", {"b"}},
        {{0}, 0, "Delete 1 filter?", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Question + std::string(c.Answer == 0 ? " yes" : " no"));
        Select(c.Selected);
        // A new recorder for each case, so the count of one box covers this click alone.
        GuiTestSupport::TBoxRecorder recorder;
        recorder.Answer = c.Answer;
        Manager->btDelete->click();
        ASSERT_EQ(recorder.Boxes.size(), 1u);
        EXPECT_EQ(recorder.Boxes[0].Kind, bkDelete);
        EXPECT_EQ(recorder.Boxes[0].Html, c.Question);
        EXPECT_EQ(recorder.Boxes[0].Buttons, (std::vector<std::string>{"Delete", "Cancel"}));
        EXPECT_EQ(values(List), c.Left);
        EXPECT_EQ(Tree().RootNodeCount(), uint32_t(c.Left.size()));
        // The nodes left still stand for the filters left.
        for (uint32_t i = 0; i < c.Left.size(); ++i)
            EXPECT_EQ(Manager->FilterOf(Node(i)), &List[int32_t(i)]);
    }
    // The list is empty by now. Delete must have been disabled by the removal itself, as the test
    // made no new selection.
    EXPECT_FALSE(Manager->acDelete->isEnabled());
}

TEST_F(FilterManagementGui, EditWritesBackOnOKOnlyAndADoubleClickEditsToo) {
    Select({3});
    // The first round changes the value and cancels, so it shows that the editor does not touch
    // the stored filter before OK.
    onModal<TfmFilterEditor>([](TfmFilterEditor& editor) {
        editor.edValue->setText("changed");
        editor.bpModalResult->CancelButton()->click();
    });
    // The click returns only once the dialog is closed, so the list can be checked right after it.
    Manager->btEdit->click();
    EXPECT_EQ(List[3].MainLine.Value, "d");

    onModal<TfmFilterEditor>([](TfmFilterEditor& editor) {
        EXPECT_EQ(editor.windowTitle(), "Edit");
        editor.edValue->setText("e");
        ASSERT_EQ(editor.Rows.size(), 2u);
        // The action's enum value is used as the combo index, which works only while the combo
        // lists the actions in enum order.
        editor.Rows[0]->cmbAction->setCurrentIndex(faNotEmpty);
        QTest::mouseClick(editor.bpModalResult->OKButton(), Qt::LeftButton);
    });
    // The double click goes to the text, because a click on the picture would change whether the
    // filter is saved.
    QTest::mouseDClick(Manager->stFilterList->viewport(), Qt::LeftButton, {},
                       Point(Node(3), false));
    EXPECT_EQ(List[3].MainLine.Value, "e");
    EXPECT_EQ(List[3].Lines[0].Action, faNotEmpty);
    EXPECT_TRUE(List[3].Static);
    EXPECT_EQ(Texts()[3],
              "'Hostname' Contains 'e' and 'Port' Is Not Empty and 'Any Column' Matches Regex '^10'");
}

TEST(FilterEditorGui, LoadFromOffersTheFiltersColumnsAndSaveToWritesEveryRowBack) {
    GuiTestSupport::Application();
    TMRUFilterItem item;
    item.Logic = false;
    // "Is Empty" takes no value. The left-over text is there to show that it is loaded but can't
    // be edited.
    item.MainLine = {"VLAN", faEmpty, "stale"};
    item.AddLine("Any Column", faContains, "10.");
    item.AddLine("hostname", faMatchesRegex, "^pc");
    item.AddLine("VLAN", faEqual, "1");
    TfmFilterEditor editor;
    editor.LoadFrom(item);
    editor.show();
    QApplication::processEvents();

    // "VLAN" is used by the main line and by an added line but is offered once. It comes after
    // "hostname" although it is the main line's column.
    const std::vector<std::string> columns{"Any Column", "hostname", "VLAN"};
    EXPECT_EQ(comboItems(*editor.cmbFilterColumn), columns);
    EXPECT_EQ(comboItems(*editor.cmbFilterAction),
              (std::vector<std::string>{"Is Equal To", "Is Not Equal To", "Contains",
                                        "Does Not Contain", "Matches Regex",
                                        "Does Not Match Regex", "Is Empty", "Is Not Empty"}));
    EXPECT_EQ(editor.cmbFilterColumn->currentText(), "VLAN");
    EXPECT_EQ(editor.cmbFilterAction->currentIndex(), faEmpty);
    EXPECT_EQ(editor.edValue->text(), "stale");
    EXPECT_FALSE(editor.edValue->isEnabled());
    EXPECT_EQ(editor.cmbFilterColumn->maxVisibleItems(), 25);
    EXPECT_GE(editor.sbConditions->width(), 660);
    EXPECT_GE(editor.sbConditions->height(), 309);

    // An ASSERT, as the loop and the later steps index Rows 0 to 2.
    ASSERT_EQ(editor.Rows.size(), 3u);
    const struct {
        const char* Column;
        int Action;
        const char* Value;
    } rows[] = {{"Any Column", faContains, "10."}, {"hostname", faMatchesRegex, "^pc"},
                {"VLAN", faEqual, "1"}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TDynamicEditableItem& row = *editor.Rows[i];
        EXPECT_EQ(comboItems(*row.cmbColumn), columns);
        EXPECT_EQ(comboItems(*row.cmbAction), comboItems(*editor.cmbFilterAction));
        EXPECT_EQ(row.cmbColumn->currentText().toStdString(), rows[i].Column);
        EXPECT_EQ(row.cmbAction->currentIndex(), rows[i].Action);
        EXPECT_EQ(row.edValue->text().toStdString(), rows[i].Value);
        EXPECT_TRUE(row.edValue->isEnabled());
        // Each condition on its own row, under the main one.
        EXPECT_GT(row.cmbColumn->y(), (i == 0 ? editor.cmbFilterColumn : editor.Rows[i - 1]->cmbColumn)->y());
        EXPECT_EQ(row.cmbColumn->y(), row.edValue->y());
    }

    // The value edits follow their own row's action.
    editor.cmbFilterAction->setCurrentIndex(faNotContains);
    // Row 1 loses its value edit and row 2 keeps its own, while the main edit, disabled until now,
    // opens up with "Does Not Contain".
    editor.Rows[1]->cmbAction->setCurrentIndex(faNotEmpty);
    EXPECT_TRUE(editor.edValue->isEnabled());
    EXPECT_FALSE(editor.Rows[1]->edValue->isEnabled());
    EXPECT_TRUE(editor.Rows[2]->edValue->isEnabled());

    editor.edValue->setText("vlan 7");
    // Index 2 of the column list is "VLAN", so the first added condition moves there from "Any
    // Column".
    editor.Rows[0]->cmbColumn->setCurrentIndex(2);
    editor.Rows[2]->edValue->setText("2");
    editor.SaveTo(item);
    EXPECT_FALSE(item.Logic);
    // Logic is false, so the conditions are joined with "or". The "Is Not Empty" condition is
    // written without a value.
    EXPECT_EQ(item.ToString(), "'VLAN' Does Not Contain 'vlan 7' or 'VLAN' Contains '10.' or "
                               "'hostname' Is Not Empty or 'VLAN' Is Equal To '2'");
    // The value is left out of the text but not lost: what was in the disabled edit is still
    // saved.
    EXPECT_EQ(item.Lines[1].Value, "^pc");
}

TEST(FilterEditorGui, AnAnyColumnMainLineSelectsTheFirstItem) {
    GuiTestSupport::Application();
    TMRUFilterItem item;
    item.MainLine = {"Any Column", faNotMatchesRegex, "x"};
    TfmFilterEditor editor;
    editor.LoadFrom(item);
    EXPECT_EQ(comboItems(*editor.cmbFilterColumn), (std::vector<std::string>{"Any Column"}));
    EXPECT_EQ(editor.cmbFilterColumn->currentIndex(), 0);
    EXPECT_TRUE(editor.Rows.empty());
    // Saving into a new item, not the loaded one, shows that SaveTo writes the column, action and
    // value itself.
    TMRUFilterItem saved;
    editor.SaveTo(saved);
    EXPECT_TRUE(saved.SameAs(item));
}

class ManageFiltersGui : public TMainWindowFixture {};

TEST_F(ManageFiltersGui, TheCommandEditsTheWindowsListAndRebuildsTheMenu) {
    Create();
    // With no remembered filters there is nothing to manage, so the command starts disabled.
    EXPECT_FALSE(Window->acManageFilters->isEnabled());
    fill(Window->RecentFilters);
    // The list was filled directly, so the menu has to be rebuilt before the command is enabled. A
    // disabled action ignores trigger, and no dialog would come up for the queued work.
    Window->RebuildRecentFiltersMenu();
    ASSERT_TRUE(Window->acManageFilters->isEnabled());
    onModal<TfmFilterManagement>([](TfmFilterManagement& manager) {
        manager.Tree().SetSelected(manager.Tree().GetFirst(), true);
        // Answer keeps its default here, which confirms the deletion: "a" is gone from the list
        // afterwards.
        GuiTestSupport::TBoxRecorder recorder;
        manager.acDelete->trigger();
        EXPECT_EQ(recorder.Boxes.size(), 1u);
        // Closing the manager ends its modal loop and lets the trigger call below return.
        manager.close();
    });
    Window->acManageFilters->trigger();
    EXPECT_EQ(values(Window->RecentFilters), (std::vector<std::string>{"b", "c", "ds"}));
    // With "a" deleted, position 1 is "c". In the menu its "&" must be doubled, since Qt takes a
    // single one as the mark of a shortcut letter, and the line feed becomes a symbol.
    Window->RecentFilters[1].MainLine.Value = "c&\n";
    Window->RebuildRecentFiltersMenu();
    std::vector<std::string> menu;
    // Separators are written as "-" so that the grouping is compared too. The saved "d" comes
    // first although it is last in the list, and the recent filters follow the separator.
    for (QAction* item : Window->mmiRecentFilters->actions())
        menu.push_back(item->isSeparator() ? "-" : item->text().toStdString());
    EXPECT_EQ(menu, (std::vector<std::string>{
                        "'Hostname' Contains 'd' and 'Port' Is Empty and 'Any Column' Matches "
                        "Regex '^10'",
                        "-", "'Hostname' Contains 'b'", "'Hostname' Contains 'c&&␊'"}));
}

} // namespace
