// Sheet list, nests and their bookkeeping.
#include "nesting/engine/model/sheets.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <unordered_map>

#include "core/support/linked_list.h"
#include "nesting/engine/geometry/arc_geometry.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/engine/support/text_utils.h"
#include "platform/global_state.h"

namespace nest {
namespace {

// Each successor is saved before its sheet is deleted. The list is then left empty, with zero
// count and total. The destructor relies on this.
void free_sheet_records(SheetList& list) {
  SheetRecord* s = list.head;
  while (s) {
    SheetRecord* next = s->next;
    delete s;
    s = next;
  }
  list.head = list.tail = nullptr;
  list.count = 0;
  list.total_copies = 0;
}

// The values a new or reset sheet takes from the settings.
void take_current_values(SheetRecord& sheet) {
  // Copies restart at 1 whatever the sheet held before, and the material name is cut to
  // kMaterialNameMax before it is stored.
  const NestSettings& s = settings();
  sheet.copies = 1;
  sheet.material = cut_text(s.material, kMaterialNameMax);
  sheet.thickness = s.thickness;
  sheet.size_x = s.sheet_size_x;
  sheet.size_y = s.sheet_size_y;
  sheet.reserved_word = s.reserved_word;
}

// The count is held at 0: a part nested 3 times that loses a sheet of 5 copies ends at 0, not -2.
void lower_nested(PartRecord& part, int copies) {
  if (part.nested == 0) return;
  part.nested = std::max(0, part.nested - copies);
}

void lower_sum(double& sum, double amount) {
  sum -= amount;
  if (sum < 0) sum = 0;
}

core::Point2D map(const NestRecord& n, double x, double y) {
  core::Point2D p;
  core::matrix_apply(x, y, n.placement, p);
  return p;
}

void widen_nest(NestRecord& n, double x0, double y0, double x1, double y1) {
  n.xmin = std::min(n.xmin, x0);
  n.ymin = std::min(n.ymin, y0);
  n.xmax = std::max(n.xmax, x1);
  n.ymax = std::max(n.ymax, y1);
}

// Widens the nest's box by one entity placed on the sheet; Beziers and texts do not count.
void widen_by_entity(NestRecord& n, const EntityNode& e) {
  // An entity counts only when both its kind and the data it holds match, so a node whose data
  // disagrees with its type adds nothing.
  const int kind = entity_kind(e.type);
  if (const auto* l = e.as<core::LineData>(); l && kind == kEntityLine) {
    // Both ends go through the placement first; min and max are taken after mapping because a turn
    // or a mirror can swap their order.
    const core::Point2D a = map(n, l->x1, l->y1), b = map(n, l->x2, l->y2);
    widen_nest(n, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  } else if (const auto* c = e.as<core::CircleData>(); c && kind == kEntityCircle) {
    const core::Point2D m = map(n, c->cx, c->cy);
    widen_nest(n, m.x - c->r, m.y - c->r, m.x + c->r, m.y + c->r);
  } else if (const auto* p = e.as<core::PointData>(); p && kind == kEntityPoint) {
    const core::Point2D m = map(n, p->x, p->y);
    widen_nest(n, m.x, m.y, m.x, m.y);
  } else if (const auto* a = e.as<core::ArcData>(); a && (kind == kEntityArcCw || kind == kEntityArcCcw)) {
    const core::Point2D s = map(n, a->sx, a->sy), t = map(n, a->ex, a->ey), m = map(n, a->cx, a->cy);
    // A mirrored placement turns the arc's direction round.
    int placed_kind = kind;
    if (n.flags & kNestMirrored) placed_kind = kind == kEntityArcCw ? kEntityArcCcw : kEntityArcCw;
    double x0, y0, x1, y1;
    arc_extents(placed_kind, s.x, s.y, t.x, t.y, m.x, m.y, x0, y0, x1, y1);
    widen_nest(n, x0, y0, x1, y1);
  }
}

// For a nest without a part, 0 is returned and the box is left untouched. Otherwise the box
// restarts from an inverted 1e20 / -1e20 pair so that the first counted entity sets it; a part
// with no counted entity keeps that inverted box and still returns 1.
int nest_extents_where(NestRecord& nest, bool exact_types_only) {
  if (!nest.part) return 0;
  note_box_change(nest);
  nest.xmin = nest.ymin = 1e20;
  nest.xmax = nest.ymax = -1e20;
  // With exact_types_only, only raw type values 1 to 5 count, so a type carrying bits beyond its
  // kind is left out even when its kind matches.
  for (const ContourNode* c = nest.part->contour_head; c; c = c->next)
    for (const EntityNode* e = c->entities.head; e; e = e->next)
      if (!exact_types_only || (e->type >= 1 && e->type <= 5)) widen_by_entity(nest, *e);
  return 1;
}

}  // namespace

SheetList::~SheetList() { free_sheet_records(*this); }

JobState& job() { return plat::state<JobState>(); }

SelectionSet& selection_set() { return plat::state<SelectionSet>(); }

SelectionNode* append_selection(NestRecord* nest) {
  SelectionNode* node = new (std::nothrow) SelectionNode;
  if (!node) {
    show_out_of_memory();
    return nullptr;
  }
  node->nest = nest;
  core::link_at_tail(selection_set(), node);
  return node;
}

// Both paths end with one head record. An empty list gets a fresh one. A filled list first hands
// every sheet's nests back to their parts, so nested counts fall, then frees every record but the
// head and reuses it.
int reset_sheet_list() {
  JobState& j = job();
  SheetList& list = j.sheets;
  if (!list.head) {
    SheetRecord* sheet = new (std::nothrow) SheetRecord;
    if (!sheet) {
      show_out_of_memory();
      return 0;
    }
    core::link_at_tail(list, sheet);
  } else {
    for (SheetRecord* s = list.head; s; s = s->next) give_back_quantities(*s);
    while (list.tail != list.head) {
      SheetRecord* last = list.tail;
      core::unlink_from(list, last);
      delete last;
    }
  }
  // give_back_quantities and take_current_values leave flags, both area sums and the program name
  // alone, so they are reset here.
  SheetRecord& first = *list.head;
  first.flags = 0;
  first.part_area_sum = first.envelope_area_sum = 0;
  first.program_name.clear();
  take_current_values(first);
  // The list now holds one sheet of one copy, so count and total are set outright rather than
  // moved by a change.
  list.count = 1;
  list.total_copies = 1;
  j.current = &first;
  j.picked_division = nullptr;
  note_nest_change();
  return 1;
}

SheetRecord* new_sheet(SheetList& list) {
  SheetRecord* sheet = new (std::nothrow) SheetRecord;
  if (!sheet) {
    show_out_of_memory();
    return nullptr;
  }
  take_current_values(*sheet);
  core::link_at_tail(list, sheet);
  change_total_copies(list, sheet->copies);
  note_nest_change();
  return sheet;
}

int delete_sheet(SheetRecord* sheet, SheetRecord* new_current) {
  if (!sheet) return 1;
  JobState& j = job();
  SheetList& list = j.sheets;
  // The named sheet wins unless it is the one going; otherwise the next sheet, else the previous
  // one, so deleting the only sheet leaves no current sheet.
  if (j.current == sheet) j.current = new_current && new_current != sheet ? new_current : (sheet->next ? sheet->next : sheet->prev);
  // The copies are negated in 64 bits, and the total falls while the record is still alive to read
  // them.
  change_total_copies(list, -static_cast<std::int64_t>(sheet->copies));
  core::unlink_from(list, sheet);
  give_back_quantities(*sheet);
  delete sheet;
  note_nest_change();
  return 1;
}

// Each nest raised its part by the sheet's copies when it was added, so that amount comes back per
// nest: two nests of one part on a 3-copy sheet lower it by 6. The picked-division check runs
// before division_lines is cleared, while its pointers can still be compared.
void give_back_quantities(SheetRecord& sheet) {
  for (NestRecord* n = sheet.nests.head; n; n = n->next)
    if (n->part) lower_nested(*n->part, sheet.copies);
  // A picked division polyline of this sheet goes with it.
  for (DivisionPolyline* d = sheet.division_lines.head; d; d = d->next)
    if (job().picked_division == d) job().picked_division = nullptr;
  sheet.nests.clear();
  sheet.division_lines.clear();
  sheet.clamps.clear();
  sheet.print_list.clear();
  // The list's total is left to the caller: delete_sheet lowers it beforehand and reset_sheet_list
  // sets it outright.
  sheet.copies = 1;
  note_nest_change();
}

// The sum is taken in 64 bits and held at INT32_MAX: nested 2,147,483,000 plus 1,000 copies gives
// 2,147,483,647.
void raise_nested(PartRecord& part, int copies) {
  const std::int64_t raised = static_cast<std::int64_t>(part.nested) + copies;
  part.nested = static_cast<std::int32_t>(std::min<std::int64_t>(raised, std::numeric_limits<std::int32_t>::max()));
}

void change_total_copies(SheetList& list, std::int64_t change) {
  list.total_copies = std::max<std::int64_t>(0, list.total_copies + change);
}

// A request of 0 or less becomes 1, and the total moves by the difference, so taking a 3-copy
// sheet to 0 sets 1 copy and lowers the total by 2.
void set_copies_of_sheet(SheetList& list, SheetRecord& sheet, std::int32_t copies) {
  copies = std::max<std::int32_t>(copies, 1);
  change_total_copies(list, static_cast<std::int64_t>(copies) - sheet.copies);
  sheet.copies = copies;
}

// This works only on the current sheet; without one, or with a null line, nothing happens. The
// picked pointer is cleared before the delete.
void free_torch_division(DivisionPolyline* line) {
  JobState& j = job();
  SheetRecord* sheet = j.current;
  if (!sheet || !line) return;
  if (j.picked_division == line) j.picked_division = nullptr;
  core::unlink_from(sheet->division_lines, line);
  delete line;
  j.modified = true;
}

// Only the mirrored bit survives from the template, so the draw state and other flags start clear.
// The box is computed before linking, and the part's nested count rises by the sheet's copies,
// matching what give_back_quantities and detach_nest take back.
NestRecord* add_nest(SheetRecord& sheet, const NestRecord& templ) {
  JobState& j = job();
  NestRecord* n = new (std::nothrow) NestRecord;
  if (!n) {
    show_out_of_memory();
    return nullptr;
  }
  n->flags = templ.flags & kNestMirrored;
  n->part = templ.part;
  n->placement = templ.placement;
  n->creation_step = n->undo_stamp = j.undo_step;
  nest_extents(*n);
  core::link_at_tail(sheet.nests, n);
  note_nest_change();
  if (n->part) {
    raise_nested(*n->part, sheet.copies);
    sheet.part_area_sum += n->part->area;
    sheet.envelope_area_sum += n->part->envelope_area;
  }
  j.modified = true;
  return n;
}

int add_nest(const NestRecord& templ) {
  SheetRecord* sheet = current_sheet();
  return sheet && add_nest(*sheet, templ) ? 1 : 0;
}

// Worked: part A with quantity 10 and nested 4 stands twice on the sheet; 6 left over 2 per copy
// gives k = 3, so 4 sheets in all. A part already over its quantity yields 0. Nests without a part
// are ignored, and a sheet holding only such nests returns 0.
int max_sheet_copies() {
  const SheetRecord* sheet = current_sheet();
  if (!sheet || sheet->nest_count() == 0) return 0;
  if (sheet->copies > 1) return sheet->copies;
  // How many times each part stands on the sheet; the quantity left over limits the copies at once,
  // without adding one copy at a time.
  std::unordered_map<const PartRecord*, std::int64_t> on_sheet;
  for (const NestRecord* n = sheet->nests.head; n; n = n->next)
    if (n->part) ++on_sheet[n->part];
  if (on_sheet.empty()) return 0;
  std::int64_t k = std::numeric_limits<std::int64_t>::max();
  for (const auto& [part, count] : on_sheet) {
    const std::int64_t left = static_cast<std::int64_t>(part->quantity) - part->nested;
    k = std::min(k, left < 0 ? -1 : left / count);
  }
  if (k < 1) return 0;
  return static_cast<int>(std::min<std::int64_t>(k + 1, std::numeric_limits<int>::max()));
}

// The nest is unlinked from the current sheet's list, so it must lie on that sheet. Its links are
// cleared so the caller holding it cannot walk into the sheet. The counts and area sums fall by
// what add_nest raised.
NestRecord* detach_nest(NestRecord* nest) {
  JobState& j = job();
  SheetRecord* sheet = j.current;
  if (!nest || !sheet) return nullptr;
  core::unlink_from(sheet->nests, nest);
  nest->prev = nest->next = nullptr;
  note_nest_change();
  if (nest->part) {
    lower_nested(*nest->part, sheet->copies);
    lower_sum(sheet->part_area_sum, nest->part->area);
    lower_sum(sheet->envelope_area_sum, nest->part->envelope_area);
  }
  j.modified = true;
  return nest;
}

void remove_nest(NestRecord* nest) { delete detach_nest(nest); }

// Every sheet's sum is rebuilt from scratch from the parts' current envelope areas; part_area_sum
// is left as it is.
void sum_sheet_envelope_areas() {
  for (SheetRecord* s = sheet_list().head; s; s = s->next) {
    s->envelope_area_sum = 0;
    for (const NestRecord* n = s->nests.head; n; n = n->next)
      if (n->part) s->envelope_area_sum += n->part->envelope_area;
  }
}

int part_index_of_nest(const NestRecord& nest) {
  int i = 0;
  for (const PartRecord* p = plan().head; p; p = p->next, ++i)
    if (p == nest.part) return i;
  return -1;
}

// This returns 0 both for the first sheet and when there is no current sheet or it is not found in
// the list.
int current_sheet_index() {
  const SheetRecord* current = job().current;
  if (!current) return 0;
  int i = 0;
  for (const SheetRecord* s = sheet_list().head; s; s = s->next, ++i)
    if (s == current) return i;
  return 0;
}

// A part with one contour takes that contour's box whatever its flags, and entity_list_extents'
// result is returned. Otherwise only closed contours count; with none, the box stays at 1e100 /
// -1e100 and 1 is still returned.
int part_extents(const PartRecord& part, double& xmin, double& ymin, double& xmax, double& ymax) {
  if (part.contour_count == 1 && part.contour_head) return entity_list_extents(part.contour_head->entities, xmin, ymin, xmax, ymax);
  xmin = ymin = 1e100;
  xmax = ymax = -1e100;
  for (const ContourNode* c = part.contour_head; c; c = c->next) {
    if (field_10_12(c->flags) != kContourClosed) continue;
    double x0, y0, x1, y1;
    entity_list_extents(c->entities, x0, y0, x1, y1);
    xmin = std::min(xmin, x0);
    ymin = std::min(ymin, y0);
    xmax = std::max(xmax, x1);
    ymax = std::max(ymax, y1);
  }
  return 1;
}

// The boxes the nests already hold are joined without being recomputed. 0 is returned with no
// current sheet or no nests, leaving the outputs unset.
int sheet_nest_extents(double& xmin, double& ymin, double& xmax, double& ymax) {
  const SheetRecord* sheet = job().current;
  if (!sheet || !sheet->nests.head) return 0;
  xmin = ymin = 1e20;
  xmax = ymax = -1e20;
  for (const NestRecord* n = sheet->nests.head; n; n = n->next) {
    xmin = std::min(xmin, n->xmin);
    ymin = std::min(ymin, n->ymin);
    xmax = std::max(xmax, n->xmax);
    ymax = std::max(ymax, n->ymax);
  }
  return 1;
}

int nest_extents(NestRecord& nest) { return nest_extents_where(nest, false); }

int nest_extents_exact_types(NestRecord& nest) { return nest_extents_where(nest, true); }

void merge_extents(NestRecord& nest, double x1, double y1, double x2, double y2) {
  widen_nest(nest, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  note_box_change(nest);
}

// Each listed nest's box is recomputed before it is merged, which may count a change for a watched
// nest. A box whose mask bit is clear keeps ExtentsRect's inverted defaults.
void selection_extents(int mask, ExtentsRect boxes[3]) {
  for (int i = 0; i < 3; ++i) boxes[i] = ExtentsRect{};
  const auto add = [](ExtentsRect& box, NestRecord* n) {
    if (!n) return;
    nest_extents(*n);
    box.xmin = std::min(box.xmin, n->xmin);
    box.ymin = std::min(box.ymin, n->ymin);
    box.xmax = std::max(box.xmax, n->xmax);
    box.ymax = std::max(box.ymax, n->ymax);
  };
  for (SelectionNode* s = selection_set().head; s; s = s->next) {
    if (mask & 1) add(boxes[0], s->nest);
    if (mask & 2) add(boxes[1], s->working_copy.get());
    if (mask & 4) add(boxes[2], s->saved_copy.get());
  }
}

// This is a pure translation: the matrix's x offset and the stored box move by the same distance,
// so no recompute is needed.
void shift_nest_x(NestRecord& nest, double distance) {
  nest.placement.e += distance;
  nest.xmin += distance;
  nest.xmax += distance;
  note_box_change(nest);
}

void shift_nest_y(NestRecord& nest, double distance) {
  nest.placement.f += distance;
  nest.ymin += distance;
  nest.ymax += distance;
  note_box_change(nest);
}

}  // namespace nest
