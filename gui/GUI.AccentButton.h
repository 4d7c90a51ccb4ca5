#pragma once
// The main window's speed button: it keeps a glyph number, so an action's own icon does not
// replace the glyph when the action changes.

#include <QToolButton>

#include <cstdint>

class QActionEvent;

class TSpeedButton : public QToolButton {
public:
    explicit TSpeedButton(QWidget* parent = nullptr) : QToolButton(parent) {}

    int32_t GlyphIndex() const { return m_glyphIndex; }
    // A new value goes onto the button at once (-1 removes the glyph).
    void SetGlyphIndex(int32_t value);

protected:
    void actionEvent(QActionEvent* event) override;

private:
    int32_t m_glyphIndex = -1;
};
