// Sheets and nests: nested counts and area sums through add, remove, copies and resets, the sheet
// list's counts and current sheet, and the extents of placed parts.
#include <cmath>
#include <numbers>
#include <vector>

#include "nesting/engine/model/nest_settings.h"
#include "tests/nesting/engine/nest_fixture.h"

namespace {

using nest_test::NestTest;

// Fills the job settings before resetting the sheet list, so the single sheet the reset leaves
// takes this material, thickness, size and reserved word, as NewAndDeleteSheetKeepTheListCounts
// checks on the first sheet.
class SheetsTest : public NestTest {
 protected:
  void SetUp() override {
    NestTest::SetUp();
    nest::NestSettings& s = nest::settings();
    s.material = "SPCC";
    s.thickness = 1.2;
    s.sheet_size_x = 2400;
    s.sheet_size_y = 1200;
    s.reserved_word = 7;
    ASSERT_EQ(nest::reset_sheet_list(), 1);
  }

  // Places a part at (x, y) on the current sheet.
  void place(nest::PartRecord* part, double x = 0, double y = 0, std::uint32_t flags = 0) {
    // add_nest builds the placed nest from this template: part, flags and placement; the first
    // test shows that only the mirrored bit of the flags is taken over and that the box comes from
    // the placed part.
    nest::NestRecord templ;
    templ.part = part;
    templ.flags = flags;
    // Writes (x, y) into the placement's translation, the e and f terms that shift_nest_x and
    // shift_nest_y later move.
    core::matrix_translate(x, y, templ.placement);
    ASSERT_EQ(nest::add_nest(templ), 1);
  }
};

TEST_F(SheetsTest, AddAndRemoveKeepCountsAndSums) {
  nest::PartRecord* a = plan_part("a.grp", 20);
  nest::SheetRecord* sheet = nest::current_sheet();
  sheet->copies = 3;
  nest::job().undo_step = 5;
  nest::job().modified = false;

  place(a, 10, 20, nest::kNestMirrored | nest::kNestOtherTorch | 0x0C00);
  place(a, 30, 20);
  // Two nests on a sheet of 3 copies give 2 × 3 = 6.
  EXPECT_EQ(a->nested, 6) << "each nest counts the sheet's copies";
  EXPECT_EQ(sheet->nest_count(), 2);
  // The part areas sum to 2 × 100 = 200, and the envelopes to 2 × 169 = 338.
  EXPECT_DOUBLE_EQ(sheet->part_area_sum, 200);
  EXPECT_DOUBLE_EQ(sheet->envelope_area_sum, 338);
  EXPECT_TRUE(nest::job().modified);

  const nest::NestRecord* first = sheet->nests.head;
  // 0x0C00 and the other-torch bit are dropped from the template's flags.
  EXPECT_EQ(first->flags, nest::kNestMirrored) << "only the mirrored bit is taken over";
  // Both stamps come from the job's undo step, set to 5 above.
  EXPECT_EQ(first->creation_step, 5);
  EXPECT_EQ(first->undo_stamp, 5);
  // Placed at (10, 20), the box starts at x 10, and ymax is 20 + 10 because the part's box is 10
  // high from its origin.
  EXPECT_DOUBLE_EQ(first->xmin, 10);
  EXPECT_DOUBLE_EQ(first->ymax, 30);

  nest::job().modified = false;
  // Removal takes back one nest's copies, so 6 − 3 = 3, and one part area: 200 − 100 = 100.
  nest::remove_nest(sheet->nests.head);
  EXPECT_EQ(a->nested, 3);
  EXPECT_EQ(sheet->nest_count(), 1);
  EXPECT_DOUBLE_EQ(sheet->part_area_sum, 100);
  EXPECT_TRUE(nest::job().modified);
}

TEST_F(SheetsTest, CountsAndSumsNeverGoBelowZero) {
  struct Case {
    const char* caption;
    int nested_before;
    int copies;
    double part_sum_before;
    double envelope_sum_before;
    int nested_after;
  };
  // One nest of a part of area 100 and envelope 169 is removed.
  const std::vector<Case> cases = {
      {"exact", 4, 4, 100, 169, 0},
      {"sums drifted below the areas by rounding", 3, 1, 99.9999999, 168.9999999, 2},
      {"nested count lower than the copies", 1, 3, 150, 200, 0},
  };
  // Nested counts fall by the sheet's copies and the sums by the part's areas, clamped at zero: 4
  // − 4 = 0; 3 − 1 = 2 while 99.9999999 − 100 goes to 0; 1 − 3 goes to 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    ASSERT_EQ(nest::reset_sheet_list(), 1);
    nest::PartRecord* a = plan_part("a.grp");
    nest::SheetRecord* sheet = nest::current_sheet();
    place(a);
    // Placing with one copy first sets nested and the sums; these are then overwritten, so the
    // removal starts from the case's values.
    sheet->copies = c.copies;
    a->nested = c.nested_before;
    sheet->part_area_sum = c.part_sum_before;
    sheet->envelope_area_sum = c.envelope_sum_before;
    nest::remove_nest(sheet->nests.head);
    EXPECT_EQ(a->nested, c.nested_after);
    EXPECT_GE(sheet->part_area_sum, 0);
    EXPECT_GE(sheet->envelope_area_sum, 0);
    if (c.part_sum_before < 100) {
      EXPECT_EQ(sheet->part_area_sum, 0.0);
    }
    if (c.envelope_sum_before < 169) {
      EXPECT_EQ(sheet->envelope_area_sum, 0.0);
    }
  }
}

