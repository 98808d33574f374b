// The element model: list links and counts, attributes, free and copy rules, contour builder,
// fixed name fields, and the drawing model with its special-shape list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/geometry/drawing_model.h"
#include "core/geometry/elements.h"
#include "core/tooling/die_library.h"
#include "platform/global_state.h"
#include "platform/ui.h"

namespace {

using core::ElementList;
using core::ElementNode;

// Global state is reset before and after each test, so element attributes, the drawing model and
// the die lists set by one test never reach the next. ui records every box the code raises.
class ElementModelTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::reset_all_state(); }
  void TearDown() override { plat::reset_all_state(); }
  plat::ScopedScriptedUi ui;
};

// The x1 of every line, walked forwards by count and checked against the backward links.
std::vector<double> order_of(const ElementList& list) {
  // The walk takes exactly count steps from head instead of stopping at null. A count above the
  // number of links trips the null check, and a count below it leaves n non-null at the tail
  // check.
  std::vector<double> xs;
  const ElementNode* n = list.head;
  for (int i = 0; i < list.count; ++i, n = n->next) {
    EXPECT_NE(n, nullptr);
    if (!n) break;
    xs.push_back(n->as<core::LineData>()->x1);
  }
  EXPECT_EQ(n, nullptr) << "the tail links to nothing";
  std::vector<double> back;
  // Walking prev from tail and prepending gives the forward order again if the back links are
  // right.
  for (const ElementNode* b = list.tail; b; b = b->prev) back.insert(back.begin(), b->as<core::LineData>()->x1);
  EXPECT_EQ(back, xs) << "backward links agree";
  // An empty list must clear both ends, not just the count.
  if (list.count == 0) {
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
  }
  return xs;
}

// This builds a vertical line at x, so its x1 names the node in order_of.
ElementNode* line(ElementList& l, double x) { return core::add_line_element(l, x, 0, x, 1); }

