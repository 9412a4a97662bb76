#pragma once

#include <functional>
#include <string>

#include "runtime/keyboard.h"

// Xlib's own name for its Display, declared here so that Xlib.h stays out.
struct _XDisplay;  // NOLINT(bugprone-reserved-identifier)

namespace rt::window {

// A second connection to the X server, beside freeglut's own, and the one
// source of keys: it selects key events on freeglut's window, which X allows
// any number of clients to do, and hands over every press and release in the
// order the server sent them. freeglut reports some keys through no callback
// and others through two different ones, which would lose keys or reorder
// them. It is drained from the window thread, the key queues' only writer.
// It also watches for the window's destruction by another client, which
// freeglut ignores.
//
// Opening it is also how the program finds out, before it starts anything,
// whether there is a display to show its window on.
class XKeyWatcher {
 public:
  XKeyWatcher() = default;
  ~XKeyWatcher();
  XKeyWatcher(const XKeyWatcher&) = delete;
  XKeyWatcher& operator=(const XKeyWatcher&) = delete;

  // Connects to the display that DISPLAY names. False, with one line saying
  // why, when there is none. From then on the X error handlers know the
  // connection, by which they tell that the server has gone.
  bool open(std::string& problem);
  // Starts watching freeglut's window, for its keys and its destruction.
  void watch(unsigned long window);
  // Hands every key stroke that arrived since the last call to `deliver`, in
  // order. False once the window has been destroyed.
  bool drain(const std::function<void(const KeyStroke&)>& deliver);
  // The connection's descriptor, readable when events arrive; -1 when closed.
  int descriptor() const;
  void close();

 private:
  _XDisplay* display_ = nullptr;
  unsigned long window_ = 0;
  bool window_destroyed_ = false;
};

}  // namespace rt::window
