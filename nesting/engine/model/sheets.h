// Sheets and the parts placed on them (nests): the sheet list and the current sheet, clamps,
// division lines, the selection set, the bookkeeping of nested counts and area sums, and extents.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry/affine.h"
#include "core/support/linked_list.h"
#include "nesting/engine/model/plan.h"

namespace nest {


// Nest flags; bits 10-12 hold the drawing state.
constexpr std::uint32_t kNestBumpCandidate = 0x2;
constexpr std::uint32_t kNestOtherTorch = 0x40;
constexpr std::uint32_t kNestMirrored = 0x80;
enum NestDrawState : int { kDrawNormal = 0, kDrawErased = 1, kDrawDragged = 2, kDrawSelected = 3 };

// Set on a nest whose box a cache holds (see note_nest_change); a copy of the record starts without
// it, so that moving a working copy or a dragged part leaves the cache alone.
struct BoxWatch {
  bool on = false;
  BoxWatch() = default;
  BoxWatch(const BoxWatch&) {}
  BoxWatch& operator=(const BoxWatch&) { return *this; }
};

struct NestRecord {
  std::uint32_t flags = 0;
  std::int32_t creation_step = 0;
  std::int32_t undo_stamp = 0;  // both steps are -1 for nests read from a file
  PartRecord* part = nullptr;   // not owned
  core::Affine2D placement;
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  NestRecord* prev = nullptr;
  NestRecord* next = nullptr;
  BoxWatch box_watch;
};

inline int nest_draw_state(const NestRecord& n) { return field_10_12(n.flags); }
inline void set_nest_draw_state(NestRecord& n, int state) { n.flags = with_field_10_12(n.flags, state); }

// Bits 10-12 of a clamp's flags: its edge.
enum ClampEdge : int { kClampLeft = 0, kClampRight = 1, kClampTop = 2, kClampBottom = 3 };

struct ClampRecord {
  std::uint32_t flags = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ClampRecord* prev = nullptr;
  ClampRecord* next = nullptr;
};

struct DivisionSegment {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// One division polyline; its segment count was the torch count when it was stored.
struct DivisionPolyline {
  std::vector<DivisionSegment> segments;
  DivisionPolyline* prev = nullptr;
  DivisionPolyline* next = nullptr;
};

// Per-part count of one sheet, for the detail page of the report; the item number runs on across
// the sheets of a print job.
struct PrintItem {
  const PartRecord* part = nullptr;
  int count = 0;
  int number = 0;
};

using NestList = core::OwningList<NestRecord>;
using ClampList = core::OwningList<ClampRecord>;
using DivisionLineList = core::OwningList<DivisionPolyline>;

// Sheet flags of the sheet manager.
constexpr std::uint32_t kSheetAddedInDialog = 0x1;
constexpr std::uint32_t kSheetMarkedForDeletion = 0x2;

struct SheetRecord {
  std::uint32_t flags = 0;
  std::int32_t copies = 1;
  NestList nests;  // its count is the sheet's nest count
  double part_area_sum = 0;
  double envelope_area_sum = 0;
  std::string material;      // CP950, at most 79 bytes
  std::string program_name;  // CP950, at most 79 bytes
  double thickness = 0;
  double size_x = 0;
  double size_y = 0;
  std::uint16_t reserved_word = 0;
  DivisionLineList division_lines;
  ClampList clamps;
  std::vector<PrintItem> print_list;
  SheetRecord* prev = nullptr;
  SheetRecord* next = nullptr;

  int nest_count() const { return nests.count; }
};

struct SheetList {
  int count = 0;
  // The sheets' copies added up: a job may hold sheets of up to INT_MAX copies each.
  std::int64_t total_copies = 0;
  SheetRecord* head = nullptr;
  SheetRecord* tail = nullptr;