TEST_F(ElementModelTest, LinkOperationsKeepOrderLinksAndCount) {
  // run is a plain function pointer, which each captureless lambda below converts to.
  struct Case {
    const char* caption;
    void (*run)(ElementList&);
    std::vector<double> order;
  };
  const std::vector<Case> cases = {
      {"append to empty makes head and tail", [](ElementList& l) { line(l, 1); }, {1}},
      {"append keeps order", [](ElementList& l) { line(l, 1); line(l, 2); line(l, 3); }, {1, 2, 3}},
      {"insert before the head becomes head",
       [](ElementList& l) {
         line(l, 2);
         // new_line_node makes an unlinked node; only insert_element_before links it and counts
         // it.
         core::insert_element_before(l, l.head, core::new_line_node(1, 0, 1, 1));
       },
       {1, 2}},
      {"insert before a middle node",
       [](ElementList& l) {
         line(l, 1);
         ElementNode* three = line(l, 3);
         core::insert_element_before(l, three, core::new_line_node(2, 0, 2, 1));
       },
       {1, 2, 3}},
      {"insert into an empty list",
       [](ElementList& l) { core::insert_element_before(l, nullptr, core::new_line_node(7, 0, 7, 1)); },
       {7}},
      {"insert after nothing becomes head",
       [](ElementList& l) {
         line(l, 2);
         // For insert_element_after, a null position means the front of the list, not the end.
         core::insert_element_after(l, nullptr, core::new_line_node(1, 0, 1, 1));
       },
       {1, 2}},
      {"insert after the tail becomes tail",
       [](ElementList& l) {
         line(l, 1);
         core::insert_element_after(l, l.tail, core::new_line_node(2, 0, 2, 1));
       },
       {1, 2}},
      {"insert after a middle node",
       [](ElementList& l) {
         ElementNode* one = line(l, 1);
         line(l, 3);
         core::insert_element_after(l, one, core::new_line_node(2, 0, 2, 1));
       },
       {1, 2, 3}},
      {"remove the only node leaves an empty list",
       [](ElementList& l) {
         ElementNode* n = line(l, 1);
         // remove_element_node only unlinks, so the node is freed by hand. The 0 here and the 2
         // from deleting a middle node below are the counts left afterwards.
         EXPECT_EQ(core::remove_element_node(l, n), 0);
         core::free_element_node(n);
       },
       {}},
      {"delete the head",
       [](ElementList& l) { line(l, 1); line(l, 2); line(l, 3); core::delete_element_node(l, l.head); },
       {2, 3}},
      {"delete the tail",
       [](ElementList& l) { line(l, 1); line(l, 2); line(l, 3); core::delete_element_node(l, l.tail); },
       {1, 2}},
      {"delete a middle node",
       [](ElementList& l) {
         line(l, 1);
         ElementNode* two = line(l, 2);
         line(l, 3);
         // delete_element_node unlinks and frees in one call.
         EXPECT_EQ(core::delete_element_node(l, two), 2);
       },
       {1, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // Each case gets a fresh list, so no case sees another's nodes.
    ElementList list;
    c.run(list);
    EXPECT_EQ(order_of(list), c.order);
    EXPECT_EQ(list.count, static_cast<int>(c.order.size()));
  }
  // No link operation above raises a box.
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ElementModelTest, RemovingFromAListCountedEmptyReportsAndKeepsZero) {
  ElementList list;
  ElementNode* n = line(list, 1);
  list.count = 0;  // a list whose count went wrong
  // With count forced to 0 while the node is still linked, removal raises a box with exactly this
  // text and returns 0 rather than going below zero. The node is then freed by hand.
  EXPECT_EQ(core::remove_element_node(list, n), 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "remove_element_node() error ");
  core::free_element_node(n);
}

// The global attributes are stamped on at construction. With colour_by_layer 1 the node gets
// colour 0 and the by-layer flag; with 0 it gets colour 0x123456 and no flags. Layer 4 goes on
// both.
TEST_F(ElementModelTest, ConstructorsStampLayerAndColourOrByLayer) {
  auto& attrs = core::element_attributes();
  attrs.layer = 4;
  attrs.colour = 0x123456;

  ElementList list;
  attrs.colour_by_layer = 1;
  ElementNode* by_layer = core::add_circle_element(list, 1, 2, 3);
  attrs.colour_by_layer = 0;
  ElementNode* own = core::add_point_element(list, 1, 2);

  EXPECT_EQ(by_layer->type, core::kElemCircle);
  EXPECT_EQ(by_layer->layer, 4);
  EXPECT_EQ(by_layer->colour, 0u);
  EXPECT_EQ(by_layer->flags, core::kElemFlagByLayer);
  EXPECT_EQ(own->colour, 0x123456u);
  EXPECT_EQ(own->flags, 0u);
  EXPECT_EQ(own->as<core::PointData>()->y, 2);
  // as<T>() returns null when T is not the node's own type.
  EXPECT_EQ(own->as<core::CircleData>(), nullptr) << "the data is the type's own record";
}

TEST_F(ElementModelTest, CopiesKeepClosedAndByLayerButNotSelectionOrHighBits) {
  ElementList list;
  ElementNode* l = core::add_line_element(list, 1, 2, 3, 4);
  // This sets two low bits, the closed flag and two high-bit groups. The copy keeps only the
  // by-layer and closed flags, clears the rest, and starts unlinked.
  l->flags |= 0x3 | core::kElemFlagClosed | 0x00F00000 | 0x80000000;
  l->layer = 9;
  l->spare = 0;
  core::ElementNodePtr copy = core::dup_element_node(*l);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->flags, core::kElemFlagByLayer | core::kElemFlagClosed);
  EXPECT_EQ(copy->layer, 9);
  EXPECT_EQ(copy->prev, nullptr);
  EXPECT_EQ(copy->next, nullptr);
  EXPECT_EQ(copy->as<core::LineData>()->y2, 4);
}

TEST_F(ElementModelTest, CopiedContourOwnsItsMembers) {
  ElementList list;
  ElementNode* contour = core::add_contour_element(list, 0, 0, 1);
  auto& members = contour->as<core::ContourData>()->members;
  // The contour starts at 0,0, so this line runs from 0,0 to 10,0, and the arc then starts at 10,0
  // and ends at 0,10.
  core::add_contour_line(members, 10, 0);
  core::add_contour_arc(members, 0, 10, 0, 0, 3);

  // dup_element_node returns an owning pointer. The members are checked only after the source list
  // is freed, so the copy's members must not be the source's.
  core::ElementNodePtr copy = core::dup_element_node(*contour);
  core::free_element_list(list);  // the source is gone; the copy must stand alone

  const auto* c = copy->as<core::ContourData>();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->members.count, 2);
  EXPECT_EQ(copy->flags & core::kElemFlagClosed, core::kElemFlagClosed);
  // The line's start comes from the contour's start point, not from add_contour_line's arguments.
  const auto* first = c->members.head->as<core::LineData>();
  EXPECT_EQ(first->x1, 0);
  EXPECT_EQ(first->x2, 10);
  const auto* arc = c->members.tail->as<core::ArcData>();
  EXPECT_EQ(c->members.tail->type, core::kElemArcCcw);
  EXPECT_EQ(arc->sx, 10) << "the arc starts where the line ended";
  EXPECT_EQ(arc->ey, 10);
}

