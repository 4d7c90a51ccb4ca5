// Builds a page of nested elements with inline styles picked by the bytes (display, float,
// clear, position, sizes, margins, overflow, list styles, table displays and more) with table,
// span and legacy attributes, pictures with alternative texts, and ::before/::after rules with generated content and counters; lays it out at two
// widths with the positioned boxes and scroll views, scrolls every scroll view, paints and
// hit-tests it at spread points and box centres; the container traps when clips, opacity layers
// or saved states are left unbalanced, and a banded hit test that answers otherwise than the
// full walk (checked at one point an input) traps too.

#include "GlimraQuietContainer.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"
#include "Glimra.RenderItem.h"

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Each entry is one property with the values the bytes choose from.
struct TProperty {
    const char* name;
    std::initializer_list<const char*> values;
};

const TProperty kProperties[] = {
    {"display", {"block", "inline", "inline-block", "none", "list-item", "flow-root", "table",
                 "table-cell", "table-row", "inline-table", "flex", "inline-flex", "grid",
                 "inline-grid", "table-row-group", "table-header-group", "table-footer-group",
                 "table-caption", "table-column", "table-column-group"}},
    {"border-collapse", {"separate", "collapse"}},
    {"table-layout", {"auto", "fixed"}},
    {"caption-side", {"top", "bottom"}},
    {"border-spacing", {"0", "2px", "1e30px 3px", "-4px", "0.6px"}},
    {"float", {"left", "right", "none"}},
    {"clear", {"left", "right", "both", "none"}},
    {"position", {"static", "relative", "absolute", "fixed", "sticky"}},
    {"width", {"0", "10px", "50%", "auto", "1e30px", "-5px", "fit-content", "200px"}},
    {"height", {"0", "20px", "50%", "auto", "1e30px", "-5px", "300px"}},
    {"min-width", {"0", "30px", "120%", "1e30px"}},
    {"max-width", {"none", "15px", "50%", "-1px"}},
    {"min-height", {"0", "25px", "1e30px"}},
    {"max-height", {"none", "10px", "60%"}},
    {"margin", {"0", "5px", "-7px", "auto", "10% 3px", "1e30px", "0 auto"}},
    {"margin-top", {"0", "12px", "-3px", "auto"}},
    {"margin-bottom", {"0", "9px", "-20px"}},
    {"padding", {"0", "4px", "10%", "1e30px"}},
    {"border", {"0", "1px solid", "3px solid"}},
    {"overflow", {"visible", "hidden", "scroll", "auto"}},
    {"overflow-x", {"visible", "hidden", "scroll", "auto"}},
    {"left", {"auto", "0", "10px", "-30px", "50%"}},
    {"top", {"auto", "0", "15px", "-4px", "1e30px"}},
    {"right", {"auto", "0", "5px"}},
    {"bottom", {"auto", "0", "8px"}},
    {"z-index", {"auto", "0", "-1", "2", "100"}},
    {"box-sizing", {"content-box", "border-box"}},
    {"aspect-ratio", {"auto", "2", "0.5"}},
    {"opacity", {"1", "0.5", "0"}},
    {"transform", {"none", "scale(0)", "rotate(30deg)", "translate(10px, 5px)",
                   "matrix(2e7, 0, 0, 1, 0, 0)", "skew(10deg)"}},
    {"visibility", {"visible", "hidden"}},
    {"flex-direction", {"row", "row-reverse", "column", "column-reverse"}},
    {"flex-wrap", {"nowrap", "wrap", "wrap-reverse"}},
    {"flex", {"1", "0 0 auto", "2 1 0", "1e30 1e30 50%", "0.0004 -2 10.5px"}},
    {"flex-basis", {"auto", "0", "30%", "content", "max-content", "1e30px"}},
    {"order", {"0", "-1", "5", "2147483647", "-2147483648"}},
    {"justify-content", {"normal", "flex-end", "center", "space-between", "space-around",
                         "space-evenly", "right", "stretch"}},
    {"align-items", {"normal", "stretch", "baseline", "center", "end", "flex-start"}},
    {"align-self", {"auto", "baseline", "center", "self-end", "flex-end", "stretch"}},
    {"align-content", {"stretch", "center", "space-between", "space-around", "end"}},
    {"justify-items", {"normal", "center", "end"}},
    {"justify-self", {"auto", "center", "start", "end"}},
    {"gap", {"0", "10px", "5px 1e30px", "-3px", "10%"}},
    {"grid-template-columns", {"100px 1fr 2fr", "repeat(1000, 1px)", "auto minmax(10px, 1fr)",
                               "50% max-content min-content", "repeat(3, 1fr)"}},
    {"grid-template-rows", {"auto 1fr", "20px 20px", "repeat(600, 1px 2px)", "minmax(0, 1fr)"}},
    {"grid-column-start", {"auto", "2", "-1", "span 2", "1000000000", "-1000000000"}},
    {"grid-column-end", {"auto", "4", "-1", "span 1000", "1"}},
    {"grid-row-start", {"auto", "1", "3", "span 3", "-10"}},
    {"grid-row-end", {"auto", "span 1000", "-1", "100000"}},
    {"white-space", {"normal", "nowrap", "pre", "pre-line", "pre-wrap"}},
    {"text-align", {"left", "right", "center", "justify", "-webkit-center"}},
    {"vertical-align",
     {"baseline", "sub", "super", "top", "text-top", "middle", "bottom", "text-bottom"}},
    {"line-height", {"normal", "0", "30px", "3", "-2px", "1e30px"}},
    {"overflow-wrap", {"normal", "break-word", "anywhere"}},
    {"text-indent", {"0", "20px", "-10px", "50%"}},
    {"list-style-type", {"decimal", "decimal-leading-zero", "lower-greek", "upper-roman",
                         "lower-alpha", "disc", "none", "hebrew"}},
    {"list-style-position", {"inside", "outside"}},
    {"counter-reset", {"item", "item -2147483648", "item 2147483647", "item 3999 sub 4000"}},
    {"counter-increment", {"item", "item -1", "item 2147483647", "sub 1000"}},
};

