// The sheet program's GRP drawing reader: one table of files by version and record, the material
// and tool blocks, the preview flag, the extents and the loader's move to 0, 0.
#include "sheets/drawing/grp_drawing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/geometry/line_types.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/grp_samples.h"
#include "tests/fixtures/grp_writer.h"
#include "tests/fixtures/sheet_drawings.h"
#include "tests/support/temp_dir.h"

namespace {

using fixtures::GrpWriter;

std::string fmt(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}
// Joins a point as "x,y" with no space, so (10, 0) becomes "10,0", the form every expected entity
// string uses.
std::string grp_pt(double x, double y) { return fmt(x) + "," + fmt(y); }

// One line per entity: its kind letter and its points.
std::vector<std::string> dump_grp(const sheets::PartDrawing& d) {
  // Walks the singly linked list from first through next, so the lines come out in list order; an
  // entity of a kind none of the branches matches adds no line at all.
  std::vector<std::string> out;
  for (const sheets::DrawingEntity* e = d.first; e; e = e->next) {
    if (const auto* l = e->as<core::LineData>()) {
      out.push_back("L " + grp_pt(l->x1, l->y1) + " " + grp_pt(l->x2, l->y2));
    } else if (const auto* a = e->as<core::ArcData>()) {
      // The arc's line carries the entity's type number before its start, end and centre; the
      // cases expect arc records 52 and 53 to come out as A2 and A3.
      out.push_back("A" + std::to_string(e->type) + " " + grp_pt(a->sx, a->sy) + " " + grp_pt(a->ex, a->ey) + " " +
                    grp_pt(a->cx, a->cy));
    } else if (const auto* c = e->as<core::CircleData>()) {
      out.push_back("C " + grp_pt(c->cx, c->cy) + " " + fmt(c->r));
    } else if (const auto* p = e->as<core::PointData>()) {
      out.push_back("P " + grp_pt(p->x, p->y));
    } else if (const auto* b = e->as<core::BezierData>()) {
      // Only the two end points p0 and p3 are shown, so the cases do not compare a curve's control
      // points.
      out.push_back("B " + grp_pt(b->p0[0], b->p0[1]) + " " + grp_pt(b->p3[0], b->p3[1]));
    } else if (const auto* t = e->as<sheets::TextRecord>()) {
      // The text goes in through data(), so it stops at the first zero byte; the long-text test
      // depends on the reader leaving one inside the field.
      out.push_back("T " + std::string(t->text.data()) + " " + grp_pt(t->x, t->y) + " h" + fmt(t->height));
    } else if (const auto* k = e->as<sheets::GrpRecordBlock>()) {
      // The four box values are shown as two points, box(0),box(1) then box(2),box(3), in the
      // order the kept records were written.
      out.push_back("K " + grp_pt(k->box(0), k->box(1)) + " " + grp_pt(k->box(2), k->box(3)));
    }
  }
  return out;
}

// Every text built here sits at (5, 6) with height 3 and a measured size of 12 by 3 in Arial; the
// "T AB 5,6 h3" strings and the measured-size checks rest on these values.
fixtures::GrpTextFields text(int kind, const std::string& s, std::vector<fixtures::GrpItem> items = {}) {
  fixtures::GrpTextFields t;
  t.kind = kind;
  t.text = s;
  t.x = 5;
  t.y = 6;
  t.height = 3;
  t.measured_width = 12;
  t.measured_height = 3;
  t.face = "Arial";
  t.items = std::move(items);
  return t;
}

class GrpDrawingTest : public ::testing::Test {
 protected:
  // Each test starts from reset global state, because the reader writes layers, tools and line
  // types into process-wide tables; the preview test expects the main line type table to hold one
  // entry after this pair of calls.
  void SetUp() override {
    plat::reset_all_state();
    core::init_line_types();
  }
  // Resetting again on the way out keeps one test's tables from reaching a later suite.
  void TearDown() override { plat::reset_all_state(); }

