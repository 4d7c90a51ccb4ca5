#pragma once
// SMIL animation of SVG documents: the animate, set and animateTransform elements of a document
// are prepared, grouped per target element and attribute, and sampled at a document time into
// attribute texts; a timeline tells when an animated value changes next.

#include "Glimra.Matrix.h"
#include "Glimra.WebColor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TDOMNode;

// The attribute texts of one animation element as the renderer read them (empty when absent).
struct TGlimraSvgAnimSource {
    uint8_t Kind = 0; // 0 animate, 1 animateTransform, 2 set
    std::string AttributeName;
    std::string Type;
    std::string Values;
    std::string From;
    std::string To;
    std::string By;
    std::string Dur;
    std::string Begin;
    std::string End;
    std::string RepeatCount;
    std::string RepeatDur;
    std::string Fill;
    std::string CalcMode;
    std::string KeyTimes;
    std::string KeySplines;
    std::string Additive;
    std::string Accumulate;
};

// One animation value; which fields count depends on the animation's value type.
struct TGlimraSvgAnimValue {
    std::vector<double> Numbers;
    std::string Unit; // "" or a known unit shared by all numbers
    TGlimraWebColor Color;
    std::string Text; // as written
};

struct TGlimraSvgKeySpline {
    double X1 = 0, Y1 = 0, X2 = 1, Y2 = 1;
};

class TGlimraSvgAnimation {
public:
    // The renderer may replace the target before Prepare.
    const TDOMNode* Element = nullptr;
    std::string TargetId;
    TGlimraSvgAnimSource Source;

    uint8_t TransformType = 0; // 0 translate, 1 scale, 2 rotate, 3 skewX, 4 skewY
    uint8_t CalcMode = 1;      // 0 discrete, 1 linear, 2 paced, 3 spline
    uint8_t ValueType = 0;     // 0 numbers, 1 colour, 2 text
    std::vector<TGlimraSvgAnimValue> Values;
    std::vector<double> KeyTimes;
    std::vector<TGlimraSvgKeySpline> KeySplines;
    std::vector<double> Begins; // ascending, at most 16
    std::vector<double> Ends;   // ascending
    double Dur = 0;             // infinity = indefinite
    double RepeatCount = 0;     // 0 = absent
    double RepeatDur = 0;       // 0 = absent
    bool FillFreeze = false;
    bool Additive = false;
    bool Accumulate = false;
};

// The prepared animations of one element's attribute and their value at the last SetTime.
class TGlimraSvgAnimGroup {
public:
    const TDOMNode* Element = nullptr;
    std::string AttributeName; // as written
    std::string LowerName;
    std::vector<TGlimraSvgAnimation*> Animations; // by first begin, then document order
    std::string BaseText;
    TGlimraSvgAnimValue BaseValue;
    bool Active = false;
    std::string Value;
};

// A stretch of one iteration, as fractions of the simple duration, where the value stays put.
struct TGlimraSvgAnimSegment {
    double Start = 0;
    double End = 0;
    bool JumpsAtStart = false; // the value at Start differs from the value inside
};

struct TGlimraSvgAnimTiming {
    std::vector<double> Begins;
    std::vector<double> Spans; // the active length of each begin's interval
    double Dur = 0;
    std::vector<TGlimraSvgAnimSegment> Segments;
    bool WrapsConstant = false; // the last constant segment runs on into the next iteration
};

// When the animated values of a document change next; a snapshot, independent of its set.
class TGlimraSvgAnimTimeline {
public:
    virtual ~TGlimraSvgAnimTimeline() = default;
    // The next time in seconds after t at which an animated value changes (1 µs early); t
    // itself while a value is changing; +infinity when nothing changes any more.
    virtual double NextEventTime(double t) const;

    std::vector<TGlimraSvgAnimTiming> Timings;
};

class TGlimraSvgAnimationSet {
public:
    using TParseColor = std::function<bool(std::string_view text, TGlimraWebColor& color)>;
    using TGetBaseValue =
        std::function<std::string(const TDOMNode* element, std::string_view attributeName)>;

    static constexpr size_t kMaxAnimations = 4096;
    static constexpr int64_t kNumberBudget = 1000000;

    // Nullptr, adding nothing, once the set holds kMaxAnimations animations.
    TGlimraSvgAnimation* AddAnimation(const TDOMNode* element, const std::string& targetId,
                                      const TGlimraSvgAnimSource& source);
    // Prepares every animation (dropping those that fail), groups them and fetches base values.
    void Prepare(TParseColor parseColor, TGetBaseValue getBaseValue);
    // Computes every group's value at t seconds.
    void SetTime(double t);
    bool IsAnimated(const TDOMNode* element) const;
    // The first active group of the element with exactly that attribute name and a value.
    bool GetAnimatedValue(const TDOMNode* element, std::string_view attributeName,
                          std::string& value) const;
    // attributes[lower-cased name] := value for every active group of the element.
    void ApplyAnimatedValues(const TDOMNode* element,
                             std::unordered_map<std::string, std::string>& attributes) const;
    std::unique_ptr<TGlimraSvgAnimTimeline> CreateTimeline() const;

    const std::vector<std::unique_ptr<TGlimraSvgAnimation>>& Animations() const {
        return m_animations;
    }
    const std::vector<std::unique_ptr<TGlimraSvgAnimGroup>>& Groups() const { return m_groups; }

private:
    bool prepareAnimation(TGlimraSvgAnimation& animation);
    const std::vector<TGlimraSvgAnimGroup*>* groupsOf(const TDOMNode* element) const;

    std::vector<std::unique_ptr<TGlimraSvgAnimation>> m_animations;
    std::vector<TGlimraSvgAnimation*> m_prepared;
    std::vector<std::unique_ptr<TGlimraSvgAnimGroup>> m_groups;
    std::unordered_map<const TDOMNode*, std::vector<TGlimraSvgAnimGroup*>> m_byElement;
    mutable const TDOMNode* m_cachedElement = nullptr;
    mutable const std::vector<TGlimraSvgAnimGroup*>* m_cachedGroups = nullptr;
    TParseColor m_parseColor;
    TGetBaseValue m_getBaseValue;
    int64_t m_numberBudget = kNumberBudget;
};

namespace Glimra::SvgAnimation {

// A whole text as one number: at most 64 characters, at most four after the last "e"; clamped
// to +-1e15, non-finite values 0.
bool ParseNumber(std::string_view text, double& value);
// Seconds: "indefinite" is infinity; "ms", "min", "h", "s" suffixes; "h:m:s" and "m:s" forms;
// capped at 1e7 s.
bool ParseClockValue(std::string_view text, double& seconds);
// Clock values split at ";", failures and infinite ones skipped, sorted, at most 16.
std::vector<double> ParseTimeList(std::string_view text);
// Items split at ";" and trimmed, an empty last one dropped; empty beyond 1024 items.
std::vector<std::string> SplitSemicolons(std::string_view text);
// Numbers separated by blanks or commas, each with the same known unit; at most 4096.
bool ParseValueList(std::string_view text, std::vector<double>& numbers, std::string& unit);
// 9 significant digits with "."; magnitudes below 1e-9 are "0".
std::string FormatNumber(double value);
// y of the cubic Bezier (0, 0), (x1, y1), (x2, y2), (1, 1) at the given x.
double SolveKeySpline(const TGlimraSvgKeySpline& spline, double x);

} // namespace Glimra::SvgAnimation
