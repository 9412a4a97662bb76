/*
 * Checks how a number is written into a template, where runs of '#' mark positions for digits and
 * other characters are copied as they stand. The first test takes templates with one field and
 * looks at rounding, sign, padding and overflow; the next covers infinities and NaN. The later
 * tests move through longer templates: a call fills the first field from a start index, copies the
 * literals up to the next field and returns that field's index, which the caller passes to the
 * next call. Text is appended to the output, so a case that wants its own result needs an empty
 * string.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runtime/number_format.h"

namespace rt {
namespace {

// Two fields: '###' at indexes 1 to 3 and '##.###' from index 5, with the ':' between them at 4.
// The length is 11, so the starts 5 and 11 in the cases below mean the second field and the end; a
// change here shifts them.
const std::string COUNTDOWN_TEMPLATE = " ###:##.###";

// --- One numeric field ------------------------------------------------------

struct FieldCase {
  const char* name;
  // Holds a single field, since the test expects a return of 0, the value for no further field.
  std::string number_template;
  float value;
  std::string expected;
};

// The float nearest to a decimal value may lie above or below it; these two
// bracket 59.9995 exactly, whichever way the literal falls.
float smallest_float_not_below(long double decimal) {
  auto value = static_cast<float>(decimal);
  // Widening a float to long double is exact, so the comparison shows on which side the cast
  // landed. The cast gives one of the two neighbouring floats, so a single step up is enough.
  if (static_cast<long double>(value) < decimal) value = std::nextafter(value, FLT_MAX);
  return value;
}
float largest_float_below(long double decimal) {
  auto value = static_cast<float>(decimal);
  // Here '>=' matters: a decimal that is itself a float, such as 0.5, must also step down, as the
  // result has to be strictly below.
  if (static_cast<long double>(value) >= decimal) value = std::nextafter(value, -FLT_MAX);
  return value;
}

TEST(FormatNumberField, RoundsTheExactValueAndPlacesSignAndOverflow) {
  // This is 2^-149, about 1.4e-45. With 45 decimals it rounds to a single 1 in the last place, and
  // with 3 decimals nothing of it is left.
  const float denormal_min = std::numeric_limits<float>::denorm_min();
  const std::vector<FieldCase> cases = {
      // Rounding on the exact value, halves away from zero.
      {"5.4321", "##.###", 5.4321F, " 5.432"},
      {"0.0625 is exact: a half rounds up", "##.###", 0.0625F, " 0.063"},
      {"59.9995 as written", "##.###", 59.9995F, "60.000"},
      {"smallest float not below 59.9995", "##.###", smallest_float_not_below(59.9995L), "60.000"},
      {"largest float below 59.9995", "##.###", largest_float_below(59.9995L), "59.999"},
      {"above 59.9995", "##.###", 59.9999F, "60.000"},
      {"0.125 to two places", "#.##", 0.125F, "0.13"},
      {"0.0625 to two places", "#.##", 0.0625F, "0.06"},
      {"0.0625 to four places", "#.####", 0.0625F, "0.0625"},
      {"1.25 to one place", "#.#", 1.25F, "1.3"},
      {"0.35 lies below its decimal", "#.#", 0.35F, "0.3"},
      {"0.05 lies above its decimal", "#.#", 0.05F, "0.1"},
      {"a half, no decimals", "###", 0.5F, "  1"},
      {"just below a half", "###", 0.49999997F, "  0"},
      {"2.5 away from zero", "###", 2.5F, "  3"},
      {"9.5 carries into a new digit", "###", 9.5F, " 10"},
      {"1.5", "#", 1.5F, "2"},
      {"0.1 to twenty places, exactly", "#.####################", 0.1F, "0.10000000149011611938"},
      {"smallest denormal, 45 places", "#.#############################################", denormal_min,
       "0.000000000000000000000000000000000000000000001"},
      {"smallest denormal, 3 places", "#.###", denormal_min, "0.000"},
      {"2^24 with decimals", "########.##", 16777216.0F, "16777216.00"},
      // The whole part.
      {"whole minutes", "###", 10.0F, " 10"},
      {"all positions used", "###", 999.0F, "999"},
      {"zero is one 0", "###", 0.0F, "  0"},
      {"zero whole part", "##.###", 0.25F, " 0.250"},
      {"zero with decimals", "##.###", 0.0F, " 0.000"},
      {"negative zero is zero", "##.###", -0.0F, " 0.000"},
      {"one position", "#", 7.0F, "7"},
      {"0.4 in one position", "#", 0.4F, "0"},
      // Negative values: one position for '-' just before the digits.
      {"negative fraction", "##.###", -0.25F, "-0.250"},
      {"negative 5.4321", "##.###", -5.4321F, "-5.432"},
      {"negative half away from zero", "##.###", -0.0625F, "-0.063"},
      {"negative, no decimals", "###", -2.5F, " -3"},
      {"negative fills the field", "###", -99.0F, "-99"},
      {"negative rounding to zero keeps its sign", "##.###", -0.0001F, "-0.000"},
      // Digits that need more positions: the field grows behind a '%'.
      {"minutes past midnight", " ###:", 1445.0F, " %1445:"},
      {"one digit too many", "###", 1000.0F, "%1000"},
      {"rounding adds a digit", "#.###", 9.9996F, "%10.000"},
      {"100 in two positions", "##.###", 100.0F, "%100.000"},
      {"the '-' needs the extra position", "#", -1.0F, "%-1"},
      {"negative overflow", "###", -100.0F, "%-100"},
      {"negative overflow with decimals", "##.###", -12.5F, "%-12.500"},
      {"largest float", "#", FLT_MAX, "%340282346638528859811704183484516925440"},
      {"most negative float", "#", -FLT_MAX, "%-340282346638528859811704183484516925440"},
  };
  for (const FieldCase& c : cases) {
    std::string output;
    EXPECT_EQ(format_number_with_template(c.number_template, c.value, 0, output), 0) << c.name;
    EXPECT_EQ(output, c.expected) << c.name;
  }
}

// A value that is not finite gets the '%' of an overflow and a word in place of digits, without
// padding: '%INF' has four characters although the field has six positions.
TEST(FormatNumberField, NotFiniteValuesAreShownBehindTheMark) {
  std::string output;
  format_number_with_template("##.###", std::numeric_limits<float>::infinity(), 0, output);
  EXPECT_EQ(output, "%INF");
  // Without this the next result would be appended to the last one and read '%INF%-INF'.
  output.clear();
  format_number_with_template("##.###", -std::numeric_limits<float>::infinity(), 0, output);
  EXPECT_EQ(output, "%-INF");
  output.clear();
  format_number_with_template("##.###", std::numeric_limits<float>::quiet_NaN(), 0, output);
  EXPECT_EQ(output, "%NAN");
}

// --- Walking the template: literals, fields, start positions, results ---------

struct TemplateCase {
  const char* name;
  std::string number_template;
  float value;
  // Index into the template where the walk begins. A negative one counts as 0; one at or past the
  // end gives no text and a return of 0.
  int start;
  std::string expected;
  // Index of the next field's first '#', or 0 when none follows. In '#.#.#' the first field takes
  // '#.#', the second point is copied as a literal, and the return is 4.
  int expected_return;
};

TEST(FormatNumberTemplate, FillsTheFirstFieldFromStartAndSaysWhereTheNextBegins) {
  const std::vector<TemplateCase> cases = {
      {"countdown minutes", COUNTDOWN_TEMPLATE, 10.0F, 0, "  10:", 5},
      {"countdown seconds", COUNTDOWN_TEMPLATE, 0.0F, 5, " 0.000", 0},
      {"start inside a field uses its rest", COUNTDOWN_TEMPLATE, 7.0F, 2, " 7:", 5},
      {"no field", "TIME LEFT", 3.0F, 0, "TIME LEFT", 0},
      {"no field after start", "TIME LEFT", 3.0F, 5, "LEFT", 0},
      {"no field after the last one", "#:", 3.0F, 1, ":", 0},
      {"empty template", "", 3.0F, 0, "", 0},
      {"start at the end", COUNTDOWN_TEMPLATE, 3.0F, 11, "", 0},
      {"start past the end", COUNTDOWN_TEMPLATE, 3.0F, 40, "", 0},
      {"negative start is the beginning", COUNTDOWN_TEMPLATE, 3.0F, -4, "   3:", 5},
      {"literals on both sides", "T=##s", 5.0F, 0, "T= 5s", 0},
      {"field at the very end", "x#", 5.0F, 0, "x5", 0},
      {"three fields: first", "#,#;#", 1.0F, 0, "1,", 2},
      {"three fields: second", "#,#;#", 2.0F, 2, "2;", 4},
      {"three fields: third", "#,#;#", 3.0F, 4, "3", 0},
      {"fields side by side need a literal between", "#.#.#", 1.25F, 0, "1.3.", 4},
      {"point without a '#' after it is literal", "##.", 5.4F, 0, " 5.", 0},
      {"point followed by a letter is literal", "##.x", 5.4F, 0, " 5.x", 0},
      {"point before the '#' run is literal", ".##", 5.0F, 0, ". 5", 0},
      {"'%' in the template is literal", "%##%", 5.0F, 0, "% 5%", 0},
      {"overflow keeps the literals", " ###:##.###", 1445.0F, 0, " %1445:", 5},
  };
  for (const TemplateCase& c : cases) {
    std::string output;
    EXPECT_EQ(format_number_with_template(c.number_template, c.value, c.start, output), c.expected_return)
        << c.name;
    EXPECT_EQ(output, c.expected) << c.name;
  }
}

TEST(FormatNumberTemplate, AppendsToTheOutput) {
  std::string output = "T";
  // The 'T' stays in front; the blank after it comes from the template, the next two from padding
  // 9 to three positions.
  EXPECT_EQ(format_number_with_template(COUNTDOWN_TEMPLATE, 9.0F, 0, output), 5);
  EXPECT_EQ(output, "T   9:");
  EXPECT_EQ(format_number_with_template(COUNTDOWN_TEMPLATE, 59.984F, 5, output), 0);
  EXPECT_EQ(output, "T   9:59.984");
}

TEST(FormatNumberTemplate, WalkingATemplateWithTheReturnedIndex) {
  // The fields begin at 1, 6 and 12; the first start is 0 so that the '(' is copied too.
  const std::string number_template = "(##) [#.#] <###>";
  const std::vector<float> values = {12.0F, 0.75F, -5.0F};
  std::string output;
  int start = 0;
  std::vector<int> returns;
  for (const float value : values) {
    // The return value goes straight back in as the start. After the last field it is 0, which as
    // a start would mean the beginning again, so the values bound this loop and not the template.
    start = format_number_with_template(number_template, value, start, output);
    returns.push_back(start);
  }
  EXPECT_EQ(output, "(12) [0.8] < -5>");
  EXPECT_EQ(returns, (std::vector<int>{6, 12, 0}));
}

}  // namespace
}  // namespace rt
