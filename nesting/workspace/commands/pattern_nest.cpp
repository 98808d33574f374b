// Dense and multiple nesting.
#include "nesting/workspace/commands/pattern_nest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <utility>

#include "core/geometry/affine.h"
#include "core/support/typed_entry.h"
#include "nesting/engine/autonest/nest_run.h"
#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/graphics/nest_expression.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/parts/clearance.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/commands/array_copy.h"
#include "nesting/workspace/commands/selection_set.h"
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

// Places in one row or column of a fit, before the whole is held below kArrayCopiesMax.
constexpr int kPatternLineMax = 10000;
constexpr int kMaxDenseAngle = 90;

// The whole part, toward zero, of a count worked out from the sheet; 0 for a value that is no
// finite number, held within +-kPatternLineMax.
int whole_part(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), -double(kPatternLineMax), double(kPatternLineMax)));
}

double width(const ExtentsRect& r) { return r.xmax - r.xmin; }
double height(const ExtentsRect& r) { return r.ymax - r.ymin; }

// The copies at `offset` from their nests (a translation of the nests' placements).
void place_copies(std::vector<NestRecord*>& copies, const std::vector<NestRecord*>& nests,
                  const core::Point2D& offset) {
  for (std::size_t k = 0; k < copies.size(); ++k) {
    copies[k]->placement = nests[k]->placement;
    nest_extents(*copies[k]);
    shift_nest_x(*copies[k], offset.x);
    shift_nest_y(*copies[k], offset.y);
  }
}

ExtentsRect box_of(const std::vector<NestRecord*>& list) {
  ExtentsRect r;
  for (NestRecord* n : list) {
    nest_extents(*n);
    r.xmin = std::min(r.xmin, n->xmin);
    r.ymin = std::min(r.ymin, n->ymin);
    r.xmax = std::max(r.xmax, n->xmax);
    r.ymax = std::max(r.ymax, n->ymax);
  }
  return r;
}

// Boxes more than `gap` apart along either axis hold outlines at least that far apart.
bool boxes_apart(const NestRecord& a, const NestRecord& b, double gap) {
  return b.xmin - a.xmax > gap || a.xmin - b.xmax > gap || b.ymin - a.ymax > gap || a.ymin - b.ymax > gap;
}

// Whether the box moved by the offset lies in the usable sheet, to within the rounding of the sum
// (false for an offset that is no number).
bool box_on_sheet(const ExtentsRect& box, const core::Point2D& d, const ExtentsRect& usable) {
  return box.xmin + d.x >= usable.xmin - kPlaceRounding && box.xmax + d.x <= usable.xmax + kPlaceRounding &&
         box.ymin + d.y >= usable.ymin - kPlaceRounding && box.ymax + d.y <= usable.ymax + kPlaceRounding;
}

// The places but the first (the group's own) whose box leaves the usable sheet are dropped.
void keep_places_on_sheet(const ExtentsRect& group, std::vector<core::Point2D>& places, const ExtentsRect& usable) {
  if (places.empty()) return;
  places.erase(std::remove_if(places.begin() + 1, places.end(),
                              [&](const core::Point2D& d) { return !box_on_sheet(group, d, usable); }),
               places.end());
}

// How many places, the first where the box stands and each one pitch further, keep the box's far
// side (along the pitch) in the usable span from lo to hi: 0 when not one does or the pitch is no
// number.
int places_along(double box_lo, double box_hi, double pitch, double lo, double hi) {
  const double room = pitch > 0 ? hi + kPlaceRounding - box_hi : box_lo - (lo - kPlaceRounding);
  if (!(room >= 0)) return 0;
  return std::max(0, whole_part(std::floor(room / std::fabs(pitch)) + 1));
}

// The offset moved by whole pitches into the span from 0 toward the pitch (0 included): the same
// place of a pattern that repeats at the pitch, on the pitch's side.
double into_pitch(double offset, double pitch) { return offset - pitch * std::floor(offset / pitch); }

