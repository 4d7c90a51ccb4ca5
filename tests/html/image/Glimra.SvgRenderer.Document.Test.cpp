/*
 * Loads SVG markup into a TSvgRecorder and compares what it reports, or the text of the drawing
 * operations it records, with exact expected values. Most tests run a table of small documents,
 * with a new recorder for each row so that no state passes between rows. The order is load,
 * optionally set the time, render, then read Ops or Joined(). Loading sets the sizes and puts the
 * animation clock back to zero, while rendering appends operations and clears the dirty flag.
 * Tests that render one recorder repeatedly therefore empty Ops in between.
 */
#include "Glimra.SvgRenderer.h"

#include "SvgRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Renders the markup once and returns the recorded operations as text, one operation to a line.
// Markup that does not load gives a marker instead of an empty string, because an empty string is
// a valid result for a document that draws nothing.
std::string walk(const std::string& markup) {
    TSvgRecorder recorder;
    // The sizes are required outputs of the load, but the walk has no use for them.
    float w, h;
    if (!recorder.LoadFromString(markup, w, h))
        return "<not loaded>";
    recorder.RenderDocument();
    return recorder.Joined();
}

} // namespace

// A missing side is derived from the viewBox ratio: 40 by 20 gives 2, so height 10 yields width 10
// * 2 = 20, and width 10 yields height 10 / 2 = 5. Without a viewBox a single given side is used
// for both, so width 30 gives 30 by 30. A percentage counts as not given, which turns 50% by 20
// into 20 by 20. Units convert at 96 per inch, so 12pt is 12 * 96 / 72 = 16.
TEST(GlimraSvgRendererDocumentTest, FallsBackToViewBoxAndDefaultSizes) {
    const struct {
        const char* root;
        float width, height;
        // True in the rows where width and height are both absolute lengths; a size completed from
        // a viewBox or from the other side does not count.
        bool intrinsic;
        float aspect;
    } cases[] = {
        {"<svg/>", 300, 150, false, 2},
        {"<svg width='100' height='50'/>", 100, 50, true, 2},
        {"<svg width='50%' height='20'/>", 20, 20, false, 1},
        {"<svg viewBox='0 0 40 20'/>", 40, 20, false, 2},
        {"<svg height='10' viewBox='0 0 40 20'/>", 20, 10, false, 2},
        {"<svg width='10' viewBox='0 0 40 20'/>", 10, 5, false, 2},
        {"<svg width='1in' height='12pt'/>", 96, 16, true, 6},
        {"<svg width='30'/>", 30, 30, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        TSvgRecorder recorder;
        // No row expects -1, so an output that the load left untouched would fail the comparison.
        float w = -1, h = -1;
        ASSERT_TRUE(recorder.LoadFromString(c.root, w, h));
        EXPECT_FLOAT_EQ(w, c.width);
        EXPECT_FLOAT_EQ(h, c.height);
        EXPECT_EQ(recorder.HasIntrinsicSize(), c.intrinsic);
        EXPECT_FLOAT_EQ(recorder.AspectRatio(), c.aspect);
    }
    TSvgRecorder recorder;
    float w = -1, h = -1;
    // A failed load still writes its outputs: the width goes from -1 to 0.
    EXPECT_FALSE(recorder.LoadFromString("no markup", w, h));
    EXPECT_EQ(w, 0);
    // A null pointer is refused even though the length claims five bytes.
    EXPECT_FALSE(recorder.LoadFromBytes(nullptr, 5, w, h));
    const char bytes[] = "<svg width='7' height='8'/>";
    // The length leaves out the terminating null of the array. This load must succeed, because the
    // last check below relies on its document, whose two absolute sides make the size intrinsic.
    EXPECT_TRUE(recorder.LoadFromBytes(reinterpret_cast<const uint8_t*>(bytes),
                                       sizeof bytes - 1, w, h));
    EXPECT_EQ(w, 7);
    EXPECT_FALSE(recorder.LoadFromString("", w, h));
    EXPECT_TRUE(recorder.HasIntrinsicSize()); // an empty text keeps the document
}

// A drawn shape is bracketed by its own save and restore, and a container adds another pair around
// its children. The outermost svg adds none, which is why the first row has a single pair. Path
// points are in local coordinates, with positions and scales recorded as separate transforms.
TEST(GlimraSvgRendererDocumentTest, WalksStructureElements) {
    // In the symbol row, use moves by x = 5, scales by 20 / 10 = 2, then shifts by -1 -1 to bring
    // the viewBox origin to zero; the blue fill is inherited from the use element. In the nested
    // svg row, the 50% width is taken of the inner viewBox width, 10, and gives 5. In the switch
    // rows "EN" matches regardless of case, while "en-US" and "fr" do not.
    const struct {
        const char* name;
        const char* body;
        // The complete expected text, so a missing restore or a changed order fails just as a
        // wrong number does.
        const char* ops;
    } cases[] = {
        {"entities expanded, DOCTYPE removed",
         "<!DOCTYPE svg [<!ENTITY w '7'>]><svg><rect width='&w;' height='1'/></svg>",
         "save\nM 0 0\nL 7 0\nL 7 1\nL 0 1\nZ\npaint fill=#000000FF stroke=none\nrestore\n"},
        {"group with opacity and display none",
         "<svg><g opacity='0.5' fill='red'><rect width='1' height='1'/>"
         "<rect display='none' width='2' height='2'/></g></svg>",
         "save\nlayer 0.5\nsave\nM 0 0\nL 1 0\nL 1 1\nL 0 1\nZ\npaint fill=#FF0000FF stroke=none\n"
         "restore\npoplayer\nrestore\n"},
        {"hidden shapes skipped, visible child of a hidden group drawn",
         "<svg><g visibility='hidden'><rect width='1' height='1'/>"
         "<rect visibility='visible' width='2' height='2'/></g></svg>",
         "save\nsave\nM 0 0\nL 2 0\nL 2 2\nL 0 2\nZ\npaint fill=#000000FF stroke=none\nrestore\n"
         "restore\n"},
        {"use of a symbol scales its viewBox, symbol itself not drawn",
         "<svg><symbol id='s' viewBox='1 1 10 10'><rect width='1' height='1'/></symbol>"
         "<use href='#s' x='5' width='20' height='20' fill='blue'/></svg>",
         "save\ntransform 1 0 0 1 5 0\ntransform 2 0 0 2 0 0\ntransform 1 0 0 1 -1 -1\nsave\n"
         "M 0 0\nL 1 0\nL 1 1\nL 0 1\nZ\npaint fill=#0000FFFF stroke=none\nrestore\nrestore\n"},
        {"use of itself or an ancestor draws nothing",
         "<svg><g id='g'><use id='u' href='#u'/><use href='#g'/></g></svg>",
         "save\nrestore\n"},
        {"switch takes the matching language over an earlier fallback",
         "<svg><switch><rect width='1' height='1'/><rect systemLanguage='fr' width='2' height='2'/>"
         "<rect systemLanguage='de, EN' width='3' height='3'/></switch></svg>",
         "save\nsave\nM 0 0\nL 3 0\nL 3 3\nL 0 3\nZ\npaint fill=#000000FF stroke=none\nrestore\n"
         "restore\n"},
        {"switch falls back to the first unconditional child",
         "<svg><switch><rect requiredFeatures='x' width='1' height='1'/>"
         "<rect systemLanguage='en-US' width='2' height='2'/><rect width='4' height='4'/>"
         "</switch></svg>",
         "save\nsave\nM 0 0\nL 4 0\nL 4 4\nL 0 4\nZ\npaint fill=#000000FF stroke=none\nrestore\n"
         "restore\n"},
        {"nested svg clips, scales and sets the viewport",
         "<svg viewBox='0 0 100 100'><svg x='10' width='20' height='10' viewBox='0 0 10 10'>"
         "<rect width='50%' height='1'/></svg></svg>",
         "save\ntransform 1 0 0 1 10 0\nM 0 0\nL 20 0\nL 20 10\nL 0 10\nZ\nclip\n"
         "transform 2 0 0 1 0 0\nsave\nM 0 0\nL 5 0\nL 5 1\nL 0 1\nZ\n"
         "paint fill=#000000FF stroke=none\nrestore\nrestore\n"},
        {"image needs href and size",
         "<svg><image href='a.png' width='3' height='4'/><image width='3' height='4'/></svg>",
         "save\nimage a.png 0 0 3 4\nrestore\n"},
        {"definitions and unknown elements draw nothing",
         "<svg><defs><rect width='1' height='1'/></defs><clipPath><rect/></clipPath><foo/></svg>",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(walk(c.body), c.ops);
    }
}

// Two separate limits are tested: one on nesting depth, and one on the total number of elements
// visited, which repeated use references could otherwise multiply without end.
TEST(GlimraSvgRendererDocumentTest, DepthAndBudgetBoundTheWalk) {
    // The two rects differ in size so that the output tells them apart: "L 1 0" can come only from
    // the one inside the 300 groups, "L 2 0" only from the one after them.
    std::string nested = "<svg>";
    for (int i = 0; i < 300; ++i)
        nested += "<g>";
    nested += "<rect width='1' height='1'/>";
    for (int i = 0; i < 300; ++i)
        nested += "</g>";
    nested += "<rect width='2' height='2'/></svg>";
    std::string ops = walk(nested);
    EXPECT_EQ(ops.find("L 1 0"), std::string::npos); // below the depth limit
    // Reaching the depth limit drops just the branch that is too deep; the walk goes on with later
    // siblings.
    EXPECT_NE(ops.find("L 2 0"), std::string::npos);

    // Ten uses deep (the limit), ten wide: the element budget stops the fan-out.
    std::string fan = "<svg><defs><rect id='l0' width='1' height='1'/>";
    // Each level refers ten times to the level below, so l1 stands for 10 rects, l2 for 100 and l9
    // for 10^9. The markup itself stays small.
    for (int level = 1; level <= 9; ++level) {
        fan += "<g id='l" + std::to_string(level) + "'>";
        for (int i = 0; i < 10; ++i)
            fan += "<use href='#l" + std::to_string(level - 1) + "'/>";
        fan += "</g>";
    }
    fan += "</defs><use href='#l9'/></svg>";
    TSvgRecorder recorder;
    float w, h;
    ASSERT_TRUE(recorder.LoadFromString(fan, w, h));
    recorder.RenderDocument();
    size_t paints = 0;
    // The comparison adds 1 for a paint operation and 0 for others.
    for (const auto& op : recorder.Ops)
        paints += op.starts_with("paint");
    // Some shapes must be painted before the budget runs out, so refusing the whole document would
    // fail here. The upper bound lies far below the 10^9 paints of a full expansion, yet does not
    // pin the exact budget.
    EXPECT_GT(paints, 0u);
    EXPECT_LT(paints, 100000u);

}

// Times are limited to the range from 0 to 10,000,000 seconds, and NaN becomes 0. The second half
// follows one document through the dirty flag: set by loading, cleared by rendering, set again by
// a changed time.
TEST(GlimraSvgRendererDocumentTest, SetTimeClampsAndDrivesTheAnimations) {
    TSvgRecorder recorder;
    const struct {
        double seconds;
        double stored;
    } clamps[] = {{std::nan(""), 0}, {-5, 0}, {1e9, 10'000'000}, {2.5, 2.5}};
    // No document is loaded at this point, so the clock must accept times without one. The last
    // row leaves it at 2.5.
    for (const auto& c : clamps) {
        SCOPED_TRACE(c.seconds);
        recorder.SetTime(c.seconds);
        EXPECT_EQ(recorder.AnimationTime(), c.stored);
    }

    float w, h;
    // The set element is a direct child of the root, so it animates the root's fill, and the rect
    // shows the change only by inheriting it.
    ASSERT_TRUE(recorder.LoadFromString(
        "<svg fill='red'><set attributeName='fill' to='blue' begin='1s'/>"
        "<rect width='1' height='1'/></svg>",
        w, h));
    // Loading has put the clock back from the 2.5 left by the loop above.
    EXPECT_EQ(recorder.AnimationTime(), 0);
    EXPECT_TRUE(recorder.HasAnimations());
    // A newly loaded animated document counts as dirty although the time has not been set since.
    EXPECT_TRUE(recorder.AnimationDirty());
    recorder.RenderDocument();
    EXPECT_NE(recorder.Joined().find("fill=#FF0000FF"), std::string::npos);
    EXPECT_FALSE(recorder.AnimationDirty());
    recorder.SetTime(2);
    EXPECT_TRUE(recorder.AnimationDirty());
    // Rendering appends to Ops, so the red paint of the first pass would otherwise stay in the
    // text.
    recorder.Ops.clear();
    recorder.RenderDocument();
    EXPECT_NE(recorder.Joined().find("fill=#0000FFFF"), std::string::npos); // root recomputed
    // Setting the time it already has leaves the document clean, so no repaint is asked for.
    recorder.SetTime(2);
    EXPECT_FALSE(recorder.AnimationDirty());
    recorder.Clear();
    EXPECT_FALSE(recorder.HasAnimations());
    EXPECT_EQ(recorder.AnimationTime(), 0);
}

namespace {

// The recorder's operations at each time, joined by " | " between paints.
std::string paintsAt(TSvgRecorder& recorder, double t) {
    // The time has to be set before rendering, because the walk draws the values for the current
    // time.
    recorder.SetTime(t);
    recorder.Ops.clear();
    recorder.RenderDocument();
    std::string out;
    // Line, save, restore and clip operations are left out. The start point of a path, its
    // transforms and its paint are enough to show an animated value.
    for (const std::string& op : recorder.Ops)
        if (op.starts_with("paint") || op.starts_with("transform") || op.starts_with("M "))
            out += (out.empty() ? "" : " | ") + op;
    return out;
}

} // namespace

// Values are interpolated linearly over the duration: x from 0 to 10 in 10 s is 5 at t = 5, and
// translate from 0 0 to 4 2 in 2 s is 2 1 at t = 1. Halfway from red to blue each changing channel
// is 127.5, which rounds to 128, or 80 in hex. Where "from" is absent, the start is the value the
// element would have without the animation, including an inherited one.
TEST(GlimraSvgRendererDocumentTest, AnimatesAttributesAndProperties) {
    const struct {
        const char* name;
        const char* body;
        // Document time in seconds at which the row is rendered.
        double t;
        const char* ops;
    } cases[] = {
        {"an attribute read by the shape", "<rect width='1' height='1'>"
         "<animate attributeName='x' from='0' to='10' dur='10s'/></rect>",
         5, "M 5 0 | paint fill=#000000FF stroke=none"},
        {"the animated value beats the style sheet",
         "<style>rect{fill:green}</style><rect width='1' height='1'>"
         "<set attributeName='fill' to='blue'/></rect>",
         0, "M 0 0 | paint fill=#0000FFFF stroke=none"},
        {"a colour halfway", "<rect width='1' height='1'>"
         "<animate attributeName='fill' from='red' to='blue' dur='2s'/></rect>",
         1, "M 0 0 | paint fill=#800080FF stroke=none"},
        {"a target named by href", "<rect id='r' width='1' height='1'/>"
         "<set href='#r' attributeName='fill' to='lime'/>",
         0, "M 0 0 | paint fill=#00FF00FF stroke=none"},
        {"a transform", "<rect width='1' height='1'>"
         "<animateTransform attributeName='transform' type='translate' from='0 0' to='4 2' "
         "dur='2s'/></rect>",
         1, "transform 1 0 0 1 2 1 | M 0 0 | paint fill=#000000FF stroke=none"},
        {"an additive transform after the static one", "<rect width='1' height='1' "
         "transform='translate(1 1)'><animateTransform attributeName='transform' type='scale' "
         "from='2' to='2' dur='2s' additive='sum'/></rect>",
         1, "transform 2 0 0 2 1 1 | M 0 0 | paint fill=#000000FF stroke=none"},
        {"an inherited base value", "<g fill='red'><rect width='1' height='1'>"
         "<animate attributeName='fill' to='blue' dur='2s'/></rect></g>",
         1, "M 0 0 | paint fill=#800080FF stroke=none"},
        {"removed after its end", "<rect width='1' height='1'>"
         "<animate attributeName='x' from='0' to='10' dur='1s'/></rect>",
         5, "M 0 0 | paint fill=#000000FF stroke=none"},
        {"an animated stop colour", "<linearGradient id='g'><stop stop-color='red'>"
         "<animate attributeName='stop-color' from='red' to='blue' dur='2s'/></stop>"
         "</linearGradient><rect fill='url(#g)' width='1' height='1'/>",
         1, "M 0 0 | paint fill=url(g) stroke=none [linear box 0#800080FF]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSvgRecorder recorder;
        float w, h;
        ASSERT_TRUE(recorder.LoadFromString(std::string("<svg>") + c.body + "</svg>", w, h));
        // Needed for the row whose animation has already ended, since its expected output is the
        // same as that of a rect that was never animated.
        ASSERT_TRUE(recorder.HasAnimations());
        EXPECT_EQ(paintsAt(recorder, c.t), c.ops);
    }
}

// Covers which animation elements are accepted, when resolved gradients may be reused, and how
// long a timeline stays valid.
TEST(GlimraSvgRendererDocumentTest, AnimationTargetsAndCaches) {
    const struct {
        const char* name;
        const char* body;
        bool animated;
    } cases[] = {
        {"href to a missing id", "<rect/><set href='#nowhere' attributeName='fill' to='red'/>",
         false},
        {"href to a file", "<rect><set href='other.svg#r' attributeName='fill' to='red'/></rect>",
         false},
        {"invalid animation", "<rect><set attributeName='fill'/></rect>", false},
        {"motion is not recognised", "<rect><animateMotion path='M0 0 H9' dur='1s'/></rect>",
         false},
        {"set on the parent", "<rect><set attributeName='fill' to='red'/></rect>", true},
    };
    // An href that names no element in the document does not fall back to the parent: the
    // "other.svg#r" row sits inside a rect and still animates nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSvgRecorder recorder;
        float w, h;
        ASSERT_TRUE(recorder.LoadFromString(std::string("<svg>") + c.body + "</svg>", w, h));
        EXPECT_EQ(recorder.HasAnimations(), c.animated);
        // Without an accepted animation no timeline is created, and the result is null.
        EXPECT_EQ(recorder.CreateTimeline() != nullptr, c.animated);
    }

    // Paint servers rebuilt per time, only when a paint server is animated.
    TSvgRecorder recorder;
    float w, h;
    ASSERT_TRUE(recorder.LoadFromString(
        "<svg><linearGradient id='g'><stop stop-color='red'>"
        "<set attributeName='stop-color' to='blue' begin='1s'/></stop></linearGradient>"
        "<rect fill='url(#g)' width='1' height='1'/></svg>",
        w, h));
    EXPECT_TRUE(recorder.PaintServersAnimated());
    EXPECT_NE(paintsAt(recorder, 0).find("[linear box 0#FF0000FF]"), std::string::npos);
    EXPECT_NE(paintsAt(recorder, 2).find("[linear box 0#0000FFFF]"), std::string::npos);
    // Going back in time has to give red again, so the blue gradient resolved for t = 2 must not
    // be reused.
    EXPECT_NE(paintsAt(recorder, 0.5).find("[linear box 0#FF0000FF]"), std::string::npos);
    // Here the rect is animated and the gradient is not, so the gradient can be kept from one time
    // to the next.
    ASSERT_TRUE(recorder.LoadFromString(
        "<svg><linearGradient id='g'><stop stop-color='red'/></linearGradient>"
        "<rect fill='url(#g)' width='1' height='1'><set attributeName='x' to='3'/></rect></svg>",
        w, h));
    EXPECT_FALSE(recorder.PaintServersAnimated());
    paintsAt(recorder, 0);
    // Compares addresses instead of contents: an equal but rebuilt gradient would not show that
    // the first one was kept.
    const TGlimraSvgGradient* kept = recorder.ResolveGradient("g");
    paintsAt(recorder, 1);
    EXPECT_EQ(recorder.ResolveGradient("g"), kept);

    // The timeline outlives the document.
    ASSERT_TRUE(recorder.LoadFromString(
        "<svg><rect width='1' height='1'><set attributeName='fill' to='red' begin='2s'/>"
        "</rect></svg>",
        w, h));
    std::unique_ptr<TGlimraSvgAnimTimeline> timeline = recorder.CreateTimeline();
    ASSERT_NE(timeline, nullptr);
    // The document is dropped before the timeline is queried, so the timeline must hold all it
    // needs itself.
    recorder.Clear();
    // From time 0 the next event is reported one microsecond before the begin at 2 s. After 3 s
    // nothing more changes, which is expressed as infinity.
    EXPECT_NEAR(timeline->NextEventTime(0), 2 - 1e-6, 1e-9);
    EXPECT_TRUE(std::isinf(timeline->NextEventTime(3)));
}

// The base value is what an element has before animation, returned as text. A style sheet rule
// beats the attribute, so stroke-width is 3 and not 7. Opacity is not inherited, so r gives 1
// despite the 0.5 on its group. An "inherit" with nothing above it ends at the initial value, here
// "none" for stroke. An absent attribute that is not a property, such as x, gives an empty string.
TEST(GlimraSvgRendererDocumentTest, AnimationBaseValues) {
    TSvgRecorder recorder;
    // Supplies the "color" of elements that set none themselves, which the table expects as
    // rgb(10,20,30).
    recorder.SetCurrentColor(TGlimraWebColor::Create(10, 20, 30));
    float w, h;
    ASSERT_TRUE(recorder.LoadFromString(
        "<svg><style>#s{stroke-width:3}</style><g fill='red' opacity='0.5' stroke='inherit'>"
        "<rect id='r' fill='inherit'/><rect id='s' stroke-width='7'/></g></svg>",
        w, h));
    const TDOMElement* r = recorder.FindById("r");
    const TDOMElement* s = recorder.FindById("s");
    // The table below stores both pointers, so a failed lookup has to stop the test first.
    ASSERT_TRUE(r && s);
    const struct {
        const TDOMElement* element;
        const char* name;
        const char* value;
    } cases[] = {
        {r, "fill", "red"},          {r, "FILL", "black"},     {r, "opacity", "1"},
        {r, "color", "rgb(10,20,30)"}, {r, "stroke", "none"}, {s, "stroke-width", "3"},
        {r, "stroke-width", "1"},    {r, "x", ""},           {r, "display", "inline"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recorder.GetAnimationBaseValue(c.element, c.name), c.value);
    }
}
