// The interrupt check of a drag drawing: an XOR image drawn while the mouse moves gives way when
// the cursor leaves the position the view last handled, and the drawing that erases it stops after
// the same number of entities.
#pragma once

#include "nesting/engine/graphics/view_window.h"

namespace nest {

// Pairs each interrupted or complete XOR drawing with the drawing that erases it: a program
// record. The pending flag tells "stop after count entities" from "no stop pending", so a drawing
// interrupted before its first entity is erased by drawing nothing.
struct DragStop {
  bool pending = false;
  int count = 0;
};
DragStop& drag_stop();

// Asked before each entity of a drag drawing with the number drawn so far: 1 to go on, 0 to stop.
int draw_interrupt_check(int entities_drawn, const NestViewState& view);
// After a drag drawing that ran to its end: the next drawing of the image (its eraser) draws
// every entity; after that eraser, nothing is pending.
void finish_drag_drawing(int entities_drawn);

}  // namespace nest
