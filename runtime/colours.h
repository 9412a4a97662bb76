#pragma once

// The 16 colour indices of the screen, by name: the one home of these numbers
// for the screen, its programs and the hosts (palette.h gives their pixels).

namespace rt {

inline constexpr int COLOUR_COUNT = 16;

inline constexpr int COLOUR_BLACK = 0;
inline constexpr int COLOUR_BLUE = 1;
inline constexpr int COLOUR_GREEN = 2;
inline constexpr int COLOUR_CYAN = 3;
inline constexpr int COLOUR_RED = 4;
inline constexpr int COLOUR_MAGENTA = 5;
inline constexpr int COLOUR_BROWN = 6;
inline constexpr int COLOUR_LIGHT_GREY = 7;
inline constexpr int COLOUR_DARK_GREY = 8;
inline constexpr int COLOUR_LIGHT_BLUE = 9;
inline constexpr int COLOUR_LIGHT_GREEN = 10;
inline constexpr int COLOUR_LIGHT_CYAN = 11;
inline constexpr int COLOUR_LIGHT_RED = 12;
inline constexpr int COLOUR_LIGHT_MAGENTA = 13;
inline constexpr int COLOUR_YELLOW = 14;
inline constexpr int COLOUR_WHITE = 15;

}  // namespace rt
