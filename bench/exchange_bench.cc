// SPDX-License-Identifier: GPL-3.0-or-later
// How fast quotations come in and go out, beside the programs people already use on the same
// files: `aphora import-fortune` and `aphora export-fortune` on Debian's fortune files (those named
// by --files, in one file) beside `strfile`, which reads the same file to index it; and `aphora import`
// and `aphora export` of CSV beside Python's csv module reading (and reading, then writing) the same
// rows. Each pair runs as whole processes, A and B alternated round by round (the first of a round
// swapped every round, so that neither always meets a warm or a cold cache), and the medians of the
// rounds and their ratio are printed, with the spread (fastest and slowest) of each.
//
// A ratio above 1 means aphora took longer. The imports write author files (one engine update per
// author, with its indexes), which strfile and csv.reader do not: the ratio is what a user waits
// for the library beside what a parser alone costs.
//
// An import makes one author file per author the entries name, built with its quotations and
// flushed to the disk once, before it takes its name (two waits for the disk per new author: its
// data, then its folder), so the import's time follows the number of authors and the disk: all 43
// files (15 221 entries, some 5 000 authors) take half a minute or more, hence the default of two.
//
//   exchange_bench [--rounds N] [--files "NAME..."] [--data_dir FOLDER]
//   (default 7 rounds, the files "fortunes wisdom", /tmp/aphora-bench; --files all: every file)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_process.h"

namespace {

namespace fs = std::filesystem;

std::string dataDir = "/tmp/aphora-bench";
int rounds = 7;
std::string fileNames = "fortunes wisdom";

double Seconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Run(const std::vector<std::string>& command) {
  if (RunProgram(command) != 0) {
    std::fprintf(stderr, "exchange_bench: failed: %s\n", command[0].c_str());
    std::exit(1);
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs `a` and `b` (each after its own untimed `prepare`) for the rounds, alternated, and prints
// one line: the medians in ms, the spread of each, and the ratio of the medians.
void Compare(const char* name, const std::function<void()>& prepareA, const std::function<void()>& a, const char* peer,
             const std::function<void()>& prepareB, const std::function<void()>& b) {
  std::vector<double> timesA, timesB;
  for (int round = 0; round < rounds; ++round) {
    const auto runA = [&] {
      prepareA();
      timesA.push_back(Seconds(a));
    };
    const auto runB = [&] {
      prepareB();
      timesB.push_back(Seconds(b));
    };
    if (round % 2 == 0) {
      runA();
      runB();
    } else {
      runB();
      runA();
    }
  }
  const auto ms = [](double s) { return s * 1000; };
  const auto [minA, maxA] = std::minmax_element(timesA.begin(), timesA.end());
  const auto [minB, maxB] = std::minmax_element(timesB.begin(), timesB.end());
  std::printf("%-28s %9.1f ms (%.1f-%.1f)   %-26s %9.1f ms (%.1f-%.1f)   ratio %.2f\n", name, ms(Median(timesA)), ms(*minA),
              ms(*maxA), peer, ms(Median(timesB)), ms(*minB), ms(*maxB), Median(timesA) / Median(timesB));
}

// Every entry of the fortune files named (of all that Debian installs for "all"), in one file.
std::string AllFortunes(const std::string& folder) {
  const std::string path = folder + "all-fortunes";
  std::ofstream out(path, std::ios::binary);
  std::vector<fs::path> files;
  const fs::path system = "/usr/share/games/fortunes";
  if (fileNames == "all") {
    for (const auto& entry : fs::directory_iterator(system))
      if (entry.is_regular_file() && !entry.path().has_extension()) files.push_back(entry.path());
  } else {
    std::istringstream names(fileNames);
    for (std::string name; names >> name;) files.push_back(system / name);
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!text.empty() && text.back() != '\n') text += '\n';
    // Files end without their last "%": the next file's first entry must not run on.
    if (!text.ends_with("%\n")) text += "%\n";
    out << text;
  }
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--rounds") rounds = std::max(5, std::atoi(argv[i + 1]));
    else if (option == "--data_dir") dataDir = argv[i + 1];
    else if (option == "--files") fileNames = argv[i + 1];
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string folder = dataDir + "/exchange/";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string fortunes = AllFortunes(folder);
  const std::string home = folder + "home/";
  const std::string filled = folder + "filled/";
  const std::string aphora = APHORA_PATH;
  const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";

  // A library holding every entry, to export from, and its rows as CSV, to import.
  setenv("APHORA_HOME", filled.c_str(), 1);
  setenv("XDG_CACHE_HOME", (folder + "cache").c_str(), 1);
  Run({aphora, "import-fortune", fortunes, "--category", "Fortunes"});
  const std::string csv = folder + "rows.csv";
  Run({aphora, "export", "--format", "csv", "--output", csv});
  std::printf("fortune files \"%s\" in one, %ju bytes; its rows as CSV, %ju bytes; %d rounds\n",
              fileNames.c_str(), uintmax_t(fs::file_size(fortunes)), uintmax_t(fs::file_size(csv)), rounds);

  const auto emptyHome = [&] {
    fs::remove_all(home);
    setenv("APHORA_HOME", home.c_str(), 1);
  };
  const auto filledHome = [&] { setenv("APHORA_HOME", filled.c_str(), 1); };
  const auto nothing = [] {};
  const std::string datFile = folder + "all-fortunes.dat";
  const auto strfile = [&] { Run({"strfile", "-s", fortunes, datFile}); };

  Compare(
      "aphora import-fortune", emptyHome, [&] { Run({aphora, "import-fortune", fortunes, "--category", "Fortunes"}); },
      "strfile (same file)", nothing, strfile);
  Compare(
      "aphora export-fortune", filledHome, [&] { Run({aphora, "export-fortune", "--output", folder + "out-fortunes"}); },
      "strfile (same entries)", nothing, [&] { Run({"strfile", "-s", folder + "out-fortunes", folder + "out.dat"}); });
  Compare(
      "aphora import (CSV)", emptyHome, [&] { Run({aphora, "import", csv, "--format", "csv", "--category", "Fortunes"}); },
      "python csv.reader", nothing,
      [&] { Run({python, "-c", "import csv,sys\nwith open(sys.argv[1], newline='', encoding='utf-8') as f: rows = list(csv.reader(f))", csv}); });
  Compare(
      "aphora export (CSV)", filledHome, [&] { Run({aphora, "export", "--format", "csv", "--output", folder + "out.csv"}); },
      "python csv read+write", nothing, [&] {
        Run({python, "-c",
             "import csv,sys\nwith open(sys.argv[1], newline='', encoding='utf-8') as f: rows = list(csv.reader(f))\n"
             "with open(sys.argv[2], 'w', newline='', encoding='utf-8') as f: csv.writer(f).writerows(rows)",
             csv, folder + "py-out.csv"});
      });
  fs::remove_all(folder);
  return 0;
}
