/*
 * Turns the start parameters into a quick-connect run. ProcessCommandLine reads the credentials
 * into QuickSwitchAuth and QuickRouterAuth and, when a switch is given, queues
 * StartFromCommandLine, which fills and locks the two host frames. Both credentials then go
 * through the SNMPv3 probe, which writes the algorithms it finds back into them. The run starts
 * only when neither probe fails.
 */
#include "GUI.MainView.CommandLine.h"

#include "Common.CmdLine.h"
#include "Common.Lang.h"
#include "Common.SNMPEngine.h"
#include "GUI.Common.Messages.h"
#include "GUI.FormHtmlView.Text.h"
#include "GUI.MainView.h"
#include "GUI.QuickConnectFrame.h"
#include "GUI.Types.h"
#include "GUI.WaitDialog.h"

#include <memory>

namespace GUI::MainView {

bool ReadTargetOptions(const std::vector<std::string>& params, TSNMPAuthInfo& switchAuth,
                       TSNMPAuthInfo& routerAuth) {
    using ::Common::CmdLine::GetSwitchValue;
    const uint8_t modes =
        ::Common::CmdLine::kValueAfterColon | ::Common::CmdLine::kValueAsNextParam;
    std::string value;
    if (!GetSwitchValue(params, "switch", value, true, modes))
        return false;
    ::Common::CmdLine::ParseConnectionString(value, switchAuth);
    if (GetSwitchValue(params, "router", value, true, modes))
        ::Common::CmdLine::ParseConnectionString(value, routerAuth);
    return true;
}

bool ProbeSnmpV3(TSNMPAuthInfo& auth, uint16_t port) {
    if (!auth.IsConfigured() || !auth.NeedsAlgorithmProbe())
        return true;
    const TLanguage& language = ::Common::Lang::Language();
    // The probe works on a copy, so a failed one leaves auth as it was.
    auto engine = std::make_unique<TSNMPEngine>();
    engine->AuthInfo.Assign(auth);
    engine->Client->Port = port;
    TSNMPProbeResult outcome = sprFailed; // kept when the work raises
    {
        // The work refers to outcome and engine by reference, so both are declared outside the
        // dialog's scope and outlive it.
        TWaitDialog dialog([&](TWaitThread&) { outcome = engine->ProbeAlgorithms(); },
                           GUI::FormHtmlView::FormatHtml(
                               language.Translate("Detecting SNMPv3 algorithms on %s..."),
                               {engine->AuthInfo.HostName}));
        dialog.Execute();
    }
    if (outcome == sprResolved) {
        auth.Assign(engine->AuthInfo);
        return true;
    }
    GUI::Common::ShowErrorFmt(language.Translate("Could not detect the SNMPv3 algorithms on %s. "
                                                 "Check the user name and passwords."),
                              {auth.HostName});
    return false;
}

} // namespace GUI::MainView

// ---- The main window's side ----

void TfmMain::ProcessCommandLine() {
    try {
        // A value that does not parse throws before anything is queued, so the window then opens
        // without a run.
        if (GUI::MainView::ReadTargetOptions(Arguments, QuickSwitchAuth, QuickRouterAuth))
            GUI::Types::QueueCall(this, [this] { StartFromCommandLine(); });
    } catch (const EConnectionStringError& error) {
        GUI::Common::ShowError(error.Message);
    }
}

void TfmMain::StartFromCommandLine() {
    acQuickConnectExecute();
    fmSwitchInfo->SetHostName(QuickSwitchAuth.HostName);
    fmSwitchInfo->SetCommunity(QuickSwitchAuth.Community);
    fmRouterInfo->SetHostName(QuickRouterAuth.HostName);
    fmRouterInfo->SetCommunity(QuickRouterAuth.Community);
    fmSwitchInfo->SetEnabled(false);
    fmRouterInfo->SetEnabled(false);
    // The router is not probed after the switch has failed, so at most one error message appears.
    if (ProbeSnmpV3(QuickSwitchAuth) && ProbeSnmpV3(QuickRouterAuth))
        acStartStopExecute();
}

bool TfmMain::ProbeSnmpV3(TSNMPAuthInfo& Auth) {
    return GUI::MainView::ProbeSnmpV3(Auth, AgentPort);
}
