/*
 * Times animations with cursors and composes their frames on canvases of four bytes per pixel. A
 * cursor works in the milliseconds its caller passes in: NextDue says when to call again,
 * TimerDelay turns that into a timer interval, and Advance reports whether the picture changed.
 * One cursor steps through a list of frames, the other follows an SVG timeline. The canvas
 * functions clip rectangles to the pixels present, and AddRawFrame collects finished canvases up
 * to fixed limits on count and memory.
 */
#include "Glimra.AnimatedImage.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr uint64_t kMaxCanvasPixels = 67108864;
constexpr size_t kMaxFrames = 4096;
constexpr uint64_t kMaxFrameBytes = uint64_t(1) << 30;
// Shorter, zero and negative delays are raised to this, so a due time always moves forward.
constexpr int32_t kMinFrameDelay = 20;
constexpr uint64_t kMinTimerDelay = 15;
constexpr uint64_t kMaxTimerDelay = 2147483647;

uint64_t steadyNowMs() {
    auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

// Null selects the steady clock.
uint64_t (*g_nowSource)() = nullptr;

// Rows the array really holds at this width.
int64_t rowsHeld(const TBytes& pixels, int32_t width) {
    // The width must be at least 1, which callers check first. An incomplete last row is not
    // counted.
    return int64_t(pixels.size() / (size_t(width) * 4));
}

// Draws s over d with colours not multiplied by alpha, hence the division by the resulting alpha.
// A source of 200 at alpha 128 over an opaque 100 gives (12700 + 25600 + 127) / 255 = 150, with
// alpha 255.
void blendPixel(uint8_t* d, const uint8_t* s) {
    uint32_t sa = s[3];
    if (sa == 255) {
        std::memcpy(d, s, 4);
        return;
    }
    if (sa == 0)
        return;
    uint32_t da = d[3];
    uint32_t inv = 255 - sa;
    uint32_t oa = sa + (da * inv + 127) / 255;
    if (oa == 0) {
        std::memset(d, 0, 4);
        return;
    }
    for (int c = 0; c < 3; ++c) {
        uint32_t value = (d[c] * da * inv / 255 + s[c] * sa + oa / 2) / oa;
        d[c] = uint8_t(std::min<uint32_t>(value, 255));
    }
    d[3] = uint8_t(oa);
}

} // namespace

void TGlimraAnimatedImage::AddFrame(uint64_t image, int32_t delay) {
    Frames.push_back({image, std::max(delay, kMinFrameDelay)});
}

// A PauseTime of 0 means running. A repeated Pause keeps the first time, so the whole pause is
// counted.
void TGlimraAnimationCursorBase::Pause(uint64_t now) {
    if (PauseTime == 0)
        PauseTime = now;
}

void TGlimraAnimationCursorBase::Resume(uint64_t now) {
    if (PauseTime == 0)
        return;
    // Paused at 1000 and resumed at 1600, the cursor is shifted by 600. The test keeps the
    // unsigned difference from wrapping if the clock reads earlier.
    if (PauseTime < now)
        Shift(now - PauseTime);
    PauseTime = 0;
}

TGlimraAnimationCursor::TGlimraAnimationCursor(const TGlimraAnimatedImage* image, void* owner,
                                               uint64_t now)
    : TGlimraAnimationCursorBase(owner), Image(image) {
    if (Image != nullptr && Image->FrameCount() > 0)
        DueTime = now + uint64_t(Image->GetFrame(0).Delay);
}

// Moves at most one frame per call and returns true only when the frame shown may have changed.
bool TGlimraAnimationCursor::Advance(uint64_t now) {
    if (Finished || Image == nullptr || Image->FrameCount() < 2 || DueTime > now)
        return false;
    if (FrameIndex < Image->FrameCount() - 1) {
        ++FrameIndex;
    } else {
        // Counts completed passes. With a LoopCount of 2 the cursor finishes when the last frame
        // of the second pass expires; 0 or less repeats forever.
        ++LoopsDone;
        if (Image->LoopCount > 0 && LoopsDone >= Image->LoopCount) {
            Finished = true; // the last frame stays shown
            return false;
        }
        FrameIndex = 0;
    }
    // A cursor that fell behind restarts its timing from now instead of racing to catch up.
    uint64_t delay = uint64_t(Image->GetFrame(FrameIndex).Delay);
    // With a due time of 1000 and a delay of 100, a call at 1050 sets 1100 and keeps the rhythm,
    // while a call at 1300 sets 1400.
    DueTime += delay;
    if (DueTime <= now)
        DueTime = now + delay;
    return true;
}

