#include "runtime/number_format.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rt {

namespace {

// A whole number of any size, as base-2^32 limbs with the lowest first and no
// high zero limbs (zero has no limbs). Only what exact rounding needs.
class BigUnsigned {
 public:
  explicit BigUnsigned(std::uint32_t value) {
    if (value != 0) {
      limbs_.push_back(value);
    }
  }

  bool is_zero() const { return limbs_.empty(); }

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    trim();
  }

  void add(std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::size_t i = 0; i < limbs_.size() && carry != 0; ++i) {
      const std::uint64_t sum = std::uint64_t{limbs_[i]} + carry;
      limbs_[i] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    if (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
  }

  void shift_left(unsigned bits) {
    if (is_zero()) {
      return;
    }
    const std::size_t whole = bits / 32;
    const unsigned part = bits % 32;
    if (part != 0) {
      std::uint32_t carry = 0;
      for (std::uint32_t& limb : limbs_) {
        const std::uint32_t next_carry = limb >> (32 - part);
        limb = (limb << part) | carry;
        carry = next_carry;
      }
      if (carry != 0) {
        limbs_.push_back(carry);
      }
    }
    limbs_.insert(limbs_.begin(), whole, 0U);
  }

  void shift_right(unsigned bits) {
    const std::size_t whole = bits / 32;
    const unsigned part = bits % 32;
    if (whole >= limbs_.size()) {
      limbs_.clear();
      return;
    }
    limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole));
    if (part != 0) {
      for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << (32 - part) : 0U;
        limbs_[i] = (limbs_[i] >> part) | high;
      }
    }
    trim();
  }

  bool bit(unsigned index) const {
    const std::size_t limb = index / 32;
    return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1U) != 0;
  }

  // The decimal digits, without leading zeros ("0" for zero).
  std::string decimal() const {
    if (is_zero()) {
      return "0";
    }
    constexpr std::uint32_t CHUNK = 1'000'000'000;  // nine digits at a time
    std::vector<std::uint32_t> rest = limbs_;
    std::string reversed;
    while (!rest.empty()) {
      std::uint64_t remainder = 0;
      for (std::size_t i = rest.size(); i-- > 0;) {
        const std::uint64_t current = (remainder << 32) | rest[i];
        rest[i] = static_cast<std::uint32_t>(current / CHUNK);
        remainder = current % CHUNK;
      }
      while (!rest.empty() && rest.back() == 0) {
        rest.pop_back();
      }
      for (int digit = 0; digit < 9; ++digit) {
        reversed.push_back(static_cast<char>('0' + remainder % 10));
        remainder /= 10;
        if (rest.empty() && remainder == 0) {
          break;
        }
      }
    }
    return {reversed.rbegin(), reversed.rend()};
  }

 private:
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) {
      limbs_.pop_back();
    }
  }

  std::vector<std::uint32_t> limbs_;
};

// The decimal digits of |value| × 10^decimals rounded to a whole number,
// halves away from zero, computed on the exact binary value of the float.
std::string scaled_rounded_digits(float value, int decimals) {
  // A finite float is exactly mantissa × 2^exponent.
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const auto biased_exponent = static_cast<int>((bits >> 23) & 0xFFU);
  std::uint32_t mantissa = bits & 0x7FFFFFU;
  int exponent = -149;
  if (biased_exponent != 0) {
    mantissa |= 0x800000U;
    exponent = biased_exponent - 150;
  }

  BigUnsigned scaled(mantissa);
  for (int i = 0; i < decimals; ++i) {
    scaled.multiply(10);
  }
  if (exponent >= 0) {
    scaled.shift_left(static_cast<unsigned>(exponent));
  } else {
    // Dividing by 2^s: the remainder is at least one half exactly when bit
    // s − 1 is set, and then the magnitude rounds up.
    const auto shift = static_cast<unsigned>(-exponent);
    const bool round_up = scaled.bit(shift - 1);
    scaled.shift_right(shift);
    if (round_up) {
      scaled.add(1);
    }
  }
  return scaled.decimal();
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

  std::string filled;
  const std::size_t used = sign.size() + whole_length;
  const auto available = static_cast<std::size_t>(integer_positions);
  if (used > available) {
    filled = "%";
  } else {
    filled.assign(available - used, ' ');
  }
  filled += sign;
  filled.append(digits, 0, whole_length);
  if (has_point) {
    filled += '.';
    filled.append(digits, whole_length, std::string::npos);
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
