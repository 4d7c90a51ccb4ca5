// The pages of data/hit.fixtures hit-tested on a 10 px grid against what headless Chromium's
// elementFromPoint finds on the same pages (tools/layout-goldens/generate.py writes the "hits"
// sections of data/layout-chromium.txt).

#include "Glimra.RenderItem.h"

#include "LayoutChromium.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the expected element names per page and row into a map, then renders each fixture and
// builds the same rows from its own hit tests. Results are compared by name, since the two engines
// share no elements: an id where one is found, else a tag name. A page must be rendered and drawn
// before it is searched.
struct TGoldenRow {
    float Y = 0;
    std::vector<std::string> Ids; // at x = 5, 15, ...
};

std::map<std::string, std::vector<TGoldenRow>> readHits(const std::string& path) {
    std::map<std::string, std::vector<TGoldenRow>> pages;
    std::istringstream in(TestSupport::ReadFile(path));
    // Points into the map, whose entries stay in place when others are added.
    std::vector<TGoldenRow>* current = nullptr;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string head;
        words >> head;
        if (head == "hits") {
            std::string name;
            words >> name;
            current = &pages[name];
        } else if (head == "row" && current) {
            TGoldenRow row;
            words >> row.Y;
            for (std::string id; words >> id;)
                row.Ids.push_back(id);
            current->push_back(row);
        } else {
            // Any other line, a blank one included, ends the section, so rows that belong to other
            // sections are not taken in.
            current = nullptr;
        }
    }
    return pages;
}

// The nearest element with an id, else the tag name.
std::string namedOf(TGlimraElement* element) {
    // Starts at the element itself and climbs, so a hit on text or on an unnamed child counts as
    // its closest named ancestor.
    for (TGlimraElement* step = element; step; step = step->Parent())
        if (!step->IsText() && !step->GetAttribute("id", "").empty())
            return step->GetAttribute("id", "");
    // A dash stands for no hit.
    return element ? element->GetTagName() : "-";
}

} // namespace

TEST(GlimraRenderHitTestChromiumTest, HitsMatchElementFromPoint) {
    const std::string data = TestSupport::SourceDir() + "/tests/html/layout/data/";
    std::vector<TGlimraFixtureCase> fixtures = LoadGlimraFixtures(data + "hit.fixtures");
    std::map<std::string, std::vector<TGoldenRow>> goldens =
        readHits(data + "layout-chromium.txt");
    ASSERT_FALSE(fixtures.empty());
    for (const TGlimraFixtureCase& fixture : fixtures) {
        SCOPED_TRACE(fixture.Name);
        auto golden = goldens.find(fixture.Name);
        ASSERT_NE(golden, goldens.end()) << "no golden; run tools/layout-goldens/generate.py";
        // A page without rows would skip the loop below and pass unchecked.
        ASSERT_FALSE(golden->second.empty());
        LayoutChromium::TSizedContainer container(800, 457);
        std::string html = fixture.Html;
        // Each fixture here needs a closing body tag, because insert throws when rfind finds none.
        html.insert(html.rfind("</body>"), "<style>" + fixture.Css + "</style>");
        auto document = TGlimraDocument::CreateFromString(html, &container, "", "");
        document->Render(800);
        document->Draw(0, 0, 0, {0, 0, 800, 457}); // leaves the sticky offsets
        TGlimraRenderItem* root = document->GetRenderRoot();
        ASSERT_NE(root, nullptr);
        for (const TGoldenRow& row : golden->second) {
            std::string ours, theirs;
            for (size_t i = 0; i < row.Ids.size(); ++i) {
                // The columns match the order of the ids: i = 3 is x = 35.
                float x = 5 + 10 * float(i);
                ours += " " + namedOf(root->HitTest(x, row.Y, x, row.Y));
                theirs += " " + row.Ids[i];
            }
            // Comparing whole rows shows every differing column of a row in one failure.
            EXPECT_EQ(ours, theirs) << "row " << row.Y;
        }
    }
}
