// The main window's command actions, its menus and tool bar, their enabling rules and the
// small commands: language, dark mode, help, updates, columns, copying and the external
// applications.

#include "GUI.MainView.h"

#include "Arborix.Platform.Qt.h"
#include "Common.Lang.h"
#include "GUI.About.h"
#include "GUI.AppStart.h"
#include "GUI.Common.Messages.h"
#include "GUI.BaseDialogWithButtons.h"
#include "GUI.DataMod.h"
#include "GUI.ExtApps.h"
#include "GUI.QuickConnectFrame.h"
#include "GUI.ShortCuts.h"
#include "GUI.TreeFit.h"
#include "General.OnlineUpdate.h"
#include "Windows.DarkMode.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPrinterInfo>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using GUI::AppStart::Translate;

namespace {

// QString::fromStdString reads the bytes as UTF-8, so text that passes through here has to be
// UTF-8.
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The maker's web site; empty: help links do nothing.
std::string websiteUrl(const std::string& path) {
    // The path is joined directly to the host and so has to start with a slash; "/" alone gives
    // the home page.
    if (GUI::About::WebsiteHost.empty())
        return {};
    return "https://" + GUI::About::WebsiteHost + path;
}

} // namespace

// The column choice: the Columns menu's items with their check marks.
class TfmChooseColumns : public TfmBaseDialogWithButtons {
public:
    // Builds an empty list only. acChooseColumnsExecute fills it from ColumnItems and reads the
    // check marks back after an accepted result.
    explicit TfmChooseColumns(QWidget* owner) : TfmBaseDialogWithButtons(owner) {
        setObjectName("fmChooseColumns");
        setWindowTitle("Choose Columns");
        auto* layout = new QVBoxLayout(ClientArea);
        layout->setContentsMargins(0, 0, 0, 0);
        clbColumns = new QListWidget(ClientArea);
        clbColumns->setObjectName("clbColumns");
        layout->addWidget(clbColumns);
    }

    QListWidget* clbColumns;
};

// The device box's items, drawn by the window.
class TDeviceItemDelegate : public QStyledItemDelegate {
public:
    // The window serves as painter and as Qt parent. A combo box does not take ownership of its
    // delegate, so it is this parent that deletes it.
    explicit TDeviceItemDelegate(TfmMain* window) : QStyledItemDelegate(window), m_window(window) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The popup's row is also the item index in the box, so the window can use it with
        // itemData and itemText.
        m_window->cmbDeviceInfoDrawItem(*painter, option, index.row());
    }
    // Fixed items: the text height of "Fj" (the font's line height, as a text extent gives it)
    // in the box's font and 2 pixels at 96 dpi.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Only the width is taken from the base class. The height is fixed by the font, so every
        // row is equally high; the gap is 2 pixels at 96 dpi and 3 at 144 dpi.
        const QSize natural = QStyledItemDelegate::sizeHint(option, index);
        const int32_t gap = int32_t(std::lround(2 * m_window->logicalDpiY() / 96.0));
        return {natural.width(),
                QFontMetrics(m_window->cmbDeviceInfo->font()).height() + gap};
    }

private:
    TfmMain* m_window;
};

