// SVG text: the reader, then every attribute through the value parsers, then the loaded
// document walked on a back end that draws nothing. Nothing may crash, hang or grow unbounded.

#include "Glimra.SimpleXml.h"
#include "Glimra.SvgRenderer.h"

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Draws nothing; only checks that the walk keeps its stacks balanced.
class NullRenderer : public TGlimraSvgRendererBase {
public:
    int64_t saves = 0;
    void MoveTo(float, float) override {}
    void LineTo(float, float) override {}
    void CubicTo(float, float, float, float, float, float) override {}
    void ClosePath() override {}
    void Save() override { ++saves; }
    void Restore() override { --saves; }
    void MultiplyTransform(const TGlimraMatrix&) override {}
    void PaintPath(const TGlimraSvgState&) override {}
    void PushLayer(float) override {}
    void PopLayer() override {}
    void ClipToPath(bool) override {}
    void PushImageMask(const std::string&, float, float, float, float) override {}
    void PopMask() override {}
    float MeasureText(const std::string& text, const TGlimraSvgState&) override {
        return static_cast<float>(text.size());
    }
};

} // namespace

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
    NullRenderer renderer;
    float width, height;
    if (renderer.LoadFromBytes(data, static_cast<int32_t>(size), width, height)) {
        renderer.RenderDocument();
        renderer.SetTime(size > 0 ? static_cast<double>(data[0]) / 8 : 0);
        renderer.RenderDocument();
        if (renderer.saves != 0)
            std::abort();
    }
    return 0;
}
