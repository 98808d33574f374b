// Dense and multiple nesting: the bisection over a fake gap test, the pitches of a rectangle straight
// and in rows of pairs, the fit counts, the places of the commits, the growth directions, and the
// commands through the dispatcher (angles, counts, undo, refused pitches, bounded commits).
#include "nesting/workspace/commands/pattern_nest.h"

#include <gtest/gtest.h>

#include <clipper.hpp>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "core/geometry/affine.h"
#include "core/support/linked_list.h"
#include "nesting/engine/autonest/nest_run.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "nesting/engine/parts/clearance.h"
#include "nesting/workspace/commands/array_copy.h"
#include "nesting/workspace/commands/edit_commands.h"
#include "nesting/workspace/commands/selection_set.h"
#include "tests/nesting/workspace/commands/edit_fixture.h"

namespace nest {
namespace {

using Places = std::vector<std::pair<double, double>>;

Places rounded(const std::vector<core::Point2D>& points) {
  Places out;
  for (const core::Point2D& p : points) out.push_back({std::round(p.x * 100) / 100, std::round(p.y * 100) / 100});
  return out;
}

TEST(SearchOffset, BisectionOverAFakeGap) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* caption;
    double accepted, refused, tolerance, limit;  // the fake keeps the gap from `limit` on
    double low, high;                            // where the offset must end
    int max_steps;
  } cases[] = {
      {"comes down to the limit from above", 60, 10, 0.05, 37.3, 37.3, 37.35, 10},
      {"and up to it from below, for a negative side", -60, -10, 0.05, -37.3, -37.35, -37.3, 10},
      {"nothing nearer keeps the gap: the start stays", 105, 10, 0.05, 105, 105, 105, 11},
      {"equal ends: one step", 0, 0, 0.001, 0, 0, 0, 1},
      {"ends that are no numbers still stop", nan, 10, 0.05, 0, 0, 0, kMaxSearchSteps},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    int asked = 0;
    const SearchResult r = search_offset(c.accepted, c.refused, c.tolerance, [&](double o) {
      ++asked;
      return c.limit >= 0 ? o >= c.limit : o <= c.limit;
    });
    EXPECT_EQ(r.steps, asked);
    EXPECT_GE(r.steps, 1);
    EXPECT_LE(r.steps, c.max_steps);
    if (std::isnan(c.accepted)) continue;
    EXPECT_GE(r.offset, c.low);
    EXPECT_LE(r.offset, c.high);
  }
}

TEST(PatternFit, CountsPlacesAndDirections) {
  PatternPitches grid;
  grid.b0 = {0, 0, 100, 50};
  grid.column_pitch = 105;
  grid.row_pitch = 55;
  const PatternSheet sheet{1000, 500, 0, 0, 5};
  PatternFit f = pattern_fit(grid, sheet, 2, 3, true);
  EXPECT_EQ(f.columns, 9);  // (1000 - 5 - 100) / 105 + 1 = 9.5
  EXPECT_EQ(f.rows, 9);     // (500 - 5 - 50) / 55 + 1 = 9.1
  EXPECT_EQ(f.count, 81);
  // Multiple nesting growing left and down from a group at the right top, against the origin.
  PatternPitches back = grid;
  back.b0 = {800, 400, 900, 450};
  back.column_pitch = -105;
  back.row_pitch = -55;
  f = pattern_fit(back, {1000, 500, 100, 50, 5}, 1, 4, false);
  EXPECT_EQ(f.columns, 7);  // (100 + 5 - 800) / -105 + 1 = 7.6
  EXPECT_EQ(f.rows, 7);     // (50 + 5 - 400) / -55 + 1 = 7.3
  EXPECT_EQ(rounded(grid_offsets(back, 2, 2)), (Places{{0, 0}, {-105, 0}, {0, -55}, {-105, -55}}));
  // A pitch that is no number fits nothing; a huge fit is held below what one command may add.
  PatternPitches odd = grid;
  odd.column_pitch = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(pattern_fit(odd, sheet, 2, 3, true).count, 0);
  odd.column_pitch = odd.row_pitch = 0.02;
  f = pattern_fit(odd, {5000, 5000, 0, 0, 0}, 2, 3, true);
  EXPECT_LE(f.count, kArrayCopiesMax);
  EXPECT_GT(f.count, 0);

  PatternPitches pairs;
  pairs.mode = kPatternPairs;
  pairs.b0 = {0, 0, 100, 50};
  pairs.column_pitch = 60;  // the partner's offset
  pairs.partner_y = 40;
  pairs.pair_pitch = 170;
  pairs.pair_row_pitch = 100;
  f = pattern_fit(pairs, sheet, 2, 3, true);
  EXPECT_EQ(f.rows, 5);  // whole((500 - 5 - 50 - 40) / 100) + 1
  EXPECT_EQ(f.t, 6);     // (895) / 170 + 1 = 6.26
  EXPECT_EQ(f.u, 5);     // (835) / 170 + 1 = 5.9
  EXPECT_FALSE(f.extra_row);
  EXPECT_EQ(f.count, f.rows * 11);
}

