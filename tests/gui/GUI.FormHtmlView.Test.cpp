// The form view and its helpers offscreen: colours, the theme test, the shared style sheet,
// glyph resources, pages, captions, auto height and the in-place line; outside texts with
// control bytes, markup and entities shown literally.
#include "GUI.FormHtmlView.h"

#include "Glimra.ControlBase.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"
#include "GUI.TopologyView.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>

#include <cstdlib>
#include <fstream>
#include <string>

using namespace GUI::FormHtmlView;
using namespace GUI::SharedStyle;
using TFormView = GUI::FormHtmlView::TGlimraHtmlView;

namespace {

// Checks the form view and the shared style helpers by what they leave behind: the page text in
// Core()->Lines(), the parsed elements, the selected text and the widget's size. Small helpers
// read those results back as strings, with a marker text where a document or element is absent, so
// that a comparison fails readably. Loads are counted through OnAfterParse, which tells a rebuilt
// page from one changed in place. The accent query and the resource reader are shared state: a
// test that replaces one hands back nullptr at its end. Widgets need the QApplication, so
// GuiTestSupport::Application() comes first in each test.
QPalette faced(int r, int g, int b) {
    QPalette palette;
    // Only the Active group gets the colour, so a lookup through the Inactive or Disabled group
    // would not find it here.
    palette.setColor(QPalette::Active, QPalette::Button, QColor(r, g, b));
    return palette;
}

// The page's text as selecting all of it gives it.
std::string shownText(TFormView& view) {
    // A view that has had no page yet has a null document; the marker text keeps the comparison
    // going instead of dereferencing it.
    TGlimraDocument* document = view.GetDocument();
    if (!document)
        return "(no document)";
    // Rendering the widget first means that the selection is taken from a page that has been laid
    // out, even though the view may never have been shown.
    view.grab();
    document->SelectAll();
    return document->GetSelectedText();
}

// The text content of the element with the id.
std::string textOf(TFormView& view, const std::string& id) {
    // A null document and an unknown id both end as a null element, so callers need not check
    // either before comparing.
    TGlimraElement* element = view.GetDocument() ? view.GetDocument()->GetElementById(id) : nullptr;
    std::string text = "(no element)";
    if (element)
        element->GetTextContent(text);
    return text;
}

std::string lineText(TFormView& view) {
    // The three items are joined so that one comparison covers them all; an absent one shows as
    // "(no element)" in its own place.
    return textOf(view, "ports") + "|" + textOf(view, "time") + "|" + textOf(view, "lost");
}

TEST(GUIFormHtmlViewGui, ColorHelpers) {
    GuiTestSupport::Application();
    // A TColor holds blue in the high byte and red in the low one, so 0x0A0B0C is red 0C, green
    // 0B, blue 0A and becomes #0C0B0A. With the top bit set the value is a system colour index,
    // resolved through the palette: button grey 127 is 7F.
    const struct {
        TColor color;
        const char* html;
    } colors[] = {{0x0000FF, "#FF0000"},
                  {0xFF0000, "#0000FF"},
                  {0x0A0B0C, "#0C0B0A"},
                  {TColor(0x8000000F), "#7F7F7F"}}; // clBtnFace of the palette below
    for (const auto& c : colors) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(ColorToHtml(c.color, faced(127, 127, 127)), c.html);
    }
    // The brightness is 299 * red + 587 * green + 114 * blue, compared with 128 * 1000. Grey 127
    // gives 127000 and counts as dark, while grey 128 lies exactly on the limit and counts as
    // light.
    EXPECT_FALSE(IsDarkTheme(faced(128, 128, 128))); // 128000 is not below 128000
    EXPECT_TRUE(IsDarkTheme(faced(127, 127, 127)));
    // Pure greens show that the weights matter: 200 * 587 = 117400 is dark although 200 is far
    // above 128, and 220 * 587 = 129140 is light.
    EXPECT_TRUE(IsDarkTheme(faced(0, 200, 0)));  // 117400
    EXPECT_FALSE(IsDarkTheme(faced(0, 220, 0))); // 129140
}

