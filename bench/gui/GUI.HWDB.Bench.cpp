// Finding "aabb" among 100,000 MACs of a history database the engine wrote, in the MAC address
// database window, next to sqlite3 answering the same search on the same file. Run offscreen.
#include "GuiBench.h"
#include "GUI.HWDB.h"

#include "Arborix.Platform.Qt.h"
#include "GUI.AppStart.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int32_t kMacs = 100000;

std::string g_file;

// 100,000 MACs, one sighting each, written through the engine's history database.
void writeFixture(const std::string& file) {
    THWDBFile db(file);
    db.BeginTransaction();
    std::string sql;
    for (int32_t i = 0; i < kMacs; ++i) {
        char mac[13];
        std::snprintf(mac, sizeof mac, "%02X%02X%02X%02X%02X%02X", (i * 37) & 0xFF, (i >> 8) & 0xFF,
                      i & 0xFF, (i * 7) & 0xFF, (i >> 4) & 0xFF, i % 251);
        sql += std::string("INSERT OR IGNORE INTO HWADDR VALUES('") + mac + "');";
        if (i % 1000 == 999) {
            db.Execute(sql);
            sql.clear();
        }
    }
    db.Execute(sql);
    db.Commit();
}

void BM_HWDBWindowFind(benchmark::State& state) {
    THWDBFile db(g_file);
    TfmHWDB form(nullptr, &db);
    bool found = true;
    for (auto _ : state) {
        form.FilterMacs(found ? "aabb" : "");
        found = !found;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMacs);
    // The rows the find leaves, to compare with sqlite3's answer.
    form.FilterMacs("aabb");
    int64_t rows = 0;
    TArborixStringTree& tree = form.MacTree();
    for (PArborixNode node = tree.GetFirstVisible(); node; node = tree.GetNextVisible(node))
        ++rows;
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_HWDBWindowFind)->Unit(benchmark::kMillisecond);

// The same search as SQL: MACs whose twelve digits contain AABB.
void BM_Sqlite3Find(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT HWADDR FROM HWADDR WHERE instr(HWADDR, ?1) > 0 ORDER BY 1", -1,
                       &statement, nullptr);
    bool found = true;
    for (auto _ : state) {
        sqlite3_reset(statement);
        sqlite3_bind_text(statement, 1, found ? "AABB" : "", -1, SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW)
            ++rows;
        benchmark::DoNotOptimize(rows);
        if (found)
            state.counters["rows"] = rows;
        found = !found;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    state.SetItemsProcessed(int64_t(state.iterations()) * kMacs);
}
BENCHMARK(BM_Sqlite3Find)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    TestSupport::TTempDir dir;
    ::setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    GuiBench::UseOffscreenQt();
    int qtArgc = 1;
    TVelmoraApplication application(qtArgc, argv);
    g_file = dir.File("history.db");
    writeFixture(g_file);
    return GuiBench::RunBenchmarks(argc, argv);
}
