// The key queues with a real writer thread (the window thread's side) against
// a real reader thread (the program thread's side). Built under
// ThreadSanitizer, so any access that the atomics do not order is reported.
// The threads only record what they saw; the checks run after both joined.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "runtime/key_queues.h"

namespace rt {
namespace {

constexpr int CODES_WITHOUT_OVERFLOW = 200'000;
constexpr int BURSTS = 10;
constexpr int CODES_PER_BURST = 20'000;  // well over a full queue
constexpr int CODES_WITH_OVERFLOW = BURSTS * CODES_PER_BURST;
constexpr std::size_t TYPEAHEAD_KEYS = 100'000;

// Not a speed limit: a queue that stops moving must fail its test rather than
// hang it, and no sound run comes anywhere near this.
constexpr auto GIVE_UP_AFTER = std::chrono::seconds(20);

class Deadline {
 public:
  bool passed() const { return std::chrono::steady_clock::now() > end_; }

 private:
  std::chrono::steady_clock::time_point end_ = std::chrono::steady_clock::now() + GIVE_UP_AFTER;
};

// Yields until `done()`; false when it never came.
template <typename Done>
bool wait_until(Done done) {
  const Deadline deadline;
  while (!done()) {
    if (deadline.passed()) return false;
    std::this_thread::yield();
  }
  return true;
}

bool wait_for(const std::atomic<bool>& flag) {
  return wait_until([&] { return flag.load(std::memory_order_acquire); });
}

// Calls `read_one` (true: it took something) until the writer has finished
// and nothing is left. The flag is read before the read: a read that finds
// nothing after the writer was done means that nothing is left. False when
// that never happened, or when more than `most` things were read.
template <typename ReadOne>
bool read_until_done(const std::atomic<bool>& writer_done, std::size_t most, ReadOne read_one) {
  const Deadline deadline;
  std::size_t reads = 0;
  for (;;) {
    const bool done = writer_done.load(std::memory_order_acquire);
    if (read_one()) {
      if (++reads > most) return false;
    } else if (done) {
      return true;
    } else if (deadline.passed()) {
      return false;
    }
  }
}

// The outcome of one writer thread against one reader thread.
template <typename Item>
struct ThreadRun {
  bool writer_finished = false;
  bool reader_finished = false;
  std::vector<Item> seen;  // what the reader took, in order
};

// Runs `reader` on a thread of its own while `writer` runs on this one; the
// writer says whether it got through, and the reader fills in `run`.
template <typename Item, typename Writer, typename Reader>
void run_both(ThreadRun<Item>& run, Writer writer, Reader reader) {
  std::thread reading([&] { run.reader_finished = reader(run.seen); });
  run.writer_finished = writer();
  reading.join();
}

// A reader of the KeyEventQueue; `slow` yields after every look, so that a
// fast writer keeps the queue full.
bool read_codes(KeyEventQueue& queue, const std::atomic<bool>& writer_done, std::size_t most, bool slow,
                std::vector<int>& seen) {
  return read_until_done(writer_done, most, [&] {
    const int code = queue.pop();
    if (slow) std::this_thread::yield();
    if (code != 0) seen.push_back(code);
    return code != 0;
  });
}

TEST(KeyEventQueueThreaded, WithoutOverflowEveryCodeArrivesOnceInOrder) {
  KeyEventQueue queue;
  std::atomic<bool> writer_done{false};
  ThreadRun<int> run;
  run_both(
      run,
      [&] {
        bool room = true;
        for (int code = 1; code <= CODES_WITHOUT_OVERFLOW && room; ++code) {
          // On the writer's thread size() can only overstate what is pending,
          // so waiting here keeps the queue from ever being full.
          room = wait_until([&] { return queue.size() < KeyEventQueue::CAPACITY; });
          if (room) queue.push(code);
        }
        writer_done.store(true, std::memory_order_release);
        return room;
      },
      [&](std::vector<int>& seen) {
        return read_codes(queue, writer_done, CODES_WITHOUT_OVERFLOW, false, seen);
      });

  ASSERT_TRUE(run.writer_finished);
  ASSERT_TRUE(run.reader_finished);
  ASSERT_EQ(run.seen.size(), static_cast<std::size_t>(CODES_WITHOUT_OVERFLOW));
  for (int i = 0; i < CODES_WITHOUT_OVERFLOW; ++i) ASSERT_EQ(run.seen[static_cast<std::size_t>(i)], i + 1);
}

// The writer pushes bursts far faster than the reader takes them; the reader
// starts only once the first burst is in, so that the queue overflows for
// certain. Between bursts the writer lets the queue run empty: the last code
// of each burst is then the newest, and must be read rather than dropped.
TEST(KeyEventQueueThreaded, WithOverflowTheReaderSeesAnOrderedSubsequenceEndingInTheNewest) {
  KeyEventQueue queue;
  std::atomic<bool> first_burst_in{false};
  std::atomic<bool> writer_done{false};
  ThreadRun<int> run;
  run_both(
      run,
      [&] {
        int code = 0;
        bool emptied = true;
        for (int burst = 0; burst < BURSTS && emptied; ++burst) {
          for (int i = 0; i < CODES_PER_BURST; ++i) queue.push(++code);
          first_burst_in.store(true, std::memory_order_release);
          emptied = wait_until([&] { return queue.size() == 0; });
        }
        writer_done.store(true, std::memory_order_release);
        return emptied;
      },
      [&](std::vector<int>& seen) {
        return wait_for(first_burst_in) && read_codes(queue, writer_done, CODES_WITH_OVERFLOW, true, seen);
      });

  ASSERT_TRUE(run.writer_finished);
  ASSERT_TRUE(run.reader_finished);
  const std::vector<int>& seen = run.seen;
  EXPECT_EQ(queue.reads(),
            static_cast<std::uint64_t>(CODES_WITH_OVERFLOW));  // each code read or dropped, once
  ASSERT_FALSE(seen.empty());
  EXPECT_LT(seen.size(), static_cast<std::size_t>(CODES_WITH_OVERFLOW)) << "the queue never overflowed";
  EXPECT_GE(seen.front(), 1);
  EXPECT_LE(seen.back(), CODES_WITH_OVERFLOW);
  for (std::size_t i = 1; i < seen.size(); ++i) {
    ASSERT_LT(seen[i - 1], seen[i]) << "duplicated or reordered at read " << i;
  }
  for (int burst = 1; burst <= BURSTS; ++burst) {
    const int last_of_burst = burst * CODES_PER_BURST;
    EXPECT_TRUE(std::binary_search(seen.begin(), seen.end(), last_of_burst)) << "lost code " << last_of_burst;
  }
}

// Keys numbered in the 9 bits that a key holds: byte and extended flag.
TypeAheadKey key_for(std::size_t i) { return {(i >> 8 & 1) != 0, static_cast<std::uint8_t>(i & 0xFF)}; }

enum class TypeAheadWriter : std::uint8_t {
  WAITS_FOR_ROOM,     // pushes only while the buffer has room: no push may fail
  PUSHES_REGARDLESS,  // and the reader starts only once a push has failed
};

struct TypeAheadRun : ThreadRun<TypeAheadKey> {
  std::vector<TypeAheadKey> accepted;  // what the writer's pushes took in, in order
  std::size_t refused_with_room = 0;   // pushes that failed although there was room
};

TypeAheadRun run_type_ahead(TypeAheadWriter writer) {
  TypeAheadBuffer buffer;
  std::atomic<bool> reader_may_start{writer == TypeAheadWriter::WAITS_FOR_ROOM};
  std::atomic<bool> writer_done{false};
  TypeAheadRun run;
  const auto write = [&] {
    const bool waits = writer == TypeAheadWriter::WAITS_FOR_ROOM;
    bool room = true;
    for (std::size_t i = 0; i < TYPEAHEAD_KEYS && room; ++i) {
      // On the writer's thread size() can only overstate what is pending.
      if (waits) room = wait_until([&] { return buffer.size() < TypeAheadBuffer::CAPACITY; });
      if (!room) break;
      if (buffer.push(key_for(i))) {
        run.accepted.push_back(key_for(i));
        continue;
      }
      if (waits) ++run.refused_with_room;
      reader_may_start.store(true, std::memory_order_release);
    }
    reader_may_start.store(true, std::memory_order_release);
    writer_done.store(true, std::memory_order_release);
    return room;
  };
  const auto read = [&](std::vector<TypeAheadKey>& seen) {
    return wait_for(reader_may_start) && read_until_done(writer_done, TYPEAHEAD_KEYS, [&] {
             const std::optional<TypeAheadKey> key = buffer.pop();
             if (writer == TypeAheadWriter::PUSHES_REGARDLESS) std::this_thread::yield();
             if (key) seen.push_back(*key);
             return key.has_value();
           });
  };
  run_both<TypeAheadKey>(run, write, read);
  return run;
}

TEST(TypeAheadBufferThreaded, WithRoomEveryKeyArrivesInOrder) {
  const TypeAheadRun run = run_type_ahead(TypeAheadWriter::WAITS_FOR_ROOM);
  ASSERT_TRUE(run.writer_finished);
  ASSERT_TRUE(run.reader_finished);
  EXPECT_EQ(run.refused_with_room, 0U);
  ASSERT_EQ(run.accepted.size(), TYPEAHEAD_KEYS);
  EXPECT_EQ(run.seen, run.accepted);
}

TEST(TypeAheadBufferThreaded, WhenFullNewKeysAreLostAndTheRestKeepTheirOrder) {
  const TypeAheadRun run = run_type_ahead(TypeAheadWriter::PUSHES_REGARDLESS);
  ASSERT_TRUE(run.reader_finished);
  EXPECT_LT(run.accepted.size(), TYPEAHEAD_KEYS) << "the buffer never filled";
  EXPECT_EQ(run.seen, run.accepted);
}

}  // namespace
}  // namespace rt
