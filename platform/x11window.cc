// SPDX-License-Identifier: GPL-3.0-or-later
// Foreign X11 windows, asked about through XCB.
#include "platform/x11window.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace aphora {

// State shared by the methods: one connection, the root of its default screen, and the window
// given to WatchDestroy, where 0 means none. goneBeforeWatch is set by WatchDestroy and read by
// ReadEvents, because no event would ever report that case.
struct TX11Windows::TRep {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  xcb_window_t watched = 0;
  bool goneBeforeWatch = false;
};

TX11Windows::TX11Windows() : rep_(std::make_unique<TRep>()) {
  int screenNumber = 0;
  // xcb_connect returns an object even when it fails, so failure is asked of the connection, not
  // seen as a null pointer. Root then stays 0.
  rep_->connection = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(rep_->connection)) return;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(rep_->connection));
  // The display name chooses the screen: ":0.1" gives screenNumber 1, and the iterator advances
  // once.
  for (int i = 0; screens.rem && i < screenNumber; ++i) xcb_screen_next(&screens);
  if (screens.rem) rep_->root = screens.data->root;
}

// A connection that failed must be released this way as well.
TX11Windows::~TX11Windows() { xcb_disconnect(rep_->connection); }

bool TX11Windows::Connected() const { return !xcb_connection_has_error(rep_->connection); }

TX11Windows::TState TX11Windows::State(unsigned long window) const {
  // X11 ids have 32 bits; without the upper bound the cast would cut 0x100000001 down to 1 and ask
  // about another window.
  if (!Connected() || window == 0 || window > 0xFFFFFFFFul) return Missing;
  // This waits for the server's answer. An error, such as an unknown window, is dropped and shows
  // as a null reply; a reply belongs to the caller and must be freed.
  xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
      rep_->connection, xcb_get_window_attributes(rep_->connection, xcb_window_t(window)), nullptr);
  if (!reply) return Missing;
  // Viewable requires all ancestors to be mapped too, so a mapped window inside an unmapped parent
  // is reported as Unmapped.
  const TState state = reply->map_state == XCB_MAP_STATE_VIEWABLE ? Viewable : Unmapped;
  std::free(reply);
  return state;
}

TX11Windows::TGeometry TX11Windows::Geometry(unsigned long window) const {
  if (!Connected() || window == 0 || window > 0xFFFFFFFFul) return {};
  xcb_get_geometry_reply_t* reply =
      xcb_get_geometry_reply(rep_->connection, xcb_get_geometry(rep_->connection, xcb_window_t(window)), nullptr);
  if (!reply) return {};
  // The width and height exclude the window's border.
  const TGeometry geometry{reply->width, reply->height};
  std::free(reply);
  return geometry;
}

unsigned long TX11Windows::Root() const { return rep_->root; }

namespace {

// The mask replaces the one this connection had set on the window, so two selections on the same
// window do not add up. The flush is needed because requests otherwise wait in the output buffer.
void SelectEvents(xcb_connection_t* c, xcb_window_t window, uint32_t mask) {
  xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);
}

}  // namespace

void TX11Windows::WatchDestroy(unsigned long window) {
  if (!Connected()) return;
  rep_->watched = xcb_window_t(window);
  SelectEvents(rep_->connection, rep_->watched, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
  // A window destroyed before the watch began sends nothing: ask, once. The server answers after
  // it has taken the watch, so a window there now will tell of its destruction.
  rep_->goneBeforeWatch = State(rep_->watched) == Missing;
}

void TX11Windows::WatchStacking() {
  // Selected on the root, this mask reports changes to its direct children, the top-level windows,
  // without selecting on each one.
  if (Connected()) SelectEvents(rep_->connection, rep_->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
}

// Waiting for a reply can already have moved events into XCB's queue, where the descriptor no
// longer signals them. Drain them with ReadEvents before sleeping on it.
int TX11Windows::Descriptor() const { return xcb_get_file_descriptor(rep_->connection); }

// A destruction event sets Gone in the one call that reads it, while a window gone before the
// watch or a lost connection sets it in every call. Windows in `own` do not count as restacking,
// so a caller that answers Restacked with Raise should list its windows there.
TX11Windows::TEvents TX11Windows::ReadEvents(const std::vector<unsigned long>& own) {
  TEvents events;
  const auto ours = [&own](xcb_window_t w) {
    for (const unsigned long o : own)
      if (o == w) return true;
    return false;
  };
  // Only what the connection has read already or can read without waiting: no question to the
  // server, whose answer would cost a round trip at every call.
  if (rep_->goneBeforeWatch) events.Gone = true;
  while (xcb_generic_event_t* event = xcb_poll_for_event(rep_->connection)) {
    // The top bit marks events sent by another client: 0x91 and 0x11 are both a destroy
    // notification.
    switch (event->response_type & 0x7F) {
      case XCB_DESTROY_NOTIFY:
        // The watch on the root also reports the end of other top-level windows, so the id must
        // match.
        if (reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == rep_->watched && rep_->watched)
          events.Gone = true;
        break;
      case XCB_MAP_NOTIFY:
        if (!ours(reinterpret_cast<xcb_map_notify_event_t*>(event)->window)) events.Restacked = true;
        break;
      case XCB_CONFIGURE_NOTIFY:
        if (!ours(reinterpret_cast<xcb_configure_notify_event_t*>(event)->window)) events.Restacked = true;
        break;
      default:
        break;
    }
    std::free(event);
  }
  // Polling returns null for a broken connection just as for an empty queue, so the two are told
  // apart after the loop.
  if (!Connected()) events.Gone = true;
  return events;
}

void TX11Windows::Raise(unsigned long window) {
  if (!Connected()) return;
  const uint32_t above = XCB_STACK_MODE_ABOVE;
  // With no sibling named, the window goes above all its siblings.
  xcb_configure_window(rep_->connection, xcb_window_t(window), XCB_CONFIG_WINDOW_STACK_MODE, &above);
  xcb_flush(rep_->connection);
}

}  // namespace aphora