// Paints one entry completely: background, icon, then text. The entry's data is an index into
// Devices. A value outside that list marks an entry that is not a device; it gets image 0 near the
// left edge, while device entries are indented below it.
void TfmMain::cmbDeviceInfoDrawItem(QPainter& Painter, const QStyleOptionViewItem& Option,
                                    int32_t Index) {
    const QRect rect = Option.rect;
    const bool selected = Option.state & QStyle::State_Selected;
    const QPalette& palette = Option.palette;
    Painter.fillRect(rect, selected ? palette.highlight() : palette.base());
    // The icon edge s and the gap q scale with the screen. At 96 dpi s is 16 and q is 4, so,
    // counted from the row's left edge, a plain entry has its icon at 4 and its text at 24, and a
    // device has its icon at 28 and its text at 48.
    const int32_t s = int32_t(std::lround(16 * logicalDpiX() / 96.0));
    const int32_t q = int32_t(std::lround(s / 4.0));
    const qlonglong device = cmbDeviceInfo->itemData(Index).toLongLong();
    const TDeviceList& devices = Common::MainData::MainData().Devices;
    int32_t image = 0, imageX = rect.left() + q, textX = rect.left() + s + 2 * q;
    // The sign is tested before the cast, because a negative number cast to size_t becomes a huge
    // one. The upper bound covers an index that the device list no longer holds.
    if (device >= 0 && size_t(device) < devices.Count()) {
        image = devices[size_t(device)].Switch.IsValid() ? 1 : 3;
        imageX = rect.left() + s + 3 * q;
        textX = rect.left() + 2 * s + 4 * q;
    }
    // Without an image list, or without pixels for this image, the entry is drawn as text alone
    // and keeps the space for the icon.
    if (const std::vector<uint8_t>* pixels = m_commonImages ? m_commonImages->RawImage(image) : nullptr) {
        // QImage wraps this buffer without copying it, so the pixels have to stay in place until
        // drawImage has returned. They must be 32 bits each, with the colours already multiplied
        // by alpha.
        const QImage picture(pixels->data(), m_commonImages->Width(), m_commonImages->Height(),
                             QImage::Format_ARGB32_Premultiplied);
        // Centres the icon vertically: a row 20 pixels high and an icon of 16 leave 2 pixels above
        // it. drawImage scales the picture to this square.
        const QRect target(imageX, rect.top() + (rect.height() - s) / 2, s, s);
        Painter.drawImage(target, picture);
    }
    Painter.setPen(selected ? palette.highlightedText().color() : palette.text().color());
    Painter.setFont(Option.font);
    const QRect textRect(textX, rect.top(), rect.right() - textX, rect.height());
    Painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     cmbDeviceInfo->itemText(Index));
}

