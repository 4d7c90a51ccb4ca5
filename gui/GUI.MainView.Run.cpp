// The main window's mapping run: Go and Stop, one worker per switch and router, the stages
// that follow them (results, sweep, names), and the one-off device query.

#include "GUI.MainView.h"

#include "Arborix.Platform.Qt.h"
#include "GUI.TreeFit.h"
#include "Common.HWDB.h"
#include "Common.Lang.h"
#include "Common.NetScan.h"
#include "GUI.Common.Messages.h"
#include "GUI.DeviceSelect.h"
#include "GUI.DataMod.h"
#include "GUI.DeviceInfo.h"
#include "GUI.MainView.Threads.h"
#include "GUI.NetworkScanning.h"
#include "GUI.QuickConnectFrame.h"
#include "GUI.Types.h"
#include "General.Lang.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <thread>

namespace {

std::string translate(const std::string& text) {
    return Common::Lang::Language().Translate(text);
}

// Result columns whose visibility decides the switch query's optional tables.
enum : int32_t {
    kColumnDuplex = 4,
    kColumnDeviceType = 8,
    kColumnVlan = 12,
    kColumnLldp = 13,
    kColumnCdp = 14,
    kColumnTrunkVlan = 17,
    kColumnMacVlan = 20,
};

// A stage is a bit position here, not a mask: a stage numbered 2 is tested against 1 << 2, which
// is 4.
bool hasStage(TRunStages stages, TRunStage stage) {
    return (stages & (1u << stage)) != 0;
}

// StageFinished ends a run only when its bits equal this mask exactly, so each stage listed here
// has to be posted on every path of a run, even when it had no work to do.
constexpr TRunStages kAllStages =
    (1u << stSwitchesDone) | (1u << stRoutersDone) | (1u << stSweepDone) | (1u << stNamesDone);

// The end handler of a worker: the window's handler, skipped once the window is gone (the
// queued call still frees the thread).
std::function<void(TPlatformThread&)> endHandlerFor(TfmMain* window,
                                                    void (TfmMain::*ended)(TBaseThreadItem*)) {
    QPointer<TfmMain> alive(window);
    return [alive, ended](TPlatformThread& finished) {
        if (alive)
            (alive.data()->*ended)(static_cast<TBaseThreadItem*>(&finished));
    };
}

// Only the pointer leaves the list. The thread object is not freed here, as FreeOnTerminate takes
// care of that. A thread that is not in the list is accepted and changes nothing.
void removeThread(std::vector<TBaseThreadItem*>& list, TBaseThreadItem* thread) {
    list.erase(std::remove(list.begin(), list.end(), thread), list.end());
}

} // namespace

// ---- Go and Stop ----

