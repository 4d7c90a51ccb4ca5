/*
 * Parses HTML into node trees and checks their shape, quirks mode and size. For small inputs dump
 * turns a tree into one line, so that expected trees can be written inline, and it checks the
 * parent links on the way. For large inputs measure only takes the depth and the node count. The
 * tables cover documents, fragments and doctypes; the later tests push against the nesting limit
 * and feed in long repetitive or random markup.
 */
#include "Glimra.HtmlTreeBuilder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// A compact picture of a tree: name[attributes](children), "text", ~"white space", <!--c-->.
std::string dump(const TGlimraHtmlNode& node) {
    // Only the children are printed, never the node passed in, so a document's line starts with
    // what it contains.
    std::string out;
    for (const auto& child : node.Children) {
        if (!out.empty())
            out += ",";
        // Runs at every level through the recursion, so each dumped tree also has its Parent links
        // verified.
        EXPECT_EQ(child->Parent, &node);
        switch (child->Kind) {
        case nkText:
            out += "\"" + child->Data + "\"";
            break;
        // The "~" keeps whitespace nodes apart from text nodes that merely contain blanks.
        case nkWhitespace:
            out += "~\"" + child->Data + "\"";
            break;
        case nkComment:
            out += "<!--" + child->Data + "-->";
            break;
        // Any other kind prints as an element. SVG and MathML elements get a prefix; others print
        // the bare name.
        default:
            out += child->Namespace == nsSvg ? "svg:" : child->Namespace == nsMathMl ? "math:" : "";
            out += child->Name;
            if (!child->Attributes.empty()) {
                out += "[";
                for (size_t i = 0; i < child->Attributes.size(); ++i)
                    out += (i ? " " : "") + child->Attributes[i].Name + "=" +
                           child->Attributes[i].Value;
                out += "]";
            }
            // An element without children gets no parentheses, so "b" and "b(...)" tell empty from
            // filled.
            if (!child->Children.empty())
                out += "(" + dump(*child) + ")";
        }
    }
    return out;
}

std::string parse(const std::string& text) {
    // The parsed document is a temporary that lives until this expression ends, so dump must
    // return a string that does not refer to it.
    return dump(*Glimra::HtmlParser::ParseDocument(text));
}

std::string repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// Deepest element nesting and the number of nodes, without recursion.
void measure(const TGlimraHtmlNode& root, size_t& depth, size_t& nodes) {
    // The root counts as a node and has level 0. In a full document html is level 1, body level 2
    // and an element directly in body level 3.
    depth = nodes = 0;
    std::vector<std::pair<const TGlimraHtmlNode*, size_t>> pending = {{&root, 0}};
    while (!pending.empty()) {
        // Copies the entry before pop_back removes it; a reference would dangle.
        auto [node, level] = pending.back();
        pending.pop_back();
        ++nodes;
        depth = std::max(depth, level);
        for (const auto& child : node->Children)
            pending.push_back({child.get(), level + 1});
    }
}

} // namespace

