// The named list managers, their editors and the range input frame with its local choices.

#include "GUI.ListManager.h"

#include "Arborix.Platform.Qt.h"
#include "GUI.AppStart.h"
#include "GUI.DialogButtons.h"
#include "GUI.ListManagerEdit.h"
#include "GUI.ScanRangeInput.h"
#include "GUI.TreeFit.h"
#include "GUI.Types.h"
#include "GuiTestSupport.h"
#include "IPEdit.h"
#include "MainWindowFixture.h"
#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using GUI::ScanRangeInput::FillRangeChoices;

// Gives the integer form that TLocalSubnet takes for an address and its mask. The range() helper
// below builds TIPAddr values instead, which the choice and scan lists hold.
uint32_t ip(const char* text) {
    return NetUtil::StrToIPv4(text);
}

TIPAddrPair range(const char* first, const char* last) {
    return {NetUtil::StrToIPAddr(first), NetUtil::StrToIPAddr(last)};
}

// Replaces the adapter list while it lives.
class TFakeAdapters {
public:
    // The previous function is saved in the initialiser list, before the body replaces it. The
    // lambda captures its own copy of the subnets, so the caller's vector may go away while the
    // replacement is in use.
    explicit TFakeAdapters(std::vector<TLocalSubnet> subnets)
        : m_saved(GUI::ScanRangeInput::LocalSubnets) {
        GUI::ScanRangeInput::LocalSubnets = [subnets] { return subnets; };
    }
    // Puts the saved function back even when a failed ASSERT leaves the test early, so the fake
    // adapters cannot reach the next test.
    ~TFakeAdapters() { GUI::ScanRangeInput::LocalSubnets = m_saved; }

private:
    std::function<std::vector<TLocalSubnet>()> m_saved;
};

// Empties the program's device data before and after a test.
class ListManagerGui : public ::testing::Test {
protected:
    // Qt needs the application object before a widget is built, so it comes first. The data is
    // cleared here as well as in TearDown, because tests outside this fixture use the same global
    // lists.
    void SetUp() override {
        GuiTestSupport::Application();
        GUI::AppStart::InstallExceptionHook();
        clearData();
    }
    void TearDown() override { clearData(); }

    // Devices name their lists by Guid. Clearing all three collections together leaves no device
    // that refers to a list of an earlier test.
    static void clearData() {
        TMainData& data = Common::MainData::MainData();
        data.Devices.Clear();
        data.IgnoredPorts.Clear();
        data.ScanRanges.Clear();
    }

    // Adds a list with one range and as many devices as users says, each tied to the list by its
    // Guid. The managers' user column and the delete question count these devices. The returned
    // reference points into the global list, which owns the item, so it must not be used after
    // clearData().
    static TScanRangesItem& addScanList(const std::string& name, int32_t users) {
        TMainData& data = Common::MainData::MainData();
        auto item = std::make_unique<TScanRangesItem>();
        item->Name = name;
        item->Ranges.push_back(range("10.0.0.1", "10.0.0.9"));
        TScanRangesItem* added = data.ScanRanges.Add(std::move(item));
        for (int32_t i = 0; i < users; ++i) {
            auto device = std::make_unique<TDeviceItem>();
            device->ScanRanges = added->Guid;
            data.Devices.Add(std::move(device));
        }
        return *added;
    }

    // Walks from the first root row, so index must be below the number of rows. The old selection
    // is cleared because SetSelected adds to it. UpdateActions is called by hand, as the tests
    // read the actions' enabled state straight afterwards.
    static void selectRow(TfmBaseListManager& form, uint32_t index) {
        TArborixStringTree& tree = form.Tree();
        PArborixNode node = tree.GetFirst();
        for (uint32_t i = 0; i < index; ++i)
            node = tree.GetNextSibling(node);
        tree.ClearSelection();
        tree.SetSelected(node, true);
        form.UpdateActions();
    }
};

} // namespace

