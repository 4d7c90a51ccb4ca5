// The settings dialog: its frame, the page navigation and the appearance, discovery and export
// pages. The applications page is in GUI.Settings.Applications.cpp.

#include "GUI.Settings.h"

#include "Exception.h"
#include "GUI.AppStart.h"
#include "GUI.DialogBase.h"
#include "GUI.DialogButtons.h"
#include "GUI.FormHtmlView.h"
#include "GUI.PageNav.h"
#include "GUI.TreeFit.h"
#include "GUI.Platform.Qt.h"
#include "GUI.Types.h"
#include "General.Lang.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

using GUI::AppStart::Translate;
using TFormView = GUI::FormHtmlView::TGlimraHtmlView;


namespace {

// The rows stand in the order in which the constructor adds the pages to nbPages. SelectPage uses
// one index for both, so a row moved here needs its page moved there as well.
const std::vector<TPageTableRow> kPageTable = {
    {"PAGE_APPEARANCE_SVG", "Appearance", "Colours, font and MAC address format of the report"},
    {"PAGE_DISCOVERY_SVG", "Discovery",
     "Subnet scanning, SNMP attempts and timeout, device recognition"},
    {"PAGE_EXPORT_SVG", "Export", "How reports are written to CSV and HTML files"},
    {"PAGE_APPLICATIONS_SVG", "Applications",
     "Programs and links that open a switch, router or connected device"},
};

// List positions 4 and 5 hold the stored formats 5 and 4.
constexpr int32_t kMacFormats[] = {0, 1, 2, 3, 5, 4, 6};
// Same order and length as kMacFormats, because one list position picks from both. Position 4
// shows AABB-CCDD-EEFF and stands for the stored value 5.
const char* const kMacFormatNames[] = {"AA-BB-CC-DD-EE-FF", "AA:BB:CC:DD:EE:FF", "AABBCCDDEEFF",
                                       "AABB.CCDD.EEFF",    "AABB-CCDD-EEFF",    "AABBCC.DDEEFF",
                                       "AABBCC-DDEEFF"};
// The regional list separator that "System default" stands for.
constexpr char kSystemListSeparator = ',';

// A TColor keeps red in its lowest byte: 0x0080FF gives red 255, green 128 and blue 0. Bits above
// the third byte are ignored.
QColor toQColor(TColor color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Inverse of toQColor for the three colour bytes; the alpha of the QColor is not kept.
TColor fromQColor(const QColor& color) {
    return TColor(color.red() | (color.green() << 8) | (color.blue() << 16));
}

// An invalid colour gives a transparent picture of the same size, so the text of the None entry
// lines up with the others.
QIcon swatch(const QColor& color) {
    QPixmap pixmap(16, 12);
    pixmap.fill(color.isValid() ? color : QColor(Qt::transparent));
    return QIcon(pixmap);
}

// A bold heading followed by a rule across the rest of the line.
QWidget* sectionHeading(const char* caption) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 2);
    auto* label = new QLabel(caption);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    layout->addWidget(label);
    layout->addWidget(rule, 1);
    return row;
}

TFormView* note(const char* name, const char* text) {
    auto* view = new TFormView;
    view->setObjectName(name);
    view->SetAutoSize(true);
    // HTML labels are not translated with the form.
    view->SetCaption(Translate(text));
    return view;
}

// Like the other helpers here, this returns a widget without a parent. It gets one when a page's
// layout takes it in, and Qt deletes it with that page.
QCheckBox* checkBox(const char* name, const char* caption) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(name);
    return box;
}

// QSpinBox forces a value into its range, which matters when the opener fills the form: a stored
// SNMP timeout of 500 shows as 1000 in a box that starts at 1000, and OK then stores 1000.
QSpinBox* spinEdit(const char* name, int minimum, int maximum, int step) {
    auto* edit = new QSpinBox;
    edit->setObjectName(name);
    edit->setRange(minimum, maximum);
    edit->setSingleStep(step);
    return edit;
}

} // namespace

// --- TColorBox ---

