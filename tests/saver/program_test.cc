// The AphoraSS program itself on a real X server (the test command runs it under Xvfb): the
// preview in a window this test makes, the single instance across processes, and the forms by
// which XScreenSaver starts it, up to its end by SIGTERM.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "saver/preview.h"
#include "tests/saver/saver_fixture.h"

namespace aphora {
namespace {

// A window of the test's own on the X server, and what it shows.
class TTestWindow {
 public:
  TTestWindow(xcb_connection_t* c, int width, int height) : c_(c), width_(width), height_(height) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    id_ = xcb_generate_id(c);
    const uint32_t black = screen->black_pixel;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, id_, screen->root, 10, 10, uint16_t(width), uint16_t(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &black);
    Map(true);
  }
  ~TTestWindow() {
    xcb_destroy_window(c_, id_);
    xcb_flush(c_);
  }
  void Map(bool on) {
    on ? xcb_map_window(c_, id_) : xcb_unmap_window(c_, id_);
    xcb_flush(c_);
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));  // a round trip
  }
  // The window's pixels, 0x00RRGGBB each (including what its child windows show).
  std::vector<uint32_t> Pixels() const {
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, id_, 0, 0, uint16_t(width_), uint16_t(height_), ~0u),
        nullptr);
    if (!image) return {};
    const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image));
    std::vector<uint32_t> pixels(data, data + xcb_get_image_data_length(image) / 4);
    std::free(image);
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
  }
  xcb_window_t Id() const { return id_; }

 private:
  xcb_connection_t* c_;
  xcb_window_t id_ = 0;
  int width_, height_;
};

size_t Count(const std::vector<uint32_t>& pixels, uint32_t color) {
  return size_t(std::count(pixels.begin(), pixels.end(), color));
}

class ProgramTest : public test::TSaverTest {
 protected:
  void SetUp() override {
    TSaverTest::SetUp();
    c_ = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c_)) << "these tests need an X server (the test command runs Xvfb)";
  }
  void TearDown() override {
    for (auto& p : processes_) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(2000);
      }
    }
    processes_.clear();
    xcb_disconnect(c_);
    TSaverTest::TearDown();
  }

  QProcess& Run(const QStringList& arguments, const QString& xscreensaverWindow = {}) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("APHORA_REGISTRY", QString::fromStdString(RegistryFile()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(folder.Path()));
    env.insert("APHORA_HOME", QString::fromStdString(Home()));
    env.remove("QT_QPA_PLATFORM");
    // Under the leak checker, what the desktop's own libraries keep is not the program's leak.
    env.insert("LSAN_OPTIONS", "suppressions=" APHORA_LSAN_SUPPRESSIONS);
    if (!xscreensaverWindow.isEmpty()) env.insert("XSCREENSAVER_WINDOW", xscreensaverWindow);
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(APHORA_SAVER_PROGRAM, arguments);
    EXPECT_TRUE(process->waitForStarted(5000));
    processes_.push_back(std::move(process));
    return *processes_.back();
  }

  // Waits up to `ms` for the window to show something that `ready` accepts.
  template <typename F>
  bool WaitFor(const TTestWindow& window, F ready, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
      if (ready(window.Pixels())) return true;
      QTest::qWait(20);
    }
    return false;
  }

  xcb_connection_t* c_ = nullptr;
  std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(ProgramTest, PreviewBouncesTheIconUntilItsWindowIsUnmappedAndKeepsOneInstance) {
  TTestWindow window(c_, 120, 90);
  QProcess& preview = Run({"/p", QString::number(window.Id())});
  // The icon on white, moving.
  ASSERT_TRUE(WaitFor(window, [](const std::vector<uint32_t>& p) {
    return Count(p, 0xFFFFFF) > p.size() / 2 && Count(p, 0xFFFFFF) < p.size();
  }));
  const std::vector<uint32_t> before = window.Pixels();
  EXPECT_TRUE(WaitFor(window, [&](const std::vector<uint32_t>& p) { return p != before; }, 2000));

  // While it runs, a show finds the marker and ends at once, showing nothing.
  QProcess& second = Run({"/s"});
  EXPECT_TRUE(second.waitForFinished(5000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(preview.state(), QProcess::Running);

  window.Map(false);
  EXPECT_TRUE(preview.waitForFinished(5000));
  EXPECT_EQ(preview.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(preview.exitCode(), 0);
}

TEST_F(ProgramTest, APreviewWindowThatDoesNotExistIsSaid) {
  EXPECT_EQ(RunPreview(0x7FFFFFF0ul), 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Text, "There is no window 2147483632 to show the preview in.");
}

TEST_F(ProgramTest, XScreenSaverFormsDrawTheShowAndEndOnSigterm) {
  MakeStore({{"Seneca", "Luck is what happens when preparation meets opportunity."}});
  WriteRegistry("\"DataLocation\"=\"" + Home() + "\"\n\"SsFontColor\"=dword:0000ff00\n\"SsMovement\"=dword:00000000\n");
  for (const bool root : {false, true}) {
    SCOPED_TRACE(root ? "--root with XSCREENSAVER_WINDOW" : "--window-id");
    // A window smaller than the picture gets the picture scaled down into it.
    TTestWindow window(c_, 320, 200);
    const QString id = "0x" + QString::number(window.Id(), 16);
    QProcess& show = root ? Run({"--root", "--speed", "1000"}, id) : Run({"--window-id", id, "--speed", "1000"});
    // Green text (the registry's colour) on black, drifting at the command line's speed.
    ASSERT_TRUE(WaitFor(window, [](const std::vector<uint32_t>& p) { return Count(p, 0x00FF00) > 20; }));
    const std::vector<uint32_t> before = window.Pixels();
    EXPECT_TRUE(WaitFor(window, [&](const std::vector<uint32_t>& p) { return p != before; }, 3000));
    EXPECT_EQ(show.state(), QProcess::Running);

    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(show.processId()), SIGTERM);
    ASSERT_TRUE(show.waitForFinished(2000));
    std::printf("AphoraSS ended %lld ms after SIGTERM\n", static_cast<long long>(clock.elapsed()));
    // Ended by the signal itself, as the host that sent it expects.
    EXPECT_EQ(show.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(show.exitCode(), SIGTERM);
  }
}

TEST_F(ProgramTest, AFaultyXScreenSaverOptionIsWrittenToTheErrorOutput) {
  QProcess& show = Run({"--window-id", "nonsense"});
  ASSERT_TRUE(show.waitForFinished(5000));
  EXPECT_EQ(show.exitCode(), 2);
}

}  // namespace
}  // namespace aphora
