#include "Glimra.Canvas.Qt.TextLayout.h"

#include "Glimra.Utf8.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Glimra::Canvas::Qt::TextLayout {

namespace {

// Widths and boxes beyond this fail Qt's 26.6 fixed-point positions.
constexpr float kMaxLayoutWidth = 10000000;
constexpr float kSmallCapsScale = 0.8f;

struct FaceSubstitute {
    const char* face;
    const char* installed;
};

constexpr FaceSubstitute kFaceSubstitutes[] = {
    {"segoe ui", "DejaVu Sans"},
    {"arial", "DejaVu Sans"},
    {"consolas", "DejaVu Sans Mono"},
    {"times new roman", "DejaVu Serif"},
};

bool equalsIgnoringAsciiCase(std::string_view a, const char* b) {
    const size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != b[i])
            return false;
    }
    return true;
}

// Hard line breaks of the text become U+2028, the one break QTextLayout keeps; the CR of a
// CR LF pair becomes a word joiner, so that the pair breaks once and after the LF. Every
// replacement is one unit for one unit, so the lengths of lines stay those of the text.
void markLineBreaks(QString& text) {
    QChar* units = text.data();
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        switch (units[i].unicode()) {
        case u'\r':
            units[i] = i + 1 < length && units[i + 1] == u'\n' ? QChar(0x2060)
                                                               : QChar(QChar::LineSeparator);
            break;
        case u'\n':
        case 0x000B:
        case 0x000C:
        case 0x0085:
        case 0x2029:
            units[i] = QChar(QChar::LineSeparator);
            break;
        default:
            break;
        }
    }
}

// The upper-cased copy, one code point for one (a code point whose capital takes a different
// number of units stays as it is), and the ranges where it differs: the lower-case letters.
QString upperCased(const QString& text, QList<QTextLayout::FormatRange>& lowerRanges,
                   const QFont& font) {
    QString upper = text;
    QChar* units = upper.data();
    const qsizetype length = upper.size();
    QTextCharFormat small;
    small.setFontPointSize(font.pointSizeF() * kSmallCapsScale);
    for (qsizetype i = 0; i < length;) {
        char32_t codePoint = units[i].unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(codePoint) && i + 1 < length && units[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(units[i], units[i + 1]);
            width = 2;
        }
        const char32_t capital = QChar::toUpper(codePoint);
        if (capital != codePoint && (capital > 0xFFFF ? 2 : 1) == width) {
            if (width == 2) {
                units[i] = QChar(QChar::highSurrogate(capital));
                units[i + 1] = QChar(QChar::lowSurrogate(capital));
            } else {
                units[i] = QChar(capital);
            }
            if (!lowerRanges.isEmpty() &&
                lowerRanges.back().start + lowerRanges.back().length == int(i))
                lowerRanges.back().length += int(width);
            else
                lowerRanges.append({int(i), int(width), small});
        }
        i += width;
    }
    return upper;
}

// The text ready for layout: UTF-16 with marked breaks, upper-cased for small capitals.
struct PreparedText {
    QString text;
    QList<QTextLayout::FormatRange> formats;
};

PreparedText prepare(std::string_view text, const TGlimraD2DFont& font) {
    PreparedText prepared;
    prepared.text = ToUtf16(text);
    markLineBreaks(prepared.text);
    if (font.SmallCaps)
        prepared.text = upperCased(prepared.text, prepared.formats, font.Format);
    return prepared;
}

void setUp(QTextLayout& layout, const PreparedText& prepared, QTextOption::WrapMode wrap,
           bool rightToLeft) {
    QTextOption option;
    option.setWrapMode(wrap);
    option.setTextDirection(rightToLeft ? ::Qt::RightToLeft : ::Qt::LeftToRight);
    option.setAlignment(::Qt::AlignLeft | ::Qt::AlignAbsolute);
    layout.setTextOption(option);
    if (!prepared.formats.isEmpty())
        layout.setFormats(prepared.formats);
}

// Lines at the width, each baseline lineHeight below the one before, the first at ascent.
void layOutUniform(QTextLayout& layout, float width, float lineHeight, float ascent) {
    layout.beginLayout();
    for (int index = 0;; ++index) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, index * double(lineHeight) + ascent - line.ascent()));
    }
    layout.endLayout();
}

void drawLayout(QPainter& painter, std::string_view text, const TGlimraD2DFont& font,
                const QColor& color, float x, float top, float lineHeight, float ascent,
                bool rightToLeft) {
    if (text.empty() || !std::isfinite(x) || !std::isfinite(top))
        return;
    const PreparedText prepared = prepare(text, font);
    QTextLayout layout(prepared.text, font.Format);
    layout.setCacheEnabled(true);
    setUp(layout, prepared, QTextOption::NoWrap, rightToLeft);
    layOutUniform(layout, 1000000, lineHeight, ascent);
    painter.save();
    painter.setPen(color);
    layout.draw(&painter, QPointF(x, top));
    painter.restore();
}