  // These strings must be declared before fields_, since members are built in declaration order
  // and fields_ is built from them; the tests read the results back from these strings.
  std::string material_, blank_, thickness_, offset_, clamps_;
  sheets::MaterialFields fields_{material_, blank_, thickness_, offset_, clamps_};
  // The scripted UI records any message box in boxes, which lets the tests check that damaged
  // files are handled without a prompt.
  plat::ScopedScriptedUi ui_;
};

// version goes to the GrpWriter constructor, body writes everything after the header, and result
// and entities are the expected return value and dump.
struct GrpFileCase {
  const char* caption;
  int version;
  std::function<void(GrpWriter&)> body;  // after the header
  int result;
  std::vector<std::string> entities;
};

TEST_F(GrpDrawingTest, FilesByVersionAndRecord) {
  // A '3' item with four numbers dumps as a line, "L 1,1 2,2"; a 'G' item with eight numbers dumps
  // as a curve from its first pair to its last, "B 0,0 3,0".
  const fixtures::GrpItem stroke{'3', {1, 1, 2, 2}};
  const fixtures::GrpItem curve{'G', {0, 0, 1, 1, 2, 1, 3, 0}};
  const GrpFileCase cases[] = {
      {"version 160: short section header, lines, arcs, circle, point", 160,
       [](GrpWriter& w) {
         // arc takes the record number, then start, end and centre: arc(52, 10, 0, 0, 10, 0, 0) is
         // expected as "A2 10,0 0,10 0,0".
         w.begin_section().line(0, 0, 10, 0).arc(52, 10, 0, 0, 10, 0, 0).arc(53, 0, 10, 10, 0, 0, 0);
         w.circle(5, 5, 2).point_record(7, 8).end_section().end();
       },
       1, {"L 0,0 10,0", "A2 10,0 0,10 0,0", "A3 0,10 10,0 0,0", "C 5,5 2", "P 7,8"}},
      {"version 166: records 11, 12 and 30 at file level are passed by their sizes", 166,
       [](GrpWriter& w) {
         // Records 11, 12 (36 bytes) and 30 come before any section; if any of their sizes were
         // misjudged, the line after them would not read back as "L 1,2 3,4".
         w.record11().blob(12, std::string(36, 'x')).blob(30, "part");
         w.begin_section().line(1, 2, 3, 4).end_section().end();
       },
       1, {"L 1,2 3,4"}},
      {"version 299: 57 and 58 skipped by their old sizes", 299,
       [](GrpWriter& w) {
         // At version 299 an empty old text and an empty dimension must both be skipped, so the
         // line after them is the only entity.
         w.begin_section().old_text({}).dimension({}).line(0, 0, 1, 1).end_section().end();
       },
       1, {"L 0,0 1,1"}},
      {"version 300: record 57 gives only its strokes; a dimension adds nothing", 300,
       [&](GrpWriter& w) {
         // The dimension holds a line and a text with a stroke, yet the expected dump holds only
         // the old text's stroke and the point.
         fixtures::GrpWriter::Dimension d;
         d.lines = {{0, 0, 5, 0}};
         d.with_text = true;
         d.text.items = {stroke};
         w.begin_section().old_text(text(2, "old", {stroke})).dimension(d).point_record(1, 1).end_section().end();
       },
       1, {"L 1,1 2,2", "P 1,1"}},
      {"a dimension is passed by its sizes, its coordinates unread", 360,
       [](GrpWriter& w) {
         fixtures::GrpWriter::Dimension d;
         // The 1e300 end would appear in the dump, and in any extents, if the coordinates were
         // read; only the line after the dimension is expected.
         d.lines = {{0, 0, 1e300, 0}};
         w.begin_section().dimension(d).line(0, 0, 3, 0).end_section().end();
       },
       1, {"L 0,0 3,0"}},
      {"version 352: lines carry a leading byte; 115-117 and 59, 67 add nothing", 352,
       [](GrpWriter& w) {
         // The line written under tag 115, the arc under 116, the triangle and record 67 must all
         // drop out, leaving only the two plain lines.
         w.begin_section().line(0, 0, 4, 0).line(9, 9, 9, 9, 115).arc(116, 1, 0, 0, 1, 0, 0);
         w.triangle(1, {0, 0, 1, 0, 0, 1}).record67().line(0, 4, 4, 4).end_section().end();
       },
       1, {"L 0,0 4,0", "L 0,4 4,4"}},
      {"version 354: tool hits and patterns with long names and tails are passed", 354,
       [](GrpWriter& w) {
         // A hit and a pattern with the long name "RECT" and a tail block must be skipped exactly,
         // or the circle after them would be lost.
         fixtures::GrpHit h;
         h.name = "RECT";
         h.tail_block = "abc";
         fixtures::GrpPattern p;
         p.name = "RECT";
         w.begin_section().tool_hit(h).hit_pattern(p).circle(0, 0, 1).end_section().end();
       },
       1, {"C 0,0 1"}},
      {"record 70 of kind 2: the text, then its line and curve items", 360,
       [&](GrpWriter& w) { w.begin_section().text(text(2, "AB", {stroke, curve})).end_section().end(); },
       1, {"T AB 5,6 h3", "L 1,1 2,2", "B 0,0 3,0"}},
      {"record 70 of kind 1: no text, its items still", 360,
       [&](GrpWriter& w) { w.begin_section().text(text(1, "AB", {stroke, curve})).end_section().end(); },
       1, {"L 1,1 2,2", "B 0,0 3,0"}},
      {"records 72 and 73 kept as type 8 with their boxes", 360,
       [](GrpWriter& w) {
         // Each kept record comes out as a K entry in file order, negative box values included,
         // ahead of the line.
         w.begin_section().kept_record(72, 1, {1, 2, 3, 4}).kept_record(73, 2, {-5, -6, 7, 8});
         w.line(0, 0, 1, 0).end_section().end();
       },
       1, {"K 1,2 3,4", "K -5,-6 7,8", "L 0,0 1,0"}},
      {"two sections give one list", 360,
       [](GrpWriter& w) {
         // The entities of both sections join one list in file order.
         w.begin_section().line(0, 0, 1, 0).end_section();
         w.begin_section().line(0, 1, 1, 1).end_section().end();
       },
       1, {"L 0,0 1,0", "L 0,1 1,1"}},
      {"an unknown entity tag is skipped by its length", 360,
       [](GrpWriter& w) { w.begin_section().blob(206, "12345").line(0, 0, 2, 0).end_section().end(); },
       1, {"L 0,0 2,0"}},
      {"an unknown tag whose length runs past the end stops silently, keeping what was read", 360,
       [](GrpWriter& w) { w.begin_section().line(0, 0, 2, 0).u8(206).i32(1000).zeros(3); },
       1, {"L 0,0 2,0"}},
      {"a line cut short ends the reading, the ones before stay", 360,
       [](GrpWriter& w) { w.begin_section().line(0, 0, 2, 0).line(5, 5, 6, 6).cut(10); },
       1, {"L 0,0 2,0"}},
      {"an end tag inside the section ends the pass; the file goes on", 360,
       [](GrpWriter& w) {
         // A zero tag inside a section ends that section's pass, but the next section is still
         // read, so the point follows the line.
         w.begin_section().line(0, 0, 2, 0).u8(0);
         w.begin_section().point_record(3, 3).end_section().end();
       },
       1, {"L 0,0 2,0", "P 3,3"}},
      {"a file without its end tag keeps what it holds", 360,
       [](GrpWriter& w) { w.begin_section().circle(1, 1, 1).end_section(); },
       1, {"C 1,1 1"}},
  };
  // Global state is reset for each case, so layers or tools read in one case cannot change the
  // next; each case also reads into a fresh drawing.
  for (const GrpFileCase& c : cases) {
    plat::reset_all_state();
    core::init_line_types();
    GrpWriter w(c.version);
    c.body(w);
    sheets::PartDrawing d;
    EXPECT_EQ(sheets::read_grp_drawing_bytes(d, w.bytes()), c.result) << c.caption;
    EXPECT_EQ(dump_grp(d), c.entities) << c.caption;
  }
  // Checked once, after every case, that none of the damaged inputs raised a message box.
  EXPECT_TRUE(ui_.boxes.empty());
}

// Patterns are passed by their sizes: a damaged record after a pattern of many hits stops the
// reading there, with the plate before it kept as any damaged record keeps what came before.
TEST_F(GrpDrawingTest, PatternBeforeADamagedRecordStopsTheReading) {
  sheets::PartDrawing d;
  // The fixture's pattern holds 98000 hits; the reader still returns 1 and keeps the six-line
  // outline that came before the damaged record.
  EXPECT_EQ(sheets::read_grp_drawing_bytes(d, fixtures::pattern_before_damage(98000)), 1);
  EXPECT_EQ(dump_grp(d), (std::vector<std::string>{"L 0,0 160,0", "L 160,0 160,40", "L 160,40 60,40",
                                                   "L 60,40 60,120", "L 60,120 0,120", "L 0,120 0,0"}));
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(GrpDrawingTest, NoDrawingWithoutTheLeadingZero) {
  sheets::PartDrawing d;
  // An empty buffer and a four-byte buffer whose first byte is not zero both give 0.
  EXPECT_EQ(sheets::read_grp_drawing_bytes(d, ""), 0);
  EXPECT_EQ(sheets::read_grp_drawing_bytes(d, std::string("\x01\x68\x01\x00", 4)), 0);
  // A single zero byte is accepted as a drawing with no entities.
  EXPECT_EQ(sheets::read_grp_drawing_bytes(d, std::string(1, '\0')), 1);  // a zero and nothing more
  EXPECT_EQ(d.first, nullptr);
  // A path that cannot be opened gives 0 as well.
  EXPECT_EQ(sheets::read_grp_drawing(d, "/nonexistent/a.grp"), 0);
}

TEST_F(GrpDrawingTest, TextFieldsAlwaysEndInTheirFields) {
  // The 80-character text and face test the terminators the reader writes, since the writer puts
  // no zero byte after a full field.
  fixtures::GrpTextFields t = text(2, std::string(80, 'A'));
  t.face = std::string(80, 'F');  // fills its field, no terminator in the file
  t.x = 5.123;                    // both words of the point's first double hold bits
  GrpWriter w(360);
  w.begin_section().text(t).end_section().end();
  sheets::PartDrawing d;
  sheets::read_grp_drawing_bytes(d, w.bytes());
  ASSERT_TRUE(d.first);
  const auto* r = d.first->as<sheets::TextRecord>();
  ASSERT_TRUE(r);
  // The text runs on into the bytes of the record's first two doubles, ended at offset 159.
  EXPECT_EQ(std::string(r->text.data()), std::string(80, 'A'));
  // The text array holds at least 96 bytes, and the reader leaves its last byte at zero.
  EXPECT_EQ(r->text[95], '\0');
  EXPECT_EQ(r->face[79], '\0');
  // The face's 80th byte is replaced by the terminator, which leaves 79 characters.
  EXPECT_EQ(std::string(r->face.data()), std::string(79, 'F'));
  EXPECT_EQ(r->measured_width, 12);
  EXPECT_EQ(r->measured_height, 3);
  EXPECT_EQ(r->x, 5.123);
  EXPECT_EQ(r->cad, 0) << "a GRP text is drawn as one, never as a CAD drawing's";
}

TEST_F(GrpDrawingTest, GroupRecordsSetTheReaderState) {
  GrpWriter w(360);
  // The first layer entry carries 0x40 and is expected to read as flag 1; the second carries 0 and
  // reads as flag 0.
  w.layer_table({{0x40, 1, 12, "CUT"}, {0, 2, 10, "BEND"}});
  w.line_type_table({{0, "Solid", "", {}, 1}, {1, "Dash", "", {4, -2}, 6}, {2, "Dot", "", {1, -1}, 2}});
  w.begin_section();
  w.group(0, {}, 1, 0x8000, 0).line(0, 0, 1, 0);       // layer 1's colour and line type
  w.group(4, {}, 0, 9, 1).line(0, 1, 1, 1);            // palette 9, its own line type
  w.group(4, {}, 7, 0x8000, 7).line(0, 2, 1, 2);       // layer and line type beyond the tables: 0
  w.end_section().end();
  sheets::PartDrawing d;
  // The background is set to white before reading, because the expected entity colours depend on
  // it.
  sheets::drawing_state().background = 0xFFFFFF;
  ASSERT_EQ(sheets::read_grp_drawing_bytes(d, w.bytes()), 1);
  const sheets::LayerTable& layers = sheets::drawing_state().sheet_layers;
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0].flag, 1);
  EXPECT_EQ(layers[1].flag, 0);
  EXPECT_EQ(layers[0].colour, 0x0000FFu);  // palette 12, red
  EXPECT_EQ(layers[1].line_type, 2);
  EXPECT_STREQ(layers[1].name.data(), "BEND");
  // All three line types of the file land in the main table.
  EXPECT_EQ(core::line_type_tables().main.size(), 3u);

