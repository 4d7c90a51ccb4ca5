// Walks protobuf bytes as a reply reader would, nesting into length-delimited fields.

#include "General.Protobuf.h"

#include <cstddef>
#include <cstdint>
#include <string>

static void walk(const std::string& bytes, int depth) {
    TMemoryStream stream(bytes);
    TProtoReader reader(&stream);
    uint32_t field, wireType;
    while (reader.ReadTag(field, wireType)) {
        switch (wireType) {
        case 0:
            reader.ReadVarint();
            break;
        case 1:
            reader.ReadFixed64();
            break;
        case 5:
            reader.ReadFixed32();
            break;
        case 2: {
            TBytes nested;
            reader.ReadBytes(nested);
            if (depth < 8)
                walk(std::string(nested.begin(), nested.end()), depth + 1);
            break;
        }
        default:
            return;
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        walk(std::string(reinterpret_cast<const char*>(data), size), 0);
    } catch (const Exception&) {
    }
    return 0;
}
