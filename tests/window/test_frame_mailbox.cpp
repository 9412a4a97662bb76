// The hand-over of frames to the window thread, first on one thread, then
// with a real presenting thread against a real window thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <thread>

#include "runtime/frame_builder.h"
#include "runtime/screen.h"
#include "runtime/window/frame_mailbox.h"

namespace rt::window {
namespace {

// Frames are posted into a FrameMailbox and taken out again: take tells whether a new one has
// come, and latest gives the one last taken. The early tests fill a frame with one value, so a
// pixel tells which post it came from. Later, PresentedScreen posts a randomly drawn screen built
// in the mailbox's own buffer, while WindowModel copies just the runs that rows_to_redraw names;
// both are compared with a full rebuild. Row stamps link the two sides, since a row with an equal
// stamp is taken as unchanged and not copied.
Frame uniform_frame(int width, int height, std::uint32_t value) {
  Frame frame{width, height, {}, {}};
  frame.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), value);
  return frame;
}

// latest may be read before any frame was taken; it then gives a frame of width 0 without pixels.
TEST(FrameMailbox, GivesNothingBeforeTheFirstPost) {
  FrameMailbox mailbox;
  EXPECT_FALSE(mailbox.take());
  EXPECT_EQ(mailbox.latest().width, 0);
  EXPECT_TRUE(mailbox.latest().pixels.empty());
}

TEST(FrameMailbox, TakeGivesTheNewestPostOnceAndKeepsIt) {
  FrameMailbox mailbox;
  mailbox.post(uniform_frame(640, 400, 1));
  // This replaces the first post before anyone took it, so the 400-high frame is never seen.
  mailbox.post(uniform_frame(640, 480, 2));
  ASSERT_TRUE(mailbox.take());
  EXPECT_EQ(mailbox.latest().height, 480);
  EXPECT_EQ(mailbox.latest().pixels.front(), 2U);
  // A second take without a new post gives false but leaves the frame readable, so the window can
  // draw it again.
  EXPECT_FALSE(mailbox.take());
  EXPECT_EQ(mailbox.latest().pixels.back(), 2U);

  mailbox.post(uniform_frame(640, 480, 3));
  ASSERT_TRUE(mailbox.take());
  EXPECT_EQ(mailbox.latest().pixels.front(), 3U);
}

// Reserved before the threads start, every buffer that reaches the window
// keeps room for the largest frame, whatever sizes were posted into it.
TEST(FrameMailbox, ReservedForTheLargestFrameEveryBufferKeepsThatRoom) {
  FrameMailbox mailbox;
  mailbox.reserve_largest();
  for (int post = 0; post < 9; ++post) {
    // Even posts are 400 high and odd ones the largest height, so small frames keep following
    // large ones.
    const int height = post % 2 == 0 ? 400 : LARGEST_FRAME_HEIGHT;
    mailbox.post(uniform_frame(LARGEST_FRAME_WIDTH, height, static_cast<std::uint32_t>(post)));
    ASSERT_TRUE(mailbox.take());
    EXPECT_EQ(mailbox.latest().height, height) << post;
    // Capacity is checked, not size: a 400-high frame fills less, yet the room for the largest
    // must remain.
    EXPECT_GE(mailbox.latest().pixels.capacity(), LARGEST_FRAME_PIXELS) << post;
  }
}

// Frame n has the value n in each pixel, so two values in one frame show a mix, and a value not
// above the last one shows an old or repeated frame.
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
    // Read before take, not after: otherwise the presenter could post its last frame and set the
    // flag between a failed take and the read, and the loop would end without that frame.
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
  // Frames in between may be missed, but the last one posted has to arrive.
  EXPECT_EQ(last, FRAMES);
}

// The run-time's way: each frame built in the presenter's buffer and posted;
// random drawing, and now and then a new screen mode.
class PresentedScreen {
 public:
  // A fixed seed gives the same sequence of drawing on every run, so a failing step can be
  // repeated.
  explicit PresentedScreen(unsigned seed) : random_(seed) {}