TEST_F(SheetsTest, GiveBackQuantitiesEmptiesTheSheet) {
  nest::PartRecord* a = plan_part("a.grp");
  nest::PartRecord* b = plan_part("b.grp");
  nest::SheetRecord* sheet = nest::current_sheet();
  place(a);
  place(a);
  place(b);
  sheet->copies = 4;
  // Giving back 2 nests × 4 copies leaves 9 − 8 = 1; for b, 2 − 4 is clamped to 0.
  a->nested = 9;  // two nests of 4 copies each, and one more elsewhere
  b->nested = 2;  // already lower than the copies
  // A clamp and a division line are hung on the sheet by hand so the call has lists to empty.
  sheet->clamps.head = sheet->clamps.tail = new nest::ClampRecord;
  sheet->clamps.count = 1;
  auto* line = new nest::DivisionPolyline;
  line->segments.push_back({0, 0, 10, 10});
  sheet->division_lines.head = sheet->division_lines.tail = line;
  sheet->division_lines.count = 1;
  // The job's picked division points into this sheet's lines; the call must clear it so no pointer
  // is left into the emptied list.
  nest::job().picked_division = line;
  sheet->print_list.push_back({a, 2});

  nest::give_back_quantities(*sheet);
  EXPECT_EQ(a->nested, 1);
  EXPECT_EQ(b->nested, 0);
  EXPECT_EQ(sheet->nest_count(), 0);
  EXPECT_EQ(sheet->nests.head, nullptr);
  EXPECT_EQ(sheet->clamps.head, nullptr);
  EXPECT_EQ(sheet->division_lines.head, nullptr);
  EXPECT_EQ(nest::job().picked_division, nullptr);
  EXPECT_TRUE(sheet->print_list.empty());
  EXPECT_EQ(sheet->copies, 1);
}

TEST_F(SheetsTest, ResetOfThreeSheetsKeepsTheFirstEmpty) {
  nest::PartRecord* a = plan_part("a.grp", 50);
  nest::SheetRecord* first = nest::current_sheet();
  place(a);
  first->copies = 2;
  // Matches the one nest on a sheet of 2 copies; the two nests on the third sheet, with 1 copy,
  // bring it to 4.
  a->nested = 2;
  first->program_name = "P1";
  nest::SheetRecord* second = nest::new_sheet(nest::sheet_list());
  nest::SheetRecord* third = nest::new_sheet(nest::sheet_list());
  ASSERT_NE(second, nullptr);
  ASSERT_NE(third, nullptr);
  nest::job().current = third;
  place(a);
  place(a);
  EXPECT_EQ(nest::sheet_list().count, 3);
  EXPECT_EQ(a->nested, 4);

  // Changed before the reset to show that the kept sheet takes its material from the settings
  // again.
  nest::settings().material = "SUS304";
  ASSERT_EQ(nest::reset_sheet_list(), 1);
  const nest::SheetList& list = nest::sheet_list();
  EXPECT_EQ(list.count, 1);
  EXPECT_EQ(list.total_copies, 1);
  // The reset keeps the first sheet's record, the same pointer, drops the other two and gives back
  // every nest's copies.
  EXPECT_EQ(list.head, first);
  EXPECT_EQ(list.tail, first);
  EXPECT_EQ(first->next, nullptr);
  EXPECT_EQ(nest::current_sheet(), first);
  EXPECT_EQ(first->nest_count(), 0);
  EXPECT_EQ(first->copies, 1);
  EXPECT_EQ(first->part_area_sum, 0);
  EXPECT_EQ(first->material, "SUS304");
  EXPECT_TRUE(first->program_name.empty());
  EXPECT_EQ(a->nested, 0) << "every nest's quantity went back";
}

