// Moving an element in place with an Affine2D: how special-shape outlines are put at a hit.
#pragma once

#include "core/geometry/affine.h"
#include "core/geometry/elements.h"

namespace core {

// Maps a line, arc, circle or contour through the matrix in place; other types stay as they are.
// An arc keeps its type; a circle takes the mapped radius only when it changed by more than 1e-6,
// so repeated placements do not let it drift. 0, or 1 when no node is given.
int transform_element(ElementNode* node, const Affine2D& matrix);

// A contour's start point and members, and its box rebuilt from the mapped geometry (the running
// extents are reset and left holding that box).
void transform_contour_element(ContourData& contour, const Affine2D& matrix);

}  // namespace core
