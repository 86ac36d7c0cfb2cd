// SPDX-License-Identifier: GPL-3.0-or-later
// TUpdateScope holds a table's update counter raised for a run of changes, so that the table is
// read again once at the end instead of after every post. Ending the update writes the changes,
// and that can fail (a full disk): the success path ends it with Finish, which throws the engine's
// error to the caller, who reports it. A scope left without Finish is the error path: a record
// still being edited is cancelled and the update ended quietly, because the error already under
// way is the one to report, and a destructor must not throw while it travels.
#pragma once

#include <exception>

#include "engine/kivotable.h"

namespace aphora {

class TUpdateScope {
 public:
  explicit TUpdateScope(kivo::TKivoTable& table) : table_(table) { table_.BeginUpdate(); }
  ~TUpdateScope() {
    if (finished_) return;
    try {
      if (table_.State() == kivo::dsEdit || table_.State() == kivo::dsInsert) table_.Cancel();
    } catch (const std::exception&) {
      // The record is dropped with the update below; the table is read again by its user.
    }
    try {
      table_.EndUpdate();
    } catch (const std::exception&) {
      // The change's own error is the one the caller reports.
    }
  }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;

  // Ends the update; throws when the changes could not be written.
  void Finish() {
    finished_ = true;
    table_.EndUpdate();
  }

 private:
  kivo::TKivoTable& table_;
  bool finished_ = false;
};

}  // namespace aphora
