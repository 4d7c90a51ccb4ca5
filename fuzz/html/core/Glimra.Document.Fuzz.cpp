// Builds a document from any bytes (style attributes and style elements included), styles it,
// replaces the body's children and those of an element further down with parts of the same
// bytes, rebuilds and renders on the recording boxes.

#include "Glimra.Document.h"
#include "Glimra.Element.h"
#include "GlimraQuietContainer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Answers with fixed values; imported sheets get one fixed text.
class TQuietContainer : public TGlimraQuietContainer {
public:
    void ImportCss(std::string& cssText, const std::string&, std::string&) override {
        cssText = "p { color: red } @media (min-width: 10px) { div { display: table-cell } }";
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view html(reinterpret_cast<const char*>(data), size);
    TQuietContainer container;
    auto document = TGlimraDocument::CreateFromString(html, &container, "", "li { color: blue }");
    document->Render(500);
    TGlimraElement* target = document->Root && !document->Root->Children().empty()
                                 ? document->Root->Children().back()
                                 : document->Root;
    document->SetElementHtml(target, html.substr(0, html.size() / 2));
    // Boxes built again after a replacement: drawn before and after their layout, then a
    // replacement further down inside an update bracket.
    document->Draw(0, 0, 0, {0, 0, 640, 480});
    document->Render(400);
    TGlimraElement* inner = nullptr;
    for (const auto& element : document->Elements)
        if (element->GetTagId() >= 0 && element.get() != target && element->Parent() &&
            !element->Children().empty())
            inner = element.get();
    document->BeginUpdate();
    document->SetElementHtml(inner, html.substr(html.size() / 2));
    document->EndUpdate();
    document->Render(450);
    document->RequestLayout();
    document->MeasureWidth(0);
    document->Rebuild();
    document->Render(300);
    document->Draw(0, 0, 0, {0, 0, 640, 480});
    (void)document->FindElement("a");
    return 0;
}
