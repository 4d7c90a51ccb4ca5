// The credentials frame of one target and its SNMPv3 algorithm probe.

#include "GUI.DeviceEdit.h"

#include "Common.SNMPEngine.h"
#include "GUI.AppStart.h"
#include "GUI.DialogBase.h"
#include "GUI.FormHtmlView.Text.h"
#include "GUI.SNMPv3Frame.h"
#include "GUI.Types.h"
#include "GUI.WaitDialog.h"
#include "General.Lang.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

using GUI::AppStart::Translate;
using GUI::AppStart::TranslateFormat;

TfmAuthInfo::TfmAuthInfo(QWidget* owner) : QFrame(owner) {
    setObjectName("fmAuthInfo");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    gbAuthInfo = new QGroupBox(this);
    gbAuthInfo->setObjectName("gbAuthInfo");
    outer->addWidget(gbAuthInfo);
    auto* layout = new QVBoxLayout(gbAuthInfo);
    layout->setSpacing(0);

    const auto addLabel = [](QVBoxLayout* to, QWidget* parent, const char* caption,
                             const char* name, bool first) {
        if (!first)
            to->addSpacing(8);
        auto* label = new QLabel(caption, parent);
        label->setObjectName(name);
        to->addWidget(label);
        to->addSpacing(4);
        return label;
    };
    lbHostName = addLabel(layout, gbAuthInfo, "Host name", "lbHostName", true);
    edHostName = new QLineEdit(gbAuthInfo);
    edHostName->setObjectName("edHostName");
    lbHostName->setBuddy(edHostName);
    layout->addWidget(edHostName);
    lbVersion = addLabel(layout, gbAuthInfo, "SNMP version", "lbVersion", false);
    cmbVersion = new QComboBox(gbAuthInfo);
    cmbVersion->setObjectName("cmbVersion");
    cmbVersion->addItems({"SNMPv1", "SNMPv2c", "SNMPv3"});
    cmbVersion->setCurrentIndex(0);
    cmbVersion->setMinimumWidth(GUI::DialogBase::Scale(103, this));
    lbVersion->setBuddy(cmbVersion);
    layout->addWidget(cmbVersion, 0, Qt::AlignLeft);
    layout->addSpacing(8);

    pcDeviceInfo = new QTabWidget(gbAuthInfo);
    pcDeviceInfo->setObjectName("pcDeviceInfo");
    tsComm = new QWidget;
    tsComm->setObjectName("tsComm");
    auto* comm = new QVBoxLayout(tsComm);
    comm->setSpacing(0);
    lbCommunity = addLabel(comm, tsComm, "Community string", "lbCommunity", true);
    edCommunity = new QLineEdit(tsComm);
    edCommunity->setObjectName("edCommunity");
    lbCommunity->setBuddy(edCommunity);
    comm->addWidget(edCommunity);
    comm->addStretch(1);
    pcDeviceInfo->addTab(tsComm, "SNMPv1/2c");
    tsUser = new QWidget;
    tsUser->setObjectName("tsUser");
    auto* user = new QVBoxLayout(tsUser);
    fmSNMPv3 = new TfmSNMPv3Frame(tsUser);
    user->addWidget(fmSNMPv3);
    pcDeviceInfo->addTab(tsUser, "SNMPv3");
    layout->addWidget(pcDeviceInfo, 1);

    connect(cmbVersion, &QComboBox::currentIndexChanged, this, [this] { cmbVersionChange(); });
    connect(pcDeviceInfo, &QTabWidget::currentChanged, this, [this] {
        if (!m_showingPage)
            pcDeviceInfoChange();
    });
}

void TfmAuthInfo::LoadFrom(const TSNMPAuthInfo& info) {
    SetVersion(info.Version);
    edHostName->setText(QString::fromStdString(info.HostName));
    edCommunity->setText(QString::fromStdString(info.Community));
    fmSNMPv3->LoadFrom(info);
}

