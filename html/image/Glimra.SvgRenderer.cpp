/*
 * Supplies do-nothing defaults for drawing operations a back end may leave out, and the attribute
 * lookup that puts animated values before written ones.
 */
#include "Glimra.SvgRenderer.h"

void TGlimraSvgRendererBase::PaintTextRun(const std::string&, float, float,
                                          const TGlimraSvgState&) {}

// Forwards virtually, so a back end overriding just PaintTextRun still receives these runs.
void TGlimraSvgRendererBase::DrawTextRun(const std::string& text, float x, float y,
                                         const TGlimraSvgState& state) {
    PaintTextRun(text, x, y, state);
}

void TGlimraSvgRendererBase::DrawImage(const std::string&, float, float, float, float) {}

void TGlimraSvgRendererBase::ReleaseResources() {}

std::string TGlimraSvgRendererBase::GetAttr(const TDOMElement* node, std::string_view name,
                                            std::string_view defaultValue) const {
    if (!node)
        return std::string(defaultValue);
    // A successful lookup wins even with an empty string; defaultValue is not applied then.
    if (std::string animated;
        m_animations && m_animations->GetAnimatedValue(node, name, animated))
        return animated;
    const std::string& value = node->GetAttribute(name);
    // An empty attribute, such as x="", also yields defaultValue.
    return value.empty() ? std::string(defaultValue) : value;
}
