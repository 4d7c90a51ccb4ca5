/*
 * Paints the value part of progress and meter bars over a rounded track. Draw lets the base class
 * paint the box first, then fills the track and hands the shifted bar rectangle to the subclass's
 * DrawValue. There the numeric attributes are parsed afresh, turned into a fraction and passed to
 * DrawBar, or, for a progress element without a readable value, replaced by clipped stripes.
 * Nothing is cached between paints, so an attribute change needs no invalidation here, only
 * another paint.
 */
#include "Glimra.ElProgress.h"

#include "Glimra.Canvas.h"
#include "Glimra.ElInput.h"
#include "Glimra.TextUtils.h"

#include <algorithm>
#include <charconv>

namespace {

const TGlimraWebColor kTrack = TGlimraWebColor::Create(230, 230, 230);
const TGlimraWebColor kBlue = TGlimraWebColor::Create(0, 112, 201);

// Bezier control distance of a quarter circle, as a fraction of its radius.
constexpr float kQuarterCircle = 0.5522847498f;
// Enough stripes for a bar some 78,000 px wide at 16 px high.
constexpr int32_t kMaxStripes = 4096;

// Traces the outline clockwise from the end of the top left corner. Each corner is one Bezier
// curve whose control points lie k along the tangents: at radius 8, k is about 4.42. The radius
// must not exceed half the shorter side, or the straight edges would run backwards. The path is
// only built; the caller fills it or clips to it.
void addRoundedRectPath(TGlimraCanvas& canvas, const TGlimraPosition& r, float radius) {
    const float k = kQuarterCircle * radius;
    const float left = r.x, top = r.y, right = r.Right(), bottom = r.Bottom();
    canvas.BeginPath();
    canvas.MoveTo(left + radius, top);
    canvas.LineTo(right - radius, top);
    canvas.BezierTo(right - radius + k, top, right, top + radius - k, right, top + radius);
    canvas.LineTo(right, bottom - radius);
    canvas.BezierTo(right, bottom - radius + k, right - radius + k, bottom, right - radius, bottom);
    canvas.LineTo(left + radius, bottom);
    canvas.BezierTo(left + radius - k, bottom, left, bottom - radius + k, left, bottom - radius);
    canvas.LineTo(left, top + radius);
    canvas.BezierTo(left, top + radius - k, left + radius - k, top, left + radius, top);
    canvas.ClosePath();
}

// Restores the canvas state however the drawing ends.
class TSavedCanvasState {
public:
    // Save and restore are paired by scope, so an early return or an exception in the drawing code
    // cannot leave a clip behind.
    explicit TSavedCanvasState(TGlimraCanvas& canvas) : m_canvas(canvas) { m_canvas.SaveState(); }
    ~TSavedCanvasState() { m_canvas.RestoreState(); }
    TSavedCanvasState(const TSavedCanvasState&) = delete;
    TSavedCanvasState& operator=(const TSavedCanvasState&) = delete;

private:
    // Held by reference: the canvas must outlive this object.
    TGlimraCanvas& m_canvas;
};

// Draws slanted stripes clipped to the rounded bar. At a height of 16 a stripe is 9.6 wide and
// repeats every 19.2, so a bar 160 wide takes about ten of them.
void drawStripes(TGlimraCanvas& canvas, const TGlimraPosition& r) {
    TSavedCanvasState saved(canvas);
    addRoundedRectPath(canvas, r, std::min(r.width, r.height) / 2);
    // The clip has to be set before the loop, because each stripe begins a new path and discards
    // the rounded one. It stays in force until the saved state is restored.
    canvas.ClipPath(0);
    const float s = r.height * 0.6f;
    // Each stripe leans right by the bar's height, so the first starts that far left of the bar to
    // cover its left end.
    const double first = double(r.x) - r.height, end = double(r.x) + r.width + r.height;
    // Counted rather than accumulated: on a very flat, very wide bar the step falls below the
    // float spacing of x0, which would then never reach the end.
    for (int32_t i = 0; i < kMaxStripes; ++i) {
        const double left = first + 2.0 * s * i;
        // Written as a negated test so that a NaN coordinate also ends the loop.
        if (!(left < end))
            break;
        const float x0 = float(left);
        canvas.BeginPath();
        canvas.MoveTo(x0, r.y + r.height);
        canvas.LineTo(x0 + r.height, r.y);
        canvas.LineTo(x0 + r.height + s, r.y);
        canvas.LineTo(x0 + s, r.y + r.height);
        canvas.ClosePath();
        canvas.FillPath(kBlue, 0);
    }
}

} // namespace

// For example, "12.5px" gives 12.5, while "1.2.3" gives the default because parsing stops at the
// second point and leaves part of the run unread. The read flag lets a caller tell a written 0
// from a missing attribute.
float Glimra::ElProgress::ReadNumberAttr(const TGlimraHtmlTag& element, std::string_view name,
                                         float defaultValue, bool& read) {
    read = false;
    auto attribute = element.Attributes.find(std::string(name));
    if (attribute == element.Attributes.end())
        return defaultValue;
    // Kept in a named string because from_chars works on pointers into it and the end pointer is
    // compared with them afterwards.
    const std::string run = Glimra::TextUtils::LeadingNumber(
        Glimra::TextUtils::TrimChars(attribute->second, " \n\r\t\f"));
    if (run.empty())
        return defaultValue;
    double value = 0;
    // from_chars ignores the locale, so the decimal separator is a point on every system. A number
    // too large for a double reports an error and yields the default.
    const auto [end, error] = std::from_chars(run.data(), run.data() + run.size(), value,
                                              std::chars_format::fixed);
    if (error != std::errc() || end != run.data() + run.size())
        return defaultValue;
    read = true;
    return float(value);
}

