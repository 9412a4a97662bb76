#pragma once

namespace rt::window {

// Wakes the window thread from its sleep in poll(): an eventfd that any
// thread writes when it has handed the window something to do (a frame, a
// failure box, the end of the process) and that the window thread reads
// empty before it looks at what there is.
class Wakeup {
 public:
  Wakeup();
  ~Wakeup();
  Wakeup(const Wakeup&) = delete;
  Wakeup& operator=(const Wakeup&) = delete;

  // Any thread.
  void notify();
  // The window thread: the descriptor to poll for reading, and the read that
  // empties it.
  int fd() const { return fd_; }
  void clear();

 private:
  int fd_;
};

}  // namespace rt::window