void TfmMain::acStartStopExecute() {
    switch (RunState.load()) {
    case rsRunning:
        // Cancelling only asks the workers to finish. They stay in their lists until their end
        // handlers remove them, and StageFinished returns the state to rsIdle once all four lists
        // are empty.
        for (auto* list : {&SwitchThreads, &RouterThreads, &SweepThreads, &NameThreads}) {
            for (TBaseThreadItem* thread : *list)
                thread->Cancel();
        }
        RunState = rsStopping;
        UpdateStatus();
        return;
    case rsStopping:
        return;
    case rsIdle:
        break;
    }
    acClearExecute();
    BeginRun();
    // The device workers fill the infos owned by these items, so the items may be dropped only
    // when no worker is running. The switch above lets just the idle state through.
    Scannables.clear();
    if (!IsQuickConnect()) {
        const TDeviceItem* current = CurrentDevice();
        std::vector<std::unique_ptr<TDeviceItem>> chosen;
        // With a known device in the combo box its Guid preselects the choice; otherwise the Guid
        // is empty and the typed text is passed instead. Refusing the dialog must go through
        // EndRun, because BeginRun has already put the window into the running state.
        if (!GUI::DeviceSelect::ChooseDevices(this, current ? current->Guid : TGUID(),
                                              current ? std::string() : DeviceComboText(),
                                              chosen)) {
            EndRun();
            return;
        }
        TMainData& data = Common::MainData::MainData();
        for (const auto& device : chosen) {
            auto item = std::make_unique<TScannableItem>();
            item->Guid = device->Guid;
            item->SwitchInfo->AuthInfo.Assign(device->Switch);
            item->RouterInfo->AuthInfo.Assign(device->Router);
            // Ignored ports are optional: when the Guid matches no list, the switch info keeps its
            // own setting.
            TIgnoredPortsItem* ignored = nullptr;
            if (data.IgnoredPorts.FindByGuid(device->IgnoredPorts, ignored))
                item->SwitchInfo->SetIgnoredPorts(ignored->Masks);
            Scannables.push_back(std::move(item));
        }
        StartRun(false);
        return;
    }
    QuickSwitchHost = fmSwitchInfo->GetHostName();
    auto item = std::make_unique<TScannableItem>();
    // Both frames being enabled means the user typed the host and community by hand, so these are
    // read from the fields. Otherwise the stored quick-connect credentials are used. The same flag
    // becomes AutoVersion in StartRun, so stored credentials and devices from the settings run
    // with it off.
    const bool typed = fmSwitchInfo->Enabled() && fmRouterInfo->Enabled();
    if (typed) {
        TSNMPAuthInfo& switchAuth = item->SwitchInfo->AuthInfo;
        switchAuth.HostName = fmSwitchInfo->GetHostName();
        switchAuth.Community = fmSwitchInfo->GetCommunity();
        TSNMPAuthInfo& routerAuth = item->RouterInfo->AuthInfo;
        routerAuth.HostName = fmRouterInfo->GetHostName();
        routerAuth.Community = fmRouterInfo->GetCommunity();
    } else {
        item->SwitchInfo->AuthInfo.Assign(QuickSwitchAuth);
        item->RouterInfo->AuthInfo.Assign(QuickRouterAuth);
    }
    Scannables.push_back(std::move(item));
    StartRun(typed);
}

bool TfmMain::IsQuickConnect() {
    // Quick connect needs a visible panel and a switch host. Beyond that, a typed community is
    // enough. With an empty community, the switch frame must be locked and hold SNMPv3
    // credentials, and neither the switch nor the router may still need an algorithm probe. In all
    // other cases the callers fall back to the device in the combo box.
    if (!pnQuickConnect || !pnQuickConnect->isVisibleTo(this) || !fmSwitchInfo ||
        fmSwitchInfo->GetHostName().empty())
        return false;
    if (!fmSwitchInfo->GetCommunity().empty())
        return true;
    const bool locked = !fmSwitchInfo->Enabled();
    return locked && QuickSwitchAuth.Version == snmpV3 && !QuickSwitchAuth.NeedsAlgorithmProbe() &&
           !QuickRouterAuth.NeedsAlgorithmProbe();
}

TDeviceItem* TfmMain::CurrentDevice() {
    const int index = cmbDeviceInfo->currentIndex();
    if (index < 0)
        return nullptr;
    // The item data is a position in the Devices list, not a Guid, so it is checked against the
    // current count. The result points into that list and is not owned by the caller.
    const qlonglong device = cmbDeviceInfo->itemData(index).toLongLong();
    TDeviceList& devices = Common::MainData::MainData().Devices;
    if (device < 0 || size_t(device) >= devices.Count())
        return nullptr;
    return &devices[size_t(device)];
}

std::string TfmMain::DeviceComboText() {
    return cmbDeviceInfo->currentText().toStdString();
}

void TfmMain::CurrentSwitchHost(std::string& Host) {
    // Clearing first means the caller gets an empty host when there is neither a quick connection
    // nor a current device.
    Host.clear();
    if (IsQuickConnect())
        Host = fmSwitchInfo->GetHostName();
    else if (TDeviceItem* device = CurrentDevice())
        Host = device->Switch.HostName;
}

