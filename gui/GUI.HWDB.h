#pragma once
// The MAC address database window: find a MAC address by any spelling of its digits and see
// where and when it was seen, newest first.

#include "Common.HWDB.h"
#include "GUI.BaseDialog.h"

#include <cstdint>
#include <string>
#include <vector>

class QKeyEvent;
class QLineEdit;
class QSplitter;
class QTimer;
class TArborixFitTree;
class TArborixStringTree;
struct TArborixNode;

class TfmHWDB : public TfmBaseDialog {
public:
    // Reads every known MAC of Db (the program's database by default). Throws the SQLite
    // wrapper's exceptions.
    explicit TfmHWDB(QWidget* owner = nullptr, THWDBFile* db = nullptr);
    ~TfmHWDB() override;

    // Shows the window modally with Mac put into the find box once it is on screen.
    void ShowForMac(const THWAddr& mac);
    // Filters the MAC list by Text now (the find box waits 150 ms after the last key).
    void FilterMacs(const std::string& text);
    // Shows the history of the node's MAC (none: an empty history).
    void ShowHistory(TArborixNode* node);
    // A header click: the same column flips the direction, another sorts ascending.
    void SortHistory(int32_t column);
    // The MAC of a list node.
    const THWAddr& MacOf(const TArborixNode* node) const;
    TArborixStringTree& MacTree();
    TArborixStringTree& HistoryTree();

    QLineEdit* edMac;
    TArborixFitTree* stMacList;
    TArborixFitTree* stHistory;
    QSplitter* spDivider;
    QTimer* tmFilterDebounce;

    std::vector<THWAddr> MacList; // ascending by bytes
    std::string FilterText;
    THWDBList* History = nullptr; // owned by Addresses
    int32_t SortColumn = -1;
    bool Ascending = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The first show widens the form until every history column fits.
    void showEvent(QShowEvent* event) override;

private:
    bool edMacKeyDown(QKeyEvent* event);
    void selectNode(TArborixNode* node);
    void setUpMacList();
    void setUpHistory();

    THWDBFile& m_db;
    bool m_widened = false;
    THWDBDict m_addresses;
    std::vector<std::string> m_upperTexts; // per MacList entry: its shown text, upper case
    std::vector<std::string> m_digits;     // per MacList entry: its twelve hex digits
};

namespace GUI::HWDB {

// The hex digits of Text, upper case, everything else dropped ("aa:b-z" gives "AAB").
std::string HexDigits(const std::string& text);
// True when the MAC's row stays for the find text: an empty text, the shown text containing
// it (any case), or its hex digits found among the MAC's twelve.
bool MacMatches(const std::string& shownText, const THWAddr& mac, const std::string& findText);
// The list's text of a MAC: the user's format, then " [comment]" when the MAC has one.
std::string MacText(const THWAddr& mac);

} // namespace GUI::HWDB
