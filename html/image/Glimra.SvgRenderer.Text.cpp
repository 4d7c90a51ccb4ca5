/*
 * Lays out and draws an SVG text element as runs, one per text node. RenderText works out the
 * start point, DrawAnchoredRuns measures the chunk up to the next tspan with its own x and shifts
 * the start for the anchor, and DrawTextRuns walks the same nodes, passing the pen by reference
 * into nested spans. Measuring and drawing share NormalizeTextRun and kernAcrossRuns, so both see
 * the same text and widths. The last glyph and its style live in m_kernGlyph and m_kernState,
 * which have to be reset before each pass.
 */
#include "Glimra.SvgRenderer.h"

#include "Glimra.Utf8.h"

#include <cmath>

namespace {

// Bounds both walks in NormalizeTextRun. When it runs out, a trailing space is kept and a leading
// one is dropped.
constexpr int kMaxSpaceSearch = 64;

const TDOMElement* asElement(const TDOMNode* node) {
    return node && node->NodeKind == TDOMNode::kElement ? static_cast<const TDOMElement*>(node)
                                                        : nullptr;
}

bool isTag(const TDOMNode* node, const char* name) {
    const TDOMElement* element = asElement(node);
    return element && element->TagName == name;
}

bool blankOnly(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 33)
            return false;
    return true;
}

} // namespace

// Recurses in document order, leaving out whitespace-only nodes and descriptive elements.
// Whitespace inside the other nodes is not collapsed here.
std::string TGlimraSvgRendererBase::GetTextContent(const TDOMElement* node) {
    std::string out;
    for (const TDOMNode* child = node->FirstChild; child; child = child->NextSibling) {
        if (child->NodeKind == TDOMNode::kText) {
            if (!blankOnly(child->TextValue))
                out += child->TextValue;
        } else if (const TDOMElement* element = asElement(child)) {
            if (element->TagName != "desc" && element->TagName != "title" &&
                element->TagName != "metadata")
                out += GetTextContent(element);
        }
    }
    return out;
}

// Without preserve, newlines vanish rather than become spaces, and runs of spaces shrink to one:
// "a\n  b" gives "a b", but "a\nb" gives "ab". A single space at either end stays, for
// NormalizeTextRun to judge.
std::string TGlimraSvgRendererBase::CollapseWhiteSpace(std::string_view value, bool preserve) {
    std::string out;
    for (char c : value) {
        if (preserve) {
            out += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
            continue;
        }
        if (c == '\n' || c == '\r')
            continue;
        if (c == '\t')
            c = ' ';
        if (c == ' ' && !out.empty() && out.back() == ' ')
            continue;
        out += c;
    }
    return out;
}

// Decides which edge spaces of a run survive by looking at its neighbours, across tspan borders.
// Where "a " meets " b", the first run keeps its space and the second, finding that the text
// before it ends in one, drops its own, so the pair reads "a b".
std::string TGlimraSvgRendererBase::NormalizeTextRun(const TDOMNode* node, bool preserve) {
    std::string s = CollapseWhiteSpace(node->TextValue, preserve);
    if (preserve)
        return s;
    if (!s.empty() && s.back() == ' ') {
        bool remove = false;
        const TDOMNode* at = node;
        for (int steps = 0; steps < kMaxSpaceSearch; ++steps) {
            const TDOMNode* next = at->NextSibling;
            if (!next) {
                // With no later sibling the walk climbs out through tspans. Reaching the text
                // element means nothing follows, so the trailing space goes.
                const TDOMNode* parent = at->Parent;
                if (isTag(parent, "text"))
                    remove = true;
                if (!isTag(parent, "tspan"))
                    break;
                at = parent;
                continue;
            }
            while (next->NodeKind == TDOMNode::kElement && next->FirstChild) {
                // A run of just one space goes too when the next element has its own x, because
                // that element starts a new chunk.
                if (s == " " && !static_cast<const TDOMElement*>(next)->GetAttribute("x").empty()) {
                    remove = true;
                    break;
                }
                next = next->FirstChild;
            }
            if (remove)
                break;
            if (next->NodeKind == TDOMNode::kText) {
                std::string collapsed = CollapseWhiteSpace(next->TextValue, false);
                if (!collapsed.empty() && collapsed != " ")
                    break;
            } else if (s == " " && !static_cast<const TDOMElement*>(next)->GetAttribute("x").empty()) {
                remove = true;
                break;
            }
            at = next;
        }
        if (remove)
            s.pop_back();
    }
    if (!s.empty() && s.front() == ' ') {
        bool remove = true; // reaching the text element: no earlier text
        const TDOMNode* at = node;
        for (int steps = 0; steps < kMaxSpaceSearch; ++steps) {
            const TDOMNode* previous = at->PreviousSibling;
            if (!previous) {
                if (!isTag(at->Parent, "tspan"))
                    break;
                at = at->Parent;
                continue;
            }
            while (previous->NodeKind == TDOMNode::kElement && previous->LastChild)
                previous = previous->LastChild;
            if (previous->NodeKind == TDOMNode::kText) {
                std::string collapsed = CollapseWhiteSpace(previous->TextValue, false);
                if (!collapsed.empty()) {
                    remove = collapsed.back() == ' ';
                    break;
                }
            }
            at = previous;
        }
        if (remove)
            s.erase(0, 1);
    }
    return s;
}

