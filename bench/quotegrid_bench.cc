// SPDX-License-Identifier: GPL-3.0-or-later
// The quote grid on a large author: what opening an author file of 1 000 or 100 000 quotations and
// painting its first screen costs, what one page down costs, and how much memory the grid takes
// beyond what the program had before. The grid keeps no rows and reads only the records it
// paints, so these should follow the rows on screen rather than the table's size.
//
// The grid is painted the way the window paints it: rows start 32 pixels high, each painted row
// asks for its own height, the heights are applied after the paint, and the grid paints again
// until no row changes. Every figure covers all those passes.
//
// The BigQuote cases open an author of 2 000 quotations whose first row, in the grid's order, is one
// quotation of 1 MB: each interaction (a repaint, as a click makes; a scroll step; a page down)
// must stay well under 100 ms whatever that row's size, in best fit and with three lines per row.
//
// Extra flags, before Google Benchmark's own: --data_dir=PATH keeps the author files between runs.
// --memory=N measures the memory of one open-and-paint of the N-record file in a fresh process;
// a run without it ends with that measurement for 1 000 and 100 000 records.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_random.h"
#include "library/authordb.h"
#include "engine/kivotable.h"
#include "manager/panes/quotegrid.h"
#include "tests/platform/test_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace aphora;

constexpr int kSmall = 1000;
constexpr int kLarge = 100000;
constexpr int kMaxPasses = 20;
fs::path g_dataDir;


std::string Quotation(Random& random) {
  static const char* const kWords[] = {
      "the", "of", "and", "love", "time", "life", "truth", "night", "heart", "world", "man", "who",
      "never", "always", "beauty", "mind", "know", "nothing", "fear", "hope", "light", "dark",
      "words", "silence", "wisdom", "great", "small", "every", "day", "soul",
  };
  std::string text;
  const int lines = random.Between(1, 3);
  for (int line = 0; line < lines; ++line) {
    if (line > 0) text += "\r\n";
    const int words = random.Between(4, 24);
    for (int w = 0; w < words; ++w) {
      if (w > 0) text += ' ';
      text += kWords[random.Next() % std::size(kWords)];
    }
  }
  text[0] = char(text[0] - 'a' + 'A');
  return text + ".";
}

std::string AuthorFile(int records) { return (g_dataDir / ("Author" + std::to_string(records) + ".aphdb")).string(); }

constexpr int kBigQuoteRows = 2000;
constexpr size_t kBigQuoteBytes = size_t(1) << 20;
std::string BigQuoteFile() { return (g_dataDir / "BigQuote.aphdb").string(); }

// Makes the author file of `records` quotations unless it is there already; true when it made it.
bool MakeAuthorFile(int records) {
  const std::string path = AuthorFile(records);
  if (fs::exists(path)) return false;
  kivo::TKivoDB db;
  const std::string folder = g_dataDir.string() + "/";
  if (!CreateAuthorFile(db, folder, fs::path(path).filename().string())) throw std::runtime_error("cannot create " + path);
  static const char* const kFonts[] = {"", "Verdana", "DejaVu Serif", "Liberation Sans"};
  kivo::TKivoTable table;
  table.SetDatabaseName(path);
  table.SetTableName(kQuoteTable);
  table.Open();
  Random random{uint64_t(records)};
  table.BeginUpdate();
  for (int i = 0; i < records; ++i) {
    const std::string text = Quotation(random);
    table.Append();
    table.FieldByName("QTextName").SetAsString(text.substr(0, 30));
    table.FieldByName("QText").SetAsString(text);
    table.FieldByName("Year").SetAsInteger(random.Between(-500, 2020));
    table.FieldByName("Rating").SetAsInteger(random.Between(0, 100));
    table.FieldByName("OnScrSaver").SetAsBoolean(random.Between(0, 9) == 0);
    TStoredFont font;
    font.Name = kFonts[random.Next() % std::size(kFonts)];
    font.Size = -random.Between(11, 15);
    font.Color = TColor(random.Next() & 0x7F7F7F);
    font.Italic = random.Between(0, 5) == 0;
    WriteGridFont(table, font);
    table.Post();
  }
  table.EndUpdate();
  return true;
}

