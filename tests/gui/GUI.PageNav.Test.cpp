// Page navigation offscreen: anchors to page numbers, the page keys with wrapping, one header
// height for every page, the link of the selected page, and the theme colour of the rules.
#include "GUI.PageNav.h"

#include "GUI.FormHtmlView.h"
#include "GUI.Platform.Qt.h"
#include "GUI.SharedStyle.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QVBoxLayout>

#include <set>
#include <string>

using namespace GUI::PageNav;
using TFormView = GUI::FormHtmlView::TGlimraHtmlView;

namespace {

// The second row serves two tests: its long description makes one page taller than the others, and
// the ampersand in its title shows whether the HTML is escaped.
const std::vector<TPageTableRow> kTable = {
    {"PAGE_APPEARANCE_SVG", "Short", "One line"},
    {"PAGE_DISCOVERY_SVG", "Tall & wide",
     "A description long enough to wrap over several lines in a narrow header, so that this "
     "page wants a taller header than the others do"},
    {"PAGE_EXPORT_SVG", "Third", "Also short"},
};

// Goes through QString so that UTF-8 text is converted by character and not by byte.
std::string upper(const std::string& text) {
    return QString::fromStdString(text).toUpper().toStdString();
}

} // namespace

TEST(GUIPageNavGui, PageIndexFromUrl) {
    const struct {
        const char* anchor;
        int32_t count;
        // The page number, or -1 if the anchor is refused. The prefix is matched with its case,
        // and only plain digits may follow: a sign, a blank, a trailing letter or an overflowing
        // number is refused. The number must be below the count, so 4 of 4 fails, and with no
        // pages even 0 does.
        int32_t index;
    } cases[] = {{"page:2", 4, 2},  {"page:0", 4, 0},  {"page:3", 4, 3},   {"page:4", 4, -1},
                 {"page:x", 4, -1}, {"PAGE:0", 4, -1}, {"page:", 4, -1},   {"page:-1", 4, -1},
                 {"page:+1", 4, -1}, {"page: 1", 4, -1}, {"page:1x", 4, -1},
                 {"page:99999999999999999999", 4, -1}, {"http://page:1", 4, -1}, {"page:0", 0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anchor);
        EXPECT_EQ(PageIndexFromUrl(c.anchor, c.count), c.index);
    }
}

TEST(GUIPageNavGui, PageKeysStepAndWrap) {
    constexpr uint32_t shift = 1, alt = 2, ctrl = 4;
    const struct {
        const char* name;
        uint16_t key;
        uint32_t state;
        int32_t from;
        // Equal to the starting page in the rows whose key must not turn the page.
        int32_t to;
    } cases[] = {
        {"Ctrl+Tab on the last", 9, ctrl, 3, 0},
        {"Ctrl+Shift+Tab on the first", 9, ctrl | shift, 0, 3},
        {"Ctrl+Tab", 9, ctrl, 1, 2},
        {"Ctrl+PageDown", 34, ctrl, 3, 0},
        {"Ctrl+PageUp", 33, ctrl, 0, 3},
        {"Tab alone", 9, 0, 1, 1},
        {"Ctrl+Alt+Tab", 9, ctrl | alt, 1, 1},
        {"Ctrl+Shift+PageUp", 33, ctrl | shift, 1, 1},
        {"Ctrl+Right", 39, ctrl, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t step = PageStepForKey(c.key, c.state);
        // A step of 0 means the key is not a page key. Otherwise the step wraps: from page 3 of 4
        // a step of 1 gives 4, which becomes 0, and from page 0 a step of -1 gives 3.
        EXPECT_EQ(step == 0 ? c.from : WrapIndex(c.from, step, 4), c.to);
        // Tells an ignored key from a step that happens to end on the same page; with four pages a
        // single step always changes the page.
        EXPECT_EQ(step == 0, c.from == c.to);
    }
    // With a single page, stepping back stays on it instead of giving a negative index.
    EXPECT_EQ(WrapIndex(0, -1, 1), 0);
}

TEST(GUIPageNavGui, HeaderKeepsTheTallestPagesHeight) {
    GuiTestSupport::Application();
    QWidget form;
    form.resize(500, 400);
    auto* navigation = new TFormView(&form);
    // Starts too narrow on purpose, as the header starts too low, so that SetupPages has to
    // enlarge both.
    navigation->resize(40, 200);
    auto* header = new TFormView(&form);
    header->resize(260, 20);
    const TPageInfos pages = MakePageInfos(kTable, upper);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1].Title, "TALL & WIDE");
    EXPECT_EQ(pages[1].Icon, "PAGE_DISCOVERY_SVG");

    SetupPages(navigation, header, pages, 2, nullptr);
    std::set<int32_t> heights;
    // Visits each page and collects the content heights. The set is sorted, so its last element is
    // the tallest, and the two short pages share one entry.
    for (int32_t index : {0, 1, 2}) {
        SelectPage(navigation, header, pages, index);
        heights.insert(header->ContentHeight());
    }
    ASSERT_EQ(heights.size(), 2u) << "the fixture needs pages of different heights";
    // The minimum comes from the tallest page and not from the one selected, so the header keeps
    // its height when the page changes.
    EXPECT_EQ(header->minimumHeight(), *heights.rbegin());
    // The pane is wide enough for every title in bold.
    EXPECT_GE(navigation->width(), navigation->PreferredContentWidth());
    EXPECT_GT(navigation->width(), 40);
}

