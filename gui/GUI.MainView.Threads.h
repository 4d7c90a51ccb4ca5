#pragma once
// The main window's worker threads (one device, the address sweep, the host names), the
// messages they post to the GUI thread, and the per-device query routine they share with the
// one-off device query.

#include "Common.NameResolver.h"
#include "Common.SNMPInfo.h"
#include "GUI.Types.h"
#include "NetUtil.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Messages a worker creates and the GUI thread's handler frees.
class TDeviceProgress {
public:
    std::string Host;
    std::string Caption; // English step caption
};

class TNeighbourHWAddr {
public:
    TIPAddr Address;
    THWAddr HWAddr;
};

class TClientHostName {
public:
    TIPAddr Address;
    std::string HostName;
};

// What the thread items need of the main window. PostDeviceStep and QueueCall may be called
// on any thread; the two handlers run on the GUI thread through QueueCall, whose calls are
// dropped when the window goes first.
class TThreadItemOwner {
public:
    virtual ~TThreadItemOwner() = default;

    virtual void PostDeviceStep(const std::string& Host, const std::string& Caption) = 0;
    virtual void AddPostedNeighbour(const THWAddr& HWAddr, const TIPAddr& IPAddr) = 0;
    virtual void ShowPostedName(const TIPAddr& Addr, const std::string& Name) = 0;
    virtual void QueueCall(std::function<void()> Call) = 0;

    // Written by the workers, read by the status line without a lock.
    std::atomic<int32_t> SweepDone{0};
    std::atomic<int32_t> NamesDone{0};
};

class TBaseThreadItem : public TCancellableThread {
public:
    explicit TBaseThreadItem(TThreadItemOwner& owner) : Owner(owner) {}

    // Who the thread's steps are about: a host name, "MAC address" or "DNS".
    virtual void SourceName(std::string& name) const = 0;

    TThreadItemOwner& Owner;

protected:
    // The failure becomes the source's last step; no box.
    void HandleException(const std::exception& error) override;
};

// Queries one switch or router. Info is not owned and must outlive the thread.
class TDeviceThreadItem : public TBaseThreadItem {
public:
    TDeviceThreadItem(TSNMPInfo& info, bool autoVersion, TThreadItemOwner& owner);
    void SourceName(std::string& name) const override;

    TSNMPInfo& Info;
    bool AutoVersion;

protected:
    void Run() override;
};

// Sweeps addresses for MACs the routers did not know.
class TNetScanThreadItem : public TBaseThreadItem {
public:
    TNetScanThreadItem(std::unique_ptr<TIPAddrList> addresses, TThreadItemOwner& owner,
                       int32_t passes);
    void SourceName(std::string& name) const override { name = "MAC address"; }
    // Called on the sweeping thread; Total is not used.
    void NeighbourFound(const TIPAddr& address, const THWAddr& hwAddr, int32_t done, int32_t total);

    std::unique_ptr<TIPAddrList> Addresses;
    int32_t Passes;

protected:
    void Run() override;
};

// Resolves the host names of the result's devices.
class TGetNameThreadItem : public TBaseThreadItem {
public:
    TGetNameThreadItem(std::unique_ptr<TIPAddrList> addresses, TThreadItemOwner& owner);
    void SourceName(std::string& name) const override { name = "DNS"; }
    // Called on the resolving thread; Total is not used.
    void NameFound(const TResolvedName& entry, int32_t done, int32_t total);

    std::unique_ptr<TIPAddrList> Addresses;

protected:
    void Run() override;
};

namespace GUI::MainView {

// Runs Info's query unless its credentials name no host (then false at once). With
// AutoVersion it asks with SNMPv2c first and, when that gives no results, again with SNMPv1.
// An EAssertionFailed is dropped; other exceptions pass. The result is HasResults.
bool QueryDevice(TSNMPInfo& info, const std::atomic<bool>* cancel, bool autoVersion);

} // namespace GUI::MainView
