#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/frame.h"
#include "runtime/host.h"
#include "runtime/keyboard.h"

namespace rt::window {

// The message box that reports a failure, drawn by the window itself over the
// program's screen. It is laid out in the screen's own 8 x 16 text cells and
// palette colours, centred, so it looks like part of the text screen and reads
// back through the font like any other text.
//
// Keys answer it by the first letter of a button (Y, N, O), Enter or Space
// take the first button, and Esc answers a box whose only button is OK; a
// left click on a button answers with that button.
class FailureBox {
 public:
  // Captioned "Unhandled Error #" and the number, with "Line:" and the line,
  // the message and "Continue?"; answered Yes (true) or No (false).
  static FailureBox question(const Failure& failure);
  // Captioned "Critical Error", or "Critical Error #" and the number when
  // there is one, with the message; answered OK (true).
  static FailureBox notice(const Failure& failure);

  // Draws the box into the middle of the frame.
  void draw(Frame& frame) const;
  // The answer that a key stroke gives, if any.
  std::optional<bool> answer_for_key(const KeyStroke& stroke) const;
  // The answer that a click at pixel (x, y) of a frame of the given size gives.
  std::optional<bool> answer_for_click(int frame_width, int frame_height, int x, int y) const;

  const std::string& caption() const { return caption_; }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  struct Button {
    std::string label;
    bool answer = true;
  };
  // Where the box lies on a screen of given cells, all counted from 1.
  struct Layout {
    int top = 1;
    int left = 1;
    int width = 0;
    int height = 0;
    int buttons_row = 1;
    std::vector<int> button_columns;  // first cell of each button
  };

  FailureBox(std::string caption, std::vector<std::string> lines, std::vector<Button> buttons);
  Layout layout(int columns, int rows) const;
  int buttons_width() const;

  std::string caption_;
  std::vector<std::string> lines_;
  std::vector<Button> buttons_;
};

}  // namespace rt::window
