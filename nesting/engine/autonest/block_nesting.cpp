// Block sizes, candidate choice, free rectangles and the placing of blocks.
#include "nesting/engine/autonest/block_nesting.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <numbers>

#include "core/support/linked_list.h"
#include "nesting/engine/nest_host.h"
#include "nesting/engine/support/nest_messages.h"

namespace nest {
namespace {

// Counts are taken with this much room, so that an exact fit is not lost to rounding.
constexpr double kFitTolerance = 0.01;

// One test of "the block uses this side up", on the real extent.
bool used_up(double extent, double size) { return extent - size <= kFitTolerance; }

// Copies of size s with gap between them in the room r (the nest gap g around them), truncated and
// kept within int.
std::int32_t copies_in(double room, double g, double gap, double size) {
  // The count n is the largest with n*size + (n-1)*gap + g <= room + tolerance. For example, room
  // 100, g 2, gap 3 and size 10 give floor(101.01 / 13) = 7 copies, which take 7*10 + 6*3 + 2 =
  // 90.
  const double n = std::floor((room + kFitTolerance - g + gap) / (size + gap));
  // Written as !(n > 0) so that a NaN from bad sizes also gives no copies, just as zero or a
  // negative count does.
  if (!(n > 0)) return 0;
  return static_cast<std::int32_t>(std::min(n, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

// The sized block for one orientation. score -1 means no block fits; otherwise it is the number of
// rectangle sides (0 to 2) that the block uses up.
struct BlockSize {
  std::int32_t columns = 0, rows = 0;
  double width = 0, height = 0;
  int score = -1;
};

// A block of copies of w x h with gaps gx between columns and gy between rows.
BlockSize size_block(const NestRun& run, const FreeRect& rect, const NestCandidate& c, double w, double h, double gx,
                     double gy) {
  BlockSize b;
  const double g = run.settings.nest_gap;
  const double rx = rect_x_extent(rect), ry = rect_y_extent(rect);
  b.columns = copies_in(rx, g, gx, w);
  b.rows = copies_in(ry, g, gy, h);
  if (b.columns <= 0 || b.rows <= 0) return b;
  // The counts are cut to the candidate's remaining quantity before the size is taken, so the
  // width and the score describe the block that will really be placed.
  trim_block_to_quantity(run, c, b.columns, b.rows);
  // The nest gap g is counted once across the whole block, as in copies_in. With 7 columns, gx 3,
  // w 10 and g 2 the width is 6*3 + 70 + 2 = 90.
  b.width = (b.columns - 1) * gx + b.columns * w + g;
  b.height = (b.rows - 1) * gy + b.rows * h + g;
  // In a room of 100, a width of 90 leaves 10, which is more than the tolerance, so this side does
  // not count as used up.
  b.score = (used_up(rx, b.width) ? 1 : 0) + (used_up(ry, b.height) ? 1 : 0);
  return b;
}

// Only long_side, short_side and the flag are stored. rect_x_extent and rect_y_extent rebuild
// width and height from them. A square keeps the flag clear.
void set_sides(FreeRect& r, double width, double height) {
  r.flags &= ~kRectLongAlongY;
  if (height > width) r.flags |= kRectLongAlongY;
  r.long_side = std::max(width, height);
  r.short_side = std::min(width, height);
  r.area = width * height;
}

// Needs the candidate's long side plus the smaller of its part gap and the nest gap. A candidate
// that may turn is measured against the rectangle's long side; otherwise it is measured against
// the x extent.
bool passes_length_test(const NestRun& run, const NestCandidate& c, const FreeRect& rect) {
  const double g = run.settings.nest_gap;
  const double part_gap = c.part ? std::min(c.part->gap_x, c.part->gap_y) : 0;
  const double need = c.long_side + std::min(part_gap, g);
  return need <= ((c.flags & kCandidateMayTurn) ? rect.long_side : rect_x_extent(rect));
}

// A candidate without a part has no gap between its copies.
double part_gap_x(const NestCandidate& c) { return c.part ? c.part->gap_x : 0; }
double part_gap_y(const NestCandidate& c) { return c.part ? c.part->gap_y : 0; }

// The strip beside a block that used up one side of the rectangle.
void shrink_to_strip(const NestRun& run, FreeRect& rect, const NestCandidate& block) {
  // The corner codes read as 0 top-left, 1 bottom-left, 2 top-right and 3 bottom-right, matching
  // place_block_origin.
  const int corner = run.settings.start_corner;
  const double rx = rect_x_extent(rect), ry = rect_y_extent(rect);
  const double w = block.block_width, h = block.block_height;
  const bool left = corner == 0 || corner == 1, bottom = corner == 1 || corner == 3;
  // This is only called when exactly one side is used up. A block of full height leaves a strip
  // beside it, and a block of full width leaves a strip above or below it. The origin moves only
  // when the block sits at the strip's start.
  if (used_up(ry, h)) {
    if (left) rect.x += w;
    set_sides(rect, rx - w, ry);
  } else {
    if (bottom) rect.y += h;
    set_sides(rect, rx, ry - h);
  }
}

// The guillotine cut of a rectangle around a block in its start corner: a new rectangle at the end
// of the list, and the rectangle itself becomes the rest.
void cut_rect(const NestRun& run, FreeRectList& list, FreeRect& rect, const NestCandidate& block) {
  const int corner = run.settings.start_corner;
  const double x = rect.x, y = rect.y, rx = rect_x_extent(rect), ry = rect_y_extent(rect);
  const double w = block.block_width, h = block.block_height;
  struct Cut {
    double nx, ny, nw, nh, rx0, ry0, rw, rh;
  };
  Cut c{};
  // With preference 1 the new rectangle is the full-width band outside the block's row, and the
  // rest is the piece beside the block in its row. For example, corner 0 gives the bottom band (x,
  // y, rx, ry-h), and the rest is (x+w, y+ry-h, rx-w, h).
  if (run.split_preference == 1) {
    switch (corner) {
      case 0: c = {x, y, rx, ry - h, x + w, y + ry - h, rx - w, h}; break;
      case 1: c = {x, y + h, rx, ry - h, x + w, y, rx - w, h}; break;
      case 2: c = {x, y, rx, ry - h, x, y + ry - h, rx - w, h}; break;
      default: c = {x, y + h, rx, ry - h, x, y, rx - w, h}; break;
    }
  } else {
    // Otherwise the new rectangle is the full-height column beside the block, and the rest is the
    // w by ry-h piece above or below the block.
    switch (corner) {
      case 0: c = {x + w, y, rx - w, ry, x, y, w, ry - h}; break;
      case 1: c = {x + w, y, rx - w, ry, x, y + h, w, ry - h}; break;
      case 2: c = {x, y, rx - w, ry, x + rx - w, y, w, ry - h}; break;
      default: c = {x, y, rx - w, ry, x + rx - w, y + h, w, ry - h}; break;
    }
  }
  add_free_rect(list, c.nx, c.ny, c.nw, c.nh);
  rect.x = c.rx0;
  rect.y = c.ry0;
  set_sides(rect, c.rw, c.rh);
}

void remove_candidate(NestRun& run, std::size_t index) {
  auto& cands = run.candidates;
  cands.erase(cands.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace

// Rebuilds the candidate's x size from long_side, short_side and the long-along-y flag, as the
// rect_ helpers do for rectangles.
double candidate_x_size(const NestCandidate& c) { return (c.flags & kCandidateLongAlongY) ? c.short_side : c.long_side; }
double candidate_y_size(const NestCandidate& c) { return (c.flags & kCandidateLongAlongY) ? c.long_side : c.short_side; }
double rect_x_extent(const FreeRect& r) { return (r.flags & kRectLongAlongY) ? r.short_side : r.long_side; }
double rect_y_extent(const FreeRect& r) { return (r.flags & kRectLongAlongY) ? r.long_side : r.short_side; }

// Long sides that differ by 0.01 or more decide, with the longer one first. Closer long sides,
// such as 100.004 and 100, count as equal, and the exact short side decides, with the larger one
// first.
int compare_by_long_side(const NestCandidate& a, const NestCandidate& b) {
  if (std::fabs(a.long_side - b.long_side) >= 0.01) return a.long_side > b.long_side ? -1 : 1;
  if (a.short_side == b.short_side) return 0;
  return a.short_side > b.short_side ? -1 : 1;
}

void sort_nest_candidates(NestRun& run) {
  auto& cands = run.candidates;
  // Stable, so that equal candidates keep the plan's order from run to run.
  std::stable_sort(cands.begin(), cands.end(),
                   [](const auto& a, const auto& b) { return compare_by_long_side(*a, *b) < 0; });
}

// For example, with remaining 10, 4 columns and 5 rows, preference 0 lowers the columns to 10/5 =
// 2, giving 10 copies. Preference 1 lowers the rows to 10/4 = 2 first, giving 8 copies.
void trim_block_to_quantity(const NestRun& run, const NestCandidate& candidate, std::int32_t& columns,
                            std::int32_t& rows) {
  // A remaining count of zero or less is treated as 1, so a block still holds at least one copy.
  const std::int64_t remaining = std::max<std::int32_t>(candidate.remaining, 1);
  // Lowering one count step by step until the product fits (or the count is 1) ends where the
  // quotient says.
  const auto lower = [remaining](std::int32_t& first, std::int32_t other) {
    if (static_cast<std::int64_t>(first) * other <= remaining) return;
    first = static_cast<std::int32_t>(std::max<std::int64_t>(1, remaining / other));
  };
  if (run.split_preference == 1) {
    lower(rows, columns);
    lower(columns, rows);
  } else {
    lower(columns, rows);
    lower(rows, columns);
  }
}

void place_block_origin(const NestRun& run, NestCandidate& block, const FreeRect& rect) {
  const double rx = rect_x_extent(rect), ry = rect_y_extent(rect);
  const int corner = run.settings.start_corner;
  // The block is pushed into the rectangle's start corner. Its origin is its lower-left point in
  // every case.
  const bool right = corner == 2 || corner == 3, top = corner == 0 || corner == 2;
  block.origin_x = right ? rect.x + rx - block.block_width : rect.x;
  block.origin_y = top ? rect.y + ry - block.block_height : rect.y;
}

int fit_block(const NestRun& run, const FreeRect& rect, NestCandidate& c) {
  const double w = candidate_x_size(c), h = candidate_y_size(c);
  // A template without size has no block: its count would be unbounded.
  if (!(w > 0) || !(h > 0)) return -1;
  const double gx = part_gap_x(c), gy = part_gap_y(c);
  BlockSize best = size_block(run, rect, c, w, h, gx, gy);
  bool turned = false;
  if (c.flags & kCandidateMayTurn) {
    // The turned block swaps both the sizes and the gaps.
    const BlockSize t = size_block(run, rect, c, h, w, gy, gx);
    const std::int64_t upright_copies = best.score < 0 ? 0 : static_cast<std::int64_t>(best.columns) * best.rows;
    // The turned block wins only with strictly more copies and a score no lower. Ties stay
    // upright.
    if (t.score >= 0 && static_cast<std::int64_t>(t.columns) * t.rows > upright_copies && t.score >= best.score) {
      best = t;
      turned = true;
    }
  }
  if (best.score < 0) return -1;
  c.flags = turned ? (c.flags | kCandidateTurned) : (c.flags & ~kCandidateTurned);
  c.columns = best.columns;
  c.rows = best.rows;
  // The block's width holds one nest gap, so half of it goes on each side of the copies.
  c.offset_x = c.offset_y = run.settings.nest_gap / 2;
  c.block_width = best.width;
  c.block_height = best.height;
  c.block_area = best.width * best.height;
  place_block_origin(run, c, rect);
  return best.score;
}

int first_fitting_candidate(const NestRun& run, const FreeRect& rect, int& index) {
  const auto& cands = run.candidates;
  // The first candidate that passes the length test: the array runs from long to short.
  std::size_t low = 0, high = cands.size();
  while (low < high) {
    const std::size_t probe = low + (high - low) / 2;
    if (passes_length_test(run, *cands[probe], rect))
      high = probe;
    else
      low = probe + 1;
  }
  int best = -1;
  // Every candidate from that point is fitted, which rewrites its block fields. The highest score
  // wins, and an equal score keeps the earlier, longer candidate. When -1 is returned, index is
  // left as it was.
  for (std::size_t i = low; i < cands.size(); ++i) {
    const int score = fit_block(run, rect, *cands[i]);
    if (score > best) {
      best = score;
      index = static_cast<int>(i);
    }
  }
  return best;
}

FreeRect* add_free_rect(FreeRectList& list, double x, double y, double width, double height) {
  // On allocation failure a message is shown, nullptr is returned and the list is unchanged.
  FreeRect* r = new (std::nothrow) FreeRect;
  if (!r) {
    show_out_of_memory();
    return nullptr;
  }
  r->x = x;
  r->y = y;
  set_sides(*r, width, height);
  core::link_at_tail(list, r);
  return r;
}

void remove_free_rect(FreeRectList& list, FreeRect* rect) {
  if (!rect) return;
  core::unlink_from(list, rect);
  delete rect;
}

// Joins rect with a neighbour that shares a whole edge: vertically under preference 1, and
// horizontally otherwise. The coordinates are compared exactly. rect keeps its node and grows, and
// the neighbour is freed.
int merge_free_rects(const NestRun& run, FreeRectList& list, FreeRect* rect) {
  const bool rows_first = run.split_preference == 1;
  int merged = 0;
  bool again = true;
  while (again) {
    again = false;
    for (FreeRect* o = list.head; o; o = o->next) {
      if (o == rect) continue;
      // The extents are read again on each pass because rect grows with every merge.
      const double w = rect_x_extent(*rect), h = rect_y_extent(*rect);
      const double ow = rect_x_extent(*o), oh = rect_y_extent(*o);
      if (rows_first) {
        if (ow != w || o->x != rect->x) continue;
        if (o->y == rect->y + h) {
          set_sides(*rect, w, h + oh);
        } else if (o->y + oh == rect->y) {
          rect->y = o->y;
          set_sides(*rect, w, h + oh);
        } else {
          continue;
        }
      } else {
        if (oh != h || o->y != rect->y) continue;
        if (o->x == rect->x + w) {
          set_sides(*rect, w + ow, h);
        } else if (o->x + ow == rect->x) {
          rect->x = o->x;
          set_sides(*rect, w + ow, h);
        } else {
          continue;
        }
      }
      remove_free_rect(list, o);
      merged = 1;
      again = true;
      // The scan restarts after each merge because o has just been freed and rect's size has
      // changed.
      break;
    }
  }
  return merged;
}

// The node holds a copy of the candidate, so it stays valid after the candidate is removed.
// Returns 0 after the out-of-memory message.
int add_block_placement(BlockPlacementList& results, const NestCandidate& candidate) {
  BlockPlacement* b = new (std::nothrow) BlockPlacement;
  if (!b) {
    show_out_of_memory();
    return 0;
  }
  b->block = candidate;
  core::link_at_tail(results, b);
  results.area_sum += candidate.block_area;
  return 1;
}

int run_block_nesting(NestRun& run, BlockPlacementList& results, FreeRectList& rects) {
  auto& cands = run.candidates;
  NestRunSettings& s = run.settings;
  // A single part type keeps its own gaps around the blocks for the rest of the run.
  if (cands.size() == 1 && cands[0]->part) {
    s.nest_gap = std::max(cands[0]->part->gap_x, cands[0]->part->gap_y);
    s.half_gap = s.nest_gap / 2;
  }
  FreeRect* rect = rects.head;
  // The loop starts at the head. A full rectangle steps back through prev, while a finished one
  // jumps to the tail, where new cut rectangles go. The loop ends past the head or when no
  // candidates remain.
  while (rect && !cands.empty()) {
    if (rect->flags & kRectFull) {
      rect = rect->prev;
      continue;
    }
    int index = -1;
    const int score = first_fitting_candidate(run, *rect, index);
    if (score < 0) {
      // A merge may make the rectangle large enough, so the same rectangle is tried again.
      if (merge_free_rects(run, rects, rect)) continue;
      rect->flags |= kRectFull;
      rect = rects.tail;
      continue;
    }
    NestCandidate& c = *cands[static_cast<std::size_t>(index)];
    if (!add_block_placement(results, c)) {
      // Without the block the rectangle can hold nothing we could record.
      rect->flags |= kRectFull;
      rect = rects.tail;
      continue;
    }
    c.remaining -= c.columns * c.rows;
    // This may erase c's entry, so the code below reads the copy that was stored in results.
    if (c.remaining <= 0) remove_candidate(run, static_cast<std::size_t>(index));
    const NestCandidate& block = results.tail->block;
    // Score 2 used the whole rectangle. Under scores 1 and 0, rect stays current, and its leftover
    // is tried again on the next pass.
    if (score == 2) {
      remove_free_rect(rects, rect);
      rect = rects.tail;
    } else if (score == 1) {
      shrink_to_strip(run, *rect, block);
      merge_free_rects(run, rects, rect);
    } else {
      cut_rect(run, rects, *rect, block);
      merge_free_rects(run, rects, rect);
    }
  }
  return 1;
}

void place_block(NestRun& run, SheetRecord& sheet, const NestCandidate& block) {
  const bool turned = block.flags & kCandidateTurned;
  const double w = candidate_x_size(block), h = candidate_y_size(block);
  const double gx = part_gap_x(block), gy = part_gap_y(block);
  // A turned copy spans h along x with gap gy between copies, as it was sized in fit_block.
  const double px = turned ? h + gy : w + gx;
  const double py = turned ? w + gx : h + gy;
  for (std::int32_t i = 0; i < block.rows; ++i) {
    for (std::int32_t j = 0; j < block.columns; ++j) {
      const double x = block.origin_x + block.offset_x + j * px;
      const double y = block.origin_y + block.offset_y + i * py;
      for (const NestRecord& t : block.templates) {
        NestRecord copy;
        copy.flags = t.flags;
        copy.part = t.part;
        copy.placement = t.placement;
        core::matrix_translate(x, y, copy.placement);
        // A quarter turn about the cell corner, followed by a shift of h along x, which is the
        // turned copy's width in x.
        if (turned) {
          core::matrix_rotate_about(x, y, std::numbers::pi / 2, copy.placement);
          core::matrix_translate(h, 0, copy.placement);
        }
        // Only the flags, the part and the placement are taken from the template. Progress is
        // reported only for a nest that was added.
        NestRecord* placed = add_nest(sheet, copy);
        if (placed && run.settings.show_progress) run.host.nest_placed(*placed);
      }
    }
  }
}

void place_block_placements(NestRun& run, SheetRecord& sheet, const BlockPlacementList& results) {
  for (const BlockPlacement* b = results.head; b; b = b->next) {
    place_block(run, sheet, b->block);
    // The view is flushed once per block, not once per copy.
    if (run.settings.show_progress) run.host.flush_view();
  }
}

}  // namespace nest
