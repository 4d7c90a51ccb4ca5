// The facade's fonts, text drawing, shortening with "…" and multi-line layout.
#include "Glimra.DrawingCanvas.h"

#include "Glimra.CssLength.h"
#include "Glimra.Utf8.h"

#include <algorithm>
#include <cmath>

namespace {

// The three UTF-8 bytes of U+2026, appended as text and measured together with the text before it.
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
// Bounds both the word that wordEnd returns and the boundaries FitPrefix collects, so a very long
// unbroken run is handled in pieces.
constexpr size_t kMaxClusters = 4096;
// The line limit when the box has no height, and the upper bound when it has one.
constexpr size_t kMaxLines = 10000;
// Absorbs float rounding: a height of 59.995 with lines of 20 gives 60.005 / 20, so three lines
// fit and not two.
constexpr float kTolerance = 0.01f;

// Without trailing control characters and spaces.
std::string_view trimBelow33(std::string_view text) {
    // The cast matters: where char is signed, UTF-8 bytes from 0x80 up would be negative and would
    // be trimmed as well.
    while (!text.empty() && uint8_t(text.back()) < 33)
        text.remove_suffix(1);
    return text;
}

bool isBlank(uint32_t c) {
    return c == ' ' || c == '\t';
}

// Trailing blanks are all the trailing characters below 33.
bool endsInBlanksOnly(std::string_view text) {
    // Tells whether addLine, which drops only spaces and tabs, leaves the same text as
    // trimBelow33. "ab \t" gives 2 and 2, so a width measured for one holds for the other; "ab"
    // followed by character 1 and a space gives 3 and 2, so it does not.
    size_t blanks = text.size();
    while (blanks > 0 && isBlank(uint8_t(text[blanks - 1])))
        --blanks;
    return blanks == trimBelow33(text).size();
}

// 0-based: the end of the grapheme cluster that starts at position.
size_t nextBoundary(std::string_view text, size_t position) {
    // Two ASCII characters never join, except CR LF.
    const uint8_t c = uint8_t(text[position]);
    if (c < 0x80 && (position + 1 == text.size() ||
                     (uint8_t(text[position + 1]) < 0x80 &&
                      !(c == '\r' && text[position + 1] == '\n'))))
        return position + 1;
    // The Utf8 function counts from 1, hence the shifts by one. An answer that does not advance
    // becomes the end of the text, so the result is always past position and the loops built on it
    // finish. Position must be below text.size().
    const size_t next = Glimra::Utf8::NextGraphemeBoundary(text, position + 1);
    return next > position + 1 ? next - 1 : text.size();
}

uint32_t codePointAt(std::string_view text, size_t position) {
    if (uint8_t(text[position]) < 0x80 && text[position] != 0)
        return uint8_t(text[position]);
    size_t at = position + 1;
    return Glimra::Utf8::DecodeCodePoint(text, at);
}

// The end of the word that starts at position: before a non-blank that follows a blank, between
// two non-blanks when either is a Chinese or Japanese character, or after kMaxClusters clusters.
size_t wordEnd(std::string_view text, size_t position) {
    if (position >= text.size())
        return text.size();
    // Only the first code point of each cluster takes part in the comparison, so combining marks
    // never decide a break.
    uint32_t previous = codePointAt(text, position);
    size_t at = nextBoundary(text, position);
    for (size_t clusters = 1; at < text.size() && clusters < kMaxClusters; ++clusters) {
        const uint32_t current = codePointAt(text, at);
        // Blanks belong to the word before them: in "ab  cd" the word from 0 ends at 4, and the
        // next one starts at "c".
        if (isBlank(previous) && !isBlank(current))
            break;
        // The break class is looked up only when one of the two is beyond ASCII, which spares
        // plain Latin text the calls.
        if (!isBlank(previous) && !isBlank(current) && (previous >= 0x80 || current >= 0x80) &&
            (Glimra::Utf8::GetCjkBreakClass(previous) == 1 ||
             Glimra::Utf8::GetCjkBreakClass(current) == 1))
            break;
        previous = current;
        at = nextBoundary(text, at);
    }
    return at;
}

} // namespace