  // Clearing happens in about 1 call of 40 and a mode change in about 1 of 120; the other calls in
  // those two branches draw nothing, so some frames follow without a change.
  void draw() {
    switch (random_() % 4) {
      case 0:
        screen_.locate(1 + static_cast<int>(random_() % screen_.rows()),
                       1 + static_cast<int>(random_() % 80));
        screen_.print(std::string(random_() % 30, static_cast<char>(33 + random_() % 90)), false);
        break;
      case 1:
        screen_.set_colours(static_cast<int>(random_() % 16), static_cast<int>(random_() % 16));
        break;
      case 2:
        if (random_() % 10 == 0) screen_.clear();
        break;
      case 3:
        if (random_() % 30 == 0) screen_.set_mode(80, random_() % 2 == 0 ? 30 : 25);
        break;
    }
  }
  // Builds straight into the buffer that back lends out and then posts that same buffer. The
  // reference is not used after post, and back is asked again for each frame.
  void present(FrameMailbox& mailbox) {
    Frame& frame = mailbox.back();
    builder_.build_into(screen_.displayed(), frame);
    mailbox.post(frame);
  }
  // The yardstick: a build into an empty frame, with neither the builder's memory nor a reused
  // buffer involved.
  Frame whole() const {
    Frame frame;
    build_frame(screen_.displayed(), frame);
    return frame;
  }
  // Draws from the same generator as draw, so adding or removing a call changes the drawing that
  // follows.
  unsigned random() { return static_cast<unsigned>(random_()); }

 private:
  std::mt19937 random_;
  Screen screen_;
  FrameBuilder builder_;
};

// What a window that draws only the rows rows_to_redraw names shows.
struct WindowModel {
  Frame shown;
  // The stamps of the rows as last drawn; rows_to_redraw compares against them and brings them up
  // to date.
  std::vector<std::uint64_t> stamps;
  // A running total over all draws; a test that wants the count for one frame sets it to 0 first.
  std::size_t rows_drawn = 0;

  void draw(const Frame& picture) {
    if (picture.width != shown.width || picture.height != shown.height) {
      shown = {picture.width, picture.height, {}, {}};
      shown.pixels.assign(picture.pixels.size(), 0);
      // With no stamps every row is named for redrawing. Old stamps kept here could match and
      // leave rows of the new picture at 0.
      stamps.clear();
    }
    const std::size_t row_pixels = picture.pixels_per_text_row();
    // The call also stores the picture's stamps, so a run it names must be copied now; the next
    // call would no longer name it.
    for (const RowRun& run : rows_to_redraw(picture, stamps)) {
      std::copy_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(run.first * row_pixels),
                  run.count * row_pixels,
                  shown.pixels.begin() + static_cast<std::ptrdiff_t>(run.first * row_pixels));
      rows_drawn += run.count;
    }
  }
};

TEST(FrameMailbox, TakenFramesMatchWholeRebuildsAcrossRowChangesAndModes) {
  // The window sometimes misses posts, as it does when the presenter is
  // faster; every frame it takes must still be the newest, whole.
  PresentedScreen presented(2026);
  FrameMailbox mailbox;
  WindowModel window;
  for (int step = 0; step < 800; ++step) {
    presented.draw();
    presented.present(mailbox);
    // About a third of the posts are not taken, so the next frame taken may hold the changes of
    // several steps.
    if (presented.random() % 3 == 0) continue;
    ASSERT_TRUE(mailbox.take()) << "step " << step;
    const Frame whole = presented.whole();
    ASSERT_EQ(mailbox.latest().width, whole.width) << "step " << step;
    ASSERT_EQ(mailbox.latest().height, whole.height) << "step " << step;
    ASSERT_EQ(mailbox.latest().pixels, whole.pixels) << "step " << step;
    window.draw(mailbox.latest());
    // Catches what the check on the mailbox cannot: a row whose pixels changed while its stamp did
    // not would stay old in the window.
    ASSERT_EQ(window.shown.pixels, whole.pixels) << "what the window shows, step " << step;
  }
}

