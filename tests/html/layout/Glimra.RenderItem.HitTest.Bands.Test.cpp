// Hit tests, text-box searches and nearest-text searches that pass over boxes by their extents
// give what a walk of every box gives: on every fixture page and on generated pages of
// positioned, transformed, scrolled, floated and overflowing boxes and tables, before and after
// scrolling every scroll view.

#include "Glimra.RenderItem.h"

#include "GlimraFakeContainer.h"
#include "GlimraFixture.h"
#include "InlineFixture.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs the same point searches twice over one laid-out document, with the bands switched on and
// then off, and compares the answers as text. Pages come from the fixture files and from a seeded
// generator, and both go through expectSameAnswers, which renders, scrolls, draws and only then
// searches. The last test instead looks for one known word that lies outside its box's rows. The
// bands switch is shared by the whole program, so code that turns it off turns it on again before
// it returns.
std::string nameOf(const TGlimraElement* element) {
    char text[32];
    // The address is enough of a name because both walks search the same document. Equal text
    // means the same element, and a null result prints alike in both.
    std::snprintf(text, sizeof text, " %p", static_cast<const void*>(element));
    return text;
}

// Every answer at a grid of points over the page and a little beyond, one line per point.
std::string answers(TGlimraRenderItem& root, float width, float height, float step, bool bands) {
    Glimra::RenderItem::SetHitTestBands(bands);
    // Refuses every div, so that answers come from further down or further back.
    const TGlimraHitFilter noDivs = [](TGlimraRenderItem& box) {
        // Returning false refuses the box, which makes the search go on past it.
        return box.Element->GetTagName() != "div";
    };
    std::string out;
    // Rows lie three quarters of a step apart: a step of 25 gives columns 25 px and rows 18.75 px
    // apart, both starting at -20.
    for (float y = -20; y < height + 20; y += step * 0.75f)
        for (float x = -20; x < width + 20; x += step) {
            char point[48];
            std::snprintf(point, sizeof point, "%g,%g", x, y);
            out += point + nameOf(root.HitTest(x, y, x, y)) +
                   nameOf(root.HitTest(x, y, x, y, noDivs)) + nameOf(root.HitTestBox(x, y)) +
                   nameOf(root.NearestText(x, y)) + "\n";
        }
    Glimra::RenderItem::SetHitTestBands(true);
    return out;
}

// Walks the whole tree, parents before children, so nested scroll views move as well. A dy of 0
// asks for no movement.
void scrollAll(TGlimraRenderItem& box, float dy) {
    if (TGlimraScrollView* view = box.ScrollView()) {
        view->ScrollByY(dy);
        view->ScrollByX(dy / 3);
    }
    for (auto& child : box.Children)
        scrollAll(*child, dy);
}

// Lays the page out and paints it (painting leaves the sticky offsets hit tests use), then
// compares both walks, also after scrolling every scroll view without a new layout.
void expectSameAnswers(const std::string& html, float width, float step, float maxHeight) {
    TGlimraFakeContainer container;
    auto document = TGlimraDocument::CreateFromString(html, &container, "", "");
    document->Render(width);
    TGlimraRenderItem* root = document->GetRenderRoot();
    ASSERT_NE(root, nullptr);
    // Caps the sampled height, so a very long page is searched and painted only in its top part.
    const float height = std::min(root->OuterHeight(), maxHeight);
    // The first pass scrolls by nothing and tests the page as laid out. The second asks for a
    // distance far longer than the pages.
    for (float scroll : {0.0f, 1e6f}) {
        SCOPED_TRACE(scroll);
        scrollAll(*root, scroll);
        // Has to come after the scrolling and before the searches, since painting updates state
        // that they read.
        document->Draw(0, 0, 0, {0, 0, width, height});
        // The two calls may be evaluated in either order. Each sets the switch for itself, so the
        // order does not matter.
        EXPECT_EQ(answers(*root, width, height, step, true),
                  answers(*root, width, height, step, false));
    }
}

