/*
 * Checks how TGlimraFormattingContext orders floats and answers where a line starts and ends,
 * where a width fits and how far clearing moves a box. The first tests use small layouts with
 * answers worked out by hand, some of them asked from inside a box, where positions count from the
 * origin that EnterBox moved. TPlainFloats then keeps the same floats and answers by simple loops,
 * and a random test feeds both and demands equal results. The last tests cover restoring the
 * origin and the watches that note which heights were asked about and whether floats changed.
 */
#include "Glimra.FormattingContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

TGlimraFloatedBox floatBox(TGlimraElementFloat side, float x, float y, float width, float height,
                           int32_t contextIndex = 1, TGlimraElementClear clear = ecNone) {
    TGlimraFloatedBox floated;
    floated.Rectangle = {x, y, width, height};
    floated.Side = side;
    floated.Clear = clear;
    floated.ContextIndex = contextIndex;
    // The per-level sums add up MinimumWidth, so setting it to the width lets the tests reckon
    // with the rectangles alone.
    floated.MinimumWidth = width;
    return floated;
}

// Keeps the list's own order, since that order is part of what the tests compare.
std::vector<float> rightEdges(const TGlimraFormattingContext& context) {
    std::vector<float> edges;
    for (const TGlimraFloatedBox& floated : context.LeftFloats())
        edges.push_back(floated.Rectangle.x + floated.Rectangle.width);
    return edges;
}

} // namespace

TEST(GlimraFormattingContextTest, KeepsFloatsOrderedByHowFarTheyReachIn) {
    TGlimraFormattingContext context;
    context.AddFloat(floatBox(efLeft, 0, 0, 100, 50));
    context.AddFloat(floatBox(efLeft, 0, 0, 300, 50));
    context.AddFloat(floatBox(efLeft, 0, 0, 200, 50));
    context.AddFloat(floatBox(efNone, 0, 0, 900, 50)); // ignored
    EXPECT_EQ(rightEdges(context), (std::vector<float>{300, 200, 100}));
    // All three floats cover height 10, and the one reaching furthest in decides.
    EXPECT_EQ(context.LeftEdgeAt(10), 300);
    context.EnterBox(20, 0);
    // The origin moved 20 to the right, so the same edge at 300 is 280 as seen from inside the
    // box.
    EXPECT_EQ(context.LeftEdgeAt(10), 280);
    context.LeaveBox(20, 0);

    context.AddFloat(floatBox(efRight, 500, 0, 50, 50));
    context.AddFloat(floatBox(efRight, 400, 0, 50, 50));
    ASSERT_EQ(context.RightFloats().size(), 2u);
    // Right floats reach further in the smaller their x is, so 400 comes before 500 although it
    // was added later.
    EXPECT_EQ(context.RightFloats()[0].Rectangle.x, 400);
    EXPECT_EQ(context.RightFloats()[1].Rectangle.x, 500);
    EXPECT_EQ(context.RightEdgeAt(10, 600), 400);
    // The cache keeps the float's edge, not the first query's limit.
    EXPECT_EQ(context.RightEdgeAt(10, 350), 350);
    EXPECT_EQ(context.RightEdgeAt(10, 600), 400);
}

