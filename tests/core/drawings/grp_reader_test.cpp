// GRP reader: each record kind at each version threshold, groups and contours, and each kind of
// bad file, with files written field by field by GrpWriter.
#include "core/drawings/grp_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/geometry/drawing_model.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/core/drawings/element_dump.h"
#include "tests/core/drawings/read_cases.h"
#include "tests/fixtures/grp_samples.h"
#include "tests/fixtures/grp_writer.h"

namespace {

using fixtures::GrpHit;
using fixtures::GrpPattern;
using fixtures::GrpTextFields;
using fixtures::GrpWriter;
using Records = std::function<void(GrpWriter&)>;

using testread::kBadFormat;
using testread::kCannotRead;

// Returns the raw bytes of a whole file. The GrpWriter constructor writes the marker and the
// version, and the callback appends everything after them. No end tag is added here, so cases that
// need the end tag call end() themselves, and the "no end tag" case depends on this.
std::string file(int version, const Records& records) {
  GrpWriter w(version);
  records(w);
  return w.bytes();
}

// A file of one geometry section holding the given records, then the end tag.
std::string section(int version, const Records& entities) {
  // Always closes the section with record 31 and then the end tag. Cases that need a section left
  // open or cut short build their bytes with file() instead.
  return file(version, [&](GrpWriter& w) {
    w.begin_section();
    entities(w);
    w.end_section().end();
  });
}

// Each line starts where the one before it ended, and the last one returns to (0,0). Inside a
// group they therefore chain into a closed contour with the box x 0..10, y 0..10.
void triangle_lines(GrpWriter& w) {
  w.line(0, 0, 10, 0).line(10, 0, 0, 10).line(0, 10, 0, 0);
}

// Shape 1 draws a circle of half the width, so width 4 at (10,20) dumps as radius 2 with the box
// 8..12 by 18..22. This is the common hit suffix built below.
GrpHit round_hit(const char* name = "") {
  GrpHit h;
  h.shape = 1;
  h.name = name;
  h.x = 10;
  h.y = 20;
  h.width = h.height = 4;
  return h;
}

// A kind 2 (line) pattern: step 5 at angle 0, with `steps` steps. Its hits count the base point as
// well, so steps = 2 dumps as "hits 3".
GrpPattern line_pattern(double steps) {
  GrpPattern p;
  p.shape = 1;
  p.name = "P";
  p.tool = {4, 4, 0, 0};
  p.kind = 2;
  p.x = 1;
  p.y = 2;
  p.params = {5, 0, steps};
  return p;
}

using testread::ReadCase;

// Each case holds a caption, the file bytes, the expected result of read_grp_bytes, the expected
// dump lines of the part drawing, and the expected message kinds.
void run(const std::vector<ReadCase>& cases) { testread::run_read_cases(cases, core::read_grp_bytes); }

// The result is 1 when the file holds no geometry section and 2 once a section has been read. The
// other cases check the version thresholds at which a record changes its size.
TEST(GrpReader, FileLevelRecordsByVersion) {
  run({
      {"marker, version and the end tag: no geometry, result 1", GrpWriter(360).end().bytes(), 1, {}, {}},
      {"version 165: records 10, 11, 20, 21 and 22 in their short forms",
       file(165,
            [](GrpWriter& w) {
              // At version 165 these records use their short forms, and record 22 carries a 16-bit
              // length. Parsing one with the long layout would misalign the section that follows.
              w.record10().record11().record20().record21().sized_record(22, "abc");
              w.begin_section().line(0, 0, 10, 0).end_section().end();
            }),
       2, {"L 0,0 10,0"}, {}},
      {"version 166: the same records in their long forms",
       file(166,
            [](GrpWriter& w) {
              w.record10().record11().record20().record21().sized_record(22, "abc");
              // Records 80 to 82 appear only in the long-form file, next to record 22 in its long
              // form.
              w.sized_record(80, "").sized_record(81, "x").sized_record(82, "yz");
              w.begin_section().line(0, 0, 10, 0).end_section().end();
            }),
       2, {"L 0,0 10,0"}, {}},
      {"records 12, 13, 30 and others are skipped by their int32 length",
       file(360,
            [](GrpWriter& w) {
              // Tag 200 with an empty body checks that an unknown tag whose length is zero is
              // skipped without consuming the next record.
              w.blob(12, std::string(36, 'a')).blob(13, "b").blob(30, "part").blob(200, "");
              w.begin_section().circle(1, 2, 3).end_section().end();
            }),
       2, {"C 1,2 r3"}, {}},
      {"version 359: layer records of 14 bytes",
       file(359,
            [](GrpWriter& w) {
              // The same two entries appear in the version 360 case. Only the entry size differs,
              // 14 against 16 bytes, so a wrong size would shift the circle record out of place.
              w.layer_table({{0, 1, 7, "0"}, {0, 0, 2, "CUT"}});
              w.begin_section().circle(1, 2, 3).end_section().end();
            }),
       2, {"C 1,2 r3"}, {}},
      {"version 360: layer records of 16 bytes",
       file(360,
            [](GrpWriter& w) {
              w.layer_table({{0, 1, 7, "0"}, {0, 0, 2, "CUT"}});
              w.begin_section().circle(1, 2, 3).end_section().end();
            }),
       2, {"C 1,2 r3"}, {}},
      {"the line-type table is skipped by its length",
       file(360,
            [](GrpWriter& w) {
              // The second entry has an empty description and no dashes, so zero-length parts are
              // skipped too.
              w.line_type_table({{1, "DASH", "dashed", {5, -2}, 7}, {2, "CONT", "", {}, 0}});
              w.begin_section().circle(1, 2, 3).end_section().end();
            }),
       2, {"C 1,2 r3"}, {}},
      {"version 160: a geometry header of 34 bytes",
       section(160, [](GrpWriter& w) { w.circle(1, 2, 3); }), 2, {"C 1,2 r3"}, {}},
      {"version 161: a geometry header of 50 bytes",
       section(161, [](GrpWriter& w) { w.circle(1, 2, 3); }), 2, {"C 1,2 r3"}, {}},
      {"nothing after the geometry section is read",
       file(360,
            [](GrpWriter& w) {
              // The 0xEE byte and the -5 after the end tag would be a bad record if read. The
              // result 2 shows that reading stops at the end tag.
              w.begin_section().point_record(1, 2).end_section().end();
              w.u8(0xEE).i32(-5);
            }),
       2, {"P 1,2"}, {}},
  });
}

// Before version 300, record 40 opens a group and record 41 closes it. The reader decides only at
// record 41 whether the members chain into a contour, and takes the box from the members' own
// extents.
TEST(GrpReader, GroupsBeforeVersion300BecomeContoursAfterTheFact) {
  run({
      {"three lines closing a triangle in a group: one closed contour of three members",
       section(250,
               [](GrpWriter& w) {
                 // The three triangle lines end where they began, so they become one closed
                 // contour starting at (0,0).
                 w.group();
                 triangle_lines(w);
                 w.group_end();
               }),
       2, {"K closed 0,0 [L 0,0 10,0 L 10,0 0,10 L 0,10 0,0] box 0,10 0,10"}, {}},
      {"the same lines without a group stay lines", section(250, triangle_lines), 2,
       {"L 0,0 10,0", "L 10,0 0,10", "L 0,10 0,0"}, {}},
      {"a group holding a record 115 keeps its lines separate",
       section(250,
               [](GrpWriter& w) {
                 // Tag 115 is a line record of another kind. Its presence in the group stops the
                 // chaining, so all three lines stay plain even though they close.
                 w.group().line(0, 0, 10, 0).line(10, 0, 0, 10, 115).line(0, 10, 0, 0).group_end();
               }),
       2, {"L 0,0 10,0", "L 10,0 0,10", "L 0,10 0,0"}, {}},
      {"an arc 116 marks the group the same way",
       section(250,
               [](GrpWriter& w) {
                 // The arc record 116 has the same effect as line record 115: the group keeps its
                 // line and arc as they are.
                 w.group().line(10, 0, 0, 0).arc(116, 0, 0, 10, 0, 5, 0).group_end();
               }),
       2, {"L 10,0 0,0", "A2 0,0 10,0 c5,0"}, {}},
      {"a chain that does not come back is an open contour",
       section(250,
               [](GrpWriter& w) {
                 // The A3 arc from (10,0) to (10,10) about (10,5) reaches x = 15. The box is
                 // therefore x 0..15 rather than 0..10, so arc extents count, not only the end
                 // points.
                 w.group().line(0, 0, 10, 0).arc(53, 10, 0, 10, 10, 10, 5).group_end();
               }),
       2, {"K open 0,0 [L 0,0 10,0 A3 10,0 10,10 c10,5] box 0,15 0,10"}, {}},
      {"ends that agree to a tenth of a micrometre close the contour",
       section(250,
               [](GrpWriter& w) {
                 // The last end is 4e-8 from the start, within the closing tolerance, so the
                 // contour is closed. The dump prints the end rounded to 0,0.
                 w.group().line(0, 0, 10, 0).line(10, 0, 10, 10).line(10, 10, 0.00000004, 0).group_end();
               }),
       2, {"K closed 0,0 [L 0,0 10,0 L 10,0 10,10 L 10,10 0,0] box 0,10 0,10"}, {}},
      {"ends two tenths of a micrometre apart leave it open",
       section(250,
               [](GrpWriter& w) {
                 // 0.0002 lies outside the tolerance, so the chain stays open, and the dump keeps
                 // the exact end.
                 w.group().line(0, 0, 10, 0).line(10, 0, 10, 10).line(10, 10, 0.0002, 0).group_end();
               }),
       2, {"K open 0,0 [L 0,0 10,0 L 10,0 10,10 L 10,10 0.0002,0] box 0,10 0,10"}, {}},
      {"a zero-length line is dropped and does not count toward the group",
       section(250, [](GrpWriter& w) { w.group().line(0, 0, 10, 0).line(10, 0, 10, 0).group_end(); }), 2,
       {"L 0,0 10,0"}, {}},
      {"an arc whose start is its end is dropped",
       section(250, [](GrpWriter& w) { w.arc(52, 3, 0, 3, 0, 0, 0).point_record(1, 1); }), 2, {"P 1,1"}, {}},
      {"a circle inside the group stays a plain element after the contour",
       section(250,
               [](GrpWriter& w) {
                 // The circle breaks neither the chain nor the group. The two lines still close,
                 // and the circle is listed after the contour. The flat box (y 0..0) comes from
                 // the two horizontal lines.
                 w.group().line(0, 0, 10, 0).circle(5, 5, 1).line(10, 0, 0, 0).group_end();
               }),
       2, {"K closed 0,0 [L 0,0 10,0 L 10,0 0,0] box 0,10 0,0", "C 5,5 r1"}, {}},
      {"a second record 41 does not regroup what the first one closed",
       section(250,
               [](GrpWriter& w) {
                 w.group();
                 triangle_lines(w);
                 // The second group_end has no record 40 of its own. The two lines after it stay
                 // plain although they would close on themselves.
                 w.group_end().line(20, 0, 30, 0).line(30, 0, 20, 0).group_end();
               }),
       2,
       {"K closed 0,0 [L 0,0 10,0 L 10,0 0,10 L 0,10 0,0] box 0,10 0,10", "L 20,0 30,0", "L 30,0 20,0"},
       {}},
      {"records 57 and 58 are skipped whole before version 300",
       section(299, [](GrpWriter& w) { w.old_text({}).dimension({}).line(1, 2, 3, 4); }), 2,
       {"L 1,2 3,4"}, {}},
  });
}

// From version 300, record 40 carries a group kind and a box. Kind 3 is a closed contour, kind 2
// an open one, and kind 0 a plain group. The contour box is the one in the record, not the
// members' extents.
TEST(GrpReader, ContourGroupsFromVersion300) {
  run({
      {"a closed contour group takes its box from record 40 and chains its members",
       section(300,
               [](GrpWriter& w) {
                 // Each member's start is replaced by the end of the member before it: (99,99)
                 // dumps as 10,0 and (7,7) as 10,10. Only the first start and each end are taken
                 // from the file. The box -1..11 comes from record 40.
                 w.group(3, {-1, 11, -1, 11}).line(0, 0, 10, 0).line(99, 99, 10, 10).line(7, 7, 0, 0);
                 w.group_end();
               }),
       2, {"K closed 0,0 [L 0,0 10,0 L 10,0 10,10 L 10,10 0,0] box -1,11 -1,11"}, {}},
      {"kind 2 is an open contour with arcs as members",
       section(320,
               [](GrpWriter& w) {
                 // The arc keeps its own start, centre and end, and the contour's box comes from
                 // record 40 (y -5..5), not from the arc.
                 w.group(2, {0, 20, -5, 5}).line(0, 0, 10, 0).arc(52, 10, 0, 20, 0, 15, 0).group_end();
               }),
       2, {"K open 0,0 [L 0,0 10,0 A2 10,0 20,0 c15,0] box 0,20 -5,5"}, {}},
      {"a plain group keeps its lines",
       section(320, [](GrpWriter& w) { w.group(0).line(0, 0, 10, 0).line(10, 0, 0, 0).group_end(); }), 2,
       {"L 0,0 10,0", "L 10,0 0,0"}, {}},
      {"lines after record 41 are plain, not members of the finished contour",
       section(320,
               [](GrpWriter& w) {
                 w.group(3, {0, 10, 0, 10}).line(0, 0, 10, 0).line(10, 0, 0, 0).group_end();
                 // This line follows record 41, so it is a plain element appended after the
                 // contour.
                 w.line(50, 50, 60, 60);
               }),
       2, {"K closed 0,0 [L 0,0 10,0 L 10,0 0,0] box 0,10 0,10", "L 50,50 60,60"}, {}},
      {"a contour group still open at record 31 gets its box all the same",
       section(320, [](GrpWriter& w) { w.group(3, {0, 10, 0, 5}).line(0, 0, 10, 0).line(10, 0, 0, 5); }), 2,
       {"K closed 0,0 [L 0,0 10,0 L 10,0 0,5] box 0,10 0,5"}, {}},
      {"a new record 40 finishes a contour group left without its record 41",
       section(320,
               [](GrpWriter& w) {
                 // The second record 40 closes the kind 2 contour with its single line. Its own
                 // kind 0 group leaves the next line plain.
                 w.group(2, {0, 10, -1, 1}).line(0, 0, 10, 0).group(0).line(0, 5, 10, 5).group_end();
               }),
       2, {"K open 0,0 [L 0,0 10,0] box 0,10 -1,1", "L 0,5 10,5"}, {}},
      {"a zero-length first line does not start the contour",
       section(320,
               [](GrpWriter& w) {
                 // The zero-length line at (4,4) is dropped before the chain starts, so the
                 // contour begins at (0,0) and not at (4,4).
                 w.group(3, {0, 10, 0, 10}).line(4, 4, 4, 4).line(0, 0, 10, 0).line(10, 0, 0, 0).group_end();
               }),
       2, {"K closed 0,0 [L 0,0 10,0 L 10,0 0,0] box 0,10 0,10"}, {}},
      {"a hit inside a contour group does not move the contour's pen",
       section(360,
               [](GrpWriter& w) {
                 // A square hit at (50,0) of width 2, whose outline spans 49..51 in each
                 // direction.
                 GrpHit sq;
                 sq.shape = 2;
                 sq.x = 50;
                 sq.width = 2;
                 // The line after the hit dumps as starting at 10,0, the end of the first line,
                 // and not at the hit position. The hit is listed after the contour.
                 w.group(3, {0, 10, 0, 10}).line(0, 0, 10, 0).tool_hit(sq).line(7, 7, 0, 0).group_end();
               }),
       2,
       {"K closed 0,0 [L 0,0 10,0 L 10,0 0,0] box 0,10 0,10",
        "H 2 \"\" 50,0 box 49,-1 51,1 [K closed 49,-1 [L 49,-1 51,-1 L 51,-1 51,1 L 51,1 49,1 L 49,1 49,-1] "
        "box 49,51 -1,1]"},
       {}},
  });
}

// Each case writes one entity record at a version where its layout changes, then a point record.
// The point dumps correctly only if the record before it was consumed to its last byte.
TEST(GrpReader, EntityRecordsByVersion) {
  GrpTextFields old_text;
  old_text.kind = 1;
  old_text.text = "AB";
  // A '3' item carries four coordinates, one stroke from (0,0) to (1,1). An 'X' item carries none
  // and adds nothing to the dump.
  old_text.items = {{'3', {0, 0, 1, 1}}, {'X', {}}};
  GrpTextFields text = old_text;
  text.kind = 0;
  // The 'G' item's eight values are four points. The dump shows it as a curve from (0,0) to (3,0),
  // its first and last points.
  text.items = {{'3', {0, 0, 1, 1}}, {'G', {0, 0, 1, 1, 2, 1, 3, 0}}, {'Z', {}}};
  GrpWriter::Dimension dim;
  dim.kind = 2;
  // The dump lists these two lines as l0,-10>160,-10 and l0,0>0,-12, in the order written.
  dim.lines = {{0, -10, 160, -10}, {0, 0, 0, -12}};
  dim.arcs = {{5, 0, 0, 5, 0, 0}};
  dim.arrows = {{0, -10, 4, -9, 4, -11}};
  dim.with_text = true;
  dim.text.text = "160";
  dim.text.items = {{'3', {78, -8, 78, -4}}, {'X', {}}};
  // The name fills all five bytes of the name field used before version 354.
  GrpHit v351 = round_hit("ABCDE");
  GrpHit v353 = round_hit("ABCDE");
  // The tail byte and tail block are written only at the versions where the writer's hit record
  // has a tail. They do not change the dump.
  v353.tail_byte = 7;
  v353.tail_block = "tail";
  // A 15-character name plus its terminator fills the 16-byte field of version 354.
  GrpHit v354 = round_hit("LONGNAME-15CHAR");
  v354.tail_block = "x";
  GrpPattern p353 = line_pattern(2);
  p353.tail_block = "abc";
  // The position, box and circle outline of round_hit, shared by every hit case below.
  const std::string hit = " 10,20 box 8,18 12,22 [C 10,20 r2]";
  run({
      {"version 351: lines without the leading byte",
       section(351, [](GrpWriter& w) { w.line(1, 2, 3, 4); }), 2, {"L 1,2 3,4"}, {}},
      {"version 352: lines with the leading byte", section(352, [](GrpWriter& w) { w.line(1, 2, 3, 4); }),
       2, {"L 1,2 3,4"}, {}},
      {"circle, point, arcs and record 67",
       section(360,
               [](GrpWriter& w) {
                 // record67 adds no element: the dump goes straight from P 4,5 to the first arc.
                 // Arc tag 52 dumps as A2 and tag 53 as A3.
                 w.circle(1, 2, 3).point_record(4, 5).record67().arc(52, 0, 1, 1, 0, 0, 0);
                 w.arc(53, 1, 0, 0, 1, 0, 0);
               }),
       2, {"C 1,2 r3", "P 4,5", "A2 0,1 1,0 c0,0", "A3 1,0 0,1 c0,0"}, {}},
      {"a triangle keeps the low byte of its kind",
       section(360, [](GrpWriter& w) { w.triangle(0x0102, {0, 0, 4, 0, 0, 3}); }), 2, {"V 2 0,0 4,0 0,3"},
       {}},
      {"record 57 from version 300: '3' items are strokes, other kinds carry nothing",
       section(300, [&](GrpWriter& w) { w.old_text(old_text).point_record(1, 1); }), 2,
       {"T 1 \"AB\" [L 0,0 1,1]", "P 1,1"}, {}},
      {"record 70: '3' items are lines, 'G' items curves",
       section(360, [&](GrpWriter& w) { w.text(text).point_record(1, 1); }), 2,
       {"T 0 \"AB\" [L 0,0 1,1 B 0,0 3,0]", "P 1,1"}, {}},
      {"a dimension with lines, an arc, an arrowhead and a text",
       section(300, [&](GrpWriter& w) { w.dimension(dim).point_record(1, 1); }), 2,
       {"D 2 l0,-10>160,-10 l0,0>0,-12 a3:0,5 v0,-10 t\"160\"[L 78,-8 78,-4]", "P 1,1"}, {}},
      {"version 351: an 89-byte hit, a 5-byte name filling its field, no tail",
       section(351, [&](GrpWriter& w) { w.tool_hit(v351).point_record(1, 1); }), 2,
       {"H 1 \"ABCDE\"" + hit, "P 1,1"}, {}},
      {"version 352: the hit's tail begins",
       section(352, [&](GrpWriter& w) { w.tool_hit(v353).point_record(1, 1); }), 2,
       {"H 1 \"ABCDE\"" + hit, "P 1,1"}, {}},
      {"version 353: an 89-byte hit followed by a byte, a length and a block",
       section(353, [&](GrpWriter& w) { w.tool_hit(v353).point_record(1, 1); }), 2,
       {"H 1 \"ABCDE\"" + hit, "P 1,1"}, {}},
      {"version 354: a 100-byte hit with a 16-byte name and the tail",
       section(354, [&](GrpWriter& w) { w.tool_hit(v354).point_record(1, 1); }), 2,
       {"H 1 \"LONGNAME-15CHAR\"" + hit, "P 1,1"}, {}},
      {"version 351: a 173-byte pattern without tail",
       section(351, [&](GrpWriter& w) { w.hit_pattern(line_pattern(2)).point_record(1, 1); }), 2,
       {"W 2 \"P\" 1,2 hits 3", "P 1,1"}, {}},
      {"version 353: a 173-byte pattern with its tail",
       section(353, [&](GrpWriter& w) { w.hit_pattern(p353).point_record(1, 1); }), 2,
       {"W 2 \"P\" 1,2 hits 3", "P 1,1"}, {}},
      {"version 354: a 184-byte pattern with its tail",
       section(354, [&](GrpWriter& w) { w.hit_pattern(p353).point_record(1, 1); }), 2,
       {"W 2 \"P\" 1,2 hits 3", "P 1,1"}, {}},
      {"record 35 ends the section quietly; what came before stays",
       file(360, [](GrpWriter& w) { w.begin_section().point_record(1, 1).abort_section().end(); }), 2,
       {"P 1,1"}, {}},
      {"a tag outside the table: a format error, what came before stays",
       file(360, [](GrpWriter& w) { w.begin_section().point_record(1, 1).u8(72).zeros(128).end(); }), 2,
       {"P 1,1"}, {kBadFormat}},
  });
}

// In every case here the result is 0 and the drawing stays empty. kCannotRead marks input that ran
// out, and kBadFormat marks values the reader refuses.
TEST(GrpReader, BadFilesLeaveTheDrawingAsItWas) {
  GrpHit no_terminator = round_hit("SIXTEEN-CHARS-AB");
  // With raw_name, all 16 name bytes are written with no terminator, so the special-shape name
  // never ends inside its field.
  no_terminator.raw_name = true;
  GrpHit negative_tail = round_hit();
  // The tail is one byte, a 4-byte length and this 4-byte block. The two tail cases below take off
  // 9 or 8 bytes and rewrite part of them.
  negative_tail.tail_block = "abcd";
  // An empty file and a file holding only the marker fail with kCannotRead. A wrong first byte
  // fails with kBadFormat before any length is read.
  run({
      {"an empty file", "", 0, {}, {kCannotRead}},
      {"a first byte other than 0", std::string("\x01\x68\x01\x00", 4), 0, {}, {kBadFormat}},
      {"a marker without its version", std::string(1, '\0'), 0, {}, {kCannotRead}},
      {"records but no end tag", file(360, [](GrpWriter& w) { w.record11(); }), 0, {}, {kCannotRead}},
      {"the section ends before record 31",
       file(360, [](GrpWriter& w) { w.begin_section().line(0, 0, 1, 1); }), 0, {}, {kCannotRead}},
      {"a line cut short",
       file(360, [](GrpWriter& w) { w.begin_section().point_record(1, 1).line(0, 0, 1, 1).cut(3); }), 0,
       {}, {kCannotRead}},
      {"record 31 without the byte that follows it",
       file(360, [](GrpWriter& w) { w.begin_section().point_record(1, 1).end_section(); }), 0, {},
       {kCannotRead}},
      {"a negative record length", file(360, [](GrpWriter& w) { w.u8(12).i32(-40).zeros(50).end(); }), 0,
       {}, {kBadFormat}},
      {"a record length past the end of the file",
       file(360, [](GrpWriter& w) { w.u8(90).i32(1000).zeros(10).end(); }), 0, {}, {kBadFormat}},
      {"a 16-bit length past the end of the file",
       file(165, [](GrpWriter& w) { w.u8(22).i16(500).zeros(10).end(); }), 0, {}, {kCannotRead}},
      {"a negative length of a hit's tail",
       section(360,
               [&](GrpWriter& w) {
                 w.tool_hit(negative_tail);
                 // 4 + 4 + 1 removes the whole tail. It is written again with its byte, a length
                 // of -4 and the same four bytes, so only the length's sign is wrong.
                 w.cut(4 + 4 + 1).u8(0).i32(-4).raw("abcd");
               }),
       0, {}, {kBadFormat}},
      {"a hit's tail longer than the file",
       section(360,
               [&](GrpWriter& w) {
                 w.tool_hit(negative_tail);
                 // 4 + 4 keeps the tail byte and replaces the length with 1 << 30 = 1073741824.
                 // The file holds far fewer bytes than that.
                 w.cut(4 + 4).i32(1 << 30).raw("abcd");
               }),
       0, {}, {kBadFormat}},
      {"a special-shape name without its terminator",
       section(360, [&](GrpWriter& w) { w.tool_hit(no_terminator); }), 0, {}, {kBadFormat}},
      {"a negative item count of a text",
       section(360, [](GrpWriter& w) { w.u8(70).text_record({}, true).i16(-1).u8(0); }), 0, {},
       {kBadFormat}},
      {"more text items than the bytes left can hold",
       section(360, [](GrpWriter& w) { w.u8(70).text_record({}, true).i16(30000).u8(0); }), 0, {},
       {kBadFormat}},
      {"a negative layer count",
       file(360, [](GrpWriter& w) { w.u8(50).i32(2).i16(-1).end(); }), 0, {}, {kBadFormat}},
      {"more layers than the file holds",
       file(360, [](GrpWriter& w) { w.u8(50).i32(2).i16(20).zeros(16).end(); }), 0, {}, {kBadFormat}},
      {"a geometry header whose length runs past the file",
       file(360, [](GrpWriter& w) { w.u8(34).i32(100000).zeros(46).u8(31).u8(0); }), 0, {}, {kBadFormat}},
      {"a line with an infinite coordinate",
       section(360, [](GrpWriter& w) { w.line(0, 0, std::numeric_limits<double>::infinity(), 0); }), 0,
       {}, {kBadFormat}},
      {"a circle whose radius is not a number",
       section(360, [](GrpWriter& w) { w.circle(0, 0, std::nan("")); }), 0, {}, {kBadFormat}},
      {"a hit wider than a thousand kilometres",
       section(360,
               [](GrpWriter& w) {
                 GrpHit h = round_hit();
                 // The width lies beyond the reader's size limit. The value itself is finite, so
                 // the refusal is the range check and not the finiteness check.
                 h.width = 2e9;
                 w.tool_hit(h);
               }),
       0, {}, {kBadFormat}},
      {"a pattern parameter that is not a number",
       section(360,
               [](GrpWriter& w) {
                 GrpPattern p = line_pattern(2);
                 // Pattern parameters are checked for NaN like entity coordinates. The pattern is
                 // refused while being read, not when its hits are built.
                 p.params[0] = std::nan("");
                 w.hit_pattern(p);
               }),
       0, {}, {kBadFormat}},
      {"a pattern of a billion hits",
       section(360, [](GrpWriter& w) { w.hit_pattern(line_pattern(1e9)); }), 0, {}, {kBadFormat}},
      {"patterns that together ask for more hits than a drawing may hold",
       section(360,
               [](GrpWriter& w) {
                 // Each pattern asks for 60001 hits (60000 steps plus the base). Each one passes
                 // alone, but the 120002 hits together exceed what a drawing may hold, so the
                 // reader keeps a running total across patterns.
                 w.hit_pattern(line_pattern(60000)).hit_pattern(line_pattern(60000));
               }),
       0, {}, {kBadFormat}},
      {"a pattern of 98,000 hits before a damaged record", fixtures::pattern_before_damage(98000), 0, {},
       {kBadFormat}},
  });
}

// The message box text is the path followed by the message. No drawing elements are added, and the
// result is 0.
TEST(GrpReader, MissingFileNamesThePath) {
  plat::reset_all_state();
  plat::ScopedScriptedUi ui;
  EXPECT_EQ(core::read_grp_file("/no/such/folder/part.grp"), 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "/no/such/folder/part.grp 檔案不存在");
  EXPECT_EQ(ui.boxes[0].title, "錯誤");
  EXPECT_EQ(core::current_part_drawing().count, 0);
}

// Group records switch new elements to their layer's colour; the caller's attributes come back.
TEST(GrpReader, DrawingAttributesAreRestoredAfterTheRead) {
  // The read runs once on a whole file and once on the same file without its last byte. In both
  // runs the caller's layer, colour and colour-by-layer setting must be back as set before the
  // read.
  for (const bool fails : {false, true}) {
    plat::reset_all_state();
    plat::ScopedScriptedUi ui;
    core::ElementAttributes& a = core::element_attributes();
    a.layer = 4;
    a.colour = 0x123456;
    a.colour_by_layer = 0;
    std::string bytes = section(360, [](GrpWriter& w) {
      // The elements are, in order: a line and a pattern before record 40, then a line and a
      // pattern after it. Only the last two take the layer's colour.
      w.line(0, 0, 1, 0).hit_pattern(line_pattern(2)).group(0).line(0, 0, 0, 1).hit_pattern(line_pattern(1));
      w.group_end();
    });
    // Dropping the last byte leaves record 31 without the byte that follows it, so the read fails.
    if (fails) bytes.pop_back();
    core::read_grp_bytes(bytes);
    EXPECT_EQ(a.layer, 4);
    EXPECT_EQ(a.colour, 0x123456u);
    EXPECT_EQ(a.colour_by_layer, 0);
    // A failed read leaves no drawing to inspect, so only the restored attributes are checked.
    if (fails) continue;
    const core::ElementList& d = core::current_part_drawing();
    // The two lines and the two patterns. Hits inside the patterns' outlines are not counted here.
    ASSERT_EQ(d.count, 4);
    EXPECT_EQ(d.head->colour, 0x123456u) << "before the group: the caller's colour";
    EXPECT_EQ(d.head->flags & core::kElemFlagByLayer, 0u);
    // The tail is the second pattern, read after record 40, so it carries the by-layer flag.
    EXPECT_EQ(d.tail->flags & core::kElemFlagByLayer, core::kElemFlagByLayer) << "after record 40";
    // A pattern's hits, built when the read is done, take the colour the pattern took.
    for (const core::ElementNode* n = d.head; n; n = n->next) {
      const core::HitPatternData* p = n->as<core::HitPatternData>();
      if (!p) continue;
      ASSERT_GT(p->outline.count, 0);
      // Each hit in a pattern's outline must copy the pattern's flag, colour and layer, whichever
      // side of record 40 the pattern fell on.
      for (const core::ElementNode* h = p->outline.head; h; h = h->next) {
        EXPECT_EQ(h->flags & core::kElemFlagByLayer, n->flags & core::kElemFlagByLayer);
        EXPECT_EQ(h->colour, n->colour);
        EXPECT_EQ(h->layer, n->layer);
      }
    }
  }
}

}  // namespace

