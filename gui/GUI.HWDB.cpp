#include "GUI.HWDB.h"

#include "Arborix.Platform.Qt.h"
#include "Common.Reporting.h"
#include "GUI.AppStart.h"
#include "GUI.Platform.Qt.h"
#include "GUI.TreeFit.h"
#include "GUI.Types.h"
#include "NaturalCompare.h"
#include "NetUtil.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <functional>

using GUI::AppStart::Translate;

namespace {

const int32_t kDebounceMs = 150;

std::string upperCase(std::string text) {
    for (char& c : text)
        c = char(std::toupper(uint8_t(c)));
    return text;
}

// The find rule on prepared texts: the shown text and the find text upper-cased, the MAC's
// twelve digits and the find text's hex digits.
bool matchesPrepared(const std::string& upperShown, const std::string& digits,
                     const std::string& upperFind, const std::string& hex) {
    return upperFind.empty() || upperShown.find(upperFind) != std::string::npos ||
           (!hex.empty() && digits.find(hex) != std::string::npos);
}

// Orders two sightings by a history column; negative when A comes first.
int compareSightings(const THWDBItem& a, const THWDBItem& b, int32_t column) {
    switch (column) {
    case 0:
        return a.Seen < b.Seen ? -1 : a.Seen > b.Seen ? 1 : 0;
    case 1:
        return NaturalCompare::CompareNatural(a.Switch, b.Switch);
    case 2:
        return NaturalCompare::CompareNatural(a.Port, b.Port);
    default:
        return NetUtil::CompareIPAddr(a.IP, b.IP);
    }
}

} // namespace

namespace GUI::HWDB {

std::string HexDigits(const std::string& text) {
    std::string hex;
    for (const char c : text) {
        const char upper = char(std::toupper(uint8_t(c)));
        if ((upper >= '0' && upper <= '9') || (upper >= 'A' && upper <= 'F'))
            hex += upper;
    }
    return hex;
}

bool MacMatches(const std::string& shownText, const THWAddr& mac, const std::string& findText) {
    return matchesPrepared(upperCase(shownText), NetUtil::MACToStr(mac), upperCase(findText),
                           HexDigits(findText));
}

std::string MacText(const THWAddr& mac) {
    std::string text = Common::Reporting::FormatHWAddr(mac);
    const std::string comment = Common::Reporting::Comments().Value(NetUtil::MACToStr(mac));
    if (!comment.empty())
        text += " [" + comment + "]";
    return text;
}

} // namespace GUI::HWDB

TfmHWDB::TfmHWDB(QWidget* owner, THWDBFile* db)
    : TfmBaseDialog(owner), m_db(db ? *db : Common::HWDB::HWDBFile()) {
    setObjectName("fmHWDB");
    setWindowTitle("MAC address database");
    setSizeGripEnabled(true);
    resize(800, 520);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    spDivider = new QSplitter(Qt::Horizontal, this);
    spDivider->setObjectName("spDivider");
    layout->addWidget(spDivider);
    auto* pnList = new QWidget(spDivider);
    pnList->setObjectName("pnList");
    auto* list = new QVBoxLayout(pnList);
    list->setContentsMargins(0, 0, 0, 0);
    edMac = new QLineEdit(pnList);
    edMac->setObjectName("edMac");
    edMac->setPlaceholderText("Find...");
    edMac->installEventFilter(this);
    list->addWidget(edMac);
    stMacList = new TArborixFitTree(pnList);
    stMacList->setObjectName("stMacList");
    list->addWidget(stMacList);
    stHistory = new TArborixFitTree(spDivider);
    stHistory->setObjectName("stHistory");
    spDivider->addWidget(pnList);
    spDivider->addWidget(stHistory);
    spDivider->setSizes({148, 800 - 148});
    // The list keeps its width when the form is resized; the history takes the rest.
    spDivider->setStretchFactor(0, 0);
    spDivider->setStretchFactor(1, 1);

    tmFilterDebounce = new QTimer(this);
    tmFilterDebounce->setSingleShot(true);
    tmFilterDebounce->setInterval(kDebounceMs);
    connect(tmFilterDebounce, &QTimer::timeout, this,
            [this] { GUI::Platform::Qt::Guarded([this] { FilterMacs(FilterText); }); });
    connect(edMac, &QLineEdit::textChanged, this, [this](const QString& text) {
        FilterText = text.toStdString();
        tmFilterDebounce->start();
    });

    m_addresses.LoadAddresses(m_db);
    for (const auto& [mac, sightings] : m_addresses)
        MacList.push_back(mac);
    std::sort(MacList.begin(), MacList.end(),
              [](const THWAddr& a, const THWAddr& b) { return NetUtil::CompareMAC(a, b) < 0; });
    for (const THWAddr& mac : MacList) {
        m_upperTexts.push_back(upperCase(GUI::HWDB::MacText(mac)));
        m_digits.push_back(NetUtil::MACToStr(mac));
    }
    setUpMacList();
    setUpHistory();
}

