// SPDX-License-Identifier: GPL-3.0-or-later
// KivoDB and SQLite side by side on the workload of a quotation library: the author file's
// "Quote" table with its six extra indexes, filled with 100 000 quotations in one update, walked
// in each of the seven index orders, and searched 10 000 times by ID. Then what a program does
// through the table cursor (TKivoTable) against the same queries as SQLite prepared statements:
// 1 000 Locates by ID, 20 Locates by the unindexed memo QText (each a scan of nearly the whole
// table), and the filter [Rating] >= 50 AND UPPER(QTextName) LIKE 'TH%' over every record. Both
// work on disk files in a temporary folder (or the folder given with --data_dir, where the filled files are kept between
// runs, so that each benchmark can run alone in its own process to measure its peak memory).
//
// The inserts come in two modes: all records in one update (one transaction), and 200 single
// inserts into the filled table, each its own durable commit.
//
// Extra flags, before Google Benchmark's own: --records=N (default 100000), --data_dir=PATH.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_fixture.h"
#include "bench/bench_random.h"
#include "engine/database.h"
#include "engine/fieldtypes.h"
#include "engine/format.h"
#include "engine/kivotable.h"
#include "engine/medium.h"
#include "engine/table.h"
#include "engine/variant.h"
#include "tests/platform/test_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace kivo;

int g_records = 100000;
constexpr int kSearches = 10000;
constexpr size_t kLocates = 1000;
constexpr int kMemoLocates = 20;
constexpr const char* kFilter = "[Rating] >= 50 AND UPPER(QTextName) LIKE 'TH%'";
constexpr const char* kSqliteFilter = "Rating >= 50 AND UPPER(QTextName) LIKE 'TH%'";
fs::path g_dataDir;

// ---- the quotations ----


const char* const kWords[] = {
    "the",     "of",       "and",     "to",      "in",       "is",      "that",     "it",      "not",     "be",
    "life",    "love",     "time",    "man",     "world",    "truth",   "nothing",  "never",   "always",  "heart",
    "mind",    "soul",     "wisdom",  "fool",    "happiness", "courage", "freedom", "death",   "nature",  "art",
    "knowledge", "power",  "friend",  "enemy",   "peace",    "war",     "hope",     "fear",    "beauty",  "virtue",
    "who",     "what",     "when",    "where",   "without",  "through", "because",  "better",  "greatest", "small",
    "great",   "we",       "you",     "they",    "he",       "she",     "are",      "was",     "can",     "must",
    "learn",   "forget",   "remember", "give",   "take",     "find",    "lose",     "seek",    "become",  "remain",
};
constexpr int kWordCount = int(sizeof kWords / sizeof kWords[0]);

struct Quote {
  bool onScrSaver;
  std::string textName;
  std::string text;
  int32_t year;
  int32_t rating;
  std::string fontName;
  int32_t fontColor;
  int32_t fontSize;
  bool bold, under, strike, italic;
};

Quote MakeQuote(Random& random) {
  Quote q;
  const size_t length = size_t(random.Between(50, 400));
  while (q.text.size() < length) {
    if (!q.text.empty()) q.text += ' ';
    q.text += kWords[random.Between(0, kWordCount - 1)];
  }
  q.text.resize(length);
  if (q.text.back() == ' ') q.text.back() = '.';
  q.text[0] = char(std::toupper(static_cast<unsigned char>(q.text[0])));
  q.textName = q.text.substr(0, 30);
  q.year = random.Between(0, 19) == 0 ? 0 : random.Between(-500, 2025);
  q.rating = random.Between(0, 100);
  q.onScrSaver = random.Between(0, 3) != 0;
  q.fontName = "Verdana";
  q.fontColor = int32_t(random.Next() & 0xFFFFFF);
  q.fontSize = random.Between(8, 36);
  q.bold = random.Between(0, 4) == 0;
  q.under = random.Between(0, 9) == 0;
  q.strike = random.Between(0, 19) == 0;
  q.italic = random.Between(0, 2) == 0;
  return q;
}

const std::vector<Quote>& Quotes() {
  static const std::vector<Quote> quotes = [] {
    Random random(20240501);
    std::vector<Quote> all;
    all.reserve(size_t(g_records));
    for (int i = 0; i < g_records; ++i) all.push_back(MakeQuote(random));
    return all;
  }();
  return quotes;
}

