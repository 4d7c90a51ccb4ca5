#pragma once
// The device editor: the switch and router credentials frames, the device name and the links
// to an ignored-ports and a scan-ranges list; "Auto" SNMPv3 algorithms are probed on OK, and
// Test Connection asks both devices for their system group.

#include "Common.MainData.h"
#include "GUI.BaseDialogWithButtons.h"

#include <QFrame>

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TDialogButton;
class TWaitThread;
class TfmSNMPv3Frame;

// One SNMP target: host name, version and community or SNMPv3 credentials.
class TfmAuthInfo : public QFrame {
public:
    explicit TfmAuthInfo(QWidget* owner = nullptr);

    void LoadFrom(const TSNMPAuthInfo& info);
    // Version, host name and community as typed (not trimmed), then the SNMPv3 values.
    void SaveTo(TSNMPAuthInfo& info) const;
    void SetCaption(const std::string& text);
    std::string GetCaption() const;

    // Selects 0, 1 or 2 (other values leave the selection) and shows the page that fits.
    void SetVersion(int32_t version);
    // Throws Exception "Unexpected version index %d" for a combo without a valid selection.
    TSNMPVersion GetVersion() const;

    // EValueNeeded for the first empty required field (focused). For SNMPv3 the "Auto"
    // algorithms are then probed behind the wait dialog: found ones replace "Auto" in the
    // combos; none found raises EInputFailed "Could not detect the SNMPv3 algorithms on
    // <host>. Check the user name and passwords."; a cancelled probe raises EAbort.
    void CheckInput();
    void DetectAlgorithms();

    void cmbVersionChange();
    // The user turned a page: the SNMPv3 page sets SNMPv3, the other page brings back the
    // SNMPv1 or SNMPv2c version chosen before.
    void pcDeviceInfoChange();

    QGroupBox* gbAuthInfo;
    QLabel* lbHostName;
    QLineEdit* edHostName;
    QLabel* lbVersion;
    QComboBox* cmbVersion;
    QTabWidget* pcDeviceInfo;
    QWidget* tsComm;
    QLabel* lbCommunity;
    QLineEdit* edCommunity;
    QWidget* tsUser;
    TfmSNMPv3Frame* fmSNMPv3;
    // The UDP port the probe and the queries use; tests point it at a simulated agent.
    uint16_t AgentPort = 161;

private:
    void showFittingPage();

    TSNMPVersion m_commVersion = snmpV1;
    TWaitThread* m_waitThread = nullptr; // the running probe's thread
    bool m_showingPage = false;
};

class TfmDeviceEdit : public TfmBaseDialogWithButtons {
public:
    explicit TfmDeviceEdit(QWidget* owner = nullptr);

    void FormCreate();
    // Fills both combos (the no-link entry first) and selects the lists of these GUIDs, or
    // the no-link entry when none matches.
    void LoadLists(const TGUID& ignoredPorts, const TGUID& scanRanges);
    // The selected list's GUID; all zero for the no-link entry.
    TGUID GetIgnoredPortsLink() const;
    TGUID GetScanRangesLink() const;

    // Device name, then the switch, then the router when it has a host name.
    void CheckInput() override;
    // Runs the OK check, then queries both devices on two threads while the GUI waits, and
    // shows the answers in the device information dialog.
    void btTestConnectionClick();
    void sbCopySwitchToRouterClick();
    void sbCopyRouterToSwitchClick();
    void sbIgnoredPortsClick();
    void sbScanRangesClick();

    TfmAuthInfo* fmSwitchInfo;
    TfmAuthInfo* fmRouterInfo;
    QWidget* pnCopy;
    QToolButton* sbCopySwitchToRouter;
    QToolButton* sbCopyRouterToSwitch;
    QLabel* lbDeviceName;
    QLineEdit* edDeviceName;
    QLabel* lbScanRanges;
    QComboBox* cmbScanRanges;
    QToolButton* sbScanRanges;
    QLabel* lbIgnoredPorts;
    QComboBox* cmbIgnoredPorts;
    QToolButton* sbIgnoredPorts;
    TDialogButton* btTestConnection;

private:
    void copyCredentials(TfmAuthInfo& source, TfmAuthInfo& target);

    std::vector<TGUID> m_ignoredPortsGuids; // by combo index
    std::vector<TGUID> m_scanRangesGuids;
};
