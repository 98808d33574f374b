// Fuzz target for the "Funny.bin" colour readers: any bytes as the marker file's text, read as rund
// reads it and as kloma and harlen read it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/skins/skin_choice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  plat::skins::SkinColours colours{};
  const bool read = plat::skins::read_funny_bin(bytes, colours);
  // A refused file leaves the colours as they were.
  if (!read)
    for (plat::Color c : colours)
      if (c != 0) __builtin_trap();

  plat::skins::SkinColours nest = plat::skins::kNestGradientDefaults;
  const int pairs = plat::skins::ParseColors(bytes, nest);
  if (pairs < 0 || pairs > 3) __builtin_trap();
  // The pairs not read keep their defaults.
  for (int i = pairs * 2; i < 6; ++i)
    if (nest[static_cast<std::size_t>(i)] != plat::skins::kNestGradientDefaults[static_cast<std::size_t>(i)])
      __builtin_trap();
  return 0;
}
