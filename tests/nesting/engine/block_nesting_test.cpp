// Tests of the block nesting engine: block sizes, trimming, turning, candidate choice, cuts, merges,
// whole runs and the placing of blocks.
#include "nesting/engine/autonest/block_nesting.h"

#include <cmath>
#include <optional>

#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/nest_host.h"
#include "tests/nesting/engine/nest_fixture.h"

namespace {

using nest_test::NestTest;

class BlockNestingTest : public NestTest {
 protected:
  // The run the tests drive, made from the settings at its first use.
  nest::NestRun& run() {
    // Builds the run on the first call from nest::settings(), nest::job() and host_, then hands
    // back the same run until run_ is reset. The test for a candidate's own gap sets
    // nest::settings() before its first call to run() and expects the run's gap to differ from it
    // afterwards.
    if (!run_) run_.emplace(nest::settings(), nest::job(), host_);
    return *run_;
  }
  // A candidate of an x by y box (a part that may turn stores its long side first).
  nest::NestCandidate* candidate(double x, double y, int remaining, bool may_turn = false, double gap_x = 0,
                                 double gap_y = 0) {
    // The name takes the plan's count, so each call makes a new part, e.g. "p0.grp", then
    // "p1.grp". The whole-sheet test reads part->quantity back as the remaining count given here.
    nest::PartRecord* part = plan_part("p" + std::to_string(nest::plan().count) + ".grp", remaining);
    part->gap_x = gap_x;
    part->gap_y = gap_y;
    auto c = std::make_unique<nest::NestCandidate>();
    c->part = part;
    c->remaining = remaining;
    // A part that may turn keeps its long side first, and kCandidateLongAlongY records that the
    // given y was the longer: 100 by 300 stores long 300, short 100, with the flag.
    if (may_turn) {
      c->flags |= nest::kCandidateMayTurn;
      c->long_side = std::max(x, y);
      c->short_side = std::min(x, y);
      if (y > x) c->flags |= nest::kCandidateLongAlongY;
    } else {
      // A part that may not turn keeps x and y as given, even when y is the longer.
      c->long_side = x;
      c->short_side = y;
    }
    // The candidate carries a single template record bound to the new part.
    nest::NestRecord t;
    t.part = part;
    c->templates.push_back(t);
    // The run owns the candidate, and the returned pointer stays good while the candidate is in
    // run().candidates. A run that places every copy of a candidate empties that vector, as the
    // right-top test expects, so the pointer must not be used after that.
    run().candidates.push_back(std::move(c));
    return run().candidates.back().get();
  }
  // The rectangle is made through add_free_rect and copied out, with its links cleared so the copy
  // points into no list once the local list goes out of scope.
  static nest::FreeRect rect(double x, double y, double w, double h) {
    nest::FreeRectList list;
    nest::add_free_rect(list, x, y, w, h);
    nest::FreeRect r = *list.head;
    r.prev = r.next = nullptr;
    return r;
  }

