// The drag drawing's interrupt check and its stop count.
#include "nesting/engine/graphics/drag_interrupt.h"

#include "platform/frame.h"
#include "platform/global_state.h"

namespace nest {

DragStop& drag_stop() { return plat::state<DragStop>(); }

int draw_interrupt_check(int entities_drawn, const NestViewState& view) {
  DragStop& stop = drag_stop();
  // A pending stop makes this drawing the eraser: it draws exactly the stored count of entities,
  // then clears the record.
  if (stop.pending) {
    if (entities_drawn != stop.count) return 1;
    stop = {};
    return 0;
  }
  const std::optional<plat::IPoint> at = plat::frame().view_cursor_position();
  // With no cursor position, or one unchanged since the view handled it, the drawing goes on.
  if (!at || *at == view.cursor) return 1;
  stop = {true, entities_drawn};
  return 0;
}

void finish_drag_drawing(int entities_drawn) {
  DragStop& stop = drag_stop();
  if (stop.pending)
    stop = {};
  else
    stop = {true, entities_drawn};
}

}  // namespace nest
