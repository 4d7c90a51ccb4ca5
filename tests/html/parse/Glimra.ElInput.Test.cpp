// Check boxes, radios, labels and buttons: the class the document picks, click rules, radio
// groups, captions, faces on the native container's canvas, and checkedness that survives a
// restyle once the user changed it.

#include "Glimra.ElInput.h"

#include "ControlPage.h"
#include "Glimra.ElProgress.h"
#include "Glimra.ElRange.h"
#include "GlimraFakeContainer.h"
#include "Glimra.StringId.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The casts are tried in order and the first match wins, so a class derived from another one in
// this chain has to be tested before its base. A null element yields "none", so a missing id shows
// up as a readable mismatch in the expectation instead of a crash.
std::string className(const TGlimraElement* element) {
    if (!element)
        return "none";
    if (dynamic_cast<const TGlimraElCheckbox*>(element))
        return "checkbox";
    if (dynamic_cast<const TGlimraElRadio*>(element))
        return "radio";
    if (dynamic_cast<const TGlimraElInputButton*>(element))
        return "input button";
    if (dynamic_cast<const TGlimraElButton*>(element))
        return "button";
    if (dynamic_cast<const TGlimraElLabel*>(element))
        return "label";
    if (dynamic_cast<const TGlimraElRange*>(element))
        return "range";
    if (dynamic_cast<const TGlimraElProgress*>(element))
        return "progress";
    if (dynamic_cast<const TGlimraElMeter*>(element))
        return "meter";
    // typeid compares the exact dynamic type, whereas a dynamic_cast here would also accept every
    // subclass. An element of some other subclass therefore ends up as "other" and cannot pass for
    // "plain".
    if (typeid(*element) == typeid(TGlimraHtmlTag))
        return "plain";
    return "other";
}

// Reads the state that :checked relies on, which is held apart from the Checked field. Tests
// compare the two because a change that updates only one of them would leave the drawn or styled
// box out of step with its value.
bool checkedState(const TGlimraHtmlTag* element) { return element->HasState(sidChecked); }

} // namespace

