// 100,000 rows sorted by a text column both ways: the tree's merge sort through
// OnCompareNodes, a sort proxy over a standard item model of the same texts, and
// std::stable_sort of the texts as the floor.
//
//   QT_QPA_PLATFORM=offscreen build/bench/tree/velmora_tree_sort_bench
#include "Arborix.Tree.h"

#include <QApplication>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100000;

// Words of 3 to 10 letters from a pool a fifth of the row count, so texts repeat.
const std::vector<std::string>& texts() {
    static const std::vector<std::string> rows = [] {
        std::mt19937 random(7);
        std::vector<std::string> pool(kRows / 5);
        for (std::string& word : pool) {
            word.resize(3 + random() % 8);
            for (char& c : word)
                c = char('a' + random() % 26);
        }
        std::vector<std::string> out(kRows);
        for (std::string& text : out)
            text = pool[random() % pool.size()];
        return out;
    }();
    return rows;
}

void ArborixSort(benchmark::State& state) {
    const std::vector<std::string>& rows = texts();
    const TSortDirection direction = state.range(0) == 0 ? sdAscending : sdDescending;
    std::unique_ptr<TCustomArborixTree> holder;
    for (auto _ : state) {
        state.PauseTiming();
        // The last round's tree is freed outside the timing.
        holder = std::make_unique<TCustomArborixTree>();
        TCustomArborixTree& tree = *holder;
        tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
        tree.OnInitNode = [&](TBaseArborixTree*, PArborixNode, PArborixNode node,
                              TArborixNodeInitStates&) {
            *static_cast<int64_t*>(tree.GetNodeData(node)) = node->SiblingIndex;
        };
        tree.OnCompareNodes = [&](TBaseArborixTree*, PArborixNode a, PArborixNode b, TColumnIndex,
                                  int32_t& result) {
            const int64_t ia = *static_cast<int64_t*>(tree.GetNodeData(a));
            const int64_t ib = *static_cast<int64_t*>(tree.GetNodeData(b));
            result = rows[size_t(ia)].compare(rows[size_t(ib)]);
        };
        tree.SetRootNodeCount(kRows);
        tree.EnsureChildrenInitialized(nullptr, false);
        state.ResumeTiming();
        tree.Sort(nullptr, 0, direction, true);
        benchmark::DoNotOptimize(tree.RootNode()->FirstChild);
    }
}

void QtSortProxy(benchmark::State& state) {
    const std::vector<std::string>& rows = texts();
    QStandardItemModel model(kRows, 1);
    for (int i = 0; i < kRows; ++i)
        model.setItem(i, 0, new QStandardItem(QString::fromStdString(rows[size_t(i)])));
    const Qt::SortOrder order = state.range(0) == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
    std::unique_ptr<QSortFilterProxyModel> proxy;
    for (auto _ : state) {
        state.PauseTiming();
        proxy = std::make_unique<QSortFilterProxyModel>();
        proxy->setSourceModel(&model);
        proxy->rowCount();
        state.ResumeTiming();
        proxy->sort(0, order);
        benchmark::DoNotOptimize(proxy->index(0, 0));
    }
}

void StdStableSort(benchmark::State& state) {
    const std::vector<std::string>& rows = texts();
    const bool ascending = state.range(0) == 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<int32_t> order(kRows);
        for (int32_t i = 0; i < kRows; ++i)
            order[size_t(i)] = i;
        state.ResumeTiming();
        std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
            const int c = rows[size_t(a)].compare(rows[size_t(b)]);
            return ascending ? c < 0 : c > 0;
        });
        benchmark::DoNotOptimize(order.data());
    }
}

} // namespace

// Argument 0 ascending, 1 descending.
BENCHMARK(ArborixSort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(QtSortProxy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StdStableSort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
