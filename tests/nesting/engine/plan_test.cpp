// The nesting plan: inserting, finding, loading and freeing parts, and the entity allocator.
#include <string>
#include <vector>

#include "nesting/engine/support/nest_messages.h"
#include "tests/nesting/engine/nest_fixture.h"

namespace {

using nest_test::NestTest;

// Walks the plan from head through next, so the names come out in list order.
std::vector<std::string> plan_names() {
  std::vector<std::string> names;
  for (const nest::PartRecord* p = nest::plan().head; p; p = p->next) names.push_back(p->name);
  return names;
}

// insert_part copies quantity and gaps from the template but starts nested at 0, rotate at 1, and
// flags at unconfirmed plus geometry loaded, the latter set by the fake reader; a null position
// inserts at the head.
TEST_F(NestTest, InsertPartLinksWhereAsked) {
  nest::PartRecord a, b, c, d;
  a.name = "a.grp";
  b.name = "b.grp";
  c.name = "c.grp";
  d.name = "missing.grp";
  a.quantity = 7;
  a.gap_x = 1.5;
  a.gap_y = 2.5;
  a.nested = 4;  // not taken over

  ASSERT_EQ(nest::insert_part(nullptr, a), 1);
  nest::PartRecord* first = nest::plan().head;
  EXPECT_EQ(first, nest::plan().tail) << "into an empty plan: head and tail";
  EXPECT_EQ(first->quantity, 7);
  EXPECT_EQ(first->nested, 0);
  EXPECT_EQ(first->gap_x, 1.5);
  EXPECT_EQ(first->gap_y, 2.5);
  EXPECT_EQ(first->rotate, 1);
  EXPECT_EQ(first->flags, nest::kPartUnconfirmed | nest::kPartGeometryLoaded);

  ASSERT_EQ(nest::insert_part(nullptr, b), 1);
  // Order so far: a, then b inserted at the head gives b, a; c inserted after the head gives b, c,
  // a.
  ASSERT_EQ(nest::insert_part(nest::plan().head, c), 1);
  EXPECT_EQ(plan_names(), (std::vector<std::string>{"b.grp", "c.grp", "a.grp"}))
      << "null after: new head; after the head: second";
  EXPECT_EQ(nest::plan().count, 3);

  // fake_reader fails any name starting with "missing", so the insert returns 0 and the plan keeps
  // 3 parts.
  EXPECT_EQ(nest::insert_part(nest::plan().head, d), 0) << "geometry that cannot be loaded";
  EXPECT_EQ(nest::plan().count, 3);
  EXPECT_EQ(plan_names().size(), 3u);
}

// part_by_index counts from 0; a negative index, an index at or past the count, an unusable part
// or a part whose geometry cannot be loaded each give null.
TEST_F(NestTest, PartByIndexBoundsAndUnusableParts) {
  nest::PartRecord* p0 = plan_part("p0.grp");
  nest::PartRecord* p1 = plan_part("p1.grp");
  nest::PartRecord* p2 = plan_part("p2.grp");
  p1->flags |= nest::kPartUnusable;
  // A part loaded once whose file went missing meanwhile: the geometry is not read again.
  p2->flags &= ~nest::kPartGeometryLoaded;
  // With the loaded flag cleared, the new "missing" name makes the fake reader fail when the part
  // is asked for.
  p2->name = "missing-now.grp";
  p2->nested = 5;

  struct Case {
    const char* caption;
    int index;
    nest::PartRecord* expected;
  };
  const std::vector<Case> cases = {
      {"first", 0, p0},
      {"negative index", -1, nullptr},
      {"index equal to the count", 3, nullptr},
      {"far beyond", 1000, nullptr},
      {"unusable part", 1, nullptr},
      {"geometry fails to load", 2, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(nest::part_by_index(nest::plan(), c.index), c.expected);
  }
  // The failed load also resets the part's nested count from 5 to 0.
  EXPECT_TRUE(p2->flags & nest::kPartUnusable) << "a failed load marks the part unusable";
  EXPECT_EQ(p2->nested, 0);
}

// Names match in full, with ASCII letters compared without case, and an unusable part does not
// count as planned.
TEST_F(NestTest, PartNameInPlanFoldsAsciiOnly) {
  // "\xA4\x61" and "\xA4\x41" are two different characters whose trail bytes look like 'a' and 'A'.
  plan_part("C:\\PARTS\\Plate.grp");
  plan_part("\xA4\x61\xB6\x40.grp");
  nest::PartRecord* gone = plan_part("gone.grp");
  gone->flags |= nest::kPartUnusable;

  struct Case {
    const char* caption;
    std::string name;
    int expected;
  };
  const std::vector<Case> cases = {
      {"same name", "C:\\PARTS\\Plate.grp", 1},
      {"other letter case", "c:\\parts\\PLATE.GRP", 1},
      {"longer name", "C:\\PARTS\\Plate.grp2", 0},
      {"CP950 name as stored", "\xA4\x61\xB6\x40.grp", 1},
      {"trail byte folded would wrongly match", "\xA4\x41\xB6\x40.grp", 0},
      {"extension case folded after a two-byte character", "\xA4\x61\xB6\x40.GRP", 1},
      {"unusable part may be planned again", "gone.grp", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(nest::part_name_in_plan(c.name), c.expected);
  }
}

TEST_F(NestTest, MultiPartFileRecordsAreNotPlainPaths) {
  nest::PartRecord* p = plan_part("multi.grp");
  // A record marked as part of a multi-part file is not matched against a plain path, even with
  // the same name.
  p->flags = nest::with_field_10_12(p->flags, nest::kPartOfMultiPartFile);
  EXPECT_EQ(nest::part_name_in_plan("multi.grp"), 0);
}

TEST_F(NestTest, LongPathsAreCutToTheNameField) {
  // 300 bytes of two-byte characters: the cut falls on a character boundary below the field size.
  std::string path;
  for (int i = 0; i < 150; ++i) path += "\xA4\x40";
  nest::PartRecord part;
  nest::set_part_name(part, path);
  // 150 two-byte characters make 300 bytes; 254 keeps 127 whole characters.
  EXPECT_EQ(part.name.size(), 254u) << "255 would split a character";
  part.flags = nest::with_field_10_12(0, nest::kPartOfMultiPartFile);
  nest::set_part_name(part, std::string(300, 'x'));
  // The multi-part limit is 255 less four bytes, 251.
  EXPECT_EQ(part.name.size(), 251u) << "four bytes go to the file index and part number";

  nest::PartRecord templ;
  templ.name = std::string(400, 'y');
  ASSERT_EQ(nest::insert_part(nullptr, templ), 1);
  // insert_part cuts a 400-byte single-byte name to 255 bytes.
  EXPECT_EQ(nest::plan().head->name, std::string(255, 'y'));
}

// Codes 1 to 7 and some higher codes (17, 18, 19, 33, 35) map to a kind; 0, 8, 9, 20, 36, -1 and
// 0x101 are refused with null and one error box.
TEST_F(NestTest, NewEntityCodes) {
  struct Case {
    int type;
    int kind;  // 0: refused
  };
  const std::vector<Case> cases = {
      {1, nest::kEntityLine},   {2, nest::kEntityArcCw},  {3, nest::kEntityArcCcw}, {4, nest::kEntityCircle},
      {5, nest::kEntityPoint},  {6, nest::kEntityBezier}, {7, nest::kEntityText},   {17, nest::kEntityLine},
      {18, nest::kEntityArcCw}, {19, nest::kEntityArcCcw}, {33, nest::kEntityLine}, {35, nest::kEntityArcCcw},
      {0, 0},                   {8, 0},                   {9, 0},                   {20, 0},
      {36, 0},                  {-1, 0},                  {0x101, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The recorded boxes are cleared per case, so each count belongs to one call.
    ui_.boxes.clear();
    nest::EntityNode* e = nest::new_entity(c.type);
    if (c.kind == 0) {
      EXPECT_EQ(e, nullptr);
      ASSERT_EQ(ui_.boxes.size(), 1u);
      EXPECT_EQ(ui_.boxes[0].text, "不認識之圖元");
      EXPECT_EQ(ui_.boxes[0].title, "錯誤");
      EXPECT_EQ(ui_.boxes[0].icon, plat::Icon::Error);
      continue;
    }
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(ui_.boxes.empty());
    // The node keeps the full code given, such as 17 or 35, not only its kind.
    EXPECT_EQ(e->type, c.type);
    switch (c.kind) {
      case nest::kEntityLine: EXPECT_NE(e->as<core::LineData>(), nullptr); break;
      case nest::kEntityArcCw:
      case nest::kEntityArcCcw: EXPECT_NE(e->as<core::ArcData>(), nullptr); break;
      case nest::kEntityCircle: EXPECT_NE(e->as<core::CircleData>(), nullptr); break;
      case nest::kEntityPoint: EXPECT_NE(e->as<core::PointData>(), nullptr); break;
      case nest::kEntityBezier: EXPECT_NE(e->as<core::BezierData>(), nullptr); break;
      default: EXPECT_NE(e->as<core::TextRecord>(), nullptr); break;
    }
    // new_entity hands the node to the caller, which frees it here since it was never linked.
    delete e;
  }
}

TEST_F(NestTest, DeleteAndFreeKeepTheListWhole) {
  // Freeing an empty list leaves count, head and tail at zero.
  nest::PartList empty;
  nest::free_part_list(empty);
  EXPECT_EQ(empty.count, 0);
  EXPECT_EQ(empty.head, nullptr);
  EXPECT_EQ(empty.tail, nullptr);

  plan_part("a.grp");
  nest::PartRecord* b = plan_part("b.grp");
  plan_part("c.grp");
  // Deleting from the middle, then the tail, then the head must relink the neighbours and finally
  // clear head and tail.
  nest::delete_part(b);
  EXPECT_EQ(plan_names(), (std::vector<std::string>{"a.grp", "c.grp"}));
  EXPECT_EQ(nest::plan().count, 2);
  nest::delete_part(nest::plan().tail);
  nest::delete_part(nest::plan().head);
  EXPECT_EQ(nest::plan().count, 0);
  EXPECT_EQ(nest::plan().head, nullptr);
  EXPECT_EQ(nest::plan().tail, nullptr);

  plan_part("d.grp");
  nest::free_part_list(nest::plan());
  EXPECT_EQ(nest::plan().count, 0);
  EXPECT_EQ(nest::plan().head, nullptr);
}

TEST_F(NestTest, EnsureGeometryReadsOnlyOnce) {
  nest::PartRecord part;
  part.name = "missing.grp";
  // The name would make the reader fail, so the result of 1 shows that the reader is skipped once
  // the loaded flag is set.
  part.flags = nest::kPartGeometryLoaded;
  EXPECT_EQ(nest::ensure_part_geometry(part), 1) << "already loaded: the reader is not asked";
  part.flags = 0;
  EXPECT_EQ(nest::ensure_part_geometry(part), 0);
}

TEST_F(NestTest, EntityListExtentsMeasuresDrawableKinds) {
  nest::ContourNode c;
  const auto add = [&](int type) {
    nest::EntityNode* e = nest::new_entity(type);
    nest::append_entity(c, e);
    return e;
  };
  // A Bezier first measures nothing, not even the origin.
  *add(nest::kEntityBezier)->as<core::BezierData>() = {{{50, 50}}, {{60, 60}}, {{70, 70}}, {{80, 80}}};
  *add(17)->as<core::LineData>() = {1, 2, 3, -4};
  *add(nest::kEntityArcCcw)->as<core::ArcData>() = {15, 10, 5, 10, 10, 10};  // upper half, radius 5
  *add(nest::kEntityCircle)->as<core::CircleData>() = {-2, 0, 1};
  *add(nest::kEntityPoint)->as<core::PointData>() = {4, 20};
  add(nest::kEntityText);
  EXPECT_EQ(c.entities.count, 6);
  double x0, y0, x1, y1;
  // Expected extents: x0 = -3 from the circle at -2 with radius 1, y0 = -4 from the line end, x1 =
  // 15 from the arc's start, y1 = 20 from the point; the text entity and the leading Bezier change
  // nothing.
  EXPECT_EQ(nest::entity_list_extents(c.entities, x0, y0, x1, y1), 1);
  EXPECT_DOUBLE_EQ(x0, -3);
  EXPECT_DOUBLE_EQ(y0, -4);
  EXPECT_DOUBLE_EQ(x1, 15);
  EXPECT_DOUBLE_EQ(y1, 20);

  nest::EntityList none;
  // An empty list leaves the start values 1e100 and -1e100, so the minimum lies above the maximum.
  nest::entity_list_extents(none, x0, y0, x1, y1);
  EXPECT_EQ(x0, 1e100);
  EXPECT_EQ(x1, -1e100);
}

}  // namespace