  const sheets::DrawingEntity* e = d.first;
  ASSERT_TRUE(e && e->next && e->next->next);
  // The first group takes the layer, colour and line type of layer 1 from the table just read.
  EXPECT_EQ(e->layer, 1);
  EXPECT_EQ(e->colour, layers[1].colour);
  EXPECT_EQ(e->line_type, 2);
  e = e->next;
  EXPECT_EQ(e->layer, 0);
  EXPECT_EQ(e->colour, 0xFF0000u);  // palette 9, no fix-up
  EXPECT_EQ(e->line_type, 1);
  e = e->next;
  // Layer 7 and line type 7 lie beyond the two tables, so both fall back to 0, and the colour
  // comes from layer 0.
  EXPECT_EQ(e->layer, 0);
  EXPECT_EQ(e->line_type, 0);
  EXPECT_EQ(e->colour, layers[0].colour);
}

TEST_F(GrpDrawingTest, OldGroupRecordGivesBlackAndSolid) {
  sheets::DrawingState& s = sheets::drawing_state();
  // Non-zero values are set first, so the zeros expected below show the old group record resets
  // them rather than keeping them.
  s.current_colour = 0x123456;
  s.current_line_type = 3;
  s.current_layer = 2;
  GrpWriter w(299);
  w.begin_section().group().line(0, 0, 1, 0).end_section().end();
  sheets::PartDrawing d;
  sheets::read_grp_drawing_bytes(d, w.bytes());
  ASSERT_TRUE(d.first);
  EXPECT_EQ(d.first->colour, 0u);
  EXPECT_EQ(d.first->line_type, 0);
  EXPECT_EQ(d.first->layer, 0);
}

