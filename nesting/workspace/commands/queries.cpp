// The nest query, the distance and the point command.
#include "nesting/workspace/commands/queries.h"

#include <cmath>
#include <cstdio>

#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/drawing/picking.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/plan.h"
#include "nesting/engine/parts/clearance.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/commands/selection_set.h"
#include "nesting/workspace/dialogs/distance_rules.h"
#include "nesting/workspace/dialogs/nest_dialogs.h"
#include "nesting/workspace/dialogs/schedule_rules.h"
#include "nesting/workspace/framework/command_event.h"
#include "nesting/workspace/framework/command_ids.h"
#include "nesting/workspace/framework/command_texts.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "nesting/workspace/framework/prompt_line.h"
#include "nesting/workspace/status/status_line.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "platform/ui.h"

namespace nest {
namespace {

// Message ids that nest_text turns into the labels of the nest box and into the overlap result of
// the two-nest distance.
constexpr int kMsgQuantity = 40133;     // "數量"
constexpr int kMsgNested = 40134;       // "完成"
constexpr int kMsgRotate = 40135;       // "旋轉"
constexpr int kMsgOverlap = 40136;      // "排版重疊"
// The first-point prompt word is used as it stands, while the second point's word comes from
// nest_text.
constexpr const char* kFirstPoint = "第一點";
// This caps the rows of the division box. A line of 20 segments gives 19 spacings, but only the
// first 15 are listed, numbered 2 to 16.
constexpr int kDivisionLinesShown = 15;

// Every query caption and result prefix is the menu text of whichever command command_state marks
// as active. This lets the shared helpers below serve the nest query, the distance and the point
// alike.
std::string query_command_text() {
  std::string text;
  menu_text_of_command(text, command_state().active);
  return text;
}


// An Ok-only box with no icon, captioned with the active command's text.
void show_box(const std::string& text) {
  plat::message_box(text, query_command_text(), plat::Buttons::Ok, plat::Icon::None);
}

// The status line is shown again after end_command, since the query's prompt had taken its place.
void end_query(plat::DeviceContext& dc) {
  end_command(dc);
  show_status_line();
}

// These are the outcomes of read_typed_point. With Unusable the caller does nothing more, because
// the beep and the fresh prompt have already happened.
enum class TypedPoint { Empty, Point, Unusable };
// A query's typed line: empty (the query ends), a point (into `at`), or anything else, which beeps
// and shows the prompt again.
TypedPoint read_typed_point(int event, core::Point2D& at, void (*prompt)()) {
  // The empty test comes first, so an empty line ends the query without any parsing. Only a return
  // of 1 from command_input_point counts as a point.
  if (command_state().typed_text.empty()) return TypedPoint::Empty;
  if (command_input_point(event, at) == 1) return TypedPoint::Point;
  beep();
  prompt();
  return TypedPoint::Unusable;
}

// One tolerance from the view state serves the division-line pick, the nest pick and the snaps.
double pick_tolerance() { return command_view().screen.view_state.pick_tolerance; }

// A slot still 0 becomes ID_SNAP_NONE, so the prompt and the orthogonal test see an explicit none.
// Any other value is kept as it is.
void default_snap(int& slot) {
  if (slot == 0) slot = ID_SNAP_NONE;
}

// ---- Nest query ----

void query_at(const core::Point2D& at, NestDrawContext& c) {
  // Division lines are tested before nests, so a point within tolerance of both reports the line.
  // The two identical mode-2 draws bracket the modal box.
  if (DivisionPolyline* line = division_line_at_point(at.x, at.y, pick_tolerance(), false)) {
    draw_division_polyline(2, *line, c);
    show_division_info(*line);
    draw_division_polyline(2, *line, c);
  } else if (NestRecord* nest = nest_at_point(at.x, at.y, kPickUnselected, pick_tolerance())) {
    // The nest is highlighted only while its box is open. The unhighlight after the modal call
    // restores its normal look.
    highlight_nest(*nest, c);
    show_nest_info(*nest);
    unhighlight_nest(*nest, c);
  } else {
    // Nothing lies under the point. The query stays open for another pick.
    beep();
  }
  // The prompt is set again after every pick, because the query keeps running until an empty line,
  // right button, end or escape.
  prompt_nest_query();
}

// ---- Distance ----

struct DistanceState {
  // The nest of the first pick in the two-nest mode. It stays highlighted until the second pick or
  // a cancel, and it is cleared at the start.
  NestRecord* first = nullptr;
  // toggle_marker and toggle_query_segment flip these flags with every draw. erase_rubber then
  // draws again only what the flags say is on screen.
  bool marker_shown = false;
  bool segment_shown = false;
};
// A single DistanceState from plat::state, shared by every event of the distance command.
DistanceState& distance_state() { return plat::state<DistanceState>(); }

// F1 at the first pick switches between this mode and ID_DISTANCE_POINTS.
bool nest_mode() { return command_state().distance_mode == ID_DISTANCE_NESTS; }

// The marker sits at p.current. That point must not change between showing the marker and erasing
// it.
void toggle_marker(NestDrawContext& c) {
  const SelectionPick& p = selection_pick();
  rubber_point_marker(p.current.x, p.current.y, c);
  distance_state().marker_shown = !distance_state().marker_shown;
}
// The segment runs from the first point (p.current) to the moving end (p.corner).
void toggle_query_segment(NestDrawContext& c) {
  const SelectionPick& p = selection_pick();
  rubber_segment_xor(p.current.x, p.current.y, p.corner.x, p.corner.y, c);
  distance_state().segment_shown = !distance_state().segment_shown;
}
// The segment goes first, then the marker, each only if shown. A second call in a row draws
// nothing.
void erase_rubber(NestDrawContext& c) {
  if (distance_state().segment_shown) toggle_query_segment(c);
  if (distance_state().marker_shown) toggle_marker(c);
}

// The cursor point for the second point's rubber segment: orthogonal to the first point while the
// orthogonal mode is on and no snap mode is set.
core::Point2D moving_corner(bool with_snap_rule) {
  core::Point2D q = cursor_world();
  const SelectionPick& p = selection_pick();
  const bool ortho = settings().orthogonal_mode != 0 &&
                     (!with_snap_rule || command_state().distance_snap == ID_SNAP_NONE);
  if (ortho) ortho_point(p.current.x, p.current.y, q.x, q.y);
  return q;
}

// On the first point both ends of the rubber segment are set to the point, so the segment starts
// with zero length. On the second point the rubber is erased, the orthogonal rule is applied, and
// the dialog reads p.current and p.corner before the command ends.
void distance_point(core::Point2D at, plat::DeviceContext& dc) {
  NestDrawContext& c = command_draw_context(dc);
  CommandState& s = command_state();
  SelectionPick& p = selection_pick();
  if (s.step == kQueryFirstPick) {
    p.current = p.corner = at;
    toggle_marker(c);
    toggle_query_segment(c);
    s.step = kQuerySecondPick;
    prompt_display_distance();
    // The first point is recorded as the last input point before the command waits for the second.
    set_last_input_point(at.x, at.y);
    return;
  }
  erase_rubber(c);
  // This is the same rule as moving_corner(true), so the dialog's corner matches where the rubber
  // segment ended.
  if (settings().orthogonal_mode && s.distance_snap == ID_SNAP_NONE) ortho_point(p.current.x, p.current.y, at.x, at.y);
  p.corner = at;
  clear_prompt_text();
  run_distance_dialog();
  end_query(dc);
}

void distance_points_event(const CommandEvent& e) {
  NestDrawContext& c = e.context;
  CommandState& s = command_state();
  SelectionPick& p = selection_pick();
  switch (e.code) {
    case EV_LBUTTON: {
      const core::Point2D at = e.cursor();
      core::Point2D snapped;
      // The first pick snaps with point_snap and the second with distance_snap. p.current is
      // passed as the snap's reference, which for the second pick is the first point.
      const int mode = s.step == kQueryFirstPick ? s.point_snap : s.distance_snap;
      // A failed snap only beeps, and the step stays where it was.
      if (!snap_on_nests(snapped, at.x, at.y, mode, pick_tolerance(), p.current)) {
        beep();
        return;
      }
      distance_point(snapped, e.device);
      return;
    }
    case EV_TEXT: {
      core::Point2D at;
      // A typed point takes the same path as a snapped click. An empty line removes the rubber and
      // ends the query.
      const TypedPoint typed = read_typed_point(e.code, at, prompt_display_distance);
      if (typed == TypedPoint::Point) distance_point(at, e.device);
      if (typed == TypedPoint::Empty) {
        erase_rubber(c);
        end_query(e.device);
      }
      return;
    }
    case EV_MOUSE_MOVE:
      // The old segment is removed before p.corner moves, so only one rubber segment is ever on
      // screen.
      if (s.step != kQuerySecondPick) return;
      if (distance_state().segment_shown) toggle_query_segment(c);
      p.corner = moving_corner(false);
      toggle_query_segment(c);
      return;
    case EV_SUSPEND:
      // erase_rubber flips both flags back to false on its way, so the command is suspended with
      // nothing drawn.
      remember_last_command();
      erase_rubber(c);
      return;
    case EV_RESUME:
      prompt_display_distance();
      // Both flags are reset without drawing. In the second step the marker and the segment are
      // then drawn anew from the stored points.
      distance_state().marker_shown = distance_state().segment_shown = false;
      if (s.step == kQuerySecondPick) {
        toggle_marker(c);
        p.corner = moving_corner(true);
        toggle_query_segment(c);
      }
      return;
    default:
      return;
  }
}

void distance_nests_event(const CommandEvent& e) {
  NestDrawContext& c = e.context;
  CommandState& s = command_state();
  DistanceState& d = distance_state();
  if (e.code == EV_RESUME) {
    prompt_display_distance();
    return;
  }
  if (e.code == EV_SUSPEND) {
    remember_last_command();
    return;
  }
  if (e.code != EV_LBUTTON) return;
  // The two-nest mode ignores typed input and mouse moves. Only clicks, suspend and resume do
  // anything.
  const core::Point2D at = e.cursor();
  NestRecord* nest = nest_at_point(at.x, at.y, kPickUnselected, pick_tolerance());
  if (!nest) {
    beep();
    prompt_display_distance();
    return;
  }
  // Each picked nest is highlighted, including the second one, until the result is ready.
  highlight_nest(*nest, c);
  if (s.step == kQueryFirstPick) {
    d.first = nest;
    s.step = kQuerySecondPick;
    prompt_display_distance();
    return;
  }
  // A negative clearance reports overlap. Otherwise the clearance is shown as the caption and four
  // decimals, e.g. 2.5 gives "<caption>= 2.5000".
  const double clearance = nest_clearance(*d.first, *nest);
  std::string result;
  if (clearance >= 0) {
    char text[128];
    std::snprintf(text, sizeof text, "%s= %.4f", query_command_text().c_str(), clearance);
    result = text;
  } else {
    result = nest_text(kMsgOverlap);
  }
  // Both go back to their own colours: nothing stays in XOR once the command has ended.
  unhighlight_nest(*d.first, c);
  unhighlight_nest(*nest, c);
  // Clearing first stops a later cancel from unhighlighting the nest a second time.
  d.first = nullptr;
  end_command(e.device);
  set_prompt_utf8(result);
}

// ---- Point ----

void point_found(plat::DeviceContext& dc) {
  // The box shows p.current, which the caller has just set by a snap or a typed point.
  show_point_box();
  end_query(dc);
}

}  // namespace

// For example, "Distance" becomes "Distance ", while "Distance " and an empty text are returned
// unchanged.
std::string ensure_trailing_space(std::string text) {
  if (!text.empty() && text.back() != ' ') text += ' ';
  return text;
}

void prompt_with_snap_mode(const std::string& text, int snap_mode) {
  std::string prompt = text + ":";
  std::string name;
  // A slot of 0 counts as none, just as ID_SNAP_NONE does. The mode name is appended only when
  // snap_mode_name succeeds and gives a non-empty name.
  const bool none = snap_mode == 0 || snap_mode == ID_SNAP_NONE;
  if (!none && snap_mode_name(snap_mode, name) && !name.empty()) prompt += " " + name;
  set_prompt_utf8(prompt);
  set_cursor_shape(none ? kCursorCrossHair : kCursorNestedSquares);
  // Typed input is accepted only with no snap mode set.
  command_state().typed_input = none;
}

// This prompt is the same text as prompt_distance_nests, but the nest query also accepts typed
// points.
void prompt_nest_query() {
  set_prompt_utf8(query_command_text() + " " + nest_text(kMsgSelectNests) + ": ");
  set_cursor_shape(kCursorNestedSquares);
  command_state().typed_input = true;
}

void prompt_distance_nests() {
  set_prompt_utf8(query_command_text() + " " + nest_text(kMsgSelectNests) + ": ");
  set_cursor_shape(kCursorNestedSquares);
  command_state().typed_input = false;
}

void prompt_display_distance() {
  const CommandState& s = command_state();
  if (nest_mode()) {
    prompt_distance_nests();
    return;
  }
  // The step picks both the word and the snap slot. The first pick pairs point_snap, the second
  // distance_snap.
  const std::string point = s.step == kQueryFirstPick ? std::string(kFirstPoint) : nest_text(kMsgSecondPoint);
  const int snap = s.step == kQueryFirstPick ? s.point_snap : s.distance_snap;
  prompt_with_snap_mode(ensure_trailing_space(query_command_text()) + point, snap);
}

void prompt_display_point() { prompt_with_snap_mode(query_command_text(), command_state().point_snap); }

std::string nest_info_text(const NestRecord& nest) {
  // A nest without a part gives an empty text, so its box is empty.
  if (!nest.part) return {};
  const PartRecord& part = *nest.part;
  char text[512];
  // The line breaks are passed as %s arguments. This gives three lines: the part name, quantity
  // with nested count, and rotation, each indented by two blanks.
  std::snprintf(text, sizeof text, "  %s\n  %s : %d  %s  %s : %d%s  %s : %d", schedule_part_name(part).c_str(),
                nest_text(kMsgQuantity).c_str(), part.quantity, "\n", nest_text(kMsgNested).c_str(), part.nested, "\n",
                nest_text(kMsgRotate).c_str(), part.rotate);
  return text;
}

std::string division_info_text(const DivisionPolyline& line) {
  const auto& segs = line.segments;
  if (segs.size() < 2) return {};
  // The first segment alone decides the direction: x ends within 0.01 mean the lines are vertical
  // and spaced in x. All other segments are assumed to run the same way.
  const bool vertical = std::fabs(segs[0].x1 - segs[0].x2) < 0.01;
  std::string text;
  for (std::size_t i = 0; i + 1 < segs.size() && i < kDivisionLinesShown; ++i) {
    // For example, vertical segments at x1 = 0, 10 and 25 give "2: 10.000" and "3: 15.000".
    const double spacing = vertical ? segs[i + 1].x1 - segs[i].x1 : segs[i + 1].y1 - segs[i].y1;
    char row[64];
    std::snprintf(row, sizeof row, "%d: %.3f", static_cast<int>(i + 2), spacing);
    if (!text.empty()) text += "\n";
    text += row;
  }
  return text;
}

void show_nest_info(const NestRecord& nest) { show_box(nest_info_text(nest)); }

void show_division_info(const DivisionPolyline& line) { show_box(division_info_text(line)); }

void show_point_box() {
  const SelectionPick& p = selection_pick();
  char text[160];
  std::snprintf(text, sizeof text, "X= %.4f\nY= %.4f", p.current.x, p.current.y);
  show_box(text);
}

// The dialog gets the values computed from the first point and the final corner.
void run_distance_dialog() {
  const SelectionPick& p = selection_pick();
  nest_dialogs().distance(distance_values(p.current, p.corner));
}

// Clicks and typed points query without ending the command. Only an empty line, right button, end
// or escape ends it.
void cmd_display_objectlist(const CommandEvent& e) {
  NestDrawContext& c = e.context;
  switch (e.code) {
    case EV_START:
      // The selection pick mode is set to add before the first prompt.
      selection_pick().mode = kSelectAdd;
      prompt_nest_query();
      return;
    case EV_RESUME:
      prompt_nest_query();
      return;
    case EV_SUSPEND:
      remember_last_command();
      return;
    case EV_LBUTTON:
      query_at(e.cursor(), c);
      return;
    case EV_TEXT: {
      core::Point2D at;
      const TypedPoint typed = read_typed_point(e.code, at, prompt_nest_query);
      if (typed == TypedPoint::Point) query_at(at, c);
      if (typed == TypedPoint::Empty) end_query(e.device);
      return;
    }
    case EV_RBUTTON:
    case EV_END:
    case EV_ESCAPE:
      end_query(e.device);
      return;
    default:
      return;
  }
}

void cmd_display_distance(const CommandEvent& e) {
  CommandState& s = command_state();
  NestDrawContext& c = e.context;
  DistanceState& d = distance_state();
  switch (e.code) {
    case EV_START:
      // Both snap slots get an explicit default before the first prompt reads them.
      default_snap(s.point_snap);
      default_snap(s.distance_snap);
      selection_pick().mode = kSelectAdd;
      // Resetting clears a first nest and rubber flags left from an earlier run.
      d = {};
      s.step = kQueryFirstPick;
      prompt_display_distance();
      return;
    case EV_F1:
      // The mode can change only before the first pick, so a half-done measurement never switches
      // kind.
      if (s.step != kQueryFirstPick) return;
      s.distance_mode = nest_mode() ? ID_DISTANCE_POINTS : ID_DISTANCE_NESTS;
      prompt_display_distance();
      return;
    case EV_RBUTTON:
    case EV_END:
    case EV_ESCAPE:
      // A cancel undoes whatever is on screen from either mode before ending.
      if (d.first) unhighlight_nest(*d.first, c);
      d.first = nullptr;
      erase_rubber(c);
      end_query(e.device);
      return;
    default:
      // The mode is read at every event, so F1 switches the handler from the next event on.
      if (nest_mode())
        distance_nests_event(e);
      else
        distance_points_event(e);
      return;
  }
}

void cmd_display_point(const CommandEvent& e) {
  CommandState& s = command_state();
  SelectionPick& p = selection_pick();
  switch (e.code) {
    case EV_START:
      default_snap(s.point_snap);
      prompt_display_point();
      return;
    case EV_RESUME:
      prompt_display_point();
      return;
    case EV_SUSPEND:
      remember_last_command();
      return;
    case EV_LBUTTON: {
      const core::Point2D at = e.cursor();
      // The snap writes straight into p.current and also takes p.current as its reference. On
      // failure it beeps and the command waits for another pick.
      if (!snap_on_nests(p.current, at.x, at.y, s.point_snap, pick_tolerance(), p.current)) {
        beep();
        return;
      }
      point_found(e.device);
      return;
    }
    case EV_TEXT: {
      core::Point2D at;
      const TypedPoint typed = read_typed_point(e.code, at, prompt_display_point);
      if (typed == TypedPoint::Point) {
        // A typed point is stored as typed, without any snap.
        p.current = at;
        point_found(e.device);
      }
      if (typed == TypedPoint::Empty) end_query(e.device);
      return;
    }
    case EV_RBUTTON:
    case EV_END:
    case EV_ESCAPE:
      end_query(e.device);
      return;
    default:
      return;
  }
}

}  // namespace nest
