/*
 * Renders a navigation pane and a page header as HTML and keeps the two in step as the page
 * changes. MakePageInfos turns a static table into translated pages, SetupPages measures and shows
 * them once, and SelectPage redraws both views for each later change. Links carry the anchor from
 * PageAnchor, which PageIndexFromUrl turns back into an index; PageStepForKey and WrapIndex do the
 * same job for the keyboard. No page state is kept here: the caller holds the pages and the
 * current index. The last two functions adjust ordinary Qt widgets around the pages.
 */
#include "GUI.PageNav.h"

#include "GUI.DialogBase.h"
#include "GUI.FormHtmlView.h"
#include "GUI.SharedStyle.h"

#include <QFrame>
#include <QLayout>

#include <algorithm>

namespace GUI::PageNav {

namespace {

constexpr int32_t kRuleColor = 15; // plain-bd

std::string pageSvg(const TPageInfo& page) {
    return GUI::SharedStyle::GetSvgResource(page.Icon);
}

} // namespace

// PageIndexFromUrl parses this format, so the two must change together.
std::string PageAnchor(int32_t index) {
    return "page:" + std::to_string(index);
}

const std::string& NavigationCss() {
    static const std::string css =
        "body{margin:0}.nav a{display:flex;align-items:center;gap:10px;padding:7px 10px;"
        "border-radius:5px;color:inherit;text-decoration:none}.nav a svg{display:block;"
        "width:18px;height:18px;flex:none;color:var(--system-accent)}.nav a:hover,.nav a.on{"
        "background:var(--chip)}.nav a.on{font-weight:600}.nav .navh{margin:14px 10px 4px;"
        "opacity:.7}.nav a.off{opacity:.5}.nav a.off:hover{background:none}";
    return css;
}

const std::string& HeaderCss() {
    static const std::string css =
        ".pageh{display:flex;align-items:center;gap:14px}.tile{width:40px;height:40px;"
        "flex:none;display:flex;align-items:center;justify-content:center;border-radius:8px;"
        "background:var(--plain-bg);border:1px solid var(--plain-bd)}.tile svg{display:block;"
        "width:24px;height:24px;color:var(--system-accent)}.pageh .title{margin-bottom:0}";
    return css;
}

// Titles are escaped, but the icon's SVG goes in as markup. A negative selected marks every link,
// which SetupPages needs for measuring.
std::string NavigationHtml(const TPageInfos& pages, int32_t selected) {
    std::string html = "<div class=\"nav\">";
    for (size_t i = 0; i < pages.size(); ++i) {
        const bool on = selected < 0 || int32_t(i) == selected;
        html += "<a href=\"" + PageAnchor(int32_t(i)) + "\"" + (on ? " class=\"on\"" : "") +
                ">" + pageSvg(pages[i]) + "<span>" +
                GUI::FormHtmlView::HtmlEscape(pages[i].Title) + "</span></a>";
    }
    return html + "</div>";
}

std::string HeaderHtml(const TPageInfo& page) {
    return "<div class=\"pageh\"><div class=\"tile\">" + pageSvg(page) +
           "</div><div><div class=\"title\">" + GUI::FormHtmlView::HtmlEscape(page.Title) +
           "</div><div class=\"dim\">" + GUI::FormHtmlView::HtmlEscape(page.Description) +
           "</div></div></div>";
}

// Texts are translated once, here; a later language change needs a new list.
TPageInfos MakePageInfos(const std::vector<TPageTableRow>& table,
                         const TTranslateFunction& translate) {
    TPageInfos pages;
    for (const TPageTableRow& row : table)
        pages.push_back({row.Icon, translate(row.Title), translate(row.Description)});
    return pages;
}

static void setHeader(TGlimraHtmlView* header, const TPageInfo& page) {
    header->SetPage(HeaderHtml(page), GUI::SharedStyle::PageCss() + HeaderCss());
}

void SetupPages(TGlimraHtmlView* navigation, TGlimraHtmlView* header, const TPageInfos& pages,
                int32_t startIndex, QWidget* focusControl) {
    // Every link bold, so the width fits whichever page is selected.
    navigation->SetPage(NavigationHtml(pages, -1), NavigationCss());
    // The pane only ever grows: a width already larger than the content needs is kept.
    navigation->setFixedWidth(std::max(navigation->width(), navigation->PreferredContentWidth()));
    int32_t tallest = 0;
    // Each page is put into the real header to measure it; with updates off, the user doesn't see
    // them flicker past.
    header->setUpdatesEnabled(false);
    for (const TPageInfo& page : pages) {
        setHeader(header, page);
        tallest = std::max(tallest, header->ContentHeight());
    }
    header->setUpdatesEnabled(true);
    // Must follow the measuring, which leaves all links marked and the last page in the header.
    // startIndex has to be a valid index, because SelectPage ignores others and that interim state
    // would remain.
    SelectPage(navigation, header, pages, startIndex);
    // Switching pages never changes the layout.
    header->setMinimumHeight(std::max(header->minimumHeight(), tallest));
    if (focusControl)
        focusControl->setFocus();
}

void SelectPage(TGlimraHtmlView* navigation, TGlimraHtmlView* header, const TPageInfos& pages,
                int32_t index) {
    if (index < 0 || index >= int32_t(pages.size()))
        return;
    navigation->SetPage(NavigationHtml(pages, index), NavigationCss());
    setHeader(header, pages[size_t(index)]);
}

// With pageCount 5, "page:3" gives 3, "page:007" and "page:" give -1, the first because 7 is
// beyond the last page. An anchor shorter than the prefix simply compares unequal.
int32_t PageIndexFromUrl(const std::string& anchor, int32_t pageCount) {
    static const std::string prefix = "page:";
    if (anchor.compare(0, prefix.size(), prefix) != 0)
        return -1;
    const std::string digits = anchor.substr(prefix.size());
    // Nine digits at most keep the number in range; longer ones are beyond any page count.
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    const int32_t index = std::stoi(digits);
    return index < pageCount ? index : -1;
}

// The shift state is compared as a whole, so a further modifier bit gives 0, as does
// Ctrl+Shift+PageDown.
int32_t PageStepForKey(uint16_t key, uint32_t shift) {
    constexpr uint32_t kShift = 1, kCtrl = 4;
    constexpr uint16_t kTab = 9, kPageUp = 33, kPageDown = 34;
    if (shift == kCtrl && (key == kTab || key == kPageDown))
        return 1;
    if ((shift == (kCtrl | kShift) && key == kTab) || (shift == kCtrl && key == kPageUp))
        return -1;
    return 0;
}

// Adding count keeps a step back from going negative: with 4 pages, index 0 and step -1 give (0 -
// 1 + 4) % 4 = 3, and index 3 with step 1 gives 0. This holds for an index within the pages and a
// step no lower than -count. A count below 1 returns 0 and avoids dividing by zero.
int32_t WrapIndex(int32_t index, int32_t step, int32_t count) {
    return count < 1 ? 0 : (index + step + count) % count;
}

// The colour is picked from the palette at the time of the call, so a theme change needs another
// call.
void ThemeShapes(QWidget* form) {
    const bool dark = GUI::FormHtmlView::IsDarkTheme(form->palette());
    const int32_t rgb = GUI::SharedStyle::ThemeColor(kRuleColor, dark);
    // Red sits in the lowest byte: 0x00C08040 means red 0x40, green 0x80, blue 0xC0.
    const QColor color(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    for (QFrame* frame : form->findChildren<QFrame*>()) {
        if (frame->frameShape() != QFrame::HLine)
            continue;
        // A plain line is drawn in WindowText; a raised or sunken one would use the palette's
        // light and dark shades instead.
        frame->setFrameShadow(QFrame::Plain);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::WindowText, color);
        palette.setColor(QPalette::Window, color);
        frame->setPalette(palette);
    }
}

// The room is added to what is there, so a second call widens it again; call it once per
// container.
void AdjustPageSpacing(QWidget* container) {
    const int32_t d = GUI::DialogBase::Scale(5, container);
    if (QLayout* layout = container->layout()) {
        // Only the margins change, as the layout would overrule geometry set on its children.
        QMargins margins = layout->contentsMargins();
        margins.setLeft(margins.left() + d);
        margins.setRight(margins.right() + d);
        layout->setContentsMargins(margins);
        return;
    }
    // Placed by hand: each control moves in from the left edge and stops d short of the right.
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setGeometry(child->x() + d, child->y(), std::max(0, child->width() - 2 * d),
                           child->height());
}

} // namespace GUI::PageNav
