#pragma once
// The IPv4 range input: start and end address edits and a drop-down of ready-made ranges (the
// local subnets, and the /24 of a host that lies in none of them).

#include "Common.NetScan.h"
#include "NetUtil.h"

#include <QFrame>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QBoxLayout;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class TIPv4Edit;

class TfmRangeInput : public QFrame {
public:
    explicit TfmRangeInput(QWidget* owner = nullptr);

    // Fills the drop-down for Text (a host or address; may be empty) and selects the choice
    // holding it, else the last choice picked in any frame when there is one, then shows it.
    void LoadChoices(const std::string& text);
    // True when both edits hold non-zero addresses, start not above end, and the range is not
    // in List yet. The size limit is left to AddRangeTo.
    bool CanAddRange(const TIPAddrPairList& list) const;
    // Appends the typed range to List. Throws EValueNeeded for a missing start or end address
    // and EInputFailed "Incorrect IP address range" for a range that cannot be swept.
    void AddRangeTo(TIPAddrPairList& list) const;
    // The drop-down's change: the picked choice goes into the edits and is remembered.
    void cmbIPInfoChange();

    const TIPAddrPairList& GetChoices() const { return Choices; }

    QLabel* lbIPFrom;
    QLabel* lbIPTo;
    TIPv4Edit* meAddrLo;
    TIPv4Edit* meAddrHi;
    QComboBox* cmbIPInfo;

    // Called after the edits changed (typing or a choice), so the owner can update its actions.
    std::function<void()> OnRangeChanged;

private:
    TIPAddrPairList Choices;
};

namespace GUI::ScanRangeInput {

// The combo index the user last picked in any range input frame; lives as long as the process.
extern int32_t LastChoice;

// The machine's IPv4 addresses with their masks, by adapter; tests replace it. The default reads
// the adapter list.
extern std::function<std::vector<TLocalSubnet>()> LocalSubnets;

// Clears Choices and Items, then adds one choice per local subnet of a usable host address
// (network and broadcast address left out when the subnet has more than one address). Index is
// the first choice holding Text when Text is an IPv4 address; when none holds it, its
// a.b.c.1 - a.b.c.254 is added and Index is that one. Otherwise Index is -1.
void FillRangeChoices(const std::string& text, TIPAddrPairList& choices,
                      std::vector<std::string>& items, int32_t& index);
// "first - last" in dotted form.
std::string RangeText(const TIPAddrPair& range);

// The chosen-ranges row of the range dialogs, added to Layout: the list box "Ranges to scan"
// with the buttons Add and Remove at its right, bound to the two actions.
struct TRangeListRow {
    QListWidget* List;
    QPushButton* Add;
    QPushButton* Remove;
};
TRangeListRow AddRangeListRow(QBoxLayout* layout, QAction* add, QAction* remove);

} // namespace GUI::ScanRangeInput
