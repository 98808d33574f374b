// Fuzz target: the sheet program's GRP drawing reader on arbitrary bytes, with and without the
// preview flag, then the extents and the move to 0, 0.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/geometry/line_types.h"
#include "platform/global_state.h"
#include "sheets/drawing/grp_drawing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Each input is read twice, first without and then with the preview flag, so both paths of the
  // reader see the same bytes.
  for (bool preview : {false, true}) {
    // Global state is cleared on each pass so that tools or settings left by the first pass cannot
    // reach the second pass's checks.
    plat::reset_all_state();
    core::init_line_types();
    sheets::drawing_state().preview = preview;
    std::string material, blank, thickness, offset, clamps;
    const sheets::MaterialFields fields{material, blank, thickness, offset, clamps};
    sheets::PartDrawing d;
    const int result = sheets::read_grp_drawing_bytes(d, bytes, &fields);
    // The reader may only return 0 or 1.
    if (result != 0 && result != 1) __builtin_trap();
    // Each of the five material fields must stay within 79 characters.
    for (const std::string* s : {&material, &blank, &thickness, &offset, &clamps})
      if (s->size() > 79) __builtin_trap();
    // In preview mode the reader must fill no material name and load no tools.
    if (preview && (!material.empty() || sheets::drawing_state().tools.count != 0)) __builtin_trap();
    // Each text record must keep a zero at index 95 of its text and at index 79 of its face.
    for (const sheets::DrawingEntity* e = d.first; e; e = e->next)
      if (const auto* t = e->as<sheets::TextRecord>(); t && (t->text[95] != 0 || t->face[79] != 0)) __builtin_trap();
    sheets::part_drawing_extents(d);
    sheets::move_drawing_to_origin(d);
  }
  plat::reset_all_state();
  return 0;
}
