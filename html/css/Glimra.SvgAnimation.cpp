/*
 * Turns the attributes of SVG animation elements into the attribute values that hold at a given
 * time. AddAnimation stores the sources, Prepare validates them and groups them by element and
 * attribute, SetTime samples every group into its Value text, and the lookup methods hand that
 * text out. The calls have to come in this order: an animation added later has no effect until
 * Prepare runs again, and after Prepare the groups need a new SetTime. An animation that fails
 * validation is left out as a whole, so sampling can rely on non-empty values, matching key times
 * and a usable duration.
 */
#include "Glimra.SvgAnimation.h"

#include "Glimra.SvgAnimation.Internal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

using namespace Glimra::SvgAnimation;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kMaxRepeatCount = 1e7;
constexpr double kMaxMagnitude = 1e15;

// SetTime keeps these numbers in the same variable as its own kMatrix and kNone, so a new value
// type must not collide with 3 or 255.
enum : uint8_t { kNumbers = 0, kColor = 1, kText = 2 };
// The timeline code compares CalcMode with a literal 0 for discrete, so that number has to stay.
enum : uint8_t { kDiscrete = 0, kLinear = 1, kPaced = 2, kSpline = 3 };
// Used as indexes into the table in transformNumbers; the order of both must match.
enum : uint8_t { kTranslate = 0, kScale = 1, kRotate = 2, kSkewX = 3, kSkewY = 4 };

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string lowerTrimmed(std::string_view text) {
    std::string out(trim(text));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Expects the lower-case name.
bool isColorAttribute(const std::string& name) {
    return name == "fill" || name == "stroke" || name == "stop-color" || name == "color" ||
           name == "flood-color" || name == "lighting-color";
}

// How many numbers each transform type is brought to. Valid only for the five transform constants,
// as the table is not range-checked.
size_t transformNumbers(uint8_t type) {
    static const size_t counts[] = {2, 2, 3, 1, 1};
    return counts[type];
}

double clampMagnitude(double value) {
    return std::isfinite(value) ? std::clamp(value, -kMaxMagnitude, kMaxMagnitude) : 0;
}

// Euclidean distance between neighbouring values, the measure of paced animations.
double distance(const TGlimraSvgAnimValue& a, const TGlimraSvgAnimValue& b, uint8_t valueType,
                bool rotate) {
    // Alpha does not count towards the distance.
    if (valueType == kColor) {
        const double r = double(b.Color.R) - a.Color.R, g = double(b.Color.G) - a.Color.G,
                     bl = double(b.Color.B) - a.Color.B;
        return std::sqrt(r * r + g * g + bl * bl);
    }
    if (valueType != kNumbers)
        return 0;
    // For rotations only the angle is measured, so a moving centre does not affect the pace.
    const size_t count = rotate ? std::min<size_t>(1, std::min(a.Numbers.size(), b.Numbers.size()))
                                : std::min(a.Numbers.size(), b.Numbers.size());
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += (b.Numbers[i] - a.Numbers[i]) * (b.Numbers[i] - a.Numbers[i]);
    return std::sqrt(sum);
}

// The result starts as a copy of the end value, so its unit and any numbers without a partner come
// from there. Text does not blend: it switches once local reaches 1.
TGlimraSvgAnimValue interpolate(const TGlimraSvgAnimValue& from, const TGlimraSvgAnimValue& to,
                                double local, uint8_t valueType) {
    if (valueType == kText)
        return local >= 1 ? to : from;
    TGlimraSvgAnimValue out = to;
    if (valueType == kColor) {
        out.Color = TGlimraWebColor::Interpolate(from.Color, to.Color, static_cast<float>(local));
        return out;
    }
    const size_t count = std::min(from.Numbers.size(), to.Numbers.size());
    for (size_t i = 0; i < count; ++i)
        out.Numbers[i] =
            clampMagnitude(from.Numbers[i] + (to.Numbers[i] - from.Numbers[i]) * local);
    return out;
}

TGlimraMatrix transformMatrix(uint8_t type, const std::vector<double>& n) {
    // Numbers that are not there read as 0.
    auto at = [&](size_t i) { return static_cast<float>(i < n.size() ? n[i] : 0); };
    TGlimraMatrix m;
    switch (type) {
    case kTranslate:
        TGlimraMatrix::Translation(m, at(0), at(1));
        break;
    case kScale:
        TGlimraMatrix::Scaling(m, at(0), at(1));
        break;
    case kRotate:
        TGlimraMatrix::RotationAbout(m, at(0), at(1), at(2));
        break;
    case kSkewX:
        TGlimraMatrix::Skew(m, at(0), 0);
        break;
    default:
        TGlimraMatrix::Skew(m, 0, at(0));
        break;
    }
    return m;
}

// The sum is formed as int, so 200 + 100 gives 255 instead of wrapping round to 44.
uint8_t saturatingAdd(uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::min(a + b, 255)); }

