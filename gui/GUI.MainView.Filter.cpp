// The filter pane, the port-state filter and the find bar above the results tree.

#include "GUI.MainView.h"

#include "Arborix.Platform.Qt.h"
#include "GUI.TreeFit.h"
#include "GUI.AppStart.h"
#include "GUI.DataMod.h"
#include "GUI.FilterManagement.h"
#include "GUI.Platform.Qt.h"
#include "GUI.Types.h"
#include "Glimra.DrawingCanvas.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

using GUI::AppStart::Translate;
using namespace GUI::Filters;
using GUI::Types::DarkenColor;
using GUI::Types::LightenColor;

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Enter and Escape of a line edit.
class TKeyHook : public QObject {
public:
    TKeyHook(QObject* parent, std::function<void()> enter, std::function<void()> escape)
        : QObject(parent), m_enter(std::move(enter)), m_escape(std::move(escape)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_enter();
                return true;
            }
            if (key == Qt::Key_Escape) {
                m_escape();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_enter;
    std::function<void()> m_escape;
};

bool isPortColumn(int32_t column) {
    return (column >= 0 && column <= 4) || (column >= 10 && column <= 12) ||
           (column >= 15 && column <= 19);
}

bool isDeviceColumn(int32_t column) {
    return (column >= 5 && column <= 7) || column == 9 || column == 20;
}

// Every combo box of the main window drops down 20 items.
QComboBox* newDropDown(QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setMaxVisibleItems(20);
    return combo;
}

void fillActions(QComboBox& combo) {
    for (int32_t action = 0; action < kFilterActionCount; ++action)
        combo.addItem(qs(Translate(FilterActionName(TFilterAction(action)))), action);
}

struct TCondition {
    int32_t Column;
    TFilterAction Action;
    std::string Value;
};

} // namespace

TDynamicConditionItem::~TDynamicConditionItem() {
    for (QWidget* control : std::initializer_list<QWidget*>{cmbColumn, cmbAction, edValue,
                                                             sbRemove, sbLogic})
        delete control;
}

