#include "GUI.Discovery.h"

#include "Arborix.Platform.Qt.h"
#include "Common.Lang.h"
#include "Common.NetScan.h"
#include "GUI.DialogButtons.h"
#include "GUI.ListManager.h"
#include "GUI.Platform.Qt.h"
#include "GUI.QuickConnectFrame.h"
#include "GUI.SNMPv3Frame.h"
#include "GUI.ScanRangeInput.h"
#include "GUI.TreeFit.h"
#include "GUI.WaitDialog.h"
#include "IPEdit.h"
#include "NaturalCompare.h"
#include "NetUtil.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QShowEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

namespace {

std::string translate(const std::string& text) {
    return Common::Lang::Language().Translate(text);
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

enum : int32_t { kColumnAddress = 0, kColumnName = 1, kColumnLocation = 2, kColumnDescription = 3 };

} // namespace

namespace GUI::Discovery {

TSNMPAuthInfo& ScanCredentials() {
    static TSNMPAuthInfo credentials = [] {
        TSNMPAuthInfo made;
        made.Community = "public";
        return made;
    }();
    return credentials;
}

std::array<bool, 3> NameColumns = {true, true, false};

void InstallOpeners() {
    TfmQuickConnect::RunDiscovery = [](QWidget* owner, TDeviceList& list) {
        const TfmDiscovery::TFactory factory = [](QWidget* parent) {
            return std::make_unique<TfmDiscovery>(parent);
        };
        return TfmDiscovery::Execute(factory, true, list, {}, owner);
    };
}

bool IsFollowableAddress(uint32_t address) {
    const uint32_t host = NetUtil::IPv4ToHostOrder(address);
    return Common::NetScan::IsUsableHostAddress(address) && host != 0 &&
           (host & 0xF0000000u) != 0xE0000000u && host != 0xFFFFFFFFu;
}

} // namespace GUI::Discovery

// ---- Form ----

TfmDiscovery::TfmDiscovery(QWidget* owner) : TfmBaseDialogWithButtons(owner) {
    setObjectName("fmDiscovery");
    setWindowTitle("SNMP Device Discovery");
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    gbScanSettings = new QGroupBox("Scan parameters");
    gbScanSettings->setObjectName("gbScanSettings");
    auto* grid = new QGridLayout(gbScanSettings);
    auto* lbIPFrom = new QLabel("Start IP");
    lbIPFrom->setObjectName("lbIPFrom");
    auto* lbIPTo = new QLabel("End IP");
    lbIPTo->setObjectName("lbIPTo");
    auto* lbCommunity = new QLabel("Community (SNMPv1 and v2c)");
    lbCommunity->setObjectName("lbCommunity");
    meAddrLo = new TIPv4Edit;
    meAddrLo->setObjectName("meAddrLo");
    meAddrHi = new TIPv4Edit;
    meAddrHi->setObjectName("meAddrHi");
    edCommunity = new QLineEdit;
    edCommunity->setObjectName("edCommunity");
    edCommunity->setMinimumWidth(260);
    cmbIPInfo = new QComboBox;
    cmbIPInfo->setObjectName("cmbIPInfo");
    cmbIPInfo->setMinimumWidth(270);
    lbIPFrom->setBuddy(meAddrLo);
    lbIPTo->setBuddy(meAddrHi);
    lbCommunity->setBuddy(edCommunity);
    acSNMPv3Settings = new QAction("SNMPv3", this);
    acScanNow = new QAction("Scan Now", this);
    acMarkAllNone = new QAction("Mark All/None", this);
    btSNMPv3Settings = new QPushButton("SNMPv3");
    btSNMPv3Settings->setObjectName("btSNMPv3Settings");
    btScanNow = new QPushButton("Scan Now");
    btScanNow->setObjectName("btScanNow");
    cbFollowNeighbours = new QCheckBox("Discover neighbours via LLDP/CDP");
    cbFollowNeighbours->setObjectName("cbFollowNeighbours");
    grid->addWidget(lbIPFrom, 0, 0);
    grid->addWidget(lbIPTo, 0, 1);
    grid->addWidget(lbCommunity, 0, 2);
    grid->addWidget(meAddrLo, 1, 0);
    grid->addWidget(meAddrHi, 1, 1);
    grid->addWidget(edCommunity, 1, 2);
    grid->addWidget(btSNMPv3Settings, 1, 3);
    grid->addWidget(cmbIPInfo, 2, 0, 1, 2);
    grid->addWidget(cbFollowNeighbours, 2, 2);
    grid->addWidget(btScanNow, 2, 3);
    layout->addWidget(gbScanSettings);

    ScanArea = new QWidget;
    ScanArea->setObjectName("pnOptional");
    auto* area = new QVBoxLayout(ScanArea);
    area->setContentsMargins(0, 0, 0, 0);
    ScanArea->hide();
    layout->addWidget(ScanArea);

    stDevices = new TArborixFitTree;
    stDevices->setObjectName("stDevices");
    stDevices->setMinimumHeight(229);
    layout->addWidget(stDevices, 1);
    pbScan = new QProgressBar;
    pbScan->setObjectName("pbScan");
    pbScan->setTextVisible(false);
    pbScan->setRange(0, 1);
    pbScan->setValue(0);
    layout->addWidget(pbScan);

    btMarkAll = bpModalResult->AddButton("Mark All/None");
    btMarkAll->setObjectName("btMarkAll");

    tmThreads = new QTimer(this);
    tmThreads->setInterval(500);

    const struct {
        QAction* Action;
        QPushButton* Button;
        void (TfmDiscovery::*Execute)();
    } commands[] = {{acSNMPv3Settings, btSNMPv3Settings, &TfmDiscovery::acSNMPv3SettingsExecute},
                    {acScanNow, btScanNow, &TfmDiscovery::acScanNowExecute},
                    {acMarkAllNone, btMarkAll, &TfmDiscovery::acMarkAllNoneExecute}};
    for (const auto& command : commands) {
        QAction* action = command.Action;
        QPushButton* button = command.Button;
        const auto execute = command.Execute;
        GUI::ListManager::BindButton(button, action);
        connect(action, &QAction::triggered, this, [this, execute] {
            GUI::Platform::Qt::Guarded([this, execute] {
                (this->*execute)();
                UpdateActions();
            });
        });
    }
    connect(tmThreads, &QTimer::timeout, this, [this] { GUI::Platform::Qt::Guarded([this] { tmThreadsTimer(); }); });
    connect(cmbIPInfo, &QComboBox::activated, this, [this] { cmbIPInfoChange(); });
    for (QLineEdit* edit :
         {static_cast<QLineEdit*>(meAddrLo), static_cast<QLineEdit*>(meAddrHi), edCommunity})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateActions(); });

    edCommunity->setText(qs(GUI::Discovery::ScanCredentials().Community));

    TArborixStringTree& tree = Tree();
    GUI::ListManager::ApplyTreeDensity(tree);
    tree.SetNodeDataSize(int32_t(sizeof(TDeviceBuffer*)));
    TArborixHeader& header = tree.Header();
    const struct {
        const char* Caption;
        int32_t Width;
    } columns[] = {{"IP address", 96}, {"Name", 224}, {"Location", 128}, {"Description", 128}};
    // The widths hold only while the columns are added without automatic resizing.
    for (const auto& column : columns) {
        TArborixTreeColumn& added = header.Columns().Add();
        added.SetText(translate(column.Caption));
        added.SetWidth(column.Width);
    }
    header.SetAutoSizeIndex(kColumnName);
    stDevices->SetFitSamples(kColumnAddress, "255.255.255.255", false, 0);
    TArborixHeaderOptions options = header.Options();
    for (auto option : {hoAutoResize, hoShowHint, hoShowImages, hoVisible, hoHeaderClickAutoSort})
        options.Include(option);
    header.SetOptions(options);
    TArborixPaintOptions paint = tree.TreeOptions.PaintOptions;
    paint.Exclude(toShowRoot);
    tree.SetPaintOptions(paint);
    TArborixSelectionOptions selection = tree.TreeOptions.SelectionOptions;
    selection.Include(toMultiSelect);
    tree.SetSelectionOptions(selection);
    tree.OnGetText = [this](TBaseArborixTree*, PArborixNode node, TColumnIndex column, TVSTTextType,
                            std::string& text) { text = CellText(node, column); };
    tree.OnCompareNodes = [this](TBaseArborixTree*, PArborixNode a, PArborixNode b,
                                 TColumnIndex column, int32_t& result) {
        result = NaturalCompare::CompareNatural(CellText(a, column), CellText(b, column));
    };
    tree.OnChange = [this](TBaseArborixTree*, PArborixNode) { UpdateActions(); };
    tree.OnChecked = [this](TBaseArborixTree*, PArborixNode) { UpdateActions(); };
    tree.OnNodeDblClick = [this](TBaseArborixTree*, const THitInfo&) {
        if (m_singleSelection)
            QTimer::singleShot(0, this, [this] { OKButtonClick(); });
    };

    ResetResults();
    fillSubnets();
    SetSingleSelection(false);
}

