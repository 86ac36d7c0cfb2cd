// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/check.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <unordered_set>
#include <utility>

#include "engine/collation.h"
#include "engine/database.h"
#include "engine/errors.h"
#include "engine/format.h"
#include "engine/medium.h"
#include "engine/table.h"

namespace kivo {

using namespace layout;

namespace {

// The checks of one open table. The table's load, with every index order read, has already walked
// its block chains and made sure every index lists every live record exactly once; what is left is
// what the load takes on trust: the record data, the blob descriptors, the key order and the
// AutoInc counter.
class TTableCheck {
 public:
  TTableCheck(TKDOpenTable& table, std::vector<std::string>& problems) : table_(table), problems_(problems) {}

  void Run() {
    Guarded("its records cannot be read", [this] { CheckRecords(); });
    for (int i = 0; i < int(table_.IndexDefs().size()); ++i) CheckIndex(i);
    Guarded("its AutoInc values cannot be read", [this] { CheckAutoInc(); });
  }

 private:
  void Problem(const std::string& text) {
    problems_.push_back("table '" + table_.Descriptor().TableName + "': " + text);
  }

  template <class Fn>
  void Guarded(const std::string& what, Fn fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      Problem(what + ": " + e.what());
    }
  }

  void CheckRecords() {
    TMedium& medium = table_.Medium();
    const int64_t fileSize = medium.Size();
    const int64_t recordSize = table_.DiskRecordSize();
    const TRowOrder& live = table_.LiveRecords();
    std::vector<uint8_t> fixed(static_cast<size_t>(recordSize));
    for (size_t i = 0; i < live.size(); ++i) {
      const TRowEntry entry = live[i];
      const std::string record = "record " + std::to_string(entry.RecordNumber);
      if (entry.DataOffset < PrologueSize || int64_t(entry.DataOffset) + recordSize > fileSize) {
        Problem(record + " lies outside the file");
        damaged_.insert(entry.RecordNumber);
        continue;
      }
      // A copy, since a view into the file is not kept valid across later reads.
      medium.Read(entry.DataOffset, fixed.data(), recordSize);
      for (size_t f = 0; f < table_.Fields().size(); ++f) {
        const TFieldLayout& field = table_.Fields()[f];
        if (field.IsBlob() && !CheckBlob(entry, int(f), fixed.data() + field.DiskOffset, fileSize, record))
          damaged_.insert(entry.RecordNumber);
      }
    }
  }

  bool CheckBlob(const TRowEntry& entry, int f, const uint8_t* descriptor, int64_t fileSize, const std::string& record) {
    const TFieldLayout& field = table_.Fields()[size_t(f)];
    const std::string where = record + ", field '" + field.Name + "': ";
    TBlobDescriptor d;
    d.Decode(descriptor);
    if (d.Size < 0 || d.Allocated <= d.Size || d.Allocated % BlobAllocationUnit != 0) {
      Problem(where + "blob of " + std::to_string(d.Size) + " bytes has an invalid allocation of " +
              std::to_string(d.Allocated) + " bytes");
      return false;
    }
    if (d.DataOffset < PrologueSize || int64_t(d.DataOffset) + d.Allocated > fileSize) {
      Problem(where + "blob lies outside the file");
      return false;
    }
    try {
      TMemoryStream value;
      table_.LoadBlob(int64_t(entry.DataOffset) + field.DiskOffset, f, value);
    } catch (const std::exception& e) {
      Problem(where + "blob cannot be read: " + e.what());
      return false;
    }
    return true;
  }

  // Where each live record stands in the table's row order, so FetchRecord can load it.
  int64_t RowOf(int32_t recordNumber) {
    if (rows_.empty()) {
      const TRowOrder& order = table_.RowOrder();
      rows_.reserve(order.size());
      for (size_t r = 0; r < order.size(); ++r) rows_.emplace_back(order[r].RecordNumber, int64_t(r));
      std::sort(rows_.begin(), rows_.end());
    }
    const auto it = std::lower_bound(rows_.begin(), rows_.end(), std::make_pair(recordNumber, int64_t(-1)));
    if (it == rows_.end() || it->first != recordNumber) DatabaseError("Record %s is not in the table's rows", {std::to_string(recordNumber)});
    return it->second;
  }