// Has to run before createMenus, which places these actions. Captions and hints are translated
// once, when the action is made, so a later change of language does not reach them.
void TfmMain::createCommandActions() {
    auto make = [this](const char* caption, const char* hint, auto handler) {
        auto* action = new QAction(qs(Translate(caption)), this);
        // With an empty hint the action keeps Qt's default tool tip, which is derived from the
        // caption.
        if (*hint)
            action->setToolTip(qs(Translate(hint)));
        connect(action, &QAction::triggered, this, handler);
        // Being added to the window too, the action answers to its shortcut even while no open
        // menu or tool bar shows it.
        addAction(action);
        return action;
    };
    acLoad = make("Load...", "Load from a file", [this] { acLoadExecute(); });
    acLoad->setShortcut(QKeySequence("Ctrl+O"));
    acLoad->setIcon(TdmDefault::ilToolbar().Image(1));
    acSave = make("Save...", "Save to a file", [this] { acSaveExecute(); });
    acSave->setShortcut(QKeySequence("Ctrl+S"));
    acSave->setIcon(TdmDefault::ilToolbar().Image(4));
    acPrint = make("Print", "Print", [this] { acPrintExecute(); });
    acPrint->setShortcut(QKeySequence("Ctrl+P"));
    acPrint->setIcon(TdmDefault::ilToolbar().Image(22));
    acSettings = make("Settings", "Settings", [this] { acSettingsExecute(); });
    acSettings->setIcon(TdmDefault::ilToolbar().Image(11));
    acExportSettings = make("Export Settings...", "Export settings to a file",
                            [this] { acExportSettingsExecute(); });
    acImportSettings = make("Import Settings...", "Import settings from a file",
                            [this] { acImportSettingsExecute(); });
    acHWDB = make("MAC Address Database", "", [this] { acHWDBExecute(); });
    acHWHistory = make("MAC Address History", "", [this] { acHWHistoryExecute(); });
    acDarkMode = make("Dark Mode", "", [this] { acDarkModeExecute(); });
    // Qt flips the mark of a checkable action before it emits triggered, so acDarkModeExecute
    // reads the new state from isChecked.
    acDarkMode->setCheckable(true);
    acChooseColumns = make("Choose Columns...", "", [this] { acChooseColumnsExecute(); });
    acManageDevices = make("Manage Devices", "Manage devices", [this] { acManageDevicesExecute(); });
    acManageDevices->setIcon(TdmDefault::ilToolbar().Image(3));
    acIgnoredPorts = make("Ignored Ports...", "Manage ignored port lists",
                          [this] { acIgnoredPortsExecute(); });
    acScanRanges = make("Scan Ranges...", "Manage scan range lists",
                        [this] { acScanRangesExecute(); });
    acGetInfo = make("Info", "Get device information", [this] { acGetInfoExecute(); });
    acGetInfo->setIcon(TdmDefault::ilToolbar().Image(15));
    acSwitchInfo = make("Get Switch Info", "", [this] { acSwitchInfoExecute(); });
    acAddComment = make("Add/Edit Comment", "Add or edit comment", [this] { acAddCommentExecute(); });
    acAddComment->setShortcut(QKeySequence(Qt::Key_F2));
    acManual = make("User Manual", "", [this] { openWebPage("/products/velmora/manual/"); });
    acManual->setShortcut(QKeySequence(Qt::Key_F1));
    acWebSite = make("Website", "Open our website", [this] { openWebPage("/"); });
    // Without a website host these lead nowhere.
    for (QAction* web : {acManual, acWebSite}) {
        // The visibility has to be set first, since the next line reads it back. Disabling the
        // action as well keeps F1 from triggering a manual that has no address.
        web->setVisible(!GUI::About::WebsiteHost.empty());
        web->setEnabled(web->isVisible());
    }
    acCheckUpdates = make("Check for Updates", "Check for software updates",
                          [this] { acCheckUpdatesExecute(); });
    acAutoCheckUpdates = make("Automatically Check for Updates",
                              "Automatically check for updates on startup",
                              [this] { acAutoCheckUpdatesExecute(); });
    acAutoCheckUpdates->setCheckable(true);
    acAbout = make("About", "About this software", [this] { acAboutExecute(); });
}

