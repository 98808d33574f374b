// The nesting program's GRP part reader: the sample parts, each version threshold, parts of a
// multi-part drawing, the preview mode, the tables, and bad drawings of every kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "core/geometry/colours.h"

#include "core/geometry/line_types.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "platform/ui.h"
#include "tests/fixtures/grp_samples.h"
#include "tests/fixtures/nest_part_samples.h"
#include "tests/nesting/engine/part_geometry_fixture.h"

namespace {

using fixtures::GrpWriter;
using namespace nest_test;

// A contour counts when the kind field of its flags equals kind; the comparison adds 0 or 1.
int count_contours(const nest::PartRecord& p, int kind) {
  int n = 0;
  for (const nest::ContourNode* c = p.contour_head; c; c = c->next) n += nest::field_10_12(c->flags) == kind;
  return n;
}

// Counts by the outer bit alone, whatever the contour's kind.
int count_outers(const nest::PartRecord& p) {
  int n = 0;
  for (const nest::ContourNode* c = p.contour_head; c; c = c->next) n += (c->flags & nest::kContourOuter) != 0;
  return n;
}

class GrpPartReaderTest : public GeometryTest {
 protected:
  void SetUp() override {
    GeometryTest::SetUp();
    // Set after the base SetUp so that the base defaults are overridden for every test here.
    set_gap(2);
  }
  // A kind-0 part read from the bytes.
  int read(const std::string& bytes, nest::PartRecord& part) {
    part.rotate = 1;
    // The result is 1 on success and 0 on failure. "part.grp" is the name the expected message
    // boxes quote.
    return nest::read_grp_part_bytes(part, bytes, "part.grp");
  }
  // Gathers the message boxes the reader raises; the tests expect none on success or exactly one
  // on failure.
  plat::ScopedScriptedUi ui_;
};

// The first case's area is the 200×100 plate, 20000, less two round holes of π·100 each and a
// 30×30 square of 900. Its 4 closed contours are the outline and its 3 holes, with one outer. Only
// the cases with round edges get a loose tolerance of 3. axis_flag is 1 only for the 45° bar.
TEST_F(GrpPartReaderTest, SampleParts) {
  struct Case {
    const char* caption;
    std::string bytes;
    int closed, open, outers;
    double area, area_tolerance;
    int axis_flag;
  };
  const double pi = std::numbers::pi;
  const std::vector<Case> cases = {
      {"plate drawn counter-clockwise with two round holes and a square one", fixtures::part_rect_holes(), 4, 0, 1,
       20000 - 2 * pi * 100 - 900, 3, 0},
      {"L-shape", fixtures::part_l_shape(), 1, 0, 1, 6400, 1e-6, 0},
      {"long bar at 45 degrees", fixtures::part_long_diagonal(), 1, 0, 1, 12500, 1e-6, 1},
      {"arcs both ways and a slot", fixtures::part_arcs_slot(), 2, 0, 1,
       6000 - 4 * (100 - 25 * pi) - 32 * pi - (480 + 36 * pi), 3, 0},
      {"outline and a text of strokes and curves", fixtures::part_text_bezier(), 1, 1, 1, 2400, 1e-6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    nest::PartRecord part;
    ASSERT_EQ(read(c.bytes, part), 1);
    EXPECT_TRUE(part.flags & nest::kPartGeometryLoaded);
    EXPECT_TRUE(part.flags & nest::kPartEnvelopeBuilt);
    EXPECT_EQ(count_contours(part, nest::kContourClosed), c.closed);
    EXPECT_EQ(count_contours(part, nest::kContourOpen), c.open);
    EXPECT_EQ(count_outers(part), c.outers);
    EXPECT_NEAR(part.area, c.area, c.area_tolerance);
    EXPECT_EQ(part.axis_flag, c.axis_flag);
    EXPECT_GT(part.envelope_area, part.area);
    EXPECT_TRUE(ui_.boxes.empty());
  }
}

TEST_F(GrpPartReaderTest, TextStrokesAndCurvesMakeAnOpenContour) {
  nest::PartRecord part;
  ASSERT_EQ(read(fixtures::part_text_bezier(), part), 1);
  // The text contour is read last, so it is the tail.
  const nest::ContourNode* text = part.contour_tail;
  ASSERT_EQ(text->entities.count, 4);
  std::vector<int> types;
  for (const nest::EntityNode* e = text->entities.head; e; e = e->next) types.push_back(e->type);
  EXPECT_EQ(types, (std::vector<int>{nest::kEntityText, nest::kEntityLine, nest::kEntityLine, nest::kEntityBezier}));
  EXPECT_EQ(text->entities.tail->as<core::BezierData>()->p3[0], 35);
}

TEST_F(GrpPartReaderTest, EveryVersionThreshold) {
  // Each version threshold is tested together with the version next to it.
  for (int v : {165, 166, 299, 300, 351, 352, 353, 354, 359, 360}) {
    SCOPED_TRACE(v);
    nest::PartRecord part;
    ASSERT_EQ(read(fixtures::part_at_version(v), part), 1);
    // The hit before the first group belongs to no contour; the annotations' group keeps the
    // text's stroke from version 300, and is empty before.
    EXPECT_EQ(part.contour_count, v >= 300 ? 2 : 1);
    EXPECT_EQ(part.contour_head->entities.count, 4);
    EXPECT_NEAR(part.area, 1500, 1e-6);
    if (v >= 300) {
      EXPECT_EQ(part.contour_head->layer, 1);
      EXPECT_EQ(part.contour_head->colour, core::color_index_to_rgb(4));  // the layer's colour
      EXPECT_EQ(nest::field_10_12(part.contour_tail->flags), nest::kContourOpen);
    } else {
      // Before 300 there is no layer colour, so the figure colour from the settings applies.
      EXPECT_EQ(part.contour_head->colour, nest::settings().colours[nest::kColourFigure]);
    }
    EXPECT_EQ(nest::part_reader_state().main.layers.size(), 2u);
  }
}

// The part kind and part_number choose one part of the multi-part drawing. Part n has area 100·n²,
// so part 2 is 400. The all-parts read numbers the parts from 1 in file order and stamps each with
// the given file index 7 and the file name.
TEST_F(GrpPartReaderTest, PartsOfAMultiPartDrawing) {
  for (int number : {1, 2, 3}) {
    SCOPED_TRACE(number);
    nest::PartRecord part;
    part.flags = nest::with_field_10_12(0, nest::kPartOfMultiPartFile);
    part.part_number = static_cast<std::uint16_t>(number);
    ASSERT_EQ(read(fixtures::part_multi(), part), 1);
    EXPECT_NEAR(part.area, 100.0 * number * number, 1e-6);
  }
  for (int v : {160, 199, 200}) {
    SCOPED_TRACE(v);
    nest::PartList list;
    ASSERT_EQ(nest::read_grp_all_parts_bytes(list, fixtures::part_multi(v), "multi.grp", 7), 1);
    ASSERT_EQ(list.count, 3);
    int number = 1;
    for (const nest::PartRecord* p = list.head; p; p = p->next, ++number) {
      EXPECT_EQ(p->flags & 0x1C01u, 0x401u);  // loaded, kind 1
      EXPECT_EQ(p->file_index, 7);
      EXPECT_EQ(p->part_number, number);
      EXPECT_EQ(p->name, "multi.grp");
      EXPECT_NEAR(p->area, 100.0 * number * number, 1e-6);
    }
  }
  // A part number beyond the drawing's parts meets the end tag: no part, and the drawing is said to
  // hold nothing to use.
  nest::PartRecord part;
  part.flags = nest::with_field_10_12(0, nest::kPartOfMultiPartFile);
  part.part_number = 4;
  EXPECT_EQ(read(fixtures::part_multi(), part), 0);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "不能輸入空檔案: part.grp");
}

// In preview mode only the bounding box is filled: 200×100, with no area and no envelope. Layers
// go to the preview tables and leave the main tables empty.
TEST_F(GrpPartReaderTest, PreviewFillsThePreviewTablesAndTheBoxOnly) {
  nest::part_reader_state().preview_mode = true;
  nest::PartRecord part;
  ASSERT_EQ(read(fixtures::part_rect_holes(), part), 1);
  EXPECT_EQ(part.width, 200);
  EXPECT_EQ(part.height, 100);
  EXPECT_EQ(part.area, 0);
  EXPECT_FALSE(part.flags & nest::kPartEnvelopeBuilt);
  EXPECT_EQ(nest::part_reader_state().preview.layers.size(), 2u);
  EXPECT_TRUE(nest::part_reader_state().main.layers.empty());
}

// An end tag straight after the entities, with no end of section, still finishes the part with
// area 100 and its envelope.
TEST_F(GrpPartReaderTest, EndTagAmongTheEntitiesFinishesThePart) {
  GrpWriter w(360);
  w.begin_section();
  w.group(3);
  fixtures::polyline(w, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  w.end();
  nest::PartRecord part;
  ASSERT_EQ(read(w.bytes(), part), 1);
  EXPECT_NEAR(part.area, 100, 1e-9);
  EXPECT_TRUE(part.flags & nest::kPartEnvelopeBuilt);

  // The same as the last part of a multi-part drawing: the drawing ends there, properly.
  GrpWriter m(360);
  m.begin_part();
  m.group(3);
  fixtures::polyline(m, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  m.end();
  nest::PartList list;
  EXPECT_EQ(nest::read_grp_all_parts_bytes(list, m.bytes(), "multi.grp", 1), 1);
  EXPECT_EQ(list.count, 1);
  EXPECT_TRUE(ui_.boxes.empty());
}

// The table holds only layer 0, so layer 5 falls back to palette colour 5 and line type 0.
TEST_F(GrpPartReaderTest, LayerOutsideTheTableTakesThePaletteColourOfItsIndex) {
  GrpWriter w(360);
  w.layer_table({{0, 3, 2, "0"}});
  w.begin_section();
  w.group(3, {}, 5, 0x8000, 2);
  fixtures::polyline(w, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  w.end_section().end();
  nest::PartRecord part;
  ASSERT_EQ(read(w.bytes(), part), 1);
  EXPECT_EQ(part.contour_head->colour, core::color_index_to_rgb(5));
  EXPECT_EQ(part.contour_head->line_type, 0);
}

// The drawing with 3 line types is read first. The later 2-type table is skipped whole rather than
// overwriting the first two entries, so T2 survives at index 2.
TEST_F(GrpPartReaderTest, ShorterLineTypeTableIsSkippedWhole) {
  const auto drawing = [](int types) {
    GrpWriter w(360);
    std::vector<GrpWriter::LineType> t;
    for (int i = 0; i < types; ++i) t.push_back({i, "T" + std::to_string(i), "", {1.0, -0.5}, 1.5});
    w.line_type_table(t);
    w.begin_section();
    w.group(3);
    fixtures::polyline(w, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    w.end_section().end();
    return w.bytes();
  };
  nest::PartRecord a, b;
  ASSERT_EQ(read(drawing(3), a), 1);
  ASSERT_EQ(read(drawing(2), b), 1);
  const nest::PartLineTypes& table = nest::part_reader_state().main.line_types;
  ASSERT_EQ(table.records.size(), 3u);
  EXPECT_STREQ(table.records[2].name.data(), "T2");
  // The drawing tables hold the same entries, dashes included.
  const core::LineTypeTable& drawn = core::line_type_tables().main;
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[2].definition.name, "T2");
  EXPECT_EQ(drawn[2].definition.dash_lengths, (std::vector<double>{1.0, -0.5}));
}

// Every case must return 0 and leave no geometry, no contours and exactly one box. wrong_file_box
// chooses which of the two texts is expected.
TEST_F(GrpPartReaderTest, BadDrawingsFailWithoutALoadedPart) {
  const auto square = [](GrpWriter& w) -> GrpWriter& {
    w.begin_section();
    w.group(3);
    fixtures::polyline(w, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    return w;
  };
  struct Case {
    const char* caption;
    std::string bytes;
    bool wrong_file_box;
  };
  std::vector<Case> cases;
  cases.push_back({"empty file", "", true});
  cases.push_back({"first byte not 0", std::string("\x01\x68\x01", 3), true});
  {
    GrpWriter w(360);
    square(w).end_section().end();
    // Cutting the last 20 bytes ends the file inside the final line record.
    cases.push_back({"cut inside a line record", w.bytes().substr(0, w.size() - 20), true});
  }
  {
    GrpWriter w(360);
    w.layer_table({{0, 0, 7, "0"}});
    cases.push_back({"ends after a record without the end tag", w.bytes(), true});
  }
  {
    GrpWriter w(360);
    w.u8(77).i32(-5);
    cases.push_back({"negative record length", w.bytes(), true});
  }
  {
    GrpWriter w(360);
    // The record claims 1000 bytes, but only 10 follow.
    w.u8(77).i32(1000).zeros(10);
    cases.push_back({"record length beyond the file", w.bytes(), true});
  }
  {
    GrpWriter w(360);
    // The length 131 = 2 + 4 + 33 + 80 + 4 + 8 covers the i16, the i32, both name fields, the dash
    // count of −1 and one f64.
    w.u8(51).i32(2 + 4 + 33 + 80 + 4 + 8).i16(1).i32(1).field("X", 33).field("", 80).i32(-1).f64(0);
    square(w).end_section().end();
    cases.push_back({"negative dash count", w.bytes(), true});
  }
  {
    GrpWriter w(360);
    w.record10();
    square(w).end_section().end();
    cases.push_back({"record 10 before the geometry", w.bytes(), false});
  }
  {
    GrpWriter w(360);
    w.layer_table({{0, 0, 7, "0"}}).end();
    cases.push_back({"end tag before any part", w.bytes(), false});
  }
  {
    GrpWriter w(360);
    w.begin_section();
    w.group(2);
    w.line(0, 0, 10, 0);
    w.end_section().end();
    cases.push_back({"only an open contour", w.bytes(), false});
  }
  cases.push_back({"a pattern of 98,000 hits before a damaged record", fixtures::pattern_before_damage(98000), true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // Cleared per case so the size check counts only this case's boxes.
    ui_.boxes.clear();
    nest::PartRecord part;
    EXPECT_EQ(read(c.bytes, part), 0);
    EXPECT_FALSE(part.flags & nest::kPartGeometryLoaded);
    EXPECT_EQ(part.contour_head, nullptr);
    EXPECT_EQ(part.contour_count, 0);
    // A drawing that reads cleanly but holds nothing to nest says so: it was once dropped silently.
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, c.wrong_file_box ? "錯誤檔案 part.grp" : "不能輸入空檔案: part.grp");
    EXPECT_EQ(ui_.boxes[0].title, "錯誤");
  }
}

// The third part holds only an open contour. The read returns 0 but keeps the two finished parts
// and raises one box naming the file.
TEST_F(GrpPartReaderTest, AllPartsReadKeepsOnlyFinishedParts) {
  GrpWriter w(360);
  for (double size : {10.0, 20.0}) {
    w.begin_part();
    w.group(3);
    fixtures::polyline(w, {{0, 0}, {0, size}, {size, size}, {size, 0}});
    w.group_end();
    w.end_part();
  }
  w.begin_part();
  w.group(2);
  w.line(0, 0, 5, 0);
  w.end_part().end();
  nest::PartList list;
  EXPECT_EQ(nest::read_grp_all_parts_bytes(list, w.bytes(), "three.grp", 1), 0);
  EXPECT_EQ(list.count, 2);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "不能輸入空檔案: three.grp");
}

TEST_F(GrpPartReaderTest, FilesThroughThePlan) {
  // The directory is named after the process id so that parallel runs do not share files.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("nest_parts_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "l_shape.grp").string();
  std::ofstream(path, std::ios::binary) << fixtures::part_l_shape();
  // Returns the part source in use, which is restored before the directory is removed.
  nest::PartSource* const previous = nest::install_grp_part_source();

  nest::PartRecord templ;
  templ.name = path;
  templ.quantity = 5;
  // A quantity of 5 still gives one plan entry at the head, with the L-shape's area of 6400.
  ASSERT_EQ(nest::insert_part(nullptr, templ), 1);
  EXPECT_NEAR(nest::plan().head->area, 6400, 1e-6);

  templ.name = (dir / "missing.grp").string();
  EXPECT_EQ(nest::insert_part(nullptr, templ), 0);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "無法打開檔案 " + templ.name);

  nest::set_part_source(previous);
  std::filesystem::remove_all(dir);
}

}  // namespace