TfmDiscovery::~TfmDiscovery() {
    // Threads hold a pointer to this dialog; none may outlive it.
    for (TDiscoveryThreadItem* thread : Threads)
        thread->Cancel();
    for (TDiscoveryThreadItem* thread : Threads)
        thread->WaitFor();
    Tree().Clear();
}

TArborixStringTree& TfmDiscovery::Tree() {
    return stDevices->Tree();
}

std::string TfmDiscovery::CellText(TArborixNode* node, int32_t column) {
    const TDeviceBuffer* buffer = BufferOf(node);
    if (!buffer)
        return {};
    switch (column) {
    case kColumnAddress:
        return buffer->IPAddress;
    case kColumnName:
        return buffer->Name;
    case kColumnLocation:
        return buffer->Location;
    case kColumnDescription:
        return buffer->Description;
    default:
        return {};
    }
}

const TDeviceBuffer* TfmDiscovery::BufferOf(TArborixNode* node) {
    auto* data = static_cast<TDeviceBuffer**>(Tree().GetNodeData(node));
    return data ? *data : nullptr;
}

void TfmDiscovery::fillSubnets() {
    m_subnets.clear();
    cmbIPInfo->clear();
    for (const auto& [address, mask] : GUI::ScanRangeInput::LocalSubnets()) {
        uint32_t network = 0;
        uint32_t broadcast = 0;
        if (mask == 0 || !NetUtil::GetSubnetBounds(address, mask, network, broadcast))
            continue;
        uint32_t first = NetUtil::IPv4ToHostOrder(network);
        uint32_t last = NetUtil::IPv4ToHostOrder(broadcast);
        if (first < last) {
            ++first;
            --last;
        }
        if (last < first)
            continue;
        const TIPAddrPair range =
            NetUtil::MakeIPv4Range(NetUtil::IPv4ToHostOrder(first), NetUtil::IPv4ToHostOrder(last));
        if (std::find(m_subnets.begin(), m_subnets.end(), range) != m_subnets.end())
            continue;
        m_subnets.push_back(range);
        cmbIPInfo->addItem(qs(GUI::ScanRangeInput::RangeText(range)));
    }
    if (cmbIPInfo->count() > 0) {
        cmbIPInfo->setCurrentIndex(0);
        cmbIPInfoChange();
    }
}

