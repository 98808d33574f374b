// Dense and multiple nesting: the bisection over a fake gap test, the pitches of a rectangle straight
// and in rows of pairs, the fit counts, the places of the commits, the growth directions, and the
// commands through the dispatcher (angles, counts, undo, refused pitches and counts, groups at the
// sheet's edge, sheets drawn from an origin).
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

// Whether every place but the group's own keeps the group's box in the usable sheet, counted
// apart from the code under test.
int places_off_sheet(const ExtentsRect& box, const std::vector<core::Point2D>& places, const ExtentsRect& usable) {
  int off = 0;
  for (std::size_t k = 1; k < places.size(); ++k)
    if (box.xmin + places[k].x < usable.xmin - 1e-6 || box.xmax + places[k].x > usable.xmax + 1e-6 ||
        box.ymin + places[k].y < usable.ymin - 1e-6 || box.ymax + places[k].y > usable.ymax + 1e-6)
      ++off;
  return off;
}

PatternPitches grid_pitches(const ExtentsRect& box, double column, double row) {
  PatternPitches p;
  p.b0 = box;
  p.column_pitch = column;
  p.row_pitch = row;
  return p;
}

PatternPitches pair_pitches(const ExtentsRect& box, double partner_x, double partner_y, double along, double up) {
  PatternPitches p;
  p.mode = kPatternPairs;
  p.b0 = box;
  p.column_pitch = partner_x;
  p.partner_y = partner_y;
  p.pair_pitch = along;
  p.pair_row_pitch = up;
  return p;
}

// The counts of what fits, growing by the signed pitches from the group toward the edges of the
// usable sheet (a 1000 x 500 sheet less a gap of 5), and no place beyond them.
TEST(PatternFit, CountsWhatFitsInTheUsableSheet) {
  const ExtentsRect usable{5, 5, 995, 495};
  const struct {
    const char* caption;
    PatternPitches pitches;
    int rows, columns, t, u;
    bool extra_row;
    int count;
  } cases[] = {
      // (995 - 105) / 105 + 1 = 9.5 across, (495 - 55) / 55 + 1 = 9 up.
      {"grid from the bottom left", grid_pitches({5, 5, 105, 55}, 105, 55), 9, 9, 0, 0, false, 81},
      // (800 - 5) / 105 + 1 = 8.6 to the left, (400 - 5) / 55 + 1 = 8.2 down.
      {"grid growing left and down", grid_pitches({800, 400, 900, 450}, -105, -55), 8, 8, 0, 0, false, 64},
      {"grid from a group over the top edge: not one row", grid_pitches({5, 460, 105, 510}, 105, 55), 0, 9, 0, 0,
       false, 1},
      {"grid from a group beyond the right edge", grid_pitches({2000, 5, 2100, 55}, 105, 55), 9, 0, 0, 0, false, 1},
      {"a pitch that is no number fits nothing",
       grid_pitches({5, 5, 105, 55}, std::numeric_limits<double>::quiet_NaN(), 55), 9, 0, 0, 0, false, 1},
      // Rows: (495 - 55 - 40) / 100 + 1 = 5; t: (995 - 105) / 170 + 1 = 6.2; u: (995 - 165) / 170 + 1 = 5.9.
      {"pairs from the bottom left", pair_pitches({5, 5, 105, 55}, 60, 40, 170, 100), 5, 0, 6, 5, false, 55},
      // The partners' row would reach 35 over the top edge: no row of pairs, the group's row alone.
      {"pairs from the top edge growing up", pair_pitches({5, 440, 105, 490}, 60, 40, 170, 100), 0, 0, 6, 5, true, 6},
      // Down: partners' rows (380 - 5) / 100 + 1 = 4.75, the group's (440 - 5) / 100 + 1 = 5.35.
      {"pairs from the top edge growing down", pair_pitches({5, 440, 105, 490}, 60, -60, 170, -100), 4, 0, 6, 5, true,
       50},
      // Left: t (895 - 5) / 170 + 1 = 6.2, u (785 - 5) / 170 + 1 = 5.6.
      {"pairs from the bottom right growing left", pair_pitches({895, 5, 995, 55}, -110, 40, -170, 100), 5, 0, 6, 5,
       false, 55},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    const PatternFit f = pattern_fit(c.pitches, usable);
    EXPECT_EQ(f.rows, c.rows);
    EXPECT_EQ(f.columns, c.columns);
    EXPECT_EQ(f.t, c.t);
    EXPECT_EQ(f.u, c.u);
    EXPECT_EQ(f.extra_row, c.extra_row);
    EXPECT_EQ(f.count(), c.count);
    ASSERT_FALSE(f.places.empty());
    EXPECT_EQ(f.places.front().x, 0);
    EXPECT_EQ(f.places.front().y, 0);
    EXPECT_EQ(places_off_sheet(c.pitches.b0, f.places, usable), 0);
  }
  // A huge fit is held below what one command may add.
  PatternFit f = pattern_fit(grid_pitches({0, 0, 0.01, 0.01}, 0.02, 0.02), {0, 0, 5000, 5000});
  EXPECT_LE(f.count(), kArrayCopiesMax);
  EXPECT_GT(f.count(), 1);
  f = pattern_fit(pair_pitches({0, 0, 0.01, 0.01}, 0.01, 0.01, 0.03, 0.03), {0, 0, 5000, 5000});
  EXPECT_LE(f.count(), kArrayCopiesMax);
  EXPECT_GT(f.count(), 1);
}

