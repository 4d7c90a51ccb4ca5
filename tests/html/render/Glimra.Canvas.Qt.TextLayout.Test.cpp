// Fonts and text of the Qt canvas on DejaVu, offscreen.
#include "Glimra.Canvas.Qt.TextLayout.h"

#include "Glimra.Utf8.h"
#include "CanvasQtTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace TextLayout = Glimra::Canvas::Qt::TextLayout;

namespace {

// Read by FontsFromMemory, which first requires that the file exists.
const char* const kSerifBold = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";

// Calls the TextLayout functions directly with a QPainter on a QImage, without a canvas or frame.
// Face names and proportions in the expectations are those of DejaVu, so SetUp requires that
// family.
class GlimraCanvasQtTextGui : public ::testing::Test {
protected:
    void SetUp() override {
        CanvasQtTest::EnsureApplication();
        // Comes after EnsureApplication, since QFontDatabase needs a running QGuiApplication.
        VELMORA_REQUIRE_PACKAGE(QFontDatabase::hasFamily("DejaVu Sans"),
                                "fonts-dejavu-core is not installed");
    }

    // The caller owns the font. Several tables below hold references to it, so the pointer has to
    // outlive them. The separate metrics are dropped, as the font carries its own in Metrics.
    static std::unique_ptr<TGlimraD2DFont> font(const std::string& family, float size = 16,
                                                uint8_t variant = 0, int32_t weight = 400) {
        TGlimraFontDescription description;
        description.Family = family;
        description.Size = size;
        description.Variant = variant;
        description.Weight = weight;
        TGlimraFontMetrics metrics;
        return TextLayout::CreateFont(description, metrics);
    }
};

// The opaque white background is what inkOf compares against; anything painted in another colour
// counts as ink.
QImage whiteImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Columns and rows of the pixels that are not white.
struct Ink {
    // The bounds are inclusive and stay -1 while no ink is found. inkOf sets all four at the first
    // inked pixel, so any() needs to look at one only.
    int left = -1, right = -1, top = -1, bottom = -1;
    bool any() const { return left >= 0; }
};

// Rows are visited from top to bottom, so the first inked row is the top and the latest one the
// bottom. Columns restart in every row and therefore need a real minimum and maximum.
Ink inkOf(const QImage& image) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 255, 255))
                continue;
            if (!ink.any() || x < ink.left)
                ink.left = x;
            if (x > ink.right)
                ink.right = x;
            if (ink.top < 0)
                ink.top = y;
            ink.bottom = y;
        }
    return ink;
}

// The byte offsets where a code point of the text ends, as Glimra::Utf8 decodes it.
std::set<int32_t> sequenceEnds(const std::string& text) {
    // Offset 0 is a valid end as well: an empty text has one line that ends there.
    std::set<int32_t> ends{0};
    // The position counts from 1 and DecodeCodePoint moves it past the code point, which is what
    // ends the loop. For a two-byte letter it goes from 1 to 3, and the end stored is 2.
    for (size_t position = 1; position <= text.size();) {
        Glimra::Utf8::DecodeCodePoint(text, position);
        ends.insert(int32_t(position - 1));
    }
    return ends;
}

