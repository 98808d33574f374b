// Automatic nesting, sheet after sheet.
#include "nesting/engine/autonest/nest_driver.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/nest_host.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/engine/support/text_utils.h"
#include "platform/events.h"
#include "platform/text_codec.h"

namespace nest {
namespace {

// The text numbers nest_text is asked for in the closing summary, one per line, in the order the
// lines are shown.
constexpr int kMsgSheetsNested = 40198;
constexpr int kMsgPartsNested = 40199;
constexpr int kMsgPartsLeft = 40200;
constexpr int kMsgTimeSpent = 40201;

// The integer at the start of the text (0 when none), kept within int.
int leading_int(const std::string& text) {
  errno = 0;
  // strtol skips leading blanks, takes a sign and stops at the first non-digit, so "12abc" gives
  // 12, "-5" gives -5 and "abc" gives 0. On overflow it returns LONG_MIN or LONG_MAX, which the
  // clamp then brings into int.
  const long v = std::strtol(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// True also for an empty text, as all_of holds over no characters; "3.5" passes, and leading_int
// then reads 3 from it.
bool digits_and_points(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char ch) { return (ch >= '0' && ch <= '9') || ch == '.'; });
}

// A sheet standing for several copies stands for one again; its parts give the others back.
void set_back_to_one_copy(SheetList& list, SheetRecord& sheet) {
  // Example: a sheet of 3 copies has extra 2, so every nest on it takes 2 from its part's nested
  // count, floored at 0. A part with several nests on the sheet is lowered once per nest.
  const int extra = sheet.copies - 1;
  if (extra <= 0) return;
  for (NestRecord* n = sheet.nests.head; n; n = n->next)
    if (n->part) n->part->nested = std::max(0, n->part->nested - extra);
  set_copies_of_sheet(list, sheet, 1);
}

void show_progress_line(NestRun& run, int sheet_number, const SheetRecord& sheet) {
  // The 0.01 makes both ratios percentages. Example: a 1000 by 500 sheet gives area 5000, and an
  // envelope sum of 250000 shows 50.0. A sheet of zero size shows 0 rather than dividing by zero.
  const double area = sheet.size_x * sheet.size_y * 0.01;
  const double efficiency = area > 0 ? sheet.envelope_area_sum / area : 0;
  const double net = area > 0 ? sheet.part_area_sum / area : 0;
  char buf[512];
  std::snprintf(buf, sizeof buf, "NEST-%d/%d:  %s=%d(x%d)  %s=%.1f  %s=%.1f", sheet_number, run.job.sheets.count,
                nest_text(40139).c_str(), sheet.nest_count(), sheet.copies, nest_text(40140).c_str(), efficiency,
                nest_text(40149).c_str(), net);
  // The prompt is built as UTF-8 and converted to CP950 before the host gets it.
  run.host.set_prompt(plat::utf8_to_cp950(buf));
}

// The sheet's place counted from 1; a sheet not in the list, or null, gives the count plus one.
int sheet_position(const SheetList& list, const SheetRecord* sheet) {
  int k = 1;
  for (const SheetRecord* s = list.head; s && s != sheet; s = s->next) ++k;
  return k;
}

// Whole seconds from the event pump's millisecond clock, so elapsed times taken as differences of
// these can be off by up to a second.
std::int64_t now_seconds() { return plat::event_pump().now_ms() / 1000; }

}  // namespace

int build_nest_candidates(NestRun& run) {
  auto& list = run.candidate_list;
  list.clear();
  for (PartRecord* p = plan().head; p; p = p->next) {
    // Parts with no contour, no quantity asked, every copy already nested, or disabled give no
    // candidate.
    if (!p->contour_head || p->quantity <= 0 || p->nested >= p->quantity || p->disabled) continue;
    // A part whose geometry could not be read takes no part.
    if (p->flags & kPartUnusable) continue;
    NestRecord templ;
    templ.part = p;
    // The part is turned by minus its axis angle before it is measured, and the translate then
    // moves its box's lower-left corner onto the origin.
    if (p->axis_flag) core::matrix_rotate(-p->axis_angle, templ.placement);
    nest_extents(templ);
    core::matrix_translate(-templ.xmin, -templ.ymin, templ.placement);
    const double w = templ.xmax - templ.xmin, h = templ.ymax - templ.ymin;
    // Measured again so that the template's own extents follow the moved placement.
    nest_extents(templ);
    NestCandidate c;
    c.part = p;
    // Example: w 20 and h 50 with rotate 1 give long 50, short 20 and kCandidateLongAlongY. With
    // any other rotate value, long_side stays the X size and short_side the Y size, whichever is
    // larger.
    if (p->rotate == 1) {
      c.flags |= kCandidateMayTurn;
      c.long_side = std::max(w, h);
      c.short_side = std::min(w, h);
      if (h > w) c.flags |= kCandidateLongAlongY;
    } else {
      c.long_side = w;
      c.short_side = h;
    }
    c.box_area = w * h;
    // The share of the part's box that its envelope takes, 0 for a box without area.
    c.fill_ratio = c.box_area > 0 ? p->envelope_area / c.box_area : 0;
    c.templates.push_back(templ);
    list.push_back(std::move(c));
  }
  return 1;
}

void build_candidate_arrays(NestRun& run, int sort) {
  auto& cands = run.candidates;
  cands.clear();
  for (const NestCandidate& c : run.candidate_list) {
    // Computed in 64 bits so that quantity minus nested cannot overflow. Candidates with none left
    // are dropped, so the array can be shorter than the list. Each copy is a heap object of its
    // own, so its remaining count and block fields change without touching the list.
    const std::int64_t left = static_cast<std::int64_t>(c.part->quantity) - c.part->nested;
    if (left < 1) continue;
    auto copy = std::make_unique<NestCandidate>(c);
    copy->remaining = static_cast<std::int32_t>(left);
    cands.push_back(std::move(copy));
  }
  if (sort) sort_nest_candidates(run);
}

int nest_one_sheet(NestRun& run, int sheet_number) {
  SheetRecord* sheet = run.job.current;
  if (!sheet) return 0;
  const NestRunSettings& s = run.settings;
  // Half the nest gap is kept from the usable area's edges and from the nests already there.
  const double half = s.nest_gap / 2;
  const ExtentsRect usable = usable_area(s, sheet->size_x, sheet->size_y, half, half);
  double x0 = usable.xmin, y0 = usable.ymin, x1 = usable.xmax, y1 = usable.ymax;
  // A sheet is filled as one copy, also an empty one that a file gave several.
  set_back_to_one_copy(run.job.sheets, *sheet);
  // Example: on a sheet taller than wide (split_preference 1) with a top start corner, 0 or 2, the
  // nests lie at the top, so the free strip ends half a gap below their lowest y. Otherwise, with
  // a left corner, 0 or 1, it starts half a gap right of them.
  if (sheet->nest_count() > 0) {
    // The free strip lies on the side of the nests away from the start corner.
    double ex0, ey0, ex1, ey1;
    sheet_nest_extents(ex0, ey0, ex1, ey1);
    const int corner = s.start_corner;
    if (run.split_preference == 1) {
      if (corner == 0 || corner == 2)
        y1 = ey0 - half;
      else
        y0 = ey1 + half;
    } else {
      if (corner == 0 || corner == 1)
        x0 = ex1 + half;
      else
        x1 = ex0 - half;
    }
  }
  // Built at every sheet: copies given back or added since the last sheet count.
  build_candidate_arrays(run, 1);
  FreeRectList rects;
  // A strip shrunk to nothing gives no free rectangle and no blocks, and the sheet is left as it
  // was.
  if (x1 > x0 && y1 > y0) add_free_rect(rects, x0, y0, x1 - x0, y1 - y0);
  BlockPlacementList results;
  if (rects.count) run_block_nesting(run, results, rects);
  if (results.count == 0) return 0;
  place_block_placements(run, *sheet, results);
  // Example: n 3 on a sheet of 1 copy makes it 3 copies, and each nest's part is raised by 2.
  // set_back_to_one_copy takes this back when the sheet is nested again.
  const int n = max_sheet_copies();
  if (n > 1) {
    // Held at the largest count the fields keep, as every other raise of them.
    for (NestRecord* nr = sheet->nests.head; nr; nr = nr->next)
      if (nr->part) raise_nested(*nr->part, n - 1);
    const std::int64_t copies = std::min<std::int64_t>(static_cast<std::int64_t>(sheet->copies) + (n - 1),
                                                       std::numeric_limits<std::int32_t>::max());
    set_copies_of_sheet(run.job.sheets, *sheet, static_cast<std::int32_t>(copies));
  }
  // The prompt line is shown only while progress is shown; otherwise the host's status line is
  // refreshed.
  if (s.show_progress)
    show_progress_line(run, sheet_number, *sheet);
  else
    run.host.show_status_line();
  return 0;
}

void next_sheet_program_name(NestHost& host, std::string& prefix, int& number, const SheetRecord* sheet) {
  if (!sheet || sheet->program_name.empty()) {
    prefix = host.document_name();
    number = 1;
    return;
  }
  const std::string& name = sheet->program_name;
  const std::size_t dash = name.find('-');
  // Examples: "PLATE-7" gives "PLATE" and 7, "A-x" gives "A" and 0, "12" gives no prefix and 12,
  // and "PLATE" gives "PLATE" and 1.
  if (dash != std::string::npos) {
    prefix = name.substr(0, dash);
    number = leading_int(name.substr(dash + 1));
  } else if (digits_and_points(name)) {
    prefix.clear();
    number = leading_int(name);
  } else {
    prefix = name;
    number = 1;
  }
}

std::string sheet_program_name(const std::string& prefix, int number) {
  const std::string text = prefix.empty() ? std::to_string(number) : prefix + "-" + std::to_string(number);
  return cut_text(text, kMaterialNameMax);
}

void show_nest_summary(int sheets, std::int64_t parts, std::int64_t seconds) {
  // Summed over every part of the plan, the disabled and unusable ones too, each floored at 0 when
  // more were nested than asked.
  std::int64_t left = 0;
  for (const PartRecord* p = plan().head; p; p = p->next)
    left += std::max<std::int64_t>(0, static_cast<std::int64_t>(p->quantity) - p->nested);
  char line[4][256];
  std::snprintf(line[0], sizeof line[0], "%s : %d ", nest_text(kMsgSheetsNested).c_str(), sheets);
  std::snprintf(line[1], sizeof line[1], "%s : %lld ", nest_text(kMsgPartsNested).c_str(), static_cast<long long>(parts));
  std::snprintf(line[2], sizeof line[2], "%s : %lld ", nest_text(kMsgPartsLeft).c_str(), static_cast<long long>(left));
  // Example: 3725 seconds shows 01:02:05.
  std::snprintf(line[3], sizeof line[3], "%s : %02lld:%02lld:%02lld ", nest_text(kMsgTimeSpent).c_str(),
                static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                static_cast<long long>(seconds % 60));
  show_joined_message("", {line[0], line[1], line[2], line[3]});
}

int run_nest_sheet_loop(NestRun& run) {
  const NestRunSettings& s = run.settings;
  NestHost& host = run.host;
  JobState& j = run.job;
  SheetList& list = j.sheets;
  // Undo records are freed and undo_step is held at -1 while the run works; each way out sets it
  // back to 0.
  host.free_undo_records();
  j.undo_step = -1;

  // The start sheet and the program names that follow the sheet before it.
  bool started = true;
  // With auto_start 0 the current sheet keeps its own name and number. An empty last sheet is
  // reused and named after the sheet before it, and otherwise a new sheet follows the last. In
  // both of those cases the number is raised by one when a sheet came before, so "A-4" is followed
  // by "A-5".
  if (s.auto_start == 0 && j.current) {
    next_sheet_program_name(host, run.name_prefix, run.name_number, j.current);
  } else if (list.tail && list.tail->nest_count() == 0) {
    next_sheet_program_name(host, run.name_prefix, run.name_number, list.tail->prev);
    if (list.tail->prev) ++run.name_number;
    j.current = list.tail;
  } else {
    next_sheet_program_name(host, run.name_prefix, run.name_number, list.tail);
    if (list.tail) ++run.name_number;
    SheetRecord* sheet = new_sheet(list);
    if (sheet) {
      j.current = sheet;
      if (s.show_progress) host.repaint_view();
    } else {
      // When no sheet can be added, the run ends at once with an all-zero summary.
      started = false;
    }
  }
  if (!started) {
    j.undo_step = 0;
    show_nest_summary(0, 0, 0);
    return 0;
  }

  const std::int64_t start = now_seconds();
  SheetRecord* first = j.current;
  // The first sheet's earlier nests are subtracted so that only the run's own are counted.
  const int nests_before = first->nest_count();
  int sheets_counted = 0;
  std::int64_t parts_counted = 0;
  for (SheetRecord* sheet = first;;) {
    if (sheet != first && s.show_progress) host.repaint_view();
    nest_one_sheet(run, sheet_position(list, sheet));
    const int received = sheet->nest_count() - (sheet == first ? nests_before : 0);
    if (received > 0) {
      // A sheet made into copies counts once per copy. Example: 4 nests received on 3 copies
      // counts 3 sheets and 12 parts.
      sheets_counted += sheet->copies;
      parts_counted += static_cast<std::int64_t>(received) * sheet->copies;
    }
    // Each sheet the loop reaches gets the next name, also one that received nothing.
    sheet->program_name = sheet_program_name(run.name_prefix, run.name_number);
    ++run.name_number;
    plat::event_pump().pump_events();
    const double minutes = static_cast<double>(now_seconds() - start) / 60.0;
    // The limit is checked only after a whole sheet, so a run can overrun it by one sheet; a limit
    // of 0.01 or less is none.
    if (s.time_limit > 0.01 && minutes >= s.time_limit) break;
    // A sheet counts as empty only with no nests at all, so a first sheet that already held nests
    // keeps the loop going.
    if (sheet->nest_count() == 0 || s.auto_mode == 0) break;
    SheetRecord* next = new_sheet(list);
    if (!next) break;
    j.current = sheet = next;
  }

  // An empty last sheet is not kept when others remain; the run's first sheet is shown again.
  bool removed = false;
  SheetRecord* last = j.current;
  // Deleted only when at least one other sheet stays; when it was the run's first sheet, the new
  // last sheet is shown instead.
  if (last && last->nest_count() == 0 && list.count >= 2) {
    const bool first_removed = last == first;
    delete_sheet(last, first_removed ? nullptr : first);
    if (first_removed) first = list.tail;
    removed = true;
  }
  const bool changed = j.current != first;
  j.current = first;
  // Repainted when progress was not shown during the run, or when the shown sheet changed or a
  // sheet was removed.
  if (!s.show_progress || changed || removed) host.repaint_view();
  host.show_status_line();
  j.undo_step = 0;
  show_nest_summary(sheets_counted, parts_counted, now_seconds() - start);
  return 0;
}

}  // namespace nest