void TfmMain::createFilterControls() {
    auto make = [this](const char* caption, const char* hint) {
        auto* action = new QAction(qs(Translate(caption)), this);
        if (*hint)
            action->setToolTip(qs(Translate(hint)));
        addAction(action);
        return action;
    };
    acFilter = make("Filter...", "Display filter");
    acFilter->setShortcut(QKeySequence("Ctrl+I"));
    acFilter->setIcon(TdmDefault::ilToolbar().Image(16));
    connect(acFilter, &QAction::triggered, this, [this] { acFilterExecute(); });
    acCloseFilter = make("", "Close filter");
    acCloseFilter->setIcon(TdmDefault::ilToolbar().Image(12));
    connect(acCloseFilter, &QAction::triggered, this, [this] { acCloseFilterExecute(); });
    acTurnOnFilter = make("", "Apply filter");
    acTurnOnFilter->setCheckable(true);
    acTurnOnFilter->setIcon(TdmDefault::ilToolbar().Image(16));
    connect(acTurnOnFilter, &QAction::triggered, this, [this] { acTurnOnFilterExecute(); });
    acAddCondition = make("", "Add a condition");
    acAddCondition->setIcon(TdmDefault::ilToolbar().Image(23));
    connect(acAddCondition, &QAction::triggered, this, [this] { acAddConditionExecute(); });
    acFoldFilter = make("▲", "Fold filter pane");
    connect(acFoldFilter, &QAction::triggered, this, [this] { acFoldFilterExecute(); });
    acManageFilters = make("Manage Filters...", "");
    acManageFilters->setEnabled(false);
    connect(acManageFilters, &QAction::triggered, this, [this] { acManageFiltersExecute(); });
    acShowAllPorts = make("All Ports", "Show all ports");
    acShowUpPorts = make("Up Ports", "Show ports that are UP");
    acShowDownPorts = make("Down Ports", "Show ports that are DOWN");
    auto* portGroup = new QActionGroup(this);
    for (QAction* action : {acShowAllPorts, acShowUpPorts, acShowDownPorts}) {
        action->setCheckable(true);
        portGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this] { ShowPortFilterChange(); });
    }
    acShowAllPorts->setChecked(true);
    acShowAllPorts->setIcon(TdmDefault::ilToolbar().Image(20));
    acShowUpPorts->setIcon(TdmDefault::ilToolbar().Image(18));
    acShowDownPorts->setIcon(TdmDefault::ilToolbar().Image(19));
    acFind = make("Find...", "Find text");
    acFind->setShortcut(QKeySequence("Ctrl+F"));
    acFind->setIcon(TdmDefault::ilToolbar().Image(10));
    connect(acFind, &QAction::triggered, this, [this] { acFindExecute(); });
    acCloseSearch = make("", "Close search");
    acCloseSearch->setIcon(TdmDefault::ilToolbar().Image(12));
    connect(acCloseSearch, &QAction::triggered, this, [this] { acCloseSearchExecute(); });
    acFindPrev = make("Prev", "Find previous occurrence");
    acFindPrev->setIcon(TdmDefault::ilToolbar().Image(13));
    connect(acFindPrev, &QAction::triggered, this, [this] { FindNext(false); });
    acFindNext = make("Next", "Find next occurrence");
    acFindNext->setShortcut(QKeySequence(Qt::Key_F3));
    acFindNext->setIcon(TdmDefault::ilToolbar().Image(14));
    connect(acFindNext, &QAction::triggered, this, [this] { FindNext(true); });

    mmiRecentFilters = new QMenu(qs(Translate("Recent Filters")), this);
    mmiRecentFilters->setEnabled(false);
    for (QAction* top : menuBar()->actions())
        if (top->menu() && top->text() == qs(Translate("View"))) {
            QMenu* view = top->menu();
            view->addSeparator();
            view->addAction(acFind);
            view->addAction(acFilter);
            view->addMenu(mmiRecentFilters);
            view->addAction(acManageFilters);
            view->addSeparator();
            view->addActions({acShowAllPorts, acShowUpPorts, acShowDownPorts});
        }
    tbMain->addSeparator();
    tbMain->addActions({acShowAllPorts, acShowUpPorts, acShowDownPorts});

    auto tool = [](QWidget* parent, QAction* action) {
        auto* button = new TSpeedButton(parent);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        return button;
    };
    pnFilter = new QWidget(centralWidget());
    auto* grid = new QGridLayout(pnFilter);
    grid->setContentsMargins(13, 13, 13, 13);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    sbCloseFilter = tool(pnFilter, acCloseFilter);
    cmbFilterColumn = newDropDown(pnFilter);
    cmbFilterAction = newDropDown(pnFilter);
    fillActions(*cmbFilterAction);
    cmbFilterAction->setCurrentIndex(faContains);
    edFilterValue = new QLineEdit(pnFilter);
    edFilterValue->setMinimumWidth(162);
    pnFilterTools = new QWidget(pnFilter);
    auto* tools = new QHBoxLayout(pnFilterTools);
    tools->setContentsMargins(0, 0, 0, 0);
    sbAddCondition = tool(pnFilterTools, acAddCondition);
    sbApplyFilter = tool(pnFilterTools, acTurnOnFilter);
    sbFoldFilter = tool(pnFilterTools, acFoldFilter);
    for (QWidget* control : {static_cast<QWidget*>(sbAddCondition), static_cast<QWidget*>(sbApplyFilter),
                             static_cast<QWidget*>(sbFoldFilter)})
        tools->addWidget(control);
    grid->addWidget(sbCloseFilter, 0, 0);
    grid->addWidget(cmbFilterColumn, 0, 1);
    grid->addWidget(cmbFilterAction, 0, 2);
    grid->addWidget(edFilterValue, 0, 3);
    grid->addWidget(pnFilterTools, 0, 4, Qt::AlignLeft);
    grid->setColumnStretch(5, 1);
    pnFilter->hide();
    connect(cmbFilterColumn, &QComboBox::currentIndexChanged, this, [this] { FilterChange(); });
    connect(edFilterValue, &QLineEdit::textChanged, this, [this] { FilterChange(); });
    connect(cmbFilterAction, &QComboBox::currentIndexChanged, this, [this] {
        FilterChange();
        edFilterValue->setVisible(HasValue(TFilterAction(ComboSelectedObject(*cmbFilterAction))));
        UpdateFilterActions();
    });
    edFilterValue->installEventFilter(new TKeyHook(
        edFilterValue, [this] { acTurnOnFilter->trigger(); }, [this] { acCloseFilter->trigger(); }));

    pnSearch = new QWidget(centralWidget());
    auto* search = new QHBoxLayout(pnSearch);
    search->setContentsMargins(13, 6, 13, 6);
    search->setSpacing(6);
    sbCloseSearch = tool(pnSearch, acCloseSearch);
    leFindText = new QLineEdit(pnSearch);
    leFindText->setMinimumWidth(162);
    sbFindPrev = tool(pnSearch, acFindPrev);
    sbFindNext = tool(pnSearch, acFindNext);
    // Both keep their captions next to the picture.
    sbFindPrev->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sbFindNext->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sbFindNext->setLayoutDirection(Qt::RightToLeft); // glyph on the right
    lbNotFound = new QLabel(qs(Translate("Text not found")), pnSearch);
    lbNotFound->hide();
    for (QWidget* control : std::initializer_list<QWidget*>{sbCloseSearch, leFindText, sbFindPrev,
                                                             sbFindNext, lbNotFound})
        search->addWidget(control);
    search->addStretch(1);
    pnSearch->hide();
    connect(leFindText, &QLineEdit::textChanged, this, [this] {
        lbNotFound->hide();
        UpdateFilterActions();
    });
    leFindText->installEventFilter(new TKeyHook(
        leFindText, [this] { acFindNext->trigger(); }, [this] { acCloseSearch->trigger(); }));

    // Both panes sit right above the results tree.
    auto* column = static_cast<QVBoxLayout*>(centralWidget()->layout());
    const int treeIndex = column->indexOf(stMainView->parentWidget());
    column->insertWidget(treeIndex, pnFilter);
    column->insertWidget(treeIndex + 1, pnSearch);

    tree().OnBeforeCellPaint = [this, previous = tree().OnBeforeCellPaint](
                                   TBaseArborixTree* sender, TGlimraDrawingCanvas& canvas,
                                   PArborixNode node, TColumnIndex column,
                                   TArborixCellPaintMode mode, TArborixRect cell,
                                   TArborixRect& content) {
        if (previous)
            previous(sender, canvas, node, column, mode, cell, content);
        if (mode == cpmPaint && column >= 0)
            paintHighlights(canvas, node, column, cell, content);
    };
    // The find position must not outlive its node.
    tree().OnFreeNode = [this, previous = tree().OnFreeNode](TBaseArborixTree* sender,
                                                           PArborixNode node) {
        if (node == FindNode)
            FindNode = nullptr;
        if (previous)
            previous(sender, node);
    };
    connect(tmBackground, &QTimer::timeout, this,
            [this] { CheckFilterPending(std::chrono::steady_clock::now()); });
    UpdateFilterActions();
    connect(tmBackground, &QTimer::timeout, this, [this] { UpdateFilterActions(); });
}

