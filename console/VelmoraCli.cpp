#include "VelmoraCli.h"

#include "Common.CmdLine.h"
#include "Common.NetScan.h"
#include "Common.SNMPInfo.h"
#include "Console.Environment.h"
#include "Console.Interrupt.h"
#include "Console.Reporting.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <strings.h>

using Common::CmdLine::GetSwitchValue;
using Common::CmdLine::HasFlag;

namespace VelmoraCli {

namespace {

// Counters handed to the callbacks of one run step.
struct TProgressReport {
    int32_t NamesResolved = 0;
    int32_t SweepAnswered = 0;
    int32_t NextPercentage = 0;
};

// Lines of the two query threads may interleave, but each is written whole.
class TLinePrinter {
public:
    explicit TLinePrinter(std::ostream& out) : m_out(out) {}
    void Line(const std::string& text) {
        std::scoped_lock lock(m_mutex);
        m_out << text << "\n";
        m_out.flush();
    }
    void Text(const std::string& text) {
        std::scoped_lock lock(m_mutex);
        m_out << text;
        m_out.flush();
    }

private:
    std::ostream& m_out;
    std::mutex m_mutex;
};

std::string format1f(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

int64_t tickMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs work(0) and work(1) at once; an exception of either is raised again here after both
// have ended.
void runPair(const std::function<void(int)>& work) {
    std::exception_ptr failures[2];
    {
        std::jthread second([&] {
            try {
                work(1);
            } catch (...) {
                failures[1] = std::current_exception();
            }
        });
        try {
            work(0);
        } catch (...) {
            failures[0] = std::current_exception();
        }
    }
    for (const auto& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

std::string quotedItem(const std::string& item) {
    std::string text = "'";
    for (char c : item) {
        text += c;
        if (c == '\'')
            text += '\'';
    }
    return text + "'";
}

std::string trimmed(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && uint8_t(text[first]) <= ' ')
        ++first;
    while (last > first && uint8_t(text[last - 1]) <= ' ')
        --last;
    return text.substr(first, last - first);
}

class TRun {
public:
    TRun(const std::vector<std::string>& params, std::ostream& out, TInterrupt* interrupt)
        : m_params(params), m_out(out), m_printer(out),
          m_tree(MappingItemClass<TConsoleMappingItem>()),
          m_interrupt(interrupt ? interrupt : &m_ownInterrupt), m_cancel(m_interrupt->Cancel) {}

    int Execute();

private:
    void readOptions();
    void probeTargetAlgorithms(TSNMPInfo& poller);
    void showDeviceDetails();
    void printDeviceDetails(const TSNMPBasicDeviceInfo& poller);
    void runScan();
    void scanNetwork();
    void resolveNames();
    void reportStoppedResponding(const TSNMPInfo& poller);
    bool cancelled() const { return m_cancel.load(); }

    const std::vector<std::string>& m_params;
    std::ostream& m_out;
    TLinePrinter m_printer;
    TMappingTree m_tree;
    TSNMPSwitchInfo m_switch;
    TSNMPRouterInfo m_router;
    TLimitColumns m_columns;
    TDisplayInfo m_display;
    std::string m_output, m_switchText, m_routerText, m_ignore;
    bool m_hasOutput = false, m_hasRouter = false;
    TInterrupt m_ownInterrupt;
    TInterrupt* m_interrupt;
    std::atomic<bool>& m_cancel; // set by Ctrl+C or SIGTERM
};

void TRun::readOptions() {
    GetSwitchValue(m_params, "switch", m_switchText, true, 3);
    m_hasRouter = GetSwitchValue(m_params, "router", m_routerText, true, 3);
    m_hasOutput = GetSwitchValue(m_params, "output", m_output, true, 3);
    const bool hasIgnore = GetSwitchValue(m_params, "ignore", m_ignore, true, 3);
    m_display.ScanNetwork = GetSwitchValue(m_params, "scannet", m_display.ScanRanges, true, 3);
    m_display.Resolve = HasFlag(m_params, "resolve");
    m_display.Verbose = HasFlag(m_params, "verbose");
    m_display.Neighbours = HasFlag(m_params, "neighbr");

    m_switch.FetchDuplex = true;
    m_switch.FetchVlans = true;
    m_switch.FetchMacVlans = true;
    m_columns.ParseColumnOption(m_params);
    m_tree.RepeatPortCells = HasFlag(m_params, "fullrow");
    m_tree.OnAcceptColumn = [this](const std::string& caption, int32_t& position) {
        return m_columns.AcceptColumn(caption, position);
    };
    m_switch.FetchLldp = m_display.Neighbours;
    m_switch.FetchCdp = m_display.Neighbours;
    if (hasIgnore)
        m_switch.SetIgnoredPorts(m_ignore);
    Common::CmdLine::ParseConnectionString(m_switchText, m_switch.AuthInfo);
    if (m_hasRouter)
        Common::CmdLine::ParseConnectionString(m_routerText, m_router.AuthInfo);
}

int TRun::Execute() {
    int exitCode = 0;
    try {
        readOptions();
        probeTargetAlgorithms(m_switch);
        probeTargetAlgorithms(m_router);
        if (m_display.Verbose)
            showDeviceDetails();
        runScan();
        const bool switchAnswered = m_switch.HasAnswered();
        if (!switchAnswered) {
            m_out << "\n";
            if (m_switch.AuthInfo.IsConfigured())
                m_out << "No SNMP response from " << TerminalSafe(m_switch.AuthInfo.HostName)
                      << ". Check connectivity, firewall (UDP 161) and credentials.\n";
            else
                m_out << "Invalid switch connection string: no host specified.\n";
            exitCode = 1;
        } else if (m_router.AuthInfo.IsConfigured() && !m_router.HasAnswered() &&
                   m_router.Items.Empty()) {
            m_out << "\nNo SNMP response from " << TerminalSafe(m_router.AuthInfo.HostName)
                  << ". Check connectivity, firewall (UDP 161) and credentials.\n";
        }
        reportStoppedResponding(m_switch);
        reportStoppedResponding(m_router);
        if (switchAnswered) {
            if (m_display.Resolve && !cancelled())
                resolveNames();
            TShownColumns shown;
            shown.RouterOrScan = m_router.AuthInfo.IsConfigured() || m_display.ScanNetwork;
            shown.Resolve = m_display.Resolve;
            shown.Neighbours = m_display.Neighbours;
            PrintTable(m_tree, m_columns, shown, m_out);
        }
        if (m_hasOutput) {
            WriteReportFile(m_tree, m_output, m_switch.AuthInfo.HostName,
                            m_router.AuthInfo.HostName);
            if (m_display.Verbose)
                m_out << "\nWritten " << TerminalSafe(m_output) << "\n";
        }
        if (cancelled()) {
            m_out << "\nThe scan was interrupted; the results are incomplete.\n";
            exitCode = 128 + (m_interrupt->Signal ? m_interrupt->Signal.load() : SIGINT);
        }
    } catch (const std::exception& e) {
        // Messages can carry an agent's bytes ("Unrecoginised IP address format (...)").
        m_out << TerminalSafe(e.what()) << "\n";
        exitCode = 1;
    }
    m_out.flush();
    return exitCode;
}

void TRun::probeTargetAlgorithms(TSNMPInfo& poller) {
    if (!poller.AuthInfo.IsConfigured() || !poller.AuthInfo.NeedsAlgorithmProbe())
        return;
    TProgressReport progress;
    if (m_display.Verbose) {
        poller.OnProbeAttempt = [this](const std::string& text, int attempt, bool&) {
            m_printer.Line("  " + std::to_string(attempt) + ". trying " + TerminalSafe(text));
        };
    }
    TSNMPProbeResult result = sprFailed;
    try {
        result = poller.ProbeAlgorithms();
    } catch (...) {
        poller.OnProbeAttempt = nullptr;
        throw;
    }
    poller.OnProbeAttempt = nullptr;
    if (result != sprResolved)
        throw Exception("Could not detect the SNMPv3 algorithms on " + poller.AuthInfo.HostName +
                        ". The device did not answer, or the user name or a password is wrong.");
}

void TRun::showDeviceDetails() {
    TSNMPBasicDeviceInfo switchDetails, routerDetails;
    switchDetails.AuthInfo.Assign(m_switch.AuthInfo);
    routerDetails.AuthInfo.Assign(m_router.AuthInfo);
    runPair([&](int index) {
        TSNMPBasicDeviceInfo& poller = index == 0 ? switchDetails : routerDetails;
        if (index > 1)
            throw Exception("Unexpected thread index " + std::to_string(index));
        if (poller.AuthInfo.IsConfigured())
            poller.Query(&m_cancel);
    });
    printDeviceDetails(switchDetails);
    printDeviceDetails(routerDetails);
}

void TRun::printDeviceDetails(const TSNMPBasicDeviceInfo& poller) {
    if (!poller.HasResults())
        return;
    const std::string host = TerminalSafe(poller.AuthInfo.HostName);
    m_out << "\n" << host << "\n" << std::string(host.size(), '=') << "\n";
    auto field = [this](const std::string& label, const std::string& value) {
        m_out << std::string(label.size() < 12 ? 12 - label.size() : 0, ' ') << label
              << TerminalSafe(value) << "\n";
    };
    field("Name: ", poller.SysName.AsString());
    field("Desc: ", poller.SysDescr.AsString());
    field("Uptime: ", poller.SysUpTime.AsUptimeText());
    field("Location: ", poller.SysLocation.AsString());
    field("Contact: ", poller.SysContact.AsString());
}

void TRun::runScan() {
    if (m_display.Verbose) {
        m_out << "\n";
        auto onStep = [this](const std::string& host, const std::string& caption) {
            m_printer.Line(TerminalSafe(host + " -> " + caption));
        };
        m_switch.OnStep = onStep;
        m_router.OnStep = onStep;
    }
    try {
        runPair([this](int index) {
            if (index == 0)
                m_switch.Query(&m_cancel);
            else if (index == 1)
                m_router.Query(&m_cancel);
            else
                throw Exception("Unexpected thread index " + std::to_string(index));
        });
    } catch (...) {
        m_switch.OnStep = nullptr;
        m_router.OnStep = nullptr;
        throw;
    }
    m_switch.OnStep = nullptr;
    m_router.OnStep = nullptr;
    if (m_router.Items.Empty() && m_display.ScanNetwork && !m_cancel)
        scanNetwork();
    m_tree.AddSwitchResults(m_switch.Items, TGUID{});
    m_tree.ResolveAddresses(m_router.Items);
}

void TRun::scanNetwork() {
    const bool verbose = m_display.Verbose;
    if (verbose)
        m_printer.Text("\nScanning network: ");
    TScannableIPAddrList list(Console::Environment::LocalSubnets());
    bool rangeTaken = false;
    std::string ranges = trimmed(m_display.ScanRanges);
    size_t start = 0;
    while (start <= ranges.size()) {
        size_t comma = ranges.find(',', start);
        if (comma == std::string::npos)
            comma = ranges.size();
        const std::string item = trimmed(ranges.substr(start, comma - start));
        start = comma + 1;
        if (item.empty())
            continue;
        const size_t dash = item.find('-');
        uint32_t first = 0, last = 0;
        bool valid = dash != std::string::npos &&
                     NetUtil::TryStrToIPv4(trimmed(item.substr(0, dash)), first) &&
                     NetUtil::TryStrToIPv4(trimmed(item.substr(dash + 1)), last);
        const TIPAddrPair range = NetUtil::MakeIPv4Range(first, last);
        valid = valid && Common::NetScan::IsValidScanRange(range);
        if (!valid) {
            m_printer.Line(TerminalSafe("Error parsing " + quotedItem(item)));
            continue;
        }
        if (!rangeTaken) {
            list.Clear();
            rangeTaken = true;
        }
        list.AddRange(range);
    }
    TIPAddrList targets;
    for (const auto& [address, mac] : list.Items())
        targets.push_back(address);
    if (targets.empty()) {
        if (verbose)
            m_printer.Text("\n");
        return;
    }
    TProgressReport progress;
    const int64_t started = tickMs();
    Console::Environment::SweepAddresses(
        targets, &m_cancel,
        [this, &progress, verbose](const TIPAddr& ip, const THWAddr& mac, int32_t done,
                                   int32_t total) {
            if (mac != NetUtil::ZeroMAC) {
                ++progress.SweepAnswered;
                m_router.Items.AddUnique(mac, ip);
            }
            if (verbose && int64_t(progress.NextPercentage) * total < int64_t(done - 1) * 100) {
                m_printer.Text(std::to_string(progress.NextPercentage) + "% ");
                progress.NextPercentage += 10;
            }
        });
    if (verbose)
        m_printer.Line("\nScanned " + std::to_string(targets.size()) + " addresses, " +
                       std::to_string(progress.SweepAnswered) + " answered, in " +
                       format1f(double(tickMs() - started) / 1000) + " s");
}

void TRun::resolveNames() {
    m_out << "\n";
    TIPAddrList addresses;
    for (const auto& [key, line] : m_tree.GetSortedLines()) {
        for (const auto& item : line->Items) {
            if (!NetUtil::IsEmptyAddr(item->IPAddr))
                addresses.AddUnique(item->IPAddr);
        }
    }
    if (addresses.empty())
        return;
    TProgressReport progress;
    const int64_t started = tickMs();
    Console::Environment::ResolveNames(
        addresses, &m_cancel, [this, &progress](const TIPAddr& address, const std::string& name) {
            if (name.empty())
                return;
            ++progress.NamesResolved;
            if (m_display.Verbose)
                m_printer.Line("Endpoint " + NetUtil::IPAddrToStr(address) + " resolved as " +
                               TerminalSafe(name));
            for (const auto& [key, line] : m_tree.GetSortedLines()) {
                for (const auto& item : line->Items) {
                    if (item->IPAddr == address)
                        item->Name = name;
                }
            }
        });
    if (m_display.Verbose)
        m_printer.Line("Resolved " + std::to_string(progress.NamesResolved) + " of " +
                       std::to_string(addresses.size()) + " names in " +
                       format1f(double(tickMs() - started) / 1000) + " s");
}

// A walk or query cut short at its bounds (Overrun) leaves the agent lost after it answered, so
// an agent that never stops answering is reported as one that stopped.
void TRun::reportStoppedResponding(const TSNMPInfo& poller) {
    if (poller.StoppedResponding())
        m_out << "\n"
              << TerminalSafe(poller.AuthInfo.HostName)
              << " stopped responding during the scan; the results are incomplete.\n";
}

} // namespace

std::string Banner() {
    return "VelmoraCli " + Console::Environment::ProductVersion() + " " +
           Console::Environment::LegalCopyright();
}

void ShowUsage(const std::string& programName, std::ostream& out) {
    const std::string p = TerminalSafe(programName);
    out << Banner() << "\n"
        << "\n"
        << "Usage: " << p
        << " /switch:<connection> [/router:<connection>] [/resolve /scannet /verbose /neighbr "
           "/fullrow /ignore:<masks> /column:<names> /output:<filename>]\n"
        << "\n"
        << "Connection string formats (use as <connection>):\n"
        << "\n"
        << "SNMPv1:  <host>:1:<community>\n"
        << "SNMPv2c: <host>:2:<community>\n"
        << "SNMPv3:  <host>:3:<username>:(noAuthNoPriv|authNoPriv|authPriv)\n"
        << "  For authNoPriv/authPriv append: :(md5|sha1|sha224|sha256|sha384|sha512|auto):"
           "<authpass>\n"
        << "  For authPriv then append: :(des|3des|aes|aes192|aes256|aes192b|aes256b|auto):"
           "<privpass>\n"
        << "  auto asks the device which algorithm it uses, before the scan starts\n"
        << "  (Optional) Append :[<context>] at the end for SNMPv3 contexts\n"
        << "  A community or password given as env:<NAME> is read from that environment\n"
        << "  variable; other local users can see command lines, so keep secrets out of them\n"
        << "\n"
        << "/resolve - resolve client hostnames\n"
        << "/scannet - scan the current subnet for IP information; or\n"
        << "/scannet x.x.x.x-y.y.y.y[,a.a.a.a-b.b.b.b] - scan the specified IP ranges for IP "
           "information\n"
        << "/ignore:<mask1,mask2,...> - skip ports whose name matches a mask\n"
        << "  * matches any characters, ? matches a single one; case is ignored\n"
        << "/verbose - display device details and progress\n"
        << "/neighbr - discover neighbouring devices (LLDP/CDP)\n"
        << "/fullrow - do not collapse repeated values in the output\n"
        << "/column:<name1,name2,...> - only print the specified columns, any of:\n";
    std::string buffer = " ";
    for (int32_t column = 0; column < Common::Reporting::kColumnCount; ++column) {
        const std::string& name = Common::Reporting::ColumnCaption(column);
        if (name.size() + buffer.size() + 2 > 76) {
            out << buffer << "\n";
            buffer = " ";
        }
        buffer += " " + name;
        if (column + 1 < Common::Reporting::kColumnCount)
            buffer += ",";
    }
    out << buffer << "\n"
        << "/output:<filename>.(xml|json|htm|csv|txt) - save mapping information to a file\n"
        << "\n"
        << "Examples:\n";
    const std::string c = Console::Environment::DefaultCommunity();
    const char* const examples[] = {
        "/switch:10.0.0.100:1:%c",
        "/switch:10.0.0.100:2:%c /router:10.0.0.200:2:%c",
        "/switch:10.0.0.100:3:admin:noAuthNoPriv[:<context>]",
        "/switch:10.0.0.100:3:admin:authNoPriv:md5:plovek[:<context>]",
        "/switch:10.0.0.100:3:admin:authPriv:md5:plovek:des:bluemango[:<context>]",
        "/switch:10.0.0.100:3:admin:authPriv:auto:plovek:auto:bluemango",
        "/switch:10.0.0.100:2:%c /column:\"Port name,MAC address,Hostname\"",
        "/switch:10.0.0.100:2:%c /ignore:enif*,swif*,cmif* "
        "/scannet:10.0.0.1-10.0.0.254,192.168.2.1-192.168.2.254",
    };
    for (const char* example : examples) {
        std::string text = example;
        for (size_t at = text.find("%c"); at != std::string::npos; at = text.find("%c"))
            text.replace(at, 2, c);
        out << p << " " << text << "\n";
    }
}

int Main(const std::string& programName, const std::vector<std::string>& params,
         std::ostream& out, TInterrupt* interrupt) {
    std::string value;
    if (!GetSwitchValue(params, "switch", value, true, 3)) {
        ShowUsage(programName, out);
        return 0;
    }
    TRun run(params, out, interrupt);
    return run.Execute();
}

void ScrubSecrets(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        char* param = argv[i];
        if (param[0] != '-' && param[0] != '/')
            continue;
        for (const char* name : {"switch", "router"}) {
            const size_t length = std::strlen(name);
            if (strncasecmp(param + 1, name, length) != 0)
                continue;
            char* rest = param + 1 + length;
            if (*rest == ':') {
                std::memset(rest + 1, '*', std::strlen(rest + 1));
            } else if (*rest == '\0' && i + 1 < argc && argv[i + 1][0] != '-' &&
                       argv[i + 1][0] != '/') {
                std::memset(argv[i + 1], '*', std::strlen(argv[i + 1]));
            }
        }
    }
}

} // namespace VelmoraCli
