// The SNMPv3 credentials of a discovery scan.

#include "GUI.Discovery.h"

#include "Common.Lang.h"
#include "GUI.DialogButtons.h"
#include "GUI.SNMPv3Frame.h"

#include <QVBoxLayout>

TfmDiscoverySNMPv3::TfmDiscoverySNMPv3(QWidget* owner) : TfmBaseDialogWithButtons(owner) {
    setObjectName("fmDiscoverySNMPv3");
    setWindowTitle("SNMPv3 Credentials");
    AutoSize = true;
    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    fmSNMPv3 = new TfmSNMPv3Frame;
    fmSNMPv3->setObjectName("fmSNMPv3");
    layout->addWidget(fmSNMPv3);
}

void TfmDiscoverySNMPv3::CheckInput() {
    TfmBaseDialogWithButtons::CheckInput();
    fmSNMPv3->CheckInput();
    TSNMPAuthInfo scratch;
    scratch.Version = snmpV3;
    fmSNMPv3->SaveTo(scratch);
    if (scratch.NeedsAlgorithmProbe())
        throw EInputFailed(Common::Lang::Language().Translate(
            "Automatic detection is not available for a discovery scan. Select a hash and a "
            "cipher."));
}