  SheetList() = default;
  SheetList(const SheetList&) = delete;
  SheetList& operator=(const SheetList&) = delete;
  ~SheetList();
};

// The job: its sheets, the current sheet, the undo step that new nests carry and the modified flag.
struct JobState {
  SheetList sheets;
  SheetRecord* current = nullptr;
  DivisionPolyline* picked_division = nullptr;  // the division polyline a command has picked
  int undo_step = 0;
  bool modified = false;
  std::uint64_t nest_changes = 0;  // see note_nest_change
};
JobState& job();

// Counts the changes of sheets and of the nests on them: a nest added or removed, a sheet made,
// emptied or freed, and a new box (nest_extents, the shifts, merge_extents) of a nest whose box a
// cache holds (watch_nest_box). A cache built from a sheet's nests keeps the count it was built at
// and is stale once the count moved on. Code that links a nest into a sheet or sets a box field by
// hand calls note_nest_change() afterwards.
inline void note_nest_change() { ++job().nest_changes; }
inline std::uint64_t nest_change_count() { return job().nest_changes; }
inline void watch_nest_box(NestRecord& nest) { nest.box_watch.on = true; }
inline void note_box_change(const NestRecord& nest) {
  if (nest.box_watch.on) note_nest_change();
}
inline SheetList& sheet_list() { return job().sheets; }
inline SheetRecord* current_sheet() { return job().current; }

struct SelectionNode {
  std::uint32_t flags = 0;
  NestRecord* nest = nullptr;                  // on the current sheet, not owned
  std::unique_ptr<NestRecord> working_copy;    // moved, turned and mirrored while a command runs
  std::unique_ptr<NestRecord> saved_copy;      // kept by the dense and multiple nesting
  SelectionNode* prev = nullptr;
  SelectionNode* next = nullptr;
};
using SelectionSet = core::OwningList<SelectionNode>;
SelectionSet& selection_set();
// Appends a node for the nest; null after the out-of-memory box.
SelectionNode* append_selection(NestRecord* nest);

// Leaves one empty current sheet that takes the current material, thickness, size and reserved
// word; 1, or 0 after the out-of-memory box.
int reset_sheet_list();
// Appends a new sheet with the current values (not made current); null after the out-of-memory box.
SheetRecord* new_sheet(SheetList& list);
// Takes the sheet out of the job's list and frees it; 1. When it was the current sheet, new_current
// becomes current (a neighbour of the deleted sheet when none is named), never the freed sheet.
int delete_sheet(SheetRecord* sheet, SheetRecord* new_current = nullptr);
// Gives the sheet's nests back to their parts' nested counts (never below 0) and empties the sheet.
void give_back_quantities(SheetRecord& sheet);
// The part's nested count raised by a sheet's copies, held at the largest count its field keeps.
void raise_nested(PartRecord& part, int copies);
// The one rule for the job's total copies, in every command and reader that changes a sheet's
// copies: the total moves by the change in 64 bits and never falls below 0.
void change_total_copies(SheetList& list, std::int64_t change);
// The sheet stands for this many copies (at least 1) and the list's total follows.
void set_copies_of_sheet(SheetList& list, SheetRecord& sheet, std::int32_t copies);
// Takes a division polyline off the current sheet and frees it; the job is modified.
void free_torch_division(DivisionPolyline* line);

// Appends a copy of the template to the sheet: its part, placement and mirrored bit, the job's undo
// step. The new nest, or null after the out-of-memory box.
NestRecord* add_nest(SheetRecord& sheet, const NestRecord& templ);
// The same on the current sheet: 1, or 0 without a current sheet or after the out-of-memory box.
int add_nest(const NestRecord& templ);
void remove_nest(NestRecord* nest);
// Takes the nest off the current sheet with the same bookkeeping as remove_nest, but hands it to
// the caller (the undo keeps removed nests); null without a nest or a current sheet.
NestRecord* detach_nest(NestRecord* nest);
void sum_sheet_envelope_areas();
int part_index_of_nest(const NestRecord& nest);
int current_sheet_index();
// The current sheet's copies when above 1; else the sheet itself plus the identical copies the
// remaining quantities of its parts allow, or 0 when not even one more fits.
int max_sheet_copies();

int part_extents(const PartRecord& part, double& xmin, double& ymin, double& xmax, double& ymax);
int sheet_nest_extents(double& xmin, double& ymin, double& xmax, double& ymax);
int nest_extents(NestRecord& nest);
int nest_extents_exact_types(NestRecord& nest);
void merge_extents(NestRecord& nest, double x1, double y1, double x2, double y2);
struct ExtentsRect {
  double xmin = 1e20, ymin = 1e20, xmax = -1e20, ymax = -1e20;
};
// Mask bit 0 the selected nests, bit 1 their working copies, bit 2 their saved copies.
void selection_extents(int mask, ExtentsRect boxes[3]);

void shift_nest_x(NestRecord& nest, double distance);
void shift_nest_y(NestRecord& nest, double distance);

}  // namespace nest
