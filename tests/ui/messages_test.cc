// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the message dialog: its kinds, buttons, text and footer, its modality, and the answers
// it gives back.
#include "ui/messages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ui/colors.h"
#include "ui/dialoglook.h"
#include "ui/helpwindow.h"
#include "ui/pictures.h"
#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

// Colours here hold blue in the high byte, then green, then red in the low byte, and the delta is
// added to each of the three on its own. So 0x00F0F0F0 with -9 gives 240 - 9 = 231, or E7, in each
// part, while FA + 10 = 260 stops at 255.
TEST(ShadeColor, AddsToEachPartWithinTheRange) {
  const struct {
    TColor color;
    int delta;
    TColor shaded;
  } cases[] = {
      {0x00F0F0F0, -9, 0x00E7E7E7},
      {0x00102030, 5, 0x00152535},
      {0x00FAFBFC, 10, 0x00FFFFFF},  // capped at 255
      {0x00050403, -9, 0x00000000},  // kept at 0, not spilled into the neighbour
  };
  for (const auto& c : cases) EXPECT_EQ(ShadeColor(c.color, c.delta), c.shaded) << std::hex << c.color;

  // A system colour is its current palette colour.
  const QColor face = QApplication::palette().color(QPalette::Button);
  // The expected value is worked out from the live palette, part by part with the same floor at 0,
  // so the check holds under whatever style or theme the test runs.
  EXPECT_EQ(ToQColor(ShadeColor(clBtnFace, -9)), QColor(std::max(face.red() - 9, 0), std::max(face.green() - 9, 0),
                                                        std::max(face.blue() - 9, 0)));
  EXPECT_EQ(ToQColor(0x00800000), QColor(0, 0, 128));  // blue in the high byte
  // The opposite direction: a QColor's red has to land in the low byte.
  EXPECT_EQ(FromQColor(QColor(255, 0, 0)), clRed);
}

// Prepares a fresh dialog for each kind without showing it, and reads the result straight from its
// widgets.
TEST(MessageDialog, ShowsEachKindWithItsCaptionHeadingColourAndPicture) {
  const struct {
    TMessageKind kind;
    const char* caption;
    const char* heading;
    QColor color;
  } kinds[] = {
      {mkWarning, "Kivo - Aphora / Warning", "Warning", QColor(255, 0, 0)},
      {mkError, "Kivo - Aphora / Error", "Error", QColor(255, 0, 0)},
      {mkInformation, "Kivo - Aphora / Information", "Information", QColor(0, 0, 0)},
      {mkConfirmation, "Kivo - Aphora / Confirmation", "Confirmation", QColor(0, 0, 128)},
  };
  for (const auto& k : kinds) {
    TDynaMess dialog;
    dialog.Prepare({k.kind, "text", "help", "Welcome.htm", false});
    EXPECT_EQ(dialog.windowTitle(), k.caption);
    EXPECT_EQ(dialog.LargeLabel->text(), k.heading);
    EXPECT_EQ(dialog.LargeLabel->palette().color(QPalette::WindowText), k.color);
    const QLabel* pictures[] = {dialog.ImgWarning, dialog.ImgError, dialog.ImgInformation, dialog.ImgConfirmation};
    // The order of `pictures` has to match the values of the kinds, since the index is compared
    // with the kind itself: for mkError, 1, the second picture alone may be unhidden. isHidden()
    // is asked because isVisible() would be false for all four in a dialog that was never shown.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(!pictures[i]->isHidden(), i == k.kind) << k.heading << " picture " << i;
  }
}

// Prepares one dialog twice, so the question also has to undo what the message left: Button3 comes
// back and Button2 moves 93 pixels left, from 310 to 217, to make room for it.
TEST(MessageDialog, OneButtonForAMessageTwoForAQuestion) {
  TDynaMess dialog;
  EXPECT_EQ(dialog.size(), QSize(393, 216));
  dialog.Prepare({mkWarning, "Gone", "help", "Welcome.htm", false});
  EXPECT_EQ(dialog.Button2->text(), "OK");
  EXPECT_EQ(dialog.Button2->geometry(), QRect(310, 185, 80, 23));
  EXPECT_TRUE(dialog.Button3->isHidden());
  dialog.Prepare({mkConfirmation, "Sure?", "help", "Welcome.htm", true});
  EXPECT_EQ(dialog.Button2->text(), "Yes");
  EXPECT_EQ(dialog.Button2->geometry(), QRect(217, 185, 80, 23));
  EXPECT_EQ(dialog.Button3->text(), "No");
  EXPECT_FALSE(dialog.Button3->isHidden());
  // None of the buttons takes the keyboard focus, and none is a default.
  for (const QPushButton* b : {dialog.Button2, dialog.Button3}) {
    // Qt gives Space to the focused button and Enter to a default or autoDefault one. A push
    // button inside a QDialog is autoDefault unless told otherwise, so that has to be switched off
    // explicitly.
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(b->isDefault());
    EXPECT_FALSE(b->autoDefault());
  }
}