// Besides the actions of createCommandActions this needs those made elsewhere, such as acClear,
// acFind and acTopologyMap, and also miColumns, mmiRecentFilters, tbMain and cmbDeviceInfo. All of
// them have to exist before the call.
void TfmMain::createMenus() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(qs(Translate("File")));
    file->addActions({acSettings, acExportSettings, acImportSettings, acHWDB});
    file->addSeparator();
    file->addAction(acPrint);
    file->addSeparator();
    file->addActions({acClear, acSave, acLoad});

    QMenu* view = bar->addMenu(qs(Translate("View")));
    view->addAction(acDarkMode);
    QMenu* spacing = view->addMenu(qs(Translate("Row Spacing")));
    auto* spacingGroup = new QActionGroup(this);
    const char* const spacingNames[] = {"Compact", "Standard", "Expanded"};
    // The number density is at once the index into the names, the argument of SetTreeDensity and
    // the position in RowSpacingItems, so the three orders have to agree. Position 1, "Standard",
    // carries the mark at first. The handler captures the number by value because it outlives the
    // loop.
    for (int32_t density = 0; density < 3; ++density) {
        QAction* item = spacing->addAction(qs(Translate(spacingNames[density])));
        item->setCheckable(true);
        item->setChecked(density == 1);
        spacingGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, density] {
            SetTreeDensity(density);
            if (GeneralSettings)
                SaveGeneralSettings(*GeneralSettings);
        });
        RowSpacingItems.push_back(item);
    }
    view->addMenu(miColumns);
    QMenu* treeMenu = view->addMenu(qs(Translate("Tree")));
    treeMenu->addActions({acAutoExpand, acExpandTree, acCollapseTree});
    view->addSeparator();
    view->addActions({acFind, acFilter});
    view->addMenu(mmiRecentFilters);
    view->addAction(acManageFilters);
    view->addSeparator();
    view->addActions({acShowAllPorts, acShowUpPorts, acShowDownPorts});
    view->addSeparator();
    view->addAction(acTopologyMap);

    QMenu* actions = bar->addMenu(qs(Translate("Actions")));
    actions->addActions({acQuickConnect, acManageDevices});
    actions->addSeparator();
    actions->addActions({acIgnoredPorts, acScanRanges});

    QMenu* help = bar->addMenu(qs(Translate("Help")));
    help->addActions({acManual, acWebSite});
    help->addSeparator();
    help->addActions({acCheckUpdates, acAutoCheckUpdates});
    help->addSeparator();
    help->addAction(acAbout);
    mmiLanguage = help->addMenu(qs(Translate("Language")));

    tbMain->clear();
    tbMain->addActions({acLoad, acSave, acQuickConnect});
    tbMain->addSeparator();
    tbMain->addActions({acPrint, acExpandTree, acCollapseTree, acFind, acFilter, acSettings});
    tbMain->addSeparator();
    tbMain->addActions({acShowAllPorts, acShowUpPorts, acShowDownPorts});
    tbMain->addSeparator();
    tbMain->addAction(acTopologyMap);

    // The order matters. BuildLanguageMenu uses mmiLanguage without a test, and
    // BuildApplicationMenus and BuildCopyMenu return without doing anything until
    // createContextMenus has made their menus.
    createContextMenus();
    BuildLanguageMenu();
    BuildApplicationMenus();
    BuildCopyMenu();
    cmbDeviceInfo->setItemDelegate(new TDeviceItemDelegate(this));
}

// Makes the popup of the list and that of the column header. The submenus start empty here and are
// filled by BuildApplicationMenus and BuildCopyMenu.
void TfmMain::createContextMenus() {
    pmListView = new TPopupMenu(this);
    pmListView->setObjectName("pmListView");
    pmListView->addAction(acSwitchInfo);
    mmiOpenDevice = new QMenu(qs(Translate("Open Connected Device")), pmListView);
    mmiOpenSwitch = new QMenu(qs(Translate("Open Switch")), pmListView);
    mmiCopy = new QMenu(qs(Translate("Copy")), pmListView);
    // addMenu returns the action that stands for the submenu in the popup. UpdateListMenu enables
    // or disables the whole submenu through it.
    miOpenDevice = pmListView->addMenu(mmiOpenDevice);
    miOpenSwitch = pmListView->addMenu(mmiOpenSwitch);
    miCopy = pmListView->addMenu(mmiCopy);
    pmListView->addSeparator();
    pmListView->addActions({acAddComment, acHWHistory});
    // The selection can change between two openings, so the state of the entries is worked out
    // each time the popup is about to show.
    connect(pmListView, &QMenu::aboutToShow, this, [this] { UpdateListMenu(); });
    tree().PopupMenu = pmListView;
    // A double click on a row acts as the comment command; one beside the rows carries no node and
    // is ignored. UpdateActions runs first, because isEnabled could otherwise still reflect the
    // previous selection.
    tree().OnNodeDblClick = [this](TBaseArborixTree*, const THitInfo& hit) {
        if (!hit.Node)
            return;
        UpdateActions();
        // Not inside the tree's own mouse handling: the dialog is modal.
        if (acAddComment->isEnabled())
            QueueCall([this] { acAddComment->trigger(); });
    };

    pmColumns = new QMenu(this);
    pmColumns->setObjectName("pmColumns");
    pmColumns->addAction(acChooseColumns);
    stMainView->HeaderPopupMenu = pmColumns;
}

uint32_t TfmMain::selectedRows() {
    uint32_t count = 0;
    TArborixStringTree& tree = this->tree();
    for (PArborixNode node = tree.GetFirstSelected(); node; node = tree.GetNextSelected(node))
        ++count;
    return count;
}

