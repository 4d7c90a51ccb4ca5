// The range choice of a sweep: local subnets with the switch's preselected, configured lists,
// and the OK check.

#include "GUI.NetworkScanning.h"

#include "Common.MainData.h"
#include "GUI.AppStart.h"
#include "GUI.DialogButtons.h"
#include "GUI.ListManager.h"
#include "GUI.ListManagerEdit.h"
#include "GUI.ScanRangeInput.h"
#include "GUI.SegmentedSwitch.h"
#include "GuiTestSupport.h"
#include "IPEdit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

TIPAddrPair range(const char* first, const char* last) {
    return {NetUtil::StrToIPAddr(first), NetUtil::StrToIPAddr(last)};
}

// Makes the form independent of the computer it runs on: the LocalSubnets hook returns two fixed
// subnets, and the shared range lists are emptied before and after each test so that none leaks
// into the next.
class NetworkScanningGui : public ::testing::Test {
protected:
    void SetUp() override {
        GuiTestSupport::Application();
        GUI::AppStart::InstallExceptionHook();
        Common::MainData::MainData().ScanRanges.Clear();
        // Saved before the hook is replaced, because it is global and TearDown has to put it back.
        m_saved = GUI::ScanRangeInput::LocalSubnets;
        GUI::ScanRangeInput::LocalSubnets = [] {
            return std::vector<TLocalSubnet>{
                {NetUtil::StrToIPv4("10.20.0.5"), NetUtil::StrToIPv4("255.255.255.0")},
                {NetUtil::StrToIPv4("192.168.1.20"), NetUtil::StrToIPv4("255.255.255.0")}};
        };
    }
    void TearDown() override {
        GUI::ScanRangeInput::LocalSubnets = m_saved;
        Common::MainData::MainData().ScanRanges.Clear();
    }
    // Stores a list in the shared data, which takes ownership of it. The tests call this before
    // they build the form, because the lists present at that moment decide its first mode.
    static void addList(const std::string& name, TIPAddrPairList ranges) {
        auto item = std::make_unique<TScanRangesItem>();
        item->Name = name;
        item->Ranges = std::move(ranges);
        Common::MainData::MainData().ScanRanges.Add(std::move(item));
    }

    std::function<std::vector<TLocalSubnet>()> m_saved;
};

} // namespace

TEST_F(NetworkScanningGui, TheSwitchSubnetIsPreselectedAndOkWithoutAddSweepsIt) {
    // Collects the message boxes, so that an empty list at the end shows that none came up.
    GuiTestSupport::TBoxRecorder recorder;
    TfmNetworkScanning form(nullptr, "192.168.1.20");
    EXPECT_EQ(form.windowTitle(), "Network Scanning");
    EXPECT_EQ(form.Mode(), TfmNetworkScanning::smLocalRanges);
    EXPECT_EQ(form.cmbSource->currentText(), "192.168.1.1 - 192.168.1.254");
    EXPECT_FALSE(form.sbScanRanges->isEnabled());
    EXPECT_TRUE(form.btnAdd->isEnabled());
    EXPECT_FALSE(form.btnRemove->isEnabled());
    form.show();
    // Nothing was added, so OK takes the range selected in the source box as the choice.
    QTest::mouseClick(form.bpModalResult->OKButton(), Qt::LeftButton);
    EXPECT_TRUE(recorder.Boxes.empty());
    EXPECT_EQ(form.result(), mrOK);
    EXPECT_EQ(form.GetChosen(), TIPAddrPairList{range("192.168.1.1", "192.168.1.254")});
}

TEST_F(NetworkScanningGui, EscapeCancels) {
    GuiTestSupport::TBoxRecorder recorder;
    TfmNetworkScanning form(nullptr, "192.168.1.20");
    EXPECT_EQ(GuiTestSupport::EscapeResult(form), mrCancel);
    EXPECT_TRUE(recorder.Boxes.empty());
}

TEST_F(NetworkScanningGui, ConfiguredRangesWithoutListsSayWhereToAddThem) {
    GuiTestSupport::TBoxRecorder recorder;
    TfmNetworkScanning form(nullptr, "switch.example");
    EXPECT_EQ(form.cmbSource->currentIndex(), 0); // no host subnet: the first local range
    form.swMode->SelectByUser(TfmNetworkScanning::smConfiguredRanges);
    EXPECT_EQ(form.Mode(), TfmNetworkScanning::smConfiguredRanges);
    // The single entry is a hint and not a list, which is why the box and the Add button are
    // disabled.
    ASSERT_EQ(form.cmbSource->count(), 1);
    EXPECT_EQ(form.cmbSource->itemText(0), "No lists defined - add them in Scan Ranges");
    EXPECT_FALSE(form.cmbSource->isEnabled());
    EXPECT_TRUE(form.sbScanRanges->isEnabled());
    EXPECT_FALSE(form.btnAdd->isEnabled());
    form.show();
    // The hint does not count as a choice. Unlike with a local range, OK finds nothing to sweep,
    // reports it and leaves the form open.
    QTest::mouseClick(form.bpModalResult->OKButton(), Qt::LeftButton);
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Html, "Choose at least one IP address range");
    EXPECT_TRUE(form.isVisible());
}

