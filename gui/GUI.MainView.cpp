#include "GUI.MainView.h"

#include "Arborix.Platform.Qt.h"
#include "GUI.TreeFit.h"
#include "Common.Lang.h"
#include "GUI.AppStart.h"
#include "GUI.Common.Messages.h"
#include "GUI.Common.h"
#include "GUI.Devices.h"
#include "GUI.FormHtmlView.Text.h"
#include "GUI.QuickConnectFrame.h"
#include "GUI.WaitDialog.h"
#include "General.Lang.h"
#include "General.OnlineUpdate.h"
#include "Nodique.Core.h"
#include "Nodique.Images.Qt.h"
#include "GUI.DataMod.h"
#include "Windows.DarkMode.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMetaObject>
#include <QMoveEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

using GUI::AppStart::Translate;
using GUI::AppStart::TranslateFormat;

namespace {

const char* const kProductTitle = "Larkmoor Velmora";

std::unique_ptr<TNodique> g_identification;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

namespace GUI::MainView {

TNodique* Identification() {
    return g_identification.get();
}

void SetIdentification(std::unique_ptr<TNodique> client) {
    g_identification = std::move(client);
}

} // namespace GUI::MainView

TfmMain::TfmMain(QWidget* parent) : QMainWindow(parent) {
    FormCreate();
}

TfmMain::~TfmMain() {
    FormDestroy();
}

void TfmMain::QueueCall(std::function<void()> Call) {
    QMetaObject::invokeMethod(this, std::move(Call), Qt::QueuedConnection);
}

void TfmMain::FormCreate() {
    createActions();
    createControls();
    setWindowTitle(kProductTitle);
    DarkMode = new TDarkMode(this);
    Results = std::make_unique<TMappingTree>(MappingItemClass<TGuiMappingItem>());
    Results->OnAcceptColumn = [this](const std::string& caption, int32_t& position) {
        return FindColumnPosition(Translate(caption), position);
    };
    Results->OnGetSwitchText = [this](std::string& text, const TLineInfo& key) {
        text = GetSwitchCaption(key);
    };
    setUpResultsTree();
    Updater = std::make_unique<TOnlineUpdate>(std::string(), std::string());
    Updater->PostToMainThread = [this](std::function<void()> call) { QueueCall(std::move(call)); };
    Updater->MessageFunction = [this](uint8_t kind, const std::string& text) {
        return GUI::Common::OnUpdateResult(Updater->Language, kind, text);
    };
    Updater->NewVersionFunction = [this](const std::string& current, const std::string& remote) {
        return GUI::Common::OnUpdateFound(Updater->Language, current, remote);
    };
    Common::Reporting::Comments().OnGetContext = [this](std::string& text, const TGUID& guid) {
        text = GetSwitchHostForGuid(guid);
    };
    BuildColumnsMenu();
    createFilterControls();
    const std::pair<TSpeedButton*, int32_t> glyphs[] = {
        {sbManageDevices, 6}, {sbGetInfo, 7},     {sbGo, 8},           {sbCloseSearch, 0},
        {sbFindPrev, 1},      {sbFindNext, 2},    {sbCloseFilter, 0},  {sbAddCondition, 3},
        {sbApplyFilter, 5},   {sbCloseQuickConnect, 0}};
    for (const auto& [button, glyph] : glyphs)
        button->SetGlyphIndex(glyph);
    createMenus();
    DeviceIcons = std::make_unique<TNodiqueImageList>();
    DeviceIcons->LoadImages();
    GeneralSettings = GUI::Common::TakeGeneralSettings();
    Settings = GUI::Common::OpenSettingsFile(GUI::Common::SettingsFileName());
    // Stored in 96-DPI units.
    const double scale = logicalDpiX() / 96.0;
    constexpr int32_t kMaxWindowSide = 16384;
    const int width =
        Settings->ReadInteger("Window", "Width", int(this->width() / scale), 1, kMaxWindowSide);
    const int height =
        Settings->ReadInteger("Window", "Height", int(this->height() / scale), 1, kMaxWindowSide);
    resize(int(width * scale), int(height * scale));
    centreOnScreen();
    TNodiqueServiceSettings service;
    service.ServiceUrl = GeneralSettings->ReadString("OnlineServices", "IdentificationUrl", "");
    service.AllowedRedirectHosts = Nodique::Core::ParseRedirectHosts(
        GeneralSettings->ReadString("OnlineServices", "AllowedRedirectHosts", ""));
    GUI::MainView::SetIdentification(std::make_unique<TNodique>(
        GUI::Common::SettingsFileWithExtension(".dbm"), service));
    LoadGeneralSettings(*GeneralSettings);
    BuildLanguageMenu(); // checks the language just read
}

void TfmMain::createActions() {
    auto make = [this](const char* caption, const char* hint) {
        auto* action = new QAction(qs(Translate(caption)), this);
        if (*hint)
            action->setToolTip(qs(Translate(hint)));
        return action;
    };
    acClear = make("Clear", "Clear view");
    connect(acClear, &QAction::triggered, this, [this] { acClearExecute(); });
    acQuickConnect = make("Quick Connect", "Quick connect");
    acQuickConnect->setShortcut(QKeySequence("Ctrl+Q"));
    connect(acQuickConnect, &QAction::triggered, this, [this] { acQuickConnectExecute(); });
    acCloseQuickConnect = make("", "Close quick connect");
    connect(acCloseQuickConnect, &QAction::triggered, this,
            [this] { acCloseQuickConnectExecute(); });
    acStartStop = make("Go", "Start mapping");
    connect(acStartStop, &QAction::triggered, this, [this] { acStartStopExecute(); });
    acAutoExpand = make("Automatic Expansion", "Automatic expansion");
    acAutoExpand->setCheckable(true);
    acExpandTree = make("Expand", "Expand tree");
    connect(acExpandTree, &QAction::triggered, this, [this] { expandAll(true); });
    acCollapseTree = make("Collapse", "Collapse tree");
    connect(acCollapseTree, &QAction::triggered, this, [this] { expandAll(false); });
    acTopologyMap = make("Topology Map", "Topology Map");
    connect(acTopologyMap, &QAction::triggered, this, [this] { acTopologyMapExecute(); });
    for (QAction* action : {acClear, acQuickConnect, acCloseQuickConnect, acStartStop,
                            acAutoExpand, acExpandTree, acCollapseTree, acTopologyMap})
        addAction(action);
    createCommandActions();
}

void TfmMain::createControls() {
    resize(960, 552);
    // The menus are built once every action exists (createMenus).
    miColumns = new QMenu(qs(Translate("Columns")), this);
    tbMain = addToolBar(qs(Translate("Toolbar")));
    tbMain->setObjectName("tbMain");
    tbMain->setMovable(false);
    tbMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbMain->setIconSize(QSize(24, 24));
    acQuickConnect->setIcon(TdmDefault::ilToolbar().Image(21));
    acExpandTree->setIcon(TdmDefault::ilToolbar().Image(8));
    acCollapseTree->setIcon(TdmDefault::ilToolbar().Image(9));
    acTopologyMap->setIcon(TdmDefault::ilToolbar().Image(26));
    acClear->setIcon(TdmDefault::ilToolbar().Image(0));

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(0);

    pnDeviceInfo = new QWidget(central);
    auto* deviceRow = new QHBoxLayout(pnDeviceInfo);
    deviceRow->setContentsMargins(12, 0, 12, 6);
    deviceRow->setSpacing(12);
    cmbDeviceInfo = new QComboBox(pnDeviceInfo);
    cmbDeviceInfo->setMaxVisibleItems(20);
    cmbDeviceInfo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    deviceRow->addWidget(cmbDeviceInfo, 1);
    deviceRow->addSpacing(16);
    for (QAction* action : {acManageDevices, acGetInfo}) {
        auto* button = new TSpeedButton(pnDeviceInfo);
        button->setDefaultAction(action);
        button->setMinimumWidth(120);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        deviceRow->addWidget(button);
        if (action == acManageDevices) {
            sbManageDevices = button;
            deviceRow->addSpacing(16);
        } else {
            sbGetInfo = button;
        }
    }
    sbGo = new TSpeedButton(pnDeviceInfo);
    sbGo->setDefaultAction(acStartStop);
    sbGo->setMinimumWidth(120);
    sbGo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    acStartStop->setIcon(TdmDefault::ilToolbar().Image(6));
    sbGo->setAutoRaise(true);
    deviceRow->addWidget(sbGo);
    column->addWidget(pnDeviceInfo);

    pnQuickConnect = new QWidget(central);
    auto* quickRow = new QHBoxLayout(pnQuickConnect);
    quickRow->setContentsMargins(6, 0, 12, 6);
    quickRow->setSpacing(0);
    sbCloseQuickConnect = new TSpeedButton(pnQuickConnect);
    acCloseQuickConnect->setIcon(TdmDefault::ilToolbar().Image(12));
    sbCloseQuickConnect->setDefaultAction(acCloseQuickConnect);
    sbCloseQuickConnect->setAutoRaise(true);
    quickRow->addWidget(sbCloseQuickConnect, 0, Qt::AlignBottom);
    fmSwitchInfo = new TfmQuickConnect(pnQuickConnect);
    fmRouterInfo = new TfmQuickConnect(pnQuickConnect);
    quickRow->addWidget(fmSwitchInfo);
    quickRow->addWidget(fmRouterInfo);
    quickRow->addStretch(1);
    auto* quickGo = new QToolButton(pnQuickConnect);
    quickGo->setDefaultAction(acStartStop);
    quickGo->setMinimumWidth(120);
    quickGo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    quickGo->setAutoRaise(true);
    quickRow->addWidget(quickGo, 0, Qt::AlignBottom);
    pnQuickConnect->hide();
    column->addWidget(pnQuickConnect);

    auto* treeBox = new QWidget(central);
    auto* treeLayout = new QVBoxLayout(treeBox);
    treeLayout->setContentsMargins(6, 6, 6, 6);
    stMainView = new TArborixFitTree(treeBox);
    treeLayout->addWidget(stMainView);
    column->addWidget(treeBox, 1);

    createStatusLine(central, column);
    setCentralWidget(central);

    tmBackground = new QTimer(this);
    tmBackground->setInterval(500);
    connect(tmBackground, &QTimer::timeout, this, [this] {
        UpdateActions();
        if (RunState != rsIdle)
            UpdateStatus();
    });
    tmBackground->start();
    for (TfmQuickConnect* frame : {fmSwitchInfo, fmRouterInfo})
        for (QLineEdit* edit : {frame->ebHostName, frame->edCommunity})
            connect(edit, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
    connect(cmbDeviceInfo, &QComboBox::currentIndexChanged, this, [this] { UpdateActions(); });
}

void TfmMain::FormShow() {
    MigrateLegacySettings();
    fmSwitchInfo->SetHostCaption(Translate("Switch hostname"));
    fmRouterInfo->SetHostCaption(Translate("Router hostname"));
    for (TfmQuickConnect* frame : {fmSwitchInfo, fmRouterInfo}) {
        frame->OnEscapeKey = [this](TfmQuickConnect*, uint16_t& key, uint32_t) {
            key = 0;
            acCloseQuickConnect->trigger();
        };
        frame->OnEnterKey = [this](TfmQuickConnect*, uint16_t& key, uint32_t) {
            key = 0;
            if (RunState == rsIdle && acStartStop->isEnabled())
                acStartStop->trigger();
        };
    }
    // What the tool bar needs, but never wider than the work area: the rest folds behind the
    // tool bar's extension button.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    int32_t leastWidth = tbMain->sizeHint().width();
    if (screen)
        leastWidth = std::min(leastWidth, screen->availableGeometry().width() -
                                              (frameGeometry().width() - width()));
    setMinimumWidth(leastWidth);
    LoadSettings(*Settings);
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        centreOnScreen(); // at the size the settings gave
    CheckColumnNames();
    UpdateStatus();
    ProcessCommandLine();
    Updater->QueryForAutoCheck = false;
    Updater->CheckAutomatically();
    GUI::AppStart::InstallExceptionHook();
    const QFontMetrics metrics(cmbDeviceInfo->font());
    cmbDeviceInfo->setMinimumHeight(metrics.height() + int(2 * logicalDpiY() / 96.0) + 6);
    CountPrinters();
    UpdateActions();
}

void TfmMain::FormCloseQuery(bool& CanClose) {
    CanClose = RunState == rsIdle;
    if (CanClose)
        return;
    if (RunState == rsRunning)
        acStartStopExecute();
    WaitUntilIdle(Translate("Stopping. Please wait..."));
    CanClose = true;
}

void TfmMain::WaitUntilIdle(const std::string& text) {
    // The loop runs on the wait dialog's thread; the GUI thread keeps serving the queued calls
    // that end the run.
    TWaitDialog wait(
        [this](TWaitThread&) {
            while (RunState != rsIdle)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        },
        GUI::FormHtmlView::TextToHtml(text));
    wait.Execute();
}

void TfmMain::FormDestroy() {
    if (m_destroyed)
        return;
    m_destroyed = true;
    StopWorkers(); // they read the run's objects freed below
    tmBackground->stop();
    CloseTopologyWindow();
    try {
        SaveAllSettings();
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        if (GUI::Common::ReportError)
            GUI::Common::ReportError(e.what());
    }
    stMainView->Tree().Clear();
    Results.reset();
    Scannables.clear();
    Updater.reset();
    GeneralSettings.reset();
    Settings.reset();
    RememberedScanRanges.clear();
    AddressQueue.reset();
    LostDevices.clear();
    Common::Reporting::Comments().OnGetContext = nullptr;
}

void TfmMain::SetWindowTitle(const std::string& FileName) {
    if (FileName.empty()) {
        setWindowTitle(kProductTitle);
        return;
    }
    // Both separators: report names may come from either platform.
    const size_t slash = FileName.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
    setWindowTitle(qs(General::Lang::Format("%s [%s]", {std::string(kProductTitle), name})));
}

void TfmMain::centreOnScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Until the window manager has framed the window only its client size is known.
    const QSize outer = frameGeometry().size();
    m_centreWhenFramed = outer == size();
    QRect placed(QPoint(0, 0), outer);
    placed.moveCenter(area.center());
    // A window larger than the work area keeps its top left corner on it.
    m_centredAt = QPoint(std::max(placed.left(), area.left()), std::max(placed.top(), area.top()));
    move(m_centredAt);
}

void TfmMain::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (!m_centreWhenFramed || frameGeometry().size() == size())
        return;
    // The window manager puts the frame or the client area at the requested corner; anywhere
    // else is a passing state of the framing, or a place the window was moved to.
    if (pos() != m_centredAt && geometry().topLeft() != m_centredAt)
        return;
    m_centreWhenFramed = false;
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        centreOnScreen();
}

void TfmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TfmMain::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}

void TfmMain::acClearExecute() {
    ClearView();
    Results->Clear();
    FillTree();
}

void TfmMain::acQuickConnectExecute() {
    pnDeviceInfo->hide();
    pnQuickConnect->show();
    if (fmSwitchInfo->Enabled())
        fmSwitchInfo->ebHostName->setFocus();
    UpdateActions();
}

void TfmMain::acCloseQuickConnectExecute() {
    pnDeviceInfo->show();
    pnQuickConnect->hide();
    UpdateActions();
}

void TfmMain::expandAll(bool expand) {
    TArborixStringTree& tree = stMainView->Tree();
    for (PArborixNode node = tree.GetFirst(); node; node = node->NextSibling)
        if (expand)
            tree.ExpandSubtree(node);
        else
            tree.CollapseSubtree(node);
}

void TfmMain::SetTreeDensity(int32_t density) {
    TreeDensity = density < 0 || density > 2 ? 1 : density;
    for (size_t i = 0; i < RowSpacingItems.size(); ++i)
        RowSpacingItems[i]->setChecked(int32_t(i) == TreeDensity);
    stMainView->Tree().SetDensity(TArborixDensity(TreeDensity));
    GUI::Devices::TreeDensity = TreeDensity;
}

void TfmMain::UpdateActions() {
    acStartStop->setEnabled(RunState != rsIdle || CurrentDevice() != nullptr ||
                            (!DeviceComboText().empty() && pnDeviceInfo->isVisible()) ||
                            IsQuickConnect());
    acClear->setEnabled(RunState == rsIdle);
    acTopologyMap->setEnabled(RunState == rsIdle && Results && Results->Count() > 0);
    updateCommandActions();
}

std::string TfmMain::GetSwitchHostForGuid(const TGUID& guid) {
    TDeviceItem* device = nullptr;
    if (guid != TGUID() && Common::MainData::MainData().Devices.FindByGuid(guid, device))
        return device->Switch.HostName;
    if (IsQuickConnect())
        return fmSwitchInfo->GetHostName();
    if (TDeviceItem* current = CurrentDevice())
        return current->Switch.HostName;
    return {};
}

