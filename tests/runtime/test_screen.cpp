// The printing model: where text lands, when rows break and scroll, and what
// the pixels show, read back through the font.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "runtime/frame_builder.h"
#include "runtime/screen.h"
#include "tests/support/screen_reader.h"

namespace rt {
namespace {

constexpr int COLUMNS = 80;
constexpr int ROWS = 30;

// The count must not be negative, as the cast would turn it into a huge length.
std::string repeat(char c, int count) { return std::string(static_cast<std::size_t>(count), c); }

// The steps run on a fresh screen with the cursor at row 1, column 1; the other fields are the
// state expected afterwards. Rows and columns count from 1.
struct PrintCase {
  const char* name;
  std::function<void(Screen&)> steps;
  int row;
  int column;
  // True when a row has been filled to column 80 and the break is still to come: the cursor stays
  // in column 80 until more text or a line end arrives.
  bool wrap_pending;
  std::map<int, std::string> rows;  // trimmed texts of the rows that matter
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PrintCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const PrintCase& c, std::ostream* out) { *out << c.name; }

class PrintingModel : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintingModel, PutsTextAndCursorWhereExpected) {
  const PrintCase& c = GetParam();
  Screen screen;
  // A new screen has 25 rows, so the cases that use rows 29 and 30 depend on this call.
  screen.set_mode(COLUMNS, ROWS);
  c.steps(screen);
  const testing::ScreenText text = testing::read_page(screen.displayed());
  EXPECT_EQ(screen.cursor_row(), c.row) << text.to_string();
  EXPECT_EQ(screen.cursor_column(), c.column) << text.to_string();
  EXPECT_EQ(screen.wrap_pending(), c.wrap_pending);
  // A row that is not listed is not checked. Trailing blanks are trimmed, which is why a printed
  // "> " is expected as ">".
  for (const auto& [row, expected] : c.rows)
    EXPECT_EQ(text.trimmed_row(row), expected) << "row " << row << "\n" << text.to_string();
}

// Prints `text` as a line the way programs do: the fit check, the text, then
// an empty text that ends the line.
void line(Screen& s, const std::string& text) {
  // The check has to come before the text, while the cursor still shows how much room the row has.
  // It does nothing in column 1 or with a wrap pending, so a text of 100 characters simply runs on
  // from row 1 to row 2.
  s.break_line_if_no_room(text);
  s.print(text, false);
  // If the text just filled the row, this turns the pending wrap into the line end, so the row is
  // broken once and not twice.
  s.print("", true);
}

// Fills rows 1 to 29 with their own numbers, so that a scroll shows.
void number_rows(Screen& s) {
  for (int row = 1; row <= 29; ++row) {
    s.locate(row, 1);
    // Printed without a line end, as one on row 29 would already scroll the rows. Row 30 is left
    // to the caller.
    s.print("row " + std::to_string(row), false);
  }
}

const PrintCase PRINT_CASES[] = {
    {"TextWithoutLineEndLeavesCursorBehindIt",
     [](Screen& s) { s.print("> ", false); },
     1,
     3,
     false,
     {{1, ">"}}},
    {"LineEndMovesToNextRow", [](Screen& s) { s.print("abc", true); }, 2, 1, false, {{1, "abc"}}},
    {"EightyCharactersLeaveWrapPending",
     [](Screen& s) { s.print(repeat('a', 80), false); },
     1,
     80,
     true,
     {{1, repeat('a', 80)}, {2, ""}}},
    {"EightyCharacterLineBreaksOnce",
     [](Screen& s) {
       // The 80 characters leave a wrap pending, and the line end inside line() uses it up. The
       // "b" therefore lands on row 2; a second break would put it on row 3.
       line(s, repeat('a', 80));
       s.print("b", false);
     },
     2,
     2,
     false,
     {{1, repeat('a', 80)}, {2, "b"}}},
    {"EightyCharactersWithLineEndBreakOnce",
     [](Screen& s) { s.print(repeat('a', 80), true); },
     2,
     1,
     false,
     {{2, ""}}},
    {"PendingWrapBecomesLineEndBeforeText",
     [](Screen& s) {
       s.print(repeat('a', 80), false);
       // The pending wrap is carried out first, so "b" goes to row 2, column 1, and the cursor
       // ends in column 2.
       s.print("b", false);
     },
     2,
     2,
     false,
     {{2, "b"}}},
    {"EmptyTextWithoutLineEndKeepsWrapPending",
     [](Screen& s) {
       s.print(repeat('a', 80), false);
       // An empty text without a line end has nothing to place, so the wrap stays pending.
       s.print("", false);
     },
     1,
     80,
     true,
     {}},
    {"EmptyTextWithLineEndOnPlainRowEndsLine",
     [](Screen& s) {
       s.print("ab", false);
       s.print("", true);
     },
     2,
     1,
     false,
     {}},
    {"LongTextContinuesOnNextRow",
     [](Screen& s) { s.print(repeat('x', 81), false); },
     2,
     2,
     false,
     {{1, repeat('x', 80)}, {2, "x"}}},
    {"TextThatDoesNotFitStartsNewRow",
     [](Screen& s) {
       s.print("> ", false);
       // After "> " the cursor is in column 3 with 78 columns left. 79 characters do not fit, so
       // they start on row 2, and the line end moves on to row 3.
       line(s, repeat('w', 79));
     },
     3,
     1,
     false,
     {{1, ">"}, {2, repeat('w', 79)}}},
    {"TextThatFitsExactlyStaysOnRow",
     [](Screen& s) {
       s.print("> ", false);
       // One character less than in the case above: 2 + 78 fills the row exactly, and the line end
       // moves to row 2.
       line(s, repeat('w', 78));
     },
     2,
     1,
     false,
     {{1, "> " + repeat('w', 78)}}},
    {"FitCheckNeverActsInColumnOne",
     [](Screen& s) { line(s, repeat('z', 100)); },
     3,
     1,
     false,
     {{1, repeat('z', 80)}, {2, repeat('z', 20)}}},
    {"FitCheckNeverActsOnPendingWrap",
     [](Screen& s) {
       s.print(repeat('a', 80), false);
       // No room is left for "bb", yet the cursor must not move: the pending wrap already stands
       // for the break and is left for the next print.
       s.break_line_if_no_room("bb");
     },
     1,
     80,
     true,
     {}},
    {"LocateClearsPendingWrap",
     [](Screen& s) {
       s.print(repeat('a', 80), false);
       // Moving the cursor drops the wrap, so "q" appears at exactly row 5, column 10, with no
       // break before it.
       s.locate(5, 10);
       s.print("q", false);
     },
     5,
     11,
     false,
     {{2, ""}, {5, repeat(' ', 9) + "q"}}},
    {"LineEndOnLastScrollingRowScrollsRegion",
     [](Screen& s) {
       number_rows(s);
       s.locate(30, 1);
       s.print("thirty", false);
       s.locate(29, 1);
       // Row 29 is the last of the default scroll region. The line end moves rows 2 to 29 up by
       // one, blanks row 29 and keeps the cursor there, while row 30 lies outside the region and
       // keeps its text.
       s.print("", true);
     },
     29,
     1,
     false,
     {{1, "row 2"}, {28, "row 29"}, {29, ""}, {30, "thirty"}}},
    {"ClearPutsCursorHome",
     [](Screen& s) {
       s.print("abc", true);
       s.clear();
     },
     1,
     1,
     false,
     {{1, ""}}},
    {"OneRowRegionOnLastRowBlanksOnlyThatRow",
     [](Screen& s) {
       number_rows(s);
       s.locate(30, 1);
       s.print("old", false);
       s.set_scroll_region(30, 30);
       s.locate(30, 1);
       // A region of one row has nothing to move up, so the line end just blanks "old" and leaves
       // the cursor on row 30. "Press" then ends with the cursor in column 6.
       s.print("", true);
       s.print("Press", false);
     },
     30,
     6,
     false,
     {{1, "row 1"}, {29, "row 29"}, {30, "Press"}}},
};

// GoogleTest builds test names from these, so each case name must be unique and hold just letters,
// digits and underscores.
std::string case_name(const ::testing::TestParamInfo<PrintCase>& c) { return c.param.name; }
INSTANTIATE_TEST_SUITE_P(PrintAndLineEnds, PrintingModel, ::testing::ValuesIn(PRINT_CASES), case_name);

TEST(ScreenPixels, CharactersTakeCurrentColoursAndSpacesPaintBackground) {
  Screen screen;
  screen.set_mode(COLUMNS, ROWS);
  // Set before the clear, because a clear fills the page with the background colour current at
  // that moment.
  screen.set_colours(2, 1);
  screen.clear();
  screen.print("A B", false);
  const testing::ScreenText text = testing::read_page(screen.displayed());
  EXPECT_EQ(text.at(1, 1).character, 'A');
  EXPECT_EQ(text.at(1, 1).foreground, 2);
  EXPECT_EQ(text.at(1, 1).background, 1);
  EXPECT_EQ(text.at(1, 2).character, ' ');
  EXPECT_EQ(text.at(1, 2).background, 1);
  EXPECT_TRUE(text.row_in_colours(2, 2, 1)) << "a clear fills with the background colour";
}

TEST(ScreenPixels, EveryPrintableByteReadsBackAsItself) {
  Screen screen;
  screen.set_mode(COLUMNS, ROWS);
  std::string all;
  // Codes 33 to 126 make 94 characters, so the text fills row 1 and leaves 14 for row 2, which is
  // why two rows are joined below.
  for (int c = 33; c < 127; ++c) all += static_cast<char>(c);
  screen.print(all, false);
  const testing::ScreenText text = testing::read_page(screen.displayed());
  EXPECT_EQ(text.row(1) + text.trimmed_row(2), all);
}

TEST(ScreenPages, CopyCreatesPageAndCopiesOnlyPixels) {
  Screen screen;
  screen.set_mode(COLUMNS, ROWS);
  screen.print("saved", false);
  EXPECT_FALSE(screen.has_page(1));
  screen.copy_page(0, 1);
  ASSERT_TRUE(screen.has_page(1));
  screen.clear();
  screen.set_colours(4, 0);
  screen.print("typed", false);
  screen.copy_page(1, 0);
  const testing::ScreenText text = testing::read_page(screen.displayed());
  EXPECT_EQ(text.trimmed_row(1), "saved");
  // "saved" was printed before the colours were changed, and the copy brings its pixels back in
  // their old colour.
  EXPECT_EQ(text.at(1, 1).foreground, 7);
  EXPECT_EQ(screen.cursor_column(), 6) << "the cursor is not a page's to copy";
  EXPECT_EQ(screen.foreground(), 4) << "nor are the colours";
}

TEST(ScreenPages, CopyBackAfterEitherPageWasDrawnOnRestoresTheSource) {
  Screen screen;
  screen.set_mode(COLUMNS, ROWS);
  screen.print("first", false);
  screen.copy_page(0, 1);
  for (int frame = 0; frame < 3; ++frame) {  // the command editor's restore, draw, restore
    screen.copy_page(1, 0);
    EXPECT_EQ(testing::read_page(screen.displayed()).trimmed_row(1), "first") << "frame " << frame;
    // Changes page 0 after the restore, so the next round passes only if the copy is really made
    // again, although page 1 has not changed.
    screen.clear();  // drawn on the target
  }
  // Page 0 was just cleared, so this puts a blank page into page 1. The copy after "second" must
  // replace it; if that one were skipped as a repeat, the last check would read an empty row.
  screen.copy_page(0, 1);
  screen.locate(1, 1);
  screen.print("second", false);
  screen.copy_page(0, 1);  // the source drawn on: copied again
  screen.clear();
  screen.copy_page(1, 0);
  EXPECT_EQ(testing::read_page(screen.displayed()).trimmed_row(1), "second");
}

// Reserved before the threads start, the frame's storage never moves: not
// for the first frame, nor when a new screen mode makes the page larger.
TEST(FrameBuilder, ReservedForTheLargestPageItNeverReallocates) {
  FrameBuilder builder;
  builder.reserve_largest();
  ASSERT_GE(builder.frame().pixels.capacity(), LARGEST_FRAME_PIXELS);
  // Comparing this address later shows whether the vector was reallocated, as a reallocation would
  // move its data.
  const std::uint32_t* storage = builder.frame().pixels.data();
  Screen screen;  // 80 x 25 cells
  EXPECT_EQ(builder.build(screen.displayed()).pixels.data(), storage);
  screen.set_mode(LARGEST_PAGE_COLUMNS, LARGEST_PAGE_ROWS);
  screen.print("a", true);
  // Must be a reference: a copied frame would have storage of its own and the address check would
  // fail.
  const Frame& largest = builder.build(screen.displayed());
  EXPECT_EQ(largest.pixels.data(), storage);
  EXPECT_EQ(largest.pixels.size(), LARGEST_FRAME_PIXELS);
}

// One random drawing step: moving the cursor, colours, printing, copying
// pages, clearing, and now and then a new screen mode.
void random_step(std::mt19937& random, Screen& screen, bool with_modes) {
  // Without modes the remainder stops at 4, so the last case cannot be reached.
  switch (random() % (with_modes ? 6 : 5)) {
    case 0:
      // The row limit is asked of the screen because a mode change switches between 25 and 30
      // rows; the columns stay at 80.
      screen.locate(1 + static_cast<int>(random() % screen.rows()), 1 + static_cast<int>(random() % COLUMNS));
      break;
    case 1:
      screen.set_colours(static_cast<int>(random() % 16), static_cast<int>(random() % 16));
      break;
    case 2:
      // Zero to 119 copies of one character, so the text may be empty, or long enough to wrap and,
      // low on the page, to scroll.
      screen.print(std::string(random() % 120, static_cast<char>(33 + random() % 90)), random() % 2 == 0);
      break;
    case 3:
      // Source and target may be the same page, and page 1 may be asked for before anything was
      // copied to it.
      screen.copy_page(static_cast<int>(random() % 2), static_cast<int>(random() % 2));
      break;
    case 4:
      screen.clear();
      break;
    case 5:
      // Taken about once in eight, so roughly one step in 48 changes the mode. Even a mode of the
      // same size makes a new page.
      if (random() % 8 == 0) screen.set_mode(COLUMNS, random() % 2 == 0 ? ROWS : 25);
      break;
  }
}

bool rows_equal(const Frame& a, const Frame& b, std::size_t row) {
  // Both frames must have the same size, since the offsets come from the first and the second is
  // read without a bounds check.
  const std::size_t n = a.pixels_per_text_row();
  return std::equal(a.pixels.begin() + static_cast<std::ptrdiff_t>(row * n),
                    a.pixels.begin() + static_cast<std::ptrdiff_t>((row + 1) * n),
                    b.pixels.begin() + static_cast<std::ptrdiff_t>(row * n));
}

TEST(FrameBuilder, FramesBuiltFromChangesMatchFramesBuiltWhole) {
  // Random drawing, copying and scrolling, with a frame after each step: the
  // frame built from what changed must equal one built from every pixel.
  std::mt19937 random(20261031);
  Screen screen;
  screen.set_mode(COLUMNS, ROWS);
  FrameBuilder builder;
  Frame whole;
  for (int step = 0; step < 400; ++step) {
    random_step(random, screen, false);
    build_frame(screen.displayed(), whole);
    ASSERT_EQ(builder.build(screen.displayed()).pixels, whole.pixels) << "step " << step;
    ASSERT_TRUE(builder.shows(screen.displayed()));
  }
  screen.set_mode(COLUMNS, ROWS);  // a new page of the same size
  // The new page has the old one's size, so the builder must go by which page it is and not by its
  // dimensions.
  EXPECT_FALSE(builder.shows(screen.displayed()));
  build_frame(screen.displayed(), whole);
  EXPECT_EQ(builder.build(screen.displayed()).pixels, whole.pixels);
}

TEST(FrameBuilder, RowStampsChangeExactlyWhenTheRowsPixelsChangeOnOnePage) {
  std::mt19937 random(7001);
  Screen screen;
  FrameBuilder builder;
  // A copy, because build returns the builder's own frame, which the next build changes.
  Frame previous = builder.build(screen.displayed());
  std::uint64_t previous_page = screen.displayed().id();
  int unchanged_rows = 0;
  int changed_rows = 0;
  for (int step = 0; step < 400; ++step) {
    random_step(random, screen, true);
    const Frame& frame = builder.build(screen.displayed());
    ASSERT_EQ(frame.row_stamps.size(), static_cast<std::size_t>(screen.rows())) << "step " << step;
    // A new screen mode is a new page, whose rows all get new stamps.
    const bool same_page = screen.displayed().id() == previous_page;
    previous_page = screen.displayed().id();
    if (same_page) {
      for (std::size_t row = 0; row < frame.row_stamps.size(); ++row) {
        const bool same = rows_equal(frame, previous, row);
        // Checked in both directions: a changed row must get a new stamp, and a row painted over
        // with the same pixels must keep its old one.
        ASSERT_EQ(frame.row_stamps[row] == previous.row_stamps[row], same)
            << "step " << step << ", row " << row;
        (same ? unchanged_rows : changed_rows) += 1;
      }
    }
    // Also done after a mode change, so that the next step compares with the new page and not with
    // one of another size.
    previous = frame;
  }
  // Both kinds were seen, so that the check above meant something.
  EXPECT_GT(unchanged_rows, 1000);
  EXPECT_GT(changed_rows, 100);
}

TEST(FrameBuilder, FramesBuiltIntoOlderFramesMatchFramesBuiltWhole) {
  // As a mailbox of three buffers uses it: each frame is built into the
  // oldest of three, which lacks the rows that changed in the two frames
  // since; across screen modes as well.
  std::mt19937 random(1031);
  Screen screen;
  FrameBuilder builder;
  std::array<Frame, 3> buffers;
  Frame whole;
  for (int step = 0; step < 600; ++step) {
    random_step(random, screen, true);
    // Step 7, for example, builds into buffer 1, last written at step 4, so the rows changed in
    // steps 5 and 6 must be brought in along with those of step 7.
    Frame& frame = buffers[static_cast<std::size_t>(step) % buffers.size()];
    builder.build_into(screen.displayed(), frame);
    build_frame(screen.displayed(), whole);
    ASSERT_EQ(frame.width, whole.width) << "step " << step;
    ASSERT_EQ(frame.height, whole.height) << "step " << step;
    ASSERT_EQ(frame.pixels, whole.pixels) << "step " << step;
    ASSERT_TRUE(builder.shows(screen.displayed()));
  }
  EXPECT_TRUE(builder.frame().pixels.empty()) << "the builder kept a frame of its own";
}

TEST(ScreenModes, StartsAsEightyByTwentyFiveAndModeMakesThirtyRows) {
  Screen screen;
  EXPECT_EQ(screen.displayed().width(), 640);
  EXPECT_EQ(screen.displayed().height(), 400);
  screen.set_mode(COLUMNS, ROWS);
  EXPECT_EQ(screen.displayed().height(), 480);
  EXPECT_EQ(screen.scroll_top(), 1);
  // The last of the 30 rows is outside the scroll region, so text there stays while the rows above
  // it scroll.
  EXPECT_EQ(screen.scroll_bottom(), 29);
}

}  // namespace
}  // namespace rt
