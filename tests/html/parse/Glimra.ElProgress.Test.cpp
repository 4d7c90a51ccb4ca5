// Progress and meter bars drawn on the native container's canvas: the numbers read from the
// attributes, the bar's width and colour, and the striped bar of a progress without a value.

#include "Glimra.ElProgress.h"

#include "ControlPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fills after the track of a 160 x 16 bar at the origin.
std::vector<std::string> barFills(const std::string& element) {
    // The block display and zero margin put the bar at the origin, so the expected coordinates
    // need no offset.
    TControlPage page("<!DOCTYPE html><body style='margin:0'><style>progress, meter "
                      "{ display: block }</style>" +
                      element);
    std::vector<std::string> fills = TControlPage::only(page.draw("x"), "FillRoundedRect");
    EXPECT_FALSE(fills.empty());
    // EXPECT_FALSE does not stop the function, and front() and erase() on an empty vector are
    // undefined. ASSERT_FALSE would not compile here, because it returns without a value.
    if (!fills.empty()) {
        // The track is checked and removed here, so the callers' tables list just the value bar.
        // Its radius 8 is half the height of 16.
        EXPECT_EQ(fills.front(), "FillRoundedRect 0 0 160 16 8 #E6E6E6FF");
        fills.erase(fills.begin());
    }
    return fills;
}

} // namespace

