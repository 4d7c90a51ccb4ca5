// The table pages of data/table.fixtures against headless Chromium's border boxes within 1 px
// (column edges are whole pixels there and here), and the pages of data/table-hit.fixtures
// against its elementFromPoint on a 10 px grid; tools/table-goldens/generate.py writes
// data/table-chromium.txt. Both sides use the square test font.

#include "Glimra.RenderTable.h"

#include "InlineFixture.h"
#include "LayoutChromium.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kData = "/tests/html/layout/data/";

// The document is given the container's address, so callers declare the container first and it is
// destroyed last.
std::unique_ptr<TGlimraDocument> loadPage(const TGlimraFixtureCase& fixture,
                                          TGlimraContainer& container, float width) {
    std::string html = fixture.Html;
    // The style goes before the last closing body tag. A fixture without one makes rfind return
    // npos, and insert then throws std::out_of_range.
    html.insert(html.rfind("</body>"), "<style>" + fixture.Css + "</style>");
    auto document = TGlimraDocument::CreateFromString(html, &container, "", "");
    document->Render(width);
    return document;
}

// "hits NAME" sections: per row of points (x = 5, 15, ...), the named element found.
std::map<std::string, std::vector<std::pair<float, std::vector<std::string>>>>
readHits(const std::string& path) {
    std::map<std::string, std::vector<std::pair<float, std::vector<std::string>>>> pages;
    std::istringstream in(TestSupport::ReadFile(path));
    // Points into the map at the section being read. Nodes of a std::map do not move when other
    // pages are added, so the pointer stays valid.
    std::vector<std::pair<float, std::vector<std::string>>>* current = nullptr;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string head;
        words >> head;
        if (head == "hits") {
            std::string name;
            words >> name;
            current = &pages[name];
        } else if (head == "row" && current) {
            float y = 0;
            words >> y;
            std::vector<std::string> ids;
            for (std::string id; words >> id;)
                ids.push_back(id);
            current->emplace_back(y, ids);
        } else {
            // Any other line, a blank one included, ends the section. Rows that belong to another
            // kind of section are therefore not added to the previous page.
            current = nullptr;
        }
    }
    return pages;
}

// Climbs from the hit element to the nearest one with an id, skipping text nodes. Without such an
// ancestor it gives the hit element's own tag name, and "-" if nothing was hit. The golden file
// has to name its points in the same way.
std::string namedOf(TGlimraElement* element) {
    for (TGlimraElement* step = element; step; step = step->Parent())
        if (!step->IsText() && !step->GetAttribute("id", "").empty())
            return step->GetAttribute("id", "");
    return element ? element->GetTagName() : "-";
}

} // namespace

TEST(GlimraRenderTableChromiumTest, BorderBoxesMatchChromium) {
    const std::string data = TestSupport::SourceDir() + kData;
    std::vector<TGlimraFixtureCase> fixtures = LoadGlimraFixtures(data + "table.fixtures");
    auto goldens = LayoutChromium::readGoldens(data + "table-chromium.txt");
    ASSERT_FALSE(fixtures.empty());
    for (const TGlimraFixtureCase& fixture : fixtures) {
        SCOPED_TRACE(fixture.Name);
        auto golden = goldens.find(fixture.Name);
        // ASSERT leaves the test function, so one missing golden also stops the fixtures after it.
        ASSERT_NE(golden, goldens.end()) << "no golden; run tools/table-goldens/generate.py";
        // Uses the viewport recorded with the golden, and lays the page out at that same width, so
        // sizes that depend on it agree on both sides.
        LayoutChromium::TSizedContainer<TSquareFontContainer> container(
            golden->second.ViewportWidth, golden->second.ViewportHeight);
        auto document = loadPage(fixture, container, golden->second.ViewportWidth);
        for (const LayoutChromium::TGoldenBox& want : golden->second.Boxes) {
            SCOPED_TRACE(want.Id);
            TGlimraElement* element = document->GetElementById(want.Id);
            ASSERT_NE(element, nullptr);
            const TGlimraRenderItem* box = element->FirstRenderItem();
            ASSERT_NE(box, nullptr);
            const TGlimraPosition border = LayoutChromium::BorderBox(*box);
            // The order must be that of want.Rect, since the two are compared index by index.
            const float got[4] = {border.x, border.y, border.width, border.height};
            const char* names[4] = {"x", "y", "width", "height"};
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(got[i], want.Rect[i], 1.0f) << names[i];
        }
    }
}

// Uses the same golden file as the border boxes, but reads just its "hits" sections. Those carry
// no viewport, so the page size is fixed here.
TEST(GlimraRenderTableChromiumTest, HitsMatchElementFromPoint) {
    const std::string data = TestSupport::SourceDir() + kData;
    std::vector<TGlimraFixtureCase> fixtures = LoadGlimraFixtures(data + "table-hit.fixtures");
    auto goldens = readHits(data + "table-chromium.txt");
    ASSERT_FALSE(fixtures.empty());
    for (const TGlimraFixtureCase& fixture : fixtures) {
        SCOPED_TRACE(fixture.Name);
        auto golden = goldens.find(fixture.Name);
        ASSERT_NE(golden, goldens.end()) << "no golden; run tools/table-goldens/generate.py";
        LayoutChromium::TSizedContainer<TSquareFontContainer> container(800, 457);
        auto document = loadPage(fixture, container, 800);
        TGlimraRenderItem* root = document->GetRenderRoot();
        ASSERT_NE(root, nullptr);
        for (const auto& [y, ids] : golden->second) {
            std::string ours, theirs;
            for (size_t i = 0; i < ids.size(); ++i) {
                // The id's index gives its x: the third one, i = 2, was sampled at 25. A missing
                // id in a row would shift the ones after it.
                const float x = 5 + 10 * float(i);
                // A whole row is joined before it is compared, so a failure prints both rows side
                // by side and shows where an edge is off.
                ours += namedOf(root->HitTest(x, y, x, y)) + " ";
                theirs += ids[i] + " ";
            }
            EXPECT_EQ(ours, theirs) << "row y = " << y;
        }
    }
}