TEST_F(GrpDrawingTest, MaterialAndToolBlocks) {
  GrpWriter w(360);
  // The blank comes out as "8'x4'": 2424 / 303 = 8 and 1212 / 303 = 4; thickness 2 is written
  // "2.0mm", and only the first four of the six clamp positions appear.
  w.material({"SPCC", 1212, 2424, 2, 10, 20, {100, 400, 700, 1000, 1300, 1600}});
  w.tools({{"P", "T12", "RECT", 10, 5, 0.5, 90, 0.2, "Y", "M12"}, {"S", "T3", "ROUND", 8, 8, 0, 0, 0.1, "N", ""}});
  w.begin_section().line(0, 0, 1, 1).end_section().end();
  sheets::PartDrawing d;
  // The header strings are filled only because &fields_ is passed in.
  ASSERT_EQ(sheets::read_grp_drawing_bytes(d, w.bytes(), &fields_), 1);
  EXPECT_EQ(material_, "SPCC");
  EXPECT_EQ(blank_, "8'x4'");  // B first, 303 mm a unit
  EXPECT_EQ(thickness_, "2.0mm");
  EXPECT_EQ(offset_, "10 20");
  EXPECT_EQ(clamps_, "100 400 700 1000");
  const sheets::ToolList& tools = sheets::drawing_state().tools;
  // Tools are kept in file order, the first at the head and the last at the tail.
  ASSERT_EQ(tools.count, 2);
  EXPECT_STREQ(tools.head->ty.data(), "P");
  EXPECT_STREQ(tools.head->t_number.data(), "T12");
  EXPECT_STREQ(tools.head->die_shape.data(), "RECT");
  EXPECT_EQ(tools.head->y_size, 5);
  EXPECT_EQ(tools.head->mounting_angle, 90);
  EXPECT_STREQ(tools.head->air_blow.data(), "Y");
  EXPECT_STREQ(tools.head->m_code.data(), "M12");
  EXPECT_STREQ(tools.tail->die_shape.data(), "ROUND");
  EXPECT_EQ(dump_grp(d), std::vector<std::string>{"L 0,0 1,1"});
}