TEST(GlimraFormattingContextTest, EdgesCoverTheTopButNotTheBottom) {
    TGlimraFormattingContext context;
    context.AddFloat(floatBox(efLeft, 0, 10, 100, 40));
    context.AddFloat(floatBox(efRight, 250, 10, 50, 40));
    struct Case {
        float y, left, right;
    };
    // The floats span 10 to 50: a line at 10 is narrowed to 100..250, while one at 50 gets the
    // full 0..300 again.
    for (const Case& c : {Case{9.5f, 0, 300}, Case{10, 100, 250}, Case{49.9f, 100, 250},
                          Case{50, 0, 300}}) {
        SCOPED_TRACE(c.y);
        // No case expects -1, so an edge the call failed to write would show up.
        float left = -1, right = -1;
        context.LineEdgesAt(c.y, 300, left, right);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
}

TEST(GlimraFormattingContextTest, FindSpaceYTakesTheFirstHeightWhereTheWidthFits) {
    TGlimraFormattingContext context;
    context.AddFloat(floatBox(efLeft, 0, 0, 200, 50));
    context.AddFloat(floatBox(efLeft, 0, 0, 100, 80));
    struct Case {
        float width, y;
    };
    // Of 300, the floats leave 100 free down to 50, then 200 down to 80, then everything. So 150
    // fits at 50 and 250 at 80; 301 never fits and ends below the last float.
    for (const Case& c : {Case{250, 80}, Case{150, 50}, Case{301, 80}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(context.FindSpaceY(0, c.width, 300), c.y);
    }
    context.EnterBox(0, 30);
    // The space at 50 is 20 below an origin at 30.
    EXPECT_EQ(context.FindSpaceY(0, 150, 300), 20);
}

TEST(GlimraFormattingContextTest, EmptyContextAnswersTheQuestionsUnchanged) {
    TGlimraFormattingContext context;
    EXPECT_EQ(context.LeftEdgeAt(5), 0);
    EXPECT_EQ(context.RightEdgeAt(5, 123), 123);
    // 500 does not fit into 100, but with no float to move past, the height stays as asked.
    EXPECT_EQ(context.FindSpaceY(7, 500, 100), 7);
    EXPECT_EQ(context.ClearPosition(ecBoth, efNone, 7), 7);
    EXPECT_EQ(context.FloatsLimitY(0), 0);
}

TEST(GlimraFormattingContextTest, ClearPositionPerSide) {
    TGlimraFormattingContext context;
    context.AddFloat(floatBox(efLeft, 0, 0, 50, 40));
    context.AddFloat(floatBox(efRight, 250, 0, 50, 70, 1, ecLeft));
    context.AddFloat(floatBox(efLeft, 0, 30, 10, 5, 1, ecBoth));
    struct Case {
        TGlimraElementClear clear;
        TGlimraElementFloat side;
        float y, expected;
    };
    // The left floats end at 40 and 35 and the right one at 70, so clearing left gives 40 and
    // clearing right or both gives 70. A y already further down, such as 90, is kept.
    for (const Case& c : {Case{ecLeft, efNone, 10, 40}, Case{ecRight, efNone, 10, 70},
                          Case{ecBoth, efNone, 10, 70}, Case{ecBoth, efNone, 90, 90},
                          Case{ecNone, efNone, 10, 10},
                          // A new float stays below the top of an earlier float clearing its
                          // side.
                          Case{ecNone, efLeft, 10, 30}, Case{ecNone, efRight, 10, 30},
                          Case{ecNone, efRight, 31, 31}}) {
        SCOPED_TRACE(int(c.clear) * 10 + int(c.side));
        EXPECT_EQ(context.ClearPosition(c.clear, c.side, c.y), c.expected);
    }
    // Floats whose lowest bottom is exactly the current origin leave y alone.
    context.EnterBox(0, 40);
    // The bottom at 40 is 0 seen from this origin, so simply taking the larger value would wrongly
    // lift -10 to 0.
    EXPECT_EQ(context.ClearPosition(ecLeft, efNone, -10), -10);
}

TEST(GlimraFormattingContextTest, RemovesFloatsOfDeeperLevelsAndSumsOneLevel) {
    TGlimraFormattingContext context;
    for (int32_t level : {1, 2, 3, 4})
        context.AddFloat(floatBox(efLeft, 0, 0, 10.0f * float(level), 20, level));
    context.AddFloat(floatBox(efLeft, 0, 0, 5, 20, 2));
    context.AddFloat(floatBox(efRight, 280, 0, 20, 20, 2));
    context.AddFloat(floatBox(efRight, 260, 0, 20, 20, 3));
    // Removes level 3 itself as well as the deeper level 4, on both sides: 30 and 40 go from the
    // left, the float at 260 from the right.
    context.RemoveFloatsFrom(3);
    EXPECT_EQ(rightEdges(context), (std::vector<float>{20, 10, 5}));
    EXPECT_EQ(context.RightFloats().size(), 1u);
    EXPECT_EQ(context.LeftEdgeAt(0), 20); // the cache was dropped with the floats
    // Level 2 holds the widths 20 and 5; the 10 of level 1 is not counted. At height 20 these
    // floats have ended, so the next sum is 0.
    EXPECT_EQ(context.LeftFloatWidth(0, 2), 25);
    EXPECT_EQ(context.LeftFloatWidth(20, 2), 0);
    EXPECT_EQ(context.RightFloatLimit(0, 300, 2), 280);
    // 10 minus the float's 20 would be -10; the limit stops at 0.
    EXPECT_EQ(context.RightFloatLimit(0, 10, 2), 0);
}

namespace {

// The plain answers: every query walks the whole list in order.
struct TPlainFloats {
    std::vector<TGlimraFloatedBox> Left, Right;

    // The top is inside and the bottom outside, so a float of zero or negative height covers no
    // line.
    static bool covers(const TGlimraFloatedBox& f, float y) {
        return f.Rectangle.y <= y && y < f.Rectangle.y + f.Rectangle.height;
    }
    static float bottom(const TGlimraFloatedBox& f) {
        return float(double(f.Rectangle.y) + f.Rectangle.height);
    }
    static float right(const TGlimraFloatedBox& f) {
        return float(double(f.Rectangle.x) + f.Rectangle.width);
    }
    void Add(const TGlimraFloatedBox& f) {
        auto& list = f.Side == efLeft ? Left : Right;
        // Inserts before the first float that reaches strictly less far in, so floats with equal
        // edges stay in the order they were added. sameFloats depends on that order.
        auto at = std::find_if(list.begin(), list.end(), [&](const TGlimraFloatedBox& g) {
            return f.Side == efLeft ? right(g) < right(f) : g.Rectangle.x > f.Rectangle.x;
        });
        list.insert(at, f);
    }
    float LeftEdgeAt(float y) const {
        // The list is sorted by reach, so the first float covering y is also the one reaching
        // furthest in and the walk can stop there.
        for (const auto& f : Left)
            if (covers(f, y))
                return std::max(right(f), 0.0f);
        return 0;
    }
    float RightEdgeAt(float y, float limit) const {
        for (const auto& f : Right)
            if (covers(f, y))
                return std::max(std::min(f.Rectangle.x, limit), 0.0f);
        return std::max(limit, 0.0f);
    }
    float Width(const std::vector<TGlimraFloatedBox>& list, float y, int32_t n) const {
        double sum = 0;
        for (const auto& f : list)
            if (f.ContextIndex == n && covers(f, y))
                sum += f.MinimumWidth;
        return float(sum);
    }
    // Filter 0 gives the lowest bottom of the floats; 1 and 2 give the lowest top among those
    // clearing left or right, with ecBoth counting for either. Starting at 0 keeps the result from
    // going negative.
    float Limit(int32_t filter) const {
        float limit = 0;
        for (const auto* list : {&Left, &Right})
            for (const auto& f : *list) {
                if (filter == 0)
                    limit = std::max(limit, bottom(f));
                else if (filter == 1 && (f.Clear == ecLeft || f.Clear == ecBoth))
                    limit = std::max(limit, f.Rectangle.y);
                else if (filter == 2 && (f.Clear == ecRight || f.Clear == ecBoth))
                    limit = std::max(limit, f.Rectangle.y);
            }
        return limit;
    }
    float Bottom(const std::vector<TGlimraFloatedBox>& list) const {
        float b = 0;
        for (const auto& f : list)
            b = std::max(b, bottom(f));
        return b;
    }
    bool AnyAtOrBelow(float y) const {
        for (const auto* list : {&Left, &Right})
            for (const auto& f : *list)
                if (y <= f.Rectangle.y || y <= bottom(f))
                    return true;
        return false;
    }
    void RemoveFrom(int32_t n) {
        for (auto* list : {&Left, &Right})
            std::erase_if(*list, [n](const TGlimraFloatedBox& f) { return f.ContextIndex >= n; });
    }
};

bool sameFloats(const std::vector<TGlimraFloatedBox>& a, const std::vector<TGlimraFloatedBox>& b) {
    // The four-iterator form also fails on lists of different length. Side and MinimumWidth are
    // not compared.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const TGlimraFloatedBox& f, const TGlimraFloatedBox& g) {
                          return f.Rectangle.x == g.Rectangle.x && f.Rectangle.y == g.Rectangle.y &&
                                 f.Rectangle.width == g.Rectangle.width &&
                                 f.Rectangle.height == g.Rectangle.height &&
                                 f.ContextIndex == g.ContextIndex && f.Clear == g.Clear;
                      });
}

} // namespace