namespace {

TGlimraWebColor webColor(TColor color) {
    return TGlimraWebColor::Create(uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16));
}

} // namespace

int32_t TfmMain::HighlightRGB(bool Find) {
    const int32_t color =
        Find && HighlightColor == GUI::Platform::Qt::clNone ? clHighlight : HighlightColor;
    return GUI::Platform::Qt::ColorToRGB(color, palette());
}

void TfmMain::paintHighlights(TGlimraDrawingCanvas& canvas, TArborixNode* node, int32_t column,
                              TArborixRect cell, TArborixRect content) {
    bool whole = false;
    bool fromFind = false;
    const std::vector<THighlightSpan> spans = GetHighlights(
        node, column, float(content.Left) + float(tree().TextMargin),
        [&canvas](const std::string& text) { return canvas.TextWidth(text); }, whole, fromFind);
    if (spans.empty() && !whole)
        return;
    const TGlimraPen pen = canvas.Pen;
    const TGlimraBrush brush = canvas.Brush;
    const TColor highlight = HighlightRGB(fromFind);
    if (fromFind) {
        canvas.Pen.Color = webColor(highlight);
        canvas.Brush.Color = webColor(highlight);
    } else {
        const bool dark = acDarkMode && acDarkMode->isChecked();
        canvas.Pen.Color =
            webColor(dark ? DarkenColor(highlight, 50) : LightenColor(highlight, 50));
        canvas.Brush.Color =
            webColor(dark ? DarkenColor(highlight, 65) : LightenColor(highlight, 65));
    }
    canvas.Pen.Style = 0;
    canvas.Brush.Style = 0;
    if (whole)
        canvas.RoundRect(float(cell.Left + 4), float(cell.Top + 2),
                         float(cell.Right - cell.Left - 8), float(cell.Bottom - cell.Top - 4), 1.0f);
    for (const THighlightSpan& span : spans)
        canvas.RoundRect(span.X, float(content.Top), span.Width,
                         float(content.Bottom - content.Top), 1.0f);
    canvas.Pen = pen;
    canvas.Brush = brush;
}

// ---- Evaluation --------------------------------------------------------------------------------