struct BlockCase {
  const char* caption;
  std::function<void(GrpWriter&)> body;
  std::string material;  // "before": the header field is untouched
  int tools;
  std::vector<std::string> entities;
};

TEST_F(GrpDrawingTest, DamagedBlocks) {
  // 78 bytes plus the two-byte character would make 80, over the 79-byte limit, so the name is cut
  // to the 78 M's; the point record after it must still be read.
  const std::string long_name = std::string(78, 'M') + "\xA4\xA4" + std::string(20, 'z');
  const BlockCase cases[] = {
      {"a long name is cut to 79 bytes before a two-byte character; the rest is skipped in step",
       [&](GrpWriter& w) {
         w.material({long_name, 0, 0, 0, 0, 0, {}});
         w.begin_section().point_record(1, 1).end_section().end();
       },
       std::string(78, 'M'), 0, {"P 1,1"}},
      {"a negative name length stops the reading",
       [](GrpWriter& w) {
         fixtures::GrpWriter::Material m{"X", 0, 0, 0, 0, 0, {}};
         // After a negative length, nothing more is read: the material stays "before" and there
         // are no entities, yet the return value is still 1.
         m.name_length = -4;
         w.material(m);
         w.begin_section().point_record(1, 1).end_section().end();
       },
       "before", 0, {}},
      {"a name length beyond the file stops the reading",
       [](GrpWriter& w) {
         fixtures::GrpWriter::Material m{"X", 0, 0, 0, 0, 0, {}};
         // A length of 0x7FFFFFFF runs past the file's end and stops the reading in the same way.
         m.name_length = 0x7FFFFFFF;
         w.material(m);
       },
       "before", 0, {}},
      {"the tool block stops at its first short record, keeping the tools before it",
       [](GrpWriter& w) { w.tools({{"P", "T1", "A"}, {"P", "T2", "B"}}, 5).end(); },
       "before", 2, {}},
      {"only the low 16 bits of the tool count count",
       [](GrpWriter& w) { w.tools({{"P", "T1", "A"}}, 0x10001).end(); },
       "before", 1, {}},
  };
  // Each case starts from reset state, and material_ is preset to "before" so that an untouched
  // header field can be seen.
  for (const BlockCase& c : cases) {
    plat::reset_all_state();
    core::init_line_types();
    material_ = "before";
    GrpWriter w(360);
    c.body(w);
    sheets::PartDrawing d;
    // Every case expects 1, even those where the reading stopped early.
    EXPECT_EQ(sheets::read_grp_drawing_bytes(d, w.bytes(), &fields_), 1) << c.caption;
    EXPECT_EQ(material_, c.material) << c.caption;
    EXPECT_EQ(sheets::drawing_state().tools.count, c.tools) << c.caption;
    EXPECT_EQ(dump_grp(d), c.entities) << c.caption;
  }
}

