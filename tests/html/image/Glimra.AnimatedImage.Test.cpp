/*
 * Checks frame storage, the two animation cursors, the timer delay and the pixel routines against
 * fixed numbers. Times are passed in as plain millisecond values, so no test has to wait. A cursor
 * test reads NextDue, calls Advance with a chosen time and looks at whether anything changed. The
 * frame cursor walks an image built by imageWithDelays, while the timed cursor asks a
 * TScriptedTimeline when its next event comes. The pixel tests work on small byte arrays with four
 * bytes per pixel.
 */
#include "Glimra.AnimatedImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace Glimra::AnimatedImage;

namespace {

// An image of frames with the given delays; frame i has handle 100 + i.
TGlimraAnimatedImage imageWithDelays(const std::vector<int32_t>& delays, int32_t loopCount) {
    // Handles start at 100 so that a shown frame can't be confused with 0, which CurrentFrame
    // gives when there is no frame. Pass delays of at least 20, because AddFrame raises smaller
    // ones and the due times would no longer match the arguments.
    TGlimraAnimatedImage image;
    for (size_t i = 0; i < delays.size(); ++i)
        image.AddFrame(100 + i, delays[i]);
    image.LoopCount = loopCount;
    return image;
}

// Bytes are stored in the order blue, green, red, alpha.
TBytes pixel(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    return {b, g, r, a};
}

// A timeline whose next event times are scripted per query.
class TScriptedTimeline : public TGlimraSvgAnimTimeline {
public:
    explicit TScriptedTimeline(std::function<double(double)> next) : m_next(std::move(next)) {}
    // Takes and returns seconds since the start of the animation, whereas the cursor's own times
    // are in milliseconds.
    double NextEventTime(double t) const override {
        ++Queries;
        return m_next(t);
    }
    // Counts the calls so that a test can prove the cursor did not ask again; mutable because
    // NextEventTime is const.
    mutable int Queries = 0;

private:
    std::function<double(double)> m_next;
};

} // namespace

TEST(GlimraAnimatedImageTest, NewFrameCanvasSizeLimits) {
    // The limit is on the pixel count, not on either side: 8192 x 8192 and 67108864 x 1 are both
    // exactly 67108864 pixels and pass, while one more column or pixel fails. 65535 x 65535 is
    // 4294836225, which a signed 32-bit product can't hold, so the check must not be fooled by a
    // wrapped value.
    const struct {
        int32_t w, h;
        bool accepted;
    } cases[] = {{8192, 8192, true},  {8193, 8192, false},  {0, 5, false},
                 {5, 0, false},       {-1, -1, false},      {1, 1, true},
                 {67108864, 1, true}, {67108865, 1, false}, {65535, 65535, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The old content shows both outcomes: an accepted size must replace it with zeros, and a
        // refused one must leave these three bytes alone.
        TBytes canvas = {1, 2, 3};
        EXPECT_EQ(NewFrameCanvas(canvas, c.w, c.h), c.accepted);
        if (c.accepted) {
            ASSERT_EQ(canvas.size(), size_t(c.w) * size_t(c.h) * 4);
            EXPECT_EQ(canvas.front(), 0);
            EXPECT_EQ(canvas.back(), 0);
        } else {
            EXPECT_EQ(canvas, (TBytes{1, 2, 3}));
        }
    }
}

TEST(GlimraAnimatedImageTest, AddRawFrameStopsAtTheFrameLimit) {
    TGlimraRawAnimFrameArray frames;
    // Each frame's delay is its index, so finding 4095 in the last one shows that the refused
    // call, made with delay 0, did not overwrite it.
    const TBytes tiny(4, 7);
    for (int i = 0; i < 4096; ++i)
        ASSERT_TRUE(AddRawFrame(tiny, i, frames)) << i;
    EXPECT_FALSE(AddRawFrame(tiny, 0, frames));
    EXPECT_EQ(frames.size(), 4096u);
    EXPECT_EQ(frames[4095].Delay, 4095);
    EXPECT_EQ(frames[4095].Pixels, tiny);
}

TEST(GlimraAnimatedImageTest, AddFrameStoresDelaysOfAtLeast20) {
    const struct {
        int32_t delay, stored;
    } cases[] = {{0, 20}, {10, 20}, {-5, 20}, {20, 20}, {21, 21}, {1000, 1000}};
    // The floor is a clamp: 10, 0 and -5 all become 20, while 21 stays 21 and is not rounded to a
    // step.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        TGlimraAnimatedImage image;
        image.AddFrame(9, c.delay);
        ASSERT_EQ(image.FrameCount(), 1);
        EXPECT_EQ(image.GetFrame(0).Delay, c.stored);
        EXPECT_EQ(image.GetFrame(0).Image, 9u);
    }
}