// Each width is measured from a piece of text instead of being written in pixels, so the cases do
// not depend on the exact advances of the font.
TEST_F(GlimraCanvasQtTextGui, LineEndsAreBytePositions) {
    const auto sans = font("sans-serif");
    const std::string emoji = "\xF0\x9F\x98\x80"; // U+1F600
    const struct {
        const char* name;
        std::string text;
        std::string fits; // the width is the width of this text
        // Offsets count UTF-8 bytes, not UTF-16 units: an emoji of four bytes and a space end at
        // 5, though they are three units. CR LF is a single break, so "a\r\nb\nc\rd" gives 3, 5, 7
        // and 8.
        std::vector<int32_t> ends;
    } cases[] = {
        {"two words, the first with its space", "ab cd", "ab ", {3, 5}},
        {"the whole text fits", "ab cd", "ab cd", {5}},
        {"a code point above U+FFFF ends a line", emoji + " " + emoji, emoji + " ", {5, 9}},
        {"CR LF, LF and a lone CR break", "a\r\nb\nc\rd", "abcdefgh", {3, 5, 7, 8}},
        {"invalid bytes count as one U+FFFD each", "\xFF\xFE" "ab cd", "\xFF\xFE" "ab ", {5, 7}},
        {"no text is one empty line", "", "a", {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stale 99 must be gone afterwards: the call replaces the contents and does not
        // append.
        std::vector<int32_t> ends = {99};
        ASSERT_TRUE(TextLayout::GetLineEnds(c.text, *sans,
                                            TextLayout::MeasureText(c.fits, *sans), false, ends));
        EXPECT_EQ(ends, c.ends);
    }
}

// No text here has a space, so at a width of 20 every break falls inside a word. Such a break may
// not split a multi-byte sequence.
TEST_F(GlimraCanvasQtTextGui, LongWordsBreakInsideAndLineEndsKeepSequences) {
    const auto sans = font("sans-serif");
    const struct {
        const char* name;
        std::string text;
        bool rightToLeft;
    } cases[] = {
        {"a long Latin word", "abcdefghijklmnopqrstuvwxyz", false},
        {"a long Hebrew word right to left",
         "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\xD7\xA9\xD7\x9C", true},
        {"two-byte letters", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6",
         false},
        {"emoji only", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81\xF0\x9F\x98\x82\xF0\x9F\x98\x83", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> ends;
        ASSERT_TRUE(TextLayout::GetLineEnds(c.text, *sans, 20, c.rightToLeft, ends));
        ASSERT_GT(ends.size(), 1u);
        EXPECT_EQ(ends.back(), int32_t(c.text.size()));
        const std::set<int32_t> boundaries = sequenceEnds(c.text);
        int32_t previous = 0;
        for (int32_t end : ends) {
            // Strictly rising ends mean that every line takes at least one code point, even where
            // the box is very narrow.
            EXPECT_GT(end, previous);
            // With two-byte letters, for example, an odd offset would lie in the middle of a
            // sequence and is not in the set.
            EXPECT_TRUE(boundaries.count(end)) << end;
            previous = end;
        }
    }
}

TEST_F(GlimraCanvasQtTextGui, RefusedLineBreaking) {
    const auto sans = font("sans-serif");
    const auto smallCaps = font("sans-serif", 16, 1);
    const struct {
        const char* name;
        // Refers to the fonts owned by the pointers above, which live until the test ends.
        const TGlimraD2DFont& font;
        float width;
    } cases[] = {
        {"small capitals", *smallCaps, 100},
        {"a NaN width", *sans, std::numeric_limits<float>::quiet_NaN()},
        {"a negative width", *sans, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts non-empty to show that a refusal clears the vector.
        std::vector<int32_t> ends = {1};
        EXPECT_FALSE(TextLayout::GetLineEnds("ab cd", c.font, c.width, false, ends));
        EXPECT_TRUE(ends.empty());
    }
}

TEST_F(GlimraCanvasQtTextGui, MeasuringKeepsTrailingSpacesAndSmallCapitals) {
    const auto sans = font("sans-serif");
    EXPECT_GT(TextLayout::MeasureText("a ", *sans), TextLayout::MeasureText("a", *sans));
    EXPECT_EQ(TextLayout::MeasureText("", *sans), 0.0f);
    // U+009C would cut QFontMetricsF's measure short.
    EXPECT_GT(TextLayout::MeasureText("a\xC2\x9C" "bcdef", *sans),
              TextLayout::MeasureText("abcdef", *sans) - 0.5f);

    // Small caps: capitals as they are, lower-case letters as capitals at 0.8 x size.
    const auto smallCaps = font("sans-serif", 20, 1);
    const auto full = font("sans-serif", 20);
    const auto reduced = font("sans-serif", 16);
    // The size of 20 times 0.8 is 16, so "Hello" should be as wide as "H" at 20 plus "ELLO" at 16.
    const float expected =
        TextLayout::MeasureText("H", *full) + TextLayout::MeasureText("ELLO", *reduced);
    EXPECT_NEAR(TextLayout::MeasureText("Hello", *smallCaps), expected, 0.5f);
    // Without lower-case letters nothing is reduced, hence the much tighter tolerance.
    EXPECT_NEAR(TextLayout::MeasureText("HELLO", *smallCaps),
                TextLayout::MeasureText("HELLO", *full), 0.01f);
}

// Family lists are tried in order, with or without quotes, and a list without a known name ends at
// DejaVu Sans.
TEST_F(GlimraCanvasQtTextGui, FontsFromDescriptions) {
    const struct {
        const char* name;
        std::string family;
        int32_t weight;
        const char* face;
        // The weight the format ends up with: 0 comes back as 1 and 1000 as 950, while 400 and 700
        // pass unchanged.
        int32_t qtWeight;
    } cases[] = {
        {"unknown families", "NoSuchFont, 'Other Missing'", 400, "DejaVu Sans", 400},
        {"sans-serif", "sans-serif", 400, "DejaVu Sans", 400},
        {"Segoe UI", "\"Segoe UI\"", 700, "DejaVu Sans", 700},
        {"Arial", "Arial", 400, "DejaVu Sans", 400},
        {"monospace", "monospace", 400, "DejaVu Sans Mono", 400},
        {"serif after a missing face", "Missing, serif", 400, "DejaVu Serif", 400},
        {"weight 0", "sans-serif", 0, "DejaVu Sans", 1},
        {"weight 1000", "sans-serif", 1000, "DejaVu Sans", 950},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = font(c.family, 16, 0, c.weight);
        ASSERT_NE(made, nullptr);
        // The format names the face that was chosen, not the family that was asked for.
        EXPECT_EQ(made->Format.family().toStdString(), c.face);
        EXPECT_EQ(made->Format.weight(), c.qtWeight);
    }
    TGlimraFontDescription description;
    description.Family = "sans-serif";
    // A size must be finite and above zero; otherwise there is no font at all.
    for (float size : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(size);
        description.Size = size;
        TGlimraFontMetrics metrics;
        // Set beforehand, so the check below proves that a refusal resets the flag.
        metrics.Valid = true;
        EXPECT_EQ(TextLayout::CreateFont(description, metrics), nullptr);
        EXPECT_FALSE(metrics.Valid);
    }
    EXPECT_EQ(TextLayout::PtToPx(9), 12.0f);
    // 10 * 96 / 72 is 13.33, so the result is rounded to whole pixels.
    EXPECT_EQ(TextLayout::PtToPx(10), 13.0f);
}

// Makes the same face at 16 and 32 and compares the two sets of metrics. Rounding to whole pixels
// at either size would break the exact doubling checked at the end.
TEST_F(GlimraCanvasQtTextGui, MetricsComeFromDesignUnits) {
    TGlimraFontDescription description;
    description.Family = "sans-serif";
    description.Size = 16;
    TGlimraFontMetrics small, large;
    ASSERT_NE(TextLayout::CreateFont(description, small), nullptr);
    description.Size = 32;
    ASSERT_NE(TextLayout::CreateFont(description, large), nullptr);
    EXPECT_TRUE(small.Valid);
    EXPECT_EQ(small.FontSize, 16.0f);
    // 9.6 is 0.6 of the size 16.
    EXPECT_FLOAT_EQ(small.ChWidth, 9.6f);
    EXPECT_FLOAT_EQ(small.SubShift, 0.25f * small.Ascent);
    EXPECT_FLOAT_EQ(small.SuperShift, 0.35f * small.Ascent);
    EXPECT_GT(small.Ascent, 0.7f * 16);
    EXPECT_LT(small.Ascent, 16.0f);
    EXPECT_GT(small.Descent, 0.0f);
    // The line height may hold a gap on top of ascent and descent, so it is only bounded from
    // below.
    EXPECT_GE(small.LineHeight, small.Ascent + small.Descent);
    EXPECT_GT(small.XHeight, 0.4f * 16);
    // Unhinted design metrics scale exactly with the size.
    EXPECT_FLOAT_EQ(large.Ascent, 2 * small.Ascent);
    EXPECT_FLOAT_EQ(large.Descent, 2 * small.Descent);
    EXPECT_FLOAT_EQ(large.LineHeight, 2 * small.LineHeight);
    EXPECT_FLOAT_EQ(large.XHeight, 2 * small.XHeight);
}

// The x passed in is the left edge of the run in both directions; right-to-left text does not
// extend leftwards from it.
TEST_F(GlimraCanvasQtTextGui, RunsStartAtXInBothDirections) {
    const auto sans = font("sans-serif", 20);
    const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"; // shalom
    for (bool rightToLeft : {false, true}) {
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        QImage image = whiteImage(200, 40);
        {
            // The painter lives in its own block so that painting has ended before the pixels are
            // read.
            QPainter painter(&image);
            ASSERT_TRUE(TextLayout::DrawTextRun(painter, hebrew, *sans, Qt::black, 50, 5,
                                                rightToLeft));
        }
        const Ink ink = inkOf(image);
        ASSERT_TRUE(ink.any());
        // The first glyph may begin up to three pixels after x because of its side bearing, but
        // never before it.
        EXPECT_GE(ink.left, 50);
        EXPECT_LE(ink.left, 53);
        // One extra pixel makes up for the measured width being cut to an integer.
        EXPECT_LE(ink.right, 50 + int(TextLayout::MeasureText(hebrew, *sans)) + 1);
    }
    const auto smallCaps = font("sans-serif", 20, 1);
    QImage image = whiteImage(10, 10);
    QPainter painter(&image);
    // A run in small capitals is refused here; the canvas draws such a run as plain text instead.
    EXPECT_FALSE(TextLayout::DrawTextRun(painter, "a", *smallCaps, Qt::black, 0, 0, false));
}

TEST_F(GlimraCanvasQtTextGui, TextSitsOnItsBaseline) {
    const auto sans = font("sans-serif", 20);
    const TGlimraFontMetrics& metrics = sans->Metrics;
    const struct {
        const char* name;
        // Chooses the function and with it the meaning of y. DrawText takes the top of the line,
        // so the baseline lies one ascent below y; DrawTextOnBaseline takes the baseline itself.
        bool onBaseline;
        float y;
        int baseline;
    } cases[] = {
        {"from the top-left corner", false, 10, int(std::lround(10 + metrics.Ascent))},
        {"on the baseline", true, 40, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = whiteImage(100, 80);
        {
            QPainter painter(&image);
            if (c.onBaseline)
                TextLayout::DrawTextOnBaseline(painter, "HH", *sans, metrics, Qt::black, 5, c.y);
            else
                TextLayout::DrawText(painter, "HH", *sans, Qt::black, 5, c.y);
        }
        const Ink ink = inkOf(image);
        ASSERT_TRUE(ink.any());
        // "H" has no descender, so its last inked row lies directly above the baseline; adding 1
        // gives the baseline.
        EXPECT_NEAR(ink.bottom + 1, c.baseline, 1);
        // A capital reaches about 0.73 em above the baseline in DejaVu Sans.
        EXPECT_NEAR(c.baseline - ink.top, 0.73 * 20, 1.5);
        EXPECT_GE(ink.left, 5);
    }
    // A second line follows one line height below.
    QImage image = whiteImage(100, 80);
    {
        QPainter painter(&image);
        // The leading line feed leaves the first line empty, so all ink belongs to the second.
        // With y at 0 its baseline is LineHeight + Ascent.
        TextLayout::DrawText(painter, "\nHH", *sans, Qt::black, 5, 0);
    }
    EXPECT_NEAR(inkOf(image).bottom + 1, metrics.LineHeight + metrics.Ascent, 1);
}

TEST_F(GlimraCanvasQtTextGui, StrokedOutlinesLeaveTheCounterEmpty) {
    const auto sans = font("sans-serif", 60);
    QImage image = whiteImage(120, 90);
    {
        QPainter painter(&image);
        ASSERT_TRUE(TextLayout::StrokeText(painter, "O", *sans, Qt::black, 1, 10, 70));
        // A stroke width of zero or NaN and an empty text are refused.
        EXPECT_FALSE(TextLayout::StrokeText(painter, "O", *sans, Qt::black, 0, 10, 70));
        EXPECT_FALSE(TextLayout::StrokeText(painter, "O", *sans, Qt::black,
                                            std::numeric_limits<float>::quiet_NaN(), 10, 70));
        EXPECT_FALSE(TextLayout::StrokeText(painter, "", *sans, Qt::black, 1, 10, 70));
    }
    const Ink ink = inkOf(image);
    ASSERT_TRUE(ink.any());
    // A round letter reaches slightly below the baseline, and half of the stroke lies outside the
    // outline.
    EXPECT_NEAR(ink.bottom + 1, 70, 2);
    // Inside the ring and inside the stroke of a filled "O" (its thick side) stays white.
    const int middleY = (ink.top + ink.bottom) / 2;
    EXPECT_EQ(image.pixel((ink.left + ink.right) / 2, middleY), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(ink.left + 4, middleY), qRgb(255, 255, 255));
    // Shows that the middle row does cross the outline, without which the two white pixels above
    // would prove little.
    EXPECT_NE(image.pixel(ink.left, middleY), qRgb(255, 255, 255));
}

// Opened in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string.
std::string fileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Goes through the whole life of a font from memory: add, find by family, draw, remove. Data that
// is no complete font follows, and must be refused.
TEST_F(GlimraCanvasQtTextGui, FontsFromMemory) {
    VELMORA_REQUIRE_PACKAGE(std::filesystem::exists(kSerifBold),
                            "fonts-dejavu-core has no DejaVuSerif-Bold.ttf");
    const std::string bytes = fileBytes(kSerifBold);
    void* handle = nullptr;
    ASSERT_TRUE(TextLayout::AddFontData(bytes.data(), int32_t(bytes.size()), handle));
    ASSERT_NE(handle, nullptr);
    // The handle is the Qt font id plus one, so that id 0 does not turn into a null pointer.
    const int id = int(reinterpret_cast<intptr_t>(handle) - 1);
    EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id).contains("DejaVu Serif"));

    const auto bold = font("'DejaVu Serif'", 24, 0, 700);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->Format.family().toStdString(), "DejaVu Serif");
    QImage image = whiteImage(80, 40);
    {
        QPainter painter(&image);
        TextLayout::DrawText(painter, "Ag", *bold, Qt::black, 2, 2);
    }
    EXPECT_TRUE(inkOf(image).any());

    TextLayout::RemoveFontData(handle);
    // Once the font is removed, its id no longer names any family.
    EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id).isEmpty());
    // A null handle is accepted and the call simply returns.
    TextLayout::RemoveFontData(nullptr);

    // The fixed seed gives the same noise in every run.
    std::mt19937 random(37);
    std::string noise(4096, '\0');
    for (char& c : noise)
        c = char(random());
    // A TrueType file starts with a 12-byte header and 16 bytes per table record. 64 bytes
    // therefore hold the header, three records and part of a fourth, but no table data.
    std::string badDirectory = bytes.substr(0, 64);
    const struct {
        const char* name;
        // The bare tag needs its length spelled out, as it begins with a NUL at which a plain
        // literal would end.
        std::string data;
    } refused[] = {
        {"the first half", bytes.substr(0, bytes.size() / 2)},
        {"the table directory only", badDirectory},
        {"random bytes", noise},
        {"a TrueType tag alone", std::string("\0\1\0\0", 4)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // Starts as a non-null address, so the null found afterwards was written by the call.
        void* refusedHandle = &handle;
        EXPECT_FALSE(TextLayout::AddFontData(c.data.data(), int32_t(c.data.size()), refusedHandle));
        EXPECT_EQ(refusedHandle, nullptr);
    }
    void* none = &handle;
    // Null data is refused even with a positive length.
    EXPECT_FALSE(TextLayout::AddFontData(nullptr, 10, none));
    EXPECT_EQ(none, nullptr);
}

// A colour emoji face draws in colour. The face is named: which face the platform falls back
// to for an emoji is its own choice (DejaVu Sans, say, has monochrome ones).
TEST_F(GlimraCanvasQtTextGui, ColourEmojiDrawInColour) {
    if (!QFontDatabase::hasFamily("Noto Color Emoji"))
        GTEST_SKIP() << "fonts-noto-color-emoji is not installed";
    const auto emoji = font("Noto Color Emoji", 32);
    QImage image = whiteImage(60, 60);
    {
        QPainter painter(&image);
        TextLayout::DrawText(painter, "\xF0\x9F\x98\x80", *emoji, Qt::black, 5, 5);
    }
    bool coloured = false;
    for (int y = 0; y < image.height() && !coloured; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Black text blended onto white gives greys, whose three channels are equal. Channels
            // that differ must come from the colours of the glyph itself.
            if (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel)) {
                coloured = true;
                break;
            }
        }
    EXPECT_TRUE(coloured);
}