// Generated content rules; their selectors pick from the same tags as the page.
const char* const kPseudoSelectors[] = {"div::before", "span::after", "li::before", "p::after",
                                        "img::before", "ol > li::after", "b::before"};
const char* const kContents[] = {
    "\"a b\"",
    "counter(item, upper-roman) \". \"",
    "counters(item, \".\", lower-greek)",
    "counters(sub, \"-\")",
    "attr(title) attr(alt)",
    "url(size:20x10) \" \" url(missing)",
    "open-quote \"q\" close-quote",
    "\"\\26 \\0 \\110000 \\D800 \\",
    "none",
    "normal",
    "counter(item",
    "'unterminated",
};
const char* const kPseudoDeclarations[] = {"display:block", "display:inline-block",
                                           "float:left", "position:absolute", "width:30px",
                                           "counter-increment:item", "display:none"};

// Leaf texts: words and spaces, preserved line feeds and tabs, an unbreakable word, breaks,
// combining marks, a ZWJ sequence, ideographs with closing punctuation.
const char* const kTexts[] = {
    "word and word",
    "  a\tb\n\n c  ",
    "unbreakablewordthatislongerthananyline",
    "x<br>y<wbr>z<br clear=all>w",
    "e\xCC\x81\xCC\x81 \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 \xF0\x9F\x87\xA9\xF0\x9F\x87\xAA",
    "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x80\x8D\xE3\x80\x8C\xE6\xBC\xA2 \xED\x95\x9C\xEA\xB5\xAD",
};