// Whether the unit and a space beside it, in either order, advance as much as each alone: then
// a run cut there measures the same alone as inside the longer text.
bool addsUpBesideSpace(const TGlimraD2DFont& font, char16_t unit) {
    constexpr char16_t kMarks = 0x300; // combining marks join their base
    if (unit >= kMarks)
        return false;
    std::vector<uint8_t>& known = font.SpacePairs;
    if (known.empty())
        known.assign(kMarks, 0);
    if (known[unit] == 0) {
        const QString space{QChar(u' ')};
        const QString alone{QChar(unit)};
        const qreal both = font.Measure.horizontalAdvance(space) +
                           font.Measure.horizontalAdvance(alone);
        const bool adds = font.Measure.horizontalAdvance(alone + space) == both &&
                          font.Measure.horizontalAdvance(space + alone) == both;
        known[unit] = adds ? 1 : 2;
    }
    return known[unit] == 1;
}

// Only units whose layout is one glyph run left to right, and no break shows a glyph.
bool plainLatin(const QString& text) {
    for (const QChar unit : text) {
        const char16_t c = unit.unicode();
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || c >= 0x370)
            return false;
    }
    return true;
}

// The line's width without trailing spaces, as the text alone measures, or -1 (see
// GetMeasuredLineEnds). The layout holds text from windowStart to windowEnd.
float measuredWidth(const QTextLine& line, const QString& text, qsizetype windowStart,
                    qsizetype windowEnd, const TGlimraD2DFont& font) {
    const qsizetype start = windowStart + line.textStart();
    qsizetype end = start + line.textLength();
    while (end > start && text[end - 1].unicode() < 33)
        --end;
    if (end == start)
        return 0;
    // The units on both sides of a cut between left and left + 1.
    const auto cutAddsUp = [&](qsizetype left) {
        const char16_t a = text[left].unicode(), b = text[left + 1].unicode();
        return (a == u' ' && addsUpBesideSpace(font, b)) ||
               (b == u' ' && addsUpBesideSpace(font, a));
    };
    if ((start > windowStart && !cutAddsUp(start - 1)) || (end < windowEnd && !cutAddsUp(end - 1)))
        return -1;
    return float(line.cursorToX(int(end - windowStart)) - line.cursorToX(int(start - windowStart)));
}

// QTextLayout takes time in proportion to the whole text for each line it makes, so long texts
// are broken in windows: every line of a window but its last is final (a line ends before the
// text that decides the next break), and the next window starts where that last line did. A
// window holding less than two lines grows until it does or reaches the end. With widths, each
// line's measured width is added (see measuredWidth).
std::vector<int> lineLengths(const PreparedText& prepared, const QFont& font, float width,
                             bool rightToLeft, const TGlimraD2DFont* measure = nullptr,
                             std::vector<float>* widths = nullptr) {
    constexpr qsizetype kWindowUnits = 2048;
    const QString& text = prepared.text;
    std::vector<int> lengths;
    qsizetype start = 0;
    qsizetype window = kWindowUnits;
    while (true) {
        qsizetype end = std::min(text.size(), start + window);
        if (end < text.size() && text[end].isLowSurrogate())
            --end;
        const bool reachesEnd = end == text.size();
        QTextLayout layout(text.mid(start, end - start), font);
        setUp(layout, PreparedText(), QTextOption::WrapAtWordBoundaryOrAnywhere, rightToLeft);
        // Measuring the lines afterwards reads the glyphs the layout made.
        layout.setCacheEnabled(widths != nullptr);
        std::vector<int> made;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            made.push_back(line.textLength());
        }
        layout.endLayout();
        if (!reachesEnd) {
            if (made.size() < 2 || made.front() <= 0) {
                window *= 2;
                continue;
            }
            made.pop_back();
        }
        const qsizetype windowStart = start;
        for (size_t k = 0; k < made.size(); ++k) {
            if (widths && measure)
                widths->push_back(
                    measuredWidth(layout.lineAt(int(k)), text, windowStart, end, *measure));
            lengths.push_back(made[k]);
            start += made[k];
        }
        if (reachesEnd)
            return lengths;
        window = kWindowUnits;
    }
}

bool validFontSize(float size) {
    return std::isfinite(size) && size > 0;
}

