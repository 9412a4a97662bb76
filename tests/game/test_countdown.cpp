// The countdown's text, from the time left as the editor computes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/command_editor.h"

namespace game {
namespace {

struct CountdownCase {
  double time_left;  // seconds, as a clock difference would give them
  std::string expected;
};

void expect_countdowns(const std::vector<CountdownCase>& cases) {
  for (const CountdownCase& c : cases) {
    const std::string text = countdown_text(static_cast<long double>(c.time_left));
    EXPECT_EQ(text, c.expected) << "time_left " << c.time_left;
  }
}

TEST(CountdownText, WholeMinutesAndTheSecondsBeyondThem) {
  expect_countdowns({
      {600.000, "  10: 0.000"},
      {599.984, "   9:59.984"},
      {540.000, "   9: 0.000"},
      {539.999, "   8:59.999"},
      {65.432, "   1: 5.432"},
      {60.000, "   1: 0.000"},
      {59.700, "   0:59.700"},
      {9.500, "   0: 9.500"},
      {0.250, "   0: 0.250"},
      {0.050, "   0: 0.050"},
      {0.001, "   0: 0.001"},
  });
}

TEST(CountdownText, AMillisecondBeforeAMinuteAndPastMidnight) {
  expect_countdowns({
      {59.999, "   0:59.999"},  // one millisecond before a whole minute
      {0.021, "   0: 0.021"},   // a last countdown before the time-up frame
      {300.5, "   5: 0.500"},
      {86700.0, " %1445: 0.000"},  // past local midnight: four-digit minutes behind '%'
      {86999.999, " %1449:59.999"},
  });
}

TEST(CountdownText, SixteenMillisecondsAfterAClockReading) {
  // A deadline and a reading as the clock gives them (whole milliseconds as doubles).
  const double reading = 43'210.123;
  const double deadline = reading + 600.0;
  const long double time_left =
      static_cast<long double>(deadline) - static_cast<long double>(reading + 0.016);
  EXPECT_EQ(countdown_text(time_left), "   9:59.984");
}

}  // namespace
}  // namespace game