class TByteReader {
public:
    TByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    uint8_t Next() { return m_at < m_size ? m_data[m_at++] : 0; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

const char* const kTags[] = {"div", "span", "p",     "li",      "ul",  "b",       "ol",  "img",
                             "table", "tr", "td", "th", "tbody", "caption", "col", "colgroup"};

// Span and legacy table attributes, limits and malformed values among them.
const char* const kAttributes[] = {
    "",           " colspan=2",      " colspan=1000", " colspan=2000000000", " rowspan=3",
    " rowspan=0", " rowspan=70000",  " span=4",       " span=-1",            " colspan=x",
    " width=40%", " cellpadding=3",  " border=2",     " rules=all",          " frame=hsides",
    " align=center", " valign=bottom", " bgcolor=f00", " background=a')b",    " height=20"};

// Pictures: a known size, a missing one with alternative text, an animation-less poster.
const char* const kPictures[] = {
    " src='size:200x100'",
    " src='missing' alt='alternative text that wraps at narrow widths'",
    " src='size:0x0' alt='x'",
    " alt='longwordthatnevergetssplit' width=40",
    " src='size:50x5000' align=LEFT hspace=3 vspace=x",
};

void buildPseudoRules(TByteReader& in, std::string& html) {
    html += "<style>";
    for (int count = in.Next() % 4; count > 0; --count) {
        html += kPseudoSelectors[in.Next() % std::size(kPseudoSelectors)];
        html += " { content: ";
        html += kContents[in.Next() % std::size(kContents)];
        html += "; ";
        html += kPseudoDeclarations[in.Next() % std::size(kPseudoDeclarations)];
        html += " } ";
    }
    html += "</style>";
}

// Opens an element with a few picked declarations, then either text or children.
void buildElement(TByteReader& in, std::string& html, int depth, int& budget) {
    const char* tag = kTags[in.Next() % std::size(kTags)];
    html += "<";
    html += tag;
    html += kAttributes[in.Next() % std::size(kAttributes)];
    html += " style='";
    for (int count = in.Next() % 6; count > 0; --count) {
        const TProperty& property = kProperties[in.Next() % std::size(kProperties)];
        size_t pick = in.Next() % property.values.size();
        html += property.name;
        html += ':';
        html += property.values.begin()[pick];
        html += ';';
    }
    html += "' title='t'";
    if (std::string_view(tag) == "img") {
        html += kPictures[in.Next() % std::size(kPictures)];
        html += ">";
        return;
    }
    html += ">";
    uint8_t shape = in.Next();
    if (shape % 4 == 0 || depth > 20 || budget <= 0 || in.Empty()) {
        html += kTexts[(shape / 4) % std::size(kTexts)];
    } else {
        for (int children = 1 + shape % 3; children > 0 && budget > 0 && !in.Empty(); --children) {
            --budget;
            buildElement(in, html, depth + 1, budget);
        }
    }
    html += "</";
    html += tag;
    html += ">";
}

// Answers with fixed values, draws nothing and checks that every clip, layer and saved state
// is undone.
class TBalancedContainer : public TGlimraQuietContainer {
public:
    void GetImageSize(const std::string& url, const std::string&, TGlimraSize& size) override {
        int width = 0, height = 0;
        size = {};
        if (std::sscanf(url.c_str(), "size:%dx%d", &width, &height) == 2)
            size = {float(width), float(height)};
    }
    ~TBalancedContainer() override {
        if (m_clips || m_layers || m_states)
            __builtin_trap();
    }
    void PushOpacity(float) override { ++m_layers; }
    void PopOpacity() override { pop(m_layers); }
    void SetClip(const TGlimraPosition&, const TGlimraBorderRadii&) override { ++m_clips; }
    void DelClip() override { pop(m_clips); }
    void SaveState() override { ++m_states; }
    void RestoreState() override { pop(m_states); }

private:
    static void pop(int& depth) {
        if (--depth < 0)
            __builtin_trap();
    }
    int m_clips = 0;
    int m_layers = 0;
    int m_states = 0;
};

// The centres of up to limit boxes spread over the tree, in page coordinates.
void boxCentres(const TGlimraRenderItem& root, size_t limit, std::vector<TGlimraPoint>& points) {
    std::vector<const TGlimraRenderItem*> boxes;
    std::vector<const TGlimraRenderItem*> pending{&root};
    while (!pending.empty() && boxes.size() < 4096) {
        const TGlimraRenderItem* box = pending.back();
        pending.pop_back();
        boxes.push_back(box);
        for (const auto& child : box->Children)
            pending.push_back(child.get());
    }
    const size_t step = boxes.size() / limit + 1;
    for (size_t i = 0; i < boxes.size(); i += step) {
        const TGlimraPosition p = boxes[i]->GetAbsolutePosition();
        points.push_back({float(double(p.x) + p.width / 2), float(double(p.y) + p.height / 2)});
    }
}

// The searches at a point; the banded walk must answer what the full walk answers.
void hitTest(TGlimraRenderItem& root, TGlimraPoint point, bool nearText, bool compare) {
    const float x = point.x, y = point.y;
    TGlimraElement* hit = root.HitTest(x, y, x, y);
    TGlimraElement* text = root.HitTestBox(x, y);
    TGlimraElement* nearest = nearText ? root.NearestText(x, y) : nullptr;
    if (!compare)
        return;
    Glimra::RenderItem::SetHitTestBands(false);
    const bool same = hit == root.HitTest(x, y, x, y) && text == root.HitTestBox(x, y) &&
                      nearest == (nearText ? root.NearestText(x, y) : nullptr);
    Glimra::RenderItem::SetHitTestBands(true);
    if (!same)
        __builtin_trap();
}

// One of count points picked by the input's bytes: each input compares the walks at one point,
// and the inputs of a run at all of them.
size_t pickedPoint(const uint8_t* data, size_t size, size_t count) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash % count;
}

void scrollAll(TGlimraRenderItem& box, float delta) {
    if (box.ScrollView()) {
        box.ScrollView()->ScrollByY(delta);
        box.ScrollView()->ScrollByX(-delta / 2);
    }
    for (auto& child : box.Children)
        scrollAll(*child, delta);
}

} // namespace

