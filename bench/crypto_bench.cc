// SPDX-License-Identifier: GPL-3.0-or-later
// What compression and encryption cost: the author file's "Quote" table filled with 100 000
// quotations in one update and then read back whole (every fixed field and every quotation text),
// in a plain database, in databases created compressed ("ZIP") and encrypted with each cipher, and,
// to tell the two costs apart, compressed only and encrypted only.
// The files live in a temporary folder; each benchmark reports the file's size.
//
// Extra flag, before Google Benchmark's own: --records=N (default 100000).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/database.h"
#include "engine/fieldtypes.h"
#include "engine/format.h"
#include "engine/medium.h"
#include "engine/table.h"
#include "tests/platform/test_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace kivo;

// main may change this from --records before any benchmark runs. Fill takes its loop count from it
// and both benchmarks their records/s, so it must stay fixed once they start.
int g_records = 100000;
const std::string kPassword = "bench password";

struct Variant {
  const char* name;
  bool compress;
  // Must not be null: the code tests the first character, *v.cipher, to tell whether the variant
  // is encrypted.
  const char* cipher;  // "" for none
};
// Each name becomes part of two benchmark names and the name of the database file, so names must
// differ.
constexpr Variant kVariants[] = {
    {"Plain", false, ""},
    {"Zip", true, ""},
    {"Blowfish", false, "Blowfish"},
    {"ZipBlowfish", true, "Blowfish"},
    {"ZipTwofish", true, "Twofish"},
    {"ZipGost", true, "Gost"},
};

// The same quotations on every run: words picked by a linear congruential sequence.
std::string QuoteText(uint32_t& state) {
  static const char* const kWords[] = {"the",   "of",     "life",  "love",    "time",  "truth", "nothing", "never",
                                       "heart", "mind",   "soul",  "wisdom",  "fool",  "death", "nature",  "art",
                                       "power", "friend", "peace", "courage", "hope",  "fear",  "beauty",  "who",
                                       "learn", "forget", "give",  "take",    "seek",  "we",    "must",    "remain"};
  // Unsigned arithmetic wraps modulo 2^32, and the caller's state moves on with each draw.
  const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  // 50 to 400 characters, as the remainder runs from 0 to 350.
  const size_t length = 50 + next() % 351;
  std::string text;
  while (text.size() < length) {
    if (!text.empty()) text += ' ';
    // The shift takes the high bits: with a power-of-two modulus the lowest five bits, which alone
    // would pick among 32 words, repeat after at most 32 draws.
    text += kWords[(next() >> 16) % (sizeof kWords / sizeof kWords[0])];
  }
  // The last word usually overshoots, so the cut may fall inside it or just after a space: at
  // length 50, 49 characters plus " nothing" make 57 and are cut back to end in the space.
  text.resize(length);
  return text;
}

// The folder is made on the first call and shared by all later ones, so Insert and Dump of one
// variant work on the same file.
std::string FileOf(const Variant& v) {
  static const aphora::test::TTestFolder dir;
  return dir / (std::string(v.name) + ".kdb");
}

std::unique_ptr<TKDOpenTable> OpenQuotes(const std::string& file, const Variant& v) {
  auto t = std::make_unique<TKDOpenTable>(OpenMedium(file, mtDisk), 0);
  if (*v.cipher && !t->CheckPassword(kPassword)) throw std::runtime_error("password refused");
  return t;
}

void Create(const std::string& file, const Variant& v) {
  fs::remove(file);
  TKivoDB db;
  if (!db.CreateDatabase(file, v.compress, 1, "ZIP", *v.cipher != 0, v.cipher, kPassword, false))
    throw std::runtime_error("cannot create " + file);
  db.SetDatabaseName(file);
  // Set before CreateTable, so that a request for the password there is answered without a prompt.
  db.OnPassword = [](const std::string&, std::string& password) {
    password = kPassword;
    return true;
  };
  db.CreateTable("Quote", {FieldItem("ID", ftAutoInc), FieldItem("QTextName", ftString, 32), FieldItem("QText", ftMemo),
                           FieldItem("Year", ftInteger), FieldItem("Rating", ftInteger),
                           FieldItem("SGFontName", ftString, 64), FieldItem("SGFontColor", ftInteger)});
}