// A record of the nest moved by the offset, off every list.
void moved_copy(NestRecord& copy, const NestRecord& nest, const core::Point2D& d) {
  copy = nest;
  copy.prev = copy.next = nullptr;
  copy.placement.e += d.x;
  copy.placement.f += d.y;
  copy.xmin += d.x;
  copy.xmax += d.x;
  copy.ymin += d.y;
  copy.ymax += d.y;
}

// The group's nests against a copy of the whole group moved by an offset, through the gap test;
// pairs whose boxes lie more than the gap apart are passed over.
class GroupCopyTest {
 public:
  GroupCopyTest(const std::vector<NestRecord*>& nests, double gap, const GapTest& keeps_gap)
      : nests_(nests), copies_(nests.size()), box_(box_of(nests)), gap_(gap), keeps_gap_(keeps_gap) {}

  // How far a copy may be moved along each axis and still come within the gap of the group.
  double reach_x() const { return width(box_) + gap_; }
  double reach_y() const { return height(box_) + gap_; }

  bool keeps_gap(const core::Point2D& d) {
    if (!(std::fabs(d.x) <= reach_x() && std::fabs(d.y) <= reach_y())) return true;
    for (std::size_t j = 0; j < nests_.size(); ++j) moved_copy(copies_[j], *nests_[j], d);
    for (const NestRecord& c : copies_)
      for (const NestRecord* n : nests_)
        if (!boxes_apart(*n, c, gap_) && !keeps_gap_(*n, c)) return false;
    return true;
  }

 private:
  const std::vector<NestRecord*>& nests_;
  std::vector<NestRecord> copies_;
  ExtentsRect box_;
  double gap_;
  const GapTest& keeps_gap_;
};

// The whole multiples k for which |base + k * step| <= reach; false for a step of no size and for
// more than `budget` multiples.
bool multiples_in_reach(double base, double step, double reach, long long budget, long long& lo, long long& hi) {
  if (!(std::fabs(step) > 0) || !std::isfinite(step) || !std::isfinite(base)) return false;
  const double a = (-reach - base) / step, b = (reach - base) / step;
  const double low = std::ceil(std::min(a, b)), high = std::floor(std::max(a, b));
  if (!(high - low + 1 <= static_cast<double>(budget))) return false;
  lo = static_cast<long long>(low);
  hi = static_cast<long long>(high);
  return true;
}

// The places of a pattern that a pitch brings within reach of the group: the group's own places at
// (k * along, m * up) and, in rows of pairs, the partners' at the partner offset plus those. Every
// copy of a pattern stands to every other as the group to one of these places, so the group keeping
// the gap from each of them is the whole pattern keeping it.
struct PatternReach {
  GroupCopyTest& copies;
  bool pairs = false;
  core::Point2D partner;

  // A pitch that brings more copies within the group's reach than one command may add is refused.
  static constexpr long long kBudget = kArrayCopiesMax;

  // One row, `along` apart: the group's places on one side (those on the other side are the same
  // pairs seen from there) and the partners' on both sides but the group's own partner.
  bool row_keeps_gap(double along) {
    long long lo = 0, hi = 0;
    if (!multiples_in_reach(0, along, copies.reach_x(), kBudget, lo, hi)) return false;
    for (long long k = 1; k <= std::max(hi, -lo); ++k)
      if (!copies.keeps_gap({k * along, 0})) return false;
    if (!pairs) return true;
    if (!multiples_in_reach(partner.x, along, copies.reach_x(), kBudget, lo, hi)) return false;
    for (long long k = lo; k <= hi; ++k)
      if (k != 0 && !copies.keeps_gap({partner.x + k * along, partner.y})) return false;
    return true;
  }

