// One 1024 x 768 screen of the tree widget over a 100,000-row text tree (sorted header, grid
// lines, check boxes, a selected and a focused row) painted through the drawing facade on the
// Qt canvas, next to QTreeView::render of the same rows with the same texts.
//
//   build/bench/tree/velmora_tree_widget_paint_bench
#include "Arborix.Platform.Qt.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 5;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kColumnWidth = 200;

void ArborixWidgetPaintScreen(benchmark::State& state) {
    TArborixQtTree widget;
    widget.SetPixelsPerInch(96);
    widget.resize(kWidth, kHeight);
    TArborixStringTree& tree = widget.Tree();
    TArborixHeader& header = tree.Header();
    for (int i = 0; i < kColumns; ++i)
        header.Columns().Add().SetWidth(kColumnWidth);
    header.SetOptions(header.Options() + TArborixHeaderOptions{hoVisible});
    header.SetSortColumn(0);
    tree.SetDefaultNodeHeight(20);
    tree.SetMiscOptions(tree.TreeOptions.MiscOptions + TArborixMiscOptions{toCheckSupport});
    tree.SetPaintOptions(tree.TreeOptions.PaintOptions +
                         TArborixPaintOptions{toShowHorzGridLines, toShowVertGridLines});
    tree.Colors().Set(OddRowColor, 0x00F8F0F0);
    tree.OnGetText = [](auto, PArborixNode node, TColumnIndex column, TVSTTextType,
                        std::string& text) {
        text = "Row " + std::to_string(node->SiblingIndex) + " cell " + std::to_string(column);
    };
    tree.OnInitNode = [](TBaseArborixTree* sender, PArborixNode, PArborixNode node,
                         TArborixNodeInitStates&) {
        static_cast<TCustomArborixTree*>(sender)->SetCheckType(node, ctCheckBox);
    };
    tree.SetRootNodeCount(kRows);
    widget.show();
    QApplication::processEvents();
    PArborixNode node = tree.GetFirst();
    tree.SetSelected(node, true);
    tree.SetFocusedNode(tree.GetNext(node));
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        widget.render(&painter);
    }
}

class TextCells : public QAbstractItemModel {
public:
    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        return parent.isValid() ? QModelIndex() : createIndex(row, column);
    }
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kRows; }
    int columnCount(const QModelIndex&) const override { return kColumns; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole)
            return QString("Row %1 cell %2").arg(index.row()).arg(index.column());
        if (role == Qt::CheckStateRole && index.column() == 0)
            return Qt::Unchecked;
        return {};
    }
};

void QtTreeViewRenderScreen(benchmark::State& state) {
    TextCells model;
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setAlternatingRowColors(true);
    view.resize(kWidth, kHeight);
    view.setModel(&model);
    view.header()->setDefaultSectionSize(kColumnWidth);
    view.header()->setSortIndicatorShown(true);
    view.show();
    QApplication::processEvents();
    view.setCurrentIndex(model.index(1, 0, QModelIndex()));
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        view.render(&painter);
    }
}

} // namespace

BENCHMARK(ArborixWidgetPaintScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(QtTreeViewRenderScreen)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
