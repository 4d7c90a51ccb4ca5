/*
 * Tests which parts of a details element are displayed, how a click on its summary opens and
 * closes it, and which anchors act as links. Pages are built from strings and never rendered: the
 * checks read computed styles, attributes and the calls the container received. Clicks start at an
 * inner element and have to travel up the tree to take effect. Toggling rebuilds the document, so
 * element pointers taken before a click must be looked up again after it.
 */
#include "Glimra.ElDetails.h"

#include "GlimraFakeContainer.h"
#include "Glimra.CssProperties.h"
#include "Glimra.Document.h"
#include "Glimra.ElAnchor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Adds the followed links to the clicks the fake container already records.
class TClickContainer : public TGlimraFakeContainer {
public:
    void OnAnchorClick(const std::string& url, TGlimraElement*) override {
        Anchors.push_back(url);
    }
    std::vector<std::string> Anchors;
};

// The ids of the elements under the root that are displayed.
std::string shown(TGlimraDocument& document, const std::vector<const char*>& ids) {
    // Looks at the element's own display value, so a child of a hidden element would still be
    // listed. The ids come out in the order given, and they must exist in the document.
    std::string out;
    for (const char* id : ids)
        if (document.GetElementById(id)->Css().display != cdNone)
            out += std::string(out.empty() ? "" : " ") + id;
    return out;
}

} // namespace

TEST(GlimraElDetailsTest, ClosedDetailsShowOnlyTheirSummaries) {
    struct Case {
        const char* open;
        const char* shown;
    };
    // The attribute's presence opens the details whatever its value, so open=no opens them too.
    // The second summary stays displayed when they are closed.
    for (const Case& c : {Case{"", "s1 s2"}, Case{" open", "s1 d s2"}, Case{" open=no", "s1 d s2"}}) {
        SCOPED_TRACE(c.open);
        TGlimraFakeContainer container;
        auto document = TGlimraDocument::CreateFromString(
            std::string("<!DOCTYPE html><details id=x") + c.open +
                "><summary id=s1>a</summary><div id=d>b</div><summary id=s2>c</summary>"
                "</details>",
            &container, "", "");
        EXPECT_EQ(shown(*document, {"s1", "d", "s2"}), c.shown);
    }
}

TEST(GlimraElDetailsTest, ClickOnASummaryWordTogglesTheDetails) {
    TClickContainer container;
    auto document = TGlimraDocument::CreateFromString(
        "<!DOCTYPE html><details id=x><summary id=s>open me</summary><div id=d>b</div>"
        "</details><summary id=lone>z</summary>",
        &container, "", "");
    auto* details = dynamic_cast<TGlimraElDetails*>(document->GetElementById("x"));
    ASSERT_NE(details, nullptr);
    // The first child is the summary's ::before marker box.
    TGlimraElement* word = nullptr;
    // Takes the first text child, which passes over the marker box.
    for (TGlimraElement* child : document->GetElementById("s")->Children())
        if (!word && child->IsText())
            word = child;
    ASSERT_NE(word, nullptr);
    // The word itself has no toggle; the click has to climb to the summary around it.
    word->OnClick();
    // The document was rebuilt: look the elements up again.
    details = dynamic_cast<TGlimraElDetails*>(document->GetElementById("x"));
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->Open);
    // The default "-" tells an attribute that is present but empty from one that is missing.
    EXPECT_EQ(details->GetAttribute("open", "-"), "");
    EXPECT_EQ(shown(*document, {"s", "d"}), "s d");
    // The summary uses the click up, so it does not reach the container.
    EXPECT_TRUE(container.Clicks.empty()); // nothing reported
    document->GetElementById("s")->OnClick();
    details = dynamic_cast<TGlimraElDetails*>(document->GetElementById("x"));
    EXPECT_FALSE(details->Open);
    // Closing removes the attribute instead of giving it another value.
    EXPECT_EQ(details->GetAttribute("open", "-"), "-");
    EXPECT_EQ(shown(*document, {"s", "d"}), "s");
    // A summary outside details clicks like any element.
    document->GetElementById("lone")->OnClick();
    ASSERT_FALSE(container.Clicks.empty());
    EXPECT_EQ(container.Clicks.front(), document->GetElementById("lone"));
}

TEST(GlimraElAnchorTest, OnlyAnHrefMakesALink) {
    struct Case {
        const char* anchor;
        bool link;
        const char* reported;
    };
    // An empty href counts the same as none: no :link style and nothing to follow.
    const Case cases[] = {
        {"<a id=a href='page.html#x'>", true, "page.html#x"},
        {"<a id=a>", false, ""},
        {"<a id=a href=''>", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        TClickContainer container;
        // The a:link rule makes the link state visible, since the anchor has a width of its own
        // only when the rule matches.
        auto document = TGlimraDocument::CreateFromString(
            std::string("<!DOCTYPE html><style>a:link { width: 5px }</style><div id=d>") +
                c.anchor + "<b id=b>go</b></a></div>",
            &container, "", "");
        TGlimraElement* anchor = document->GetElementById("a");
        ASSERT_NE(dynamic_cast<TGlimraElAnchor*>(anchor), nullptr);
        EXPECT_EQ(!anchor->Css().width.IsPredefined, c.link);
        // The click lands on the bold element inside the anchor, so following the link depends on
        // bubbling. The URL is reported as written, fragment included.
        document->GetElementById("b")->OnClick();
        std::string reported = container.Anchors.empty() ? "" : container.Anchors.front();
        EXPECT_EQ(reported, c.reported);
        // The click bubbles in every case: the bold element, the anchor, the div, up the tree.
        ASSERT_GE(container.Clicks.size(), 3u);
        // Entry 0 belongs to the bold element, so the order of the entries shows the path upwards.
        EXPECT_EQ(container.Clicks[1], anchor);
        EXPECT_EQ(container.Clicks[2], document->GetElementById("d"));
    }
}
