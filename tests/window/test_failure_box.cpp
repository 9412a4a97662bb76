// The failure boxes as the window draws them: read back through the font,
// and answered by the keys and clicks on the buttons where they are drawn.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/palette.h"
#include "runtime/window/failure_box.h"
#include "tests/support/golden_texts.h"
#include "tests/support/screen_reader.h"

namespace rt::window {
namespace {

// Each test draws a box into a frame in memory, turns the pixels back into text with read_frame
// and looks that text up with find_text, so no window is opened. The place found goes through x_of
// and y_of to become a pixel for answer_for_click, which keeps the tests free of the box's layout.
// Both answer methods give an optional bool: true for Yes or OK, false for No, and nullopt when
// the input answers nothing.
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

// The pixel count must equal width times height. The cast comes first so that the product is
// computed in std::size_t.
Frame black_frame() {
  Frame frame{WIDTH, HEIGHT, {}, {}};
  frame.pixels.assign(static_cast<std::size_t>(WIDTH) * HEIGHT, PALETTE[0]);
  return frame;
}

// Starts from a new frame on each call, so the text read back comes from this box alone.
testing::ScreenText drawn(const FailureBox& box) {
  Frame frame = black_frame();
  box.draw(frame);
  return testing::read_frame(frame);
}

using testing::find_text;
using testing::TextPlace;

// The middle pixel of the cell at (row, column).
int x_of(int column) { return (column - 1) * 8 + 4; }
// Rows and columns count from 1 and a cell is 8 x 16 pixels: row 1 gives y 8, row 30 gives 472,
// and column 80 gives x 636.
int y_of(int row) { return (row - 1) * 16 + 8; }

// Number, line and message, in that order; the question box must show them as "#9" and "Line: 57".
const Failure SUBSCRIPT{9, 57, "Subscript out of range"};

TEST(FailureBox, QuestionShowsCaptionLineMessageQuestionAndButtonsInOrder) {
  const testing::ScreenText screen = drawn(FailureBox::question(SUBSCRIPT));
  int previous_row = 0;
  for (const std::string text :
       {"Unhandled Error #9", "Line: 57", "Subscript out of range", "Continue?", "Yes"}) {
    const std::optional<TextPlace> place = find_text(screen, text);
    ASSERT_TRUE(place) << text << "\n" << screen.to_string();
    // Rows start at 1, so the first text passes against 0; each later one must stand strictly
    // lower than the one before.
    EXPECT_GT(place->row, previous_row) << text << "\n" << screen.to_string();
    previous_row = place->row;
  }
  EXPECT_EQ(find_text(screen, "No")->row, find_text(screen, "Yes")->row);
}

// The first case has a line but no number, the second a number but no line. A notice shows "Line:"
// for neither, and '#' in its caption row only when the number is not 0.
TEST(FailureBox, NoticeIsCaptionedWithOrWithoutNumber) {
  struct Case {
    Failure failure;
    const char* caption = nullptr;
  };
  const std::vector<Case> cases{
      {{0, 3, "The run-time cannot go on"}, golden::CRITICAL_CAPTION.c_str()},
      {{7, 0, golden::OUT_OF_MEMORY_MESSAGE}, golden::OUT_OF_MEMORY_CAPTION.c_str()}};
  for (const auto& c : cases) {
    const testing::ScreenText screen = drawn(FailureBox::notice(c.failure));
    const std::optional<TextPlace> caption = find_text(screen, c.caption);
    ASSERT_TRUE(caption) << c.caption << "\n" << screen.to_string();
    EXPECT_EQ(screen.row(caption->row).find('#') != std::string::npos, c.failure.number != 0)
        << screen.to_string();
    EXPECT_TRUE(find_text(screen, c.failure.message)) << screen.to_string();
    EXPECT_TRUE(find_text(screen, "OK")) << screen.to_string();
    EXPECT_FALSE(find_text(screen, "Line:")) << screen.to_string();
  }
}

TEST(FailureBox, ClickOnADrawnButtonGivesItsAnswerAndElsewhereNothing) {
  const FailureBox box = FailureBox::question(SUBSCRIPT);
  const testing::ScreenText screen = drawn(box);
  const TextPlace yes = *find_text(screen, "Yes");
  const TextPlace no = *find_text(screen, "No");
  // An empty optional equals neither true nor false, so these comparisons also tell an answer of
  // No from no answer.
  EXPECT_EQ(box.answer_for_click(WIDTH, HEIGHT, x_of(yes.column), y_of(yes.row)), true);
  EXPECT_EQ(box.answer_for_click(WIDTH, HEIGHT, x_of(no.column), y_of(no.row)), false);
  const TextPlace message = *find_text(screen, "Subscript");
  EXPECT_EQ(box.answer_for_click(WIDTH, HEIGHT, x_of(message.column), y_of(message.row)), std::nullopt);
  EXPECT_EQ(box.answer_for_click(WIDTH, HEIGHT, 0, 0), std::nullopt);
  // x is 650 here, past the right edge but on the buttons' row, so a matching row alone must not
  // count as a hit.
  EXPECT_EQ(box.answer_for_click(WIDTH, HEIGHT, WIDTH + 10, y_of(yes.row)), std::nullopt);
}

TEST(FailureBox, KeysAnswerByFirstLetterAndEnterOrSpaceTakeTheFirstButton) {
  const FailureBox question = FailureBox::question(SUBSCRIPT);
  const FailureBox notice = FailureBox::notice({0, 0, golden::OUT_OF_MEMORY_MESSAGE});
  // The cases hold references to the two boxes above, which therefore have to outlive the table.
  const struct {
    const FailureBox& box;
    KeyStroke stroke;
    std::optional<bool> answer;
  } cases[] = {
      {question, KeyStroke::press('y'), true},
      {question, KeyStroke::press('Y'), true},
      {question, KeyStroke::press('n'), false},
      {question, KeyStroke::press('N'), false},
      {question, KeyStroke::press(13), true},
      {question, KeyStroke::press(' '), true},
      {question, KeyStroke::press(27), std::nullopt},  // a Yes/No box has no way out but an answer
      {question, KeyStroke::press('o'), std::nullopt},
      {question, KeyStroke::release('n'), std::nullopt},
      {question, KeyStroke::press(NamedKey::F1), std::nullopt},
      {notice, KeyStroke::press(13), true},
      {notice, KeyStroke::press(27), true},
      {notice, KeyStroke::press('o'), true},
      {notice, KeyStroke::press('n'), std::nullopt},
  };
  for (const auto& c : cases) {
    // The character is printed as an int because Enter (13) and Escape (27) would not be readable
    // in a failure message.
    EXPECT_EQ(c.box.answer_for_key(c.stroke), c.answer)
        << c.box.caption() << " character " << int{c.stroke.character} << " pressed " << c.stroke.pressed;
  }
}

TEST(FailureBox, StaysOnTheScreenWithAMessageTooLongForIt) {
  const FailureBox box = FailureBox::notice({0, 0, std::string(200, 'x')});
  const testing::ScreenText screen = drawn(box);
  EXPECT_TRUE(find_text(screen, golden::CRITICAL_CAPTION)) << screen.to_string();
  // Of the 200 characters, 76 must appear as one unbroken run, which leaves 4 of the 80 columns
  // for the rest of the box.
  EXPECT_TRUE(find_text(screen, std::string(76, 'x'))) << screen.to_string();
  const TextPlace ok = *find_text(screen, "OK");
  EXPECT_EQ(box.answer_for_click(WIDTH, HEIGHT, x_of(ok.column), y_of(ok.row)), true);
}

TEST(FailureBox, FitsTheScreenBeforeTheProgramSetsItsMode) {
  constexpr int EARLY_HEIGHT = 400;
  Frame frame = black_frame();
  frame.height = EARLY_HEIGHT;
  // Height and buffer have to shrink together: 640 x 400 is 256000 pixels, which read_frame must
  // see as 400 / 16 = 25 rows.
  frame.pixels.resize(static_cast<std::size_t>(WIDTH) * EARLY_HEIGHT);
  FailureBox::question(SUBSCRIPT).draw(frame);
  const testing::ScreenText screen = testing::read_frame(frame);
  EXPECT_EQ(screen.rows, 25);
  EXPECT_TRUE(find_text(screen, "Continue?")) << screen.to_string();
}

}  // namespace
}  // namespace rt::window