  nest::NestHost host_;
  // Empty until run() first builds it; resetting it makes the next run() build a fresh run.
  std::optional<nest::NestRun> run_;
};

// Each case fits one box into a rectangle at the origin and states fit_block's score (-1 for no
// block), the block's columns and rows, and whether it turned. In the turnable cases, 300 by 100
// upright in 500 by 1000 gives 1 column by 10 rows, while turned it gives 5 by 3 = 15, so it
// turns. In 1000 by 500, upright gives 3 by 5 = 15 against 10 by 1 turned, so it stays upright.
TEST_F(BlockNestingTest, BlockSizes) {
  struct Case {
    const char* caption;
    double rw, rh, x, y;
    int remaining, preference;
    bool may_turn;
    double gap, gap_x, gap_y;
    int score, columns, rows;
    bool turned;
  };
  const Case cases[] = {
      {"10 x 10 copies fill the rectangle", 1000, 500, 100, 50, 1000, 0, false, 0, 0, 0, 2, 10, 10, false},
      {"35 left, columns lowered first", 1000, 500, 100, 50, 35, 0, false, 0, 0, 0, 1, 3, 10, false},
      {"35 left, rows lowered first", 1000, 500, 100, 50, 35, 1, false, 0, 0, 0, 1, 10, 3, false},
      {"5 left: a count of 1, then the other", 1000, 500, 100, 50, 5, 0, false, 0, 0, 0, 0, 1, 5, false},
      {"exact fit on a 1000 mm sheet", 1000, 500, 100, 50, 1000, 0, false, 0, 0, 0, 2, 10, 10, false},
      {"exact fit on a 2400 mm sheet", 2400, 1200, 240, 120, 1000, 0, false, 0, 0, 0, 2, 10, 10, false},
      {"exact fit on a 100 mm rectangle", 100, 50, 100, 50, 10, 0, false, 0, 0, 0, 2, 1, 1, false},
      {"gaps: 9 columns of 105 and a nest gap", 1000, 500, 100, 50, 1000, 0, false, 10, 5, 0, 0, 9, 9, false},
      {"turned when it holds more and uses as much up", 500, 1000, 300, 100, 100, 0, true, 0, 0, 0, 1, 5, 3, true},
      {"upright kept when it holds more", 1000, 500, 300, 100, 100, 0, true, 0, 0, 0, 1, 3, 5, false},
      {"too long for the rectangle", 1000, 500, 1001, 50, 10, 0, false, 0, 0, 0, -1, 0, 0, false},
      {"a template without size has no block", 1000, 500, 0, 0, 10, 0, false, 0, 0, 0, -1, 0, 0, false},
  };
  // run_ is not reset between cases, so candidates pile up in the run. fit_block is handed the new
  // candidate directly, so the older ones do not take part.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    run().split_preference = c.preference;
    run().settings.nest_gap = c.gap;
    nest::NestCandidate* cand = candidate(c.x, c.y, c.remaining, c.may_turn, c.gap_x, c.gap_y);
    // fit_block writes columns, rows and the turned flag into the candidate. Example: 35 left of
    // 100 by 50 in 1000 by 500 gives 3 columns by 10 rows (30 copies) with preference 0 and 10 by
    // 3 with preference 1.
    EXPECT_EQ(nest::fit_block(run(), rect(0, 0, c.rw, c.rh), *cand), c.score);
    // With no block, the candidate's counts are not checked.
    if (c.score < 0) continue;
    EXPECT_EQ(cand->columns, c.columns);
    EXPECT_EQ(cand->rows, c.rows);
    EXPECT_EQ((cand->flags & nest::kCandidateTurned) != 0, c.turned);
  }
}

TEST_F(BlockNestingTest, OrderAndChoice) {
  nest::NestCandidate* a = candidate(200.000, 10, 1);
  nest::NestCandidate* b = candidate(200.005, 50, 1);  // long sides within 0.01: the short side decides
  nest::NestCandidate* c = candidate(300, 10, 1);
  nest::NestCandidate* d = candidate(200, 10, 1);      // equal to a: stays behind it
  // Longest long side first: 300, then the 200 group. Within that group long sides closer than
  // 0.01 count as equal, so the larger short side (50) leads, and a and d, being equal, keep the
  // order they were added in.
  nest::sort_nest_candidates(run());
  auto& cands = run().candidates;
  EXPECT_EQ(cands[0].get(), c);
  EXPECT_EQ(cands[1].get(), b);
  EXPECT_EQ(cands[2].get(), a);
  EXPECT_EQ(cands[3].get(), d);

  // The 300 is too long for a 250-wide strip; of the rest the best score wins, the first on ties.
  int index = -1;
  // Returns the best score and writes the winner's place in the sorted array to index. In the 250
  // by 10 strip, c (300) is too long and b (50 high) does not fit, so a at index 2 and d at index
  // 3 tie and a, the first, wins.
  EXPECT_EQ(nest::first_fitting_candidate(run(), rect(0, 0, 250, 10), index), 1);
  EXPECT_EQ(index, 2);  // 200 x 10 uses the height up; 200 x 50 does not fit in it
  // In a strip 50 high, b at index 1 now fits and uses the whole height.
  EXPECT_EQ(nest::first_fitting_candidate(run(), rect(0, 0, 250, 50), index), 1);
  EXPECT_EQ(index, 1);
  // Nothing passes the length test: "none", however the array is searched.
  EXPECT_EQ(nest::first_fitting_candidate(run(), rect(0, 0, 100, 500), index), -1);
}