// The IDs searched for: existing ones (1..records), in random order.
const std::vector<int32_t>& SearchIds() {
  static const std::vector<int32_t> ids = [] {
    Random random(7);
    std::vector<int32_t> all;
    for (int i = 0; i < kSearches; ++i) all.push_back(random.Between(1, g_records));
    return all;
  }();
  return ids;
}

// The texts the memo Locates look for: those of the last records, so each search reads nearly
// every record before it finds its own (QText has no index in either engine).
std::vector<std::string> MemoTargets() {
  std::vector<std::string> texts;
  const auto& quotes = Quotes();
  for (int i = 0; i < kMemoLocates && i < g_records; ++i) texts.push_back(quotes[quotes.size() - 1 - size_t(i)].text);
  return texts;
}

// The number of quotations the filter keeps, worked out from the quotations themselves; the
// generated texts often begin with "The", "That", "They" or "Through".
int64_t FilterMatches() {
  int64_t matches = 0;
  for (const Quote& q : Quotes()) {
    std::string head = q.textName.substr(0, 2);
    for (char& c : head) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (q.rating >= 50 && head == "TH") ++matches;
  }
  return matches;
}

// The seven orders: the primary index and the six extra ones, with the column SQLite sorts by.
struct Order {
  const char* index;
  const char* orderBy;
};
constexpr Order kOrders[] = {
    {"ID", "ID"},
    {"ByQTextName", "QTextName"},
    {"ByQTextNameDesc", "QTextName DESC"},
    {"ByYear", "Year"},
    {"ByYearDesc", "Year DESC"},
    {"ByRating", "Rating"},
    {"ByRatingDesc", "Rating DESC"},
};

// ---- KivoDB ----

struct KivoFields {
  explicit KivoFields(const TKDOpenTable& t) {
    const auto at = [&t](const char* name) {
      const int i = t.FieldIndex(name);
      if (i < 0) throw std::runtime_error(std::string("no field ") + name);
      return t.Fields()[size_t(i)];
    };
    id = at("ID");
    onScrSaver = at("OnScrSaver");
    textName = at("QTextName");
    text = at("QText");
    year = at("Year");
    rating = at("Rating");
    fontName = at("SGFontName");
    fontColor = at("SGFontColor");
    fontSize = at("SGFontSize");
    bold = at("SGFontBold");
    under = at("SGFontUnder");
    strike = at("SGFontStrike");
    italic = at("SGFontItalic");
  }
  TFieldLayout id, onScrSaver, textName, text, year, rating, fontName, fontColor, fontSize, bold, under, strike, italic;
};

void PutBool(uint8_t* p, bool value) {
  const uint16_t v = value ? 1 : 0;
  std::memcpy(p, &v, 2);
}
bool GetBool(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v != 0;
}

void CreateKivo(const std::string& file) {
  fs::remove(file);
  TKivoDB db;
  if (!db.CreateDatabase(file)) throw std::runtime_error("cannot create " + file);
  db.SetDatabaseName(file);
  db.CreateTable("Quote", {FieldItem("ID", ftAutoInc), FieldItem("OnScrSaver", ftBoolean),
                           FieldItem("QTextName", ftString, 32), FieldItem("QText", ftMemo),
                           FieldItem("Year", ftInteger), FieldItem("Rating", ftInteger),
                           FieldItem("SGFontName", ftString, 64), FieldItem("SGFontColor", ftInteger),
                           FieldItem("SGFontSize", ftInteger), FieldItem("SGFontBold", ftBoolean),
                           FieldItem("SGFontUnder", ftBoolean), FieldItem("SGFontStrike", ftBoolean),
                           FieldItem("SGFontItalic", ftBoolean)});
  db.CreateIndex("Quote", "ByQTextName", 0, {"QTextName"});
  db.CreateIndex("Quote", "ByQTextNameDesc", tiDescending, {"QTextName"});
  db.CreateIndex("Quote", "ByYear", 0, {"Year"});
  db.CreateIndex("Quote", "ByYearDesc", tiDescending, {"Year"});
  db.CreateIndex("Quote", "ByRating", 0, {"Rating"});
  db.CreateIndex("Quote", "ByRatingDesc", tiDescending, {"Rating"});
}

std::unique_ptr<TKDOpenTable> OpenKivo(const std::string& file) {
  return std::make_unique<TKDOpenTable>(OpenMedium(file, mtDisk), 0);
}