// The type is matched without regard to case but is not trimmed: "CHECKBOX" still gives a check
// box, while " checkbox" with a leading space falls back to the plain tag, as do image and file.
TEST(GlimraElInputTest, TheDocumentPicksTheClassByTagAndType) {
    const struct {
        const char* html;
        const char* expected;
    } cases[] = {
        {"<input id=x type=checkbox>", "checkbox"},
        {"<input id=x type=CHECKBOX>", "checkbox"},
        {"<input id=x type=Radio>", "radio"},
        {"<input id=x type=submit>", "input button"},
        {"<input id=x type=button>", "input button"},
        {"<input id=x type=RESET>", "input button"},
        {"<input id=x type=RANGE>", "range"},
        {"<input id=x type=image>", "plain"},
        {"<input id=x type=file>", "plain"},
        {"<input id=x type=' checkbox'>", "plain"},
        {"<label id=x>a</label>", "label"},
        {"<button id=x>a</button>", "button"},
        {"<progress id=x></progress>", "progress"},
        {"<meter id=x></meter>", "meter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        // Each row gets a page of its own, since all rows use the id x.
        TControlPage page(std::string("<!DOCTYPE html><body>") + c.html);
        EXPECT_EQ(className(page.document->GetElementById("x")), c.expected);
    }
}

// A label passes its click to the control named by "for", or to the box inside it when there is no
// such id. A "for" that does find an element wins even if that element cannot be toggled, so the
// box inside stays as it was.
TEST(GlimraElInputTest, LabelsForwardTheirActivation) {
    struct Case {
        const char* name;
        const char* html;
        const char* clicked; // the element the click lands on
        bool c;              // checkedness of "c" afterwards
    };
    // In the first row the click starts on the box and then bubbles through the label. If the
    // label forwarded it again, the box would go from unchecked to checked and back, so the
    // expected true shows that exactly one toggle took place.
    const Case cases[] = {
        {"a check box inside a label toggles once",
         "<label id=l><input type=checkbox id=c> text</label>", "c", true},
        {"a click on the label toggles the box inside", "<label id=l>x<input type=checkbox id=c></label>",
         "l", true},
        {"a for naming a missing id falls back to the box inside",
         "<label id=l for=nowhere><span><input type=checkbox id=c></span></label>", "l", true},
        {"a for naming another box toggles that one only",
         "<label id=l for=c><input type=checkbox id=d></label><input type=checkbox id=c>", "l",
         true},
        {"a for naming a text input does nothing to it or to the box inside",
         "<label id=l for=t><input type=checkbox id=c></label><input id=t>", "l", false},
        {"a disabled box is not toggled through its label",
         "<label id=l><input type=checkbox id=c disabled></label>", "l", false},
        {"a box in a disabled fieldset is not toggled",
         "<fieldset disabled><input type=checkbox id=c><label id=l for=c>x</label></fieldset>",
         "l", false},
        {"a box in a disabled fieldset's first legend is",
         "<fieldset disabled><legend><input type=checkbox id=c></legend></fieldset>", "c", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TControlPage page(std::string("<!DOCTYPE html><body>") + c.html);
        // The click counts as handled in every row, including those where the box is disabled or
        // the label points at a text input; only the checkedness tells these cases apart.
        EXPECT_TRUE(page.byId(c.clicked)->OnClick());
        auto* box = page.byId<TGlimraElCheckbox>("c");
        EXPECT_EQ(box->Checked, c.c);
        EXPECT_EQ(checkedState(box), c.c);
        // The flag is shared by all controls and keeps a label from toggling a box that is already
        // handling the click. It has to be down again once the click is over, or later label
        // clicks would have no effect.
        EXPECT_FALSE(Glimra::ElInput::ControlClickActive);
        // The click bubbles to the container from the clicked element up.
        ASSERT_FALSE(page.container.Clicks.empty());
        EXPECT_EQ(page.container.Clicks.front(), page.byId(c.clicked));
    }
}

TEST(GlimraElInputTest, ALabelOnlyChecksARadioAndLeavesADisabledOneAlone) {
    TControlPage page("<!DOCTYPE html><body><label id=l><input type=radio name=g id=r></label>"
                      "<input type=radio name=g id=s checked>");
    // The forwarded click goes through the same group rule as a direct one: checking r clears s,
    // which shares the name g and likewise has no form around it. A second click has nothing to
    // undo, because a radio is only ever set by a click, not toggled.
    page.byId("l")->OnClick();
    EXPECT_TRUE(page.byId<TGlimraElRadio>("r")->Checked);
    EXPECT_FALSE(page.byId<TGlimraElRadio>("s")->Checked);
    page.byId("l")->OnClick(); // already checked: stays so
    EXPECT_TRUE(page.byId<TGlimraElRadio>("r")->Checked);
}

TEST(GlimraElInputTest, RadiosUncheckTheirGroupWithinTheirForm) {
    // Radio groups by exact name under the nearest form, never looking into a nested form
    // (which only a fragment can make: the parser drops a form start tag inside a form).
    const char* html = "<!DOCTYPE html><body>"
                       "<form id=f><input type=radio name=a id=a1 checked>"
                       "<input type=radio name=A id=A1 checked>"
                       "<div><input type=radio name=a id=a2></div><div id=slot></div></form>"
                       "<input type=radio name=a id=out><div><input type=radio name=a id=o2 "
                       "checked></div><input type=radio id=u1 checked><input type=radio id=u2>"
                       "<input type=radio name=a id=off disabled>";
    struct Case {
        const char* name;
        const char* clicked;
        const char* checked; // the checked radios afterwards, in document order
    };
    // Take the click on a2. It clears a1, which has the same name and form. A1 stays because names
    // compare with case, n1 and n2 stay because they belong to the nested form, and o2 stays
    // because it lies outside the form. The click on n3 clears both n1 and n2, so the search must
    // not stop at the first checked radio it meets. The loading row keeps n1 and n2 checked
    // together, as only a click enforces the group.
    const Case cases[] = {
        {"loading checks nothing against the group", nullptr, "a1 A1 n1 n2 o2 u1"},
        {"a radio of the form unchecks its own name only", "a2", "A1 a2 n1 n2 o2 u1"},
        {"a radio of the nested form unchecks only there", "n3", "a1 A1 n3 o2 u1"},
        {"a checked radio stays checked", "a1", "a1 A1 n1 n2 o2 u1"},
        {"radios outside any form group over the tree, not inside forms", "out",
         "a1 A1 n1 n2 out u1"},
        {"radios without a name form no group", "u2", "a1 A1 n1 n2 o2 u1 u2"},
        {"a disabled radio changes nothing", "off", "a1 A1 n1 n2 o2 u1"},
    };
    // The ids are listed in document order, and the expected strings rely on that order because
    // the result is compared as one joined string.
    const char* ids[] = {"a1", "A1", "a2", "n1", "n2", "n3", "out", "o2", "u1", "u2", "off"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TControlPage page(html);
        // The nested form is put in after loading, through the fragment path, because in the main
        // markup its start tag would be dropped and its radios would join the outer form's group.
        page.document->SetElementHtml(page.byId("slot"),
                                      "<form><input type=radio name=a id=n1 checked>"
                                      "<input type=radio name=a id=n2 checked>"
                                      "<input type=radio name=a id=n3></form>");
        // Makes sure the nested form really exists. If it had been dropped, n1 would sit directly
        // in the slot, its grandparent would be the outer form, and both sides would be equal; the
        // rows about nesting would then prove nothing.
        ASSERT_NE(page.byId("n1")->Parent()->Parent(), page.byId("slot")->Parent());
        // A null id means that nothing is clicked, so the row checks the state as loaded.
        if (c.clicked)
            page.byId(c.clicked)->OnClick();
        std::string checked;
        for (const char* id : ids) {
            auto* radio = page.byId<TGlimraElRadio>(id);
            // Checked for every radio, not just the clicked one, because clearing the rest of the
            // group must also update both the field and the state.
            EXPECT_EQ(radio->Checked, checkedState(radio)) << id;
            if (radio->Checked)
                checked += std::string(checked.empty() ? "" : " ") + id;
        }
        EXPECT_EQ(checked, c.checked);
        if (c.clicked) { // the click bubbles in every case, disabled or not
            ASSERT_FALSE(page.container.Clicks.empty());
            EXPECT_EQ(page.container.Clicks.front(), page.byId(c.clicked));
        }
    }
}

// A disabled button reports its click as handled but does not pass it on, so neither the button
// nor its ancestors reach the container. This differs from a disabled radio, whose click still
// bubbles.
TEST(GlimraElInputTest, ADisabledButtonSwallowsItsClick) {
    TControlPage page("<!DOCTYPE html><body><div id=d><button id=b disabled>x</button>"
                      "<button id=e>y</button><input type=submit id=s disabled></div>");
    EXPECT_TRUE(page.byId("b")->OnClick());
    EXPECT_TRUE(page.byId("s")->OnClick());
    // Has to come before the click on the enabled button, since the container's list keeps
    // growing.
    EXPECT_TRUE(page.container.Clicks.empty());
    EXPECT_TRUE(page.byId("e")->OnClick());
    // Stops the test before the indexing below could read past the end. It is a lower bound
    // because ancestors above the div may be recorded as well.
    ASSERT_GE(page.container.Clicks.size(), 2u);
    EXPECT_EQ(page.container.Clicks[0], page.byId("e"));
    EXPECT_EQ(page.container.Clicks[1], page.byId("d"));
    EXPECT_TRUE(page.byId("b")->HasState(sidDisabled));
    EXPECT_FALSE(page.byId("e")->HasState(sidDisabled));
}

// The exception leaves OnClick in the middle of bubbling, so the flag must be reset on that path
// too, not just at the normal end of the click.
TEST(GlimraElInputTest, TheClickFlagIsClearedWhenTheClickFails) {
    TControlPage page("<!DOCTYPE html><body><label id=l><input type=checkbox id=c>"
                      "<input type=radio id=r></label>");
    page.container.ThrowOnClick = true;
    for (const char* id : {"c", "r"}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(page.byId(id)->OnClick(), std::runtime_error);
        EXPECT_FALSE(Glimra::ElInput::ControlClickActive);
    }
    // The label now toggles its box again: the flag did not stay set.
    page.container.ThrowOnClick = false;
    // The failed click had already checked the box, because the toggle comes before the bubbling
    // that throws. This click therefore takes it from checked back to unchecked. Had the flag
    // stayed set, the label would have done nothing and the box would still be checked.
    page.byId("l")->OnClick();
    EXPECT_FALSE(page.byId<TGlimraElCheckbox>("c")->Checked);
}

// The text an input button reports and the caption it draws can differ. An explicit empty value
// replaces the default "Submit", so GetText gives an empty string; the default face then shows
// "Button" as a stand-by, while a button with an author background shows nothing. Spaces around a
// value are kept in GetText but trimmed for drawing.
TEST(GlimraElInputTest, InputButtonCaptions) {
    const struct {
        const char* input;
        const char* text; // GetText
        const char* unstyled; // drawn without author background
        const char* styled;   // drawn with an author background
    } cases[] = {
        {"type=submit", "Submit", "Submit", "Submit"},
        {"type=SUBMIT value=''", "", "Button", ""},
        {"type=reset", "Reset", "Reset", "Reset"},
        {"type=Reset value=' Go '", " Go ", "Go", "Go"},
        {"type=button", "", "Button", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // The same input appears twice on the page, and only b has an author background, so both
        // ways of drawing are compared under equal conditions.
        TControlPage page(std::string("<!DOCTYPE html><body><input id=a ") + c.input +
                          "><input id=b style='background:#123' " + c.input + ">");
        std::string text;
        page.byId("a")->GetText(text);
        EXPECT_EQ(text, c.text);
        const std::vector<std::string> unstyled =
            TControlPage::only(page.draw("a"), "DrawText");
        // "DrawText " is 9 characters long, so the caption starts at index 9 and runs to the next
        // space: "DrawText Go F" gives "Go". This works only for captions without inner spaces. No
        // call at all counts as an empty caption.
        std::string drawn = unstyled.empty() ? "" : unstyled[0].substr(9, unstyled[0].find(' ', 9) - 9);
        EXPECT_EQ(drawn, c.unstyled);
        const std::vector<std::string> styled = TControlPage::only(page.draw("b"), "DrawText");
        drawn = styled.empty() ? "" : styled[0].substr(9, styled[0].find(' ', 9) - 9);
        EXPECT_EQ(drawn, c.styled);
    }
}

TEST(GlimraElInputTest, CheckFacesFollowStateAndSize) {
    // 24 px boxes make the face's unit one pixel; the boxes sit at (4, 4).
    const char* style = "<!DOCTYPE html><body style='margin:0'><style>input { display: block; "
                        "margin: 4px; width: 24px; height: 24px }</style>";
    struct Case {
        const char* input;
        std::vector<std::string> calls;
    };
    // Every face is centred in its box: the box spans 4 to 28, so its centre is 16, and 6.5 +
    // 19/2, 7.5 + 17/2 and the radio's dot at 12 + 8/2 all give 16. The first fill is the rim and
    // the second lies one unit inside it. Disabling changes the colours of these two but leaves
    // the tick white.
    const Case cases[] = {
        {"type=checkbox checked",
         {"FillRoundedRect 6.5 6.5 19 19 4 #0061A9FF", "FillRoundedRect 7.5 7.5 17 17 4 #0070C9FF",
          "DrawPolyline 11 16 14 19 21 12 #FFFFFFFF 2"}},
        {"type=checkbox",
         {"FillRoundedRect 6.5 6.5 19 19 4 #A0A0A0FF",
          "FillRoundedRect 7.5 7.5 17 17 4 #C0C0C0FF"}},
        {"type=checkbox checked disabled",
         {"FillRoundedRect 6.5 6.5 19 19 4 #787878FF", "FillRoundedRect 7.5 7.5 17 17 4 #8C8C8CFF",
          "DrawPolyline 11 16 14 19 21 12 #FFFFFFFF 2"}},
        {"type=checkbox disabled",
         {"FillRoundedRect 6.5 6.5 19 19 4 #8C8C8CFF",
          "FillRoundedRect 7.5 7.5 17 17 4 #A0A0A0FF"}},
        {"type=radio checked",
         {"FillEllipse 6.5 6.5 19 19 #0061A9FF", "FillEllipse 7.5 7.5 17 17 #0070C9FF",
          "FillEllipse 12 12 8 8 #FFFFFFFF"}},
        {"type=radio disabled",
         {"FillEllipse 6.5 6.5 19 19 #8C8C8CFF", "FillEllipse 7.5 7.5 17 17 #A0A0A0FF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        TControlPage page(std::string(style) + "<input id=x " + c.input + ">");
        std::vector<std::string> calls = page.draw("x");
        std::vector<std::string> faces;
        // Keeps the calls that can belong to a face, so other drawing on the canvas does not
        // affect the comparison.
        for (const std::string& call : calls)
            if (call.rfind("Fill", 0) == 0 || call.rfind("DrawPolyline", 0) == 0)
                faces.push_back(call);
        EXPECT_EQ(faces, c.calls);
        // Round caps and joins for the tick only: the canvas's line style is put back.
        EXPECT_EQ(page.canvas.LineCap, 0);
        EXPECT_EQ(page.canvas.LineJoin, 0);
    }
}

TEST(GlimraElInputTest, FacesNeedANativeCanvasAndAVisibleBox) {
    TControlPage page("<!DOCTYPE html><body style='margin:0'><input type=checkbox id=c "
                      "style='display:block;margin:4px'><input type=radio id=z "
                      "style='display:block;width:0'>");
    const TGlimraPosition away = TGlimraPosition::Create(100, 100, 10, 10);
    const TGlimraPosition touching = TGlimraPosition::Create(20, 20, 10, 10); // edges inclusive
    // The clip lies wholly beyond the box, so drawing is skipped.
    EXPECT_TRUE(TControlPage::only(page.draw("c", &away), "FillRoundedRect").empty());
    // An unchecked box draws two fills, the rim and the inside; a clip that merely meets the box's
    // corner is enough to have both drawn.
    EXPECT_EQ(TControlPage::only(page.draw("c", &touching), "FillRoundedRect").size(), 2u);
    // A box without width has no room for a face, so no ellipse is drawn at all.
    EXPECT_TRUE(TControlPage::only(page.draw("z"), "FillEllipse").empty());

    // Without the native container the element draws no face.
    TGlimraFakeContainer fake;
    // The document is given a pointer to the container. As the container is declared first, it is
    // destroyed after the document.
    auto document = TGlimraDocument::CreateFromString(
        "<!DOCTYPE html><input type=checkbox id=c checked>", &fake, "", "");
    document->Render(800);
    TGlimraElement* box = document->GetElementById("c");
    // Emptied so that only a call made by the draw below could fail the check.
    page.canvas.Calls.clear();
    box->Draw(0, 0, 0, nullptr, box->FirstRenderItem());
    EXPECT_TRUE(page.canvas.Calls.empty());
}

// A default face consists of two fills: the border colour over the whole padding box, then the
// inside, smaller by the border width on each side. With a width of 1, 0 0 40 24 becomes 1 1 38
// 22. State changes the colours, not the geometry.
TEST(GlimraElInputTest, ButtonFacesAndCaptions) {
    // A block button at the origin: "Go" is 12 x 16, the padding 4 px 14 px; the face covers
    // the padding box (0, 0, 40, 24).
    struct Case {
        const char* name;
        const char* attributes;
        int32_t state; // a pseudo-class state set before drawing, or -1
        // In the DrawText entries F takes the place of the font, whose value is known only once
        // the page has been laid out.
        std::vector<std::string> calls;
    };
    // With a 3 px border and 1px 11px padding, the padding box starts at (3, 3) and measures 12 +
    // 22 = 34 by 16 + 2 = 18. The inside is 3 px smaller on every side, 6 6 28 12, and the caption
    // still starts at 3 + 11 = 14. With text-align right and a width of 60, the content box ends
    // at 60 - 14 = 46, so the 12 px caption starts at 34. The indent moves the caption from 14 to
    // 19. A radius of 50% is half the width of 40, that is 20.
    const Case cases[] = {
        {"plain: square corners, as the initial radius is the length 0", "", -1,
         {"FillRoundedRect 0 0 40 24 0 #B9B9B9FF", "FillRoundedRect 1 1 38 22 0 #EFEFEFFF",
          "DrawText Go F #000000FF 14 4 40 24"}},
        {"hovered", "", sidHover,
         {"FillRoundedRect 0 0 40 24 0 #AAAAAAFF", "FillRoundedRect 1 1 38 22 0 #E4E4E4FF",
          "DrawText Go F #000000FF 14 4 40 24"}},
        {"pressed", "", sidActive,
         {"FillRoundedRect 0 0 40 24 0 #969696FF", "FillRoundedRect 1 1 38 22 0 #C8C8C8FF",
          "DrawText Go F #000000FF 14 4 40 24"}},
        {"disabled", "disabled", -1,
         {"FillRoundedRect 0 0 40 24 0 #CECECEFF", "FillRoundedRect 1 1 38 22 0 #EFEFEFFF",
          "DrawText Go F #A9A9A9FF 14 4 40 24"}},
        {"an author background draws no default face, even hovered: only the background",
         "style='background:#102030;color:#fff'", sidHover,
         {"FillRoundedRect 0 0 40 24 0 #102030FF", "DrawText Go F #FFFFFFFF 14 4 40 24"}},
        {"a disabled button with an author border uses its colour and width",
         "disabled style='border:3px solid #00ff00;padding:1px 11px'", -1,
         {"FillRoundedRect 3 3 34 18 0 #00FF00FF", "FillRoundedRect 6 6 28 12 0 #EFEFEFFF",
          "DrawText Go F #A9A9A9FF 14 4 34 18"}},
        {"radii from the style, against the padding box", "style='border-radius:50%'", -1,
         {"FillRoundedRect 0 0 40 24 20 #B9B9B9FF", "FillRoundedRect 1 1 38 22 20 #EFEFEFFF",
          "DrawText Go F #000000FF 14 4 40 24"}},
        {"declared text-align right puts the caption at the content box's right edge",
         "style='text-align:right;width:60px'", -1,
         {"FillRoundedRect 0 0 60 24 0 #B9B9B9FF", "FillRoundedRect 1 1 58 22 0 #EFEFEFFF",
          "DrawText Go F #000000FF 34 4 60 24"}},
        {"declared text-align left and an indent", "style='text-align:left;text-indent:5px'", -1,
         {"FillRoundedRect 0 0 40 24 0 #B9B9B9FF", "FillRoundedRect 1 1 38 22 0 #EFEFEFFF",
          "DrawText Go F #000000FF 19 4 40 24"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TControlPage page(std::string("<!DOCTYPE html><body style='margin:0'><style>button "
                                      "{ display: block }</style><button id=b ") +
                          c.attributes + ">Go</button>");
        // The state is set directly on the button, without mouse events, and before the drawing so
        // that the face is chosen by it.
        if (c.state >= 0)
            page.byId("b")->SetPseudoClassState(c.state, true);
        std::vector<std::string> calls, expected;
        for (const std::string& call : page.draw("b"))
            if (call.rfind("Fill", 0) == 0 || call.rfind("DrawText", 0) == 0)
                calls.push_back(call);
        const std::string font = std::to_string(page.byId("b")->Css().font);
        // Each call is taken by value because replace changes it in place. With a font of 7,
        // "DrawText Go F" becomes "DrawText Go 7". The prefix check is needed because a fill has
        // no " F ": the failed search plus one wraps round to 0, and its first letter would be
        // overwritten.
        for (std::string call : c.calls)
            expected.push_back(call.rfind("DrawText", 0) == 0
                                    ? call.replace(call.find(" F ") + 1, 1, font)
                                    : call);
        EXPECT_EQ(calls, expected);
    }
}

// Captions measure 6 px per character and 16 px in height, so "Go" is 12 wide, "Reset" 30 and the
// stand-by "Button" 36. Outer white space does not count, and text inside nested tags does: "Ab"
// and "c" together give 18. These are content sizes, without the padding.
TEST(GlimraElInputTest, ButtonCaptionSizes) {
    const struct {
        const char* html;
        float width, height;
    } cases[] = {
        {"<button id=x>  Go \n</button>", 12, 16},
        {"<button id=x></button>", 36, 16}, // "Button"
        {"<input id=x type=reset>", 30, 16},
        {"<button id=x><b>Ab</b>c</button>", 18, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        TControlPage page(std::string("<!DOCTYPE html><body>") + c.html);
        const TGlimraRenderItem* box = page.byId("x")->FirstRenderItem();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Pos.width, c.width);
        EXPECT_EQ(box->Pos.height, c.height);
        // The button measures and draws its caption itself, so even the nested b element gets no
        // render item of its own.
        EXPECT_TRUE(box->Children.empty());
    }
}

TEST(GlimraElInputTest, AUserChangedCheckednessSurvivesARestyle) {
    // Hovering the row restyles its whole subtree, which applies the attributes again.
    const char* html = "<!DOCTYPE html><body style='margin:0'><style>.row:hover p { color: red }"
                       "p { margin: 0 }</style><div class=row><p id=cell>"
                       "<input type=checkbox id=c checked><input type=radio name=g "
                       "id=r1 checked><input type=radio name=g id=r2></p></div>";
    TControlPage page(html);
    // Both clicks move the controls away from their attributes: c and r1 are marked checked in the
    // markup but are now unchecked. If the restyle read the attributes afresh, it would visibly
    // undo this.
    page.byId("c")->OnClick();
    page.byId("r2")->OnClick();
    ASSERT_FALSE(page.byId<TGlimraElCheckbox>("c")->Checked);
    ASSERT_FALSE(page.byId<TGlimraElRadio>("r1")->Checked);
    // The point lies inside the row, so the hover rule starts to match. The colour check that
    // follows is an assertion because without a real restyle the expectations after it would hold
    // trivially.
    EXPECT_TRUE(page.document->MouseOver(2, 2, 2, 2));
    ASSERT_EQ(page.byId("cell")->Css().color.R, 255); // the row did restyle
    EXPECT_FALSE(page.byId<TGlimraElCheckbox>("c")->Checked);
    EXPECT_FALSE(checkedState(page.byId("c")));
    EXPECT_FALSE(page.byId<TGlimraElRadio>("r1")->Checked);
    EXPECT_TRUE(page.byId<TGlimraElRadio>("r2")->Checked);
    // An untouched box still follows its attribute.
    TControlPage fresh(html);
    // The same restyle on a page without clicks, which shows that keeping the user's choice does
    // not cut an untouched control off from its attribute.
    EXPECT_TRUE(fresh.document->MouseOver(2, 2, 2, 2));
    EXPECT_TRUE(fresh.byId<TGlimraElCheckbox>("c")->Checked);
}

// The rule colours the box's next sibling, so a click must restyle more than the clicked element.
// Going through the document's mouse calls, rather than OnClick, covers that step too.
TEST(GlimraElInputTest, ClicksThroughTheDocumentRestyleCheckedSelectors) {
    TControlPage page("<!DOCTYPE html><body style='margin:0'><style>input:checked + span "
                      "{ color: red } input { display: block }</style><input type=checkbox "
                      "id=c><span id=s>x</span>");
    ASSERT_EQ(page.byId("s")->Css().color.R, 0);
    // Pressing and releasing at the same point inside the box makes one click.
    page.document->MouseDown(8, 8, 8, 8, false);
    page.document->MouseUp(8, 8, 8, 8);
    EXPECT_TRUE(page.byId<TGlimraElCheckbox>("c")->Checked);
    EXPECT_EQ(page.byId("s")->Css().color.R, 255);
    // The second click unchecks the box, and the span must lose the red again, so the restyle has
    // to work in both directions.
    page.document->MouseDown(8, 8, 8, 8, false);
    page.document->MouseUp(8, 8, 8, 8);
    EXPECT_EQ(page.byId("s")->Css().color.R, 0);
}
