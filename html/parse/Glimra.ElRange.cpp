/*
 * Keeps a slider's number in step with its attributes, the pointer and the keyboard, and paints
 * it. Attributes set the range, the step and the starting value; a key or pointer action then
 * overwrites Value and sets ValueDirty. All of these routes end in Normalize, so Value is within
 * the range before it is drawn. SetFromPosition and Draw use the same geometry in opposite
 * directions and must be changed together.
 */
#include "Glimra.ElRange.h"

#include "Glimra.Canvas.h"
#include "Glimra.CssProperties.h"
#include "Glimra.Document.h"
#include "Glimra.ElInput.h"
#include "Glimra.StringId.h"
#include "Glimra.TextUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

enum : uint16_t {
    kPageUp = 33,
    kPageDown = 34,
    kEnd = 35,
    kHome = 36,
    kLeft = 37,
    kUp = 38,
    kRight = 39,
    kDown = 40,
};

struct TSliderColors {
    TGlimraWebColor Track, Filled, Thumb, Rim;
};

// The braces fill the struct in declaration order: track, filled part, thumb, rim.
TSliderColors sliderColors(bool disabled) {
    auto rgb = [](uint8_t r, uint8_t g, uint8_t b) { return TGlimraWebColor::Create(r, g, b); };
    if (disabled)
        return {rgb(220, 220, 220), rgb(190, 190, 190), rgb(235, 235, 235), rgb(190, 190, 190)};
    return {rgb(200, 200, 200), rgb(0, 112, 201), rgb(255, 255, 255), rgb(150, 150, 150)};
}

} // namespace

// The whole run must parse: "5px" gives 5, but "1.2.3" gives the default. The empty test may
// follow the parse, since from_chars merely reports an error for an empty range.
float TGlimraElRange::readNumber(std::string_view name, float defaultValue) const {
    auto attribute = Attributes.find(std::string(name));
    if (attribute == Attributes.end())
        return defaultValue;
    const std::string run = Glimra::TextUtils::LeadingNumber(
        Glimra::TextUtils::TrimChars(attribute->second, " \n\r\t\f"));
    double value = 0;
    const auto [end, error] = std::from_chars(run.data(), run.data() + run.size(), value,
                                              std::chars_format::fixed);
    if (run.empty() || error != std::errc() || end != run.data() + run.size())
        return defaultValue;
    return float(value);
}

// Calculations are done in double and narrowed to the float member here.
void TGlimraElRange::setValue(double value) { Value = float(value); }

// Range and step are read before the value, because the default value is the middle of the range
// and Normalize needs all three.
void TGlimraElRange::ApplyPresentationalAttributes() {
    if (Attributes.count("disabled"))
        SetPseudoClassState(sidDisabled, true);
    Min = readNumber("min", 0);
    Max = readNumber("max", 100);
    // A maximum below the minimum collapses the range onto the minimum: 50 to 20 becomes 50 to 50.
    if (Min > Max)
        Max = Min;
    StepAny = Glimra::TextUtils::EqualsLowerAscii(
        Glimra::TextUtils::TrimChars(GetAttribute("step", ""), " \n\r\t\f"), "any");
    // For "any" no number is found and Step becomes 1, but neither Normalize nor KeyStep uses it
    // while StepAny is set.
    Step = readNumber("step", 1);
    if (!(Step > 0))
        Step = 1;
    // Without a value attribute the thumb starts in the middle, at 50 for 0 to 100. Once the user
    // has moved it, only the Normalize call below can alter the value, to fit a changed range or
    // step.
    if (!ValueDirty)
        setValue(readNumber("value", float((double(Max) - Min) * 0.5 + Min)));
    Normalize();
    TGlimraHtmlTag::ApplyPresentationalAttributes();
}

void TGlimraElRange::Normalize() {
    const double min = Min, max = Max;
    double value = std::min(std::max(double(Value), min), max);
    if (!StepAny) {
        const double step = Step;
        const double m = (value - min) / step;
        // A NaN quotient fails this test too and skips the snapping.
        if (std::fabs(m) < 1e9) {
            value = std::nearbyint(m) * step + min;
            if (value > max)
                value = std::trunc((max - min) / step) * step + min;
        }
    }
    // The second clamp catches rounding errors from multiplying the step count back.
    setValue(std::min(std::max(value, min), max));
}

// A range of 0 to 50 with step "any" moves by 0.5. An empty range gives 1 so that the step stays
// positive.
float TGlimraElRange::KeyStep() const {
    if (!StepAny)
        return Step;
    const double step = (double(Max) - Min) / 100;
    return step > 0 ? float(step) : 1.0f;
}