// The value of one animation at t; false while it neither runs nor is frozen.
bool sample(const TGlimraSvgAnimation& a, double t, TGlimraSvgAnimValue& value) {
    // Finds the latest begin that is not after t; a begin exactly at t has already started. Of
    // equal begins the last one is chosen, since the earlier ones have a span of 0.
    const auto after = std::upper_bound(a.Begins.begin(), a.Begins.end(), t);
    if (after == a.Begins.begin())
        return false;
    const size_t index = static_cast<size_t>(after - a.Begins.begin()) - 1;
    const double span = Detail::IntervalSpan(a, index);
    if (!(span > 0))
        return false;
    double elapsed = t - a.Begins[index];
    bool frozen = false;
    // The end is exclusive: at exactly begin + span the animation is over and shows a value only
    // if it freezes.
    if (elapsed >= span) {
        if (!a.FillFreeze)
            return false;
        elapsed = span;
        frozen = true;
    }
    double iteration = 0, progress = 0;
    if (std::isfinite(a.Dur)) {
        iteration = std::floor(elapsed / a.Dur);
        double rest = elapsed - iteration * a.Dur;
        // A freeze on an iteration boundary must show the end of the finished iteration, not the
        // start of another. With Dur 2 and three repeats, elapsed is 6, which gives iteration 3
        // and rest 0; this turns them into iteration 2 and rest 2, so progress is 1.
        if (frozen && rest < 1e-9 && iteration > 0) {
            iteration -= 1;
            rest = a.Dur;
        }
        progress = std::clamp(rest / a.Dur, 0.0, 1.0);
    }
    value = Detail::ValueAt(a, progress);
    // Every completed iteration adds last minus first. For values 0 to 10, halfway through the
    // third iteration (iteration 2) the result is 5 + 20 = 25.
    if (a.Accumulate && iteration > 0 && a.ValueType == kNumbers) {
        const auto& first = a.Values.front().Numbers;
        const auto& last = a.Values.back().Numbers;
        const size_t count = std::min({value.Numbers.size(), first.size(), last.size()});
        for (size_t i = 0; i < count; ++i)
            value.Numbers[i] = clampMagnitude(value.Numbers[i] + (last[i] - first[i]) * iteration);
    }
    return true;
}

} // namespace

