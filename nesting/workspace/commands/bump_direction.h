// The bump-direction command (Ctrl while adding, moving or copying): a drag between two points sets
// the two auto-bump directions, then the interrupted command goes on.
#pragma once

namespace plat {
class DeviceContext;
}

namespace nest {

struct CommandEvent;

enum BumpStep : int { kBumpFirstPoint = 1, kBumpSecondPoint = 2 };

struct BumpDirections {
  int first = 0;   // 0 none, 1 left, 2 right, 3 up, 4 down
  int second = 0;
  friend bool operator==(const BumpDirections&, const BumpDirections&) = default;
};
// The directions of a drag by (dx, dy): the longer side first (a tie counts as vertical), the other
// second unless it is shorter than 0.00001. A drag of nothing bumps down.
BumpDirections bump_directions_of_drag(double dx, double dy);

void prompt_bump_direction();
void cmd_bump_direction(const CommandEvent& e);

}  // namespace nest
