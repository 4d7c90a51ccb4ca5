/*
 * Gathers the animation elements of an SVG document into m_animations and applies their values for
 * a given time. Elements are added first, then PrepareAnimations resolves their targets and base
 * values, and only then does ApplyAnimationTime have anything to evaluate. A null m_animations
 * means that nothing is animated, and the methods check for it before using the set.
 */
#include "Glimra.SvgRenderer.h"

#include <cctype>
#include <cstdio>

namespace {

// Inherited decides whether GetAnimationBaseValue may climb to the parent elements before it
// settles for Default.
struct TGlimraSvgPropertyDefault {
    const char* Name;
    bool Inherited;
    const char* Default;
};

// "color" takes its default from the renderer's current colour.
constexpr TGlimraSvgPropertyDefault kPropertyDefaults[] = {
    {"fill", true, "black"},         {"stroke", true, "none"},
    {"color", true, ""},             {"fill-opacity", true, "1"},
    {"stroke-opacity", true, "1"},   {"stroke-width", true, "1"},
    {"stroke-dashoffset", true, "0"}, {"stroke-miterlimit", true, "4"},
    {"font-size", true, "16"},       {"visibility", true, "visible"},
    {"opacity", false, "1"},         {"stop-opacity", false, "1"},
    {"stop-color", false, "black"},  {"flood-opacity", false, "1"},
    {"flood-color", false, "black"}, {"display", false, "inline"},
};

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

const TDOMElement* parentElement(const TDOMElement* node) {
    const TDOMNode* parent = node->Parent;
    return parent && parent->NodeKind == TDOMNode::kElement
               ? static_cast<const TDOMElement*>(parent)
               : nullptr;
}

} // namespace

// An href such as "#a" is stored as the id "a" and overrides the default target; the element is
// looked up later, in PrepareAnimations. An href without a leading "#" drops the animation.
void TGlimraSvgRendererBase::AddAnimationElement(const TDOMElement* element,
                                                 const TDOMElement* defaultTarget, uint8_t kind) {
    const std::string href = GetHref(element);
    std::string targetId;
    if (!href.empty()) {
        if (href.front() != '#')
            return;
        targetId = href.substr(1);
        defaultTarget = nullptr;
    }
    TGlimraSvgAnimSource source;
    source.Kind = kind;
    // fields and names are parallel arrays: entry i of one must match entry i of the other, and a
    // new attribute has to go into both at the same place.
    std::string* const fields[] = {
        &source.AttributeName, &source.Type,        &source.Values,    &source.From,
        &source.To,            &source.By,          &source.Dur,       &source.Begin,
        &source.End,           &source.RepeatCount, &source.RepeatDur, &source.Fill,
        &source.CalcMode,      &source.KeyTimes,    &source.KeySplines, &source.Additive,
        &source.Accumulate};
    const char* const names[] = {"attributeName", "type",      "values",     "from",
                                 "to",            "by",        "dur",        "begin",
                                 "end",           "repeatCount", "repeatDur", "fill",
                                 "calcMode",      "keyTimes",  "keySplines", "additive",
                                 "accumulate"};
    for (size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = GetAttr(element, names[i], "");
    if (!m_animations)
        m_animations = std::make_unique<TGlimraSvgAnimationSet>();
    m_animations->AddAnimation(defaultTarget, targetId, source);
}

void TGlimraSvgRendererBase::PrepareAnimations() {
    if (!m_animations)
        return;
    // This must run before Prepare, which gets its base values through the callback for the
    // elements bound here.
    for (const auto& animation : m_animations->Animations())
        if (!animation->TargetId.empty())
            animation->Element = FindById(animation->TargetId);
    m_animations->Prepare(
        [](std::string_view text, TGlimraWebColor& color) { return ParseColor(text, color); },
        [this](const TDOMNode* element, std::string_view name) {
            return GetAnimationBaseValue(static_cast<const TDOMElement*>(element), name);
        });
    // Without groups the set is released, so the later calls return early.
    if (m_animations->Groups().empty()) {
        m_animations.reset();
        return;
    }
    for (const auto& group : m_animations->Groups()) {
        const std::string& tag = static_cast<const TDOMElement*>(group->Element)->TagName;
        // The names are compared in lower case because the markup reader lower-cases tag names.
        if (tag == "stop" || tag == "lineargradient" || tag == "radialgradient" ||
            tag == "pattern")
            m_paintServersAnimated = true;
    }
    m_animationDirty = true;
}

// On each element a style declaration wins over the attribute. A missing value or "inherit" leads
// to the parent only for inherited properties: a path without its own values in a group with
// stroke-width 3 and opacity 0.5 gives "3" for stroke-width but "1" for opacity. A property
// outside the table is looked up on the element alone and may give empty text.
std::string TGlimraSvgRendererBase::GetAnimationBaseValue(const TDOMElement* element,
                                                          std::string_view name) const {
    const TGlimraSvgPropertyDefault* row = nullptr;
    for (const auto& candidate : kPropertyDefaults)
        if (equalsNoCase(candidate.Name, name))
            row = &candidate;
    for (const TDOMElement* node = element; node;) {
        std::string value = FindDeclaration(CollectDeclarations(node), name);
        if (value.empty())
            value = GetAttr(node, name, "");
        if (!value.empty() && !equalsNoCase(value, "inherit"))
            return value;
        node = row && row->Inherited ? parentElement(node) : nullptr;
    }
    if (!row)
        return {};
    if (equalsNoCase(name, "color")) {
        char text[32];
        std::snprintf(text, sizeof text, "rgb(%d,%d,%d)", m_currentColor.R, m_currentColor.G,
                      m_currentColor.B);
        return text;
    }
    return row->Default;
}

std::unique_ptr<TGlimraSvgAnimTimeline> TGlimraSvgRendererBase::CreateTimeline() const {
    return m_animations ? m_animations->CreateTimeline() : nullptr;
}

void TGlimraSvgRendererBase::ApplyAnimationTime() {
    if (!m_animations || !m_animationDirty)
        return;
    m_animationDirty = false;
    m_animations->SetTime(m_animationTime);
    // Gradients and patterns resolved at the earlier time would otherwise be painted again with
    // their old values.
    if (m_paintServersAnimated) {
        Gradients.reset();
        PatternCache.reset();
    }
    // Must follow SetTime, so that the root's style is computed at the new time.
    if (m_root && m_animations->IsAnimated(m_root))
        RootState = ComputeStyle(m_root, DefaultState);
}
