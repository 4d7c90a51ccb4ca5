/*
 * Checks page layout against recorded numbers: CompareWithChromium pairs fixtures with goldens by
 * case name, builds a document for each fixture and compares border boxes looked up by element id.
 * readGoldens supplies the expected boxes with the window size that belongs to them, and
 * TSizedContainer hands that size to the document, so layout and media queries see the same
 * window. BorderBox turns the engine's positions into the border boxes the goldens hold. A test
 * passes two file names and may name another container class as the base.
 */
#pragma once
// Comparing fixture pages laid out through the real parser, styles and document with the
// border boxes headless Chromium gives the same pages (the generators under tools/ write the
// golden texts in data/).

#include "Glimra.RenderItem.h"
#include "GlimraFakeContainer.h"
#include "GlimraFixture.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace LayoutChromium {

// Rect is x, y, width, height, the order in which a failed comparison names them. Scroll is the
// content width and height and means something only when HasScroll is set.
struct TGoldenBox {
    std::string Id;
    float Rect[4] = {};
    bool HasScroll = false;
    float Scroll[2] = {};
};

// A case without a viewport line keeps the 800 x 600 window.
struct TGoldenCase {
    std::vector<TGoldenBox> Boxes;
    float ViewportWidth = 800;
    float ViewportHeight = 600;
};

// The first word of a line decides its meaning, so case, hits, viewport, timing and a lone #
// cannot serve as element ids. Lines before the first case are ignored.
inline std::map<std::string, TGoldenCase> readGoldens(const std::string& path) {
    std::map<std::string, TGoldenCase> cases;
    std::istringstream in(TestSupport::ReadFile(path));
    std::string line;
    TGoldenCase* current = nullptr;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string head;
        words >> head;
        if (head == "case") {
            std::string name;
            words >> name;
            // The pointer stays valid while more cases are added, because std::map does not move
            // its entries. A repeated name goes on filling the same case.
            current = &cases[name];
        } else if (head == "hits") {
            current = nullptr; // hit grids, read by the hit-test comparison
        } else if (head == "viewport" && current) {
            words >> current->ViewportWidth >> current->ViewportHeight;
        } else if (current && !head.empty() && head != "#" && head != "timing") {
            // "a 10 20 100 50" is box a at (10, 20), 100 wide and 50 high; two more numbers would
            // be its scroll extent.
            TGoldenBox box;
            box.Id = head;
            words >> box.Rect[0] >> box.Rect[1] >> box.Rect[2] >> box.Rect[3];
            // True only when both numbers were read; a line that ends after the rectangle leaves
            // the stream failed.
            box.HasScroll = bool(words >> box.Scroll[0] >> box.Scroll[1]);
            current->Boxes.push_back(box);
        }
    }
    return cases;
}

// A test container (the fake one by default) with the window size Chromium laid the page out in.
template <class TBase = TGlimraFakeContainer>
class TSizedContainer : public TBase {
public:
    TSizedContainer(float width, float height) : m_width(width), m_height(height) {}
    void GetViewport(TGlimraPosition& viewport) override { viewport = {0, 0, m_width, m_height}; }
    void GetMediaFeatures(TGlimraMediaValues& media) override {
        // The base fills in the other features first; called last, it could overwrite the window
        // size.
        TBase::GetMediaFeatures(media);
        media.Width = m_width;
        media.Height = m_height;
    }

private:
    float m_width;
    float m_height;
};

// The border box in page coordinates; an inline box's is the union of its fragments.
inline TGlimraPosition BorderBox(const TGlimraRenderItem& box) {
    TGlimraPosition p = box.GetAbsolutePosition();
    if (box.Element->Css().display == cdInline) {
        std::vector<TGlimraPosition> fragments;
        box.GetFragments(fragments);
        if (fragments.empty())
            return {p.x, p.y, 0, 0};
        // Fragments share the coordinate space of box.Pos, so the difference between the absolute
        // and the own position moves their union onto the page.
        float dx = p.x - box.Pos.x, dy = p.y - box.Pos.y;
        float left = fragments[0].x, top = fragments[0].y;
        float right = fragments[0].Right(), bottom = fragments[0].Bottom();
        for (const TGlimraPosition& f : fragments) {
            left = std::min(left, f.x);
            top = std::min(top, f.y);
            right = std::max(right, f.Right());
            bottom = std::max(bottom, f.Bottom());
        }
        return {left + dx, top + dy, right - left, bottom - top};
    }
    // The position covers the content box alone. With 4 px padding and a 1 px border, content at x
    // 15 and 100 wide gives a border box at x 10 and 110 wide.
    return {p.x - box.Padding().left - box.Borders().left,
            p.y - box.Padding().top - box.Borders().top,
            p.width + box.Padding().left + box.Padding().right + box.Borders().left +
                box.Borders().right,
            p.height + box.Padding().top + box.Padding().bottom + box.Borders().top +
                box.Borders().bottom};
}

// Lays out every page of the fixture file and compares each box with its golden within
// 0.5 px.
template <class TContainer = TGlimraFakeContainer>
void CompareWithChromium(const std::string& fixturesFile, const std::string& goldensFile) {
    const std::string data = TestSupport::SourceDir() + "/tests/html/layout/data/";
    std::vector<TGlimraFixtureCase> fixtures = LoadGlimraFixtures(data + fixturesFile);
    std::map<std::string, TGoldenCase> goldens = readGoldens(data + goldensFile);
    // An empty fixture list would let the loop pass without comparing anything.
    ASSERT_FALSE(fixtures.empty());
    for (const TGlimraFixtureCase& fixture : fixtures) {
        SCOPED_TRACE(fixture.Name);
        auto golden = goldens.find(fixture.Name);
        ASSERT_NE(golden, goldens.end()) << "no golden; run its generator under tools/";
        // Declared before the document, so it is destroyed after the document that uses it.
        TSizedContainer<TContainer> container(golden->second.ViewportWidth,
                                              golden->second.ViewportHeight);
        std::string html = fixture.Html;
        // The fixture must contain </body>: insert throws when rfind finds nothing. Placed last in
        // the body, these rules win ties with equally specific ones earlier in the page.
        html.insert(html.rfind("</body>"), "<style>" + fixture.Css + "</style>");
        auto document = TGlimraDocument::CreateFromString(html, &container, "", "");
        document->Render(golden->second.ViewportWidth);
        for (const TGoldenBox& want : golden->second.Boxes) {
            SCOPED_TRACE(want.Id);
            TGlimraElement* element = document->GetElementById(want.Id);
            ASSERT_NE(element, nullptr);
            const TGlimraRenderItem* box = element->FirstRenderItem();
            ASSERT_NE(box, nullptr);
            const TGlimraPosition border = BorderBox(*box);
            const float got[4] = {border.x, border.y, border.width, border.height};
            const char* names[4] = {"x", "y", "width", "height"};
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(got[i], want.Rect[i], 0.5f) << names[i];
            // Only scrolling boxes keep an extent; hidden ones clip without one.
            if (want.HasScroll && box->ScrollView()) {
                EXPECT_NEAR(box->ScrollView()->ContentWidth, want.Scroll[0], 0.5f);
                EXPECT_NEAR(box->ScrollView()->ContentHeight, want.Scroll[1], 0.5f);
            }
        }
    }
}

} // namespace LayoutChromium

