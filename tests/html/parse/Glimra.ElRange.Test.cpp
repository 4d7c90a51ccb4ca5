// The range input: attributes read into bounds, step and value, snapping to the step grid,
// keys, presses and drags on the slider, its drawing, and a moved value that survives a
// restyle.

#include "Glimra.ElRange.h"

#include "ControlPage.h"
#include "Glimra.StringId.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tests append their input to this text. As a block on a page without margin the slider starts at
// the origin.
constexpr const char* kBlockRange =
    "<!DOCTYPE html><body style='margin:0'><style>input { display: block }</style>";

} // namespace

// The value is limited to the bounds and then rounded to min + n * step, with a half going to the
// even n. With step 30, 100 / 30 = 3.33 gives n = 3 and 90. With step 60, 95 / 60 = 1.58 gives n =
// 2, but 120 exceeds 100, so the value drops one step to 60. A missing value means the middle of
// the range, a max below min is raised to min, and a step that is not positive becomes 1.
TEST(GlimraElRangeTest, AttributesGiveBoundsStepAndASnappedValue) {
    const struct {
        const char* attributes;
        float min, max, step, value;
        // With step=any the value is not rounded, yet Step still reads 1; code that needs the grid
        // has to look at both fields.
        bool stepAny;
    } cases[] = {
        {"", 0, 100, 1, 50, false},
        {"min=10 max=0", 10, 10, 1, 10, false},
        {"step=30 value=100", 0, 100, 30, 90, false},
        {"max=10 step=3 value=10", 0, 10, 3, 9, false},
        {"max=10 step=3 value=11", 0, 10, 3, 9, false},
        {"step=60 value=95", 0, 100, 60, 60, false},
        {"step=0 value=3.4", 0, 100, 1, 3, false},
        {"step=-2 value=3.6", 0, 100, 1, 4, false},
        {"min=-5 value=-3", 0, 100, 1, 50, false}, // signs are not read
        {"max=101", 0, 101, 1, 50, false},         // 50.5 rounds to the even 50
        {"max=103", 0, 103, 1, 52, false},         // 51.5 rounds to the even 52
        {"min=1 max=5 step=2 value=2", 1, 5, 2, 1, false}, // half a step from min: even 0
        {"min=1 max=5 step=2 value=4", 1, 5, 2, 5, false}, // one and a half: even 2
        {"step=' ANY ' max=1 value=0.3333", 0, 1, 1, 0.3333f, true},
        {"step=any value=150", 0, 100, 1, 100, true},
        {"max=1e3 value=2e2", 0, 1, 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        TControlPage page(std::string(kBlockRange) + "<input type=range id=x " + c.attributes +
                          ">");
        auto* range = page.byId<TGlimraElRange>("x");
        EXPECT_FLOAT_EQ(range->Min, c.min);
        EXPECT_FLOAT_EQ(range->Max, c.max);
        EXPECT_FLOAT_EQ(range->Step, c.step);
        EXPECT_FLOAT_EQ(range->Value, c.value);
        EXPECT_EQ(range->StepAny, c.stepAny);
    }
}

// Keys 39 and 38 go up one step, 37 and 40 down one, 33 and 34 move by a tenth of the range, and
// 35 and 36 jump to the ends. With step=any one step is a hundredth of the range, hence 0.5 to
// 0.51. With step 25, key 33 takes 75 to 85, which rounds back to 75.
TEST(GlimraElRangeTest, KeysMoveTheValueOnTheGrid) {
    struct Step {
        uint16_t key;
        // A key at the limit still counts as handled though the value stays; other keys and a
        // disabled range report false.
        bool handled;
        float value;
    };
    const struct {
        const char* attributes;
        std::vector<Step> steps;
    } cases[] = {
        {"value=50",
         {{39, true, 51}, {38, true, 52}, {37, true, 51}, {40, true, 50}, {33, true, 60},
          {34, true, 50}, {35, true, 100}, {39, true, 100}, {36, true, 0}, {40, true, 0},
          {65, false, 0}, {13, false, 0}}},
        {"step=any max=1 value=0.5", {{39, true, 0.51f}, {37, true, 0.5f}, {33, true, 0.6f}}},
        {"step=any min=3 max=3", {{39, true, 3}}}, // an empty range steps by 1, clamped
        // A tenth of the range is less than a step and rounds back onto the grid.
        {"step=25 value=50", {{39, true, 75}, {33, true, 75}, {35, true, 100}, {34, true, 100}}},
        {"step=30", {{33, true, 60}, {35, true, 90}}}, // snapped off the grid's end
        {"disabled value=50", {{39, false, 50}, {35, false, 50}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        TControlPage page(std::string(kBlockRange) + "<input type=range id=x " + c.attributes +
                          ">");
        auto* range = page.byId<TGlimraElRange>("x");
        // The steps share one slider, so each expected value builds on the one before.
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.key);
            EXPECT_EQ(range->OnKeyDown(step.key, 4), step.handled);
            // Sums such as 0.5 + 0.01 are not exact in float, hence the tolerance.
            EXPECT_NEAR(range->Value, step.value, 1e-6);
        }
    }
}

TEST(GlimraElRangeTest, PressesAndDragsFollowTheThumbCentre) {
    // A 160 x 16 slider 100 px in: the thumb centre runs from x 108 (min) to 252 (max).
    TControlPage page("<!DOCTYPE html><body style='margin:0'><input type=range id=x "
                      "style='display:block;margin-left:100px;padding:0' min=20 max=40 step=5>");
    auto* range = page.byId<TGlimraElRange>("x");
    // The press at the leftmost thumb centre moves the value from its initial middle to min,
    // without waiting for a move.
    EXPECT_TRUE(page.document->MouseDown(108, 8, 108, 8, false));
    EXPECT_EQ(page.document->FocusedElement(), range);
    EXPECT_FALSE(range->HasState(sidActive));
    EXPECT_FLOAT_EQ(range->Value, 20);
    // The 144 px of travel cover 20 units. At x 197 that is 20 + 89 / 144 * 20 = 32.4, nearest to
    // 30 on the grid of 5; at 199 it is 32.6 and goes to 35. Positions beyond the travel give the
    // bounds.
    const struct {
        float x;
        float value;
    } moves[] = {{252, 40}, {180, 30}, {197, 30}, {199, 35}, {-500, 20}, {2000, 40}};
    for (const auto& move : moves) {
        SCOPED_TRACE(move.x);
        // The y of 50 is below the 16 px high slider: once focused by the press, it follows the
        // pointer outside its box.
        EXPECT_TRUE(page.document->FocusedMouseMove(move.x, 50));
        EXPECT_FLOAT_EQ(range->Value, move.value);
    }
    // Local x is the page x minus the slider's left edge at 100.
    EXPECT_FLOAT_EQ(range->ToLocalX(130), 30);
    // A box too narrow for its thumb does not move it.
    range->SetFromPosition(0);
    EXPECT_FLOAT_EQ(range->Value, 20);
    // A width of 16 equals the thumb's diameter and leaves no travel, so there is no ratio to
    // compute and the value has to stay.
    range->FirstRenderItem()->Pos.width = 16;
    range->SetFromPosition(1000);
    EXPECT_FLOAT_EQ(range->Value, 20);
}

TEST(GlimraElRangeTest, ADisabledRangeIgnoresThePointerAndTakesNoFocus) {
    TControlPage page(std::string(kBlockRange) + "<input type=range id=x disabled value=50>");
    auto* range = page.byId<TGlimraElRange>("x");
    EXPECT_FALSE(range->AcceptsInput());
    EXPECT_TRUE(range->HasState(sidDisabled));
    // The handlers are called on the element itself, so its own refusal is tested and not just the
    // document's routing.
    EXPECT_FALSE(range->OnMouseDown());
    EXPECT_FALSE(range->OnMouseMove(8, 8));
    EXPECT_EQ(page.document->FocusedElement(), nullptr);
    EXPECT_FLOAT_EQ(range->Value, 50);
    // The disabled range is the sole control on the page, so there is nothing to move the focus
    // to.
    EXPECT_FALSE(page.document->FocusNext(true));
}

// The thumb centre is at r + share * (width - 2r): value 50 gives 8 + 0.5 * 144 = 80, so the
// circle starts at 72 and the fill ends at 80, under the thumb. For the 40 x 4 slider it is 2 +
// 0.25 * 36 = 11. With min equal to max the share is 0, which avoids dividing by an empty range.
TEST(GlimraElRangeTest, TheSliderDrawsTrackFillAndThumb) {
    const struct {
        const char* attributes;
        std::vector<std::string> calls;
    } cases[] = {
        {"value=50",
         {"FillRoundedRect 0 6 160 4 2 #C8C8C8FF", "FillRoundedRect 0 6 80 4 2 #0070C9FF",
          "FillEllipse 72 0 16 16 #969696FF", "FillEllipse 73 1 14 14 #FFFFFFFF"}},
        {"value=0",
         {"FillRoundedRect 0 6 160 4 2 #C8C8C8FF", "FillRoundedRect 0 6 8 4 2 #0070C9FF",
          "FillEllipse 0 0 16 16 #969696FF", "FillEllipse 1 1 14 14 #FFFFFFFF"}},
        {"value=100 disabled",
         {"FillRoundedRect 0 6 160 4 2 #DCDCDCFF", "FillRoundedRect 0 6 152 4 2 #BEBEBEFF",
          "FillEllipse 144 0 16 16 #BEBEBEFF", "FillEllipse 145 1 14 14 #EBEBEBFF"}},
        {"min=5 max=5",
         {"FillRoundedRect 0 6 160 4 2 #C8C8C8FF", "FillRoundedRect 0 6 8 4 2 #0070C9FF",
          "FillEllipse 0 0 16 16 #969696FF", "FillEllipse 1 1 14 14 #FFFFFFFF"}},
        // A 4 px high slider: a 2 px track and a thumb of radius 2.
        {"style='height:4px;width:40px' value=25",
         {"FillRoundedRect 0 1 40 2 1 #C8C8C8FF", "FillRoundedRect 0 1 11 2 1 #0070C9FF",
          "FillEllipse 9 0 4 4 #969696FF", "FillEllipse 10 1 2 2 #FFFFFFFF"}},
        {"style='height:2px' value=50",
         {"FillRoundedRect 0 0 160 2 1 #C8C8C8FF", "FillRoundedRect 0 0 80 2 1 #0070C9FF",
          "FillEllipse 79 0 2 2 #969696FF"}}, // no inner circle at radius 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        TControlPage page(std::string(kBlockRange) + "<input type=range id=x " + c.attributes +
                          ">");
        std::vector<std::string> calls;
        // Keeps the calls that begin with "Fill" in drawing order: track, fill, thumb rim, thumb
        // face. A different order would hide the thumb under the fill.
        for (const std::string& call : page.draw("x"))
            if (call.rfind("Fill", 0) == 0)
                calls.push_back(call);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(GlimraElRangeTest, AMovedValueSurvivesARestyle) {
    // Hovering the row changes the style of the paragraph around the input, which makes the
    // document restyle that subtree.
    const char* html = "<!DOCTYPE html><body style='margin:0'><style>.row:hover p { color: red }"
                       "p { margin: 0 }</style><div class=row><p id=cell><input type=range "
                       "id=x value=10 style='display:block'></p></div>";
    TControlPage page(html);
    auto* range = page.byId<TGlimraElRange>("x");
    // Moving by key marks the value as the user's; from then on the value attribute no longer
    // replaces it.
    ASSERT_TRUE(range->OnKeyDown(39, 0));
    ASSERT_FLOAT_EQ(range->Value, 11);
    EXPECT_TRUE(page.document->MouseOver(100, 8, 100, 8));
    ASSERT_EQ(page.byId("cell")->Css().color.R, 255); // the row did restyle
    EXPECT_FLOAT_EQ(range->Value, 11);
    // The bounds are still read again and hold the kept value.
    range->SetAttribute("max", "5");
    range->ApplyPresentationalAttributes();
    EXPECT_FLOAT_EQ(range->Value, 5);
    // An untouched range follows its attribute.
    TControlPage fresh(html);
    auto* untouched = fresh.byId<TGlimraElRange>("x");
    // This proves that a restyle does read the attribute again, so the 11 above was kept on
    // purpose and not because nothing was read.
    untouched->SetAttribute("value", "30");
    EXPECT_TRUE(fresh.document->MouseOver(100, 8, 100, 8));
    EXPECT_FLOAT_EQ(untouched->Value, 30);
}
