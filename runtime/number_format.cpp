#include "runtime/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <ranges>
#include <string>
#include <string_view>

namespace rt {

namespace {

// Enough fractional digits for the exact decimal value of every float: the
// smallest denormal, 2^-149, has 149 of them, and no float has more.
constexpr int EXACT_FRACTION_DIGITS =
    std::numeric_limits<float>::digits - std::numeric_limits<float>::min_exponent;
// The whole part of the largest float has 39 digits; then the point and the fraction.
constexpr std::size_t EXACT_TEXT_SIZE =
    std::numeric_limits<float>::max_exponent10 + 1 + 1 + EXACT_FRACTION_DIGITS;

// Adds one to a string of decimal digits.
void increment(std::string& digits) {
  for (char& digit : std::views::reverse(digits)) {
    if (digit != '9') {
      ++digit;
      return;
    }
    digit = '0';
  }
  digits.insert(0, 1, '1');
}

// The decimal digits of |value| × 10^decimals rounded to a whole number,
// halves away from zero, without leading zeros ("0" for zero). The fixed
// notation with EXACT_FRACTION_DIGITS is the float's exact value, so the
// first digit dropped alone decides the rounding: 5 or more is at least a half.
std::string scaled_rounded_digits(float value, int decimals) {
  std::array<char, EXACT_TEXT_SIZE> buffer{};
  const std::to_chars_result written =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::fixed,
                    EXACT_FRACTION_DIGITS);
  const std::string_view exact(buffer.data(), static_cast<std::size_t>(written.ptr - buffer.data()));
  const std::size_t point = exact.find('.');
  const std::string_view fraction = exact.substr(point + 1);
  const std::size_t kept = std::min(static_cast<std::size_t>(decimals), fraction.size());

  std::string digits(exact.substr(0, point));
  digits.append(fraction.substr(0, kept));
  digits.append(static_cast<std::size_t>(decimals) - kept, '0');
  if (kept < fraction.size() && fraction[kept] >= '5') increment(digits);
  const std::size_t first_significant = std::min(digits.find_first_not_of('0'), digits.size() - 1);
  return digits.substr(first_significant);
}

// One filled numeric field of `integer_positions` + '.' + `decimals` positions
// (no '.' when `decimals` is 0).
std::string fill_field(float value, int integer_positions, int decimals, bool has_point) {
  // Not a number and the infinities have no digits to fit: they are shown
  // behind the '%' mark as words, without the decimal part.
  if (std::isnan(value)) {
    return "%NAN";
  }
  const std::string sign = value < 0.0F ? "-" : "";  // -0 is zero, not negative
  if (std::isinf(value)) {
    return "%" + sign + "INF";
  }

  std::string digits = scaled_rounded_digits(value, decimals);
  const auto needed = static_cast<std::size_t>(decimals) + 1;  // a whole part of at least "0"
  if (digits.size() < needed) {
    digits.insert(0, needed - digits.size(), '0');
  }
  const std::size_t whole_length = digits.size() - static_cast<std::size_t>(decimals);

  const std::size_t used = sign.size() + whole_length;
  const auto available = static_cast<std::size_t>(integer_positions);
  std::string filled = used > available ? std::string(1, '%') : std::string(available - used, ' ');
  filled += sign;
  filled.append(digits, 0, whole_length);
  if (has_point) {
    filled += '.';
    filled.append(std::string_view(digits).substr(whole_length));
  }
  return filled;
}

}  // namespace

int format_number_with_template(const std::string& number_template, float value, int start,
                                std::string& output) {
  const std::size_t size = number_template.size();
  const std::size_t from = start < 0 ? 0 : static_cast<std::size_t>(start);
  if (from >= size) {
    return 0;
  }

  // The literal characters up to the field.
  const std::size_t field = number_template.find('#', from);
  output.append(number_template, from, field == std::string::npos ? std::string::npos : field - from);
  if (field == std::string::npos) {
    return 0;
  }

  // The field: '#' integer positions, then optionally '.' and '#' decimal positions.
  std::size_t end = number_template.find_first_not_of('#', field);
  const std::size_t integer_positions = (end == std::string::npos ? size : end) - field;
  std::size_t decimals = 0;
  bool has_point = false;
  if (end != std::string::npos && end + 1 < size && number_template[end] == '.' &&
      number_template[end + 1] == '#') {
    has_point = true;
    const std::size_t after = number_template.find_first_not_of('#', end + 1);
    decimals = (after == std::string::npos ? size : after) - (end + 1);
    end = after;
  }
  output += fill_field(value, static_cast<int>(integer_positions), static_cast<int>(decimals), has_point);
  if (end == std::string::npos) {
    return 0;
  }

  // The literal characters after the field, up to the next field or the end.
  const std::size_t next = number_template.find('#', end);
  output.append(number_template, end, next == std::string::npos ? std::string::npos : next - end);
  return next == std::string::npos ? 0 : static_cast<int>(next);
}

}  // namespace rt