// TrueType and OpenType data (not collections, not WOFF) whose table directory fits the data
// and whose tables lie inside it. Other data is left to Qt.
bool sfntTablesInside(const uint8_t* data, size_t size) {
    if (size < 4)
        return false;
    const uint32_t tag = uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 |
                         uint32_t(data[2]) << 8 | data[3];
    if (tag != 0x00010000 && tag != 0x4F54544F /* OTTO */ && tag != 0x74727565 /* true */)
        return true;
    if (size < 12)
        return false;
    const size_t tables = size_t(data[4]) << 8 | data[5];
    if (tables == 0 || tables > (size - 12) / 16)
        return false;
    for (size_t i = 0; i < tables; ++i) {
        const uint8_t* record = data + 12 + i * 16;
        const uint64_t offset = uint64_t(record[8]) << 24 | uint64_t(record[9]) << 16 |
                                uint64_t(record[10]) << 8 | record[11];
        const uint64_t length = uint64_t(record[12]) << 24 | uint64_t(record[13]) << 16 |
                                uint64_t(record[14]) << 8 | record[15];
        if (offset > size || length > size - offset)
            return false;
    }
    return true;
}

} // namespace

QString SubstituteFace(std::string_view face) {
    for (const FaceSubstitute& substitute : kFaceSubstitutes)
        if (equalsIgnoringAsciiCase(face, substitute.face))
            return QString::fromLatin1(substitute.installed);
    return ToUtf16(face);
}

bool FaceExists(std::string_view face) {
    return !face.empty() && QFontDatabase::hasFamily(SubstituteFace(face));
}

int32_t MapWeight(int32_t weight) {
    return std::clamp(weight, 1, 950);
}

std::unique_ptr<TGlimraD2DFont> CreateFont(const TGlimraFontDescription& description,
                                           TGlimraFontMetrics& metrics) {
    metrics = {};
    const float size = description.Size;
    if (!validFontSize(size))
        return nullptr;
    const std::string family = Glimra::FontDescription::ResolveFontFamily(
        description.Family, [](const std::string& face) { return FaceExists(face); });
    QFont format(SubstituteFace(family));
    format.setWeight(QFont::Weight(MapWeight(description.Weight)));
    format.setItalic(description.Style == 1);
    format.setStretch(QFont::Unstretched);
    format.setHintingPreference(QFont::PreferNoHinting);
    format.setPointSizeF(double(size) * 0.75);
    auto font = std::make_unique<TGlimraD2DFont>(format);
    font->DecorationLine = description.DecorationLine;
    font->SmallCaps = description.Variant == 1;

    // The face's design metrics, read at one pixel per design unit.
    TGlimraFontMetrics& m = font->Metrics;
    QRawFont raw = QRawFont::fromFont(format);
    const double unitsPerEm = raw.isValid() ? raw.unitsPerEm() : 0;
    if (unitsPerEm > 0) {
        raw.setPixelSize(unitsPerEm);
        const double k = size / unitsPerEm;
        m.Ascent = float(raw.ascent() * k);
        m.Descent = float(raw.descent() * k);
        m.LineHeight = float((raw.ascent() + raw.descent() + raw.leading()) * k);
        m.XHeight = float(raw.xHeight() * k);
    } else {
        m.LineHeight = 1.2f * size;
        m.Ascent = 0.8f * size;
        m.Descent = m.LineHeight - m.Ascent;
        m.XHeight = 0.5f * size;
    }
    m.FontSize = size;
    m.ChWidth = 0.6f * size;
    m.Valid = true;
    m.DeriveShifts();
    metrics = m;
    return font;
}

QString ToUtf16(std::string_view text) {
    // Never more units than bytes.
    QString out(qsizetype(text.size()), ::Qt::Uninitialized);
    char16_t* units = reinterpret_cast<char16_t*>(out.data());
    qsizetype count = 0;
    size_t position = 1;
    while (position <= text.size()) {
        const auto byte = uint8_t(text[position - 1]);
        if (byte < 0x80) {
            units[count++] = byte;
            ++position;
            continue;
        }
        const uint32_t codePoint = Glimra::Utf8::DecodeCodePoint(text, position);
        if (codePoint > 0xFFFF) {
            units[count++] = QChar::highSurrogate(codePoint);
            units[count++] = QChar::lowSurrogate(codePoint);
        } else {
            units[count++] = char16_t(codePoint);
        }
    }
    out.truncate(count);
    return out;
}

float MeasureText(std::string_view text, const TGlimraD2DFont& font) {
    if (text.empty())
        return 0;
    const PreparedText prepared = prepare(text, font);
    // QFontMetricsF cuts the text at U+009C (its separator of length variants).
    if (!font.SmallCaps && !prepared.text.contains(QChar(0x9C)))
        return float(font.Measure.horizontalAdvance(prepared.text));
    QTextLayout layout(prepared.text, font.Format);
    setUp(layout, prepared, QTextOption::NoWrap, false);
    float width = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(kMaxLayoutWidth);
        width = std::max(width, float(line.horizontalAdvance()));
    }
    layout.endLayout();
    return width;
}