TEST(GlimraAnimatedImageTest, LoopCountTwoPlaysTwiceThenRestsOnLastFrame) {
    // A loop count of 2 means two passes in total, not two repeats after the first.
    const TGlimraAnimatedImage image = imageWithDelays({100, 100, 100}, 2);
    const uint64_t start = 1000;
    TGlimraAnimationCursor cursor(&image, nullptr, start);
    std::vector<uint64_t> shown = {cursor.CurrentFrame()};
    uint64_t now = start;
    // Showing six frames takes five advances after the initial one. The bound of eight leaves room
    // for a closing tick and ends the test even if the cursor kept on giving due times.
    for (int tick = 0; tick < 8; ++tick) {
        now = cursor.NextDue();
        if (now == kNotDue)
            break;
        if (cursor.Advance(now))
            shown.push_back(cursor.CurrentFrame());
    }
    EXPECT_EQ(shown, (std::vector<uint64_t>{100, 101, 102, 100, 101, 102}));
    EXPECT_TRUE(cursor.Finished);
    EXPECT_EQ(cursor.NextDue(), kNotDue);
    EXPECT_EQ(cursor.CurrentFrame(), 102u);
    EXPECT_FALSE(cursor.Advance(now + 100000));
    EXPECT_EQ(cursor.CurrentFrame(), 102u);
}

TEST(GlimraAnimatedImageTest, CursorNeverTicksWithoutTwoFrames) {
    const TGlimraAnimatedImage one = imageWithDelays({50}, 0);
    const TGlimraAnimatedImage none = imageWithDelays({}, 0);
    // The cast gives all three list elements one type; a bare nullptr would stop the compiler from
    // deducing the list.
    for (const TGlimraAnimatedImage* image : {&one, &none, (const TGlimraAnimatedImage*)nullptr}) {
        TGlimraAnimationCursor cursor(image, nullptr, 500);
        EXPECT_EQ(cursor.NextDue(), kNotDue);
        EXPECT_FALSE(cursor.Advance(1000000));
        // Finished stays false because nothing has been played to its end; having no due time is a
        // separate condition.
        EXPECT_FALSE(cursor.Finished);
    }
    EXPECT_EQ(TGlimraAnimationCursor(&one, nullptr, 500).CurrentFrame(), 100u);
    EXPECT_EQ(TGlimraAnimationCursor(&none, nullptr, 500).CurrentFrame(), 0u);
    EXPECT_EQ(TGlimraAnimationCursor(nullptr, nullptr, 500).CurrentFrame(), 0u);
}

TEST(GlimraAnimatedImageTest, LateAdvanceMovesOneFrameAndRestartsTiming) {
    const TGlimraAnimatedImage image = imageWithDelays({100, 40, 60}, 0);
    TGlimraAnimationCursor cursor(&image, nullptr, 1000);
    EXPECT_EQ(cursor.NextDue(), 1100u);
    EXPECT_FALSE(cursor.Advance(1099));
    // Ten seconds would cover fifty rounds of these 200 ms, but the cursor doesn't catch up. It
    // steps from frame 0 to frame 1 and counts that frame's 40 ms from the late call: 11100 + 40 =
    // 11140.
    const uint64_t late = 1100 + 10000;
    EXPECT_TRUE(cursor.Advance(late));
    EXPECT_EQ(cursor.FrameIndex, 1);
    EXPECT_EQ(cursor.NextDue(), late + 40);
    // On time: the due time moves by the delay, not from now.
    EXPECT_TRUE(cursor.Advance(late + 45));
    // The call came at 11145, only 5 ms late, so the 60 ms are added to the due time 11140, giving
    // 11200 and not 11205. Small delays therefore don't add up.
    EXPECT_EQ(cursor.NextDue(), late + 40 + 60);
}

