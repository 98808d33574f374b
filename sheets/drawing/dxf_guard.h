// The check a DXF file passes before dxflib sees a byte of it. dxflib reads the bytes line by line
// from a stream into group pairs and trusts what it reads: the vertex, knot, control and fit point
// counts size its arrays and the entities it hands over, a bulge before the first vertex of a light
// polyline lands before its array, and a line too long for its buffer stops its stream for good
// (it would read on forever). The guard walks the pairs exactly as dxflib will and refuses what
// would harm it.
#pragma once
#include <string_view>

namespace sheets {

struct DxfGuardResult {
  int kind = 0;  // 0 when the bytes may be read; else a DxfReadError kind
  int line = 0;  // the line of the refused pair (1-based), or the lines read at a missing end
  int zero_pairs = 0;   // pairs of group code 0: about as many entities as the file has
  int point_pairs = 0;  // pairs of group code 10: about as many polyline vertices as it has
};

// Refuses binary DXF and any NUL byte (kDxfUnknown), a line longer than dxflib's line buffer
// (kDxfUnknown at its line), a count that is negative or larger than the values of its kind that
// follow it in its entity (kDxfUnknown at the count's line), a light polyline's bulge that dxflib
// would store before its vertex array (kDxfUnknown), and a file without its "0/EOF" pair
// (kDxfUnexpectedEof).
DxfGuardResult guard_dxf_bytes(std::string_view bytes);

// The line (1-based) of the pair that starts the entity of this name, counting from 0 those of
// that name, as dxflib reads the pairs; 0 when there is none.
int dxf_entity_line(std::string_view bytes, std::string_view name, int index);

}  // namespace sheets