// The places of a fit, the order in which the dense commit takes them: row after row, in rows of
// pairs the group's places before the partners'; a group standing partly outside the usable sheet
// keeps only the copies that lie in it.
TEST(PatternFit, PlacesRowAfterRow) {
  const ExtentsRect usable{5, 5, 315, 160};
  EXPECT_EQ(rounded(pattern_fit(grid_pitches({5, 5, 105, 55}, 105, 55), usable).places),
            (Places{{0, 0}, {105, 0}, {210, 0}, {0, 55}, {105, 55}, {210, 55}}));
  EXPECT_EQ(rounded(pattern_fit(grid_pitches({215, 105, 315, 155}, -105, -55), usable).places),
            (Places{{0, 0}, {-105, 0}, {-210, 0}, {0, -55}, {-105, -55}, {-210, -55}}));
  // One row of pairs, then the group's row alone where the partners' would leave the sheet.
  EXPECT_EQ(rounded(pattern_fit(pair_pitches({5, 5, 105, 55}, 60, 40, 170, 100), {5, 5, 295, 190}).places),
            (Places{{0, 0}, {170, 0}, {60, 40}, {0, 100}, {170, 100}}));
  // Over the left edge by 2: the column above it would be too, the columns beside it are not.
  EXPECT_EQ(rounded(pattern_fit(grid_pitches({3, 5, 103, 55}, 105, 55), usable).places),
            (Places{{0, 0}, {105, 0}, {210, 0}, {105, 55}, {210, 55}}));
}

