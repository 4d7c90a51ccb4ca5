// A service reply of any shape: Parse either answers, refuses, or throws for a damaged header.

#include "Nodique.Core.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TBatchList items;
    items.Add(std::make_unique<TBatchItem>(NetUtil::StrToMAC("001122334455"), TIPAddr{}, ""));
    items.Add(std::make_unique<TBatchItem>(NetUtil::StrToMAC("AABBCCDD0000"), TIPAddr{}, ""));
    try {
        TProtobufParser(TBytes(data, data + size)).Parse(items);
    } catch (const Exception&) {
    }
    return 0;
}
