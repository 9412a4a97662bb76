// The hand-over of frames to the window thread, first on one thread, then
// with a real presenting thread against a real window thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "runtime/window/frame_mailbox.h"

namespace rt::window {
namespace {

Frame uniform_frame(int width, int height, std::uint32_t value) {
  Frame frame{width, height, {}};
  frame.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), value);
  return frame;
}

TEST(FrameMailbox, GivesNothingBeforeTheFirstPost) {
  FrameMailbox mailbox;
  EXPECT_FALSE(mailbox.take());
  EXPECT_EQ(mailbox.latest().width, 0);
  EXPECT_TRUE(mailbox.latest().pixels.empty());
}

TEST(FrameMailbox, TakeGivesTheNewestPostOnceAndKeepsIt) {
  FrameMailbox mailbox;
  mailbox.post(uniform_frame(640, 400, 1));
  mailbox.post(uniform_frame(640, 480, 2));
  ASSERT_TRUE(mailbox.take());
  EXPECT_EQ(mailbox.latest().height, 480);
  EXPECT_EQ(mailbox.latest().pixels.front(), 2u);
  EXPECT_FALSE(mailbox.take());
  EXPECT_EQ(mailbox.latest().pixels.back(), 2u);

  mailbox.post(uniform_frame(640, 480, 3));
  ASSERT_TRUE(mailbox.take());
  EXPECT_EQ(mailbox.latest().pixels.front(), 3u);
}

// Reserved before the threads start, every buffer that reaches the window
// keeps room for the largest frame, whatever sizes were posted into it.
TEST(FrameMailbox, ReservedForTheLargestFrameEveryBufferKeepsThatRoom) {
  FrameMailbox mailbox;
  mailbox.reserve_largest();
  for (int post = 0; post < 9; ++post) {
    const int height = post % 2 == 0 ? 400 : LARGEST_FRAME_HEIGHT;
    mailbox.post(uniform_frame(LARGEST_FRAME_WIDTH, height, static_cast<std::uint32_t>(post)));
    ASSERT_TRUE(mailbox.take());
    EXPECT_EQ(mailbox.latest().height, height) << post;
    EXPECT_GE(mailbox.latest().pixels.capacity(), LARGEST_FRAME_PIXELS) << post;
  }
}

TEST(FrameMailbox, TheWindowThreadNeverSeesAMixedOrOlderFrame) {
  constexpr std::uint32_t FRAMES = 3000;
  FrameMailbox mailbox;
  std::atomic<bool> done{false};
  std::thread presenter([&] {
    for (std::uint32_t n = 1; n <= FRAMES; ++n) mailbox.post(uniform_frame(64, 32, n));
    done.store(true);
  });
  std::uint32_t last = 0;
  bool mixed = false;
  bool older = false;
  for (;;) {
    const bool presenter_done = done.load();
    if (!mailbox.take()) {
      if (presenter_done) break;
      continue;
    }
    const Frame& frame = mailbox.latest();
    for (const std::uint32_t pixel : frame.pixels) mixed = mixed || pixel != frame.pixels.front();
    older = older || frame.pixels.front() <= last;
    last = frame.pixels.front();
  }
  presenter.join();
  EXPECT_FALSE(mixed);
  EXPECT_FALSE(older);
  EXPECT_EQ(last, FRAMES);
}

}  // namespace
}  // namespace rt::window
