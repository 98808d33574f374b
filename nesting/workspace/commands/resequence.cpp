// The resequencing command and the zone lines.
#include "nesting/workspace/commands/resequence.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/geometry/primitives.h"
#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/drawing/picking.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/nest_host.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/commands/selection_set.h"
#include "nesting/workspace/commands/sheet_nests_check.h"
#include "nesting/workspace/dialogs/settings_runner.h"
#include "nesting/workspace/framework/command_event.h"
#include "nesting/workspace/framework/command_texts.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "nesting/workspace/framework/prompt_line.h"
#include "nesting/workspace/status/status_line.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"

namespace nest {
namespace {

// Message ids that nest_text turns into the mode choice, the drag's delete option, the Esc
// take-back and the base prompt.
constexpr int kTextManual = 40177;      // "手動"
constexpr int kTextAutomatic = 40178;   // "自動"
constexpr int kTextDelete = 40145;      // "刪除"
constexpr int kTextTakeBack = 40176;    // "回復最後"
constexpr int kTextBase = 40193;        // "選取基準排版/最前(F)/最後(L)"
// A picked node that has found its slot.
constexpr std::uint32_t kPlaced = 0x1;
// This is the smallest usable strip size: zone_strip_count gives no strips for anything below it.
constexpr double kNoZones = 0.01;

// Kept through plat::state, so every call to zone_lines() returns the same vector.
struct ZoneLineRecord {
  std::vector<DivisionSegment> lines;
};

// This is shared by every event of the command and reset to defaults at EV_START.
struct ResequenceState {
  core::Point2D reference;      // where the next nest is sought from
  // The value is -1 while no line is taken. Every use checks it against zone_lines().size() first.
  int moving = -1;              // the zone line being moved
  DivisionSegment moved;        // its copy as it follows the cursor
  core::Point2D drag_reference; // the line's midpoint when it was taken
  // Whether the zone lines are on screen. Drawing them a second time erases them.
  bool lines_shown = false;
};
ResequenceState& reseq() { return plat::state<ResequenceState>(); }

// A reseq_mode of 1 means automatic, and any other value means manual.
bool automatic() { return settings().reseq_mode == 1; }
// An out-of-range corner is clamped, so a setting of 7 acts as 3.
int corner() { return std::clamp<int>(settings().reseq_corner, 0, 3); }
// Any priority other than kVerticalFirst counts as horizontal-first.
int priority() { return settings().reseq_priority == kVerticalFirst ? kVerticalFirst : kHorizontalFirst; }

core::Point2D centre(const NestRecord& n) { return {(n.xmin + n.xmax) / 2, (n.ymin + n.ymax) / 2}; }
bool other_torch_marked(const NestRecord& n) { return (n.flags & kNestOtherTorch) != 0; }

std::string text(int id) { return nest_text(id); }

// The prompt follows the step. The mode step lists M and A with the current mode in angle
// brackets. The pick step asks for a line in automatic mode, or for nests in manual mode, offering
// the Esc take-back once something is picked. The drag step asks for a new position (with Delete)
// in automatic mode, or for the second corner in manual mode. Any other step asks for the base.
// The pick and base steps use the pick box, and only the mode and base steps take typed input.
void prompt() {
  const CommandState& cs = command_state();
  std::string line;
  menu_text_of_command(line, ID_NEST_RESEQUENCE);
  const std::string auto_text = text(kTextAutomatic);
  int cursor = kCursorCrossHair;
  bool typed = false;
  switch (cs.step) {
    case kReseqChooseMode:
      line += ' ';
      line += text(kTextManual) + "(M)/" + auto_text + "(A)<" + (automatic() ? "A" : "M") + ">: ";
      typed = true;
      break;
    case kReseqPick:
      if (automatic()) {
        line += '(';
        line += auto_text + ") " + text(kMsgPickLine) + ": ";
      } else if (selection_set().count > 0) {
        line += ' ';
        line += text(kMsgSelectNests) + "/(Esc=" + text(kTextTakeBack) + "): ";
      } else {
        line += ' ';
        line += text(kMsgSelectNests) + ": ";
      }
      cursor = kCursorNestedSquares;
      break;
    case kReseqDrag:
      if (automatic()) {
        line += '(';
        line += auto_text + ") " + text(kMsgMoveTo) + "/(Del=" + text(kTextDelete) + "): ";
      } else {
        line += ' ';
        line += text(kMsgSecondPoint) + ": ";
      }
      break;
    default:
      line += ' ';
      line += text(kTextBase) + "<L>: ";
      cursor = kCursorNestedSquares;
      typed = true;
      break;
  }
  set_prompt_utf8(line);
  set_cursor_shape(cursor);
  command_state().typed_input = typed;
}

// Head and tail come from the order alone, so the order must hold every nest of the sheet. The job
// is then marked modified.
void relink_sheet(SheetRecord& sheet, const std::vector<NestRecord*>& order) {
  NestRecord* prev = nullptr;
  for (NestRecord* n : order) {
    n->prev = prev;
    n->next = nullptr;
    if (prev) prev->next = n;
    prev = n;
  }
  sheet.nests.head = order.empty() ? nullptr : order.front();
  sheet.nests.tail = order.empty() ? nullptr : order.back();
  note_nest_change();
  job().modified = true;
}

// The nearest of the nodes that count to the reference; d 1-4 prefers the side behind the sweep
// (x <= ref, y <= ref, x >= ref, y >= ref), d 0 none. Among equals the first wins.
SelectionNode* choose(const std::vector<SelectionNode*>& nodes, std::size_t from, int d, const core::Point2D& ref,
                      bool mark_test) {
  SelectionNode* best_side = nullptr;
  SelectionNode* best_any = nullptr;
  double side_d2 = std::numeric_limits<double>::infinity();
  double any_d2 = side_d2;
  for (std::size_t i = from; i < nodes.size(); ++i) {
    SelectionNode* s = nodes[i];
    // Placed nodes, nodes without a nest and, under mark_test, nests marked for the other torch
    // are never chosen.
    if ((s->flags & kPlaced) || !s->nest || (mark_test && other_torch_marked(*s->nest))) continue;
    const core::Point2D c = centre(*s->nest);
    const double d2 = (c.x - ref.x) * (c.x - ref.x) + (c.y - ref.y) * (c.y - ref.y);
    if (d2 < any_d2) {
      any_d2 = d2;
      best_any = s;
    }
    const bool behind = (d == 1 && c.x <= ref.x) || (d == 2 && c.y <= ref.y) || (d == 3 && c.x >= ref.x) ||
                        (d == 4 && c.y >= ref.y);
    if (behind && d2 < side_d2) {
      side_d2 = d2;
      best_side = s;
    }
  }
  return best_side ? best_side : best_any;
}

// Orders the run (the nodes from `from` to the end) slot by slot: a marked nest keeps its slot, every
// other slot takes the choice, numbered on from `number`.
void order_run(std::vector<SelectionNode*>& nodes, std::size_t from, int d, bool mark_test, int& number,
               NestDrawContext& c) {
  ResequenceState& r = reseq();
  std::vector<NestRecord*> chosen(nodes.size());
  for (std::size_t i = from; i < nodes.size(); ++i) {
    SelectionNode* slot = nodes[i];
    chosen[i] = slot->nest;
    if (mark_test && slot->nest && other_torch_marked(*slot->nest)) continue;
    SelectionNode* best = choose(nodes, from, d, r.reference, mark_test);
    if (!best) continue;
    best->flags |= kPlaced;
    chosen[i] = best->nest;
    // Numbering continues from number, so a run after three picks starts at 4.
    draw_sequence_labels(*best->nest, ++number, c);
    r.reference = centre(*best->nest);
  }
  for (std::size_t i = from; i < nodes.size(); ++i) nodes[i]->nest = chosen[i];
}

// The linked selection is copied into a vector so order_run can index it.
std::vector<SelectionNode*> selection_nodes() {
  std::vector<SelectionNode*> out;
  for (SelectionNode* s = selection_set().head; s; s = s->next) out.push_back(s);
  return out;
}

// A nest lies wholly beyond the zone line as seen from the corner.
bool beyond(const NestRecord& n, const DivisionSegment& line) {
  const bool top = corner() == kCornerTopLeft || corner() == kCornerTopRight;
  const bool left = corner() == kCornerTopLeft || corner() == kCornerBottomLeft;
  if (priority() == kHorizontalFirst) return top ? n.ymin >= line.y1 : n.ymax <= line.y1;
  return left ? n.xmax <= line.x1 : n.xmin >= line.x1;
}

void end_resequence(plat::DeviceContext& dc) {
  NestDrawContext& c = command_draw_context(dc);
  ResequenceState& r = reseq();
  const int step = command_state().step;
  // Drawing the lines again erases them, so this runs only when the flag says they are shown.
  if (automatic() && r.lines_shown) {
    // In step 3 the moved copy stands for its line on the screen.
    if (step == kReseqDrag && r.moving >= 0 && r.moving < static_cast<int>(zone_lines().size())) {
      // In the drag step the copy is on screen in place of its line. Drawing the copy removes it
      // and drawing the line brings the line back, so draw_zone_lines then erases a consistent
      // set.
      draw_zone_line(r.moved, c);
      draw_zone_line(zone_lines()[static_cast<std::size_t>(r.moving)], c);
    }
    draw_zone_lines(c);
  }
  r.lines_shown = false;
  if (step == kReseqDrag && !automatic()) erase_pick_window(c);
  unhighlight_selection(c);
  free_selection();
  // This ends the command without relinking, so the sheet keeps its order.
  zone_lines().clear();
  set_cursor_shape(kCursorCrossHair);
  end_command(dc);
  show_status_line();
  selection_pick().pick_window = false;
}

// The manual order once the base is known; the view shows the sheet with its numbers.
void finish_manual(const NestRecord* base, plat::DeviceContext& dc) {
  NestDrawContext& c = command_draw_context(dc);
  // The sheet is relinked before the redraw, so the numbers drawn show the new order.
  apply_manual_order(base);
  unhighlight_selection(c);
  free_selection();
  set_cursor_shape(kCursorCrossHair);
  end_command(dc);
  NestDrawingState& d = nest_drawing_state();
  const bool numbers = d.sequence_numbers;
  // Sequence numbers are forced on for this one full drawing, then the user's setting is restored.
  d.sequence_numbers = true;
  draw_all(c);
  d.sequence_numbers = numbers;
  // The full drawing ends with the cross-hair; the next mouse move shows it where the mouse is.
  if (cross_hair_state().shown) erase_cross_hair(c.view_state.cursor, c);
  show_status_line();
  selection_pick().pick_window = false;
}

// This walks back from the tail to the last nest not drawn as selected. It returns null when there
// is no sheet or every nest is selected. The L choice uses it as the base, so the picks go after
// it.
NestRecord* last_unpicked() {
  SheetRecord* sheet = current_sheet();
  if (!sheet) return nullptr;
  for (NestRecord* n = sheet->nests.tail; n; n = n->prev)
    if (nest_draw_state(*n) != kDrawSelected) return n;
  return nullptr;
}

void run_automatic(plat::DeviceContext& dc) {
  NestDrawContext& c = command_draw_context(dc);
  ResequenceState& r = reseq();
  // The lines are erased before resequence_automatic, which clears the vector they are drawn from.
  if (r.lines_shown) draw_zone_lines(c);
  r.lines_shown = false;
  resequence_automatic(c);
  unhighlight_selection(c);
  free_selection();
  end_command(dc);
  show_status_line();
  selection_pick().pick_window = false;
}

// After the dialog: the zone lines shown, or the order at once without any.
void start_automatic(plat::DeviceContext& dc) {
  // A cancelled dialog or a rejected form ends the command without any change.
  if (!run_resequence_dialog()) {
    end_resequence(dc);
    return;
  }
  const SheetRecord* sheet = current_sheet();
  const NestSettings& s = settings();
  zone_lines() = build_zone_lines(sheet->size_x, sheet->size_y, corner(), priority(), s.reseq_zone);
  // With zero or one strip no line is built, and the order runs at once without the pick step.
  if (zone_lines().empty()) {
    run_automatic(dc);
    return;
  }
  NestDrawContext& c = command_draw_context(dc);
  draw_zone_lines(c);
  reseq().lines_shown = true;
  command_state().step = kReseqPick;
  prompt();
}

void pick_manual(plat::DeviceContext& dc) {
  CommandState& cs = command_state();
  NestDrawContext& c = command_draw_context(dc);
  const core::Point2D p = cursor_world();
  SelectionPick& pick = selection_pick();
  ResequenceState& r = reseq();
  // A click on an unpicked nest not marked for the other torch adds it. A click anywhere else
  // opens a pick window with both corners at the click.
  if (cs.step == kReseqPick) {
    NestRecord* n = nest_at_point(p.x, p.y, kPickUnselected, c.view_state.pick_tolerance);
    if (n && !other_torch_marked(*n)) {
      // A failed select_add ends the whole command, and the sheet's order is left as it was.
      if (!select_add(n)) {
        end_resequence(dc);
        return;
      }
      highlight_nest(*n, c);
      draw_sequence_labels(*n, selection_set().count, c);
      // The new tail node is flagged as placed, like the ones order_run fills, and the reference
      // moves to the nest's centre.
      selection_set().tail->flags |= kPlaced;
      r.reference = centre(*n);
      prompt();
      return;
    }
    pick.current = pick.corner = p;
    cs.step = kReseqDrag;
    draw_pick_window(c);
    prompt();
    return;
  }
  if (cs.step == kReseqDrag) {
    erase_pick_window(c);
    pick.corner = p;
    const int before = selection_set().count;
    // Only the nodes added by this box are ordered, with no side preference and numbered after the
    // existing picks. A box that adds nothing beeps and orders an empty run.
    const int added = select_nests_in_box(1, pick.current, p, c);
    if (added == 0) beep();
    std::vector<SelectionNode*> nodes = selection_nodes();
    int number = before;
    order_run(nodes, static_cast<std::size_t>(before), 0, false, number, c);
    cs.step = kReseqPick;
    prompt();
    return;
  }
  // Step 4: the base.
  NestRecord* n = nest_at_point(p.x, p.y, kPickUnselected, c.view_state.pick_tolerance);
  if (!n || other_torch_marked(*n)) {
    beep();
    prompt();
    return;
  }
  finish_manual(n, dc);
}

void pick_automatic(plat::DeviceContext& dc) {
  CommandState& cs = command_state();
  NestDrawContext& c = command_draw_context(dc);
  ResequenceState& r = reseq();
  const core::Point2D p = cursor_world();
  std::vector<DivisionSegment>& lines = zone_lines();
  if (cs.step == kReseqPick) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const DivisionSegment& l = lines[i];
      // The first line within the pick tolerance is taken. A click near no line beeps.
      if (!point_on_entity(kEntityLine, l.x1, l.y1, l.x2, l.y2, 0, 0, p.x, p.y, c.view_state.pick_tolerance)) continue;
      r.moving = static_cast<int>(i);
      r.moved = l;
      r.drag_reference = {(l.x1 + l.x2) / 2, (l.y1 + l.y2) / 2};
      // The cursor jumps to the line's midpoint, so the drag starts with zero offset.
      move_cursor_to_point(r.drag_reference.x, r.drag_reference.y, c);
      cs.step = kReseqDrag;
      prompt();
      return;
    }
    beep();
    prompt();
    return;
  }
  if (cs.step == kReseqDrag && r.moving >= 0 && r.moving < static_cast<int>(lines.size())) {
    // The second click stores the copy's position as the line itself.
    lines[static_cast<std::size_t>(r.moving)] = r.moved;
    r.moving = -1;
    cs.step = kReseqPick;
    prompt();
  }
}

