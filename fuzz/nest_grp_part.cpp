// Fuzz target: the nesting program's GRP part reader on arbitrary bytes, as a whole-drawing part,
// as the second part of a multi-part drawing, and reading every part. A failed part read must leave
// the part without contours and not marked loaded; every part the all-parts read keeps is finished.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "platform/global_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plat::reset_all_state();
  nest::settings().nest_gap = 3;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  for (int kind : {nest::kPartWholeFile, nest::kPartOfMultiPartFile}) {
    nest::PartRecord part;
    part.flags = nest::with_field_10_12(0, kind);
    part.part_number = 2;
    part.rotate = 1;
    const int r = nest::read_grp_part_bytes(part, bytes, "fuzz.grp");
    if (r != 0 && r != 1) __builtin_trap();
    if (r == 0 && (part.contour_head || (part.flags & nest::kPartGeometryLoaded))) __builtin_trap();
    if (r == 1 && !(part.flags & nest::kPartEnvelopeBuilt)) __builtin_trap();
  }

  nest::PartList list;
  nest::read_grp_all_parts_bytes(list, bytes, "fuzz.grp", 1);
  for (const nest::PartRecord* p = list.head; p; p = p->next)
    if (!(p->flags & nest::kPartEnvelopeBuilt) || !p->contour_head) __builtin_trap();
  return 0;
}