// Looks in three places, cheapest first: the last key, the list of used fonts, then the canvas.
// m_font and m_fontMetrics change together, so code that reads either must have had a nonzero
// answer from here for the current Font.
uint64_t TGlimraDrawingCanvas::resolveFont() {
    if (!m_canvas)
        return 0;
    // Clears bits 4 and 8: a style of 13 (bold, underline, strike-out) becomes 1 and finds the
    // plain bold font.
    const uint8_t flags = Font.Style & 0xF3; // underline and strike-out share the font
    // The test for 0 makes a font that could not be made be asked for again on the next call,
    // though its key is already stored.
    if (m_font != 0 && Font.Size == m_keySize && flags == m_keyFlags &&
        Font.Family == m_keyFamily)
        return m_font;
    m_keyFamily = Font.Family;
    m_keySize = Font.Size;
    m_keyFlags = flags;
    for (int32_t i = 0; i < m_usedCount; ++i) {
        const TGlimraUsedFont& used = m_usedFonts[i];
        if (used.Size == Font.Size && used.Flags == flags && used.Family == Font.Family) {
            m_font = used.Font;
            m_fontMetrics = used.Metrics;
            return m_font;
        }
    }
    TGlimraFontDescription description;
    description.Family = Font.Family;
    description.Size = Font.Size;
    description.Weight = (flags & 1) ? 700 : 400;
    description.Style = (flags & 2) ? 1 : 0;
    m_fontMetrics = {};
    m_font = m_canvas->GetFont(description, m_fontMetrics);
    if (m_font == 0)
        return 0;
    // The list is a ring: a fifth font overwrites slot 0. A hit does not move its entry, so the
    // one replaced is the earliest added and not the least recently used.
    m_usedFonts[m_usedNext] = {Font.Family, Font.Size, flags, m_font, m_fontMetrics};
    m_usedNext = (m_usedNext + 1) % 4;
    m_usedCount = std::min(m_usedCount + 1, 4);
    return m_font;
}

float TGlimraDrawingCanvas::TextWidth(std::string_view text) {
    const uint64_t font = resolveFont();
    if (font == 0)
        return 0;
    return m_canvas->TextWidth(text, font);
}

float TGlimraDrawingCanvas::TextHeight() {
    // resolveFont has to run first, since it fills the metrics that are read after it.
    return resolveFont() == 0 ? 0 : m_fontMetrics.LineHeight;
}

void TGlimraDrawingCanvas::decorate(float x, float y, float width) {
    // Written as a negation so that NaN is turned away too.
    if (!(width > 0))
        return;
    // y is the top of the line, so y + Ascent is the baseline. With y 10, Ascent 12 and XHeight 8
    // the underline lies at 24 and the strike-out at 18, the middle of the small letters.
    if (Font.Style & 4) {
        const float lineY = y + m_fontMetrics.Ascent + 2;
        m_canvas->DrawDecorationLine(x, lineY, x + width, lineY, Font.Color, 1.0f, 0);
    }
    if (Font.Style & 8) {
        const float lineY = y + m_fontMetrics.Ascent - 0.5f * m_fontMetrics.XHeight;
        m_canvas->DrawDecorationLine(x, lineY, x + width, lineY, Font.Color, 1.0f, 0);
    }
}

void TGlimraDrawingCanvas::TextOut(float x, float y, const std::string& text) {
    const uint64_t font = resolveFont();
    if (font == 0)
        return;
    m_canvas->DrawTextAt(text, font, Font.Color, x, y);
    // 12 is underline and strike-out together; without either the text is not measured at all.
    if (Font.Style & 12)
        decorate(x, y, m_canvas->TextWidth(text, font));
}