bool TfmMain::FilterActive() {
    return pnFilter->isVisibleTo(this) && acTurnOnFilter->isChecked();
}

int32_t TfmMain::PortFilterState() {
    if (acShowAllPorts->isChecked())
        return 0;
    if (acShowUpPorts->isChecked())
        return 1;
    if (acShowDownPorts->isChecked())
        return 2;
    throw Exception("No port filter state selected");
}

namespace {

std::vector<TCondition> conditionsOf(const TfmMain& window) {
    std::vector<TCondition> conditions;
    conditions.push_back({window.cmbFilterColumn->currentData().toInt(),
                          TFilterAction(ComboSelectedObject(*window.cmbFilterAction)),
                          window.edFilterValue->text().toStdString()});
    if (window.cmbFilterColumn->currentIndex() < 0)
        conditions.back().Column = kAnyColumn;
    for (const auto& item : window.FilterConditions)
        conditions.push_back({item->cmbColumn->currentIndex() < 0
                                  ? kAnyColumn
                                  : item->cmbColumn->currentData().toInt(),
                              TFilterAction(ComboSelectedObject(*item->cmbAction)),
                              item->edValue->text().toStdString()});
    return conditions;
}

} // namespace

namespace {

// The conditions and visible columns of one filtering pass; CheapFirst holds the visible
// columns with the device type, which asks the identification cache, last.
struct TFilterPass {
    std::vector<TCondition> Conditions;
    std::vector<int32_t> Visible;
    std::vector<int32_t> CheapFirst;
};

TFilterPass passOf(TfmMain& window) {
    TFilterPass pass{conditionsOf(window), {}, {}};
    TArborixTreeColumns& columns = window.stMainView->Tree().Header().Columns();
    for (int32_t column = 0; column < columns.Count(); ++column)
        if (columns[column].Visible())
            pass.Visible.push_back(column);
    pass.CheapFirst = pass.Visible;
    std::stable_partition(pass.CheapFirst.begin(), pass.CheapFirst.end(),
                          [](int32_t column) { return column != Common::Reporting::rcDeviceType; });
    return pass;
}

// Tests that record no error, so that without ranges or matched columns to collect the first
// hit decides.
bool isPlainTest(TFilterAction action) {
    return action != faMatchesRegex && action != faNotMatchesRegex;
}

bool matches(TfmMain& window, const TFilterPass& pass, TArborixNode* node, TMatchArray* ranges,
             uint32_t* matched = nullptr) {
    size_t held = 0;
    for (const TCondition& condition : pass.Conditions) {
        bool holds = false;
        if (condition.Column == kAnyColumn && !ranges && !matched &&
            isPlainTest(condition.Action)) {
            for (int32_t column : pass.CheapFirst)
                if (window.FilterEvaluator.Evaluate(window.GetCellText(node, column), column,
                                                    condition.Action, condition.Value,
                                                    nullptr)) {
                    holds = true;
                    break;
                }
        } else if (condition.Column == kAnyColumn) {
            for (int32_t column : pass.Visible)
                if (window.FilterEvaluator.Evaluate(window.GetCellText(node, column), column,
                                                    condition.Action, condition.Value, ranges)) {
                    holds = true;
                    if (matched)
                        *matched |= 1u << column;
                }
        } else {
            holds = window.FilterEvaluator.Evaluate(window.GetCellText(node, condition.Column),
                                                    condition.Column, condition.Action,
                                                    condition.Value, ranges);
            if (holds && matched)
                *matched |= 1u << condition.Column;
        }
        if (holds)
            ++held;
    }
    return window.FilterLogic ? held == pass.Conditions.size() : held > 0;
}

// The MACs whose device type the pass may ask the identification cache for; none when no
// condition reads that column.
std::vector<THWAddr> deviceTypeMacs(TfmMain& window, const TFilterPass& pass) {
    using Common::Reporting::rcDeviceType;
    const bool visible =
        std::find(pass.Visible.begin(), pass.Visible.end(), rcDeviceType) != pass.Visible.end();
    const bool reads = std::any_of(
        pass.Conditions.begin(), pass.Conditions.end(), [visible](const TCondition& condition) {
            return condition.Column == rcDeviceType || (condition.Column == kAnyColumn && visible);
        });
    std::vector<THWAddr> macs;
    if (!reads)
        return macs;
    TArborixStringTree& tree = window.stMainView->Tree();
    for (PArborixNode node = tree.GetFirstChild(tree.RootNode()); node;
         node = tree.GetNextSibling(node))
        for (const auto& item : window.NodeList(node)->Items)
            if (!item->DeviceDesc.IsAssigned())
                macs.push_back(item->MAC);
    return macs;
}

} // namespace