void TGlimraSvgRendererBase::RenderText(const TDOMElement* node, const TGlimraSvgState& state) {
    std::string content = GetTextContent(node);
    if (blankOnly(content))
        return;
    float x = ParseFontSizeValue(GetAttr(node, "x", "0"), state.FontSize);
    float y = ParseFontSizeValue(GetAttr(node, "y", "0"), state.FontSize);
    if (std::string dx = GetAttr(node, "dx", ""); !dx.empty())
        x += ParseFontSizeValue(dx, state.FontSize);
    if (std::string dy = GetAttr(node, "dy", ""); !dy.empty())
        y += ParseFontSizeValue(dy, state.FontSize);
    const TPrologue prologue = BeginElement(node, state);
    DrawAnchoredRuns(node, state, x, y);
    EndElement(prologue);
}

// Adds up the advance of one chunk. A tspan with x starts a new chunk, and ended carries that out
// through the recursion so that the outer loops stop as well; it must be false on the first call.
float TGlimraSvgRendererBase::MeasureTextChunk(const TDOMElement* node,
                                               const TGlimraSvgState& state, bool& ended) {
    float width = 0;
    for (const TDOMNode* child = node->FirstChild; child && !ended; child = child->NextSibling) {
        if (child->NodeKind == TDOMNode::kText) {
            std::string s = NormalizeTextRun(child, state.PreserveSpace);
            if (!s.empty())
                width += kernAcrossRuns(s, state) + MeasureText(s, state);
        } else if (isTag(child, "tspan")) {
            auto* span = static_cast<const TDOMElement*>(child);
            if (!span->GetAttribute("x").empty()) {
                ended = true;
                break;
            }
            width += MeasureTextChunk(span, ComputeStyle(span, state), ended);
        }
    }
    return width;
}

void TGlimraSvgRendererBase::DrawAnchoredRuns(const TDOMElement* node, const TGlimraSvgState& state,
                                              float& x, float& y) {
    bool ended = false;
    forgetKerning();
    const float width = MeasureTextChunk(node, state, ended);
    // With x at 100 and a width of 80, middle starts at 60 and end at 20.
    if (state.TextAnchor == 2)
        x -= width * 0.5f;
    else if (state.TextAnchor == 1)
        x -= width;
    // Measuring leaves the chunk's last glyph in m_kernGlyph. Without this second reset the first
    // drawn run would be kerned against it.
    forgetKerning();
    DrawTextRuns(node, state, x, y);
}