TEST(GUISharedStyleGui, ThemeTableAndCss) {
    GuiTestSupport::Application();
    // The query is replaced before anything is measured, so the result does not depend on the
    // accent colour of the desktop running the test.
    SetAccentQuery([](TAccentColors& colors) {
        colors.OnLight = colors.OnDark = 0x0078d4; // the table's own value
        return true;
    });
    // The counter is read after the query is in place; only its difference matters, as earlier
    // tests may have caused builds of their own.
    const int32_t builds = ThemeCssBuilds();
    const std::string& css = SharedCss();
    EXPECT_EQ(ThemeCssBuilds(), builds); // the same accent builds nothing again
    EXPECT_EQ(css.substr(0, 45), "html{--accent:#4f8a00;--system-accent:#0078d4");
    // This piece spans the seam between the two themes: the last light variable, the closing
    // brace, then the dark block starting with its own accent.
    EXPECT_NE(css.find("--bad-bd:#efbbb4;}@media (prefers-color-scheme: dark){html{--accent:"
                       "#8cc63f;"),
              std::string::npos);
    // The last 19 characters hold the final dark variable and both closing braces, of the html
    // rule and of the media block.
    EXPECT_EQ(css.substr(css.size() - 19), "--bad-bd:#a85550;}}");
    EXPECT_EQ(ThemeColor(15, true), 0x525252);
    // The style sheet writes this entry as #4f8a00; as a TColor the bytes are swapped to 0x008a4f.
    EXPECT_EQ(ThemeColor(0, false), 0x008a4f); // 0x00BBGGRR
    // Index 22 yields 0 instead of reading a colour.
    EXPECT_EQ(ThemeColor(22, false), 0);

    // The two accents differ so that a mix-up of light and dark would show, and the first has its
    // top byte set to prove that it is dropped.
    SetAccentQuery([](TAccentColors& colors) {
        colors.OnLight = 0xFF112233; // masked to 24 bits
        colors.OnDark = 0x445566;
        return true;
    });
    // 0xFF112233 is cut to 112233 and its bytes are swapped for the TColor, giving 0x332211. Entry
    // 1 is therefore the system accent.
    EXPECT_EQ(ThemeColor(1, false), 0x332211);
    // Both accents changed, yet one build covers them, because the light and dark values stand in
    // the same style sheet.
    EXPECT_EQ(ThemeCssBuilds(), builds + 1);
    EXPECT_NE(SharedCss().find("--system-accent:#112233;"), std::string::npos);
    EXPECT_NE(SharedCss().find("--system-accent:#445566;"), std::string::npos);
    // Takes the test's query out again, so that its made-up accents do not reach tests that run
    // later in the same process.
    SetAccentQuery(nullptr);

    // "Default" and an empty name both mean no particular face and leave just the generic family.
    // A real name is quoted, as it may contain blanks, and keeps sans-serif as its fallback.
    EXPECT_EQ(FontFamilyCss("Default"), "sans-serif");
    EXPECT_EQ(FontFamilyCss(""), "sans-serif");
    EXPECT_EQ(FontFamilyCss("DejaVu Sans"), "\"DejaVu Sans\",sans-serif");
    EXPECT_EQ(PageCss().substr(0, 14), "body{margin:0}");
    EXPECT_EQ(StatusCss().substr(StatusCss().size() - 19), ".hide{display:none}");
}