// An author of kBigQuoteRows short quotations and one of 1 MB in paragraphs of about 600
// characters, which sorts first by its text so that it fills the first screen.
bool MakeBigQuoteFile() {
  const std::string path = BigQuoteFile();
  if (fs::exists(path)) return false;
  kivo::TKivoDB db;
  if (!CreateAuthorFile(db, g_dataDir.string() + "/", fs::path(path).filename().string())) throw std::runtime_error("cannot create " + path);
  kivo::TKivoTable table;
  table.SetDatabaseName(path);
  table.SetTableName(kQuoteTable);
  table.Open();
  Random random{7};
  std::string big = "Aaa";
  while (big.size() < kBigQuoteBytes) {
    big += big.size() % 600 < 8 ? "\r\n" : " ";
    big += RandomWords(random, 1, 1);
  }
  table.BeginUpdate();
  for (int i = 0; i <= kBigQuoteRows; ++i) {
    const std::string text = i == 0 ? big : Quotation(random);
    table.Append();
    table.FieldByName("QTextName").SetAsString(text.substr(0, 30));
    table.FieldByName("QText").SetAsString(text);
    table.FieldByName("Year").SetAsInteger(random.Between(-500, 2020));
    table.FieldByName("Rating").SetAsInteger(random.Between(0, 100));
    table.Post();
  }
  table.EndUpdate();
  return true;
}

// The grid as the main window holds it, painted into an image instead of onto the screen.
struct TGridRig {
  TGridRig() : image(800, 600, QImage::Format_ARGB32_Premultiplied) {
    grid.resize(800, 600);
    grid.Model()->SetTable(&table);
  }

  void Open(int records) { OpenFile(AuthorFile(records)); }
  void OpenFile(const std::string& path) {
    table.Close();
    table.SetDatabaseName(path);
    table.SetTableName(kQuoteTable);
    table.Open();
    table.SetIndexName(IndexForSort(qcText, true));
    grid.Model()->ResetRows();
  }

  // Paints until painting changes no row height; returns the number of paints.
  int Paint() {
    for (int passes = 1;; ++passes) {
      grid.render(&image);
      const int length = grid.verticalHeader()->length();
      QCoreApplication::processEvents();
      if (grid.verticalHeader()->length() == length || passes == kMaxPasses) return passes;
    }
  }

  int VisibleRows() const {
    const int first = grid.rowAt(0);
    const int last = grid.rowAt(grid.viewport()->height() - 1);
    return (last < 0 ? grid.Model()->rowCount() - 1 : last) - first + 1;
  }

  kivo::TKivoTable table;
  TQuoteGrid grid;
  QImage image;
};

void Report(benchmark::State& state, TGridRig& rig, int passes) {
  state.counters["records"] = double(rig.grid.Model()->rowCount());
  state.counters["paints"] = double(passes);
  state.counters["visible_rows"] = double(rig.VisibleRows());
}

// Close the previous author, open the file, one row per record, paint the first screen.
void FirstScreen(benchmark::State& state) {
  TGridRig rig;
  int passes = 0;
  for (auto _ : state) {
    rig.Open(int(state.range(0)));
    passes = rig.Paint();
  }
  Report(state, rig, passes);
}

// Only the grid's part of it, with the table open already: one row per record, then the paint;
// and the rows alone, which is what the grid's row bookkeeping costs.
void ResetAndPaint(benchmark::State& state) {
  TGridRig rig;
  rig.Open(int(state.range(0)));
  int passes = 0;
  for (auto _ : state) {
    rig.grid.Model()->ResetRows();
    passes = rig.Paint();
  }
  Report(state, rig, passes);
}

void ResetRows(benchmark::State& state) {
  TGridRig rig;
  rig.Open(int(state.range(0)));
  for (auto _ : state) rig.grid.Model()->ResetRows();
}