TEST(PatternFit, DenseCommitPlaces) {
  PatternPitches grid;
  grid.b0 = {0, 0, 100, 50};
  grid.column_pitch = 105;
  grid.row_pitch = 55;
  // Three a row fit; seven places go on to the rows above.
  EXPECT_EQ(rounded(dense_offsets(grid, {320, 100, 0, 0, 5}, 7)),
            (Places{{0, 0}, {105, 0}, {210, 0}, {0, 55}, {105, 55}, {210, 55}, {0, 110}}));
  // A group beyond the sheet's right edge: not one place fits across, the places stack upward and
  // the count bounds the loop.
  PatternPitches beyond = grid;
  beyond.b0 = {2000, 0, 2100, 50};
  EXPECT_EQ(rounded(dense_offsets(beyond, {1000, 500, 0, 0, 5}, 3)), (Places{{0, 0}, {0, 55}, {0, 110}}));
  PatternPitches pairs;
  pairs.mode = kPatternPairs;
  pairs.b0 = {0, 0, 100, 50};
  pairs.column_pitch = 60;
  pairs.partner_y = 40;
  pairs.pair_pitch = 170;
  pairs.pair_row_pitch = 100;
  EXPECT_EQ(rounded(dense_offsets(pairs, {300, 500, 0, 0, 5}, 5)),
            (Places{{0, 0}, {170, 0}, {60, 40}, {0, 100}, {170, 100}}));
  beyond = pairs;
  beyond.b0 = {2000, 0, 2100, 50};
  EXPECT_EQ(dense_offsets(beyond, {1000, 500, 0, 0, 5}, 4).size(), 4u);
  EXPECT_TRUE(dense_offsets(pairs, {300, 500, 0, 0, 5}, -3).empty());
}

TEST(PatternDirections, AwayFromTheBump) {
  const struct {
    int first, second, h, v;
  } cases[] = {
      {kBumpRight, kBumpUp, kBumpLeft, kBumpDown},
      {kBumpLeft, kBumpDown, kBumpRight, kBumpUp},
      {kBumpNone, kBumpNone, kBumpRight, kBumpUp},
      {kBumpDown, kBumpRight, kBumpLeft, kBumpUp},
  };
  for (const auto& c : cases) {
    NestRunSettings run;
    run.bump_first = c.first;
    run.bump_second = c.second;
    int h = 0, v = 0;
    pattern_directions(run, h, v);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(v, c.v);
  }
}

class PatternTest : public edit_test::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    register_edit_commands();
    frame_.menu[ID_NEST_DENSENEST] = "密排";
    frame_.menu[ID_NEST_MULTIPLENEST] = "多數取";
    settings().nest_gap = 5;
    settings().dense_angle = 60;
    plate_ = plan_part("plate", {nest_test::rect_cw(0, 0, 100, 50)}, 1000);
  }
  // One plate at (x, y), selected, the selection ended: the command is at its step 3.
  void select_plate(int command, double x, double y) {
    current_sheet()->nests.clear();
    plate_->nested = 0;
    current_sheet()->part_area_sum = current_sheet()->envelope_area_sum = 0;
    place(plate_, x, y);
    free_undo_records();
    dc_.clear();
    ui_.beeps.clear();
    start(command);
    click(x, y + 25);
    send(EV_RBUTTON);
  }
  int nests() const { return current_sheet()->nest_count(); }
  PartRecord* plate_ = nullptr;
};

