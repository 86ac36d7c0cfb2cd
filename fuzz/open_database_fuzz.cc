// SPDX-License-Identifier: GPL-3.0-or-later
// Opens any bytes as a database in memory and reads everything a browsing user could reach: every
// table, in record-number order and in every index's order, every field of every record, every
// blob value, and a key search in each index. A damaged file may only ever raise EDatabaseError;
// libFuzzer reports anything else (another exception, a crash, a sanitizer report, a hang, a huge
// allocation) as a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/database.h"
#include "engine/errors.h"
#include "engine/fieldtypes.h"
#include "engine/medium.h"
#include "engine/streams.h"
#include "engine/table.h"

namespace {

using namespace kivo;

// Reads every row of the current order, each fixed field as text and each blob's whole value.
void WalkRows(TKDOpenTable& table, TRecordBuffer& buffer) {
  for (int64_t row = 0; row < int64_t(table.RowOrder().size()); ++row) {
    table.FetchRecord(row, buffer);
    for (const TFieldLayout& f : table.Fields()) {
      if (f.IsBlob())
        (void)buffer.Blobs[size_t(f.BlobSlot)]->Value();
      else
        (void)FieldValueText(f.Type, buffer.Data.data() + f.BufferOffset, f.Width);
    }
  }
}

// The order a cursor without an index shows: the live records by record number.
void UseRecordNumberOrder(TKDOpenTable& table) { table.KeepRows(table.LiveRecords()); }

void WalkTable(const std::string& name, int tableNumber) {
  TKDOpenTable table(OpenMedium(name, mtMemory), tableNumber);
  auto buffer = table.NewRecordBuffer();

  WalkRows(table, *buffer);  // the order the table opens in
  UseRecordNumberOrder(table);
  WalkRows(table, *buffer);
  for (const TKDIndexDef& index : table.IndexDefs()) {
    table.ApplyOrderRule(index.Name);
    WalkRows(table, *buffer);
  }

  // The first record in record-number order serves as the key of a search in every index.
  UseRecordNumberOrder(table);
  if (table.RowOrder().size() == 0) return;
  auto key = table.NewRecordBuffer();
  table.FetchRecord(0, *key);
  for (int i = 0; i < int(table.IndexDefs().size()); ++i) {
    (void)table.Search(i, *key, false);
    (void)table.SearchRow(i, *key, true, true);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream stream;
  stream.Assign({reinterpret_cast<const char*>(data), size});
  const std::string name = MemoryName(stream);
  TKivoDB db;
  db.SetMediumType(mtMemory);
  try {
    db.SetDatabaseName(name);
  } catch (const EDatabaseError&) {
    return 0;
  }
  // One damaged table must not keep the others from being read.
  for (int t = 0; t < db.TableDefs().Count(); ++t) {
    try {
      WalkTable(name, db.TableDefs().Items(t).TableNumber);
    } catch (const EDatabaseError&) {
    }
  }
  return 0;
}
