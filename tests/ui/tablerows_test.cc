// SPDX-License-Identifier: GPL-3.0-or-later
// The grids' row model: one read lock for a whole paint.
#include "ui/tablerows.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "engine/kivotable.h"
#include "tests/engine/test_util.h"

namespace aphora {
namespace {

using kivo::test::CommitsWait;

struct TRows : TTableRowModel {
  using TTableRowModel::TTableRowModel;
  QVariant data(const QModelIndex&, int) const override { return {}; }
};

// While the scope lasts, another program's commit waits; when the lock cannot be had (a commit
// outlasts the wait), the scope gives up quietly, holds nothing, and the rows read alone.
TEST(PaintReadScope, HoldsTheLockForThePaintOrLeavesTheRowsToReadAlone) {
  aphora::test::TTestFolder dir;
  const std::string file = dir / "t.kdb";
  kivo::TKivoDB db;
  ASSERT_TRUE(db.CreateDatabase(file));
  db.SetDatabaseName(file);
  ASSERT_TRUE(db.CreateTable("T", {kivo::FieldItem("ID", kivo::ftAutoInc)}));
  kivo::TKivoTable table;
  TRows model(nullptr, 1);
  { const TPaintReadScope closedTable(model); }  // no table: nothing to lock
  table.SetDatabaseName(file);
  table.SetTableName("T");
  table.Open();
  model.SetTable(&table);
  {
    const TPaintReadScope reading(model);
    EXPECT_TRUE(CommitsWait(file));
  }
  EXPECT_FALSE(CommitsWait(file));

  // Another program holds the commit byte, as a commit in progress does, until told to let go.
  int hold[2], held[2];
  ASSERT_EQ(::pipe(hold), 0);
  ASSERT_EQ(::pipe(held), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const char result = kivo::test::TakeCommitByte(file) ? 'H' : 'N';
    (void)!::write(held[1], &result, 1);
    char c;
    (void)!::read(hold[0], &c, 1);
    ::_exit(0);
  }
  char result = 0;
  ASSERT_EQ(::read(held[0], &result, 1), 1);
  ASSERT_EQ(result, 'H');
  const std::chrono::milliseconds limit = kivo::LockWaitLimit();
  kivo::SetLockWaitLimit(std::chrono::milliseconds(50));
  { const TPaintReadScope waitedInVain(model); }
  kivo::SetLockWaitLimit(limit);
  (void)!::write(hold[1], "x", 1);
  ::waitpid(child, nullptr, 0);
  for (int fd : {hold[0], hold[1], held[0], held[1]}) ::close(fd);
  EXPECT_FALSE(CommitsWait(file));
  const TPaintReadScope reading(model);  // the lock is to be had again
  EXPECT_TRUE(CommitsWait(file));
}

}  // namespace
}  // namespace aphora