// Only the engine's part of it: open the table in the grid's sort order and count the records.
void OpenTable(benchmark::State& state) {
  kivo::TKivoTable table;
  for (auto _ : state) {
    table.Close();
    table.SetDatabaseName(AuthorFile(int(state.range(0))));
    table.SetTableName(kQuoteTable);
    table.Open();
    table.SetIndexName(IndexForSort(qcText, true));
    benchmark::DoNotOptimize(table.RecordCount());
  }
}

// One page down from wherever the last one left the grid (back to the top at the end), painted.
void PageDown(benchmark::State& state) {
  TGridRig rig;
  rig.Open(int(state.range(0)));
  rig.Paint();
  QScrollBar* bar = rig.grid.verticalScrollBar();
  int passes = 0;
  for (auto _ : state) {
    if (bar->value() == bar->maximum()) {
      state.PauseTiming();
      bar->setValue(0);
      rig.Paint();
      state.ResumeTiming();
    }
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    passes = rig.Paint();
  }
  Report(state, rig, passes);
}

// Lines per row: every row gets the height of that many lines, then the screen is painted again.
void ChangeLinesPerRow(benchmark::State& state) {
  TGridRig rig;
  rig.Open(int(state.range(0)));
  rig.Paint();
  int lines = 0;
  int passes = 0;
  for (auto _ : state) {
    lines = lines == 3 ? 0 : 3;
    rig.grid.SetVisibleQuoteLines(lines);
    passes = rig.Paint();
  }
  Report(state, rig, passes);
}

// The author with the 1 MB quotation, at `state.range(0)` lines per row (0 is best fit).
// Opening it and painting the first screen until the row heights settle:
void BigQuoteFirstScreen(benchmark::State& state) {
  TGridRig rig;
  rig.grid.SetVisibleQuoteLines(int(state.range(0)));
  int passes = 0;
  for (auto _ : state) {
    rig.OpenFile(BigQuoteFile());
    passes = rig.Paint();
  }
  Report(state, rig, passes);
}

// With the screen painted once: what every later interaction repaints (a click, the focus coming
// back), one scroll step down and back, and a page down and back.
void BigQuoteInteraction(benchmark::State& state, int action) {
  TGridRig rig;
  rig.grid.SetVisibleQuoteLines(int(state.range(0)));
  rig.OpenFile(BigQuoteFile());
  rig.Paint();
  QScrollBar* bar = rig.grid.verticalScrollBar();
  int passes = 0;
  bool down = true;
  for (auto _ : state) {
    if (action == 1) bar->triggerAction(down ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
    if (action == 2) bar->triggerAction(down ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
    down = !down;
    passes = rig.Paint();
  }
  Report(state, rig, passes);
}
void BigQuoteRepaint(benchmark::State& state) { BigQuoteInteraction(state, 0); }
void BigQuoteScrollStep(benchmark::State& state) { BigQuoteInteraction(state, 1); }
void BigQuotePageDown(benchmark::State& state) { BigQuoteInteraction(state, 2); }

// The text column made 10 pixels narrower or wider, which lays the text out anew, then painted.
void BigQuoteColumnWidth(benchmark::State& state) {
  TGridRig rig;
  rig.grid.SetVisibleQuoteLines(int(state.range(0)));
  rig.OpenFile(BigQuoteFile());
  rig.Paint();
  const int width = rig.grid.columnWidth(qcText);
  int passes = 0;
  bool narrower = true;
  for (auto _ : state) {
    rig.grid.setColumnWidth(qcText, narrower ? width - 10 : width);
    narrower = !narrower;
    passes = rig.Paint();
  }
  Report(state, rig, passes);
}

// The resident memory of this process in kB: its peak (VmHWM), and now, split into the heap and
// other private memory (RssAnon) and the pages of mapped files (RssFile), which for the engine are
// pages of the database file itself that the system can drop at any time.
struct TMemory {
  long Peak = 0, Anon = 0, File = 0;
};

TMemory Memory() {
  std::ifstream status("/proc/self/status");
  TMemory memory;
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) memory.Peak = std::stol(line.substr(6));
    if (line.starts_with("RssAnon:")) memory.Anon = std::stol(line.substr(8));
    if (line.starts_with("RssFile:")) memory.File = std::stol(line.substr(8));
  }
  return memory;
}

