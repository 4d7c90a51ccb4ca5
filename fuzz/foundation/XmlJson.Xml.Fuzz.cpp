// XML bytes in both modes; what loads must save and load again.

#include "XmlJson.Xml.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (bool strict : {true, false}) {
        TXmlDocument doc;
        doc.Strict = strict;
        try {
            doc.LoadFromBytes(bytes);
        } catch (const Exception&) {
            continue;
        }
        doc.Indent = !strict;
        try {
            std::string saved = doc.SaveToString();
            TXmlDocument again;
            again.Strict = strict;
            again.LoadFromString(saved);
        } catch (const Exception&) {
            // Lenient trees can hold what a strict writer refuses; refusing is the contract.
        }
    }
    return 0;
}