// isVisibleTo(this) tells whether the panel would be shown along with the window, so the answer
// does not depend on the window itself being on screen.
bool TfmMain::quickConnectOrDevice() {
    // The device box counts only while it is shown (quick connect hides it).
    return IsQuickConnect() || (pnDeviceInfo->isVisibleTo(this) && CurrentDevice() != nullptr);
}

void TfmMain::CountPrinters() {
    // OnCountPrinters, when set, replaces the query of the installed printers. Two printers give a
    // count of 3 and none gives 1, so a machine without a printer can still print to PDF.
    const int32_t installed =
        OnCountPrinters ? OnCountPrinters() : int32_t(QPrinterInfo::availablePrinters().size());
    PrinterCount = installed + 1; // the print dialog always offers Qt's PDF output
}

// Derives the enabled states from RunState, the selection and the device box, so it has to be
// called again after any of these changes. The test of acLoad lets it be called before the actions
// are made.
void TfmMain::updateCommandActions() {
    if (!acLoad)
        return;
    const bool idle = RunState == rsIdle;
    for (QAction* action : {acLoad, acSave, acSettings, acIgnoredPorts, acScanRanges})
        action->setEnabled(idle);
    acPrint->setEnabled(idle && PrinterCount > 0);
    // Counts selected mappings with a MAC address, not selected rows. Two selected rows of which
    // one has a MAC give a size of 1, so the history stays available.
    const std::vector<TMappingItem*> withMac =
        SelectedItems([](const TMappingItem& item) { return item.MAC != THWAddr(); });
    const bool deviceChosen = quickConnectOrDevice();
    acHWHistory->setEnabled(idle && withMac.size() == 1 && deviceChosen);
    acDarkMode->setEnabled(DarkMode && DarkMode->Available());
    // Devices cannot be managed while the quick-connect panel is up, even when no run is active.
    acManageDevices->setEnabled(idle && !pnQuickConnect->isVisibleTo(this));
    acGetInfo->setEnabled(deviceChosen);
    bool switchInfo = false;
    // With exactly one row selected GetFirstSelected cannot give null. The pointer device is read
    // only after FindByGuid has reported success, so an unknown GUID simply leaves the command
    // off.
    if (selectedRows() == 1) {
        TDeviceItem* device = nullptr;
        switchInfo = Common::MainData::MainData().Devices.FindByGuid(
                         NodeKey(tree().GetFirstSelected()).Guid, device) &&
                     device->Switch.IsValid();
    }
    acSwitchInfo->setEnabled(switchInfo);
    acAddComment->setEnabled(selectedRows() > 0 && idle && deviceChosen);
}

// Gives at most one mapping per selected row: a device row its own, a port row its mapping if it
// holds exactly one. A port with none or several is left out, as there is no single item to
// choose. An empty predicate accepts every item. The pointers lead into the live data and should
// not be kept beyond a change of it.
std::vector<TMappingItem*> TfmMain::SelectedItems(const TItemPredicate& Predicate) {
    std::vector<TMappingItem*> items;
    TArborixStringTree& tree = this->tree();
    for (PArborixNode node = tree.GetFirstSelected(); node; node = tree.GetNextSelected(node)) {
        TMappingItem* item = nullptr;
        if (IsDeviceNode(node))
            item = NodeItem(node);
        else if (IsPortNode(node) && NodeList(node)->Count() == 1)
            item = NodeList(node)->FirstItem();
        if (item && (!Predicate || Predicate(*item)))
            items.push_back(item);
    }
    return items;
}

// The counterpart of SelectedItems for whole ports: it takes port rows however many mappings they
// hold and leaves out device rows.
std::vector<TMappingList*> TfmMain::SelectedLists(const TListPredicate& Predicate) {
    std::vector<TMappingList*> lists;
    TArborixStringTree& tree = this->tree();
    for (PArborixNode node = tree.GetFirstSelected(); node; node = tree.GetNextSelected(node))
        if (IsPortNode(node) && (!Predicate || Predicate(*NodeList(node))))
            lists.push_back(NodeList(node));
    return lists;
}