void TfmAuthInfo::SaveTo(TSNMPAuthInfo& info) const {
    info.Version = GetVersion();
    info.HostName = edHostName->text().toStdString();
    info.Community = edCommunity->text().toStdString();
    fmSNMPv3->SaveTo(info);
}

void TfmAuthInfo::SetCaption(const std::string& text) {
    gbAuthInfo->setTitle(QString::fromStdString(text));
}

std::string TfmAuthInfo::GetCaption() const {
    return gbAuthInfo->title().toStdString();
}

void TfmAuthInfo::SetVersion(int32_t version) {
    if (version >= snmpV1 && version <= snmpV3)
        cmbVersion->setCurrentIndex(version);
    showFittingPage();
}

TSNMPVersion TfmAuthInfo::GetVersion() const {
    const int32_t index = cmbVersion->currentIndex();
    if (index < snmpV1 || index > snmpV3)
        throw Exception(General::Lang::Format("Unexpected version index %d", {index}));
    return TSNMPVersion(index);
}

void TfmAuthInfo::cmbVersionChange() {
    showFittingPage();
}

void TfmAuthInfo::showFittingPage() {
    const int32_t index = cmbVersion->currentIndex();
    // The version to come back to from the SNMPv3 page is the last SNMPv1/SNMPv2c one.
    if (index == snmpV1 || index == snmpV2c)
        m_commVersion = TSNMPVersion(index);
    m_showingPage = true;
    pcDeviceInfo->setCurrentWidget(index > 1 ? tsUser : tsComm);
    m_showingPage = false;
}

void TfmAuthInfo::pcDeviceInfoChange() {
    if (pcDeviceInfo->currentWidget() == tsUser) {
        const int32_t index = cmbVersion->currentIndex();
        if (index == snmpV1 || index == snmpV2c)
            m_commVersion = TSNMPVersion(index);
        SetVersion(snmpV3);
    } else {
        SetVersion(m_commVersion);
    }
}

void TfmAuthInfo::CheckInput() {
    GUI::Types::RequireValue(edHostName, lbHostName->text().toStdString());
    switch (GetVersion()) {
    case snmpV3:
        fmSNMPv3->CheckInput();
        DetectAlgorithms();
        break;
    case snmpV1:
    case snmpV2c:
        GUI::Types::RequireValue(edCommunity, lbCommunity->text().toStdString());
        break;
    default:
        throw Exception("Unexpected SNMP version");
    }
}

void TfmAuthInfo::DetectAlgorithms() {
    TSNMPEngine engine;
    SaveTo(engine.AuthInfo);
    if (!engine.AuthInfo.NeedsAlgorithmProbe())
        return;
    engine.Client->Port = AgentPort;
    const std::string host = engine.AuthInfo.HostName;
    engine.OnProbeAttempt = [this](const std::string& candidate, int, bool& stop) {
        m_waitThread->SetInfo(
            GUI::FormHtmlView::HtmlEscape(TranslateFormat("Trying %s...", {candidate})));
        stop = m_waitThread->IsTerminated();
    };
    // A work that raised has been shown by the wait dialog; it ends the check like a cancel.
    TSNMPProbeResult result = sprCancelled;
    bool cancelled = false;
    TWaitDialog wait(
        [&](TWaitThread& thread) {
            result = engine.ProbeAlgorithms();
            cancelled = thread.IsTerminated();
        },
        GUI::FormHtmlView::FormatHtml(Translate("Detecting SNMPv3 algorithms on %s..."), {host}));
    wait.ShowCancel();
    m_waitThread = wait.Thread.get();
    try {
        wait.Execute();
    } catch (...) {
        m_waitThread = nullptr;
        throw;
    }
    m_waitThread = nullptr;
    if (cancelled || result == sprCancelled)
        throw EAbort();
    if (result != sprResolved)
        throw EInputFailed::CreateFmt(
            Translate("Could not detect the SNMPv3 algorithms on %s. Check the user name and "
                      "passwords."),
            {host});
    LoadFrom(engine.AuthInfo);
}