// The carriage return must become a line feed, and the tags must survive as characters. Plain text
// format is what keeps QLabel from detecting the <b> and rendering it as bold.
TEST(MessageDialog, ShowsTheTextAsTypedWithCrAsANewLine) {
  TDynaMess dialog;
  dialog.Prepare({mkWarning, "The Aphora Screen Saver has been deleted or moved by user\rPlease re-install <b>Aphora</b>.",
                  "help", "Application Dialog Messages\\Screen saver missing.htm", false});
  EXPECT_EQ(dialog.MessageLabel->text(),
            "The Aphora Screen Saver has been deleted or moved by user\nPlease re-install <b>Aphora</b>.");
  EXPECT_EQ(dialog.MessageLabel->textFormat(), Qt::PlainText);
  EXPECT_TRUE(dialog.MessageLabel->wordWrap());
  EXPECT_FALSE(dialog.MMButton4->isHidden());
  // With an empty help folder and topic there is no page to open, so the help button shown by the
  // previous Prepare has to go.
  dialog.Prepare({mkError, "no page", "", "", false});
  EXPECT_TRUE(dialog.MMButton4->isHidden());
}

TEST(MessageDialog, PaintsTheFooterInTheShadedButtonFace) {
  TDynaMess dialog;
  dialog.Prepare({mkInformation, "x", "", "", false});
  dialog.show();
  EXPECT_EQ(dialog.Footer->palette().color(QPalette::Window), ToQColor(ShadeColor(clBtnFace, -9)));
}

// Runs `answer` on the dialog once it is on screen, from inside its modal loop.
void WhenShown(const std::function<void(TDynaMess&)>& answer) {
  // Must be called before the dialog is opened: the timer is queued now and fires once the
  // dialog's own event loop runs. `answer` is captured by copy because this function has returned
  // by then.
  QTimer::singleShot(0, [answer] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* dialog = dynamic_cast<TDynaMess*>(w); dialog && dialog->isVisible()) return answer(*dialog);
    // Reached when the search above found no visible message dialog. ADD_FAILURE does not return,
    // so the clean-up below still runs.
    ADD_FAILURE() << "no message dialog on screen";
    // Close whatever modal dialog there is, so that a failure cannot leave the test waiting.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* other = qobject_cast<QDialog*>(w); other && other->isVisible()) other->reject();
  });
}

// Gives the modal tests a real help folder with one page, for the test that follows the help
// button.
class ModalMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.MakeFile("help/Application Dialog Messages/Deleting quote.htm", "<html><body>Deleting quotes</body></html>");
  }
  std::string Help() const { return f / "help"; }
  test::TTestFolder f;
};

// Each answer is queued first, then the call blocks until that answer closes the dialog. The
// single OK button of a message reports mrYes, the same value as Yes in a question.
TEST_F(ModalMessageTest, ReturnsTheButtonClicked) {
  WhenShown([](TDynaMess& d) { QTest::mouseClick(d.Button2, Qt::LeftButton); });
  EXPECT_EQ(ShowAppMessage(mkInformation, "Done", Help(), "Welcome.htm"), mrYes);
  WhenShown([](TDynaMess& d) { QTest::mouseClick(d.Button3, Qt::LeftButton); });
  EXPECT_EQ(AskAppQuestion(mkConfirmation, "Are you sure you want to empty the deleted items bin?", Help(),
                           "Application Dialog Messages\\Empty deleted items bin.htm"),
            mrNo);
  WhenShown([](TDynaMess& d) { d.reject(); });  // any other way of closing counts as No
  EXPECT_EQ(AskAppQuestion(mkConfirmation, "Sure?", Help(), "Welcome.htm"), mrNo);
}

