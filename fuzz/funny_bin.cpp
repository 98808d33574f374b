// Fuzz target for the "Funny.bin" colour reader: any bytes as the marker file's text.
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
  return 0;
}
