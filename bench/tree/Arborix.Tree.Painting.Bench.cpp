// One 1024 x 768 screen of a 21-column, 100,000-row tree scrolled to the middle, painted on a
// canvas that draws nothing, against QTreeView::render of the same size over the same rows
// with empty cells.
//
//   build/bench/tree/velmora_tree_paint_bench
#include "Arborix.Tree.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <cstdint>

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

void ArborixTreePaintScreen(benchmark::State& state) {
    ScreenHost host;
    TCustomArborixTree tree(&host);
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
    for (auto _ : state)
        tree.PaintTree(nullptr, window, {0, 0}, options);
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
    view.resize(kWidth, kHeight);
    view.setModel(&model);
    view.header()->setDefaultSectionSize(kColumnWidth);
    view.show();
    QApplication::processEvents();
    view.scrollTo(model.index(kRows / 2, 0, QModelIndex()), QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        view.render(&painter);
    }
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
