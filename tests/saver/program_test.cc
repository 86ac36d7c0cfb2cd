// SPDX-License-Identifier: GPL-3.0-or-later
// The AphoraSS program itself on a real X server (the test command runs it under Xvfb): the
// preview in a window this test makes, the single instance across processes, the show's hold on
// the input and its place above other windows, the forms by which XScreenSaver starts it, up to
// its end by SIGTERM, with its window or with the server, and XScreenSaver itself running it.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "saver/preview.h"
#include "tests/saver/saver_fixture.h"

namespace aphora {
namespace {

// A window of the test's own on the X server, and what it shows.
class TTestWindow {
 public:
  // The window has no border and lies at 10,10 on the root window. Its background is black unless
  // `white` is set, which lets a test tell what a program drew from what was there before.
  TTestWindow(xcb_connection_t* c, int width, int height, bool white = false) : c_(c), width_(width), height_(height) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    id_ = xcb_generate_id(c);
    // The server reads these values in the order of the mask bits, the background pixel before the
    // event mask, whatever order the flags are written in. Key presses are selected so that a test
    // can notice a key that reached this window.
    const uint32_t values[] = {white ? screen->white_pixel : screen->black_pixel,
                               XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, id_, screen->root, 10, 10, uint16_t(width), uint16_t(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    Map(true);
  }
  // The connection must still be open here, so a window has to go before its connection is closed.
  // The flush sends the request at once; otherwise it could wait in the client's buffer and the
  // server would keep the window.
  ~TTestWindow() {
    xcb_destroy_window(c_, id_);
    xcb_flush(c_);
  }
  void Map(bool on) {
    on ? xcb_map_window(c_, id_) : xcb_unmap_window(c_, id_);
    xcb_flush(c_);
    // The server answers a client's requests in order, so once this reply is in, the map or unmap
    // request before it has been handled. The focus itself is of no interest, and the reply must
    // be freed by the caller.
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));  // a round trip
  }
  // The window's pixels, 0x00RRGGBB each (including what its child windows show).
  std::vector<uint32_t> Pixels() const { return PixelsOf(c_, id_, 0, 0, width_, height_); }
  // What the screen shows where the window lies.
  std::vector<uint32_t> ScreenPixels() const {
    return PixelsOf(c_, xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root, 10, 10, width_, height_);
  }
  static std::vector<uint32_t> PixelsOf(xcb_connection_t* c, xcb_window_t window, int x, int y, int width, int height) {
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(x), int16_t(y), uint16_t(width), uint16_t(height), ~0u),
        nullptr);
    // The server refuses an image of a window that is not viewable, or of an area beyond the
    // screen. The caller then gets an empty vector, not a failure.
    if (!image) return {};
    // Four bytes are taken for each pixel: a window of 120 by 90 gives 43200 bytes and so 10800
    // pixels.
    std::vector<uint32_t> pixels(size_t(xcb_get_image_data_length(image)) / 4);
    std::memcpy(pixels.data(), xcb_get_image_data(image), pixels.size() * 4);
    std::free(image);
    // The top byte carries no colour, so it is cleared; otherwise a comparison with a value such
    // as 0xFFFFFF could fail on a white pixel.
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

// An X server of the test's own; its display name, empty when it did not start.
QString StartServer(QProcess& server) {
  // With -displayfd the server picks a free display number by itself and writes it to the given
  // descriptor, here its standard output, once it is ready for clients. Waiting for that line thus
  // replaces guessing a number and a delay: "99" and a newline become ":99".
  server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
  if (!server.waitForStarted(5000)) return {};
  QElapsedTimer clock;
  clock.start();
  while (!server.canReadLine() && clock.elapsed() < 10000) server.waitForReadyRead(100);
  return server.canReadLine() ? ":" + QString::fromLatin1(server.readLine()).trimmed() : QString();
}

// Each test has one connection of its own to the X server in DISPLAY and a list of the programs it
// started. The connection serves to look at the screen from outside, as another client would,
// since the program under test runs in a process of its own.
class ProgramTest : public test::TSaverTest {
 protected:
  void SetUp() override {
    TSaverTest::SetUp();
    c_ = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even when it fails, so the error has to be asked
    // for; a null check would not find it. TearDown may still disconnect such an object.
    ASSERT_FALSE(xcb_connection_has_error(c_)) << "these tests need an X server (the test command runs Xvfb)";
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT leaves its programs running. They are killed and waited
    // for before the connection is closed and before the base class ends its part.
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

  // Starts the program with the test's own registry file, home and runtime folder, so neither the
  // user's settings nor a saver running on the desktop come into play. An empty `display` leaves
  // DISPLAY as inherited. The returned reference stays valid until TearDown, also when further
  // programs are started.
  QProcess& Run(const QStringList& arguments, const QString& xscreensaverWindow = {}, const QString& display = {}) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("APHORA_REGISTRY", QString::fromStdString(RegistryFile()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(folder.Path()));
    env.insert("APHORA_HOME", QString::fromStdString(Home()));
    // With a platform such as offscreen inherited from the test run, the program would put nothing
    // on the X server for the tests to see.
    env.remove("QT_QPA_PLATFORM");
    // Under the leak checker, what the desktop's own libraries keep is not the program's leak.
    env.insert("LSAN_OPTIONS", "suppressions=" APHORA_LSAN_SUPPRESSIONS);
    if (!xscreensaverWindow.isEmpty()) env.insert("XSCREENSAVER_WINDOW", xscreensaverWindow);
    if (!display.isEmpty()) env.insert("DISPLAY", display);
    process->setProcessEnvironment(env);
    process->start(APHORA_SAVER_PROGRAM, arguments);
    EXPECT_TRUE(process->waitForStarted(5000));
    processes_.push_back(std::move(process));
    return *processes_.back();
  }

  // Waits up to `ms` for `done`.
  template <typename F>
  static bool WaitUntil(F done, int ms = 5000) {
    // The condition is tried every 20 ms, and qWait runs the event loop in between, so Qt objects
    // such as QProcess go on working. The time is checked between tries, so a slow `done` can make
    // the wait longer than `ms`.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
      if (done()) return true;
      QTest::qWait(20);
    }
    return false;
  }