  // Rows `up` apart of places `along` apart: every place of the rows within reach above (those
  // below are the same pairs seen from there), and the partners of the rows above and below.
  bool rows_keep_gap(double along, double up) {
    long long m_lo = 0, m_hi = 0, lo = 0, hi = 0;
    if (!multiples_in_reach(0, up, copies.reach_y(), kBudget, m_lo, m_hi)) return false;
    if (!multiples_in_reach(0, along, copies.reach_x(), kBudget, lo, hi)) return false;
    const long long rows_up = std::max(m_hi, -m_lo);
    if (rows_up * (hi - lo + 1) > kBudget) return false;
    for (long long m = 1; m <= rows_up; ++m)
      for (long long k = lo; k <= hi; ++k)
        if (!copies.keeps_gap({k * along, m * up})) return false;
    if (!pairs) return true;
    if (!multiples_in_reach(partner.y, up, copies.reach_y(), kBudget, m_lo, m_hi)) return false;
    if (!multiples_in_reach(partner.x, along, copies.reach_x(), kBudget, lo, hi)) return false;
    if ((m_hi - m_lo + 1) * (hi - lo + 1) > kBudget) return false;
    for (long long m = m_lo; m <= m_hi; ++m) {
      if (m == 0) continue;
      for (long long k = lo; k <= hi; ++k)
        if (!copies.keeps_gap({partner.x + k * along, partner.y + m * up})) return false;
    }
    return true;
  }
};

// One search of the pattern: the copies start E + g away from their nests on the sigma side and
// come nearer while the test says every pair keeps the gap.
struct Searcher {
  double gap = 0;
  double tolerance = 0;
  int steps = 0;

  double run(double sigma, double extent, const std::function<bool(double offset)>& keeps_gap) {
    const SearchResult r = search_offset(sigma * (extent + gap), sigma * 2 * gap, tolerance, keeps_gap);
    steps += r.steps;
    return r.offset;
  }
};

// ---- The commands' state ----

struct PatternState {
  // What the command reads of the settings, copied when its search starts: the preview and the
  // commit go by the gap and the sheet the pitches were found with.
  NestRunSettings run;
  PatternPitches pitches;
  PatternFit fit;
  bool preview_shown = false;
  int proposed = 0;  // dense
  int rows = 0, columns = 0;  // multiple
};
PatternState& pattern_state() { return plat::state<PatternState>(); }

bool dense() { return command_state().active == ID_NEST_DENSENEST; }

// Where the copies of the group may stand: the nest gap from the sheet's edges, as from one
// another, except on a side where the group itself stands nearer, whose row or column then stands
// as near as it does; never beyond the sheet as drawn.
ExtentsRect pattern_sheet(const NestRunSettings& run, const ExtentsRect& group) {
  const ExtentsRect usable = usable_sheet(run, run.nest_gap, run.nest_gap);
  const double x0 = run.sheet_origin_x, y0 = run.sheet_origin_y;
  const double x1 = x0 + run.sheet_size_x, y1 = y0 + run.sheet_size_y;
  return {std::max(x0, std::min(usable.xmin, group.xmin)), std::max(y0, std::min(usable.ymin, group.ymin)),
          std::min(x1, std::max(usable.xmax, group.xmax)), std::min(y1, std::max(usable.ymax, group.ymax))};
}

PatternGroup selection_group() {
  PatternGroup g;
  for (SelectionNode* s = selection_set().head; s; s = s->next) {
    if (!s->nest || !s->working_copy || !s->saved_copy) continue;
    g.nests.push_back(s->nest);
    g.working.push_back(s->working_copy.get());
    g.saved.push_back(s->saved_copy.get());
  }
  return g;
}

// A place of the pattern: every selected nest moved by the offset, drawn as the copies are (XOR in
// the drag colour: the nests are selected) or added to the sheet.
void draw_place(const core::Point2D& d, NestDrawContext& c) {
  for (SelectionNode* s = selection_set().head; s; s = s->next) {
    if (!s->nest) continue;
    NestRecord copy = *s->nest;
    copy.prev = copy.next = nullptr;
    shift_nest_x(copy, d.x);
    shift_nest_y(copy, d.y);
    draw_nest(copy, c);
  }
}

bool add_place(const core::Point2D& d, NestDrawContext& c) {
  for (SelectionNode* s = selection_set().head; s; s = s->next) {
    if (!s->nest) continue;
    NestRecord copy = *s->nest;
    copy.placement.e += d.x;
    copy.placement.f += d.y;
    if (!add_nest(copy, c)) return false;
  }
  return true;
}

