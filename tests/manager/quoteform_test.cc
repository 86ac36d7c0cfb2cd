// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the quotation editor: its fields' rules, Save, Cancel and the year and rating boxes.
#include "manager/dialogs/quoteform.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

#include "manager/dialogs/chooseauthor.h"
#include "tests/manager/dialog_test_util.h"
#include "platform/registry.h"
#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

using test::ShowActive;
using test::TMessageRecorder;

// The text counts only if the whole of it is a number that fits: 12.5 gives 0, not 12, and 5%
// gives 0, not 5. This matters because the year and rating boxes accept the marks % ' and . as
// well as digits.
TEST(QuoteFields, DecimalOrZeroReadsOnlyWholeNumbers) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"", 0},    {"0", 0},     {"1999", 1999}, {"007", 7},   {"-44", -44},         {"12.5", 0},
      {"5%", 0},  {"1'0", 0},   {"abc", 0},     {"999", 999}, {"99999999999", 0},  // beyond 32 bits
  };
  for (const auto& c : cases) EXPECT_EQ(DecimalOrZero(c.text), c.value) << '"' << c.text << '"';
}

// The BC tick alone decides the sign: -44 without it is stored as 44. A text that is no whole
// number gives 0, and 0 stays 0 with the tick.
TEST(QuoteFields, StoredYearIsNegativeOnlyWhenBc) {
  const struct {
    const char* text;
    bool bc;
    int32_t year;
  } cases[] = {
      {"44", true, -44}, {"44", false, 44}, {"-44", false, 44}, {"0", true, 0}, {"1.5", true, 0}, {"", false, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(StoredYear(c.text, c.bc), c.year) << c.text << (c.bc ? " BC" : "");
}

// Two limits hold at once, 30 characters and 32 bytes of UTF-8, and the cut falls between
// characters. Thirty times é would be 60 bytes, so 16 of them remain. After ab, seven owls make 30
// bytes and an eighth would make 34, so two bytes stay unused.
TEST(QuoteFields, QTextNameIsTheFirstThirtyCharactersWithinThirtyTwoBytes) {
  const std::string e = "\xC3\xA9";       // é, two bytes
  const std::string owl = "\xF0\x9F\xA6\x89";  // four bytes
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  const struct {
    std::string text;
    std::string name;
  } cases[] = {
      {"", ""},
      {"Know thyself", "Know thyself"},
      {repeat("a", 30), repeat("a", 30)},
      {repeat("a", 31), repeat("a", 30)},
      {"To be, or not to be,\r\nthat is the question", "To be, or not to be,\r\nthat is "},  // line breaks count
      {repeat(e, 30), repeat(e, 16)},     // 30 characters, but only 16 fit 32 bytes
      {"ab" + repeat(owl, 9), "ab" + repeat(owl, 7)},  // never half a character
  };
  for (const auto& c : cases) EXPECT_EQ(QTextNameOf(c.text), c.name) << c.text;
}

// Gives each test its own folder with two known authors, Plato and Homer, a registry file inside
// it and a recorder that answers the messages. The form is found and driven through its child
// widgets by object name, so renaming one of them in the form breaks the lookups here.
class QuoteFormTest : public ::testing::Test {
 protected:
  QuoteFormTest() : registry_("APHORA_REGISTRY", folder_ / "registry.reg") {
    folder_.MakeFile("Poets/Plato.aphdb");
    folder_.MakeFile("Poets/Homer.aphdb");
  }

  std::string Categ() const { return folder_.Path() + "Poets/"; }
  std::string Help() const { return folder_ / "help"; }

  // A form filled as the main window fills it for a new quotation.
  std::unique_ptr<TQuoteForm> NewForm(const std::string& author = "Plato", const std::string& text = "Know thyself") {
    auto form = std::make_unique<TQuoteForm>(nullptr, Help(), Categ());
    form->findChild<QLineEdit*>("edQName")->setText(QString::fromStdString(author));
    form->SetQuoteText(text);
    form->findChild<QLineEdit*>("Edit1")->setText(QStringLiteral("Poets"));
    // Filling the form may itself count as a change, so the flag is cleared last. Without this, an
    // untouched form could ask before it closes.
    form->Changed = false;
    return form;
  }

  // Members are made in the order they are declared and destroyed in reverse. The registry path is
  // built from the folder, so folder_ must stay above registry_.
  test::TTestFolder folder_;
  test::TScopedEnv registry_;
  TMessageRecorder messages_;
};

// Each case lists the answers to give and the topics of the messages expected, so it fixes both
// which questions are asked and which are not. An invalid name is refused with no question, and
// letter case does not make an author new, but a leading space does.
TEST_F(QuoteFormTest, SaveChecksTheInputAndClosesWithYesOnlyWhenTheAuthorIsKnownOrAgreed) {
  const std::string newAuthor = "Application Dialog Messages\\New author.htm";
  const std::string blank = "Application Dialog Messages\\Blank quote.htm";
  const std::string invalid = "Application Dialog Messages\\Author name is invalid.htm";
  const struct {
    const char* what;
    const char* author;
    const char* text;
    std::vector<TModalResult> answers;
    std::vector<std::string> topics;  // of the messages shown, in order
    bool closes;
    const char* authorAfter;
  } cases[] = {
      {"known author", "Plato", "Know thyself", {}, {}, true, "Plato"},
      {"known author in other letter case", "pLATO", "Know thyself", {}, {}, true, "pLATO"},
      {"name used untrimmed", " Plato", "Know thyself", {mrNo}, {newAuthor}, false, " Plato"},
      {"blank author becomes Unknown, a new one", "", "Know thyself", {mrYes}, {newAuthor}, true, "Unknown"},
      {"new author agreed", "Seneca", "Know thyself", {mrYes}, {newAuthor}, true, "Seneca"},
      {"new author declined", "Seneca", "Know thyself", {mrNo}, {newAuthor}, false, "Seneca"},
      {"blank text declined", "Plato", " \r\n\t ", {mrNo}, {blank}, false, "Plato"},
      {"blank text agreed", "Plato", "", {mrYes}, {blank}, true, "Plato"},
      {"name with a slash", "Marcus/Aurelius", "Know thyself", {}, {invalid}, false, "Marcus/Aurelius"},
      {"name that is a folder's dot", "..", "Know thyself", {}, {invalid}, false, ".."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto form = NewForm(c.author, c.text);
    ShowActive(*form);
    messages_.Asked.clear();
    // The recorder is shared by all cases, so what was asked is cleared and the answers are
    // replaced before each click.
    messages_.Answers.assign(c.answers.begin(), c.answers.end());
    QTest::mouseClick(form->findChild<QPushButton*>("bSaveQ"), Qt::LeftButton);

    std::vector<std::string> topics;
    for (const TAppMessage& m : messages_.Asked) topics.push_back(m.Topic);
    EXPECT_EQ(topics, c.topics);
    EXPECT_EQ(form->isVisible(), !c.closes);
    // While the form stays open its result is still 0; a save that goes through closes it with
    // mrYes.
    EXPECT_EQ(form->result(), c.closes ? int(mrYes) : 0);
    // Whatever happens, the input stays as it was (but for the blank author's "Unknown").
    EXPECT_EQ(form->findChild<QLineEdit*>("edQName")->text().toStdString(), c.authorAfter);
    // The text box separates lines with a bare line feed, so the expected text is converted before
    // the comparison.
    EXPECT_EQ(form->findChild<QPlainTextEdit*>("mQuote")->toPlainText(), QString::fromStdString(c.text).replace("\r\n", "\n"));
  }
}

TEST_F(QuoteFormTest, SaveAsksInTheDialogsOwnWords) {
  auto form = NewForm("Seneca", "");
  ShowActive(*form);
  // The blank text is asked about first and the new author second. The No to the second keeps the
  // form open, which the rest of the test needs.
  messages_.Answers = {mrYes, mrNo};
  form->bSaveQClick();
  ASSERT_EQ(messages_.Asked.size(), 2u);
  EXPECT_EQ(messages_.Asked[0].Kind, mkWarning);
  EXPECT_EQ(messages_.Asked[0].Text, "Are you sure you want to enter a blank quote?");
  EXPECT_EQ(messages_.Asked[1].Kind, mkConfirmation);
  EXPECT_EQ(messages_.Asked[1].Text,
            "The author, Seneca, appears to be a new author.\r\rWould you like to create this new author?");
  EXPECT_EQ(messages_.Asked[1].HelpFile, Help());

  form->findChild<QLineEdit*>("edQName")->setText(QStringLiteral("a/b"));
  // One answer is enough for two messages: the text is still blank and is asked about again, while
  // the invalid name gives a plain error with no question.
  messages_.Answers = {mrYes};
  messages_.Asked.clear();
  form->bSaveQClick();
  ASSERT_EQ(messages_.Asked.size(), 2u);
  EXPECT_EQ(messages_.Asked[1].Kind, mkError);
  EXPECT_FALSE(messages_.Asked[1].Question);
  EXPECT_EQ(messages_.Asked[1].Text,
            "The authors name cannot contain \"/\" or be \".\" or \"..\". Please enter a different name.");
}

TEST_F(QuoteFormTest, CancelAndEscAskOnlyAfterTheUserChangedSomething) {
  const std::string cancel = "Are you sure you want to cancel any changes to this quote?";
  const std::string abort = "Are you sure you want to abort any changes to this quote?";
  using TAction = std::function<void(TQuoteForm&)>;
  const TAction nothing = [](TQuoteForm&) {};
  const TAction typeText = [](TQuoteForm& f) { QTest::keyClicks(f.findChild<QPlainTextEdit*>("mQuote"), " and the world"); };
  const TAction typeYear = [](TQuoteForm& f) {
    // The year box gets the focus first, because an edit is counted as the user's when it happens
    // in the box that holds the focus.
    f.findChild<QLineEdit*>("edQDate")->setFocus();
    QTest::keyClicks(f.findChild<QLineEdit*>("edQDate"), "44");
  };
  const TAction tickBc = [](TQuoteForm& f) { QTest::mouseClick(f.findChild<QCheckBox*>("cbBI"), Qt::LeftButton); };
  const TAction arrowUp = [](TQuoteForm& f) { QTest::mouseClick(f.findChild<TUpDown*>("udRate")->UpButton, Qt::LeftButton); };
  // What the caller or the author chooser puts in while the memo holds the focus is no change.
  const TAction byCode = [](TQuoteForm& f) {
    f.findChild<QLineEdit*>("edQName")->setText(QStringLiteral("Homer"));
    f.findChild<QLineEdit*>("edQDate")->setText(QStringLiteral("800"));
    f.findChild<TUpDown*>("udRate")->SetPosition(90);
    f.findChild<QCheckBox*>("cbBI")->setChecked(true);
  };
  const struct {
    const char* what;
    TAction change;
    bool esc;
    std::vector<TModalResult> answers;
    // A null pointer means that no question may appear; otherwise it points to one of the two
    // wordings, cancel for the button and abort for Esc.
    const std::string* question;
    bool closes;
  } cases[] = {
      {"cancel untouched", nothing, false, {}, nullptr, true},
      {"esc untouched", nothing, true, {}, nullptr, true},
      {"cancel after changes by code", byCode, false, {}, nullptr, true},
      {"cancel after typing, kept", typeText, false, {mrNo}, &cancel, false},
      {"cancel after typing, agreed", typeText, false, {mrYes}, &cancel, true},
      {"esc in the year box after typing", typeYear, true, {mrYes}, &abort, true},
      {"esc after ticking BC, kept", tickBc, true, {mrNo}, &abort, false},
      {"cancel after the rating arrows", arrowUp, false, {mrNo}, &cancel, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto form = NewForm();
    ShowActive(*form);
    // The case of changes made by code rests on this: the memo holds the focus, so the other boxes
    // are filled without it.
    ASSERT_TRUE(form->findChild<QPlainTextEdit*>("mQuote")->hasFocus());
    c.change(*form);
    messages_.Asked.clear();
    messages_.Answers.assign(c.answers.begin(), c.answers.end());
    // The key goes to whichever widget has the focus, so after typing a year Esc starts from the
    // year box and still has to reach the form.
    if (c.esc) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else QTest::mouseClick(form->findChild<QPushButton*>("bCancelQ"), Qt::LeftButton);

    ASSERT_EQ(messages_.Asked.size(), c.question ? 1u : 0u);
    if (c.question) {
      EXPECT_EQ(messages_.Asked[0].Text, *c.question);
      EXPECT_EQ(messages_.Asked[0].Kind, mkConfirmation);
      EXPECT_EQ(messages_.Asked[0].Topic, "Application Dialog Messages\\Cancel changes.htm");
    }
    EXPECT_EQ(form->isVisible(), !c.closes);
    // Closing this way gives mrNo, which a caller can tell from the mrYes of a save.
    EXPECT_EQ(form->result(), c.closes ? int(mrNo) : 0);
  }
}

TEST_F(QuoteFormTest, YearAndRatingBoxesTakeDigitsAndThreeMarksOnly) {
  auto form = NewForm();
  ShowActive(*form);
  for (QLineEdit* box : {form->findChild<QLineEdit*>("edQDate"), form->findChild<QLineEdit*>("seRate")}) {
    box->clear();
    box->setFocus();
    // Of these seven keys only 1 and % get through. The minus is refused as well, since a year
    // before Christ is entered with the BC tick.
    QTest::keyClicks(box, "a1 b-%x");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);  // a control character too
    EXPECT_EQ(box->text(), "1%");
    // Backspace has to keep working in spite of the filter: 1% becomes 1, and the other two marks
    // then follow.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, "'.");
    EXPECT_EQ(box->text(), "1'.");
  }
  form->findChild<QLineEdit*>("edQDate")->clear();
  // Twelve digits are typed and the last two are dropped.
  QTest::keyClicks(form->findChild<QLineEdit*>("edQDate"), "123456789012");
  EXPECT_EQ(form->findChild<QLineEdit*>("edQDate")->text(), "1234567890");  // ten characters at most
}

// Each step starts from the number read from the box and is then held within 0 and 100. So 99
// stops at 100 after three clicks, 999 comes down to 100, and 5% is read as 0 and becomes 1.
TEST_F(QuoteFormTest, RatingArrowsStepWithinZeroToHundred) {
  auto form = NewForm();
  ShowActive(*form);
  const struct {
    const char* start;
    int clicks;  // positive up, negative down
    const char* end;
  } cases[] = {
      {"0", -1, "0"}, {"5", 1, "6"}, {"7", -2, "5"}, {"99", 3, "100"}, {"999", 1, "100"}, {"5%", 1, "1"},
  };
  for (const auto& c : cases) {
    form->findChild<QLineEdit*>("seRate")->setText(c.start);
    QToolButton* arrow = c.clicks > 0 ? form->findChild<TUpDown*>("udRate")->UpButton : form->findChild<TUpDown*>("udRate")->DownButton;
    for (int i = 0; i < std::abs(c.clicks); ++i) QTest::mouseClick(arrow, Qt::LeftButton);
    EXPECT_EQ(form->findChild<QLineEdit*>("seRate")->text(), c.end) << c.start << " by " << c.clicks;
  }
  // The keyboard's arrows in the box step it too.
  form->findChild<QLineEdit*>("seRate")->setText("50");
  QTest::keyClick(form->findChild<QLineEdit*>("seRate"), Qt::Key_Up);
  EXPECT_EQ(form->findChild<QLineEdit*>("seRate")->text(), "51");
  // Setting the position by code has the same limits: 250 becomes 100.
  form->findChild<TUpDown*>("udRate")->SetPosition(250);
  EXPECT_EQ(form->findChild<QLineEdit*>("seRate")->text(), "100");
}

TEST_F(QuoteFormTest, AltDownChoosesTheAuthorUnlessTheNameIsFixed) {
  auto form = NewForm("");
  ShowActive(*form);
  form->findChild<QLineEdit*>("edQName")->setFocus();
  // Sets up the choice before the chooser is opened, as the chooser is modal and the key or click
  // that opens it returns only when it has closed. The row is captured by value because the timer
  // fires after this lambda has returned. Row 0 is Homer and row 1 is Plato.
  auto chooseRow = [](int row) {
    QTimer::singleShot(0, [row] {
      auto* chooser = dynamic_cast<TfChooseAuthor*>(QApplication::activeModalWidget());
      ASSERT_NE(chooser, nullptr);
      chooser->vstAuthors->setCurrentItem(chooser->vstAuthors->topLevelItem(row));
      chooser->bSaveQClick();
    });
  };
  chooseRow(1);
  QTest::keyClick(form->findChild<QLineEdit*>("edQName"), Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(form->findChild<QLineEdit*>("edQName")->text(), "Plato");
  EXPECT_TRUE(form->Changed);  // put in while the name box held the focus

  // The button takes the focus, so what the chooser puts in then is no change.
  form->Changed = false;
  // The same choice made through the button leaves Changed false, as the name box does not have
  // the focus when its text is set.
  chooseRow(0);
  QTest::mouseClick(form->findChild<QToolButton*>("Button1"), Qt::LeftButton);
  EXPECT_EQ(form->findChild<QLineEdit*>("edQName")->text(), "Homer");
  EXPECT_FALSE(form->Changed);

  // Editing: the name box and the button are disabled, and Alt+Down opens nothing.
  form->findChild<QLineEdit*>("edQName")->setEnabled(false);
  form->findChild<QToolButton*>("Button1")->setEnabled(false);
  bool opened = false;
  // Should a dialog open after all, it is noted and dismissed, so the test fails instead of
  // hanging in a modal loop.
  QTimer::singleShot(0, [&opened] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      opened = true;
      dialog->reject();
    }
  });
  QTest::keyClick(form->findChild<QLineEdit*>("edQName"), Qt::Key_Down, Qt::AltModifier);
  // Gives the timer time to fire while opened, which it refers to, still exists.
  QTest::qWait(10);
  EXPECT_FALSE(opened);
  EXPECT_EQ(form->findChild<QLineEdit*>("edQName")->text(), "Homer");
}

TEST_F(QuoteFormTest, RemembersItsPlaceButShowsCentred) {
  {
    // The inner block ends this registry object before the form is made and reads the values.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\Aphora v1.0\\QuoteForm", true));
    registry.WriteInteger("Top", 40);
    registry.WriteInteger("Left", 30);
  }
  auto form = NewForm();
  // Left is the x and Top the y, so 30 and 40 give the point (30, 40). The stored place is taken
  // on creation and then gives way to the centre when the form is shown.
  EXPECT_EQ(form->pos(), QPoint(30, 40));
  ShowActive(*form);
  const QPoint centre = form->screen()->availableGeometry().center();
  // Two pixels are allowed for halving odd widths and heights.
  EXPECT_LE((form->frameGeometry().center() - centre).manhattanLength(), 2);

  form->move(12, 34);
  // Closing by Cancel stores the place too. The form was moved after it was shown, so the values
  // read back are its last position and neither the centre nor the ones written at the start.
  form->bCancelQClick();
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey("Software\\Aphora v1.0\\QuoteForm", false));
  EXPECT_EQ(registry.ReadInteger("Top"), 34);
  EXPECT_EQ(registry.ReadInteger("Left"), 12);
}

// Line breaks are made uniform on the way out: the second one came in as a bare line feed and is
// given back as CR LF, and the first is not doubled.
TEST_F(QuoteFormTest, GivesTheTextBackWithCrLfLineBreaks) {
  auto form = NewForm("Plato", "First line\r\nsecond line\nthird");
  EXPECT_EQ(form->findChild<QPlainTextEdit*>("mQuote")->toPlainText(), "First line\nsecond line\nthird");
  EXPECT_EQ(form->QuoteText(), "First line\r\nsecond line\r\nthird");
}

}  // namespace
}  // namespace aphora
