/*
 * Turns style sheets, style attributes and presentation attributes into the TGlimraSvgState an
 * element is drawn with. ParseStyleSheet files rules through AddStyleRule in m_sheetRules, so a
 * sheet affects just the ComputeStyle calls that come after it. ComputeStyle copies the parent's
 * state, has CollectDeclarations join the matching rules from weakest to strongest, parses them
 * into the shared map m_declarations, gives m_animations access to that map and then reads
 * property by property. Parents therefore have to be computed before their children.
 */
#include "Glimra.SvgRenderer.h"

#include "Glimra.TextUtils.h"

#include <cmath>

namespace {

// The cast matters where char is signed: without it UTF-8 bytes from 0x80 up would be negative and
// count as blank.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Changes ASCII letters alone, so the length stays the same; ParseStyleSheet relies on positions
// in the lowered copy matching the original.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Cuts declarations at ";" and hands each name (lower-cased) and value to visit.
template <typename Visit> void eachDeclaration(std::string_view text, Visit visit) {
    // The loop also runs for a last declaration that has no closing ';'. Pieces without a colon
    // are skipped, and the first colon is the cut, so "fill: url(a:b)" gives the value url(a:b).
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find(';', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view piece = trim(text.substr(pos, end - pos));
        if (size_t colon = piece.find(':'); colon != std::string_view::npos)
            visit(lowered(trim(piece.substr(0, colon))), trim(piece.substr(colon + 1)));
        pos = end + 1;
    }
}

int32_t roundWeight(float value) { return static_cast<int32_t>(std::nearbyint(value)); }

} // namespace

// May be called once per sheet, as rules pile up in the same map. An unclosed comment or a rule
// that lacks a brace ends the parse, and the rules filed before it stay.
void TGlimraSvgRendererBase::ParseStyleSheet(std::string_view text) {
    if (!m_sheetRules)
        m_sheetRules = std::make_unique<std::unordered_map<std::string, std::string>>();
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && isBlank(text[pos]))
            ++pos;
        if (pos >= text.size())
            return;
        if (text.substr(pos, 2) == "/*") {
            size_t end = text.find("*/", pos + 2);
            if (end == std::string_view::npos)
                return;
            pos = end + 2;
            continue;
        }
        size_t open = text.find('{', pos);
        if (open == std::string_view::npos)
            return;
        // An at-rule whose ';' comes before the next '{' ends there. Any other is skipped with its
        // whole block by counting braces: in "@media print { a { } }" depth goes 1, 2, 1, 0, so
        // the nested rules are not filed.
        if (text[pos] == '@') {
            size_t semicolon = text.find(';', pos);
            if (semicolon != std::string_view::npos && semicolon < open) {
                pos = semicolon + 1;
                continue;
            }
            int32_t depth = 0;
            size_t at = open;
            for (; at < text.size(); ++at) {
                if (text[at] == '{')
                    ++depth;
                else if (text[at] == '}' && --depth == 0)
                    break;
            }
            pos = at + 1;
            continue;
        }
        size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos)
            return;
        std::string body(text.substr(open + 1, close - open - 1));
        // Drops the 10-character marker in any letter case; the declaration then keeps its
        // ordinary place in the order.
        for (size_t at; (at = lowered(body).find("!important")) != std::string::npos;)
            body.erase(at, 10);
        std::string trimmedBody(trim(body));
        if (!trimmedBody.empty()) {
            std::vector<std::string> selectors;
            Glimra::TextUtils::SplitTokens(trim(text.substr(pos, open - pos)), selectors, ",", "",
                                           "\"'[(");
            for (const std::string& selector : selectors)
                if (std::string_view s = trim(selector); !s.empty())
                    AddStyleRule(s, trimmedBody);
        }
        pos = close + 1;
    }
}