namespace {

// The layer and line-type tables the other programs' readers take from the shared decoders.
TEST(GrpFormat, LayerAndLineTypeTables) {
  // Version 359 uses 14-byte layer entries and 360 uses 16-byte ones. Both must decode to the same
  // values.
  for (const int version : {359, 360}) {
    GrpWriter w(version);
    // Colour 0x8000 does not fit a positive int16. The decoder keeps it as the negative int16
    // -32768, which the cast below matches. "CUT-OUTLINE" has 11 characters.
    w.layer_table({{0x40, 2, 0x8000, "0"}, {0, 1, 12, "CUT-OUTLINE"}});
    w.line_type_table({{7, "DASH", "dashed line", {5, -2.5}, 7.5}, {8, "CONT", "", {}, 0}});
    core::GrpCursor in(w.bytes());
    int v = 0;
    ASSERT_TRUE(core::read_grp_file_header(in, v));
    EXPECT_EQ(v, version);
    // The caller reads the tag byte itself. read_grp_layer_table starts on the count that follows
    // it.
    ASSERT_EQ(in.u8(), core::kGrpLayerTable);
    std::vector<core::GrpLayer> layers;
    ASSERT_TRUE(core::read_grp_layer_table(in, v, layers)) << version;
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].flags, 0x40);
    EXPECT_EQ(layers[0].colour, static_cast<std::int16_t>(0x8000));
    // Layer names keep 10 bytes, so the eleventh character is lost.
    EXPECT_EQ(std::string(core::name_field_text(layers[1].name)), "CUT-OUTLIN") << "10-byte names";
    EXPECT_EQ(layers[1].line_type, 1);
    ASSERT_EQ(in.u8(), core::kGrpLineTypeTable);
    std::vector<core::GrpLineType> types;
    ASSERT_TRUE(core::read_grp_line_type_table(in, types));
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].id, 7);
    EXPECT_EQ(std::string(core::name_field_text(types[0].name)), "DASH");
    // Dash lengths keep their signs; in the file, -2.5 follows 5.
    EXPECT_EQ(types[0].dashes, (std::vector<double>{5, -2.5}));
    EXPECT_EQ(types[0].pattern_length, 7.5);
    EXPECT_TRUE(types[1].dashes.empty());
    // Both tables were consumed to the last byte, with no padding left behind.
    EXPECT_EQ(in.left(), 0u);
  }
}

