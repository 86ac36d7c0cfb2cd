// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with another program at work on the same library: what the other program adds,
// deletes or replaces shows in the tree, the author list and the grid on its own, with the
// selection kept.
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProcess>
#include <filesystem>

#include "library/quotes.h"
#include "tests/manager/manager_fixture.h"

namespace aphora::test {
namespace {

namespace fs = std::filesystem;

// Changes show a moment after they are made; the limit only keeps a broken watch from hanging.
constexpr int kShowLimitMs = 5000;

class LiveChangesTest : public TManagerTest {
 protected:
  // Runs the terminal tool on this library, as a user would in another window.
  void AphoraAdd(const std::string& category, const std::string& author, const std::string& text) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("APHORA_HOME", QString::fromStdString(Home()));
    tool.setProcessEnvironment(env);
    tool.start(APHORA_TOOL_PATH, {"add", "--author", QString::fromStdString(author), "--category",
                                  QString::fromStdString(category)});
    ASSERT_TRUE(tool.waitForStarted());
    tool.write(QByteArray::fromStdString(text));
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished());
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  }

  // The quotation texts of the grid's selected rows, read through the window's cursor.
  std::vector<std::string> SelectedTexts() {
    std::vector<std::string> texts;
    for (const int row : form->vstQuotes->SelectedRows())
      texts.push_back(form->vstQuotes->Model()->index(row, qcText).data().toString().toStdString());
    return texts;
  }

  std::vector<std::string> SelectedAuthors() const { return form->vstAuthors->SelectedNames(); }

  // Opens Poets with Byron and Keats, Keats open and his second quotation (in text order) selected.
  void StartOnKeats() {
    MakeAuthor("Poets", "Byron", {{"She walks in beauty"}});
    MakeAuthor("Poets", "Keats", {{"A thing of beauty"}, {"Beauty is truth"}, {"Season of mists"}});
    Start();
    ClickNode("Aphora/Categories/Poets/");
    ClickAuthor(1);
    ASSERT_EQ(form->CurrentAuthorName, "Keats");
    form->vstQuotes->selectRow(1);
    ASSERT_EQ(SelectedTexts(), std::vector<std::string>{"Beauty is truth"});
  }

  bool Shows(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kShowLimitMs); }
};

TEST_F(LiveChangesTest, WhatTheTerminalToolAddsShowsWithTheSelectionKept) {
  StartOnKeats();
  // A quotation sorted before the selected one moves it a row down; it stays selected.
  AphoraAdd("Poets", "Keats", "Ah, beauty");
  ASSERT_TRUE(Shows([&] { return form->QuoteCount == 4; }));
  EXPECT_EQ(form->vstQuotes->Model()->rowCount(), 4);
  EXPECT_EQ(SelectedTexts(), std::vector<std::string>{"Beauty is truth"});
  EXPECT_EQ(form->vstQuotes->FocusedRow(), 2);
  EXPECT_EQ(Status(2), " 4 quotes");

  // A new author of the shown category is listed; the selected one stays selected and open.
  AphoraAdd("Poets", "Blake", "Tyger Tyger, burning bright");
  ASSERT_TRUE(Shows([&] { return AuthorRows() == std::vector<std::string>{"Blake", "Byron", "Keats"}; }));
  EXPECT_EQ(SelectedAuthors(), std::vector<std::string>{"Keats"});
  EXPECT_EQ(form->CurrentAuthorName, "Keats");
  EXPECT_EQ(form->QuoteCount, 4);
  EXPECT_EQ(Status(1), " 3 authors");

  // A new category gets its node; the shown category stays the current one.
  AphoraAdd("Sages", "Seneca", "Luck is what happens when preparation meets opportunity");
  ASSERT_TRUE(Shows([&] { return Node("Aphora/Categories/Sages/") != nullptr; }));
  EXPECT_EQ(form->vstCateg->FocusedNode(), Node("Aphora/Categories/Poets/"));
  EXPECT_EQ(form->CurrentCategPath, Categories() + "Poets/");
  EXPECT_EQ(Status(0), " 2 categories");
  EXPECT_EQ(SelectedTexts(), std::vector<std::string>{"Beauty is truth"});
}