namespace Glimra::SvgAnimation::Detail {

// Numbers are compared exactly, without a tolerance, and equal numbers with different units count
// as different.
bool ValuesEqual(const TGlimraSvgAnimValue& a, const TGlimraSvgAnimValue& b, uint8_t valueType) {
    if (valueType == kColor)
        return TGlimraWebColor::Equal(a.Color, b.Color);
    if (valueType == kText)
        return a.Text == b.Text;
    return a.Numbers == b.Numbers && a.Unit == b.Unit;
}

// Needs at least one value and key times that start at 0 and never fall, as prepareAnimation
// leaves them.
TGlimraSvgAnimValue ValueAt(const TGlimraSvgAnimation& a, double progress) {
    const size_t n = a.Values.size();
    // The last key time not after progress wins: with 0, 0.25, 0.5, 0.75 a progress of 0.6 picks
    // the third value. Single values also end here, which keeps n - 2 below from wrapping round.
    if (a.CalcMode == kDiscrete || n < 2) {
        size_t k = 0;
        for (size_t i = 0; i < n && i < a.KeyTimes.size(); ++i)
            if (a.KeyTimes[i] <= progress)
                k = i;
        return a.Values[k];
    }
    // Takes the first interval that ends at or after progress. Key times 0, 0.25, 1 and progress
    // 0.625 give the second interval with local (0.625 - 0.25) / 0.75 = 0.5.
    size_t k = n - 2;
    for (size_t i = 0; i + 1 < n; ++i)
        if (a.KeyTimes[i + 1] >= progress) {
            k = i;
            break;
        }
    const double length = a.KeyTimes[k + 1] - a.KeyTimes[k];
    // An interval of no length counts as finished, which also avoids dividing by zero.
    double local = length > 0 ? std::clamp((progress - a.KeyTimes[k]) / length, 0.0, 1.0) : 1.0;
    if (a.CalcMode == kSpline && k < a.KeySplines.size())
        local = SolveKeySpline(a.KeySplines[k], local);
    return interpolate(a.Values[k], a.Values[k + 1], local, a.ValueType);
}

double IntervalSpan(const TGlimraSvgAnimation& a, size_t index) {
    // A RepeatCount or RepeatDur of 0 means that it was not given. With RepeatDur alone the
    // iterations go on until that limit cuts them; with both, the shorter one wins.
    double span = a.RepeatCount > 0 ? a.Dur * a.RepeatCount : a.RepeatDur > 0 ? kInfinity : a.Dur;
    if (a.RepeatDur > 0)
        span = std::min(span, a.RepeatDur);
    const double begin = a.Begins[index];
    if (index + 1 < a.Begins.size())
        span = std::min(span, a.Begins[index + 1] - begin);
    // Ends are ascending, so the first one after the begin is the nearest. With Dur 2, three
    // repeats, begins 0 and 5 and an end at 4, the first span goes from 6 to 5 to 4; the second
    // stays 6, because no end follows 5.
    for (double end : a.Ends)
        if (end > begin) {
            span = std::min(span, end - begin);
            break;
        }
    return span;
}

} // namespace Glimra::SvgAnimation::Detail

// Only stores the source; nothing is checked until Prepare. The set owns the returned object,
// whose address stays the same while more are added. Returns nullptr once kMaxAnimations is
// reached.
TGlimraSvgAnimation* TGlimraSvgAnimationSet::AddAnimation(const TDOMNode* element,
                                                          const std::string& targetId,
                                                          const TGlimraSvgAnimSource& source) {
    if (m_animations.size() >= kMaxAnimations)
        return nullptr;
    auto animation = std::make_unique<TGlimraSvgAnimation>();
    animation->Element = element;
    animation->TargetId = targetId;
    animation->Source = source;
    m_animations.push_back(std::move(animation));
    return m_animations.back().get();
}

