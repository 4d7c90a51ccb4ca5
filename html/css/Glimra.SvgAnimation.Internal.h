#pragma once
// What sampling and the timeline share.

#include "Glimra.SvgAnimation.h"

namespace Glimra::SvgAnimation::Detail {

bool ValuesEqual(const TGlimraSvgAnimValue& a, const TGlimraSvgAnimValue& b, uint8_t valueType);
// The value at a progress (0..1) of one iteration, before accumulation.
TGlimraSvgAnimValue ValueAt(const TGlimraSvgAnimation& animation, double progress);
// The active length of the interval that starts at Begins[index]: the active duration cut at
// the next begin and at the first end after this begin.
double IntervalSpan(const TGlimraSvgAnimation& animation, size_t index);

} // namespace Glimra::SvgAnimation::Detail
