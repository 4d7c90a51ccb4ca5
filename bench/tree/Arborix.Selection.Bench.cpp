// SelectAll, then DeleteSelection of every node inside one update, for n and 2n rows: the
// store marks removals and compacts once, so doubling n should little more than double the time.
//
//   build/bench/tree/velmora_tree_selection_bench
#include "Arborix.Tree.h"

#include <benchmark/benchmark.h>

namespace {

void SelectAllThenDelete(benchmark::State& state) {
    const uint32_t rows = uint32_t(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TCustomArborixTree tree;
        tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
        tree.SetSelectionOptions(tree.TreeOptions.SelectionOptions +
                                 TArborixSelectionOptions{toMultiSelect});
        tree.SetRootNodeCount(rows);
        state.ResumeTiming();
        tree.BeginUpdate();
        tree.SelectAll(false);
        tree.DeleteSelection();
        tree.EndUpdate();
        if (tree.RootNodeCount() != 0)
            state.SkipWithError("nodes were left");
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(SelectAllThenDelete)
    ->Arg(100000)
    ->Arg(200000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
