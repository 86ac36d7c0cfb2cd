// SPDX-License-Identifier: GPL-3.0-or-later
// Questions about a window of another program on the X server, by its id, as the screen saver
// front ends hand such windows over on the command line. Qt does not answer them for a foreign
// window (it reports a size of 0 x 0), so they go to the X server through a connection of their own.
#pragma once

#include <memory>
#include <vector>

namespace aphora {

class TX11Windows {
 public:
  enum TState { Missing, Unmapped, Viewable };
  struct TGeometry {
    int Width = 0;
    int Height = 0;
  };

  // Connects to the X server of $DISPLAY.
  TX11Windows();
  ~TX11Windows();
  TX11Windows(const TX11Windows&) = delete;
  TX11Windows& operator=(const TX11Windows&) = delete;

  bool Connected() const;
  // Missing when no such window exists (or there is no X server).
  TState State(unsigned long window) const;
  // The window's size; 0 x 0 when it does not exist.
  TGeometry Geometry(unsigned long window) const;
  // The root window of the default screen.
  unsigned long Root() const;

  // What the server tells of other programs' windows, for a program whose own windows must answer
  // it: the destruction of the window it draws in, and windows mapped or restacked over its own.
  // Watching asks for the events; the connection's descriptor becomes readable when they come.
  void WatchDestroy(unsigned long window);
  void WatchStacking();
  int Descriptor() const;
  struct TEvents {
    bool Gone = false;       // the watched window was destroyed, or the connection failed
    bool Restacked = false;  // a window not in `own` was mapped or moved in the stacking order
  };
  // Reads every event that has come; windows in `own` are the program's own.
  TEvents ReadEvents(const std::vector<unsigned long>& own);
  // Puts the window above all its siblings.
  void Raise(unsigned long window);

 private:
  struct TRep;
  std::unique_ptr<TRep> rep_;
};

}  // namespace aphora