bool TfmMain::FilterMatches(TArborixNode* Node, TMatchArray* Ranges) {
    return matches(*this, passOf(*this), Node, Ranges);
}

void TfmMain::ApplyFilter() {
    FilterEvaluator.Clear();
    FilterEvaluator.ErrorText.clear();
    FilterEvaluator.Recording = true;
    TArborixStringTree& tree = this->tree();
    try {
        // One read of the identification cache for the whole pass.
        std::optional<GUI::MainView::TDeviceDescBatch> descriptions;
        if (FilterActive())
            descriptions.emplace(deviceTypeMacs(*this, passOf(*this)));
        do {
            FilterEvaluator.RepeatRequested = false;
            const bool active = FilterActive();
            const int32_t portState = PortFilterState();
            const TFilterPass pass = passOf(*this);
            std::vector<int32_t> named;
            if (active)
                for (const TCondition& condition : pass.Conditions)
                    named.push_back(condition.Column);
            tree.BeginUpdate();
            try {
                for (PArborixNode node = tree.GetFirst(); node;) {
                    if (!active && portState == 0) {
                        tree.SetFiltered(node, false);
                        node = tree.GetNext(node);
                        continue;
                    }
                    bool shown = true;
                    std::vector<int32_t> columns;
                    if (portState != 0) {
                        PArborixNode port = IsPortNode(node)     ? node
                                            : IsDeviceNode(node) ? node->Parent
                                                                 : nullptr;
                        if (!port)
                            throw Exception("Unexpected node type");
                        const int32_t status = NodeList(port)->OperStatus;
                        if (portState == 1)
                            shown = status == 1;
                        else if (portState == 2)
                            shown = status == 2;
                        else
                            throw Exception("Unexpected port filter state");
                        columns = {Common::Reporting::rcStatus};
                    }
                    if (active) {
                        columns = named;
                        if (shown)
                            shown = matches(*this, pass, node, nullptr);
                    }
                    tree.SetFiltered(node, !shown);
                    const auto names = [&columns](bool (*kind)(int32_t)) {
                        return std::any_of(columns.begin(), columns.end(), kind);
                    };
                    if (active && shown && IsDeviceNode(node) && names(isDeviceColumn) &&
                        tree.IsFiltered(node->Parent))
                        tree.SetFiltered(node->Parent, false);
                    PArborixNode child = IsPortNode(node) ? tree.GetFirstChild(node) : nullptr;
                    if (child && names(isPortColumn)) {
                        for (; child; child = child->NextSibling)
                            tree.SetFiltered(child, !shown);
                        node = tree.GetNextSibling(node);
                        continue;
                    }
                    node = tree.GetNext(node);
                }
            } catch (...) {
                tree.EndUpdate();
                throw;
            }
            tree.EndUpdate();
        } while (FilterEvaluator.RepeatRequested);
    } catch (...) {
        FilterEvaluator.Recording = false;
        throw;
    }
    FilterEvaluator.Recording = false;
    FilterErrorText = FilterEvaluator.ErrorText;
    if (FilterErrorText != ShownFilterErrorText) {
        ShownFilterErrorText = FilterErrorText;
        UpdateStatus();
    }
}

std::vector<TfmMain::THighlightSpan> TfmMain::GetHighlights(
    TArborixNode* Node, int32_t Column, float TextLeft,
    const std::function<float(const std::string&)>& TextWidth, bool& WholeCell, bool& FromFind) {
    WholeCell = false;
    FromFind = false;
    std::vector<THighlightSpan> spans;
    const std::string text = GetCellText(Node, Column);
    auto span = [&](int64_t start, int64_t length) {
        const float x = TextLeft + TextWidth(GUI::MainView::DisplayText(text.substr(0, size_t(start - 1))));
        const float width =
            TextWidth(GUI::MainView::DisplayText(text.substr(size_t(start - 1), size_t(length))));
        return THighlightSpan{x, width};
    };
    if (pnFilter->isVisibleTo(this)) {
        const TFilterPass pass = passOf(*this);
        const bool takesPart = std::any_of(
            pass.Conditions.begin(), pass.Conditions.end(), [&](const TCondition& condition) {
                return condition.Column == Column ||
                       (condition.Column == kAnyColumn &&
                        std::find(pass.Visible.begin(), pass.Visible.end(), Column) !=
                            pass.Visible.end());
            });
        TMatchArray ranges;
        uint32_t matched = 0;
        if (takesPart && matches(*this, pass, Node, &ranges, &matched) &&
            (matched & (1u << Column))) {
            for (const TMatchRange& range : ranges)
                if (range.Column == Column)
                    spans.push_back(span(range.Start, range.Length));
            WholeCell = spans.empty();
            return spans;
        }
    }
    const std::string wanted = leFindText->text().toStdString();
    if (pnSearch->isVisibleTo(this) && tree().Selected(Node) && !wanted.empty()) {
        FromFind = true;
        int64_t length = 0;
        for (int64_t start = GUI::Filters::FindText(text, wanted, 1, length); start > 0;
             start = GUI::Filters::FindText(text, wanted, start + length, length)) {
            const THighlightSpan hit = span(start, length);
            if (hit.Width > 0)
                spans.push_back(hit);
        }
    }
    return spans;
}

