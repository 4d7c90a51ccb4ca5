#pragma once
// Fonts and text of the Qt canvas: fonts made from a font description (family walk onto the
// installed faces, metrics from the face's design units), measuring, line ends, runs in both
// directions, baselines, outlines, small capitals and fonts loaded from memory. Texts are UTF-8
// and reach Qt as UTF-16 decoded the way Glimra::Utf8 counts units, so line ends land on the
// caller's byte positions also for invalid UTF-8. Sizes are CSS pixels. Nothing raises.
// Fonts need a QGuiApplication and the thread that made it.

#include "Glimra.FontDescription.h"
#include "Glimra.Types.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

// A font of the Qt canvas; owned by the canvas's font cache.
struct TGlimraD2DFont {
    explicit TGlimraD2DFont(const QFont& format) : Format(format), Measure(format) {}

    QFont Format; // the text format
    QFontMetricsF Measure;
    TGlimraFontMetrics Metrics;
    int32_t DecorationLine = 0; // kept for the caller, not used for drawing
    bool SmallCaps = false;
    // Per UTF-16 unit below U+0300: 0 not yet measured, 1 when the advances of the unit and a
    // space add up beside each other (either order), 2 when they do not.
    mutable std::vector<uint8_t> SpacePairs;
};

namespace Glimra::Canvas::Qt::TextLayout {

// The face that stands for a face name of the family walk on this system: "Segoe UI" and
// "Arial" are DejaVu Sans, "Consolas" DejaVu Sans Mono, "Times New Roman" DejaVu Serif; any
// other name is itself.
QString SubstituteFace(std::string_view face);
// The substituted face is installed (or was added from memory).
bool FaceExists(std::string_view face);
// CSS weight clamped to 1 ... 950.
int32_t MapWeight(int32_t weight);

// Nullptr for a size that is not a positive finite number.
std::unique_ptr<TGlimraD2DFont> CreateFont(const TGlimraFontDescription& description,
                                           TGlimraFontMetrics& metrics);

// The text as UTF-16: each invalid sequence is one U+FFFD, as AdvanceUtf16Units counts it.
QString ToUtf16(std::string_view text);

// The advance including trailing spaces (small capitals measured as drawn).
float MeasureText(std::string_view text, const TGlimraD2DFont& font);
// For each line at the width the 0-based byte offset just after it (trailing spaces and the
// break included); words wider than the width break inside. False, with no ends, for a
// small-caps font or a width that is not a number of at least 0.
bool GetLineEnds(std::string_view text, const TGlimraD2DFont& font, float width, bool rightToLeft,
                 std::vector<int32_t>& ends);
// GetLineEnds left to right, with each line's width without trailing spaces as MeasureText gives
// that text alone, read off the one layout; -1 for a line whose first or last glyph may join the
// text beside it (a break inside a word, a combining mark or a kerned space at either end).
// False, with no ends, where GetLineEnds is false and for text with anything but printable
// ASCII, Latin letters up to U+02FF and combining marks (soft hyphens and controls included).
bool GetMeasuredLineEnds(std::string_view text, const TGlimraD2DFont& font, float width,
                         std::vector<int32_t>& ends, std::vector<float>& widths);

// Left-to-right lines from the top-left corner (x, y); only line breaks in the text start a new
// line. The box does not clip.
void DrawText(QPainter& painter, std::string_view text, const TGlimraD2DFont& font,
              const QColor& color, float x, float y);
// One run whose start lies at x (for right to left too); false for a small-caps font, which the
// caller draws as plain text.
bool DrawTextRun(QPainter& painter, std::string_view text, const TGlimraD2DFont& font,
                 const QColor& color, float x, float y, bool rightToLeft);
// Lines spaced by the metrics' line height with the first baseline at baselineY.
void DrawTextOnBaseline(QPainter& painter, std::string_view text, const TGlimraD2DFont& font,
                        const TGlimraFontMetrics& metrics, const QColor& color, float x,
                        float baselineY);
// Strokes the glyph outlines (the font's own advances, character map only, no fallback fonts)
// with the origin of the first glyph on (x, baselineY). False when nothing was drawn: a width
// that is not above 0, empty text, a family name above 255 units or a font without outlines.
bool StrokeText(QPainter& painter, std::string_view text, const TGlimraD2DFont& font,
                const QColor& color, float width, float x, float baselineY);

// Adds a TrueType or OpenType font from memory for every later CreateFont; the handle is the
// application font id + 1, so that nullptr stays the failure. False for data Qt cannot load or
// whose table directory points past its end.
bool AddFontData(const void* data, int32_t size, void*& handle);
void RemoveFontData(void* handle);

// Points x 96 / 72, truncated toward zero.
float PtToPx(float points);

} // namespace Glimra::Canvas::Qt::TextLayout