TEST(ScanRangeInputTest, ChoicesComeFromUsableSubnetsAndTheHostsNetwork) {
    const struct {
        const char* name;
        std::vector<TLocalSubnet> subnets;
        const char* text;
        std::vector<std::string> items;
        int32_t index;
    } cases[] = {
        {"a /24 holding the host",
         {{ip("192.168.1.20"), ip("255.255.255.0")}},
         "192.168.1.77",
         {"192.168.1.1 - 192.168.1.254"},
         0},
        {"a host outside every subnet adds its /24",
         {{ip("192.168.1.20"), ip("255.255.255.0")}},
         "10.1.2.3",
         {"192.168.1.1 - 192.168.1.254", "10.1.2.1 - 10.1.2.254"},
         1},
        {"a /32 gives one address, a /31 none",
         {{ip("172.16.5.5"), ip("255.255.255.255")}, {ip("172.16.6.0"), ip("255.255.255.254")}},
         "",
         {"172.16.5.5 - 172.16.5.5"},
         -1},
        {"loopback, link-local and subnets above the sweep limit are left out",
         {{ip("127.0.0.1"), ip("255.0.0.0")},
          {ip("169.254.7.1"), ip("255.255.0.0")},
          {ip("10.9.0.1"), ip("255.254.0.0")},
          {ip("10.8.0.1"), ip("255.255.0.0")}},
         "switch.example",
         {"10.8.0.1 - 10.8.255.254"},
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeAdapters adapters(c.subnets);
        // The three outputs start with leftovers, so a case passes only when FillRangeChoices
        // replaces them instead of appending to them or leaving the index alone.
        TIPAddrPairList choices = {range("1.1.1.1", "1.1.1.2")};
        std::vector<std::string> items = {"stale"};
        int32_t index = 99;
        FillRangeChoices(c.text, choices, items, index);
        EXPECT_EQ(items, c.items);
        // Choices and items run in parallel: the position picked in the combo box is also the
        // position of the address pair.
        EXPECT_EQ(choices.size(), items.size());
        EXPECT_EQ(index, c.index);
    }
}

TEST_F(ListManagerGui, RangeInputAcceptsAtMostTheSweepLimit) {
    TFakeAdapters adapters({});
    TfmRangeInput frame;
    frame.LoadChoices("");
    const struct {
        const char* first;
        const char* last;
        bool canAdd;
        const char* error; // nullptr: added
    } cases[] = {
        {"10.0.0.0", "10.0.255.255", true, nullptr},
        {"10.0.0.0", "10.1.0.0", true, "Incorrect IP address range"},
        {"10.0.0.9", "10.0.0.1", false, "Incorrect IP address range"},
        {"10.0.0.1", "", false, "End IP is required"},
        {"0.0.0.0", "10.0.0.1", false, "Start IP is required"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " - " + c.last);
        frame.meAddrLo->setText(c.first);
        frame.meAddrHi->setText(c.last);
        // A new list for each case: CanAddRange also refuses a range that is already in the list,
        // and a range left from an earlier case could blur the result.
        TIPAddrPairList list;
        EXPECT_EQ(frame.CanAddRange(list), c.canAdd);
        if (c.error) {
            try {
                frame.AddRangeTo(list);
                ADD_FAILURE() << "accepted";
            } catch (const EInputFailed& error) {
                EXPECT_EQ(error.Message, c.error);
            }
            // A refused range must leave the list as it was, so the throw has to come before
            // anything is added.
            EXPECT_TRUE(list.empty());
        } else {
            frame.AddRangeTo(list);
            EXPECT_EQ(list, TIPAddrPairList{range(c.first, c.last)});
            EXPECT_FALSE(frame.CanAddRange(list)); // already in the list
        }
    }
}

TEST_F(ListManagerGui, RangeInputRemembersThePickedChoiceAcrossFrames) {
    TFakeAdapters adapters(
        {{ip("192.168.1.20"), ip("255.255.255.0")}, {ip("10.5.0.7"), ip("255.255.255.0")}});
    // LastChoice is global and outlives the frames, which is how a pick reaches the next frame. It
    // is set to 0 here and again at the end, so the result does not depend on the order of the
    // tests.
    GUI::ScanRangeInput::LastChoice = 0;
    {
        TfmRangeInput frame;
        frame.LoadChoices("");
        EXPECT_EQ(frame.meAddrLo->text(), "192.168.1.1");
        frame.cmbIPInfo->setCurrentIndex(1);
        // The handler is called directly, so the test does not depend on which combo box signal
        // leads to it.
        frame.cmbIPInfoChange();
    }
    TfmRangeInput next;
    next.LoadChoices("");
    EXPECT_EQ(next.cmbIPInfo->currentIndex(), 1);
    EXPECT_EQ(next.meAddrLo->text(), "10.5.0.1");
    EXPECT_EQ(next.meAddrHi->text(), "10.5.0.254");
    // A host inside a subnet wins over the remembered pick.
    next.LoadChoices("192.168.1.50");
    EXPECT_EQ(next.cmbIPInfo->currentIndex(), 0);
    GUI::ScanRangeInput::LastChoice = 0;
}

// Loading splits the stored masks at commas into one line per mask. Saving accepts both line
// breaks and commas, trims each mask, drops blank ones and joins the rest with plain commas, so
// the text with "lag?, mgmt" on its last line gives four masks. The list name is trimmed too.
TEST_F(ListManagerGui, IgnoredPortMasksEditAsLinesAndSaveAsOneList) {
    TIgnoredPortsItem item;
    item.Name = "Uplinks";
    item.Masks = "wan*, dmz";
    TfmIgnoredPortsEdit form;
    form.LoadFrom(item);
    EXPECT_EQ(form.meMasks->toPlainText(), "wan*\ndmz");
    form.meMasks->setPlainText("wan*\n  dmz  \n\nlag?, mgmt");
    form.edListName->setText("  Edge  ");
    form.SaveTo(item);
    EXPECT_EQ(item.Masks, "wan*,dmz,lag?,mgmt");
    EXPECT_EQ(item.Name, "Edge");

    GuiTestSupport::TBoxRecorder recorder;
    form.show();
    // The refused cases come first, because the accepted one ends the dialog. A text of blanks,
    // tabs and line breaks counts as no mask.
    const struct {
        const char* name;
        const char* masks;
        const char* html; // nullptr: accepted
    } cases[] = {
        {"", "wan*", "<b>List name</b> is required"},
        {"Edge", " \n \t\n", "Add at least one mask"},
        {"Edge", "dmz", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.masks);
        recorder.Boxes.clear();
        form.edListName->setText(c.name);
        form.meMasks->setPlainText(c.masks);
        QTest::mouseClick(form.bpModalResult->OKButton(), Qt::LeftButton);
        if (c.html) {
            // ASSERT rather than EXPECT, since the next line reads Boxes[0] and must not run on an
            // empty vector.
            ASSERT_EQ(recorder.Boxes.size(), 1u);
            EXPECT_EQ(recorder.Boxes[0].Html, c.html);
            EXPECT_TRUE(form.isVisible());
        } else {
            EXPECT_TRUE(recorder.Boxes.empty());
            EXPECT_EQ(form.result(), mrOK);
        }
    }
}

// The editor starts with no range in its list and none typed, so the first OK is refused.
TEST_F(ListManagerGui, ScanRangeEditorAddsTypedRangeOnOkAndRefusesAnEmptyList) {
    TFakeAdapters adapters({});
    GuiTestSupport::TBoxRecorder recorder;
    TScanRangesItem item;
    item.Name = "Lab";
    TfmScanRangesEdit form;
    form.LoadFrom(item);
    form.show();
    QTest::mouseClick(form.bpModalResult->OKButton(), Qt::LeftButton);
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Html, "Add at least one IP address range");

    // A reversed range disables Add at once. A range above the sweep limit leaves Add enabled and
    // is refused with a message on the click, and the list box stays empty.
    form.fmRanges->meAddrLo->setText("10.0.0.9");
    form.fmRanges->meAddrHi->setText("10.0.0.1");
    EXPECT_FALSE(form.btnAdd->isEnabled());
    form.fmRanges->meAddrLo->setText("10.0.0.0");
    form.fmRanges->meAddrHi->setText("10.1.0.0");
    EXPECT_TRUE(form.btnAdd->isEnabled());
    recorder.Boxes.clear();
    QTest::mouseClick(form.btnAdd, Qt::LeftButton);
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Html, "Incorrect IP address range");
    EXPECT_EQ(form.lbRanges->count(), 0);

    // Only the upper end changes, which brings the range down to the limit of 65536 addresses. OK
    // is then clicked without Add: the typed range is taken into the list first, so the check for
    // an empty list passes.
    form.fmRanges->meAddrHi->setText("10.0.255.255");
    recorder.Boxes.clear();
    QTest::mouseClick(form.bpModalResult->OKButton(), Qt::LeftButton);
    EXPECT_TRUE(recorder.Boxes.empty());
    EXPECT_EQ(form.result(), mrOK);
    form.SaveTo(item);
    EXPECT_EQ(item.Ranges, TIPAddrPairList{range("10.0.0.0", "10.0.255.255")});
    EXPECT_EQ(form.lbRanges->item(0)->text(), "10.0.0.0 - 10.0.255.255");
}