TEST(GUISharedStyleGui, SvgResourcesAreReadOnceAndTrimmed) {
    GuiTestSupport::Application();
    int reads = 0;
    // The reader counts its calls through a reference to a local variable, so it must be replaced
    // before this test returns.
    SetResourceReader([&](const std::string& name, std::string& bytes) {
        ++reads;
        if (name != "STATUS_UP_SVG")
            return false;
        // Blanks, line ends and a trailing control byte surround the markup; all of them have to
        // be trimmed away.
        bytes = " \r\n<svg/>\n\x01";
        return true;
    });
    EXPECT_EQ(GetSvgResource("STATUS_UP_SVG"), "<svg/>");
    EXPECT_EQ(GetSvgResource("NO_SUCH_SVG"), "");
    EXPECT_EQ(GetSvgResource("NO_SUCH_SVG"), "");
    EXPECT_EQ(GetSvgResource("STATUS_UP_SVG"), "<svg/>");
    EXPECT_EQ(GetSvgResource(""), "");
    // Five lookups cause two reads, one for each name. The failed lookup is remembered as well,
    // and the empty name never reaches the reader.
    EXPECT_EQ(reads, 2);
    const TStatusPart part = MakeStatusPart("up", "item", "STATUS_UP_SVG", "3 < 4");
    EXPECT_EQ(part.Id, "up");
    EXPECT_EQ(part.Cls, "item");
    // The glyph goes in as markup, while the text after it is escaped: "3 < 4" becomes "3 &lt; 4".
    EXPECT_EQ(part.Html, "<svg/>3 &lt; 4");
    EXPECT_EQ(part.Href, "");
    EXPECT_FALSE(part.FixedSize);
    // A reader that returns false stands for a resource that does not exist; the caller gets an
    // empty text, not an error.
    SetResourceReader([](const std::string&, std::string&) { return false; });
    EXPECT_EQ(LoadResourceText("ROUTER_SVG"), "");
    // Letting the replacement go brings the embedded resources back.
    SetResourceReader(nullptr);
    EXPECT_EQ(GetSvgResource("STATUS_UP_SVG").substr(0, 4), "<svg");
}

TEST(GUIFormHtmlViewGui, FormViewsHaveNoBorderUnlikeTheEngineView) {
    GuiTestSupport::Application();
    // The alias means the class in GUI::FormHtmlView. The engine's class has the same name, so it
    // needs the leading :: below; with the using directives above the bare name would be
    // ambiguous.
    TFormView form;
    ::TGlimraHtmlView engine;
    EXPECT_EQ(form.BorderStyle(), bsNone);
    EXPECT_EQ(form.ClientRect(), form.rect());
    EXPECT_EQ(engine.BorderStyle(), bsSingle);
    EXPECT_NE(engine.ClientRect(), engine.rect());
}

TEST(GUIFormHtmlViewGui, SetLineReplacesOnlyTheChangedItem) {
    GuiTestSupport::Application();
    TFormView view;
    view.resize(500, 40);
    // The fields are id, class, HTML, link target and the fixed-size flag, in that order.
    const std::vector<TStatusPart> first = {{"ports", "item", "12 ports", "", true},
                                            {"time", "item dim", "10:00", "", false},
                                            {"lost", "chip", "lost", "#lost", false}};
    int loads = 0;
    // Hooked up before the first SetLine, so the first page load is counted too.
    view.Core()->OnAfterParse = [&](void*) { ++loads; };
    view.SetLine(first, StatusCss());
    EXPECT_EQ(loads, 1);
    TGlimraDocument* document = view.GetDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(view.IsPage());
    // The addresses are kept to be compared after the next update: an equal pointer shows that the
    // element was left in place and not rebuilt with the same text.
    TGlimraElement* ports = document->GetElementById("ports");
    TGlimraElement* lost = document->GetElementById("lost");
    ASSERT_NE(ports, nullptr);
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lineText(view), "12 ports|10:00|lost");

    std::vector<TStatusPart> second = first;
    second[1].Html = "10:01";
    view.SetLine(second, StatusCss());
    EXPECT_EQ(loads, 1); // no reload
    EXPECT_EQ(view.GetDocument(), document);
    EXPECT_EQ(document->GetElementById("ports"), ports);
    EXPECT_EQ(document->GetElementById("lost"), lost);
    EXPECT_EQ(lineText(view), "12 ports|10:01|lost");

    // Another class changes the structure: a new page.
    second[2].Cls = "chip bad";
    view.SetLine(second, StatusCss());
    // From here on document, ports and lost point into the page that was replaced and must not be
    // used; lineText looks the elements up afresh.
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(lineText(view), "12 ports|10:01|lost");
}

