// Auto-bump: a dropped part or group is checked, then slid against its neighbours, the sheet edge or a hole wall.
#pragma once

#include "nesting/engine/model/sheets.h"

namespace nest {

// Bumps the nest (not on the sheet's list) against the current sheet's nests: 1 when bumped or
// bumped within a hole, 0 when refused (outside the usable rectangle, overlapping, swallowing or
// swallowed by another part, or closer than the gap); a refused nest keeps its position.
int auto_bump_nest(NestRecord& nest);

// -1 when the nest lies in no hole of another part, 0 on overlap, 1 when bumped within a hole.
int overlap_check_nest(NestRecord& nest);

// The same for the group of the selected nests' working copies, which move together; the group's
// box is the union of theirs. A refused group keeps its position.
int auto_bump_selection();
int overlap_check_selection();

// Whether the outer outlines of a and b keep at least q apart: not crossing, no closer than q, and
// neither lying on the other's material (a vertex inside the other's outer outline and outside its
// holes), which the least distance between outlines alone cannot see.
bool nests_keep_gap(const NestRecord& a, const NestRecord& b, double q);

}  // namespace nest
