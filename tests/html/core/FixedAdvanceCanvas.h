/*
 * Answers font, measuring and line breaking calls from public fields that a test sets, and logs
 * line breaking, rounded rectangles and curves as text through the inherited Add. The fields are
 * read at the moment of the call, so a changed LineHeight reaches only fonts created afterwards.
 */
#pragma once
// The recording canvas with settable font metrics, native line ends and a quiet mode for large
// inputs. Texts still advance 6 px per code point.

#include "RecordingCanvas.h"

#include <string>
#include <vector>

class TFixedAdvanceCanvas : public TRecordingCanvas {
public:
    uint64_t CreateFont(const TGlimraFontDescription& description,
                        TGlimraFontMetrics& metrics) override {
        const uint64_t font = TRecordingCanvas::CreateFont(description, metrics);
        // Id 0 means the base made no font; the metrics then stay as the base left them.
        if (font != 0) {
            metrics.LineHeight = LineHeight;
            metrics.Ascent = Ascent;
            metrics.XHeight = XHeight;
        }
        return font;
    }
    float MeasureText(const std::string& text, uint64_t font) override {
        ++Measured;
        if (!Quiet)
            return TRecordingCanvas::MeasureText(text, font);
        // Repeats the 6 px rule without the base's log entry, so "Tree" is 24 px in either mode;
        // font 0 gives 0.
        return font == 0 ? 0.0f : 6.0f * float(CodePoints(text));
    }
    bool BreakLines(const std::string& text, uint64_t, float maxWidth, bool rightToLeft,
                    std::vector<int32_t>& lineEnds) override {
        Add("BreakLines " + text + " " + Num(maxWidth) + (rightToLeft ? " rtl" : ""));
        // The caller's vector is replaced even when the answer is false, so anything it held
        // before is lost.
        lineEnds = LineEnds;
        return NativeBreaks;
    }
    void FillRoundedRect(float x, float y, float w, float h, const TGlimraBorderRadii& r,
                         const TGlimraWebColor& color) override {
        Add("FillRoundedRect " + Rect(x, y, w, h) + " " + Num(r.topLeftX) + " " +
            Num(r.topRightX) + " " + Num(r.bottomRightX) + " " + Num(r.bottomLeftX) + " " +
            Col(color));
    }
    void BezierTo(float x1, float y1, float x2, float y2, float x3, float y3) override {
        Add("BezierTo " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2) + " " +
            Num(x3) + " " + Num(y3));
    }

    float LineHeight = 20;
    float Ascent = 15;
    float XHeight = 8;
    bool NativeBreaks = false; // what BreakLines answers, with LineEnds
    std::vector<int32_t> LineEnds;
    bool Quiet = false; // measure without recording
    size_t Measured = 0;
};