TEST(GUIFormHtmlViewGui, OutsideTextsShowLiterally) {
    GuiTestSupport::Application();
    // The explicit length 9 keeps the zero byte after the eight letters, which a plain literal
    // would lose. A control byte, or a byte that is no valid UTF-8, becomes U+FFFD, written EF BF
    // BD: the pair FF FE gives two of them, while C3 A9 is a valid character and stays.
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {std::string("sysDescr\0", 9), "sysDescr\xEF\xBF\xBD"},
        {"\x1b[0m reset", "\xEF\xBF\xBD[0m reset"},
        {"</style><b>x</b>", "</style><b>x</b>"},
        {"<img src=x onerror=alert(1)>", "<img src=x onerror=alert(1)>"},
        {"&amp; &lt; &#65;", "&amp; &lt; &#65;"},
        {"caf\xC3\xA9 \xFF\xFE", "caf\xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    TFormView label;
    label.resize(600, 20);
    TFormView line;
    line.resize(600, 20);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        ASSERT_NO_THROW(label.SetCaption(c.text));
        // The caption is read back through the selection and the line item through its element, so
        // both ways of putting outside text into a page are covered.
        EXPECT_EQ(shownText(label), c.shown);
        ASSERT_NO_THROW(line.SetLine({MakeStatusPart("x", "item", "", c.text)}, StatusCss()));
        EXPECT_EQ(textOf(line, "x"), c.shown);
        for (const TGlimraElement* child : line.GetDocument()->GetElementById("x")->Children())
            EXPECT_TRUE(child->IsText()); // no element came out of the text
    }
}

TEST(GUIFormHtmlViewGui, CaptionPagesAndHeight) {
    GuiTestSupport::Application();
    TFormView label;
    label.resize(200, 10);
    label.show(); // resizes reach a shown view at once
    label.SetCaption("");
    // With no page to replace, an empty caption builds nothing.
    EXPECT_EQ(label.GetDocument(), nullptr); // no earlier caption page
    label.SetCaption("one line");
    ASSERT_NE(label.GetDocument(), nullptr);
    const int oneLine = label.height();
    // The limits are wide because the exact height depends on the font metrics of the machine.
    EXPECT_GT(oneLine, 8);
    EXPECT_LT(oneLine, 30);
    label.SetCaption("first\nsecond\nthird");
    // Each newline starts a new line, so three lines must be taller than two: if one takes 15
    // pixels, the label has to exceed 30.
    EXPECT_GT(label.height(), 2 * oneLine);
    // Narrower: the caption page is built again and wraps.
    label.SetCaption("a few words that need more than one line at forty pixels");
    const int wide = label.height();
    // Only the width changes here; the greater height has to come from the view fitting itself to
    // the wrapped text.
    label.resize(40, label.height());
    EXPECT_GT(label.height(), wide);
    label.SetCaption("");
    ASSERT_NE(label.GetDocument(), nullptr); // an empty page replaces the caption
    EXPECT_EQ(shownText(label), "");

    // The wheel never scrolls a form view.
    TFormView page;
    page.resize(200, 50);
    page.SetPage("<div style=\"height:400px\"></div>", "");
    // The height is set again after the page is in place, so that the 400 px content is certainly
    // taller than the view and there is something to scroll.
    page.resize(200, 50);
    // An angle delta of -120 is one notch of the wheel towards the user, which would normally
    // scroll down.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&page, &wheel);
    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_EQ(page.Core()->ScrollY(), 0);
}

TEST(GUIFormHtmlViewGui, PageTextCarriesThemeFontAndColours) {
    GuiTestSupport::Application();
    TFormView view;
    view.resize(300, 40);
    view.setFont(QFont("DejaVu Sans", 9)); // 9 pt is 12 CSS px
    view.SetPage("<p>x</p>", "p{margin:0}");
    const std::string body = "body{font:12px \"DejaVu Sans\",sans-serif;color:" +
                             ColorToHtml(TColor(0x80000012), view.palette()) + "}";
    // Comparing the whole text pins the order of the styles: shared sheet, the page's own CSS,
    // then the body rule. With equal specificity the later rule wins in CSS, so the order is part
    // of the behaviour.
    EXPECT_EQ(view.Core()->Lines().at(0), "<!DOCTYPE html><html><head><style>" + SharedCss() +
                                              "p{margin:0}" + body +
                                              "</style></head><body><p>x</p></body></html>");
    EXPECT_EQ(view.ColorScheme(), IsDarkTheme(view.palette()) ? csDark : csLight);

    // Another scale builds the page again; the same one does not.
    int loads = 0;
    // The handler is set after the page was built, so the count starts with the changes of scale.
    view.Core()->OnAfterParse = [&](void*) { ++loads; };
    view.SetPixelsPerInch(144);
    EXPECT_EQ(loads, 1);
    // The scale is relative to 96 pixels per inch: 144 / 96 = 1.5.
    EXPECT_FLOAT_EQ(view.GetScale(), 1.5f);
    view.SetPixelsPerInch(144);
    EXPECT_EQ(loads, 1);
    // A raw text is no page: a scale change leaves it alone.
    view.SetHtml("<p>raw</p>", "");
    EXPECT_FALSE(view.IsPage());
    view.SetPixelsPerInch(96);
    // The second load is the one SetHtml made; going back to 96 adds none.
    EXPECT_EQ(loads, 2);
}

