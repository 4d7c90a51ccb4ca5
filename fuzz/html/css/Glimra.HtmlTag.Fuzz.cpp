// Sets attribute values from the input on a small fixed tree (class, id, style and the
// presentational attributes), matches a fixed style sheet, computes styles, hovers and focuses
// elements and restyles, then frees the document.
//
// Input lines: the first byte picks the element and the attribute, the rest is the value.

#include "Glimra.Document.h"
#include "Glimra.Engine.h"
#include "Glimra.HtmlTag.h"
#include "Glimra.StringId.h"
#include "Glimra.Stylesheet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Maps legacy attributes the way the per-tag element classes do.
class FuzzTag : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    // Absent attributes reach the mappers as the default text, except align, which is mapped only
    // when present.
    void ApplyPresentationalAttributes() override {
        MapLengthAttribute(sidWidth, GetAttribute("width", ""));
        MapNonZeroLengthAttribute(sidHeight, GetAttribute("height", ""));
        MapPixelAttribute(sidPaddingLeft, GetAttribute("cellpadding", ""));
        MapPixelAttributeOrDefault(sidBorderTopWidth, GetAttribute("border", ""), 1);
        if (Attributes.count("align"))
            MapAlignAttribute(GetAttribute("align", ""));
        TGlimraHtmlTag::ApplyPresentationalAttributes();
    }
};

// Creates the box for a ::before or ::after rule. The document takes ownership, and the caller
// gets a plain pointer.
TGlimraElement* makeBox(TGlimraDocument* document, bool before) {
    auto box = std::make_unique<FuzzTag>(document);
    box->SetTagName(before ? "-tag-before" : "-tag-after");
    return document->AddElement(std::move(box));
}

// The tags named here exist in the fixed tree, but the classes, ids and titles come only from the
// input, so rules such as "#x.b > p" match only after suitable attribute lines.
constexpr std::string_view kSheet =
    "div { counter-reset: c 2 } .a { counter-increment: c 3 } #x.b > p { color: red }"
    "p:hover { display: block } div:hover > * { position: relative }"
    "li:nth-child(2n+1 of .a) { float: left } :is(.a, #b) ~ span { padding: 1px }"
    "[title~=x i]:not(:empty) { overflow: hidden } p::before { content: 'x' }"
    "span::after { content: none } :focus-within { cursor: pointer }"
    "li:last-of-type:lang(en) { display: none } .a .b .c { counter-reset: d e 4 }";

// The upper-case CLASS stands beside class to try attribute names that differ only in case.
constexpr std::string_view kAttributes[] = {"class", "id", "style", "width", "height",
                                            "cellpadding", "border", "align", "title", "lang",
                                            "disabled", "CLASS"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first call and kept for the whole process, so each input is matched against the
    // same parsed sheet and the factory is installed once.
    static TGlimraStylesheet* sheet = [] {
        auto* parsed = new TGlimraStylesheet();
        parsed->ParseText(kSheet, "", 0, nullptr, true);
        parsed->Finalize();
        Glimra::Engine::Setup(); // before the documents would bind the engine's own factory
        Glimra::Element::SetPseudoElementFactory(makeBox);
        return parsed;
    }();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    TGlimraDocument document(nullptr);
    // The first byte also picks the element and attribute of the first line, so the mode and that
    // choice change together.
    document.QuirksMode = size > 0 ? data[0] % 3 : 0;
    static constexpr std::string_view kTags[] = {"html", "div", "p", "span", "ul",
                                                 "li",   "li",  "span", "input", "p"};
    // Index of each tag's parent, -1 for the root. A parent has to stand before its children,
    // because it is looked up among the elements already added.
    static constexpr int kParents[] = {-1, 0, 1, 2, 1, 4, 4, 1, 1, 0};
    std::vector<FuzzTag*> elements;
    for (size_t i = 0; i < std::size(kTags); ++i) {
        auto element = std::make_unique<FuzzTag>(&document);
        element->SetTagName(kTags[i]);
        auto* added = static_cast<FuzzTag*>(document.AddElement(std::move(element)));
        if (kParents[i] >= 0)
            elements[size_t(kParents[i])]->AppendChild(added);
        elements.push_back(added);
    }
    document.Root = elements[0];
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos)
            end = input.size();
        std::string_view line = input.substr(start, end - start);
        // After the last line this lands beyond the input's end, which stops the loop.
        start = end + 1;
        if (line.empty())
            continue;
        // One byte makes both choices: 'a' is 97, so 97 % 10 picks element 7, the span under the
        // div, and 97 / 16 = 6 picks border. Quotients 12 to 15 wrap round to the first four
        // attributes.
        uint8_t pick = uint8_t(line[0]);
        FuzzTag* element = elements[pick % elements.size()];
        element->SetAttribute(kAttributes[(pick / 16) % std::size(kAttributes)], line.substr(1));
    }
    TGlimraElement* root = document.Root;
    // The tree is put together by hand, so the root state is set here, before matching needs it.
    // Attributes are mapped and rules matched before styles are computed.
    root->SetPseudoClassState(sidRoot, true);
    root->ApplyPresentationalAttributes();
    root->MatchStylesheet(*sheet);
    root->ComputeStyle(true);
    for (size_t i = 0; i < elements.size(); ++i) {
        // The leading input bytes serve again as event bits: 5 means hover, restyle, leave,
        // restyle. Focus is not taken back here, so several elements can have it at once.
        uint8_t pick = i < size ? data[i] : 0;
        if (pick & 1)
            elements[i]->OnMouseOver();
        if (pick & 2)
            elements[i]->SetPseudoClassState(sidFocus, true);
        root->UpdateStateStyles();
        if (pick & 4)
            elements[i]->OnMouseLeave();
        root->UpdateStateStyles();
    }
    TGlimraElementList found;
    for (const auto& selector : sheet->Selectors)
        root->SelectAll(*selector, found);
    return 0;
}