// Styles the generated boxes choose from.
const char* const kStyles[] = {
    "",
    "",
    "height:12px",
    "margin-top:-30px",
    "margin-bottom:-25px;height:5px",
    "float:left;width:40px;height:30px",
    "float:right;width:25%",
    "position:relative;top:15px;left:-6px",
    "position:absolute;top:20px;left:30px;width:50px;height:40px",
    "position:absolute;z-index:-1;top:0;width:80px",
    "position:fixed;bottom:0;left:10px;width:60px;height:15px",
    "position:sticky;top:0",
    "transform:rotate(30deg)",
    "transform:scale(0)",
    "transform:translate(5px, 40px)",
    "overflow:hidden;height:25px",
    "overflow:auto;height:30px",
    "overflow-x:scroll",
    "overflow-x:scroll;height:20px",
    "height:0",
    "display:inline;overflow:hidden",
    "display:inline-block;width:60px",
    "display:flex",
    "display:none",
    "visibility:hidden",
    "opacity:0.5",
    "outline:2px solid",
    "display:list-item",
    "line-height:40px",
    "font-size:0",
    "padding:8px;border:3px solid",
    "white-space:nowrap;width:30px",
};

// The lone blank makes text of white space only, and the long word cannot wrap, so it spills out
// of narrow boxes.
const char* const kTexts[] = {"word and more words", "x", "a<br>b<br>c", " ",
                              "longerwordthatspillsout", "two words"};

// Builds random nested markup from a seed. The same seed repeats a page with the same standard
// library, though another library's distribution may pick differently. Every choice draws from one
// generator, so adding or reordering a pick changes everything after it.
class TPageMaker {
public:
    explicit TPageMaker(uint32_t seed) : m_random(seed) {}

    std::string Page() {
        std::string html = "<!DOCTYPE html><body style='margin:0'>";
        // Elements and table cells each take one from this budget, which bounds the page although
        // the nesting is random.
        m_budget = 120;
        while (m_budget > 0)
            element(html, 0);
        return html + "</body>";
    }

private:
    // Gives 0 to count - 1, both included. count must be at least 1, as 0 would wrap around to a
    // huge upper bound.
    size_t pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(m_random); }

    // The empty style stands twice in the list, so a plain box comes up 2 times in 32.
    const char* style() { return kStyles[pick(std::size(kStyles))]; }

    void text(std::string& html) { html += kTexts[pick(std::size(kTexts))]; }

    void table(std::string& html, int depth) {
        html += "<table style='";
        html += style();
        html += "'>";
        const size_t rows = 1 + pick(40);
        // The budget is checked per row, not per cell, so a started row is finished and the budget
        // may drop below zero. That is why the tests on it compare with > 0 and <= 0.
        for (size_t r = 0; r < rows && m_budget > 0; ++r) {
            html += "<tr>";
            for (size_t c = 1 + pick(4); c > 0; --c) {
                --m_budget;
                // The second pick is made only when the first fails: 1 cell in 6 gets a rowspan, 5
                // in 36 a colspan. A rowspan in the last rows reaches past the end of the table.
                html += pick(6) == 0 ? "<td rowspan=3 style='" : pick(6) == 0 ? "<td colspan=2 style='" : "<td style='";
                html += style();
                html += "'>";
                if (pick(3) == 0)
                    element(html, depth + 1);
                else
                    text(html);
                html += "</td>";
            }
            html += "</tr>";
        }
        html += "</table>";
    }

    void element(std::string& html, int depth) {
        --m_budget;
        // 0 makes a table, 1 and 2 text only, 3 to 8 one to four children, and 9 makes 40 to 79.
        // At depth 6 a 0 falls through to the text branch.
        const size_t shape = pick(10);
        if (shape == 0 && depth < 6) {
            table(html, depth);
            return;
        }
        // span, div and p are equally likely, at one in three. HTML closes an open p at a div or
        // another p, so the parsed tree can be flatter than depth suggests.
        const char* tag = pick(3) == 0 ? "span" : pick(2) ? "div" : "p";
        html += std::string("<") + tag + " style='" + style() + "'>";
        if (depth >= 6 || shape < 3 || m_budget <= 0) {
            text(html);
        } else {
            // Now and then many children, so that their bands are used.
            const size_t children = shape == 9 ? 40 + pick(40) : 1 + pick(4);
            // Text costs no budget, but each child element does, so a long list of children may be
            // cut short here.
            for (size_t i = 0; i < children && m_budget > 0; ++i)
                if (pick(4) == 0)
                    text(html);
                else
                    element(html, depth + 1);
        }
        html += std::string("</") + tag + ">";
    }

    std::mt19937 m_random;
    int m_budget = 0;
};

} // namespace