// Checks results for measuring and line breaking only. The drawing calls just have to return,
// whatever the text holds.
TEST_F(GlimraCanvasQtTextGui, HostileTextsMeasureAndDraw) {
    const auto sans = font("sans-serif", 12);
    std::mt19937 random(5);
    std::string mixed;
    // Letters, spaces, bidi overrides and isolates, NUL, stray and cut sequences, surrogates.
    const std::string pieces[] = {"a", " ", "\xE2\x80\xAE", "\xE2\x80\xAD", "\xE2\x80\x8F",
                                  std::string("\0", 1), "\xFF", "\xC3", "\xED\xA0\x80",
                                  "\xF0\x9F\x98", "\xD7\xA9", "\r", "\n", "\xE2\x81\xA6"};
    // Picking pieces at random puts cut sequences next to each other and next to letters, so
    // decoding has to recover at many different places.
    for (int i = 0; i < 20000; ++i)
        mixed += pieces[random() % std::size(pieces)];
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"one line of 1 MB", std::string(1 << 20, 'W')},
        {"invalid UTF-8, NUL and bidi controls", mixed},
        {"256 KB of short lines", [] {
             std::string lines;
             // Adds three bytes at a time up to 262144, which makes 87382 short lines.
             while (lines.size() < (256 << 10))
                 lines += "ab\n";
             return lines;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GT(TextLayout::MeasureText(c.text, *sans), 0.0f);
        std::vector<int32_t> ends;
        ASSERT_TRUE(TextLayout::GetLineEnds(c.text, *sans, 300, false, ends));
        // The last line ends at the byte length, so no part of the text is lost, invalid bytes
        // included.
        EXPECT_EQ(ends.back(), int32_t(c.text.size()));
        const std::set<int32_t> boundaries = sequenceEnds(c.text);
        // A fatal check stops at the first bad offset instead of reporting thousands of them.
        for (int32_t end : ends)
            ASSERT_TRUE(boundaries.count(end)) << end;
        QImage image = whiteImage(64, 32);
        QPainter painter(&image);
        TextLayout::DrawText(painter, c.text, *sans, Qt::black, 0, 0);
        TextLayout::DrawTextRun(painter, c.text, *sans, Qt::black, 0, 0, true);
        // Strokes the first 4096 bytes only; the cut may fall inside a sequence, which has to be
        // accepted too.
        TextLayout::StrokeText(painter, c.text.substr(0, 4096), *sans, Qt::black, 1, 0, 20);
    }
}