TfmHWDB::~TfmHWDB() = default;

TArborixStringTree& TfmHWDB::MacTree() {
    return stMacList->Tree();
}

TArborixStringTree& TfmHWDB::HistoryTree() {
    return stHistory->Tree();
}

const THWAddr& TfmHWDB::MacOf(const TArborixNode* node) const {
    return MacList.at(node->SiblingIndex);
}

void TfmHWDB::setUpMacList() {
    TArborixStringTree& tree = MacTree();
    TArborixHeader& header = tree.Header();
    TArborixHeaderOptions options = header.Options();
    options.Include(hoVisible);
    options.Include(hoAutoResize);
    header.SetOptions(options);
    TArborixPaintOptions paint = tree.TreeOptions.PaintOptions;
    paint.Exclude(toShowTreeLines);
    paint.Exclude(toShowRoot);
    paint.Exclude(toShowButtons);
    tree.SetPaintOptions(paint);
    // The nodes follow MacList, already in order; sorting them after every filter would only
    // cost time.
    TArborixAutoOptions autoOptions = tree.TreeOptions.AutoOptions;
    autoOptions.Exclude(toAutoSort);
    tree.SetAutoOptions(autoOptions);
    header.Columns().Add().SetText(Translate("MAC address"));
    header.SetAutoSizeIndex(0);
    // The widest digit in every place, so any address fits in the user's format.
    stMacList->SetFitSamples(
        0, Common::Reporting::FormatHWAddr(NetUtil::StrToMAC("DDDDDDDDDDDD")), false, 0);
    tree.OnGetText = [this](TBaseArborixTree*, PArborixNode node, TColumnIndex, TVSTTextType,
                            std::string& text) { text = GUI::HWDB::MacText(MacOf(node)); };
    tree.OnChange = [this](TBaseArborixTree*, PArborixNode node) {
        GUI::Platform::Qt::Guarded([this, node] {
            if (node)
                ShowHistory(node);
        });
    };
    tree.SetRootNodeCount(uint32_t(MacList.size()));
}

void TfmHWDB::setUpHistory() {
    TArborixStringTree& tree = HistoryTree();
    TArborixHeader& header = tree.Header();
    TArborixPaintOptions paint = tree.TreeOptions.PaintOptions;
    paint.Exclude(toShowTreeLines);
    paint.Exclude(toShowRoot);
    paint.Exclude(toShowButtons);
    tree.SetPaintOptions(paint);
    const struct {
        const char* Caption;
        int32_t Width;
    } columns[] = {
        {"Date and time", 144}, {"Switch name", 200}, {"Port no.", 130}, {"IP address", 144}};
    for (const auto& column : columns) {
        TArborixTreeColumn& added = header.Columns().Add();
        added.SetText(Translate(column.Caption));
        added.SetWidth(column.Width);
    }
    header.SetAutoSizeIndex(1);
    // Auto-resizing only now: on the small new tree it would squeeze the columns being added.
    TArborixHeaderOptions options = header.Options();
    options.Include(hoVisible);
    options.Include(hoAutoResize);
    header.SetOptions(options);
    tree.SetEmptyListMessage(Translate("No history available for this MAC address"));
    tree.OnGetText = [this](TBaseArborixTree*, PArborixNode node, TColumnIndex column, TVSTTextType,
                            std::string& text) {
        if (!History || node->SiblingIndex >= History->size())
            return;
        const THWDBItem& item = *(*History)[node->SiblingIndex];
        switch (column) {
        case 0:
            text = item.GetSeenText();
            break;
        case 1:
            text = item.Switch;
            break;
        case 2:
            text = item.GetPortCaption();
            break;
        default:
            text = item.GetIPCaption();
            break;
        }
    };
    tree.OnHeaderClick = [this](TCustomArborixTree*, const TArborixHeaderHitInfo& hit) {
        GUI::Platform::Qt::Guarded([this, &hit] {
            if (hit.Button == mbLeft && hit.Column >= 0)
                SortHistory(hit.Column);
        });
    };
}