TEST_F(LiveChangesTest, AnAuthorDeletedElsewhereLeavesTheListAndTheGridIfItWasOpen) {
  struct Case {
    const char* deleted;
    std::vector<std::string> listed;
    const char* open;  // the author open afterwards; "" for none
    int quotes;
  };
  const Case cases[] = {
      {"Byron", {"Keats"}, "Keats", 3},
      {"Keats", {"Byron"}, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deleted);
    fs::remove_all(Home());
    StartOnKeats();
    // Another Aphora moves the author file into the bin.
    ASSERT_TRUE(MovePath(Categories() + "Poets/" + c.deleted + ".aphdb", Bin().substr(0, Bin().size() - 1)));
    ASSERT_TRUE(Shows([&] { return AuthorRows() == c.listed; }));
    EXPECT_EQ(form->CurrentAuthorName, c.open);
    EXPECT_EQ(form->QuoteCount, c.quotes);
    EXPECT_EQ(form->vstQuotes->Model()->rowCount(), c.quotes);
    EXPECT_EQ(SelectedAuthors(), std::string(c.open).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.open});
    EXPECT_TRUE(Shows([&] { return form->vstCateg->BinNode()->data(crAuthorCount).toInt() == 1; }));
  }
}

TEST_F(LiveChangesTest, AFileRenamedOverTheOpenAuthorIsShownAndFollowedFurther) {
  StartOnKeats();
  // A sync tool writes the new copy beside the file and renames it over.
  const std::string file = Categories() + "Poets/Keats.aphdb";
  MakeAuthor("Poets", "Keats.new", {{"Beauty is truth"}, {"Bright star"}});
  fs::rename(Categories() + "Poets/Keats.new.aphdb", file);
  ASSERT_TRUE(Shows([&] { return form->QuoteCount == 2; }));
  EXPECT_EQ(form->CurrentAuthorName, "Keats");
  EXPECT_EQ(AuthorRows(), (std::vector<std::string>{"Byron", "Keats"}));
  // The watch is on the new file now: its next change shows too.
  AppendQuotes(file, {{.Text = "Much have I travell'd"}});
  ASSERT_TRUE(Shows([&] { return form->QuoteCount == 3; }));
  EXPECT_EQ(form->vstQuotes->Model()->rowCount(), 3);
}

TEST_F(LiveChangesTest, ACategoryDeletedElsewhereLeavesNothingCurrent) {
  StartOnKeats();
  fs::rename(Categories() + "Poets", Bin() + "Poets");
  ASSERT_TRUE(Shows([&] { return Node("Aphora/Categories/Poets/") == nullptr; }));
  EXPECT_NE(Node("Aphora/Deleted/Poets/"), nullptr);
  EXPECT_EQ(form->CurrentCategPath, "");
  EXPECT_EQ(form->CurrentAuthorName, "");
  EXPECT_EQ(form->QuoteCount, 0);
  EXPECT_TRUE(AuthorRows().empty());
  EXPECT_FALSE(form->Actions.AddQuote->isEnabled());
  EXPECT_EQ(Status(0), " no categories");
}

TEST_F(LiveChangesTest, ANameBeingTypedIntoTheTreeIsNotTakenAway) {
  MakeAuthor("Poets", "Keats", {{"A thing of beauty"}});
  Start();
  ClickNode("Aphora/Categories/Poets/");
  form->TBItem4Click();
  auto* editor = form->vstCateg->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // Another program renames the category being renamed here, and adds one.
  fs::rename(Categories() + "Poets", Categories() + "Bards");
  folder.MakeFolder("home/Aphora/Categories/Sages");
  QTest::qWait(600);
  EXPECT_NE(Node("Aphora/Categories/Poets/"), nullptr);
  EXPECT_EQ(Node("Aphora/Categories/Sages/"), nullptr);
  EXPECT_TRUE(editor->isVisible());
  // Once the edit is over, the tree shows the folders as they are.
  QTest::keyClick(editor, Qt::Key_Escape);
  ASSERT_TRUE(Shows([&] { return Node("Aphora/Categories/Sages/") != nullptr; }));
  EXPECT_NE(Node("Aphora/Categories/Bards/"), nullptr);
  EXPECT_EQ(Node("Aphora/Categories/Poets/"), nullptr);
}

}  // namespace
}  // namespace aphora::test
