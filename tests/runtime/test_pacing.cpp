// limit_rate on a clock that only the test moves: which sleeps a frame takes
// and where the grid goes.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/runtime.h"
#include "tests/support/fake_host.h"

namespace rt {
namespace {

constexpr double FRAMES_PER_SECOND = 30;

using testing::FakeHost;

struct PacingCase {
  const char* name;
  std::int64_t first_call_ms;  // the first call of the process
  std::int64_t second_call_ms;
  std::vector<int> sleeps;        // taken by the second call
  std::int64_t third_call_ms;     // after the second call returned, the clock is set here...
  std::vector<int> third_sleeps;  // ...and the third call takes these sleeps
};

void PrintTo(const PacingCase& c, std::ostream* out) { *out << c.name; }

class Pacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(Pacing, SleepsToTheGrid) {
  const PacingCase& c = GetParam();
  FakeHost host;
  Runtime runtime(host);
  host.now_ms = c.first_call_ms;
  runtime.limit_rate(FRAMES_PER_SECOND);
  EXPECT_TRUE(host.sleeps.empty()) << "the first call returns at once";

  host.now_ms = c.second_call_ms;
  runtime.limit_rate(FRAMES_PER_SECOND);
  EXPECT_EQ(host.sleeps, c.sleeps);

  host.sleeps.clear();
  host.now_ms = c.third_call_ms;
  runtime.limit_rate(FRAMES_PER_SECOND);
  EXPECT_EQ(host.sleeps, c.third_sleeps);
}

const PacingCase PACING_CASES[] = {
    // Grid 0, 33.3, 66.7: 28 ms left at 5 ms go in 9 ms steps and one of 1 ms.
    {"EarlyFrameSleepsInStepsToItsGridPoint", 0, 5, {9, 9, 9, 1}, 40, {9, 9, 8}},
    // 10 ms late on the grid point 33.3: no sleep, the grid is kept, so the
    // next frame (due at 66.7) follows sooner.
    {"SlightlyLateFrameKeepsTheGrid", 0, 43, {}, 50, {9, 7}},
    // More than 16 ms late: a new grid from 60, next point 93.3.
    {"LateFrameStartsNewGrid", 0, 60, {}, 70, {9, 9, 5}},
    // After a long wait the grid restarts rather than catching up.
    {"LongWaitStartsNewGrid", 0, 10'000, {}, 10'001, {9, 9, 9, 5}},
    // Less than 10 ms left: one sleep of what is left.
    {"LittleTimeLeftIsOneSleep", 0, 27, {6}, 34, {9, 9, 9, 5}},
    // Under a millisecond left still sleeps one.
    {"UnderOneMillisecondLeftSleepsOne", 0, 33, {1}, 34, {9, 9, 9, 5}},
};

std::string case_name(const ::testing::TestParamInfo<PacingCase>& c) { return c.param.name; }
INSTANTIATE_TEST_SUITE_P(ThreeCalls, Pacing, ::testing::ValuesIn(PACING_CASES), case_name);

TEST(Pacing, ScheduleAheadOfTheClockRestartsFromNow) {
  FakeHost host;
  Runtime runtime(host);
  host.now_ms = 100;
  runtime.limit_rate(FRAMES_PER_SECOND);  // grid at 100
  host.now_ms = 101;
  runtime.limit_rate(FRAMES_PER_SECOND);  // sleeps to 133, schedule 133.3
  host.now_ms = 50;                       // a clock that went back by more than a period
  host.sleeps.clear();
  runtime.limit_rate(FRAMES_PER_SECOND);
  EXPECT_TRUE(host.sleeps.empty());
}

TEST(Pacing, SteadyLoopKeepsThirtyFramesASecond) {
  // Frames that take no time at all, and frames that take a little: either
  // way one frame a period, the fractions of the period kept.
  for (const int work_ms : {0, 2, 20}) {
    FakeHost host;
    Runtime runtime(host);
    for (int frame = 0; frame < 301; ++frame) {
      runtime.limit_rate(FRAMES_PER_SECOND);
      host.now_ms += work_ms;
    }
    // 300 periods of 33.3 ms end at 10 s, give or take the last sleep's
    // rounding and the last frame's work.
    EXPECT_NEAR(static_cast<double>(host.now_ms - work_ms), 10'000.0, 1.0)
        << work_ms << " ms of work a frame";
  }
}

}  // namespace
}  // namespace rt