// ---- Editing -----------------------------------------------------------------------------------

void TfmMain::FilterChange() {
    FilterEvaluator.Clear();
    stMainView->update();
    LastFilterEdit = std::chrono::steady_clock::now();
    FilterPending = true;
    UpdateFilterActions();
}

void TfmMain::CheckFilterPending(std::chrono::steady_clock::time_point Now) {
    if (!FilterPending || Now - LastFilterEdit < std::chrono::milliseconds(500))
        return;
    FilterPending = false;
    if (acTurnOnFilter->isChecked())
        ApplyFilter();
}

void TfmMain::UpdateFilterActions() {
    const bool visible = pnFilter->isVisibleTo(this);
    acTurnOnFilter->setEnabled(cmbFilterColumn->currentIndex() >= 0 &&
                               cmbFilterAction->currentIndex() >= 0 &&
                               (!edFilterValue->isVisibleTo(pnFilter) ||
                                !edFilterValue->text().isEmpty()));
    acAddCondition->setEnabled(visible && int32_t(FilterConditions.size()) < kMaxAddedConditions);
    acFoldFilter->setEnabled(visible && !FilterConditions.empty());
    acManageFilters->setEnabled(RecentFilters.Count() > 0);
    const bool canSearch = pnSearch->isVisibleTo(this) && !leFindText->text().isEmpty() &&
                           tree().RootNodeCount() > 0;
    acFindNext->setEnabled(canSearch);
    acFindPrev->setEnabled(canSearch);
}

void TfmMain::UpdatePaintOptions() {
    TArborixStringTree& tree = this->tree();
    TArborixPaintOptions paint = tree.TreeOptions.PaintOptions;
    if (pnSearch->isVisibleTo(this) || pnFilter->isVisibleTo(this))
        paint.Include(toUseBlendedSelection);
    else
        paint.Exclude(toUseBlendedSelection);
    tree.SetPaintOptions(paint);
}

namespace {

// "Any Column" (-1), then each visible column in id order.
void fillColumns(QComboBox& combo, TArborixTreeColumns& columns) {
    const QSignalBlocker blocker(combo);
    combo.clear();
    combo.addItem(qs(Translate("Any Column")), kAnyColumn);
    for (int32_t column = 0; column < columns.Count(); ++column)
        if (columns[column].Visible())
            combo.addItem(qs(columns[column].Text()), column);
}

} // namespace

void TfmMain::acFilterExecute() {
    int index = cmbFilterColumn->currentIndex();
    fillColumns(*cmbFilterColumn, tree().Header().Columns());
    cmbFilterColumn->setCurrentIndex(index < 1 || index >= cmbFilterColumn->count() ? 0 : index);
    pnFilter->show();
    edFilterValue->setFocus();
    UpdatePaintOptions();
    UpdateFilterActions();
}

void TfmMain::acCloseFilterExecute() {
    pnFilter->hide();
    ApplyFilter();
    UpdatePaintOptions();
    UpdateFilterActions();
}

void TfmMain::acTurnOnFilterExecute() {
    RememberFilter();
    ApplyFilter();
    UpdatePaintOptions();
}

