// SPDX-License-Identifier: GPL-3.0-or-later
// The random quote command and dialog: when it opens, what the memo shows, the main grid's
// selection following each pick, and the keys and the focus of the dialog.
#include "manager/dialogs/randomquote.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <set>

#include "library/quotes.h"
#include "tests/manager/dialog_test_util.h"
#include "tests/manager/manager_fixture.h"

namespace aphora::test {
namespace {

TEST(RandomQuoteText, LineBreaksBecomeCrLf) {
  const std::pair<std::string, std::string> cases[] = {
      {"one", "one"},
      {"a\r\nb", "a\r\nb"},
      {"a\nb\rc", "a\r\nb\r\nc"},
      {"a\n\r\nb\r", "a\r\n\r\nb\r\n"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(StoredLineBreaks(in), out) << in;
}

class RandomQuoteTest : public TManagerTest {
 protected:
  TMainForm& StartWith(const std::vector<TQuote>& quotes) {
    MakeAuthor("Poets", "Byron", quotes);
    TMainForm& f = Start();
    ClickNode("Aphora/Categories/Poets/");
    ClickAuthor(0);
    return f;
  }
  // Runs the command; `inside` sees the dialog while it is open and closes it.
  void WithDialog(const std::function<void(TfRandomQuote&)>& inside) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = dynamic_cast<TfRandomQuote*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      seen = true;
      inside(*dialog);
      if (dialog->isVisible()) dialog->close();
    });
    form->Actions.RandomQuote->trigger();
    EXPECT_TRUE(seen);
  }
  // The text of the grid's only selected row, which must also be the focused row.
  std::string SelectedText() {
    const std::vector<int> rows = form->vstQuotes->SelectedRows();
    EXPECT_EQ(rows.size(), 1u);
    if (rows.size() != 1) return {};
    EXPECT_EQ(form->vstQuotes->FocusedRow(), rows[0]);
    EXPECT_TRUE(form->vstQuotes->Model()->GotoRow(rows[0]));
    return form->tt.FieldByName("QText").AsString();
  }
  static QString Shown(const std::string& author, const std::string& text) {
    return QString::fromStdString(author + "\n\n" + text);
  }
};

TEST_F(RandomQuoteTest, AnAuthorWithOneQuotationGivesNothingToPick) {
  TMainForm& f = StartWith({{"Alone"}});
  EXPECT_FALSE(f.Actions.RandomQuote->isEnabled());
  f.TBItem16Click();  // even called directly, no dialog opens (it would wait for a click)
  std::string text = "unchanged";
  EXPECT_FALSE(f.PickRandomQuote(text));
  EXPECT_EQ(text, "unchanged");
}

TEST_F(RandomQuoteTest, ShowsThePickedQuotationAndSelectsItsRowAtEveryF12) {
  TMainForm& f = StartWith({{"Aa first"}, {"Bb second"}, {"Cc third"}, {"Dd fourth"}, {"Ee fifth"}});
  EXPECT_EQ(f.Actions.RandomQuote->shortcut(), QKeySequence(Qt::Key_F12));
  WithDialog([&](TfRandomQuote& d) {
    EXPECT_EQ(d.windowTitle(), "Kivo - Aphora / Random Quote");
    EXPECT_EQ(d.RzLabel1->font().family(), "Times New Roman");
    EXPECT_EQ(d.RzLabel1->font().pixelSize(), 20);
    EXPECT_EQ(d.MMButton1->text(), "Another quote");
    EXPECT_EQ(d.Button2->text(), "Close");
    ExpectHelpPage([&] { QTest::mouseClick(d.MMButton4, Qt::LeftButton); }, "Introduction/Intoduction.htm");
    EXPECT_EQ(d.RzLabel1->toPlainText(), Shown("Byron", SelectedText()));
    std::set<std::string> picked;
    for (int i = 0; i < 40; ++i) {
      QTest::keyClick(&d, Qt::Key_F12);
      const std::string text = SelectedText();
      EXPECT_EQ(d.RzLabel1->toPlainText(), Shown("Byron", text));
      picked.insert(text);
    }
    // Forty draws from five rows that stayed on a few of them would be no random pick.
    EXPECT_GE(picked.size(), 4u);
    QTest::mouseClick(d.MMButton1, Qt::LeftButton);
    EXPECT_EQ(d.RzLabel1->toPlainText(), Shown("Byron", SelectedText()));
  });
}

TEST_F(RandomQuoteTest, AQuotationOfSeveralLinesShowsThemAsLines) {
  StartWith({{"Hope is the thing\r\nwith feathers"}, {"That perches\r\nin the soul"}});
  WithDialog([&](TfRandomQuote& d) {
    const std::string text = SelectedText();
    EXPECT_EQ(d.RzLabel1->document()->blockCount(), 4);  // name, empty line, two lines
    QString expected = Shown("Byron", text);
    expected.replace("\r\n", "\n");
    EXPECT_EQ(d.RzLabel1->toPlainText(), expected);
  });
}

TEST_F(RandomQuoteTest, ALongQuotationOpensAtItsFirstLines) {
  std::string a, b;
  for (int i = 0; i < 120; ++i) {
    a += "Line " + std::to_string(i) + " of the first\r\n";
    b += "Line " + std::to_string(i) + " of the second\r\n";
  }
  StartWith({{a}, {b}});
  WithDialog([&](TfRandomQuote& d) {
    for (int pick = 0; pick < 4; ++pick) {
      QCoreApplication::processEvents();
      QScrollBar* bar = d.RzLabel1->verticalScrollBar();
      ASSERT_GT(bar->maximum(), 0);
      EXPECT_EQ(bar->value(), 0) << "pick " << pick;
      EXPECT_EQ(d.RzLabel1->cursorForPosition(QPoint(4, 4)).block().text(), "Byron");
      d.MMButton1->click();
    }
  });
}

TEST_F(RandomQuoteTest, KeepsTheFocusAndClosesOnEscAndEnter) {
  StartWith({{"Aa first"}, {"Bb second"}});
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
    WithDialog([&](TfRandomQuote& d) {
      QApplication::setActiveWindow(&d);
      ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
      EXPECT_TRUE(d.hasFocus());
      QTest::mouseClick(d.RzLabel1->viewport(), Qt::LeftButton);
      d.RzLabel1->setFocus();  // however the memo would get it, it goes back to the window
      EXPECT_TRUE(d.hasFocus());
      QTest::keyClick(&d, key);
      EXPECT_FALSE(d.isVisible()) << key;
    });
  }
}

}  // namespace
}  // namespace aphora::test