// The pages allocate a great deal: keeping eight callers of each allocation rather than thirty
// makes a run much cheaper, and reports still show where a block came from.
extern "C" const char* __asan_default_options() { return "malloc_context_size=8"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TByteReader in(data, size);
    std::string html = "<!DOCTYPE html><body>";
    buildPseudoRules(in, html);
    int budget = 200;
    while (!in.Empty() && budget > 0) {
        --budget;
        buildElement(in, html, 0, budget);
    }
    TBalancedContainer container;
    {
        auto document = TGlimraDocument::CreateFromString(html, &container, "", "");
        document->Render(500);
        if (TGlimraRenderItem* root = document->GetRenderRoot())
            scrollAll(*root, 1e6f);
        document->Render(120);
        document->Draw(0, 0, 0, {0, 0, 640, 480});
        if (TGlimraRenderItem* root = document->GetRenderRoot())
            scrollAll(*root, -35);
        document->Draw(0, 0, 0, {0, 0, 640, 480});
        if (TGlimraRenderItem* root = document->GetRenderRoot()) {
            // Corners and a spread of points over the view and past it, then box centres. The
            // nearest text is searched at the box centres and on one column of each row (the
            // rows' points differ for it in the horizontal distance only), and at the point
            // where the banded searches are checked against the full walk.
            std::vector<TGlimraPoint> points;
            for (float y : {-10.0f, 0.0f, 262.0f, 1e5f})
                for (float x : {-10.0f, 0.0f, 119.0f, 250.0f, 639.0f})
                    points.push_back({x, y});
            const size_t spread = points.size();
            boxCentres(*root, 12, points);
            const size_t compared = pickedPoint(data, size, points.size());
            for (size_t i = 0; i < points.size(); ++i)
                hitTest(*root, points[i], i >= spread || i % 5 == i / 5 || i == compared,
                        i == compared);
        }
    }
    return 0;
}
