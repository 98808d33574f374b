// The 16-colour palette of part-drawing and shape files, its COLORREF conversions and the colour
// fix-up for the device drawn on.
#pragma once
#include <cstdint>

#include "platform/types.h"

namespace core {

// Indices 0-15 by the palette; 16 and above are first reduced modulo 15 (16 gives 1, 30 gives 0);
// a negative index comes back unchanged as the colour value.
plat::Color color_index_to_rgb(std::int16_t index);
// The index of a colour equal to a palette entry; any other colour gives 0.
int rgb_to_color_index(plat::Color colour);

// The colour for a device: on a printer white becomes black; on the screen a colour equal to the
// background becomes black, or white on a black background.
plat::Color printer_color(plat::Color colour, bool printing, plat::Color background);

}  // namespace core