// The quotations in one update, made durable at its end as SQLite's commit is; or, with
// oneUpdate false, each post its own commit made durable on its own (SQLite's autocommit).
void FillKivo(TKDOpenTable& t, std::span<const Quote> quotes, bool oneUpdate = true) {
  const KivoFields f(t);
  auto b = t.NewRecordBuffer();
  uint8_t* d = b->Data.data();
  if (oneUpdate) t.BeginUpdate();
  for (const Quote& q : quotes) {
    t.InitRecord(*b);
    PutBool(d + f.onScrSaver.BufferOffset, q.onScrSaver);
    PutText(d + f.textName.BufferOffset, size_t(f.textName.Width), q.textName);
    b->Blobs[size_t(f.text.BlobSlot)]->SetValue(q.text);
    PutInt32(d + f.year.BufferOffset, q.year);
    PutInt32(d + f.rating.BufferOffset, q.rating);
    PutText(d + f.fontName.BufferOffset, size_t(f.fontName.Width), q.fontName);
    PutInt32(d + f.fontColor.BufferOffset, q.fontColor);
    PutInt32(d + f.fontSize.BufferOffset, q.fontSize);
    PutBool(d + f.bold.BufferOffset, q.bold);
    PutBool(d + f.under.BufferOffset, q.under);
    PutBool(d + f.strike.BufferOffset, q.strike);
    PutBool(d + f.italic.BufferOffset, q.italic);
    t.PostNewRecord(*b);
  }
  if (oneUpdate) t.EndUpdate();
  t.Medium().Flush();
}

// Every fixed field of the fetched record, the texts as strings, summed so nothing is optimised away.
int64_t ReadKivoRecord(const KivoFields& f, const TRecordBuffer& b) {
  const uint8_t* d = b.Data.data();
  int64_t sum = GetInt32(d + f.id.BufferOffset) + GetBool(d + f.onScrSaver.BufferOffset);
  sum += int64_t(GetText(d + f.textName.BufferOffset, size_t(f.textName.Width)).size());
  sum += GetInt32(d + f.year.BufferOffset) + GetInt32(d + f.rating.BufferOffset);
  sum += int64_t(GetText(d + f.fontName.BufferOffset, size_t(f.fontName.Width)).size());
  sum += GetInt32(d + f.fontColor.BufferOffset) + GetInt32(d + f.fontSize.BufferOffset);
  sum += GetBool(d + f.bold.BufferOffset) + GetBool(d + f.under.BufferOffset) + GetBool(d + f.strike.BufferOffset) +
         GetBool(d + f.italic.BufferOffset);
  return sum;
}

// ---- KivoDB through the table cursor ----

// The cursor on the filled file, with the fields a program reads kept at hand.
struct KivoCursor {
  explicit KivoCursor(const std::string& file) {
    table.SetDatabaseName(file);
    table.SetTableName("Quote");
    table.Open();
    for (const char* name : {"ID", "OnScrSaver", "Year", "Rating", "SGFontColor", "SGFontSize", "SGFontBold",
                             "SGFontUnder", "SGFontStrike", "SGFontItalic"})
      numbers.push_back(&table.FieldByName(name));
    texts = {&table.FieldByName("QTextName"), &table.FieldByName("SGFontName")};
  }
  // The same fixed fields as ReadKivoRecord, read through the fields as a program reads them.
  int64_t ReadRecord() const {
    int64_t sum = 0;
    for (const TField* f : numbers) sum += f->AsInteger();
    for (const TField* f : texts) sum += int64_t(f->AsString().size());
    return sum;
  }
  TKivoTable table;
  std::vector<TField*> numbers, texts;
};

// ---- SQLite ----

void Check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

struct SqliteDb {
  explicit SqliteDb(const std::string& file) { Check(sqlite3_open(file.c_str(), &db), db, "open"); }
  ~SqliteDb() { sqlite3_close(db); }
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;
  void Exec(const char* sql) { Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql); }
  sqlite3* db = nullptr;
};

