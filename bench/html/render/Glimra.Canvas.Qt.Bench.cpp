// A mixed scene (box fills, rounded boxes, gradients, clipped cells, filled and dashed paths,
// borders) drawn through the Qt canvas and, as the yardstick, the same primitives issued
// straight on QPainter. Goal: the canvas within 1.3 times the straight calls.
#include "Glimra.Canvas.Qt.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdlib>

namespace {

// Draws one fixed scene into an 800 by 600 image in two ways and times each. canvasScene and
// painterScene go through the same groups in the same order, with the same coordinates and
// colours, so a change to one has to be made in the other or the ratio loses its meaning. Both
// benchmarks first make sure the Qt application exists, then open a new painter on a reused image
// for each iteration.
constexpr int kWidth = 800, kHeight = 600;

// QGuiApplication keeps references to argc and argv for its whole life, so both are static here.
// Later calls return the same instance.
QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "bench_canvas_qt";
    static char* argv[] = {name, nullptr};
    // The platform name is set inside the initializer because Qt reads it while the application is
    // being constructed, and offscreen needs no display.
    static QGuiApplication* instance = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QGuiApplication(argc, argv); // lives for the whole run
    }();
    return *instance;
}

// Spreads the colours while keeping each channel within a byte: red runs from 40 to 239, green
// from 60 to 239 and blue from 90 to 249. For example, i = 1 gives 77, 113, 161.
TGlimraWebColor colorOf(int i) {
    return TGlimraWebColor::Create(uint8_t(40 + i * 37 % 200), uint8_t(60 + i * 53 % 180),
                                   uint8_t(90 + i * 71 % 160));
}

// Derived from colorOf so that both scenes paint the same colours, alpha included.
QColor qcolorOf(int i) {
    const TGlimraWebColor c = colorOf(i);
    return QColor(c.R, c.G, c.B, c.A);
}

// A five-pointed star whose edges cross each other, 40 wide and 38 high. The offsets repeat those
// in the star loop of canvasScene.
void starPath(QPainterPath& path, float x, float y) {
    path.moveTo(x + 20, y);
    path.lineTo(x + 32, y + 38);
    path.lineTo(x, y + 14);
    path.lineTo(x + 40, y + 14);
    path.lineTo(x + 8, y + 38);
    path.closeSubpath();
}

void canvasScene(TGlimraQtCanvas& canvas) {
    canvas.FillRect(0, 0, kWidth, kHeight, TGlimraWebColor::White());
    const TGlimraBorderRadii round{6, 6, 6, 6, 6, 6, 6, 6};
    for (int i = 0; i < 200; ++i) {
        // A grid of 20 columns and 10 rows: i = 45 lands in column 5 of row 2, at x = 200, y = 48.
        const float x = float(i % 20 * 40), y = float(i / 20 * 24);
        canvas.SaveState();
        canvas.PushClipRect(TGlimraPosition::Create(x, y, 38, 22), {});
        canvas.FillRect(x, y, 38, 22, colorOf(i));
        // The rounded box is drawn after the clip is gone, in step with painter.restore() in the
        // other scene.
        canvas.RestoreState();
        canvas.FillRoundedRect(x + 4, y + 4, 30, 14, round, colorOf(i + 7));
    }
    TGlimraLinearGradientLayer gradient;
    gradient.ColorPoints.resize(3);
    gradient.ColorPoints[0].Init(0, colorOf(1));
    gradient.ColorPoints[1].Init(0.5f, colorOf(2));
    gradient.ColorPoints[2].Init(1, colorOf(3));
    for (int i = 0; i < 40; ++i) {
        const float x = float(i % 10 * 80), y = float(260 + i / 10 * 40);
        // The colour stops stay the same for all 40 boxes; only the gradient line moves, running
        // from corner to corner of the current box.
        gradient.StartPoint = {x, y};
        gradient.EndPoint = {x + 76, y + 36};
        canvas.FillLinearGradient(x, y, 76, 36, {}, gradient);
    }
    // Dash lengths here correspond to the pen pattern in painterScene, which is written in units
    // of the pen width.
    canvas.SetDash({6, 3}, 0);
    for (int i = 0; i < 60; ++i) {
        const float x = float(i % 15 * 52), y = float(430 + i / 15 * 40);
        canvas.MoveTo(x + 20, y);
        canvas.LineTo(x + 32, y + 38);
        canvas.LineTo(x, y + 14);
        canvas.LineTo(x + 40, y + 14);
        canvas.LineTo(x + 8, y + 38);
        canvas.ClosePath();
        canvas.FillAndStrokePath(colorOf(i), colorOf(i + 3), 2, 1);
    }
    // The same canvas object draws the next iteration as well, so the dash is taken off once the
    // stars are done.
    canvas.ClearDash();
    const TGlimraBorders borders = TGlimraBorders::CreateUniform(3, 4, colorOf(9));
    for (int i = 0; i < 20; ++i)
        canvas.DrawBorders(borders,
                           TGlimraPosition::Create(float(i % 10 * 80), float(i / 10 * 60), 76, 56),
                           false);
}