// Validates one source and fills in the derived fields; false leaves the animation out. It can run
// again on the same animation, since what sampling reads is set anew before it returns true. The
// steps depend on each other: timing, value texts, value type, parsed values, derived start value,
// calc mode, key times, splines.
bool TGlimraSvgAnimationSet::prepareAnimation(TGlimraSvgAnimation& a) {
    const TGlimraSvgAnimSource& s = a.Source;
    const std::string name = lowerTrimmed(s.AttributeName);
    // These attributes cannot be animated at all, nor can any whose name starts with "on".
    if (!a.Element || name.empty() || name == "id" || name == "class" || name == "style" ||
        name == "href" || name.starts_with("on"))
        return false;
    const bool transform = s.Kind == 1;
    const bool isSet = s.Kind == 2;
    if (transform) {
        if (name != "transform" && name != "gradienttransform" && name != "patterntransform")
            return false;
        const std::string type = lowerTrimmed(s.Type);
        if (type.empty() || type == "translate")
            a.TransformType = kTranslate;
        else if (type == "scale")
            a.TransformType = kScale;
        else if (type == "rotate")
            a.TransformType = kRotate;
        else if (type == "skewx")
            a.TransformType = kSkewX;
        else if (type == "skewy")
            a.TransformType = kSkewY;
        else
            return false;
    } else if (!isSet && name == "transform") {
        return false;
    }

    double number = 0;
    // A missing, unreadable or "indefinite" duration means one endless iteration, which holds the
    // first value.
    a.Dur = kInfinity;
    if (ParseClockValue(s.Dur, number))
        a.Dur = number;
    // Zero and negative durations stop here too; sampling and the timeline divide by Dur.
    if (a.Dur < 0.001)
        return false;
    a.RepeatCount = 0;
    if (const std::string count = lowerTrimmed(s.RepeatCount); count == "indefinite") {
        a.RepeatCount = kInfinity;
    } else if (!count.empty()) {
        if (!ParseNumber(count, number) || !(number > 0))
            return false;
        a.RepeatCount = std::min(number, kMaxRepeatCount);
    }
    a.RepeatDur = 0;
    if (!trim(s.RepeatDur).empty()) {
        if (!ParseClockValue(s.RepeatDur, number) || !(number > 0))
            return false;
        a.RepeatDur = number;
    }
    if (trim(s.Begin).empty()) {
        // No begin text means a start at 0, but a begin text without any usable time drops the
        // animation. Begins is therefore never empty, and Prepare reads its front.
        a.Begins = {0};
    } else {
        a.Begins = ParseTimeList(s.Begin);
        if (a.Begins.empty())
            return false;
    }
    // Unreadable and "indefinite" ends simply vanish, leaving no end.
    a.Ends = ParseTimeList(s.End);
    a.FillFreeze = lowerTrimmed(s.Fill) == "freeze";
    a.Additive = lowerTrimmed(s.Additive) == "sum";
    a.Accumulate = lowerTrimmed(s.Accumulate) == "sum";

    // The value texts; the first one of to- and by-animations without "from" is derived.
    std::vector<std::string> texts;
    bool baseFrom = false, zeroFrom = false, byAnimation = false;
    const bool hasFrom = !s.From.empty();
    // The sources rank in this order: a set takes To alone; otherwise Values comes before To, and
    // To before By.
    if (isSet) {
        if (s.To.empty())
            return false;
        texts = {s.To};
        a.Additive = a.Accumulate = false;
    } else if (!s.Values.empty()) {
        texts = SplitSemicolons(s.Values);
        if (texts.empty())
            return false;
    } else if (!s.To.empty()) {
        texts = {s.From, s.To};
        if (!hasFrom) {
            // A to-animation without "from" already starts at the underlying value, so adding that
            // value again is switched off. Transforms start from a neutral transform instead.
            a.Additive = a.Accumulate = false;
            (transform ? zeroFrom : baseFrom) = true;
        }
    } else if (!s.By.empty()) {
        byAnimation = true;
        texts = {s.From, s.By};
        if (!hasFrom) {
            // Without "from" the values run from zero to By, and the additive step in SetTime puts
            // them on top of the underlying value.
            a.Additive = true;
            zeroFrom = true;
        }
    } else {
        return false;
    }
    // When the start is derived, the first text is empty and must be kept out of type detection
    // and parsing.
    const size_t firstExplicit = baseFrom || zeroFrom ? 1 : 0;

    std::vector<TGlimraSvgAnimValue> values(texts.size());
    if (isSet) {
        a.ValueType = kText;
    } else if (transform) {
        a.ValueType = kNumbers;
    } else {
        // Colours are tried first, but only for colour attributes, then numbers, then plain text.
        // A single text that does not fit moves the whole animation on to the next type:
        // "10px;20px" is numeric, while "10px;2em" differs in unit and becomes text.
        bool colors = isColorAttribute(name) && m_parseColor != nullptr;
        for (size_t i = firstExplicit; colors && i < texts.size(); ++i)
            colors = m_parseColor(texts[i], values[i].Color);
        bool numbers = !colors;
        for (size_t i = firstExplicit; numbers && i < texts.size(); ++i)
            numbers = ParseValueList(texts[i], values[i].Numbers, values[i].Unit) &&
                      values[i].Numbers.size() == values[firstExplicit].Numbers.size() &&
                      values[i].Unit == values[firstExplicit].Unit;
        a.ValueType = colors ? kColor : numbers ? kNumbers : kText;
    }
    // The sum of from and by is formed on numbers only, so with "from" nothing else will do.
    // Without it colours work as well, since SetTime can add them.
    if (byAnimation && (hasFrom ? a.ValueType != kNumbers : a.ValueType == kText))
        return false;

    for (size_t i = firstExplicit; i < texts.size(); ++i) {
        TGlimraSvgAnimValue& v = values[i];
        v.Text = texts[i];
        if (transform) {
            if (!ParseValueList(texts[i], v.Numbers, v.Unit))
                return false;
            const size_t given = v.Numbers.size();
            // Brings every value to the same length, so that neighbours can be interpolated: a
            // translate of "5" becomes 5 0 and a rotate of "45" becomes 45 0 0. Surplus numbers
            // are cut off.
            v.Numbers.resize(transformNumbers(a.TransformType), 0);
            // One scale factor applies to both axes: "2" becomes 2 2.
            if (a.TransformType == kScale && given == 1)
                v.Numbers[1] = v.Numbers[0];
            v.Unit.clear();
        }
        if (a.ValueType == kNumbers) {
            // The budget is shared by all animations of one Prepare run. Once it is negative it
            // stays so, and later numeric animations are refused as well until Prepare resets it.
            m_numberBudget -= static_cast<int64_t>(v.Numbers.size());
            if (m_numberBudget < 0)
                return false;
        }
    }
    if (baseFrom) {
        TGlimraSvgAnimValue& base = values[0];
        base.Text = m_getBaseValue ? m_getBaseValue(a.Element, trim(s.AttributeName)) : "";
        if (a.ValueType == kColor) {
            // Can be called without a check, because kColor is only chosen when a colour parser is
            // set.
            if (!m_parseColor(base.Text, base.Color)) {
                base.Text.clear();
                base.Color = TGlimraWebColor::Transparent();
            }
        } else if (a.ValueType == kNumbers) {
            if (ParseValueList(base.Text, base.Numbers, base.Unit)) {
                m_numberBudget -= static_cast<int64_t>(base.Numbers.size());
                if (m_numberBudget < 0)
                    return false;
            } else {
                base.Text.clear();
                base.Numbers.clear();
            }
            // An underlying value that is unreadable or has another count of numbers cannot be
            // paired with the target, so the start falls back to zeros.
            zeroFrom = base.Numbers.size() != values[1].Numbers.size();
        }
    }
    if (zeroFrom) {
        // A to-animation of scale starts at 1, the factor that changes nothing; a zero there would
        // start from a collapsed shape.
        const double zero = transform && a.TransformType == kScale && !byAnimation ? 1 : 0;
        // Copying the target first gives the start the same count and unit; the numbers are then
        // overwritten.
        values[0] = values[1];
        values[0].Text.clear();
        std::fill(values[0].Numbers.begin(), values[0].Numbers.end(), zero);
        values[0].Color = TGlimraWebColor::Transparent();
    } else if (byAnimation) {
        const size_t count = std::min(values[0].Numbers.size(), values[1].Numbers.size());
        // Turns the offset into an end value: from 10 by 5 runs from 10 to 15.
        for (size_t i = 0; i < count; ++i)
            values[1].Numbers[i] = clampMagnitude(values[0].Numbers[i] + values[1].Numbers[i]);
    }
    a.Values = std::move(values);
    const size_t n = a.Values.size();

    const std::string calcMode = lowerTrimmed(s.CalcMode);
    // Text cannot be interpolated and a single value has no neighbour. All other modes therefore
    // have at least two values, which the divisions by n - 1 below rely on.
    if (a.ValueType == kText || n == 1 || calcMode == "discrete")
        a.CalcMode = kDiscrete;
    else if (calcMode == "paced")
        a.CalcMode = kPaced;
    else if (calcMode == "spline")
        a.CalcMode = kSpline;
    else
        a.CalcMode = kLinear;

    a.KeyTimes.assign(n, 0);
    // Key times follow the distance covered, and any given ones are ignored. Values 0, 10, 40 have
    // distances 10 and 30, so the times are 0, 0.25 and 1. If nothing moves, the total is 0 and
    // the times are spread evenly.
    if (a.CalcMode == kPaced) {
        const bool rotate = transform && a.TransformType == kRotate;
        double total = 0;
        for (size_t i = 1; i < n; ++i) {
            total += distance(a.Values[i - 1], a.Values[i], a.ValueType, rotate);
            a.KeyTimes[i] = total;
        }
        for (size_t i = 1; i < n; ++i)
            a.KeyTimes[i] = total > 0 ? a.KeyTimes[i] / total : double(i) / double(n - 1);
    } else if (!trim(s.KeyTimes).empty()) {
        const std::vector<std::string> items = SplitSemicolons(s.KeyTimes);
        if (items.size() != n)
            return false;
        for (size_t i = 0; i < n; ++i) {
            // Equal neighbours are allowed and produce a jump; falling times are refused because
            // ValueAt searches in order.
            if (!ParseNumber(items[i], number) || number < 0 || number > 1 ||
                (i > 0 && number < a.KeyTimes[i - 1]))
                return false;
            a.KeyTimes[i] = number;
        }
        // Interpolating modes must cover the range up to 1, whereas a discrete last value simply
        // holds from its time on.
        if (a.KeyTimes.front() != 0 || (a.CalcMode != kDiscrete && a.KeyTimes.back() != 1))
            return false;
    } else {
        // Discrete values share the time equally, the last one included: four get 0, 0.25, 0.5,
        // 0.75. Interpolated ones reach the last value at 1: four get 0, 1/3, 2/3, 1.
        for (size_t i = 0; i < n; ++i)
            a.KeyTimes[i] = a.CalcMode == kDiscrete ? double(i) / double(n)
                                                    : double(i) / double(n - 1);
    }

    a.KeySplines.clear();
    if (a.CalcMode == kSpline) {
        const std::vector<std::string> items = SplitSemicolons(s.KeySplines);
        // One spline for each interval between neighbouring values.
        if (items.size() != n - 1)
            return false;
        for (const std::string& item : items) {
            std::vector<double> numbers;
            std::string unit;
            if (!ParseValueList(item, numbers, unit) || numbers.size() != 4 || !unit.empty())
                return false;
            // The x coordinates are clamped because SolveKeySpline needs a curve that does not run
            // backwards in time. The y coordinates stay free, so a value may overshoot its target.
            a.KeySplines.push_back({std::clamp(numbers[0], 0.0, 1.0), numbers[1],
                                    std::clamp(numbers[2], 0.0, 1.0), numbers[3]});
        }
    }
    return true;
}

