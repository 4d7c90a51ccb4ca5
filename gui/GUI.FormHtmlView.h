#pragma once
// The GUI's HTML view on forms: whole pages around a fragment with the shared style sheet and
// the form's font and colours, HTML labels showing their caption, growing to the content's
// height, and a line of items (the status line) updated in place. Also the colour helpers.
// GUI thread only.

#include "GUI.FormHtmlView.Text.h"
#include "GUI.SharedStyle.h"
#include "Arborix.Types.h"
#include "Glimra.HtmlView.h"

#include <QFont>
#include <QPalette>

#include <string>
#include <vector>

namespace GUI::FormHtmlView {

// "#RRGGBB" (upper case) of the colour; system colours resolve through the palette.
std::string ColorToHtml(TColor color, const QPalette& palette);
std::string ColorToHtml(TColor color);
// 299 r + 587 g + 114 b of the button face below 128000.
bool IsDarkTheme(const QPalette& palette);
bool IsDarkTheme();

// The form view; the engine's view of the same name is its parent.
class TGlimraHtmlView : public ::TGlimraHtmlView {
public:
    // No border, not a tab stop, the parent's colour.
    explicit TGlimraHtmlView(QWidget* parent = nullptr);

    // Loads "<!DOCTYPE html>..." with the theme variables, the extra CSS and the body's font and
    // colour around the fragment, then fits the height.
    void SetPage(const std::string& fragment, const std::string& extraCss);
    // The items as one line; when only their contents changed, the changed elements alone get
    // new content (no reload).
    void SetLine(const std::vector<TStatusPart>& items, const std::string& extraCss);
    // Fits the height to the content (only with a document).
    void AdjustHeight();
    // The pixels the content needs with up to the wider of the client and the desktop work
    // area; the page is then laid out at the client width again.
    int32_t PreferredContentWidth();
    // A raw HTML text (the message box); forgets the page and the line.
    void SetHtml(const std::string& html, const std::string& baseUrl);

    const std::string& Caption() const { return m_caption; }
    void SetCaption(const std::string& caption);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    // The LCL font colour: clDefault and clWindowText give no colour rule.
    TColor FontColor() const { return m_fontColor; }
    void SetFontColor(TColor color);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    // The pixels per inch handed down by the form's scaling; a page built at another scale is
    // built again.
    void SetPixelsPerInch(int32_t pixelsPerInch);
    float GetScale() override;
    bool IsPage() const { return m_isPage; }
    // Content height in device pixels at the client width.
    int32_t ContentHeight();

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Its window's pixel density changes reach the view from now on.
    void showEvent(QShowEvent* event) override;

private:
    std::string bodyStyle();
    void captionPage();

    std::string m_caption;
    TAlignment m_alignment = taLeftJustify;
    TColor m_fontColor;
    bool m_autoSize = false;
    std::string m_pageFragment, m_pageCss;
    float m_pageScale = 0;
    bool m_isPage = false;
    int32_t m_captionWidth = -1; // -1: no caption page
    int32_t m_heightWidth = -1;
    int32_t m_pixelsPerInch = 0;
    int32_t m_contentHeight = 0;
    std::string m_lineKey;
    std::vector<std::string> m_lineHtml;
};

} // namespace GUI::FormHtmlView