TEST(GlimraAnimatedImageTest, PauseAndResumeShiftDueTimes) {
    const TGlimraAnimatedImage image = imageWithDelays({100, 100}, 0);
    TGlimraAnimationCursor cursor(&image, nullptr, 1000);
    cursor.Pause(1050);
    cursor.Pause(1070); // a second pause keeps the first time
    EXPECT_EQ(cursor.PauseTime, 1050u);
    // The pause lasted 1350 - 1050 = 300 ms, which moves the due time from 1100 to 1400. Had the
    // second Pause replaced the first, the shift would be 280 and the due time 1380.
    cursor.Resume(1350);
    EXPECT_EQ(cursor.PauseTime, 0u);
    EXPECT_EQ(cursor.NextDue(), 1400u);
    // Resuming at or before the pause time shifts nothing; resuming unpaused does nothing.
    cursor.Pause(2000);
    cursor.Resume(1990);
    EXPECT_EQ(cursor.NextDue(), 1400u);
    // The pause ended with the previous Resume even though that one shifted nothing; otherwise
    // this call would add 3000 ms.
    cursor.Resume(5000);
    EXPECT_EQ(cursor.NextDue(), 1400u);

    // The timed cursor moves its start instead of a stored frame time: a 300 ms pause turns 1000
    // into 1300, and the event at 2 s moves from 3000 to 3300. While paused it has no due time and
    // ignores Advance, even past the old due time.
    auto timeline = std::make_unique<TScriptedTimeline>([](double) { return 2.0; });
    TGlimraTimedAnimationCursor timed(nullptr, 1000, std::move(timeline));
    EXPECT_EQ(timed.NextDue(), 3000u);
    timed.Pause(1500);
    EXPECT_EQ(timed.NextDue(), kNotDue);
    EXPECT_FALSE(timed.Advance(4000));
    timed.Resume(1800);
    EXPECT_EQ(timed.StartTime, 1300u);
    EXPECT_EQ(timed.NextDue(), 3300u);
}

TEST(GlimraAnimatedImageTest, TimedCursorFollowsTimeline) {
    // A continuous animation during the first second, a discrete change at 2.5 s, then nothing.
    auto script = [](double t) {
        // Returning the queried time itself means that something changes continuously, which the
        // cursor reports as due time 0.
        if (t < 1)
            return t;
        if (t < 2.5)
            return 2.5;
        return double(INFINITY);
    };
    auto owned = std::make_unique<TScriptedTimeline>(script);
    // The pointer is taken before the move because ownership then passes to the cursor; it may be
    // used only while the cursor lives.
    TScriptedTimeline* timeline = owned.get();
    const uint64_t start = 10000;
    TGlimraTimedAnimationCursor cursor(&script, start, std::move(owned));
    EXPECT_EQ(cursor.NextDue(), 0u); // running at once
    EXPECT_FALSE(cursor.Finished);

    EXPECT_TRUE(cursor.Advance(start + 400));
    EXPECT_DOUBLE_EQ(cursor.ElapsedSeconds(), 0.4);
    EXPECT_EQ(cursor.NextDue(), 0u);
    EXPECT_TRUE(cursor.Advance(start + 1200));
    EXPECT_EQ(cursor.NextDue(), start + 2500);
    // An Advance before the due time must return early on the stored time without asking the
    // timeline, so the count has to stay the same.
    int queries = timeline->Queries;
    EXPECT_FALSE(cursor.Advance(start + 2499));
    EXPECT_EQ(timeline->Queries, queries);
    // At exactly 2.5 s the script's second test fails and it returns infinity, which is what
    // finishes the cursor.
    EXPECT_TRUE(cursor.Advance(start + 2500));
    EXPECT_TRUE(cursor.Finished);
    EXPECT_EQ(cursor.NextDue(), kNotDue);
    EXPECT_FALSE(cursor.Advance(start + 9000));

    // Before the start the elapsed time is 0.
    TGlimraTimedAnimationCursor early(nullptr, start, std::make_unique<TScriptedTimeline>(script));
    // The first Advance reports a change even 500 ms before the start. The elapsed time is held at
    // 0, where the unsigned difference 9500 - 10000 would wrap to a huge value.
    EXPECT_TRUE(early.Advance(start - 500));
    EXPECT_EQ(early.ElapsedMs, 0);
}

