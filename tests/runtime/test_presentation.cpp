// Automatic and manual presentation: which frames reach the window, when, and
// from which state of the page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/api.h"
#include "runtime/runtime.h"
#include "runtime/sim/sim_host.h"
#include "tests/support/screen_reader.h"

namespace rt {
namespace {

using sim::Script;
using sim::SimHost;

struct ShownFrame {
  std::int64_t at_ms;
  std::string row_one;
};

class Presentation : public ::testing::Test {
 protected:
  Presentation() {
    sim.on_frame([this](const Frame& frame) {
      frames.push_back({sim.now_ms(), testing::read_frame(frame).trimmed_row(1)});
    });
  }
  // Time to pass: a run otherwise ends when the program sleeps with no input
  // to come.
  SimHost sim{Script().idle(10'000)};
  std::vector<ShownFrame> frames;
};

TEST_F(Presentation, AutomaticFramesFollowThePageOnTheHousekeepingGrid) {
  sim.run([] {
    set_screen_mode(SCREEN_MODE_640X480_16);
    print_string("one", false);
    Runtime::current().host().sleep_milliseconds(40);  // the frame at 32 ms
    locate_cursor(1, 1);
    print_string("two", false);
    Runtime::current().host().sleep_milliseconds(30);  // the frame at 64 ms
  });
  ASSERT_EQ(frames.size(), 2U);
  EXPECT_EQ(frames[0].at_ms, 32);
  EXPECT_EQ(frames[0].row_one, "one");
  EXPECT_EQ(frames[1].at_ms, 64);
  EXPECT_EQ(frames[1].row_one, "two");
}

TEST_F(Presentation, FirstPresentWaitsForTheHandoverThenOnlyPresentedFramesShow) {
  std::int64_t handed_over_at = -1;
  sim.run([&] {
    set_screen_mode(SCREEN_MODE_640X480_16);
    print_string("a", false);
    present_frame();  // waits for the housekeeping pass at 32 ms
    handed_over_at = sim.now_ms();
    EXPECT_EQ(Runtime::current().presentation(), rt::Presentation::MANUAL);
    print_string("b", false);
    Runtime::current().host().sleep_milliseconds(100);  // no automatic frames now
    present_frame();                                    // at once, on this thread
    print_string("c", false);
    enable_auto_display();
    Runtime::current().host().sleep_milliseconds(40);
  });
  EXPECT_EQ(handed_over_at, 32) << "the housekeeping pass at 32 ms hands over";
  ASSERT_EQ(frames.size(), 3U);
  EXPECT_EQ(frames[0].row_one, "a");
  EXPECT_EQ(frames[0].at_ms, 32);
  EXPECT_EQ(frames[1].row_one, "ab");
  EXPECT_EQ(frames[1].at_ms, 132);
  EXPECT_EQ(frames[2].row_one, "abc") << "automatic again on the next pass";
  EXPECT_EQ(frames[2].at_ms, 160);
}

TEST_F(Presentation, FrameIsTheWholePageInPaletteColours) {
  Frame copy;
  sim.on_frame([&](const Frame& frame) { copy = frame; });
  sim.run([] {
    set_screen_mode(SCREEN_MODE_640X480_16);
    set_text_colors(14, 1);
    clear_screen();
    print_string("Hi", false);
    present_frame();
  });
  ASSERT_EQ(copy.width, 640);
  ASSERT_EQ(copy.height, 480);
  EXPECT_EQ(copy.pixels.front(), 0xFF0000AAU) << "blue background";
  const testing::ScreenText text = testing::read_frame(copy);
  EXPECT_EQ(text.trimmed_row(1), "Hi");
  EXPECT_EQ(text.at(1, 1).foreground, 14);
}

TEST_F(Presentation, StopWhileWaitingForHandoverEndsTheProgram) {
  // Housekeeping never answers while the clock stands still; the stop must
  // get through the handshake's own checkpoints.
  Script script;
  script.close_window();
  SimHost stopping(script);
  bool returned = false;
  const sim::RunResult result = stopping.run([&] {
    Runtime::current().request_stop();
    present_frame();
    returned = true;
  });
  EXPECT_EQ(result.outcome, sim::Outcome::EXITED);
  EXPECT_FALSE(returned);
}

}  // namespace
}  // namespace rt