void TGlimraSvgRendererBase::DrawTextRuns(const TDOMElement* node, const TGlimraSvgState& state,
                                          float& x, float& y) {
    for (const TDOMNode* child = node->FirstChild; child; child = child->NextSibling) {
        if (child->NodeKind == TDOMNode::kText) {
            std::string s = NormalizeTextRun(child, state.PreserveSpace);
            if (s.empty())
                continue;
            // Hidden runs are kerned and measured as well, since hidden text still takes up room
            // and moves the pen.
            x += kernAcrossRuns(s, state);
            if (!state.Hidden)
                DrawTextRun(s, x, y, state);
            x += MeasureText(s, state);
            continue;
        }
        if (!isTag(child, "tspan"))
            continue;
        auto* span = static_cast<const TDOMElement*>(child);
        const TGlimraSvgState spanState = ComputeStyle(span, state);
        y += spanState.BaselineShift;
        const std::string xs = GetAttr(span, "x", ""), ys = GetAttr(span, "y", "");
        const std::string dxs = GetAttr(span, "dx", ""), dys = GetAttr(span, "dy", "");
        auto length = [&](const std::string& v) { return ParseFontSizeValue(v, spanState.FontSize); };
        std::vector<float> xList;
        ParseNumberList(xList, xs);
        // Two or more x values place glyphs one by one. A single x starts a new chunk with its own
        // anchoring, and no x continues the current chunk from the pen.
        if (!xs.empty() && xList.size() >= 2) {
            std::vector<float> yList;
            if (!ys.empty())
                ParseNumberList(yList, ys);
            else
                yList.push_back(y);
            DrawPositionedGlyphs(span, spanState, xList, yList, dxs.empty() ? 0 : length(dxs),
                                 dys.empty() ? 0 : length(dys), x, y);
        } else if (!xs.empty()) {
            x = xList.empty() ? 0 : xList[0];
            if (!ys.empty())
                y = length(ys);
            if (!dxs.empty())
                x += length(dxs);
            if (!dys.empty())
                y += length(dys);
            DrawAnchoredRuns(span, spanState, x, y);
        } else {
            if (!ys.empty())
                y = length(ys);
            if (!dxs.empty())
                x += length(dxs);
            if (!dys.empty())
                y += length(dys);
            DrawTextRuns(span, spanState, x, y);
        }
        y -= spanState.BaselineShift;
    }
}

// Draws one glyph per x value, then the rest of the text as one run after the last glyph. If there
// are fewer y values than x values, the last y repeats. Nested spans are flattened by
// GetTextContent and take this span's style. x and y come back as the new pen position, or
// unchanged if there is no text.
void TGlimraSvgRendererBase::DrawPositionedGlyphs(const TDOMElement* node,
                                                  const TGlimraSvgState& state,
                                                  const std::vector<float>& xs,
                                                  const std::vector<float>& ys, float dx, float dy,
                                                  float& x, float& y) {
    const std::string text = GetTextContent(node);
    if (text.empty())
        return;
    size_t pos = 1; // the decoder counts from 1
    float gx = x, gy = y;
    std::string last;
    for (size_t i = 0; i < xs.size() && pos <= text.size(); ++i) {
        const size_t start = pos;
        const uint32_t codePoint = Glimra::Utf8::DecodeCodePoint(text, pos);
        if (codePoint == 0 || pos == start)
            break;
        // pos is one-based: a two-byte character at the start moves it from 1 to 3, which gives
        // substr(0, 2).
        last = text.substr(start - 1, pos - start);
        gx = dx + xs[i];
        gy = dy + (i < ys.size() ? ys[i] : ys.empty() ? y : ys.back());
        if (!state.Hidden)
            DrawTextRun(last, gx, gy, state);
    }
    float penX = gx + (last.empty() ? 0 : MeasureText(last, state));
    if (pos <= text.size()) {
        const std::string rest = text.substr(pos - 1);
        if (!state.Hidden)
            DrawTextRun(rest, penX, gy, state);
        penX += MeasureText(rest, state);
    }
    x = penX;
    y = gy;
    // The runs above bypassed kernAcrossRuns, so the glyph it remembers is out of date.
    forgetKerning();
}

// Gives the kerning between the previous run's last glyph and this run's first, as the pair's
// width less the two single widths, for example 18 - 10 - 10 = -2. It also records this run as the
// previous one, so each pass must call it once per run, in order. run must not be empty, since
// size - 1 would wrap around.
float TGlimraSvgRendererBase::kernAcrossRuns(const std::string& run, const TGlimraSvgState& state) {
    size_t firstEnd = 1;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so both loops stop at character
    // borders.
    while (firstEnd < run.size() && (static_cast<unsigned char>(run[firstEnd]) & 0xC0) == 0x80)
        ++firstEnd;
    size_t lastStart = run.size() - 1;
    while (lastStart > 0 && (static_cast<unsigned char>(run[lastStart]) & 0xC0) == 0x80)
        --lastStart;
    float kern = 0;
    const TGlimraSvgState& k = m_kernState;
    if (!m_kernGlyph.empty() && k.FontFamily == state.FontFamily && k.FontSize == state.FontSize &&
        k.FontWeight == state.FontWeight && k.Italic == state.Italic &&
        k.LetterSpacing == state.LetterSpacing) {
        const std::string first = run.substr(0, firstEnd);
        kern = MeasureText(m_kernGlyph + first, state) - MeasureText(m_kernGlyph, state) -
               MeasureText(first, state);
        if (!std::isfinite(kern))
            kern = 0;
    }
    m_kernGlyph = run.substr(lastStart);
    m_kernState = state;
    return kern;
}
