// SPDX-License-Identifier: GPL-3.0-or-later
// A kivodb command that reads a whole table reads it under one read lock: another program's commit
// waits from the table list to the last record, however long the reader of its output takes.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/database.h"
#include "engine/kivotable.h"
#include "tests/engine/test_util.h"

extern char** environ;

namespace {

using kivo::test::CommitsWait;
using aphora::test::TTestFolder;

// A table whose listing is far larger than a pipe holds, so a dump into a pipe nobody reads stops
// in the middle of its pass.
std::string LongTable(const TTestFolder& dir) {
  const std::string file = dir / "long.kdb";
  kivo::TKivoDB db;
  EXPECT_TRUE(db.CreateDatabase(file));
  db.SetDatabaseName(file);
  EXPECT_TRUE(db.CreateTable("T", {kivo::FieldItem("ID", kivo::ftAutoInc), kivo::FieldItem("Name", kivo::ftString, 40),
                                   kivo::FieldItem("Notes", kivo::ftMemo)}));
  EXPECT_TRUE(db.CreateIndex("T", "ByName", 0, {"Name"}));
  kivo::TKivoTable table;
  table.SetDatabaseName(file);
  table.SetTableName("T");
  table.Open();
  table.BeginUpdate();
  for (int i = 0; i < 3000; ++i) {
    table.Append();
    table.FieldByName("Name").SetAsString("name " + std::to_string(i * 7919 % 3000));
    table.FieldByName("Notes").SetAsString(std::string(300, char('a' + i % 26)));
    table.Post();
  }
  table.EndUpdate();
  return file;
}

TEST(KivodbReading, ADumpHoldsOneReadLockFromItsFirstRecordToItsLast) {
  TTestFolder dir;
  const std::string file = LongTable(dir);
  for (const std::vector<std::string>& order : {std::vector<std::string>{}, {"--index", "ByName"}}) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args{KIVODB_PATH, "dump", file, "T"};
    args.insert(args.end(), order.begin(), order.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, KIVODB_PATH, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);

    char first = 0;
    ASSERT_EQ(::read(out[0], &first, 1), 1);  // the pass has begun; the full pipe holds it there
    EXPECT_TRUE(CommitsWait(file)) << (order.empty() ? "in ID order" : order[1]);
    size_t listed = 1;
    char chunk[65536];
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;) listed += size_t(n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_GT(listed, size_t(3000 * 300));
    EXPECT_FALSE(CommitsWait(file));
  }
}

}  // namespace
