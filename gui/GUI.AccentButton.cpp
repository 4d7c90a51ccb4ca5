/*
 * Keeps a glyph number on a tool button and puts that glyph back after QToolButton has handled an
 * action event.
 */
#include "GUI.AccentButton.h"

#include "GUI.AccentGlyphs.h"

#include <QActionEvent>

void TSpeedButton::SetGlyphIndex(int32_t value) {
    if (value == m_glyphIndex)
        return;
    m_glyphIndex = value;
    GUI::AccentGlyphs::SetButtonGlyph(this, value);
}

void TSpeedButton::actionEvent(QActionEvent* event) {
    QToolButton::actionEvent(event);
    if (m_glyphIndex >= 0)
        GUI::AccentGlyphs::SetButtonGlyph(this, m_glyphIndex);
}