// The region holding the optimum is green, the next one yellow and the far one red. With low 30,
// high 70 and optimum 90, a value of 80 is green, 50 yellow and 10 red. With the optimum between
// the bounds, both outer regions are yellow and red cannot occur. A value exactly on a bound
// counts for the better region.
TGlimraWebColor Glimra::ElProgress::MeterColour(float value, float low, float high,
                                                float optimum) {
    const TGlimraWebColor green = TGlimraWebColor::Create(84, 179, 40);
    const TGlimraWebColor yellow = TGlimraWebColor::Create(250, 196, 55);
    const TGlimraWebColor red = TGlimraWebColor::Create(217, 83, 79);
    if (optimum < low) {
        if (value <= low)
            return green;
        return value <= high ? yellow : red;
    }
    if (optimum > high) {
        if (value >= high)
            return green;
        return value >= low ? yellow : red;
    }
    return low <= value && value <= high ? green : yellow;
}

void Glimra::ElProgress::DrawBar(TGlimraCanvas& canvas, const TGlimraPosition& track,
                                 float fraction, const TGlimraWebColor& colour) {
    // The negated comparison also turns away NaN.
    if (!(fraction > 0))
        return;
    fraction = std::min(fraction, 1.0f);
    const float radius = track.height / 2;
    float width = fraction * track.width;
    // On a 160 x 16 track a fraction of 0.01 would be 1.6 wide, less than the two round ends need,
    // so it is raised to 16. The limit to the track's width comes last, so a track narrower than
    // it is high is not overrun.
    width = std::min(std::max(width, 2 * radius), track.width);
    canvas.FillRoundRect(track.x, track.y, width, track.height, radius, colour);
}

// --- bars -----------------------------------------------------------------------------------

void TGlimraElBarControl::GetContentSize(TGlimraSize& size, float) {
    size = TGlimraSize::Create(160, 16);
}

void TGlimraElBarControl::Draw(TGlimraDrawHandle handle, float x, float y,
                               const TGlimraPosition* clip, TGlimraRenderItem* item) {
    TGlimraHtmlTag::Draw(handle, x, y, clip, item);
    TGlimraCanvas* canvas = Glimra::ElInput::GetNativeCanvas(*this);
    if (!canvas || !item)
        return;
    // A copy, so that moving it by the paint offset leaves the laid out box where it is.
    TGlimraPosition r = item->Pos;
    r.x += x;
    r.y += y;
    if (!(r.width > 0) || !(r.height > 0) || (clip && !r.Intersects(*clip)))
        return;
    canvas->FillRoundRect(r.x, r.y, r.width, r.height, r.height / 2, kTrack);
    DrawValue(*canvas, r);
}

std::unique_ptr<TGlimraRenderItem>
TGlimraElBarControl::CreateRenderItem(TGlimraRenderItem* parent) {
    return Glimra::ElInput::CreateControlBox(this, parent);
}

// A value of 0 that is present draws only the empty track; a missing or unreadable value draws
// stripes.
void TGlimraElProgress::DrawValue(TGlimraCanvas& canvas, const TGlimraPosition& bar) {
    bool read = false;
    float max = Glimra::ElProgress::ReadNumberAttr(*this, "max", 1, read);
    // Replaces a zero maximum before it is used as the divisor below.
    if (!(max > 0))
        max = 1;
    // Must be read after max: both calls write the same flag, and the choice below depends on
    // whether value was read.
    const float value = Glimra::ElProgress::ReadNumberAttr(*this, "value", 0, read);
    if (read)
        Glimra::ElProgress::DrawBar(canvas, bar, value / max, kBlue);
    else
        drawStripes(canvas, bar);
}

// Each number is limited by those read before it, so the order of these lines matters. With min 0,
// max 100, low 30 and high 20, high is raised to 30. Raising max to at least min first also meets
// std::clamp's requirement that its lower bound not exceed the upper.
void TGlimraElMeter::DrawValue(TGlimraCanvas& canvas, const TGlimraPosition& bar) {
    bool read = false;
    auto number = [&](const char* name, float defaultValue) {
        return Glimra::ElProgress::ReadNumberAttr(*this, name, defaultValue, read);
    };
    const float min = number("min", 0);
    const float max = std::max(number("max", 1), min);
    const float value = std::clamp(number("value", 0), min, max);
    const float low = std::clamp(number("low", min), min, max);
    const float high = std::clamp(number("high", max), low, max);
    const float optimum = std::clamp(number("optimum", float((double(min) + max) / 2)), min, max);
    // With min 20, max 120 and value 70 this is 50 / 100, half the track. An empty range gives 0,
    // which avoids dividing by zero and draws no bar.
    const float fraction = min < max ? float((double(value) - min) / (double(max) - min)) : 0;
    Glimra::ElProgress::DrawBar(canvas, bar, fraction,
                                Glimra::ElProgress::MeterColour(value, low, high, optimum));
}