// Record 58 passed by its sizes: the cursor stands on the next record after it; coordinates are
// not looked at; a record cut short is refused.
TEST(GrpFormat, DimensionRecordIsSkippedBySizes) {
  GrpWriter::Dimension full;
  full.lines = {{0, 0, 5, 0}, {0, 1, 5, 1}, {0, 2, 5, 2}, {0, 3, 5, 3}};
  full.arcs = {{1, 0, 0, 1, 0, 0}, {2, 0, 0, 2, 0, 0}};
  full.arrows = {{0, 0, 1, 0, 0, 1}, {5, 0, 4, 0, 5, 1}};
  full.with_text = true;
  full.text.items = {{'3', {0, 0, 1, 1}}, {'A', {}}, {'3', {1, 1, 2, 2}}};
  GrpWriter::Dimension far_off;
  // A coordinate of 1e300 would be refused as an entity. Skipping reads only the sizes, so the
  // record still passes.
  far_off.lines = {{0, 0, 1e300, 0}};
  struct Case {
    const char* caption;
    int version;
    GrpWriter::Dimension dimension;
    // Counted from the end of the file, which is the end of the dimension record.
    std::size_t cut;  // bytes taken off the end of the record
    bool passed;
  };
  const Case cases[] = {
      {"before version 300: 38 bytes", 299, {}, 0, true},
      {"no parts", 300, {}, 0, true},
      {"every part, a text with items of both kinds", 300, full, 0, true},
      {"a coordinate no drawing could hold", 360, far_off, 0, true},
      {"before version 300, cut short", 299, {}, 1, false},
      {"the last stroke cut short", 360, full, 1, false},
      {"cut inside the parts", 360, full, 300, false},
  };
  // This marker byte follows an intact record, so the test can check that the skip stopped exactly
  // before it.
  constexpr char kNext = 0x5A;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    GrpWriter w(c.version);
    w.dimension(c.dimension);
    std::string bytes = w.bytes();
    // The cut never reaches the first four bytes, so the header read and the tag check still run.
    ASSERT_LT(c.cut, bytes.size() - 4);
    bytes.resize(bytes.size() - c.cut);
    // A cut record gets no marker byte. Its skip must run out of input rather than read into a
    // following record.
    if (c.passed) bytes.push_back(kNext);
    core::GrpCursor in(bytes);
    int v = 0;
    ASSERT_TRUE(core::read_grp_file_header(in, v));
    ASSERT_EQ(in.u8(), core::kGrpDimension);
    EXPECT_EQ(core::skip_grp_record_58(in, v), c.passed);
    if (c.passed) {
      // The cursor lands on the marker and nothing follows it, so the skip went neither short nor
      // long.
      EXPECT_EQ(in.u8(), kNext);
      EXPECT_EQ(in.left(), 0u);
    }
  }
}

TEST(GrpFormat, LineTypeTableWhoseLengthDisagreesIsRefused) {
  GrpWriter w(360);
  w.line_type_table({{7, "DASH", "", {5}, 5}});
  std::string bytes = w.bytes();
  // The length field starts right after the tag byte. Adding 1 to its first byte makes the
  // declared length one byte longer than the entries written.
  bytes[4] = static_cast<char>(bytes[4] + 1);  // the length field, one byte more than the entries
  // The extra byte is supplied, so the refusal comes from the mismatch between the length and the
  // entries, not from running out of input.
  bytes.push_back('\0');
  core::GrpCursor in(bytes);
  int v = 0;
  ASSERT_TRUE(core::read_grp_file_header(in, v));
  // Skips the line-type tag byte, so the table reader starts on the length.
  in.u8();
  std::vector<core::GrpLineType> types;
  EXPECT_FALSE(core::read_grp_line_type_table(in, types));
  // The cursor records the reason as bad_format, not as a read that ran short.
  EXPECT_EQ(in.fault(), core::GrpFault::bad_format);
}

}  // namespace