// Each case starts with a 100 by 50 rectangle at the origin and one more. With preference 1 only
// rectangles of the same x extent that share a top or bottom edge merge; with preference 0 only
// those of the same height that share a left or right edge. A merge grows r and leaves one
// rectangle in the list.
TEST_F(BlockNestingTest, MergeFreeRects) {
  struct Case {
    const char* caption;
    int preference;
    double other[4];
    bool merged;
    double result[4];
  };
  const Case cases[] = {
      {"above", 1, {0, 50, 100, 30}, true, {0, 0, 100, 80}},
      {"below", 1, {0, -20, 100, 20}, true, {0, -20, 100, 70}},
      {"above but narrower", 1, {0, 50, 90, 30}, false, {0, 0, 100, 50}},
      {"beside with preference 1", 1, {100, 0, 40, 50}, false, {0, 0, 100, 50}},
      {"right", 0, {100, 0, 40, 50}, true, {0, 0, 140, 50}},
      {"left", 0, {-30, 0, 30, 50}, true, {-30, 0, 130, 50}},
      {"right but lower", 0, {100, 0, 40, 49}, false, {0, 0, 100, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    run().split_preference = c.preference;
    nest::FreeRectList list;
    nest::FreeRect* r = nest::add_free_rect(list, 0, 0, 100, 50);
    nest::add_free_rect(list, c.other[0], c.other[1], c.other[2], c.other[3]);
    // r keeps its node and takes in the other's area, so r->x and r->y can move down or left, e.g.
    // "left" gives x -30 and width 130.
    EXPECT_EQ(nest::merge_free_rects(run(), list, r), c.merged ? 1 : 0);
    EXPECT_EQ(list.count, c.merged ? 1 : 2);
    EXPECT_EQ(r->x, c.result[0]);
    EXPECT_EQ(r->y, c.result[1]);
    EXPECT_EQ(nest::rect_x_extent(*r), c.result[2]);
    EXPECT_EQ(nest::rect_y_extent(*r), c.result[3]);
  }
  // Several in one call: one above and one below.
  run().split_preference = 1;
  nest::FreeRectList list;
  nest::FreeRect* r = nest::add_free_rect(list, 0, 10, 100, 10);
  nest::add_free_rect(list, 0, 20, 100, 5);
  nest::add_free_rect(list, 0, 0, 100, 10);
  EXPECT_EQ(nest::merge_free_rects(run(), list, r), 1);
  EXPECT_EQ(list.count, 1);
  EXPECT_EQ(r->y, 0);
  EXPECT_EQ(nest::rect_y_extent(*r), 25);
}

// 1000 / 300 gives 3 columns and 500 / 200 gives 2 rows, a 900 by 400 block. At corner 0 it sits
// at the top, y 500 - 400 = 100, and uses 6 of 100 copies, leaving 94. The two rectangles left
// over are 100 wide or 100 high, too small for a 300 by 200 copy, so each is marked kRectFull.
TEST_F(BlockNestingTest, RunEndsInANarrowStripWithOneCandidate) {
  // 300 x 200 on 1000 x 500: a block of 3 x 2 leaves a 100-wide strip no copy fits into.
  run().settings.start_corner = 0;
  nest::NestCandidate* c = candidate(300, 200, 100);
  nest::FreeRectList rects;
  nest::add_free_rect(rects, 0, 0, 1000, 500);
  nest::BlockPlacementList results;
  EXPECT_EQ(nest::run_block_nesting(run(), results, rects), 1);
  ASSERT_EQ(results.count, 1);
  EXPECT_EQ(results.head->block.columns, 3);
  EXPECT_EQ(results.head->block.rows, 2);
  EXPECT_EQ(results.head->block.origin_x, 0);
  EXPECT_EQ(results.head->block.origin_y, 100);
  EXPECT_EQ(results.area_sum, 900 * 400);
  EXPECT_EQ(c->remaining, 94);
  ASSERT_EQ(rects.count, 2);
  for (nest::FreeRect* r = rects.head; r; r = r->next) EXPECT_NE(r->flags & nest::kRectFull, 0u);
}

// Six 100 by 50 copies with preference 0 make a single column, 100 wide and 300 high. At the
// right-top corner it starts at x 900 and y 500 - 300 = 200. Every copy is placed, so the
// candidate leaves the run.
TEST_F(BlockNestingTest, RightTopCornerCutsAcrossTheHeight) {
  run().settings.start_corner = 2;
  run().split_preference = 0;
  candidate(100, 50, 6);
  nest::FreeRectList rects;
  nest::add_free_rect(rects, 0, 0, 1000, 500);
  nest::BlockPlacementList results;
  nest::run_block_nesting(run(), results, rects);
  ASSERT_EQ(results.count, 1);
  const nest::NestCandidate& b = results.head->block;
  EXPECT_EQ(b.columns * b.rows, 6);
  EXPECT_EQ(b.origin_x, 900);
  EXPECT_EQ(b.origin_y, 200);
  EXPECT_TRUE(run().candidates.empty());
  ASSERT_EQ(rects.count, 2);
  // The rest below the block, then the full-height strip on its left.
  EXPECT_EQ(rects.head->x, 900);
  EXPECT_EQ(rects.head->y, 0);
  EXPECT_EQ(nest::rect_y_extent(*rects.head), 200);
  EXPECT_EQ(rects.tail->x, 0);
  EXPECT_EQ(nest::rect_x_extent(*rects.tail), 900);
  EXPECT_EQ(nest::rect_y_extent(*rects.tail), 500);
}

TEST_F(BlockNestingTest, WholeSheetFilledWithinQuantities) {
  struct Case {
    const char* caption;
    int corner, preference;
  };
  const Case cases[] = {{"left-top, rows first", 0, 1}, {"left-bottom, columns first", 1, 0},
                        {"right-top, columns first", 2, 0}, {"right-bottom, rows first", 3, 1}};
  // Each corner starts from cleared platform state and a new run, so candidates and settings from
  // the last case do not carry over.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.caption);
    plat::reset_all_state();
    run_.reset();
    run().settings.start_corner = k.corner;
    run().split_preference = k.preference;
    run().settings.nest_gap = 2;
    candidate(400, 300, 3, true, 1, 1);
    candidate(150, 80, 20, true, 1, 1);
    candidate(60, 0, 5);  // no size: never placed
    candidate(45, 45, 500);
    nest::sort_nest_candidates(run());
    nest::FreeRectList rects;
    nest::add_free_rect(rects, 0, 0, 1200, 800);
    nest::BlockPlacementList results;
    nest::run_block_nesting(run(), results, rects);
    int placed[4] = {0, 0, 0, 0};
    for (const nest::BlockPlacement* b = results.head; b; b = b->next) {
      const nest::NestCandidate& c = b->block;
      // The four quantities differ, so a block's part quantity tells which candidate it came from:
      // 3, 20, 5 (the sizeless one) or the 45 by 45.
      placed[c.part->quantity == 3 ? 0 : c.part->quantity == 20 ? 1 : c.part->quantity == 5 ? 2 : 3] += c.columns * c.rows;
      // Inside the sheet, and apart from every other block.
      EXPECT_GE(c.origin_x, -1e-9);
      EXPECT_GE(c.origin_y, -1e-9);
      EXPECT_LE(c.origin_x + c.block_width, 1200 + 1e-9);
      EXPECT_LE(c.origin_y + c.block_height, 800 + 1e-9);
      // Each later block is compared with this one, so every pair is checked once.
      for (const nest::BlockPlacement* o = b->next; o; o = o->next) {
        const nest::NestCandidate& d = o->block;
        // Two blocks are apart when one ends before the other starts along x or along y. The 1e-9
        // lets blocks touch edge to edge.
        const bool apart = c.origin_x + c.block_width <= d.origin_x + 1e-9 || d.origin_x + d.block_width <= c.origin_x + 1e-9 ||
                           c.origin_y + c.block_height <= d.origin_y + 1e-9 || d.origin_y + d.block_height <= c.origin_y + 1e-9;
        EXPECT_TRUE(apart);
      }
    }
    // Both turnable parts are placed in full, none of the sizeless one, and some of the 500 small
    // squares, but no more than asked for.
    EXPECT_EQ(placed[0], 3);
    EXPECT_EQ(placed[1], 20);
    EXPECT_EQ(placed[2], 0);
    EXPECT_GT(placed[3], 0);
    EXPECT_LE(placed[3], 500);
  }
}

TEST_F(BlockNestingTest, OneCandidateTakesItsOwnGap) {
  // Set before the run is built, since candidate() below is the first call to run().
  nest::settings().nest_gap = 1;
  candidate(100, 50, 4, false, 5, 2);
  nest::FreeRectList rects;
  nest::add_free_rect(rects, 0, 0, 1000, 500);
  nest::BlockPlacementList results;
  nest::run_block_nesting(run(), results, rects);
  // After the run, its gap comes from the single candidate's gaps (5 and 2) and half_gap is half
  // of it. The block's offset_x equals that half gap, and the global settings keep the user's 1.
  EXPECT_EQ(run().settings.nest_gap, 5);
  EXPECT_EQ(run().settings.half_gap, 2.5);
  EXPECT_EQ(nest::settings().nest_gap, 1) << "the user's gap stays";
  ASSERT_EQ(results.count, 1);
  EXPECT_EQ(results.head->block.offset_x, 2.5);
}

TEST_F(BlockNestingTest, PlaceBlockRowByRow) {
  // Both cases place onto the one sheet that reset_sheet_list leaves.
  ASSERT_EQ(nest::reset_sheet_list(), 1);
  run().settings.nest_gap = 4;
  struct Case {
    const char* caption;
    bool turned;
    // Where the template's (0, 0) and (w, 0) land for the first copy and the origin of the second.
    double first[4];
    double second[2];
  };
  // Block origin (100, 200), offset 2, a 30 x 10 part, gaps 3 and 1.
  const Case cases[] = {
      {"upright: columns of 33 within a row", false, {102, 202, 132, 202}, {135, 202}},
      {"turned: the box's corner stays at the copy's place", true, {102, 202, 102, 232}, {113, 202}},
  };
  // The sheet's nests are cleared at the start of each case so that nests.head is this case's
  // first copy.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    nest::current_sheet()->nests.clear();
    nest::NestCandidate* cand = candidate(30, 10, 4, false, 3, 1);
    // The block starts as a copy of the candidate and is given its counts, origin and offset
    // directly, so fit_block is never run.
    nest::NestCandidate block = *cand;
    // The flags are replaced outright: turned alone or nothing, whatever the candidate carried.
    block.flags = c.turned ? nest::kCandidateTurned : 0;
    block.columns = 2;
    block.rows = 2;
    block.origin_x = 100;
    block.origin_y = 200;
    block.offset_x = block.offset_y = 2;
    nest::BlockPlacementList results;
    nest::add_block_placement(results, block);
    nest::place_block_placements(run(), *nest::current_sheet(), results);
    ASSERT_EQ(nest::current_sheet()->nests.count, 4);
    EXPECT_EQ(cand->part->nested, 4);
    core::Point2D p, q, second;
    const nest::NestRecord* n = nest::current_sheet()->nests.head;
    core::matrix_apply(0, 0, n->placement, p);
    core::matrix_apply(30, 0, n->placement, q);
    core::matrix_apply(0, 0, n->next->placement, second);
    if (c.turned) {  // (0, 0) is the box's lower-right corner once turned
      core::matrix_apply(0, 10, n->placement, p);
      core::matrix_apply(30, 10, n->placement, q);
      core::matrix_apply(0, 10, n->next->placement, second);
    }
    // Upright: the first copy's corner is the origin plus the offset, (102, 202), and its (30, 0)
    // lands 30 along x. The next copy is one pitch over, 30 + gap 3 = 33, at 135. Turned, the 30
    // runs along y and the pitch across is 10 + 1 = 11, giving 113.
    EXPECT_NEAR(p.x, c.first[0], 1e-9);
    EXPECT_NEAR(p.y, c.first[1], 1e-9);
    EXPECT_NEAR(q.x, c.first[2], 1e-9);
    EXPECT_NEAR(q.y, c.first[3], 1e-9);
    EXPECT_NEAR(second.x, c.second[0], 1e-9);
    EXPECT_NEAR(second.y, c.second[1], 1e-9);
    // The second row starts over the first copy.
    core::Point2D third;
    // The third copy opens the second row, over the first copy, one row pitch up: 10 + 1 = 11
    // upright, 30 + 3 = 33 turned.
    core::matrix_apply(0, c.turned ? 10 : 0, n->next->next->placement, third);
    EXPECT_NEAR(third.x, p.x, 1e-9);
    EXPECT_NEAR(third.y, c.turned ? 202 + 33 : 202 + 11, 1e-9);
  }
}

}  // namespace