TEST_F(ElementModelTest, CopiedToolHitOwnsItsOutline) {
  ElementList list;
  // The outline circle goes into the hit's own list, which the copy has to duplicate.
  ElementNode* hit = core::add_tool_hit_element(list, 5, 6, 1, 10, 10, 0, 0);
  core::add_circle_element(hit->as<core::ToolHitData>()->outline, 5, 6, 5);
  core::ElementNodePtr copy = core::dup_element_node(*hit);
  core::free_element_list(list);
  const auto* h = copy->as<core::ToolHitData>();
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->outline.count, 1);
  EXPECT_EQ(h->outline.head->as<core::CircleData>()->r, 5);
}

TEST_F(ElementModelTest, ContourBuilderContinuesFromTheCurrentPoint) {
  ElementList list;
  // The window {-1, -3, 2, 4} becomes the provisional box as xmin, ymin, xmax, ymax. The 1 before
  // it marks the contour closed, while 0 leaves it open, as checked at the end.
  ElementNode* contour = core::add_contour_element(list, 0, 0, 1, {-1, -3, 2, 4});
  auto* data = contour->as<core::ContourData>();
  ElementNode* member = core::add_contour_line(data->members, 10, 0);
  EXPECT_EQ(contour->type, core::kElemContour);
  EXPECT_TRUE(contour->flags & core::kElemFlagClosed);
  EXPECT_EQ(data->members.count, 1);
  const auto* l = member->as<core::LineData>();
  EXPECT_EQ(l->x1, 0);
  EXPECT_EQ(l->y1, 0);
  EXPECT_EQ(l->x2, 10);
  // Adding a member moves the global pen to the line's end, 10,0, where the next member would
  // start.
  EXPECT_EQ(core::element_attributes().pen_x, 10);
  EXPECT_EQ(core::element_attributes().pen_y, 0);
  EXPECT_EQ(data->xmin, -1) << "provisional box is the world window";
  EXPECT_EQ(data->xmax, 2);
  EXPECT_EQ(data->ymin, -3);
  EXPECT_EQ(data->ymax, 4);

  ElementNode* open = core::add_contour_element(list, 0, 0, 0);
  EXPECT_FALSE(open->flags & core::kElemFlagClosed);
}

