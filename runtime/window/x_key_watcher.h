#pragma once

#include <functional>
#include <string>

#include "runtime/keyboard.h"

struct _XDisplay;

namespace rt::window {

// A second connection to the X server, beside freeglut's own, for the keys
// that freeglut reports through no callback: Pause, Ctrl+Break, Caps Lock and
// Scroll Lock. It selects key events on freeglut's window, which X allows any
// number of clients to do, and is drained from the window thread, so that all
// keys still reach the run-time from that one thread.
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
  // why, when there is none.
  bool open(std::string& problem);
  // Starts watching freeglut's window.
  void watch(unsigned long window);
  // Hands every key stroke that arrived since the last call to `deliver`.
  void drain(const std::function<void(const KeyStroke&)>& deliver);
  // The connection's socket, readable when key events may be waiting. Events
  // that Xlib has read already are not on it: drain() before sleeping on it.
  int fd() const;
  void close();

 private:
  _XDisplay* display_ = nullptr;
  unsigned long window_ = 0;
};

}  // namespace rt::window
