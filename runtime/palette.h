#pragma once

#include <array>
#include <cstdint>

#include "runtime/colours.h"

namespace rt {

// The standard 16-colour palette, one 32-bit pixel a colour, in the order of
// colours.h's indices. Written as 0xAARRGGBB, each value lies in memory as
// the bytes B, G, R, A on this little-endian machine, which is the order the
// window uploads (BGRA).
inline constexpr std::array<std::uint32_t, COLOUR_COUNT> PALETTE = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA,  // black, blue, green, cyan
    0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,  // red, magenta, brown, light grey
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF,  // dark grey, light blue, light green, light cyan
    0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,  // light red, light magenta, yellow, white
};

}  // namespace rt
