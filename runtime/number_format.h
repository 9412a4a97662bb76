#pragma once

#include <string>

namespace rt {

// Fills one numeric field of a template such as " ###:##.###".
//
// A numeric field is a run of '#' integer positions, optionally followed by
// '.' and '#' decimal positions; every other character is literal. Starting at
// the 0-based index `start`, appends to `output` the literal characters up to
// the next numeric field, that field filled with `value`, and the literal
// characters that follow it. Returns the index at which the next numeric field
// begins, or 0 when the template is used up.
//
// Filling: the exact decimal value of `value` is rounded to the field's decimal
// positions, halves away from zero; the whole part is right-aligned in the
// integer positions with spaces before it (a zero whole part is one "0"); a
// negative value takes one integer position for a '-' just before its digits;
// digits that need more positions than the field has widen it, with a '%'
// written in front.
int format_number_with_template(const std::string& number_template, float value, int start,
                                std::string& output);

}  // namespace rt