// The cases form two pairs, 0 with 1 and 2 with 3. Within a pair the ink must agree, as 0.8 of 40
// is the 32 of the reduced font.
TEST_F(GlimraCanvasQtTextGui, SmallCapitalsDrawLowerCaseAsSmallerCapitals) {
    const auto smallCaps = font("sans-serif", 40, 1);
    const auto full = font("sans-serif", 40);
    const auto reduced = font("sans-serif", 32);
    const struct {
        const char* name;
        const TGlimraD2DFont& font;
        const char* text;
    } cases[] = {
        {"small caps of x", *smallCaps, "x"},
        {"X at 0.8 x size", *reduced, "X"},
        {"small caps of X", *smallCaps, "X"},
        {"X at the full size", *full, "X"},
    };
    Ink inks[4];
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        QImage image = whiteImage(80, 80);
        {
            QPainter painter(&image);
            // All four get the metrics of the small-caps font, so their placement does not vary
            // with the metrics of each font.
            TextLayout::DrawTextOnBaseline(painter, cases[i].text, cases[i].font,
                                           smallCaps->Metrics, Qt::black, 10, 60);
        }
        inks[i] = inkOf(image);
        ASSERT_TRUE(inks[i].any());
        EXPECT_NEAR(inks[i].bottom + 1, 60, 1);
    }
    EXPECT_EQ(inks[0].top, inks[1].top);
    EXPECT_EQ(inks[0].right, inks[1].right);
    EXPECT_EQ(inks[2].top, inks[3].top);
    // A capital is about 0.73 em high, so 29 pixels at 40 against 23 at 32. The full one must
    // start at least five rows higher.
    EXPECT_LT(inks[2].top, inks[0].top - 4);
}