uint64_t TGlimraAnimationCursor::NextDue() const {
    if (Finished || Image == nullptr || Image->FrameCount() < 2)
        return Glimra::AnimatedImage::kNotDue;
    return DueTime;
}

uint64_t TGlimraAnimationCursor::CurrentFrame() const {
    if (Image == nullptr || FrameIndex < 0 || FrameIndex >= Image->FrameCount())
        return 0;
    return Image->GetFrame(FrameIndex).Image;
}

TGlimraTimedAnimationCursor::TGlimraTimedAnimationCursor(
    void* owner, uint64_t start, std::unique_ptr<TGlimraSvgAnimTimeline> timeline)
    : TGlimraAnimationCursorBase(owner), Timeline(std::move(timeline)), StartTime(start) {
    UpdateNextEvent(0);
}

bool TGlimraTimedAnimationCursor::Advance(uint64_t now) {
    if (Finished || PauseTime != 0)
        return false;
    // A clock reading before the start counts as 0 instead of wrapping around.
    ElapsedMs = StartTime < now ? double(now - StartTime) : 0;
    if (ElapsedMs >= NextEventMs || std::isnan(ElapsedMs) || std::isnan(NextEventMs)) {
        // This may set Finished, yet the call still returns true so that the final change gets
        // drawn.
        UpdateNextEvent(ElapsedMs);
        return true;
    }
    return false;
}

uint64_t TGlimraTimedAnimationCursor::NextDue() const {
    if (Finished || PauseTime != 0)
        return Glimra::AnimatedImage::kNotDue;
    // A value in constant motion has its next event at the current time; the 0 returned then
    // becomes the shortest delay in TimerDelay.
    if (!(NextEventMs > ElapsedMs))
        return 0; // not a number counts as due, as Advance treats it
    // Rounded up so that the wake-up does not precede the event: start 5000 and event 333.2 give
    // 5334, whereas at 5333 Advance would still return false.
    double due = double(StartTime) + std::ceil(NextEventMs);
    // A time past what 64 bits hold is never reached.
    if (due >= 18446744073709551615.0)
        return Glimra::AnimatedImage::kNotDue;
    return uint64_t(due);
}

// The timeline counts in seconds, the cursor in milliseconds. An infinite answer means no more
// changes and finishes the cursor for good.
void TGlimraTimedAnimationCursor::UpdateNextEvent(double elapsedMs) {
    // Without a timeline nothing ever changes.
    double next = Timeline ? Timeline->NextEventTime(elapsedMs / 1000) : INFINITY;
    NextEventMs = next * 1000;
    Finished = std::isinf(NextEventMs);
}

