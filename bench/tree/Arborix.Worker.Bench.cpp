// 100,000 rows of varying height: from filling the tree until a row near the bottom is found
// through the position cache the shared worker built, against an offscreen tree view scrolling
// per pixel over rows of the same heights (scrollToBottom, then indexAt).
//
//   build/bench/tree/velmora_tree_worker_bench
#include "Arborix.Core.h"
#include "Arborix.Worker.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int kRows = 100000;

// Unsigned multiplication wraps modulo 2^32 and the shift keeps the top 6 bits, so a row gets the
// same height in both cases: rows 0, 1 and 2 get 1, 40 and 16.
int rowHeight(int row) {
    return 1 + int((uint32_t(row) * 2654435761u) >> 26);
} // 1..64

struct WorkerTree : TBaseArborixTree {
    WorkerTree() : link(*this) { TreeOptions.AutoOptions.Exclude(toAutoSort); }
    // Members are destroyed before their base, so the link is gone before the tree it was given.
    TArborixWorkerLink link;
};

void ArborixTreeWorker(benchmark::State& state) {
    for (auto _ : state) {
        WorkerTree tree;
        tree.BeginUpdate();
        tree.SetRootNodeCount(kRows);
        int row = 0;
        for (PArborixNode run = tree.GetFirstChildQuiet(nullptr); run; run = run->NextSibling)
            tree.SetNodeHeight(run, uint32_t(rowHeight(row++)));
        tree.EndUpdate();
        // The poster set in main queues calls for this thread, so they run only while it processes
        // events. A plain wait here would keep them from arriving; WaitForMoreEvents sleeps until
        // there is something to handle.
        while (!tree.TreeStates().Contains(tsUseCache))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const int32_t bottom = int32_t(tree.RootNode()->SubtreeHeight - tree.DefaultNodeHeight());
        int32_t top = 0;
        if (!tree.NodeAtPosition(0, bottom - 5, false, top))
            state.SkipWithError("no row near the bottom");
    }
}

class VariableRows : public QAbstractItemModel {
public:
    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        return parent.isValid() ? QModelIndex() : createIndex(row, column);
    }
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kRows; }
    int columnCount(const QModelIndex&) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override {
        // Only the size hint is answered, so the heights match the other case while the rows have
        // no text to draw.
        if (role == Qt::SizeHintRole)
            return QSize(100, rowHeight(index.row()));
        return {};
    }
};

void QtTreeViewScrollToBottom(benchmark::State& state) {
    for (auto _ : state) {
        VariableRows model;
        QTreeView view;
        view.setHeaderHidden(true);
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        // With uniform heights the view would measure one row and reuse its height for the rest.
        view.setUniformRowHeights(false);
        view.resize(400, 300);
        view.setModel(&model);
        view.show();
        QApplication::processEvents();
        view.scrollToBottom();
        QApplication::processEvents();
        if (!view.indexAt(QPoint(5, view.viewport()->height() - 5)).isValid())
            state.SkipWithError("no row near the bottom");
    }
}

} // namespace

// Wall time is what counts here, as the CPU time of this thread would leave out work done on the
// worker thread.
BENCHMARK(ArborixTreeWorker)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QtTreeViewScrollToBottom)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    // The platform plugin is chosen when QApplication is constructed, so the variable has to be
    // set before that line.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Arborix::Worker::SetGuiPoster([](std::function<void()> call) {
        QMetaObject::invokeMethod(qApp, std::move(call), Qt::QueuedConnection);
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