TEST_F(GrpDrawingTest, PreviewFlagKeepsTheSheetsHeaderToolsAndTables) {
  sheets::DrawingState& s = sheets::drawing_state();
  // The tool, the layer and the material value set here belong to the sheet; with preview on, the
  // reader must leave all three as they are.
  sheets::append_tool_entry(sheets::ToolEntry{});
  s.sheet_layers.resize(1);
  s.preview = true;
  material_ = "sheet";
  GrpWriter w(360);
  w.layer_table({{0, 0, 1, "P"}, {0, 0, 2, "Q"}});
  w.line_type_table({{0, "Solid", "", {}, 1}, {1, "Dash", "", {4, -2}, 6}});
  w.material({"SPCC", 1, 1, 1, 1, 1, {}}).tools({{"P", "T1", "A"}});
  w.begin_section().line(0, 0, 1, 1).end_section().end();
  sheets::PartDrawing d;
  ASSERT_EQ(sheets::read_grp_drawing_bytes(d, w.bytes(), &fields_), 1);
  EXPECT_EQ(material_, "sheet");
  EXPECT_EQ(s.tools.count, 1);
  EXPECT_EQ(s.sheet_layers.size(), 1u);
  // With preview on, the file's layers and line types go to the preview tables instead of the
  // sheet's.
  EXPECT_EQ(s.preview_layers.size(), 2u);
  EXPECT_EQ(core::line_type_tables().main.size(), 1u);
  EXPECT_EQ(core::line_type_tables().preview.size(), 2u);
  EXPECT_EQ(dump_grp(d), std::vector<std::string>{"L 0,0 1,1"});
}