// The pitches of a group on its own, with the real gap test.
PatternPitches pitches_of(NestRecord& nest, const PatternSetup& setup) {
  NestRecord working = nest, saved = nest;
  PatternGroup g{{&nest}, {&working}, {&saved}};
  OutlineClearance clearance(setup.gap);
  return dense_nest_pitch(g, setup,
                          [&](const NestRecord& a, const NestRecord& b) { return clearance.keeps_gap(a, b); });
}

TEST_F(PatternTest, RectanglePitchesStraightAndInPairs) {
  NestRecord* n = place(plate_, 10, 10);
  PatternSetup setup;
  setup.gap = 5;
  PatternPitches p = pitches_of(*n, setup);
  EXPECT_EQ(p.mode, kPatternGrid);
  EXPECT_DOUBLE_EQ(p.column_pitch, 105);
  EXPECT_DOUBLE_EQ(p.row_pitch, 55);
  EXPECT_GT(p.steps, 2);
  // Growing left and down: the same distances, negative.
  setup.h = 1;
  setup.v = 4;
  p = pitches_of(*n, setup);
  EXPECT_DOUBLE_EQ(p.column_pitch, -105);
  EXPECT_DOUBLE_EQ(p.row_pitch, -55);
  // The same with a fake test on the boxes: the search does not depend on the geometry's own test.
  NestRecord working = *n, saved = *n;
  PatternGroup g{{n}, {&working}, {&saved}};
  const GapTest boxes = [](const NestRecord& a, const NestRecord& b) {
    const double dx = std::max(b.xmin - a.xmax, a.xmin - b.xmax), dy = std::max(b.ymin - a.ymax, a.ymin - b.ymax);
    return std::max(dx, dy) >= 5;
  };
  p = dense_nest_pitch(g, PatternSetup{5, 0, 2, 3}, boxes);
  EXPECT_DOUBLE_EQ(p.column_pitch, 105);
  EXPECT_DOUBLE_EQ(p.row_pitch, 55);

  // Rows of pairs at 60 degrees: the partner stands along 60 degrees, 5 from the plate within the
  // tolerance, and the next pair and the next row keep 5 from both.
  setup = PatternSetup{5, 60, 2, 3};
  const core::Affine2D placed_before = n->placement;
  p = pitches_of(*n, setup);
  EXPECT_EQ(p.mode, kPatternPairs);
  EXPECT_EQ(n->placement.e, placed_before.e) << "the nest is back where it was";
  EXPECT_NEAR(std::atan2(p.partner_y, p.column_pitch) * 180 / std::numbers::pi, 60, 1e-9);
  NestRecord partner = *n, next_pair = *n, next_row = *n, next_partner = *n;
  partner.placement.e += p.column_pitch;
  partner.placement.f += p.partner_y;
  next_pair.placement.e += p.pair_pitch;
  next_row.placement.f += p.pair_row_pitch;
  next_partner = partner;
  next_partner.placement.f += p.pair_row_pitch;
  const double to_partner = nest_clearance(*n, partner);
  EXPECT_GE(to_partner, 5);
  EXPECT_LT(to_partner, 5.05);
  for (const NestRecord* other : {&next_pair, &next_row, &next_partner}) {
    EXPECT_GE(nest_clearance(*n, *other), 5);
    EXPECT_GE(nest_clearance(partner, *other), 5);
  }
}