namespace Glimra::AnimatedImage {

bool NewFrameCanvas(TBytes& canvas, int32_t w, int32_t h) {
    // The product is taken in 64 bits, since two large int32_t sides would overflow.
    if (w < 1 || h < 1 || uint64_t(w) * uint64_t(h) > kMaxCanvasPixels)
        return false;
    try {
        canvas.assign(size_t(w) * size_t(h) * 4, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CopyFrameCanvas(const TBytes& source, TBytes& destination) {
    destination = source;
}

void RestoreFrameCanvas(TBytes& canvas, const TBytes& snapshot) {
    // An empty snapshot or one of another size leaves the canvas as it is.
    if (!snapshot.empty() && snapshot.size() == canvas.size())
        std::memcpy(canvas.data(), snapshot.data(), canvas.size());
}

void ClearFrameRect(TBytes& canvas, int32_t canvasW, int32_t canvasH, int32_t x, int32_t y,
                    int32_t w, int32_t h) {
    if (canvasW < 1 || w < 1 || h < 1)
        return;
    int64_t left = std::max<int64_t>(x, 0);
    int64_t right = std::min<int64_t>(int64_t(x) + w, canvasW);
    int64_t top = std::max<int64_t>(y, 0);
    // Also limited by the rows the array holds, so a short buffer is not written past its end.
    int64_t bottom = std::min({int64_t(y) + h, int64_t(canvasH), rowsHeld(canvas, canvasW)});
    if (left >= right)
        return;
    size_t stride = size_t(canvasW) * 4;
    for (int64_t row = top; row < bottom; ++row)
        std::memset(canvas.data() + size_t(row) * stride + size_t(left) * 4, 0,
                    size_t(right - left) * 4);
}

// The canvas and sub must be different arrays, as rows are copied with memcpy. Without blend,
// source pixels replace the old ones including their alpha.
void BlitFrameRect(TBytes& canvas, int32_t canvasW, const TBytes& sub, int32_t x, int32_t y,
                   int32_t subW, int32_t subH, bool blend) {
    if (canvasW < 1 || subW < 1 || subH < 1)
        return;
    int64_t subRows = std::min<int64_t>(subH, rowsHeld(sub, subW));
    int64_t canvasRows = rowsHeld(canvas, canvasW);
    int64_t left = std::max<int64_t>(x, 0);
    int64_t right = std::min<int64_t>(int64_t(x) + subW, canvasW);
    int64_t top = std::max<int64_t>(y, 0);
    int64_t bottom = std::min<int64_t>(int64_t(y) + subRows, canvasRows);
    if (left >= right || top >= bottom)
        return;
    size_t canvasStride = size_t(canvasW) * 4;
    size_t subStride = size_t(subW) * 4;
    size_t span = size_t(right - left);
    for (int64_t row = top; row < bottom; ++row) {
        uint8_t* d = canvas.data() + size_t(row) * canvasStride + size_t(left) * 4;
        // With x = -3, left is 0 and reading starts at source pixel 3.
        const uint8_t* s = sub.data() + size_t(row - y) * subStride + size_t(left - x) * 4;
        if (!blend) {
            std::memcpy(d, s, span * 4);
            continue;
        }
        for (size_t i = 0; i < span; ++i)
            blendPixel(d + i * 4, s + i * 4);
    }
}

static bool frameFits(size_t count, size_t canvasBytes) {
    if (count >= kMaxFrames)
        return false;
    // The total includes the new frame. At 268435456 bytes each, a fourth frame just reaches the
    // limit and a fifth is refused.
    return count == 0 || (uint64_t(count) + 1) * uint64_t(canvasBytes) <= kMaxFrameBytes;
}

bool AddRawFrame(const TBytes& canvas, int32_t delay, TGlimraRawAnimFrameArray& frames) {
    if (!frameFits(frames.size(), canvas.size()))
        return false;
    try {
        TGlimraRawAnimFrame frame{canvas, delay};
        frames.push_back(std::move(frame));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool AddRawFrame(TBytes&& canvas, int32_t delay, TGlimraRawAnimFrameArray& frames) {
    if (!frameFits(frames.size(), canvas.size()))
        return false;
    try {
        // Room is made before the canvas is moved, so a failed allocation leaves the caller's
        // pixels intact.
        frames.reserve(frames.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    frames.push_back({std::move(canvas), delay});
    return true;
}

uint64_t NowMs() {
    return g_nowSource ? g_nowSource() : steadyNowMs();
}

void SetNowMsSource(uint64_t (*source)()) {
    g_nowSource = source;
}

uint32_t TimerDelay(uint64_t now, uint64_t due) {
    // Covers due times already past, so the subtraction below cannot wrap. At 1000, a due time of
    // 1010 gives 15 and one of 1100 gives 100.
    if (now + kMinTimerDelay >= due)
        return uint32_t(kMinTimerDelay);
    return uint32_t(std::min(due - now, kMaxTimerDelay));
}

} // namespace Glimra::AnimatedImage
