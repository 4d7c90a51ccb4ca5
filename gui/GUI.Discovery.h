#pragma once
// Switch discovery: every address of an IPv4 range is pinged and asked for its system group
// over SNMPv3, v2c and v1 in turn, one thread per address and at most 64 at a time; agents
// that answer become rows, and their LLDP, CDP and ARP neighbours may join the scan.

#include "Common.MainData.h"
#include "GUI.BaseDialogWithButtons.h"
#include "GUI.Types.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class TArborixFitTree;
class TArborixStringTree;
class TIPv4Edit;
class TfmDiscovery;
class TfmSNMPv3Frame;

// One agent that answered.
class TDeviceBuffer {
public:
    std::string Name; // sysName, then " [MAC]" when the interface table gave one
    std::string Description;
    std::string Location;
    std::string IPAddress;
    TSNMPAuthInfo AuthInfo; // the version and credentials that answered; host = IPAddress
};

enum TDiscoveryState : int32_t { dsIdle = 0, dsScanning = 1, dsStopping = 2 };

// Probes one address. Results, neighbour lists and progress steps reach the dialog through
// the GUI thread's queue; the thread frees itself when it ends.
class TDiscoveryThreadItem : public TCancellableThread {
public:
    TDiscoveryThreadItem(const TIPAddr& address, const TSNMPAuthInfo& credentials,
                         TfmDiscovery& owner, bool followNeighbours);

    // The ping's timeout in milliseconds.
    static constexpr uint32_t kPingTimeout = 1000;

protected:
    void Run() override;

private:
    void probe();
    // The first version that answers, or false.
    bool queryVersions(TSNMPAuthInfo& answered, std::string& name, std::string& description,
                       std::string& location);
    std::string findMac(const TSNMPAuthInfo& answered);

    TIPAddr Address;
    std::unique_ptr<TSNMPAuthInfo> Credentials;
    TfmDiscovery* Owner; // outlives the thread: the dialog waits for its threads
    bool FollowNeighbours;
};

class TfmDiscovery : public TfmBaseDialogWithButtons {
public:
    // The most threads that probe at a time.
    static constexpr size_t kMaxThreads = 64;
    // The most neighbour addresses one scan adds beyond its range.
    static constexpr size_t kMaxAddedNeighbours = 65536;

    using TFactory = std::function<std::unique_ptr<TfmDiscovery>(QWidget* owner)>;

    explicit TfmDiscovery(QWidget* owner = nullptr);
    ~TfmDiscovery() override;

    // Shows a dialog made by Factory, owned by Owner's window (the main form); on OK appends one
    // new device per taken row to Devices (the caller adopts them). True exactly for OK.
    static bool Execute(const TFactory& factory, bool singleSelection, TDeviceList& devices,
                        const std::vector<std::string>& groups, QWidget* owner = nullptr);

    // Single selection: one selected row, no check boxes; multi selection: ticked rows.
    void SetSingleSelection(bool single);
    bool SingleSelection() const { return m_singleSelection; }

    void acScanNowExecute();
    void acMarkAllNoneExecute();
    void acSNMPv3SettingsExecute();
    void cmbIPInfoChange();
    void tmThreadsTimer();
    void UpdateActions();
    // The rows' checks and the names of the new devices.
    void CheckInput() override;

    // GUI thread: what the threads post.
    void DeviceFound(std::unique_ptr<TDeviceBuffer> buffer);
    void NeighboursFound(const std::vector<std::string>& addresses);
    void StepProgress();
    void ThreadDone(TDiscoveryThreadItem* thread);

    // The rows taken on OK, in tree order: the selected one or the ticked ones.
    std::vector<const TDeviceBuffer*> TakenRows();
    // The name of a new device from the ticked columns' texts.
    std::string DeviceName(const TDeviceBuffer& buffer) const;
    TArborixStringTree& Tree();
    const TDeviceBuffer* BufferOf(struct TArborixNode* node);
    // Column 0 the address, 1 the name, 2 the location, 3 the description.
    std::string CellText(struct TArborixNode* node, int32_t column);