  // Each entry must not sort before the one ahead of it, compared as the engine compares keys
  // when it places a record: field by field, with the index's case rule, reversed when descending.
  void CheckIndex(int index) {
    const TKDIndexDef& def = table_.IndexDefs()[size_t(index)];
    const TIndexOrder& order = table_.IndexOrders(index);
    const bool caseInsensitive = def.Options & tiCaseInsensitive;
    const bool descending = def.Options & tiDescending;
    const bool unique = def.Options & (tiPrimary | tiUnique);
    const std::string name = "index '" + def.Name + "'";
    auto buffer = table_.NewRecordBuffer();
    int32_t previous = -1;  // the last entry that could be read
    size_t row = 0;
    try {
      for (; row < order.size(); ++row) {
        const int32_t record = order[row].RecordNumber;
        if (damaged_.count(record)) continue;
        if (previous >= 0) {
          table_.FetchRecord(RowOf(record), *buffer);
          int c = 0;
          for (int field : def.FieldNumbers) {
            c = table_.CompareKeyField(*buffer, previous, field, caseInsensitive, false);
            if (c != 0) break;
          }
          if (descending) c = -c;
          if (c < 0) {
            Problem(name + " is out of order at row " + std::to_string(row));
            return;
          }
          if (c == 0 && unique) {
            Problem(name + " holds a duplicate key at row " + std::to_string(row));
            return;
          }
        }
        previous = record;
      }
    } catch (const std::exception& e) {
      Problem(name + " cannot be read at row " + std::to_string(row) + ": " + e.what());
    }
  }

  // New records take the counter plus one, so a counter below a stored value hands that value out again.
  void CheckAutoInc() {
    const int field = table_.AutoIncField();
    if (field < 0) return;
    const int32_t counter = table_.Descriptor().AutoIncValue;
    const TRowOrder& live = table_.LiveRecords();
    int32_t highest = counter;
    int32_t holder = -1;
    for (size_t i = 0; i < live.size(); ++i) {
      const int32_t record = live[i].RecordNumber;
      if (damaged_.count(record)) continue;
      const std::string bytes = table_.FetchFieldValue(record, field);
      const int32_t value = GetInt32(reinterpret_cast<const uint8_t*>(bytes.data()));
      if (value > highest) {
        highest = value;
        holder = record;
      }
    }
    if (holder >= 0)
      Problem("the AutoInc counter " + std::to_string(counter) + " is below the value " + std::to_string(highest) +
              " of record " + std::to_string(holder));
  }

  TKDOpenTable& table_;
  std::vector<std::string>& problems_;
  std::unordered_set<int32_t> damaged_;  // records whose data cannot be read; later checks pass them by
  std::vector<std::pair<int32_t, int64_t>> rows_;
};

}  // namespace

std::vector<std::string> CheckDatabase(const std::string& name, TKivoDBMediumType type, const std::string& password) {
  std::vector<std::string> problems;
  TKivoDB db;
  std::unique_ptr<TMedium> file;
  try {
    // An empty name would only close the database object, and so look like a database without tables.
    if (name.empty()) DatabaseError(msg::CannotOpenFile, {name});
    db.SetMediumType(type);
    file = db.OpenCatalogue(name, true);
  } catch (const std::exception& e) {
    problems.emplace_back(e.what());
    return problems;
  }
  // The whole check reads one state of the file, under the lock its table list was read under.
  const TReadLock reading(*file, std::adopt_lock);
  // Two tables of one name: a cursor would only ever find the first.
  for (int i = 0; i < db.TableDefs().Count(); ++i)
    for (int j = 0; j < i; ++j)
      if (SameName(db.TableDefs().Items(i).Name, db.TableDefs().Items(j).Name)) {
        problems.push_back("table '" + db.TableDefs().Items(i).Name + "': the name is used by another table");
        break;
      }
  for (int i = 0; i < db.TableDefs().Count(); ++i) {
    const TKDTableDef& def = db.TableDefs().Items(i);
    try {
      TKDOpenTable table(file->Another(), def.TableNumber);
      if (!table.CheckPassword(password)) {
        problems.emplace_back(msg::AccessDenied);
        return problems;
      }
      table.LoadEveryIndex();  // a damaged index tab is found here, as at any table's first change
      TTableCheck(table, problems).Run();
    } catch (const std::exception& e) {
      problems.push_back("table '" + def.Name + "': " + e.what());
    }
  }
  return problems;
}

}  // namespace kivo
