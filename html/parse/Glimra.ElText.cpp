#include "Glimra.ElText.h"

namespace {

std::string escaped(std::string_view text) {
    std::string result;
    for (char code : text) {
        if (code == '\n')
            result += "\\n";
        else if (code == '\r')
            result += "\\r";
        else if (code == '\t')
            result += "\\t";
        else
            result += code;
    }
    return result;
}

} // namespace

TGlimraElText::TGlimraElText(std::string_view text, TGlimraDocument* document)
    : TGlimraElement(document), Text(text) {
    m_css.display = cdInlineText;
}

void TGlimraElText::ComputeStyle(bool) {
    if (!m_parent)
        return;
    const TGlimraCssProperties& parent = m_parent->Css();
    m_css.cursor = parent.cursor;
    m_css.listStyleType = parent.listStyleType;
    m_css.position = parent.position == cpRelative ? cpRelative : cpStatic;
    m_css.display = cdInlineText;
}

std::string TGlimraElText::GetDebugName() const { return "text: \"" + escaped(Text) + "\""; }

std::string TGlimraElSpace::GetDebugName() const { return "space: \"" + escaped(Text) + "\""; }