TEST_F(NetworkScanningGui, AListIsAddedOnceAndItsRangesCanBeRemoved) {
    addList("Office", {range("10.1.0.1", "10.1.0.9"), range("10.2.0.1", "10.2.0.9")});
    addList("Lab", {range("10.2.0.1", "10.2.0.9"), range("10.3.0.1", "10.3.0.9")});
    TfmNetworkScanning form(nullptr, "");
    // With lists defined, the form starts in this mode without a click on the switch.
    EXPECT_EQ(form.Mode(), TfmNetworkScanning::smConfiguredRanges);
    ASSERT_EQ(form.cmbSource->count(), 2);
    EXPECT_EQ(form.cmbSource->itemText(1), "Lab");
    QTest::mouseClick(form.btnAdd, Qt::LeftButton);
    // Add is off while every range of the selected list is already chosen.
    EXPECT_FALSE(form.btnAdd->isEnabled());
    form.cmbSource->setCurrentIndex(1);
    EXPECT_TRUE(form.btnAdd->isEnabled()); // one of its ranges is new
    QTest::mouseClick(form.btnAdd, Qt::LeftButton);
    // Two ranges from each list less the shared one make three; the new one from Lab goes to the
    // end.
    ASSERT_EQ(form.lbRanges->count(), 3);
    EXPECT_EQ(form.lbRanges->item(2)->text(), "10.3.0.1 - 10.3.0.9");
    EXPECT_FALSE(form.btnAdd->isEnabled());
    form.lbRanges->setCurrentRow(0);
    QTest::mouseClick(form.btnRemove, Qt::LeftButton);
    EXPECT_EQ(form.GetChosen(),
              (TIPAddrPairList{range("10.2.0.1", "10.2.0.9"), range("10.3.0.1", "10.3.0.9")}));
    form.cmbSource->setCurrentIndex(0);
    EXPECT_TRUE(form.btnAdd->isEnabled());
}

TEST_F(NetworkScanningGui, AListMadeInTheManagerIsOfferedAtOnce) {
    TfmNetworkScanning form(nullptr, "");
    form.swMode->SelectByUser(TfmNetworkScanning::smConfiguredRanges);
    ASSERT_TRUE(form.sbScanRanges->isEnabled());
    // Set as the last step of the inner callback. A failed ASSERT leaves only the callback it is
    // in, so the test needs this flag to know that the editor's steps were carried out.
    bool edited = false;
    // Both dialogs are modal and block whoever opens them, so each one's steps are queued before
    // it opens. The outer callback runs in the manager's event loop and queues the inner one,
    // which runs in the editor's.
    QTimer::singleShot(0, [&] {
        auto* manager = dynamic_cast<TfmScanRangesManager*>(QApplication::activeModalWidget());
        ASSERT_NE(manager, nullptr);
        QTimer::singleShot(0, [&] {
            auto* editor = dynamic_cast<TfmScanRangesEdit*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            editor->edListName->setText("Lab");
            editor->fmRanges->meAddrLo->setText("10.5.0.1");
            editor->fmRanges->meAddrHi->setText("10.5.0.9");
            QTest::mouseClick(editor->bpModalResult->OKButton(), Qt::LeftButton);
            edited = true;
        });
        // Returns only after the editor has closed, so the manager's OK is clicked with the new
        // list already made.
        manager->acAddList->trigger();
        QTest::mouseClick(manager->bpModalResult->OKButton(), Qt::LeftButton);
    });
    QTest::mouseClick(form.sbScanRanges, Qt::LeftButton);
    EXPECT_TRUE(edited);
    // The click on the button has returned, so both dialogs are closed. The form that stayed open
    // must now show the new list in place of the hint.
    ASSERT_EQ(Common::MainData::MainData().ScanRanges.Count(), 1u);
    EXPECT_EQ(form.Mode(), TfmNetworkScanning::smConfiguredRanges);
    ASSERT_EQ(form.cmbSource->count(), 1);
    EXPECT_EQ(form.cmbSource->itemText(0), "Lab");
    EXPECT_TRUE(form.cmbSource->isEnabled());
    QTest::mouseClick(form.btnAdd, Qt::LeftButton);
    EXPECT_EQ(form.GetChosen(), TIPAddrPairList{range("10.5.0.1", "10.5.0.9")});
}