// Makes the map key from the last space-separated part of the selector: "#Box" stays "#Box",
// ".Big" becomes "big", "rect" becomes "@rect" and "rect.big" becomes "@rect.big". The "@" keeps a
// tag rule apart from a class of the same name. CollectDeclarations builds its keys the same way,
// so the two have to change together.
void TGlimraSvgRendererBase::AddStyleRule(std::string_view selector, std::string_view body) {
    // Pseudo-classes and attribute selectors have no key form, so their rules are dropped whole.
    if (selector.find(':') != std::string_view::npos || selector.find('[') != std::string_view::npos)
        return;
    std::string_view part = selector.substr(selector.rfind(' ') == std::string_view::npos
                                                ? 0
                                                : selector.rfind(' ') + 1);
    std::string key;
    if (part.size() > 1 && part[0] == '#')
        key = std::string(part);
    else if (part.size() > 1 && part[0] == '.')
        key = lowered(part.substr(1));
    else if (!part.empty() && (part.find('.', 1) != std::string_view::npos || isAsciiLetter(part[0])))
        key = "@" + lowered(part);
    else
        return;
    if (!m_sheetRules)
        m_sheetRules = std::make_unique<std::unordered_map<std::string, std::string>>();
    // A known key gets the new body appended behind a ';', since the stored one may end without
    // it. "fill:red" and then "fill:blue" become "fill:red;fill:blue", and the later one wins when
    // parsed.
    auto [entry, added] = m_sheetRules->try_emplace(key, body);
    if (!added)
        entry->second.append(";").append(body);
}

// Joins from weakest to strongest, because ParseDeclarations and FindDeclaration let the last one
// win. A rect with class="a b" and id="c" looks up @rect, a, @rect.a, b, @rect.b and #c; the style
// attribute comes last and so overrides the sheet.
std::string TGlimraSvgRendererBase::CollectDeclarations(const TDOMElement* node) const {
    std::string out;
    auto add = [&](const std::string& key) {
        auto found = m_sheetRules->find(key);
        if (found != m_sheetRules->end())
            out.append(out.empty() ? "" : ";").append(found->second);
    };
    if (m_sheetRules) {
        add("@" + node->TagName);
        const std::string& classes = node->GetAttribute("class");
        size_t pos = 0;
        while (pos <= classes.size()) {
            size_t end = classes.find(' ', pos);
            if (end == std::string::npos)
                end = classes.size();
            if (end > pos) {
                std::string name = lowered(std::string_view(classes).substr(pos, end - pos));
                add(name);
                add("@" + node->TagName + "." + name);
            }
            pos = end + 1;
        }
        if (const std::string& id = node->GetAttribute("id"); !id.empty())
            add("#" + id);
    }
    const std::string& style = node->GetAttribute("style");
    if (!style.empty())
        out.append(out.empty() ? "" : ";").append(style);
    return out;
}

// Adds to the map without clearing it and overwrites names already there. Values are copied
// because text may be a temporary, as it is in ComputeStyle.
void TGlimraSvgRendererBase::ParseDeclarations(std::unordered_map<std::string, std::string>& into,
                                               std::string_view text) {
    eachDeclaration(text, [&](std::string name, std::string_view value) {
        into[std::move(name)] = std::string(value);
    });
}

// Returns the last match, the one that would win in the map as well. An absent name and an empty
// value both give an empty string.
std::string TGlimraSvgRendererBase::FindDeclaration(std::string_view text, std::string_view name) {
    const std::string wanted = lowered(name);
    std::string result;
    eachDeclaration(text, [&](const std::string& found, std::string_view value) {
        if (found == wanted)
            result = std::string(value);
    });
    return result;
}

// Keeps the first family and takes out the quotes: "'My Font', serif" gives My Font.
std::string TGlimraSvgRendererBase::ParseFontFamily(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '\'' && c != '"')
            out += c;
    if (size_t comma = out.find(','); comma != std::string::npos)
        return std::string(trim(std::string_view(out).substr(0, comma)));
    return out;
}

