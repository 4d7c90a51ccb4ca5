/*
 * Gives the canvas tests one offscreen QApplication, frames that paint into a transparent image,
 * and probes that read the result back as colours or run lengths. A frame opens a painter and the
 * canvas drawing together and ends the drawing before it drops the painter, so its pixels are read
 * from the image that Finish returns. The row and column probes share two scanners, one for
 * coverage and one for colour classes, and both step one past the edge to close the last run.
 */
#include "CanvasQtTestSupport.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace CanvasQtTest {

void EnsureApplication() {
    // QApplication keeps references to argc and argv, so these are static and outlive it.
    static int argc = 1;
    static char name[] = "velmora_html_render_tests";
    static char* argv[] = {name, nullptr};
    // The static initialiser runs once, however often this is called. The environment is set
    // before the constructor, which reads it to pick the platform plugin and style.
    static QApplication* instance = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("QT_QPA_PLATFORMTHEME", "", 1);
        ::setenv("QT_STYLE_OVERRIDE", "Fusion", 1);
        ::setenv("QT_SCALE_FACTOR", "1", 1);
        ::setenv("LANG", "C.UTF-8", 1);
        return new QApplication(argc, argv); // lives for the whole test binary
    }();
    (void)instance;
}

TFrame::TFrame(TGlimraQtCanvas& canvas, int width, int height, float scale)
    : m_canvas(canvas), m_image(width, height, QImage::Format_ARGB32_Premultiplied) {
    EnsureApplication();
    m_image.fill(Qt::transparent);
    m_painter = std::make_unique<QPainter>(&m_image);
    canvas.SetTargetSize(width, height, scale);
    canvas.BeginDraw(m_painter.get());
}

TFrame::~TFrame() {
    Finish();
}

const QImage& TFrame::Finish() {
    // A null painter marks a finished frame, so the destructor's call after an explicit Finish
    // does nothing.
    if (m_painter) {
        m_canvas.EndDraw();
        m_painter.reset();
    }
    return m_image;
}

QColor Pixel(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

std::string PixelText(const QImage& image, int x, int y) {
    const QColor c = Pixel(image, x, y);
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", c.red(), c.green(), c.blue(),
                  c.alpha());
    return text;
}

static std::vector<std::pair<int, int>> runs(const QImage& image, bool row, int fixed) {
    std::vector<std::pair<int, int>> found;
    const int count = row ? image.width() : image.height();
    int start = -1;
    // The step at i == count reads as off and closes a run that touches the edge: pixels 7 to 9 of
    // 10 give (7, 3).
    for (int i = 0; i <= count; ++i) {
        const bool on =
            i < count && qAlpha(row ? image.pixel(i, fixed) : image.pixel(fixed, i)) >= 128;
        if (on && start < 0)
            start = i;
        if (!on && start >= 0) {
            found.emplace_back(start, i - start);
            start = -1;
        }
    }
    return found;
}

std::vector<std::pair<int, int>> RowRuns(const QImage& image, int y) {
    return runs(image, true, y);
}

std::vector<std::pair<int, int>> ColumnRuns(const QImage& image, int x) {
    return runs(image, false, x);
}

static char classify(const QColor& c) {
    if (c.alpha() < 128)
        return '.';
    // Tested before the leading channel, or white would count as R. Ties go to red, then green, so
    // opaque black is R too.
    if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
        return 'W';
    if (c.red() >= c.green() && c.red() >= c.blue())
        return 'R';
    return c.green() >= c.blue() ? 'G' : 'B';
}

static std::string colorRuns(const QImage& image, bool row, int fixed) {
    std::string text;
    const int count = row ? image.width() : image.height();
    // No pixel classifies as 0, so the first one starts a new run, and length 0 keeps an empty run
    // out of the text.
    char current = 0;
    int length = 0;
    for (int i = 0; i <= count; ++i) {
        const char kind =
            i < count ? classify(row ? image.pixelColor(i, fixed) : image.pixelColor(fixed, i))
                      : 0;
        if (kind == current) {
            ++length;
            continue;
        }
        if (length > 0)
            text += (text.empty() ? "" : " ") + std::string(1, current) + std::to_string(length);
        current = kind;
        length = 1;
    }
    return text;
}

std::string ColorRunsOfRow(const QImage& image, int y) {
    return colorRuns(image, true, y);
}

std::string ColorRunsOfColumn(const QImage& image, int x) {
    return colorRuns(image, false, x);
}

TGlimraWebColor Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return TGlimraWebColor::Create(r, g, b, a);
}

} // namespace CanvasQtTest
