// SPDX-License-Identifier: GPL-3.0-or-later
// What the screen saver's tests share: a folder of their own with a registry file (APHORA_REGISTRY),
// a runtime folder and the screen saver store, a responder that records every message, and the
// process-wide state set back to its starting values.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/database.h"
#include "engine/kivotable.h"
#include "library/saverstore.h"
#include "ui/messages.h"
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
    SaverSettings = SaverSettingsDefaults(TSaverDefaults::ScreenSaver);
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
    folder.MakeFolder("home");
    const std::string path = SaverStorePath(Home());
    kivo::TKivoDB db;
    CreateSaverStore(db, path);
    kivo::TKivoTable table;
    OpenSaverStore(table, path);
    for (const auto& [author, text] : picks) {
      TSaverPick pick;
      pick.AuthorName = author;
      pick.QTextName = text.substr(0, 30);
      pick.QText = text;
      AppendSaverPick(table, pick);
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