TEST(GUIFormHtmlViewGui, CaptionParagraphStyle) {
    GuiTestSupport::Application();
    // The two colours are chosen so that the grey can be checked by hand. It is their mean for
    // each channel, rounded down: 10 and 30 give 20, 20 and 41 give 30, 30 and 50 give 40 in hex,
    // hence #203040.
    QPalette palette;
    palette.setColor(QPalette::ButtonText, QColor(0x10, 0x20, 0x30));
    palette.setColor(QPalette::Button, QColor(0x30, 0x41, 0x50));
    // The default colour and the window text colour write no colour rule, leaving the one of the
    // body. A disabled label ignores its own red and takes the grey.
    const struct {
        TAlignment alignment;
        TColor color;
        bool enabled, bold, italic, underline, strike;
        const char* style;
    } cases[] = {
        {taLeftJustify, GUI::Platform::Qt::clDefault, true, false, false, false, false,
         "p{margin:0;text-align:left}"},
        {taRightJustify, 0x0000FF, true, true, false, false, false,
         "p{margin:0;text-align:right;color:#FF0000;font-weight:bold}"},
        {taCenter, TColor(0x80000008), true, false, true, true, true, // clWindowText
         "p{margin:0;text-align:center;font-style:italic;text-decoration: underline "
         "line-through}"},
        {taLeftJustify, TColor(0x80000011), true, false, false, false, true, // clGrayText
         "p{margin:0;text-align:left;color:#203040;text-decoration: line-through}"},
        {taLeftJustify, 0x0000FF, false, false, false, false, false, // disabled
         "p{margin:0;text-align:left;color:#203040}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        TFormView label;
        label.setPalette(palette);
        label.resize(200, 20);
        label.setEnabled(c.enabled);
        QFont font("DejaVu Sans", 9);
        font.setBold(c.bold);
        font.setItalic(c.italic);
        font.setUnderline(c.underline);
        font.setStrikeOut(c.strike);
        label.setFont(font);
        label.SetAlignment(c.alignment);
        label.SetFontColor(c.color);
        // The caption is set last, when palette, state, font, alignment and colour are in place,
        // so the page is built from all of them.
        label.SetCaption("a  b\tc");
        const std::string& page = label.Core()->Lines().at(0);
        EXPECT_NE(page.find(std::string("body{margin:0;padding:0}") + c.style + "body{font:"),
                  std::string::npos)
            << page;
        // Blanks alternate with &nbsp; so that HTML does not collapse them and lines can still
        // wrap. Two blanks become " &nbsp;", and a tab counts as four blanks, " &nbsp; &nbsp;".
        EXPECT_NE(page.find("<body><p>a &nbsp;b &nbsp; &nbsp;c</p></body>"), std::string::npos);
    }
}

TEST(GUIFormHtmlViewGui, PreferredContentWidthLooksPastTheClientWidth) {
    GuiTestSupport::Application();
    TFormView view;
    view.resize(100, 20);
    view.SetPage("<span style=\"white-space:nowrap\">" + std::string(60, 'w') + "</span>", "");
    const int32_t preferred = view.PreferredContentWidth();
    // Sixty unbreakable letters at more than five pixels each pass 300 pixels, three times the
    // width of the view.
    EXPECT_GT(preferred, 300);
    // Measuring must leave the view as it was, so a second call gives the same width.
    EXPECT_EQ(view.PreferredContentWidth(), preferred);
}

TEST(GUIFormHtmlViewGui, TopologyHintIsAGreyHtmlLabel) {
    GuiTestSupport::Application();
    TfmTopologyView window(nullptr);
    std::vector<TFormView*> labels; // no meta-object: findChildren cannot tell the class
    for (QWidget* child : window.findChildren<QWidget*>())
        if (auto* label = dynamic_cast<TFormView*>(child))
            labels.push_back(label);
    // An assertion that ends the test, because the next line takes the first element.
    ASSERT_EQ(labels.size(), 1u);
    TFormView& hint = *labels[0];
    EXPECT_EQ(hint.Caption(), "Map empty or incomplete? Enable the LLDP and CDP columns, and "
                              "make sure all switches are included in the scan.");
    EXPECT_EQ(hint.FontColor(), TColor(0x80000011));
    EXPECT_TRUE(hint.AutoSize());
    ASSERT_NE(hint.GetDocument(), nullptr);
    // The check stops at the "#" because the grey itself depends on the palette in use.
    EXPECT_NE(hint.Core()->Lines().at(0).find("p{margin:0;text-align:left;color:#"),
              std::string::npos);
}

// The pages of tools/htmlview-look: a status line and a message-box page in one window. With
// VELMORA_LOOK_DIR set, each page's HTML and a grab of the view are written there.
TEST(GUIFormHtmlViewGui, LookPages) {
    GuiTestSupport::Application();
    QWidget window;
    window.resize(640, 260);
    TFormView status(&window);
    status.setGeometry(0, 0, 640, 30);
    // MakeStatusPart escapes its text, whereas the parts written out in braces are taken as HTML,
    // which is how the port count gets its bold markup.
    status.SetLine({MakeStatusPart("state", "chip scan", "", "Scanning 3 of 12 switches"),
                    {"ports", "item", "<b>1,204</b> ports", "", true},
                    {"clients", "item", "318 clients", "", false},
                    {"lost", "item bad", "2 lost", "#lost", false},
                    MakeStatusPart("time", "item end dim", "", "Last query 10:42:17")},
                   StatusCss());
    TFormView box(&window);
    box.setGeometry(0, 40, 640, 200);
    box.SetPage("<div class=\"row\"><div><div class=\"title\">Device not reachable</div>" +
                    FormatHtml("The switch %s did not answer within %d seconds.",
                               {std::string("core-switch-01"), int64_t(5)}) +
                    "<div class=\"detail\">Check the community and that UDP port 161 is open."
                    "</div><div class=\"links\"><a href=\"#retry\">Retry</a>"
                    "<a href=\"#settings\">Settings</a></div></div></div>",
                PageCss());
    // The window is shown before the heights are checked, as the views fit themselves to their
    // content then.
    window.show();
    EXPECT_GT(status.height(), 16); // one line of items
    EXPECT_LT(status.height(), 60);
    EXPECT_GT(box.height(), 60);
    EXPECT_LT(box.height(), 200);
    const char* dir = std::getenv("VELMORA_LOOK_DIR");
    if (!dir)
        return;
    // The directory has to exist already; neither the stream nor the image writer creates it.
    for (auto [name, view] : {std::pair{"status", &status}, {"box", &box}}) {
        std::ofstream(std::string(dir) + "/" + name + ".html") << view->Core()->Lines().at(0);
        EXPECT_TRUE(view->grab().save(
            QString::fromStdString(std::string(dir) + "/" + name + ".velmora.png")));
    }
}

} // namespace

TEST(GUIFormHtmlViewGui, ANewPixelDensityOfTheWindowBuildsThePageAgain) {
    GuiTestSupport::Application();
    QWidget window;
    // The window owns the view as its Qt parent and deletes it at the end of the test.
    auto* view = new TFormView(&window);
    view->resize(300, 40);
    view->SetPage("<p>x</p>", "");
    window.show();
    int loads = 0;
    // Set after the window is shown, so loads made while building and showing do not count.
    view->Core()->OnAfterParse = [&](void*) { ++loads; };
    // The density is given to the window, not to the view; the change has to travel down to the
    // child.
    Glimra::ControlBase::SetPixelsPerInch(&window, 144);
    EXPECT_EQ(loads, 1);
    EXPECT_FLOAT_EQ(view->GetScale(), 1.5f);
    Glimra::ControlBase::SetPixelsPerInch(&window, 144);
    EXPECT_EQ(loads, 1) << "the same density builds nothing";
}