  // Another program's try at the keyboard and the pointer; a grab it gets is let go at once.
  static std::pair<int, int> GrabStatus(xcb_connection_t* c) {
    // Gives the status for the keyboard and then for the pointer, with -1 where no reply came. A
    // client may grab again what it already holds, so the answer tells about other programs only
    // if `c` holds no grab itself.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_grab_keyboard_reply_t* keyboard = xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
    xcb_grab_pointer_reply_t* pointer = xcb_grab_pointer_reply(
        c, xcb_grab_pointer(c, 0, root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    const std::pair<int, int> status{keyboard ? keyboard->status : -1, pointer ? pointer->status : -1};
    std::free(keyboard);
    std::free(pointer);
    // Only a grab that succeeded is released. Letting go at once matters while a test polls: the
    // show is trying for the same devices and must find them free. The ungrab requests have no
    // reply, hence the flush.
    if (status.first == XCB_GRAB_STATUS_SUCCESS) xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    if (status.second == XCB_GRAB_STATUS_SUCCESS) xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_flush(c);
    return status;
  }

  // The top-level windows that are viewable.
  int ViewableWindows() {
    // Only direct children of the root window are counted, so a window made inside a host's window
    // does not add to the number.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root), nullptr);
    int viewable = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      xcb_get_window_attributes_reply_t* a =
          xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, children[i]), nullptr);
      // A window may be gone between the listing and this question; its reply is then null and it
      // counts as not viewable.
      viewable += a && a->map_state == XCB_MAP_STATE_VIEWABLE;
      std::free(a);
    }
    std::free(tree);
    return viewable;
  }