void toggle_preview(NestDrawContext& c) {
  PatternState& st = pattern_state();
  const std::vector<core::Point2D>& places = st.fit.places;
  for (std::size_t k = 1; k < places.size(); ++k) draw_place(places[k], c);
  st.preview_shown = !st.preview_shown;
}
void show_preview(NestDrawContext& c) {
  if (!pattern_state().preview_shown) toggle_preview(c);
}
void erase_preview(NestDrawContext& c) {
  if (pattern_state().preview_shown) toggle_preview(c);
}

void end_pattern_nest_command(plat::DeviceContext& dc) {
  erase_preview(command_draw_context(dc));
  end_selection_command(dc);
}

// Whether the group's copies at every place but its own lie in the usable sheet and keep the gap
// from one another, through the engine's gap test on the outlines: no pattern goes on the sheet
// unproven, whatever found its pitches and its places.
bool pattern_proven(const std::vector<core::Point2D>& places) {
  PatternState& st = pattern_state();
  if (!places_on_sheet(st.pitches.b0, places, pattern_sheet(st.run, st.pitches.b0))) return false;
  PatternGroup group = selection_group();
  OutlineClearance clearance(st.run.nest_gap - kPlaceRounding);
  return places_keep_gap(group.nests, places, st.run.nest_gap, [&](const NestRecord& a, const NestRecord& b) {
    return clearance.keeps_gap(a, b);
  });
}

// The pitch search on the selection; false after a beep and the end when the group gives no usable
// pitch.
bool pattern_search(plat::DeviceContext& dc) {
  PatternState& st = pattern_state();
  erase_preview(command_draw_context(dc));
  if (!copy_selection(kCopyWorking | kCopySaved)) {
    end_pattern_nest_command(dc);
    return false;
  }
  st.run = nest_run_settings(settings());
  PatternSetup setup;
  setup.gap = st.run.nest_gap;
  setup.angle = dense() ? settings().dense_angle : 0;
  PatternGroup group = selection_group();
  if (dense()) {
    const ExtentsRect box = box_of(group.nests);
    dense_directions(box, pattern_sheet(st.run, box), setup.h, setup.v);
  } else {
    pattern_directions(st.run, setup.h, setup.v);
  }
  OutlineClearance clearance(st.run.nest_gap);
  st.pitches = dense_nest_pitch(group, setup, [&](const NestRecord& a, const NestRecord& b) {
    return clearance.keeps_gap(a, b);
  });
  if (!pitches_usable(st.pitches)) {
    beep();
    end_pattern_nest_command(dc);
    return false;
  }
  return true;
}

// What fits of the pattern on the sheet, proven clear and shown, with its counts proposed; false
// after a beep and the end when the pattern is not clear.
bool preview_pattern_nest(plat::DeviceContext& dc) {
  PatternState& st = pattern_state();
  st.fit = pattern_fit(st.pitches, pattern_sheet(st.run, st.pitches.b0));
  if (!pattern_proven(st.fit.places)) {
    beep();
    end_pattern_nest_command(dc);
    return false;
  }
  st.proposed = st.fit.count();
  st.rows = st.fit.rows;
  st.columns = st.fit.columns;
  show_preview(command_draw_context(dc));
  return true;
}

// The search and the preview of its pattern.
bool search_pattern_nest(plat::DeviceContext& dc) { return pattern_search(dc) && preview_pattern_nest(dc); }

void finish(plat::DeviceContext& dc) {
  end_command(dc);
  clear_prompt_text();
}

// The group's copies at the places but the first (its own), in one undo step when `more` copies
// were asked for and the places are proven clear; a beep when they are not.
void commit_pattern_places(plat::DeviceContext& dc, bool more, const std::vector<core::Point2D>& places) {
  NestDrawContext& c = command_draw_context(dc);
  erase_preview(c);
  unhighlight_selection(c);
  const bool proven = pattern_proven(places);
  if (!proven) beep();
  if (proven && more && push_undo_record(kUndoAdded)) {
    for (std::size_t k = 1; k < places.size(); ++k)
      if (!add_place(places[k], c)) break;
    ++job().undo_step;
    mark_counts_changed();
  }
  free_selection();
  finish(dc);
}

