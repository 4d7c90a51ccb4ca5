// Built into a program of its own that links only the engine library and the foundation: grid
// boxes and ::before content must come from the engine's set-up, not from the link line.

#include "Glimra.Engine.h"

#include "Glimra.Document.h"
#include "Glimra.ElBeforeAfter.h"
#include "Glimra.Element.h"
#include "Glimra.HtmlTag.h"
#include "Glimra.NativeContainer.h"
#include "Glimra.RenderGrid.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The document is given a pointer to the container. Members are destroyed in reverse order, so the
// container has to stay declared first to outlive it.
struct TPage {
    TGlimraNativeContainer container{Glimra::Engine::SharedCanvas()};
    std::unique_ptr<TGlimraDocument> document;

    explicit TPage(const std::string& html) {
        document = TGlimraDocument::CreateFromString(html, &container, "", "");
        // Lays the page out at a width of 800; the boxes and positions read by the tests come from
        // this call.
        document->Render(800);
    }
    // Throws with the id in the message, so a mistyped id fails the test instead of leading to a
    // null dereference.
    TGlimraElement& element(const char* id) {
        TGlimraElement* found = document->GetElementById(id);
        if (!found)
            throw std::runtime_error(std::string("no element ") + id);
        return *found;
    }
    TGlimraPosition at(const char* id) {
        TGlimraRenderItem* box = element(id).FirstRenderItem();
        if (!box)
            throw std::runtime_error(std::string("no box for ") + id);
        return box->GetAbsolutePosition();
    }
};

} // namespace

TEST(GlimraEngineTest, PageWithAGridAndBeforeContentRendersWithTheEngineAlone) {
    TPage page("<!DOCTYPE html><style>"
               "#g { display: grid; grid-template-columns: 100px 50px }"
               "#g > div { height: 10px } #p::before { content: 'Hi' }"
               "</style><div id=g><div id=a></div><div id=b></div><div id=c></div></div>"
               "<p id=p>x</p>");
    ASSERT_NE(dynamic_cast<TGlimraRenderGrid*>(page.element("g").FirstRenderItem()), nullptr);
    // The columns are 100 and 50 wide, so b starts 100 to the right of a, and c wraps to the
    // second row, one 10px row lower. Comparing differences keeps the page's own margins out of
    // the sums.
    TGlimraPosition a = page.at("a"), b = page.at("b"), c = page.at("c");
    EXPECT_FLOAT_EQ(a.width, 100);
    EXPECT_FLOAT_EQ(b.x - a.x, 100);
    EXPECT_FLOAT_EQ(b.width, 50);
    EXPECT_FLOAT_EQ(c.x, a.x);
    EXPECT_FLOAT_EQ(c.y - a.y, 10);

    auto* host = dynamic_cast<TGlimraHtmlTag*>(&page.element("p"));
    ASSERT_NE(host, nullptr);
    auto* before = dynamic_cast<TGlimraElBeforeAfterBase*>(host->GetBeforeBox(false));
    ASSERT_NE(before, nullptr);
    std::string text;
    before->GetText(text);
    EXPECT_EQ(text, "Hi");
    EXPECT_NE(before->FirstRenderItem(), nullptr);
}

TEST(GlimraEngineTest, SetupBindsOnceSoAReplacedHookStays) {
    Glimra::Engine::Setup();
    // Both hooks are kept here to be put back at the end, as later tests in this program share
    // them.
    const TGlimraRenderGridClass grid = Glimra::Element::GridRenderClass();
    const TGlimraPseudoElementFactory factory = Glimra::Element::PseudoElementFactory();
    EXPECT_NE(grid, nullptr);
    EXPECT_EQ(factory, &Glimra::ElBeforeAfter::CreatePseudoElement);

    Glimra::Element::SetGridRenderClass(nullptr);
    Glimra::Element::SetPseudoElementFactory(nullptr);
    // A second set-up must not bind again, nor may creating the page below; either would replace
    // the nulls just stored.
    Glimra::Engine::Setup();
    TPage page("<!DOCTYPE html><style>#g { display: grid } #p::before { content: 'Hi' }</style>"
               "<div id=g></div><p id=p>x</p>");
    EXPECT_EQ(Glimra::Element::GridRenderClass(), nullptr);
    EXPECT_EQ(Glimra::Element::PseudoElementFactory(), nullptr);
    // Holds whether #g has no box or one of another class, since casting a null pointer gives null
    // too.
    EXPECT_EQ(dynamic_cast<TGlimraRenderGrid*>(page.element("g").FirstRenderItem()), nullptr);
    Glimra::Element::SetGridRenderClass(grid);
    Glimra::Element::SetPseudoElementFactory(factory);
}
