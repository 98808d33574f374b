// The array copy.
#include "nesting/workspace/commands/array_copy.h"

#include <cmath>
#include <string>

#include "core/support/typed_entry.h"
#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/graphics/nest_expression.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/commands/selection_set.h"
#include "nesting/workspace/commands/sheet_nests_check.h"
#include "nesting/workspace/framework/command_event.h"
#include "nesting/workspace/framework/command_texts.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "nesting/workspace/framework/part_view_marks.h"
#include "nesting/workspace/framework/prompt_line.h"
#include "nesting/workspace/framework/undo.h"
#include "nesting/workspace/status/status_line.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"

namespace nest {
namespace {

// When both pitches are below this, commit_array_copy adds nothing and makes no undo step.
constexpr double kNoPitch = 0.00001;

void end_array_copy(plat::DeviceContext& dc) {
  CommandState& s = command_state();
  NestDrawContext& c = command_draw_context(dc);
  // The pick window is erased only in the two steps where it is on the screen; erasing it in any
  // other step would draw it instead.
  if (s.step == kSelectPickWindow || s.step == kArraySecondPoint) erase_pick_window(c);
  unhighlight_selection(c);
  free_selection();
  end_command(dc);
  show_status_line();
  // This puts back the orthogonal mode that cmd_nest_arraycopy saved and switched off at EV_START.
  settings().orthogonal_mode = static_cast<std::uint8_t>(array_copy_state().saved_orthogonal);
  selection_pick().pick_window = false;
  s.last_point_valid = false;
}

// A typed entry read as one value; an empty one is 0. False when it is no number.
bool typed_value(double& value) {
  return core::parse_typed_value(command_state().typed_text, eval_nest_expression, value) > 0;
}

// The selection is unhighlighted before the copies are added, then freed. end_array_copy
// unhighlights and frees it again.
void make_array(plat::DeviceContext& dc) {
  NestDrawContext& c = command_draw_context(dc);
  unhighlight_selection(c);
  commit_array_copy(c);
  free_selection();
  end_array_copy(dc);
}

void take_count(plat::DeviceContext& dc) {
  CommandState& s = command_state();
  ArrayCopyState& st = array_copy_state();
  double value = 0;
  // An empty entry, or one that is no number, gives -1, and any count below 1 ends the command. A
  // count of 2500 is held to 1000.
  const int count = s.typed_text.empty() || !typed_value(value) ? -1 : whole_count(value, kArrayCountMax);
  if (count < 1) {
    end_array_copy(dc);
    return;
  }
  if (s.step == kArrayRows) {
    st.rows = count;
    s.step = kArrayColumns;
    prompt_nest_arraycopy();
    return;
  }
  st.columns = count;
  // The product is taken in long long so that, for example, 1000 × 1000 × a large selection cannot
  // overflow an int before the limit is checked.
  const long long copies = static_cast<long long>(st.rows) * st.columns * selection_set().count;
  // A 1 × 1 array would copy nothing, so it ends silently. 10 rows × 20 columns × 600 nests gives
  // 120000 copies, which is over the limit, so it beeps and ends.
  if ((st.rows == 1 && st.columns == 1) || copies > kArrayCopiesMax) {
    if (copies > kArrayCopiesMax) beep();
    end_array_copy(dc);
    return;
  }
  s.step = kArrayCell;
  prompt_nest_arraycopy();
}

void first_corner(const core::Point2D& at, NestDrawContext& c) {
  SelectionPick& p = selection_pick();
  p.current = p.corner = at;
  command_state().step = kArraySecondPoint;
  draw_pick_window(c);
  prompt_nest_arraycopy();
  set_last_input_point(at.x, at.y);
}

// A point starts the cell. A single typed value is taken as the row pitch (pitch_y), and the
// column pitch is asked next.
void cell_event(const CommandEvent& e) {
  CommandState& s = command_state();
  NestDrawContext& c = e.context;
  core::Point2D at;
  const int point = e.input_point(at);
  if (point == 1) {
    first_corner(at, c);
    return;
  }
  double value = 0;
  if (e.code == EV_TEXT && typed_value(value)) {
    array_copy_state().pitch_y = value;
    s.step = kArrayPitchX;
    prompt_nest_arraycopy();
    return;
  }
  beep();
  prompt_nest_arraycopy();
}

void second_corner(const CommandEvent& e) {
  core::Point2D at;
  if (e.input_point(at) != 1) {
    beep();
    prompt_nest_arraycopy();
    return;
  }
  NestDrawContext& c = e.context;
  erase_pick_window(c);
  const SelectionPick& p = selection_pick();
  ArrayCopyState& st = array_copy_state();
  // The pitch is the signed difference between the corners: from (0, 0) to (120, −50), columns
  // step 120 to the right and rows step 50 downward.
  st.pitch_x = at.x - p.current.x;
  st.pitch_y = at.y - p.current.y;
  make_array(e.device);
}

void pitch_x_event(plat::DeviceContext& dc) {
  double value = 0;
  if (!typed_value(value)) {
    beep();
    prompt_nest_arraycopy();
    return;
  }
  array_copy_state().pitch_x = value;
  make_array(dc);
}

}  // namespace

ArrayCopyState& array_copy_state() { return plat::state<ArrayCopyState>(); }

// trunc goes toward zero: 3.9 gives 3, while −2.5 and 0.5 give 0, and 2500 with a limit of 1000
// gives 1000. NaN and infinities give −1, which callers treat as no count.
int whole_count(double value, int limit) {
  if (!std::isfinite(value)) return -1;
  const double whole = std::trunc(value);
  if (whole <= 0) return 0;
  return whole >= limit ? limit : static_cast<int>(whole);
}

// Row i moves by i × pitch_y and column j by j × pitch_x. For 2 rows, 3 columns and pitches (10,
// 5), the offsets are (10,0), (20,0), (0,5), (10,5) and (20,5), which is rows × columns − 1 of
// them.
std::vector<core::Point2D> array_offsets(int rows, int columns, double pitch_x, double pitch_y) {
  std::vector<core::Point2D> out;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j)
      if (i != 0 || j != 0) out.push_back({j * pitch_x, i * pitch_y});
  return out;
}