// The first places of the preview, as many as asked for (no more than it shows).
void commit_dense_nest(plat::DeviceContext& dc) {
  const PatternState& st = pattern_state();
  const std::vector<core::Point2D>& shown = st.fit.places;
  const std::size_t count = std::min(shown.size(), static_cast<std::size_t>(std::max(st.proposed, 0)));
  commit_pattern_places(dc, count > 1, {shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(count)});
}

void commit_multiple_nest(plat::DeviceContext& dc) {
  const PatternState& st = pattern_state();
  const bool more = st.rows > 1 || st.columns > 1;
  std::vector<core::Point2D> places;
  if (more) {
    places = grid_offsets(st.pitches, st.rows, st.columns);
    keep_places_on_sheet(st.pitches.b0, places, pattern_sheet(st.run, st.pitches.b0));
  }
  commit_pattern_places(dc, more, places);
}

// A typed count: the text's value as a whole count from 0 to what fits; false after a beep when it
// is no number or more than fits, as any refused entry: the places beyond what fits leave the sheet.
// An empty text keeps the count.
bool typed_count(int& count, int fits) {
  const std::string& text = command_state().typed_text;
  if (text.empty()) return true;
  double value = 0;
  // fits + 1 stands for every count above what fits.
  const int whole = core::parse_typed_value(text, eval_nest_expression, value) > 0 ? whole_count(value, fits + 1) : -1;
  if (whole < 0 || whole > fits) {
    beep();
    return false;
  }
  count = whole;
  return true;
}

void end_with_status() {
  show_status_line();
  selection_pick().pick_window = false;
}

// Dense step 3: the angle, then the search and the preview.
void dense_angle_event(const CommandEvent& e) {
  CommandState& s = command_state();
  if (e.code == EV_TEXT && !s.typed_text.empty()) {
    double value = 0;
    if (core::parse_typed_value(s.typed_text, eval_nest_expression, value) <= 0) {
      beep();
      prompt_nest_dense();
      return;
    }
    if (value < -0.01) {
      settings().dense_angle = 0;
    } else if (!(value < kMaxDenseAngle)) {
      beep();
      prompt_nest_dense();
      return;
    } else {
      settings().dense_angle = static_cast<std::int16_t>(std::trunc(value));
    }
  }
  if (!search_pattern_nest(e.device)) return;
  s.step = kPatternSecondValue;
  prompt_nest_dense();
}

void dense_count_event(const CommandEvent& e) {
  PatternState& st = pattern_state();
  if (e.code == EV_TEXT) {
    if (!typed_count(st.proposed, st.fit.count())) {
      prompt_nest_dense();
      return;
    }
  }
  commit_dense_nest(e.device);
  end_with_status();
}

void multiple_count_event(const CommandEvent& e) {
  CommandState& s = command_state();
  PatternState& st = pattern_state();
  if (s.step == kPatternFirstValue) {
    if (e.code == EV_TEXT && !typed_count(st.rows, st.fit.rows)) {
      prompt_nest_multiple();
      return;
    }
    s.step = kPatternSecondValue;
    prompt_nest_multiple();
    return;
  }
  // No more than fits, whose rows times columns the fit holds below what one command may add.
  if (e.code == EV_TEXT && !typed_count(st.columns, st.fit.columns)) {
    prompt_nest_multiple();
    return;
  }
  commit_multiple_nest(e.device);
  end_with_status();
}

void prompt_counting(const char* what, int value) {
  std::string text;
  menu_text_of_command(text, command_state().active);
  char line[300];
  std::snprintf(line, sizeof line, "%s %s<%d>: ", text.c_str(), what, value);
  set_prompt_utf8(line);
  set_cursor_shape(kCursorCrossHair);
  command_state().typed_input = true;
}

// Steps 1 and 2 ask for the selection: true after that prompt.
bool prompt_selecting() {
  const int step = command_state().step;
  if (step != kSelectPickNests && step != kSelectPickWindow) return false;
  prompt_nest_delete();
  return true;
}

// Steps 3 and 4 ask for a count each.
void prompt_step_count(const char* third, int third_value, const char* fourth, int fourth_value) {
  if (command_state().step == kPatternFirstValue) prompt_counting(third, third_value);
  else prompt_counting(fourth, fourth_value);
}