void TfmMain::GetRunDescription(std::string& Text) {
    const std::string format = translate("Switch hostname: %s / Router hostname: %s");
    auto shown = [](const std::string& host) { return host.empty() ? std::string("—") : host; };
    Text.clear();
    if (IsQuickConnect()) {
        Text = General::Lang::Format(
            format, {shown(fmSwitchInfo->GetHostName()), shown(fmRouterInfo->GetHostName())});
    } else if (TDeviceItem* device = CurrentDevice()) {
        // The host pair is formatted first and then placed inside the device text. Untranslated, a
        // device Core with switch sw1 and no router gives "Core (Switch hostname: sw1 / Router
        // hostname: —)".
        const std::string hosts = General::Lang::Format(
            format, {shown(device->Switch.HostName), shown(device->Router.HostName)});
        Text = General::Lang::Format(translate("%s (%s)"), {device->Name, hosts});
    }
}

void TfmMain::BeginRun() {
    RunState = rsRunning;
    // Stage bits left from the previous run would make StageFinished treat the sweep or the
    // switches as already done, so they are cleared before any worker starts.
    FinishedStages = 0;
    DevicesTotal = 0;
    DevicesDone = 0;
    SweepTotal = 0;
    SweepDone = 0;
    NamesTotal = 0;
    NamesDone = 0;
    LastStepHost.clear();
    if (stMainView)
        stMainView->setFocus();
    if (sbGo)
        sbGo->SetGlyphIndex(9);
    acStartStop->setIcon(TdmDefault::ilToolbar().Image(7));
    acStartStop->setText(QString::fromStdString(translate("Stop")));
    acStartStop->setToolTip(QString::fromStdString(translate("Stop mapping")));
    UpdateActions();
    UpdateStatus();
}

void TfmMain::EndRun() {
    // Counters and stage bits keep their last values after a run; BeginRun resets them.
    RunState = rsIdle;
    if (sbGo)
        sbGo->SetGlyphIndex(8);
    acStartStop->setIcon(TdmDefault::ilToolbar().Image(6));
    acStartStop->setText(QString::fromStdString(translate("Go")));
    acStartStop->setToolTip(QString::fromStdString(translate("Start mapping")));
    UpdateActions();
    UpdateStatus();
}

void TfmMain::StartRun(bool AutoVersion) {
    // All items are prepared in a first pass, before any worker exists: a worker must find its
    // info complete, and DevicesTotal must be final before the first device is counted as done.
    for (const auto& item : Scannables) {
        TSNMPSwitchInfo& info = *item->SwitchInfo;
        info.FetchDuplex = IsColumnVisible(kColumnDuplex);
        // The VLAN tables serve two columns, so either one being visible is enough to fetch them.
        info.FetchVlans = IsColumnVisible(kColumnVlan) || IsColumnVisible(kColumnTrunkVlan);
        info.FetchMacVlans = IsColumnVisible(kColumnMacVlan);
        info.FetchLldp = IsColumnVisible(kColumnLldp);
        info.FetchCdp = IsColumnVisible(kColumnCdp);
        // The callback holds a plain pointer to the window, so the window has to outlive the
        // workers that call it. StopWorkers is the way to wait for them.
        auto onStep = [this](const std::string& host, const std::string& caption) {
            PostDeviceStep(host, caption);
        };
        info.OnStep = onStep;
        item->RouterInfo->OnStep = onStep;
        info.Client->Port = AgentPort;
        item->RouterInfo->Client->Port = AgentPort;
        // Only configured devices are counted, and DeviceThreadEnded applies the same test. Two
        // items with one router left unconfigured give a total of 3, though four workers are
        // started.
        if (info.AuthInfo.IsConfigured())
            ++DevicesTotal;
        if (item->RouterInfo->AuthInfo.IsConfigured())
            ++DevicesTotal;
    }
    // A worker is started even for an unconfigured device. Its end handler is what empties the
    // list and posts the stage, so skipping it could leave a stage that never finishes.
    auto startDevice = [this](TSNMPInfo& info, bool autoVersion,
                              std::vector<TBaseThreadItem*>& list,
                              void (TfmMain::*ended)(TBaseThreadItem*)) {
        auto* thread = new TDeviceThreadItem(info, autoVersion, *this);
        thread->Jitter = DeviceJitter;
        thread->FreeOnTerminate = true;
        thread->OnTerminate = endHandlerFor(this, ended);
        // The thread is listed and its handler set before Start, so that even a worker that ends
        // at once is found and removed. With FreeOnTerminate set, the pointer must not be used
        // after its end handler has run.
        list.push_back(thread);
        thread->Start();
    };
    for (const auto& item : Scannables) {
        item->SwitchInfo->Items.clear();
        startDevice(*item->SwitchInfo, AutoVersion, SwitchThreads, &TfmMain::SwitchThreadEnded);
    }
    for (const auto& item : Scannables) {
        item->RouterInfo->Items.Clear();
        startDevice(*item->RouterInfo, AutoVersion, RouterThreads, &TfmMain::RouterThreadEnded);
    }
    UpdateStatus();
}

