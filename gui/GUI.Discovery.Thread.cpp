// The probe of one address on its own thread.

#include "GUI.Discovery.h"

#include "Common.Reporting.h"
#include "Common.SNMPInfo.h"
#include "NetUtil.h"

TDiscoveryThreadItem::TDiscoveryThreadItem(const TIPAddr& address, const TSNMPAuthInfo& credentials,
                                           TfmDiscovery& owner, bool followNeighbours)
    : Address(address), Credentials(std::make_unique<TSNMPAuthInfo>()), Owner(&owner),
      FollowNeighbours(followNeighbours) {
    Credentials->Assign(credentials);
}

bool TDiscoveryThreadItem::queryVersions(TSNMPAuthInfo& answered, std::string& name,
                                         std::string& description, std::string& location) {
    TSNMPBasicDeviceInfo info;
    info.AuthInfo.Assign(*Credentials);
    info.AuthInfo.HostName = NetUtil::IPAddrToStr(Address);
    for (const TSNMPVersion version : {snmpV3, snmpV2c, snmpV1}) {
        if (Terminated())
            return false;
        info.AuthInfo.Version = version;
        if (!info.AuthInfo.IsValid())
            continue;
        try {
            info.Query(&Cancelled);
        } catch (const EAssertionFailed&) {
            continue;
        }
        if (info.HasResults()) {
            answered.Assign(info.AuthInfo);
            name = info.SysName.AsString();
            description = info.SysDescr.AsString();
            location = info.SysLocation.AsString();
            return true;
        }
    }
    return false;
}

std::string TDiscoveryThreadItem::findMac(const TSNMPAuthInfo& answered) {
    TSNMPEngine engine;
    engine.AuthInfo.Assign(answered);
    engine.ResetSession();
    TSNMPTable table;
    if (!engine.WalkTable("1.3.6.1.2.1.2.2.1", {6}, table, &Cancelled))
        return {};
    for (const auto& entry : table) {
        if (!entry.Row->HasColumns({6}))
            continue;
        const THWAddr mac = (*entry.Row)[6].AsHWAddr();
        if (!NetUtil::IsEmptyMAC(mac))
            return Common::Reporting::FormatHWAddr(mac);
    }
    return {};
}

void TDiscoveryThreadItem::Run() {
    probe();
    if (!Cancelled.load()) {
        TfmDiscovery* owner = Owner;
        GUI::Types::QueueCall(owner, [owner] { owner->StepProgress(); });
    }
}

void TDiscoveryThreadItem::probe() {
    if (!NetUtil::PingHost(Address, kPingTimeout) || Terminated())
        return;
    auto buffer = std::make_shared<TDeviceBuffer>();
    if (!queryVersions(buffer->AuthInfo, buffer->Name, buffer->Description, buffer->Location))
        return;
    const std::string mac = findMac(buffer->AuthInfo);
    if (!mac.empty())
        buffer->Name += " [" + mac + "]";
    buffer->IPAddress = NetUtil::IPAddrToStr(Address);
    TSNMPAuthInfo answered;
    answered.Assign(buffer->AuthInfo);
    TfmDiscovery* owner = Owner;
    GUI::Types::QueueCall(owner, [owner, buffer] {
        owner->DeviceFound(std::make_unique<TDeviceBuffer>(std::move(*buffer)));
    });
    if (!FollowNeighbours || Terminated())
        return;
    auto addresses = std::make_shared<std::vector<std::string>>(
        Common::SNMPInfo::GetNeighbourAddresses(answered, &Cancelled));
    if (!addresses->empty())
        GUI::Types::QueueCall(owner, [owner, addresses] { owner->NeighboursFound(*addresses); });
}
