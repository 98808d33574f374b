// The placement keys.
#include "nesting/workspace/commands/placement_keys.h"

#include <numbers>

#include "nesting/engine/model/sheets.h"
#include "nesting/workspace/framework/command_event.h"

namespace nest {
namespace {

// Steps of the rotation step an arrow turns by; 0 for any other key.
int turn_steps(int key) {
  // Each arrow gives a signed step count: Left and Right one step, Up and Down ten, positive
  // counter-clockwise.
  switch (key) {
    case kKeyLeft: return 1;
    case kKeyUp: return 10;
    case kKeyRight: return -1;
    case kKeyDown: return -10;
    default: return 0;
  }
}

}  // namespace

PlacementChange placement_key_change(int key) {
  // Any key with a nonzero step count is a turn, checked before the mirror letters.
  if (turn_steps(key) != 0) return PlacementChange::Turned;
  switch (key) {
    case 'S': case 's': case 'X': case 'x': case 'Y': case 'y':
      return PlacementChange::Mirrored;
    default:
      return PlacementChange::None;
  }
}

void turn_placement(double degrees, const core::Point2D& about, core::Affine2D& m) {
  // Degrees become radians here; a 90-degree turn passes pi/2.
  core::matrix_rotate_about(about.x, about.y, degrees * std::numbers::pi / 180.0, m);
}

PlacementChange apply_placement_key(int key, double rotation_step_degrees, const core::Point2D& about,
                                    core::Affine2D& m, std::uint32_t& flags) {
  const PlacementChange change = placement_key_change(key);
  switch (change) {
    case PlacementChange::Turned:
      // With a 5-degree step, Down turns by -10 * 5 = -50 degrees.
      turn_placement(turn_steps(key) * rotation_step_degrees, about, m);
      break;
    case PlacementChange::Mirrored:
      if (key == 'S' || key == 's') {
        // S mirrors through the point and leaves the flags unchanged.
        core::matrix_mirror_point(about.x, about.y, m);
        break;
      }
      // Moving the point to the origin, mirroring, then moving back puts the mirror line through
      // the point, so the three calls must stay in this order.
      core::matrix_translate(-about.x, -about.y, m);
      if (key == 'X' || key == 'x')
        core::matrix_mirror_x(m);
      else
        core::matrix_mirror_y(m);
      core::matrix_translate(about.x, about.y, m);
      // XOR toggles the bit, so pressing X twice clears it again.
      flags ^= kNestMirrored;
      break;
    case PlacementChange::None:
      break;
  }
  return change;
}

}  // namespace nest