TColorBox::TColorBox(bool withNone, QWidget* parent) : QComboBox(parent) {
    setMaxVisibleItems(20);
    setMinimumWidth(GUI::DialogBase::Scale(220, this));
    if (withNone)
        addItem(swatch(QColor()), QString::fromStdString(Translate("None")), QVariant(clNone));
    std::vector<TNamedColor> colors;
    GUI::Types::AddNamedColors(colors);
    for (const TNamedColor& color : colors)
        addItem(swatch(toQColor(color.Color)), QString::fromStdString(Translate(color.Name)),
                QVariant(color.Color));
    // The one entry without a value. The class recognises it by its invalid data, so every colour
    // entry, None included, must carry a value. It also has to stay last, since SetSelected works
    // out the place of the custom entry from count().
    addItem(QString::fromStdString(Translate("Custom...")), QVariant());
    // Returns false and leaves the colour alone when the dialog is cancelled.
    PickCustomColor = [this](TColor& color) {
        const QColor picked = QColorDialog::getColor(toQColor(color), this);
        if (!picked.isValid())
            return false;
        color = fromQColor(picked);
        return true;
    };
    connect(this, &QComboBox::activated, this, [this](int index) { activatedAt(index); });
    // Connected after the entries are in, when the box already stands on entry 0, the initial
    // m_lastIndex. A move onto "Custom..." is not recorded, so activatedAt still knows which
    // choice came before it.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (itemData(index).isValid())
            m_lastIndex = index;
    });
}

// No selection, or an entry without a value, also gives clNone, even in a box built without the
// None entry.
TColor TColorBox::Selected() const {
    const QVariant data = currentData();
    return data.isValid() ? TColor(data.toInt()) : clNone;
}

// The lookup comes first, so a named colour or the present custom colour is selected again and not
// added a second time.
void TColorBox::SetSelected(TColor color) {
    const int found = findData(QVariant(color));
    if (found >= 0) {
        setCurrentIndex(found);
        return;
    }
    // The custom entry is made once and reused for later colours. In a box of 10 entries it goes
    // in at position 9 and "Custom..." moves to 10. The entries before it keep their positions, so
    // m_lastIndex stays right.
    if (m_customIndex < 0) {
        m_customIndex = count() - 1;
        insertItem(m_customIndex, QString());
    }
    setItemIcon(m_customIndex, swatch(toQColor(color)));
    setItemText(m_customIndex, toQColor(color).name().toUpper());
    // The value is stored before the entry is selected, because the currentIndexChanged handler
    // records only entries that have one.
    setItemData(m_customIndex, QVariant(color));
    setCurrentIndex(m_customIndex);
}

// Runs on the activated signal, which Qt sends for a choice by the user and not for
// setCurrentIndex. Setting a colour from code therefore does not open the colour dialog.
void TColorBox::activatedAt(int index) {
    if (itemData(index).isValid())
        return;
    // The last entry picks a colour of one's own; cancelling keeps the previous choice.
    TColor color = itemData(m_lastIndex).isValid() ? TColor(itemData(m_lastIndex).toInt()) : 0;
    // None has no colour for the dialog to start from, so it starts from white.
    if (color == clNone)
        color = 0xFFFFFF;
    if (PickCustomColor && PickCustomColor(color))
        SetSelected(color);
    else
        setCurrentIndex(m_lastIndex);
}

// --- TfmSettings ---

TfmSettings::TfmSettings(QWidget* owner) : TfmBaseDialogWithButtons(owner) {
    // The order of construction matters: the pages must exist before the event filter is installed
    // on the children, and the page infos before the first SelectPage.
    setObjectName("fmSettings");
    setWindowTitle("Settings");
    AutoSize = true;
    auto* outer = new QVBoxLayout(ClientArea);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(GUI::DialogBase::Scale(16, this));
    outer->addLayout(columns, 1);

    hvNav = new TFormView;
    hvNav->setObjectName("hvNav");
    hvNav->setFixedWidth(GUI::DialogBase::Scale(152, this));
    hvNav->SetClickTrigger(ctOnPress);
    hvNav->Core()->OnAnchorClick = [this](void*, TGlimraElement*, const std::string& url) {
        hvNavAnchorClick(url);
    };
    columns->addWidget(hvNav);

    auto* right = new QVBoxLayout;
    hvHeader = new TFormView;
    hvHeader->setObjectName("hvHeader");
    hvHeader->SetAutoSize(true);
    right->addWidget(hvHeader);
    nbPages = new QStackedWidget;
    nbPages->setObjectName("nbPages");
    nbPages->addWidget(createAppearancePage());
    nbPages->addWidget(createDiscoveryPage());
    nbPages->addWidget(createExportPage());
    nbPages->addWidget(createApplicationsPage());
    right->addWidget(nbPages, 1);
    columns->addLayout(right, 1);

    shButtonsRule = new QFrame;
    shButtonsRule->setObjectName("shButtonsRule");
    shButtonsRule->setFrameShape(QFrame::HLine);
    outer->addSpacing(GUI::DialogBase::Scale(8, this));
    outer->addWidget(shButtonsRule);

    // Every key passes the form first, so the page keys work from any control.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // Writes to the caller's font only after OK, so a cancelled dialog leaves it as it was.
    PickFont = [this](QFont& font) {
        bool ok = false;
        const QFont picked = QFontDialog::getFont(&ok, font, this);
        if (ok)
            font = picked;
        return ok;
    };
    // SelectPage and AdjustLayout hand these infos to the navigation and header views, and
    // hvNavAnchorClick takes the number of pages from them.
    m_pages = GUI::PageNav::MakePageInfos(kPageTable, Translate);
    GUI::PageNav::ThemeShapes(this);
    for (int i = 0; i < nbPages->count(); ++i)
        GUI::PageNav::AdjustPageSpacing(nbPages->widget(i));
    // Needs lbFont, which createAppearancePage has made by now. The form's own font is just a
    // starting value until the opener sets the grid font.
    SetGridFont(font());
    SelectPage(0);
}

