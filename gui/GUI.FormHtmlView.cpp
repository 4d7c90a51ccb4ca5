#include "GUI.FormHtmlView.h"

#include "GUI.PixelDensity.h"
#include "GUI.Platform.Qt.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"

#include <QApplication>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr TColor clWindowText = TColor(0x80000008);
constexpr TColor clBtnFace = TColor(0x8000000F);
constexpr TColor clGrayText = TColor(0x80000011);
constexpr TColor clBtnText = TColor(0x80000012);

int32_t channel(TColor rgb, int shift) {
    return (rgb >> shift) & 0xFF;
}

} // namespace

namespace GUI::FormHtmlView {

std::string ColorToHtml(TColor color, const QPalette& palette) {
    const TColor rgb = GUI::Platform::Qt::ColorToRGB(color, palette);
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", unsigned(channel(rgb, 0)),
                  unsigned(channel(rgb, 8)), unsigned(channel(rgb, 16)));
    return text;
}

std::string ColorToHtml(TColor color) {
    return ColorToHtml(color, QApplication::palette());
}

bool IsDarkTheme(const QPalette& palette) {
    const TColor rgb = GUI::Platform::Qt::ColorToRGB(clBtnFace, palette);
    return 299 * channel(rgb, 0) + 587 * channel(rgb, 8) + 114 * channel(rgb, 16) < 128000;
}

bool IsDarkTheme() {
    return IsDarkTheme(QApplication::palette());
}

TGlimraHtmlView::TGlimraHtmlView(QWidget* parent)
    : ::TGlimraHtmlView(parent), m_fontColor(GUI::Platform::Qt::clDefault) {
    setFocusPolicy(::Qt::ClickFocus);
    SetBorderStyle(bsNone);
    SetColor(GUI::Platform::Qt::clDefault);
    // "@NAME" pictures are the program's own resources.
    Core()->Container()->FindResource = GUI::SharedStyle::ReadResource;
}

float TGlimraHtmlView::GetScale() {
    return m_pixelsPerInch > 0 ? float(m_pixelsPerInch) / 96 : ::TGlimraHtmlView::GetScale();
}

void TGlimraHtmlView::SetPixelsPerInch(int32_t pixelsPerInch) {
    if (pixelsPerInch == m_pixelsPerInch)
        return;
    m_pixelsPerInch = pixelsPerInch;
    m_core->Resize();
    if (m_isPage && m_pageScale != GetScale()) {
        if (m_captionWidth >= 0)
            captionPage();
        else
            SetPage(m_pageFragment, m_pageCss);
    }
}

std::string TGlimraHtmlView::bodyStyle() {
    const QFont f = font();
    int32_t px = f.pixelSize() > 0 ? int32_t(std::nearbyint(float(f.pixelSize()) / GetScale()))
                                   : int32_t(std::nearbyint(f.pointSizeF() * 96 / 72));
    if (px == 0)
        px = 12;
    return "font:" + std::to_string(px) + "px " + GUI::SharedStyle::FontFamilyCss(f) +
           ";color:" + ColorToHtml(clBtnText, palette());
}

void TGlimraHtmlView::SetPage(const std::string& fragment, const std::string& extraCss) {
    const std::string html = "<!DOCTYPE html><html><head><style>" + GUI::SharedStyle::SharedCss() +
                             extraCss + "body{" + bodyStyle() + "}</style></head><body>" +
                             fragment + "</body></html>";
    SetColorScheme(IsDarkTheme(palette()) ? csDark : csLight);
    ::TGlimraHtmlView::SetHtml(html, "");
    m_lineKey.clear();
    AdjustHeight();
    m_pageFragment = fragment;
    m_pageCss = extraCss;
    m_pageScale = GetScale();
    m_isPage = true;
}

void TGlimraHtmlView::SetHtml(const std::string& html, const std::string& baseUrl) {
    m_isPage = false;
    m_lineKey.clear();
    m_captionWidth = -1;
    ::TGlimraHtmlView::SetHtml(html, baseUrl);
}

void TGlimraHtmlView::SetLine(const std::vector<TStatusPart>& items, const std::string& extraCss) {
    std::string key = bodyStyle();
    for (const TStatusPart& item : items)
        key += "|" + item.Id + " " + item.Cls + " " + item.Href;
    TGlimraDocument* document = GetDocument();
    if (document && key == m_lineKey && m_lineHtml.size() == items.size()) {
        bool heightChanged = false;
        document->BeginUpdate();
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].Html == m_lineHtml[i])
                continue;
            TGlimraElement* element = document->GetElementById(items[i].Id);
            if (!element) {
                m_lineKey.clear();
                break;
            }
            document->SetElementHtml(element, items[i].Html);
            m_lineHtml[i] = items[i].Html;
            heightChanged = heightChanged || !items[i].FixedSize;
        }
        document->EndUpdate();
        if (!m_lineKey.empty()) {
            if (heightChanged)
                AdjustHeight();
            return;
        }
    }
    m_lineHtml.clear();
    std::string line;
    for (const TStatusPart& item : items) {
        m_lineHtml.push_back(item.Html);
        if (item.Href.empty())
            line +=
                "<span id=\"" + item.Id + "\" class=\"" + item.Cls + "\">" + item.Html + "</span>";
        else
            line += "<a id=\"" + item.Id + "\" class=\"" + item.Cls + "\" href=\"" + item.Href +
                    "\">" + item.Html + "</a>";
    }
    SetPage("<div class=\"line\">" + line + "</div>", extraCss);
    m_lineKey = key;
}

