/*
 * Feeds small pieces of markup to the parser and checks the tree that comes back. The table test
 * turns the whole document into one line of text, so a wrong name, value, order or nesting shows
 * as a plain string difference. The attribute and nesting tests read the nodes directly instead,
 * following the child and sibling pointers while the returned document is still alive to own them.
 */
#include "Glimra.SimpleXml.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// name(attr=value,...)[children]; text nodes as "text".
std::string dump(const TDOMNode* node) {
    if (node->NodeKind == TDOMNode::kText)
        return "\"" + node->TextValue + "\"";
    auto* element = static_cast<const TDOMElement*>(node);
    std::string out = element->TagName;
    // Names and values are parallel lists: index i in both is one attribute, in source order and
    // with duplicates kept.
    if (!element->AttrNames.empty()) {
        out += "(";
        for (size_t i = 0; i < element->AttrNames.size(); ++i)
            out += (i ? "," : "") + element->AttrNames[i] + "=" + element->AttrValues[i];
        out += ")";
    }
    if (node->FirstChild) {
        out += "[";
        for (const TDOMNode* child = node->FirstChild; child; child = child->NextSibling)
            out += (child == node->FirstChild ? "" : " ") + dump(child);
        out += "]";
    }
    return out;
}

// The text is built while document still owns the nodes. A null document gets a marker of its own,
// so it can't be mistaken for an element without content.
std::string parse(const std::string& text) {
    auto document = Glimra::SimpleXml::ParseXml(text);
    return document ? dump(document->DocumentElement.get()) : "<none>";
}

} // namespace

TEST(GlimraSimpleXmlTest, ReadsForgivingMarkup) {
    // A value needs quotes: x=1 leaves x empty and reads 1 as a bare attribute, whose value is its
    // own name. References that can't be resolved stay as written, while a surrogate or a number
    // above the Unicode range becomes U+FFFD, which is EF BF BD in UTF-8.
    const struct {
        const char* name;
        std::string text;
        std::string tree;
    } cases[] = {
        {"prefixed upper-case name", "<svg:RECT/>", "rect"},
        {"attribute prefix dropped, case kept", "<a xlink:href='#x' Fill=\"red\"/>",
         "a(href=#x,Fill=red)"},
        {"entities in values and content", "<a v='&lt;&#65;&#x41;'>&gt;&#65;&#x41;</a>",
         "a(v=<AA)[\">AA\"]"},
        {"unknown, zero and unterminated references stay", "<a v='&#0;&foo;&x'>&#0; & b</a>",
         "a(v=&#0;&foo;&x)[\"&#0; & b\"]"},
        {"surrogate and too large become U+FFFD", "<a>&#xD800;&#1114112;</a>",
         "a[\"\xEF\xBF\xBD\xEF\xBF\xBD\"]"},
        {"reference name longer than 32", "<a>&" + std::string(33, 'x') + ";</a>",
         "a[\"&" + std::string(33, 'x') + ";\"]"},
        {"blank text between elements dropped, kept in text", "<svg> <g> </g>\n<text> a </text></svg>",
         "svg[g text[\" a \"]]"},
        {"blank tspan text kept", "<text><tspan> </tspan></text>", "text[tspan[\" \"]]"},
        {"prolog", "\xEF\xBB\xBF<?xml version='1.0'?><!-- c --><!DOCTYPE svg [<!ENTITY a 'b'>]>\n<svg/>",
         "svg"},
        {"unquoted value", "<a x=1 y='2'/>", "a(x=,1=1,y=2)"},
        {"bare attribute", "<a hidden/>", "a(hidden=hidden)"},
        {"duplicates kept", "<a x='1' x='2'/>", "a(x=1,x=2)"},
        {"CDATA raw, untrimmed", "<style><![CDATA[ a&lt; ]]></style>", "style[\" a&lt; \"]"},
        {"end tag name not compared", "<a><b></c><d/></a>", "a[b d]"},
        {"comment and PI inside", "<a><!-- x --><?p?><b/></a>", "a[b]"},
        {"after root ignored", "<a/><b/>", "a"},
        {"missing terminator keeps what was read", "<a><b x='1", "a[b(x=1)]"},
        {"text only", "hello", "<none>"},
        {"empty", "", "<none>"},
        {"empty name", "< a/>", "<none>"},
        {"invalid UTF-8 repaired", "<a>\xFF</a>", "a[\"\xEF\xBF\xBD\"]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse(c.text), c.tree);
    }
}

TEST(GlimraSimpleXmlTest, GetAttributeIsExactAndFirst) {
    auto document = Glimra::SimpleXml::ParseXml("<a xlink:href='#h' fill='red' fill='blue'/>");
    ASSERT_TRUE(document);
    const TDOMElement& a = *document->DocumentElement;
    EXPECT_EQ(a.GetAttribute("href"), "#h");
    EXPECT_EQ(a.GetAttribute("fill"), "red");
    // Names are matched with their case, and a missing attribute reads as an empty string.
    EXPECT_EQ(a.GetAttribute("FILL"), "");
}

TEST(GlimraSimpleXmlTest, NestingStopsAt257Levels) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "<g id='g" + std::to_string(i + 1) + "'>";
    for (int i = 0; i < 300; ++i)
        text += "</g>";
    text = "<svg>" + text + "<rect/></svg>";
    auto document = Glimra::SimpleXml::ParseXml(text);
    ASSERT_TRUE(document);
    const TDOMNode* node = document->DocumentElement.get();
    // Starts at 1 for the svg root, so 257 levels are the root and 256 nested g elements; g257 and
    // what it holds are skipped.
    int levels = 1;
    while (node->FirstChild && node->FirstChild->NodeKind == TDOMNode::kElement) {
        node = node->FirstChild;
        ++levels;
    }
    EXPECT_EQ(levels, 257);
    EXPECT_EQ(static_cast<const TDOMElement*>(node)->GetAttribute("id"), "g256");
    // The skipped content ends at its own end tag; the rect after it is still read.
    const TDOMNode* last = document->DocumentElement->LastChild;
    ASSERT_TRUE(last);
    EXPECT_EQ(static_cast<const TDOMElement*>(last)->TagName, "rect");
}

TEST(GlimraSimpleXmlTest, SkippedContentHonoursQuotesAndEmptyTags) {
    // The root and 256 g elements use up the levels, so the 257th g is skipped and its content is
    // only scanned for the end tag. If the quoted or commented end tags counted, the g elements
    // would close too early and rect would fall outside the root. If the quoted bracket ended its
    // tag, a would count as open and rect would land inside a g.
    std::string text;
    for (int i = 0; i < 257; ++i)
        text += "<g>";
    text += "<a t='>'/><b x=\"</g>\"></b><!-- </g> -->";
    for (int i = 0; i < 257; ++i)
        text += "</g>";
    text += "<rect/>";
    auto document = Glimra::SimpleXml::ParseXml("<svg>" + text + "</svg>");
    ASSERT_TRUE(document);
    const TDOMNode* last = document->DocumentElement->LastChild;
    ASSERT_TRUE(last);
    EXPECT_EQ(static_cast<const TDOMElement*>(last)->TagName, "rect");
}
