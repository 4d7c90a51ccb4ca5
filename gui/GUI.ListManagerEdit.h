#pragma once
// The editors of one named list: the port-name masks of an ignored-port list and the IPv4
// ranges of a scan-range list. LoadFrom before showing, SaveTo after an OK result.

#include "Common.MainData.h"
#include "GUI.BaseDialogWithButtons.h"

class QAction;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TfmRangeInput;

namespace GUI::FormHtmlView {
class TGlimraHtmlView;
}

class TfmIgnoredPortsEdit : public TfmBaseDialogWithButtons {
public:
    explicit TfmIgnoredPortsEdit(QWidget* owner = nullptr);

    // The masks one per line.
    void LoadFrom(const TIgnoredPortsItem& item);
    // The trimmed name, the lines joined into one comma-separated list.
    void SaveTo(TIgnoredPortsItem& item) const;
    // A name and at least one mask.
    void CheckInput() override;

    QLineEdit* edListName;
    QPlainTextEdit* meMasks;
    GUI::FormHtmlView::TGlimraHtmlView* lbHint;
};

class TfmScanRangesEdit : public TfmBaseDialogWithButtons {
public:
    explicit TfmScanRangesEdit(QWidget* owner = nullptr);

    void LoadFrom(const TScanRangesItem& item);
    void SaveTo(TScanRangesItem& item) const;
    // A name and at least one range; a range still typed in the edits is added first.
    void CheckInput() override;

    void RefreshRanges();
    void acAddRangeExecute();
    void acRemoveRangeExecute();
    void UpdateActions();

    const TIPAddrPairList& WorkingRanges() const { return Ranges; }

    QLineEdit* edListName;
    TfmRangeInput* fmRanges;
    QListWidget* lbRanges;
    QAction* acAddRange;
    QAction* acRemoveRange;
    QPushButton* btnAdd;
    QPushButton* btnRemove;

private:
    TIPAddrPairList Ranges;
};