// Rebuilds all derived state from the stored sources; either callback may be empty. Groups from an
// earlier call are destroyed, so pointers to them must not be kept.
void TGlimraSvgAnimationSet::Prepare(TParseColor parseColor, TGetBaseValue getBaseValue) {
    m_parseColor = std::move(parseColor);
    m_getBaseValue = std::move(getBaseValue);
    m_numberBudget = kNumberBudget;
    m_prepared.clear();
    m_groups.clear();
    m_byElement.clear();
    // The cached pointer refers to an entry of m_byElement, which was just cleared, so it has to
    // go too.
    m_cachedElement = nullptr;
    m_cachedGroups = nullptr;

    std::map<std::pair<const TDOMNode*, std::string>, TGlimraSvgAnimGroup*> byKey;
    for (const auto& animation : m_animations) {
        if (!prepareAnimation(*animation))
            continue;
        m_prepared.push_back(animation.get());
        // The key keeps the case as written, since GetAnimatedValue compares with that spelling;
        // LowerName serves ApplyAnimatedValues.
        const std::string name(trim(animation->Source.AttributeName));
        TGlimraSvgAnimGroup*& group = byKey[{animation->Element, name}];
        if (!group) {
            m_groups.push_back(std::make_unique<TGlimraSvgAnimGroup>());
            group = m_groups.back().get();
            group->Element = animation->Element;
            group->AttributeName = name;
            group->LowerName = lowerTrimmed(name);
            m_byElement[group->Element].push_back(group);
        }
        const double begin = animation->Begins.front();
        // Keeps the group sorted by first begin. upper_bound places equal begins behind those
        // already there, so of two that start together the one added later is applied later and
        // wins.
        auto place = std::upper_bound(
            group->Animations.begin(), group->Animations.end(), begin,
            [](double value, const TGlimraSvgAnimation* other) {
                return value < other->Begins.front();
            });
        group->Animations.insert(place, animation.get());
    }
    for (const auto& group : m_groups) {
        // The underlying value is fetched only where SetTime may build on it, which saves the
        // callback for plain replacing animations.
        const bool needsBase =
            std::any_of(group->Animations.begin(), group->Animations.end(),
                        [](const TGlimraSvgAnimation* a) { return a->Additive || a->Source.Kind == 1; });
        if (!needsBase)
            continue;
        group->BaseText = m_getBaseValue ? m_getBaseValue(group->Element, group->AttributeName) : "";
        group->BaseValue.Text = group->BaseText;
        // An empty number list never matches a sampled one in size, so SetTime then uses the
        // sampled value alone.
        if (!ParseValueList(group->BaseText, group->BaseValue.Numbers, group->BaseValue.Unit))
            group->BaseValue.Numbers.clear();
        if (!m_parseColor || !m_parseColor(group->BaseText, group->BaseValue.Color))
            group->BaseValue.Color = TGlimraWebColor::Transparent();
    }
}

