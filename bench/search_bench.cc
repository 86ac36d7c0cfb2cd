// SPDX-License-Identifier: GPL-3.0-or-later
// How fast the search window's walk (SearchLibrary) goes through a library of 1 000 authors with
// 100 quotations each, beside `grep -rF` over the same texts written as one plain file per author,
// and how much the peak memory grows while 10 000 hits are collected. The goals: the walk for a
// text that matches nothing at most 3 times grep's time, and under 50 MB for the 10 000 hits.
//
// The library and the plain files are made once in --data_dir (default /tmp/aphora-bench) and kept
// for later runs. grep runs as a child process; its CPU time is given as the counter child_cpu_ms
// because Google Benchmark's CPU time counts only this process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_fixture.h"
#include "bench/bench_process.h"
#include "bench/bench_random.h"
#include "engine/database.h"
#include "engine/medium.h"
#include "library/authordb.h"
#include "library/layout.h"
#include "library/quotes.h"
#include "library/search.h"


namespace {

namespace fs = std::filesystem;
using namespace aphora;

constexpr int kAuthors = 1000;
constexpr int kQuotesPerAuthor = 100;
constexpr int kHitsCollected = 10000;
// Words outside the generated vocabulary, so the walk reads every quotation and finds nothing.
constexpr const char* kNoMatch = "quokka zeal";
// About three quotations in ten hold it ("is a", "is all", "is art"), so the 10 000 hits come from
// the first third of the library rather than from its first few authors.
constexpr const char* kSomeMatch = "is a";
std::string dataDir = "/tmp/aphora-bench";

// The library (program folder) and beside it the plain files, one per author, one line per
// quotation. The marker file is written last, so an interrupted build is made again.
struct TSearchFixture {
  std::string home;
  std::string plain;
};

const TSearchFixture& Fixture() {
  static const TSearchFixture fixture = [] {
    const std::string folder = dataDir + "/search-library/";
    CachedFixture(
        folder + "complete", [](const std::string& marker) { return fs::exists(marker); },
        [&folder](const std::string& marker) {
          // Commits need not wait for the disk: the fixture is made again if it is cut short.
          kivo::SetSyncToDisk(false);
          fs::remove_all(folder);
          CreateLibraryFolders(folder + "home/");
          Random random(13);
          for (int a = 0; a < kAuthors; ++a) {
            const std::string categoryName = "Category " + std::to_string(a % 25);
            const std::string category = CategoryFolderOf(folder + "home/", categoryName);
            const std::string plainCategory = folder + "plain/" + categoryName + "/";
            fs::create_directories(category);
            fs::create_directories(plainCategory);
            const std::string name = "Author " + std::to_string(a);
            kivo::TKivoDB database;
            CreateAuthorFile(database, category, AuthorFileName(name));
            std::vector<TQuote> quotes;
            std::ofstream text(plainCategory + name + ".txt");
            for (int q = 0; q < kQuotesPerAuthor; ++q) {
              // From a few words to a few lines (up to some 400 characters).
              quotes.push_back({RandomWords(random, 3, 80), random.Between(-500, 1900), random.Between(0, 100)});
              text << quotes.back().Text << '\n';
            }
            AppendQuotes(category + AuthorFileName(name), quotes);
          }
          kivo::SetSyncToDisk(true);
          std::ofstream(marker) << "1";
        });
    return TSearchFixture{folder + "home/", folder + "plain/"};
  }();
  return fixture;
}

TSearchQuery Query(const char* text, bool caseSensitive) {
  TSearchQuery query;
  query.Folder = CategoriesFolder(Fixture().home);
  query.Text = text;
  query.CaseSensitive = caseSensitive;
  return query;
}

// The whole walk for a text found nowhere; the argument says whether letter case counts.
void SearchNothing(benchmark::State& state) {
  const TSearchQuery query = Query(kNoMatch, state.range(0) != 0);
  const std::atomic<bool> stop{false};
  TSearchEvents events;
  int64_t entries = 0;
  events.Scanning = [&entries](const std::string&, const std::string&) { ++entries; };
  for (auto _ : state) {
    const TSearchSummary summary = SearchLibrary(Fixture().home, query, events, stop);
    if (summary.Hits != 0 || summary.Unreadable != 0) state.SkipWithError("the walk found something or failed");
  }
  state.counters["entries"] = double(entries) / double(state.iterations());
}
BENCHMARK(SearchNothing)->ArgName("case_sensitive")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

double ChildCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The peer: grep over the plain files; the argument says whether letter case counts (-i if not).
void GrepNothing(benchmark::State& state) {
  const std::vector<std::string> command = {"grep", state.range(0) != 0 ? "-rF" : "-rFi", kNoMatch, Fixture().plain};
  const double before = ChildCpuSeconds();
  for (auto _ : state)
    if (RunProgram(command) != 256) state.SkipWithError("grep found something or failed");  // exit 1: no line
  state.counters["child_cpu_ms"] = (ChildCpuSeconds() - before) * 1000.0 / double(state.iterations());
}
BENCHMARK(GrepNothing)->ArgName("case_sensitive")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// The peak resident memory of this process in kB (VmHWM), or -1.
long PeakRssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return -1;
}

// The peak memory growth while 10 000 hits are found and kept, as the window's results grid keeps
// them. The peak is reset first (writing 5 to clear_refs), so what the fixture cost is not counted.
void CollectHits(benchmark::State& state) {
  const TSearchQuery query = Query(kSomeMatch, false);
  TSearchEvents events;
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = PeakRssKb();
    state.ResumeTiming();
    std::vector<TSearchHit> hits;
    std::atomic<bool> stop{false};
    events.Found = [&hits, &stop](TSearchHit&& hit) {
      hits.push_back(std::move(hit));
      if (hits.size() >= size_t(kHitsCollected)) stop = true;
    };
    SearchLibrary(Fixture().home, query, events, stop);
    state.PauseTiming();
    state.counters["hits"] = double(hits.size());
    state.counters["peak_rss_growth_MB"] = double(PeakRssKb() - before) / 1024.0;
    state.ResumeTiming();
  }
}
BENCHMARK(CollectHits)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  dataDir = DataDirFlag(argc, argv, dataDir);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