TEST(GlimraAnimatedImageTest, TimedCursorRoundsNextEventUp) {
    TGlimraTimedAnimationCursor cursor(
        nullptr, 100, std::make_unique<TScriptedTimeline>([](double) { return 0.0101; }));
    // 0.0101 s is 10.1 ms, rounded up to 11 and added to the start at 100. Rounding down would
    // wake the cursor at 110, before the event.
    EXPECT_EQ(cursor.NextDue(), 111u);
    TGlimraTimedAnimationCursor never(
        nullptr, 100, std::make_unique<TScriptedTimeline>([](double) { return 1e300; }));
    // 1e300 s is finite but far beyond any 64-bit millisecond count, so there is no due time; only
    // an infinite answer counts as finished.
    EXPECT_EQ(never.NextDue(), kNotDue);
    EXPECT_FALSE(never.Finished);
}

TEST(GlimraAnimatedImageTest, TimerDelayKeepsFloorAndCap) {
    const uint64_t now = 5000;
    // Delays stay between 15 and 2147483647, the largest signed 32-bit value. A due time already
    // past gives 15, where now - 100 less now would wrap if subtracted unsigned.
    const struct {
        uint64_t due;
        uint32_t delay;
    } cases[] = {{now + 3, 15},
                 {now, 15},
                 {now - 100, 15},
                 {now + 15, 15},
                 {now + 16, 16},
                 {now + 100, 100},
                 {now + 2147483647ull, 2147483647},
                 {now + 9000000000ull, 2147483647}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.due);
        EXPECT_EQ(TimerDelay(now, c.due), c.delay);
    }
}

TEST(GlimraAnimatedImageTest, NowMsUsesInjectedSource) {
    SetNowMsSource([]() -> uint64_t { return 424242; });
    EXPECT_EQ(NowMs(), 424242u);
    // The source outlives the test that sets it, so it is reset here; null brings back the default
    // clock. Two readings may fall in the same millisecond, hence GE below.
    SetNowMsSource(nullptr);
    uint64_t a = NowMs();
    uint64_t b = NowMs();
    EXPECT_GT(a, 0u);
    EXPECT_GE(b, a);
}

