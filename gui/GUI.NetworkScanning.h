#pragma once
// The choice of IPv4 ranges a mapping run sweeps when nothing configured says which: the local
// subnets or the configured scan-range lists, collected into a list.

#include "GUI.BaseDialogWithButtons.h"
#include "NetUtil.h"

#include <cstdint>
#include <functional>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QToolButton;

namespace GUI::FormHtmlView {
class TGlimraHtmlView;
}
namespace GUI::SegmentedSwitch {
class TGlimraSegmentedSwitch;
}

class TfmNetworkScanning : public TfmBaseDialogWithButtons {
public:
    enum TMode : int32_t { smLocalRanges = 0, smConfiguredRanges = 1 };

    // Host: the switch whose subnet is preselected among the local ranges.
    TfmNetworkScanning(QWidget* owner, std::string host);
    ~TfmNetworkScanning() override;

    int32_t Mode() const;
    void SetMode(int32_t mode);
    void FillSource();
    void FillRanges();
    // True when the current choice holds a range not chosen yet; with DoAdd those are added.
    bool AddSelection(bool doAdd);
    void acAddExecute();
    void acRemoveExecute();
    // Opens the scan-range list manager; saved lists switch to the configured ranges.
    void sbScanRangesClick();
    void UpdateActions();
    // Takes the current choice when nothing was added; refuses an empty choice.
    void CheckInput() override;

    const TIPAddrPairList& GetChosen() const { return Chosen; }
    bool RememberChoice() const;

    GUI::FormHtmlView::TGlimraHtmlView* lbInfo;
    GUI::SegmentedSwitch::TGlimraSegmentedSwitch* swMode;
    QComboBox* cmbSource;
    QToolButton* sbScanRanges;
    QListWidget* lbRanges;
    QAction* acAdd;
    QAction* acRemove;
    QPushButton* btnAdd;
    QPushButton* btnRemove;
    QCheckBox* cbRememberChoice;

private:
    std::string Host;
    TIPAddrPairList LocalRanges;
    TIPAddrPairList Chosen;
};

namespace GUI::NetworkScanning {

// Asks for the ranges of a sweep for Host (the dialog by default; tests replace it). True for
// OK with Chosen filled; Remember is the "remember my choice" box in either case.
using TChooseRanges = std::function<bool(QWidget* owner, const std::string& host,
                                         TIPAddrPairList& chosen, bool& remember)>;
extern TChooseRanges ChooseRanges;

} // namespace GUI::NetworkScanning