void cmd_pattern(const CommandEvent& e) {
  CommandState& s = command_state();
  if (e.code == EV_START) {
    const SheetRecord* sheet = current_sheet();
    if (!sheet || sheet->nest_count() == 0) {
      show_no_nest();
      end_command(e.device);
      return;
    }
    pattern_state().preview_shown = false;
    start_selection_phase();
    return;
  }
  if (s.step == kSelectPickNests || s.step == kSelectPickWindow) {
    if (selection_phase_event(e) != SelectionOutcome::Selected) return;
    if (dense()) {
      s.step = kPatternFirstValue;
      prompt_nest_dense();
      return;
    }
    if (!search_pattern_nest(e.device)) return;
    s.step = kPatternFirstValue;
    prompt_nest_multiple();
    return;
  }
  NestDrawContext& c = e.context;
  switch (e.code) {
    case EV_TEXT:
    case EV_RBUTTON:
      if (!dense()) multiple_count_event(e);
      else if (s.step == kPatternFirstValue) dense_angle_event(e);
      else dense_count_event(e);
      return;
    case EV_END:
    case EV_ESCAPE:
      end_pattern_nest_command(e.device);
      return;
    case EV_SUSPEND:
      // Off the screen before the view moves under it; drawn again on the resume.
      erase_preview(c);
      selection_pick().pick_window = false;
      remember_last_command();
      return;
    case EV_RESUME:
      selection_pick().pick_window = true;
      if (dense()) prompt_nest_dense();
      else prompt_nest_multiple();
      if (!dense() || s.step == kPatternSecondValue) show_preview(c);
      return;
    default:
      return;
  }
}

}  // namespace

SearchResult search_offset(double accepted, double refused, double tolerance,
                           const std::function<bool(double offset)>& keeps_gap) {
  SearchResult r;
  do {
    const double m = (accepted + refused) / 2;
    if (keeps_gap(m)) accepted = m;
    else refused = m;
    ++r.steps;
  } while (std::fabs(accepted - refused) >= tolerance && r.steps < kMaxSearchSteps);
  r.offset = accepted;
  return r;
}

PatternPitches dense_nest_pitch(PatternGroup& group, const PatternSetup& setup, const GapTest& keeps_gap) {
  PatternPitches p;
  Searcher search{setup.gap, std::max(setup.gap * 0.01, 0.001)};
  std::vector<NestRecord*>& nests = group.nests;
  if (nests.empty()) return p;
  if (setup.angle < 1) {
    p.mode = kPatternGrid;
    p.b0 = box_of(nests);
    GroupCopyTest copies(nests, setup.gap, keeps_gap);
    PatternReach reach{copies, false, {}};
    p.column_pitch = search.run(setup.h == 1 ? -1 : 1, width(p.b0), [&](double x) { return reach.row_keeps_gap(x); });
    p.row_pitch = search.run(setup.v == 4 ? -1 : 1, height(p.b0),
                             [&](double y) { return reach.rows_keep_gap(p.column_pitch, y); });
    place_copies(group.working, nests, {p.column_pitch, 0});
    place_copies(group.saved, nests, {0, p.row_pitch});
    p.steps = search.steps;
    return p;
  }
  p.mode = kPatternPairs;
  const double radians = setup.angle * std::numbers::pi / 180;
  // The nests turned for a moment: the partner's distance is found beside them along X.
  std::vector<NestRecord> snapshot;
  for (NestRecord* n : nests) snapshot.push_back(*n);
  p.b0 = box_of(nests);
  const double cx = (p.b0.xmin + p.b0.xmax) / 2, cy = (p.b0.ymin + p.b0.ymax) / 2;
  rotate_selection_copies(group, kTurnNests, cx, cy, -radians);
  p.b0 = box_of(nests);
  double beside = 0;
  {
    GroupCopyTest turned(nests, setup.gap, keeps_gap);
    beside = search.run(1, width(p.b0), [&](double x) { return turned.keeps_gap({x, 0}); });
  }
  place_copies(group.working, nests, {beside, 0});
  for (std::size_t k = 0; k < nests.size(); ++k) {
    nests[k]->placement = snapshot[k].placement;
    nests[k]->xmin = snapshot[k].xmin;
    nests[k]->ymin = snapshot[k].ymin;
    nests[k]->xmax = snapshot[k].xmax;
    nests[k]->ymax = snapshot[k].ymax;
  }
  p.b0 = box_of(nests);
  rotate_selection_copies(group, kTurnWorking, cx, cy, radians);
  p.b1 = box_of(group.working);
  p.column_pitch = group.working[0]->placement.e - nests[0]->placement.e;
  p.partner_y = group.working[0]->placement.f - nests[0]->placement.f;
  // The pairs along the row, then the rows: every copy of the pattern against every neighbour the
  // pitch brings within reach, the partners' included, on both sides.
  GroupCopyTest copies(nests, setup.gap, keeps_gap);
  PatternReach reach{copies, true, {p.column_pitch, p.partner_y}};
  p.pair_pitch = search.run(1, p.b1.xmax - p.b0.xmin, [&](double x) { return reach.row_keeps_gap(x); });
  p.pair_row_pitch =
      search.run(1, p.b1.ymax - p.b0.ymin, [&](double y) { return reach.rows_keep_gap(p.pair_pitch, y); });
  // The pattern is the same seen from either side: it grows the other way by the pitches turned
  // round, its partners then taken one pair or one row over so they stand on the growth side.
  if (setup.h == kBumpLeft) p.pair_pitch = -p.pair_pitch;
  if (setup.v == kBumpDown) p.pair_row_pitch = -p.pair_row_pitch;
  if (pitches_usable(p)) {
    p.column_pitch = into_pitch(p.column_pitch, p.pair_pitch);
    p.partner_y = into_pitch(p.partner_y, p.pair_row_pitch);
  }
  place_copies(group.saved, nests, {0, p.pair_row_pitch});
  p.steps = search.steps;
  return p;
}