void TfmDiscovery::cmbIPInfoChange() {
    const int index = cmbIPInfo->currentIndex();
    if (index < 0 || size_t(index) >= m_subnets.size())
        return;
    meAddrLo->SetIPAddr(m_subnets[size_t(index)].First);
    meAddrHi->SetIPAddr(m_subnets[size_t(index)].Last);
}

void TfmDiscovery::SetSingleSelection(bool single) {
    m_singleSelection = single;
    TArborixStringTree& tree = Tree();
    TArborixTreeColumns& columns = tree.Header().Columns();
    for (int32_t column : {kColumnName, kColumnLocation, kColumnDescription}) {
        TArborixTreeColumn& item = columns[column];
        const bool ticked = GUI::Discovery::NameColumns[size_t(column - kColumnName)];
        item.CheckBox = !single;
        item.CheckState = ticked ? csCheckedNormal : csUncheckedNormal;
    }
    TArborixMiscOptions misc = tree.TreeOptions.MiscOptions;
    if (single)
        misc.Exclude(toCheckSupport);
    else
        misc.Include(toCheckSupport);
    tree.SetMiscOptions(misc);
    btMarkAll->setVisible(!single);
    stDevices->viewport()->update();
    UpdateActions();
}

void TfmDiscovery::UpdateActions() {
    const bool idle = State() == dsIdle;
    bool rangeOk = false;
    if (!meAddrLo->IsEmpty() && !meAddrHi->IsEmpty()) {
        uint32_t first = 0;
        uint32_t last = 0;
        rangeOk = NetUtil::TryStrToIPv4(meAddrLo->text().toStdString(), first) &&
                  NetUtil::TryStrToIPv4(meAddrHi->text().toStdString(), last) &&
                  NetUtil::IPv4ToHostOrder(first) <= NetUtil::IPv4ToHostOrder(last);
    }
    acScanNow->setEnabled(idle && rangeOk && !edCommunity->text().isEmpty());
    acSNMPv3Settings->setEnabled(idle && !m_singleSelection);
    acMarkAllNone->setEnabled(idle && Tree().RootNodeCount() > 0);
}