TEST_F(GrpDrawingTest, Extents) {
  sheets::PartDrawing d;
  sheets::part_drawing_extents(d);
  EXPECT_EQ(d.min_x, 0);
  // An empty drawing gets extents of 0, not a leftover starting value.
  EXPECT_EQ(d.max_x, 0);  // nothing with extents: a drawing of no size, not -1e10
  GrpWriter curves(360);
  // The curve's points reach y = 5, but the expected max_y stays 0, so curves are left out of the
  // extents.
  curves.begin_section().text(text(1, "", {{'G', {0, 0, 1, 5, 2, 5, 3, 0}}})).end_section().end();
  sheets::read_grp_drawing_bytes(d, curves.bytes());
  sheets::part_drawing_extents(d);
  EXPECT_EQ(d.max_y, 0) << "curves do not count";

  sheets::PartDrawing e;
  GrpWriter w(360);
  // The minimum comes from the kept record's box (-30, -40), and the maximum from the circle: 50 +
  // 5 = 55 both ways.
  w.begin_section().line(-1, 0, 2, 0).arc(53, 10, 0, -10, 0, 0, 0).circle(50, 50, 5);
  w.text(text(2, "AB")).kept_record(72, 1, {-30, -40, 0, 0}).end_section().end();
  sheets::read_grp_drawing_bytes(e, w.bytes());
  sheets::part_drawing_extents(e);
  EXPECT_EQ(e.min_x, -30);
  EXPECT_EQ(e.min_y, -40);
  EXPECT_EQ(e.max_x, 55);
  EXPECT_EQ(e.max_y, 55);
}

struct MoveCase {
  const char* caption;
  double x, y;
  double min_x, min_y;  // after the move
  double line_x;        // the line's start after the move
};

TEST_F(GrpDrawingTest, MoveToOriginBeyondAHundredthOfAMillimetre) {
  const MoveCase cases[] = {
      {"(0.005, -0.009) stays", 0.005, -0.009, 0.005, -0.009, 0.005},
      {"(0.02, 0) moves by -0.02", 0.02, 0, 0, 0, 0},
      {"(5, -3) moves", 5, -3, 0, 0, 0},
  };
  for (const MoveCase& c : cases) {
    sheets::PartDrawing d;
    GrpWriter w(360);
    w.begin_section().line(c.x, c.y, c.x + 10, c.y + 4).end_section().end();
    sheets::read_grp_drawing_bytes(d, w.bytes());
    sheets::part_drawing_extents(d);
    sheets::move_drawing_to_origin(d);
    EXPECT_EQ(d.min_x, c.min_x) << c.caption;
    EXPECT_EQ(d.min_y, c.min_y) << c.caption;
    ASSERT_TRUE(d.first);
    EXPECT_EQ(d.first->as<core::LineData>()->x1, c.line_x) << c.caption;
    // Only the position changes in a move; the line's width of 10 is kept.
    EXPECT_NEAR(d.max_x - d.min_x, 10, 1e-12) << c.caption;
  }
}

