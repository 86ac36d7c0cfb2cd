// What the screen saver's tests share: a folder of their own with a registry file (APHORA_REGISTRY),
// a runtime folder and the screen saver store, a responder that records every message, and the
// process-wide state set back to its starting values.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/database.h"
#include "engine/fieldtypes.h"
#include "engine/kivotable.h"
#include "library/messages.h"
#include "saver/saverstate.h"
#include "tests/platform/test_folder.h"

namespace aphora::test {

// A pick of the store: the author's name and the quotation's text.
using TPick = std::pair<std::string, std::string>;

class TSaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SaverMode = TSaverMode::Show;
    TestMode = false;
    MouseSkip = 0;
    SaverSettings = {};
    previous_ = SetMessageResponder([this](const TAppMessage& message) {
      messages.push_back(message);
      return mrYes;
    });
  }
  void TearDown() override { SetMessageResponder(previous_); }

  std::string Home() const { return folder.Path() + "home"; }
  std::string RegistryFile() const { return folder / "registry.reg"; }

  // Writes the registry file: the key "Main" with the given lines, then any further sections.
  void WriteRegistry(const std::string& mainValues, const std::string& more = "") const {
    folder.MakeFile("registry.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Aphora v1.0\\Main]\n" + mainValues +
                                        (more.empty() ? "" : "\n" + more));
  }

  // The store "AphoraSS.SCRdb" in Home(), holding the picks in their order.
  void MakeStore(const std::vector<TPick>& picks) const {
    using namespace kivo;
    folder.MakeFolder("home");
    const std::string path = Home() + "/AphoraSS.SCRdb";
    TKivoDB db;
    ASSERT_TRUE(db.CreateDatabase(path));
    db.SetDatabaseName(path);
    ASSERT_TRUE(db.CreateTable("Quote", {FieldItem("ID", ftAutoInc), FieldItem("DateAdded", ftDate),
                                         FieldItem("AuthorName", ftString, 64), FieldItem("Category", ftString, 255),
                                         FieldItem("QTextName", ftString, 32), FieldItem("QText", ftMemo),
                                         FieldItem("Year", ftInteger), FieldItem("Rating", ftInteger),
                                         FieldItem("OrigID", ftInteger)}));
    db.SetDatabaseName("");
    TKivoTable table;
    table.SetDatabaseName(path);
    table.SetTableName("Quote");
    table.Open();
    for (const auto& [author, text] : picks) {
      table.Append();
      table.FieldByName("AuthorName").SetAsString(author);
      table.FieldByName("QTextName").SetAsString(text.substr(0, 30));
      table.FieldByName("QText").SetAsString(text);
      table.Post();
    }
    table.Close();
  }

  TTestFolder folder;
  TScopedEnv registry_{"APHORA_REGISTRY", folder / "registry.reg"};
  TScopedEnv runtime_{"XDG_RUNTIME_DIR", folder.Path()};
  std::vector<TAppMessage> messages;

 private:
  TMessageResponder previous_;
};

}  // namespace aphora::test
