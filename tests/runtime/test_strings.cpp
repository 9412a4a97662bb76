/*
 * Checks the run-time's string functions byte by byte: upper-casing, trimming, searching,
 * comparing, cutting, joining and filling. Most tests walk a table of rows, call the function on
 * the row's inputs and compare the result with the row's expected value, so a new edge case
 * usually needs only a new row. Two tests chain the functions the way the command line uses them,
 * passing one result on as the next input. The tests share no state; the expected values hold the
 * rules that callers depend on, such as positions counted from 1, 0 for not found, truth as -1 and
 * lengths clamped instead of rejected.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "runtime/strings.h"
#include "runtime/truth.h"

namespace rt {
namespace {

using namespace std::string_literals;  // "..."s keeps embedded zero bytes

// Every byte 0 to 255 once, in order.
std::string all_bytes() {
  std::string text;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
  // never end.
  for (int code = 0; code < 256; ++code) text.push_back(static_cast<char>(code));
  return text;
}

// --- upper_case_string --------------------------------------------------

struct UpperCaseCase {
  const char* name;
  // A std::string and not a const char*, so that a row with a zero byte in the middle keeps its
  // full length.
  std::string text;
  std::string expected;
};

// The rows probe the borders of the range: the backquote (96) and the brace (123) sit just outside
// a (97) to z (122) and must stay as they are. Accented letters in the high half, such as byte
// 0xE9, must not be raised either, so a mapping that follows a locale would not do.
TEST(UpperCaseString, RaisesOnlyTheLettersAToZ) {
  const std::vector<UpperCaseCase> cases = {
      {"empty", "", ""},
      {"lower letters", "abcxyz", "ABCXYZ"},
      {"already upper", "GO NORTH", "GO NORTH"},
      {"mixed", "Go nOrth", "GO NORTH"},
      {"digits and punctuation", "a1!b2?z-_{}`@[", "A1!B2?Z-_{}`@["},
      {"bytes next to the letters", "`a z{", "`A Z{"},
      {"spaces kept", "  a  ", "  A  "},
      {"tab and zero byte kept", "a\tb\0c"s, "A\tB\0C"s},
      {"bytes 128 and up unchanged", "\x80\xe4\xe9\xff", "\x80\xe4\xe9\xff"},
      {"high bytes between letters", "a\xe0z", "A\xe0Z"},
  };
  // EXPECT lets the loop go on after a failing row, and the streamed name tells which row it was.
  for (const UpperCaseCase& c : cases) {
    EXPECT_EQ(upper_case_string(c.text), c.expected) << c.name;
  }
}

TEST(UpperCaseString, MapsOnlyTheBytesAToZ) {
  const std::string bytes = all_bytes();
  const std::string upper = upper_case_string(bytes);
  // ASSERT stops the test here on a wrong size, because the loop below indexes all 256 positions.
  ASSERT_EQ(upper.size(), 256U);
  for (int code = 0; code < 256; ++code) {
    // Capitals lie 32 below the small letters: 'a' is 97 and becomes 65, 'A'.
    const int expected = code >= 'a' && code <= 'z' ? code - 32 : code;
    // The cast to unsigned char is needed where char is signed: byte 200 would otherwise compare
    // as -56.
    EXPECT_EQ(static_cast<unsigned char>(upper[static_cast<std::size_t>(code)]), expected) << "byte " << code;
  }
}

// --- trim_leading_spaces, trim_trailing_spaces ---------------------------

struct TrimCase {
  const char* name;
  std::string text;
  // Both results start from the same untouched text; the two trims are not chained here.
  std::string leading_trimmed;
  std::string trailing_trimmed;
};

// Only byte 32 counts as a space. A tab, line break, zero byte or byte 160 ends the run, so "  \t
// N" loses its two leading spaces and keeps the one after the tab.
TEST(TrimSpaces, CutsRunsOfSpacesOnlyAtTheirEnd) {
  const std::vector<TrimCase> cases = {
      {"empty", "", "", ""},
      {"one space", " ", "", ""},
      {"spaces only", "     ", "", ""},
      {"no spaces", "NORTH", "NORTH", "NORTH"},
      {"leading", "   NORTH", "NORTH", "   NORTH"},
      {"trailing", "NORTH   ", "NORTH   ", "NORTH"},
      {"both", "  GO NORTH  ", "GO NORTH  ", "  GO NORTH"},
      {"inner spaces kept", "GO   NORTH", "GO   NORTH", "GO   NORTH"},
      {"tab is not a space", "\tN\t", "\tN\t", "\tN\t"},
      {"tab stops the run", "  \t N \t  ", "\t N \t  ", "  \t N \t"},
      {"newline and CR are not spaces", "\r\n N \n\r", "\r\n N \n\r", "\r\n N \n\r"},
      {"zero byte is not a space", " \0 "s, "\0 "s, " \0"s},
      {"byte 255 is not a space", " \xff ", "\xff ", " \xff"},
      {"byte 160 is not a space", "\xa0 N \xa0", "\xa0 N \xa0", "\xa0 N \xa0"},
  };
  for (const TrimCase& c : cases) {
    EXPECT_EQ(trim_leading_spaces(c.text), c.leading_trimmed) << c.name;
    EXPECT_EQ(trim_trailing_spaces(c.text), c.trailing_trimmed) << c.name;
  }
}

TEST(TrimSpaces, CommandNormalisationOrder) {
  // The command line is cleaned up in this order: capitals first, then the trailing spaces, then the leading
  // ones.
  const std::string typed = "  go north \t ";
  // Upper-casing gives "  GO NORTH \t ", the trailing trim drops the one space after the tab, and
  // the leading trim drops the first two. The tab shields the space before it, which therefore
  // stays.
  EXPECT_EQ(trim_leading_spaces(trim_trailing_spaces(upper_case_string(typed))), "GO NORTH \t");
  // The trailing trim already empties a text of spaces, so the leading trim must accept an empty
  // text.
  EXPECT_EQ(trim_leading_spaces(trim_trailing_spaces(upper_case_string("   "))), "");
}

// --- find_substring -------------------------------------------------------

struct FindCase {
  const char* name;
  std::string text;
  std::string word;
  // Counted from 1; anything lower searches from 1.
  int start;
  // Position counted from 1 in the whole text, not from start; 0 is free to mean not found.
  int expected;
};

// An occurrence counts only if it begins at or after start: "BC" begins at 2 in "ABCD", so a
// search from 3 gives 0. An empty word is found at start itself as long as start lies within the
// text, so "ABC" gives 3 for start 3 but 0 for start 4, and an empty text gives 0 even for start
// 1. The INT_MIN and INT_MAX rows guard the arithmetic on start against overflow.
TEST(FindSubstring, GivesTheFirstPlaceFromTheStartOrZero) {
  const std::vector<FindCase> cases = {
      {"at the start", "NORTH SOUTH", "NORTH", 1, 1},
      {"in the middle, 1-based", "NORTH SOUTH", "SOUTH", 1, 7},
      {"one byte", "ABC", "C", 1, 3},
      {"whole text", "EAST", "EAST", 1, 1},
      {"absent", "NORTH SOUTH", "WEST", 1, 0},
      {"word longer than text", "N", "NORTH", 1, 0},
      {"case matters", "NORTH", "north", 1, 0},
      {"partial match at end", "NORTH SOU", "SOUTH", 1, 0},
      {"first of several", "N N N", "N", 1, 1},
      {"empty text", "", "N", 1, 0},
      {"start on the occurrence", "N N N", "N", 3, 3},
      {"start past one occurrence", "N N N", "N", 2, 3},
      {"start past the last occurrence", "N N N", "N", 6, 0},
      {"start at the last byte", "ABC", "C", 3, 3},
      {"start past the text", "ABC", "C", 4, 0},
      {"start far past the text", "ABC", "A", INT_MAX, 0},
      {"start 0 searches from 1", "ABC", "A", 0, 1},
      {"negative start searches from 1", "ABC", "B", -5, 2},
      {"lowest start searches from 1", "ABC", "C", INT_MIN, 3},
      {"overlapping occurrences", "AAAA", "AA", 2, 2},
      {"occurrence straddling start", "ABCD", "BC", 3, 0},
      {"empty word found at start", "ABC", "", 1, 1},
      {"empty word at a later start", "ABC", "", 3, 3},
      {"empty word past the text", "ABC", "", 4, 0},
      {"empty word in empty text", "", "", 1, 0},
      {"zero byte inside", "A\0B"s, "\0B"s, 1, 2},
      {"high bytes", "x\xe9y", "\xe9", 1, 2},
  };
  for (const FindCase& c : cases) {
    EXPECT_EQ(find_substring(c.text, c.word, c.start), c.expected) << c.name;
  }
}

TEST(FindSubstring, StartDefaultsToOne) {
  EXPECT_EQ(find_substring("NORTH EAST", "EAST"), 7);
  EXPECT_EQ(find_substring("NORTH EAST", "WEST"), 0);
  EXPECT_EQ(find_substring("N", "N"), 1);
}

// --- strings_equal, strings_differ ----------------------------------------

struct CompareCase {
  const char* name;
  std::string a;
  std::string b;
  bool equal;
};

TEST(StringsEqualAndDiffer, CompareEveryByteBothWays) {
  const std::vector<CompareCase> cases = {
      {"both empty", "", "", true},
      {"same", "NORTH", "NORTH", true},
      {"empty and space", "", " ", false},
      {"case differs", "NORTH", "North", false},
      {"trailing space", "NORTH", "NORTH ", false},
      {"leading space", " NORTH", "NORTH", false},
      {"prefix", "GO N", "GO NORTH", false},
      {"two spaces not merged", "GO  NORTH", "GO NORTH", false},
      {"last byte differs", "ABC", "ABD", false},
      {"zero bytes count", "A\0B"s, "A\0B"s, true},
      {"zero byte vs nothing", "A\0"s, "A", false},
      {"high bytes", "\xe9", "\xe9", true},
      {"high vs other high", "\xe9", "\xc9", false},
  };
  for (const CompareCase& c : cases) {
    const Truth expected = c.equal ? TRUE_VALUE : FALSE_VALUE;
    const Truth converse = c.equal ? FALSE_VALUE : TRUE_VALUE;
    EXPECT_EQ(strings_equal(c.a, c.b), expected) << c.name;
    // The swapped calls catch a comparison that stops at the end of one operand, which would take
    // "GO N" for equal to "GO NORTH" in one order only.
    EXPECT_EQ(strings_equal(c.b, c.a), expected) << c.name << " (swapped)";
    EXPECT_EQ(strings_differ(c.a, c.b), converse) << c.name;
    EXPECT_EQ(strings_differ(c.b, c.a), converse) << c.name << " (swapped)";
  }
}

TEST(StringsEqualAndDiffer, TruthValuesCombineBitwise) {
  // A command group combines the results of its words with |.
  const Truth any = strings_equal("N", "NORTH") | strings_equal("N", "N");
  // Truth is -1, with all bits set, so 0 | -1 stays -1 and the bitwise operators work as logical
  // ones.
  EXPECT_EQ(any, -1);
  EXPECT_EQ(strings_equal("N", "S") | strings_equal("N", "E"), 0);
  EXPECT_EQ(strings_equal("", "") & strings_differ("A", "B"), -1);
}

// --- left_of_string, concatenate_strings, string_from_char_code ----------

struct LeftCase {
  const char* name;
  std::string text;
  // Signed, because a backspace on an empty text asks for -1 bytes; negative lengths count as 0
  // and those beyond the text as its size.
  long length;
  std::string expected;
};

TEST(LeftOfString, TakesTheFirstBytesClampedToTheText) {
  const std::vector<LeftCase> cases = {
      {"some bytes", "NORTH", 3, "NOR"},
      {"all bytes", "NORTH", 5, "NORTH"},
      {"one less (backspace)", "NORTH", 4, "NORT"},
      {"zero", "NORTH", 0, ""},
      {"too long is clamped", "NORTH", 6, "NORTH"},
      {"far too long is clamped", "NORTH", LONG_MAX, "NORTH"},
      {"negative is clamped", "NORTH", -1, ""},
      {"most negative is clamped", "NORTH", LONG_MIN, ""},
      {"empty text, backspace", "", -1, ""},
      {"empty text, zero", "", 0, ""},
      {"empty text, positive", "", 3, ""},
      {"trailing space kept", "GO ", 3, "GO "},
      {"zero byte kept", "A\0B"s, 2, "A\0"s},
  };
  for (const LeftCase& c : cases) {
    EXPECT_EQ(left_of_string(c.text, c.length), c.expected) << c.name;
  }
}

struct ConcatenateCase {
  const char* name;
  std::string first;
  std::string second;
  std::string expected;
};

// The last row joins two zero bytes at the seam and expects four bytes, which a join that stops at
// a terminator would cut short.
TEST(ConcatenateStrings, JoinsEveryByteOfBoth) {
  const std::vector<ConcatenateCase> cases = {
      {"both empty", "", "", ""},
      {"first empty", "", "N", "N"},
      {"second empty", "GO", "", "GO"},
      {"one character", "GO", " ", "GO "},
      {"words", "GO ", "NORTH", "GO NORTH"},
      {"zero bytes kept", "A\0"s, "\0B"s, "A\0\0B"s},
  };
  for (const ConcatenateCase& c : cases) {
    EXPECT_EQ(concatenate_strings(c.first, c.second), c.expected) << c.name;
  }
}

struct CharCodeCase {
  int code;
  std::string expected;
};

TEST(StringFromCharCode, GivesTheByteOfTheCode) {
  const std::vector<CharCodeCase> cases = {
      {32, " "},  {65, "A"}, {90, "Z"},     {97, "a"},     {122, "z"},
      {0, "\0"s}, {9, "\t"}, {127, "\x7f"}, {128, "\x80"}, {255, "\xff"},
  };
  for (const CharCodeCase& c : cases) {
    EXPECT_EQ(string_from_char_code(c.code), c.expected) << "code " << c.code;
  }
}

TEST(StringFromCharCode, EveryByteIsOneByteLong) {
  for (int code = 0; code < 256; ++code) {
    const std::string text = string_from_char_code(code);
    // The size check matters most for code 0: an empty result would also read as 0 at text[0] and
    // pass the check below.
    ASSERT_EQ(text.size(), 1U) << "code " << code;
    EXPECT_EQ(static_cast<unsigned char>(text[0]), code);
  }
}

TEST(CommandEditorStrings, TypingAndBackspace) {
  // The command editor: a key appends its byte and the text goes through upper-casing;
  // backspace drops the last byte; backspace on an empty text keeps it empty.
  std::string typed;
  // The whole text is upper-cased again after each key, growing as "G", "GO", "GO ", "GO N";
  // capitals already there pass through unchanged.
  for (const int key : {103, 111, 32, 78}) {  // "g", "o", " ", "N"
    typed = upper_case_string(concatenate_strings(typed, string_from_char_code(key)));
  }
  EXPECT_EQ(typed, "GO N");
  // The cast comes before the subtraction so that an empty text yields -1 and not a wrapped
  // unsigned size.
  typed = left_of_string(typed, static_cast<long>(typed.size()) - 1);
  EXPECT_EQ(typed, "GO ");
  // Three of the five backspaces empty "GO "; the other two ask for length -1 and must leave the
  // text empty.
  for (int i = 0; i < 5; ++i) typed = left_of_string(typed, static_cast<long>(typed.size()) - 1);
  EXPECT_EQ(typed, "");
}

// --- spaces_string, assign_string -----------------------------------------

struct SpacesCase {
  long count;
  std::string expected;
};

TEST(SpacesString, GivesThatManySpacesAndNoneBelowOne) {
  const std::vector<SpacesCase> cases = {
      {0, ""}, {1, " "}, {3, "   "}, {-1, ""}, {LONG_MIN, ""},
  };
  for (const SpacesCase& c : cases) {
    EXPECT_EQ(spaces_string(c.count), c.expected) << "count " << c.count;
  }
}

TEST(SpacesString, ThirtyEightSpacesForTheTurnScreen) {
  const std::string spaces = spaces_string(38);
  EXPECT_EQ(spaces.size(), 38U);
  // The size alone would not show what the bytes are; npos means that no byte other than a space
  // was found.
  EXPECT_EQ(spaces.find_first_not_of(' '), std::string::npos);
}

struct AssignCase {
  const char* name;
  std::string before;
  std::string text;
};

TEST(AssignString, ReplacesTheWholeValue) {
  const std::vector<AssignCase> cases = {
      {"empty over empty", "", ""},     {"text over empty", "", "NORTH"},
      {"empty over text", "NORTH", ""}, {"shorter over longer", "NORTH", "N"},
      {"bytes kept", "x", "\0\xff "s},
  };
  // The new text doubles as the expected value, so nothing of the old one may remain: "N" over
  // "NORTH" must give "N".
  for (const AssignCase& c : cases) {
    std::string variable = c.before;
    assign_string(variable, c.text);
    EXPECT_EQ(variable, c.text) << c.name;
  }
}

TEST(AssignString, HoldsACopy) {
  std::string source = "NORTH";
  std::string variable;
  assign_string(variable, source);
  // Changing the source afterwards shows whether the variable shares its bytes: a view would now
  // read "SORTH".
  source[0] = 'S';
  EXPECT_EQ(variable, "NORTH");
  // Target and source are one object here, so clearing the target before copying would lose the
  // value.
  assign_string(variable, variable);  // assigning a variable to itself keeps it
  EXPECT_EQ(variable, "NORTH");
}

}  // namespace
}  // namespace rt