void TfmMain::StopWorkers() {
    // Everything is cancelled before anything is waited for, so the workers wind down side by side
    // and the wait is close to that of the slowest one instead of the sum of all.
    auto lists = {&SwitchThreads, &RouterThreads, &SweepThreads, &NameThreads};
    for (auto* list : lists) {
        for (TBaseThreadItem* thread : *list)
            thread->Cancel();
    }
    for (auto* list : lists) {
        for (TBaseThreadItem* thread : *list)
            thread->WaitFor();
        list->clear();
    }
}

// ---- Steps and thread ends ----

void TfmMain::PostDeviceStep(const std::string& Host, const std::string& Caption) {
    // Steps that arrive once a stop was requested are dropped. The strings are copied into a
    // shared message because the queued call runs after the caller's references may have gone.
    if (RunState.load() != rsRunning)
        return;
    auto message = std::make_shared<TDeviceProgress>();
    message->Host = Host;
    message->Caption = Caption;
    GUI::Types::QueueCall(this,
                          [this, message] { ShowPostedStep(message->Host, message->Caption); });
}

void TfmMain::ShowPostedStep(const std::string& Host, const std::string& Caption) {
    LastStepHost = Host;
    LastStepCaption = Caption;
}

void TfmMain::SwitchThreadEnded(TBaseThreadItem* Thread) {
    // The order matters: the thread leaves the list, its device is counted, and only then can the
    // empty list post the stage. StageFinished therefore sees the final device counts.
    removeThread(SwitchThreads, Thread);
    DeviceThreadEnded(Thread);
    if (SwitchThreads.empty())
        PostStageFinished(stSwitchesDone);
}

void TfmMain::RouterThreadEnded(TBaseThreadItem* Thread) {
    removeThread(RouterThreads, Thread);
    DeviceThreadEnded(Thread);
    if (RouterThreads.empty())
        PostStageFinished(stRoutersDone);
}

void TfmMain::SweepThreadEnded(TBaseThreadItem* Thread) {
    removeThread(SweepThreads, Thread);
    if (SweepThreads.empty())
        PostStageFinished(stSweepDone);
}

void TfmMain::NameThreadEnded(TBaseThreadItem* Thread) {
    removeThread(NameThreads, Thread);
    if (NameThreads.empty())
        PostStageFinished(stNamesDone);
}

