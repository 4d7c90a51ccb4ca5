// One 1024 x 768 screen of a 21-column, 100,000-row tree scrolled to the middle, painted on a
// canvas that draws nothing, against QTreeView::render of the same size over the same rows
// with empty cells.
//
//   build/bench/tree/velmora_tree_paint_bench
#include "Arborix.Tree.h"
#include "Glimra.Canvas.h"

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

// Draws nothing and counts the fills; its surfaces have no pixels to touch.
class NullSurface : public TGlimraSurface {
public:
    using TGlimraSurface::TGlimraSurface;
    uint8_t* Bits() override { return &m_byte; }
    void BlitTo(TGlimraDeviceContext*, int32_t, int32_t, int32_t, int32_t, bool) override {}

private:
    uint8_t m_byte = 0;
};

class NullCanvas final : public TGlimraCanvas {
public:
    ~NullCanvas() override { releaseFonts(); }
    std::unique_ptr<TGlimraSurface> CreateSurface(int32_t width, int32_t height) override {
        return std::make_unique<NullSurface>(width, height);
    }
    bool BeginBitmapDraw(TGlimraSurface*, float) override { return true; }
    void EndBitmapDraw() override {}
    float MeasureText(const std::string&, uint64_t) override { return 0; }
    void DeleteFont(uint64_t) override {}
    void BeginDraw(TGlimraDeviceContext*) override {}
    void EndDraw() override {}
    void SaveState() override {}
    void RestoreState() override {}
    void PushClipRect(const TGlimraPosition&, const TGlimraBorderRadii&) override {}
    void FillRect(float, float, float, float, const TGlimraWebColor&) override { ++Fills; }
    void FillRoundedRect(float, float, float, float, const TGlimraBorderRadii&,
                         const TGlimraWebColor&) override {}
    void FillLinearGradient(float, float, float, float, const TGlimraBorderRadii&,
                            const TGlimraLinearGradientLayer&) override {}
    void FillRadialGradient(float, float, float, float, const TGlimraBorderRadii&,
                            const TGlimraRadialGradientLayer&) override {}
    void FillConicGradient(float, float, float, float, const TGlimraBorderRadii&,
                           const TGlimraConicGradientLayer&) override {}
    void DrawBorders(const TGlimraBorders&, const TGlimraPosition&, bool) override {}
    uint64_t CreateFont(const TGlimraFontDescription&, TGlimraFontMetrics& metrics) override {
        metrics = {};
        return 0;
    }
    void DrawText(const std::string&, uint64_t, const TGlimraWebColor&, float, float, float,
                  float) override {}
    float PtToPx(float points) override { return points * 96 / 72; }
    TGlimraImage* LoadImage(const std::string&) override { return nullptr; }
    TGlimraImage* CreateImageFromPixels(int32_t, int32_t, const uint8_t*, int32_t) override {
        return nullptr;
    }
    void FreeImage(TGlimraImage*) override {}
    void GetImageSize(TGlimraImage*, float& width, float& height) override { width = height = 0; }
    void DrawImage(TGlimraImage*, float, float, float, float) override {}
    void BeginExport(int32_t, int32_t, const TGlimraWebColor&) override {}
    void EndExport() override {}
    void FillEllipse(float, float, float, float, const TGlimraWebColor&) override {}
    void DrawEllipse(float, float, float, float, const TGlimraWebColor&, float) override {}
    void DrawRectangle(float, float, float, float, const TGlimraWebColor&, float) override {}
    void DrawDecorationLine(float, float, float, float, const TGlimraWebColor&, float,
                            uint8_t) override {}
    void DrawPolyline(const std::vector<float>&, const TGlimraWebColor&, float) override {}

    uint64_t Fills = 0;
};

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
    NullCanvas canvas;
    TCustomArborixTree tree(&host);
    tree.SetPaintCanvas(&canvas);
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
    // A row background and 13 cells in view per row: a paint that fills less drew nothing.
    if (canvas.Fills < uint64_t(state.iterations()) * 32)
        state.SkipWithError("the tree painted nothing");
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
