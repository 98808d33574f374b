// The bump-direction command.
#include "nesting/workspace/commands/bump_direction.h"

#include <cmath>
#include <string>

#include "core/geometry/geom2d.h"
#include "nesting/engine/graphics/nest_primitives.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/framework/command_event.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "nesting/workspace/framework/prompt_line.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"

namespace nest {
namespace {

// A drag shorter than this on its minor axis gives no second direction.
constexpr double kNoDrag = 0.00001;

// The two ends of the rubber segment, and whether it is drawn now; because the segment is drawn
// with XOR, knowing this tells whether the next draw shows it or erases it.
struct BumpDrag {
  core::Point2D p1, p2;
  bool shown = false;
};
BumpDrag& bump_drag() { return plat::state<BumpDrag>(); }

// Drawing the same segment twice with XOR takes it off, so shown just flips on each call.
void toggle_segment(NestDrawContext& c) {
  BumpDrag& d = bump_drag();
  rubber_segment_xor(d.p1.x, d.p1.y, d.p2.x, d.p2.y, c);
  d.shown = !d.shown;
}

void erase_segment(NestDrawContext& c) {
  if (bump_drag().shown) toggle_segment(c);
}

// The interrupted command comes back at once; the last command stays what it was.
void give_back(plat::DeviceContext& dc) {
  erase_segment(command_draw_context(dc));
  end_transparent_command(dc, true);
}

}  // namespace

// Examples: (30, −10) gives right then down; (5, 5) is a tie, so up then right; (40, 0.000001)
// gives right only. (0, 0) gives down only, because dy = 0 counts as down.
BumpDirections bump_directions_of_drag(double dx, double dy) {
  const int h = dx > 0 ? kBumpRight : kBumpLeft;
  const int v = dy > 0 ? kBumpUp : kBumpDown;
  if (std::fabs(dx) > std::fabs(dy)) return {h, std::fabs(dy) >= kNoDrag ? v : kBumpNone};
  return {v, std::fabs(dx) >= kNoDrag ? h : kBumpNone};
}

void prompt_bump_direction() {
  const std::string point = command_state().step == kBumpFirstPoint ? std::string("第一點") : nest_text(kMsgSecondPoint);
  set_prompt_utf8("自動碰撞方向 " + point);
  command_state().typed_input = true;
}

void cmd_bump_direction(const CommandEvent& e) {
  CommandState& s = command_state();
  BumpDrag& d = bump_drag();
  NestDrawContext& c = e.context;
  switch (e.code) {
    case EV_START:
      set_cursor_shape(kCursorCrossHair);
      d.shown = false;
      s.step = kBumpFirstPoint;
      prompt_bump_direction();
      return;
    case EV_LBUTTON:
      if (s.step == kBumpFirstPoint) {
        // Both ends start at the click, so the first segment drawn has zero length.
        d.p1 = d.p2 = e.cursor();
        toggle_segment(c);
        s.step = kBumpSecondPoint;
        prompt_bump_direction();
        return;
      }
      if (s.step == kBumpSecondPoint) {
        erase_segment(c);
        // The directions come from p2 as the last mouse move left it, not from where this click
        // was made.
        const BumpDirections b = bump_directions_of_drag(d.p2.x - d.p1.x, d.p2.y - d.p1.y);
        settings().bump_first = static_cast<std::int16_t>(b.first);
        settings().bump_second = static_cast<std::int16_t>(b.second);
        give_back(e.device);
      }
      return;
    case EV_MOUSE_MOVE:
      if (s.step != kBumpSecondPoint) return;
      erase_segment(c);
      d.p2 = e.cursor();
      toggle_segment(c);
      return;
    case EV_RBUTTON:
    case EV_ESCAPE:
      give_back(e.device);
      return;
    case EV_END:
      // Another command starts: the interrupted one ends too, or it would come back over it.
      give_back(e.device);
      // After the interrupted command is given back, it gets EV_END too if it is still active.
      if (s.active != 0) dispatch_command_event(EV_END, e.device);
      return;
    case EV_SUSPEND:
      // The segment goes before the view moves; the repaint brings the interrupted command back.
      erase_segment(c);
      return;
    default:
      return;
  }
}

}  // namespace nest