void TfmDiscovery::setProgress(int64_t position, int64_t maximum) {
    m_progressPos = position;
    m_progressMax = maximum;
    // A large range would overflow the bar's int; it then shows thousandths.
    if (maximum > INT_MAX) {
        pbScan->setRange(0, 1000);
        pbScan->setValue(int(position * 1000 / maximum));
    } else {
        pbScan->setRange(0, int(std::max<int64_t>(maximum, 1)));
        pbScan->setValue(int(std::min(position, maximum)));
    }
}

size_t TfmDiscovery::QueuedAddresses() const {
    const uint64_t range = m_rangeNext <= m_rangeLast ? m_rangeLast - m_rangeNext + 1 : 0;
    return size_t(range) + m_neighbourQueue.size();
}

bool TfmDiscovery::IsKnownAddress(uint32_t address) const {
    const uint32_t host = NetUtil::IPv4ToHostOrder(address);
    return (host >= m_rangeFirst && host <= m_rangeEnd) || m_added.count(host) > 0;
}

bool TfmDiscovery::dequeue(uint32_t& address) {
    if (m_rangeNext <= m_rangeLast) {
        address = NetUtil::IPv4ToHostOrder(uint32_t(m_rangeNext++));
        return true;
    }
    if (m_neighbourQueue.empty())
        return false;
    address = NetUtil::IPv4ToHostOrder(m_neighbourQueue.front());
    m_neighbourQueue.pop_front();
    return true;
}

void TfmDiscovery::acScanNowExecute() {
    Tree().Clear();
    m_buffers.clear();
    m_neighbourQueue.clear();
    m_added.clear();
    ResetResults();
    const uint32_t first = NetUtil::IPv4ToHostOrder(meAddrLo->GetIPAddr().V4);
    const uint32_t last = NetUtil::IPv4ToHostOrder(meAddrHi->GetIPAddr().V4);
    m_rangeFirst = first;
    m_rangeEnd = last;
    m_rangeNext = first;
    m_rangeLast = last;
    const int64_t count = first <= last ? int64_t(last) - first + 1 : 0;
    if (count == 0) {
        m_rangeFirst = 1;
        m_rangeEnd = 0;
        m_rangeNext = 1;
        m_rangeLast = 0;
    }
    setProgress(0, count);
    GUI::Discovery::ScanCredentials().Community = edCommunity->text().toStdString();
    if (count == 0)
        return;
    ScanState = dsScanning;
    for (size_t started = 0; started < kMaxThreads && QueuedAddresses() > 0; ++started)
        startThread();
    tmThreads->start();
}

void TfmDiscovery::startThread() {
    uint32_t address = 0;
    if (!dequeue(address))
        return;
    auto* thread =
        new TDiscoveryThreadItem(NetUtil::IPv4ToIPAddr(address), GUI::Discovery::ScanCredentials(),
                                 *this, cbFollowNeighbours->isChecked());
    thread->FreeOnTerminate = true;
    QPointer<TfmDiscovery> alive(this);
    thread->OnTerminate = [alive](TPlatformThread& finished) {
        if (alive)
            alive->ThreadDone(static_cast<TDiscoveryThreadItem*>(&finished));
    };
    Threads.push_back(thread);
    thread->Start();
}

void TfmDiscovery::ThreadDone(TDiscoveryThreadItem* thread) {
    Threads.erase(std::remove(Threads.begin(), Threads.end(), thread), Threads.end());
    if (!m_closing && QueuedAddresses() > 0)
        startThread();
}

void TfmDiscovery::StepProgress() {
    setProgress(m_progressPos + 1, m_progressMax);
}

void TfmDiscovery::DeviceFound(std::unique_ptr<TDeviceBuffer> buffer) {
    TDeviceBuffer* kept = buffer.get();
    m_buffers.push_back(std::move(buffer));
    AddDevice(kept);
    UpdateActions();
}

