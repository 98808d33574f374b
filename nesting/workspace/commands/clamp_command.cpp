// The clamps command.
#include "nesting/workspace/commands/clamp_command.h"

#include <algorithm>
#include <new>
#include <string>

#include "core/support/linked_list.h"
#include "core/support/typed_entry.h"
#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/drawing/picking.h"
#include "nesting/engine/graphics/nest_expression.h"
#include "nesting/engine/graphics/sheet_drawing.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/dialogs/clamp_dialog_rules.h"
#include "nesting/workspace/dialogs/nest_dialogs.h"
#include "nesting/workspace/framework/command_event.h"
#include "nesting/workspace/framework/command_texts.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "nesting/workspace/framework/prompt_line.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"

namespace nest {
namespace {

// Given at EV_START to each clamp size found below 0.01.
constexpr double kClampSizeDefault = 30.0;

// Whether the rubber clamp is on the screen: a repaint takes it away.
struct RubberClamp {
  bool shown = false;
};
RubberClamp& rubber_clamp() { return plat::state<RubberClamp>(); }

// The edge setting is held to 0..3, so an out-of-range value still picks one of the four edges.
int clamp_edge() { return std::clamp<int>(settings().clamp_side, 0, 3); }

// Where along the edge a point lies: its Y on the left and right edges, its X on the others.
double position_of(double x, double y) { return clamp_edge() <= kClampRight ? y : x; }

// The current sheet's size is used when there is one; without one, the sheet size in the settings
// is used.
ClampRect current_rectangle(double position) {
  const NestSettings& s = settings();
  const SheetRecord* sheet = current_sheet();
  const double sx = sheet ? sheet->size_x : s.sheet_size_x;
  const double sy = sheet ? sheet->size_y : s.sheet_size_y;
  return clamp_rectangle(clamp_edge(), position, s.clamp_size_1, s.clamp_size_2, sx, sy);
}

// Showing and hiding make the same draw call, so the rubber is drawn with XOR; the shown flag
// stops a second draw that would erase it. Hiding must come before st.x and st.y change.
void show_rubber(NestDrawContext& c) {
  RubberClamp& r = rubber_clamp();
  if (r.shown) return;
  const ClampCommandState& st = clamp_command_state();
  draw_rubber_clamp(st.x, st.y, c);
  r.shown = true;
}

void hide_rubber(NestDrawContext& c) {
  RubberClamp& r = rubber_clamp();
  if (!r.shown) return;
  const ClampCommandState& st = clamp_command_state();
  draw_rubber_clamp(st.x, st.y, c);
  r.shown = false;
}

void follow_cursor(NestDrawContext& c) {
  ClampCommandState& st = clamp_command_state();
  const core::Point2D p = cursor_world();
  st.x = p.x;
  st.y = p.y;
  show_rubber(c);
}

void end_clamp_command(plat::DeviceContext& dc) {
  hide_rubber(command_draw_context(dc));
  end_command(dc);
  clear_prompt_text();
}

// The rubber is hidden first because a new clamp drawn under it would be drawn over by it. A typed
// entry is a position along the edge; a parse result below 0 beeps and adds nothing.
void add_at_event(int event, NestDrawContext& c) {
  const CommandState& cs = command_state();
  hide_rubber(c);
  double position = 0;
  if (event == EV_TEXT) {
    if (core::parse_typed_value(cs.typed_text, eval_nest_expression, position) < 0) {
      beep();
      prompt_clamp();
      show_rubber(c);
      return;
    }
  } else {
    const core::Point2D p = cursor_world();
    position = position_of(p.x, p.y);
  }
  new_clamp(position, c);
  prompt_clamp();
  show_rubber(c);
}

void remove_at_event(const CommandEvent& e) {
  const CommandState& cs = command_state();
  // Entering an empty text while removing ends the command.
  if (e.code == EV_TEXT && cs.typed_text.empty()) {
    end_clamp_command(e.device);
    return;
  }
  NestDrawContext& c = e.context;
  core::Point2D p;
  ClampRecord* found = nullptr;
  if (e.input_point(p) == 1) found = clamp_at_point(p.x, p.y, c.view_state.pick_tolerance);
  if (!found) {
    prompt_clamp();
    beep();
    return;
  }
  delete_clamp(found, c);
  prompt_clamp();
}

// Keys other than A, R and P return without prompting again. Switching to remove hides the rubber,
// and switching to add shows it at the cursor.
void take_key(NestDrawContext& c) {
  ClampCommandState& st = clamp_command_state();
  switch (command_state().last_key) {
    case 'A':
    case 'a':
      if (st.mode == kClampRemove) {
        st.mode = kClampAdd;
        follow_cursor(c);
      }
      break;
    case 'R':
    case 'r':
      if (st.mode == kClampAdd) {
        hide_rubber(c);
        st.mode = kClampRemove;
      }
      break;
    case 'P':
    case 'p':
      run_clamp_dialog(c);
      break;
    default:
      return;
  }
  prompt_clamp();
}

}  // namespace

ClampCommandState& clamp_command_state() { return plat::state<ClampCommandState>(); }

// The position is held to the edge's length, with the Y length for the left and right edges and X
// for the others. The clamp is centred on it, width long and depth deep into the sheet. For
// example, on the right edge of a 1000 × 500 sheet, position 600 becomes 500, and width 30 spans y
// 485 to 515, so the clamp can reach half a width past the corner.
ClampRect clamp_rectangle(int edge, double position, double width, double depth, double sheet_x, double sheet_y) {
  const double along = edge == kClampLeft || edge == kClampRight ? sheet_y : sheet_x;
  const double p = std::clamp(position, 0.0, std::max(0.0, along));
  const double w = width / 2;
  switch (edge) {
    case kClampLeft: return {0, p - w, depth, p + w};
    case kClampRight: return {sheet_x - depth, p - w, sheet_x, p + w};
    case kClampTop: return {p - w, sheet_y - depth, p + w, sheet_y};
    default: return {p - w, 0, p + w, depth};
  }
}

// Without a current sheet, no clamp is made. The edge is stored in the clamp's flags and the clamp
// goes at the tail of the sheet's list.
int new_clamp(double position, NestDrawContext& c) {
  SheetRecord* sheet = current_sheet();
  if (!sheet) return 0;
  auto* clamp = new (std::nothrow) ClampRecord;
  if (!clamp) {
    show_out_of_memory();
    return 0;
  }
  const ClampRect r = current_rectangle(position);
  clamp->flags = with_field_10_12(0, clamp_edge());
  clamp->x0 = r.x0;
  clamp->y0 = r.y0;
  clamp->x1 = r.x1;
  clamp->y1 = r.y1;
  core::link_at_tail(sheet->clamps, clamp);
  // Clamps are saved with the sheet.
  job().modified = true;
  draw_clamp(1, r.x0, r.y0, r.x1, r.y1, nest_colours(), c);
  return 1;
}

void draw_rubber_clamp(double x, double y, NestDrawContext& c) {
  const ClampRect r = current_rectangle(position_of(x, y));
  rubber_window(r.x0, r.y0, r.x1, r.y1, false, c);
}

// Only the four sides are tested, so a point deep inside a clamp finds nothing. The first clamp in
// list order that has a side within tolerance wins.
ClampRecord* clamp_at_point(double x, double y, double tolerance) {
  SheetRecord* sheet = current_sheet();
  if (!sheet) return nullptr;
  for (ClampRecord* k = sheet->clamps.head; k; k = k->next) {
    const double sides[4][4] = {{k->x0, k->y0, k->x0, k->y1},
                                {k->x0, k->y1, k->x1, k->y1},
                                {k->x1, k->y1, k->x1, k->y0},
                                {k->x1, k->y0, k->x0, k->y0}};
    for (const auto& s : sides)
      if (point_on_entity(kEntityLine, s[0], s[1], s[2], s[3], 0, 0, x, y, tolerance)) return k;
  }
  return nullptr;
}

void delete_clamp(ClampRecord* clamp, NestDrawContext& c) {
  SheetRecord* sheet = current_sheet();
  if (!sheet || !clamp) return;
  // The clamp is unlinked and its drawing erased before the record is deleted, so nothing reads it
  // after it is freed.
  core::unlink_from(sheet->clamps, clamp);
  draw_clamp(0, clamp->x0, clamp->y0, clamp->x1, clamp->y1, nest_colours(), c);
  delete clamp;
  job().modified = true;
}

int run_clamp_dialog(NestDrawContext& c) {
  NestSettings& s = settings();
  const ClampDialogValues current{s.clamp_size_1, s.clamp_size_2, clamp_edge()};
  const std::optional<ClampDialogValues> chosen = nest_dialogs().clamp(current);
  if (!chosen) return 0;
  // Values returned unchanged count as a success with nothing redrawn.
  if (*chosen == current) return 1;
  // The rubber clamp moves to the new size or edge at once; the clamps placed keep theirs.
  const bool adding = clamp_command_state().mode == kClampAdd && command_state().active == ID_SET_CLAMP;
  // The rubber is hidden while the old size and edge still hold, because hiding redraws it from
  // the current settings; hiding after the change would leave the old one on the screen.
  if (adding) hide_rubber(c);
  s.clamp_size_1 = chosen->width;
  s.clamp_size_2 = chosen->depth;
  s.clamp_side = static_cast<std::int16_t>(chosen->edge);
  if (adding) show_rubber(c);
  return 1;
}

void prompt_clamp() {
  const bool adding = clamp_command_state().mode == kClampAdd;
  std::string text;
  menu_text_of_command(text, ID_SET_CLAMP);
  const std::string line = text + "(" + (adding ? "加入" : "剔除") + ") " +
                           (adding ? "位置/加入(A)/剔除(R)/參數(P)" : "選取夾具/加入(A)/剔除(R)") + ": ";
  set_prompt_utf8(line);
  set_cursor_shape(adding ? kCursorCrossHair : kCursorNestedSquares);
  command_state().typed_input = true;
}

void cmd_set_clamp(const CommandEvent& e) {
  ClampCommandState& st = clamp_command_state();
  NestSettings& s = settings();
  NestDrawContext& c = e.context;
  switch (e.code) {
    case EV_START:
      if (s.clamp_size_1 < 0.01) s.clamp_size_1 = kClampSizeDefault;
      if (s.clamp_size_2 < 0.01) s.clamp_size_2 = kClampSizeDefault;
      // Any rubber drawn before is taken to be gone, so the first show at start really draws it.
      rubber_clamp().shown = false;
      if (st.mode == kClampAdd) follow_cursor(c);
      prompt_clamp();
      return;
    case EV_MOUSE_MOVE:
      if (st.mode != kClampAdd) return;
      hide_rubber(c);
      follow_cursor(c);
      return;
    case EV_KEY:
      take_key(c);
      return;
    case EV_F1:
      run_clamp_dialog(c);
      return;
    case EV_LBUTTON:
    case EV_TEXT:
      if (st.mode == kClampAdd) add_at_event(e.code, c);
      else remove_at_event(e);
      return;
    case EV_RBUTTON:
    case EV_END:
    case EV_ESCAPE:
      end_clamp_command(e.device);
      return;
    case EV_SUSPEND:
      // Off the screen before the view scrolls or pans under it, whether or not a repaint follows.
      hide_rubber(c);
      remember_last_command();
      return;
    case EV_RESUME:
      if (st.mode == kClampAdd) show_rubber(c);
      prompt_clamp();
      return;
    default:
      return;
  }
}

}  // namespace nest