int32_t TGlimraHtmlView::ContentHeight() {
    TGlimraDocument* document = GetDocument();
    m_heightWidth = width();
    if (!document)
        return 0;
    const float s = m_core->ViewScale();
    document->Render(std::nearbyint(float(width()) / s));
    return int32_t(std::ceil(s * document->GetContentHeight()));
}

void TGlimraHtmlView::AdjustHeight() {
    if (!GetDocument())
        return;
    m_contentHeight = ContentHeight();
    if (m_autoSize)
        updateGeometry();
    if (height() != m_contentHeight)
        resize(width(), m_contentHeight);
}

QSize TGlimraHtmlView::sizeHint() const {
    if (!m_autoSize)
        return ::TGlimraHtmlView::sizeHint();
    return QSize(0, m_contentHeight); // no preferred width
}

void TGlimraHtmlView::SetAutoSize(bool value) {
    if (value == m_autoSize)
        return;
    m_autoSize = value;
    setSizePolicy(sizePolicy().horizontalPolicy(),
                  value ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    AdjustHeight();
}

int32_t TGlimraHtmlView::PreferredContentWidth() {
    TGlimraDocument* document = GetDocument();
    if (!document)
        return 0;
    const float s = m_core->ViewScale();
    int32_t available = width();
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        available = std::max(available, screen->availableGeometry().width());
    const float needed = document->MeasureWidth(std::nearbyint(float(available) / s));
    const int32_t result = int32_t(std::ceil(needed * s));
    document->Render(std::nearbyint(float(width()) / s));
    update();
    return result;
}

void TGlimraHtmlView::SetCaption(const std::string& caption) {
    if (caption == m_caption)
        return;
    m_caption = caption;
    captionPage();
}

void TGlimraHtmlView::SetAlignment(TAlignment alignment) {
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    captionPage();
}

void TGlimraHtmlView::SetFontColor(TColor color) {
    if (color == m_fontColor)
        return;
    m_fontColor = color;
    captionPage();
}

void TGlimraHtmlView::captionPage() {
    if (m_caption.empty()) {
        if (m_captionWidth >= 0) {
            m_captionWidth = -1;
            SetPage("", "body{margin:0;padding:0}");
        }
        return;
    }
    const QPalette& colors = palette();
    bool hasColor = false;
    TColor rgb = 0;
    if (isEnabled() && m_fontColor != clGrayText) {
        if (m_fontColor != GUI::Platform::Qt::clDefault && m_fontColor != clWindowText) {
            hasColor = true;
            rgb = GUI::Platform::Qt::ColorToRGB(m_fontColor, colors);
        }
    } else {
        const TColor text = GUI::Platform::Qt::ColorToRGB(clBtnText, colors);
        const TColor face = GUI::Platform::Qt::ColorToRGB(clBtnFace, colors);
        hasColor = true;
        for (int shift : {0, 8, 16})
            rgb |= ((channel(text, shift) + channel(face, shift)) / 2) << shift;
    }
    const QFont f = font();
    std::string style = "margin:0;text-align:";
    style += m_alignment == taRightJustify ? "right" : m_alignment == taCenter ? "center" : "left";
    if (hasColor)
        style += ";color:" + ColorToHtml(rgb, colors);
    if (f.bold())
        style += ";font-weight:bold";
    if (f.italic())
        style += ";font-style:italic";
    if (f.underline() || f.strikeOut()) {
        style += ";text-decoration:";
        if (f.underline())
            style += " underline";
        if (f.strikeOut())
            style += " line-through";
    }
    m_captionWidth = width(); // before the load, whose height change resizes
    SetPage("<p>" + TextToHtml(m_caption) + "</p>", "body{margin:0;padding:0}p{" + style + "}");
}

void TGlimraHtmlView::resizeEvent(QResizeEvent* event) {
    ::TGlimraHtmlView::resizeEvent(event);
    if (m_captionWidth >= 0) {
        if (width() != m_captionWidth)
            captionPage();
    } else if (width() != m_heightWidth && GetDocument()) {
        AdjustHeight();
    }
}

void TGlimraHtmlView::wheelEvent(QWheelEvent* event) {
    event->accept(); // the form view neither scrolls nor zooms
}

void TGlimraHtmlView::showEvent(QShowEvent* event) {
    ::TGlimraHtmlView::showEvent(event);
    GUI::PixelDensity::Watch(this);
}

void TGlimraHtmlView::changeEvent(QEvent* event) {
    ::TGlimraHtmlView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        captionPage();
}

} // namespace GUI::FormHtmlView