// Long texts are broken in windows; the lines must be those of one layout of the whole text.
TEST_F(GlimraCanvasQtTextGui, LongParagraphsBreakAsOneLayout) {
    const auto sans = font("sans-serif", 13);
    std::mt19937 random(11);
    std::string text;
    while (text.size() < 30000) {
        // About one word in ten has 30 to 69 letters, too long for the narrowest box, so breaks
        // inside words occur as well as breaks at spaces.
        const size_t length = random() % 10 == 0 ? 30 + random() % 40 : 1 + random() % 9;
        for (size_t i = 0; i < length; ++i)
            text += random() % 7 == 0 ? "\xC3\xA9" : std::string(1, char('a' + random() % 26));
        text += random() % 50 == 0 ? "\n" : " ";
    }
    QString utf16 = TextLayout::ToUtf16(text);
    // QTextLayout breaks lines at U+2028 and not at a line feed. The replacement is one unit for
    // one unit, so the lengths counted below still fit the original text.
    utf16.replace(QChar('\n'), QChar(QChar::LineSeparator));
    for (float width : {40.0f, 333.0f, 5000.0f}) {
        SCOPED_TRACE(width);
        QTextLayout layout(utf16, sans->Format);
        QTextOption option;
        // Must match the wrapping that GetLineEnds does: at word boundaries first, and inside a
        // word that is too wide.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        std::vector<int32_t> expected;
        size_t position = 1;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The line is laid out when its width is set, so textLength may be read only after
            // this.
            line.setLineWidth(width);
            // textLength counts UTF-16 units, while the ends are bytes. An accented letter and a
            // space are two units but three bytes: the position, counted from 1, goes to 4 and the
            // end is 3.
            position = Glimra::Utf8::AdvanceUtf16Units(text, position, line.textLength());
            expected.push_back(int32_t(position - 1));
        }
        layout.endLayout();
        std::vector<int32_t> ends;
        ASSERT_TRUE(TextLayout::GetLineEnds(text, *sans, width, false, ends));
        EXPECT_EQ(ends, expected);
    }
}

} // namespace