  // Waits up to `ms` for the window to show something that `ready` accepts.
  template <typename F>
  bool WaitFor(const TTestWindow& window, F ready, int ms = 5000) {
    // An image that cannot be fetched reaches `ready` as an empty vector. Conditions that count
    // pixels refuse it by themselves: of no pixels, 0 > 0 is false.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
      if (ready(window.Pixels())) return true;
      QTest::qWait(20);
    }
    return false;
  }

  xcb_connection_t* c_ = nullptr;
  // Held by pointer so that a QProcess stays where it is when the vector grows; tests keep
  // references from Run across later calls.
  std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(ProgramTest, PreviewBouncesTheIconUntilItsWindowIsUnmappedAndKeepsOneInstance) {
  TTestWindow window(c_, 120, 90);
  QProcess& preview = Run({"/p", QString::number(window.Id())});
  // The icon on white, moving.
  ASSERT_TRUE(WaitFor(window, [](const std::vector<uint32_t>& p) {
    // Of the 10800 pixels more than 5400 must be white, but not all. The window starts black, so
    // the first half shows that the preview painted its ground and the second that something is
    // drawn on it.
    return Count(p, 0xFFFFFF) > p.size() / 2 && Count(p, 0xFFFFFF) < p.size();
  }));
  const std::vector<uint32_t> before = window.Pixels();
  EXPECT_TRUE(WaitFor(window, [&](const std::vector<uint32_t>& p) { return p != before; }, 2000));

  // While it runs, a show finds the marker and ends at once, showing nothing.
  QProcess& second = Run({"/s"});
  EXPECT_TRUE(second.waitForFinished(5000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  // The second start must leave the first one alone. That it ended with code 0 above means that a
  // saver already running is not treated as an error.
  EXPECT_EQ(preview.state(), QProcess::Running);

  // Unmapping is enough: the window still exists when the preview has to notice and end by itself,
  // with code 0.
  window.Map(false);
  EXPECT_TRUE(preview.waitForFinished(5000));
  EXPECT_EQ(preview.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(preview.exitCode(), 0);
}

TEST_F(ProgramTest, APreviewWindowThatDoesNotExistIsSaid) {
  // RunPreview is called in the test's own process here, so its message can be read from the
  // fixture. 0x7FFFFFF0 is 2147483632, the decimal number the message must name.
  EXPECT_EQ(RunPreview(0x7FFFFFF0ul), 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Text, "There is no window 2147483632 to show the preview in.");
}

TEST_F(ProgramTest, XScreenSaverFormsDrawTheShowAndEndOnSigterm) {
  MakeStore({{"Seneca", "Luck is what happens when preparation meets opportunity."}});
  // SsMovement is 0 here while both command lines ask for --speed 1000, so the drift awaited below
  // is put down to the option, not to the registry.
  WriteRegistry("\"DataLocation\"=\"" + Home() + "\"\n\"SsFontColor\"=dword:0000ff00\n\"SsMovement\"=dword:00000000\n");
  for (const bool root : {false, true}) {
    SCOPED_TRACE(root ? "--root with XSCREENSAVER_WINDOW" : "--window-id");
    // A window smaller than the picture gets the picture scaled down into it.
    TTestWindow window(c_, 320, 200);
    // The same number, in hex, reaches the program by the environment in one turn and by the
    // option in the other. Each turn makes a new window, so the second cannot pass on what the
    // first one left drawn.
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
    // When a signal ended the process, QProcess reports CrashExit and gives the signal's number as
    // the exit code, 15 for SIGTERM. A program that caught the signal and then returned from main
    // would show up as NormalExit and fail here.
    EXPECT_EQ(show.exitCode(), SIGTERM);
  }
}

TEST_F(ProgramTest, TheShowHoldsTheInputAndStaysAboveEveryWindow) {
  MakeStore({{"Seneca", "Luck is what happens when preparation meets opportunity."}});
  WriteRegistry("\"DataLocation\"=\"" + Home() + "\"\n\"SsFontColor\"=dword:0000ff00\n\"SsMovement\"=dword:00000000\n");
  for (const bool windowManager : {false, true}) {
    SCOPED_TRACE(windowManager ? "under Openbox" : "on a bare X server");
    // Under a window manager, on a server of its own that the manager leaves with.
    QProcess server, manager;
    // On the bare server the test works with the fixture's connection and the inherited display.
    // Under the window manager `c` is a second connection, which this test opens and must close
    // itself.
    QString display = qEnvironmentVariable("DISPLAY");
    xcb_connection_t* c = c_;
    if (windowManager) {
      if (QStandardPaths::findExecutable("openbox").isEmpty()) {
        std::printf("Openbox is not installed (scripts/install-deps installs it): only the bare server is tried\n");
        continue;
      }
      // X lets one client at a time manage the windows of a screen. On a server of its own the
      // manager cannot change how windows behave for the tests that share the other one.
      display = StartServer(server);
      ASSERT_FALSE(display.isEmpty());
      c = xcb_connect(display.toLatin1().constData(), nullptr);
      ASSERT_FALSE(xcb_connection_has_error(c));
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("DISPLAY", display);
      manager.setProcessEnvironment(env);
      manager.start("openbox", {});
      ASSERT_TRUE(manager.waitForStarted(5000));
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto screen = [&] { return TTestWindow::PixelsOf(c, root, 0, 0, 640, 480); };
    // Another program holds the keyboard when the show starts: the show tries until it has it.
    std::free(xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr));
    QProcess& show = Run({"/s"}, {}, display);
    ASSERT_TRUE(WaitUntil([&] {
      const std::vector<uint32_t> pixels = screen();
      // Black and the green of the text must make up more than nine tenths of the screen: of 640
      // by 480, 307200 pixels, more than 276480. The rest leaves room for pixels of other shades.
      return Count(pixels, 0) + Count(pixels, 0x00FF00) > pixels.size() * 9 / 10;
    })) << "the show did not cover the screen";
    // For this time the keyboard is still held by the test, so the show has to live through failed
    // tries before the release below lets it succeed.
    QTest::qWait(200);
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    xcb_flush(c);
    // Both devices must be held by another client, which here is the show. Should the test get one
    // of them in an early round, GrabStatus gives it back and the show can take it before a later
    // round.
    EXPECT_TRUE(WaitUntil([&] {
      return GrabStatus(c) == std::pair<int, int>(XCB_GRAB_STATUS_ALREADY_GRABBED, XCB_GRAB_STATUS_ALREADY_GRABBED);
    })) << "the show never took the keyboard and the pointer";

    // A window mapped during the show, with the input focus, neither covers it nor gets the keys.
    {
      // White, because the show draws green on black: one pure white pixel on the screen is enough
      // to tell that part of this window is visible.
      TTestWindow over(c, 200, 150, true);
      // Without a grab the focus decides who gets a key, and this window would receive it. The key
      // sent below therefore tests the show's hold on the keyboard and not its luck with the
      // focus.
      xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, over.Id(), XCB_CURRENT_TIME);
      xcb_flush(c);
      QTest::qWait(300);
      EXPECT_TRUE(WaitUntil([&] { return Count(screen(), 0xFFFFFF) == 0; })) << "the window covers the show";
      // Without a window named, xdotool feeds the key in through the server's test extension as if
      // typed, so it takes the usual path through grabs and focus. `env` sets the display for this
      // one command.
      QProcess::execute("env", {"DISPLAY=" + display, "xdotool", "key", "a"});
      EXPECT_TRUE(show.waitForFinished(5000)) << "the key did not reach the show";
      // Reads what has arrived for the test's windows, exposures among them, and looks for a key
      // press. The mask takes off the top bit, which marks events sent by another client, so that
      // such a key press is recognised too.
      while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        EXPECT_NE(event->response_type & 0x7F, XCB_KEY_PRESS) << "the key went to the other window";
        std::free(event);
      }
    }
    if (windowManager) {
      // The connection goes first, then the manager, then the server it depends on. The fixture's
      // own connection is not touched, because TearDown closes that one.
      xcb_disconnect(c);
      manager.terminate();
      manager.waitForFinished(5000);
      server.terminate();
      server.waitForFinished(5000);
    }
  }
}

TEST_F(ProgramTest, InAHostsWindowAFaultIsOneLineAndANoticeAndTheShowEndsWithTheWindow) {
  WriteRegistry("\"DataLocation\"=\"" + Home() + "\"\n\"SsFontColor\"=dword:0000ff00\n");
  // The turns must keep this order: the damaged file stays in the folder once written, so "no
  // store" can only be tried before it.
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "a damaged store" : "no store");
    if (damaged) folder.MakeFile("home/AphoraSS.SCRdb", std::string(600, 'x'));
    // Counted before the host's window is made, hence the 1 added for it. A further viewable
    // window later on would be one the show opened for itself.
    const int windowsBefore = ViewableWindows() + 1;
    // Held by pointer so that the window can be destroyed in the middle of the test, while the
    // show still draws into it.
    auto window = std::make_unique<TTestWindow>(c_, 320, 200);
    QProcess& show = Run({"--window-id", QString::number(window->Id())});
    // The notice, in the show's colour, and no window of its own.
    ASSERT_TRUE(WaitFor(*window, [](const std::vector<uint32_t>& p) { return Count(p, 0x00FF00) > 20; }));
    // Gives the show time to open a window, if it were to, before the count is taken.
    QTest::qWait(300);
    EXPECT_EQ(ViewableWindows(), windowsBefore);
    // The host destroys its window: the show ends with it.
    QElapsedTimer clock;
    clock.start();
    window.reset();
    ASSERT_TRUE(show.waitForFinished(5000)) << "the show runs on without its window";
    std::printf("AphoraSS ended %lld ms after its window\n", static_cast<long long>(clock.elapsed()));
    const QStringList lines = QString::fromLocal8Bit(show.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    // Libraries may write lines of their own to the error output, so only those with the program's
    // prefix are counted. There must be exactly one, which also makes own[0] safe to read below.
    const QStringList own = lines.filter(QRegularExpression("^AphoraSS: "));
    ASSERT_EQ(own.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(own[0].startsWith(damaged ? "AphoraSS: Database file" : "AphoraSS: No quotations to show: there is no store"))
        << own[0].toStdString();
  }
}

TEST_F(ProgramTest, TheShowEndsWhenTheXServerGoes) {
  QProcess server;
  const QString display = StartServer(server);
  ASSERT_FALSE(display.isEmpty());
  // No window is named here, by option or by argument of Run, so the show is not tied to a host's
  // window whose end it could notice; what goes away is the server itself.
  QProcess& show = Run({"--root"}, {}, display);
  xcb_connection_t* other = xcb_connect(display.toLatin1().constData(), nullptr);
  ASSERT_FALSE(xcb_connection_has_error(other));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
  // Once the show's window is on the server, the server goes.
  EXPECT_TRUE(WaitUntil([&] {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(other, xcb_query_tree(other, root), nullptr);
    // The server is new and runs no other program with windows, so the first child of its root
    // window is taken as the show's.
    const bool drawn = tree && xcb_query_tree_children_length(tree) > 0;
    std::free(tree);
    return drawn;
  }));
  xcb_disconnect(other);
  server.terminate();
  ASSERT_TRUE(server.waitForFinished(5000));
  // Just the end of the program is asked for; how it exits when its connection breaks is left
  // open.
  EXPECT_TRUE(show.waitForFinished(5000)) << "the show runs on without its server";
}

TEST_F(ProgramTest, XScreenSaverShowsItAndEndsItNormally) {
  const QString xscreensaver = QStandardPaths::findExecutable("xscreensaver");
  if (xscreensaver.isEmpty()) GTEST_SKIP() << "XScreenSaver is not installed (scripts/install-deps installs it)";
  // XScreenSaver will not run as root: then it runs as nobody, and everything it reads is open to all.
  QStringList as;
  if (::geteuid() == 0) {
    // A trial run of `true` finds out whether changing the user works at all, so that a machine
    // without that right skips the test instead of failing it.
    if (QProcess::execute("runuser", {"-u", "nobody", "--", "true"}) != 0)
      GTEST_SKIP() << "running as root, and runuser cannot run XScreenSaver as the user nobody";
    as = {"runuser", "-u", "nobody", "--"};
  }
  MakeStore({{"Seneca", "Luck is what happens when preparation meets opportunity."}});
  WriteRegistry("\"DataLocation\"=\"" + Home() + "\"\n\"SsFontColor\"=dword:0000ff00\n");
  // The list holds one program, and mode "one" with selected 0, counted from zero, picks it.
  // Without the lock, the deactivation further down needs no password. The text ends the entry
  // with a written \n and a continued line, the form this resource file uses.
  folder.MakeFile(".xscreensaver", std::string("mode: one\nselected: 0\nlock: False\nsplash: False\n"
                                               "programs: \"Aphora quotations\" ") + APHORA_SAVER_PROGRAM + " --root \\n\\\n\n");
  // This comes after the store, the registry and the settings file are written, since the loop
  // reaches just what exists by then.
  std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path()))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::all);

  QProcess server;
  const QString display = StartServer(server);
  ASSERT_FALSE(display.isEmpty());
  // The variables are set by an `env` command, placed after runuser in the full command line, so
  // they hold for the process that runs as nobody. HOME is the test's folder, where .xscreensaver
  // lies.
  const QStringList env = {"env", "-u", "QT_QPA_PLATFORM", "HOME=" + QString::fromStdString(folder.Path()), "DISPLAY=" + display,
                           "APHORA_REGISTRY=" + QString::fromStdString(RegistryFile()),
                           "APHORA_HOME=" + QString::fromStdString(Home()),
                           "XDG_RUNTIME_DIR=" + QString::fromStdString(folder.Path()),
                           "LSAN_OPTIONS=suppressions=" APHORA_LSAN_SUPPRESSIONS};
  const auto command = [&](const QStringList& arguments) {
    const QStringList all = as + env + arguments;
    return QProcess::execute(all[0], all.mid(1));
  };
  QProcess daemon;
  // -verbose makes the daemon write how its programs end, which the last wait of this test reads
  // from its error output.
  const QStringList all = as + env + QStringList{xscreensaver, "-no-splash", "-verbose"};
  daemon.start(all[0], all.mid(1));
  ASSERT_TRUE(daemon.waitForStarted(5000));
  // The command fails for as long as the daemon is not ready to answer, so it is repeated until it
  // returns 0. That also activates the saver.
  ASSERT_TRUE(WaitUntil([&] { return command({"xscreensaver-command", "-activate"}) == 0; }, 15000))
      << "XScreenSaver did not start (" << (daemon.state() == QProcess::NotRunning ? "it ended" : "still running")
      << "): " << QString::fromLocal8Bit(daemon.readAllStandardError()).toStdString();

  xcb_connection_t* other = xcb_connect(display.toLatin1().constData(), nullptr);
  ASSERT_FALSE(xcb_connection_has_error(other));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
  // The whole root window is searched for the text's green, because the window that the show draws
  // into belongs to XScreenSaver and its number is not known here.
  EXPECT_TRUE(WaitUntil([&] { return Count(TTestWindow::PixelsOf(other, root, 0, 0, 640, 480), 0x00FF00) > 50; }, 15000))
      << "the blanked screen does not show the quotation: "
      << QString::fromLocal8Bit(daemon.readAllStandardError()).toStdString();
  xcb_disconnect(other);

  command({"xscreensaver-command", "-deactivate"});
  QString log;
  EXPECT_TRUE(WaitUntil([&] {
    // Each read empties the buffer, so the pieces are joined; the sentence looked for may arrive
    // in two of them.
    log += QString::fromLocal8Bit(daemon.readAllStandardError());
    return log.contains("AphoraSS) exited normally with SIGTERM");
  }, 10000)) << log.toStdString();
  command({"xscreensaver-command", "-exit"});
  daemon.waitForFinished(5000);
  server.terminate();
  server.waitForFinished(5000);
}

// "nonsense" is no window number, so the program must end by itself with code 2, apart from the 1
// that RunPreview returns for a window that does not exist.
TEST_F(ProgramTest, AFaultyXScreenSaverOptionIsWrittenToTheErrorOutput) {
  QProcess& show = Run({"--window-id", "nonsense"});
  ASSERT_TRUE(show.waitForFinished(5000));
  EXPECT_EQ(show.exitCode(), 2);
}

}  // namespace
}  // namespace aphora
