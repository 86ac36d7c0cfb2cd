// Foreign X11 windows, asked about through XCB.
#include "platform/x11window.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace aphora {

struct TX11Windows::TRep {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
};

TX11Windows::TX11Windows() : rep_(std::make_unique<TRep>()) {
  int screenNumber = 0;
  rep_->connection = xcb_connect(nullptr, &screenNumber);
  // xcb_connect returns an object even when it fails, so the error is asked for separately and the
  // destructor can disconnect in either case. The root then stays 0.
  if (xcb_connection_has_error(rep_->connection)) return;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(rep_->connection));
  for (int i = 0; screens.rem && i < screenNumber; ++i) xcb_screen_next(&screens);
  if (screens.rem) rep_->root = screens.data->root;
}

TX11Windows::~TX11Windows() { xcb_disconnect(rep_->connection); }

bool TX11Windows::Connected() const { return !xcb_connection_has_error(rep_->connection); }

TX11Windows::TState TX11Windows::State(unsigned long window) const {
  // X ids have 32 bits: without the range check the cast would cut 0x100000005 down to 5 and ask
  // about another window.
  if (!Connected() || window == 0 || window > 0xFFFFFFFFul) return Missing;
  xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
      rep_->connection, xcb_get_window_attributes(rep_->connection, xcb_window_t(window)), nullptr);
  if (!reply) return Missing;
  // The server calls a window viewable only when its ancestors are mapped too; a mapped window in
  // a hidden parent counts as Unmapped here.
  const TState state = reply->map_state == XCB_MAP_STATE_VIEWABLE ? Viewable : Unmapped;
  std::free(reply);
  return state;
}

TX11Windows::TGeometry TX11Windows::Geometry(unsigned long window) const {
  if (!Connected() || window == 0 || window > 0xFFFFFFFFul) return {};
  xcb_get_geometry_reply_t* reply =
      xcb_get_geometry_reply(rep_->connection, xcb_get_geometry(rep_->connection, xcb_window_t(window)), nullptr);
  // A null reply stands for an error such as an unknown window; a reply that did come belongs to
  // the caller and must be freed.
  if (!reply) return {};
  const TGeometry geometry{reply->width, reply->height};
  std::free(reply);
  return geometry;
}

unsigned long TX11Windows::Root() const { return rep_->root; }

}  // namespace aphora
