/*
 * Runs the background work of a scan: querying devices over SNMP, sweeping addresses for
 * neighbours and resolving client names. Each item's Run does its work with helpers that receive
 * the Cancelled flag, so a stop request can reach them midway. Progress counts are written
 * straight to the owner's atomics, while found neighbours and names travel as messages through the
 * owner's QueueCall.
 */
#include "GUI.MainView.Threads.h"

#include "Common.NetScan.h"

#include <utility>

// The error text is posted in place of a step caption, under the name the derived item supplies
// through SourceName.
void TBaseThreadItem::HandleException(const std::exception& error) {
    ErrorMessage = error.what();
    std::string name;
    SourceName(name);
    Owner.PostDeviceStep(name, ErrorMessage);
}

TDeviceThreadItem::TDeviceThreadItem(TSNMPInfo& info, bool autoVersion, TThreadItemOwner& owner)
    : TBaseThreadItem(owner), Info(info), AutoVersion(autoVersion) {}

void TDeviceThreadItem::SourceName(std::string& name) const {
    name = Info.AuthInfo.HostName;
}

void TDeviceThreadItem::Run() {
    GUI::MainView::QueryDevice(Info, &Cancelled, AutoVersion);
}

TNetScanThreadItem::TNetScanThreadItem(std::unique_ptr<TIPAddrList> addresses,
                                       TThreadItemOwner& owner, int32_t passes)
    : TBaseThreadItem(owner), Addresses(std::move(addresses)), Passes(passes) {
    Jitter = false;
}

void TNetScanThreadItem::Run() {
    auto sweep = std::make_unique<TNeighbourSweep>();
    sweep->Passes = Passes;
    sweep->OnProgress = [this](const TIPAddr& address, const THWAddr& hwAddr, int32_t done,
                               int32_t total) { NeighbourFound(address, hwAddr, done, total); };
    // The callback and the sweep are used only within this call; the sweep object is destroyed
    // when Run returns.
    sweep->Execute(*Addresses, &Cancelled);
}

void TNetScanThreadItem::NeighbourFound(const TIPAddr& address, const THWAddr& hwAddr, int32_t done,
                                        int32_t /*total*/) {
    // Counted before the check below, so addresses without a hardware address still advance the
    // progress.
    Owner.SweepDone.exchange(done);
    if (hwAddr == NetUtil::ZeroMAC)
        return;
    Owner.PostDeviceStep(NetUtil::IPAddrToStr(address), "MAC address");
    auto message = std::make_shared<TNeighbourHWAddr>();
    message->Address = address;
    message->HWAddr = hwAddr;
    // The queued call captures the owner and not this, so it does not depend on the thread item
    // still existing when it runs.
    TThreadItemOwner* owner = &Owner;
    // The message lives until the handler has run (or the dropped call is freed).
    Owner.QueueCall(
        [owner, message] { owner->AddPostedNeighbour(message->HWAddr, message->Address); });
}

TGetNameThreadItem::TGetNameThreadItem(std::unique_ptr<TIPAddrList> addresses,
                                       TThreadItemOwner& owner)
    : TBaseThreadItem(owner), Addresses(std::move(addresses)) {
    Jitter = false;
}

void TGetNameThreadItem::Run() {
    auto resolver = std::make_unique<TNameResolver>();
    resolver->OnResolved = [this](const TResolvedName& entry, int32_t done, int32_t total) {
        NameFound(entry, done, total);
    };
    resolver->Execute(*Addresses, &Cancelled);
}

void TGetNameThreadItem::NameFound(const TResolvedName& entry, int32_t done, int32_t /*total*/) {
    Owner.NamesDone.exchange(done);
    Owner.PostDeviceStep(NetUtil::IPAddrToStr(entry.Address), "DNS");
    // An address without a name has already been counted and shown as a step; there is just
    // nothing to pass on.
    if (entry.Name.empty())
        return;
    auto message = std::make_shared<TClientHostName>();
    message->Address = entry.Address;
    message->HostName = entry.Name;
    TThreadItemOwner* owner = &Owner;
    Owner.QueueCall(
        [owner, message] { owner->ShowPostedName(message->Address, message->HostName); });
}

namespace GUI::MainView {

// Returns whether the device gave results, and false at once if its access data is not configured.
// With autoVersion it tries v2c first and v1 only if that yields nothing, leaving the version
// tried last in AuthInfo.
bool QueryDevice(TSNMPInfo& info, const std::atomic<bool>* cancel, bool autoVersion) {
    if (!info.AuthInfo.IsConfigured())
        return false;
    try {
        if (!autoVersion) {
            info.Query(cancel);
        } else {
            info.AuthInfo.Version = snmpV2c;
            info.Query(cancel);
            if (!info.HasResults()) {
                info.AuthInfo.Version = snmpV1;
                info.Query(cancel);
            }
        }
    } catch (const EAssertionFailed&) {
    }
    // After a caught assertion failure the answer still depends on what was gathered up to then.
    // Other exceptions leave the function.
    return info.HasResults();
}

} // namespace GUI::MainView
