#pragma once

#include <string>

#include "runtime/truth.h"

// String operations on texts of single-byte characters. Only 'a' to 'z' are
// case-mapped and only byte 32 counts as a space: the program's texts are
// bytes, not characters of any locale.
namespace rt {

std::string upper_case_string(const std::string& text);
std::string trim_leading_spaces(const std::string& text);
std::string trim_trailing_spaces(const std::string& text);
// The 1-based position of the first occurrence of `word` in `text` at or after
// the 1-based position `start`, or 0 when there is none.
int find_substring(const std::string& text, const std::string& word, int start = 1);
// Same length and the same bytes: no case folding, trimming or merging of spaces.
Truth strings_equal(const std::string& a, const std::string& b);
Truth strings_differ(const std::string& a, const std::string& b);
std::string concatenate_strings(const std::string& first, const std::string& second);
// The first `length` bytes, with `length` clamped to 0 ... the text's length.
std::string left_of_string(const std::string& text, long length);
// A text of the one byte `code` (0 to 255).
std::string string_from_char_code(int code);
// A text of `count` spaces; a negative count gives the empty text.
std::string spaces_string(long count);
void assign_string(std::string& variable, const std::string& text);

}  // namespace rt