// The proof a pattern passes before it is shown and added: every pair of copies at two places that
// comes within the gap goes through the gap test; a pattern of the searches' own untested starts
// (boxes just the gap apart) passes.
TEST_F(PatternTest, PlacesKeepTheGapOrThePatternIsRefused) {
  NestRecord* n = place(plate_, 10, 10);
  const struct {
    const char* caption;
    double gap;
    std::vector<core::Point2D> places;
    bool clear;
    bool compared;  // whether any pair reaches the gap test
  } cases[] = {
      {"the straight grid's pitches", 5, {{0, 0}, {105, 0}, {0, 55}, {105, 55}}, true, false},
      {"boxes touching with no gap", 0, {{0, 0}, {100, 0}, {0, 50}, {100, 50}}, true, false},
      {"a column 0.1 too near", 5, {{0, 0}, {210, 0}, {104.9, 0}}, false, true},
      {"a copy across the group's own place", 5, {{0, 0}, {50, 20}}, false, true},
      {"the same place twice", 5, {{0, 0}, {210, 0}, {210, 0}}, false, true},
      {"corners whose boxes come within the gap, 5.66 apart", 5, {{0, 0}, {-104, 54}}, true, true},
      {"places beyond reach", 5, {{0, 0}, {1000, 0}, {0, 1000}, {-1000, -1000}}, true, false},
      {"the group's place alone", 5, {{0, 0}}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    OutlineClearance clearance(c.gap - kPlaceRounding);
    int compared = 0;
    const bool clear = places_keep_gap({n}, c.places, c.gap, [&](const NestRecord& a, const NestRecord& b) {
      ++compared;
      return clearance.keeps_gap(a, b);
    });
    EXPECT_EQ(clear, c.clear);
    EXPECT_EQ(compared > 0, c.compared);
  }
}

TEST_F(PatternTest, DenseAnglesAndCounts) {
  const struct {
    const char* caption;
    std::vector<std::string> angles;  // typed at the angle prompt, in turn
    int angle_after;
    int beeps;
  } cases[] = {
      {"90 beeps and asks again", {"90", "0"}, 0, 1},
      {"-5 is 0", {"-5"}, 0, 0},
      {"45.7 is 45", {"45.7"}, 45, 0},
      {"an empty entry keeps the angle", {""}, 60, 0},
      {"a text that is no number beeps", {"abc", ""}, 60, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    settings().dense_angle = 60;
    select_plate(ID_NEST_DENSENEST, 10, 10);
    ASSERT_EQ(command_state().step, 3);
    EXPECT_EQ(frame_.last_prompt(), "密排 角度<60>: ");
    for (const std::string& a : c.angles) type(a);
    EXPECT_EQ(settings().dense_angle, c.angle_after);
    EXPECT_EQ(ui_.beeps.size(), static_cast<std::size_t>(c.beeps));
    EXPECT_EQ(command_state().step, 4);
    // Escape at the count prompt: nothing added, the preview gone, the plate in its own colours.
    send(EV_ESCAPE);
    EXPECT_EQ(nests(), 1);
    EXPECT_EQ(nest_draw_state(*current_sheet()->nests.head), kDrawNormal);
    expect_xor_layer_empty();
  }
}

TEST_F(PatternTest, DenseCommitUndoAndMoreThanFits) {
  select_plate(ID_NEST_DENSENEST, 10, 10);
  type("0");
  // 1000 x 1000 sheet, gap 5: (1000 - 5 - 110) / 105 + 1 = 9 across, (1000 - 5 - 60) / 55 + 1 = 18 up.
  EXPECT_EQ(frame_.last_prompt(), "密排 排版數量<162>: ");
  send(EV_RBUTTON);
  EXPECT_EQ(command_state().active, 0);
  EXPECT_EQ(nests(), 162);
  EXPECT_EQ(plate_->nested, 162);
  expect_xor_layer_empty();
  start(ID_NEST_UNDO);
  EXPECT_EQ(nests(), 1);

  // Three more than fit: a row above the sheet's top edge.
  select_plate(ID_NEST_DENSENEST, 10, 10);
  type("0");
  type("165");
  ASSERT_EQ(nests(), 165);
  double top = 0;
  for (const NestRecord* n = current_sheet()->nests.head; n; n = n->next) top = std::max(top, n->ymax);
  EXPECT_GT(top, 1000);
  // A huge count is held: what fits and a fixed allowance.
  select_plate(ID_NEST_DENSENEST, 10, 10);
  type("0");
  type("1000000000000");
  EXPECT_EQ(nests(), 162 + kPatternCountAllowance);
  // 1 or less adds nothing.
  select_plate(ID_NEST_DENSENEST, 10, 10);
  type("0");
  type("1");
  EXPECT_EQ(nests(), 1);
  EXPECT_EQ(undo_state().newest, nullptr);
  expect_xor_layer_empty();
}

// The command reads the gap and the sheet once, when its search starts: settings changed while it
// waits at the count prompt (suspended for a dialog) change neither the places it commits nor are
// they changed back; the user's settings and current sheet are as they were, whether it commits or
// is ended by Escape.
TEST_F(PatternTest, ACommandGoesByTheSettingsItsSearchRead) {
  const struct {
    const char* caption;
    int end_event;
    int nests_after;
  } cases[] = {
      {"committed with a right click", EV_RBUTTON, 162},
      {"ended by Escape", EV_ESCAPE, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    settings().nest_gap = 5;
    settings().sheet_size_x = 1000;
    select_plate(ID_NEST_DENSENEST, 10, 10);
    type("0");
    ASSERT_EQ(frame_.last_prompt(), "密排 排版數量<162>: ");
    SheetRecord* sheet = current_sheet();
    send(EV_SUSPEND);
    settings().nest_gap = 50;
    settings().sheet_size_x = 300;
    send(EV_RESUME);
    send(c.end_event);
    EXPECT_EQ(command_state().active, 0);
    ASSERT_EQ(nests(), c.nests_after);
    EXPECT_EQ(settings().nest_gap, 50);
    EXPECT_EQ(settings().sheet_size_x, 300);
    EXPECT_EQ(current_sheet(), sheet);
    // Nine across at a pitch of 105, rows 55 apart, as the search found on the 1000-wide sheet.
    if (c.nests_after > 1) {
      EXPECT_EQ(corners()[8], (std::pair<double, double>{10 + 8 * 105, 10}));
      EXPECT_EQ(corners()[9], (std::pair<double, double>{10, 65}));
    }
    expect_xor_layer_empty();
  }
}

TEST_F(PatternTest, DensePairsFillTheSheetWithoutOverlap) {
  select_plate(ID_NEST_DENSENEST, 10, 10);
  type("30");
  send(EV_RBUTTON);
  ASSERT_GT(nests(), 100);
  // Every copy keeps the gap to every other (a sample of neighbours: each against the next ten).
  std::vector<const NestRecord*> all;
  for (const NestRecord* n = current_sheet()->nests.head; n; n = n->next) all.push_back(n);
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < std::min(all.size(), i + 10); ++j) {
      const double d = nest_clearance(*all[i], *all[j]);
      EXPECT_TRUE(d == kClearanceNone || d >= 5 - 1e-9) << i << " " << j << ": " << d;
    }
  expect_xor_layer_empty();
}

// The outer outlines of placed nests as Clipper rings, lines as they are and arcs as chords of 0.5, grown by
// half the tolerated distance: two rings that share area mark two nests closer than that distance.
class OutlineRings {
 public:
  explicit OutlineRings(double distance) : distance_(distance) {}
  ClipperLib::Paths of(const NestRecord& n) const {
    ClipperLib::Paths placed;
    for (const ContourNode* k = n.part->contour_head; k; k = k->next) {
      if (!(k->flags & kContourOuter)) continue;
      ClipperLib::Path ring;
      for (const EntityNode* e = k->entities.head; e; e = e->next) {
        // Lines by their starts, arcs and circles by points 0.5 apart.
        std::vector<nest_test::Pt> points;
        if (const auto* l = e->as<core::LineData>()) points.push_back({l->x1, l->y1});
        else points = nest_test::sample_entity(*e, 0.5);
        if (entity_kind(e->type) == kEntityArcCw || entity_kind(e->type) == kEntityArcCcw) points.pop_back();
        for (const nest_test::Pt& p : points) {
          core::Point2D q;
          core::matrix_apply(p.x, p.y, n.placement, q);
          ring.push_back({std::llround(q.x * kScale), std::llround(q.y * kScale)});
        }
      }
      if (!ClipperLib::Orientation(ring)) ClipperLib::ReversePath(ring);
      placed.push_back(ring);
    }
    ClipperLib::ClipperOffset grow(2.0, 0.01 * kScale);
    grow.AddPaths(placed, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths grown;
    grow.Execute(grown, distance_ / 2 * kScale);
    return grown;
  }
  // The area two grown rings share, in square millimetres.
  static double shared_area(const ClipperLib::Paths& a, const ClipperLib::Paths& b) {
    ClipperLib::Clipper c;
    c.AddPaths(a, ClipperLib::ptSubject, true);
    c.AddPaths(b, ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    c.Execute(ClipperLib::ctIntersection, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    double area = 0;
    for (const ClipperLib::Path& p : out) area += std::fabs(ClipperLib::Area(p));
    return area / (kScale * kScale);
  }
  static constexpr double kScale = 1000;

 private:
  double distance_;
};

// A part of the plan as it is drawn (its rotate byte clear, so no principal axis turns it): read
// from one of the sample drawings, or made of a contour.
PartRecord* drawn_part(const std::string& file, ContourNode* contour = nullptr) {
  auto* part = new PartRecord;
  const std::string path = contour ? file : std::string(SUITE_DATA) + "/parts/" + file;
  set_part_name(*part, path);
  if (contour) {
    append_contour(*part, contour);
    part->flags |= kPartGeometryLoaded;
  }
  if ((contour ? finish_part(*part) : read_grp_part(*part, path)) != 1) {
    delete part;
    return nullptr;
  }
  part->quantity = kArrayCopiesMax;
  core::link_after(plan(), plan().tail, part);
  return part;
}

// Dense nesting at every angle from 0 (the straight grid) to 89 degrees (rows of pairs), committed
// with the count it proposes: L shapes whose partners reach into the notch of the next pair, as
// drawn and turned, and a part with arcs. The copies stay on the sheet within the gap of its top
// and right edges, and no two come closer than the gap (less 0.1 for the chords), as the Clipper
// library measures their outlines.
TEST_F(PatternTest, DenseCopiesNeverComeCloserThanTheGap) {
  constexpr double kGap = 5;
  settings().nest_gap = kGap;
  PartRecord* big_l = drawn_part("l_shape.grp");
  PartRecord* slot = drawn_part("arcs_slot.grp");
  PartRecord* small_l =
      drawn_part("small L", nest_test::polygon_contour({{0, 0}, {0, 40}, {10, 40}, {10, 10}, {40, 10}, {40, 0}}));
  ASSERT_TRUE(big_l && slot && small_l);
  const struct {
    const char* caption;
    PartRecord* part;
    int quarter_turns;
    double sheet_x, sheet_y;
  } cases[] = {
      {"120 x 80 L as drawn", big_l, 0, 440, 380},
      {"120 x 80 L turned", big_l, 1, 440, 380},
      {"40 x 40 L as drawn", small_l, 0, 170, 150},
      {"40 x 40 L turned", small_l, 1, 170, 150},
      {"part with arcs", slot, 0, 3.5 * slot->width, 3.5 * slot->height},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    settings().sheet_size_x = current_sheet()->size_x = c.sheet_x;
    settings().sheet_size_y = current_sheet()->size_y = c.sheet_y;
    std::string faults;
    int copies = 0;
    for (int angle = 0; angle <= 89; ++angle) {
      current_sheet()->nests.clear();
      c.part->nested = 0;
      current_sheet()->part_area_sum = current_sheet()->envelope_area_sum = 0;
      NestRecord* n = place(c.part, 0, 0);
      core::matrix_rotate(c.quarter_turns * std::numbers::pi / 2, n->placement);
      nest_extents(*n);
      shift_nest_x(*n, 10 - n->xmin);
      shift_nest_y(*n, 10 - n->ymin);
      free_undo_records();
      dc_.clear();
      start(ID_NEST_DENSENEST);
      click(n->xmin - 3, n->ymin - 3);  // a window round the part
      click(n->xmax + 3, n->ymax + 3);
      send(EV_RBUTTON);
      ASSERT_EQ(command_state().step, 3) << angle;
      type(std::to_string(angle));
      ASSERT_EQ(command_state().step, 4) << angle;
      send(EV_RBUTTON);
      ASSERT_EQ(command_state().active, 0) << angle;
      std::vector<const NestRecord*> all;
      for (const NestRecord* m = current_sheet()->nests.head; m; m = m->next) all.push_back(m);
      copies += static_cast<int>(all.size());
      int off_sheet = 0, close = 0;
      double largest = 0;  // the most area two grown outlines share
      OutlineRings rings(kGap - 0.1);
      std::vector<ClipperLib::Paths> grown;
      for (const NestRecord* m : all) {
        grown.push_back(rings.of(*m));
        if (m->xmin < 0 || m->ymin < 0 || m->xmax > c.sheet_x - kGap + 1e-6 || m->ymax > c.sheet_y - kGap + 1e-6)
          ++off_sheet;
      }
      for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j) {
          const NestRecord& a = *all[i];
          const NestRecord& b = *all[j];
          if (b.xmin > a.xmax + kGap || a.xmin > b.xmax + kGap || b.ymin > a.ymax + kGap || a.ymin > b.ymax + kGap)
            continue;
          const double shared = OutlineRings::shared_area(grown[i], grown[j]);
          if (shared > 0.01) {
            ++close;
            largest = std::max(largest, shared);
          }
        }
      if (all.size() < 4 || off_sheet || close)
        faults += " " + std::to_string(angle) + "(" + std::to_string(all.size()) + " copies, " +
                  std::to_string(off_sheet) + " off the sheet, " + std::to_string(close) + " pairs too close, " +
                  std::to_string(std::lround(largest)) + " mm2 shared)";
    }
    EXPECT_EQ(faults, "") << copies << " copies in all";
  }
}

TEST_F(PatternTest, MultipleGrowsAwayFromTheBump) {
  settings().bump_first = kBumpRight;
  settings().bump_second = kBumpUp;
  select_plate(ID_NEST_MULTIPLENEST, 700, 800);
  // Left: (0 + 5 - 700) / -105 + 1 = 7.6; down: (0 + 5 - 800) / -55 + 1 = 15.4.
  EXPECT_EQ(frame_.last_prompt(), "多數取 垂直方向數量(---)<15>: ");
  type("2");
  EXPECT_EQ(frame_.last_prompt(), "多數取 水平方向數量(|||)<7>: ");
  type("3");
  EXPECT_EQ(command_state().active, 0);
  EXPECT_EQ(corners(), (std::vector<std::pair<double, double>>{
                           {700, 800}, {595, 800}, {490, 800}, {700, 745}, {595, 745}, {490, 745}}));
  expect_xor_layer_empty();
  start(ID_NEST_UNDO);
  EXPECT_EQ(nests(), 1);
  // Rows 1 and columns 1 add nothing; a right click takes the counts shown.
  select_plate(ID_NEST_MULTIPLENEST, 700, 800);
  type("1");
  type("1");
  EXPECT_EQ(nests(), 1);
  select_plate(ID_NEST_MULTIPLENEST, 700, 800);
  send(EV_RBUTTON);
  send(EV_RBUTTON);
  EXPECT_EQ(nests(), 15 * 7);
  expect_xor_layer_empty();
}

TEST_F(PatternTest, PitchBelowTheMinimumIsRefused) {
  // A part that is one straight line along X with no gap: rows would never move up.
  PartRecord* line = plan_part("line", {nest_test::polygon_contour({{0, 0}, {100, 0}})}, 100);
  settings().nest_gap = 0;
  current_sheet()->nests.clear();
  place(line, 100, 100);
  start(ID_NEST_MULTIPLENEST);
  click(150, 100);
  send(EV_RBUTTON);
  EXPECT_EQ(ui_.beeps.size(), 1u);
  EXPECT_EQ(command_state().active, 0);
  EXPECT_EQ(selection_set().count, 0);
  EXPECT_EQ(nests(), 1);
  expect_xor_layer_empty();
}

TEST_F(PatternTest, EmptySheetShowsTheBox) {
  start(ID_NEST_DENSENEST);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "無排版");
  EXPECT_EQ(command_state().active, 0);
}

}  // namespace
}  // namespace nest