void TfmDiscovery::AddDevice(TDeviceBuffer* buffer) {
    TArborixStringTree& tree = Tree();
    PArborixNode node = tree.AddChild(nullptr);
    *static_cast<TDeviceBuffer**>(tree.GetNodeData(node)) = buffer;
    if (!m_singleSelection)
        tree.SetCheckType(node, ctCheckBox);
}

void TfmDiscovery::NeighboursFound(const std::vector<std::string>& addresses) {
    size_t added = 0;
    for (const std::string& text : addresses) {
        uint32_t address = 0;
        // Agents' tables decide who gets our community in clear text: only plain unicast
        // hosts, and no more than the cap per scan.
        if (m_added.size() >= kMaxAddedNeighbours)
            break;
        if (!NetUtil::TryStrToIPv4(text, address) ||
            !GUI::Discovery::IsFollowableAddress(address) || IsKnownAddress(address))
            continue;
        const uint32_t host = NetUtil::IPv4ToHostOrder(address);
        m_added.insert(host);
        m_neighbourQueue.push_back(host);
        ++added;
    }
    if (added == 0)
        return;
    setProgress(m_progressPos, m_progressMax + int64_t(added));
    if (m_closing)
        return;
    ScanState = dsScanning;
    tmThreads->start();
    while (Threads.size() < kMaxThreads && QueuedAddresses() > 0)
        startThread();
    UpdateActions();
}

void TfmDiscovery::tmThreadsTimer() {
    if ((!m_closing && QueuedAddresses() > 0) || !Threads.empty())
        return;
    tmThreads->stop();
    setProgress(0, m_progressMax);
    ScanState = dsIdle;
    UpdateActions();
}

void TfmDiscovery::acMarkAllNoneExecute() {
    Tree().ToggleAllChecks(false);
}

void TfmDiscovery::acSNMPv3SettingsExecute() {
    TfmDiscoverySNMPv3 form(this);
    TSNMPAuthInfo& credentials = GUI::Discovery::ScanCredentials();
    form.fmSNMPv3->LoadFrom(credentials);
    if (form.exec() == mrOK)
        form.fmSNMPv3->SaveTo(credentials);
}

bool TfmDiscovery::FormCloseQuery() {
    if (State() == dsIdle)
        return true;
    m_neighbourQueue.clear();
    m_rangeNext = 1;
    m_rangeLast = 0;
    m_closing = true;
    ScanState = dsStopping;
    for (TDiscoveryThreadItem* thread : Threads)
        thread->Cancel();
    TWaitDialog wait(
        [this](TWaitThread& waiting) {
            while (ScanState.load() != dsIdle && !waiting.IsTerminated())
                std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        },
        translate("Stopping. Please wait..."));
    wait.Execute();
    return State() == dsIdle;
}

void TfmDiscovery::done(int result) {
    bool allowed = false;
    GUI::Platform::Qt::Guarded([this, &allowed] { allowed = FormCloseQuery(); });
    if (allowed)
        TfmBaseDialogWithButtons::done(result);
}

std::vector<const TDeviceBuffer*> TfmDiscovery::TakenRows() {
    std::vector<const TDeviceBuffer*> rows;
    TArborixStringTree& tree = Tree();
    for (PArborixNode node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        const bool taken =
            m_singleSelection ? tree.Selected(node) : tree.CheckState(node) == csCheckedNormal;
        if (taken)
            if (const TDeviceBuffer* buffer = BufferOf(node))
                rows.push_back(buffer);
    }
    return rows;
}

std::string TfmDiscovery::DeviceName(const TDeviceBuffer& buffer) const {
    const std::string* texts[] = {&buffer.Name, &buffer.Location, &buffer.Description};
    std::string name;
    for (size_t i = 0; i < 3; ++i) {
        if (!GUI::Discovery::NameColumns[i])
            continue;
        const std::string text = trimmed(*texts[i]);
        if (text.empty())
            continue;
        if (!name.empty())
            name += ' ';
        name += text;
    }
    return trimmed(name);
}

void TfmDiscovery::CheckInput() {
    TfmBaseDialogWithButtons::CheckInput();
    if (m_singleSelection) {
        if (TakenRows().empty())
            throw EInputFailed(translate("A device must be selected"));
        return;
    }
    if (TakenRows().empty())
        throw EInputFailed(translate("At least one device must be ticked"));
    TArborixTreeColumns& columns = Tree().Header().Columns();
    bool any = false;
    for (int32_t column : {kColumnName, kColumnLocation, kColumnDescription}) {
        const bool ticked = columns[column].CheckState == csCheckedNormal;
        GUI::Discovery::NameColumns[size_t(column - kColumnName)] = ticked;
        any = any || ticked;
    }
    if (!any)
        throw EInputFailed(translate("At least one column must be ticked"));
}

