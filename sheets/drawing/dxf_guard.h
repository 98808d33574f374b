// The check a DXF file passes before dxflib sees a byte of it. dxflib reads the bytes line by line
// from a stream into group pairs and trusts what it reads: the vertex, knot, control and fit point
// counts size its arrays and the entities it hands over, a bulge before the first vertex of a light
// polyline lands before its array, and a line too long for its buffer stops its stream for good
// (it would read on forever). The guard walks the pairs exactly as dxflib will and refuses what
// would harm it.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sheets {

// The longest line dxflib's line buffer takes, line feed left out.
constexpr int kDxfLongestLine = 1023;

struct DxfGuardResult {
  int kind = 0;  // 0 when the bytes may be read; else a DxfReadError kind
  int line = 0;  // the line of the refused pair (1-based), or the file's last line at a missing end
  int zero_pairs = 0;   // pairs of group code 0: about as many entities as the file has
  int point_pairs = 0;  // pairs of group code 10: about as many polyline vertices as it has
};

// A group code line's code as dxflib reads it: blanks around it and its line end stripped, then
// strtol's value cut to an int (so "00", "+0" and " 0" are all 0).
int dxf_group_code(std::string_view line);

// Makes every CR LF line end a line feed. dxflib strips a value's carriage return, but counts it
// against its line buffer: a line of the longest length would read with LF ends and not with CR
// LF ones. Every line keeps its number, and every code and value reads as before.
void drop_carriage_returns(std::string& bytes);

// Calls visit(code, value) for each pair of the bytes as dxflib reads them (the code and the value
// stripped as dxflib strips them), until it returns false or the bytes end.
void walk_dxf_pairs(std::string_view bytes, const std::function<bool(int, std::string_view)>& visit);

// Refuses binary DXF (kDxfBinary) and any NUL byte (kDxfNulByte at its line), a line longer than
// dxflib's line buffer (kDxfLineTooLong at its line), a count that is negative or larger than the
// values of its kind that follow it in its entity (kDxfCountBeyondValues at the count's line), a
// light polyline's bulge that dxflib would store before its vertex array (kDxfBulgeBeforeVertex),
// and a file without its "0/EOF" pair (kDxfUnexpectedEof).
DxfGuardResult guard_dxf_bytes(std::string_view bytes);

// The kinds of the entities in the file's ENTITIES and BLOCKS sections, in the order first met:
// at most 8, each cut to 32 bytes with anything but plain ASCII shown as '?'.
std::vector<std::string> dxf_entity_kinds(std::string_view bytes);

// Gives every number whose value line is empty (or blank) the value an entity without it has:
// dxflib reads such a value as whatever its memory held, so that the same file would read
// otherwise from one read to the next. A pair dxflib keeps among the entity's values becomes a
// comment (group 999, which dxflib reads as nothing when empty), so the entity reads as one without
// it; an item dxflib stores as it comes (a light polyline's vertex, a spline's knot, point or weight,
// a leader's vertex, their counts) gets the value dxflib starts such an item with. Every line keeps
// its number. Call it on bytes the guard passed; true when anything was changed.
bool fill_empty_numbers(std::string& bytes);

}  // namespace sheets