// Recomputes every group from scratch for the given time, so times may be passed in any order.
// Within a group the animations are applied from first to last: a replacing one discards what came
// before, an additive one builds on it.
void TGlimraSvgAnimationSet::SetTime(double t) {
    if (std::isnan(t))
        t = 0;
    for (const auto& group : m_groups) {
        // kMatrix lies outside the value types, so a matrix is never taken for the base of a
        // numeric sum.
        enum : uint8_t { kNone = 255, kMatrix = 3 };
        uint8_t kind = kNone;
        TGlimraSvgAnimValue value;
        TGlimraMatrix matrix;
        bool additiveMatrix = false;
        for (const TGlimraSvgAnimation* a : group->Animations) {
            TGlimraSvgAnimValue sampled;
            if (!sample(*a, t, sampled))
                continue;
            if (a->Source.Kind == 1) {
                const TGlimraMatrix m = transformMatrix(a->TransformType, sampled.Numbers);
                if (a->Additive && kind == kMatrix) {
                    TGlimraMatrix product;
                    TGlimraMatrix::Multiply(matrix, product, m);
                    matrix = product;
                } else {
                    matrix = m;
                    // Remembers whether the lowest matrix still in effect was additive. Later
                    // additive ones leave the flag alone, while a replacing one clears it and so
                    // drops the underlying transform too.
                    additiveMatrix = a->Additive;
                }
                kind = kMatrix;
            } else if (a->Additive && a->ValueType != kText) {
                // Builds on the running result if it has the same type, otherwise on the
                // underlying value. The sum is made in a separate object because base may refer to
                // value itself.
                const TGlimraSvgAnimValue& base = kind == a->ValueType ? value : group->BaseValue;
                TGlimraSvgAnimValue sum = sampled;
                if (a->ValueType == kColor) {
                    sum.Color = TGlimraWebColor::Create(
                        saturatingAdd(base.Color.R, sampled.Color.R),
                        saturatingAdd(base.Color.G, sampled.Color.G),
                        saturatingAdd(base.Color.B, sampled.Color.B),
                        saturatingAdd(base.Color.A, sampled.Color.A));
                } else if (base.Numbers.size() == sampled.Numbers.size()) {
                    for (size_t i = 0; i < sum.Numbers.size(); ++i)
                        sum.Numbers[i] = clampMagnitude(base.Numbers[i] + sampled.Numbers[i]);
                }
                value = std::move(sum);
                kind = a->ValueType;
            } else {
                value = std::move(sampled);
                kind = a->ValueType;
            }
        }
        // With nothing running or frozen the group turns inactive and its text stays empty, so the
        // lookups report no animated value.
        group->Active = kind != kNone;
        group->Value.clear();
        if (kind == kMatrix) {
            const float parts[] = {matrix.a, matrix.b, matrix.c, matrix.d, matrix.e, matrix.f};
            std::string text = "matrix(";
            for (size_t i = 0; i < 6; ++i)
                text += (i ? " " : "") + FormatNumber(parts[i]);
            text += ")";
            // The underlying transform goes in front as text: a base of "rotate(45)" gives
            // "rotate(45) matrix(...)".
            group->Value = additiveMatrix && !group->BaseText.empty()
                               ? group->BaseText + " " + text
                               : text;
        } else if (kind == kNumbers) {
            // The unit follows every number: 10 and 20 with "px" give "10px 20px".
            for (size_t i = 0; i < value.Numbers.size(); ++i)
                group->Value += (i ? " " : "") + FormatNumber(value.Numbers[i]) + value.Unit;
        } else if (kind == kColor) {
            // Alpha is scaled from 0..255 to 0..1, so 128 is written as 0.501960784.
            group->Value = "rgba(" + std::to_string(value.Color.R) + "," +
                           std::to_string(value.Color.G) + "," + std::to_string(value.Color.B) +
                           "," + FormatNumber(value.Color.A / 255.0) + ")";
        } else if (kind == kText) {
            group->Value = value.Text;
        }
    }
}

