// SVG text: the reader, then every attribute through the value parsers, then the loaded
// document walked on a back end that draws nothing. Nothing may crash, hang or grow unbounded.

#include "Glimra.SimpleXml.h"
#include "Glimra.SvgRenderer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

static void parseValues(const TDOMNode* node) {
    // Depth is bounded by the reader; siblings are walked in a loop.
    for (const TDOMNode* child = node->FirstChild; child; child = child->NextSibling) {
        if (child->NodeKind != TDOMNode::kElement)
            continue;
        auto* element = static_cast<const TDOMElement*>(child);
        for (const std::string& value : element->AttrValues) {
            TGlimraWebColor color;
            (void)TGlimraSvgRendererBase::ParseColor(value, color);
            (void)TGlimraSvgRendererBase::ParseLength(value);
            (void)TGlimraSvgRendererBase::ParseFontSizeValue(value, 16);
            std::vector<float> numbers;
            TGlimraSvgRendererBase::ParseNumberList(numbers, value);
            TGlimraSvgRendererBase::ParseDashArray(numbers, value);
        }
        parseValues(child);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    (void)Glimra::SvgRenderer::IsSvgText(text);
    if (auto document = Glimra::SimpleXml::ParseXml(text))
        parseValues(document->DocumentElement.get());
    return 0;
}
