#pragma once
// Animated pictures between decoding and painting: the frame canvas routines the decoders
// composite with, the decoded animation, the playback cursors, the animation clock and the
// timer rule.

#include "Glimra.SvgAnimation.h"

#include <cstdint>
#include <memory>
#include <vector>

// A frame canvas: W x H pixels of straight (not premultiplied) blue, green, red, alpha, rows top
// to bottom, W x 4 bytes a row. The routines take the row count as length / (W x 4) and never
// touch bytes past the array.
using TBytes = std::vector<uint8_t>;

struct TGlimraRawAnimFrame {
    TBytes Pixels;     // a full snapshot of the animation canvas
    int32_t Delay = 0; // ms as the decoder read them
};

using TGlimraRawAnimFrameArray = std::vector<TGlimraRawAnimFrame>;

struct TGlimraRawAnimation {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t LoopCount = 0; // 0 forever; N > 0 shows the sequence N times in all
    TGlimraRawAnimFrameArray Frames;
};

struct TGlimraAnimFrame {
    uint64_t Image = 0; // canvas image handle
    int32_t Delay = 20; // ms, at least 20
};

// A decoded animation as the engine keeps it. It does not own the frame images: whoever filled
// it releases them through the canvas before it goes.
class TGlimraAnimatedImage {
public:
    TGlimraAnimatedImage() = default;

    // Delays below 20 ms (0 and negative ones too) are stored as 20.
    void AddFrame(uint64_t image, int32_t delay);
    int32_t FrameCount() const { return int32_t(Frames.size()); }
    // Callers keep index within 0 .. FrameCount() - 1.
    const TGlimraAnimFrame& GetFrame(int32_t index) const { return Frames[size_t(index)]; }
    // Drops the frames; their images are not released.
    void Clear() { Frames.clear(); }

    std::vector<TGlimraAnimFrame> Frames;
    int32_t LoopCount = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

// A playback position driven by the view's timer. Times are ms of Glimra::AnimatedImage::NowMs.
class TGlimraAnimationCursorBase {
public:
    explicit TGlimraAnimationCursorBase(void* owner) : Owner(owner) {}
    virtual ~TGlimraAnimationCursorBase() = default;
    TGlimraAnimationCursorBase(const TGlimraAnimationCursorBase&) = delete;
    TGlimraAnimationCursorBase& operator=(const TGlimraAnimationCursorBase&) = delete;

    // Moves the cursor's time base forward by delta ms.
    virtual void Shift(uint64_t delta) = 0;
    // True when the picture changed.
    virtual bool Advance(uint64_t now) = 0;
    // The time the next change is due, or all bits set when nothing is due any more.
    virtual uint64_t NextDue() const = 0;

    // Remembers now unless already paused.
    void Pause(uint64_t now);
    // Shifts by the paused span so playback goes on where it stopped.
    void Resume(uint64_t now);

    void* Owner = nullptr;  // what the driver repaints; never used by the cursor
    bool Finished = false;  // never clears once set
    uint64_t PauseTime = 0; // 0: not paused
};

// Steps through the frames of an animated image (not owned).
class TGlimraAnimationCursor : public TGlimraAnimationCursorBase {
public:
    TGlimraAnimationCursor(const TGlimraAnimatedImage* image, void* owner, uint64_t now);

    void Shift(uint64_t delta) override { DueTime += delta; }
    bool Advance(uint64_t now) override;
    uint64_t NextDue() const override;
    // The image handle of the current frame, or 0 when there is none.
    uint64_t CurrentFrame() const;

    const TGlimraAnimatedImage* Image = nullptr;
    int32_t FrameIndex = 0;
    int32_t LoopsDone = 0;
    uint64_t DueTime = 0;
};

// Drives the animation timeline of an SVG document, which it owns.
class TGlimraTimedAnimationCursor : public TGlimraAnimationCursorBase {
public:
    TGlimraTimedAnimationCursor(void* owner, uint64_t start,
                                std::unique_ptr<TGlimraSvgAnimTimeline> timeline);

    void Shift(uint64_t delta) override { StartTime += delta; }
    bool Advance(uint64_t now) override;
    // 0 (due at once) while the next event is not after the elapsed time.
    uint64_t NextDue() const override;
    double ElapsedSeconds() const { return ElapsedMs / 1000; }
    // Asks the timeline for the next event after elapsedMs; Finished once there is none.
    void UpdateNextEvent(double elapsedMs);

    std::unique_ptr<TGlimraSvgAnimTimeline> Timeline;
    uint64_t StartTime = 0;
    double ElapsedMs = 0;
    double NextEventMs = 0; // from StartTime; +infinity when nothing changes any more
};

namespace Glimra::AnimatedImage {

// All bits set: nothing due.
inline constexpr uint64_t kNotDue = ~uint64_t(0);

// False unless w >= 1, h >= 1 and w x h < 67,108,865; else the canvas becomes w x h
// transparent black pixels.
bool NewFrameCanvas(TBytes& canvas, int32_t w, int32_t h);
// Destination becomes a copy of source.
void CopyFrameCanvas(const TBytes& source, TBytes& destination);
// Copies the snapshot over the canvas only when it is not empty and of the same length.
void RestoreFrameCanvas(TBytes& canvas, const TBytes& snapshot);
// Zeroes the rectangle clipped to the canvas and its rows.
void ClearFrameRect(TBytes& canvas, int32_t canvasW, int32_t canvasH, int32_t x, int32_t y,
                    int32_t w, int32_t h);
// Draws a sub-image (subW pixels a row) at (x, y), clipped; replaces the pixels, or draws
// source-over on straight alpha with rounding when blend is set.
void BlitFrameRect(TBytes& canvas, int32_t canvasW, const TBytes& sub, int32_t x, int32_t y,
                   int32_t subW, int32_t subH, bool blend);
// Appends a copy of the canvas. False, with the array unchanged, from the 4097th frame on, when
// the frames would pass 1 GiB in all, or when memory runs out.
bool AddRawFrame(const TBytes& canvas, int32_t delay, TGlimraRawAnimFrameArray& frames);
// The same for a canvas the caller is done with: it moves into the frame when accepted and is
// left as it was when refused.
bool AddRawFrame(TBytes&& canvas, int32_t delay, TGlimraRawAnimFrameArray& frames);

// Monotonic milliseconds (steady clock, or the source set for tests).
uint64_t NowMs();
// Replaces the clock; nullptr goes back to the steady clock.
void SetNowMsSource(uint64_t (*source)());
// Timer interval for a change due at due: never below 15 ms, at most 2,147,483,647.
uint32_t TimerDelay(uint64_t now, uint64_t due);

} // namespace Glimra::AnimatedImage