// A message blocks the window that raised it, or, when no window is active (a file dialog has
// just closed), the whole program: it is never left behind a window that still takes clicks.
TEST_F(ModalMessageTest, IsModalToItsParentOrToTheWholeProgram) {
  QWidget window;
  window.show();
  QWidget* inner = new QWidget(&window);
  // Clears any active window left by show(), so that the case with a null parent has no window to
  // fall back on.
  QApplication::setActiveWindow(nullptr);
  // `inner` is a child widget, and the message is expected to belong to the top-level window
  // around it, not to the child.
  const struct {
    QWidget* parent;
    QWidget* owner;
    Qt::WindowModality modality;
  } cases[] = {{inner, &window, Qt::WindowModal}, {nullptr, nullptr, Qt::ApplicationModal}};
  for (const auto& c : cases) {
    // Starting values that match neither case: the pointer is not null and is never dereferenced,
    // so the null owner expected in the second case cannot pass unless the answer really ran.
    QWidget* owner = reinterpret_cast<QWidget*>(1);
    Qt::WindowModality modality = Qt::NonModal;
    WhenShown([&](TDynaMess& d) {
      owner = d.parentWidget();
      modality = d.windowModality();
      QTest::mouseClick(d.Button2, Qt::LeftButton);
    });
    EXPECT_EQ(ShowAppMessage(mkError, "The quotes could not be written.", Help(), "Welcome.htm", c.parent), mrYes);
    EXPECT_EQ(owner, c.owner);
    EXPECT_EQ(modality, c.modality);
  }
}

// Visibility is sampled between the two clicks, while the modal loop still runs; after the call
// returns the dialog is closed in either case.
TEST_F(ModalMessageTest, HelpOpensThePageAndLeavesTheDialogOpen) {
  bool stillOpen = false;
  WhenShown([&](TDynaMess& d) {
    QTest::mouseClick(d.MMButton4, Qt::LeftButton);
    stillOpen = d.isVisible();
    QTest::mouseClick(d.Button2, Qt::LeftButton);
  });
  EXPECT_EQ(AskAppQuestion(mkConfirmation, "Are you sure you want to delete the selected quote(s).", Help(),
                           "Application Dialog Messages\\Deleting quote.htm"),
            mrYes);
  EXPECT_TRUE(stillOpen);
  THelpWindow* help = THelpWindow::Instance();
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->Browser()->toPlainText(), "Deleting quotes");
  // The help window is one shared instance that outlives the dialog, so it is closed here rather
  // than left on screen for later tests.
  help->close();
}

// With a responder set, both calls return its answer directly, so no timer is needed to close a
// dialog. The Question flag tells them apart: true from AskAppQuestion, false from ShowAppMessage.
TEST(MessageResponder, AnswersInsteadOfTheDialog) {
  std::vector<TAppMessage> asked;
  const TMessageResponder previous = SetMessageResponder([&](const TAppMessage& m) {
    asked.push_back(m);
    return m.Question ? mrNo : mrYes;
  });
  EXPECT_EQ(AskAppQuestion(mkConfirmation, "Are you sure you want to delete the category, Poets", "help",
                           "Application Dialog Messages\\Deleting category.htm"),
            mrNo);
  EXPECT_EQ(ShowAppMessage(mkWarning, "Careful", "help", "Welcome.htm"), mrYes);
  // The responder refers to the local `asked`, so it must be replaced before the test ends. Doing
  // it ahead of the ASSERT below covers an early return as well.
  SetMessageResponder(previous);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].Kind, mkConfirmation);
  EXPECT_EQ(asked[0].Text, "Are you sure you want to delete the category, Poets");
  EXPECT_EQ(asked[0].Topic, "Application Dialog Messages\\Deleting category.htm");
  EXPECT_TRUE(asked[0].Question);
  EXPECT_FALSE(asked[1].Question);
}

}  // namespace
}  // namespace aphora

namespace aphora {
namespace {

// Paints the strip off screen and looks for the strongest contrast between the picture's area and
// the background.
TEST(PictureStrip, ItsPictureReadsOnTheDarkGradient) {
  for (const TPicture picture : {TPicture::Search, TPicture::RandomQuote}) {
    TPictureStrip strip(nullptr, 96, Picture(picture));
    strip.resize(96, 300);
    const QImage image = strip.grab().toImage();
    double most = 1;
    // Each pixel is compared with the one at x = 1 in its own row, so a gradient that changes from
    // top to bottom does not count as contrast. The search starts at 1, the ratio of two equal
    // colours.
    for (int y = 14; y < 90; ++y)
      for (int x = 14; x < 82; ++x) most = std::max(most, ContrastRatio(image.pixelColor(x, y), image.pixelColor(1, y)));
    EXPECT_GE(most, 7.0) << int(picture);
  }
}

}  // namespace
}  // namespace aphora
