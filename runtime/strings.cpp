#include "runtime/strings.h"

#include <algorithm>
#include <cstddef>

namespace rt {

namespace {

constexpr char SPACE = ' ';  // byte 32, the only byte that trimming removes

}  // namespace

std::string upper_case_string(const std::string& text) {
  std::string result = text;
  for (char& byte : result) {
    if (byte >= 'a' && byte <= 'z') {
      byte = static_cast<char>(byte - 'a' + 'A');
    }
  }
  return result;
}

std::string trim_leading_spaces(const std::string& text) {
  const std::size_t first = text.find_first_not_of(SPACE);
  if (first == std::string::npos) {
    return {};
  }
  return text.substr(first);
}

std::string trim_trailing_spaces(const std::string& text) {
  const std::size_t last = text.find_last_not_of(SPACE);
  if (last == std::string::npos) {
    return {};
  }
  return text.substr(0, last + 1);
}

int find_substring(const std::string& text, const std::string& word, int start) {
  // Positions are 1 ... length of the text; a start before the first position
  // searches from the first, a start past the last finds nothing. An empty
  // word occurs at every position of the text, so it is found at `start`.
  const long first = std::max(1L, static_cast<long>(start));
  if (text.empty() || first > static_cast<long>(text.size())) {
    return 0;
  }
  const std::size_t found = text.find(word, static_cast<std::size_t>(first - 1));
  if (found == std::string::npos) {
    return 0;
  }
  return static_cast<int>(found + 1);
}

Truth strings_equal(const std::string& a, const std::string& b) { return truth(a == b); }

Truth strings_differ(const std::string& a, const std::string& b) { return truth(a != b); }

std::string concatenate_strings(const std::string& first, const std::string& second) {
  std::string result;
  result.reserve(first.size() + second.size());
  result += first;
  result += second;
  return result;
}

std::string left_of_string(const std::string& text, long length) {
  if (length <= 0) {
    return {};
  }
  const auto count = std::min(static_cast<std::size_t>(length), text.size());
  return text.substr(0, count);
}

std::string string_from_char_code(int code) {
  // The contract is 0 to 255; any other code gives its low byte (code modulo 256).
  return std::string(1, static_cast<char>(static_cast<unsigned char>(code & 0xFF)));
}

std::string spaces_string(long count) {
  if (count <= 0) {
    return {};
  }
  return std::string(static_cast<std::size_t>(count), SPACE);
}

void assign_string(std::string& variable, const std::string& text) { variable = text; }

}  // namespace rt