TEST(GlimraAnimatedImageTest, BlitBlendsSourceOverStraightAlpha) {
    // Colours are not premultiplied, so blending divides by the resulting alpha. Half over half:
    // alpha is 128 + 128 * 127 / 255, about 192; the source holds two thirds of that and the
    // canvas one third, so blue 200 becomes 133 and red 200 becomes 66. Over a fully transparent
    // pixel the source colour must come through undarkened.
    const struct {
        const char* name;
        TBytes dst, src, expected;
        bool blend;
    } cases[] = {
        {"half over transparent", pixel(0, 0, 0, 0), pixel(10, 200, 90, 128),
         pixel(10, 200, 90, 128), true},
        {"half over opaque", pixel(255, 255, 255, 255), pixel(0, 0, 0, 128),
         pixel(127, 127, 127, 255), true},
        {"half over half", pixel(0, 0, 200, 128), pixel(200, 0, 0, 128), pixel(133, 0, 66, 192),
         true},
        {"opaque replaces", pixel(1, 2, 3, 40), pixel(9, 8, 7, 255), pixel(9, 8, 7, 255), true},
        {"transparent keeps", pixel(1, 2, 3, 40), pixel(9, 8, 7, 0), pixel(1, 2, 3, 40), true},
        {"copy takes transparent", pixel(1, 2, 3, 40), pixel(9, 8, 7, 0), pixel(9, 8, 7, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBytes canvas = c.dst;
        BlitFrameRect(canvas, 1, c.src, 0, 0, 1, 1, c.blend);
        EXPECT_EQ(canvas, c.expected);
    }
}

TEST(GlimraAnimatedImageTest, RectanglesClipToCanvasAndArrays) {
    // A 4 x 3 canvas of 1s; each case draws or clears and lists which pixels changed.
    const struct {
        const char* name;
        int32_t x, y, w, h;
        bool clear;
        size_t subBytes; // sub-image array length; rows beyond it are not drawn
        const char* changed;
    } cases[] = {
        {"inside", 1, 1, 2, 1, false, 8,
         "...."
         ".XX."
         "...."},
        {"over the right and bottom", 2, 1, 5, 5, false, 100,
         "...."
         "..XX"
         "..XX"},
        {"over the left and top", -1, -1, 2, 2, false, 16,
         "X..."
         "...."
         "...."},
        {"short sub-image array", 0, 0, 2, 3, false, 20,
         "XX.."
         "XX.."
         "...."},
        {"wholly outside", 4, 0, 2, 2, false, 16,
         "...."
         "...."
         "...."},
        {"clear inside", 1, 0, 2, 2, true, 0,
         ".XX."
         ".XX."
         "...."},
        {"clear over every edge", -5, 2, 50, 9, true, 0,
         "...."
         "...."
         "XXXX"},
        {"clear zero width", 0, 0, 0, 3, true, 0,
         "...."
         "...."
         "...."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBytes canvas(4 * 3 * 4, 1);
        if (c.clear)
            ClearFrameRect(canvas, 4, 3, c.x, c.y, c.w, c.h);
        else
            BlitFrameRect(canvas, 4, TBytes(c.subBytes, 9), c.x, c.y, c.w, c.h, false);
        // Only the first byte of each pixel is looked at; drawing writes 9, and anything other
        // than the initial 1 counts as changed.
        std::string changed;
        for (size_t i = 0; i < 12; ++i)
            changed += canvas[i * 4] == 1 ? '.' : 'X';
        EXPECT_EQ(changed, c.changed);
    }

    // A canvas array shorter than its height: only the rows it holds.
    TBytes shortCanvas(4 * 2 * 4, 1);
    // The array holds two rows of 16 bytes while both calls speak of three, so they must stop at
    // its end and must not enlarge it.
    ClearFrameRect(shortCanvas, 4, 3, 0, 0, 4, 3);
    BlitFrameRect(shortCanvas, 4, TBytes(4 * 3 * 4, 9), 0, 0, 4, 3, true);
    EXPECT_EQ(shortCanvas.size(), 32u);
}

TEST(GlimraAnimatedImageTest, SnapshotRestoresOnlyMatchingLength) {
    TBytes canvas(16, 5);
    TBytes saved;
    CopyFrameCanvas(canvas, saved);
    EXPECT_EQ(saved, canvas);
    std::fill(canvas.begin(), canvas.end(), 8);
    RestoreFrameCanvas(canvas, saved);
    EXPECT_EQ(canvas, TBytes(16, 5));
    // Neither a 12-byte nor an empty snapshot may be copied even in part, or threes would show up
    // among the fives.
    RestoreFrameCanvas(canvas, TBytes(12, 3));
    RestoreFrameCanvas(canvas, TBytes());
    EXPECT_EQ(canvas, TBytes(16, 5));
    // Saving an empty canvas has to drop the 16 bytes kept from before, so that no old snapshot
    // can be restored later.
    CopyFrameCanvas(TBytes(), saved);
    EXPECT_TRUE(saved.empty());
}
