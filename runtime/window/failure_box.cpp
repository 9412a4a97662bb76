/*
 * Lays out a failure message box in text cells, paints it into a frame and turns keys and clicks
 * into answers. draw() and answer_for_click() each compute the layout afresh from the frame size,
 * so clicks match the painted buttons only when both get the same size. The two factories are the
 * way to build a box, and both supply at least one button with a non-empty label, which the key
 * handling relies on.
 */
#include "runtime/window/failure_box.h"

#include <algorithm>
#include <cstddef>

#include "runtime/colours.h"
#include "runtime/font.h"
#include "runtime/key_codes.h"
#include "runtime/palette.h"

namespace rt::window {
namespace {

constexpr int CAPTION_TEXT = COLOUR_WHITE;
constexpr int CAPTION_BACKGROUND = COLOUR_BLUE;
constexpr int BODY_TEXT = COLOUR_BLACK;
constexpr int BODY_BACKGROUND = COLOUR_LIGHT_GREY;
constexpr int BUTTON_TEXT = COLOUR_BLACK;
constexpr int BUTTON_BACKGROUND = COLOUR_WHITE;

// Cells between the box's edge and its text, around a button's label and
// between two buttons.
constexpr int TEXT_INDENT = 2;
constexpr int BUTTON_PADDING = 2;
constexpr int BUTTON_GAP = 3;
// Caption, blank, the lines, blank, buttons, blank.
constexpr int ROWS_BESIDE_LINES = 5;

// A character key's code is its byte.
constexpr auto ENTER = static_cast<unsigned char>(KEY_CODE_ENTER);
constexpr auto ESCAPE = static_cast<unsigned char>(KEY_CODE_ESCAPE);
constexpr unsigned char SPACE = ' ';

// Number 0 stands for no number and leaves the caption bare; 53 gives " #53".
std::string number_suffix(int number) { return number == 0 ? "" : " #" + std::to_string(number); }

unsigned char upper(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// One cell of the text screen: the glyph in the foreground colour, every other
// pixel of the cell in the background colour. Cells outside the frame are cut.
void draw_cell(Frame& frame, int row, int column, unsigned char code, int foreground, int background) {
  const int left = (column - 1) * GLYPH_WIDTH;
  const int top = (row - 1) * GLYPH_HEIGHT;
  // A cell that would cross an edge is skipped whole, which also keeps the pixel writes below
  // inside the frame.
  if (left < 0 || top < 0 || left + GLYPH_WIDTH > frame.width || top + GLYPH_HEIGHT > frame.height) return;
  for (int y = 0; y < GLYPH_HEIGHT; ++y) {
    const std::uint8_t bits = glyph_row(code, y);
    std::uint32_t* out =
        &frame.pixels[static_cast<std::size_t>(top + y) * static_cast<std::size_t>(frame.width) +
                      static_cast<std::size_t>(left)];
    for (int x = 0; x < GLYPH_WIDTH; ++x) {
      // The highest bit is the leftmost pixel: x = 0 tests 0x80, x = 7 tests 0x01.
      const bool lit = (bits & (0x80 >> x)) != 0;
      out[x] = PALETTE[static_cast<std::size_t>(lit ? foreground : background)];
    }
  }
}

// `text` from `column` on, cut at `width` cells and filled up with spaces.
void draw_text(Frame& frame, int row, int column, int width, const std::string& text, int foreground,
               int background) {
  // Runs over the width, not the text, so that a short or empty text still paints its whole strip
  // in the background colour.
  for (int i = 0; i < width; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const unsigned char code = at < text.size() ? static_cast<unsigned char>(text[at]) : SPACE;
    draw_cell(frame, row, column + i, code, foreground, background);
  }
}

}  // namespace

FailureBox::FailureBox(std::string caption, std::vector<std::string> lines, std::vector<Button> buttons)
    : caption_(std::move(caption)), lines_(std::move(lines)), buttons_(std::move(buttons)) {}

FailureBox FailureBox::question(const Failure& failure) {
  // Yes stands first because Enter and Space take the first button.
  return FailureBox("Unhandled Error" + number_suffix(failure.number),
                    {"Line: " + std::to_string(failure.line), failure.message, "Continue?"},
                    {{"Yes", true}, {"No", false}});
}

FailureBox FailureBox::notice(const Failure& failure) {
  return FailureBox("Critical Error" + number_suffix(failure.number), {failure.message}, {{"OK", true}});
}

// Labels with padding on both sides, plus the gaps between them: "Yes" and "No" take 7 + 3 + 6 =
// 16 cells.
int FailureBox::buttons_width() const {
  int width = 0;
  for (const Button& button : buttons_) width += static_cast<int>(button.label.size()) + 2 * BUTTON_PADDING;
  return width + BUTTON_GAP * (static_cast<int>(buttons_.size()) - 1);
}

FailureBox::Layout FailureBox::layout(int columns, int rows) const {
  int widest = std::max(static_cast<int>(caption_.size()), buttons_width());
  for (const std::string& line : lines_) widest = std::max(widest, static_cast<int>(line.size()));
  Layout box;
  // A long message is cut rather than let the box leave the screen.
  box.width = std::min(widest + 2 * TEXT_INDENT, columns);
  box.height = static_cast<int>(lines_.size()) + ROWS_BESIDE_LINES;
  // The added 1 turns an offset into a cell counted from 1: a box 23 wide on 80 columns starts at
  // column 29. An odd leftover cell goes to the right.
  box.left = (columns - box.width) / 2 + 1;
  // A box taller than the screen starts at row 1, and draw_cell drops the rows below the frame.
  box.top = std::max(1, (rows - box.height) / 2 + 1);
  // The last row but one: a question of 3 lines is 8 rows high, so on 25 rows its top is 9 and its
  // buttons are on row 15.
  box.buttons_row = box.top + box.height - 2;
  // In that box 23 wide, the 16 cells of buttons begin 3 cells in, at columns 32 and 42. The
  // maximum keeps them from starting left of a box that is narrower than they are.
  int column = box.left + std::max(0, (box.width - buttons_width()) / 2);
  for (const Button& button : buttons_) {
    box.button_columns.push_back(column);
    column += static_cast<int>(button.label.size()) + 2 * BUTTON_PADDING + BUTTON_GAP;
  }
  return box;
}

void FailureBox::draw(Frame& frame) const {
  const Layout box = layout(frame.width / GLYPH_WIDTH, frame.height / GLYPH_HEIGHT);
  const std::string indent(TEXT_INDENT, ' ');
  draw_text(frame, box.top, box.left, box.width, indent + caption_, CAPTION_TEXT, CAPTION_BACKGROUND);
  for (int row = box.top + 1; row < box.top + box.height; ++row) {
    // On the blank row under the caption this is -1, which becomes a huge unsigned value and fails
    // the size test, so the row stays empty like those after the last line.
    const auto line = static_cast<std::size_t>(row - box.top - 2);
    const std::string text = line < lines_.size() ? indent + lines_[line] : std::string();
    draw_text(frame, row, box.left, box.width, text, BODY_TEXT, BODY_BACKGROUND);
  }
  const std::string padding(BUTTON_PADDING, ' ');
  // The buttons come after the body because the loop above has also filled their row.
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    std::string face = padding;
    face += buttons_[i].label;
    face += padding;
    draw_text(frame, box.buttons_row, box.button_columns[i], static_cast<int>(face.size()), face, BUTTON_TEXT,
              BUTTON_BACKGROUND);
  }
}

std::optional<bool> FailureBox::answer_for_key(const KeyStroke& stroke) const {
  // Only presses count, so the release that follows a press gives no second answer.
  if (!stroke.pressed || stroke.kind != KeyStroke::Kind::CHARACTER) return std::nullopt;
  const unsigned char c = upper(stroke.character);
  if (c == ENTER || c == SPACE) return buttons_.front().answer;
  // With two buttons Esc gives no answer, and the box still needs an explicit choice.
  if (c == ESCAPE && buttons_.size() == 1) return buttons_.front().answer;
  for (const Button& button : buttons_) {
    // Only the typed letter is put in upper case, so a label must begin with a capital; if two
    // labels shared a first letter, the earlier button would win.
    if (c == static_cast<unsigned char>(button.label.front())) return button.answer;
  }
  return std::nullopt;
}

std::optional<bool> FailureBox::answer_for_click(int frame_width, int frame_height, int x, int y) const {
  // Negative positions must be rejected before the division, which rounds towards zero: x = -3
  // would otherwise count as column 1.
  if (x < 0 || y < 0 || x >= frame_width || y >= frame_height) return std::nullopt;
  const Layout box = layout(frame_width / GLYPH_WIDTH, frame_height / GLYPH_HEIGHT);
  const int row = y / GLYPH_HEIGHT + 1;
  const int column = x / GLYPH_WIDTH + 1;
  if (row != box.buttons_row) return std::nullopt;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const int width = static_cast<int>(buttons_[i].label.size()) + 2 * BUTTON_PADDING;
    // The padding belongs to the button but the gap does not: for "Yes" at column 32, columns 32
    // to 38 answer and 39 to 41 do not.
    if (column >= box.button_columns[i] && column < box.button_columns[i] + width) return buttons_[i].answer;
  }
  return std::nullopt;
}

}  // namespace rt::window