// Type 6 is not a known element type, and a contour member is turned into a circle.
// free_element_list still empties the list and reports each problem with a box.
TEST_F(ElementModelTest, UnknownTypesAndBadMembersAreReportedAndStillFreed) {
  ElementList list;
  line(list, 1);
  ElementNode* odd = line(list, 2);
  odd->type = 6;
  ElementNode* contour = core::add_contour_element(list, 0, 0, 0);
  auto& members = contour->as<core::ContourData>()->members;
  core::add_contour_line(members, 1, 0);
  members.head->type = core::kElemCircle;

  core::free_element_list(list);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.head, nullptr);
  ASSERT_EQ(ui.boxes.size(), 2u);
  // Here i=1 and head_no=3 line up with the odd node's zero-based place and the three nodes in the
  // list.
  EXPECT_EQ(ui.boxes[0].text, "free element error,type=6,i=1,head_no=3");
  EXPECT_EQ(ui.boxes[1].text, "free pnode error ");

  // A lone node of unknown type freed directly gives a different box, with the type written in
  // hex.
  core::ElementNodePtr single = core::new_element_node();
  single->type = 0x1f;
  core::free_element_node(single.release());
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes[2].text, " free element error,type=1f");
}

TEST_F(ElementModelTest, SpecialShapeNamesAreCutToTheRecordField) {
  struct Case {
    const char* caption;
    std::string chosen;
    int shape_code;
    std::string stored;
  };
  const std::string two_byte = "\xA4\xA4";  // one CP950 character
  // The name field holds 15 bytes and a terminating null. Fourteen letters plus the two-byte
  // character would need 16, so the character is dropped whole rather than split, while 13 letters
  // plus it make exactly 15. Among these cases only shape code 11 takes the name.
  const std::vector<Case> cases = {
      {"short name kept", "STAR", 11, "STAR"},
      {"fifteen characters fit", "ABCDEFGHIJKLMNO", 11, "ABCDEFGHIJKLMNO"},
      {"a 24-character name is cut to 15", "ABCDEFGHIJKLMNOPQRSTUVWX", 11, "ABCDEFGHIJKLMNO"},
      {"a two-byte character across the limit stays out", "ABCDEFGHIJKLMN" + two_byte + "Z", 11,
       "ABCDEFGHIJKLMN"},
      {"a two-byte character inside the limit stays", "ABCDEFGHIJKLM" + two_byte + "Z", 11,
       "ABCDEFGHIJKLM" + two_byte},
      {"no name for other shapes", "STAR", 5, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // The name is read from the global attributes when the element is built.
    core::element_attributes().last_special_shape_name = c.chosen;
    ElementList list;
    ElementNode* hit = core::add_tool_hit_element(list, 0, 0, c.shape_code, 1, 1, 0, 0);
    // The tool hit and the hit pattern both store the name, so both are checked alike.
    ElementNode* pattern = core::add_hit_pattern_element(list, 0, 0, c.shape_code, {1, 2, 3, 4}, 1, {});
    const auto& hit_name = hit->as<core::ToolHitData>()->name;
    const auto& pattern_name = pattern->as<core::HitPatternData>()->name;
    EXPECT_EQ(core::name_field_text(hit_name), c.stored);
    EXPECT_EQ(core::name_field_text(pattern_name), c.stored);
    // The field's last byte stays null even when the name fills it.
    EXPECT_EQ(hit_name.back(), '\0');
    EXPECT_EQ(pattern_name.back(), '\0');
  }
}

TEST_F(ElementModelTest, TextIsCutToItsEightyByteField) {
  ElementList list;
  core::TextRecord record;
  record.text_kind = 1;
  // 100 characters come back as 79, leaving the field's last byte for the terminator.
  ElementNode* t = core::add_text_element(list, record, std::string(100, 'x'));
  const auto* data = t->as<core::TextData>();
  EXPECT_EQ(core::name_field_text(data->record.text), std::string(79, 'x'));
  EXPECT_EQ(data->record.text_kind, 1);
  EXPECT_EQ(data->strokes.count, 0);
  // The rest of the record takes defaults; tail_doubles[1] becomes 0.1.
  EXPECT_EQ(data->record.tail_doubles[1], 0.1) << "defaults of the record's tail";
}

TEST_F(ElementModelTest, DimensionTakesItsPartsAndCopiesThem) {
  ElementList list;
  // Parts are passed as owning pointers and moved in. Slots left empty stay empty, so the copy has
  // no lines[1].
  std::array<std::unique_ptr<core::LineData>, 4> lines;
  lines[0] = std::make_unique<core::LineData>(core::make_line_data(0, 0, 5, 0));
  std::array<std::unique_ptr<core::DimensionArcData>, 2> arcs;
  arcs[1] = std::make_unique<core::DimensionArcData>(core::make_dimension_arc_data(3, 1, 0, 0, 1, 0, 0));
  std::array<std::unique_ptr<core::TriangleData>, 2> arrows;
  arrows[0] = std::make_unique<core::TriangleData>();
  ElementNode* dim = core::add_dimension_element(list, 2, std::move(lines), std::move(arcs),
                                                 std::move(arrows), std::make_unique<core::TextData>());
  // The copy is read after the source list is freed, so each part present must have been copied.
  core::ElementNodePtr copy = core::dup_element_node(*dim);
  core::free_element_list(list);
  const auto* d = copy->as<core::DimensionData>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->kind, 2);
  ASSERT_TRUE(d->lines[0]);
  EXPECT_EQ(d->lines[0]->x2, 5);
  EXPECT_FALSE(d->lines[1]);
  ASSERT_TRUE(d->arcs[1]);
  EXPECT_EQ(d->arcs[1]->type, 3);
  EXPECT_TRUE(d->arrows[0]);
  EXPECT_TRUE(d->text);
}

