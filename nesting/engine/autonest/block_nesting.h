// The block nesting engine: fills the free rectangles of one sheet with rectangular blocks of
// identical copies of a part, candidate by candidate, cutting what is left into new free rectangles.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "nesting/engine/model/sheets.h"

namespace nest {

class NestDrawContext;

// Candidate flags.
constexpr std::uint32_t kCandidateTurned = 0x4;     // the chosen block is turned by 90 degrees
constexpr std::uint32_t kCandidateMayTurn = 0x8;
constexpr std::uint32_t kCandidateLongAlongY = 0x100;

struct NestCandidate {
  std::uint32_t flags = 0;
  std::int32_t remaining = 0;
  double origin_x = 0, origin_y = 0;  // lower-left corner of the chosen block
  double long_side = 0, short_side = 0;  // a part that may not turn: X size and Y size
  double box_area = 0;
  double fill_ratio = 0;
  PartRecord* part = nullptr;          // not owned
  std::vector<NestRecord> templates;   // the part with its box's lower-left corner at the origin
  std::int32_t columns = 0, rows = 0;
  double offset_x = 0, offset_y = 0;   // where the first copy starts inside the block
  double block_width = 0, block_height = 0;  // one nest gap included
  double block_area = 0;
};
double candidate_x_size(const NestCandidate& c);
double candidate_y_size(const NestCandidate& c);

// Free-rectangle flags.
constexpr std::uint32_t kRectFull = 0x1;
constexpr std::uint32_t kRectLongAlongY = 0x100;

struct FreeRect {
  std::uint32_t flags = 0;
  double x = 0, y = 0;
  double long_side = 0, short_side = 0;
  double area = 0;
  FreeRect* prev = nullptr;
  FreeRect* next = nullptr;
};
using FreeRectList = core::OwningList<FreeRect>;
double rect_x_extent(const FreeRect& r);
double rect_y_extent(const FreeRect& r);

// One placed block: a copy of the winning candidate with its block fields filled.
struct BlockPlacement {
  NestCandidate block;
  BlockPlacement* prev = nullptr;
  BlockPlacement* next = nullptr;
};
struct BlockPlacementList : core::OwningList<BlockPlacement> {
  double area_sum = 0;
};

// The run's candidates, kept sorted, and the split preference (1 when the sheet is taller than wide).
struct BlockNestingState {
  std::vector<std::unique_ptr<NestCandidate>> candidates;
  int split_preference = 0;
};
BlockNestingState& block_nesting();

// 1: places blocks until no candidate remains or every free rectangle is full.
int run_block_nesting(BlockPlacementList& results, FreeRectList& rects, NestDrawContext* dc);
// The best score (0 to 2) with the candidate's index, or -1 when none fits.
int first_fitting_candidate(const FreeRect& rect, int& index);
// -1 when no block fits, else the score; fills the candidate's block fields.
int fit_block(const FreeRect& rect, NestCandidate& candidate);
void trim_block_to_quantity(const NestCandidate& candidate, std::int32_t& columns, std::int32_t& rows);
void place_block_origin(NestCandidate& block, const FreeRect& rect);
int merge_free_rects(FreeRectList& list, FreeRect* rect);
FreeRect* add_free_rect(FreeRectList& list, double x, double y, double width, double height);
void remove_free_rect(FreeRectList& list, FreeRect* rect);
void free_free_rects(FreeRectList& list);
int add_block_placement(BlockPlacementList& results, const NestCandidate& candidate);
void free_block_placements(BlockPlacementList& results);
// Negative when a goes first: long side descending, then short side descending.
int compare_by_long_side(const NestCandidate& a, const NestCandidate& b);
void sort_nest_candidates();
// Adds the block's copies to the current sheet, row by row from its origin, columns within a row.
void place_block(const NestCandidate& block, NestDrawContext* dc);
void place_block_placements(SheetRecord& sheet, const BlockPlacementList& results, NestDrawContext* dc);

}  // namespace nest
