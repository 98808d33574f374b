// The block nesting engine: fills the free rectangles of one sheet with rectangular blocks of
// identical copies of a part, candidate by candidate, cutting what is left into new free rectangles.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "nesting/engine/autonest/nest_run.h"
#include "nesting/engine/model/sheets.h"

namespace nest {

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

// 1: places blocks until no candidate remains or every free rectangle is full.
int run_block_nesting(NestRun& run, BlockPlacementList& results, FreeRectList& rects);
// The best score (0 to 2) with the candidate's index, or -1 when none fits.
int first_fitting_candidate(const NestRun& run, const FreeRect& rect, int& index);
// -1 when no block fits, else the score; fills the candidate's block fields.
int fit_block(const NestRun& run, const FreeRect& rect, NestCandidate& candidate);
void trim_block_to_quantity(const NestRun& run, const NestCandidate& candidate, std::int32_t& columns,
                            std::int32_t& rows);
void place_block_origin(const NestRun& run, NestCandidate& block, const FreeRect& rect);
int merge_free_rects(const NestRun& run, FreeRectList& list, FreeRect* rect);
FreeRect* add_free_rect(FreeRectList& list, double x, double y, double width, double height);
void remove_free_rect(FreeRectList& list, FreeRect* rect);
int add_block_placement(BlockPlacementList& results, const NestCandidate& candidate);
// Negative when a goes first: long side descending, then short side descending.
int compare_by_long_side(const NestCandidate& a, const NestCandidate& b);
void sort_nest_candidates(NestRun& run);
// Adds the block's copies to the sheet, row by row from its origin, columns within a row; while the
// run shows its progress, the host is told of each nest placed.
void place_block(NestRun& run, SheetRecord& sheet, const NestCandidate& block);
// Places the blocks on the sheet; while the run shows its progress, the host shows each block.
void place_block_placements(NestRun& run, SheetRecord& sheet, const BlockPlacementList& results);

}  // namespace nest
