// The check a DXF file passes before dxflib sees a byte of it. dxflib reads the file line by line
// into group pairs and trusts what it reads: the vertex, knot, control and fit point counts size
// its arrays, and a bulge before the first vertex of a light polyline lands before its array. The
// guard walks the pairs exactly as dxflib will and refuses what would harm it.
#pragma once
#include <string_view>

namespace sheets {

struct DxfGuardResult {
  int kind = 0;  // 0 when the bytes may be read; else a DxfReadError kind
  int line = 0;  // the line of the refused pair (1-based), or the lines read at a missing end
  int zero_pairs = 0;   // pairs of group code 0: about as many entities as the file has
  int point_pairs = 0;  // pairs of group code 10: about as many polyline vertices as it has
};

// Refuses binary DXF and any NUL byte (kDxfUnknown), a count that is negative or larger than the
// bytes after it could hold (kDxfUnknown at its line), a light polyline's bulge that dxflib would
// store before its vertex array (kDxfUnknown), and a file without its "0/EOF" pair
// (kDxfUnexpectedEof).
DxfGuardResult guard_dxf_bytes(std::string_view bytes);

}  // namespace sheets