size_t TGlimraDrawingCanvas::FitPrefix(std::string_view text, size_t start, size_t end,
                                       float maxWidth, std::string_view suffix) {
    end = std::min(end, text.size());
    if (start >= end)
        return start;
    // Clusters are sought in the text cut at end, so no boundary can lie past it, even when end
    // falls inside a cluster.
    const std::string_view range = text.substr(0, end);
    std::vector<size_t> boundaries;
    // A cluster takes at least one byte, so the byte count also bounds the number of boundaries.
    const size_t limit = std::min(end - start, kMaxClusters);
    for (size_t at = start; at < end && boundaries.size() < limit;) {
        at = nextBoundary(range, at);
        boundaries.push_back(at);
    }
    std::string candidate;
    // Binary search over the number of clusters: low always fits and high is the most that still
    // may. With 5 clusters of which 3 fit, mid is 3 (fits), then 4 (too wide), and both ends meet
    // at 3. This relies on a longer prefix not being narrower.
    size_t low = 0, high = boundaries.size();
    while (low < high) {
        // Rounding up is needed: with low 3 and high 4, rounding down would try 3 again and never
        // end.
        const size_t mid = (low + high + 1) / 2;
        // Prefix and suffix are measured as one string, because the widths of separately shaped
        // pieces need not add up.
        candidate.assign(text.substr(start, boundaries[mid - 1] - start));
        candidate.append(suffix);
        if (TextWidth(candidate) <= maxWidth)
            low = mid;
        else
            high = mid - 1;
    }
    return low == 0 ? start : boundaries[low - 1];
}

std::string TGlimraDrawingCanvas::EllipsizeEx(const std::string& text, float maxWidth,
                                              bool force) {
    std::string candidate = text;
    // Force decides before measuring, so "Hello " becomes "Hello…" even when there is plenty of
    // room. Without it a text that fits comes back unchanged, trailing spaces included.
    if (force) {
        candidate.assign(trimBelow33(text));
        candidate.append(kEllipsis);
    }
    if (maxWidth >= TextWidth(candidate))
        return candidate;
    // The room for "…" is counted here. Trimming comes afterwards, so a cut after "Hello " gives
    // "Hello…" without a gap. When not one cluster fits, the result is "…" alone, even if that is
    // wider than maxWidth.
    const size_t fits = FitPrefix(text, 0, text.size(), maxWidth, kEllipsis);
    std::string shortened(trimBelow33(std::string_view(text).substr(0, fits)));
    shortened.append(kEllipsis);
    return shortened;
}

std::string TGlimraDrawingCanvas::Ellipsize(const std::string& text, float maxWidth) {
    return EllipsizeEx(text, maxWidth, false);
}

void TGlimraDrawingCanvas::addLine(TGlimraTextLayoutLines& lines, std::string_view text,
                                   float knownWidth) {
    while (!text.empty() && isBlank(uint8_t(text.back())))
        text.remove_suffix(1);
    TGlimraTextLayoutLine line;
    line.Text.assign(text);
    // A negative width means not measured yet; 0 is a valid known width.
    line.Width = knownWidth >= 0 ? knownWidth : TextWidth(line.Text);
    lines.push_back(std::move(line));
}

// Lines of whole words while they fit; a word wider than the width is cut between clusters,
// and at least one cluster goes on each line.
void TGlimraDrawingCanvas::wrapGreedy(std::string_view paragraph, size_t from, float width,
                                      size_t maxLines, TGlimraTextLayoutLines& lines) {
    size_t position = from;
    // One line more than maxLines may be added. LayoutText reads that extra line as the sign that
    // text was cut, so stopping at maxLines would hide the cut.
    while (position < paragraph.size() && lines.size() <= maxLines) {
        const size_t lineStart = position;
        size_t lineEnd = lineStart;
        const size_t firstWordEnd = wordEnd(paragraph, lineStart);
        for (size_t at = lineStart; at < paragraph.size();) {
            const size_t end = at == lineStart ? firstWordEnd : wordEnd(paragraph, at);
            // The whole line is measured from its start each time, without trailing blanks, so a
            // space after the last word does not push that word to the next line.
            if (TextWidth(trimBelow33(paragraph.substr(lineStart, end - lineStart))) > width)
                break;
            lineEnd = at = end;
        }
        if (lineEnd == lineStart) {
            // Not even the first word fits, so it is cut between clusters. If the width is less
            // than one cluster, that cluster is taken anyway; otherwise position would stay put
            // and the loop would not end.
            lineEnd = FitPrefix(paragraph, lineStart, firstWordEnd, width, {});
            if (lineEnd == lineStart)
                lineEnd = nextBoundary(paragraph, lineStart);
        }
        addLine(lines, paragraph.substr(lineStart, lineEnd - lineStart));
        position = lineEnd;
        // Blanks at a break are dropped, so the next line starts with a word. Blanks at from
        // itself are kept as indentation.
        while (position < paragraph.size() && isBlank(uint8_t(paragraph[position])))
            ++position;
    }
}

