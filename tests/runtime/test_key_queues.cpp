#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/key_queues.h"

namespace rt {
namespace {

constexpr std::size_t EVENT_SLOTS = KeyEventQueue::SLOTS;
constexpr std::size_t EVENT_CAPACITY = 8191;
constexpr std::size_t TYPEAHEAD_SLOTS = TypeAheadBuffer::SLOTS;
constexpr std::size_t TYPEAHEAD_CAPACITY = 15;

// A code that is never 0, which reads as "empty", and that alternates in
// sign like presses and releases.
int code_for(std::size_t i) {
  const int magnitude = static_cast<int>(i % 100309) + 1;
  return i % 2 == 0 ? magnitude : -magnitude;
}

// Plain and extended keys in turn, so that the extended flag must survive.
TypeAheadKey key_for(std::size_t i) { return {i % 2 == 1, static_cast<std::uint8_t>(i / 2 % 256)}; }

std::vector<int> drain(KeyEventQueue& queue) {
  std::vector<int> codes;
  for (int code = queue.pop(); code != 0; code = queue.pop()) codes.push_back(code);
  return codes;
}

std::vector<TypeAheadKey> drain(TypeAheadBuffer& buffer) {
  std::vector<TypeAheadKey> keys;
  while (const std::optional<TypeAheadKey> key = buffer.pop()) keys.push_back(*key);
  return keys;
}

// Moves both indices on by `count` through pushes and pops, so that a test can
// start anywhere on the ring.
void advance(KeyEventQueue& queue, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    queue.push(1);
    queue.pop();
  }
}

void advance(TypeAheadBuffer& buffer, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    buffer.push({});
    buffer.pop();
  }
}

TEST(KeyEventQueue, PopOnEmptyGivesZero) {
  KeyEventQueue queue;
  EXPECT_EQ(queue.pop(), 0);
  queue.push(97);
  EXPECT_EQ(queue.pop(), 97);
  EXPECT_EQ(queue.pop(), 0);
  EXPECT_EQ(queue.size(), 0U);
}

struct OverflowCase {
  std::size_t start;   // where on the ring the indices stand first
  std::size_t pushes;  // codes pushed without a pop
};

class KeyEventQueueOverflow : public ::testing::TestWithParam<OverflowCase> {};

// The newest codes survive: of all that were pushed, the last CAPACITY remain,
// oldest first.
TEST_P(KeyEventQueueOverflow, KeepsTheNewestInOrder) {
  const OverflowCase& c = GetParam();
  KeyEventQueue queue;
  advance(queue, c.start);
  for (std::size_t i = 0; i < c.pushes; ++i) queue.push(code_for(i));

  const std::size_t kept = std::min(c.pushes, EVENT_CAPACITY);
  EXPECT_EQ(queue.size(), kept);
  EXPECT_EQ(queue.reads(), c.start + c.pushes - kept);  // every dropped code counts as gone
  std::vector<int> expected;
  for (std::size_t i = c.pushes - kept; i < c.pushes; ++i) expected.push_back(code_for(i));
  EXPECT_EQ(drain(queue), expected);
  EXPECT_EQ(queue.reads(), c.start + c.pushes);
}

INSTANTIATE_TEST_SUITE_P(StartsAndCounts, KeyEventQueueOverflow,
                         ::testing::Values(OverflowCase{0, EVENT_CAPACITY},
                                           OverflowCase{0, EVENT_CAPACITY + 1},
                                           OverflowCase{1, EVENT_CAPACITY + 1},
                                           OverflowCase{EVENT_SLOTS / 2, EVENT_CAPACITY + 1},
                                           OverflowCase{EVENT_SLOTS - 1, EVENT_CAPACITY + 1},
                                           OverflowCase{3 * EVENT_SLOTS + 5, EVENT_CAPACITY + 1},
                                           OverflowCase{0, 3 * EVENT_SLOTS + 7},
                                           OverflowCase{EVENT_SLOTS - 1, 3 * EVENT_SLOTS + 7}));

