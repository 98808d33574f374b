// The 16-colour palette.
#include "core/geometry/colours.h"

#include <array>

namespace core {
namespace {

constexpr std::array<plat::Color, 16> kPalette = {
    plat::rgb(0, 0, 0),       plat::rgb(0, 0, 128),     plat::rgb(0, 128, 0),
    plat::rgb(0, 128, 128),   plat::rgb(128, 0, 0),     plat::rgb(128, 0, 128),
    plat::rgb(128, 128, 0),   plat::rgb(192, 192, 192), plat::rgb(128, 128, 128),
    plat::rgb(0, 0, 255),     plat::rgb(0, 255, 0),     plat::rgb(0, 255, 255),
    plat::rgb(255, 0, 0),     plat::rgb(255, 0, 255),   plat::rgb(255, 255, 0),
    plat::rgb(255, 255, 255),
};

}  // namespace

plat::Color color_index_to_rgb(std::int16_t index) {
  // The int16 is sign-extended to 32 bits before the cast, so a negative index sets the high bits
  // of the colour value.
  if (index < 0) return static_cast<plat::Color>(static_cast<std::int32_t>(index));
  int i = index;
  if (i >= 16) i %= 15;
  return kPalette[static_cast<std::size_t>(i)];
}

int rgb_to_color_index(plat::Color colour) {
  // The entries are all distinct, so a match is the only one. No mask is applied here, so a colour
  // with high bits set matches nothing.
  for (std::size_t i = 0; i < kPalette.size(); ++i)
    if (kPalette[i] == colour) return static_cast<int>(i);
  return 0;
}

plat::Color printer_color(plat::Color colour, bool printing, plat::Color background) {
  // Only the low 24 bits are compared, so a high byte in colour or background is ignored; a colour
  // that is returned keeps its own high byte.
  if (printing) return (colour & 0xFFFFFF) == 0xFFFFFF ? 0 : colour;
  if ((colour & 0xFFFFFF) != (background & 0xFFFFFF)) return colour;
  return (background & 0xFFFFFF) == 0 ? 0xFFFFFF : 0;
}

}  // namespace core
