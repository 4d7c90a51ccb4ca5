// The pages of data/inline.fixtures laid out through the real parser, styles and document with
// the square test font's metrics, against the boxes headless Chromium gives the same pages with
// the square font file (tools/inline-goldens/generate.py writes data/inline-chromium.txt).

#include "Glimra.RenderInlineContext.h"

#include "GlimraFixture.h"
#include "InlineFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TGoldenBox {
    std::string Id;
    float Rect[4] = {};
};

struct TGoldenCase {
    std::vector<TGoldenBox> Boxes;
    float ViewportWidth = 800;
    float ViewportHeight = 600;
};

std::map<std::string, TGoldenCase> readGoldens(const std::string& path) {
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
            current = &cases[name];
        } else if (head == "viewport" && current) {
            words >> current->ViewportWidth >> current->ViewportHeight;
        } else if (current && !head.empty() && head != "#" && head != "timing") {
            TGoldenBox box;
            box.Id = head;
            words >> box.Rect[0] >> box.Rect[1] >> box.Rect[2] >> box.Rect[3];
            current->Boxes.push_back(box);
        }
    }
    return cases;
}

class TSizedSquareContainer : public TSquareFontContainer {
public:
    TSizedSquareContainer(float width, float height) : m_width(width), m_height(height) {}
    void GetViewport(TGlimraPosition& viewport) override { viewport = {0, 0, m_width, m_height}; }
    void GetMediaFeatures(TGlimraMediaValues& media) override {
        TSquareFontContainer::GetMediaFeatures(media);
        media.Width = m_width;
        media.Height = m_height;
    }

private:
    float m_width;
    float m_height;
};

// The border box in page coordinates; an inline box's is the union of its fragments.
TGlimraPosition borderBox(const TGlimraRenderItem& box) {
    TGlimraPosition p = box.GetAbsolutePosition();
    if (box.Element->Css().display == cdInline) {
        std::vector<TGlimraPosition> fragments;
        box.GetFragments(fragments);
        if (fragments.empty())
            return {p.x, p.y, 0, 0};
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
    return {p.x - box.Padding.left - box.Borders.left, p.y - box.Padding.top - box.Borders.top,
            p.width + box.Padding.left + box.Padding.right + box.Borders.left +
                box.Borders.right,
            p.height + box.Padding.top + box.Padding.bottom + box.Borders.top +
                box.Borders.bottom};
}

} // namespace

TEST(GlimraRenderInlineContextChromiumTest, BoxesMatchChromium) {
    const std::string data = TestSupport::SourceDir() + "/tests/html/layout/data/";
    std::vector<TGlimraFixtureCase> fixtures = LoadGlimraFixtures(data + "inline.fixtures");
    std::map<std::string, TGoldenCase> goldens = readGoldens(data + "inline-chromium.txt");
    ASSERT_FALSE(fixtures.empty());
    for (const TGlimraFixtureCase& fixture : fixtures) {
        SCOPED_TRACE(fixture.Name);
        auto golden = goldens.find(fixture.Name);
        ASSERT_NE(golden, goldens.end()) << "no golden; run tools/inline-goldens/generate.py";
        TSizedSquareContainer container(golden->second.ViewportWidth,
                                        golden->second.ViewportHeight);
        std::string html = fixture.Html;
        html.insert(html.rfind("</body>"), "<style>" + fixture.Css + "</style>");
        auto document = TGlimraDocument::CreateFromString(html, &container, "", "");
        document->Render(golden->second.ViewportWidth);
        for (const TGoldenBox& want : golden->second.Boxes) {
            SCOPED_TRACE(want.Id);
            TGlimraElement* element = document->GetElementById(want.Id);
            ASSERT_NE(element, nullptr);
            const TGlimraRenderItem* box = element->FirstRenderItem();
            ASSERT_NE(box, nullptr);
            TGlimraPosition got = borderBox(*box);
            const float values[4] = {got.x, got.y, got.width, got.height};
            const char* names[4] = {"x", "y", "width", "height"};
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(values[i], want.Rect[i], 0.5f) << names[i];
        }
    }
}