TfmSettings::~TfmSettings() {
    // Calls queued with this form as their context are dropped with it. The tree outlives
    // this body (Qt frees children later): its nodes go now, while their items exist, and
    // its events no longer reach the form.
    TArborixStringTree& tree = stApplications->Tree();
    // The callbacks are reset only after Clear, so they still run for the nodes that it frees.
    tree.Clear();
    tree.OnFreeNode = nullptr;
    tree.OnChange = nullptr;
    tree.OnStructureChange = nullptr;
    tree.OnAddToSelection = nullptr;
    tree.OnRemoveFromSelection = nullptr;
}

// Like the other page builders, this creates and wires the controls; the opener supplies the
// stored values later.
QWidget* TfmSettings::createAppearancePage() {
    auto* page = new QWidget;
    page->setObjectName("tsAppearance");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sectionHeading("Report appearance"));

    auto* fontRow = new QHBoxLayout;
    lbFont = new QLabel;
    lbFont->setObjectName("lbFont");
    acChangeFont = new QAction("Change...", this);
    acChangeFont->setObjectName("acChangeFont");
    // The picker works on a copy. m_font and the label change together through SetGridFont, and
    // only when the picker returns true.
    connect(acChangeFont, &QAction::triggered, this, [this] {
        QFont font = m_font;
        if (PickFont && PickFont(font))
            SetGridFont(font);
    });
    btChangeFont = new QPushButton("Change...");
    btChangeFont->setObjectName("btChangeFont");
    // The button just triggers the action, so both ways of changing the font share one handler.
    connect(btChangeFont, &QPushButton::clicked, acChangeFont, &QAction::trigger);
    fontRow->addWidget(lbFont, 1);
    fontRow->addWidget(btChangeFont);
    layout->addLayout(fontRow);

    auto* grid = new QFormLayout;
    // The two row colours can be None. The highlight box below is built without that entry.
    cmbOddRowColor = new TColorBox(true);
    cmbOddRowColor->setObjectName("cmbOddRowColor");
    grid->addRow("Odd row colour", cmbOddRowColor);
    cmbEvenRowColor = new TColorBox(true);
    cmbEvenRowColor->setObjectName("cmbEvenRowColor");
    grid->addRow("Even row colour", cmbEvenRowColor);
    cmbHighlightColor = new TColorBox(false);
    cmbHighlightColor->setObjectName("cmbHighlightColor");
    grid->addRow("Filter highlight colour", cmbHighlightColor);
    cmbMACFormat = new QComboBox;
    cmbMACFormat->setObjectName("cmbMACFormat");
    for (const char* name : kMacFormatNames)
        cmbMACFormat->addItem(name);
    grid->addRow("MAC address format", cmbMACFormat);
    auto* gridBox = new QWidget;
    gridBox->setLayout(grid);
    grid->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gridBox);
    cbDisplayGridLines = checkBox("cbDisplayGridLines", "Display grid lines");
    layout->addWidget(cbDisplayGridLines);

    layout->addWidget(sectionHeading("Display"));
    cbHideGroupContents =
        checkBox("cbHideGroupContents", "Hide group contents in the devices drop-down");
    layout->addWidget(cbHideGroupContents);
    layout->addStretch(1);
    return page;
}

