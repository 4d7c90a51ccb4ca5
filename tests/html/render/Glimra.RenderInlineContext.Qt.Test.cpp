// Inline layout measured by the native container on the Qt canvas (offscreen, DejaVu Sans):
// lines stay within their width, runs are measured as the canvas measures them, and words cut
// inside keep their grapheme clusters.

#include "Glimra.RenderInlineContext.h"

#include "CanvasQtTestSupport.h"
#include "Glimra.Canvas.Qt.h"
#include "Glimra.Document.h"
#include "Glimra.ElText.h"
#include "Glimra.NativeContainer.h"
#include "Glimra.Utf8.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include <unistd.h>

namespace {

// Lays out small HTML documents through the native container on a Qt canvas and checks the line
// boxes that result. The fixture supplies the canvas, the container and a loader that fixes the
// font and drops the body margin. Each test renders first and only then reaches through contextOf
// for the inline context of the element, whose lines it walks from top to bottom. The expected
// widths rest on real DejaVu Sans metrics, so both tests require the font file before loading.
const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class GlimraRenderInlineContextQtGui : public ::testing::Test {
protected:
    void SetUp() override { CanvasQtTest::EnsureApplication(); }

    std::unique_ptr<TGlimraDocument> load(const std::string& body) {
        return TGlimraDocument::CreateFromString(
            "<!DOCTYPE html><style>body { margin: 0; font: 13px 'DejaVu Sans' }</style>" + body,
            &container, "", "");
    }

    // The container keeps the canvas's address, so the canvas is declared first and destroyed
    // last. Loaded documents are given the container's address and must not outlive the fixture.
    TGlimraQtCanvas canvas;
    TGlimraNativeContainer container{&canvas};
};

// The id must exist in the document. The reference cast throws std::bad_cast if the element's
// first render item is no inline context.
TGlimraRenderInlineContext& contextOf(TGlimraDocument& document, const char* id) {
    return dynamic_cast<TGlimraRenderInlineContext&>(
        *document.GetElementById(id)->FirstRenderItem());
}

} // namespace

TEST_F(GlimraRenderInlineContextQtGui, LinesStayWithinTheirWidth) {
    VELMORA_REQUIRE_PACKAGE(::access(kDejaVuSans.c_str(), R_OK) == 0,
                            "fonts-dejavu-core is not installed");
    auto document = load("<div id=d style='width:150px'>Status bars, message texts and "
                         "paragraphs show as wrapped, aligned lines of <b>bold</b> and "
                         "<i>italic</i> words.</div>");
    document->Render(800);
    TGlimraRenderInlineContext& context = contextOf(*document, "d");
    ASSERT_GT(context.LineBoxes.size(), 2u);
    float top = 0;
    for (const auto& line : context.LineBoxes) {
        EXPECT_FLOAT_EQ(line->Top, top);
        // Lines must stack without gaps or overlap, so the last bottom is also the height of the
        // block.
        top = line->Bottom();
        size_t words = 0;
        for (const auto& item : line->Items) {
            if (item.IsMarker() || item.Box()->Element->IsWhiteSpace())
                continue;
            ++words;
            auto* text = dynamic_cast<TGlimraElText*>(item.Box()->Element);
            ASSERT_NE(text, nullptr);
            EXPECT_FLOAT_EQ(item.Box()->Pos.width,
                            container.TextWidth(text->Text, text->Css().font))
                << text->Text;
            EXPECT_LE(item.Box()->Pos.Right(), 150.5f) << text->Text;
        }
        EXPECT_GT(words, 0u);
    }
    EXPECT_FLOAT_EQ(document->GetElementById("d")->FirstRenderItem()->Pos.height, top);
}

TEST_F(GlimraRenderInlineContextQtGui, WordsCutInsideKeepTheirClusters) {
    VELMORA_REQUIRE_PACKAGE(::access(kDejaVuSans.c_str(), R_OK) == 0,
                            "fonts-dejavu-core is not installed");
    std::string word;
    // Clusters of 5 and 3 bytes alternate unevenly, 148 bytes in all, so cuts at a fixed byte step
    // would not keep hitting boundaries.
    for (int i = 0; i < 40; ++i)
        word += i % 3 ? "e\xCC\x81" : "o\xCC\x88\xCC\x81";
    auto document = load("<div id=d style='width:60px; overflow-wrap:anywhere'>" + word + "</div>");
    document->Render(800);
    TGlimraRenderInlineContext& context = contextOf(*document, "d");
    ASSERT_GT(context.LineBoxes.size(), 2u);
    ASSERT_EQ(context.Continuations.size(), context.LineBoxes.size() - 1);
    // Positions here count from 1: the first clusters give 1, 6, 9, 12, 17. Start() counts from 0,
    // hence the + 1 in the lookup below.
    std::set<size_t> boundaries{1};
    for (size_t p = 1; p <= word.size();)
        boundaries.insert(p = Glimra::Utf8::NextGraphemeBoundary(word, p));
    std::string joined;
    for (const auto& line : context.LineBoxes) {
        auto* run = dynamic_cast<TGlimraRenderText*>(line->FirstItemBox());
        ASSERT_NE(run, nullptr);
        EXPECT_TRUE(boundaries.count(size_t(run->Start()) + 1)) << run->Start();
        EXPECT_LE(run->Pos.width, 60.5f);
        // Joining the runs in line order shows that no byte is lost or repeated at a cut.
        joined += run->GetText();
    }
    EXPECT_EQ(joined, word);
}
