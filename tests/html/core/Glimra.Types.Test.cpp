/*
 * Fixes the edge rules of the basic value types: which bytes make content binary, which rectangle
 * edges belong to it, and how constraints, limits and caches change. The tests share no state and
 * use small numbers that can be checked by hand.
 */
#include "Glimra.Types.h"

#include <gtest/gtest.h>

TEST(GlimraTypesTest, BinaryContentLooksAtTheFirst4096Bytes) {
    // controlAt is a 1-based place for one odd byte in a run of a's. Tab, vertical tab, carriage
    // return, delete and high bytes count as text; nul, 1, 14 and escape do not.
    const struct {
        const char* name;
        size_t size;
        size_t controlAt; // 0: none
        char control;
        bool binary;
    } cases[] = {
        {"late control byte", 5000, 4500, '\x01', false},
        {"early control byte", 5000, 10, '\x01', true},
        {"last byte looked at", 5000, 4096, '\x01', true},
        {"first byte not looked at", 5000, 4097, '\x01', false},
        {"escape", 100, 1, '\x1B', true},
        {"nul", 100, 50, '\0', true},
        {"tab", 100, 50, '\t', false},
        {"vertical tab", 100, 50, '\v', false},
        {"carriage return", 100, 50, '\r', false},
        {"byte 14", 100, 50, '\x0E', true},
        {"delete", 100, 50, '\x7F', false},
        {"high byte", 100, 50, '\xC3', false},
        {"empty", 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text(c.size, 'a');
        if (c.controlAt)
            text[c.controlAt - 1] = c.control;
        EXPECT_EQ(Glimra::Types::IsBinaryContent(text), c.binary);
    }
}

TEST(GlimraTypesTest, RectangleEdges) {
    // The box spans 10 to 40 and 20 to 60. Contains takes in the left and top edges but not the
    // right and bottom ones, while Intersects accepts a shared corner such as (40, 60).
    TGlimraPosition box = TGlimraPosition::Create(10, 20, 30, 40);
    EXPECT_TRUE(box.Contains(10, 20));
    EXPECT_TRUE(box.Contains(39.9f, 59.9f));
    EXPECT_FALSE(box.Contains(40, 30));
    EXPECT_FALSE(box.Contains(20, 60));
    EXPECT_TRUE(box.Intersects(TGlimraPosition::Create(40, 60, 5, 5)));
    EXPECT_FALSE(box.Intersects(TGlimraPosition::Create(40.5f, 20, 5, 5)));

    // The edges are rounded, not the size, and ties go to the even number: left 0.5 becomes 0 and
    // right 1.5 becomes 2, so a width of 1 grows to 2.
    TGlimraPosition snapped = TGlimraPosition::Create(0.5f, 2.5f, 1.0f, 1.0f);
    snapped.RoundToPixels();
    EXPECT_EQ(snapped.x, 0);
    EXPECT_EQ(snapped.width, 2);
    EXPECT_EQ(snapped.y, 2);
    EXPECT_EQ(snapped.height, 2); // round(3.5) = 4

    // The order is left, right, top, bottom: x moves out by 1 and y by 3, while the width gains 1
    // + 2 and the height 3 + 4.
    TGlimraMargins margins{1, 2, 3, 4};
    EXPECT_EQ(margins.Width(), 3);
    EXPECT_EQ(margins.Height(), 7);
    TGlimraPosition grown = box;
    grown.Inflate(margins);
    EXPECT_EQ(grown.x, 9);
    EXPECT_EQ(grown.y, 17);
    EXPECT_EQ(grown.width, 33);
    EXPECT_EQ(grown.height, 47);
    grown.Deflate(margins);
    EXPECT_EQ(grown.x, box.x);
    EXPECT_EQ(grown.y, box.y);
    EXPECT_EQ(grown.width, box.width);
    EXPECT_EQ(grown.height, box.height);
}

TEST(GlimraTypesTest, LayoutConstraintsKeepTheRenderWidthGapAndTheMeasuringBit) {
    TGlimraLayoutConstraints initial = TGlimraLayoutConstraints::Init();
    EXPECT_EQ(initial.Width.Kind, 2);
    EXPECT_EQ(initial.RenderWidth.Kind, 2);
    EXPECT_EQ(initial.Height.Kind, 2);
    EXPECT_EQ(initial.MaxHeight.Kind, 3);
    EXPECT_EQ(initial.SizeMode, 0);

    TGlimraLayoutConstraints source = initial;
    source.Width.Value = 100;
    source.RenderWidth.Value = 90;
    source.SizeMode = 4 | 1;
    // The gap of 100 - 90 = 10 carries over, so a width of 50 renders at 40. Bit 4 of the mode
    // survives and the low bits are replaced by the argument.
    TGlimraLayoutConstraints narrower = TGlimraLayoutConstraints::WithWidth(source, 50, 2);
    EXPECT_EQ(narrower.Width.Value, 50);
    EXPECT_EQ(narrower.RenderWidth.Value, 40);
    EXPECT_EQ(narrower.SizeMode, 4 | 2);
    TGlimraLayoutConstraints sized = TGlimraLayoutConstraints::WithSize(initial, 30, 70, 1);
    EXPECT_EQ(sized.Height.Value, 70);
    EXPECT_EQ(sized.Height.Kind, 2);
    EXPECT_EQ(sized.SizeMode, 1);
}

TEST(GlimraTypesTest, FlexAndFontHelpers) {
    // A fixed limit resolves to its own value, a relative one to the available size less its
    // value: 100 - 30 = 70. ClampBelow lowers a target only for the relative limit here.
    TGlimraFlexLimit fixed = TGlimraFlexLimit::CreateFixed(30);
    EXPECT_EQ(fixed.Resolve(100), 30);
    TGlimraFlexLimit relative = TGlimraFlexLimit::Create(30, 0);
    EXPECT_EQ(relative.Resolve(100), 70);
    float target = 50;
    relative.ClampBelow(target);
    EXPECT_EQ(target, 30);
    target = 50;
    fixed.ClampBelow(target);
    EXPECT_EQ(target, 50);
    // The fixed limit takes the first argument and stores it negated; the one created with 2 takes
    // the second argument as it is.
    fixed.Update(5, 6);
    EXPECT_EQ(fixed.Value, -5);
    TGlimraFlexLimit second = TGlimraFlexLimit::Create(0, 2);
    second.Update(5, 6);
    EXPECT_EQ(second.Value, 6);

    TGlimraFontMetrics metrics;
    metrics.Ascent = 20;
    metrics.DeriveShifts();
    EXPECT_FLOAT_EQ(metrics.SubShift, 5);
    EXPECT_FLOAT_EQ(metrics.SuperShift, 7);

    TGlimraEdgeCache cache;
    cache.Store(1, 2);
    EXPECT_TRUE(cache.Valid);
    // Invalidate clears only the flag and leaves the old value in place, so Valid has to be
    // checked before Value is used.
    cache.Invalidate();
    EXPECT_FALSE(cache.Valid);
    EXPECT_EQ(cache.Value, 2);
}