TEST_F(SheetsTest, NewAndDeleteSheetKeepTheListCounts) {
  nest::SheetRecord* first = nest::current_sheet();
  EXPECT_EQ(first->material, "SPCC");
  EXPECT_EQ(first->thickness, 1.2);
  EXPECT_EQ(first->size_x, 2400);
  EXPECT_EQ(first->reserved_word, 7);
  nest::SheetRecord* second = nest::new_sheet(nest::sheet_list());
  nest::SheetRecord* third = nest::new_sheet(nest::sheet_list());
  EXPECT_EQ(nest::current_sheet(), first) << "a new sheet is not made current";
  EXPECT_EQ(second->copies, 1);
  second->copies = 3;
  // The list's total copies is kept by the caller: 1 + 3 + 1 = 5.
  nest::sheet_list().total_copies += 2;
  EXPECT_EQ(nest::sheet_list().total_copies, 5);

  nest::job().current = second;
  // Indices count from zero, so the second sheet is 1.
  EXPECT_EQ(nest::current_sheet_index(), 1);
  // Deleting the sheet of 3 copies takes its copies off the total: 5 − 3 = 2.
  EXPECT_EQ(nest::delete_sheet(second, first), 1);
  EXPECT_EQ(nest::current_sheet(), first) << "the caller names the new current sheet";
  EXPECT_EQ(nest::sheet_list().count, 2);
  EXPECT_EQ(nest::sheet_list().total_copies, 2);

  nest::job().current = third;
  nest::delete_sheet(third);
  EXPECT_EQ(nest::current_sheet(), first) << "none named: a neighbour, never the freed sheet";
  EXPECT_EQ(nest::sheet_list().tail, first);
  nest::delete_sheet(first);
  EXPECT_EQ(nest::current_sheet(), nullptr);
  // With no sheets the current sheet is null and its index reads 0.
  EXPECT_EQ(nest::current_sheet_index(), 0);
  EXPECT_EQ(nest::sheet_list().count, 0);
}

TEST_F(SheetsTest, IndicesAndEnvelopeSums) {
  nest::PartRecord* a = plan_part("a.grp");
  nest::PartRecord* b = plan_part("b.grp");
  place(b);
  place(a);
  // The index is the part's place in the part list, a then b, not the nest's order on the sheet,
  // so b's nest gives 1; a part not in the list gives −1.
  EXPECT_EQ(nest::part_index_of_nest(*nest::current_sheet()->nests.head), 1);
  EXPECT_EQ(nest::part_index_of_nest(*nest::current_sheet()->nests.tail), 0);
  nest::PartRecord stranger;
  nest::NestRecord loose;
  loose.part = &stranger;
  EXPECT_EQ(nest::part_index_of_nest(loose), -1);

  b->envelope_area = 50;
  nest::current_sheet()->envelope_area_sum = 0;
  // The sum is rebuilt from each nest's part envelope: 169 for a plus the 50 set on b makes 219.
  nest::sum_sheet_envelope_areas();
  EXPECT_DOUBLE_EQ(nest::current_sheet()->envelope_area_sum, 219);
}

TEST_F(SheetsTest, SheetNestExtentsWithoutNestsLeavesOutputs) {
  double x0 = 1, y0 = 2, x1 = 3, y1 = 4;
  // With no nests the call returns 0 and leaves all four outputs as passed.
  EXPECT_EQ(nest::sheet_nest_extents(x0, y0, x1, y1), 0);
  EXPECT_EQ(x0, 1);
  EXPECT_EQ(y1, 4);
  nest::PartRecord* a = plan_part("a.grp");
  place(a, 100, 50);
  place(a, -20, 300);
  // The boxes 100..110 × 50..60 and −20..−10 × 300..310 join to −20..110 × 50..310.
  EXPECT_EQ(nest::sheet_nest_extents(x0, y0, x1, y1), 1);
  EXPECT_DOUBLE_EQ(x0, -20);
  EXPECT_DOUBLE_EQ(y0, 50);
  EXPECT_DOUBLE_EQ(x1, 110);
  EXPECT_DOUBLE_EQ(y1, 310);
}