void rotate_selection_copies(PatternGroup& group, int what, double cx, double cy, double radians) {
  for (int bit : {kTurnNests, kTurnWorking}) {
    if (!(what & bit)) continue;
    for (NestRecord* n : bit == kTurnNests ? group.nests : group.working) {
      core::matrix_rotate_about(cx, cy, radians, n->placement);
      nest_extents(*n);
    }
  }
}

void dense_directions(const ExtentsRect& group, const ExtentsRect& usable, int& h, int& v) {
  h = usable.xmax - group.xmax >= group.xmin - usable.xmin ? kBumpRight : kBumpLeft;
  v = usable.ymax - group.ymax >= group.ymin - usable.ymin ? kBumpUp : kBumpDown;
}

bool places_on_sheet(const ExtentsRect& group, const std::vector<core::Point2D>& places, const ExtentsRect& usable) {
  return places.size() < 2 || std::all_of(places.begin() + 1, places.end(), [&](const core::Point2D& d) {
           return box_on_sheet(group, d, usable);
         });
}

bool places_keep_gap(const std::vector<NestRecord*>& nests, const std::vector<core::Point2D>& places, double gap,
                     const GapTest& keeps_gap) {
  if (nests.empty() || places.size() < 2) return true;
  // Boxes at the gap to within the rounding of the places' sums count as apart, as the searches'
  // starts are taken without a test.
  const double apart = gap - kPlaceRounding;
  const ExtentsRect box = box_of(nests);
  const double reach_x = width(box) + gap, reach_y = height(box) + gap;
  std::vector<std::size_t> order(places.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return places[a].x < places[b].x; });
  std::vector<NestRecord> here(nests.size()), there(nests.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const core::Point2D& p = places[order[i]];
    for (std::size_t k = 0; k < nests.size(); ++k) moved_copy(here[k], *nests[k], p);
    for (std::size_t j = i + 1; j < order.size() && places[order[j]].x - p.x <= reach_x; ++j) {
      const core::Point2D& q = places[order[j]];
      if (std::fabs(q.y - p.y) > reach_y) continue;
      for (std::size_t k = 0; k < nests.size(); ++k) moved_copy(there[k], *nests[k], q);
      for (const NestRecord& a : here)
        for (const NestRecord& b : there)
          if (!boxes_apart(a, b, apart) && !keeps_gap(a, b)) return false;
    }
  }
  return true;
}