// The moved line follows the cursor across the strips only.
void follow_line(NestDrawContext& c) {
  ResequenceState& r = reseq();
  std::vector<DivisionSegment>& lines = zone_lines();
  if (r.moving < 0 || r.moving >= static_cast<int>(lines.size())) return;
  const DivisionSegment& line = lines[static_cast<std::size_t>(r.moving)];
  const core::Point2D q = cursor_world();
  draw_zone_line(r.moved, c);
  if (priority() == kHorizontalFirst) {
    r.moved.y1 = q.y - r.drag_reference.y + line.y1;
    r.moved.y2 = q.y - r.drag_reference.y + line.y2;
  } else {
    r.moved.x1 = q.x - r.drag_reference.x + line.x1;
    r.moved.x2 = q.x - r.drag_reference.x + line.x2;
  }
  draw_zone_line(r.moved, c);
}

void take_back_last_pick(NestDrawContext& c) {
  SelectionNode* last = selection_set().tail;
  // An empty selection or a node without a nest leaves everything as it is.
  if (!last || !last->nest) return;
  NestRecord* n = last->nest;
  select_remove(n);
  unhighlight_nest(*n, c);
}

}  // namespace

std::vector<DivisionSegment>& zone_lines() { return plat::state<ZoneLineRecord>().lines; }