void TGlimraDrawingCanvas::wrapParagraph(std::string_view paragraph, float width,
                                         const TGlimraTextStyle& style, size_t maxLines,
                                         TGlimraTextLayoutLines& lines) {
    // Tries the canvas's ends with widths first, then a single line, then ends without widths, and
    // wrapGreedy last. It uses m_font directly, so LayoutText must have resolved the font before.
    std::vector<int32_t> measuredEnds;
    std::vector<float> widths;
    if (m_canvas->BreakMeasuredLines(std::string(paragraph), m_font, width, style.RightToLeft,
                                     measuredEnds, widths) &&
        !measuredEnds.empty() && widths.size() == measuredEnds.size() &&
        measuredEnds.back() == int64_t(paragraph.size())) {
        // Reached only when ends and widths pair up and the last end is exactly the paragraph's
        // length; any other answer is ignored.
        wrapMeasured(paragraph, width, maxLines, measuredEnds, widths, lines);
        return;
    }
    if (TextWidth(trimBelow33(paragraph)) <= width) {
        addLine(lines, paragraph);
        return;
    }
    std::vector<int32_t> ends;
    // The last end is raised to 0 before the cast, since a negative value would become a huge
    // size_t and pass for the paragraph's end.
    if (!m_canvas->BreakLines(std::string(paragraph), m_font, width, style.RightToLeft, ends) ||
        ends.empty() || size_t(std::max(ends.back(), 0)) < paragraph.size()) {
        wrapGreedy(paragraph, 0, width, maxLines, lines);
        return;
    }
    size_t lineStart = 0, position = 0;
    for (int32_t end : ends) {
        if (lines.size() > maxLines)
            return;
        const size_t target = std::min(size_t(std::max(end, 0)), paragraph.size());
        // Walks whole clusters, so an end inside a cluster moves to that cluster's end and the
        // cluster is not split.
        while (position < target)
            position = nextBoundary(paragraph, position);
        // Repeated ends, or ends within a cluster already taken, add no line.
        if (position == lineStart)
            continue;
        const std::string_view line = paragraph.substr(lineStart, position - lineStart);
        // One line that is too wide discards the remaining ends: wrapGreedy goes on from this
        // line's start, and the lines added before it stay.
        if (TextWidth(trimBelow33(line)) > width + kTolerance) {
            wrapGreedy(paragraph, lineStart, width, maxLines, lines);
            return;
        }
        addLine(lines, line);
        lineStart = position;
    }
}