TEST(GlimraElProgressTest, ReadsOnlyPlainDecimalNumbers) {
    // Reading stops at the first character that cannot continue the number, so 2e3 gives 2 and 7px
    // gives 7. A leading sign, a second point or a missing digit rejects the text, and the
    // fallback 9 comes back. No accepted row yields 9, so the two outcomes cannot be confused.
    const struct {
        const char* text;
        float value;
        bool read;
    } cases[] = {
        {"0.25", 0.25f, true}, {" \t\n3\f", 3, true},  {"2e3", 2, true},     {"7px", 7, true},
        {".5", 0.5f, true},    {"5.", 5, true},        {"-5", 9, false},     {"+1", 9, false},
        {"1.2.3", 9, false},   {"", 9, false},         {".", 9, false},      {"abc", 9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The quotes let the empty string and the surrounding white space reach the attribute.
        TControlPage page(std::string("<!DOCTYPE html><progress id=x max='") + c.text + "'>");
        // Starts as true, so a rejected text passes only if the function itself clears the flag.
        bool read = true;
        EXPECT_FLOAT_EQ(
            Glimra::ElProgress::ReadNumberAttr(*page.byId("x"), "max", 9, read), c.value);
        EXPECT_EQ(read, c.read);
    }
    // A missing attribute behaves like unreadable text: fallback and a cleared flag.
    TControlPage page("<!DOCTYPE html><progress id=x>");
    bool read = true;
    EXPECT_EQ(Glimra::ElProgress::ReadNumberAttr(*page.byId("x"), "max", 9, read), 9);
    EXPECT_FALSE(read);
}

// The bar is 160 * value / max wide, with the value limited to max: 3 of 4 gives 120, and 5 of 4
// gives 160. A max of 0 or without a number counts as 1. The value 0.01 would give 1.6 px and is
// raised to the bar height, 16, while 0 draws nothing. The max 2e3 reads as 2, so value 1 fills
// half.
TEST(GlimraElProgressTest, ProgressBarsFillValueOverMax) {
    const struct {
        const char* attributes;
        std::vector<std::string> bar;
    } cases[] = {
        {"value=0.5", {"FillRoundedRect 0 0 80 16 8 #0070C9FF"}},
        {"value=0", {}},
        {"value=0.01", {"FillRoundedRect 0 0 16 16 8 #0070C9FF"}}, // never thinner than a circle
        {"value=3 max=4", {"FillRoundedRect 0 0 120 16 8 #0070C9FF"}},
        {"value=5 max=4", {"FillRoundedRect 0 0 160 16 8 #0070C9FF"}},
        {"value=0.5 max=0", {"FillRoundedRect 0 0 80 16 8 #0070C9FF"}},
        {"value=0.5 max=none", {"FillRoundedRect 0 0 80 16 8 #0070C9FF"}},
        {"value=1 max=2e3", {"FillRoundedRect 0 0 80 16 8 #0070C9FF"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        EXPECT_EQ(barFills(std::string("<progress id=x ") + c.attributes + ">"), c.bar);
    }
}

TEST(GlimraElProgressTest, AProgressWithoutANumberDrawsStaticStripes) {
    // A missing value, a signed one and one with two points are all unreadable, and each leads to
    // the striped bar instead of a bar of zero width.
    for (const char* attributes : {"", "value=-5", "value=1.2.3"}) {
        SCOPED_TRACE(attributes);
        TControlPage page(std::string("<!DOCTYPE html><body style='margin:0'><progress id=x "
                                      "style='display:block;width:100px;height:10px' ") +
                          attributes + ">");
        const std::vector<std::string> calls = page.draw("x");
        // The track, then the stripes inside a saved state clipped to the rounded bar.
        std::vector<std::string> clip;
        size_t at = 0;
        while (at < calls.size() && calls[at] != "SaveState")
            ++at;
        // The clip path takes the 12 calls after SaveState, so the index at + 12 must exist before
        // they are copied.
        ASSERT_LT(at + 12, calls.size());
        EXPECT_EQ(calls[at - 1], "FillRoundedRect 0 0 100 10 5 #E6E6E6FF");
        clip.assign(calls.begin() + long(at) + 1, calls.begin() + long(at) + 13);
        // The outline has corner radius 5, half the height. The Bezier control points lie about
        // 0.5523 * 5 = 2.76142 from the ends of the straight edges, which gives 95 + 2.76142 =
        // 97.7614 and 5 - 2.76142 = 2.23858.
        const std::vector<std::string> expectedClip = {
            "BeginPath",
            "MoveTo 5 0",
            "LineTo 95 0",
            "BezierTo 97.7614 0 100 2.23858 100 5",
            "LineTo 100 5",
            "BezierTo 100 7.76142 97.7614 10 95 10",
            "LineTo 5 10",
            "BezierTo 2.23858 10 0 7.76142 0 5",
            "LineTo 0 5",
            "BezierTo 0 2.23858 2.23858 0 5 0",
            "ClosePath",
            "ClipPath 0",
        };
        EXPECT_EQ(clip, expectedClip);
        // Stripes 6 px wide every 12 px from x = -10 while x < 110.
        const std::vector<std::string> firstStripe(calls.begin() + long(at) + 13,
                                                   calls.begin() + long(at) + 20);
        // The stripe leans right by the bar's height: the bottom edge starts at -10 and the top
        // edge at 0, both 6 wide. Starting left of the bar fills its lower left corner, and the
        // clip cuts off what sticks out.
        const std::vector<std::string> expectedStripe = {
            "BeginPath",    "MoveTo -10 10",          "LineTo 0 0", "LineTo 6 0",
            "LineTo -4 10", "ClosePath",              "FillPath #0070C9FF 0"};
        EXPECT_EQ(firstStripe, expectedStripe);
        // The starts run -10, 2, 14 and so on up to 98, which makes ten; the next would be 110 and
        // is no longer below the limit.
        EXPECT_EQ(TControlPage::only(calls, "FillPath").size(), 10u);
        EXPECT_EQ(TControlPage::only(calls, "MoveTo").back(), "MoveTo 98 10");
        // The saved state has to be restored last, or the clip would also apply to whatever is
        // drawn next.
        EXPECT_EQ(calls.back(), "RestoreState");
    }
}

TEST(GlimraElProgressTest, AFlatWideProgressDrawsAFiniteNumberOfStripes) {
    // The stripe step is far below the float spacing at the bar's right end.
    TControlPage page("<!DOCTYPE html><body style='margin:0'><progress id=x "
                      "style='display:block;width:1000000px;height:0.000001px'>");
    const std::vector<std::string> calls = page.draw("x");
    EXPECT_EQ(calls.back(), "RestoreState");
    // Near x = 1000000 neighbouring floats are 0.0625 apart, so adding a tiny step leaves x
    // unchanged and a loop bounded by x alone would not end. The count stops at 4096 instead.
    EXPECT_EQ(TControlPage::only(calls, "FillPath").size(), 4096u);
}

TEST(GlimraElProgressTest, MeterColoursFollowTheGaugeRegions) {
    const char* green = "#54B328FF";
    const char* yellow = "#FAC437FF";
    const char* red = "#D9534FFF";
    // The width is 160 * (value - min) / (max - min). The colour depends on how far the value lies
    // from the region holding the optimum: same region green, next one yellow, opposite end red.
    // Without an optimum the middle of the range is used. In the last row high becomes 4, the
    // middle is 4 and value 3 lies below low, so the bar is yellow and 160 * 1 / 4 = 40 wide.
    const struct {
        const char* attributes;
        float width; // 0: no bar
        const char* colour;
    } cases[] = {
        {"value=0.5", 80, green},
        {"low=0.3 high=0.7 optimum=0.9 value=0.5", 80, yellow},
        {"low=0.3 high=0.7 optimum=0.9 value=0.2", 32, red},
        {"low=0.3 high=0.7 optimum=0.9 value=0.8", 128, green},
        {"low=0.3 high=0.7 optimum=0.1 value=0.2", 32, green},
        {"low=0.3 high=0.7 optimum=0.1 value=0.5", 80, yellow},
        {"low=0.3 high=0.7 optimum=0.1 value=0.9", 144, red},
        {"low=0.3 high=0.7 value=0.9", 144, yellow}, // optimum between: never red
        {"low=0.3 high=0.7 value=0.7", 112, green},
        {"min=5 max=3 value=4", 0, nullptr},            // min = max = 5
        {"min=-5 value=0.5", 80, green},                // the sign is not read: min 0
        {"value=7", 160, green},                        // clamped to max
        {"min=2 max=6 value=3 high=1 low=4", 40, yellow}, // high raised to low
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        std::vector<std::string> expected;
        // Width 0 leaves the list empty and keeps the null colour of that row away from %s.
        if (c.width > 0) {
            char line[80];
            // %g prints 80 and not 80.000000, which is how the canvas records numbers.
            std::snprintf(line, sizeof line, "FillRoundedRect 0 0 %g 16 8 %s", c.width, c.colour);
            expected.push_back(line);
        }
        EXPECT_EQ(barFills(std::string("<meter id=x ") + c.attributes + ">"), expected);
    }
}

TEST(GlimraElProgressTest, BarsAreFixedSizeReplacedControls) {
    // The parent is just 50px wide, yet both bars must keep 160, and the text inside the progress
    // must not produce a box.
    TControlPage page("<!DOCTYPE html><body style='margin:0'><div style='width:50px'>"
                      "<progress id=p value=1>text</progress><meter id=m></meter></div>");
    for (const char* id : {"p", "m"}) {
        SCOPED_TRACE(id);
        const TGlimraRenderItem* box = page.byId(id)->FirstRenderItem();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Pos.width, 160);
        EXPECT_EQ(box->Pos.height, 16);
        EXPECT_TRUE(box->Children.empty());
        EXPECT_TRUE(page.byId(id)->IsReplaced());
    }
    // This clip lies far from the 160 x 16 bar, so not even the track may be painted.
    const TGlimraPosition away = TGlimraPosition::Create(500, 500, 5, 5);
    EXPECT_TRUE(TControlPage::only(page.draw("p", &away), "FillRoundedRect").empty());
}