TEST(GUIPageNavGui, OnlyTheSelectedLinkIsOnAndTitlesAreEscaped) {
    const TPageInfos pages = MakePageInfos(kTable, [](const std::string& text) { return text; });
    const std::string html = NavigationHtml(pages, 1);
    // The first and the last match are the same, so the class occurs at most once. Both would also
    // be equal with no match at all, which the next check rules out.
    EXPECT_EQ(html.find("class=\"on\""), html.rfind("class=\"on\""));
    EXPECT_NE(html.find("<a href=\"page:1\" class=\"on\">"), std::string::npos);
    EXPECT_NE(html.find("<a href=\"page:0\">"), std::string::npos);
    EXPECT_NE(html.find("<span>Tall &amp; wide</span>"), std::string::npos);
    EXPECT_EQ(html.find("Tall & wide"), std::string::npos);
    // An index of -1 selects no page, so none of the links may carry the class.
    const std::string all = NavigationHtml(pages, -1);
    for (const char* anchor : {"page:0", "page:1", "page:2"})
        EXPECT_NE(all.find("<a href=\"" + std::string(anchor) + "\" class=\"on\">"),
                  std::string::npos);
    // Icons come from the resources.
    EXPECT_NE(html.find("<svg"), std::string::npos);
}

TEST(GUIPageNavGui, RulesTakeTheThemeRuleColour) {
    GuiTestSupport::Application();
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    auto* box = new QFrame;
    box->setFrameShape(QFrame::Box);
    layout->addWidget(rule);
    layout->addWidget(box);
    // Noted before theming, because a box frame has to keep its colour while the horizontal line
    // is recoloured.
    const QColor before = box->palette().color(QPalette::WindowText);
    ThemeShapes(&form);
    // The test may run under a light or a dark palette, so the expected colour is chosen by the
    // same check the views use.
    const bool dark = GUI::FormHtmlView::IsDarkTheme(form.palette());
    EXPECT_EQ(rule->palette().color(QPalette::WindowText),
              QColor(dark ? "#525252" : "#D6D6D6"));
    EXPECT_EQ(box->palette().color(QPalette::WindowText), before);

    // The default margins depend on the style, so the test compares with the values from before: 5
    // more on the left and right, so 9 would become 14, and the top unchanged.
    const QMargins margins = layout->contentsMargins();
    AdjustPageSpacing(&form);
    EXPECT_EQ(layout->contentsMargins().left(), margins.left() + 5);
    EXPECT_EQ(layout->contentsMargins().right(), margins.right() + 5);
    EXPECT_EQ(layout->contentsMargins().top(), margins.top());
}