const std::vector<TGlimraSvgAnimGroup*>*
TGlimraSvgAnimationSet::groupsOf(const TDOMNode* element) const {
    // Remembers the last element asked for, misses included, as several attributes of one element
    // are often read in a row. Although const, the method writes this cache, so concurrent calls
    // need a lock. The returned pointer is valid until the next Prepare.
    if (element && element == m_cachedElement)
        return m_cachedGroups;
    const auto found = m_byElement.find(element);
    m_cachedElement = element;
    m_cachedGroups = found == m_byElement.end() ? nullptr : &found->second;
    return m_cachedGroups;
}

// True for every element with a prepared animation, even if none is in effect at the current time.
bool TGlimraSvgAnimationSet::IsAnimated(const TDOMNode* element) const {
    return groupsOf(element) != nullptr;
}

// The name must match the written attribute name exactly, case included. The output is left
// untouched when false is returned.
bool TGlimraSvgAnimationSet::GetAnimatedValue(const TDOMNode* element,
                                              std::string_view attributeName,
                                              std::string& value) const {
    if (const auto* groups = groupsOf(element))
        for (const TGlimraSvgAnimGroup* group : *groups)
            if (group->Active && group->AttributeName == attributeName && !group->Value.empty()) {
                value = group->Value;
                return true;
            }
    return false;
}

// Overwrites or adds entries under the lower-case name. Attributes without an animation in effect
// keep what the map already holds.
void TGlimraSvgAnimationSet::ApplyAnimatedValues(
    const TDOMNode* element, std::unordered_map<std::string, std::string>& attributes) const {
    if (const auto* groups = groupsOf(element))
        for (const TGlimraSvgAnimGroup* group : *groups)
            if (group->Active && !group->Value.empty())
                attributes[group->LowerName] = group->Value;
}
