#pragma once
// Tabbed dialogs without tabs: a navigation pane of page links and a page header, both small
// HTML documents, with page selection from link clicks and Ctrl(+Shift)+Tab, the theme colour
// of the dialog's rules and a little more room around each page. GUI thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace GUI::FormHtmlView {
class TGlimraHtmlView;
}

struct TPageInfo {
    std::string Icon; // the name of an SVG resource, such as "PAGE_APPEARANCE_SVG"
    std::string Title;
    std::string Description;
};
using TPageInfos = std::vector<TPageInfo>;

// One row of a dialog's static page table, in English.
struct TPageTableRow {
    const char* Icon;
    const char* Title;
    const char* Description;
};

namespace GUI::PageNav {

using TTranslateFunction = std::function<std::string(const std::string&)>;
using GUI::FormHtmlView::TGlimraHtmlView;

// The navigation link of page Index: "page:" and the index in decimal.
std::string PageAnchor(int32_t index);
// The navigation pane's fragment with page Selected marked "on" (-1: every page).
std::string NavigationHtml(const TPageInfos& pages, int32_t selected);
const std::string& NavigationCss();
std::string HeaderHtml(const TPageInfo& page);
const std::string& HeaderCss();

TPageInfos MakePageInfos(const std::vector<TPageTableRow>& table,
                         const TTranslateFunction& translate);
// Sizes the navigation pane for any selection and the header for the tallest page, selects
// StartIndex and focuses FocusControl when given.
void SetupPages(TGlimraHtmlView* navigation, TGlimraHtmlView* header, const TPageInfos& pages,
                int32_t startIndex, QWidget* focusControl);
// Nothing for an index outside the pages.
void SelectPage(TGlimraHtmlView* navigation, TGlimraHtmlView* header, const TPageInfos& pages,
                int32_t index);
// The page of a "page:<n>" anchor (exact case, decimal digits only) when it lies in
// 0 .. PageCount - 1; else -1.
int32_t PageIndexFromUrl(const std::string& anchor, int32_t pageCount);
// +1 for Ctrl+Tab and Ctrl+PageDown, -1 for Ctrl+Shift+Tab and Ctrl+PageUp, 0 for the rest.
// Key is a virtual-key code, Shift the LCL shift state bits.
int32_t PageStepForKey(uint16_t key, uint32_t shift);
int32_t WrapIndex(int32_t index, int32_t step, int32_t count);
// Every horizontal rule of the form (a QFrame of shape HLine) takes the theme's rule colour.
void ThemeShapes(QWidget* form);
// Gives each control on the container 5 pixels (at 96 dpi) more room on both sides.
void AdjustPageSpacing(QWidget* container);

} // namespace GUI::PageNav
