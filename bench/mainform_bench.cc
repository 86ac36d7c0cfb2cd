// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a large library. The category tree: what starting the window (which builds
// the tree from the folders) and Refresh (F5, which builds it again) cost with 50 000 categories,
// each until the window has painted; the goal is under 2 s for both. The font command on every
// quotation of an author of 100 000, all selected; the goal is under 10 s.
//
// The library is 50 categories of 1 000 categories each below "Aphora/Categories" and the author
// "Many" in "Topic 0", made once in the temporary folder (or in --data_dir=PATH, kept between runs).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QItemSelection>
#include <QTreeView>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_fixture.h"
#include "bench/bench_random.h"
#include "engine/kivotable.h"
#include "library/authordb.h"
#include "manager/mainwindow/mainform.h"
#include "manager/panes/quotegrid.h"
#include "platform/autostart.h"
#include "platform/registry.h"

namespace {

namespace fs = std::filesystem;
using namespace aphora;

constexpr int kTopCategories = 50;
constexpr int kSubCategories = 1000;
constexpr int kManyQuotes = 100000;
fs::path g_home;

std::string Categories() { return (g_home / "Aphora" / "Categories").string(); }

void MakeLibrary(const std::string& home) {
  fs::remove_all(home);
  for (int top = 0; top < kTopCategories; ++top)
    for (int sub = 0; sub < kSubCategories; ++sub)
      fs::create_directories(Categories() + "/Topic " + std::to_string(top) + "/Subject " + std::to_string(sub));
  fs::create_directories(home + "/Aphora/Deleted");
  kivo::TKivoDB db;
  const std::string folder = Categories() + "/Topic 0/";
  if (!CreateAuthorFile(db, folder, "Many.aphdb")) throw std::runtime_error("cannot create the author file");
  kivo::TKivoTable table;
  table.SetDatabaseName(folder + "Many.aphdb");
  table.SetTableName(kQuoteTable);
  table.Open();
  Random random{100};
  table.BeginUpdate();
  for (int i = 0; i < kManyQuotes; ++i) {
    const std::string text = RandomWords(random, 4, 30);
    table.Append();
    table.FieldByName("QTextName").SetAsString(text.substr(0, 30));
    table.FieldByName("QText").SetAsString(text);
    table.FieldByName("Year").SetAsInteger(random.Between(-500, 2020));
    table.FieldByName("Rating").SetAsInteger(random.Between(0, 100));
    table.Post();
  }
  table.EndUpdate();
}

bool LibraryReady(const std::string&) {
  kivo::TKivoTable table;
  table.SetDatabaseName(Categories() + "/Topic 0/Many.aphdb");
  table.SetTableName(kQuoteTable);
  table.Open();
  return table.RecordCount() == kManyQuotes && fs::is_directory(Categories() + "/Topic " + std::to_string(kTopCategories - 1) +
                                                                   "/Subject " + std::to_string(kSubCategories - 1));
}

// The window as the program makes it, over the large library, with settings of its own.
struct TWindowRig {
  TWindowRig() : registry((g_home / "registry.reg").string()), autostart((g_home / "autostart").string()) {}
  TRegistry registry;
  TAutostart autostart;
};

// Paints the window and lets it finish what it queued for after the paint.
void Settle(QWidget& window) {
  window.repaint();
  QCoreApplication::processEvents();
}

void StartUp(benchmark::State& state) {
  TWindowRig rig;
  int categories = 0;
  for (auto _ : state) {
    TMainForm form(&rig.registry, &rig.autostart);
    form.show();
    Settle(form);
    categories = form.vstCateg->CategoryCount();
    state.PauseTiming();
    form.hide();
    state.ResumeTiming();
  }
  state.counters["categories"] = categories;
}

void Refresh(benchmark::State& state) {
  TWindowRig rig;
  TMainForm form(&rig.registry, &rig.autostart);
  form.show();
  Settle(form);
  for (auto _ : state) {
    form.TBItem84Click();
    Settle(form);
  }
  state.counters["categories"] = form.vstCateg->CategoryCount();
}

// Refresh with every node expanded before it, as after "Expand all".
void RefreshExpanded(benchmark::State& state) {
  TWindowRig rig;
  TMainForm form(&rig.registry, &rig.autostart);
  form.show();
  Settle(form);
  for (auto _ : state) {
    state.PauseTiming();
    form.TBItem6Click();
    Settle(form);
    state.ResumeTiming();
    form.TBItem84Click();
    Settle(form);
  }
  state.counters["categories"] = form.vstCateg->CategoryCount();
}

// The first 1 000, 10 000 or all 100 000 quotations of the author selected, then one font for them (another one at every
// run, so that each run changes every record), the window's progress dialog included.
void FontOnRows(benchmark::State& state) {
  TWindowRig rig;
  TMainForm form(&rig.registry, &rig.autostart);
  form.show();
  Settle(form);
  form.OpenAuthorFile(Categories() + "/Topic 0/", "Many.aphdb");
  form.CurrentAuthorName = "Many";
  // The first state.range(0) rows selected.
  form.vstQuotes->selectionModel()->select(
      QItemSelection(form.vstQuotes->model()->index(0, 0), form.vstQuotes->model()->index(int(state.range(0)) - 1, 0)),
      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  const std::vector<int> rows = form.vstQuotes->SelectedRows();
  bool bold = false;
  for (auto _ : state) {
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    font.setBold(bold = !bold);
    form.SetQuoteFont(rows, font, Qt::darkBlue);
    Settle(form);
  }
  state.counters["rows"] = double(rows.size());
  state.counters["rows_per_s"] = benchmark::Counter(double(rows.size()), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::vector<char*> rest;
  std::string dataDir;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--data_dir="))
      dataDir = std::string(arg.substr(11));
    else
      rest.push_back(argv[i]);
  }
  if (dataDir.empty()) dataDir = (fs::temp_directory_path() / "aphora-categtree-bench").string();
  g_home = dataDir;
  CachedFixture(dataDir, LibraryReady, MakeLibrary);
  ::setenv("APHORA_HOME", (g_home.string() + "/").c_str(), 1);

  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  int count = int(rest.size());
  benchmark::Initialize(&count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 1;
  for (const auto& [name, function] :
       {std::pair{"StartUp", &StartUp}, {"Refresh", &Refresh}, {"RefreshExpanded", &RefreshExpanded}})
    benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
  benchmark::RegisterBenchmark("FontOnRows", FontOnRows)->Arg(1000)->Arg(10000)->Arg(kManyQuotes)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