// OnRunDialog, when set, supplies the result in place of exec. A dialog opened past this method
// would not reach that hook.
int TfmMain::runDialog(QDialog& dialog) {
    return OnRunDialog ? OnRunDialog(dialog) : dialog.exec();
}

// ---- Language, dark mode, help ------------------------------------------------------------

void TfmMain::BuildLanguageMenu() {
    // The menu is built anew after each choice, so that the mark follows LanguageName. The action
    // group lets only one item be marked at a time.
    mmiLanguage->clear();
    auto* group = new QActionGroup(mmiLanguage);
    for (const std::string& name : Common::Lang::Language().GetLanguageNames()) {
        QAction* item = mmiLanguage->addAction(qs(name));
        item->setCheckable(true);
        item->setChecked(name == LanguageName);
        group->addAction(item);
        // Queued: the menu that holds the item is rebuilt by the choice.
        connect(item, &QAction::triggered, this, [this, name] {
            QueueCall([this, name] { SelectLanguage(name); });
        });
    }
}

// Two languages matter here: LanguageName is the saved choice and CurrentLanguage the one in use.
// Picking another language and then going back to the one in use saves both times, but asks for a
// restart only the first time.
void TfmMain::SelectLanguage(const std::string& Name) {
    if (Name == LanguageName)
        return;
    LanguageName = Name;
    Updater->Language = Name;
    SaveAllSettings();
    BuildLanguageMenu();
    if (Name != Common::Lang::Language().CurrentLanguage())
        QueueCall([this] { GUI::AppStart::AskRestart([this] { return close(); }); });
}

void TfmMain::acDarkModeExecute() {
    // The new state is saved before the question about the restart, so it is kept even if the user
    // declines. The question is queued and comes up after this handler has returned.
    DarkModeSetting = acDarkMode->isChecked();
    SaveAllSettings();
    QueueCall([this] { GUI::AppStart::AskRestart([this] { return close(); }); });
}

void TfmMain::openWebPage(const std::string& path) {
    const std::string url = websiteUrl(path);
    if (url.empty())
        return;
    // xdg-open hands the address to the browser chosen in the desktop's settings.
    GUI::ExtApps::Launch({"xdg-open", url});
}

void TfmMain::acCheckUpdatesExecute() {
    // Without an address the user is told which setting is needed, and the updater is not asked at
    // all.
    if (Updater->VersionUrl.empty()) {
        GUI::Common::ShowInfo(Translate(
            "No update server is configured. Its address is the setting UpdateVersionUrl in "
            "the section [OnlineServices] of Velmora.cfg."));
        return;
    }
    Updater->Check(false);
}

void TfmMain::acAutoCheckUpdatesExecute() {
    // The updater takes the new value at once; it is written to the settings only if
    // GeneralSettings exists.
    Updater->AutoCheckEnabled = acAutoCheckUpdates->isChecked();
    if (GeneralSettings)
        SaveGeneralSettings(*GeneralSettings);
}

// ---- Columns and copying ------------------------------------------------------------------

void TfmMain::acChooseColumnsExecute() {
    // The dialog works on a copy of the check marks. ColumnItems is touched only after an accepted
    // result, so cancelling changes nothing.
    TfmChooseColumns dialog(this);
    for (QAction* item : ColumnItems) {
        // Given the list as parent, the entry is appended to it and owned by it. Row i of the list
        // therefore belongs to ColumnItems[i], and the loop that reads the marks back relies on
        // this order.
        auto* entry = new QListWidgetItem(item->text(), dialog.clbColumns);
        entry->setCheckState(item->isChecked() ? Qt::Checked : Qt::Unchecked);
    }
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    // setChecked does not emit triggered, so the handlers of the column items stay quiet and
    // ApplyColumnMenu is called once for the whole set.
    for (size_t i = 0; i < ColumnItems.size(); ++i)
        ColumnItems[i]->setChecked(dialog.clbColumns->item(int(i))->checkState() == Qt::Checked);
    ApplyColumnMenu();
}