// Reads words up to the one that holds the size; what follows it is the family list. "italic bold
// 12px/1.5 'My Font', serif" sets Italic, weight 700, size 12 and family My Font, the line height
// being cut off at the slash. Fields that no word sets keep their values.
void TGlimraSvgRendererBase::ParseFontShorthand(std::string_view text, TGlimraSvgState& state) {
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        if (pos >= text.size())
            return;
        size_t end = text.find(' ', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view word = text.substr(pos, end - pos);
        pos = end;
        const bool unit = word.find("px") != std::string_view::npos ||
                          word.find("pt") != std::string_view::npos ||
                          word.find("em") != std::string_view::npos;
        if (word == "italic" || word == "oblique")
            state.Italic = true;
        else if (word == "bold" || word == "bolder")
            state.FontWeight = 700;
        else if (word == "lighter")
            state.FontWeight = 300;
        else if (word == "normal") {
            state.Italic = false;
            state.FontWeight = 400;
        } else if (isDigit(word[0]) && !unit && word.find('/') == std::string_view::npos) {
            // A bare number such as 600 is a weight; a unit or a slash, as in 12px or 12/14, marks
            // a size.
            float weight;
            if (TryParseLength(word, weight))
                state.FontWeight = roundWeight(weight);
        } else if (unit || (isDigit(word[0]) && word.find('/') != std::string_view::npos)) {
            state.FontSize = ParseFontSizeValue(word.substr(0, word.find('/')), state.FontSize);
            std::string family = ParseFontFamily(trim(text.substr(pos)));
            if (!family.empty())
                state.FontFamily = family;
            return;
        }
    }
}

// Updates has, color and url in place, starting from the inherited paint; a value that nothing
// here recognises leaves all three alone. Plain colors clear url so that an inherited reference
// doesn't stay in force. context belongs to the property being set and other to its opposite, with
// fill telling which is which.
void TGlimraSvgRendererBase::applyPaint(std::string_view value, bool& has, TGlimraWebColor& color,
                                        std::string& url, const TGlimraSvgState& state,
                                        bool contextSet, const TGlimraWebColor& context,
                                        bool otherContextSet, const TGlimraWebColor& other,
                                        bool fill) {
    if (value == "none") {
        has = false;
        url.clear();
        return;
    }
    if (value == "inherit")
        return;
    const std::string lower = lowered(value);
    if (lower.find("url(") != std::string::npos) {
        url = ExtractUrlId(value);
        has = true;
        size_t close = value.find(')');
        std::string_view fallback =
            close == std::string_view::npos ? std::string_view() : trim(value.substr(close + 1));
        // The fallback counts when the id can't be found: "url(#x) red" then paints red, and
        // "url(#x) none" turns the paint off because ParseColor refuses none.
        if (!fallback.empty() && !FindById(url)) {
            url.clear();
            TGlimraWebColor parsed;
            if (ParseColor(fallback, parsed))
                color = parsed;
            else
                has = false;
        }
        return;
    }
    if (lower == "currentcolor") {
        // Needs color to have been applied to state before fill and stroke, as ComputeStyle does.
        color = state.CurrentColor;
        has = true;
        url.clear();
        return;
    }
    // context-fill names the fill's context for fill and stroke alike.
    const bool wantsFill = lower == "context-fill";
    if ((wantsFill || lower == "context-stroke") &&
        (fill == wantsFill ? contextSet : otherContextSet)) {
        color = fill == wantsFill ? context : other;
        has = true;
        url.clear();
        return;
    }
    TGlimraWebColor parsed;
    if (ParseColor(value, parsed)) {
        color = parsed;
        has = true;
        url.clear();
    }
}