TEST_F(SheetsTest, ExtentsOfPlacedArcs) {
  // A part made of one clockwise quarter arc from (10, 0) to (0, 10) about the origin: taken
  // clockwise it covers three quadrants.
  nest::PartRecord part;
  nest::ContourNode* c = nest::new_contour();
  nest::EntityNode* arc = nest::new_entity(nest::kEntityArcCw);
  *arc->as<core::ArcData>() = {10, 0, 0, 10, 0, 0};
  nest::append_entity(*c, arc);
  nest::EntityNode* marked = nest::new_entity(17);  // a marked line far away
  *marked->as<core::LineData>() = {100, 100, 200, 200};
  nest::append_entity(*c, marked);
  nest::append_contour(part, c);

  // Mirroring comes both from the matrix and from the flag; the last case shows that the arc's
  // direction follows the flag alone.
  struct Case {
    const char* caption;
    bool mirror_matrix;
    std::uint32_t flags;
    bool exact_types;
    double x0, y0, x1, y1;
  };
  // Mirrored in the Y axis the ends go to (-10, 0) and (0, 10); the placed arc runs counter-clockwise
  // between them and still covers three quadrants. Taken clockwise it would be the short quarter.
  const std::vector<Case> cases = {
      {"upright, every entity", false, 0, false, -10, -10, 200, 200},
      {"upright, exact type codes only", false, 0, true, -10, -10, 10, 10},
      {"mirrored: the arc changes direction", true, nest::kNestMirrored, true, -10, -10, 10, 10},
      {"mirror matrix without the mirrored bit", true, 0, true, -10, 0, 0, 10},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.caption);
    nest::NestRecord n;
    n.part = &part;
    n.flags = k.flags;
    if (k.mirror_matrix) core::matrix_mirror_y(n.placement);
    // nest_extents counts every entity, so the far line widens the box to 200; the exact-types
    // variant leaves out code 17 and keeps the arc's −10..10 box.
    EXPECT_EQ(k.exact_types ? nest::nest_extents_exact_types(n) : nest::nest_extents(n), 1);
    EXPECT_NEAR(n.xmin, k.x0, 1e-9);
    EXPECT_NEAR(n.ymin, k.y0, 1e-9);
    EXPECT_NEAR(n.xmax, k.x1, 1e-9);
    EXPECT_NEAR(n.ymax, k.y1, 1e-9);
  }
  nest::NestRecord orphan;
  // A nest with no part gives 0.
  EXPECT_EQ(nest::nest_extents(orphan), 0);

  double x0, y0, x1, y1;
  // The part's own extents, unplaced, take in both the arc and the far line.
  EXPECT_EQ(nest::part_extents(part, x0, y0, x1, y1), 1);
  EXPECT_NEAR(x0, -10, 1e-9);
  EXPECT_NEAR(x1, 200, 1e-9);
}

TEST_F(SheetsTest, SelectionExtentsAndShifts) {
  nest::PartRecord* a = plan_part("a.grp");
  place(a, 0, 0);
  place(a, 50, 0);
  nest::NestRecord* n1 = nest::current_sheet()->nests.head;
  nest::NestRecord* n2 = n1->next;
  // Each selection node points at its nest; a working copy, given to s1 alone, is a moved copy of
  // that nest.
  nest::SelectionNode* s1 = nest::append_selection(n1);
  nest::append_selection(n2);
  s1->working_copy = std::make_unique<nest::NestRecord>(*n1);
  core::matrix_translate(0, 100, s1->working_copy->placement);
  EXPECT_EQ(nest::selection_set().count, 2);

  nest::ExtentsRect boxes[3];
  // boxes[0] joins the nests' boxes (0..10 and 50..60 in x), boxes[1] joins the working copies'
  // boxes, here s1's copy placed at (0, 100), and boxes[2] stays at its open start value.
  nest::selection_extents(7, boxes);
  EXPECT_DOUBLE_EQ(boxes[0].xmin, 0);
  EXPECT_DOUBLE_EQ(boxes[0].xmax, 60);
  EXPECT_DOUBLE_EQ(boxes[1].ymin, 100) << "the working copy's box is recomputed first";
  EXPECT_DOUBLE_EQ(boxes[1].ymax, 110);
  EXPECT_EQ(boxes[2].xmin, 1e20) << "no saved copies: the box stays open";

  // The nest at (50, 0) moves to (45, 2.5); its box moves with it, to 45..55 by 2.5..12.5, without
  // being recomputed from the part.
  nest::shift_nest_x(*n2, -5);
  nest::shift_nest_y(*n2, 2.5);
  EXPECT_DOUBLE_EQ(n2->placement.e, 45);
  EXPECT_DOUBLE_EQ(n2->placement.f, 2.5);
  EXPECT_DOUBLE_EQ(n2->xmin, 45);
  EXPECT_DOUBLE_EQ(n2->xmax, 55);
  EXPECT_DOUBLE_EQ(n2->ymin, 2.5);
  EXPECT_DOUBLE_EQ(n2->ymax, 12.5);
  nest::NestRecord moved = *n2;
  nest::nest_extents(moved);
  EXPECT_DOUBLE_EQ(moved.xmin, n2->xmin) << "the shifted box is the placed part's box";
  EXPECT_DOUBLE_EQ(moved.ymax, n2->ymax);

  // Widens n2's box to take in the given coordinates: xmin falls from 45 to 40, xmax rises from 55
  // to 70 and ymin from 2.5 to −3.
  nest::merge_extents(*n2, 40, 0, 70, -3);
  EXPECT_DOUBLE_EQ(n2->xmin, 40);
  EXPECT_DOUBLE_EQ(n2->ymin, -3);
  EXPECT_DOUBLE_EQ(n2->xmax, 70);
}

}  // namespace