bool pitches_usable(const PatternPitches& p) {
  const auto big = [](double v) { return std::isfinite(v) && std::fabs(v) >= kMinPatternPitch; };
  if (p.mode == kPatternPairs) return big(p.pair_pitch) && big(p.pair_row_pitch);
  return big(p.column_pitch) && big(p.row_pitch);
}

PatternFit pattern_fit(const PatternPitches& p, const ExtentsRect& usable) {
  PatternFit f;
  const ExtentsRect& b = p.b0;
  std::vector<core::Point2D>& out = f.places;
  if (p.mode == kPatternPairs) {
    const double dx = p.column_pitch, dy = p.partner_y;
    f.t = places_along(b.xmin, b.xmax, p.pair_pitch, usable.xmin, usable.xmax);
    f.u = places_along(b.xmin + dx, b.xmax + dx, p.pair_pitch, usable.xmin, usable.xmax);
    const int group_rows = places_along(b.ymin, b.ymax, p.pair_row_pitch, usable.ymin, usable.ymax);
    f.rows = std::min(group_rows, places_along(b.ymin + dy, b.ymax + dy, p.pair_row_pitch, usable.ymin, usable.ymax));
    // The group's row beyond the last row of pairs, where its partners no longer fit.
    f.extra_row = group_rows > f.rows;
    // Held below the most places one command may add, whole rows first.
    const long long per_row = std::max(1, f.t + f.u);
    if ((f.rows + 1LL) * per_row > kArrayCopiesMax) {
      f.rows = static_cast<int>(kArrayCopiesMax / per_row) - 1;
      f.extra_row = false;
    }
    for (int i = 0; i < f.rows; ++i) {
      for (int k = 0; k < f.t; ++k) out.push_back({k * p.pair_pitch, i * p.pair_row_pitch});
      for (int k = 0; k < f.u; ++k) out.push_back({dx + k * p.pair_pitch, dy + i * p.pair_row_pitch});
    }
    if (f.extra_row)
      for (int k = 0; k < f.t; ++k) out.push_back({k * p.pair_pitch, f.rows * p.pair_row_pitch});
  } else {
    f.columns = places_along(b.xmin, b.xmax, p.column_pitch, usable.xmin, usable.xmax);
    f.rows = places_along(b.ymin, b.ymax, p.row_pitch, usable.ymin, usable.ymax);
    if (f.columns > 0 && static_cast<long long>(f.rows) * f.columns > kArrayCopiesMax)
      f.rows = kArrayCopiesMax / f.columns;
    out = grid_offsets(p, f.rows, f.columns);
  }
  // The group's own place stands first, also where not one row of the pattern fits.
  if (out.empty() || out.front().x != 0 || out.front().y != 0) out.insert(out.begin(), core::Point2D{0, 0});
  keep_places_on_sheet(b, out, usable);
  return f;
}

std::vector<core::Point2D> grid_offsets(const PatternPitches& p, int rows, int columns) {
  std::vector<core::Point2D> out;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) out.push_back({j * p.column_pitch, i * p.row_pitch});
  return out;
}

void pattern_directions(const NestRunSettings& run, int& h, int& v) {
  h = kBumpRight;
  v = kBumpUp;
  for (int d : {run.bump_first, run.bump_second}) {
    if (d == kBumpLeft) h = kBumpRight;
    else if (d == kBumpRight) h = kBumpLeft;
    else if (d == kBumpUp) v = kBumpDown;
    else if (d == kBumpDown) v = kBumpUp;
  }
}

void prompt_nest_dense() {
  if (!prompt_selecting()) prompt_step_count("角度", settings().dense_angle, "排版數量", pattern_state().proposed);
}

void prompt_nest_multiple() {
  if (!prompt_selecting())
    prompt_step_count("垂直方向數量(---)", pattern_state().rows, "水平方向數量(|||)", pattern_state().columns);
}

void cmd_nest_dense(const CommandEvent& e) { cmd_pattern(e); }
void cmd_nest_multiple(const CommandEvent& e) { cmd_pattern(e); }

}  // namespace nest
