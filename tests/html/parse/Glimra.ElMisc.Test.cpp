/*
 * Parses small HTML pages and checks what presentational attributes, body colours and link, style
 * and script elements do to computed styles and the element tree. The attribute test builds two
 * pages per row, one with the attribute and one with the matching inline style, and compares both
 * styles as strings, so neither needs absolute numbers. The other tests read style fields or
 * elements directly. Each container is a local declared before its document, so it outlives the
 * document that was given its address. The style sheet and script tests also lay the page out
 * before checking.
 */
#include "Glimra.ElMisc.h"

#include "GlimraFakeContainer.h"
#include "Glimra.Background.h"
#include "Glimra.CssProperties.h"
#include "Glimra.Document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Answers every link import with the text it was given for the URL and records the reports.
class TLinkContainer : public TGlimraFakeContainer {
public:
    // Only the URL a.css yields a rule, and its 77px width appears in no embedded sheet, so that
    // width on #x proves the import was used. Other URLs get empty text, which stands for a failed
    // load.
    void ImportCss(std::string& cssText, const std::string& url, std::string& baseUrl) override {
        Imports.push_back(url);
        cssText = url == "a.css" ? "#x { width: 77px }" : "";
        baseUrl = "http://h/";
    }
    // The pointers are borrowed from the document and are valid only while it lives.
    void Link(TGlimraDocument*, TGlimraElement* element) override { Links.push_back(element); }
    std::vector<std::string> Imports;
    std::vector<TGlimraElement*> Links;
};

// Channels are written in decimal and alpha is left out, so #ff0000 becomes "255,0,0".
std::string colour(const TGlimraWebColor& c) {
    return std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B);
}

// The computed values the presentational attributes reach.
std::string computed(const TGlimraElement& element) {
    const TGlimraCssProperties& p = element.Css();
    std::string background = "none";
    // Both the background and its colour layer may be null; either way the text stays "none",
    // which differs from a black background, "0,0,0".
    if (p.background)
        if (auto layer = p.background->GetColorLayer(0))
            background = colour(layer->Color);
    // Everything goes into one string so that a single comparison covers it and a failure prints
    // both sides. The "auto" and "%" suffixes keep values apart that share a number, such as 40px
    // and 40%.
    return "font " + std::to_string(p.GetFontSize()) + " family '" + p.fontFamily + "' colour " +
           colour(p.color) + " background " + background + " align " +
           std::to_string(p.textAlign) + " list " + std::to_string(p.listStyleType) +
           " height " + std::to_string(p.height.Value) + (p.height.IsPredefined ? "auto" : "") +
           " width " + std::to_string(p.width.Value) + (p.width.UsesPercent() ? "%" : "") +
           " border " + std::to_string(p.borderTop.style) + "/" +
           std::to_string(p.borderBottom.width.Value) + " " + colour(p.borderTop.color);
}

// Styles are read without a call to Render, as they are already computed when the document has
// been created. The string is built while document and container are still alive.
std::string computedOf(const std::string& body) {
    TGlimraFakeContainer container;
    auto document = TGlimraDocument::CreateFromString(
        "<!DOCTYPE html><html><body>" + body + "</body></html>", &container, "", "");
    TGlimraElement* element = document->GetElementById("x");
    return element ? computed(*element) : "no element";
}

} // namespace

