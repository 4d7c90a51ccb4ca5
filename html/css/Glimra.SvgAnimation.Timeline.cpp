/*
 * Works out when an animated value can next change, so that a caller knows how long the current
 * values hold. CreateTimeline condenses each prepared animation into its begins, interval lengths,
 * iteration length and constant stretches; NextEventTime then takes the earliest change over all
 * of them. A result equal to t means that something is changing now or will within kEarly, and
 * infinity means that nothing more will happen. Prepare has to run before CreateTimeline, because
 * it fills m_prepared.
 */
#include "Glimra.SvgAnimation.h"

#include "Glimra.SvgAnimation.Internal.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Glimra::SvgAnimation;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// In seconds. Events are reported this much ahead of time, though never before t.
constexpr double kEarly = 1e-6;

// Where inside one iteration the value stays constant, and whether that runs on into the next.
void constantSegments(const TGlimraSvgAnimation& a, TGlimraSvgAnimTiming& timing) {
    const bool discrete = a.CalcMode == 0;
    const size_t n = a.Values.size();
    std::vector<size_t> owners; // the value each segment holds
    for (size_t k = 0; k < n; ++k) {
        TGlimraSvgAnimSegment segment;
        size_t owner = k;
        // A discrete value holds until the next key time, and the last one until 1.
        if (discrete) {
            segment.Start = a.KeyTimes[k];
            segment.End = k + 1 < n ? a.KeyTimes[k + 1] : 1.0;
        } else {
            // The other modes stand still only between two equal neighbouring values.
            if (k + 1 >= n ||
                !Detail::ValuesEqual(a.Values[k], a.Values[k + 1], a.ValueType))
                continue;
            segment.Start = a.KeyTimes[k];
            segment.End = a.KeyTimes[k + 1];
        }
        // Key times may coincide, and ValueAt then settles on one side of the jump. With linear
        // values 0, 1, 5, 5 at 0, 0.5, 0.5, 1 it returns 1 at 0.5, while the stretch starting
        // there holds 5, so constantUntil must leave out that start.
        segment.JumpsAtStart = !Detail::ValuesEqual(Detail::ValueAt(a, segment.Start),
                                                    a.Values[owner], a.ValueType);
        if (!timing.Segments.empty() && timing.Segments.back().End == segment.Start &&
            (!discrete ||
             Detail::ValuesEqual(a.Values[owners.back()], a.Values[owner], a.ValueType))) {
            timing.Segments.back().End = segment.End;
            continue;
        }
        timing.Segments.push_back(segment);
        owners.push_back(owner);
    }
    if (timing.Segments.empty() || timing.Segments.back().End < 1)
        return;
    // Accumulation shifts every iteration by last minus first, so the value carries over the
    // boundary only when those two are equal.
    timing.WrapsConstant =
        Detail::ValuesEqual(a.Values[owners.back()], Detail::ValueAt(a, 0), a.ValueType) &&
        (!a.Accumulate ||
         Detail::ValuesEqual(a.Values.back(), a.Values.front(), a.ValueType));
}

// The end of the constant segment holding progress p; -1 when the value changes there.
double constantUntil(const TGlimraSvgAnimTiming& timing, double p) {
    for (const TGlimraSvgAnimSegment& segment : timing.Segments)
        if (segment.Start <= p && p < segment.End && (segment.Start < p || !segment.JumpsAtStart))
            return segment.End;
    return -1;
}

// Returns t itself while the value is changing continuously.
double nextChange(const TGlimraSvgAnimTiming& timing, double t) {
    if (timing.Begins.empty())
        return kInfinity;
    if (t < timing.Begins.front())
        return timing.Begins.front();
    const size_t index =
        static_cast<size_t>(std::upper_bound(timing.Begins.begin(), timing.Begins.end(), t) -
                            timing.Begins.begin()) -
        1;
    const double begin = timing.Begins[index];
    const double next = index + 1 < timing.Begins.size() ? timing.Begins[index + 1] : kInfinity;
    const double span = timing.Spans[index];
    if (!(span > 0) || t - begin >= span)
        return next;
    // An endless iteration stays at progress 0, so only the end of the interval can change the
    // value.
    if (!std::isfinite(timing.Dur))
        return begin + span;
    const double elapsed = t - begin;
    const double iteration = std::floor(elapsed / timing.Dur);
    const double progress = std::clamp((elapsed - iteration * timing.Dur) / timing.Dur, 0.0, 1.0);
    double until = constantUntil(timing, progress);
    if (until < 0)
        return t;
    // The constant stretch runs on into the next iteration. With Dur 4, a begin at 0 and stretches
    // 0..0.25 and 0.75..1 of equal value, t = 3.2 gives progress 0.8 and until 1, which becomes
    // 1.25, so the change comes at 5 unless the interval ends earlier.
    if (until >= 1 && timing.WrapsConstant) {
        const double wrapped = constantUntil(timing, 0);
        if (wrapped >= 1)
            return begin + span;
        until = 1 + std::max(wrapped, 0.0);
    }
    return std::min(begin + span, begin + (iteration + until) * timing.Dur);
}

} // namespace

double TGlimraSvgAnimTimeline::NextEventTime(double t) const {
    double soonest = kInfinity;
    for (const TGlimraSvgAnimTiming& timing : Timings)
        soonest = std::min(soonest, nextChange(timing, t));
    if (!std::isfinite(soonest))
        return kInfinity;
    return std::max(soonest - kEarly, t);
}

std::unique_ptr<TGlimraSvgAnimTimeline> TGlimraSvgAnimationSet::CreateTimeline() const {
    auto timeline = std::make_unique<TGlimraSvgAnimTimeline>();
    for (const TGlimraSvgAnimation* a : m_prepared) {
        TGlimraSvgAnimTiming timing;
        timing.Begins = a->Begins;
        // Spans runs parallel to Begins; nextChange uses one index for both.
        for (size_t i = 0; i < a->Begins.size(); ++i)
            timing.Spans.push_back(Detail::IntervalSpan(*a, i));
        timing.Dur = a->Dur;
        constantSegments(*a, timing);
        timeline->Timings.push_back(std::move(timing));
    }
    return timeline;
}
