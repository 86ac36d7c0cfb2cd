// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the screen saver's show: the text's motion, the mouse rule, the order of the quotations
// and the screens it covers.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <climits>
#include <cstdio>
#include <deque>

#include "library/saversettings.h"
#include "library/settings.h"
#include "saver/motion.h"
#include "saver/scrn.h"
#include "ui/quotelook.h"
#include "tests/saver/saver_fixture.h"

namespace aphora {
namespace {

using test::TScopedEnv;

// Random numbers from a list, for starts and directions a test chooses.
TRandom Drawing(std::deque<int> values) {
  // The list is shared so that copies of the returned function go on drawing from one sequence
  // instead of each starting over.
  auto list = std::make_shared<std::deque<int>>(std::move(values));
  return [list](int n) {
    // An exhausted list gives 0, so a test need list only the draws it cares about. Values of 0 or
    // more are returned as they are, without being limited to n.
    if (n <= 0 || list->empty()) return 0;
    const int r = list->front();
    list->pop_front();
    return r < 0 ? n - 1 : r;  // -1 stands for the largest value
  };
}

TEST(MotionTest, StartsInTheLeftHalfAndMovesDiagonally) {
  TMotion m;
  // The first two draws place the box, the third and fourth choose the horizontal and vertical
  // direction. A draw of 0 gives position 1, and speed 50 becomes 50 / 10000 = 0.005 pixels a
  // step.
  m.Start(1024, 768, 50, kPictureWidth, kPictureHeight, Drawing({0, 0, 0, 0}));
  EXPECT_EQ(m.PosX, 1);
  EXPECT_EQ(m.PosY, 1);
  EXPECT_EQ(m.StepX, -0.005);  // Random(2) = 0 turns a direction round
  EXPECT_EQ(m.StepY, -0.005);
  m.Start(1024, 768, 1000, kPictureWidth, kPictureHeight, Drawing({-1, -1, 1, 0}));
  // The largest draws still leave the box in the left half: 31 + 480 = 511, below 1024 / 2 = 512.
  // Downwards it may use the whole height: 287 + 480 = 767, below 768.
  EXPECT_EQ(m.PosX, 31);
  EXPECT_EQ(m.PosY, 287);
  EXPECT_EQ(m.StepX, 0.1);
  EXPECT_EQ(m.StepY, -0.1);
  EXPECT_EQ(m.BoxW, 480);
  EXPECT_EQ(m.BoxH, 480);
  // With speed 0 the steps are zero, so MoveStep leaves the picture at 5 + 1 = 6 on both axes.
  m.Start(1024, 768, 0, kPictureWidth, kPictureHeight, Drawing({5, 5, 0, 0}));
  EXPECT_TRUE(m.Still());
  m.MoveStep();
  EXPECT_EQ(m.Left(), 6);
  EXPECT_EQ(m.Top(), 6);
}

TEST(MotionTest, TheBoxStaysOnEveryScreen) {
  // On a large screen the 480-pixel box bounces; on small ones the picture's own size does, so the
  // picture never leaves the screen.
  const struct {
    // Each axis picks its box size separately. Half of 800 is less than 480, so that screen
    // bounces at 475 across but keeps 480 down; 1280x400 does the reverse. 962x481 only just keeps
    // 480 both ways, as 962 / 2 - 480 = 1.
    int W, H;
    double BoxW, BoxH;
  } screens[] = {{1920, 1080, 480, 480}, {1024, 768, 480, 480}, {962, 481, 480, 480},
                 {800, 600, 475, 480},   {1280, 400, 480, 300}, {640, 360, 475, 300}};
  for (const auto& s : screens) {
    SCOPED_TRACE(std::to_string(s.W) + "x" + std::to_string(s.H));
    // Draws of 0 start nearest the top left corner, moving up and left; draws of -1 start at the
    // far end of the range, moving down and right. Both edges of each axis are thus met early.
    for (const int draw : {0, -1}) {
      TMotion m;
      m.Start(s.W, s.H, 1000, kPictureWidth, kPictureHeight, Drawing({draw, draw, draw, draw}));
      EXPECT_EQ(m.BoxW, s.BoxW);
      EXPECT_EQ(m.BoxH, s.BoxH);
      // At 0.1 pixels a step this is 20000 pixels of travel on each axis, enough for many bounces
      // even on the widest screen.
      for (int step = 0; step < 200000; ++step) {
        m.MoveStep();
        ASSERT_GE(m.Left(), 0);
        ASSERT_GE(m.Top(), 0);
        ASSERT_LE(m.Left() + kPictureWidth, s.W);
        ASSERT_LE(m.Top() + kPictureHeight, s.H);
      }
    }
  }
}

TEST(MotionTest, TheLiteralBounceTurnsAt480Pixels) {
  TMotion m;
  m.Start(1024, 768, 1000, kPictureWidth, kPictureHeight, Drawing({-1, -1, 1, 1}));
  double highestRight = 0, lowestBottom = 0;
  for (int step = 0; step < 100000; ++step) {
    m.MoveStep();
    highestRight = std::max(highestRight, m.PosX + 480);
    lowestBottom = std::max(lowestBottom, m.PosY + 480);
  }
  // The box must turn before it touches the edge, yet come within two steps of 0.1 pixels of it;
  // the lower bounds rule out a bounce that turns too soon.
  EXPECT_LT(highestRight, 1024);
  EXPECT_GT(highestRight, 1023.8);
  EXPECT_LT(lowestBottom, 768);
  EXPECT_GT(lowestBottom, 767.8);
}

TEST(MotionTest, SpeedIsPixelsASecond) {
  // Sixty frames of a sixtieth of a second make one second of steps, however the time is cut.
  for (const int speed : {50, 100, 1000}) {
    TMotion m;
    // The start at 101 plus 1000 pixels plus the 480 box ends at 1581, well inside 3000, so no
    // bounce spoils the measured distance.
    m.Start(3000, 3000, speed, kPictureWidth, kPictureHeight, Drawing({100, 100, 1, 1}));
    TStepClock clock;
    const double startX = m.PosX;
    for (int frame = 0; frame < 60; ++frame)
      for (int64_t n = clock.Steps(1.0 / 60); n > 0; --n) m.MoveStep();
    // A sixtieth of a second is 166.67 steps, so the clock has to carry the fraction over.
    // Dropping it would give 60 * 166 = 9960 steps instead of 10000, 0.4 percent short and outside
    // the 0.1 percent allowed.
    EXPECT_NEAR(m.PosX - startX, speed, speed * 0.001) << speed;
  }
  TStepClock clock;
  EXPECT_EQ(clock.Steps(0.00005), 0);  // half a step waits for the next frame
  EXPECT_EQ(clock.Steps(0.00005), 1);
  // Thirty seconds would be 300000 steps; one call gives at most a second's worth.
  EXPECT_EQ(clock.Steps(30.0), 10000);  // a machine that slept does not make the picture jump
  EXPECT_EQ(clock.Steps(-1.0), 0);
}

TEST(MouseRuleTest, OnlyAClearDiagonalMoveEndsTheShow) {
  const struct {
    const char* Name;
    int32_t Skip;
    // In the skipping case the first five moves are used up without setting a reference. The
    // sixth, at 600, sets it, and only 700 is measured against it; had 500 been remembered, 600
    // would already have ended the show.
    std::vector<std::pair<int, int>> Moves;
    std::vector<bool> Ends;
  } cases[] = {
      {"the first move sets the reference", 0, {{500, 500}}, {false}},
      {"far along one axis never ends", 0, {{100, 100}, {150, 100}, {100, 900}, {-400, 100}}, {false, false, false, false}},
      {"three and three ends", 0, {{100, 100}, {103, 103}}, {false, true}},
      {"two and two does not", 0, {{100, 100}, {102, 102}, {98, 98}}, {false, false, false}},
      {"small moves add up from the reference", 0, {{100, 100}, {101, 101}, {102, 102}, {103, 103}},
       {false, false, false, true}},
      {"the reference follows an ending move", 0, {{100, 100}, {110, 110}, {111, 111}}, {false, true, false}},
      {"five moves skipped after a password check", 5,
       {{100, 100}, {200, 200}, {300, 300}, {400, 400}, {500, 500}, {600, 600}, {700, 700}},
       {false, false, false, false, false, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMouseRule rule;
    // Moved counts the skip down through this variable, so each case works on its own copy.
    int32_t skip = c.Skip;
    for (size_t i = 0; i < c.Moves.size(); ++i)
      EXPECT_EQ(rule.Moved(c.Moves[i].first, c.Moves[i].second, skip), c.Ends[i]) << "move " << i;
    EXPECT_EQ(skip, 0);
  }
}

class DisplayTest : public test::TSaverTest {
 protected:
  // A show over the store in Home(), with the registry's other values.
  TScrn& Start(const std::string& values = "\"SsInterval\"=dword:00000005\n") {
    // The registry is written before the form is made, so the show finds its store and settings.
    // Each call replaces the whole file and any earlier show.
    WriteRegistry("\"DataLocation\"=\"" + Home() + "\"\n" + values);
    scrn = std::make_unique<TScrn>();
    scrn->OnClosed = [this] { ++closed; };
    scrn->show();
    return *scrn;
  }
  std::string Text() const { return scrn->Label1->text().toStdString(); }
  int Pixels(QRgb color) const {
    int count = 0;
    const QImage& image = scrn->Image321->Bitmap;
    // pixel() returns the alpha value in the top byte, so both sides are masked to compare colour
    // alone.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF);
    return count;
  }

  std::unique_ptr<TScrn> scrn;
  // Start does not reset this; a test that opens several shows sets it back to 0 itself.
  int closed = 0;
};

TEST_F(DisplayTest, AStoreOfThreeShowsOneOneTwoThreeOneTwoThree) {
  MakeStore({{"Seneca", "Luck is what happens when preparation meets opportunity."},
             {"Aristotle", "Well begun is half done."},
             {"Rumi", "What you seek is seeking you."}});
  Start();
  EXPECT_EQ(Text(), "1. Luck is what happens when preparation meets opportunity.\r\r---- Seneca");
  EXPECT_TRUE(scrn->Timer1->isActive());
  EXPECT_EQ(scrn->Timer1->interval(), 5000);
  std::vector<std::string> shown;
  // The first tick shows quotation 1 once more, then the order runs 2, 3, 1, 2, 3. Only the start
  // of a show repeats a quotation.
  for (int tick = 0; tick < 6; ++tick) {
    scrn->Timer1Timer();
    shown.push_back(Text());
  }
  EXPECT_EQ(shown[0], shown[3]);
  EXPECT_EQ(shown[1], "2. Well begun is half done.\r\r---- Aristotle");
  EXPECT_EQ(shown[2], "3. What you seek is seeking you.\r\r---- Rumi");
  EXPECT_EQ(shown[0], "1. Luck is what happens when preparation meets opportunity.\r\r---- Seneca");
  EXPECT_EQ(std::vector(shown.begin(), shown.begin() + 3), std::vector(shown.begin() + 3, shown.end()));
  // The text is drawn white on black, the program-wide starting colour.
  EXPECT_GT(Pixels(0xFFFFFF), 100);
  EXPECT_EQ(Pixels(0x000000) + Pixels(0xFFFFFF) < scrn->Image321->Bitmap.width() * 300, true);
}

TEST_F(DisplayTest, KivoAphoraWithoutStoreOrWithAnEmptyOne) {
  // The case without a store has to come first, because the store made in the second pass stays in
  // the folder.
  for (const bool makeStore : {false, true}) {
    SCOPED_TRACE(makeStore ? "empty store" : "no store");
    if (makeStore) MakeStore({});
    Start("\"SsInterval\"=dword:00000001\n\"SsFontColor\"=dword:000000ff\n");
    EXPECT_EQ(Text(), "Kivo Aphora");
    scrn->Timer1Timer();
    EXPECT_EQ(Text(), "Kivo Aphora");
    EXPECT_GT(Pixels(0xFF0000), 50);  // red: the registry's colour, as 0x00BBGGRR
    EXPECT_TRUE(scrn->isVisible());
    // A missing or empty store is an ordinary state and brings no message, unlike a store file
    // that cannot be read.
    EXPECT_TRUE(messages.empty());
  }
}

TEST_F(DisplayTest, AnIntervalOfZeroKeepsTheFirstQuotation) {
  MakeStore({{"A", "first"}, {"B", "second"}});
  Start("\"SsInterval\"=dword:00000000\n\"SsMovement\"=dword:00000000\n");
  // A running QTimer with interval 0 fires whenever the event loop is idle, so the timer must not
  // be started at all.
  EXPECT_FALSE(scrn->Timer1->isActive());
  EXPECT_EQ(Text(), "1. first\r\r---- A");
  // Speed 0: the picture stands at its start, with no frame clock running.
  EXPECT_EQ(scrn->FrameInterval(), 0);
  EXPECT_EQ(scrn->Image321->pos(), QPoint(scrn->Motion.Left(), scrn->Motion.Top()));
}

TEST_F(DisplayTest, TheShowCoversTheScreenAndDrifts) {
  MakeStore({{"A", "first"}});
  // 0x3e8 is 1000 pixels a second, so the wait of 300 ms below spans many frames of 17 ms and a
  // clear change of place.
  Start("\"SsMovement\"=dword:000003e8\n");
  EXPECT_EQ(scrn->geometry(), QGuiApplication::primaryScreen()->geometry());
  EXPECT_EQ(scrn->cursor().shape(), Qt::BlankCursor);
  EXPECT_TRUE(scrn->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(scrn->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(scrn->Image321->size(), QSize(475, 300));  // "first" needs no more
  EXPECT_EQ(scrn->FrameInterval(), 17);
  const QPoint start = scrn->Image321->pos();
  EXPECT_LE(start.x(), scrn->width() / 2);
  QTest::qWait(300);
  EXPECT_NE(scrn->Image321->pos(), start);
}

// Wild numbers in the registry (a hand-edited file, another program's bug), for every integer of
// the screen saver's settings table: the picture fits the screen and stays on it as it drifts.
TEST_F(DisplayTest, ExtremeStoredNumbersKeepThePictureOnTheScreen) {
  MakeStore({{"Seneca", "Luck is what happens when preparation meets opportunity."}});
  int tried = 0;
  for (const TStoredValue& value : SaverSettingValues()) {
    // Text values have no numeric extremes to try.
    if (!value.Integer) continue;
    for (const int32_t extreme : {0, -1, INT32_MIN, INT32_MAX, 1 << 20}) {
      SCOPED_TRACE(value.Name + " = " + std::to_string(extreme));
      char dword[9];
      // Going through uint32_t gives the registry's eight digits for negative numbers too: -1
      // becomes ffffffff and INT32_MIN 80000000. The buffer holds these and the closing null.
      std::snprintf(dword, sizeof dword, "%08x", uint32_t(extreme));
      // One value is extreme at a time, the others being absent from the file, so a failure points
      // at the setting named in the trace.
      Start("\"" + value.Name + "\"=dword:" + dword + "\n");
      const QRect screen = scrn->rect();
      const QSize picture = scrn->Image321->size();
      EXPECT_LE(picture.width(), screen.width());
      EXPECT_LE(picture.height(), screen.height());
      // The motion is stepped by hand, so the drift is checked without waiting for real frames.
      for (int step = 0; step < 1000; ++step) {
        scrn->Motion.MoveStep();
        ASSERT_TRUE(screen.contains(QRect(QPoint(scrn->Motion.Left(), scrn->Motion.Top()), picture))) << "step " << step;
      }
      ++tried;
    }
  }
  // Without this the test would pass even if the settings table held no integers and the loop
  // tried nothing.
  EXPECT_GT(tried, 0);
}

// A quotation of `length` characters whose words can each be told apart.
std::string Quotation(size_t length) {
  std::string text;
  // Whole words are added until the length is reached, then the end is cut: 20 characters give
  // "word1 word2 word3 wo".
  for (int word = 1; text.size() < length; ++word) text += (text.empty() ? "" : " ") + ("word" + std::to_string(word));
  return text.substr(0, length);
}

TEST_F(DisplayTest, AQuotationIsShownWholeThroughoutTheDrift) {
  // At the default 48 pixels the picture grows to hold the text and its author; where even the
  // screen cannot hold it, the font steps down. Width, drift and bounce stay.
  MakeStore({{"Marcus Aurelius", Quotation(75)}, {"Michel de Montaigne", Quotation(1000)}});
  for (const QSize screen : {QSize(1920, 1080), QSize(800, 600)}) {
    SCOPED_TRACE(std::to_string(screen.width()) + "x" + std::to_string(screen.height()));
    Start("\"SsInterval\"=dword:00000005\n\"SsMovement\"=dword:000003e8\n");
    scrn->setGeometry(QRect(QPoint(0, 0), screen));
    // The show began at the primary screen's size, so it is started again after the resize to fit
    // text and motion to the new one. Setting the record to 1 also avoids the repeated first
    // quotation: a single tick must then lead to quotation 2.
    scrn->NextRecNo = 1;
    scrn->StartShow();
    for (const int quotation : {1, 2}) {
      SCOPED_TRACE(quotation);
      // rfind with position 0 tests for a prefix. It is an ASSERT because the measurements below
      // mean nothing for the wrong text.
      ASSERT_EQ(Text().rfind(std::to_string(quotation) + ". word1 ", 0), 0u) << Text();
      const QImage& bitmap = scrn->Image321->Bitmap;
      // The bitmap may hold several device pixels for each logical one, while the widget, text
      // bounds and motion use logical units.
      const QRect picture(QPoint(0, 0), bitmap.deviceIndependentSize().toSize());
      EXPECT_EQ(picture.width(), kPictureWidth);
      EXPECT_TRUE(picture.contains(scrn->Image321->TextBounds)) << picture.height() << " "
                                                                 << scrn->Image321->TextBounds.bottom();
      EXPECT_EQ(scrn->Image321->size(), picture.size());
      EXPECT_GT(picture.height(), kPictureHeight);  // 300 pixels would cut the author's line
      // This is 4000 pixels of travel on each axis, so the taller picture meets the edges
      // repeatedly.
      for (int step = 0; step < 40000; ++step) {
        scrn->Motion.MoveStep();
        const QRect place(scrn->Motion.Left(), scrn->Motion.Top(), picture.width(), picture.height());
        ASSERT_TRUE(scrn->rect().contains(place)) << "step " << step;
      }
      scrn->Timer1Timer();
    }
  }
}

TEST_F(DisplayTest, TheFontStepsDownOnlyWhereTheScreenCannotHoldTheText) {
  const QFont font = ScreenFont(SaverFont(SaverSettings));
  const struct {
    size_t Length;
    int Room;
    bool Smaller;
  } cases[] = {{20, 1078, false}, {75, 598, false}, {1000, 1078, true}, {1000, 598, true}, {4000, 40, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Length) + " in " + std::to_string(c.Room));
    const QString text = QString::fromStdString(Quotation(c.Length)) + "\n\n---- Author";
    const TPictureFit fit = FitPicture(font, text, c.Room);
    EXPECT_EQ(fit.Font.pixelSize() < font.pixelSize(), c.Smaller);
    EXPECT_GE(fit.Height, kPictureHeight);
    // The picture never gets lower than kPictureHeight, so a room of 40 cannot bound its height
    // and is left out here.
    if (c.Room >= kPictureHeight) {
      EXPECT_LE(fit.Height, c.Room);
    }
    // A pixel more would not fit.
    if (c.Smaller && fit.Font.pixelSize() > 6) {
      QFont larger = fit.Font;
      larger.setPixelSize(fit.Font.pixelSize() + 1);
      // The huge room keeps FitPicture from stepping the larger font down again, so Height is what
      // that font really needs. Size 6 is excluded above because the text may not fit even there.
      EXPECT_GT(FitPicture(larger, text, 1 << 20).Height, c.Room);
    }
  }
}

TEST_F(DisplayTest, AStoreTheEngineRefusesIsSaidAndTheShowEnds) {
  // The file exists but holds 600 letters instead of a database, so opening it fails, which is a
  // different case from having no store.
  folder.MakeFile("home/AphoraSS.SCRdb", std::string(600, 'x'));
  Start();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Kind, mkError);
  EXPECT_NE(messages[0].Text.find("AphoraSS.SCRdb"), std::string::npos) << messages[0].Text;
  EXPECT_FALSE(scrn->isVisible());
  EXPECT_EQ(closed, 1);
}

TEST_F(DisplayTest, EndRequestsAndThePasswordCheck) {
  const std::string standins = APHORA_STANDIN_DIR;
  const TScopedEnv log("STANDIN_LOG", folder / "calls.log");
  const std::string password = "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"ScreenSaveUsePassword\"=dword:00000001\n";
  {
    SCOPED_TRACE("no password in use: a key ends the show");
    Start();
    QTest::keyClick(scrn.get(), Qt::Key_Space);
    EXPECT_EQ(closed, 1);
  }
  {
    SCOPED_TRACE("a refused password keeps the show, skips five moves, and hides the cursor again");
    const TScopedEnv system("APHORA_SYSTEM_DIR", standins + "/no");
    closed = 0;
    Start();
    // Start writes a registry without the desktop key, so the password setting is added
    // afterwards. This works because the check reads the registry when the show is asked to end.
    WriteRegistry("\"DataLocation\"=\"" + Home() + "\"\n", password);
    QTest::mouseClick(scrn.get(), Qt::LeftButton);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(scrn->isVisible());
    // The five skipped moves keep mouse movement left over from the password prompt from ending
    // the show at once.
    EXPECT_EQ(MouseSkip, 5);
    EXPECT_EQ(scrn->cursor().shape(), Qt::BlankCursor);
    // The library is given the show's own window as the parent for its prompt.
    EXPECT_EQ(folder.Read("calls.log"), "VerifyScreenSavePwd " + std::to_string(scrn->winId()) + "\n");
  }
  {
    SCOPED_TRACE("an accepted password ends it");
    const TScopedEnv system("APHORA_SYSTEM_DIR", standins + "/yes");
    closed = 0;
    // MouseSkip is global and still holds the 5 from the refused check.
    MouseSkip = 0;
    Start();
    WriteRegistry("\"DataLocation\"=\"" + Home() + "\"\n", password);
    scrn->TryClose();
    EXPECT_EQ(closed, 1);
  }
  {
    SCOPED_TRACE("a library without the entry point lets the user out");
    const TScopedEnv system("APHORA_SYSTEM_DIR", standins + "/none");
    closed = 0;
    Start();
    WriteRegistry("\"DataLocation\"=\"" + Home() + "\"\n", password);
    scrn->TryClose();
    EXPECT_EQ(closed, 1);
  }
  // The earlier blocks logged calls; with the file gone, its absence at the end proves that the
  // loop below never asked the library.
  std::remove((folder / "calls.log").c_str());
  for (const bool testMode : {true, false}) {
    SCOPED_TRACE(testMode ? "test mode: no check" : "outside Show mode: no check");
    // The library on offer would refuse, so a show that ends here can only have passed the check
    // by.
    const TScopedEnv system("APHORA_SYSTEM_DIR", standins + "/no");
    TestMode = testMode;
    MouseSkip = 0;
    // Each pass changes one condition: first test mode while still in Show, then Configure without
    // test mode.
    SaverMode = testMode ? TSaverMode::Show : TSaverMode::Configure;
    closed = 0;
    Start();
    WriteRegistry("\"DataLocation\"=\"" + Home() + "\"\n", password);
    scrn->TryClose();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(MouseSkip, 0);
    TestMode = false;
  }
  EXPECT_FALSE(folder.Exists("calls.log"));
}

TEST_F(DisplayTest, MouseMovesReachTheRule) {
  Start();
  QTest::mouseMove(scrn.get(), QPoint(100, 100));
  QTest::mouseMove(scrn.get(), QPoint(300, 100));
  EXPECT_EQ(closed, 0);
  // Measured from the first move at (100, 100), this is 204 across and 4 down, so both axes reach
  // the three pixels needed. The move before it was 200 across but 0 down.
  QTest::mouseMove(scrn.get(), QPoint(304, 104));
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace aphora