// Lists the columns that are visible at the time of the call, so it has to run again when a column
// is shown, hidden or renamed.
void TfmMain::BuildCopyMenu() {
    if (!mmiCopy)
        return;
    mmiCopy->clear();
    QAction* line = mmiCopy->addAction(qs(Translate("Copy Line")));
    connect(line, &QAction::triggered, this, [this] { CopyLines(); });
    mmiCopy->addSeparator();
    TArborixTreeColumns& columns = tree().Header().Columns();
    for (int32_t id = 0; id < columns.Count(); ++id) {
        if (!columns[id].Visible())
            continue;
        QAction* item = mmiCopy->addAction(qs(columns[id].Text()));
        item->setData(id);
        connect(item, &QAction::triggered, this, [this, id] {
            // Shift is looked at when the item is chosen, not when the menu is built. OnShiftHeld,
            // when set, answers in place of the keyboard.
            const bool shift = OnShiftHeld ? OnShiftHeld()
                                           : QApplication::keyboardModifiers() & Qt::ShiftModifier;
            CopyColumn(id, shift);
        });
    }
}

void TfmMain::CopyColumn(int32_t Column, bool Joined) {
    TArborixStringTree& tree = this->tree();
    std::string text;
    for (PArborixNode node = tree.GetFirstSelected(); node; node = tree.GetNextSelected(node))
        text += tree.CellText(node, Column) + "\n";
    if (Joined) {
        // The trimming has to come before the replacement, or the line break after the last cell
        // would end up as a trailing comma. Text made of blanks alone becomes empty. An empty cell
        // between two filled ones is kept and shows as two commas in a row.
        const size_t first = text.find_first_not_of(" \t\r\n");
        const size_t last = text.find_last_not_of(" \t\r\n");
        text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
        std::replace(text.begin(), text.end(), '\n', ',');
    }
    QApplication::clipboard()->setText(qs(text));
}

void TfmMain::CopyLines() {
    TArborixStringTree& tree = this->tree();
    // The cells follow DisplayOrder, not the column ids, so a moved column is copied where the
    // user sees it. A tab follows each cell, the last one included, and then the line break.
    const std::vector<TColumnIndex> order = tree.Header().Columns().DisplayOrder();
    std::string text;
    for (PArborixNode node = tree.GetFirstSelected(); node; node = tree.GetNextSelected(node)) {
        for (const TColumnIndex column : order)
            text += tree.CellText(node, column) + "\t";
        text += "\n";
    }
    QApplication::clipboard()->setText(qs(text));
}

// ---- External applications ----------------------------------------------------------------

void TfmMain::BuildApplicationMenus() {
    if (!mmiOpenDevice)
        return;
    const TExtAppList& apps = GUI::ExtApps::ExtApps();
    for (QMenu* menu : {mmiOpenDevice, mmiOpenSwitch}) {
        // The window holds the items for their keys too, so clearing the menu would not free
        // them and old keys would stay behind.
        qDeleteAll(menu->actions());
        const bool onSwitch = menu == mmiOpenSwitch;
        // An item remembers the position of its application, not the entry itself. The menus
        // therefore have to be rebuilt whenever the application list changes, or an item could
        // start its neighbour.
        for (size_t i = 0; i < apps.Count(); ++i) {
            QAction* item = menu->addAction(qs(Translate(apps[i].Name)));
            item->setShortcut(GUI::ShortCuts::ToKeySequence(apps[i].ShortCut));
            item->setShortcutVisibleInContextMenu(true);
            item->setData(qlonglong(i));
            connect(item, &QAction::triggered, this,
                    [this, i, onSwitch] { runApplication(i, onSwitch); });
            // The key works while the popup is closed; the first submenu's item takes it, so
            // the two items never compete for one key.
            if (!onSwitch)
                addAction(item);
        }
    }
}

