/*
 * Checks the node type's tree operations and how the parser reads quoted attribute values. The
 * node tests build small trees by hand, hold raw pointers to nodes while ownership passes between
 * parents, and read the outcome back as a string of child names. Another test frees a chain of a
 * million nodes. The parser test goes through ParseFragment and looks at the title attribute that
 * arrives in the tree.
 */
#include "Glimra.HtmlParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The node has no parent yet; the caller owns it until it is moved into a tree.
std::unique_ptr<TGlimraHtmlNode> element(const std::string& name) {
    auto node = TGlimraHtmlNode::Create(nkElement);
    node->Name = name;
    return node;
}

// With one-letter names the result shows order and number at once, "cb" for c then b. A call also
// checks that the children point back to node.
std::string childNames(const TGlimraHtmlNode& node) {
    std::string names;
    for (const auto& child : node.Children) {
        EXPECT_EQ(child->Parent, &node) << child->Name;
        names += child->Name;
    }
    return names;
}

} // namespace

TEST(GlimraHtmlNodeTest, MovesChildrenBetweenParents) {
    auto root = TGlimraHtmlNode::Create(nkDocument);
    PGlimraHtmlNode left = root->AppendChild(element("L"));
    PGlimraHtmlNode right = root->AppendChild(element("R"));
    PGlimraHtmlNode a = left->AppendChild(element("a"));
    PGlimraHtmlNode b = left->AppendChild(element("b"));
    PGlimraHtmlNode c = left->AppendChild(element("c"));

    // b still belongs to left: appending it elsewhere takes it out there, and the returned pointer
    // is the same node.
    EXPECT_EQ(right->AppendChild(b), b);
    EXPECT_EQ(childNames(*left), "ac");
    EXPECT_EQ(childNames(*right), "b");

    right->InsertBefore(c, b);
    EXPECT_EQ(childNames(*left), "a");
    EXPECT_EQ(childNames(*right), "cb");

    // Moving within one parent: the reference's index shifts once the child is out.
    right->AppendChild(element("d"));
    // right holds c, b, d, with d at index 2. Taking c out puts d at 1, and inserting there gives
    // b, c, d; the old index would give b, d, c.
    right->InsertBefore(c, right->Children.back().get());
    EXPECT_EQ(childNames(*right), "bcd");

    // A reference that is not a child appends.
    right->InsertBefore(a, root.get());
    EXPECT_EQ(childNames(*right), "bcda");
    EXPECT_TRUE(left->Children.empty());

    // Ownership goes to removed, so c stays a live pointer for the checks below; the second
    // RemoveChild no longer finds it among the children and gives null.
    std::unique_ptr<TGlimraHtmlNode> removed = right->RemoveChild(c);
    ASSERT_EQ(removed.get(), c);
    EXPECT_EQ(c->Parent, nullptr);
    EXPECT_EQ(childNames(*right), "bda");
    EXPECT_EQ(right->RemoveChild(c), nullptr);
    left->InsertBefore(std::move(removed), nullptr);
    EXPECT_EQ(childNames(*left), "c");

    // Taken children go after those already present: c, then b, d, a. Taking from itself or from
    // null changes nothing.
    left->TakeChildren(right);
    EXPECT_EQ(childNames(*left), "cbda");
    EXPECT_TRUE(right->Children.empty());
    left->TakeChildren(left);
    left->TakeChildren(nullptr);
    EXPECT_EQ(childNames(*left), "cbda");
}

TEST(GlimraHtmlNodeTest, ReadsAndClonesAttributes) {
    auto node = element("p");
    node->Data = "d";
    node->Namespace = nsSvg;
    // Differs from the mode expected of the clone, so the check below shows that this field is not
    // carried over.
    node->QuirksMode = qmQuirks;
    node->Attributes = {{"viewBox", "0 0 1 1"}, {"id", "x"}};
    node->AppendChild(element("child"));
    EXPECT_EQ(node->GetAttribute("viewBox"), "0 0 1 1");
    EXPECT_EQ(node->GetAttribute("viewbox"), "");
    EXPECT_TRUE(node->HasAttribute("id"));
    EXPECT_FALSE(node->HasAttribute("ID"));

    auto clone = node->CloneShallow();
    EXPECT_EQ(clone->Kind, nkElement);
    EXPECT_EQ(clone->Name, "p");
    EXPECT_EQ(clone->Data, "d");
    EXPECT_EQ(clone->Namespace, nsSvg);
    EXPECT_EQ(clone->QuirksMode, qmNoQuirks);
    EXPECT_EQ(clone->Attributes.size(), 2u);
    EXPECT_TRUE(clone->Children.empty());
    EXPECT_EQ(clone->Parent, nullptr);
}

// A chain deeper than any thread stack frees without recursion (ASan or a crash tells).
TEST(GlimraHtmlNodeTest, FreesVeryDeepTrees) {
    auto root = TGlimraHtmlNode::Create(nkDocument);
    PGlimraHtmlNode tip = root.get();
    for (int i = 0; i < 1000000; ++i)
        tip = tip->AppendChild(element("b"));
    // Destructors nested one per level would need a million stack frames here.
    root.reset();
    SUCCEED();
}

// Quoted attribute values are taken in runs of plain bytes: every byte that ends a run or
// needs more than copying must still be met where it stands.
TEST(GlimraHtmlParserTest, QuotedAttributeValuesKeepWhatEndsARun) {
    // Markup is held as a string with its length, so the 15-byte case carries its NUL through. The
    // split literals stop a hex escape from taking the b after it as another digit.
    const struct {
        std::string markup;
        std::string value;
    } cases[] = {
        {"<p title=\"plain words; a:b\">", "plain words; a:b"},
        {"<p title='it\"s'>", "it\"s"},
        {"<p title=\"it's\">", "it's"},
        {"<p title=\"a&amp;b&lt;c &x\">", "a&b<c &x"},
        {"<p title=\"a\r\nb\rc\">", "a\nb\nc"},
        {std::string("<p title=\"a\0b\">", 15), "a\xEF\xBF\xBD" "b"},
        {"<p title=\"caf\xC3\xA9 \xE6\xBC\xA2x\">", "caf\xC3\xA9 \xE6\xBC\xA2x"},
        {"<p title=\"a\xFF" "b\">", "a\xEF\xBF\xBD" "b"},
        {"<p title=\"\" id=x>", ""},
        {"<p title=\"x\"id=y>", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        auto root = Glimra::HtmlParser::ParseFragment(c.markup, "div");
        // The parsed nodes sit under one wrapping element, the root's only child. The sizes are
        // asserted first because the indexing depends on them.
        ASSERT_EQ(root->Children.size(), 1u);
        const TGlimraHtmlNode& html = *root->Children[0];
        ASSERT_EQ(html.Children.size(), 1u);
        EXPECT_EQ(html.Children[0]->GetAttribute("title"), c.value);
    }
    // A value the text ends inside gives no element at all.
    auto cut = Glimra::HtmlParser::ParseFragment("<p title=\"never closed", "div");
    ASSERT_EQ(cut->Children.size(), 1u);
    EXPECT_TRUE(cut->Children[0]->Children.empty());
}