void TfmHWDB::FilterMacs(const std::string& text) {
    tmFilterDebounce->stop();
    TArborixStringTree& tree = MacTree();
    // Texts and digits do not change while the window is open, so they are prepared once.
    const std::string upper = upperCase(text);
    const std::string hex = GUI::HWDB::HexDigits(text);
    tree.BeginUpdate();
    for (PArborixNode node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        const size_t index = node->SiblingIndex;
        tree.SetFiltered(node, !matchesPrepared(m_upperTexts[index], m_digits[index], upper, hex));
    }
    tree.EndUpdate();
    if (PArborixNode first = tree.GetFirstVisible()) {
        selectNode(first);
    } else {
        tree.ClearSelection();
        ShowHistory(nullptr);
    }
}

void TfmHWDB::selectNode(TArborixNode* node) {
    TArborixStringTree& tree = MacTree();
    tree.ClearSelection();
    tree.SetSelected(node, true);
    tree.SetFocusedNode(node);
    tree.ScrollIntoView(node, false, false);
    ShowHistory(node);
}

void TfmHWDB::ShowHistory(TArborixNode* node) {
    TArborixStringTree& tree = HistoryTree();
    tree.Clear();
    History = nullptr;
    if (node) {
        const auto found = m_addresses.find(MacOf(node));
        if (found != m_addresses.end()) {
            found->second->clear();
            found->second->LoadHistory(m_db, found->first);
            History = found->second.get();
        }
    }
    tree.SetRootNodeCount(History ? uint32_t(History->size()) : 0);
}

void TfmHWDB::SortHistory(int32_t column) {
    if (!History || column < 0 || column > 3)
        return;
    if (column == SortColumn) {
        Ascending = !Ascending;
    } else {
        SortColumn = column;
        Ascending = true;
    }
    std::stable_sort(History->begin(), History->end(), [this](const auto& a, const auto& b) {
        const int order = compareSightings(*a, *b, SortColumn);
        return Ascending ? order < 0 : order > 0;
    });
    HistoryTree().InvalidateToBottom(nullptr);
}

void TfmHWDB::ShowForMac(const THWAddr& mac) {
    const THWAddr wanted = mac;
    GUI::Types::QueueCall(this, [this, wanted] {
        edMac->setText(QString::fromStdString(Common::Reporting::FormatHWAddr(wanted)));
        if (PArborixNode first = MacTree().GetFirstVisible())
            selectNode(first);
    });
    exec();
}

void TfmHWDB::showEvent(QShowEvent* event) {
    TfmBaseDialog::showEvent(event);
    if (!m_widened) {
        m_widened = true;
        // Once the fits of both lists have set their minimum widths and the panes are placed.
        GUI::Types::QueueCall(this, [this] {
            layout()->activate();
            stHistory->WidenFormToFit();
        });

    }
}

bool TfmHWDB::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edMac && event->type() == QEvent::KeyPress)
        return edMacKeyDown(static_cast<QKeyEvent*>(event));
    return TfmBaseDialog::eventFilter(watched, event);
}

bool TfmHWDB::edMacKeyDown(QKeyEvent* event) {
    TArborixStringTree& tree = MacTree();
    PArborixNode focused = tree.FocusedNode();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        stMacList->setFocus();
        return true;
    case Qt::Key_Escape:
        if (edMac->text().isEmpty())
            return false; // nothing to clear: the window closes
        edMac->clear();
        return true;
    case Qt::Key_Up: {
        PArborixNode node = focused ? tree.GetPreviousVisible(focused) : tree.GetLastVisible();
        if (node)
            selectNode(node);
        return true;
    }
    case Qt::Key_Down: {
        PArborixNode node = focused ? tree.GetNextVisible(focused) : tree.GetFirstVisible();
        if (node)
            selectNode(node);
        return true;
    }
    default:
        return false;
    }
}