// Many floats with shared edges, negative heights and removals, so the answers that skip floats
// above the line must match a walk over every float.
TEST(GlimraFormattingContextTest, ManyFloatsAnswerAsAPlainWalk) {
    // The fixed seed repeats the same sequence from run to run with the same standard library, so
    // a failing step can be reached again.
    std::mt19937 random(47);
    auto pick = [&](int low, int high) {
        return float(std::uniform_int_distribution<int>(low, high)(random));
    };
    TGlimraFormattingContext context;
    TPlainFloats plain;
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE(step);
        // Tops scatter over 0 to 200 and drift down by 7 each four steps, so older floats
        // gradually end up above the lines being asked about.
        float top = pick(0, 40) * 5 + float(step / 4) * 7;
        // Coarse steps of 10 make shared edges frequent. Heights run from -5.5 to 36.5, and the
        // added half puts bottoms between whole numbers while tops stay on them.
        TGlimraFloatedBox f = floatBox(step % 3 == 0 ? efRight : efLeft, pick(0, 6) * 10, top,
                                       pick(1, 4) * 10, pick(-2, 12) * 3 + 0.5f,
                                       int32_t(pick(0, 3)), TGlimraElementClear(pick(0, 3)));
        context.AddFloat(f);
        plain.Add(f);
        if (step % 97 == 96) {
            // Levels run from 0 to 3 and n is at least 1, so floats of level 0 survive each
            // removal and the lists keep growing.
            int32_t n = int32_t(pick(1, 3));
            context.RemoveFloatsFrom(n);
            plain.RemoveFrom(n);
        }
        ASSERT_TRUE(sameFloats(context.LeftFloats(), plain.Left));
        ASSERT_TRUE(sameFloats(context.RightFloats(), plain.Right));
        for (int query = 0; query < 8; ++query) {
            // Whole heights can land exactly on a top and half heights exactly on a bottom, the
            // two places where covering changes.
            float y = pick(-10, int(top) + 80) + (query % 2 ? 0.5f : 0);
            int32_t n = int32_t(pick(0, 3));
            ASSERT_EQ(context.LeftEdgeAt(y), plain.LeftEdgeAt(y)) << y;
            ASSERT_EQ(context.RightEdgeAt(y, 70), plain.RightEdgeAt(y, 70)) << y;
            ASSERT_EQ(context.LeftFloatWidth(y, n), plain.Width(plain.Left, y, n)) << y;
            ASSERT_EQ(context.RightFloatLimit(y, 500, n),
                      float(500 - double(plain.Width(plain.Right, y, n))))
                << y;
            // 1000 never fits into 70, but once no float lies at or below y there is nothing to
            // wait for and y must come back unchanged. Other heights are not compared here.
            if (!plain.AnyAtOrBelow(y)) {
                ASSERT_EQ(context.FindSpaceY(y, 1000, 70), y);
            }
        }
        for (int32_t filter = 0; filter < 3; ++filter)
            ASSERT_EQ(context.FloatsLimitY(filter), plain.Limit(filter)) << filter;
        ASSERT_EQ(context.LeftFloatsBottom(), plain.Bottom(plain.Left));
        ASSERT_EQ(context.RightFloatsBottom(), plain.Bottom(plain.Right));
    }
}