// Without a doctype "<p><table>" keeps the table inside p, while "<!DOCTYPE html>" makes the table
// close the p first. Text inside a table but outside a cell moves in front of it: "x<table>y"
// gives "x", "y", table. In "<b><p>x</b>y" the b is closed across the p, so the p receives its own
// b around "x" and "y" follows outside it. Text before a frameset makes the frameset tag ignored,
// but an empty div does not.
TEST(GlimraHtmlParserTest, BuildsDocumentsAndFragments) {
    const struct {
        const char* text;
        const char* tree;
    } cases[] = {
        {"", "html(head,body)"},
        {"<!DOCTYPE html><p>x", "html(head,body(p(\"x\")))"},
        {"<p a=1 A=2 a=3>", "html(head,body(p[a=1]))"},
        {"<svg><foreignObject/><linearGradient VIEWBOX=1 zoomAndPan=2 xlink:href='3'/></svg>",
         "html(head,body(svg:svg(svg:foreignobject,svg:lineargradient[viewBox=1 zoomandpan=2 "
         "xlink:href=3])))"},
        {"a<!--c-->b", "html(head,body(\"a\",<!--c-->,\"b\"))"},
        {"x<b></b>y", "html(head,body(\"x\",b,\"y\"))"},
        {"<div>  </span>z</div>", "html(head,body(div(\"  z\")))"},
        {"<head><template><p>x</template>", "html(head(template(p(\"x\"))),body)"},
        {"<!--a--><html></html><!--b-->", "<!--a-->,html(head,body),<!--b-->"},
        {"</body><!--c--></html>", "html(head,body,<!--c-->)"},
        {"<pre>\nx</pre><listing>\ny</listing><textarea>\nz</textarea>",
         "html(head,body(pre(\"x\"),listing(\"y\"),textarea(\"z\")))"},
        {"<div><frameset>", "html(head,frameset)"},
        {"x<frameset>", "html(head,body(\"x\"))"},
        {"<p><table>", "html(head,body(p(table)))"},
        {"<!DOCTYPE html><p><table>", "html(head,body(p,table))"},
        {"<b><span><b><b><b>x</b></b></b></b>y", "html(head,body(b(span(b(b(b(\"x\"))),\"y\"))))"},
        {"<td>x", "html(head,body(\"x\"))"},
        {"<p><b>z</p><table>y", "html(head,body(p(b(\"z\")),\"y\",table))"},
        {"x<table>y", "html(head,body(\"x\",\"y\",table))"},
        {"<b><p>x</b>y", "html(head,body(b,p(b(\"x\"),\"y\")))"},
        {"<select><option>a<hr><option>b</select>",
         "html(head,body(select(option(\"a\"),option(\"b\"))))"},
        {"<head><template><div>", "html(head(template(div)))"},
        {"<head><noscript><link></noscript>", "html(head(noscript(link)),body)"},
        {"<head><noscript><html>", "html(head(noscript),body)"},
        {"<svg><p>", "html(head,body(svg:svg,p))"},
        {"<svg><font>", "html(head,body(svg:svg(svg:font)))"},
        {"<svg></p>x", "html(head,body(svg:svg,p,\"x\"))"},
        {"<math><mi></p>x", "html(head,body(math:math(math:mi(p,\"x\"))))"},
        {"<svg><desc></br>", "html(head,body(svg:svg(svg:desc(br))))"},
        {"<svg><g></svg>x", "html(head,body(svg:svg(svg:g),\"x\"))"},
        {"<math><mtext><mglyph></mglyph><b>",
         "html(head,body(math:math(math:mtext(math:mglyph,b))))"},
        {"<math><annotation-xml><svg>", "html(head,body(math:math(math:annotation-xml(svg:svg))))"},
        {"<math><annotation-xml encoding=TEXT/HTML><div>",
         "html(head,body(math:math(math:annotation-xml[encoding=TEXT/HTML](div))))"},
        {"<math definitionurl=x>", "html(head,body(math:math[definitionURL=x]))"},
        {"<svg><![CDATA[<x>]]></svg><![CDATA[y]]>",
         "html(head,body(svg:svg(\"<x>\"),<!--[CDATA[y]]-->))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse(c.text), c.tree);
    }

    // The blanks arrive before "z" and the stray end tag is ignored. Once "z" joins them, the node
    // has to be nkText and no longer nkWhitespace.
    auto document = Glimra::HtmlParser::ParseDocument("<div>  </span>z</div>");
    // Follows html, then body (index 1, after head), then the div.
    const TGlimraHtmlNode& div = *document->Children[0]->Children[1]->Children[0];
    EXPECT_EQ(div.Children[0]->Kind, nkText);

    // The context element decides how the text is read: "<td>" is dropped in a div but kept in a
    // tr, and in TITLE the tag "<b>" is plain text. The result always hangs below an html node.
    const struct {
        const char *text, *context, *tree;
    } fragments[] = {
        {"<td>x", "div", "html(\"x\")"},
        {"<b>x", "TITLE", "html(\"<b>x\")"},
        {"<td>a<td>b", "tr", "html(td(\"a\"),td(\"b\"))"},
        {"<td>a", "template", "html(td(\"a\"))"},
        {"<p><table>", "div", "html(p,table)"},
        {"</html><!--c-->", "div", "html(<!--c-->)"},
    };
    for (const auto& f : fragments) {
        SCOPED_TRACE(std::string(f.text) + " in " + f.context);
        auto fragment = Glimra::HtmlParser::ParseFragment(f.text, f.context);
        EXPECT_EQ(dump(*fragment), f.tree);
        // A fragment has no doctype yet is not in quirks mode, unlike a document without one. That
        // is why "<p><table>" in a div gives siblings above.
        EXPECT_EQ(fragment->QuirksMode, qmNoQuirks);
    }
}

// A missing doctype, one that comes after text, a name other than html and a cut-off doctype all
// give quirks. Identifiers are compared without regard to case. For HTML 4.01 Transitional the
// system identifier decides: with a URL the mode is limited quirks, while a missing or empty one
// gives full quirks.
TEST(GlimraHtmlParserTest, SetsDocumentModeFromDoctype) {
    const struct {
        const char* text;
        TGlimraQuirksMode mode;
    } cases[] = {
        {"", qmQuirks},
        {"x<!DOCTYPE html>", qmQuirks},
        {"<!DOCTYPE html>Hello", qmNoQuirks},
        {"<!DOCTYPEhtml>Hello", qmNoQuirks},
        {"<!DOCTYPE>Hello", qmQuirks},
        {"<!DOCTYPE potato>Hello", qmQuirks},
        {"<!DOCTYPE svg>", qmQuirks},
        {"<!DOCTYPE potato SYSTEM 'taco\"'>Hello", qmQuirks},
        {"<!DOCTYPE html", qmQuirks},
        {"<!DOCTYPE html PUBLIC>", qmQuirks},
        {"<!DOCTYPE html SYSTEM \"about:legacy-compat\">", qmNoQuirks},
        {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"\n"
         "\"http://www.w3.org/TR/html4/strict.dtd\">",
         qmNoQuirks},
        {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">",
         qmNoQuirks},
        {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"\n"
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">",
         qmLimitedQuirks},
        {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Frameset//EN\"\n"
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd\">",
         qmLimitedQuirks},
        {"<!DOCTYPE html SYSTEM "
         "\"http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd\"><p><table>",
         qmQuirks},
        {"<!DOCTYPE html PUBLIC \"html\"><p><table>", qmQuirks},
        {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">", qmQuirks},
        {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 TRANSITIONAL//EN\">", qmQuirks},
        {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 TRANSITIONAL//EN\" \"\">", qmQuirks},
        {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
         "\"http://www.w3.org/TR/html4/loose.dtd\">",
         qmLimitedQuirks},
        {"<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0 LEVEL 2//EN\">", qmQuirks},
        {"<!DOCTYPE html PUBLIC \"-//WAPFORUM//DTD XHTML Mobile 1.0//EN\" "
         "\"http://www.wapforum.org/DTD/xhtml-mobile10.dtd\">",
         qmNoQuirks},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Glimra::HtmlParser::ParseDocument(c.text)->QuirksMode, c.mode);
    }
    // Calls the rule without a parser. The name is accepted in capitals, and the public identifier
    // matches by its beginning, as it stops after "Frameset//".
    EXPECT_EQ(TGlimraTreeBuilder::QuirksModeForDoctype("HTML", "-//W3C//DTD HTML 4.01 Frameset//",
                                                       "x", false, true),
              qmLimitedQuirks);
    EXPECT_EQ(TGlimraTreeBuilder::QuirksModeForDoctype("html", "", "", true, false), qmQuirks);
}

TEST(GlimraHtmlParserTest, KeepsTheLimits) {
    // html and body are open, so 510 divs fit below 512 open elements.
    size_t depth, nodes;
    // Of the 600 start tags 90 exceed the limit and create no node. After all the end tags the p
    // must land in body, not in a div left open.
    auto divs = Glimra::HtmlParser::ParseDocument(repeat("<div>", 600) + repeat("</div>", 600) +
                                                  "<p>after");
    measure(*divs, depth, nodes);
    // The document, then html, head and body, then 510 divs, then p and its text: 516 nodes.
    EXPECT_EQ(nodes, 1u + 3 + 510 + 2);
    const TGlimraHtmlNode* node = divs->Children[0]->Children[1]->Children[0].get();
    // Starts at the first div and takes 509 steps to reach the 510th. ASSERT_EQ stops the test
    // before Children[0] could be read from an empty list.
    for (int i = 1; i < 510; ++i) {
        ASSERT_EQ(node->Children.size(), 1u) << i;
        node = node->Children[0].get();
        ASSERT_EQ(node->Name, "div");
    }
    EXPECT_TRUE(node->Children.empty());
    // The last child of body is the p, which shows that the surplus end tags did not close body
    // either.
    EXPECT_EQ(divs->Children[0]->Children[1]->Children.back()->Name, "p");

    // With 510 divs open the limit is reached. The img is still added, as it never stays open; the
    // span is dropped but its text is kept.
    auto full = Glimra::HtmlParser::ParseDocument(repeat("<div>", 510) + "<img><span>x</span>");
    const TGlimraHtmlNode* deepest = full->Children[0]->Children[1].get();
    // Descends while the first child is a div, so it stops at the innermost one, whose children
    // are then dumped.
    while (!deepest->Children.empty() && deepest->Children[0]->Name == "div")
        deepest = deepest->Children[0].get();
    EXPECT_EQ(dump(*deepest), "img,\"x\"");

    // Distinct x values identify each b, so the reopened copies can be matched with their
    // originals.
    std::string bs = "<p>";
    for (int i = 1; i <= 20; ++i)
        bs += "<b x=" + std::to_string(i) + ">";
    // "</p>" closes the p with all 20 b elements inside, and the text that follows reopens
    // formatting beside it.
    auto reopened = Glimra::HtmlParser::ParseDocument(bs + "</p>text");
    const TGlimraHtmlNode& body = *reopened->Children[0]->Children[1];
    ASSERT_EQ(body.Children.size(), 2u);
    const TGlimraHtmlNode* copy = body.Children[1].get();
    // Only the latest 16 are rebuilt, x=5 to x=20, nested in their original order; the four oldest
    // are left out.
    for (int i = 5; i <= 20; ++i) {
        ASSERT_EQ(copy->Name, "b");
        EXPECT_EQ(copy->GetAttribute("x"), std::to_string(i));
        ASSERT_EQ(copy->Children.size(), 1u);
        copy = copy->Children[0].get();
    }
    // After the loop copy has moved past the innermost b to its only child, the text node.
    EXPECT_EQ(copy->Data, "text");

    EXPECT_EQ(parse("<head><template><template>"), "html(head(template(template)),body)");
}

// Hostile shapes end quickly in small trees; ASan and UBSan builds run the same cases.
TEST(GlimraHtmlParserTest, BoundsHostileInput) {
    // The fixed seed gives the same soup on every run. The standard defines the output of mt19937,
    // and the plain remainder below avoids distributions, whose results differ between libraries.
    std::mt19937 random(7);
    std::string soup;
    const char* const pieces[] = {"<a>",        "<p>",         "</a>",     "<table>", "<td>",
                                  "<b>",        "</b>",        "x",        "<svg>",   "<math>",
                                  "<template>", "</template>", "<select>", "</p>",    "<tr>",
                                  "<i>",        "</div>",      "<div>",    "<nobr>",  "&amp;"};
    for (int i = 0; i < 200000; ++i)
        soup += pieces[random() % std::size(pieces)];
    // The short name goes into the trace, because the texts run to millions of characters.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"nested div", repeat("<div>", 1000000)},
        {"unclosed b", repeat("<b>", 100000)},
        {"nested table", repeat("<table>", 100000)},
        {"template", repeat("<template>", 100000)},
        {"misnested a and p", repeat("<a><p>", 1000000)},
        {"tag soup", soup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tree = Glimra::HtmlParser::ParseDocument(c.text);
        size_t depth, nodes;
        measure(*tree, depth, nodes);
        // The depth bound lies just above the 512 open elements, since a node can sit below the
        // last open one.
        EXPECT_LE(depth, 521u);
        // Growth must stay linear: "<a><p>" is six bytes, so each pair may cost six nodes at most.
        // The extra 8 covers nodes that exist without any input, such as html, head and body.
        EXPECT_LE(nodes, c.text.size() + 8);
    }
}
