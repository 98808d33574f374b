// Fuzz target: the nesting program's "material.dat" reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "nesting/engine/model/material_list.h"
#include "nesting/engine/model/nest_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int r = nest::read_material_text(std::string_view(reinterpret_cast<const char*>(data), size));
  int count = 0;
  // The loop counts the records while it walks the material list, and each name must fit
  // kMaterialNameMax.
  for (const nest::MaterialRecord* m = nest::material_list().head; m; m = m->next, ++count)
    if (m->name.size() > nest::kMaterialNameMax) __builtin_trap();
  // The walked count must equal the list's stored count, and a result of 1 must come exactly when
  // at least one material was read.
  if (count != nest::material_list().count || (r == 1) != (count > 0)) __builtin_trap();
  if (r == 1 && nest::settings().material.size() > nest::kMaterialNameMax) __builtin_trap();
  return 0;
}
