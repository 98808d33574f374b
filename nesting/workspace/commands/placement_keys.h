// The placement keys of add, move and copy: the arrows turn the dragged image by the rotation
// step (Left +1, Up +10, Right -1, Down -10 steps), "S" mirrors it through the current point, "X"
// and "Y" mirror it in the horizontal or vertical line through the point; a typed number turns it
// by that many degrees.
#pragma once
#include <cstdint>

#include "core/geometry/affine.h"
#include "core/geometry/geom2d.h"

namespace nest {

enum class PlacementChange { None, Turned, Mirrored };

// The change a key makes (typed characters arrive with their codes, so "%" turns as Left does).
PlacementChange placement_key_change(int key);
// Applies the key to the placement about the point; X and Y toggle the mirrored bit of the flags.
// None for a key that is no placement key.
PlacementChange apply_placement_key(int key, double rotation_step_degrees, const core::Point2D& about,
                                    core::Affine2D& placement, std::uint32_t& flags);
// Turns the placement about the point, counter-clockwise positive.
void turn_placement(double degrees, const core::Point2D& about, core::Affine2D& placement);

}  // namespace nest