const TFieldLayout& FieldOf(const TKDOpenTable& t, const char* name) {
  const int i = t.FieldIndex(name);
  // Checked before the cast, which would turn a negative index into a huge one.
  if (i < 0) throw std::runtime_error(std::string("no field ") + name);
  return t.Fields()[size_t(i)];
}

void Fill(TKDOpenTable& t) {
  const TFieldLayout &name = FieldOf(t, "QTextName"), &text = FieldOf(t, "QText"), &year = FieldOf(t, "Year"),
                     &rating = FieldOf(t, "Rating"), &font = FieldOf(t, "SGFontName"), &color = FieldOf(t, "SGFontColor");
  auto b = t.NewRecordBuffer();
  // Taken once for all records, so it relies on the buffer's Data staying where it is through
  // InitRecord and PostNewRecord.
  uint8_t* d = b->Data.data();
  // A fixed seed gives every variant the same input, so times and file sizes can be compared.
  uint32_t state = 20240501;
  t.BeginUpdate();
  for (int i = 0; i < g_records; ++i) {
    t.InitRecord(*b);
    const std::string quote = QuoteText(state);
    PutText(d + name.BufferOffset, size_t(name.Width), quote.substr(0, 30));
    b->Blobs[size_t(text.BlobSlot)]->SetValue(quote);
    // Year, rating and colour reuse the state QuoteText left, without a new draw: a state of 2600
    // gives year 100 - 500 = -400 and rating 75.
    PutInt32(d + year.BufferOffset, int32_t(state % 2500) - 500);
    PutInt32(d + rating.BufferOffset, int32_t(state % 101));
    PutText(d + font.BufferOffset, size_t(font.Width), "Verdana");
    PutInt32(d + color.BufferOffset, int32_t(state & 0xFFFFFF));
    t.PostNewRecord(*b);
  }
  t.EndUpdate();
  // Part of Fill, so the flush counts in the insert time.
  t.Medium().Flush();
}

// Every record in record-number order, its fixed fields decoded and its text loaded.
int64_t Dump(TKDOpenTable& t) {
  const TFieldLayout& text = FieldOf(t, "QText");
  auto b = t.NewRecordBuffer();
  int64_t sum = 0;
  for (int64_t row = 0; row < int64_t(t.RowOrder().size()); ++row) {
    t.FetchRecord(row, *b);
    // Asking for the text's size makes the loop use the memo as well as the fixed data.
    sum += GetInt32(b->Data.data()) + int64_t(b->Blobs[size_t(text.BlobSlot)]->Value().size());
  }
  return sum;
}

void BM_Insert(benchmark::State& state, const Variant& v) {
  const std::string file = FileOf(v);
  for (auto _ : state) {
    state.PauseTiming();
    // A new file for each iteration, or Fill would add to the records of the one before.
    Create(file, v);
    auto t = OpenQuotes(file, v);
    state.ResumeTiming();
    Fill(*t);
  }
  // The count is per iteration: 100000 records in 2 seconds show as 50000 per second.
  state.counters["records/s"] = benchmark::Counter(double(g_records), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["file MB"] = double(fs::file_size(file)) / 1e6;
}

void BM_Dump(benchmark::State& state, const Variant& v) {
  const std::string file = FileOf(v);
  // Insert usually leaves a filled file behind; this builds one when Dump is run alone through a
  // filter.
  if (!fs::exists(file)) {
    Create(file, v);
    // The temporary table is destroyed at the end of this statement, before the loop opens the
    // file again.
    Fill(*OpenQuotes(file, v));
  }
  for (auto _ : state) {
    // Opening is inside the clock, and with it the password check of the encrypted variants.
    auto t = OpenQuotes(file, v);
    benchmark::DoNotOptimize(Dump(*t));
  }
  state.counters["records/s"] = benchmark::Counter(double(g_records), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  // Starts at 0 to keep the program name, which Initialize expects first.
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.substr(0, 10) == "--records=")
      g_records = std::stoi(std::string(arg.substr(10)));
    else
      rest.push_back(argv[i]);
  }
  for (const Variant& v : kVariants) {
    // Insert is registered before Dump so that its file is there to read; one iteration is one
    // complete fill.
    benchmark::RegisterBenchmark((std::string("Insert/") + v.name).c_str(), BM_Insert, v)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark((std::string("Dump/") + v.name).c_str(), BM_Dump, v)->Unit(benchmark::kMillisecond);
  }
  int count = int(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
