// SPDX-License-Identifier: GPL-3.0-or-later
// TKivoDB: one database as a whole. It creates database files, reads the list of tables, and adds
// tables and indexes and removes tables. It keeps nothing open between operations.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/dataprocess.h"
#include "engine/fieldtypes.h"
#include "engine/format.h"
#include "engine/medium.h"

namespace kivo {

struct TFieldItem {
  std::string FieldName;
  uint8_t FieldType = 0;
  int32_t FieldSize = 0;
  uint8_t DPMode = 0;
};

TFieldItem FieldItem(const std::string& fieldName, uint8_t fieldType, int32_t fieldSize = 0, uint8_t dpMode = 0);

struct TKDTableDef {
  std::string Name;
  int TableNumber = 0;
};

// Tables in table-number order; found by name without regard to letter case.
class TKDTableDefs {
 public:
  int Count() const { return int(items_.size()); }
  const TKDTableDef& Items(int i) const { return items_.at(size_t(i)); }
  int Find(std::string_view name) const;  // position, or -1
  void Clear() { items_.clear(); }
  void Add(TKDTableDef def) { items_.push_back(std::move(def)); }
  void Remove(int position) { items_.erase(items_.begin() + position); }
  // After a table is removed, the tables behind it move one number down.
  void Renumber(int removedNumber) {
    for (auto& item : items_)
      if (item.TableNumber > removedNumber) --item.TableNumber;
  }

 private:
  std::vector<TKDTableDef> items_;
};

// Asks the user for the password of an encrypted database; returns false when the user cancels.
using TPasswordPrompt = std::function<bool(const std::string& databaseName, std::string& password)>;
using TOnProgressEvent = std::function<void(void* sender, int percent)>;

class TKivoDB {
 public:
  const std::string& DatabaseName() const { return databaseName_; }
  // Opens the catalogue of the named database; on any error the previous name stays.
  void SetDatabaseName(const std::string& name);
  // The same, handing back the open file, so that a cursor which opens a table of it next does not
  // open the file a second time. With keepReadLock the file comes back with the read lock the
  // catalogue was read under still held (one level, for the caller to end), so that a scan which
  // follows costs no second lock and sees the same file.
  std::unique_ptr<TMedium> OpenCatalogue(const std::string& name, bool keepReadLock = false);
  TKivoDBMediumType MediumType() const { return mediumType_; }
  void SetMediumType(TKivoDBMediumType type);
  const std::string& Version() const { return version_; }
  const TKDTableDefs& TableDefs() const { return tables_; }
  const TDatabaseOptions& Options() const { return options_; }

  bool CreateDatabase(const std::string& fileName);
  bool CreateDatabase(const std::string& fileName, bool compress, uint8_t reservedOption,
                      const std::string& compressAlgoName, bool encrypt, const std::string& encryptAlgoName,
                      const std::string& password, bool verifyBlobWrites);
  bool CreateTable(const std::string& tableName, const std::vector<TFieldItem>& fields);
  bool CreateIndex(const std::string& tableName, const std::string& indexName, TKDIndexOptions options,
                   const std::vector<std::string>& fieldNames);
  bool DeleteTable(const std::string& tableName);

  TPasswordPrompt OnPassword;
  TOnProgressEvent OnOperationProgress;  // kept for callers; the database object itself reports no progress

 private:
  void Close();
  void ReadCatalogue(TMedium& medium);
  bool CheckAccess();
  std::unique_ptr<TMedium> OpenForChange();
  int FindTable(TMedium& medium, const TTableDirectory& directory, const std::string& tableName);
  // Reads the directory and finds the table; raises "Table '%s' not found".
  int FindExistingTable(TMedium& medium, TTableDirectory& directory, const std::string& tableName);

  std::string databaseName_;
  TKivoDBMediumType mediumType_ = mtDisk;
  std::string version_;
  TDatabaseOptions options_;
  TTableDirectory directory_;
  TKDTableDefs tables_;
  bool access_ = true;
};

}  // namespace kivo