TEST_F(GrpDrawingTest, LoaderChoosesByExtensionIgnoringCase) {
  test_support::TempDir dir;
  ASSERT_TRUE(dir.create("grp_loader"));
  GrpWriter w(360);
  w.material({"SPCC", 1, 1, 1, 1, 1, {}});
  w.begin_section().line(3, 4, 13, 4).end_section().end();
  // The names use upper, mixed and lower case, so the loader has to compare extensions without
  // regard to case.
  for (const char* name : {"a.GRP", "b.Gpv", "c.grp"}) ASSERT_TRUE(fixtures::write_file(dir.path() + "/" + name, w.bytes()));
  ASSERT_TRUE(fixtures::write_file(dir.path() + "/d.txt", w.bytes()));
  for (const char* name : {"a.GRP", "b.Gpv", "c.grp"}) {
    sheets::PartDrawing d;
    // material_ is cleared before each load, so each file has to fill it again.
    material_.clear();
    EXPECT_EQ(sheets::load_part_drawing(d, dir.path() + "/" + name, &fields_), 1) << name;
    ASSERT_TRUE(d.first) << name;
    // The line from (3, 4) to (13, 4) is moved to start at 0, which gives max_x = 10.
    EXPECT_EQ(d.first->as<core::LineData>()->x1, 0) << name;  // moved to 0, 0
    EXPECT_EQ(d.max_x, 10) << name;
    EXPECT_EQ(material_, "SPCC") << name;
  }
  sheets::PartDrawing d;
  // The fields pointer can be left out; this load only fills d so that the next call has entities
  // to drop.
  sheets::load_part_drawing(d, dir.path() + "/c.grp");
  ASSERT_TRUE(d.first);
  // An unknown extension returns 1 and empties a drawing that held entities.
  EXPECT_EQ(sheets::load_part_drawing(d, dir.path() + "/d.txt"), 1);
  EXPECT_EQ(d.first, nullptr) << "another extension leaves the drawing empty";
  // A missing file also returns 1 and leaves the drawing empty, with extents of 0.
  EXPECT_EQ(sheets::load_part_drawing(d, dir.path() + "/missing.grp"), 1);
  EXPECT_EQ(d.first, nullptr);
  EXPECT_EQ(d.max_x, 0);
}

}  // namespace

namespace {

TEST_F(GrpDrawingTest, SampleSheetDrawingsAreTheGeneratorsAndLoad) {
  const std::string data = SUITE_DATA;
  const std::string grp = test_support::read_bytes(data + "/drawings/P100.grp");
  const std::string gpv = test_support::read_bytes(data + "/samples/P100.gpv");
  // The sample files on disk must match the fixture generators byte for byte, so the checked-in
  // samples and the generators cannot drift apart.
  EXPECT_EQ(grp, fixtures::sample_p100_grp());
  EXPECT_EQ(gpv, fixtures::sample_p100_gpv());
  sheets::PartDrawing d;
  ASSERT_EQ(sheets::load_part_drawing(d, data + "/drawings/P100.grp", &fields_), 1);
  EXPECT_EQ(material_, "SPCC");
  EXPECT_EQ(blank_, "8'x4'");
  EXPECT_EQ(thickness_, "1.6mm");
  EXPECT_EQ(sheets::drawing_state().tools.count, 3);
  EXPECT_EQ(d.max_x, 120);
  EXPECT_EQ(d.max_y, 80);
  // The expected count is written as the sum 9 + 5 + 1 + 1 entities.
  EXPECT_EQ(dump_grp(d).size(), 9u + 5u + 1u + 1u);
  sheets::PartDrawing nc;
  sheets::load_part_drawing(nc, data + "/samples/P100.gpv");
  // The .gpv sample loads through the same loader and is expected to give 9 + 5 + 8 entities with
  // the same width of 120.
  EXPECT_EQ(dump_grp(nc).size(), 9u + 5u + 8u);
  EXPECT_EQ(nc.max_x, 120);
}

}  // namespace