// The same lines as the path through TextWidth and BreakLines, without measuring again what the
// canvas measured.
void TGlimraDrawingCanvas::wrapMeasured(std::string_view paragraph, float width, size_t maxLines,
                                        const std::vector<int32_t>& ends,
                                        const std::vector<float>& widths,
                                        TGlimraTextLayoutLines& lines) {
    // Whole lines and the blanks between them add up to the paragraph's width, so two lines
    // already wider than the box settle that it does not fit on one.
    bool fits;
    // A single line's width answers the question directly. With two lines of 60 and 50 and a box
    // of 100, the sum of 110 answers it without measuring.
    if (ends.size() == 1 && widths[0] >= 0)
        fits = widths[0] <= width;
    else if (ends.size() >= 2 && widths[0] >= 0 && widths[1] >= 0 &&
             double(widths[0]) + double(widths[1]) > double(width))
        fits = false;
    else
        fits = TextWidth(trimBelow33(paragraph)) <= width;
    if (fits) {
        // The canvas's width is passed on only when addLine will keep the same text that it stands
        // for; -1 makes addLine measure.
        const bool known = ends.size() == 1 && widths[0] >= 0 && endsInBlanksOnly(paragraph);
        addLine(lines, paragraph, known ? widths[0] : -1);
        return;
    }
    size_t lineStart = 0, position = 0, measuredStart = 0;
    for (size_t i = 0; i < ends.size(); ++i) {
        if (lines.size() > maxLines)
            return;
        const size_t target = std::min(size_t(std::max(ends[i], 0)), paragraph.size());
        while (position < target)
            position = nextBoundary(paragraph, position);
        // The canvas measured from the last end it gave to this one.
        const bool known = widths[i] >= 0 && lineStart == measuredStart && position == target;
        // Moves even when no line is added. If an end of 5 falls in a cluster that ends at 6, this
        // line is measured again, and so is the next, because it starts at 6 while the canvas
        // measured from 5.
        measuredStart = target;
        if (position == lineStart)
            continue;
        const std::string_view line = paragraph.substr(lineStart, position - lineStart);
        const float lineWidth = known ? widths[i] : TextWidth(trimBelow33(line));
        // The same limit and fallback as in wrapParagraph, so both paths break alike.
        if (lineWidth > width + kTolerance) {
            wrapGreedy(paragraph, lineStart, width, maxLines, lines);
            return;
        }
        addLine(lines, line, known && endsInBlanksOnly(line) ? widths[i] : -1);
        lineStart = position;
    }
}

void TGlimraDrawingCanvas::LayoutText(TGlimraTextLayout& layout, const std::string& text,
                                      float width, float height, const TGlimraTextStyle& style,
                                      TGlimraTextLayoutLines& lines) {
    // Both outputs are reset before the first return, so nothing from an earlier call remains when
    // there is no font.
    lines.clear();
    layout = {};
    if (resolveFont() == 0)
        return;
    layout.LineHeight = m_fontMetrics.LineHeight;
    layout.Ascent = m_fontMetrics.Ascent;
    if (text.empty())
        return;
    width = TGlimraCssLength::ClampPixels(width);
    height = TGlimraCssLength::ClampPixels(height);
    // Comparing with > 0 makes zero, negative and NaN sizes all mean no limit.
    const bool hasWidth = width > 0, hasHeight = height > 0;
    size_t maxLines = kMaxLines;
    // Rounds down but keeps at least one line: a height of 50 with lines of 20 gives 2, and a
    // height of 10 gives 1.
    if (hasHeight && layout.LineHeight > 0)
        maxLines = size_t(std::clamp(std::floor((height + kTolerance) / layout.LineHeight), 1.0f,
                                     float(kMaxLines)));

    const std::string_view all(text);
    // A break at the very end adds no line: "a\n" is one line, while "a\n\nb" is three with an
    // empty one between. The search for breaks can go byte by byte because UTF-8 never uses these
    // values inside a longer character.
    for (size_t start = 0; start < all.size() && lines.size() <= maxLines;) {
        size_t end = start;
        while (end < all.size() && all[end] != '\n' && all[end] != '\r')
            ++end;
        const std::string_view paragraph = all.substr(start, end - start);
        // An empty paragraph goes to addLine, so a blank line still takes up its height.
        if (style.WordWrap && hasWidth && !paragraph.empty())
            wrapParagraph(paragraph, width, style, maxLines, lines);
        else
            addLine(lines, paragraph);
        start = end;
        // CR LF counts as one break; a lone CR or LF is one too.
        if (start < all.size())
            start += all.compare(start, 2, "\r\n") == 0 ? 2 : 1;
    }

    const bool cut = lines.size() > maxLines;
    if (cut) {
        lines.resize(maxLines);
        layout.Truncated = true;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        TGlimraTextLayoutLine& line = lines[i];
        const bool lastOfCut = cut && i + 1 == lines.size();
        // The last line kept after a cut gets "…" even if it fits, to show that text follows.
        // Other lines are shortened only without word wrap.
        if (style.EndEllipsis &&
            (lastOfCut || (hasWidth && !style.WordWrap && line.Width > width + kTolerance))) {
            if (hasWidth)
                line.Text = EllipsizeEx(line.Text, width, lastOfCut);
            else
                line.Text.append(kEllipsis);
            // Measured again because the text changed; alignment and decoration in TextRect depend
            // on this width.
            line.Width = TextWidth(line.Text);
            layout.Truncated = true;
        }
        layout.Width = std::max(layout.Width, line.Width);
    }
    layout.LineCount = int32_t(lines.size());
    layout.Height = float(layout.LineCount) * layout.LineHeight;
    // Judges only the lines kept: five lines cut to the three that fit set Truncated but can leave
    // Overflow false.
    layout.Overflow = !hasWidth || !hasHeight || layout.Width > width + kTolerance ||
                      layout.Height > height + kTolerance;
}