void draw_zone_line(const DivisionSegment& line, NestDrawContext& c) {
  // The line is drawn in XOR against the background colour, dotted, in the sequence colour and 1
  // pixel wide, so a second draw of the same segment erases it. The width and copy mode are
  // restored afterwards.
  CrossHairHidden hidden(c);
  const int width = c.pen_width;
  c.device().set_raster_mode(core::xor_raster_mode(c.pen.background_colour));
  c.pen.pen_style = plat::PenStyle::Dot;
  c.pen.pen_colour = settings().colours[kColourSequence];
  c.pen_width = 1;
  draw_segment_clipped(line.x1, line.y1, line.x2, line.y2, c);
  c.pen.pen_style = plat::PenStyle::Solid;
  c.pen_width = width;
  c.device().set_raster_mode(plat::RasterMode::Copy);
}

void draw_zone_lines(NestDrawContext& c) {
  for (const DivisionSegment& l : zone_lines()) draw_zone_line(l, c);
}

// A size below kNoZones, a non-positive length or a non-finite ratio gives 0. The negated tests
// also reject NaN.
int zone_strip_count(double length, double size) {
  if (!(size >= kNoZones) || !(length > 0) || !std::isfinite(length / size)) return 0;
  const double whole = std::floor(length / size);
  // Bounded: no more strips than a sheet could ever use.
  if (whole > 100000) return 0;
  int n = static_cast<int>(whole);
  // A remainder above 0.44 of the size adds a strip. With length 1000, size 300 gives 3 (remainder
  // 100), while size 280 gives 4 (remainder 160 is more than 123.2).
  if (length - n * size > 0.44 * size) ++n;
  return n;
}