// The cases may push the value outside the range or off the grid; the Normalize call after the
// switch corrects that. An unhandled key returns before ValueDirty is set, so the value attribute
// still applies.
bool TGlimraElRange::OnKeyDown(uint16_t keyCode, uint32_t) {
    if (IsDisabled())
        return false;
    const double value = Value, range = double(Max) - Min;
    switch (keyCode) {
    case kPageUp:
        setValue(value + range / 10);
        break;
    case kPageDown:
        setValue(value - range / 10);
        break;
    case kEnd:
        Value = Max;
        break;
    case kHome:
        Value = Min;
        break;
    case kLeft:
    case kDown:
        setValue(value - KeyStep());
        break;
    case kUp:
    case kRight:
        setValue(value + KeyStep());
        break;
    default:
        return false;
    }
    ValueDirty = true;
    Normalize();
    return true;
}

float TGlimraElRange::ToLocalX(float x) const {
    const TGlimraRenderItem* box = FirstRenderItem();
    return box ? float(double(x) - box->GetAbsolutePosition().x) : x;
}

// The thumb's centre travels between points half a height from either end. On a 160 x 16 box that
// is a track of 144 starting at 8, so a local x of 80 gives 0.5, or 50 in a range of 0 to 100.
// Positions beyond the ends clamp to Min or Max.
void TGlimraElRange::SetFromPosition(float localX) {
    const TGlimraRenderItem* box = FirstRenderItem();
    if (!box)
        return;
    const double radius = box->Pos.height * 0.5;
    const double track = box->Pos.width - 2 * radius;
    // A box no wider than it is high leaves the thumb no room to travel; the value and ValueDirty
    // stay untouched.
    if (!(track > 0))
        return;
    const double f = std::clamp((localX - radius) / track, 0.0, 1.0);
    setValue((double(Max) - Min) * f + Min);
    ValueDirty = true;
    Normalize();
}

// The handler gets no coordinates, so the press position comes from the document, which is also
// needed to take the focus.
bool TGlimraElRange::OnMouseDown() {
    if (IsDisabled() || !m_document)
        return false;
    m_document->SetFocusedElement(this);
    SetFromPosition(ToLocalX(m_document->MouseDownX));
    return true;
}

bool TGlimraElRange::OnMouseMove(float x, float) {
    if (IsDisabled())
        return false;
    SetFromPosition(ToLocalX(x));
    return true;
}

void TGlimraElRange::GetContentSize(TGlimraSize& size, float) {
    size = TGlimraSize::Create(160, 16);
}

// Painted from back to front: track, filled part, rim, thumb. On a 160 x 16 box with value 25 of 0
// to 100, the thumb's centre lies at 8 + 144 * 0.25 = 44 from the left edge.
void TGlimraElRange::Draw(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition* clip,
                          TGlimraRenderItem* item) {
    TGlimraHtmlTag::Draw(handle, x, y, clip, item);
    TGlimraCanvas* canvas = Glimra::ElInput::GetNativeCanvas(*this);
    if (!canvas || !item)
        return;
    TGlimraPosition r = item->Pos;
    r.x += x;
    r.y += y;
    if ((clip && !r.Intersects(*clip)) || !(r.width > 0) || !(r.height > 0))
        return;
    const TSliderColors colors = sliderColors(IsDisabled());
    const float radius = r.height * 0.5f;
    const float cy = r.y + radius;
    const float thickness = std::max(2.0f, r.height * 0.25f);
    const float ty = cy - thickness * 0.5f;
    const float x0 = r.x + radius;
    const float length = std::max(0.0f, r.width - 2 * radius);
    // An empty range puts the thumb at the left end instead of dividing by zero.
    double f = Min < Max ? (double(Value) - Min) / (double(Max) - Min) : 0;
    f = std::clamp(f, 0.0, 1.0);
    const float tx = float(length * f + x0);

    canvas->FillRoundRect(r.x, ty, r.width, thickness, thickness * 0.5f, colors.Track);
    if (tx - r.x > 0)
        canvas->FillRoundRect(r.x, ty, tx - r.x, thickness, thickness * 0.5f, colors.Filled);
    canvas->FillEllipse(tx - radius, cy - radius, 2 * radius, 2 * radius, colors.Rim);
    // The rim is what stays visible of the larger disc, one unit all round: 16 across under a
    // thumb of 14. At a radius of 1 or less only the rim disc is drawn.
    if (radius > 1) {
        const float inner = radius - 1;
        canvas->FillEllipse(tx - inner, cy - inner, 2 * inner, 2 * inner, colors.Thumb);
    }
}

std::unique_ptr<TGlimraRenderItem> TGlimraElRange::CreateRenderItem(TGlimraRenderItem* parent) {
    return Glimra::ElInput::CreateControlBox(this, parent);
}
