// Typing over 100,000 rows: an incremental search that no row matches (a full walk through the
// text compare), then 1,000 Down keys, both as key events to the widget; next to a QTreeView
// whose keyboardSearch and Down keys run over a model with the same texts.
//
//   build/bench/tree/velmora_tree_search_bench
#include "Arborix.Platform.Qt.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QKeyEvent>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kRows = 100000;
constexpr int kDownKeys = 1000;

void sendKey(QWidget* widget, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

void ArborixSearchMissAndDownKeys(benchmark::State& state) {
    TArborixQtTree widget;
    widget.SetPixelsPerInch(96);
    widget.resize(800, 600);
    TArborixStringTree& tree = widget.Tree();
    tree.Header().Columns().Add().SetWidth(300);
    tree.OnGetText = [](auto, PArborixNode node, TColumnIndex, TVSTTextType, std::string& text) {
        text = "Row " + std::to_string(node->SiblingIndex);
    };
    tree.SetIncrementalSearch(isAll);
    tree.SetRootNodeCount(kRows);
    widget.show();
    QApplication::processEvents();
    for (auto _ : state) {
        tree.SetFocusedNode(tree.GetFirst());
        sendKey(&widget, Qt::Key_X, QStringLiteral("x"));
        for (int i = 0; i < kDownKeys; ++i)
            sendKey(&widget, Qt::Key_Down);
        benchmark::DoNotOptimize(tree.FocusedNode());
    }
}

class RowTexts : public QAbstractItemModel {
public:
    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        return parent.isValid() ? QModelIndex() : createIndex(row, column);
    }
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kRows; }
    int columnCount(const QModelIndex&) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole)
            return QString::fromStdString("Row " + std::to_string(index.row()));
        return {};
    }
};

void QtTreeViewSearchMissAndDownKeys(benchmark::State& state) {
    RowTexts model;
    QTreeView view;
    view.setUniformRowHeights(true);
    view.resize(800, 600);
    view.setModel(&model);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        view.setCurrentIndex(model.index(0, 0, QModelIndex()));
        sendKey(&view, Qt::Key_X, QStringLiteral("x"));
        for (int i = 0; i < kDownKeys; ++i)
            sendKey(&view, Qt::Key_Down);
        benchmark::DoNotOptimize(view.currentIndex());
    }
}

} // namespace

BENCHMARK(ArborixSearchMissAndDownKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(QtTreeViewSearchMissAndDownKeys)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
