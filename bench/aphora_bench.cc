// SPDX-License-Identifier: GPL-3.0-or-later
// How fast `aphora random` answers on a library of 1 000 authors with 20 quotations each: the
// in-process work (the author files found, every file's count, one quotation read), and the whole
// command as a shell start-up file runs it, process start included, beside `fortune` on the same
// 20 000 quotations written as one fortune file (its peer in that place) and /bin/true (what
// starting any process costs). The goal is 50 ms for the whole command.
//
// How: the command remembers each author file's count in the user's cache folder (here
// --data_dir/cache), keyed by the file's size, times and inode, so a run looks at each file's
// times and opens only the file it draws. AphoraRandomCommand is the usual case, with the cache
// filled by an earlier run; AphoraRandomCommandFirstRun empties the cache before every run (the
// first run ever, or after every file changed). In process, the draw with every file opened
// (DrawRandomQuoteInProcess) is beside the draw from remembered counts (…WithCountCache).
//
// The library is made once in --data_dir (default /tmp/aphora-bench) and kept for later runs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_fixture.h"
#include "bench/bench_process.h"
#include "bench/bench_random.h"
#include "engine/database.h"
#include "library/authordb.h"
#include "library/fortune.h"
#include "library/layout.h"
#include "library/quotecounts.h"
#include "library/quotes.h"


namespace {

namespace fs = std::filesystem;
using namespace aphora;

constexpr int kAuthors = 1000;
constexpr int kQuotesPerAuthor = 20;
std::string dataDir = "/tmp/aphora-bench";

// The library and the same quotations as one fortune file, made once.
const std::string& Library() {
  static const std::string home = [] {
    const std::string folder = dataDir + "/random-library/";
    const std::string done = folder + "complete";
    if (fs::exists(done)) return folder;
    fs::remove_all(folder);
    CreateLibraryFolders(folder);
    Random random(16);
    std::vector<TFortuneEntry> entries;
    for (int a = 0; a < kAuthors; ++a) {
      const std::string category = CategoryFolderOf(folder, "Category " + std::to_string(a % 25));
      fs::create_directories(category);
      const std::string name = "Author " + std::to_string(a);
      kivo::TKivoDB database;
      CreateAuthorFile(database, category, AuthorFileName(name));
      std::vector<TQuote> quotes;
      for (int q = 0; q < kQuotesPerAuthor; ++q) {
        quotes.push_back({RandomWords(random, 5, 40), random.Between(-500, 1900), random.Between(0, 100)});
        entries.push_back({quotes.back().Text, name, quotes.back().Year});
      }
      AppendQuotes(category + AuthorFileName(name), quotes);
    }
    std::ofstream(folder + "quotes") << WriteFortune(entries);
    std::system(("strfile -s '" + folder + "quotes'").c_str());
    std::ofstream(done) << "1";
    return folder;
  }();
  return home;
}

void DrawRandomQuoteInProcess(benchmark::State& state) {
  const std::string home = Library();
  std::mt19937_64 generator(1);
  for (auto _ : state) {
    const auto authors = AuthorsBelow(home, CategoriesFolder(home));
    benchmark::DoNotOptimize(DrawRandomQuote(authors, generator));
  }
}
BENCHMARK(DrawRandomQuoteInProcess)->Unit(benchmark::kMillisecond)->MinTime(2.0);

std::string CacheHome() { return dataDir + "/cache/"; }

void DrawRandomQuoteInProcessWithCountCache(benchmark::State& state) {
  const std::string home = Library();
  setenv("XDG_CACHE_HOME", CacheHome().c_str(), 1);
  std::mt19937_64 generator(1);
  for (auto _ : state) {
    const auto authors = AuthorsBelow(home, CategoriesFolder(home));
    TQuoteCounts counts(QuoteCountCacheFile(home));
    benchmark::DoNotOptimize(DrawRandomQuote(authors, generator, &counts));
    counts.Save(true);
  }
}
BENCHMARK(DrawRandomQuoteInProcessWithCountCache)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void AphoraRandomCommand(benchmark::State& state) {
  setenv("APHORA_HOME", Library().c_str(), 1);
  setenv("XDG_CACHE_HOME", CacheHome().c_str(), 1);
  RunProgram({APHORA_PATH, "random"});  // fills the cache, as the first run after a change does
  for (auto _ : state)
    if (RunProgram({APHORA_PATH, "random"}) != 0) state.SkipWithError("aphora random failed");
}
BENCHMARK(AphoraRandomCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void AphoraRandomCommandFirstRun(benchmark::State& state) {
  setenv("APHORA_HOME", Library().c_str(), 1);
  setenv("XDG_CACHE_HOME", CacheHome().c_str(), 1);
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(CacheHome());
    state.ResumeTiming();
    if (RunProgram({APHORA_PATH, "random"}) != 0) state.SkipWithError("aphora random failed");
  }
}
BENCHMARK(AphoraRandomCommandFirstRun)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void FortuneCommand(benchmark::State& state) {
  const std::string file = Library() + "quotes";
  for (auto _ : state) RunProgram({"/usr/games/fortune", file});
}
BENCHMARK(FortuneCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void StartOfAnyProcess(benchmark::State& state) {
  for (auto _ : state) RunProgram({"/bin/true"});
}
BENCHMARK(StartOfAnyProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  dataDir = DataDirFlag(argc, argv, dataDir);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