TEST(GlimraRenderHitTestBandsTest, FixturePagesGiveTheAnswersOfTheFullWalk) {
    const std::filesystem::path data = TestSupport::SourceDir() + "/tests/html/layout/data";
    size_t pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        if (entry.path().extension() != ".fixtures")
            continue;
        for (const TGlimraFixtureCase& fixture : LoadGlimraFixtures(entry.path().string())) {
            SCOPED_TRACE(entry.path().filename().string() + " " + fixture.Name);
            std::string html = fixture.Html;
            const size_t end = html.rfind("</body>");
            // The fixture's rules go in just before the closing body tag, or at the end of the
            // page if it has none.
            html.insert(end == std::string::npos ? html.size() : end,
                        "<style>" + fixture.Css + "</style>");
            expectSameAnswers(html, 800, 13.25f, 1500);
            ++pages;
        }
    }
    // Keeps the test from passing with nothing compared, for instance if the fixture files were
    // renamed.
    EXPECT_GT(pages, 50u);
}

TEST(GlimraRenderHitTestBandsTest, GeneratedPagesGiveTheAnswersOfTheFullWalk) {
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        // 16 pages of 400 px are sampled down to at most 600 px. A failure names its seed, which
        // is enough to build the page again.
        expectSameAnswers(TPageMaker(seed).Page(), 400, 25, 600);
    }
}

// Content that reaches past its box's rows is painted when only it meets the clip, and is found
// by the text searches, with or without the bands.
TEST(GlimraRenderHitTestBandsTest, ExtentsCoverContentOutsideItsBoxesRows) {
    struct TCase {
        const char* name;
        std::string html;
        bool scroll; // scrolls the word's scroll view down without a new layout
    };
    std::string rows;
    // The many rows give the table enough children for the bands to come into play.
    for (int i = 0; i < 40; ++i)
        rows += "<tr><td>r</td></tr>";
    const TCase cases[] = {
        {"a cell's content below its row, past the table",
         "<table style='border-spacing:0'>" + rows +
             "<tr><td><div style='height:0'><div style='margin-top:100px'>deep</div></div>"
             "</td></tr></table>",
         false},
        {"a cell's content above its row, past the table",
         "<div style='height:300px'></div><table style='border-spacing:0'>" + rows +
             "<tr><td><div style='margin-top:-600px'>deep</div></td></tr></table>",
         false},
        {"an inline-block taller than the line in an inline box that has overflow hidden",
         "<p>a <span style='overflow:hidden'>b <span style='display:inline-block;"
         "vertical-align:top;padding-top:200px'>deep</span></span></p>",
         false},
        {"content of a box that scrolls across, scrolled down without a new layout",
         "<div style='margin-top:250px;overflow-x:scroll;height:20px'>deep " +
             std::string(30, 'x') + "<div style='height:300px'></div></div>",
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TInlinePage page(c.html, 300);
        TGlimraRenderItem* root = page.Document->GetRenderRoot();
        ASSERT_NE(root, nullptr);
        page.Document->Draw(0, 0, 0, {0, 0, 300, 600}); // works the extents out
        float scrolled = 0;
        // Climbs from the word's run through its ancestors. Without c.scroll the condition fails
        // at once and nothing moves.
        for (TGlimraRenderItem* box = &page.Run("deep"); c.scroll && box; box = box->Parent)
            if (TGlimraScrollView* view = box->ScrollView())
                scrolled += view->ScrollByY(200);
        // The total must be exactly 200, because y below is corrected by it.
        EXPECT_EQ(scrolled, c.scroll ? 200 : 0);
        TGlimraElement* deep = page.Word("deep");
        const TGlimraPosition at = page.At("deep");
        // The position comes from the layout, which scrolling leaves alone, so the scrolled
        // distance is taken off. A word centred at 300 is looked for at 100 after a 200 px scroll.
        const float x = at.x + 1, y = at.y + at.height / 2 - scrolled;
        page.Container.Drawn.clear();
        // The clip is a 2 px strip through the middle of the word. A box skipped by its own rows
        // instead of its content's extent would leave the word undrawn.
        page.Document->Draw(0, 0, 0, {0, y - 1, 300, 2});
        bool drawn = false;
        for (const auto& text : page.Container.Drawn)
            drawn = drawn || text.Text == "deep";
        EXPECT_TRUE(drawn);
        for (bool bands : {true, false}) {
            Glimra::RenderItem::SetHitTestBands(bands);
            EXPECT_EQ(root->HitTestBox(x, y), deep) << bands;
            EXPECT_EQ(root->NearestText(x, y), deep) << bands;
        }
        // Later cases and tests expect the bands on. The expectations above do not return early,
        // so this line is reached.
        Glimra::RenderItem::SetHitTestBands(true);
    }
}