// n strips give n-1 lines, spaced by size from the corner's side. For example, a top corner on a
// sheet 1000 high with size 300 gives horizontal lines at y = 700 and 400.
std::vector<DivisionSegment> build_zone_lines(double size_x, double size_y, int corner, int priority, double size) {
  const bool horizontal = priority == kHorizontalFirst;
  const int n = zone_strip_count(horizontal ? size_y : size_x, size);
  std::vector<DivisionSegment> lines;
  if (n <= 1) return lines;
  const bool top = corner == kCornerTopLeft || corner == kCornerTopRight;
  const bool right = corner == kCornerTopRight || corner == kCornerBottomRight;
  for (int k = 1; k < n; ++k) {
    if (horizontal) {
      const double y = top ? size_y - k * size : k * size;
      lines.push_back({0, y, size_x, y});
    } else {
      const double x = right ? size_x - k * size : k * size;
      lines.push_back({x, 0, x, size_y});
    }
  }
  return lines;
}

int first_sweep(int corner, int priority) {
  // The values match choose's sides. Horizontal-first gives 1 from a left corner and 3 from a
  // right one. Vertical-first gives 4 from a top corner and 2 from a bottom one.
  if (priority == kHorizontalFirst) return corner == kCornerTopLeft || corner == kCornerBottomLeft ? 1 : 3;
  return corner == kCornerTopLeft || corner == kCornerTopRight ? 4 : 2;
}

