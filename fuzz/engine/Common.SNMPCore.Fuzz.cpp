// Agent-supplied values and row indexes through every reading the collection steps use.
// Input: one kind byte, one index length byte, the index text, then the value bytes.

#include "Common.SNMPCore.h"
#include "Common.SNMPRecords.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const auto kind = static_cast<TSNMPValueKind>(data[0] % 13);
    const size_t indexLength = std::min<size_t>(data[1], size - 2);
    const std::string index(reinterpret_cast<const char*>(data + 2), indexLength);
    const std::string bytes(reinterpret_cast<const char*>(data + 2 + indexLength),
                            size - 2 - indexLength);

    const TSNMPValue value(kind, bytes);
    (void)value.AsString();
    (void)value.AsDisplayText();
    (void)value.AsInetAddr();
    (void)value.AsHWAddr();
    int32_t number32;
    int64_t number64;
    (void)value.TryAsInteger(number32);
    (void)value.TryAsInt64(number64);
    try {
        (void)value.AsUptimeText();
    } catch (const EConvertError&) {
    }
    try {
        (void)value.AsIPAddr();
    } catch (const EConvertError&) {
    }

    TSNMPTable table;
    TSNMPRow& row = table.AddRow(index);
    row.Set(2, value);
    row.Set(4, value);
    Common::SNMPRecords::AddInetAddressColumn(table, {4}, 3, 1);
    Common::SNMPRecords::AddIndexTailColumn(table, {2}, 1, 6);
    (void)table.FindRows(2, 7);
    return 0;
}
