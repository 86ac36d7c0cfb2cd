// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a few valid databases into a folder, as the starting corpus of the fuzz target: an empty
// database, author-like quotation tables with ascending and descending indexes holding 0, 1, 3 and
// 1100 records, and author files as the library makes them with 120 and 700 quotations, some
// deleted and some changed after they were added.
//
// Usage: make_seeds FOLDER
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/database.h"
#include "engine/errors.h"
#include "engine/fieldtypes.h"
#include "engine/format.h"
#include "engine/medium.h"
#include "engine/streams.h"
#include "engine/table.h"
#include "library/authordb.h"

namespace {

using namespace kivo;

struct Quote {
  std::string name;
  std::string text;
  int32_t year;
  int32_t rating;
};

const std::vector<std::string> kWords = {"time", "is", "the", "wisest", "counsellor", "of", "all", "we",
                                         "know", "what", "are", "but", "not", "may", "be", "Zeno",
                                         "Ärger", "über", "nothing", "great", "done", "without", "ardour"};

// Deterministic quotations: the same seeds on every machine.
Quote MakeQuote(uint32_t n) {
  uint32_t state = n * 2654435761u + 12345u;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  Quote q;
  const uint32_t words = 3 + next() % 12;
  for (uint32_t i = 0; i < words; ++i) q.text += (i ? " " : "") + kWords[next() % kWords.size()];
  q.name = std::string(CutUtf8(q.text, 30));
  q.year = n % 9 == 0 ? 0 : int32_t(next() % 2526) - 500;
  q.rating = int32_t(next() % 101);
  return q;
}

class Database {
 public:
  Database() {
    db_.SetMediumType(mtMemory);
    name_ = MemoryName(stream_);
    if (!db_.CreateDatabase(name_)) throw std::runtime_error("cannot create a database in memory");
    db_.SetDatabaseName(name_);
  }
  TKivoDB& Db() { return db_; }
  std::unique_ptr<TKDOpenTable> Open(const std::string& table) {
    const int at = db_.TableDefs().Find(table);
    return std::make_unique<TKDOpenTable>(OpenMedium(name_, mtMemory), db_.TableDefs().Items(at).TableNumber);
  }
  void Save(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(stream_.View().data(), std::streamsize(stream_.View().size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }

 private:
  TMemoryStream stream_;
  std::string name_;
  TKivoDB db_;
};

void AddQuoteTable(TKivoDB& db, const std::string& table) {
  db.CreateTable(table, {FieldItem("ID", ftAutoInc), FieldItem("QTextName", ftString, 32), FieldItem("QText", ftMemo),
                         FieldItem("Year", ftInteger), FieldItem("Rating", ftInteger)});
  db.CreateIndex(table, "ByQTextName", 0, {"QTextName"});
  db.CreateIndex(table, "ByQTextNameDesc", tiDescending | tiCaseInsensitive, {"QTextName"});
  db.CreateIndex(table, "ByYear", 0, {"Year"});
  db.CreateIndex(table, "ByYearDesc", tiDescending, {"Year", "Rating"});
  db.CreateIndex(table, "ByRatingUnique", tiUnique | tiDescending, {"Rating", "ID"});
}

void SetQuote(TKDOpenTable& t, TRecordBuffer& b, const Quote& q) {
  const auto& f = t.Fields();
  const TFieldLayout& name = f[size_t(t.FieldIndex("QTextName"))];
  PutText(b.Data.data() + name.BufferOffset, size_t(name.Width), q.name);
  b.Blobs[size_t(f[size_t(t.FieldIndex("QText"))].BlobSlot)]->SetValue(q.text);
  PutInt32(b.Data.data() + f[size_t(t.FieldIndex("Year"))].BufferOffset, q.year);
  PutInt32(b.Data.data() + f[size_t(t.FieldIndex("Rating"))].BufferOffset, q.rating);
}

// Adds count quotations, then deletes every deleteEvery-th row and changes every changeEvery-th
// (a longer text for some, so their memo moves to the end of the file).
void Fill(TKDOpenTable& t, int count, int deleteEvery, int changeEvery) {
  auto b = t.NewRecordBuffer();
  t.BeginUpdate();
  for (int i = 0; i < count; ++i) {
    t.InitRecord(*b);
    SetQuote(t, *b, MakeQuote(uint32_t(i)));
    t.PostNewRecord(*b);
  }
  if (changeEvery > 0) {
    for (int64_t row = 0; row < int64_t(t.RowOrder().size()); row += changeEvery) {
      t.FetchRecord(row, *b);
      Quote q = MakeQuote(uint32_t(row + 5000));
      if (row % 2 == 0) q.text += " and " + q.text;
      SetQuote(t, *b, q);
      t.PostChangedRecord(*b);
    }
  }
  if (deleteEvery > 0) {
    for (int64_t row = int64_t(t.RowOrder().size()) - 1; row >= 0; --row)
      if (row % deleteEvery == 1) t.MarkRecordDeleted(row);
  }
  t.EndUpdate();
}

void Write(const std::filesystem::path& folder) {
  {
    Database d;
    d.Save(folder / "empty.kdb");
  }
  {
    Database d;
    AddQuoteTable(d.Db(), "Quote");
    d.Save(folder / "quotes-0.kdb");
  }
  {
    Database d;
    AddQuoteTable(d.Db(), "Quote");
    Fill(*d.Open("Quote"), 1, 0, 0);
    d.Save(folder / "quotes-1.kdb");
  }
  {
    Database d;
    AddQuoteTable(d.Db(), "Quote");
    Fill(*d.Open("Quote"), 3, 2, 2);
    d.Save(folder / "quotes-3.kdb");
  }
  {
    // Two tables, so that a damaged first one does not hide the second.
    Database d;
    d.Db().CreateTable("Author", {FieldItem("Name", ftString, 16), FieldItem("Born", ftDate),
                                  FieldItem("Note", ftBlob), FieldItem("Alive", ftBoolean)});
    d.Db().CreateIndex("Author", "ByName", tiPrimary | tiCaseInsensitive, {"Name"});
    AddQuoteTable(d.Db(), "Quote");
    auto author = d.Open("Author");
    auto b = author->NewRecordBuffer();
    PutText(b->Data.data(), 17, "Seneca");
    PutInt32(b->Data.data() + 17, DateToDayNumber(4, 1, 1));
    b->Blobs[0]->SetValue(std::string("\x00\x01\xff stoic", 9));
    author->PostNewRecord(*b);
    d.Save(folder / "authors-and-quotes.kdb");
  }
  {
    // Large enough for two blocks of every tab; past the fuzzer's 64 KB input limit, so it also
    // stands for a file cut short.
    Database d;
    AddQuoteTable(d.Db(), "Quote");
    Fill(*d.Open("Quote"), 1100, 7, 5);
    d.Save(folder / "quotes-1100.kdb");
  }
  {
    // The same record count in a table small enough to stay whole within 64 KB.
    Database d;
    d.Db().CreateTable("Year", {FieldItem("ID", ftAutoInc), FieldItem("Year", ftInteger)});
    d.Db().CreateIndex("Year", "ByYearDesc", tiDescending, {"Year"});
    auto t = d.Open("Year");
    auto b = t->NewRecordBuffer();
    t->BeginUpdate();
    for (int i = 0; i < 1100; ++i) {
      t->InitRecord(*b);
      PutInt32(b->Data.data() + 4, MakeQuote(uint32_t(i)).year);
      t->PostNewRecord(*b);
    }
    for (int64_t row = 1099; row >= 0; row -= 9) t->MarkRecordDeleted(row);
    t->EndUpdate();
    d.Save(folder / "years-1100.kdb");
  }
  // Author files of the sizes a real library holds (some 60 to 300 KB), in the author file's own
  // layout, so that the fuzzer starts from what users' files look like.
  for (const int count : {120, 700}) {
    Database d;
    aphora::CreateTableWithIndexes(d.Db(), aphora::kQuoteTable, aphora::QuoteTableFields(), aphora::QuoteTableIndexes());
    Fill(*d.Open(aphora::kQuoteTable), count, 11, 13);
    d.Save(folder / ("author-" + std::to_string(count) + ".aphdb"));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_seeds FOLDER\n";
    return 2;
  }
  try {
    std::filesystem::create_directories(argv[1]);
    Write(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "make_seeds: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