TDynamicConditionItem& TfmMain::AddCondition() {
    auto item = std::make_unique<TDynamicConditionItem>();
    TDynamicConditionItem& line = *item;
    line.sbLogic = new QToolButton(pnFilter);
    line.sbLogic->setAutoRaise(true);
    line.sbLogic->setMinimumSize(sbCloseFilter->minimumSize());
    line.sbLogic->setMaximumSize(sbCloseFilter->maximumSize());
    line.cmbColumn = newDropDown(pnFilter);
    fillColumns(*line.cmbColumn, tree().Header().Columns());
    line.cmbAction = newDropDown(pnFilter);
    fillActions(*line.cmbAction);
    line.edValue = new QLineEdit(pnFilter);
    line.edValue->setMinimumWidth(162);
    line.sbRemove = new QToolButton(pnFilter);
    line.sbRemove->setAutoRaise(true);
    GUI::AccentGlyphs::SetButtonGlyph(line.sbRemove, 4);
    line.sbRemove->setToolTip(qs(Translate("Remove this condition")));
    auto* grid = static_cast<QGridLayout*>(pnFilter->layout());
    const int row = int(FilterConditions.size()) + 1;
    grid->addWidget(line.sbLogic, row, 0);
    grid->addWidget(line.cmbColumn, row, 1);
    grid->addWidget(line.cmbAction, row, 2);
    grid->addWidget(line.edValue, row, 3);
    grid->addWidget(line.sbRemove, row, 4, Qt::AlignLeft);
    connect(line.sbLogic, &QToolButton::clicked, this, [this] {
        FilterLogic = !FilterLogic;
        UpdateLogicCaptions();
        FilterChange();
    });
    connect(line.cmbColumn, &QComboBox::currentIndexChanged, this, [this] { FilterChange(); });
    connect(line.cmbAction, &QComboBox::currentIndexChanged, this, [this] { FilterChange(); });
    connect(line.edValue, &QLineEdit::textChanged, this, [this] { FilterChange(); });
    QToolButton* remove = line.sbRemove;
    connect(remove, &QToolButton::clicked, this,
            [this, remove] { QueueCall([this, remove] { RemoveCondition(remove); }); });
    FilterConditions.push_back(std::move(item));
    return line;
}

void TfmMain::RemoveCondition(QToolButton* RemoveButton) {
    auto found = std::find_if(FilterConditions.begin(), FilterConditions.end(),
                              [RemoveButton](const auto& item) { return item->sbRemove == RemoveButton; });
    if (found == FilterConditions.end())
        return;
    FilterConditions.erase(found);
    // Close the gap the line left.
    auto* grid = static_cast<QGridLayout*>(pnFilter->layout());
    for (size_t i = 0; i < FilterConditions.size(); ++i) {
        const TDynamicConditionItem& line = *FilterConditions[i];
        const int row = int(i) + 1;
        int column = 0;
        for (QWidget* control : std::initializer_list<QWidget*>{line.sbLogic, line.cmbColumn,
                                                                 line.cmbAction, line.edValue,
                                                                 line.sbRemove}) {
            grid->removeWidget(control);
            grid->addWidget(control, row, column, column == 4 ? Qt::AlignLeft : Qt::Alignment());
            ++column;
        }
    }
    ApplyFold();
    UpdateFilterActions();
    FilterChange();
}

void TfmMain::acAddConditionExecute() {
    if (int32_t(FilterConditions.size()) >= kMaxAddedConditions)
        return;
    TDynamicConditionItem& line = AddCondition();
    line.cmbColumn->setCurrentIndex(
        std::min(cmbFilterColumn->currentIndex(), line.cmbColumn->count() - 1));
    line.cmbAction->setCurrentIndex(cmbFilterAction->currentIndex());
    ApplyFold();
    UpdateLogicCaptions();
    UpdateFilterActions();
}

void TfmMain::ApplyFold() {
    for (const auto& line : FilterConditions)
        for (QWidget* control : std::initializer_list<QWidget*>{line->sbLogic, line->cmbColumn,
                                                                 line->cmbAction, line->edValue,
                                                                 line->sbRemove})
            control->setVisible(!FilterFolded);
    if (FilterFolded) {
        acFoldFilter->setText("+" + QString::number(FilterConditions.size()) + "▼");
        acFoldFilter->setToolTip(qs(Translate("Unfold filter pane")));
    } else {
        acFoldFilter->setText("▲");
        acFoldFilter->setToolTip(qs(Translate("Fold filter pane")));
    }
}

void TfmMain::UpdateLogicCaptions() {
    const QString caption = qs(Translate(FilterLogic ? "and" : "or"));
    for (const auto& line : FilterConditions)
        line->sbLogic->setText(caption);
}

void TfmMain::acFoldFilterExecute() {
    FilterFolded = !FilterFolded;
    ApplyFold();
}

// ---- Recent filters ----------------------------------------------------------------------------

