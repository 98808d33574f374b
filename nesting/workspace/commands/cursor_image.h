// The image that hangs at the cursor while add, move and copy place nests: drawn in XOR, so that
// drawing it again takes it away, with a flag saying whether it is on the screen; and what a typed
// line means while it hangs and the question when the bump cannot place it.
#pragma once
#include "core/geometry/geom2d.h"

namespace nest {

class NestDrawContext;

struct CursorImage {
  void (*draw)(NestDrawContext&) = nullptr;   // draws the image's nests once, in XOR
  void (*shift)(double dx, double dy) = nullptr;  // moves the image's nests
  bool shown = false;

  void toggle(NestDrawContext& c);
  void erase(NestDrawContext& c);
  void show(NestDrawContext& c);
  // Erased and moved from the pick's current point to the point, which becomes the current one.
  void take_to(const core::Point2D& at, NestDrawContext& c);
  // Taken to the cursor and shown again.
  void follow_cursor(NestDrawContext& c);
  // After the repaint that took it off the screen: the drag's stop forgotten, the image drawn again
  // at the cursor, the cursor kept in the view.
  void resume(NestDrawContext& c);
};

// A drop the bump could not place: "無法排入,接受 ?" under the command's menu text; true for OK.
bool accept_unbumped_drop(int command);

enum class TypedDrop { Here, At, Turn, Unusable };
// The command's typed line while an image hangs: nothing typed drops it where it is, a point drops
// it there (into `at`), a value turns it by that many degrees (into `degrees`).
TypedDrop read_typed_drop(core::Point2D& at, double& degrees);

}  // namespace nest