// Rows pin limits as well as plain mappings. A signed font size counts from 3, so +2 gives 5,
// x-large, and -5 ends at the smallest size. An hr loses 2 from its size, so 5 gives 3px, while 1
// stops at 0px. Keyword case matters for align, where center and CENTER differ, and for the ol
// letters, but not for SQUARE on a ul.
TEST(GlimraElMiscTest, PresentationalAttributesMapToDeclarations) {
    struct Case {
        const char* attributes; // on the element with id x
        const char* style;      // what they amount to
    };
    const Case cases[] = {
        {"<font id=x size=+2>", "<font id=x style='font-size:x-large'>"},
        {"<font id=x size=-5>", "<font id=x style='font-size:x-small'>"},
        {"<font id=x size=7>", "<font id=x style='font-size:xx-large'>"},
        {"<font id=x size=9>", "<font id=x style='font-size:xx-large'>"},
        {"<font id=x size=x>", "<font id=x style='font-size:medium'>"},
        {"<font id=x size=2 color=f00 face='Arial'>",
         "<font id=x style='font-size:small; color:#0f0000; font-family:Arial'>"},
        {"<hr id=x size=1 noshade>",
         "<hr id=x style='height:0px; border-style:solid; border-bottom-width:0px'>"},
        {"<hr id=x size=1>", "<hr id=x style='height:0px'>"},
        {"<hr id=x size=5>", "<hr id=x style='height:3px'>"},
        {"<hr id=x color=00ff00 width=40%>",
         "<hr id=x style='border-style:solid; border-color:#00ff00; "
         "background-color:#00ff00; width:40%'>"},
        {"<div id=x align=center>", "<div id=x style='text-align:-webkit-center'>"},
        {"<div id=x align=CENTER>", "<div id=x style='text-align:center'>"},
        {"<p id=x align=right>", "<p id=x style='text-align:-webkit-right'>"},
        {"<div id=x align=justify>", "<div id=x style='text-align:justify'>"},
        {"<ol id=x type=a>", "<ol id=x style='list-style-type:lower-alpha'>"},
        {"<ol id=x type=A>", "<ol id=x style='list-style-type:upper-alpha'>"},
        {"<ol id=x type=i>", "<ol id=x style='list-style-type:lower-roman'>"},
        {"<ol id=x type=I>", "<ol id=x style='list-style-type:upper-roman'>"},
        {"<ol id=x type=square>", "<ol id=x>"},
        {"<ul id=x type=SQUARE>", "<ul id=x style='list-style-type:square'>"},
        {"<ul id=x type=A>", "<ul id=x>"},
        // Author CSS wins over the attribute.
        {"<font id=x size=7 style='font-size:5px'>", "<font id=x style='font-size:5px'>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // A row fails if the attribute reaches a listed property differently from the style, or
        // changes another listed property as a side effect.
        EXPECT_EQ(computedOf(c.attributes), computedOf(c.style));
    }
    // The two letter cases of ol give different styles.
    EXPECT_NE(computedOf("<ol id=x type=a>"), computedOf("<ol id=x type=A>"));
}

TEST(GlimraElMiscTest, BodyColoursAndOverflow) {
    struct Case {
        const char* body;
        const char* background;
        const char* text;
    };
    // Without a # the three digit form takes one digit per channel: f00 reads as 0f, 00, 00, hence
    // 15,0,0 and not 255,0,0. Rows without a text attribute keep black text.
    const Case cases[] = {
        {"<body id=x bgcolor=f00 text=00f>", "15,0,0", "0,0,15"},
        {"<body id=x bgcolor=ff0000>", "255,0,0", "0,0,0"},
        {"<body id=x bgcolor=red>", "255,0,0", "0,0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        TGlimraFakeContainer container;
        // The row supplies its own body tag, so computedOf, which writes a body itself, cannot be
        // used here.
        auto document = TGlimraDocument::CreateFromString(
            std::string("<!DOCTYPE html><html>") + c.body + "</html>", &container, "", "");
        const TGlimraCssProperties& p = document->GetElementById("x")->Css();
        // Stops the test before the next line dereferences the background.
        ASSERT_NE(p.background, nullptr);
        EXPECT_EQ(colour(p.background->GetColorLayer(0)->Color), c.background);
        EXPECT_EQ(colour(p.color), c.text);
    }
    struct Overflow {
        const char* html;
        // Expected computed overflow of the body: 0 once it has been given up, 3 when the auto
        // from the style is kept because the root has its own overflow.
        uint8_t body;
    };
    // A scrolling body under a visible root gives up its overflow; overflow-x stays.
    for (const Overflow& c :
         {Overflow{"<html><body id=x style='overflow:auto; overflow-x:hidden'>", 0},
          Overflow{"<html style='overflow:hidden'><body id=x style='overflow:auto'>", 3}}) {
        SCOPED_TRACE(c.html);
        TGlimraFakeContainer container;
        auto document = TGlimraDocument::CreateFromString(c.html, &container, "", "");
        const TGlimraCssProperties& p = document->GetElementById("x")->Css();
        EXPECT_EQ(p.overflow, c.body);
        // Only the first row sets overflow-x, so only there is a kept value to check.
        if (c.body == 0) {
            EXPECT_EQ(p.overflowX, 1);
        }
    }
}

TEST(GlimraElMiscTest, LinkedAndEmbeddedStyleSheets) {
    struct Case {
        const char* head;
        float width; // of #x
        int reported;
    };
    // A link that yields no style sheet is reported to the container: empty text, another rel or a
    // missing href. The icon row points at a.css on purpose, since an import by mistake would show
    // as width 77. The last row's media query asks for at most 10px and does not match, so its
    // rule has no effect.
    const Case cases[] = {
        {"<link rel=Stylesheet href=a.css>", 77, 0},
        {"<link rel=STYLESHEET href=empty.css>", 0, 1},
        {"<link rel=icon href=a.css>", 0, 1},
        {"<link rel=stylesheet>", 0, 1},
        {"<style>#x { width: 12px }</style>", 12, 0},
        {"<style media='(max-width: 10px)'>#x { width: 12px }</style>", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        TLinkContainer container;
        auto document = TGlimraDocument::CreateFromString(
            std::string("<!DOCTYPE html><html><head>") + c.head +
                "</head><body><div id=x></div></body></html>",
            &container, "", "");
        document->Render(800);
        TGlimraElement* x = document->GetElementById("x");
        // An automatic width counts as 0, which lets the table use 0 for "no rule applied".
        EXPECT_EQ(x->Css().width.IsPredefined ? 0 : x->Css().width.Value, c.width);
        EXPECT_EQ(int(container.Links.size()), c.reported);
    }
}

TEST(GlimraElMiscTest, StyleAndScriptTextIsNeverLaidOut) {
    TGlimraFakeContainer container;
    auto document = TGlimraDocument::CreateFromString(
        "<!DOCTYPE html><html><head><style id=s title=t media=print>p { color: red }</style>"
        "</head><body><script>let a = '<b>';</script><p id=p>x<!--note--></p></body></html>",
        &container, "", "");
    // Layout runs first, so the missing render items below are checked on a page that has been
    // laid out.
    document->Render(800);
    // Reached by position, not by id, since the element drops attributes other than media: from p
    // up to body and html, then down to head and its first child.
    auto* style = dynamic_cast<TGlimraElStyle*>(
        document->GetElementById("p")->Parent()->Parent()->Children()[0]->Children()[0]);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->Css().display, cdNone);
    EXPECT_EQ(style->Media, "print");
    EXPECT_EQ(style->GetAttribute("title", "-"), "-"); // other attributes are dropped
    EXPECT_TRUE(style->Children().empty());
    EXPECT_EQ(style->FirstRenderItem(), nullptr);
    auto* script = dynamic_cast<TGlimraElScript*>(document->GetElementById("p")->Parent()->Children()[0]);
    ASSERT_NE(script, nullptr);
    // The <b> inside the string literal must stay text; parsed as markup it would cut the script
    // short and add a child.
    EXPECT_EQ(script->Text, "let a = '<b>';");
    EXPECT_TRUE(script->Children().empty());
    EXPECT_EQ(script->FirstRenderItem(), nullptr);
    std::string text;
    document->GetElementById("p")->GetTextContent(text);
    EXPECT_EQ(text, "xnote"); // a comment's text counts
}
