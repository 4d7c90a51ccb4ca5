#pragma once
// When the animated values of an SVG document change next: the query a timed playback cursor
// schedules its redraws with. The SMIL evaluator fills it in; the cursor owns it.

class TGlimraSvgAnimTimeline {
public:
    virtual ~TGlimraSvgAnimTimeline() = default;

    // The next time in seconds after t at which an animated value changes; t itself while a
    // continuously changing animation runs; +infinity when nothing changes any more.
    virtual double NextEventTime(double t) const = 0;
};
