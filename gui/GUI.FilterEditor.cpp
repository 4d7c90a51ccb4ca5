/*
 * Shows the conditions of one filter in a grid of controls and writes the edits back. The
 * constructor builds row 0 for the main condition and fills its action list, LoadFrom adds a grid
 * row per added line, and SaveTo reads the rows back by position, so LoadFrom has to run first and
 * with the same item. The added rows copy their choices from the main combo boxes. A change of
 * action reaches cmbFilterActionChange, which switches the value edits on or off.
 */
#include "GUI.FilterEditor.h"

#include "GUI.AppStart.h"
#include "GUI.Filters.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <initializer_list>

using GUI::AppStart::Translate;
using namespace GUI::Filters;

namespace {

const int kDropDownCount = 25;
const int kValueMinWidth = 135;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

TDynamicEditableItem::~TDynamicEditableItem() {
    // Deleting a widget also takes it out of its parent and layout, so the panel does not delete
    // it again. A control that was never created is null, and deleting null does nothing.
    for (QWidget* control : std::initializer_list<QWidget*>{cmbColumn, cmbAction, edValue})
        delete control;
}

TfmFilterEditor::TfmFilterEditor(QWidget* owner) : TfmBaseDialogWithButtons(owner) {
    setObjectName("fmFilterEditor");
    setWindowTitle("Edit");
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    sbConditions = new QScrollArea(ClientArea);
    sbConditions->setObjectName("sbConditions");
    sbConditions->setMinimumSize(GUI::DialogBase::Scale(660, this),
                                 GUI::DialogBase::Scale(309, this));
    sbConditions->setWidgetResizable(true);
    layout->addWidget(sbConditions);
    pnConditions = new QWidget;
    pnConditions->setObjectName("pnConditions");
    m_grid = new QGridLayout(pnConditions);
    const int margin = GUI::DialogBase::Scale(12, this);
    m_grid->setContentsMargins(margin, margin, margin, margin);
    m_grid->setHorizontalSpacing(GUI::DialogBase::Scale(14, this));
    m_grid->setVerticalSpacing(GUI::DialogBase::Scale(13, this));
    m_grid->setAlignment(Qt::AlignTop);
    for (int column = 0; column < 3; ++column)
        m_grid->setColumnStretch(column, 1);
    sbConditions->setWidget(pnConditions);

    cmbFilterColumn = newCombo(nullptr);
    cmbFilterColumn->setObjectName("cmbFilterColumn");
    cmbFilterAction = newCombo(nullptr);
    cmbFilterAction->setObjectName("cmbFilterAction");
    // The number of the action travels as item data, so later lookups do not depend on the
    // translated caption.
    for (int32_t action = 0; action < kFilterActionCount; ++action)
        cmbFilterAction->addItem(qs(Translate(FilterActionName(TFilterAction(action)))), action);
    edValue = new QLineEdit(pnConditions);
    edValue->setObjectName("edValue");
    edValue->setMinimumWidth(GUI::DialogBase::Scale(kValueMinWidth, this));
    m_grid->addWidget(cmbFilterColumn, 0, 0);
    m_grid->addWidget(cmbFilterAction, 0, 1);
    m_grid->addWidget(edValue, 0, 2);
    // Connected last, because the handler uses edValue and adding the first item already changes
    // the current index.
    connect(cmbFilterAction, &QComboBox::currentIndexChanged, this,
            [this] { cmbFilterActionChange(); });
}

// Names that compare equal here share one entry in m_columnNames, and the first one inserted wins:
// after "Name", a line with "NAME" adds nothing. SelectComboText ignores case too, so that line
// still finds its column, and SaveTo then writes it as "Name".
bool TfmFilterEditor::TNameOrder::operator()(const std::string& a, const std::string& b) const {
    return qs(a).compare(qs(b), Qt::CaseInsensitive) < 0;
}

TfmFilterEditor::~TfmFilterEditor() {
    Rows.clear();
}

QComboBox* TfmFilterEditor::newCombo(const QComboBox* copyItemsOf) {
    auto* combo = new QComboBox(pnConditions);
    combo->setEditable(false);
    combo->setMaxVisibleItems(kDropDownCount);
    if (copyItemsOf)
        for (int i = 0; i < copyItemsOf->count(); ++i)
            combo->addItem(copyItemsOf->itemText(i), copyItemsOf->itemData(i));
    return combo;
}

void TfmFilterEditor::LoadFrom(const TMRUFilterItem& item) {
    const std::string anyColumn = Translate("Any Column");
    m_columnNames.clear();
    const auto note = [&](const TMRUFilterLine& line) {
        if (line.Column != anyColumn)
            m_columnNames.insert(line.Column);
    };
    note(item.MainLine);
    for (const TMRUFilterLine& line : item.Lines)
        note(line);
    cmbFilterColumn->clear();
    cmbFilterColumn->addItem(qs(anyColumn));
    for (const std::string& name : m_columnNames)
        cmbFilterColumn->addItem(qs(name));
    SelectComboText(*cmbFilterColumn, item.MainLine.Column);
    SelectComboObject(*cmbFilterAction, item.MainLine.Action);
    edValue->setText(qs(item.MainLine.Value));

    // Frees the controls of an earlier load, so a second call starts from the main row alone.
    Rows.clear();
    for (const TMRUFilterLine& line : item.Lines) {
        auto row = std::make_unique<TDynamicEditableItem>();
        row->cmbColumn = newCombo(cmbFilterColumn);
        row->cmbAction = newCombo(cmbFilterAction);
        row->edValue = new QLineEdit(pnConditions);
        row->edValue->setMinimumSize(edValue->minimumSize());
        row->edValue->setMaximumSize(edValue->maximumSize());
        // Row 0 belongs to the main condition and Rows does not hold this one yet, so the first
        // added line gets 0 + 1 = 1.
        const int gridRow = int(Rows.size()) + 1;
        m_grid->addWidget(row->cmbColumn, gridRow, 0);
        m_grid->addWidget(row->cmbAction, gridRow, 1);
        m_grid->addWidget(row->edValue, gridRow, 2);
        SelectComboText(*row->cmbColumn, line.Column);
        SelectComboObject(*row->cmbAction, line.Action);
        row->edValue->setText(qs(line.Value));
        connect(row->cmbAction, &QComboBox::currentIndexChanged, this,
                [this] { cmbFilterActionChange(); });
        Rows.push_back(std::move(row));
    }
    // The added combos were connected only after their selection was made, so their value edits
    // have not been set yet.
    cmbFilterActionChange();
}

void TfmFilterEditor::SaveTo(TMRUFilterItem& item) const {
    const auto save = [](TMRUFilterLine& line, const QComboBox& column, const QComboBox& action,
                         const QLineEdit& value) {
        line.Column = ComboSelectedText(column);
        line.Action = TFilterAction(ComboSelectedObject(action));
        // Taken from a disabled edit as well, so a value stays in the filter while its action does
        // not use it.
        line.Value = value.text().toStdString();
    };
    save(item.MainLine, *cmbFilterColumn, *cmbFilterAction, *edValue);
    for (size_t i = 0; i < Rows.size() && i < item.Lines.size(); ++i)
        save(item.Lines[i], *Rows[i]->cmbColumn, *Rows[i]->cmbAction, *Rows[i]->edValue);
}

void TfmFilterEditor::cmbFilterActionChange() {
    const auto takesValue = [](const QComboBox& action) {
        // Without a selection the item data would read as 0, which is faEqual and takes a value,
        // so the index is tested first.
        return action.currentIndex() >= 0 && HasValue(TFilterAction(ComboSelectedObject(action)));
    };
    edValue->setEnabled(takesValue(*cmbFilterAction));
    for (const auto& row : Rows)
        row->edValue->setEnabled(takesValue(*row->cmbAction));
}

void TfmFilterEditor::showEvent(QShowEvent* event) {
    cmbFilterActionChange();
    TfmBaseDialogWithButtons::showEvent(event);
}