QWidget* TfmSettings::createDiscoveryPage() {
    auto* page = new QWidget;
    page->setObjectName("tsDiscovery");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sectionHeading("IP address"));
    cbScanNetwork =
        checkBox("cbScanNetwork", "Scan the current subnet for MAC-to-IP address mappings");
    layout->addWidget(cbScanNetwork);
    auto* scanGrid = new QFormLayout;
    scanGrid->setContentsMargins(0, 0, 0, 0);
    seScanAttempt = spinEdit("seScanAttempt", 1, 100, 1);
    scanGrid->addRow("Attempts", seScanAttempt);
    auto* scanBox = new QWidget;
    scanBox->setLayout(scanGrid);
    layout->addWidget(scanBox);

    layout->addWidget(sectionHeading("SNMP settings"));
    auto* snmpGrid = new QFormLayout;
    snmpGrid->setContentsMargins(0, 0, 0, 0);
    seSnmpAttempt = spinEdit("seSnmpAttempt", 1, 10, 1);
    snmpGrid->addRow("Attempts", seSnmpAttempt);
    seSnmpTimeout = spinEdit("seSnmpTimeout", 1000, 10000, 500);
    snmpGrid->addRow("Timeout, ms", seSnmpTimeout);
    auto* snmpBox = new QWidget;
    snmpBox->setLayout(snmpGrid);
    layout->addWidget(snmpBox);
    hvSnmpCommInfo =
        note("hvSnmpCommInfo", "Increase these if no data is retrieved from your devices");
    layout->addWidget(hvSnmpCommInfo);

    layout->addWidget(sectionHeading("Device recognition"));
    cbOnlineDiscovery = checkBox("cbOnlineDiscovery", "Online device recognition");
    // The toggled signal also comes when code changes the box, so the note below follows a value
    // set by the opener and not just clicks. The handler uses hvOnlineDiscoveryInfo, so the box
    // must not change before that note exists.
    connect(cbOnlineDiscovery, &QCheckBox::toggled, this, [this] { cbOnlineDiscoveryClick(); });
    layout->addWidget(cbOnlineDiscovery);
    hvOnlineDiscoveryInfo = note("hvOnlineDiscoveryInfo",
                                 "This feature sends device metadata to a cloud service");
    layout->addWidget(hvOnlineDiscoveryInfo);
    layout->addStretch(1);
    return page;
}

QWidget* TfmSettings::createExportPage() {
    auto* page = new QWidget;
    page->setObjectName("tsExport");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sectionHeading("File output options"));
    auto* grid = new QFormLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    auto* delimiterRow = new QWidget;
    auto* delimiterLayout = new QHBoxLayout(delimiterRow);
    delimiterLayout->setContentsMargins(0, 0, 0, 0);
    cmbCSVDelimiter = new QComboBox;
    cmbCSVDelimiter->setObjectName("cmbCSVDelimiter");
    cmbCSVDelimiter->addItems({"System default", "Custom"});
    // Connected after the entries are added: filling an empty box already changes its index, and
    // the handler would then use edCSVDelimiter, which is created on the next line.
    connect(cmbCSVDelimiter, &QComboBox::currentIndexChanged, this,
            [this] { cmbCSVDelimiterChange(); });
    edCSVDelimiter = new QLineEdit;
    edCSVDelimiter->setObjectName("edCSVDelimiter");
    // The pattern below also accepts an empty text, so the user can clear the field before typing
    // another character. CheckInput is the place that refuses an empty one.
    edCSVDelimiter->setMaxLength(1);
    // The file stores the delimiter as one byte: printable ASCII only.
    edCSVDelimiter->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[\\x20-\\x7E]?"), edCSVDelimiter));
    edCSVDelimiter->setFixedWidth(GUI::DialogBase::Scale(40, this));
    delimiterLayout->addWidget(cmbCSVDelimiter, 1);
    delimiterLayout->addWidget(edCSVDelimiter);
    grid->addRow("CSV file delimiter", delimiterRow);
    cmbCSVEncoding = new QComboBox;
    cmbCSVEncoding->setObjectName("cmbCSVEncoding");
    cmbCSVEncoding->addItems({"System default", "UTF-8", "UTF-16"});
    grid->addRow("CSV file encoding", cmbCSVEncoding);
    auto* gridBox = new QWidget;
    gridBox->setLayout(grid);
    layout->addWidget(gridBox);
    cbFullRow = checkBox("cbFullRow", "Keep repeated values when exporting to CSV/HTML");
    layout->addWidget(cbFullRow);
    layout->addStretch(1);
    // Puts the two delimiter controls into a matching first state: "System default" with a
    // disabled field that shows a comma. Both controls must exist by now.
    SetCsvSeparator(0);
    return page;
}

