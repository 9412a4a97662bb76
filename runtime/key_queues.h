#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace rt {

// The key codes of presses (positive) and releases (negative), oldest first,
// for the command editor. One writer (the window thread) and one reader (the
// program thread), no locks. It holds at most CAPACITY codes; a code that
// arrives while it is full drops the oldest pending one, so the newest typing
// always survives.
class KeyEventQueue {
 public:
  static constexpr std::size_t SLOTS = 8192;
  static constexpr std::size_t CAPACITY = SLOTS - 1;

  void push(int code);  // writer only
  int pop();            // reader only; KEY_CODE_NONE when empty, never waits
  std::size_t size() const;
  // Counts every code that has left the queue, read or dropped: lets an
  // observer tell whether the reader made progress between two looks.
  std::uint64_t reads() const { return read_.load(std::memory_order_acquire); }

 private:
  // Both indices count up for ever; a slot is index % SLOTS. The writer drops
  // the oldest code by moving the read index with a compare-and-swap, and the
  // reader claims a code the same way, so the one of them that loses the race
  // simply looks again: a code is either read or dropped, never both.
  std::array<std::atomic<int>, SLOTS> slots_{};
  std::atomic<std::uint64_t> read_{0};
  std::atomic<std::uint64_t> write_{0};
};

// One entry of the TypeAheadBuffer: a character, or an extended key given by
// its scan code.
struct TypeAheadKey {
  bool extended = false;
  std::uint8_t byte = 0;  // the character, or the scan code

  // As the program reads it: one character, or a zero byte and the scan code.
  std::string text() const;
  friend bool operator==(const TypeAheadKey&, const TypeAheadKey&) = default;
};

// The keys that yield a character or an extended code, for the program's key
// waits. One writer, one reader, no locks. It holds at most CAPACITY keys; a
// key that arrives while it is full is lost.
class TypeAheadBuffer {
 public:
  static constexpr std::size_t SLOTS = 16;
  static constexpr std::size_t CAPACITY = SLOTS - 1;

  bool push(TypeAheadKey key);        // writer only; false when full and the key was lost
  std::optional<TypeAheadKey> pop();  // reader only
  std::size_t size() const;
  // Counts every key read so far.
  std::uint64_t reads() const { return read_.load(std::memory_order_acquire); }

 private:
  std::array<std::atomic<std::uint16_t>, SLOTS> slots_{};
  std::atomic<std::uint64_t> read_{0};
  std::atomic<std::uint64_t> write_{0};
};

}  // namespace rt