bool GetLineEnds(std::string_view text, const TGlimraD2DFont& font, float width, bool rightToLeft,
                 std::vector<int32_t>& ends) {
    ends.clear();
    if (font.SmallCaps || !(width >= 0))
        return false;
    const PreparedText prepared = prepare(text, font);
    const std::vector<int> lengths =
        lineLengths(prepared, font.Format, std::min(width, kMaxLayoutWidth), rightToLeft);
    if (lengths.empty())
        return false;
    ends.reserve(lengths.size());
    size_t position = 1;
    for (int length : lengths) {
        position = Glimra::Utf8::AdvanceUtf16Units(text, position, length);
        ends.push_back(int32_t(position - 1));
    }
    return true;
}

bool GetMeasuredLineEnds(std::string_view text, const TGlimraD2DFont& font, float width,
                         std::vector<int32_t>& ends, std::vector<float>& widths) {
    ends.clear();
    widths.clear();
    if (font.SmallCaps || !(width >= 0))
        return false;
    const PreparedText prepared = prepare(text, font);
    if (!plainLatin(prepared.text))
        return false;
    const std::vector<int> lengths = lineLengths(prepared, font.Format,
                                                 std::min(width, kMaxLayoutWidth), false, &font,
                                                 &widths);
    if (lengths.empty() || widths.size() != lengths.size()) {
        widths.clear();
        return false;
    }
    ends.reserve(lengths.size());
    size_t position = 1;
    for (int length : lengths) {
        position = Glimra::Utf8::AdvanceUtf16Units(text, position, length);
        ends.push_back(int32_t(position - 1));
    }
    return true;
}

void DrawText(QPainter& painter, std::string_view text, const TGlimraD2DFont& font,
              const QColor& color, float x, float y) {
    drawLayout(painter, text, font, color, x, y, font.Metrics.LineHeight, font.Metrics.Ascent,
               false);
}

bool DrawTextRun(QPainter& painter, std::string_view text, const TGlimraD2DFont& font,
                 const QColor& color, float x, float y, bool rightToLeft) {
    if (font.SmallCaps)
        return false;
    drawLayout(painter, text, font, color, x, y, font.Metrics.LineHeight, font.Metrics.Ascent,
               rightToLeft);
    return true;
}

void DrawTextOnBaseline(QPainter& painter, std::string_view text, const TGlimraD2DFont& font,
                        const TGlimraFontMetrics& metrics, const QColor& color, float x,
                        float baselineY) {
    drawLayout(painter, text, font, color, x, baselineY - metrics.Ascent, metrics.LineHeight,
               metrics.Ascent, false);
}

bool StrokeText(QPainter& painter, std::string_view text, const TGlimraD2DFont& font,
                const QColor& color, float width, float x, float baselineY) {
    if (!(width > 0) || text.empty() || font.Format.family().size() > 255 ||
        !std::isfinite(x) || !std::isfinite(baselineY))
        return false;
    const QRawFont raw = QRawFont::fromFont(font.Format);
    if (!raw.isValid())
        return false;
    const QList<quint32> glyphs = raw.glyphIndexesForString(ToUtf16(text));
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    QPainterPath outline;
    QPointF pen(x, baselineY);
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        outline.addPath(raw.pathForGlyph(glyphs[i]).translated(pen));
        if (i < advances.size())
            pen += advances[i];
    }
    if (outline.isEmpty())
        return false;
    painter.save();
    painter.strokePath(outline, QPen(QBrush(color), width, ::Qt::SolidLine, ::Qt::FlatCap,
                                     ::Qt::MiterJoin));
    painter.restore();
    return true;
}

bool AddFontData(const void* data, int32_t size, void*& handle) {
    handle = nullptr;
    if (!data || size <= 0 ||
        !sfntTablesInside(static_cast<const uint8_t*>(data), size_t(size)))
        return false;
    const int id = QFontDatabase::addApplicationFontFromData(
        QByteArray(static_cast<const char*>(data), size));
    if (id < 0)
        return false;
    if (QFontDatabase::applicationFontFamilies(id).isEmpty()) {
        QFontDatabase::removeApplicationFont(id);
        return false;
    }
    handle = reinterpret_cast<void*>(intptr_t(id) + 1);
    return true;
}

void RemoveFontData(void* handle) {
    if (handle)
        QFontDatabase::removeApplicationFont(int(reinterpret_cast<intptr_t>(handle) - 1));
}

float PtToPx(float points) {
    return std::trunc(points * 96 / 72);
}

} // namespace Glimra::Canvas::Qt::TextLayout
