// Special punch shapes: "special.shp" records, round trips, bad files, look-ups, merging by name,
// the name limit and the collection of the shapes the turret names.
#include "core/tooling/special_shapes.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/geometry/colours.h"
#include "core/geometry/drawing_model.h"
#include "core/geometry/elements.h"
#include "core/machine/settings.h"
#include "core/tooling/tool_data.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/shapes_gen.h"
#include "tests/support/home_folder_test.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ShapeFields;
using fixtures::ShpBytes;

// Formats with %g, so whole numbers print bare ("5") and fractions print short ("0.5"). Values
// that differ only past six significant digits print the same.
std::string num_text(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// Encodes an element's colour as "c", its colour index, "L" when the by-layer flag is set, then
// "y" and the layer. Index 9 taken from the layer on layer 0 gives "c9Ly0".
std::string colour_of(const core::ElementNode& n) {
  return "c" + std::to_string(core::rgb_to_color_index(n.colour)) +
         ((n.flags & core::kElemFlagByLayer) ? "L" : "") + "y" + std::to_string(n.layer);
}

// Tries each payload type through as<> in turn. The arc text carries the element type number, so
// the two arc directions read as arc2 and arc3. Contour members are rendered recursively in
// brackets, and any other payload falls through to "type N".
std::string show_element(const core::ElementNode& n) {
  if (const auto* l = n.as<core::LineData>())
    return "line " + num_text(l->x1) + "," + num_text(l->y1) + " " + num_text(l->x2) + "," + num_text(l->y2);
  if (const auto* a = n.as<core::ArcData>())
    return "arc" + std::to_string(n.type) + " " + num_text(a->sx) + "," + num_text(a->sy) + " " + num_text(a->ex) + "," +
           num_text(a->ey) + " @" + num_text(a->cx) + "," + num_text(a->cy);
  if (const auto* c = n.as<core::CircleData>())
    return "circle " + num_text(c->cx) + "," + num_text(c->cy) + " r" + num_text(c->r);
  if (const auto* k = n.as<core::ContourData>()) {
    std::string s = std::string((n.flags & core::kElemFlagClosed) ? "closed" : "open") + " contour from " +
                    num_text(k->sx) + "," + num_text(k->sy) + " box " + num_text(k->xmin) + "," + num_text(k->xmax) + "," +
                    num_text(k->ymin) + "," + num_text(k->ymax) + " [";
    const core::ElementNode* m = k->members.head;
    // The loop is bounded by both the member count and the null link. A chain longer than the
    // count is cut, and a count longer than the chain cannot run past its end.
    for (int i = 0; i < k->members.count && m; ++i, m = m->next) s += (i ? "; " : "") + show_element(*m);
    return s + "]";
  }
  return "type " + std::to_string(n.type);
}

std::vector<std::string> outline(const core::ShapeHead& s) {
  std::vector<std::string> out;
  const core::ElementNode* n = s.outline.head;
  // Applies the same double bound to the shape's top-level elements.
  for (int i = 0; i < s.outline.count && n; ++i, n = n->next) out.push_back(show_element(*n));
  return out;
}

// Names in list order, checked against the backward links and the count.
std::vector<std::string> list_names(const core::ShapeList& list) {
  std::vector<std::string> out, back;
  for (const core::ShapeHead* s = list.first; s; s = s->next) out.emplace_back(core::special_shape_name(*s));
  // Walking back from the last shape and inserting each name at the front rebuilds forward order.
  // Equality with the forward walk therefore shows every prev link mirrors a next link.
  for (const core::ShapeHead* s = list.last; s; s = s->prev)
    back.insert(back.begin(), std::string(core::special_shape_name(*s)));
  EXPECT_EQ(out, back) << "links disagree";
  EXPECT_EQ(static_cast<int>(out.size()), list.count);
  return out;
}

// The width serves as a marker, so look-up and merge tests can tell apart shapes that share a
// name. The returned pointer is the one now held by the list.
core::ShapeHead* add_shape_to(core::ShapeList& list, const std::string& name, double width = 1.0) {
  auto s = core::new_shape_head();
  core::set_special_shape_name(*s, name);
  s->width = width;
  return core::append_shape_head(list, std::move(s));
}

// Builds a minimal shape header with fixed width 10 and height 20. Tests override the name and,
// where it matters, the word.
ShapeFields fields(const std::string& name, int word = 1) {
  ShapeFields f;
  f.word = word;
  f.name = name;
  f.width = 10;
  f.height = 20;
  return f;
}

// One element group holding a line from 0,0 to 5,0, closed by tag 41. Its shape record length
// comes to 189, as WrittenRecordsMatchTheFieldLayout checks.
std::string one_line() { return fixtures::line(fixtures::group(ShpBytes(), 0), 0, 0, 5, 0).u8(41).str(); }

// Each test runs in its own home folder, reached through home_, put and get, with a fresh drawing
// model from SetUp. ui_ records message boxes and beeps so tests can assert what the user would
// have seen.
class SpecialShapes : public test_support::HomeFolderTest {
 protected:
  SpecialShapes() : HomeFolderTest("special_shapes_") {}
  void SetUp() override {
    HomeFolderTest::SetUp();
    core::create_drawing_model();
  }
  std::vector<std::string> box_texts() const { return test_support::box_texts(ui_); }
  plat::ScopedScriptedUi ui_;
};

// ---------------------------------------------------------------------------------------------
// Writing: exact bytes

TEST_F(SpecialShapes, EmptyLibraryWritesElevenBytes) {
  // With no shapes, the file holds only the header, a count record of 0 and the end tag, which
  // comes to 11 bytes. No message box is shown.
  ASSERT_EQ(core::write_special_shp(), 1);
  const std::string expected = fixtures::shp_file(500, fixtures::count_record(0) + fixtures::end_tag());
  EXPECT_EQ(expected.size(), 11u);
  EXPECT_EQ(get("special.shp"), expected);
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(SpecialShapes, WrittenRecordsMatchTheFieldLayout) {
  struct Case {
    const char* caption;
    std::string elements;  // as the writer must write them
    std::int32_t length;   // the record's length field
  };
  const std::vector<Case> cases = {
      {"one line: 149 + 40", one_line(), 189},
      {"clockwise arc: 149 + 56",
       fixtures::arc(fixtures::group(ShpBytes(), 0, 4), 52, 0, 5, 5, 0, 0, 0).u8(41).str(), 205},
      {"circle with the layer's colour: 149 + 32",
       fixtures::circle(fixtures::group(ShpBytes(), 0, 0x8003), 1, 2, 3).u8(41).str(), 181},
      {"closed contour with a line and an arc: 149 + 39 + 33 + 49",
       fixtures::arc(fixtures::line(fixtures::contour_group(ShpBytes(), 3, -5, 5, 0, 5), -5, 0, 5, 0), 53, 5, 0,
                     -5, 0, 0, 0)
           .u8(41)
           .str(),
       149 + 39 + 33 + 49},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // reset_all_state is followed by set_home_folder, so each case starts clean while the path
    // still points into this test's folder.
    plat::reset_all_state();
    core::set_home_folder(home_);
    const std::string file =
        fixtures::shp_file(500, fixtures::shape_record(fields("S1"), c.elements) + fixtures::count_record(1) +
                                    fixtures::end_tag());
    // The length field sits after the marker, the version and the tag.
    std::int32_t length = 0;
    // Reads those four bytes as a 32-bit integer in the file's byte order.
    core::ShapeByteReader(std::string_view(file).substr(4, 4)).read_i32(length);
    EXPECT_EQ(length, c.length);
    core::ShapeList list;
    // The file is parsed first and then re-serialised. Exact equality shows the writer reproduces
    // every field, including the count record of 1 that the file ends with.
    ASSERT_EQ(core::parse_special_shp(file, list, "x"), 1);
    EXPECT_EQ(core::special_shp_bytes(list), file);
  }
}

// ---------------------------------------------------------------------------------------------
// Reading: what each record becomes

TEST_F(SpecialShapes, ElementRecordsBecomeShapeElements) {
  struct Case {
    const char* caption;
    std::string elements;
    std::vector<std::string> outline;
    std::vector<std::string> colours;  // of the top-level elements
  };
  // The group colour words map as traced below. 2 gives c2 and 12 gives c12. 0x8009 gives c9L,
  // meaning index 9 plus the by-layer flag.
  const std::vector<Case> cases = {
      {"a line, an arc of each direction and a circle",
       [] {
         ShpBytes f;
         fixtures::line(fixtures::group(f, 0, 2), 0, 0, 3, 4).u8(41);
         fixtures::arc(fixtures::group(f, 0, 12), 52, 0, 5, 5, 0, 0, 0).u8(41);
         fixtures::arc(fixtures::group(f, 0, 12), 53, 5, 0, 0, 5, 0, 0).u8(41);
         fixtures::circle(fixtures::group(f, 0, 0x8009), 1, 1, 2).u8(41);
         return f.str();
       }(),
       {"line 0,0 3,4", "arc2 0,5 5,0 @0,0", "arc3 5,0 0,5 @0,0", "circle 1,1 r2"},
       {"c2y0", "c12y0", "c12y0", "c9Ly0"}},
      {"layer byte read but elements land on layer 0", fixtures::circle(fixtures::group(ShpBytes(), 0, 1, 7), 0, 0, 1).u8(41).str(),
       {"circle 0,0 r1"}, {"c1y0"}},
      {"zero-length line and arc dropped",
       [] {
         ShpBytes f;
         fixtures::line(fixtures::group(f, 0), 2, 2, 2, 2).u8(41);
         fixtures::arc(fixtures::group(f, 0), 52, 3, 0, 3, 0, 0, 0).u8(41);
         fixtures::line(fixtures::group(f, 0), 0, 0, 1, 0).u8(41);
         return f.str();
       }(),
       {"line 0,0 1,0"}, {"c1y0"}},
      {"contour members chained from the start, stored starts ignored",
       [] {
         ShpBytes f;
         fixtures::contour_group(f, 3, 0, 10, 0, 10);
         fixtures::line(f, 0, 0, 10, 0);
         fixtures::line(f, 99, 99, 10, 10);  // its own start is not used
         fixtures::arc(f, 53, 50, 50, 0, 10, 5, 10);
         // Its stored start 7,7 is likewise replaced by 0,10.
         fixtures::line(f, 7, 7, 0, 0);
         return f.u8(41).str();
       }(),
       {"closed contour from 0,0 box 0,10,0,10 [line 0,0 10,0; line 10,0 10,10; arc3 10,10 0,10 @5,10; line 0,10 "
        "0,0]"},
       {"c1y0"}},
      {"open contour keeps its box and no closed flag",
       [] {
         ShpBytes f;
         fixtures::contour_group(f, 2, -1, 4, -2, 3);
         fixtures::line(f, 0, 0, 4, 0);
         return f.u8(41).str();
       }(),
       {"open contour from 0,0 box -1,4,-2,3 [line 0,0 4,0]"}, {"c1y0"}},
      {"a zero-length first member does not start the contour",
       [] {
         ShpBytes f;
         fixtures::contour_group(f, 3, 0, 1, 0, 1);
         // The zero-length member is dropped. The first kept member then keeps its own stored
         // start, which becomes the contour's start at 1,0.
         fixtures::line(f, 5, 5, 5, 5);
         fixtures::line(f, 1, 0, 1, 1);
         return f.u8(41).str();
       }(),
       {"closed contour from 1,0 box 0,1,0,1 [line 1,0 1,1]"}, {"c1y0"}},
      {"a line after the group end is a plain line, not a member of the finished contour",
       [] {
         ShpBytes f;
         fixtures::contour_group(f, 3, 0, 1, 0, 1);
         fixtures::line(f, 0, 0, 1, 0);
         fixtures::line(f, 1, 0, 0, 0);
         // Once the group is ended, the next line is read as a top-level element.
         fixtures::end_group(f);
         fixtures::line(f, 5, 5, 6, 6);
         return f.str();
       }(),
       {"closed contour from 0,0 box 0,1,0,1 [line 0,0 1,0; line 1,0 0,0]", "line 5,5 6,6"}, {"c1y0", "c1y0"}},
      {"each record 40 starts a new contour",
       [] {
         ShpBytes f;
         fixtures::contour_group(f, 2, 0, 1, 0, 0);
         fixtures::line(f, 0, 0, 1, 0);
         // A second tag 40 closes the first contour without an end-group record and opens a new
         // one.
         fixtures::contour_group(f, 2, 0, 1, 1, 1);
         fixtures::line(f, 0, 1, 1, 1);
         return f.u8(41).str();
       }(),
       {"open contour from 0,0 box 0,1,0,0 [line 0,0 1,0]", "open contour from 0,1 box 0,1,1,1 [line 0,1 1,1]"},
       {"c1y0", "c1y0"}},
      {"records 57 and 67 inside a shape are passed over",
       [] {
         ShpBytes f;
         // These bytes are skipped without leaving any element behind.
         f.u8(57).u8(67).zeros(29);
         fixtures::circle(fixtures::group(f, 0), 0, 0, 2).u8(41);
         return f.str();
       }(),
       {"circle 0,0 r2"}, {"c1y0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    core::ShapeList list;
    // There is no count record before the end tag, and parsing still returns 1.
    const std::string file = fixtures::shp_file(500, fixtures::shape_record(fields("S"), c.elements) + fixtures::end_tag());
    ASSERT_EQ(core::parse_special_shp(file, list, "x"), 1);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(outline(*list.first), c.outline);
    std::vector<std::string> colours;
    // This walk follows next links without the count bound. Any element linked beyond the count
    // would show up here as an extra colour.
    for (const core::ElementNode* n = list.first->outline.head; n; n = n->next) colours.push_back(colour_of(*n));
    EXPECT_EQ(colours, c.colours);
    EXPECT_TRUE(ui_.boxes.empty());
  }
}

// The same header is read under two file versions. The test checks which fields survive and what
// the writer emits afterwards, always as version 500.
TEST_F(SpecialShapes, ShapeFieldsAndVersions) {
  ShapeFields f;
  f.word = 7;
  f.second = 9;
  f.width = 12.5;
  f.height = 18.25;
  f.fifth = 5.5;
  f.third = 3.5;
  f.fourth = 4.5;
  f.name = "KEY12";
  f.extra = 42;
  f.text10 = "abc";
  f.text40 = "forty";
  f.text25 = "tail";
  struct Case {
    const char* caption;
    int version;
    std::string elements;
    int shape_word;    // after reading
    bool has_extras;   // extra fields read
  };
  const std::vector<Case> cases = {
      {"version 500 with elements: word becomes 1", 500, one_line(), 1, true},
      {"version 500 without elements keeps the word read", 500, "", 7, true},
      {"version 499 has no extra fields", 499, one_line(), 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    core::ShapeList list;
    // The third argument writes the extra fields only for version 500 and later, matching what a
    // reader of that version expects.
    const std::string file =
        fixtures::shp_file(c.version, fixtures::shape_record(f, c.elements, c.version >= 500) + fixtures::end_tag());
    ASSERT_EQ(core::parse_special_shp(file, list, "x"), 1);
    const core::ShapeHead& s = *list.first;
    // A shape read with elements gets word 1, whatever was stored. A shape without elements keeps
    // the stored 7.
    EXPECT_EQ(s.shape_word, c.shape_word);
    EXPECT_EQ(s.second_word, 9);
    EXPECT_EQ(s.width, 12.5);
    EXPECT_EQ(s.height, 18.25);
    EXPECT_EQ(s.third, 3.5);
    EXPECT_EQ(s.fourth, 4.5);
    EXPECT_EQ(s.fifth, 5.5);
    EXPECT_EQ(core::special_shape_name(s), "KEY12");
    EXPECT_EQ(s.extra_value, c.has_extras ? 42 : 0);
    EXPECT_EQ(core::name_field_text(s.text40), c.has_extras ? "forty" : "");

    // Saved again: version 500, the second word cleared, the extra fields as held.
    ShapeFields out = f;
    out.word = c.shape_word;
    out.second = 0;
    // The comma operator clears all four extra fields in one statement, because a version 499 file
    // never supplied them.
    if (!c.has_extras) out.extra = 0, out.text10 = out.text40 = out.text25 = "";
    EXPECT_EQ(core::special_shp_bytes(list),
              fixtures::shp_file(500, fixtures::shape_record(out, c.elements) + fixtures::count_record(1) +
                                          fixtures::end_tag()));
  }
}

// The name field is 25 bytes. When no terminator appears, at most 24 bytes are kept, and a
// two-byte character that would straddle the cut is dropped whole.
TEST_F(SpecialShapes, NameWithoutTerminatorIsCut) {
  struct Case {
    const char* caption;
    std::string field;  // the 25 bytes of the file
    std::string name;
  };
  const std::vector<Case> cases = {
      {"25 letters: 24 kept", std::string(25, 'A'), std::string(24, 'A')},
      {"a two-byte character across the cut goes whole", std::string(23, 'B') + "\xB3\x5C", std::string(23, 'B')},
      {"a terminated name as stored", "STAR20", "STAR20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    core::ShapeList list;
    ASSERT_EQ(core::parse_special_shp(
                  fixtures::shp_file(500, fixtures::shape_record(fields(c.field), "") + fixtures::end_tag()), list, "x"),
              1);
    EXPECT_EQ(core::special_shape_name(*list.first), c.name);
  }
}

// ---------------------------------------------------------------------------------------------
// File-level records and results

TEST_F(SpecialShapes, FileRecords) {
  const std::string a = fixtures::shape_record(fields("A"), one_line());
  const std::string b = fixtures::shape_record(fields("B"), one_line());
  struct Case {
    const char* caption;
    std::string records;
    int result;
    std::vector<std::string> names;
    int beeps;
  };
  const std::vector<Case> cases = {
      {"record 11 with any count is accepted", a + fixtures::count_record(9) + b + fixtures::end_tag(), 1, {"A", "B"}, 0},
      {"record 50 layer entries are read past",
       a + ShpBytes().u8(50).i32(0).i16(2).zeros(28).str() + b + fixtures::end_tag(), 1, {"A", "B"}, 0},
      {"an unknown record beeps and is skipped by its length",
       a + ShpBytes().u8(77).i32(3).raw("xyz").str() + b + fixtures::end_tag(), 1, {"A", "B"}, 1},
      {"record 10 ends quietly with result 2", a + ShpBytes().u8(10).str() + b, 2, {"A"}, 0},
      {"record 12 ends quietly", a + ShpBytes().u8(12).str(), 2, {"A"}, 0},
      {"record 20 ends quietly", a + ShpBytes().u8(20).str(), 2, {"A"}, 0},
      {"record 21 ends quietly", ShpBytes().u8(21).str() + a, 2, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // ui_ persists across the loop, so beeps are cleared per case to count only this case's beep.
    ui_.beeps.clear();
    core::ShapeList list;
    EXPECT_EQ(core::parse_special_shp(fixtures::shp_file(500, c.records), list, "x"), c.result);
    EXPECT_EQ(list_names(list), c.names);
    EXPECT_EQ(static_cast<int>(ui_.beeps.size()), c.beeps);
    EXPECT_TRUE(ui_.boxes.empty());
  }
}

// Every malformed file makes read_special_shp return 0. It leaves the existing library exactly as
// it was and shows one box holding the file path followed by the format message.
TEST_F(SpecialShapes, BadFilesChangeNothing) {
  const std::string good = fixtures::shape_record(fields("NEW"), one_line());
  const std::string body = fixtures::shape_body(fields("CUT"), one_line());
  struct Case {
    const char* caption;
    std::string file;
  };
  // "\x1e" is byte 30, the tag that opens a shape record. body.substr(4) drops the body's own
  // length field so a hand-written length can replace it.
  const std::vector<Case> cases = {
      {"empty file", ""},
      {"first byte not 0", ShpBytes().u8(1).i16(500).u8(0).str()},
      {"marker only", ShpBytes().u8(0).str()},
      {"no end tag", fixtures::shp_file(500, good)},
      {"shape cut inside its header", fixtures::shp_file(500, good + "\x1e" + body.substr(0, 40))},
      {"shape cut before its end record", fixtures::shp_file(500, good + "\x1e" + body.substr(0, body.size() - 1))},
      {"shape length negative",
       fixtures::shp_file(500, good + ShpBytes().u8(30).i32(-5).str() + body.substr(4) + fixtures::end_tag())},
      {"shape length past the end",
       fixtures::shp_file(500, good + ShpBytes().u8(30).i32(100000).str() + body.substr(4) + fixtures::end_tag())},
      {"layer table with a negative count",
       fixtures::shp_file(500, good + ShpBytes().u8(50).i32(0).i16(-1).str() + fixtures::end_tag())},
      {"layer table larger than the file",
       fixtures::shp_file(500, good + ShpBytes().u8(50).i32(0).i16(3000).zeros(14).str() + fixtures::end_tag())},
      {"unknown record with a negative length",
       fixtures::shp_file(500, good + ShpBytes().u8(77).i32(-5).str() + fixtures::end_tag())},
      {"unknown record longer than the file",
       fixtures::shp_file(500, good + ShpBytes().u8(77).i32(50).zeros(10).str() + fixtures::end_tag())},
      {"record 11 cut short", fixtures::shp_file(500, good + ShpBytes().u8(11).i32(2).u8(1).str())},
      {"contour box cut short",
       fixtures::shp_file(500, ShpBytes().u8(30).i32(162).str() + fixtures::shape_body(fields("X"), "").substr(4, 148) +
                                   ShpBytes().u8(40).u8(3).u8(0).i16(1).u8(0).f64(1).str())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // The state reset clears the library, so OLD is added afresh before each bad file is put in
    // place.
    plat::reset_all_state();
    core::set_home_folder(home_);
    ui_.boxes.clear();
    add_shape_to(core::special_shapes(), "OLD");
    put("special.shp", c.file);
    EXPECT_EQ(core::read_special_shp(), 0);
    EXPECT_EQ(list_names(core::special_shapes()), std::vector<std::string>{"OLD"});
    EXPECT_EQ(box_texts(), std::vector<std::string>{core::special_shp_path() + " 檔案格式錯誤"});
  }
}

// An element tag a shape cannot hold stops the read with -1. Shapes before it stay, and the bad
// shape keeps what was read so far. The shape after it is never read, and the box names the bad
// group.
TEST_F(SpecialShapes, UnknownElementTagEndsTheFile) {
  ShpBytes elements;
  fixtures::line(fixtures::group(elements, 0), 0, 0, 1, 0).u8(41);
  elements.u8(55).f64(1).f64(1);  // a point: shapes cannot hold one
  const std::string file = fixtures::shp_file(
      500, fixtures::shape_record(fields("A"), one_line()) + ShpBytes().u8(30).str() +
               fixtures::shape_body(fields("BAD"), elements.str()) + fixtures::shape_record(fields("C"), one_line()) +
               fixtures::end_tag());
  put("special.shp", file);
  EXPECT_EQ(core::read_special_shp(), -1);
  // The shapes before and the bad one with what was read so far stay; nothing after it is read.
  EXPECT_EQ(list_names(core::special_shapes()), (std::vector<std::string>{"A", "BAD"}));
  // Indexes are 1-based, as LookUps shows, so 2 is BAD. Only the line read before the bad tag is
  // in it.
  EXPECT_EQ(outline(*core::special_shape_at(2)), std::vector<std::string>{"line 0,0 1,0"});
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Special group BAD"});
}

TEST_F(SpecialShapes, MissingFile) {
  add_shape_to(core::special_shapes(), "OLD");
  // A missing file returns 0 with a not-found box and leaves the library untouched.
  EXPECT_EQ(core::read_special_shp(), 0);
  EXPECT_EQ(box_texts(), std::vector<std::string>{"檔案不存在"});
  EXPECT_EQ(list_names(core::special_shapes()), std::vector<std::string>{"OLD"});
}

TEST_F(SpecialShapes, ReadingAppendsAndRestoresTheDrawingAttributes) {
  core::ElementAttributes& a = core::element_attributes();
  a.layer = 3;
  a.colour = plat::rgb(1, 2, 3);
  a.colour_by_layer = 0;
  add_shape_to(core::special_shapes(), "OLD");
  put("special.shp", fixtures::sample_special_shp());
  // Reading appends after OLD instead of replacing it. The drawing attributes set above are
  // checked afterwards to be restored to layer 3, rgb(1,2,3) and colour_by_layer 0.
  EXPECT_EQ(core::read_special_shp(), 1);
  EXPECT_EQ(list_names(core::special_shapes()), (std::vector<std::string>{"OLD", "STAR20", "KEY12", "VENT8"}));
  EXPECT_EQ(a.layer, 3);
  EXPECT_EQ(a.colour, plat::rgb(1, 2, 3));
  EXPECT_EQ(a.colour_by_layer, 0);
  EXPECT_TRUE(ui_.boxes.empty());
}

// ---------------------------------------------------------------------------------------------
// Round trips and the save

TEST_F(SpecialShapes, SampleLibraryRoundTripsByteForByte) {
  std::string sample;
  ASSERT_TRUE(plat::read_file(std::string(SUITE_DATA) + "/special.shp", sample));
  // The stored sample must equal its generator, so a drift between the two fails here before the
  // round trip does.
  EXPECT_EQ(sample, fixtures::sample_special_shp()) << "data/special.shp differs from its generator";
  put("special.shp", sample);
  ASSERT_EQ(core::read_special_shp(), 1);
  const core::ShapeHead* key = core::find_special_shape("KEY12");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(outline(*key), std::vector<std::string>{"closed contour from -6,-9 box -6,6,-9,9 [line -6,-9 6,-9; line "
                                                    "6,-9 6,3; arc3 6,3 -6,3 @0,3; line -6,3 -6,-9]"});
  ASSERT_EQ(core::write_special_shp(), 1);
  // Writing back the parsed sample must reproduce it byte for byte.
  EXPECT_EQ(get("special.shp"), sample);
}

// The foreign file gets a shape word of 5 and a second word of 3, plus a zero-length line on layer
// 9. Its contour sits on layer 9, and one member start is off the chain. Reading and writing yield
// word 1 and second word 0 with the line gone. The contour moves to layer 0, and its middle member
// starts at 2,0.
TEST_F(SpecialShapes, ForeignFileComesBackNormalised) {
  ShapeFields in = fields("F", 5);
  in.second = 3;
  ShpBytes e;
  fixtures::line(fixtures::group(e, 0, 2, 9), 0, 0, 0, 0).u8(41);   // zero length, on layer 9
  fixtures::contour_group(e, 3, 0, 2, 0, 2, 2, 9);
  fixtures::line(e, 0, 0, 2, 0);
  fixtures::line(e, 8, 8, 2, 2);  // stored start off the chain
  fixtures::line(e, 2, 2, 0, 0);
  fixtures::end_group(e);
  core::ShapeList list;
  ASSERT_EQ(core::parse_special_shp(fixtures::shp_file(500, fixtures::shape_record(in, e.str()) + fixtures::end_tag()),
                                    list, "x"),
            1);
  ShapeFields out = fields("F", 1);
  ShpBytes w;
  fixtures::contour_group(w, 3, 0, 2, 0, 2, 2, 0);
  fixtures::line(w, 0, 0, 2, 0);
  fixtures::line(w, 2, 0, 2, 2);
  fixtures::line(w, 2, 2, 0, 0);
  fixtures::end_group(w);
  EXPECT_EQ(core::special_shp_bytes(list), fixtures::shp_file(500, fixtures::shape_record(out, w.str()) +
                                                                       fixtures::count_record(1) + fixtures::end_tag()));
}

TEST_F(SpecialShapes, BuiltShapesSurviveSaveAndLoad) {
  core::ShapeHead* s = add_shape_to(core::special_shapes(), "BUILT", 4);
  core::element_attributes().colour_by_layer = 0;
  // The colour is set before the elements are added, and the reloaded contour reports index 12.
  // That shows elements take the current attributes and the colour survives the file.
  core::element_attributes().colour = core::color_index_to_rgb(12);
  core::ElementNode* k = core::add_contour_element(s->outline, 0, 0, 1);
  auto* d = k->as<core::ContourData>();
  core::add_contour_line(d->members, 4, 0);
  // A clockwise arc reads back as arc2, so the arc's direction survives the file.
  core::add_contour_arc(d->members, 0, 0, 2, 0, core::kElemArcCw);
  d->xmin = 0, d->xmax = 4, d->ymin = -2, d->ymax = 2;
  core::add_circle_element(s->outline, 2, 0, 0.5);
  ASSERT_EQ(core::write_special_shp(), 1);

  // The library is freed first. Otherwise reading would append a second BUILT and the look-up
  // could return the built shape instead of the reloaded one.
  core::free_shape_list(core::special_shapes());
  ASSERT_EQ(core::read_special_shp(), 1);
  const core::ShapeHead* back = core::find_special_shape("BUILT");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->width, 4);
  EXPECT_EQ(back->shape_word, 1);
  EXPECT_EQ(outline(*back), (std::vector<std::string>{
                                "closed contour from 0,0 box 0,4,-2,2 [line 0,0 4,0; arc2 4,0 0,0 @2,0]",
                                "circle 2,0 r0.5"}));
  EXPECT_EQ(core::rgb_to_color_index(back->outline.head->colour), 12);
}

TEST_F(SpecialShapes, FailedSaveReportsAndKeepsTheLibrary) {
  add_shape_to(core::special_shapes(), "KEEP");
  // With a folder where the file should be, writing must fail with -1 and a cannot-write box. It
  // must also leave the folder, its contents and the in-memory library untouched.
  fs::create_directory(home_ + "/special.shp");  // a folder where the file should be
  put("special.shp/inside", "x");
  ui_.boxes.clear();
  EXPECT_EQ(core::write_special_shp(), -1);
  EXPECT_EQ(box_texts(), std::vector<std::string>{core::special_shp_path() + " 檔案無法寫入"});
  EXPECT_TRUE(fs::is_directory(home_ + "/special.shp"));
  EXPECT_TRUE(fs::exists(home_ + "/special.shp/inside"));
  EXPECT_EQ(list_names(core::special_shapes()), std::vector<std::string>{"KEEP"});
}

TEST_F(SpecialShapes, SaveReplacesTheWholeFile) {
  put("special.shp", fixtures::sample_special_shp());
  add_shape_to(core::special_shapes(), "ONLY");
  ASSERT_EQ(core::write_special_shp(), 1);
  // No temporary file is left beside it.
  int files = 0;
  for (const auto& e : fs::directory_iterator(home_)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);
  core::ShapeList list;
  // The sample's shapes were never read in, so the saved file holds only ONLY and nothing of the
  // file it replaced.
  EXPECT_EQ(core::parse_special_shp(get("special.shp"), list, "x"), 1);
  EXPECT_EQ(list_names(list), std::vector<std::string>{"ONLY"});
}

// ---------------------------------------------------------------------------------------------
// Look-ups, merging, the name limit, shapes in use and the collected names

TEST_F(SpecialShapes, LookUps) {
  // Positions count from 1. Out-of-range positions, including 0 and negatives, give null.
  core::ShapeList list;
  add_shape_to(list, "STAR20", 1);
  add_shape_to(list, "KEY12", 2);
  add_shape_to(list, "KEY12", 3);  // a duplicate name: the first one is found
  struct Case {
    const char* caption;
    int n;
    const char* name;  // expected at n, nullptr for none
  };
  const std::vector<Case> at = {
      {"0 is none", 0, nullptr}, {"first", 1, "STAR20"}, {"last", 3, "KEY12"}, {"count + 1 is none", 4, nullptr},
      {"negative is none", -1, nullptr}};
  for (const Case& c : at) {
    SCOPED_TRACE(c.caption);
    const core::ShapeHead* s = core::special_shape_at(list, c.n);
    if (!c.name) {
      EXPECT_EQ(s, nullptr);
    } else {
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(core::special_shape_name(*s), c.name);
    }
  }
  struct Find {
    const char* caption;
    const char* name;
    double width;  // 0: not found
  };
  // Name look-up is exact and case-sensitive and does not match a prefix. With duplicates, the
  // first shape wins, as its width of 2 shows.
  const std::vector<Find> finds = {
      {"exact name", "STAR20", 1}, {"first of two equal names", "KEY12", 2}, {"other letter case", "star20", 0},
      {"a prefix is no match", "KEY1", 0}, {"empty name", "", 0}};
  for (const Find& f : finds) {
    SCOPED_TRACE(f.caption);
    const core::ShapeHead* s = core::find_special_shape(list, f.name);
    EXPECT_EQ(s ? s->width : 0.0, f.width);
  }
}

TEST_F(SpecialShapes, MergeReplacesByNameAndKeepsTheRest) {
  core::ShapeList lib, stored;
  add_shape_to(lib, "A", 1);
  add_shape_to(lib, "B", 1);
  add_shape_to(lib, "C", 1);
  add_shape_to(stored, "B", 2);
  add_shape_to(stored, "D", 2);
  // Both stored shapes move across, and 2 is returned. B replaces the library's B at its place,
  // and D is appended at the end. The stored list is left empty.
  EXPECT_EQ(core::merge_special_shapes(lib, stored), 2);
  EXPECT_EQ(list_names(lib), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(core::find_special_shape(lib, "B")->width, 2);
  EXPECT_EQ(core::find_special_shape(lib, "A")->width, 1);
  EXPECT_EQ(list_names(stored), std::vector<std::string>{});
}

TEST_F(SpecialShapes, NameLongerThanATypeTextIsRefused) {
  struct Case {
    const char* caption;
    std::string name;
    int result;
  };
  // A 15-character name passes. Anything longer is refused with one box that quotes the name.
  const std::vector<Case> cases = {
      {"15 characters fit", std::string(15, 'N'), 1},
      {"16 characters are refused", std::string(16, 'N'), 0},
      {"24 characters are refused", std::string(24, 'N'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    ui_.boxes.clear();
    EXPECT_EQ(core::check_special_shape_name(c.name), c.result);
    ASSERT_EQ(ui_.boxes.size(), c.result ? 0u : 1u);
    if (!c.result) {
      EXPECT_NE(ui_.boxes[0].text.find(c.name), std::string::npos);
    }
  }
}

// The type text is what the turret tests match against shape names. The tool record is handed to
// the turret list.
core::ToolRecord* add_tool_to(core::ToolList& turret, const std::string& name, const std::string& type) {
  core::ToolRecord* t = core::new_tool_record();
  core::set_tool_name(*t, name);
  core::set_tool_type_text(*t, type);
  core::append_tool(turret, t);
  return t;
}

TEST_F(SpecialShapes, ShapesNamedByTheTurret) {
  ASSERT_EQ(core::create_tool_lists(), 1);
  core::ToolList& turret = *core::turret_list();
  add_shape_to(core::special_shapes(), "STAR20");
  add_shape_to(core::special_shapes(), "KEY12");
  add_shape_to(core::special_shapes(), "UNUSED");
  add_tool_to(turret, "1", "RO");
  add_tool_to(turret, "2", "KEY12");
  add_tool_to(turret, "3", "MISSING");
  add_tool_to(turret, "4", "STAR20");
  add_tool_to(turret, "5", "KEY12");

  // Of the turret's tool types, only KEY12 and STAR20 name shapes in the library. KEY12 appears
  // twice but is collected once, and RO, MISSING and UNUSED are left out.
  EXPECT_EQ(core::collect_used_special_shapes(), 2);
  EXPECT_EQ(core::collected_shape_names(), (std::vector<std::string>{"KEY12", "STAR20"}));
  EXPECT_EQ(core::is_collected_shape_name("STAR20"), 1);
  EXPECT_EQ(core::is_collected_shape_name("star20"), 0);

  core::ByteWriter out;
  // Each collected shape is written as tag 30 followed by its record. Reading two records back
  // must use up every byte.
  core::write_used_special_shapes(out);
  core::ShapeByteReader in(out.bytes());
  core::ShapeList back;
  for (int i = 0; i < 2; ++i) {
    std::uint8_t tag = 0;
    ASSERT_TRUE(in.read_u8(tag));
    EXPECT_EQ(tag, 30);
    EXPECT_EQ(core::read_special_shape(in, 500, back), 1);
  }
  EXPECT_EQ(in.left(), 0u);
  EXPECT_EQ(list_names(back), (std::vector<std::string>{"KEY12", "STAR20"}));

  core::free_used_special_shape_names();
  // After this, collected_shape_names is empty.
  EXPECT_TRUE(core::collected_shape_names().empty());

  struct Use {
    const char* name;
    int in_use;
  };
  // Shape names are checked after the collected names were freed. MISSING counts as in use though
  // no library shape has that name, while RO, also a turret type, does not. UNUSED is in the
  // library but on no tool.
  for (const Use& u : std::vector<Use>{{"KEY12", 1}, {"UNUSED", 0}, {"RO", 0}, {"MISSING", 1}}) {
    SCOPED_TRACE(u.name);
    EXPECT_EQ(core::special_shape_in_use(u.name), u.in_use);
  }
}

}  // namespace
