#pragma once
// Shared by the Qt canvas tests: one offscreen application, frames drawn into images, pixel
// probes and run lengths.

#include "Glimra.Canvas.Qt.h"

#include <QImage>
#include <QPainter>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace CanvasQtTest {

// Starts the offscreen QApplication of the test binary on first use.
void EnsureApplication();

// A canvas frame on a transparent image of Width x Height device pixels.
class TFrame {
public:
    TFrame(TGlimraQtCanvas& canvas, int width, int height, float scale = 1.0f);
    ~TFrame();
    // Ends the frame (once) and returns the image.
    const QImage& Finish();

private:
    TGlimraQtCanvas& m_canvas;
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
};

// "#RRGGBBAA" of the straight (unpremultiplied) colour at (x, y).
std::string PixelText(const QImage& image, int x, int y);
QColor Pixel(const QImage& image, int x, int y);
// Lengths of the runs of pixels along a row (or column) whose alpha is at least 128, as
// (start, length) pairs.
std::vector<std::pair<int, int>> RowRuns(const QImage& image, int y);
std::vector<std::pair<int, int>> ColumnRuns(const QImage& image, int x);

// Runs along a row or column as "R5 B90 R5": R where red leads, G green, B blue, W where all
// three are high, '.' below alpha 128.
std::string ColorRunsOfRow(const QImage& image, int y);
std::string ColorRunsOfColumn(const QImage& image, int x);

TGlimraWebColor Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

} // namespace CanvasQtTest
