// The sheet program's GRP drawing reader (GRP part drawings and the NC program's ".gpv" pictures):
// every geometry section into one flat entity list, texts, curves and records 72/73 kept, the
// material block into the sheet's header fields and the tool block into the tool list; the drawing
// extents; and the loader that picks the reader by extension and moves the drawing to 0, 0.
#pragma once
#include <string>
#include <string_view>

#include "core/drawings/grp_format.h"
#include "sheets/drawing/drawing_model.h"
#include "sheets/drawing/dxf_budget.h"

namespace sheets {

// The five sheet header fields a drawing's material block fills (CP950, at most 79 bytes each).
// They change only when the file holds a material block and the preview flag is clear.
struct MaterialFields {
  std::string& material;
  std::string& blank_size;
  std::string& thickness;
  std::string& reference_offset;
  std::string& clamp_position;
};

// Millimetres in one unit of the blank size text.
constexpr double kBlankSizeUnit = 303.0;
// A drawing whose minimum lies further than this from 0 is moved there after loading.
constexpr double kMoveThreshold = 0.01;

// Reads the file into the drawing: 0 when it cannot be read or its first byte is missing or not 0,
// else 1 whatever the rest holds (a damaged record ends the reading silently, what was read
// stays). The layer and line-type tables are replaced when the file has them, the tool list and
// the header fields likewise unless the preview flag is set. material may be none.
int read_grp_drawing(PartDrawing& drawing, const std::string& host_path,
                     const MaterialFields* material = nullptr);
// The same over the file's bytes.
int read_grp_drawing_bytes(PartDrawing& drawing, std::string_view bytes,
                           const MaterialFields* material = nullptr);
// One geometry section's entities (the header read): 1 at its end record 31 or 35, 0 at the end
// tag 0, a damaged record or an entity that cannot be allocated.
int read_grp_drawing_entities(PartDrawing& drawing, int version, core::GrpCursor& in);

// The drawing's extents from its lines, arcs, circles, points, texts (by their measured box) and
// kept records (by their stored box); curves do not count. A drawing with none of these gets 0, 0,
// 0, 0.
void part_drawing_extents(PartDrawing& drawing);

// Frees the drawing, reads the file by its extension (".grp" and ".gpv" the GRP reader with the
// extents, ".dxf" the DXF import; letter case aside; any other: nothing), then moves it to 0, 0.
// Always 1: whether anything was read shows in the drawing's first link. A DXF drawing keeps no
// more than its own bound and what the machine's share leaves beside the drawings given
// (dxf_budget.h).
int load_part_drawing(PartDrawing& drawing, const std::string& host_path,
                      const MaterialFields* material = nullptr, const DxfHeldBeside& beside = {});

// Moves the entities (types 1 to 7) and the extents so that the minimum is 0, 0, when it lies
// further than kMoveThreshold from it.
void move_drawing_to_origin(PartDrawing& drawing);

}  // namespace sheets