TEST(KeyEventQueue, KeepsOrderOverManyTurnsOfTheRing) {
  KeyEventQueue queue;
  constexpr std::size_t TURNS = 12;
  std::size_t next_in = 0;
  std::size_t next_out = 0;
  // Batches of changing size, up to a full queue, so that the indices meet
  // every slot in many different phases.
  for (std::size_t batch = 1; next_in < TURNS * EVENT_SLOTS; batch = batch * 7 % EVENT_CAPACITY + 1) {
    for (std::size_t i = 0; i < batch; ++i) queue.push(code_for(next_in++));
    ASSERT_EQ(queue.size(), batch);
    for (std::size_t i = 0; i < batch; ++i)
      ASSERT_EQ(queue.pop(), code_for(next_out++)) << "code " << next_out;
    ASSERT_EQ(queue.pop(), 0);
  }
}

TEST(TypeAheadBuffer, PopOnEmptyGivesNothing) {
  TypeAheadBuffer buffer;
  EXPECT_EQ(buffer.pop(), std::nullopt);
  buffer.push({false, 'a'});
  EXPECT_EQ(buffer.pop(), (TypeAheadKey{false, 'a'}));
  EXPECT_EQ(buffer.pop(), std::nullopt);
}

class TypeAheadBufferFull : public ::testing::TestWithParam<std::size_t> {};

TEST_P(TypeAheadBufferFull, LosesTheKeyThatArrivesWhenFull) {
  TypeAheadBuffer buffer;
  advance(buffer, GetParam());
  std::vector<TypeAheadKey> accepted;
  for (std::size_t i = 0; i < TYPEAHEAD_CAPACITY; ++i) {
    ASSERT_TRUE(buffer.push(key_for(i))) << "key " << i;
    accepted.push_back(key_for(i));
  }
  EXPECT_FALSE(buffer.push(key_for(TYPEAHEAD_CAPACITY)));
  EXPECT_EQ(buffer.size(), TYPEAHEAD_CAPACITY);

  // One key read makes room for exactly one more.
  EXPECT_EQ(buffer.pop(), accepted.front());
  accepted.erase(accepted.begin());
  EXPECT_TRUE(buffer.push(key_for(100)));
  accepted.push_back(key_for(100));
  EXPECT_FALSE(buffer.push(key_for(101)));

  EXPECT_EQ(drain(buffer), accepted);
}

INSTANTIATE_TEST_SUITE_P(Starts, TypeAheadBufferFull,
                         ::testing::Values(std::size_t{0}, std::size_t{1}, TYPEAHEAD_SLOTS - 1,
                                           TYPEAHEAD_SLOTS, 3 * TYPEAHEAD_SLOTS + 5));

TEST(TypeAheadBuffer, KeepsOrderAndKindOverManyTurnsOfTheRing) {
  TypeAheadBuffer buffer;
  constexpr std::size_t KEYS = 64 * TYPEAHEAD_SLOTS * 2;  // every byte both plain and extended
  std::size_t next_in = 0;
  std::size_t next_out = 0;
  for (std::size_t batch = 1; next_in < KEYS; batch = batch % TYPEAHEAD_CAPACITY + 1) {
    for (std::size_t i = 0; i < batch; ++i) ASSERT_TRUE(buffer.push(key_for(next_in++)));
    for (std::size_t i = 0; i < batch; ++i)
      ASSERT_EQ(buffer.pop(), key_for(next_out++)) << "key " << next_out;
    ASSERT_EQ(buffer.pop(), std::nullopt);
  }
  EXPECT_EQ(buffer.reads(), next_out);
}

struct TextCase {
  TypeAheadKey key;
  std::string text;
};

TEST(TypeAheadKey, TextIsOneCharacterOrZeroAndScanCode) {
  const TextCase cases[] = {
      {{false, 'a'}, "a"},
      {{false, ' '}, " "},
      {{false, 0xE9}, "\xE9"},
      {{true, 0x53}, std::string("\0\x53", 2)},
      {{true, 0x3B}, std::string("\0\x3B", 2)},
      {{true, 0x86}, std::string("\0\x86", 2)},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(c.key.text(), c.text) << "extended " << c.key.extended << ", byte " << int{c.key.byte};
  }
}

}  // namespace
}  // namespace rt