void TfmMain::DeviceThreadEnded(TBaseThreadItem* Thread) {
    // The thread object is still alive inside its end handler, so its info can be read here.
    // Unconfigured devices are left out, to match DevicesTotal.
    auto* device = dynamic_cast<TDeviceThreadItem*>(Thread);
    if (!device || !device->Info.AuthInfo.IsConfigured())
        return;
    ++DevicesDone;
    const std::string& host = device->Info.AuthInfo.HostName;
    // A device that never answered counts too: a name that does not resolve sends nothing and so
    // never gets lost. A stopped run reports no one.
    const bool silent =
        !device->Info.HasAnswered() && !device->Cancelled && RunState.load() == rsRunning;
    // Lost devices are listed once per host name. If a switch and a router share the host core1
    // and both stay silent, DevicesDone rises by 2, but LostDevices gains one entry and
    // NeverAnsweredCount rises by 1.
    if ((device->Info.Lost || silent) &&
        std::find(LostDevices.begin(), LostDevices.end(), host) == LostDevices.end()) {
        LostDevices.push_back(host);
        if (!device->Info.HasAnswered())
            ++NeverAnsweredCount;
    }
}

void TfmMain::PostStageFinished(TRunStage Stage) {
    // The call is queued because stages are also posted from inside StageFinished, for example by
    // StartSweep when there is nothing to sweep. The current stage is then handled to its end
    // before the next one begins.
    GUI::Types::QueueCall(this, [this, Stage] { StageFinished(Stage); });
}

void TfmMain::StageFinished(TRunStage Stage) {
    // Switches and routers run side by side, and the sweep follows the routers. Whichever of the
    // switch and sweep stages ends second applies the addresses and starts the names. If the order
    // is routers, sweep, switches, the switch case does it; the names stage comes last either way.
    FinishedStages |= TRunStages(1u << Stage);
    if (RunState.load() == rsRunning) {
        switch (Stage) {
        case stSwitchesDone:
            BuildSwitchResults();
            // Addresses are resolved against the lines that BuildSwitchResults has just added, so
            // this has to come after it.
            if (hasStage(FinishedStages, stSweepDone)) {
                ApplyAddressResults();
                StartNameResolution();
            }
            break;
        case stRoutersDone:
            StartSweep();
            break;
        case stSweepDone:
            if (hasStage(FinishedStages, stSwitchesDone)) {
                ApplyAddressResults();
                StartNameResolution();
            }
            break;
        case stNamesDone:
            break;
        }
        if (FinishedStages == kAllStages) {
            if (IsColumnVisible(Common::Reporting::rcDeviceType))
                RecogniseDevices();
            LastQueryTime = DateTime::Now();
            EndRun();
        }
    } else if (RunState.load() == rsStopping) {
        // While stopping, no further stage is started. Each late stage call just checks the lists,
        // and the one that finds all four empty ends the run.
        if (SwitchThreads.empty() && RouterThreads.empty() && SweepThreads.empty() &&
            NameThreads.empty()) {
            LastQueryTime = DateTime::Now();
            EndRun();
        }
    }
}

// ---- Stages ----

void TfmMain::BuildSwitchResults() {
    for (const auto& item : Scannables)
        Results->AddSwitchResults(item->SwitchInfo->Items, item->Guid);
    FillTree();
    ApplyFilter();
}

void TfmMain::ApplyAddressResults() {
    // The router items hold both the routers' own entries and the neighbours added during the
    // sweep, which is why this step waits for the sweep stage.
    for (const auto& item : Scannables)
        Results->ResolveAddresses(item->RouterInfo->Items);
    if (stMainView)
        stMainView->viewport()->update();
    RecordHistory();
}

void TfmMain::RecordHistory() {
    std::string host;
    CurrentSwitchHost(host);
    Common::HWDB::HWDBFile().AddMapping(*Results, host);
}