TEST(GlimraFormattingContextTest, LeavingABoxGivesBackTheVeryOriginItFound) {
    TGlimraFormattingContext context;
    context.EnterBox(0.1f, 0.7f);
    // Floats near 12345 lie about 0.001 apart, so adding such a step to 0.1 and subtracting it
    // again in float gives a nearby value, not 0.1 itself. The exact comparison catches that
    // drift.
    for (float step : {3.3f, 1e-3f, 12345.678f}) {
        context.EnterBox(step, step);
        context.LeaveBox(step, step);
        EXPECT_EQ(context.Origin().x, 0.1f) << step;
        EXPECT_EQ(context.Origin().y, 0.7f) << step;
    }
    context.LeaveBox(0.1f, 0.7f);
    EXPECT_EQ(context.Origin().x, 0);
    EXPECT_EQ(context.Origin().y, 0);
}

TEST(GlimraFormattingContextTest, AWatchSeesTheLowestHeightAskedAndEveryChange) {
    TGlimraFormattingContext context;
    context.AddFloat(floatBox(efLeft, 0, 0, 100, 50));
    EXPECT_EQ(context.FloatsReach(), 50);
    TGlimraContextWatch outer;
    context.BeginWatch(outer);
    // The box lies inside the outer watch, so the heights below are asked from 60: the line at 15
    // is really at 75.
    context.EnterBox(0, 60);
    {
        TGlimraContextWatch inner;
        context.BeginWatch(inner);
        float left = 0, right = 0;
        context.LineEdgesAt(15, 300, left, right);
        context.ClearPosition(ecBoth, efNone, 5);
        EXPECT_EQ(inner.LowestAsked, 60); // FloatsLimitY asks from the origin
        EXPECT_TRUE(inner.AskedLeftEdge);
        EXPECT_FALSE(inner.AskedSideClear);
        EXPECT_FALSE(inner.Changed);
        context.EndWatch(inner);
    }
    // Clearing a single side is what must set AskedSideClear; the ecBoth call before it left the
    // flag false.
    context.ClearPosition(ecRight, efNone, 20);
    context.RemoveFloatsOf(nullptr); // removes nothing
    EXPECT_FALSE(outer.Changed);
    context.AddFloat(floatBox(efRight, 200, 0, 10, 10));
    // This height is taken as it stands, not from the origin: otherwise -4 would count as 56 and
    // LowestAsked would not be -4.
    context.NoteAsked(-4, false, false);
    context.LeaveBox(0, 60);
    context.EndWatch(outer);
    EXPECT_EQ(outer.LowestAsked, -4);
    // The left edge was asked for just while the inner watch was open, so what a nested watch sees
    // must reach the outer one too.
    EXPECT_TRUE(outer.AskedLeftEdge);
    EXPECT_TRUE(outer.AskedSideClear);
    EXPECT_TRUE(outer.Changed);
    // The right float was added inside the box, so its bottom is 60 + 10; leaving the box does not
    // move it.
    EXPECT_EQ(context.FloatsReach(), 70);
}