void TGlimraDrawingCanvas::MeasureText(TGlimraTextLayout& layout, const std::string& text,
                                       float width, float height, const TGlimraTextStyle& style) {
    TGlimraTextLayoutLines lines;
    LayoutText(layout, text, width, height, style, lines);
}

TGlimraTextSize TGlimraDrawingCanvas::MeasureText(const std::string& text, float widthLimit,
                                                  const TGlimraTextStyle& style) {
    TGlimraTextLayout layout;
    // Height 0 leaves kMaxLines as the only limit on the number of lines.
    MeasureText(layout, text, widthLimit, 0, style);
    return {layout.Width, layout.Height};
}

void TGlimraDrawingCanvas::TextRect(TGlimraTextLayout& layout, float x, float y, float w, float h,
                                    const std::string& text, const TGlimraTextStyle& style) {
    TGlimraTextLayoutLines lines;
    LayoutText(layout, text, w, h, style, lines);
    // Lines also mean that the font was resolved, so m_canvas and m_font can be used below without
    // another test.
    if (lines.empty())
        return;
    // Brings the box to the values LayoutText worked with; negative sizes become 0, which turns
    // alignment off.
    w = std::max(0.0f, TGlimraCssLength::ClampPixels(w));
    h = std::max(0.0f, TGlimraCssLength::ClampPixels(h));
    // Nothing could show through an empty clip, but layout is already filled for the caller.
    if (style.Clip && (w == 0 || h == 0))
        return;
    // Restores the state on every way out of the method, and does nothing when no state was saved.
    struct TClip {
        TGlimraCanvas* Canvas;
        ~TClip() {
            if (Canvas)
                Canvas->RestoreState();
        }
    } clip{style.Clip ? m_canvas : nullptr};
    if (style.Clip) {
        m_canvas->SaveState();
        ClipRect(x, y, w, h);
    }
    // Text taller than the box is not held at the top: with h 40 and a layout height of 60,
    // centring starts 10 above y and bottom alignment 20 above.
    float top = y;
    if (h > 0 && style.VertAlign == 5)
        top = y + (h - layout.Height) * 0.5f;
    else if (h > 0 && style.VertAlign == 6)
        top = y + h - layout.Height;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TGlimraTextLayoutLine& line = lines[i];
        const float lineTop = top + float(i) * layout.LineHeight;
        float left = x;
        // Alignment applies only to a line that fits. A wider one keeps its beginning in view:
        // left to right it starts at x, right to left it ends at the right edge, so 130 in a box
        // of 100 starts at x - 30.
        if (w >= line.Width) {
            if (style.HorzAlign == 1)
                left = x + w - line.Width;
            else if (style.HorzAlign == 2)
                left = x + (w - line.Width) * 0.5f;
        } else if (style.RightToLeft && w > 0) {
            left = x + w - line.Width;
        }
        // The empty line is not drawn, but its index still counts in lineTop, so the gap stays.
        if (line.Text.empty())
            continue;
        m_canvas->DrawTextRun(line.Text, m_font, Font.Color, left, lineTop, style.RightToLeft);
        decorate(left, lineTop, line.Width);
    }
}

void TGlimraDrawingCanvas::TextRect(float x, float y, float w, float h, const std::string& text,
                                    const TGlimraTextStyle& style) {
    TGlimraTextLayout layout;
    TextRect(layout, x, y, w, h, text, style);
}
