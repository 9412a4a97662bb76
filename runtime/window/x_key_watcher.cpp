// The second X connection of the freeglut back-end.
//
// Implements: every key's presses and releases, with the server's detectable
// auto-repeat, so that a held key gives one press per repeat and no false
// releases; the window's destruction; the check that the display can be
// reached at all.
// Lacks: input methods and compose sequences (a dead key is a key that types
// nothing).
#include "runtime/window/x_key_watcher.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "runtime/window/x_errors.h"
#include "runtime/window/x_keys.h"

namespace rt::window {
namespace {

std::string display_name() {
  const char* name = XDisplayName(nullptr);
  return name == nullptr ? std::string() : std::string(name);
}

}  // namespace

XKeyWatcher::~XKeyWatcher() { close(); }

bool XKeyWatcher::open(std::string& problem) {
  const std::string name = display_name();
  if (name.empty()) {
    problem = "Cannot open a window: DISPLAY is not set, so there is no X display to show it on.";
    return false;
  }
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) {
    problem = "Cannot open a window: the X display \"" + name + "\" cannot be reached.";
    return false;
  }
  int opcode = 0;
  int first_event = 0;
  int first_error = 0;
  if (XQueryExtension(display_, "GLX", &opcode, &first_event, &first_error) == False) first_error = 0;
  watch_x_connection(ConnectionNumber(display_), first_error);
  return true;
}

void XKeyWatcher::watch(unsigned long window) {
  window_ = window;
  watch_x_window(window);
  // Without detectable auto-repeat the server sends a false release before
  // every repeated press.
  XkbSetDetectableAutoRepeat(display_, True, nullptr);
  XSelectInput(display_, window_, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
  XFlush(display_);
}

bool XKeyWatcher::drain(const std::function<void(const KeyStroke&)>& deliver) {
  while (!window_destroyed_ && XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == KeyPress || event.type == KeyRelease) {
      deliver(stroke_from_x_event(event));
    } else if (event.type == DestroyNotify && event.xdestroywindow.window == window_) {
      window_destroyed_ = true;
    }
  }
  return !window_destroyed_;
}

int XKeyWatcher::descriptor() const { return display_ == nullptr ? -1 : ConnectionNumber(display_); }

void XKeyWatcher::close() {
  if (display_ == nullptr) return;
  watch_x_connection(-1, 0);
  XCloseDisplay(display_);
  display_ = nullptr;
}

}  // namespace rt::window