void TfmMain::StartSweep() {
    if (!AddressQueue)
        AddressQueue = std::make_shared<TIPAddrUniqueQueue>();
    // The sweep and the name lookup share this queue. They never need it at once, since names
    // start only after the sweep stage, but each has to clear it first.
    AddressQueue->Clear();
    TIPAddrPairList ranges;
    bool needChoice = false;
    // This drops only identical ranges. Addresses shared by overlapping ranges are left to the
    // unique queue.
    auto addRange = [&ranges](const TIPAddrPair& range) {
        if (std::find(ranges.begin(), ranges.end(), range) == ranges.end())
            ranges.push_back(range);
    };
    TMainData& data = Common::MainData::MainData();
    for (const auto& item : Scannables) {
        // A sweep stands in for a missing router table, so items whose router delivered entries
        // add no ranges.
        if (!item->RouterInfo->Items.Empty() || !ScanNetwork)
            continue;
        TDeviceItem* device = nullptr;
        TScanRangesItem* list = nullptr;
        if (data.Devices.FindByGuid(item->Guid, device) &&
            data.ScanRanges.FindByGuid(device->ScanRanges, list) && !list->Ranges.empty()) {
            for (const TIPAddrPair& range : list->Ranges) {
                if (Common::NetScan::IsValidScanRange(range))
                    addRange(range);
            }
        } else {
            // One answer serves all items without saved ranges. A saved list that is not empty
            // does not lead here, even if none of its ranges pass the check.
            needChoice = true;
        }
    }
    if (needChoice && !SkipScanChoice) {
        // Ranges remembered from an earlier answer replace the dialog. Refusing the dialog with
        // the remember option set turns the question off through SkipScanChoice.
        if (!RememberedScanRanges.empty()) {
            for (const TIPAddrPair& range : RememberedScanRanges)
                addRange(range);
        } else {
            std::string host;
            CurrentSwitchHost(host);
            TIPAddrPairList chosen;
            bool remember = false;
            if (GUI::NetworkScanning::ChooseRanges(this, host, chosen, remember)) {
                // Lists from the settings file may hold ranges too large to sweep.
                for (const TIPAddrPair& range : chosen) {
                    if (!Common::NetScan::IsValidScanRange(range))
                        continue;
                    addRange(range);
                    if (remember && std::find(RememberedScanRanges.begin(),
                                              RememberedScanRanges.end(),
                                              range) == RememberedScanRanges.end())
                        RememberedScanRanges.push_back(range);
                }
            } else if (remember) {
                SkipScanChoice = true;
            }
        }
    }
    for (const TIPAddrPair& range : ranges) {
        const uint32_t first = NetUtil::IPv4ToHostOrder(range.First.V4);
        const uint32_t last = NetUtil::IPv4ToHostOrder(range.Last.V4);
        // The counter is 64 bits wide so that a range ending at 4294967295 can finish: the next
        // value is 4294967296, which is above last. A 32-bit counter would wrap to 0 and loop
        // forever. Swapping the byte order is its own inverse, so IPv4ToHostOrder also converts
        // back.
        for (uint64_t value = first; value <= last; ++value)
            AddressQueue->Enqueue(NetUtil::IPv4ToIPAddr(NetUtil::IPv4ToHostOrder(uint32_t(value))));
    }
    auto addresses = std::make_unique<TIPAddrList>();
    TIPAddr address;
    while (AddressQueue->Dequeue(address))
        addresses->push_back(address);
    // With nothing to sweep, no worker will report the end, so the stage is posted by hand.
    // Without this the names would never start and the run would stay open.
    if (addresses->empty()) {
        PostStageFinished(stSweepDone);
        return;
    }
    SweepTotal = int32_t(addresses->size());
    auto* thread = new TNetScanThreadItem(std::move(addresses), *this, ScanAttempt);
    thread->FreeOnTerminate = true;
    thread->OnTerminate = endHandlerFor(this, &TfmMain::SweepThreadEnded);
    SweepThreads.push_back(thread);
    thread->Start();
}

void TfmMain::AddPostedNeighbour(const THWAddr& HWAddr, const TIPAddr& IPAddr) {
    // A swept address is not tied to one router, so the pair goes to all items. AddUnique keeps
    // repeated replies from piling up.
    for (const auto& item : Scannables)
        item->RouterInfo->Items.AddUnique(HWAddr, IPAddr);
}

