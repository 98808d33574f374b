// The image at the cursor.
#include "nesting/workspace/commands/cursor_image.h"

#include "core/support/typed_entry.h"
#include "nesting/engine/graphics/drag_interrupt.h"
#include "nesting/engine/graphics/nest_expression.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/commands/selection_set.h"
#include "nesting/workspace/framework/command_event.h"
#include "nesting/workspace/framework/command_texts.h"
#include "nesting/workspace/framework/dispatcher.h"

namespace nest {

// The draw callback paints the image in XOR, so one call puts it on the screen and the next takes
// it off; the flag is flipped here so that it always says which of the two happened last.
void CursorImage::toggle(NestDrawContext& c) {
  draw(c);
  shown = !shown;
}

// This toggles only while the image is shown, so calling it twice never redraws an image that is
// already gone.
void CursorImage::erase(NestDrawContext& c) {
  if (shown) toggle(c);
}

void CursorImage::show(NestDrawContext& c) {
  if (!shown) toggle(c);
}

// The image is erased before the nests move, so the XOR copy at the old place is removed rather
// than left behind. The shift is the difference from the pick's current point: with a current
// point of 10, 5 and a target of 12, 8, the nests move by 2, 3.
void CursorImage::take_to(const core::Point2D& at, NestDrawContext& c) {
  erase(c);
  SelectionPick& p = selection_pick();
  shift(at.x - p.current.x, at.y - p.current.y);
  p.current = at;
}

void CursorImage::follow_cursor(NestDrawContext& c) {
  take_to(cursor_world(), c);
  show(c);
}

// A result of 2 from the OK/Cancel box counts as OK.
bool accept_unbumped_drop(int command) {
  constexpr int kMsgCannotPlace = 40169;  // "無法排入,接受 ?"
  std::string caption;
  menu_text_of_command(caption, command);
  return ask_ok_cancel(caption, nest_text(kMsgCannotPlace)) == 2;
}

// The repaint has already wiped the image, so the flag is cleared first. Otherwise the erase
// inside follow_cursor would XOR a fresh copy onto the screen instead of removing one.
void CursorImage::resume(NestDrawContext& c) {
  drag_stop() = {};
  shown = false;
  follow_cursor(c);
  clip_cursor_to_view();
}

// The checks run in a fixed order: empty text, then a point, then a value. Text that reads as a
// point is therefore never taken as an angle.
TypedDrop read_typed_drop(core::Point2D& at, double& degrees) {
  const std::string& text = command_state().typed_text;
  if (text.empty()) return TypedDrop::Here;
  if (command_input_point(EV_TEXT, at) == 1) return TypedDrop::At;
  if (core::parse_typed_value(text, eval_nest_expression, degrees) == 1) return TypedDrop::Turn;
  return TypedDrop::Unusable;
}

}  // namespace nest
