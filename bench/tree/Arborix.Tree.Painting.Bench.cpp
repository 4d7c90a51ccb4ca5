// One 1024 x 768 screen of a 21-column, 100,000-row tree scrolled to the middle, painted with
// the Qt canvas into an offscreen image, against QTreeView rendering its rows (viewport only,
// no header, no bars) into the same kind of image over the same rows with empty cells. Each
// row says what it painted; the pixel check fails a side whose image stayed untouched.
//
//   build/bench/tree/velmora_tree_paint_bench
#include "Arborix.Tree.h"
#include "Glimra.Canvas.Qt.h"
#include "Glimra.Engine.Qt.h"
#include "Glimra.Engine.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 21;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kColumnWidth = 80;

class ScreenHost : public TArborixTreeHost {
public:
    bool WindowExists() const override { return true; }
    bool IsGuiThread() const override { return true; }
    int32_t FontPixelsPerInch() const override { return 96; }
    TArborixRect ClientRect() const override { return {0, 0, kWidth, kHeight}; }
    void SetTimer(uint32_t, uint32_t) override {}
    void KillTimer(uint32_t) override {}
    void InvalidateRect(const TArborixRect*) override {}
    void SetRedraw(bool) override {}
    bool ControlFocused() const override { return true; }
};

constexpr QRgb kUntouched = 0xFF123456;

QImage screenImage() {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(kUntouched);
    return image;
}

// Both sides fill every pixel of the screen with rows: a corner left as it was means the
// side painted nothing there.
void checkPainted(benchmark::State& state, const QImage& image) {
    for (const QPoint p : {QPoint(0, 0), QPoint(kWidth - 1, kHeight - 1)})
        if (image.pixel(p) == kUntouched)
            state.SkipWithError("the screen was not painted");
    state.SetLabel(std::to_string(kHeight / 25 + 1) + " rows x " + std::to_string(kColumns) +
                   " empty cells, 1024x768 image");
}

void ArborixTreePaintScreen(benchmark::State& state) {
    Glimra::Engine::InstallQtCanvas();
    ScreenHost host;
    std::unique_ptr<TGlimraCanvas> canvas = Glimra::Engine::CreateCanvas();
    TCustomArborixTree tree(&host);
    tree.SetPaintCanvas(canvas.get());
    tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
    for (int i = 0; i < kColumns; ++i)
        tree.Header().Columns().Add().SetWidth(kColumnWidth);
    tree.SetRootNodeCount(kRows);
    // The worker's cache, built here directly.
    tree.BuildPositionCache();
    tree.ChangeTreeStates({tsUseCache}, {tsValidationNeeded});
    const int32_t top = int32_t(tree.RootNode()->SubtreeHeight / 2);
    const TArborixRect window{0, top, kWidth, top + kHeight};
    const TTreePaintOptions options = {ppColumnColor, ppFocusRect, ppSelection, ppDropMark,
                                       ppGridLines};
    QImage image = screenImage();
    for (auto _ : state) {
        QPainter painter(&image);
        TGlimraDeviceContext dc(&painter);
        tree.PaintTree(&dc, window, {0, 0}, options);
    }
    checkPainted(state, image);
    tree.SetPaintCanvas(nullptr);
}

class EmptyCells : public QAbstractItemModel {
public:
    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        return parent.isValid() ? QModelIndex() : createIndex(row, column);
    }
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kRows; }
    int columnCount(const QModelIndex&) const override { return kColumns; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
};

void QtTreeViewRenderScreen(benchmark::State& state) {
    EmptyCells model;
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setHeaderHidden(true);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(kWidth, kHeight);
    view.setModel(&model);
    view.header()->setDefaultSectionSize(kColumnWidth);
    view.show();
    QApplication::processEvents();
    view.scrollTo(model.index(kRows / 2, 0, QModelIndex()), QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    QImage image = screenImage();
    for (auto _ : state) {
        QPainter painter(&image);
        view.viewport()->render(&painter);
    }
    checkPainted(state, image);
}

} // namespace

BENCHMARK(ArborixTreePaintScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(QtTreeViewRenderScreen)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