// The second and third forms are brought into a state where another button is enabled. Escape must
// still give mrCancel, without asking about a deletion or adding the typed range.
TEST_F(ListManagerGui, EscapeCancelsTheManagersAndTheRangeEditor) {
    TFakeAdapters adapters({{ip("192.168.1.20"), ip("255.255.255.0")}});
    addScanList("Office", 1);
    GuiTestSupport::TBoxRecorder recorder;
    const struct {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
    } cases[] = {
        {"ignored ports", [] { return std::make_unique<TfmIgnoredPortsManager>(); }},
        {"scan ranges",
         [] {
             auto form = std::make_unique<TfmScanRangesManager>();
             selectRow(*form, 0); // Delete is enabled
             return form;
         }},
        {"range editor",
         [] {
             auto form = std::make_unique<TfmScanRangesEdit>();
             form->fmRanges->meAddrLo->setText("10.0.0.1");
             form->fmRanges->meAddrHi->setText("10.0.0.9"); // Add is enabled
             return form;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Boxes.clear();
        const std::unique_ptr<QDialog> form = c.make();
        EXPECT_EQ(GuiTestSupport::EscapeResult(*form), mrCancel);
        EXPECT_TRUE(recorder.Boxes.empty());
    }
    // The selected list is still in the program's data after Escape.
    EXPECT_EQ(Common::MainData::MainData().ScanRanges.Count(), 1u);
}

TEST_F(ListManagerGui, DeleteAsksByTheNumberOfDevicesThatUseTheList) {
    addScanList("Spare", 0);
    addScanList("Office", 1);
    addScanList("Core", 3);
    TfmScanRangesManager form;
    EXPECT_EQ(form.windowTitle(), "Scan Ranges");
    EXPECT_EQ(form.bpModalResult->OKButton()->text(), "Save");
    // Column 1 counts the ranges of a list, one for each made by addScanList, and column 2 the
    // devices that use it.
    EXPECT_EQ(form.CellText(2, 1), "1");
    EXPECT_EQ(form.CellText(2, 2), "3");
    GuiTestSupport::TBoxRecorder recorder;
    // Answer is the index of the button that the recorder presses: 0 is Delete and 1 is Cancel, in
    // the order of the Buttons vector compared below.
    recorder.Answer = 1; // Cancel
    // The second sentence of the question depends on the number of users: none leaves it out, one
    // takes the singular, three the plural.
    const struct {
        uint32_t row;
        const char* html;
    } cases[] = {
        {0, "Delete &quot;<b>Spare</b>&quot;?"},
        {1, "Delete &quot;<b>Office</b>&quot;? <b>1</b> device will ask for ranges again."},
        {2, "Delete &quot;<b>Core</b>&quot;? <b>3</b> devices will ask for ranges again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        recorder.Boxes.clear();
        selectRow(form, c.row);
        form.acDeleteList->trigger();
        ASSERT_EQ(recorder.Boxes.size(), 1u);
        EXPECT_EQ(recorder.Boxes[0].Html, c.html);
        EXPECT_EQ(recorder.Boxes[0].Buttons, (std::vector<std::string>{"Delete", "Cancel"}));
    }
    EXPECT_EQ(form.WorkingItems().size(), 3u);

    recorder.Answer = 0;
    selectRow(form, 2);
    form.acDeleteList->trigger();
    // The manager works on its own items. Deleting drops the row and its selection, which disables
    // the action, and the program's data changes in SaveLists.
    ASSERT_EQ(form.WorkingItems().size(), 2u);
    EXPECT_FALSE(form.acDeleteList->isEnabled());
    EXPECT_EQ(Common::MainData::MainData().ScanRanges.Count(), 3u); // not before SaveLists
    form.SaveLists();
    EXPECT_EQ(Common::MainData::MainData().ScanRanges.Count(), 2u);
    EXPECT_EQ(Common::MainData::MainData().ScanRanges[1].Name, "Office");
}

TEST_F(ListManagerGui, IgnoredPortsDeleteUsesItsOwnPluralText) {
    TMainData& data = Common::MainData::MainData();
    auto item = std::make_unique<TIgnoredPortsItem>();
    item->Name = "WAN";
    item->SetMasksText("wan*, dmz");
    TIgnoredPortsItem* list = data.IgnoredPorts.Add(std::move(item));
    for (int i = 0; i < 3; ++i) {
        auto device = std::make_unique<TDeviceItem>();
        device->IgnoredPorts = list->Guid;
        data.Devices.Add(std::move(device));
    }
    TfmIgnoredPortsManager form;
    // "wan*, dmz" holds two masks, and column 1 shows their number.
    EXPECT_EQ(form.CellText(0, 1), "2");
    GuiTestSupport::TBoxRecorder recorder;
    recorder.Answer = 1;
    selectRow(form, 0);
    form.acDeleteList->trigger();
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Html,
              "Delete &quot;<b>WAN</b>&quot;? <b>3</b> devices will stop ignoring these ports.");
}

TEST_F(ListManagerGui, CloneGetsANewGuidAndNoUsers) {
    // This reference is to the item in the program's data, not to the manager's working item, so
    // the comparisons below are made with the original.
    const TScanRangesItem& office = addScanList("Office", 2);
    TfmScanRangesManager form;
    EXPECT_FALSE(form.acCloneList->isEnabled());
    selectRow(form, 0);
    EXPECT_TRUE(form.acCloneList->isEnabled());
    form.acCloneList->trigger();
    ASSERT_EQ(form.WorkingItems().size(), 2u);
    const auto& copy = dynamic_cast<const TScanRangesItem&>(*form.WorkingItems()[1]);
    EXPECT_EQ(copy.Name, "Copy of Office");
    EXPECT_NE(copy.Guid, office.Guid);
    EXPECT_EQ(copy.Ranges, office.Ranges);
    // Devices refer to a list by Guid. The clone has a new one, so it starts with no users
    // although "Office" has two.
    EXPECT_EQ(form.CellText(1, 2), "0");
    EXPECT_EQ(form.SelectedItem(), form.WorkingItems()[1].get());
}

TEST_F(ListManagerGui, AddRunsTheEditorAndKeepsTheItemOnlyOnOk) {
    TFakeAdapters adapters({});
    TfmIgnoredPortsManager form;
    form.show();
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        bool seen = false;
        // The click on Add further down blocks in the editor's modal loop. The timer is therefore
        // set before it, fires inside that loop and fills and closes the editor from there.
        // ASSERT_NE leaves just the lambda, so the flag seen tells the test whether the editor was
        // reached.
        QTimer::singleShot(0, [&] {
            auto* editor = dynamic_cast<TfmIgnoredPortsEdit*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            seen = true;
            editor->edListName->setText("Uplinks");
            editor->meMasks->setPlainText("wan*\ndmz");
            if (accept)
                QTest::mouseClick(editor->bpModalResult->OKButton(), Qt::LeftButton);
            else
                QTest::mouseClick(editor->bpModalResult->CancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(form.btnAdd, Qt::LeftButton);
        EXPECT_TRUE(seen);
        EXPECT_EQ(form.WorkingItems().size(), accept ? 1u : 0u);
    }
    EXPECT_EQ(form.CellText(0, 0), "Uplinks");
    EXPECT_EQ(form.CellText(0, 1), "2");
    EXPECT_TRUE(form.acEditList->isEnabled()); // the new list is selected
    form.SaveLists();
    ASSERT_EQ(Common::MainData::MainData().IgnoredPorts.Count(), 1u);
    EXPECT_EQ(Common::MainData::MainData().IgnoredPorts[0].Masks, "wan*,dmz");
}

// An empty class, so that these tests form a suite of their own on the main window fixture.
class ListManagerMainGui : public TMainWindowFixture {};

// The dialog is run twice over one list. The rejected clone must vanish, so the accepted one makes
// two lists; had the first been stored, there would be three.
TEST_F(ListManagerMainGui, TheMainWindowStoresAndSavesTheListsOnlyOnOk) {
    TfmMain& window = Create(); // loads the (empty) settings first
    TMainData& data = Common::MainData::MainData();
    data.ScanRanges.Clear();
    auto office = std::make_unique<TScanRangesItem>();
    office->Name = "Office";
    office->Ranges.push_back(range("10.0.0.1", "10.0.0.9"));
    data.ScanRanges.Add(std::move(office));
    for (const int answer : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
        SCOPED_TRACE(answer);
        // OnRunDialog stands in for the modal run, and its return value is taken as the dialog's
        // result.
        window.OnRunDialog = [&](QDialog& dialog) {
            auto* manager = dynamic_cast<TfmScanRangesManager*>(&dialog);
            // EXPECT with an early return, because ASSERT cannot be used in a lambda that returns
            // a value.
            EXPECT_NE(manager, nullptr);
            if (!manager)
                return int(QDialog::Rejected);
            manager->Tree().SetSelected(manager->Tree().GetFirst(), true);
            manager->UpdateActions();
            manager->acCloneList->trigger();
            return answer;
        };
        window.acScanRanges->trigger();
    }
    ASSERT_EQ(data.ScanRanges.Count(), 2u);
    EXPECT_EQ(data.ScanRanges[1].Name, "Copy of Office");
    EXPECT_NE(TestSupport::ReadFile(SettingsPath()).find("Copy of Office"), std::string::npos);
    // The stored lambda refers to the loop's variable, which is gone by now, so it is removed
    // before the window is used any further.
    window.OnRunDialog = nullptr;
    data.ScanRanges.Clear();
}