int commit_array_copy(NestDrawContext& c) {
  const ArrayCopyState& st = array_copy_state();
  if (std::fabs(st.pitch_x) < kNoPitch && std::fabs(st.pitch_y) < kNoPitch) return 0;
  // The undo record is pushed before any nest is added; if it cannot be pushed, nothing is added.
  if (!push_undo_record(kUndoAdded)) return 0;
  for (const core::Point2D& d : array_offsets(st.rows, st.columns, st.pitch_x, st.pitch_y)) {
    for (const SelectionNode* s = selection_set().head; s; s = s->next) {
      if (!s->nest) continue;
      // Each copy is a value copy of the selected record, shifted only in its placement
      // translation; nodes without a nest are skipped.
      NestRecord copy = *s->nest;
      copy.placement.e += d.x;
      copy.placement.f += d.y;
      // A failed add leaves only the rest of the selection at this offset; the next offset is
      // still tried, and the undo step is counted anyway.
      if (!add_nest(copy, c)) break;
    }
  }
  ++job().undo_step;
  mark_counts_changed();
  return 1;
}

void prompt_nest_arraycopy() {
  const CommandState& s = command_state();
  if (s.step == kSelectPickNests || s.step == kSelectPickWindow) {
    prompt_nest_delete();
    return;
  }
  static const char* const kTexts[] = {"垂直方向數量(---)", "水平方向數量(|||)", "單位格/垂直方向距離(---)", "第二點",
                                       "水平方向距離(|||)"};
  std::string text;
  menu_text_of_command(text, ID_NEST_ARRAYCOPY);
  // Steps 3 to 7 pick texts 0 to 4; any other step falls back to the first text.
  const int i = s.step >= kArrayRows && s.step <= kArrayPitchX ? s.step - kArrayRows : 0;
  set_prompt_utf8(text + " " + kTexts[i] + ": ");
  set_cursor_shape(kCursorCrossHair);
  command_state().typed_input = true;
}

void cmd_nest_arraycopy(const CommandEvent& e) {
  CommandState& s = command_state();
  ArrayCopyState& st = array_copy_state();
  if (e.code == EV_START) {
    // With no nests on the current sheet the command does not start, so the orthogonal mode is
    // neither saved nor changed.
    if (!current_sheet_has_nests(e.device)) return;
    st.saved_orthogonal = settings().orthogonal_mode;
    settings().orthogonal_mode = 0;
    start_selection_phase();
    return;
  }
  if (s.step == kSelectPickNests || s.step == kSelectPickWindow) {
    switch (selection_phase_event(e)) {
      case SelectionOutcome::Selected:
        s.step = kArrayRows;
        prompt_nest_arraycopy();
        return;
      case SelectionOutcome::Ended:
        // The phase ended the command; what this command changed goes back too.
        settings().orthogonal_mode = static_cast<std::uint8_t>(st.saved_orthogonal);
        s.last_point_valid = false;
        return;
      default:
        return;
    }
  }
  NestDrawContext& c = e.context;
  switch (e.code) {
    case EV_TEXT:
      if (s.step == kArrayRows || s.step == kArrayColumns) take_count(e.device);
      else if (s.step == kArrayCell) cell_event(e);
      else if (s.step == kArraySecondPoint) second_corner(e);
      else if (s.step == kArrayPitchX) pitch_x_event(e.device);
      return;
    case EV_LBUTTON:
      if (s.step == kArrayCell) cell_event(e);
      else if (s.step == kArraySecondPoint) second_corner(e);
      return;
    case EV_MOUSE_MOVE:
      if (s.step != kArraySecondPoint) return;
      erase_pick_window(c);
      selection_pick().corner = e.cursor();
      draw_pick_window(c);
      return;
    // The pitch is dropped and the counts are asked again with the same selection; an empty
    // selection ends the command instead.
    case EV_RBUTTON:
      // The counts can be given again.
      if (s.step == kArraySecondPoint) erase_pick_window(c);
      if (selection_set().count == 0) {
        end_array_copy(e.device);
        return;
      }
      s.step = kArrayRows;
      prompt_nest_arraycopy();
      return;
    case EV_END:
    case EV_ESCAPE:
      end_array_copy(e.device);
      return;
    case EV_SUSPEND:
      if (s.step == kArraySecondPoint) erase_pick_window(c);
      selection_pick().pick_window = false;
      remember_last_command();
      return;
    case EV_RESUME:
      selection_pick().pick_window = true;
      prompt_nest_arraycopy();
      if (s.step == kArraySecondPoint) {
        selection_pick().corner = e.cursor();
        draw_pick_window(c);
      }
      return;
    default:
      return;
  }
}

}  // namespace nest