void TfmMain::RememberFilter() {
    auto item = std::make_unique<TMRUFilterItem>();
    item->Logic = FilterLogic;
    item->MainLine.Column = ComboSelectedText(*cmbFilterColumn);
    item->MainLine.Action = TFilterAction(ComboSelectedObject(*cmbFilterAction));
    if (edFilterValue->isVisibleTo(pnFilter))
        item->MainLine.Value = edFilterValue->text().toStdString();
    for (const auto& line : FilterConditions)
        item->AddLine(ComboSelectedText(*line->cmbColumn),
                      TFilterAction(ComboSelectedObject(*line->cmbAction)),
                      line->edValue->text().toStdString());
    if (RecentFilters.IndexOf(*item) < 0)
        RecentFilters.Add(std::move(item));
    RebuildRecentFiltersMenu();
}

void TfmMain::RebuildRecentFiltersMenu() {
    mmiRecentFilters->clear();
    mmiRecentFilters->setEnabled(RecentFilters.Count() > 0);
    bool saved = false;
    for (bool wanted : {true, false}) {
        if (!wanted && saved)
            mmiRecentFilters->addSeparator();
        for (int32_t i = 0; i < RecentFilters.Count(); ++i) {
            if (RecentFilters[i].Static != wanted)
                continue;
            saved = saved || wanted;
            // One line, and an ampersand in a value stays an ampersand.
            QAction* entry = mmiRecentFilters->addAction(
                qs(GUI::MainView::DisplayText(RecentFilters[i].ToString())).replace('&', "&&"));
            entry->setData(i);
            connect(entry, &QAction::triggered, this, [this, i] { LoadRecentFilter(i); });
        }
    }
    acManageFilters->setEnabled(RecentFilters.Count() > 0);
}

void TfmMain::acManageFiltersExecute() {
    TfmFilterManagement manager(this, RecentFilters);
    manager.exec();
    RebuildRecentFiltersMenu();
}

void TfmMain::LoadRecentFilter(int32_t Index) {
    acFilterExecute();
    FilterConditions.clear();
    const TMRUFilterItem& item = RecentFilters[Index];
    FilterLogic = item.Logic;
    SelectComboText(*cmbFilterColumn, item.MainLine.Column);
    SelectComboObject(*cmbFilterAction, item.MainLine.Action);
    edFilterValue->setText(qs(item.MainLine.Value));
    for (const TMRUFilterLine& source : item.Lines) {
        TDynamicConditionItem& line = AddCondition();
        SelectComboText(*line.cmbColumn, source.Column);
        SelectComboObject(*line.cmbAction, source.Action);
        line.edValue->setText(qs(source.Value));
    }
    ApplyFold();
    UpdateLogicCaptions();
    UpdateFilterActions();
}

void TfmMain::ShowPortFilterChange() {
    ApplyFilter();
    UpdateStatus();
}

// ---- Find --------------------------------------------------------------------------------------

void TfmMain::acFindExecute() {
    pnSearch->show();
    leFindText->setFocus();
    UpdatePaintOptions();
    UpdateFilterActions();
}

void TfmMain::acCloseSearchExecute() {
    FindNode = nullptr;
    lbNotFound->hide();
    pnSearch->hide();
    UpdatePaintOptions();
    UpdateFilterActions();
}

void TfmMain::FindNext(bool Forward) {
    lbNotFound->hide();
    TArborixStringTree& tree = this->tree();
    if (!FindNode) {
        FindFound = false;
        FindNode = Forward ? tree.GetFirst() : tree.GetLast();
    }
    const std::string wanted = leFindText->text().toStdString();
    TArborixTreeColumns& columns = tree.Header().Columns();
    auto step = [&](PArborixNode node) { return Forward ? tree.GetNext(node) : tree.GetPrevious(node); };
    while (true) {
        for (PArborixNode node = FindNode; node; node = step(node)) {
            if (tree.IsFiltered(node))
                continue;
            for (int32_t column = 0; column < columns.Count(); ++column) {
                int64_t length = 0;
                if (!columns[column].Visible() ||
                    GUI::Filters::FindText(GetCellText(node, column), wanted, 1, length) == 0)
                    continue;
                FindFound = true;
                tree.ClearSelection();
                tree.SetSelected(node, true);
                tree.SetFocusedNode(node);
                tree.ScrollIntoView(node, true, false);
                FindNode = step(node);
                return;
            }
        }
        if (!FindFound) {
            FindNode = nullptr;
            lbNotFound->show();
            return;
        }
        FindFound = false;
        FindNode = Forward ? tree.GetFirst() : tree.GetLast();
    }
}