// The proof of the places before they are shown and added: every place but the group's own lies in
// the usable sheet, the rounding of the places' sums allowed.
TEST(PatternFit, PlacesOnTheSheet) {
  const ExtentsRect usable{5, 5, 995, 495}, box{5, 5, 105, 55};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* caption;
    std::vector<core::Point2D> places;
    bool on_sheet;
  } cases[] = {
      {"the group's place alone, also over an edge", {{-100, -100}}, true},
      {"the far corner exactly", {{0, 0}, {890, 440}}, true},
      {"the far corner within the rounding", {{0, 0}, {890 + 1e-9, 440 - 1e-9}}, true},
      {"0.001 over the top edge", {{0, 0}, {0, 440.001}}, false},
      {"0.001 over the left edge", {{0, 0}, {-0.001, 100}}, false},
      {"a place that is no number", {{0, 0}, {nan, 0}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(places_on_sheet(box, c.places, usable), c.on_sheet);
  }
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

// Dense nesting grows from the group toward the side of the usable sheet with more room.
TEST(PatternDirections, DenseTowardTheRoom) {
  const ExtentsRect usable{3, 3, 2397, 1197};
  const struct {
    ExtentsRect group;
    int h, v;
  } cases[] = {
      {{3, 3, 123, 83}, kBumpRight, kBumpUp},
      {{3, 1117, 123, 1197}, kBumpRight, kBumpDown},
      {{2277, 3, 2397, 83}, kBumpLeft, kBumpUp},
      {{2277, 1117, 2397, 1197}, kBumpLeft, kBumpDown},
      {{1140, 560, 1260, 640}, kBumpRight, kBumpUp},  // even room
      {{1000, 700, 1100, 800}, kBumpRight, kBumpDown},
  };
  for (const auto& c : cases) {
    int h = 0, v = 0;
    dense_directions(c.group, usable, h, v);
    EXPECT_EQ(h, c.h) << c.group.xmin << "," << c.group.ymin;
    EXPECT_EQ(v, c.v) << c.group.xmin << "," << c.group.ymin;
  }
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

// What is wrong with the nests of the current sheet: how many leave the bounds, and how many pairs
// come closer than the gap (less 0.1 for the chords) as the Clipper library measures their outlines,
// with the most area two grown outlines share.
struct SheetFaults {
  int nests = 0, off_sheet = 0, close = 0;
  double largest = 0;
  std::string text() const {
    return std::to_string(nests) + " copies, " + std::to_string(off_sheet) + " off the sheet, " +
           std::to_string(close) + " pairs too close, " + std::to_string(std::lround(largest)) + " mm2 shared";
  }
};
SheetFaults sheet_faults(const ExtentsRect& bounds, double gap) {
  SheetFaults f;
  std::vector<const NestRecord*> all;
  for (const NestRecord* m = current_sheet()->nests.head; m; m = m->next) all.push_back(m);
  f.nests = static_cast<int>(all.size());
  OutlineRings rings(gap - 0.1);
  std::vector<ClipperLib::Paths> grown;
  for (const NestRecord* m : all) {
    grown.push_back(rings.of(*m));
    if (m->xmin < bounds.xmin - 1e-6 || m->ymin < bounds.ymin - 1e-6 || m->xmax > bounds.xmax + 1e-6 ||
        m->ymax > bounds.ymax + 1e-6)
      ++f.off_sheet;
  }
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      const NestRecord& a = *all[i];
      const NestRecord& b = *all[j];
      if (b.xmin > a.xmax + gap || a.xmin > b.xmax + gap || b.ymin > a.ymax + gap || a.ymin > b.ymax + gap) continue;
      const double shared = OutlineRings::shared_area(grown[i], grown[j]);
      if (shared > 0.01) {
        ++f.close;
        f.largest = std::max(f.largest, shared);
      }
    }
  return f;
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
  // The part alone on the sheet, turned by quarter turns, its box's lower-left corner at (x, y).
  NestRecord* alone(PartRecord* part, int quarter_turns, double x, double y) {
    current_sheet()->nests.clear();
    part->nested = 0;
    current_sheet()->part_area_sum = current_sheet()->envelope_area_sum = 0;
    NestRecord* n = place(part, 0, 0);
    core::matrix_rotate(quarter_turns * std::numbers::pi / 2, n->placement);
    nest_extents(*n);
    shift_nest_x(*n, x - n->xmin);
    shift_nest_y(*n, y - n->ymin);
    return n;
  }
  // 密排 on the nest through the commands: a window round it, the angle typed, the proposal taken
  // with a right click; false when the command did not reach the step it should.
  bool dense_on(const NestRecord& n, int angle) {
    free_undo_records();
    dc_.clear();
    start(ID_NEST_DENSENEST);
    click(n.xmin - 3, n.ymin - 3);  // a window round the part
    click(n.xmax + 3, n.ymax + 3);
    send(EV_RBUTTON);
    if (command_state().step != kPatternFirstValue) return false;
    type(std::to_string(angle));
    if (command_state().step != kPatternSecondValue) return false;
    send(EV_RBUTTON);
    return command_state().active == 0;
  }
  // One plate at (x, y), selected, the selection ended: the command is at its step 3.
  void select_plate(int command, double x, double y) {
    alone(plate_, 0, x, y);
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
    ASSERT_EQ(command_state().step, kPatternFirstValue);
    EXPECT_EQ(frame_.last_prompt(), "密排 角度<60>: ");
    for (const std::string& a : c.angles) type(a);
    EXPECT_EQ(settings().dense_angle, c.angle_after);
    EXPECT_EQ(ui_.beeps.size(), static_cast<std::size_t>(c.beeps));
    EXPECT_EQ(command_state().step, kPatternSecondValue);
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

  // More than fit, three or a huge count, is refused as any entry the prompt cannot take: a beep,
  // the prompt again with what fits, nothing added; an empty entry then takes what fits, and
  // nothing goes beyond the usable sheet.
  for (const char* count : {"165", "1000000000000"}) {
    SCOPED_TRACE(count);
    select_plate(ID_NEST_DENSENEST, 10, 10);
    type("0");
    frame_.prompts.clear();
    type(count);
    EXPECT_EQ(ui_.beeps.size(), 1u);
    EXPECT_EQ(command_state().step, kPatternSecondValue);
    EXPECT_EQ(frame_.last_prompt(), "密排 排版數量<162>: ");
    EXPECT_EQ(nests(), 1);
    type("");
    ASSERT_EQ(nests(), 162);
    const SheetFaults f = sheet_faults({5, 5, 995, 995}, 5);
    EXPECT_EQ(f.off_sheet, 0) << f.text();
    expect_xor_layer_empty();
  }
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

// The corners of the sheet a part may start from, and where the copies must grow from there.
enum Corner { kBottomLeft, kTopLeft, kBottomRight, kTopRight };
const char* const kCornerNames[] = {"bottom left", "top left", "bottom right", "top right"};

// Dense nesting of a part standing in a corner of the usable sheet (the gap from both edges, where
// the automatic nesting puts its first part), committed with the count it proposes: from the bottom
// left at every angle of the case, from every corner at a table of angles, 0 (the straight grid)
// and rows of pairs; L shapes whose partners reach into the notch of the next pair, as drawn and
// turned, and a part with arcs. Every copy stays in the usable sheet (the
// gap from every edge), no two come closer than the gap (less 0.1 for the chords), as the Clipper
// library measures their outlines, and from every corner the copies are about as many as from the
// bottom left: the pattern grows toward the side of the sheet that has room.
TEST_F(PatternTest, DenseCopiesNeverComeCloserThanTheGap) {
  constexpr double kGap = 5;
  settings().nest_gap = kGap;
  PartRecord* big_l = drawn_part("l_shape.grp");
  PartRecord* slot = drawn_part("arcs_slot.grp");
  PartRecord* small_l =
      drawn_part("small L", nest_test::polygon_contour({{0, 0}, {0, 40}, {10, 40}, {10, 10}, {40, 10}, {40, 0}}));
  ASSERT_TRUE(big_l && slot && small_l);
  std::vector<int> every_angle;
  for (int angle = 0; angle <= 89; ++angle) every_angle.push_back(angle);
  const std::vector<int> some_angles = {0, 1, 10, 30, 45, 60, 75, 89};
  const struct {
    const char* caption;
    PartRecord* part;
    int quarter_turns;
    double sheet_x, sheet_y;
    const std::vector<int>& angles;  // from the bottom left; those of some_angles from every corner
    double least_share;  // of the bottom-left count, from the other corners
  } cases[] = {
      {"120 x 80 L as drawn", big_l, 0, 440, 380, every_angle, 0},
      {"120 x 80 L turned", big_l, 1, 440, 380, every_angle, 0},
      {"40 x 40 L as drawn", small_l, 0, 170, 150, every_angle, 0},
      {"40 x 40 L turned", small_l, 1, 170, 150, every_angle, 0},
      {"part with arcs", slot, 0, 3.5 * slot->width, 3.5 * slot->height, every_angle, 0},
      {"120 x 80 L as drawn, 2400 x 1200 sheet", big_l, 0, 2400, 1200, some_angles, 0.9},
      {"120 x 80 L turned, 2400 x 1200 sheet", big_l, 1, 2400, 1200, some_angles, 0.9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    settings().sheet_size_x = current_sheet()->size_x = c.sheet_x;
    settings().sheet_size_y = current_sheet()->size_y = c.sheet_y;
    std::string faults;  // the first few, then how many in all
    int copies = 0, fault_count = 0;
    for (int angle : c.angles) {
      int from_bottom_left = 0;
      const bool every_corner = std::find(some_angles.begin(), some_angles.end(), angle) != some_angles.end();
      for (Corner corner : {kBottomLeft, kTopLeft, kBottomRight, kTopRight}) {
        if (corner != kBottomLeft && !every_corner) continue;
        NestRecord* n = alone(c.part, c.quarter_turns, 0, 0);
        const bool right = corner == kBottomRight || corner == kTopRight;
        const bool top = corner == kTopLeft || corner == kTopRight;
        shift_nest_x(*n, right ? c.sheet_x - kGap - n->xmax : kGap - n->xmin);
        shift_nest_y(*n, top ? c.sheet_y - kGap - n->ymax : kGap - n->ymin);
        const std::string at = std::to_string(angle) + " from the " + kCornerNames[corner];
        ASSERT_TRUE(dense_on(*n, angle)) << at;
        const SheetFaults f = sheet_faults({kGap, kGap, c.sheet_x - kGap, c.sheet_y - kGap}, kGap);
        copies += f.nests;
        if (corner == kBottomLeft) from_bottom_left = f.nests;
        const bool few = f.nests < 4 || f.nests < c.least_share * from_bottom_left;
        if ((few || f.off_sheet || f.close) && ++fault_count <= 8)
          faults += " " + at + "(" + f.text() + ", " + std::to_string(from_bottom_left) + " from the bottom left)";
      }
    }
    if (fault_count > 8) faults += " and " + std::to_string(fault_count - 8) + " more";
    EXPECT_EQ(faults, "") << copies << " copies in all";
  }
}

// The L of 100 x 100 with arms 30 wide, as drawn.
PartRecord* ell_part() {
  return drawn_part("100 x 100 L",
                    nest_test::polygon_contour({{0, 0}, {0, 100}, {30, 100}, {30, 30}, {100, 30}, {100, 0}}));
}

// A group standing nearer the sheet's edge than the gap (moved there, from an older job, or under a
// gap raised since) keeps its own row and column: 密排 from the sheet's corner places about as many
// copies as from the gap in, every one on the sheet and none closer than the gap to another.
TEST_F(PatternTest, DenseFromAGroupAtTheSheetsEdge) {
  PartRecord* ell = ell_part();
  ASSERT_TRUE(ell);
  const struct {
    const char* caption;
    PartRecord* part;
    double gap;
    int angle;
    core::Point2D at, gap_in;  // the lower-left corner of the group's box: at the edge, the gap in
  } cases[] = {
      {"L at 45 from the bottom left", ell, 3, 45, {0, 0}, {3, 3}},
      {"plate at 0 from the bottom left", plate_, 5, 0, {0, 0}, {5, 5}},
      {"plate at 0 two in from the bottom left", plate_, 5, 0, {2, 2}, {5, 5}},
      {"plate at 0 from the top right", plate_, 5, 0, {900, 450}, {895, 445}},
      {"L at 45 from the top right", ell, 3, 45, {900, 400}, {897, 397}},
  };
  settings().sheet_size_x = current_sheet()->size_x = 1000;
  settings().sheet_size_y = current_sheet()->size_y = 500;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    settings().nest_gap = c.gap;
    ASSERT_TRUE(dense_on(*alone(c.part, 0, c.gap_in.x, c.gap_in.y), c.angle));
    const int from_gap_in = nests();
    ASSERT_TRUE(dense_on(*alone(c.part, 0, c.at.x, c.at.y), c.angle));
    const SheetFaults f = sheet_faults({0, 0, 1000, 500}, c.gap);
    EXPECT_GE(f.nests, 0.95 * from_gap_in) << f.text() << "; " << from_gap_in << " from the gap in";
    EXPECT_EQ(f.off_sheet, 0) << f.text();
    EXPECT_EQ(f.close, 0) << f.text();
    expect_xor_layer_empty();
  }
}

// A sheet drawn from an origin other than 0, 0: the copies fill that sheet, on either side of the
// origin, as they fill the sheet at 0, 0, and none goes off it; 多數取 growing left and down
// counts its rows and columns to the sheet's left and bottom edges.
TEST_F(PatternTest, DenseAndMultipleOnASheetDrawnFromItsOrigin) {
  PartRecord* ell = ell_part();
  ASSERT_TRUE(ell);
  settings().nest_gap = 3;
  settings().sheet_size_x = current_sheet()->size_x = 1000;
  settings().sheet_size_y = current_sheet()->size_y = 500;
  ASSERT_TRUE(dense_on(*alone(ell, 0, 3, 3), 45));
  const int at_zero = nests();
  for (const core::Point2D origin : {core::Point2D{100, 50}, core::Point2D{-100, -50}}) {
    SCOPED_TRACE(std::to_string(origin.x) + ", " + std::to_string(origin.y));
    settings().sheet_origin_x = origin.x;
    settings().sheet_origin_y = origin.y;
    ASSERT_TRUE(dense_on(*alone(ell, 0, origin.x + 3, origin.y + 3), 45));
    const SheetFaults f = sheet_faults({origin.x, origin.y, origin.x + 1000, origin.y + 500}, 3);
    EXPECT_GE(f.nests, 0.95 * at_zero) << f.text() << "; " << at_zero << " at the origin 0, 0";
    EXPECT_EQ(f.off_sheet, 0) << f.text();
    EXPECT_EQ(f.close, 0) << f.text();
  }
  // Right and up bumps: left from 800 by 105 to the edge at 100 + 5, down from 400 by 55 to 50 + 5.
  settings().sheet_origin_x = 100;
  settings().sheet_origin_y = 50;
  settings().nest_gap = 5;
  settings().bump_first = kBumpRight;
  settings().bump_second = kBumpUp;
  select_plate(ID_NEST_MULTIPLENEST, 800, 400);
  EXPECT_EQ(frame_.last_prompt(), "多數取 垂直方向數量(---)<7>: ");
  send(EV_RBUTTON);
  EXPECT_EQ(frame_.last_prompt(), "多數取 水平方向數量(|||)<7>: ");
  send(EV_RBUTTON);
  ASSERT_EQ(nests(), 7 * 7);
  EXPECT_EQ(corners()[48], (std::pair<double, double>{800 - 6 * 105, 400 - 6 * 55}));
  const SheetFaults f = sheet_faults({105, 55, 1095, 545}, 5);
  EXPECT_EQ(f.off_sheet, 0) << f.text();
  EXPECT_EQ(f.close, 0) << f.text();
  expect_xor_layer_empty();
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
  // More rows or columns than fit beep and are asked again, with what fits: none goes over the
  // sheet's left or bottom edge.
  select_plate(ID_NEST_MULTIPLENEST, 700, 800);
  type("20");
  EXPECT_EQ(ui_.beeps.size(), 1u);
  EXPECT_EQ(frame_.last_prompt(), "多數取 垂直方向數量(---)<15>: ");
  type("15");
  type("9");
  EXPECT_EQ(ui_.beeps.size(), 2u);
  EXPECT_EQ(frame_.last_prompt(), "多數取 水平方向數量(|||)<7>: ");
  EXPECT_EQ(nests(), 1);
  type("7");
  EXPECT_EQ(nests(), 15 * 7);
  const SheetFaults f = sheet_faults({5, 5, 995, 995}, 5);
  EXPECT_EQ(f.off_sheet, 0) << f.text();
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
