#include "runtime/key_queues.h"

#include "runtime/key_codes.h"

namespace rt {

void KeyEventQueue::push(int code) {
  const std::uint64_t write = write_.load(std::memory_order_relaxed);
  std::uint64_t read = read_.load(std::memory_order_acquire);
  // Full: drop the oldest code. If the reader takes it first, the CAS fails
  // and there is room anyway.
  if (write - read == CAPACITY) read_.compare_exchange_strong(read, read + 1, std::memory_order_acq_rel);
  // The slot written is never the one the reader may claim next: at most
  // CAPACITY codes are pending, so one slot is always free between them.
  slots_[write % SLOTS].store(code, std::memory_order_relaxed);
  write_.store(write + 1, std::memory_order_release);
}

int KeyEventQueue::pop() {
  std::uint64_t read = read_.load(std::memory_order_acquire);
  for (;;) {
    if (read == write_.load(std::memory_order_acquire)) return KEY_CODE_NONE;
    // The value is read before the claim: should the writer drop this code
    // (and later reuse its slot) meanwhile, the claim fails and we look again.
    const int code = slots_[read % SLOTS].load(std::memory_order_relaxed);
    if (read_.compare_exchange_weak(read, read + 1, std::memory_order_acq_rel)) return code;
  }
}

std::size_t KeyEventQueue::size() const {
  const std::uint64_t read = read_.load(std::memory_order_acquire);
  return static_cast<std::size_t>(write_.load(std::memory_order_acquire) - read);
}

std::string TypeAheadKey::text() const {
  if (extended) return std::string{'\0', static_cast<char>(byte)};
  return std::string(1, static_cast<char>(byte));
}

namespace {
constexpr std::uint16_t EXTENDED_BIT = 0x100;
}

bool TypeAheadBuffer::push(TypeAheadKey key) {
  const std::uint64_t write = write_.load(std::memory_order_relaxed);
  if (write - read_.load(std::memory_order_acquire) == CAPACITY) return false;
  const auto packed = static_cast<std::uint16_t>(key.byte | (key.extended ? EXTENDED_BIT : 0));
  slots_[write % SLOTS].store(packed, std::memory_order_relaxed);
  write_.store(write + 1, std::memory_order_release);
  return true;
}

std::optional<TypeAheadKey> TypeAheadBuffer::pop() {
  const std::uint64_t read = read_.load(std::memory_order_relaxed);
  if (read == write_.load(std::memory_order_acquire)) return std::nullopt;
  const std::uint16_t packed = slots_[read % SLOTS].load(std::memory_order_relaxed);
  read_.store(read + 1, std::memory_order_release);
  return TypeAheadKey{(packed & EXTENDED_BIT) != 0, static_cast<std::uint8_t>(packed & 0xFF)};
}

std::size_t TypeAheadBuffer::size() const {
  const std::uint64_t read = read_.load(std::memory_order_acquire);
  return static_cast<std::size_t>(write_.load(std::memory_order_acquire) - read);
}

}  // namespace rt
