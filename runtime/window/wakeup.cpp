#include "runtime/window/wakeup.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace rt::window {

Wakeup::Wakeup() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (fd_ < 0) {
    std::perror("eventfd");
    std::abort();
  }
}

Wakeup::~Wakeup() { ::close(fd_); }

// Not const, though fd_ stays: each call changes the eventfd's counter, which
// is this object's state.
void Wakeup::notify() {  // NOLINT(readability-make-member-function-const)
  const std::uint64_t one = 1;
  // Only fails when the counter would overflow, and then it is set anyway.
  [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);
}

void Wakeup::clear() {  // NOLINT(readability-make-member-function-const): as notify()
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t read = ::read(fd_, &count, sizeof count);
}

}  // namespace rt::window