    TDiscoveryState State() const { return TDiscoveryState(ScanState.load()); }
    size_t RunningThreads() const { return Threads.size(); }
    size_t QueuedAddresses() const;
    // Addresses scanned, or to be scanned, by this scan: the range and the added neighbours.
    bool IsKnownAddress(uint32_t address) const;
    size_t AddedNeighbours() const { return m_added.size(); }
    int64_t ProgressMaximum() const { return m_progressMax; }
    int64_t ProgressPosition() const { return m_progressPos; }

    QGroupBox* gbScanSettings;
    TIPv4Edit* meAddrLo;
    TIPv4Edit* meAddrHi;
    QLineEdit* edCommunity;
    QComboBox* cmbIPInfo;
    QPushButton* btSNMPv3Settings;
    QPushButton* btScanNow;
    QCheckBox* cbFollowNeighbours;
    TArborixFitTree* stDevices;
    QProgressBar* pbScan;
    QPushButton* btMarkAll;
    QTimer* tmThreads;
    QAction* acScanNow;
    QAction* acMarkAllNone;
    QAction* acSNMPv3Settings;

    // Read by the wait dialog's thread while closing.
    std::atomic<int32_t> ScanState{dsIdle};

protected:
    void done(int result) override;
    // The first show puts the focus on Scan Now when it can be used.
    void showEvent(QShowEvent* event) override;

    // What the extended dialog adds.
    virtual void ResetResults() {}
    virtual void AddDevice(TDeviceBuffer* buffer);
    virtual void SetGroups(const std::vector<std::string>& names) { (void)names; }
    virtual std::string GetTargetGroup() const { return {}; }
    virtual const TSNMPAuthInfo* GetRouterTarget() const { return nullptr; }

    QWidget* ScanArea; // the extended dialog's options go below the scan settings

private:
    // Stops the scan and waits for every thread; true when the dialog may close.
    bool FormCloseQuery();
    void startThread();
    bool dequeue(uint32_t& address);
    void setProgress(int64_t position, int64_t maximum);
    void fillSubnets();

    bool m_singleSelection = false;
    bool m_closing = false;
    bool m_shown = false;
    // The range walks lazily: the next address and the last, in host order.
    uint64_t m_rangeNext = 1;
    uint64_t m_rangeLast = 0;
    uint32_t m_rangeFirst = 1;
    uint32_t m_rangeEnd = 0;
    std::deque<uint32_t> m_neighbourQueue; // host order
    std::unordered_set<uint32_t> m_added;  // neighbours added to this scan, host order
    TIPAddrPairList m_subnets;
    std::vector<TDiscoveryThreadItem*> Threads;
    std::vector<std::unique_ptr<TDeviceBuffer>> m_buffers;
    int64_t m_progressMax = 0;
    int64_t m_progressPos = 0;
};

class TfmDiscoveryExtended : public TfmDiscovery {
public:
    explicit TfmDiscoveryExtended(QWidget* owner = nullptr);

    QGroupBox* gbOptionalSettings;
    QComboBox* cmbAssignRouter;
    QComboBox* cmbAssignGroup;

protected:
    void ResetResults() override;
    void AddDevice(TDeviceBuffer* buffer) override;
    void SetGroups(const std::vector<std::string>& names) override;
    std::string GetTargetGroup() const override;
    const TSNMPAuthInfo* GetRouterTarget() const override;
};

// The SNMPv3 part of the scan credentials.
class TfmDiscoverySNMPv3 : public TfmBaseDialogWithButtons {
public:
    explicit TfmDiscoverySNMPv3(QWidget* owner = nullptr);

    // The frame's check, then refuses algorithms left to automatic detection.
    void CheckInput() override;

    TfmSNMPv3Frame* fmSNMPv3;
};

namespace GUI::Discovery {

// The scan's credentials for the whole process: community "public", no SNMPv3 user at start.
// Not stored in the settings file. GUI thread only.
TSNMPAuthInfo& ScanCredentials();
// Which of Name, Location and Description name new devices (Name and Location at start).
extern std::array<bool, 3> NameColumns;
// Lets the quick-connect frame pick one switch through the discovery dialog.
void InstallOpeners();
// Neighbour addresses that may join a scan: usable host addresses, neither 0.0.0.0, multicast
// nor the limited broadcast.
bool IsFollowableAddress(uint32_t address);

} // namespace GUI::Discovery
