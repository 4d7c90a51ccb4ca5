#pragma once
// A small fixed mapping result for the report tests, and helpers to make switch records.

#include "Common.Reporting.h"

#include <memory>

// Rows that give back their stored description, as the console's do.
class TTestMappingItem : public TMappingItem {
public:
    TDeviceDesc GetDeviceDesc() const override { return DeviceDesc; }
};

namespace ReportingFixture {

// 00-00-00-00-00-<last>.
THWAddr Mac(uint8_t last);
// One record of port ifIndex with a MAC and an ifOperStatus.
TSwitchInfoItem Record(int32_t ifIndex, const THWAddr& mac, int32_t operStatus);

// Ports 1, 2 and 256 of one switch: port 1 up with two devices (one with an address and a
// name), a UTF-8 alias, a comma and a quote in texts, counters from 2^31 up, VLANs and LLDP;
// port 2 down and error-disabled; port 256 up with one device and CDP.
std::unique_ptr<TMappingTree> MakeTree();

} // namespace ReportingFixture