int next_sweep(int corner, int priority, int strip_index) {
  const int first = first_sweep(corner, priority);
  // The sweep turns back at every strip: the opposite of the first after an even strip.
  const int other = first == 1 ? 3 : first == 3 ? 1 : first == 2 ? 4 : 2;
  return strip_index % 2 == 0 ? other : first;
}

void resequence_automatic(NestDrawContext& c) {
  SheetRecord* sheet = current_sheet();
  if (!sheet) return;
  ResequenceState& r = reseq();
  const int k = corner(), pr = priority();
  // The walk starts at the chosen corner of the sheet.
  r.reference = {k == kCornerTopRight || k == kCornerBottomRight ? sheet->size_x : 0.0,
                 k == kCornerTopLeft || k == kCornerTopRight ? sheet->size_y : 0.0};
  int d = first_sweep(k, pr);
  int number = 0;
  // Each strip selects and highlights every unselected nest on the corner's side of its line, then
  // orders just those nests. The null line takes all nests still left.
  auto take_strip = [&](const DivisionSegment* line) {
    const int before = selection_set().count;
    for (NestRecord* n = sheet->nests.head; n; n = n->next) {
      if (nest_draw_state(*n) == kDrawSelected || (line && !beyond(*n, *line))) continue;
      // A failed select_add stops every later strip and leaves the sheet's order unchanged, though
      // the lines are still cleared.
      if (!select_add(n)) return false;
      highlight_nest(*n, c);
    }
    std::vector<SelectionNode*> nodes = selection_nodes();
    order_run(nodes, static_cast<std::size_t>(before), d, true, number, c);
    return true;
  };
  // The loop reads a copy of the lines, and the shared vector is cleared once the strips are done.
  const std::vector<DivisionSegment> lines = zone_lines();
  bool ok = true;
  for (std::size_t i = 0; i < lines.size() && ok; ++i) {
    ok = take_strip(&lines[i]);
    d = next_sweep(k, pr, static_cast<int>(i));
  }
  if (ok) ok = take_strip(nullptr);
  zone_lines().clear();
  if (!ok) return;
  std::vector<NestRecord*> order;
  // The final order is the selection's order after the strips have rewritten their nodes.
  for (SelectionNode* s = selection_set().head; s; s = s->next) order.push_back(s->nest);
  relink_sheet(*sheet, order);
}

