// SPDX-License-Identifier: GPL-3.0-or-later
// A library in a temporary folder, a registry file and an autostart folder of its own, a message
// responder that records every message and answers it, and the real main window over them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/authordb.h"
#include "platform/autostart.h"
#include "engine/kivotable.h"
#include "manager/mainwindow/mainform.h"
#include "ui/messages.h"
#include "platform/program.h"
#include "manager/panes/quotegrid.h"
#include "platform/registry.h"
#include "tests/library/author_files.h"
#include "tests/platform/test_folder.h"

namespace aphora::test {

class TManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetMessageResponder([this](const TAppMessage& message) {
      // Every message comes with a help page that its help button opens.
      std::string page = message.Topic;
      std::replace(page.begin(), page.end(), '\\', '/');
      EXPECT_TRUE(std::filesystem::is_regular_file(HelpFolder() + page)) << "no help page for: " << message.Topic;
      messages.push_back(message);
      return answer;
    });
  }
  void TearDown() override {
    form.reset();
    SetMessageResponder(previous_);
  }

  std::string Home() const { return folder.Path() + "home/"; }
  std::string Categories() const { return Home() + "Aphora/Categories/"; }
  std::string Bin() const { return Home() + "Aphora/Deleted/"; }
  std::string RegistryFile() const { return folder / "registry.reg"; }

  // Makes the window over the library as it is on disk now and shows it.
  TMainForm& Start() {
    form.reset();
    registry = std::make_unique<TRegistry>(RegistryFile());
    form = std::make_unique<TMainForm>(registry.get(), &autostart);
    // Expanding animates; a click during the animation would miss its node.
    form->vstCateg->setAnimated(false);
    form->show();
    QApplication::setActiveWindow(form.get());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    return *form;
  }
  // Closes the window as the user does, which writes the settings.
  void Close() {
    form->close();
    form.reset();
  }

  // An author file with its quotations, in a category folder below "Aphora/Categories/".
  void MakeAuthor(const std::string& category, const std::string& name, const std::vector<TQuote>& quotes = {}) {
    const std::string dir = Categories() + category + "/";
    folder.MakeFolder("home/Aphora/Categories/" + category);
    MakeAuthorFile(dir, name, quotes);
  }

  // The quotation texts of an author file in record-number order of an index.
  std::vector<std::string> Texts(const std::string& file, const std::string& index = "ByQTextName") {
    kivo::TKivoTable table;
    table.SetDatabaseName(file);
    table.SetTableName(kQuoteTable);
    table.Open();
    table.SetIndexName(index);
    std::vector<std::string> texts;
    for (table.First(); !table.Eof(); table.Next()) texts.push_back(table.FieldByName("QText").AsString());
    return texts;
  }

  // Finds a node by its tree path below the program folder ("Aphora/Categories/Poets/").
  QStandardItem* Node(const std::string& treePath) {
    std::function<QStandardItem*(QStandardItem*)> walk = [&](QStandardItem* parent) -> QStandardItem* {
      for (int row = 0; row < parent->rowCount(); ++row) {
        QStandardItem* child = parent->child(row);
        if (form->vstCateg->NodeTreePath(child) == treePath) return child;
        if (QStandardItem* found = walk(child)) return found;
      }
      return nullptr;
    };
    return walk(form->vstCateg->Model()->invisibleRootItem());
  }

  // Clicks a node as the user does and waits for the selection report.
  void ClickNode(const std::string& treePath, Qt::MouseButton button = Qt::LeftButton) {
    QStandardItem* node = Node(treePath);
    ASSERT_NE(node, nullptr) << treePath;
    for (QStandardItem* up = node->parent(); up != nullptr; up = up->parent()) form->vstCateg->expand(up->index());
    form->vstCateg->scrollTo(node->index());
    QApplication::processEvents();
    const QRect rect = form->vstCateg->visualRect(node->index());
    ASSERT_TRUE(rect.isValid()) << treePath;
    QTest::mouseClick(form->vstCateg->viewport(), button, {}, rect.center());
    form->vstCateg->FlushReport();
  }

  void ClickAuthor(int row, Qt::KeyboardModifiers modifiers = {}) {
    const QModelIndex index = form->vstAuthors->Model()->index(row, 0);
    QTest::mouseClick(form->vstAuthors->viewport(), Qt::LeftButton, modifiers, form->vstAuthors->visualRect(index).center());
  }

  std::vector<std::string> AuthorRows() const {
    std::vector<std::string> rows;
    for (int row = 0; row < form->vstAuthors->Model()->rowCount(); ++row)
      rows.push_back(form->vstAuthors->Model()->item(row)->text().toStdString());
    return rows;
  }

  std::string Status(int panel) const { return form->sb[panel]->text().toStdString(); }

  TTestFolder folder;
  TScopedEnv home{"APHORA_HOME", Home()};
  TAutostart autostart{folder / "autostart"};
  std::unique_ptr<TRegistry> registry;
  std::unique_ptr<TMainForm> form;
  std::vector<TAppMessage> messages;
  TModalResult answer = mrYes;

 private:
  TMessageResponder previous_;
};

}  // namespace aphora::test