// Passes the current page index along, so a new layout keeps the page that is showing.
void TfmSettings::AdjustLayout() {
    GUI::PageNav::SetupPages(hvNav, hvHeader, m_pages, nbPages->currentIndex(), nullptr);
}

void TfmSettings::SelectPage(int32_t index) {
    if (index < 0 || index >= nbPages->count())
        return;
    nbPages->setCurrentIndex(index);
    // The constructor selects page 0 while the form is still hidden; no focus is moved then.
    if (isVisible()) {
        QWidget* page = nbPages->currentWidget();
        // Takes the first child that accepts Tab focus and is both shown and enabled. Controls
        // such as a disabled delimiter field are passed over.
        for (QWidget* child : page->findChildren<QWidget*>())
            if (child->focusPolicy() & Qt::TabFocus && child->isVisibleTo(page) &&
                child->isEnabled()) {
                child->setFocus(Qt::TabFocusReason);
                break;
            }
    }
    GUI::PageNav::SelectPage(hvNav, hvHeader, m_pages, index);
}

int32_t TfmSettings::PageIndex() const {
    return nbPages->currentIndex();
}

// The number of pages goes into the lookup, and a negative result means that the link does not
// name a page.
void TfmSettings::hvNavAnchorClick(const std::string& url) {
    const int32_t index = GUI::PageNav::PageIndexFromUrl(url, int32_t(m_pages.size()));
    if (index < 0)
        return;
    // Not inside the view's own mouse event: the page switch rebuilds the view.
    GUI::Types::QueueCall(this, [this, index] { SelectPage(index); });
}

// A step of 0 means that the key does not change pages, and the caller handles it as usual. The
// target goes through WrapIndex because SelectPage does nothing for an index outside the pages.
bool TfmSettings::pageKey(QKeyEvent* event) {
    // Qt reports Shift+Tab as Key_Backtab, so the lowest bit is set for that key whatever the
    // modifiers say.
    const uint32_t shift =
        GUI::Platform::Qt::ShiftStateOf(event->modifiers()) |
        (event->key() == Qt::Key_Backtab ? 1u : 0u);
    const int32_t step =
        GUI::PageNav::PageStepForKey(GUI::Platform::Qt::KeyToVirtualKey(event->key()), shift);
    if (step == 0)
        return false;
    SelectPage(GUI::PageNav::WrapIndex(PageIndex(), step, nbPages->count()));
    event->accept();
    return true;
}

// The form installs its filter on its children and not on itself, so page keys that reach the form
// directly are handled here.
void TfmSettings::keyPressEvent(QKeyEvent* event) {
    if (!pageKey(event))
        TfmBaseDialogWithButtons::keyPressEvent(event);
}

// A page key can pass through here twice. Accepting the ShortcutOverride claims the key, and Qt
// then delivers it as a normal KeyPress. Only that second event reaches pageKey, so one press
// moves one page.
bool TfmSettings::eventFilter(QObject* watched, QEvent* event) {
    // Qt hands Ctrl+Tab to the focus chain first; ShortcutOverride comes before that.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Worked out the same way as in pageKey. If the two differed, a key could be claimed here
        // and then change nothing.
        const uint32_t shift = GUI::Platform::Qt::ShiftStateOf(key->modifiers()) |
                               (key->key() == Qt::Key_Backtab ? 1u : 0u);
        if (GUI::PageNav::PageStepForKey(GUI::Platform::Qt::KeyToVirtualKey(key->key()), shift) !=
            0) {
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            return pageKey(key);
        }
    }
    return TfmBaseDialogWithButtons::eventFilter(watched, event);
}

// Brings the states that depend on other controls up to date on each show. The font label is among
// them because its size can depend on the form's scale.
void TfmSettings::showEvent(QShowEvent* event) {
    TfmBaseDialogWithButtons::showEvent(event);
    cmbCSVDelimiterChange();
    cbOnlineDiscoveryClick();
    updateFontLabel();
}

void TfmSettings::SetGridFont(const QFont& font) {
    m_font = font;
    updateFontLabel();
}

