// Move and copy ("移動", "複製"): the selection is dragged as one XOR image, turned and mirrored by
// the placement keys or a typed angle, and put down at a click or typed point, with auto-bump
// unless put down by a right click. Move replaces the nests in their places in the sheet's list;
// copy adds a group of copies at every put-down. Each put-down is one undo step. Move in the
// division-line pick mode shifts one segment of a multi-torch division line instead.
#pragma once

#include "nesting/workspace/framework/dispatcher.h"

namespace plat {
class DeviceContext;
}

namespace nest {

struct CommandEvent;

// Move and copy run the selection phase and place in kSelectPlace; picking division lines they
// run these steps instead.
enum DivisionStep : int {
  kDivisionPickSegment = 1,                 // a segment of a division polyline picked
  kDivisionDragSegment = kStepDragSegment,  // it follows the cursor across its direction
};

void cmd_nest_move_copy(const CommandEvent& e);

}  // namespace nest
