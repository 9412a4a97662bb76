#pragma once

namespace rt {

// The run-time's comparisons answer -1 for true and 0 for false, so that the
// results combine with bitwise | and & as well as with || and &&. Any value
// other than 0 counts as true.
using Truth = int;
inline constexpr Truth TRUE_VALUE = -1;
inline constexpr Truth FALSE_VALUE = 0;

constexpr Truth truth(bool condition) { return condition ? TRUE_VALUE : FALSE_VALUE; }
constexpr bool holds(Truth value) { return value != FALSE_VALUE; }

}  // namespace rt