struct Statement {
  Statement(sqlite3* db, const std::string& sql) { Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), db, sql.c_str()); }
  ~Statement() { sqlite3_finalize(stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* stmt = nullptr;
};

void CreateSqlite(const std::string& file) {
  fs::remove(file);
  fs::remove(file + "-journal");
  SqliteDb s(file);
  s.Exec(
      "CREATE TABLE Quote (ID INTEGER PRIMARY KEY, OnScrSaver INTEGER, QTextName TEXT, QText TEXT, Year INTEGER, "
      "Rating INTEGER, SGFontName TEXT, SGFontColor INTEGER, SGFontSize INTEGER, SGFontBold INTEGER, "
      "SGFontUnder INTEGER, SGFontStrike INTEGER, SGFontItalic INTEGER);"
      "CREATE INDEX ByQTextName ON Quote(QTextName);"
      "CREATE INDEX ByQTextNameDesc ON Quote(QTextName DESC);"
      "CREATE INDEX ByYear ON Quote(Year);"
      "CREATE INDEX ByYearDesc ON Quote(Year DESC);"
      "CREATE INDEX ByRating ON Quote(Rating);"
      "CREATE INDEX ByRatingDesc ON Quote(Rating DESC);");
}

void FillSqlite(SqliteDb& s, std::span<const Quote> quotes, bool oneTransaction = true) {
  if (oneTransaction) s.Exec("BEGIN");
  Statement insert(s.db,
                   "INSERT INTO Quote (OnScrSaver, QTextName, QText, Year, Rating, SGFontName, SGFontColor, SGFontSize, "
                   "SGFontBold, SGFontUnder, SGFontStrike, SGFontItalic) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
  sqlite3_stmt* st = insert.stmt;
  for (const Quote& q : quotes) {
    sqlite3_bind_int(st, 1, q.onScrSaver);
    sqlite3_bind_text(st, 2, q.textName.data(), int(q.textName.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 3, q.text.data(), int(q.text.size()), SQLITE_STATIC);
    sqlite3_bind_int(st, 4, q.year);
    sqlite3_bind_int(st, 5, q.rating);
    sqlite3_bind_text(st, 6, q.fontName.data(), int(q.fontName.size()), SQLITE_STATIC);
    sqlite3_bind_int(st, 7, q.fontColor);
    sqlite3_bind_int(st, 8, q.fontSize);
    sqlite3_bind_int(st, 9, q.bold);
    sqlite3_bind_int(st, 10, q.under);
    sqlite3_bind_int(st, 11, q.strike);
    sqlite3_bind_int(st, 12, q.italic);
    Check(sqlite3_step(st), s.db, "insert");
    sqlite3_reset(st);
  }
  if (oneTransaction) s.Exec("COMMIT");
}

constexpr const char* kSqliteFixedColumns =
    "ID, OnScrSaver, QTextName, Year, Rating, SGFontName, SGFontColor, SGFontSize, SGFontBold, SGFontUnder, "
    "SGFontStrike, SGFontItalic";

std::string ColumnText(sqlite3_stmt* st, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
  return text ? std::string(text, size_t(sqlite3_column_bytes(st, column))) : std::string();
}

int64_t ReadSqliteRow(sqlite3_stmt* st) {
  int64_t sum = sqlite3_column_int(st, 0) + sqlite3_column_int(st, 1);
  sum += int64_t(ColumnText(st, 2).size());
  sum += sqlite3_column_int(st, 3) + sqlite3_column_int(st, 4);
  sum += int64_t(ColumnText(st, 5).size());
  for (int c = 6; c < 12; ++c) sum += sqlite3_column_int(st, c);
  return sum;
}

// ---- the filled files the walks and searches read ----

// The filled file `name` in the data folder, made once and kept between runs.
std::string DataDirFixture(const std::string& name, const std::function<bool(const std::string&)>& ready,
                           const std::function<void(const std::string&)>& build) {
  return CachedFixture((g_dataDir / name).string(), ready, build);
}

std::string KivoFixture() {
  static const std::string file = DataDirFixture(
      "kivo-" + std::to_string(g_records) + ".kdb",
      [](const std::string& path) { return OpenKivo(path)->LiveRecords().size() == size_t(g_records); },
      [](const std::string& path) {
        CreateKivo(path);
        FillKivo(*OpenKivo(path), Quotes());
      });
  return file;
}

std::string SqliteFixture() {
  static const std::string file = DataDirFixture(
      "sqlite-" + std::to_string(g_records) + ".db",
      [](const std::string& path) {
        SqliteDb s(path);
        Statement count(s.db, "SELECT count(*) FROM Quote");
        return sqlite3_step(count.stmt) == SQLITE_ROW && sqlite3_column_int(count.stmt, 0) == g_records;
      },
      [](const std::string& path) {
        CreateSqlite(path);
        SqliteDb s(path);
        FillSqlite(s, Quotes());
      });
  return file;
}

// ---- the benchmarks ----

void KivoInsert(benchmark::State& state) {
  Quotes();  // made before the clock runs
  const std::string file = (g_dataDir / "insert.kdb").string();
  for (auto _ : state) {
    state.PauseTiming();
    CreateKivo(file);
    auto table = OpenKivo(file);
    state.ResumeTiming();
    FillKivo(*table, Quotes());
    state.PauseTiming();
    table.reset();
    fs::remove(file);
    state.ResumeTiming();
  }
  state.counters["records"] = double(g_records);
}

void SqliteInsert(benchmark::State& state) {
  Quotes();
  const std::string file = (g_dataDir / "insert.db").string();
  for (auto _ : state) {
    state.PauseTiming();
    CreateSqlite(file);
    auto s = std::make_unique<SqliteDb>(file);
    state.ResumeTiming();
    FillSqlite(*s, Quotes());
    state.PauseTiming();
    s.reset();
    fs::remove(file);
    state.ResumeTiming();
  }
  state.counters["records"] = double(g_records);
}

// Single inserts, each its own durable commit, into a table that already holds the first
// records: kSingleInserts posts outside any update against as many SQLite autocommit inserts.
constexpr size_t kSingleInserts = 200;

std::span<const Quote> SingleInsertBase() {
  return std::span(Quotes()).first(Quotes().size() - std::min(Quotes().size(), kSingleInserts));
}
std::span<const Quote> SingleInserts() { return std::span(Quotes()).last(std::min(Quotes().size(), kSingleInserts)); }

void KivoInsertSingle(benchmark::State& state) {
  Quotes();
  const std::string file = (g_dataDir / "single.kdb").string();
  for (auto _ : state) {
    state.PauseTiming();
    CreateKivo(file);
    FillKivo(*OpenKivo(file), SingleInsertBase());
    auto table = OpenKivo(file);
    state.ResumeTiming();
    FillKivo(*table, SingleInserts(), false);
    state.PauseTiming();
    table.reset();
    fs::remove(file);
    state.ResumeTiming();
  }
  state.counters["records"] = double(SingleInserts().size());
}

void SqliteInsertSingle(benchmark::State& state) {
  Quotes();
  const std::string file = (g_dataDir / "single.db").string();
  for (auto _ : state) {
    state.PauseTiming();
    CreateSqlite(file);
    auto s = std::make_unique<SqliteDb>(file);
    FillSqlite(*s, SingleInsertBase());
    state.ResumeTiming();
    FillSqlite(*s, SingleInserts(), false);
    state.PauseTiming();
    s.reset();
    fs::remove(file);
    state.ResumeTiming();
  }
  state.counters["records"] = double(SingleInserts().size());
}

// lockPerRow false: the walk is one read of the whole table under one read lock, as a program's
// scan makes it (TKivoReadScope) and as SQLite's one statement is one read transaction. True:
// each row its own lock, as rows read one at a time between the user's actions are.
void KivoWalk(benchmark::State& state, const Order& order, bool lockPerRow = false) {
  auto table = OpenKivo(KivoFixture());
  const KivoFields f(*table);
  auto b = table->NewRecordBuffer();
  int64_t rows = 0;
  for (auto _ : state) {
    std::optional<TReadLock> held;
    if (!lockPerRow) held.emplace(table->Medium());
    table->ApplyOrderRule(order.index);
    int64_t sum = 0;
    const int64_t count = int64_t(table->RowOrder().size());
    for (int64_t row = 0; row < count; ++row) {
      table->FetchRecord(row, *b);
      sum += ReadKivoRecord(f, *b);
    }
    benchmark::DoNotOptimize(sum);
    rows = count;
  }
  if (rows != g_records) state.SkipWithError("the walk did not see every record");
}

void SqliteWalk(benchmark::State& state, const Order& order) {
  SqliteDb s(SqliteFixture());
  Statement select(s.db, std::string("SELECT ") + kSqliteFixedColumns + " FROM Quote ORDER BY " + order.orderBy);
  int64_t rows = 0;
  for (auto _ : state) {
    int64_t sum = 0, count = 0;
    sqlite3_reset(select.stmt);
    while (sqlite3_step(select.stmt) == SQLITE_ROW) {
      sum += ReadSqliteRow(select.stmt);
      ++count;
    }
    benchmark::DoNotOptimize(sum);
    rows = count;
  }
  if (rows != g_records) state.SkipWithError("the walk did not see every record");
}

// Each look-up is one read: the search and the read of the record found under one read lock, as a
// program that searches and then shows the record makes it (Lookup and Locate do the same), and as
// SQLite's autocommit query is one read transaction for both. twoLocks: the search and the read
// each take their own lock.
void KivoSearch(benchmark::State& state, bool twoLocks = false) {
  auto table = OpenKivo(KivoFixture());
  table->ApplyOrderRule("ID");
  const KivoFields f(*table);
  auto key = table->NewRecordBuffer();
  auto b = table->NewRecordBuffer();
  const auto& ids = SearchIds();
  int64_t found = 0;
  for (auto _ : state) {
    found = 0;
    int64_t sum = 0;
    for (int32_t id : ids) {
      std::optional<TReadLock> held;
      if (!twoLocks) held.emplace(table->Medium());
      PutInt32(key->Data.data() + f.id.BufferOffset, id);
      const int64_t row = table->SearchRow(0, *key, false, false);
      if (row < 0) continue;
      table->FetchRecord(row, *b);
      sum += ReadKivoRecord(f, *b);
      ++found;
    }
    benchmark::DoNotOptimize(sum);
  }
  if (found != kSearches) state.SkipWithError("a search missed an existing ID");
}

// oneReadTransaction: all searches inside one BEGIN ... COMMIT, so SQLite takes its file lock and
// checks for a hot journal once instead of at every statement (KivoDB takes one lock per look-up).
void SqliteSearch(benchmark::State& state, std::span<const int32_t> ids, bool oneReadTransaction) {
  SqliteDb s(SqliteFixture());
  Statement select(s.db, std::string("SELECT ") + kSqliteFixedColumns + " FROM Quote WHERE ID = ?");
  int64_t found = 0;
  for (auto _ : state) {
    found = 0;
    int64_t sum = 0;
    if (oneReadTransaction) s.Exec("BEGIN");
    for (int32_t id : ids) {
      sqlite3_reset(select.stmt);
      sqlite3_bind_int(select.stmt, 1, id);
      if (sqlite3_step(select.stmt) != SQLITE_ROW) continue;
      sum += ReadSqliteRow(select.stmt);
      ++found;
    }
    sqlite3_reset(select.stmt);
    if (oneReadTransaction) s.Exec("COMMIT");
    benchmark::DoNotOptimize(sum);
  }
  if (found != int64_t(ids.size())) state.SkipWithError("a search missed an existing ID");
}

std::span<const int32_t> LocateIds() { return std::span(SearchIds()).first(kLocates); }

void KivoLocateId(benchmark::State& state) {
  KivoCursor c(KivoFixture());
  const auto ids = LocateIds();
  int64_t found = 0;
  for (auto _ : state) {
    found = 0;
    int64_t sum = 0;
    for (int32_t id : ids) {
      if (!c.table.Locate("ID", Variant(int64_t(id)), 0)) continue;
      sum += c.ReadRecord();
      ++found;
    }
    benchmark::DoNotOptimize(sum);
  }
  if (found != int64_t(ids.size())) state.SkipWithError("a Locate missed an existing ID");
}

void KivoLocateMemo(benchmark::State& state) {
  KivoCursor c(KivoFixture());
  const auto texts = MemoTargets();
  int64_t found = 0;
  for (auto _ : state) {
    found = 0;
    int64_t sum = 0;
    for (const std::string& text : texts) {
      if (!c.table.Locate("QText", Variant(text), 0)) continue;
      sum += c.ReadRecord();
      ++found;
    }
    benchmark::DoNotOptimize(sum);
  }
  if (found != int64_t(texts.size())) state.SkipWithError("a Locate missed an existing text");
}

// Autocommit: each search is its own read transaction, as a program that runs one query at a time.
void SqliteLocateMemo(benchmark::State& state) {
  SqliteDb s(SqliteFixture());
  Statement select(s.db, std::string("SELECT ") + kSqliteFixedColumns + " FROM Quote WHERE QText = ?");
  const auto texts = MemoTargets();
  int64_t found = 0;
  for (auto _ : state) {
    found = 0;
    int64_t sum = 0;
    for (const std::string& text : texts) {
      sqlite3_reset(select.stmt);
      sqlite3_bind_text(select.stmt, 1, text.data(), int(text.size()), SQLITE_STATIC);
      if (sqlite3_step(select.stmt) != SQLITE_ROW) continue;
      sum += ReadSqliteRow(select.stmt);
      ++found;
    }
    sqlite3_reset(select.stmt);
    benchmark::DoNotOptimize(sum);
  }
  if (found != int64_t(texts.size())) state.SkipWithError("a search missed an existing text");
}

// Only the filtering is timed: taking the filter off again rebuilds the index order, outside the clock.
void KivoFilter(benchmark::State& state) {
  KivoCursor c(KivoFixture());
  c.table.SetFilter(kFilter);
  int64_t count = 0;
  for (auto _ : state) {
    c.table.SetFilteredProperty(true);
    count = c.table.RecordCount();
    state.PauseTiming();
    c.table.SetFilteredProperty(false);
    state.ResumeTiming();
  }
  state.counters["matches"] = double(count);
  if (count == 0 || count != FilterMatches()) state.SkipWithError("the filter kept the wrong records");
}

// SQLite's planner answers this through the index on Rating (a range over half the table, then a
// row lookup for each); fullScan makes it read the table in order as KivoDB's filter does.
void SqliteFilter(benchmark::State& state, bool fullScan) {
  SqliteDb s(SqliteFixture());
  Statement select(s.db, std::string("SELECT COUNT(*) FROM Quote") + (fullScan ? " NOT INDEXED" : "") + " WHERE " +
                             kSqliteFilter);
  int64_t count = 0;
  for (auto _ : state) {
    sqlite3_reset(select.stmt);
    Check(sqlite3_step(select.stmt), s.db, "count");
    count = sqlite3_column_int64(select.stmt, 0);
  }
  state.counters["matches"] = double(count);
  if (count == 0 || count != FilterMatches()) state.SkipWithError("the filter kept the wrong records");
}

// ---- one large memo, beside the same bytes as a plain file ----

constexpr size_t kLargeMemo = size_t(100) << 20;

const std::string& LargeMemo() {
  static const std::string value = [] {
    std::string v(kLargeMemo, 'q');
    for (size_t i = 0; i < v.size(); i += 4096) v[i] = char('a' + i / 4096 % 26);
    return v;
  }();
  return value;
}

void LargeMemoInsert(benchmark::State& state) {
  const std::string file = (g_dataDir / "memo.kdb").string();
  const std::string& value = LargeMemo();
  for (auto _ : state) {
    state.PauseTiming();
    CreateKivo(file);
    auto t = OpenKivo(file);
    auto b = t->NewRecordBuffer();
    b->Blobs[size_t(KivoFields(*t).text.BlobSlot)]->SetValue(value);
    state.ResumeTiming();
    t->PostNewRecord(*b);
  }
}

void LargeMemoRead(benchmark::State& state) {
  const std::string file = (g_dataDir / "memo.kdb").string();
  {
    CreateKivo(file);
    auto t = OpenKivo(file);
    auto b = t->NewRecordBuffer();
    b->Blobs[size_t(KivoFields(*t).text.BlobSlot)]->SetValue(LargeMemo());
    t->PostNewRecord(*b);
  }
  for (auto _ : state) {
    auto t = OpenKivo(file);
    auto b = t->NewRecordBuffer();
    t->FetchRecord(0, *b);
    benchmark::DoNotOptimize(b->Blobs[size_t(KivoFields(*t).text.BlobSlot)]->Value().size());
  }
}

// The peer: the value written to a file of its own and flushed, and read back whole.
void LargeFileWrite(benchmark::State& state) {
  const std::string file = (g_dataDir / "memo.bin").string();
  const std::string& value = LargeMemo();
  for (auto _ : state) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    std::fwrite(value.data(), 1, value.size(), out);
    std::fflush(out);
    ::fdatasync(::fileno(out));
    std::fclose(out);
  }
}

void LargeFileRead(benchmark::State& state) {
  const std::string file = (g_dataDir / "memo.bin").string();
  {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    std::fwrite(LargeMemo().data(), 1, LargeMemo().size(), out);
    std::fclose(out);
  }
  for (auto _ : state) {
    std::string value(kLargeMemo, '\0');
    std::FILE* in = std::fopen(file.c_str(), "rb");
    benchmark::DoNotOptimize(std::fread(value.data(), 1, value.size(), in));
    std::fclose(in);
  }
}

// ---- the grid's paint: 40 visible rows read one by one, as the quotation grid reads them ----

// oneLock: all rows under one read lock, which is what the per-read locks cost beside.
void KivoPaint(benchmark::State& state, bool oneLock) {
  const std::string file = KivoFixture();
  auto t = OpenKivo(file);
  const KivoFields f(*t);
  auto b = t->NewRecordBuffer();
  int64_t first = 0, sum = 0;
  for (auto _ : state) {
    std::optional<TReadLock> held;
    if (oneLock) held.emplace(t->Medium());
    for (int64_t row = first; row < first + 40; ++row) {
      t->FetchRecord(row, *b);
      sum += ReadKivoRecord(f, *b) + int64_t(b->Blobs[size_t(f.text.BlobSlot)]->Value().size());
    }
    first = (first + 40) % (int64_t(t->RowOrder().size()) - 40);
  }
  benchmark::DoNotOptimize(sum);
}

// Only makes the quotations the inserts take as input: its peak memory is the inserts' baseline.
void MakeQuotes(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Quotes().size());
}

void Register() {
  benchmark::RegisterBenchmark("Setup/Quotes", MakeQuotes)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Insert/KivoDB", KivoInsert)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Insert/SQLite", SqliteInsert)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("InsertSingle/KivoDB", KivoInsertSingle)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("InsertSingle/SQLite", SqliteInsertSingle)->Iterations(1)->Unit(benchmark::kMillisecond);
  // The same single inserts by a program that may not set the file's time (another user owns the
  // file): each commit waits for the coarse clock to pass the time its writes left (wall time).
  benchmark::RegisterBenchmark("InsertSingle/KivoDB/TimesRefused",
                               [](benchmark::State& s) {
                                 SetFileTimesRefused(true);
                                 KivoInsertSingle(s);
                                 SetFileTimesRefused(false);
                               })
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  for (const Order& order : kOrders) {
    benchmark::RegisterBenchmark((std::string("Walk/") + order.index + "/KivoDB").c_str(),
                                 [&order](benchmark::State& s) { KivoWalk(s, order); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("Walk/") + order.index + "/SQLite").c_str(),
                                 [&order](benchmark::State& s) { SqliteWalk(s, order); })
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("Walk/ID/KivoDBLockPerRow", [](benchmark::State& s) { KivoWalk(s, kOrders[0], true); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SearchID/KivoDB", [](benchmark::State& s) { KivoSearch(s); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SearchID/KivoDBTwoLocks", [](benchmark::State& s) { KivoSearch(s, true); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SearchID/SQLite", [](benchmark::State& s) { SqliteSearch(s, SearchIds(), false); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SearchID/SQLiteOneReadTxn",
                               [](benchmark::State& s) { SqliteSearch(s, SearchIds(), true); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LocateID/KivoDB", KivoLocateId)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LocateID/SQLite", [](benchmark::State& s) { SqliteSearch(s, LocateIds(), false); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LocateID/SQLiteOneReadTxn",
                               [](benchmark::State& s) { SqliteSearch(s, LocateIds(), true); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LocateMemo/KivoDB", KivoLocateMemo)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LocateMemo/SQLite", SqliteLocateMemo)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Filter/KivoDB", KivoFilter)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Filter/SQLite", [](benchmark::State& s) { SqliteFilter(s, false); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Filter/SQLiteFullScan", [](benchmark::State& s) { SqliteFilter(s, true); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LargeMemo/Insert/KivoDB", LargeMemoInsert)->Iterations(3)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LargeMemo/Insert/PlainFile", LargeFileWrite)->Iterations(3)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LargeMemo/Read/KivoDB", LargeMemoRead)->Iterations(3)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LargeMemo/Read/PlainFile", LargeFileRead)->Iterations(3)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Paint40Rows/KivoDB/LockPerRead", [](benchmark::State& s) { KivoPaint(s, false); })
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Paint40Rows/KivoDB/OneLock", [](benchmark::State& s) { KivoPaint(s, true); })
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  std::string dataDir;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--records="))
      g_records = std::stoi(std::string(arg.substr(10)));
    else if (arg.starts_with("--data_dir="))
      dataDir = std::string(arg.substr(11));
    else
      rest.push_back(argv[i]);
  }
  // A folder of our own, removed at the end, unless the caller keeps the files in one of theirs.
  std::optional<aphora::test::TTestFolder> ownDir;
  if (dataDir.empty()) dataDir = ownDir.emplace().Path();
  g_dataDir = dataDir;
  fs::create_directories(g_dataDir);

  int count = int(rest.size());
  benchmark::Initialize(&count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 1;
  Register();
  int status = 0;
  try {
    benchmark::RunSpecifiedBenchmarks();
  } catch (const std::exception& e) {
    std::cerr << "engine_bench: " << e.what() << "\n";
    status = 1;
  }
  benchmark::Shutdown();
  return status;
}