bool TfmDiscovery::Execute(const TFactory& factory, bool singleSelection, TDeviceList& devices,
                           const std::vector<std::string>& groups, QWidget* owner) {
    std::unique_ptr<TfmDiscovery> form = factory(owner ? owner->window() : nullptr);
    form->SetGroups(groups);
    form->SetSingleSelection(singleSelection);
    if (form->exec() != mrOK)
        return false;
    const TSNMPAuthInfo* router = form->GetRouterTarget();
    const std::string group = form->GetTargetGroup();
    for (const TDeviceBuffer* row : form->TakenRows()) {
        auto device = std::make_unique<TDeviceItem>();
        device->Group = group;
        device->Switch.Assign(row->AuthInfo);
        if (router)
            device->Router.Assign(*router);
        device->Name = form->DeviceName(*row);
        devices.Add(std::move(device));
    }
    return true;
}

void TfmDiscovery::showEvent(QShowEvent* event) {
    TfmBaseDialogWithButtons::showEvent(event);
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    // Enter right after opening scans rather than pressing OK.
    if (btScanNow->isEnabled())
        btScanNow->setFocus();
}

// ---- Extended ----

TfmDiscoveryExtended::TfmDiscoveryExtended(QWidget* owner) : TfmDiscovery(owner) {
    setObjectName("fmDiscoveryExtended");
    gbOptionalSettings = new QGroupBox("Optional settings");
    gbOptionalSettings->setObjectName("gbOptionalSettings");
    auto* grid = new QGridLayout(gbOptionalSettings);
    auto* lbAssignRouter = new QLabel("Use this device as a router");
    lbAssignRouter->setObjectName("lbAssignRouter");
    auto* lbAssignGroup = new QLabel("Target group");
    lbAssignGroup->setObjectName("lbAssignGroup");
    cmbAssignRouter = new QComboBox;
    cmbAssignRouter->setObjectName("cmbAssignRouter");
    cmbAssignRouter->setMinimumWidth(320);
    cmbAssignGroup = new QComboBox;
    cmbAssignGroup->setObjectName("cmbAssignGroup");
    cmbAssignGroup->setEditable(true);
    cmbAssignGroup->setMinimumWidth(200);
    lbAssignRouter->setBuddy(cmbAssignRouter);
    lbAssignGroup->setBuddy(cmbAssignGroup);
    grid->addWidget(lbAssignRouter, 0, 0);
    grid->addWidget(lbAssignGroup, 0, 1);
    grid->addWidget(cmbAssignRouter, 1, 0);
    grid->addWidget(cmbAssignGroup, 1, 1);
    ScanArea->layout()->addWidget(gbOptionalSettings);
    ScanArea->show();
    ResetResults();
}

void TfmDiscoveryExtended::ResetResults() {
    cmbAssignRouter->clear();
    cmbAssignRouter->addItem(qs(translate("Not Selected")));
    cmbAssignRouter->setCurrentIndex(0);
}

void TfmDiscoveryExtended::AddDevice(TDeviceBuffer* buffer) {
    TfmDiscovery::AddDevice(buffer);
    cmbAssignRouter->addItem(qs(buffer->IPAddress),
                             QVariant::fromValue(reinterpret_cast<quintptr>(buffer)));
}

void TfmDiscoveryExtended::SetGroups(const std::vector<std::string>& names) {
    cmbAssignGroup->clear();
    for (const std::string& name : names)
        cmbAssignGroup->addItem(qs(name));
    // Offered, not chosen: found devices join a group only when the user names one.
    cmbAssignGroup->setCurrentIndex(-1);
}

std::string TfmDiscoveryExtended::GetTargetGroup() const {
    return cmbAssignGroup->currentText().toStdString();
}

const TSNMPAuthInfo* TfmDiscoveryExtended::GetRouterTarget() const {
    const int index = cmbAssignRouter->currentIndex();
    if (index <= 0)
        return nullptr;
    const auto* buffer =
        reinterpret_cast<const TDeviceBuffer*>(cmbAssignRouter->itemData(index).value<quintptr>());
    return buffer ? &buffer->AuthInfo : nullptr;
}