TEST_F(ElementModelTest, DrawingModelLifecycle) {
  // This creates the current and backup part drawings and the special-shape list that the calls
  // below fill.
  core::create_drawing_model();
  core::add_line_element(core::current_part_drawing(), 0, 0, 1, 1);
  core::add_line_element(core::backup_part_drawing(), 0, 0, 1, 1);
  auto shape = core::new_shape_head();
  core::add_circle_element(shape->outline, 0, 0, 5);
  core::append_shape_head(core::special_shapes(), std::move(shape));

  // reset_drawing_model empties both part drawings but keeps the special-shape list.
  core::reset_drawing_model();
  EXPECT_EQ(core::current_part_drawing().count, 0);
  EXPECT_EQ(core::backup_part_drawing().count, 0);
  EXPECT_EQ(core::special_shapes().count, 1) << "File New keeps the special shapes";

  core::create_die_lists();
  // free_drawing_model drops all three lists along with the die library that create_die_lists
  // made.
  core::free_drawing_model();
  EXPECT_FALSE(core::drawing_model().part_drawing);
  EXPECT_FALSE(core::drawing_model().backup);
  EXPECT_FALSE(core::drawing_model().shapes);
  EXPECT_EQ(core::die_library(), nullptr) << "the die lists go with the model";
}

TEST_F(ElementModelTest, ShapeListAppendRemoveAndFree) {
  core::ShapeList list;
  std::vector<core::ShapeHead*> shapes;
  for (const char* name : {"A", "B", "C"}) {
    auto s = core::new_shape_head();
    core::copy_name_field(s->name, name);
    core::add_line_element(s->outline, 0, 0, 1, 0);
    // append_shape_head takes ownership and returns the stored head, kept here so it can be
    // removed by pointer.
    shapes.push_back(core::append_shape_head(list, std::move(s)));
  }
  ASSERT_EQ(list.count, 3);
  // Removing the middle shape links first and last to each other.
  core::remove_shape_head(list, shapes[1]);
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(list.first->next, list.last);
  EXPECT_EQ(list.last->prev, list.first);
  EXPECT_EQ(core::name_field_text(list.last->name), "C");
  core::remove_shape_head(list, shapes[0]);
  core::remove_shape_head(list, shapes[2]);
  // Removing the remaining shapes clears both ends.
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);

  core::append_shape_head(list, core::new_shape_head());
  // free_shape_list empties a list that still holds a shape.
  core::free_shape_list(list);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.first, nullptr);
}

}  // namespace