void painterScene(QPainter& painter) {
    painter.fillRect(QRectF(0, 0, kWidth, kHeight), Qt::white);
    for (int i = 0; i < 200; ++i) {
        const float x = float(i % 20 * 40), y = float(i / 20 * 24);
        painter.save();
        // The clip intersects with the one already set, so the save and restore around it matter:
        // cells are 38 wide and 40 apart, and without the restore the second cell's clip would be
        // empty.
        painter.setClipRect(QRectF(x, y, 38, 22), Qt::IntersectClip);
        painter.fillRect(QRectF(x, y, 38, 22), qcolorOf(i));
        painter.restore();
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(x + 4, y + 4, 30, 14), 6, 6);
        painter.fillPath(rounded, qcolorOf(i + 7));
    }
    for (int i = 0; i < 40; ++i) {
        const float x = float(i % 10 * 80), y = float(260 + i / 10 * 40);
        QLinearGradient gradient(x, y, x + 76, y + 36);
        gradient.setColorAt(0, qcolorOf(1));
        gradient.setColorAt(0.5, qcolorOf(2));
        gradient.setColorAt(1, qcolorOf(3));
        painter.fillRect(QRectF(x, y, 76, 36), gradient);
    }
    QPen pen(QBrush(Qt::black), 2, Qt::SolidLine, Qt::FlatCap, Qt::SvgMiterJoin);
    // Qt counts dash lengths in pen widths, so at width 2 the pattern 3, 1.5 means 6 px on and 3
    // px off.
    pen.setDashPattern({3, 1.5});
    for (int i = 0; i < 60; ++i) {
        const float x = float(i % 15 * 52), y = float(430 + i / 15 * 40);
        QPainterPath star;
        // Under the even-odd rule the middle of the star, enclosed twice by the crossing edges,
        // stays unfilled.
        star.setFillRule(Qt::OddEvenFill);
        starPath(star, x, y);
        painter.fillPath(star, qcolorOf(i));
        pen.setColor(qcolorOf(i + 3));
        painter.strokePath(star, pen);
    }
    for (int i = 0; i < 20; ++i) {
        const QRectF box(i % 10 * 80, i / 10 * 60, 76, 56);
        // The border is one filled path made of two rectangles. The inner one is 3 px smaller on
        // each side, 70 by 50 inside 76 by 56, and even-odd filling leaves it empty.
        QPainterPath ring;
        ring.setFillRule(Qt::OddEvenFill);
        ring.addRect(box);
        ring.addRect(box.adjusted(3, 3, -3, -3));
        painter.fillPath(ring, qcolorOf(9));
    }
}

void BM_GlimraQtCanvasScene(benchmark::State& state) {
    application();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // Created outside the loop, so whatever the canvas keeps between frames is reused, while the
    // painter is new each time.
    TGlimraQtCanvas canvas;
    for (auto _ : state) {
        QPainter painter(&image);
        canvas.SetTargetSize(kWidth, kHeight, 1);
        canvas.BeginDraw(&painter);
        canvasScene(canvas);
        // Must come before the end of the loop body, where the painter handed to BeginDraw is
        // destroyed.
        canvas.EndDraw();
    }
    benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_GlimraQtCanvasScene)->Unit(benchmark::kMillisecond);

void BM_QPainterStraightScene(benchmark::State& state) {
    application();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        // Antialiasing is off in a new QPainter, so it has to be switched on in every iteration.
        painter.setRenderHint(QPainter::Antialiasing);
        painterScene(painter);
    }
    benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_QPainterStraightScene)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