// Runs the application once for each selected row that gives a target: the switch host, or the
// address of the row's one mapping. Other rows are passed over silently, so three selected rows
// with two addresses give two starts. An index past the end of the list does nothing.
void TfmMain::runApplication(size_t index, bool onSwitch) {
    const TExtAppList& apps = GUI::ExtApps::ExtApps();
    if (index >= apps.Count())
        return;
    const TExtAppItem& app = apps[index];
    TArborixStringTree& tree = this->tree();
    std::vector<PArborixNode> rows;
    // The rows are gathered first, so a change of the selection while applications start does not
    // disturb the loop. The nodes themselves have to stay alive until it ends.
    for (PArborixNode node = tree.GetFirstSelected(); node; node = tree.GetNextSelected(node))
        rows.push_back(node);
    for (PArborixNode node : rows) {
        std::string target;
        if (onSwitch) {
            target = GetSwitchHost(NodeKey(node));
        } else {
            // A port with several mappings has no single address to open and so gives no target. A
            // row that is not a device row must have a mapping list here.
            TMappingItem* item = IsDeviceNode(node) ? NodeItem(node)
                                 : NodeList(node)->Count() == 1 ? NodeList(node)->FirstItem()
                                                                : nullptr;
            if (item && !NetUtil::IsEmptyAddr(item->IPAddr))
                target = NetUtil::IPAddrToStr(item->IPAddr);
        }
        if (target.empty())
            continue;
        TCellValues values;
        // Hands over the caption and the row's text for each report column. The tree needs at
        // least kColumnCount columns, in the same order as the report's.
        for (int32_t column = 0; column < Common::Reporting::kColumnCount; ++column)
            values.emplace_back(tree.Header().Columns()[column].Text(),
                                GetCellTextOrParent(node, column));
        app.Run(target, values);
    }
}

// Runs whenever the list's popup is about to open. UpdateActions first refreshes the plain
// commands; the rest sets the three submenus by the selection and by whether they hold any items.
void TfmMain::UpdateListMenu() {
    UpdateActions();
    TArborixStringTree& tree = this->tree();
    const uint32_t selected = selectedRows();
    // One unsuitable row is enough to switch the submenu off: three rows with an address and a
    // port with two mappings give false. An empty selection starts as false, since the loop would
    // find nothing to object to.
    bool allDevices = selected > 0;
    for (PArborixNode node = tree.GetFirstSelected(); node; node = tree.GetNextSelected(node)) {
        TMappingItem* item = IsDeviceNode(node) ? NodeItem(node)
                             : NodeList(node)->Count() == 1 ? NodeList(node)->FirstItem()
                                                            : nullptr;
        if (!item || !!NetUtil::IsEmptyAddr(item->IPAddr))
            allDevices = false;
    }
    miOpenDevice->setEnabled(allDevices && !mmiOpenDevice->isEmpty());
    miCopy->setEnabled(selected > 0);
    bool onSwitch = false;
    // Only the first selected row decides about the switch submenu. runApplication still looks up
    // the host for each selected row and skips those that have none.
    if (PArborixNode first = tree.GetFirstSelected()) {
        const TLineInfo key = NodeKey(first);
        TDeviceItem* device = nullptr;
        // A quick-connect line (zero GUID) opens on the quick-connect switch host.
        onSwitch = Common::MainData::MainData().Devices.FindByGuid(key.Guid, device)
                       ? device->Switch.IsValid()
                       : key.Guid == TGUID() && !GetSwitchHost(key).empty();
    }
    // With no applications set up the submenu is empty and stays disabled, even for a row with a
    // valid switch.
    miOpenSwitch->setEnabled(onSwitch && !mmiOpenSwitch->isEmpty());
}