void TfmMain::StartNameResolution() {
    if (!AddressQueue)
        AddressQueue = std::make_shared<TIPAddrUniqueQueue>();
    AddressQueue->Clear();
    // Several lines may show the same address. The unique queue lets it be looked up once, and
    // SetHostNameForIP then writes the name to all of them.
    for (const auto& [key, line] : Results->GetSortedLines()) {
        for (const auto& device : line->Items)
            AddressQueue->Enqueue(device->IPAddr);
    }
    auto addresses = std::make_unique<TIPAddrList>();
    TIPAddr address;
    while (AddressQueue->Dequeue(address))
        addresses->push_back(address);
    // As with the sweep, an empty list must still post its stage, or the finished bits would never
    // match kAllStages.
    if (addresses->empty()) {
        PostStageFinished(stNamesDone);
        return;
    }
    NamesTotal = int32_t(addresses->size());
    auto* thread = new TGetNameThreadItem(std::move(addresses), *this);
    thread->FreeOnTerminate = true;
    thread->OnTerminate = endHandlerFor(this, &TfmMain::NameThreadEnded);
    NameThreads.push_back(thread);
    thread->Start();
}

void TfmMain::ShowPostedName(const TIPAddr& Addr, const std::string& Name) {
    SetHostNameForIP(Addr, Name);
}

void TfmMain::SetHostNameForIP(const TIPAddr& Addr, const std::string& Name) {
    // The search goes on after a match, because one address can belong to devices on more than one
    // line.
    for (const auto& [key, line] : Results->GetSortedLines()) {
        for (const auto& device : line->Items) {
            if (device->IPAddr == Addr)
                device->Name = Name;
        }
    }
    if (stMainView)
        stMainView->viewport()->update();
}

// ---- One-off device query ----

void TfmMain::QueryDeviceInfo(TDeviceItem& Device, bool AutoVersion) {
    TSNMPExtraDeviceInfo switchInfo, routerInfo;
    switchInfo.AuthInfo.Assign(Device.Switch);
    routerInfo.AuthInfo.Assign(Device.Router);
    switchInfo.Client->Port = AgentPort;
    routerInfo.Client->Port = AgentPort;
    std::atomic<bool> cancel{false};
    // Each query writes only its own slot, and the slots are read after both have ended, so no
    // lock is needed.
    std::exception_ptr failures[2];
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        auto query = [&](int32_t index) {
            // An exception leaving the second thread's function would terminate the program, so it
            // is stored and thrown again on the calling thread.
            try {
                if (index == 0)
                    GUI::MainView::QueryDevice(switchInfo, &cancel, AutoVersion);
                else if (index == 1)
                    GUI::MainView::QueryDevice(routerInfo, &cancel, AutoVersion);
                else
                    throw ERangeError(
                        General::Lang::Format("Unexpected thread index %d", {int64_t(index)}));
            } catch (...) {
                failures[index] = std::current_exception();
            }
        };
        // The router query runs on the second thread and the switch query on this one. The jthread
        // joins at the end of the block, so both infos are complete and the cursor is restored
        // before a failure is thrown. If both fail, the switch's exception is the one passed on.
        std::jthread second(query, 1);
        query(0);
    }
    QApplication::restoreOverrideCursor();
    for (const auto& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
    // One answering device is enough to open the dialog; the loop below skips the silent one.
    if (!switchInfo.HasResults() && !routerInfo.HasResults()) {
        GUI::Common::ShowError(translate("Unable to connect to the device"));
        return;
    }
    TfmDeviceInfo dialog(this);
    const std::pair<TListGroup, const TSNMPExtraDeviceInfo*> devices[] = {
        {lgSwitch, &switchInfo}, {lgRouter, &routerInfo}};
    for (const auto& [group, info] : devices) {
        if (!info->HasResults())
            continue;
        dialog.AddSystemInfo(group, *info);
        if (!info->Entities.empty())
            dialog.AddEntityInfo(group, *info);
    }
    runDialog(dialog);
}