TEST(FrameMailbox, AFrameWhoseRowsDidNotChangeIsNotRedrawn) {
  PresentedScreen presented(5);
  FrameMailbox mailbox;
  WindowModel window;
  presented.present(mailbox);
  ASSERT_TRUE(mailbox.take());
  window.draw(mailbox.latest());
  EXPECT_EQ(window.rows_drawn, 25U) << "the first frame is drawn whole";

  for (int again = 0; again < 4; ++again) {
    presented.present(mailbox);  // nothing drawn since
    // take reports a new post even when its content is the same; it is the stamps that save the
    // redrawing.
    ASSERT_TRUE(mailbox.take());
    window.rows_drawn = 0;
    window.draw(mailbox.latest());
    EXPECT_EQ(window.rows_drawn, 0U) << "frame " << again;
  }
}

// A run is the first row, counted from 0, and the number of rows. Stamps 8 2 9 4 against 1 2 3 4
// differ in rows 0 and 2 and give two runs, while neighbouring rows 1 and 2 join into {1, 2}. A
// different row count names all rows, even where stamps agree.
TEST(RowsToRedraw, NamesTheRunsOfRowsWhoseStampsDiffer) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> shown;
    std::vector<std::uint64_t> picture;
    std::vector<RowRun> runs;
  };
  const Case cases[] = {
      {"nothing changed", {1, 2, 3, 4}, {1, 2, 3, 4}, {}},
      {"one row", {1, 2, 3, 4}, {1, 9, 3, 4}, {{1, 1}}},
      {"two apart", {1, 2, 3, 4}, {8, 2, 9, 4}, {{0, 1}, {2, 1}}},
      {"two together", {1, 2, 3, 4}, {1, 8, 9, 4}, {{1, 2}}},
      {"all", {1, 2, 3, 4}, {5, 6, 7, 8}, {{0, 4}}},
      {"other row count", {1, 2, 3}, {1, 2, 3, 4}, {{0, 4}}},
      {"nothing shown yet", {}, {1, 2, 3, 4}, {{0, 4}}},
  };
  for (const Case& c : cases) {
    Frame picture{8, 16 * static_cast<int>(c.picture.size()), {}, c.picture};
    // A copy, because the call overwrites it with the picture's stamps, as checked below.
    std::vector<std::uint64_t> shown = c.shown;
    EXPECT_EQ(rows_to_redraw(picture, shown), c.runs) << c.name;
    EXPECT_EQ(shown, c.picture) << c.name;
  }
  // 32 pixels high makes two text rows; without stamps of its own, the frame must be redrawn
  // whole.
  Frame unstamped = uniform_frame(8, 32, 1);
  std::vector<std::uint64_t> shown{1, 2};
  EXPECT_EQ(rows_to_redraw(unstamped, shown), (std::vector<RowRun>{{0, 2}})) << "a frame without stamps";
}

TEST(FrameMailbox, RowsWhoseStampsMatchAreNotCopied) {
  // A frame that claims, by its stamps, that a row is unchanged has that row
  // left as the mailbox holds it: proof that only the changed rows move.
  Frame frame = uniform_frame(8, 32, 1);
  frame.row_stamps = {new_row_stamp(), new_row_stamp()};
  FrameMailbox mailbox;
  // Posted three times so that the buffer the fourth post goes into already holds these pixels and
  // stamps; an empty one would need both rows copied.
  for (int buffer = 0; buffer < 3; ++buffer) mailbox.post(frame);
  std::fill(frame.pixels.begin(), frame.pixels.end(), 2U);
  // Both rows now hold 2, but only the second gets a new stamp, so the first still claims to be
  // unchanged and must stay 1.
  frame.row_stamps[1] = new_row_stamp();
  mailbox.post(frame);
  ASSERT_TRUE(mailbox.take());
  EXPECT_EQ(mailbox.latest().pixels.front(), 1U) << "the row whose stamp matched";
  EXPECT_EQ(mailbox.latest().pixels.back(), 2U) << "the row whose stamp changed";
}

}  // namespace
}  // namespace rt::window
