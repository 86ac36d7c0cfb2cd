// SPDX-License-Identifier: GPL-3.0-or-later
// The screen saver quote store under the organizer's two commands: adding picks one by one, each
// appended and posted on its own as "Add" does, and removing a scattered half of the picks as
// "Remove" does (each found by its ID, then deleted, all inside one update), on stores of 100 and
// 2 000 picks. A user's store holds tens to a few hundred picks; 2 000 shows how the cost grows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/kivotable.h"
#include "library/saverstore.h"
#include "tests/platform/test_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace aphora;

struct TStoreFolder {
  std::string Store() const { return SaverStorePath(folder.Path()); }
  aphora::test::TTestFolder folder;
};

TSaverPick Pick(int i) {
  TSaverPick pick;
  pick.DateAdded = 46000 + i % 365;
  pick.AuthorName = "Author " + std::to_string(i % 40);
  pick.Category = "/home/ann/.local/share/Aphora/Aphora/Categories/Poets/Romantic/";
  pick.QText = "Quotation number " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog, " +
               "and keeps on running across the fields until the evening comes.";
  pick.QTextName = pick.QText.substr(0, 30);
  pick.OrigID = i + 1;
  return pick;
}

void FillStore(const std::string& path, int picks) {
  kivo::TKivoDB db;
  CreateSaverStore(db, path);
  kivo::TKivoTable store;
  OpenSaverStore(store, path, "ByDateAdded");
  store.BeginUpdate();
  for (int i = 0; i < picks; ++i) AppendSaverPick(store, Pick(i));
  store.EndUpdate();
}

void BM_AddPicks(benchmark::State& state) {
  const int picks = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    TStoreFolder folder;
    FillStore(folder.Store(), picks);
    kivo::TKivoTable store;
    OpenSaverStore(store, folder.Store(), "ByDateAdded");
    state.ResumeTiming();
    for (int i = 0; i < 20; ++i) AppendSaverPick(store, Pick(picks + i));
    state.PauseTiming();
    store.Close();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 20);
  state.SetLabel("20 single adds into a store of " + std::to_string(picks));
}

void BM_RemoveHalf(benchmark::State& state) {
  const int picks = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    TStoreFolder folder;
    FillStore(folder.Store(), picks);
    kivo::TKivoTable store;
    OpenSaverStore(store, folder.Store(), "ByDateAdded");
    std::vector<int64_t> ids;
    for (int64_t row = 1; row <= picks; row += 2) {
      store.SetRecNo(row);
      ids.push_back(store.FieldByName("ID").AsInteger());
    }
    state.ResumeTiming();
    store.BeginUpdate();
    for (const int64_t id : ids) {
      if (!store.Locate("ID", kivo::Variant(id), 0)) continue;
      benchmark::DoNotOptimize(ReadSaverPick(store));
      store.Delete();
    }
    store.EndUpdate();
    state.PauseTiming();
    store.Close();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * (picks / 2));
  state.SetLabel("half of " + std::to_string(picks));
}

BENCHMARK(BM_AddPicks)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveHalf)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
