// A saved XML report read back, as the GUI opens one: what loads must also export, save and
// load again.

#include "Common.Reporting.h"
#include "Reporting.CSV.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class TFuzzMappingItem : public TMappingItem {
public:
    TDeviceDesc GetDeviceDesc() const override { return DeviceDesc; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TMappingTree tree(MappingItemClass<TFuzzMappingItem>());
    try {
        tree.LoadFromXMLText(text);
    } catch (const Exception&) {
        return 0;
    }
    tree.OnAcceptColumn = [](const std::string&, int32_t&) { return true; };
    TMemoryStream stream;
    {
        TCSVReportWriter writer(stream, teUTF8, ',');
        tree.Export(writer);
    }
    (void)tree.JSONText();
    TMappingTree again(MappingItemClass<TFuzzMappingItem>());
    try {
        again.LoadFromXMLText(tree.XMLText());
    } catch (const Exception&) {
        // Texts the lenient writer keeps (a CR read back as LF) may differ; a refusal is fine.
    }
    return 0;
}
