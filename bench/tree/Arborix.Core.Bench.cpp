// 100,000 rows, every second one filtered out, then 1,000 rows found by their y position: the
// tree against a lazy item model behind a filtering proxy in a tree view. Each side builds its
// rows, filters them, lays them out and looks the rows up inside the timed loop; neither side
// is shown or painted.
//
//   QT_QPA_PLATFORM=offscreen build/bench/tree/velmora_tree_bench
#include "Arborix.Core.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kLookups = 1000;
constexpr int kRowHeight = 25;

// Builds caches at once on the calling thread, in place of the background worker.
class InlineValidation : public TArborixValidationQueue {
public:
    void EnqueueTree(TBaseArborixTree& tree) override {
        tree.ChangeTreeStates({}, {tsStopValidation});
        m_pending = &tree;
    }
    bool WithdrawTree(TBaseArborixTree& tree) override {
        if (m_pending == &tree)
            m_pending = nullptr;
        return false;
    }
    void Run() {
        if (!m_pending)
            return;
        TBaseArborixTree* tree = m_pending;
        m_pending = nullptr;
        tree->ChangeTreeStates({tsValidating}, {tsUseCache, tsValidationNeeded});
        const bool built = tree->BuildPositionCache();
        tree->ChangeTreeStates(built ? TArborixTreeStates{tsUseCache} : TArborixTreeStates{},
                               {tsStopValidation, tsValidating});
    }

private:
    TBaseArborixTree* m_pending = nullptr;
};

std::vector<int> lookupPositions(int contentHeight) {
    std::mt19937 random(42);
    std::vector<int> ys(kLookups);
    for (int& y : ys)
        y = int(random() % uint32_t(contentHeight));
    return ys;
}

std::string label() {
    return "build " + std::to_string(kRows) + " rows, filter every 2nd, " +
           std::to_string(kLookups) + " y lookups";
}

void ArborixTree(benchmark::State& state) {
    const std::vector<int> ys = lookupPositions(kRows / 2 * kRowHeight);
    for (auto _ : state) {
        InlineValidation worker;
        TBaseArborixTree tree;
        tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
        tree.SetValidationQueue(&worker);
        tree.SetRootNodeCount(kRows);
        tree.BeginUpdate();
        bool odd = false;
        for (PArborixNode run = tree.GetFirstChildQuiet(nullptr); run; run = run->NextSibling) {
            if (odd)
                tree.SetIsFiltered(run, true);
            odd = !odd;
        }
        tree.EndUpdate();
        worker.Run();
        int64_t found = 0;
        for (int y : ys) {
            int32_t top = 0;
            found += tree.NodeAtPosition(0, y, false, top) != nullptr;
        }
        if (found != kLookups)
            state.SkipWithError("a lookup found no row");
        tree.SetValidationQueue(nullptr);
    }
    state.SetLabel(label());
}

// A flat list that makes up its rows only when the view asks.
class LazyModel : public QAbstractItemModel {
public:
    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        return parent.isValid() ? QModelIndex() : createIndex(row, column);
    }
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kRows; }
    int columnCount(const QModelIndex&) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole)
            return QString::number(index.row());
        if (role == Qt::SizeHintRole)
            return QSize(100, kRowHeight);
        return {};
    }
};

class EverySecondRow : public QSortFilterProxyModel {
protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex&) const override {
        return sourceRow % 2 == 0;
    }
};

void QtTreeView(benchmark::State& state) {
    const std::vector<int> ys = lookupPositions(kRows / 2 * kRowHeight);
    for (auto _ : state) {
        LazyModel model;
        EverySecondRow proxy;
        proxy.setSourceModel(&model);
        QTreeView view;
        view.setHeaderHidden(true);
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.setUniformRowHeights(state.range(0) != 0);
        view.resize(400, 300);
        view.setModel(&proxy);
        // The layout a first show would start, without showing or painting anything.
        view.doItemsLayout();
        QScrollBar* bar = view.verticalScrollBar();
        int64_t found = 0;
        for (int y : ys) {
            const int offset = std::min(y, bar->maximum());
            bar->setValue(offset);
            found += view.indexAt(QPoint(5, y - offset)).isValid();
        }
        if (found != kLookups)
            state.SkipWithError("a lookup found no row");
        if (view.isVisible())
            state.SkipWithError("the view was shown");
    }
    state.SetLabel(label());
}

} // namespace

BENCHMARK(ArborixTree)->Unit(benchmark::kMillisecond);
// Argument 1: the view may assume uniform row heights, which the tree does not need to.
BENCHMARK(QtTreeView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