void TfmSettings::updateFontLabel() {
    // A font set in pixels has a pointSize of -1 and goes through the conversion below.
    int64_t size = m_font.pointSize();
    if (size <= 0) {
        // Only a pixel height: points at the window's resolution.
        const double ppi = 96.0 * GUI::DialogBase::FormScale(this);
        // At scale 1, 16 pixels give 16 * 72 / 96 = 12 points. At scale 1.5 the resolution is 144,
        // and 24 pixels give 12 points as well.
        size = std::llround(std::fabs(double(m_font.pixelSize())) * 72.0 / ppi);
    }
    lbFont->setText(QString::fromStdString(General::Lang::Format(
        Translate("Font: %s %d"), {m_font.family().toStdString(), size})));
}

// Position 4 gives 5 and position 5 gives 4. Position 7 and the -1 of an empty selection both give
// -1, which the opener turns into an ERangeError.
int32_t TfmSettings::MacFormatOfListIndex(int32_t index) {
    return index >= 0 && index < int32_t(std::size(kMacFormats)) ? kMacFormats[index] : -1;
}

// Searches the table because the stored value is not always its own position: format 5 is found at
// position 4. An unknown format gives -1, which QComboBox takes as no selection.
int32_t TfmSettings::ListIndexOfMacFormat(int32_t format) {
    for (int32_t i = 0; i < int32_t(std::size(kMacFormats)); ++i)
        if (kMacFormats[i] == format)
            return i;
    return -1;
}

// The field counts only while "Custom" is chosen; the comma it may show for "System default" is
// not returned. An empty custom field also gives 0, the value of "System default", and CheckInput
// is there to stop that case.
uint8_t TfmSettings::CsvSeparator() const {
    if (cmbCSVDelimiter->currentIndex() != 1)
        return 0;
    const std::string text = edCSVDelimiter->text().toStdString();
    return text.empty() ? 0 : uint8_t(text[0]);
}

// For 0 the list goes to "System default" and the field shows a comma. For 59 the list goes to
// "Custom" and the field shows a semicolon.
void TfmSettings::SetCsvSeparator(uint8_t separator) {
    cmbCSVDelimiter->setCurrentIndex(separator == 0 ? 0 : 1);
    edCSVDelimiter->setText(QString(QChar(separator == 0 ? kSystemListSeparator : char(separator))));
    // Called directly because setCurrentIndex sends no signal when the index stays the same, as in
    // the first call with 0 from createExportPage.
    cmbCSVDelimiterChange();
}

void TfmSettings::cmbCSVDelimiterChange() {
    edCSVDelimiter->setEnabled(cmbCSVDelimiter->currentIndex() == 1);
}

void TfmSettings::cbOnlineDiscoveryClick() {
    const bool enabled = cbOnlineDiscovery->isChecked();
    hvOnlineDiscoveryInfo->setEnabled(enabled);
    // The HTML label draws its own text: a disabled one is given the grey text colour.
    constexpr TColor clGrayText = TColor(0x80000011);
    hvOnlineDiscoveryInfo->SetFontColor(enabled ? GUI::Platform::Qt::clDefault : clGrayText);
}

// The base dialog's checks run first. The delimiter is checked only for "Custom", since the field
// is disabled otherwise.
void TfmSettings::CheckInput() {
    TfmBaseDialogWithButtons::CheckInput();
    if (cmbCSVDelimiter->currentIndex() == 1)
        GUI::Types::RequireValue(edCSVDelimiter, Translate("CSV file delimiter"));
}

// Runs while the dialog closes, before exec returns, so the program's list is already replaced
// when the opener reads the controls. Any result other than OK leaves that list as it was.
void TfmSettings::done(int result) {
    if (result == mrOK) {
        TExtAppList& list = GUI::ExtApps::ExtApps();
        // Refilled from the page's own copies, so additions, edits, deletions and the order on the
        // page all carry over.
        list.Clear();
        for (const TExtAppItem* item : Applications())
            list.Add(item->Name, item->ExecPath, item->ShortCut);
    }
    TfmBaseDialogWithButtons::done(result);
}

namespace GUI::Settings {

// For 100 the answer is 100. For 40 the test against 48 fails and 32 is returned, and 20 falls
// through to 16.
int32_t ApplicationImageSize(int32_t requested) {
    if (requested >= 64)
        return requested;
    // Must run from large to small: in rising order 40 would stop at 24.
    for (int32_t size : {48, 32, 24})
        if (requested >= size)
            return size;
    return 16;
}

} // namespace GUI::Settings