// With no base the picks come first, then the rest in sheet order. Otherwise the picks go right
// after the base. For example, with sheet A B C D and picks D B, base A gives A D B C, and no base
// gives D B A C.
void apply_manual_order(const NestRecord* base) {
  SheetRecord* sheet = current_sheet();
  if (!sheet || selection_set().count == 0) return;
  std::vector<NestRecord*> picked;
  for (SelectionNode* s = selection_set().head; s; s = s->next) picked.push_back(s->nest);
  std::vector<NestRecord*> order;
  if (!base) order = picked;
  for (NestRecord* n = sheet->nests.head; n; n = n->next) {
    if (std::find(picked.begin(), picked.end(), n) != picked.end()) continue;
    order.push_back(n);
    if (n == base) order.insert(order.end(), picked.begin(), picked.end());
  }
  relink_sheet(*sheet, order);
}

int run_resequence_dialog() {
  NestSettings& s = settings();
  const std::optional<ResequenceForm> answer = settings_dialogs().resequence(resequence_form(s));
  // The form is applied only when the dialog returns one and check_resequence returns zero.
  if (!answer || check_resequence(*answer)) return 0;
  apply_resequence(*answer, s);
  return 1;
}

void cmd_nest_resequence(const CommandEvent& e) {
  CommandState& cs = command_state();
  ResequenceState& r = reseq();
  NestDrawContext& c = e.context;
  switch (e.code) {
    case EV_START: {
      if (!current_sheet_has_nests(e.device)) return;
      // A fresh state is made, and the manual walk starts from the reference point stored in the
      // settings.
      r = ResequenceState{};
      r.reference = {settings().reseq_ref_x, settings().reseq_ref_y};
      zone_lines().clear();
      // pick_window stays true while the command runs. Suspend clears it and resume sets it again.
      selection_pick().pick_window = true;
      selection_pick().mode = kSelectAdd;
      cs.step = kReseqChooseMode;
      prompt();
      nest_host().repaint_view();
      return;
    }
    case EV_KEY: {
      const int key = e.key;
      if (cs.step == kReseqChooseMode) {
        // In the mode step a key only changes the setting. Text or a right click confirms it.
        if (key == 'A' || key == 'a') settings().reseq_mode = 1;
        if (key == 'M' || key == 'm') settings().reseq_mode = 0;
      } else if (cs.step == kReseqDrag && automatic() && key == kKeyDelete) {
        std::vector<DivisionSegment>& lines = zone_lines();
        if (r.moving >= 0 && r.moving < static_cast<int>(lines.size())) {
          // The copy is what is on screen in place of the line, so erasing the copy and removing
          // the entry leaves that line gone.
          draw_zone_line(r.moved, c);
          lines.erase(lines.begin() + r.moving);
        }
        r.moving = -1;
        cs.step = kReseqPick;
      } else if (cs.step == kReseqBase && !automatic()) {
        // F puts the picks at the front. L puts them after the last unpicked nest.
        if (key == 'F' || key == 'f') {
          finish_manual(nullptr, e.device);
          return;
        }
        if (key == 'L' || key == 'l') {
          finish_manual(last_unpicked(), e.device);
          return;
        }
      }
      prompt();
      return;
    }
    case EV_TEXT:
    case EV_RBUTTON:
      // In automatic mode, confirming the mode step opens the dialog, and confirming any later
      // step runs the order with the current lines.
      if (automatic()) {
        if (cs.step == kReseqChooseMode) {
          start_automatic(e.device);
        } else if (cs.step == kReseqDrag) {
          // The moved copy goes and the line stays where it was; all lines are then erased.
          draw_zone_line(r.moved, c);
          draw_zone_line(zone_lines()[static_cast<std::size_t>(r.moving)], c);
          run_automatic(e.device);
        } else {
          run_automatic(e.device);
        }
        return;
      }
      if (cs.step == kReseqChooseMode) {
        cs.step = kReseqPick;
        prompt();
      } else if (cs.step == kReseqPick || cs.step == kReseqDrag) {
        if (cs.step == kReseqDrag) erase_pick_window(c);
        const SheetRecord* sheet = current_sheet();
        // Nothing picked ends the command. A partial pick asks for the base. Picking every nest
        // finishes at once with no base needed.
        if (selection_set().count == 0) {
          end_resequence(e.device);
        } else if (sheet && selection_set().count < sheet->nest_count()) {
          cs.step = kReseqBase;
          prompt();
        } else {
          finish_manual(nullptr, e.device);
        }
      } else {
        // Confirming the base step uses L, the last unpicked nest.
        finish_manual(last_unpicked(), e.device);
      }
      return;
    case EV_LBUTTON:
      // Clicks are ignored while the mode is being chosen.
      if (cs.step < kReseqPick) return;
      if (automatic())
        pick_automatic(e.device);
      else
        pick_manual(e.device);
      return;
    case EV_MOUSE_MOVE:
      if (cs.step != kReseqDrag) return;
      if (automatic()) {
        follow_line(c);
      } else {
        erase_pick_window(c);
        selection_pick().corner = e.cursor();
        draw_pick_window(c);
      }
      return;
    case EV_ESCAPE:
      // In manual mode with picks, Esc takes back the last pick, except in the base step.
      // Otherwise it ends the command with no change.
      if (!automatic() && selection_set().count > 0 && cs.step != kReseqBase) {
        if (cs.step == kReseqDrag) {
          erase_pick_window(c);
          cs.step = kReseqPick;
        }
        take_back_last_pick(c);
        prompt();
        return;
      }
      end_resequence(e.device);
      return;
    case EV_END:
      end_resequence(e.device);
      return;
    case EV_SUSPEND:
      selection_pick().pick_window = false;
      selection_pick().window_shown = false;
      // The flag is cleared on suspend, so the resume path redraws the lines instead of erasing
      // them.
      r.lines_shown = false;
      remember_last_command();
      return;
    case EV_RESUME: {
      selection_pick().pick_window = true;
      prompt();
      int number = 0;
      for (SelectionNode* s = selection_set().head; s; s = s->next)
        if (s->nest) draw_sequence_labels(*s->nest, ++number, c);
      if (automatic() && cs.step >= kReseqPick) {
        draw_zone_lines(c);
        r.lines_shown = true;
        if (cs.step == kReseqDrag && r.moving >= 0 && r.moving < static_cast<int>(zone_lines().size())) {
          // The fresh set shows the original line. Drawing it again erases it, and drawing the
          // copy restores the drag as it was.
          draw_zone_line(zone_lines()[static_cast<std::size_t>(r.moving)], c);
          draw_zone_line(r.moved, c);
        }
      }
      if (!automatic() && cs.step == kReseqDrag) draw_pick_window(c);
      return;
    }
    default:
      return;
  }
}

}  // namespace nest
