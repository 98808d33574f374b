// The simulator's GRP reader: a part drawing file (".GRP", ".GBK") into the current part drawing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/drawings/grp_format.h"
#include "core/geometry/elements.h"

namespace core {

// Hits all patterns of one drawing may add together; a file asking for more is refused.
constexpr std::int64_t kMaxDrawingPatternHits = 100000;

// Reads a GRP file and appends its elements to the current part drawing (callers empty it first):
// 0 failure (after an error box; the drawing as it was), 1 the end record came without a geometry
// section, 2 a geometry section was read. Reading stops after the first geometry section.
int read_grp_file(const std::string& path);

// The same for a file already in memory.
int read_grp_bytes(std::string_view bytes);

// Reads one geometry section (the tag 34 already read) into target, in the form of version:
// 1 at its end record 31; -1 at the abort record 35, or after an entity tag outside the table (the
// format error box shown, what was read kept); 0 when the section is cut short or holds a field
// the format cannot hold (the fault is left in the cursor for the caller to report, and target
// may hold part of the section). pattern_hits_left is the budget of pattern hits still allowed: a
// pattern that asks for more fails the section. Hit patterns are left without their outlines.
int read_part_geometry(GrpCursor& in, int version, ElementList& target,
                       std::int64_t& pattern_hits_left);

// Builds the outlines of a successful read's hit patterns, then moves every element, in order, to
// the end of the current part drawing. The hits are expanded only here, once the whole file is
// known to be sound, so that a file refused at its end costs no expansion.
void append_to_part_drawing(ElementList& read);

}  // namespace core