// Starts from a copy of the parent, so what isn't set is inherited. m_declarations is scratch
// space refilled by each call; nothing may hold on to its contents across another call.
TGlimraSvgState TGlimraSvgRendererBase::ComputeStyle(const TDOMElement* node,
                                                     const TGlimraSvgState& parent) {
    TGlimraSvgState state = parent;
    if (!m_declarations)
        m_declarations = std::make_unique<std::unordered_map<std::string, std::string>>();
    m_declarations->clear();
    ParseDeclarations(*m_declarations, CollectDeclarations(node));
    // Runs between the parse and the first read, so changes it makes to the map are seen by the
    // reads below.
    if (m_animations)
        m_animations->ApplyAnimatedValues(node, *m_declarations);
    // A non-empty declaration beats the presentation attribute of the same name. With neither, the
    // result is empty and the inherited value stays.
    auto read = [&](const char* name) {
        auto found = m_declarations->find(name);
        if (found != m_declarations->end() && !found->second.empty())
            return found->second;
        return GetAttr(node, name, "");
    };
    // These two aren't inherited in CSS, so they go back to their defaults before anything is
    // read.
    state.Opacity = 1;
    state.BlendMode = 0;
    float number;
    if (std::string v = read("color"); !v.empty() && v != "inherit")
        ParseColor(v, state.CurrentColor);
    if (std::string v = read("fill"); !v.empty())
        applyPaint(v, state.HasFill, state.FillColor, state.FillUrl, state, ContextFillSet,
                   ContextFill, ContextStrokeSet, ContextStroke, true);
    if (std::string v = read("stroke"); !v.empty())
        applyPaint(v, state.HasStroke, state.StrokeColor, state.StrokeUrl, state,
                   ContextStrokeSet, ContextStroke, ContextFillSet, ContextFill, false);
    // Words such as inherit don't start like a number, so TryParseLength returns false and the
    // parent's width stays.
    if (TryParseLength(read("stroke-width"), number))
        state.StrokeWidth = number;
    if (std::string v = read("visibility"); v == "visible")
        state.Hidden = false;
    else if (v == "hidden" || v == "collapse")
        state.Hidden = true;
    if (std::string v = read("stroke-linecap"); v == "round" || v == "square" || v == "butt")
        state.LineCap = v == "round" ? 1 : v == "square" ? 2 : 0;
    if (std::string v = read("stroke-linejoin"); v == "round" || v == "bevel" || v == "miter")
        state.LineJoin = v == "round" ? 1 : v == "bevel" ? 2 : 0;
    if (std::string v(trim(read("stroke-dasharray"))); !v.empty()) {
        if (v == "none" || v == "inherit")
            state.DashArray.clear();
        else
            ParseDashArray(state.DashArray, v);
    }
    if (TryParseLength(read("stroke-dashoffset"), number))
        state.DashOffset = number;
    auto unit = [&](const char* name, float& out) {
        if (float v; TryParseLength(read(name), v))
            out = std::fmin(1.0f, std::fmax(0.0f, v));
    };
    unit("opacity", state.Opacity);
    unit("fill-opacity", state.FillOpacity);
    unit("stroke-opacity", state.StrokeOpacity);
    // Has no attribute fallback, and runs ahead of the longhands below, which overwrite what it
    // set.
    if (auto found = m_declarations->find("font"); found != m_declarations->end())
        ParseFontShorthand(found->second, state);
    if (std::string v = read("font-family"); !v.empty())
        state.FontFamily = ParseFontFamily(v);
    if (std::string v = read("font-size"); !v.empty())
        state.FontSize = ParseFontSizeValue(v, state.FontSize);
    if (std::string v = read("font-weight"); v == "bold")
        state.FontWeight = 700;
    else if (v == "normal")
        state.FontWeight = 400;
    else if (TryParseLength(v, number))
        state.FontWeight = roundWeight(number);
    if (std::string v = read("font-style"); !v.empty())
        state.Italic = v == "italic" || v == "oblique";
    if (std::string v = read("letter-spacing"); v == "normal")
        state.LetterSpacing = 0;
    else if (TryParseLength(v, number))
        state.LetterSpacing = number;
    // Negative values raise the text, since y grows downwards, and FontSize has to be final by
    // now. At size 20, super gives -8, sub gives 4 and "50%" gives 20 * 50 / -100 = -10.
    if (std::string v = lowered(read("baseline-shift")); !v.empty() && v != "baseline") {
        if (v == "super")
            state.BaselineShift = -0.4f * state.FontSize;
        else if (v == "sub")
            state.BaselineShift = 0.2f * state.FontSize;
        else if (v.size() > 1 && v.back() == '%')
            state.BaselineShift = state.FontSize *
                                  Glimra::SvgRenderer::SvgParseNumber(v.substr(0, v.size() - 1)) /
                                  -100;
        else
            state.BaselineShift = -ParseLength(v);
    }
    if (std::string v = lowered(read("dominant-baseline")); !v.empty()) {
        // The stored code is the table position plus one, so the order must not change: middle
        // gives 2. Words that match nothing here give 0.
        static const char* const names[] = {"hanging", "middle", "central", "mathematical",
                                            "ideographic"};
        state.DominantBaseline = 0;
        for (uint8_t i = 0; i < 5; ++i)
            if (v == names[i])
                state.DominantBaseline = static_cast<uint8_t>(i + 1);
        if (v == "text-before-edge" || v == "text-top")
            state.DominantBaseline = 6;
        if (v == "text-after-edge" || v == "text-bottom")
            state.DominantBaseline = 7;
    }
    // DrawAnchoredRuns tests for these codes: 1 for end, 2 for middle.
    if (std::string v = read("text-anchor"); v == "middle" || v == "end" || v == "start")
        state.TextAnchor = v == "middle" ? 2 : v == "end" ? 1 : 0;
    if (std::string v = lowered(read("text-decoration")); !v.empty()) {
        // One bit per line, so they combine: "underline line-through" gives 1 | 4 = 5.
        state.TextDecoration = 0;
        if (v != "none")
            state.TextDecoration = (v.find("underline") != std::string::npos ? 1 : 0) |
                                   (v.find("overline") != std::string::npos ? 2 : 0) |
                                   (v.find("line-through") != std::string::npos ? 4 : 0);
    }
    if (std::string v = read("fill-rule"); v == "evenodd" || v == "nonzero")
        state.EvenOdd = v == "evenodd";
    if (std::string v = lowered(trim(read("paint-order"))); !v.empty()) {
        size_t stroke = v.find("stroke"), fillAt = v.find("fill");
        // True when stroke is named before fill or without it: "stroke" gives true, "fill stroke"
        // false.
        state.StrokeFirst = v != "normal" && stroke != std::string::npos &&
                            (fillAt == std::string::npos || fillAt > stroke);
    }
    // The shorthand comes first so that the three longhands can override it. An empty string
    // stands for no marker.
    if (std::string v = read("marker"); !v.empty())
        state.MarkerStart = state.MarkerMid = state.MarkerEnd = v == "none" ? "" : v;
    if (std::string v = read("marker-start"); !v.empty())
        state.MarkerStart = v == "none" ? "" : v;
    if (std::string v = read("marker-mid"); !v.empty())
        state.MarkerMid = v == "none" ? "" : v;
    if (std::string v = read("marker-end"); !v.empty())
        state.MarkerEnd = v == "none" ? "" : v;
    if (std::string v = GetAttr(node, "space", ""); v == "preserve" || v == "default")
        state.PreserveSpace = v == "preserve";
    if (std::string v = read("mix-blend-mode"); !v.empty()) {
        static const char* const modes[] = {"multiply",   "screen",     "overlay",   "darken",
                                            "lighten",    "color-dodge", "color-burn", "hard-light",
                                            "soft-light", "difference", "exclusion", "hue",
                                            "saturation", "color",      "luminosity"};
        // Codes are table positions plus one, screen being 2; normal and unknown names leave the 0
        // set earlier.
        for (uint8_t i = 0; i < 15; ++i)
            if (v == modes[i])
                state.BlendMode = static_cast<uint8_t>(i + 1);
    }
    return state;
}