// The memory the grid and the table take for one open, first screen and page down of the file,
// stage by stage; the baseline is the same grid already painted once with no author, so the
// toolkit's own fonts and caches are counted before.
void MeasureMemory(int records) {
  TGridRig rig;
  rig.Paint();
  const TMemory base = Memory();
  std::printf("  %7d records, growth over the empty grid in kB:  heap  file pages  peak\n", records);
  const auto stage = [base](const char* name) {
    const TMemory now = Memory();
    std::printf("    %-40s %+8ld %+8ld %+8ld\n", name, now.Anon - base.Anon, now.File - base.File, now.Peak - base.Peak);
  };
  rig.table.SetDatabaseName(AuthorFile(records));
  rig.table.SetTableName(kQuoteTable);
  rig.table.Open();
  rig.table.SetIndexName(IndexForSort(qcText, true));
  stage("table open in the grid's order");
  rig.grid.Model()->ResetRows();
  stage("+ one grid row per record");
  rig.Paint();
  stage("+ first screen painted");
  rig.grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  rig.Paint();
  stage("+ page down painted");
}

void Register() {
  for (const auto& [name, function] : {std::pair{"OpenTable", &OpenTable}, {"ResetRows", &ResetRows}, {"ResetAndPaint", &ResetAndPaint},
                                       {"FirstScreen", &FirstScreen}, {"PageDown", &PageDown},
                                       {"ChangeLinesPerRow", &ChangeLinesPerRow}})
    benchmark::RegisterBenchmark(name, function)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
  for (const auto& [name, function] : {std::pair{"BigQuoteFirstScreen", &BigQuoteFirstScreen}, {"BigQuoteRepaint", &BigQuoteRepaint},
                                       {"BigQuoteScrollStep", &BigQuoteScrollStep}, {"BigQuotePageDown", &BigQuotePageDown},
                                       {"BigQuoteColumnWidth", &BigQuoteColumnWidth}})
    benchmark::RegisterBenchmark(name, function)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::vector<char*> rest;
  std::string dataDir;
  int memory = 0;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--data_dir="))
      dataDir = std::string(arg.substr(11));
    else if (arg.starts_with("--memory="))
      memory = std::stoi(std::string(arg.substr(9)));
    else
      rest.push_back(argv[i]);
  }
  // A folder of our own, removed at the end, unless the caller keeps the files in one of theirs.
  std::optional<aphora::test::TTestFolder> ownDir;
  if (dataDir.empty()) dataDir = ownDir.emplace().Path();
  g_dataDir = dataDir;
  fs::create_directories(g_dataDir);

  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  int status = 0;
  try {
    const bool madeSmall = MakeAuthorFile(kSmall);
    const bool madeBig = MakeBigQuoteFile();
    const bool made = MakeAuthorFile(kLarge) || madeSmall || madeBig;
    if (memory > 0) {
      // Making the files raised the peak; the measurement starts again in a fresh process.
      if (made) ::execv("/proc/self/exe", argv);
      MeasureMemory(memory);
      return 0;
    }
    int count = int(rest.size());
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 1;
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nMemory of one open, first screen and page down, each in a fresh process:\n");
    std::fflush(stdout);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    for (const int records : {kSmall, kLarge}) {
      const std::string command = "'" + self + "' --data_dir='" + g_dataDir.string() + "' --memory=" + std::to_string(records);
      status |= std::system(command.c_str());
    }
  } catch (const std::exception& e) {
    std::cerr << "quotegrid_bench: " << e.what() << "\n";
    status = 1;
  }
  return status == 0 ? 0 : 1;
}
