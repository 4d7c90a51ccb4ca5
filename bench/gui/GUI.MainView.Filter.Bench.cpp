// Filtering ("Any Column" "Contains" "10.") and then sorting by host name a 100,000-row result
// in the main window's tree, next to a QSortFilterProxyModel over a QStandardItemModel holding
// the same cell texts. Run offscreen.
#include "GuiBench.h"
#include "GUI.MainView.h"
#include "GUI.AppStart.h"

#include "Arborix.Platform.Qt.h"
#include "GUI.TreeFit.h"
#include "NetUtil.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <cstdlib>
#include <memory>
#include <string>

using namespace Common::Reporting;

namespace {

// Besides the row count, this is the modulus for the host names in fillResult. Changing it to a
// multiple of 7919 would make those names repeat.
constexpr int32_t kRows = 100000;

// One device per port; every third address in 10.0.0.0/8.
void fillResult(TfmMain& window) {
    for (int32_t i = 0; i < kRows; ++i) {
        auto list = std::make_unique<TMappingList>();
        list->Index = i + 1;
        // The descriptions repeat, since rows 0 and 48 both become "Gi1/0/1", so only Index tells
        // the ports apart. Row 2048 becomes "Gi2/0/33".
        list->IfDescr = "Gi" + std::to_string(i / 2048 + 1) + "/0/" + std::to_string(i % 48 + 1);
        list->OperStatus = i % 5 == 0 ? 2 : 1;
        list->Items.push_back(window.Results->NewItem());
        TMappingItem& item = *list->Items.back();
        char mac[18];
        std::snprintf(mac, sizeof mac, "02-00-00-%02X-%02X-%02X", (i >> 16) & 0xFF,
                      (i >> 8) & 0xFF, i & 0xFF);
        item.SetHWAddrText(mac);
        const std::string net = i % 3 == 0 ? "10." : "192.";
        item.IPAddr = NetUtil::StrToIPAddr(net + std::to_string((i >> 16) & 0xFF) + "." +
                                           std::to_string((i >> 8) & 0xFF) + "." +
                                           std::to_string(i & 0xFF));
        // 7919 shares no factor with 100,000, so each row gets its own name and the names are out
        // of order: row 1 is host-7919 and row 13 is host-2947. The largest product, about 792
        // million, still fits in 32 bits.
        item.Name = "host-" + std::to_string((i * 7919) % kRows);
        window.Results->Add({TGUID(), i + 1}, std::move(list));
    }
    window.FillTree();
}

void BM_MainViewFilterAndSort(benchmark::State& state) {
    TfmMain window;
    fillResult(window);
    window.acFilter->trigger();
    window.cmbFilterColumn->setCurrentIndex(0); // Any Column
    window.cmbFilterAction->setCurrentIndex(faContains);
    window.edFilterValue->setText("10.");
    // Switched on last, so that the column, the operator and the text are already in place when
    // the action's toggled signal goes out.
    window.acTurnOnFilter->setChecked(true);
    TArborixStringTree& tree = window.stMainView->Tree();
    bool ascending = true;
    for (auto _ : state) {
        window.ApplyFilter();
        tree.Sort(nullptr, rcHostname, ascending ? sdAscending : sdDescending);
        // The direction flips on each pass. Otherwise every sort after the first would ask for the
        // order the rows already had.
        ascending = !ascending;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows);
}
BENCHMARK(BM_MainViewFilterAndSort)->Unit(benchmark::kMillisecond);

// The same cell texts (the tree's visible columns) in an item model.
void BM_QSortFilterProxyModelFilterAndSort(benchmark::State& state) {
    // Held by pointer so that the window can be destroyed before the timed loop, once its cell
    // texts have been copied into the model.
    auto window = std::make_unique<TfmMain>();
    fillResult(*window);
    TArborixStringTree& tree = window->stMainView->Tree();
    TArborixTreeColumns& columns = tree.Header().Columns();
    std::vector<int32_t> visible;
    for (int32_t column = 0; column < columns.Count(); ++column)
        if (columns[column].Visible())
            visible.push_back(column);
    QStandardItemModel model(0, int(visible.size()));
    int hostColumn = 0;
    for (PArborixNode node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        // appendRow hands the items over to the model, which deletes them, so the plain new needs
        // no matching delete.
        QList<QStandardItem*> row;
        for (int32_t column : visible)
            row.append(new QStandardItem(QString::fromStdString(window->GetCellText(node, column))));
        model.appendRow(row);
    }
    // Model columns are numbered by position among the visible ones. If the visible tree columns
    // were 0, 2 and 5 and rcHostname were 5, the model column to sort by would be 2.
    for (size_t i = 0; i < visible.size(); ++i)
        if (visible[i] == rcHostname)
            hostColumn = int(i);
    // From here on the tree and columns references are dangling and must not be used.
    window.reset();
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setFilterKeyColumn(-1);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy.setFilterFixedString("10.");
    bool ascending = true;
    for (auto _ : state) {
        // The filter text stays the same between passes, so the proxy has to be told to drop its
        // result or it would have nothing to filter again.
        proxy.invalidate();
        proxy.sort(hostColumn, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        benchmark::DoNotOptimize(proxy.rowCount());
        ascending = !ascending;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows);
}
BENCHMARK(BM_QSortFilterProxyModelFilterAndSort)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    TestSupport::TTempDir settings; // a private settings folder
    ::setenv("XDG_CONFIG_HOME", settings.Path().c_str(), 1);
    GuiBench::UseOffscreenQt();
    // Qt gets to see only the program name. The benchmark flags stay in argc and argv for
    // RunBenchmarks.
    int qtArgc = 1;
    TVelmoraApplication application(qtArgc, argv);
    return GuiBench::RunBenchmarks(argc, argv);
}
