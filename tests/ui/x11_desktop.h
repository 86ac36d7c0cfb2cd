// SPDX-License-Identifier: GPL-3.0-or-later
// A real X server with a real window manager for the tests of stacking, modality and focus: the
// test command runs the suite under Xvfb (with-x-server.sh), the fixture starts openbox on it and
// reads the desktop's own lists of windows.
#pragma once

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QProcess>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace aphora::test {

class TX11DesktopTest : public ::testing::Test {
 protected:
  // How long a test waits for the desktop to frame, place or raise a window. On a loaded machine
  // openbox can take seconds; every wait ends as soon as the desktop has done it.
  static constexpr int kDesktopWaitMs = 20000;

  static void SetUpTestSuite() {
    c_ = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c_)) << "these tests need an X server (the test command runs Xvfb)";
    wm_ = new QProcess;
    wm_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wm_->start("openbox", {"--sm-disable"});
    ASSERT_TRUE(wm_->waitForStarted(5000)) << "openbox is needed (scripts/install-deps)";
    // openbox is ready once it frames a new window (one shown before it ran may never learn its frame).
    bool framed = false;
    for (int attempt = 0; attempt < 40 && !framed; ++attempt) {
      QWidget probe;
      probe.show();
      framed = QTest::qWaitFor([&] { return probe.frameGeometry() != probe.geometry(); }, 500);
    }
    ASSERT_TRUE(framed);
  }
  static void TearDownTestSuite() {
    wm_->terminate();
    wm_->waitForFinished(5000);
    delete wm_;
    xcb_disconnect(c_);
  }

  // The values (windows, for the window lists: bottom to top for the stacking list) of a property
  // of the root window.
  static std::vector<xcb_window_t> Windows(const char* property) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(strlen(property)), property), nullptr);
    if (!atom) return {};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, screen->root, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    std::free(atom);
    if (!reply) return {};
    const auto* data = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::vector<xcb_window_t> windows(data, data + xcb_get_property_value_length(reply) / 4);
    std::free(reply);
    return windows;
  }
  // Whether the desktop shows `upper` above `lower` and gives `upper` the keyboard.
  static bool AboveAndActive(const QWidget* upper, const QWidget* lower) {
    const std::vector<xcb_window_t> stack = Windows("_NET_CLIENT_LIST_STACKING");
    const auto at = [&](const QWidget* w) { return std::find(stack.begin(), stack.end(), xcb_window_t(w->winId())); };
    const std::vector<xcb_window_t> active = Windows("_NET_ACTIVE_WINDOW");
    return at(upper) != stack.end() && at(lower) != stack.end() && at(upper) > at(lower) && !active.empty() &&
           active[0] == xcb_window_t(upper->winId());
  }

  // The window's frame as the X server has it: the window the desktop put it in, right below the
  // root (the window itself while it has no frame), in root coordinates. What Qt knows of a frame
  // comes later, and now and then not at all.
  static QRect FrameOf(const QWidget* window, bool* framed = nullptr) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    const xcb_window_t own = xcb_window_t(window->winId());
    xcb_window_t top = own;
    while (true) {
      xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, top), nullptr);
      if (!tree) return {};
      const xcb_window_t parent = tree->parent;
      std::free(tree);
      if (parent == root || parent == XCB_WINDOW_NONE) break;
      top = parent;
    }
    if (framed) *framed = top != own;
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, top), nullptr);
    if (!geometry) return {};
    const QRect frame(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                      geometry->height + 2 * geometry->border_width);
    std::free(geometry);
    return frame;
  }

  static inline xcb_connection_t* c_ = nullptr;
  static inline QProcess* wm_ = nullptr;
};

}  // namespace aphora::test
