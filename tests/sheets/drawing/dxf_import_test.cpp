// The DXF import: small DXF files through the guard, dxflib and the conversion; the import's own
// rules through a fake reader; the messages of a failed read.
#include "sheets/drawing/dxf_import.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry/colours.h"
#include "platform/device_context.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "platform/ui.h"
#include "sheets/drawing/dxf_convert.h"
#include "sheets/drawing/dxf_guard.h"
#include "sheets/drawing/dxf_mtext.h"
#include "sheets/drawing/dxf_shapes.h"
#include "sheets/drawing/dxf_spline.h"
#include "sheets/drawing/grp_drawing.h"
#include "tests/fixtures/dxf_samples.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/temp_dir.h"
#include "tests/sheets/drawing/dxf_cases.h"

namespace {

using sheets::DxfPoint;

using namespace dxf_cases;

class DxfImportTest : public DxfCasesTest {};

const double kHandle = 4.0 / 3.0 * std::tan(3.14159265358979323846 / 8);  // a quarter circle's handle
const std::string kK = num(kHandle);

TEST_F(DxfImportTest, FilesThroughDxflib) {
  const std::string k10 = num(10 * 4.0 / 3.0 * std::tan(3.14159265358979323846 / 8));
  const std::string k5 = num(5 * 4.0 / 3.0 * std::tan(3.14159265358979323846 / 8));
  const std::vector<FileCase> cases = {
      {"line with its own colour", entities({"0 LINE", "8 A", "62 1", "10 0", "20 0", "11 10", "21 5"}), 1,
       {"L 0,0 10,5 @A c12 t0"}, "", {"A c0"}},
      {"arc seen from above", entities({"0 ARC", "8 0", "10 0", "20 0", "40 10", "50 0", "51 90"}), 1,
       {"A3 10,0 0,10 0,0 @0 c0 t0"}, ""},
      {"arc seen from below", entities({"0 ARC", "8 0", "10 3", "20 0", "40 10", "50 0", "51 90", "230 -1"}), 1,
       {"A2 -13,0 -3,10 -3,0 @0 c0 t0"}, ""},
      {"closed light polyline with bulges 1, 0, -1, 0.5",
       entities({"0 LWPOLYLINE", "8 0", "90 4", "70 1", "10 0", "20 0", "42 1", "10 10", "20 0", "10 10", "20 10",
                 "42 -1", "10 0", "20 10", "42 0.5"}),
       1,
       {"A3 0,0 10,0 5,0 @0 c0 t0", "L 10,0 10,10 @0 c0 t0", "A2 10,10 0,10 5,10 @0 c0 t0",
        "A3 0,10 0,0 3.75,5 @0 c0 t0"},
       ""},
      {"zero chord with a bulge is left out",
       entities({"0 LWPOLYLINE", "8 0", "90 3", "70 0", "10 0", "20 0", "42 1", "10 0", "20 0", "10 5", "20 0"}), 1,
       {"L 0,0 5,0 @0 c0 t0"}, ""},
      {"old polyline with vertices",
       entities({"0 POLYLINE", "8 0", "66 1", "70 0", "0 VERTEX", "8 0", "10 1", "20 1", "0 VERTEX", "8 0", "10 2",
                 "20 1", "0 SEQEND"}),
       1, {"L 1,1 2,1 @0 c0 t0"}, ""},
      {"full ellipse", entities({"0 ELLIPSE", "8 0", "10 0", "20 0", "11 10", "21 0", "40 0.5", "41 0", "42 6.283185307179586"}),
       1,
       {"B 10,0 10," + k5 + " " + k10 + ",5 0,5 @0 c0 t0", "B 0,5 -" + k10 + ",5 -10," + k5 + " -10,0 @0 c0 t0",
        "B -10,0 -10,-" + k5 + " -" + k10 + ",-5 0,-5 @0 c0 t0", "B 0,-5 " + k10 + ",-5 10,-" + k5 + " 10,0 @0 c0 t0"},
       ""},
      {"quarter ellipse", entities({"0 ELLIPSE", "8 0", "10 0", "20 0", "11 10", "21 0", "40 0.5", "41 0", "42 1.5707963267948966"}),
       1, {"B 10,0 10," + k5 + " " + k10 + ",5 0,5 @0 c0 t0"}, ""},
      {"ellipse without a minor axis", entities({"0 LINE", "8 0", "0 ELLIPSE", "8 0", "11 10", "21 0", "40 0"}), 0, {},
       "橢圓的半徑值錯誤 (第 9 行)"},
      {"cubic spline of one span",
       entities({"0 SPLINE", "8 0", "70 8", "71 3", "72 8", "73 4", "40 0", "40 0", "40 0", "40 0", "40 1", "40 1", "40 1",
                 "40 1", "10 0", "20 0", "10 1", "20 2", "10 3", "20 2", "10 4", "20 0"}),
       1, {"B 0,0 1,2 3,2 4,0 @0 c0 t0"}, ""},
      {"cubic spline of two spans",
       entities({"0 SPLINE", "8 0", "70 8", "71 3", "72 9", "73 5", "40 0", "40 0", "40 0", "40 0", "40 1", "40 2", "40 2",
                 "40 2", "40 2", "10 0", "20 0", "10 1", "20 2", "10 2", "20 0", "10 3", "20 2", "10 4", "20 0"}),
       1, {"B 0,0 1,2 1.5,1 2,1 @0 c0 t0", "B 2,1 2.5,1 3,2 4,0 @0 c0 t0"}, ""},
      {"texts left, centred and middle (at their second point, which the first is worked out from), with an "
       "escape",
       entities({"0 TEXT", "8 0", "10 1", "20 2", "40 2.5", "41 2", "1 AB", "7 ROMANS", "0 TEXT", "8 0", "10 3", "20 4",
                 "11 9", "21 9", "40 2", "72 1", "1 \\U+4E2D", "0 TEXT", "8 0", "10 5", "20 6", "11 9", "21 9", "40 2",
                 "72 4", "1 %%c10"}),
       1,
       {"T 4142 1,2 a0 h2.5 w5 ROMANS @0 c0 t0", "T A4A4 " + pt(9 - wide("中"), 9) + " a1 h2 w2  @0 c0 t0",
        "T A3583130 " + pt(9 - wide(plat::cp950_to_utf8("\xA3\x58" "10")), 9 - plat::cap_text_metrics("").x_height) +
            " a4 h2 w2  @0 c0 t0"},
       ""},
      {"colours by layer and by number",
       layers_and_entities({"0 LAYER", "2 RED", "70 0", "62 1", "0 LAYER", "2 GREEN", "70 0", "62 3"},
                           {"0 LINE", "8 RED", "10 0", "20 0", "11 1", "21 0", "0 LINE", "8 GREEN", "62 5", "10 0", "20 0",
                            "11 0", "21 1", "0 POINT", "8 NEW", "10 2", "20 2"}),
       1, {"L 0,0 1,0 @RED c12 t0", "L 0,0 0,1 @GREEN c9 t0", "P 2,2 @NEW c0 t0"}, "",
       {"RED c12", "GREEN c10", "NEW c0"}},
      {"paper space is left out: nothing to draw",
       entities({"0 LINE", "8 0", "67 1", "10 0", "20 0", "11 1", "21 1"}), 0, {}, "圖檔中沒有可繪製的圖元"},
      {"only kinds the program does not draw",
       entities({"0 XLINE", "8 0", "10 0", "20 0", "0 HATCH", "8 0", "0 IMAGE", "8 0", "0 XLINE", "8 0"}), 0, {},
       "圖檔中沒有可繪製的圖元 (未支援的圖元種類: XLINE、HATCH、IMAGE)"},
      {"only dimensions without their blocks: nothing to draw",
       entities({"0 DIMENSION", "8 DIM", "70 32", "0 DIMENSION", "8 DIM", "2 *D9", "70 32"}), 0, {},
       "圖檔中沒有可繪製的圖元"},
      {"an empty drawing", entities({}), 0, {}, "圖檔中沒有可繪製的圖元"},
      {"a circle on a tilted plane: an ellipse in plan view, placed by the arbitrary-axis rule",
       entities({"0 CIRCLE", "8 0", "10 10", "20 0", "30 20", "40 5", "210 0.6", "220 0", "230 0.8"}), 1,
       {"B 12,15 " + pt(12 - 4 * kHandle, 15) + " " + pt(8, 10 + 5 * kHandle) + " 8,10 @0 c0 t0",
        "B 8,10 " + pt(8, 10 - 5 * kHandle) + " " + pt(12 - 4 * kHandle, 5) + " 12,5 @0 c0 t0",
        "B 12,5 " + pt(12 + 4 * kHandle, 5) + " " + pt(16, 10 - 5 * kHandle) + " 16,10 @0 c0 t0",
        "B 16,10 " + pt(16, 10 + 5 * kHandle) + " " + pt(12 + 4 * kHandle, 15) + " 12,15 @0 c0 t0"},
       "", {}, "8,5 16,15"},
      {"a light polyline on the tilted plane at its elevation",
       entities({"0 LWPOLYLINE", "8 0", "90 2", "70 0", "38 20", "10 0", "20 0", "10 10", "20 0", "210 0.6", "220 0",
                 "230 0.8"}),
       1, {"L 12,0 12,10 @0 c0 t0"}, "", {}, "12,0 12,10"},
      {"ellipse seen from below: the centre stays, the minor axis turns the other way",
       entities({"0 ELLIPSE", "8 0", "10 20", "20 0", "11 10", "21 0", "40 0.5", "41 0", "42 1.5707963267948966",
                 "230 -1"}),
       1, {"B 30,0 30,-" + k5 + " " + num(20 + 10 * kHandle) + ",-5 20,-5 @0 c0 t0"}, "", {}, "20,-5 30,0"},
      {"spline extents are those of its curve, not its control points",
       entities({"0 SPLINE", "8 0", "70 8", "71 3", "72 8", "73 4", "40 0", "40 0", "40 0", "40 0", "40 1", "40 1", "40 1",
                 "40 1", "10 0", "20 0", "10 1", "20 2", "10 3", "20 2", "10 4", "20 0"}),
       1, {"B 0,0 1,2 3,2 4,0 @0 c0 t0"}, "", {}, "0,0 4,1.5"},
      {"file cut in the middle", pairs({"0 SECTION", "2 ENTITIES", "0 LINE", "8 0", "10 0"}) + "2", 0, {},
       cut_short(11)},
      {"no end pair", pairs({"0 SECTION", "2 ENTITIES", "0 LINE", "8 0", "10 0", "20 0", "11 1", "21 1", "0 ENDSEC"}), 0,
       {}, cut_short(18)},
      {"binary file", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "junk", 0, {},
       "這是二進位格式的 DXF 檔，請改存為文字格式 (ASCII) 的 DXF 檔"},
      {"a NUL byte in a value", entities({"0 LINE", std::string("8 A\0B", 5)}), 0, {},
       "第 8 行有 NUL 字元，不是文字格式的 DXF 檔"},
      {"a line too long for dxflib", entities({"0 LINE", "8 0", "999 " + std::string(1024, 'x')}), 0, {},
       "第 10 行太長 (超過 1023 個位元組)，檔案可能已損壞"},
      {"vertex count beyond the file", entities({"0 LWPOLYLINE", "8 0", "90 100000000", "10 0", "20 0"}), 0, {},
       count_short(9)},
      {"negative vertex count", entities({"0 LWPOLYLINE", "8 0", "90 -1", "10 0", "20 0"}), 0, {}, count_short(9)},
      {"bulge before the first vertex", entities({"0 LWPOLYLINE", "8 0", "90 0", "42 1", "10 0", "20 0"}), 0, {},
       "第 11 行的凸度出現在多段線的第一個頂點之前，檔案可能已損壞"},
      {"knot count beyond the file", entities({"0 SPLINE", "8 0", "72 2000000000"}), 0, {}, count_short(9)},
      {"control point count beyond the file", entities({"0 SPLINE", "8 0", "73 900000000"}), 0, {}, count_short(9)},
      {"fit point count beyond the file", entities({"0 SPLINE", "8 0", "74 5000"}), 0, {}, count_short(9)},
      {"leader vertex count beyond the file", entities({"0 LEADER", "8 0", "76 5000"}), 0, {}, count_short(9)},
      {"spline of degree 2147483647: its control points as lines",
       entities({"0 SPLINE", "8 0", "70 8", "71 2147483647", "72 9", "73 5", "74 0", "40 0", "40 0", "40 0", "40 0",
                 "40 1", "40 2", "40 2", "40 2", "40 2", "10 20", "20 40", "10 50", "20 80", "10 80", "20 20", "10 110",
                 "20 70", "10 140", "20 40"}),
       1,
       {"L 20,40 50,80 @0 c0 t0", "L 50,80 80,20 @0 c0 t0", "L 80,20 110,70 @0 c0 t0", "L 110,70 140,40 @0 c0 t0"},
       ""},
      {"spline of degree 12, beyond the highest drawn: its control points as lines",
       entities({"0 SPLINE", "8 0", "70 8", "71 12", "72 26", "73 13", "40 0", "40 0", "40 0", "40 0", "40 0", "40 0",
                 "40 0", "40 0", "40 0", "40 0", "40 0", "40 0", "40 0", "40 1", "40 1", "40 1", "40 1", "40 1", "40 1",
                 "40 1", "40 1", "40 1", "40 1", "40 1", "40 1", "40 1", "10 0", "20 0", "10 1", "20 1", "10 2", "20 0",
                 "10 3", "20 1", "10 4", "20 0", "10 5", "20 1", "10 6", "20 0", "10 7", "20 1", "10 8", "20 0", "10 9",
                 "20 1", "10 10", "20 0", "10 11", "20 1", "10 12", "20 0"}),
       1,
       {"L 0,0 1,1 @0 c0 t0", "L 1,1 2,0 @0 c0 t0", "L 2,0 3,1 @0 c0 t0", "L 3,1 4,0 @0 c0 t0", "L 4,0 5,1 @0 c0 t0",
        "L 5,1 6,0 @0 c0 t0", "L 6,0 7,1 @0 c0 t0", "L 7,1 8,0 @0 c0 t0", "L 8,0 9,1 @0 c0 t0", "L 9,1 10,0 @0 c0 t0",
        "L 10,0 11,1 @0 c0 t0", "L 11,1 12,0 @0 c0 t0"},
       ""},
      {"spline with a weight of 0: its control points as lines",
       entities({"0 SPLINE", "8 0", "70 12", "71 2", "72 6", "73 3", "40 0", "40 0", "40 0", "40 1", "40 1", "40 1",
                 "10 0", "20 0", "41 1", "10 5", "20 5", "41 0", "10 10", "20 0", "41 1"}),
       1, {"L 0,0 5,5 @0 c0 t0", "L 5,5 10,0 @0 c0 t0"}, ""},
      {"spline whose weights are too far apart for numbers: its control points as lines",
       entities({"0 SPLINE", "8 0", "70 12", "71 2", "72 6", "73 3", "40 0", "40 0", "40 0", "40 1", "40 1", "40 1",
                 "10 0", "20 0", "41 1e-160", "10 5", "20 5", "41 1e160", "10 10", "20 0", "41 1"}),
       1, {"L 0,0 5,5 @0 c0 t0", "L 5,5 10,0 @0 c0 t0"}, ""},
      {"light polyline counting a vertex it does not have",
       entities({"0 LWPOLYLINE", "8 0", "90 3", "10 0", "20 0", "10 1", "20 0", "999 " + std::string(100, 'x')}), 0,
       {}, count_short(9)},
      {"spline counting knots it does not have",
       entities({"0 SPLINE", "8 0", "71 1", "72 5", "73 2", "40 0", "40 0", "40 1", "40 1", "10 0", "20 0", "10 1",
                 "20 1", "999 " + std::string(100, 'x')}),
       0, {}, count_short(11)},
      {"spline counting control points it does not have",
       entities({"0 SPLINE", "8 0", "71 1", "72 4", "73 3", "40 0", "40 0", "40 1", "40 1", "10 0", "20 0", "10 1",
                 "20 1", "999 " + std::string(100, 'x')}),
       0, {}, count_short(13)},
      {"spline counting fit points it does not have",
       entities({"0 SPLINE", "8 0", "74 3", "11 0", "21 0", "11 1", "21 1", "999 " + std::string(100, 'x')}), 0, {},
       count_short(9)},
      {"spline counting its control points twice",
       entities({"0 SPLINE", "8 0", "73 2", "10 0", "20 0", "73 2", "10 0", "20 0", "10 1", "20 1",
                 "999 " + std::string(100, 'x')}),
       0, {}, count_short(9)},
      {"leader counting vertices it does not have",
       entities({"0 LEADER", "8 0", "76 3", "10 0", "20 0", "999 " + std::string(100, 'x')}), 0, {},
       count_short(9)},
      {"spline whose counts match its values",
       entities({"0 SPLINE", "8 0", "71 1", "72 4", "73 2", "74 2", "40 0", "40 0", "40 1", "40 1", "10 0", "20 0",
                 "10 3", "20 3", "11 0", "21 0", "11 3", "21 3"}),
       1, {"B 0,0 1,1 2,2 3,3 @0 c0 t0"}, ""},
      {"a count on the last line reads as an empty value",
       pairs({"0 SECTION", "2 ENTITIES", "0 ENDSEC", "0 EOF", "0 SPLINE", "999 500000000"}) + "73\n", 0, {},
       "圖檔中沒有可繪製的圖元"},
      {"a count after the end pair", pairs({"0 SECTION", "2 ENTITIES", "0 ENDSEC", "0 EOF", "0 SPLINE", "73 5000"}),
       0, {}, count_short(11)},
  };
  import_each(cases, "case.dxf");
}

// A chain of blocks L1 .. Ln, each inserting the next, the last holding a line.
std::vector<std::vector<std::string>> chain_of_blocks(int n) {
  std::vector<std::vector<std::string>> blocks;
  for (int i = 1; i < n; ++i) blocks.push_back(block("L" + std::to_string(i), 0, 0, {"0 INSERT", "8 0", "2 L" + std::to_string(i + 1)}));
  blocks.push_back(block("L" + std::to_string(n), 0, 0, {"0 LINE", "8 0", "10 0", "20 0", "11 1", "21 0"}));
  return blocks;
}

TEST_F(DxfImportTest, BlocksDrawnWhereTheirInsertsPutThem) {
  const std::vector<std::string> unit_circle = {"0 CIRCLE", "8 0", "10 0", "20 0", "40 1"};
  const std::vector<std::string> anonymous = block("*U1", 0, 0, {"0 LINE", "8 0", "10 0", "20 0", "11 1", "21 1"});
  // A line, a circle, an arc and a text: what an insert of scale 0 would squeeze to a point.
  const std::vector<std::string> scaled =
      block("S", 0, 0,
            {"0 LINE", "8 0", "10 0", "20 0", "30 0", "11 10", "21 0", "31 0", "0 CIRCLE", "8 0", "10 5", "20 5", "30 0",
             "40 3", "0 ARC", "8 0", "10 5", "20 5", "30 0", "40 4", "50 0", "51 90", "0 TEXT", "8 0", "10 0", "20 0",
             "30 0", "40 2", "1 TXT"});
  const std::string k = kK, k2 = num(2 * kHandle);
  const std::vector<FileCase> cases = {
      {"moved, scaled by 2 and turned 90 degrees about its base point",
       with_blocks({block("B", 1, 0,
                          {"0 LINE", "8 0", "10 1", "20 0", "11 3", "21 0", "0 CIRCLE", "8 0", "10 2", "20 1", "40 0.5",
                           "0 ARC", "8 0", "10 1", "20 0", "40 1", "50 0", "51 90"})},
                   {"0 INSERT", "8 0", "2 B", "10 10", "20 10", "41 2", "42 2", "50 90"}),
       1, {"L 10,10 10,14 @0 c0 t0", "C 8,12 1 @0 c0 t0", "A3 10,12 8,10 10,10 @0 c0 t0"}, "", {}, "7,10 10,14"},
      {"a block in a block: both placements, the inner insert's layer and colour for layer 0 and by block",
       with_blocks({block("INNER", 0, 0, {"0 LINE", "8 0", "62 0", "10 0", "20 0", "11 1", "21 0"}),
                    block("OUTER", 0, 0,
                          {"0 INSERT", "8 PARTS", "62 1", "2 INNER", "10 0", "20 5", "50 90", "0 POINT", "8 0", "10 2",
                           "20 2"})},
                   {"0 INSERT", "8 0", "2 OUTER", "10 100", "20 0"}),
       1, {"L 100,5 100,6 @PARTS c12 t0", "P 102,2 @0 c0 t0"}, "", {}, "100,2 102,6"},
      {"a MINSERT of 2 columns and 3 rows: the spacing turns with the insert but is not scaled",
       with_blocks({block("HOLE", 0, 0, unit_circle)},
                   {"0 INSERT", "8 0", "2 HOLE", "10 5", "20 5", "41 2", "42 2", "50 90", "70 2", "71 3", "44 10",
                    "45 20"}),
       1,
       {"C 5,5 2 @0 c0 t0", "C 5,15 2 @0 c0 t0", "C -15,5 2 @0 c0 t0", "C -15,15 2 @0 c0 t0", "C -35,5 2 @0 c0 t0",
        "C -35,15 2 @0 c0 t0"},
       "", {}, "-37,3 7,17"},
      {"scaled 2 by 1: a circle becomes an ellipse",
       with_blocks({block("ROUND", 0, 0, unit_circle)}, {"0 INSERT", "8 0", "2 ROUND", "41 2", "42 1"}), 1,
       {"B 2,0 2," + k + " " + k2 + ",1 0,1 @0 c0 t0", "B 0,1 -" + k2 + ",1 -2," + k + " -2,0 @0 c0 t0",
        "B -2,0 -2,-" + k + " -" + k2 + ",-1 0,-1 @0 c0 t0", "B 0,-1 " + k2 + ",-1 2,-" + k + " 2,0 @0 c0 t0"},
       "", {}, "-2,-1 2,1"},
      {"mirrored by a negative scale: arcs and bulges turn the other way",
       with_blocks({block("HOOK", 0, 0,
                          {"0 ARC", "8 0", "10 0", "20 0", "40 1", "50 0", "51 90", "0 LWPOLYLINE", "8 0", "90 2", "70 0",
                           "10 0", "20 0", "42 1", "10 2", "20 0"})},
                   {"0 INSERT", "8 0", "2 HOOK", "10 10", "20 0", "41 -1"}),
       1, {"A2 9,0 10,1 10,0 @0 c0 t0", "A2 10,0 8,0 9,0 @0 c0 t0"}, "", {}, "8,-1 10,1"},
      {"an insert on a tilted plane: its block in the insert's object coordinates",
       with_blocks({block("FLAT", 0, 0, {"0 LINE", "8 0", "10 0", "20 0", "11 1", "21 0"})},
                   {"0 INSERT", "8 0", "2 FLAT", "10 0", "20 0", "30 20", "210 0.6", "220 0", "230 0.8"}),
       1, {"L 12,0 12,1 @0 c0 t0"}, "", {}, "12,0 12,1"},
      {"the layouts' blocks and inserts in paper space are not drawn; an anonymous block is",
       with_blocks({block("*Paper_Space", 0, 0, {"0 LINE", "8 0", "10 0", "20 0", "11 5", "21 5"}), anonymous},
                   {"0 INSERT", "8 0", "67 1", "2 *U1", "10 50", "20 50", "0 INSERT", "8 0", "2 *Paper_Space", "0 INSERT",
                    "8 0", "2 *u1", "10 2", "20 2"}),
       1, {"L 2,2 3,3 @0 c0 t0"}, "", {}, "2,2 3,3"},
      {"attributes after an insert: the visible one drawn, the hidden one not, the next entity still read",
       with_blocks({anonymous},
                   {"0 INSERT", "8 0", "66 1", "2 *U1", "10 0", "20 0", "0 ATTRIB", "8 0", "10 5", "20 6", "40 2",
                    "1 P-100", "2 PARTNO", "70 0", "0 ATTRIB", "8 0", "10 5", "20 9", "40 2", "1 SECRET", "2 NOTE",
                    "70 1", "0 SEQEND", "8 0", "0 POINT", "8 0", "10 9", "20 9"}),
       1, {"L 0,0 1,1 @0 c0 t0", "T 502D313030 5,6 a0 h2 w2  @0 c0 t0", "P 9,9 @0 c0 t0"}, "", {},
       "0,0 " + pt(5 + 2 * wide("P-100"), 9)},
      {"a block defined after the drawing's entities is drawn when the file has been read",
       pairs({"0 SECTION", "2 ENTITIES", "0 INSERT", "8 0", "2 LATE", "10 1", "20 1", "0 POINT", "8 0", "10 0",
              "20 0", "0 ENDSEC", "0 SECTION", "2 BLOCKS"}) +
           pairs(block("LATE", 0, 0, {"0 LINE", "8 0", "10 0", "20 0", "11 1", "21 0"})) + pairs({"0 ENDSEC", "0 EOF"}),
       1, {"P 0,0 @0 c0 t0", "L 1,1 2,1 @0 c0 t0"}, ""},
      {"an insert of a block the file does not define draws nothing",
       entities({"0 INSERT", "8 0", "2 NONE", "0 POINT", "8 0", "10 1", "20 1"}), 1, {"P 1,1 @0 c0 t0"}, ""},
      {"32 levels of blocks are drawn", with_blocks(chain_of_blocks(32), {"0 INSERT", "8 0", "2 L1", "10 7", "20 0"}),
       1, {"L 7,0 8,0 @0 c0 t0"}, ""},
      {"33 levels are refused", with_blocks(chain_of_blocks(33), {"0 INSERT", "8 0", "2 L1"}), 0, {},
       "圖塊「L1」的巢狀插入超過 32 層 (第 743 行)"},
      {"a block that inserts itself",
       with_blocks({block("LOOP", 0, 0, {"0 LINE", "8 0", "10 0", "20 0", "11 1", "21 0", "0 INSERT", "8 0", "2 LOOP",
                                         "10 1", "20 0"})},
                   {"0 POINT", "8 0", "10 0", "20 0", "0 INSERT", "8 0", "2 LOOP"}),
       0, {}, "圖塊「LOOP」插入了自己 (第 57 行)"},
      {"inserts naming no block, which dxflib does not hand over, then one of a block inserting itself: its line",
       with_blocks({block("LOOP", 0, 0, {"0 INSERT", "8 0", "2 LOOP"})},
                   {"0 INSERT", "8 0", "10 1", "0 INSERT", "8 0", "2", "0 INSERT", "8 0", "2 LOOP"}),
       0, {}, "圖塊「LOOP」插入了自己 (第 45 行)"},
      {"two blocks that insert each other",
       with_blocks({block("A", 0, 0, {"0 INSERT", "8 0", "2 B"}), block("B", 0, 0, {"0 INSERT", "8 0", "2 A"})},
                   {"0 INSERT", "8 0", "2 A"}),
       0, {}, "圖塊「A」插入了自己 (第 55 行)"},
      {"nested MINSERTs of empty blocks weigh each copy as a line",
       with_blocks({block("EMPTY", 0, 0, {}), block("GRID", 0, 0, {"0 INSERT", "8 0", "2 EMPTY", "70 30000", "71 30000"})},
                   {"0 INSERT", "8 0", "2 GRID", "70 30000", "71 30000"}),
       0, {}, budget_passed(kLeastBoundLines, 53)},
      {"inserts of a block the file does not define, arrayed: each weighs as a line",
       with_blocks({block("GHOSTS", 0, 0, {"0 INSERT", "8 0", "2 NONE", "0 INSERT", "8 0", "2 NONE"})},
                   {"0 INSERT", "8 0", "2 GHOSTS", "70 30000", "71 30000"}),
       0, {}, budget_passed(kLeastBoundLines, 39)},
      {"an insert of scale 0 alone: nothing of no size is drawn, and the drawing has nothing to draw",
       with_blocks({scaled}, {"0 INSERT", "8 0", "2 S", "10 200", "20 0", "30 0", "41 0", "42 0", "43 0"}), 0, {},
       "圖檔中沒有可繪製的圖元"},
      {"scales written nan and inf, which dxflib reads as 0: the same",
       with_blocks({scaled}, {"0 INSERT", "8 0", "2 S", "10 200", "20 0", "41 nan", "42 inf"}), 0, {},
       "圖檔中沒有可繪製的圖元"},
      {"an insert of X scale 0 among other entities: the others are drawn",
       with_blocks({scaled}, {"0 LINE", "8 0", "10 0", "20 0", "11 1", "21 0", "0 INSERT", "8 0", "2 S", "41 0"}), 1,
       {"L 0,0 1,0 @0 c0 t0"}, "", {}, "0,0 1,0"},
      {"a block's own insert of Y scale 0 is left out, the block's other entities are drawn",
       with_blocks({scaled, block("OUTER", 0, 0, {"0 INSERT", "8 0", "2 S", "42 0", "0 POINT", "8 0", "10 2", "20 2"})},
                   {"0 INSERT", "8 0", "2 OUTER", "10 100", "20 0"}),
       1, {"P 102,2 @0 c0 t0"}, ""},
  };
  import_each(cases, "blocks.dxf");
}

// How wide harlen draws a text in a drawing's default face, in heights of the font.

// The dump of a text of the default face placed by its bottom-left point, turned by deg degrees.
std::string text_at(const char* cp950, double x, double y, double height, double deg = 0,
                    const std::string& layer_and_colour = "@0 c0") {
  return "T " + hex(cp950) + " " + pt(x, y) + " a0 h" + num(height) + " w" + num(height) + " " +
         (deg != 0 ? " r" + num(deg) : "") + " " + layer_and_colour + " t0";
}

TEST_F(DxfImportTest, NotesAndDimensionsDrawnAsTheirTexts) {
  const double third = 10.0 / 3;  // the lines of a note 2 high: 5/3 of its height apart
  const std::string box = num(2 * (wide("AAA BBB") + wide(" CCC") / 2));
  // A dimension's block as CAD programs draw it: its line and value by block, its definition points.
  const std::vector<std::string> dimension_block =
      block("*D1", 0, 0,
            {"0 LINE", "8 0", "62 0", "10 0", "20 -5", "11 50", "21 -5", "0 MTEXT", "8 0", "62 0", "10 25", "20 -4",
             "40 2", "71 8", "1 50", "0 POINT", "8 DEFPOINTS", "10 0", "20 0", "0 POINT", "8 defpoints", "10 50",
             "20 0", "0 POINT", "8 MARKS", "10 1", "20 1"});
  const std::vector<std::string> dimension = {"0 DIMENSION", "8 DIM", "62 1", "2 *D1", "10 50", "20 -5", "70 32"};
  const std::vector<FileCase> cases = {
      {"a note of two paragraphs hangs below its top-left point; its font switch and braces left out, its chunk first",
       entities({"0 MTEXT", "8 0", "10 10", "20 50", "40 2", "3 {\\fArial|b1;NO", "1 TE}S:\\PFIRST LINE"}), 1,
       {text_at("NOTES:", 10, 48, 2), text_at("FIRST LINE", 10, 48 - third, 2)}, "", {},
       // What the lines cover: from the second's descenders to the first's capitals.
       pt(10, 48 - third - 2 * plat::cap_text_metrics("").descent) + " " + pt(10 + 2 * wide("FIRST LINE"), 50)},
      {"bottom right: each line ends at the point's x, the last one's baseline on it",
       entities({"0 MTEXT", "8 0", "10 100", "20 0", "40 2", "71 9", "1 AB\\PCDE"}), 1,
       {text_at("AB", 100 - 2 * wide("AB"), third, 2), text_at("CDE", 100 - 2 * wide("CDE"), 0, 2)}, ""},
      {"middle centre, three lines spaced twice as far",
       entities({"0 MTEXT", "8 0", "10 0", "20 0", "40 3", "71 5", "44 2", "1 A\\PBB\\PC"}), 1,
       {text_at("A", -1.5 * wide("A"), 8.5, 3), text_at("BB", -1.5 * wide("BB"), -1.5, 3),
        text_at("C", -1.5 * wide("C"), -11.5, 3)},
       ""},
      {"turned a quarter by its direction: a top-left note hangs right of its point",
       entities({"0 MTEXT", "8 0", "10 0", "20 0", "40 2", "11 0", "21 1", "1 UP"}), 1, {text_at("UP", 2, 0, 2, 90)}, ""},
      {"turned by its rotation in degrees where it has no direction",
       entities({"0 MTEXT", "8 0", "10 0", "20 0", "40 2", "50 90", "1 UP"}), 1, {text_at("UP", 2, 0, 2, 90)}, ""},
      {"a paragraph wider than the note's box breaks at a space",
       entities({"0 MTEXT", "8 0", "10 0", "20 0", "40 2", "41 " + box, "71 7", "1 AAA BBB CCC"}), 1,
       {text_at("AAA BBB", 0, third, 2), text_at("CCC", 0, 0, 2)}, ""},
      {"a CP950 character whose second byte is a backslash starts no code",
       entities({"0 MTEXT", "8 0", "10 0", "20 0", "40 2", "71 7", "1 \xB3\x5CP"}), 1, {text_at("\xB3\x5CP", 0, 0, 2)},
       ""},
      {"numbers written empty take the values a note without them has",
       entities({"0 MTEXT", "8 0", "10 ", "20 5", "40 ", "41 ", "44 ", "50 ", "11 ", "21 ", "1 A\\PB"}), 1,
       {text_at("A", 0, 2.5, 2.5), text_at("B", 0, 2.5 - 2.5 * 5 / 3, 2.5)}, ""},
      {"a note in a block, drawn with the insert's move and scale",
       with_blocks({block("N", 0, 0, {"0 MTEXT", "8 0", "10 1", "20 1", "40 1", "1 X"})},
                   {"0 INSERT", "8 0", "2 N", "10 10", "20 0", "41 2", "42 2"}),
       1, {text_at("X", 12, 0, 2)}, ""},
      {"a dimension drawn as its block at the origin, its definition points left out, its layer and colour for "
       "layer 0 and by block; a point on DEFPOINTS outside a dimension's block is not drawn either",
       with_blocks({dimension_block}, {"0 POINT", "8 DEFPOINTS", "10 3", "20 3", dimension[0], dimension[1],
                                       dimension[2], dimension[3], dimension[4], dimension[5], dimension[6]}),
       1,
       {"L 0,-5 50,-5 @DIM c12 t0", text_at("50", 25 - wide("50"), -4, 2, 0, "@DIM c12"), "P 1,1 @MARKS c0 t0"},
       ""},
      {"a dimension whose block the file defines after it",
       pairs({"0 SECTION", "2 ENTITIES"}) + pairs(dimension) + pairs({"0 ENDSEC", "0 SECTION", "2 BLOCKS"}) +
           pairs(dimension_block) + pairs({"0 ENDSEC", "0 EOF"}),
       1, {"L 0,-5 50,-5 @DIM c12 t0", text_at("50", 25 - wide("50"), -4, 2, 0, "@DIM c12"), "P 1,1 @MARKS c0 t0"}, ""},
      {"a dimension without its block, and one naming a block the file lacks, draw nothing and add no layer",
       entities({"0 DIMENSION", "8 DIM", "70 32", "0 DIMENSION", "8 DIM", "2 *D9", "70 32", "0 POINT", "8 0", "10 1",
                 "20 1"}),
       1, {"P 1,1 @0 c0 t0"}, "", {"0 c0"}},
      {"a dimension in a block, drawn with the block's insert",
       with_blocks({dimension_block, block("PART", 0, 0, {"0 DIMENSION", "8 0", "2 *D1", "70 32"})},
                   {"0 INSERT", "8 0", "2 PART", "10 100", "20 0"}),
       1, {"L 100,-5 150,-5 @0 c0 t0", text_at("50", 125 - wide("50"), -4, 2), "P 101,1 @MARKS c0 t0"}, ""},
      {"a dimension whose block holds the same dimension",
       with_blocks({block("*D1", 0, 0, {"0 DIMENSION", "8 0", "2 *D1"})}, {"0 POINT", "8 0", "0 DIMENSION", "8 0", "2 *D1"}),
       0, {}, "圖塊「*D1」插入了自己 (第 37 行)"},
  };
  import_each(cases, "notes.dxf");
}

TEST_F(DxfImportTest, ANoteWeighsWhatItsLinesWeighAsTexts) {
  // A note of two lines and the same two lines as texts, in the drawing and in an arrayed block.
  const std::vector<std::string> note = {"0 MTEXT", "8 0", "10 0", "20 0", "40 2", "7 STANDARD", "1 AB\\PCD"};
  const std::vector<std::string> texts = {"0 TEXT", "8 0", "10 0", "20 0", "40 2", "7 STANDARD", "1 AB",
                                          "0 TEXT", "8 0", "10 0", "20 -3", "40 2", "7 STANDARD", "1 CD"};
  const std::vector<std::string> array = {"0 INSERT", "8 0", "2 B", "70 30", "71 20", "44 10", "45 10"};
  EXPECT_EQ(held_bytes(entities(note)), held_bytes(entities(texts)));
  EXPECT_EQ(held_bytes(with_blocks({block("B", 0, 0, note)}, array)), held_bytes(with_blocks({block("B", 0, 0, texts)}, array)));
  EXPECT_GT(held_bytes(entities(note)), 0);
}

// The lines of a closed polyline through the points, as the dump shows them.
std::vector<std::string> ring(const std::vector<std::string>& points, const std::string& layer_and_colour = "@0 c0") {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < points.size(); ++i)
    out.push_back("L " + points[i] + " " + points[(i + 1) % points.size()] + " " + layer_and_colour + " t0");
  return out;
}
// The lines of an open polyline through the points.
std::vector<std::string> path(const std::vector<std::string>& points) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    out.push_back("L " + points[i] + " " + points[i + 1] + " @0 c0 t0");
  return out;
}
// A HEADER section of these pairs before the entities.
std::string with_header(const std::vector<std::string>& header, const std::vector<std::string>& items) {
  return pairs({"0 SECTION", "2 HEADER"}) + pairs(header) + pairs({"0 ENDSEC"}) + entities(items);
}

TEST_F(DxfImportTest, SolidsFacesAndLeadersDrawnOnTheirLines) {
  // A leader from (10, 0) to (20, 0) and up to (20, 10), its arrowhead `length` long pointing left at
  // (10, 0): the path first, then the closed triangle a third as wide as it is long.
  const std::vector<std::string> leader = {"0 LEADER", "8 0",  "76 3",  "10 10", "20 0",
                                           "10 20",    "20 0", "10 20", "20 10"};
  const auto leader_lines = [](double length) {
    const std::string base = num(10 + length), half = num(length / 6);
    return joined({path({"10,0", "20,0", "20,10"}), ring({"10,0", base + "," + half, base + ",-" + half})});
  };
  // A block of a solid triangle, a face with its first edge hidden and a leader along its X axis,
  // inserted at (100, 0) scaled by 2 and turned a quarter: (x, y) lands at (100 - 2y, 2x).
  const std::vector<std::string> kinds_block =
      block("K", 0, 0,
            {"0 SOLID", "8 0", "10 0", "20 0", "11 1", "21 0", "12 0", "22 1", "0 3DFACE", "8 0", "10 0", "20 0",
             "30 0", "11 2", "21 0", "31 0", "12 2", "22 1", "32 0", "13 0", "23 1", "33 0", "70 1", "0 LEADER",
             "8 0", "76 2", "10 0", "20 0", "10 5", "20 0"});
  const std::string left = num(100 - 2 * 2.5 / 6), right = num(100 + 2 * 2.5 / 6);
  // A dimension's block as CAD programs draw it: its line, a filled arrowhead at each end (a SOLID
  // written with its third corner twice), its value, its definition points.
  const std::vector<std::string> dimension_block =
      block("*D2", 0, 0,
            {"0 LINE", "8 0", "62 0", "10 0", "20 -5", "11 50", "21 -5", "0 SOLID", "8 0", "62 0", "10 0",
             "20 -5", "11 3", "21 -4.5", "12 3", "22 -5.5", "13 3", "23 -5.5", "0 SOLID", "8 0", "62 0", "10 50",
             "20 -5", "11 47", "21 -4.5", "12 47", "22 -5.5", "13 47", "23 -5.5", "0 POINT", "8 DEFPOINTS", "10 0",
             "20 0", "0 POINT", "8 DEFPOINTS", "10 50", "20 0"});
  const std::vector<FileCase> cases = {
      {"a solid square: corners 1, 2, 4, 3 make its outline, not a bow tie",
       entities({"0 SOLID", "8 0", "10 0", "20 0", "11 10", "21 0", "12 0", "22 10", "13 10", "23 10"}), 1,
       ring({"0,0", "10,0", "10,10", "0,10"}), "", {}, "0,0 10,10"},
      {"a solid triangle without its fourth corner: three edges, none to the origin",
       entities({"0 SOLID", "8 0", "10 2", "20 2", "11 10", "21 2", "12 6", "22 8"}), 1, ring({"2,2", "10,2", "6,8"}),
       ""},
      {"a solid triangle with its third corner written twice: three edges",
       entities({"0 SOLID", "8 0", "10 2", "20 2", "11 10", "21 2", "12 6", "22 8", "13 6", "23 8"}), 1,
       ring({"2,2", "10,2", "6,8"}), ""},
      {"a trace, its layer and colour",
       entities({"0 TRACE", "8 TR", "62 1", "10 0", "20 0", "11 0", "21 2", "12 20", "22 0", "13 20", "23 2"}), 1,
       ring({"0,0", "0,2", "20,2", "20,0"}, "@TR c12"), ""},
      {"a solid seen from below (extrusion 0, 0, -1): its X axis points to the world's -X",
       entities({"0 SOLID", "8 0", "10 1", "20 1", "30 5", "11 3", "21 1", "31 5", "12 1", "22 2", "32 5", "13 3",
                 "23 2", "33 5", "210 0", "220 0", "230 -1"}),
       1, ring({"-1,1", "-3,1", "-3,2", "-1,2"}), ""},
      {"a solid on a tilted plane, at its elevation",
       entities({"0 SOLID", "8 0", "10 0", "20 0", "30 20", "11 1", "21 0", "12 0", "22 1", "13 1", "23 1", "210 0.6",
                 "220 0", "230 0.8"}),
       1, ring({"12,0", "12,1", "11.2,1", "11.2,0"}), ""},
      {"a 3D face with its edges 1-2 and 3-4 hidden: the other two, in plan view",
       entities({"0 3DFACE", "8 0", "10 0", "20 0", "30 0", "11 10", "21 0", "31 0", "12 10", "22 10", "32 5", "13 0",
                 "23 10", "33 5", "70 5"}),
       1, {"L 0,10 0,0 @0 c0 t0", "L 10,0 10,10 @0 c0 t0"}, ""},
      {"a 3D face of three corners, all edges shown",
       entities({"0 3DFACE", "8 0", "10 0", "20 0", "30 0", "11 4", "21 0", "31 0", "12 0", "22 3", "32 1"}), 1,
       ring({"0,0", "4,0", "0,3"}), ""},
      {"a leader with its arrowhead 2.5 long when the file sets no arrow size", entities(leader), 1, leader_lines(2.5),
       ""},
      {"a leader without its arrowhead (71 0)", entities(joined({leader, {"71 0"}})), 1,
       path({"10,0", "20,0", "20,10"}), ""},
      {"the arrowhead as long as $DIMASZ times $DIMSCALE",
       with_header({"9 $DIMASZ", "40 4", "9 $DIMSCALE", "40 2"}, leader), 1, leader_lines(8), ""},
      {"a $DIMSCALE of 0 taken as 1", with_header({"9 $DIMASZ", "40 3", "9 $DIMSCALE", "40 0"}, leader), 1,
       leader_lines(3), ""},
      {"a leader whose first two vertices are one point: its path, no arrowhead",
       entities({"0 LEADER", "8 0", "76 3", "10 10", "20 0", "10 10", "20 0", "10 20", "20 0"}), 1,
       path({"10,0", "20,0"}), ""},
      {"a leader in paper space is not drawn; one without a count, to which dxflib hands the vertices of the one "
       "before again, draws nothing",
       entities({"0 LEADER", "8 0", "67 1", "76 2", "10 0", "20 0", "10 9", "20 9", "0 LEADER", "8 0", "71 0", "76 2",
                 "10 0", "20 0", "10 5", "20 5", "0 LEADER", "8 0", "71 0", "0 POINT", "8 0", "10 1", "20 1"}),
       1, {"L 0,0 5,5 @0 c0 t0", "P 1,1 @0 c0 t0"}, ""},
      {"in a block inserted scaled by 2 and turned a quarter: the solid, the face's visible edges, the leader and its "
       "arrowhead twice as long",
       with_blocks({kinds_block}, {"0 INSERT", "8 0", "2 K", "10 100", "20 0", "41 2", "42 2", "50 90"}), 1,
       joined({ring({"100,0", "100,2", "98,0"}), path({"100,4", "98,4", "98,0", "100,0"}), path({"100,0", "100,10"}),
               ring({"100,0", left + ",5", right + ",5"})}),
       ""},
      {"in a block mirrored and arrayed in two columns",
       with_blocks(
           {block("Q", 0, 0, {"0 SOLID", "8 0", "10 0", "20 0", "11 1", "21 0", "12 0", "22 1", "13 1", "23 1"})},
           {"0 INSERT", "8 0", "2 Q", "41 -1", "70 2", "44 10"}),
       1, joined({ring({"0,0", "-1,0", "-1,1", "0,1"}), ring({"10,0", "9,0", "9,1", "10,1"})}), ""},
      {"a dimension drawn with its block's two arrowheads",
       with_blocks({dimension_block}, {"0 DIMENSION", "8 DIM", "2 *D2", "10 50", "20 -5", "70 32"}), 1,
       joined({{"L 0,-5 50,-5 @DIM c0 t0"}, ring({"0,-5", "3,-4.5", "3,-5.5"}, "@DIM c0"),
               ring({"50,-5", "47,-4.5", "47,-5.5"}, "@DIM c0")}),
       ""},
      {"a solid of no size alone: nothing to draw, and no kind named as one the program leaves out",
       entities({"0 SOLID", "8 0", "10 1", "20 1", "11 1", "21 1", "12 1", "22 1"}), 0, {}, "圖檔中沒有可繪製的圖元"},
  };
  import_each(cases, "solids.dxf");
}

TEST_F(DxfImportTest, SolidsFacesAndLeadersWeighTheSegmentsTheyDraw) {
  // Each kind beside light polylines of the same segments: what a copy weighs, what the drawing
  // keeps of it, and what each copy of an arrayed block of it adds.
  const std::string half = num(2.5 / 6);
  struct Case {
    const char* caption;
    sheets::DxfShape shape;
    std::vector<sheets::DxfPolylineShape> polylines;
    std::vector<std::string> items, polyline_items;
  };
  const auto polyline = [](std::vector<sheets::DxfPoint3> points, bool closed) {
    const std::size_t n = points.size();
    return sheets::DxfPolylineShape{std::move(points), std::vector<double>(n, 0.0), closed, false};
  };
  const std::vector<Case> cases = {
      {"a solid: its closed outline",
       {"0", 256, false, {0, 0, 1}, sheets::DxfSolidShape{{{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}}}}},
       {polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true)},
       {"0 SOLID", "8 0", "10 0", "20 0", "11 10", "21 0", "12 0", "22 10", "13 10", "23 10"},
       {"0 LWPOLYLINE", "8 0", "90 4", "70 1", "10 0", "20 0", "10 10", "20 0", "10 10", "20 10", "10 0", "20 10"}},
      {"a face with two edges hidden: two polylines of one segment",
       {"0", 256, false, {0, 0, 1}, sheets::DxfFaceShape{{{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}}, 5}},
       {polyline({{0, 10, 0}, {0, 0, 0}}, false), polyline({{10, 0, 0}, {10, 10, 0}}, false)},
       {"0 3DFACE", "8 0", "10 0", "20 0", "11 10", "21 0", "12 10", "22 10", "13 0", "23 10", "70 5"},
       {"0 LWPOLYLINE", "8 0", "90 2", "70 0", "10 0", "20 10", "10 0", "20 0", "0 LWPOLYLINE", "8 0", "90 2", "70 0",
        "10 10", "20 0", "10 10", "20 10"}},
      {"a leader: its path and its arrowhead",
       {"0", 256, false, {0, 0, 1}, sheets::DxfLeaderShape{{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 2.5}},
       {polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false),
        polyline({{0, 0, 0}, {2.5, 2.5 / 6, 0}, {2.5, -2.5 / 6, 0}}, true)},
       {"0 LEADER", "8 0", "76 3", "10 0", "20 0", "10 10", "20 0", "10 10", "20 10"},
       {"0 LWPOLYLINE", "8 0", "90 3", "70 0", "10 0", "20 0", "10 10", "20 0", "10 10", "20 10", "0 LWPOLYLINE", "8 0",
        "90 3", "70 1", "10 0", "20 0", "10 2.5", "20 " + half, "10 2.5", "20 -" + half}},
  };
  // What each copy of an array of the block adds to one insert of it.
  const auto per_copy = [&](const std::vector<std::string>& items) {
    const std::vector<std::vector<std::string>> blocks = {block("B", 0, 0, items)};
    const long long one = held_bytes(with_blocks(blocks, {"0 INSERT", "8 0", "2 B"}));
    return (held_bytes(with_blocks(blocks, {"0 INSERT", "8 0", "2 B", "70 30", "71 20", "44 20", "45 20"})) - one) / 599;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    std::array<long long, 2> lines = {0, 0};
    for (const auto& p : c.polylines) {
      const sheets::DxfShape shape{"0", 256, false, {0, 0, 1}, p};
      const auto bytes = sheets::dxf_shape_drawn_bytes(shape);
      lines = {lines[0] + bytes[0], lines[1] + bytes[1]};
    }
    EXPECT_EQ(sheets::dxf_shape_drawn_bytes(c.shape), lines);
    if (const auto* l = std::get_if<sheets::DxfLeaderShape>(&c.shape.geometry)) {
      EXPECT_EQ(sheets::dxf_shape_heap_bytes(c.shape),
                sheets::dxf_heap_bytes(l->vertices.capacity() * sizeof(sheets::DxfPoint3)));
    }
    EXPECT_EQ(held_bytes(entities(c.items)), held_bytes(entities(c.polyline_items)));
    EXPECT_EQ(per_copy(c.items), per_copy(c.polyline_items));
    EXPECT_GT(per_copy(c.items), 0);
  }
}

// A segment of a drawing's lines, either way round, to 1e-6.
bool has_segment(const sheets::PartDrawing& d, const DxfPoint& a, const DxfPoint& b) {
  const auto near = [](const DxfPoint& p, double x, double y) { return std::hypot(p[0] - x, p[1] - y) < 1e-6; };
  for (const sheets::DrawingEntity* e = d.first; e; e = e->next) {
    const auto* l = e->as<core::LineData>();
    if (l && ((near(a, l->x1, l->y1) && near(b, l->x2, l->y2)) || (near(b, l->x1, l->y1) && near(a, l->x2, l->y2))))
      return true;
  }
  return false;
}

// A plate as a CAD program writes it (tests/fixtures/dxf/make_solids_leaders.py, through ezdxf): what
// its solids, trace, face, leader and dimension must draw.
TEST_F(DxfImportTest, ACadProgramsPlateDrawsItsArrowheadsSolidsAndLeader) {
  sheets::PartDrawing d;
  ASSERT_EQ(sheets::import_dxf_file(d, std::string(SUITE_FIXTURES) + "/dxf/solids_leaders.dxf"), 1);
  EXPECT_TRUE(ui_.boxes.empty());
  struct Segment {
    const char* caption;
    DxfPoint a, b;
  };
  std::vector<Segment> drawn;
  const auto triangle = [&](const char* caption, const DxfPoint& p, const DxfPoint& q, const DxfPoint& r) {
    drawn.insert(drawn.end(), {{caption, p, q}, {caption, q, r}, {caption, r, p}});
  };
  // The dimension's arrowheads: its block inserts ezdxf's closed filled arrow (a SOLID of three
  // corners, 0.1644 of its length to each side) 3.5 long at each end of the dimension line, pointing
  // outwards.
  const double side = 3.5 * 0.16439898372402548;
  triangle("left arrowhead", {0, -15}, {3.5, -15 + side}, {3.5, -15 - side});
  triangle("right arrowhead", {120, -15}, {116.5, -15 + side}, {116.5, -15 - side});
  // The leader from the hole's edge to its note, and its arrowhead 3.5 long ($DIMASZ), a third as wide,
  // pointing from its second vertex to its tip.
  const DxfPoint tip = {90 - 8 * std::cos(3.14159265358979323846 / 4), 55 + 8 * std::sin(3.14159265358979323846 / 4)};
  drawn.insert(drawn.end(), {{"leader", tip, {70, 75}}, {"leader", {70, 75}, {50, 75}}});
  const double len = std::hypot(70 - tip[0], 75 - tip[1]);
  const DxfPoint back = {(70 - tip[0]) / len, (75 - tip[1]) / len};
  const DxfPoint base = {tip[0] + 3.5 * back[0], tip[1] + 3.5 * back[1]};
  const double half = 3.5 / 6;
  triangle("leader's arrowhead", tip, {base[0] - half * back[1], base[1] + half * back[0]},
           {base[0] + half * back[1], base[1] - half * back[0]});
  // The filled square and triangle, the bend mark, the face's two visible edges.
  drawn.insert(drawn.end(), {{"square", {100, 5}, {115, 5}}, {"square", {115, 5}, {115, 15}},
                             {"square", {115, 15}, {100, 15}}, {"square", {100, 15}, {100, 5}}});
  triangle("triangle", {10, 10}, {20, 10}, {15, 18});
  drawn.insert(drawn.end(), {{"trace", {10, 29.5}, {10, 30.5}}, {"trace", {10, 30.5}, {40, 30.5}},
                             {"trace", {40, 30.5}, {40, 29.5}}, {"trace", {40, 29.5}, {10, 29.5}},
                             {"face", {45, 45}, {45, 65}}, {"face", {20, 65}, {20, 45}}});
  for (const Segment& s : drawn)
    EXPECT_TRUE(has_segment(d, s.a, s.b)) << s.caption << ": " << pt(s.a) << " " << pt(s.b);
  // Neither the square's diagonal (its corners taken 1, 2, 3, 4) nor the face's hidden edges.
  const std::vector<Segment> not_drawn = {{"square's diagonal", {115, 5}, {100, 15}},
                                          {"face's edge 1-2", {20, 45}, {45, 45}},
                                          {"face's edge 3-4", {45, 65}, {20, 65}}};
  for (const Segment& s : not_drawn) EXPECT_FALSE(has_segment(d, s.a, s.b)) << s.caption;
}

TEST_F(DxfImportTest, CountsPaddedToWhatTheFileCouldHoldMakeNoEntities) {
  // One spline whose knot, control and fit point counts are as large as the bytes after them could
  // hold, padded with comments, and no value behind them: as many entities as the counts would be
  // a hundred times the file in memory.
  std::string padding;
  for (int i = 0; i < 60; ++i) padding += pairs({"999 " + std::string(1000, 'x')});
  const std::string tail = padding + pairs({"0 ENDSEC", "0 EOF"});
  const std::string n = std::to_string(tail.size() / 4 - 16);
  const std::string text = pairs({"0 SECTION", "2 ENTITIES", "0 LINE", "8 0", "10 0", "20 0", "11 100", "21 0",
                                  "0 SPLINE", "8 0", "70 8", "71 3", "72 " + n, "73 " + n, "74 " + n}) +
                           tail;
  sheets::PartDrawing d;
  const std::string path = write("padded.dxf", text);
  EXPECT_EQ(sheets::import_dxf_file(d, path), 0);
  std::size_t entities = 0;
  for (const auto* e = d.first; e; e = e->next) ++entities;
  EXPECT_EQ(entities, 0u);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, refused(path, count_short(25)));
}

TEST_F(DxfImportTest, ADrawingCutShortIsRefusedInChineseAtTheLineWhereTheReaderStopped) {
  // A block of a circle, then a line, a light polyline, a text and an insert: the block starts on
  // line 5, the line on 37, the polyline on 49 (its count on 53), the text on 65 (its characters on
  // 76), the insert on 77, the end pair on 89.
  const std::string whole =
      with_blocks({block("B", 0, 0, {"0 CIRCLE", "8 0", "10 0", "20 0", "40 1.5"})},
                  {"0 LINE", "8 0", "10 0", "20 0", "11 100", "21 0", "0 LWPOLYLINE", "8 0", "90 2", "70 0", "10 0",
                   "20 0", "10 5", "20 5", "0 TEXT", "8 0", "10 0", "20 0", "40 2.5", "1 PLATE-100", "0 INSERT",
                   "8 0", "2 B", "10 50", "20 50"});
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = whole.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(whole.substr(at, end - at));
  ASSERT_EQ(lines.size(), 90u);
  struct Cut {
    const char* caption;
    std::size_t whole_lines;  // kept with their line ends
    std::string part;         // of the next line, without its end
    const char* line_end;
    std::string reason;
  };
  const std::vector<Cut> cuts = {
      {"inside the block's circle, in its radius", 25, "1.", "\n", cut_short(26)},
      {"after the line's group code 20", 43, "", "\n", cut_short(43)},
      {"inside the text's characters", 75, "PLA", "\n", cut_short(76)},
      {"between the insert's pairs", 82, "", "\n", cut_short(82)},
      {"before the end pair", 88, "", "\n", cut_short(88)},
      {"with CR LF line ends, after the line's end point", 48, "", "\r\n", cut_short(48)},
      {"inside the light polyline: its count names its own line", 58, "", "\n", count_short(53)},
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.caption);
    ui_.boxes.clear();
    std::string text;
    for (std::size_t i = 0; i < c.whole_lines; ++i) text += lines[i] + c.line_end;
    text += c.part;
    const std::string path = write("cut.dxf", text);
    sheets::PartDrawing d;
    EXPECT_EQ(sheets::import_dxf_file(d, path), 0);
    EXPECT_EQ(d.first, nullptr);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, refused(path, c.reason));
  }
}

TEST_F(DxfImportTest, TextsOfArrayedBlocksWeighWhatTheDrawingKeepsOfThem) {
  // One block of a text of 1,000 bytes in a file of 1.5 KB, arrayed by one insert on line 101: the
  // drawing keeps each text whole, as 11 texts of at most 95 bytes one after the other, some 8 KB
  // with their records and drawing entities. On a machine of 128 MB a read keeps at most 32 MB:
  // some 4,000 such texts.
  struct Case {
    const char* caption;
    int columns, rows;
    int result;
    std::size_t texts;
    std::string box;
  };
  const long long machine = 128LL << 20;
  const std::vector<Case> cases = {
      {"316 x 316 texts: refused with the bound's box", 316, 316, 0, 0,
       budget_passed(machine / 4 / sheets::kDxfLineBytes, 101)},
      {"100 x 50 texts: refused", 100, 50, 0, 0, budget_passed(machine / 4 / sheets::kDxfLineBytes, 101)},
      {"60 x 50 texts: drawn, each whole", 60, 50, 1, 3000, ""},
  };
  const std::unique_ptr<sheets::DxfReader> reader = sheets::make_dxflib_reader(machine);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    ui_.boxes.clear();
    const std::string path = write("texts.dxf", fixtures::dxf_arrayed_text_block(c.columns, c.rows));
    sheets::PartDrawing d;
    EXPECT_EQ(sheets::import_dxf_file(d, path, *reader), c.result);
    std::size_t lines = 0;
    // The texts of each copy, one after the other along its baseline.
    std::vector<std::string> texts;
    double next_x = 0;
    for (const auto* e = d.first; e; e = e->next) {
      lines += e->type == sheets::kEntityLine;
      const auto* t = e->as<sheets::TextRecord>();
      if (!t) continue;
      if (texts.empty() || std::fabs(t->x - next_x) > 1e-6) texts.emplace_back();
      texts.back() += t->text.data();
      next_x = t->x + t->height * wide(t->text.data());
    }
    EXPECT_EQ(texts.size(), c.texts);
    EXPECT_EQ(lines, c.result == 1 ? 4u : 0u);
    // The Latin-1 sign has no Big5 character: each text is 1,000 question marks.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(1000, '?')), static_cast<long>(texts.size()));
    if (c.box.empty()) {
      EXPECT_TRUE(ui_.boxes.empty());
    } else {
      ASSERT_EQ(ui_.boxes.size(), 1u);
      EXPECT_EQ(ui_.boxes[0].text, refused(path, c.box));
    }
  }
}

// The entities of a drawing.
std::size_t entity_count(const sheets::PartDrawing& d) {
  std::size_t n = 0;
  for (const auto* e = d.first; e; e = e->next) ++n;
  return n;
}

// The line a refusal names, 0 when it names none.
long long named_line(const std::string& box) {
  const std::size_t at = box.rfind("(第 ");
  return at == std::string::npos ? 0 : std::stoll(box.substr(at + std::string("(第 ").size()));
}

// Whether the sanitizers run: their allocator takes some ten times as long, so under them the dense
// drawings below are a tenth of their size, read the same ways, and a process's address space
// cannot be limited.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
constexpr int kDenseShare = kSanitized ? 10 : 1;

TEST_F(DxfImportTest, DrawingsOfTheDensityCadProgramsWriteAreDrawnAndBareEntitiesStayBounded) {
  // Drawings of a few MB whose entities are compact for what they draw, written as CAD exporters
  // write them: each drawn whole. Beside them what only a hostile file holds: 3 MB of bare TEXT
  // pairs (428,571 texts that keep some 600 bytes each) are drawn within the floor of what a read
  // keeps, 512 MB, as on any machine of 2 GB or more (here one of 8 GB, whatever the test runs on);
  // a note of a million lines, as many texts of some 900 bytes, passes it.
  struct Case {
    const char* caption;
    std::string text;
    int result;
    std::size_t drawn;
    std::string box;
  };
  const int n = kDenseShare;
  const std::vector<Case> cases = {
      {"a perforated panel of 20,000 NURBS-circle holes, 11 MB: 8 pieces a hole and the outline",
       fixtures::dxf_nurbs_panel(20000 / n), 1, 20000 / n * 8 + 4, ""},
      {"100,000 compact R12 labels and 1,000 lines, 7 MB", fixtures::dxf_r12_labels(100000 / n, 1000), 1,
       100000 / n + 1000, ""},
      {"one light polyline of 250,000 whole-millimetre vertices, 3.4 MB", fixtures::dxf_whole_mm_polyline(250000 / n),
       1, 250000 / n - 1, ""},
      {"3 MB of bare TEXT pairs", fixtures::dxf_bare_texts(3000000 / n), 1, 3000000 / n / 7, ""},
      {"30,000 part labels as notes of two lines, 5.1 MB", fixtures::dxf_note_labels(30000 / n), 1, 60000 / n, ""},
      {"one note of 3 MB of one-letter lines: refused at the bound", fixtures::dxf_note_of_lines(3000000), 0, 0,
       budget_passed(kLeastBoundLines, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    ui_.boxes.clear();
    const std::string path = write("dense.dxf", c.text);
    const std::unique_ptr<sheets::DxfReader> reader = sheets::make_dxflib_reader(kMachine8GB);
    sheets::PartDrawing d;
    EXPECT_EQ(sheets::import_dxf_file(d, path, *reader), c.result);
    EXPECT_EQ(entity_count(d), c.drawn);
    expect_box(ui_, path, c.box);
  }
}

using Block = fixtures::DxfHoleBlock;
using Placing = fixtures::DxfHolePlacing;
template <Block block, Placing placing>
std::string block_panel(int holes) {
  return fixtures::dxf_block_panel(block, placing, holes);
}

TEST_F(DxfImportTest, PanelsAndSymbolsDrawnWithBlocksAreDrawnAtASheetsSize) {
  // Perforated panels whose hole is a block, as CAD programs also write them, and a symbol of 30
  // entities inserted one by one: each at the smallest size that counting the copies' records
  // against the file's size (one per 16 bytes, at least 200,000) would refuse, and at a whole
  // sheet of 3 mm perforation (210,000 holes; the NURBS panel of INSERTs is 19.6 MB) or 60,000
  // symbols. Each is drawn whole, as on a machine of 8 GB.
  struct Case {
    const char* caption;
    std::string (*make)(int size);
    int per_copy;       // the entities a copy is drawn in
    int outline;        // the entities drawn besides the copies
    int by_records;     // the smallest size a count of records would refuse
    int sheet;          // a sheet's size
  };
  const std::vector<Case> cases = {
      {"NURBS-circle holes, one INSERT a hole (R2000)", block_panel<Block::nurbs, Placing::insert>, 8, 4, 18182, 210000},
      {"NURBS-circle holes as an associative array: INSERTs in an anonymous block",
       block_panel<Block::nurbs, Placing::associative>, 8, 4, 18182, 210000},
      {"obround slots, one INSERT a hole, compact R12", block_panel<Block::obround, Placing::insert_r12>, 4, 4, 33334,
       210000},
      {"NURBS-circle holes in MINSERT rows", block_panel<Block::nurbs, Placing::minsert>, 8, 4, 20000, 210000},
      {"obround slots in MINSERT rows", block_panel<Block::obround, Placing::minsert>, 4, 4, 40000, 210000},
      {"circle holes in MINSERT rows", block_panel<Block::circle, Placing::minsert>, 1, 4, 100000, 210000},
      {"a symbol of 30 entities, one INSERT each", fixtures::dxf_symbol_inserts, fixtures::kDxfSymbolEntities, 0, 6251,
       60000},
  };
  const std::unique_ptr<sheets::DxfReader> reader = sheets::make_dxflib_reader(kMachine8GB);
  for (const Case& c : cases) {
    for (const int size : {c.by_records / kDenseShare, c.sheet / kDenseShare}) {
      SCOPED_TRACE(std::string(c.caption) + ", " + std::to_string(size));
      plat::reset_all_state();
      ui_.boxes.clear();
      const std::string path = write("blocks.dxf", c.make(size));
      sheets::PartDrawing d;
      EXPECT_EQ(sheets::import_dxf_file(d, path, *reader), 1);
      EXPECT_EQ(entity_count(d), static_cast<std::size_t>(size) * c.per_copy + c.outline);
      expect_box(ui_, path, "");
    }
  }
}

// The address space this process has mapped, in bytes; 0 when it cannot be had.
long long mapped_bytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long long pages = 0;
  const bool read = std::fscanf(f, "%lld", &pages) == 1;
  std::fclose(f);
  return read ? pages * ::sysconf(_SC_PAGESIZE) : 0;
}

// What importing the file gives, read in a child process that may map no more than `more` bytes
// beyond what it has (no limit under the sanitizers, whose shadow memory it would take): the box
// shown, or the entities drawn.
std::string import_in_child(const std::string& path, long long machine, long long more) {
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    if (!kSanitized) {
      struct rlimit limit;
      ::getrlimit(RLIMIT_AS, &limit);
      limit.rlim_cur = static_cast<rlim_t>(mapped_bytes() + more);
      ::setrlimit(RLIMIT_AS, &limit);
    }
    plat::ScopedScriptedUi ui;
    sheets::PartDrawing d;
    const std::unique_ptr<sheets::DxfReader> reader = sheets::make_dxflib_reader(machine);
    const int result = sheets::import_dxf_file(d, path, *reader);
    const std::string told = !ui.boxes.empty() ? ui.boxes[0].text
                             : result == 1     ? "drawn " + std::to_string(entity_count(d))
                                               : "nothing";
    const bool written = ::write(out[1], told.data(), told.size()) == static_cast<ssize_t>(told.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(out[1]);
  std::string told;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) told.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the child failed: " + told;
  return told;
}

TEST_F(DxfImportTest, ArraysOfAFewBytesAreRefusedBeforeTheyTakeTheMemory) {
  // A few bytes of array insert may ask for any number of copies: what they would keep is weighed
  // before they are drawn, against the bound of the file's size (512 MB here, told in lines), each
  // copy at least as a line. Read in a process that may map only 64 MB more than it has, each is
  // refused with the bound's box at its insert, not for want of memory; arrays each within what is
  // left are weighed together, an empty block's copies too.
  const std::vector<std::string> dot = block("DOT", 0, 0, {"0 POINT", "8 0", "10 0", "20 0"});
  const std::vector<std::string> empty = block("EMPTY", 0, 0, {});
  struct Case {
    const char* caption;
    std::string text;
    long long machine;
    std::string told;
  };
  const long long small = 64LL << 20;  // a quarter: 16 MB, some 90,000 lines
  // An array in a drawing of 8.5 MB, whose bound passes the floor: 8,500 comments of 1,000 bytes
  // before its end pair. With CR LF line ends the file is 17,000 bytes larger.
  std::string large = with_blocks({dot}, {"0 INSERT", "8 0", "2 DOT", "70 2147483647"});
  large.insert(large.rfind("0\nEOF\n"), [] {
    std::string comments;
    for (int i = 0; i < 8500; ++i) comments += "999\n" + std::string(1000, 'x') + "\n";
    return comments;
  }());
  const std::string large_crlf = crlf(large);
  const auto bound_of = [](const std::string& file) {
    return static_cast<long long>(file.size()) * sheets::kDxfHeldBytesPerFileByte / sheets::kDxfLineBytes;
  };
  const std::vector<Case> cases = {
      {"a MINSERT of 2,147,483,647 columns of a point", with_blocks({dot}, {"0 INSERT", "8 0", "2 DOT", "70 2147483647"}),
       kMachine8GB, budget_passed(kLeastBoundLines, 35)},
      {"a MINSERT of 2,147,483,647 columns and rows",
       with_blocks({dot}, {"0 INSERT", "8 0", "2 DOT", "70 2147483647", "71 2147483647"}), kMachine8GB,
       budget_passed(kLeastBoundLines, 35)},
      {"a block arraying a point 1,000 x 1,000 (184 MB), arrayed 1,000 x 1,000",
       with_blocks({dot, block("GRID", 0, 0, {"0 INSERT", "8 0", "2 DOT", "70 1000", "71 1000"})},
                   {"0 INSERT", "8 0", "2 GRID", "70 1000", "71 1000"}),
       kMachine8GB, budget_passed(kLeastBoundLines, 61)},
      {"the same block arrayed 3 x 1: 552 MB",
       with_blocks({dot, block("GRID", 0, 0, {"0 INSERT", "8 0", "2 DOT", "70 1000", "71 1000"})},
                   {"0 INSERT", "8 0", "2 GRID", "70 3", "71 1"}),
       kMachine8GB, budget_passed(kLeastBoundLines, 61)},
      {"two inserts of 300 x 250 points (13.8 MB each) on a machine of 64 MB: the second refused",
       with_blocks({dot}, {"0 INSERT", "8 0", "2 DOT", "70 300", "71 250", "0 INSERT", "8 0", "2 DOT", "70 300",
                           "71 250"}),
       small, budget_passed(small / 4 / sheets::kDxfLineBytes, 45)},
      {"two inserts of 300 x 250 copies of an empty block on a machine of 64 MB: the second refused",
       with_blocks({empty}, {"0 INSERT", "8 0", "2 EMPTY", "70 300", "71 250", "0 INSERT", "8 0", "2 EMPTY", "70 300",
                             "71 250"}),
       small, budget_passed(small / 4 / sheets::kDxfLineBytes, 37)},
      {"one insert of 300 x 250 points on a machine of 64 MB: drawn",
       with_blocks({dot}, {"0 INSERT", "8 0", "2 DOT", "70 300", "71 250"}), small, "drawn 75000"},
      {"an array in a drawing of 8.5 MB: the bound of its size", large, kMachine8GB,
       budget_passed(bound_of(large), 35)},
      {"the same with CR LF line ends: the bound of its size on the disk", large_crlf, kMachine8GB,
       budget_passed(bound_of(large_crlf), 35)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    const std::string path = write("arrays.dxf", c.text);
    const std::string expected = c.told.starts_with("drawn") ? c.told : refused(path, c.told);
    EXPECT_EQ(import_in_child(path, c.machine, 64LL << 20), expected);
  }

  // A note of one word of 16 MB in a box on a machine of 256 MB: the least it would keep (its text
  // while laid out, and a text a record's bytes of it) passes the bound of 64 MB before a character
  // of it is measured. Measured whole, as one text of the width of the word, it would take some
  // 7 times its bytes more than the read does.
  {
    const std::string path = write("word.dxf", fixtures::dxf_note_of_one_word(16 << 20));
    const long long machine = 256LL << 20;
    EXPECT_EQ(import_in_child(path, machine, 144LL << 20),
              refused(path, budget_passed(machine / 4 / sheets::kDxfLineBytes, 5)));
  }

  // A text of the 95 bytes a record holds arrayed 316 x 316 in a file of 0.6 KB (99,856 texts, some
  // 10 MB of text in the file's own terms) is drawn, each text as the drawing keeps it: within a
  // quarter of the bound its file has, as on a machine of 512 MB.
  plat::reset_all_state();
  ui_.boxes.clear();
  const std::string path = write("arrayed.dxf", fixtures::dxf_arrayed_text_block(316, 316, 95));
  const std::unique_ptr<sheets::DxfReader> reader = sheets::make_dxflib_reader(512LL << 20);
  sheets::PartDrawing d;
  EXPECT_EQ(sheets::import_dxf_file(d, path, *reader), 1);
  EXPECT_EQ(entity_count(d), 316u * 316u + 4u);
  expect_box(ui_, path, "");
}

TEST_F(DxfImportTest, WhatAReadKeepsIsWeighedAgainstTheMachinesMemory) {
  // On a machine of little memory a read keeps no more than a quarter of it, each entity weighed
  // by what it and its drawing entity hold: the one that passes is named by its line, and the box
  // tells the limit in lines of some 180 bytes.
  struct Case {
    const char* caption;
    std::string text;
    long long machine_mb;
    std::size_t drawn;
    long long first_line, last_line;  // where the refusal may fall (0: drawn)
    long long line_step;              // the lines of one entity from the first
  };
  // An old-style polyline of two vertices, then a light one of 50,000 on line 29: some 8.8 MB.
  std::string polylines = pairs({"0 SECTION", "2 ENTITIES", "0 POLYLINE", "8 0", "66 1", "0 VERTEX", "8 0", "10 0",
                                 "20 0", "0 VERTEX", "8 0", "10 1", "20 0", "0 SEQEND", "0 LWPOLYLINE", "8 0",
                                 "90 50000"});
  for (int i = 0; i < 50000; ++i) polylines += "10\n" + std::to_string(i % 7) + "\n20\n1\n";
  polylines += pairs({"0 ENDSEC", "0 EOF"});
  // A block of 50,000 texts, the first on line 17, and its insert.
  std::string block_texts = pairs({"0 SECTION", "2 BLOCKS", "0 BLOCK", "8 0", "2 T", "70 0", "10 0", "20 0"});
  for (int i = 0; i < 50000; ++i) block_texts += "0\nTEXT\n8\n0\n1\nA\n";
  block_texts += pairs({"0 ENDBLK", "8 0", "0 ENDSEC", "0 SECTION", "2 ENTITIES", "0 INSERT", "8 0", "2 T",
                        "0 ENDSEC", "0 EOF"});
  // A quarter of 128 MB is 32 MB: a text keeps more than its drawing entity's 368 bytes and less
  // than 1,000. A quarter of 32 MB is 8 MB: a block's text keeps its shape, some 250 bytes.
  const long long texts_from = (32LL << 20) / 1000, texts_to = (32LL << 20) / 368;
  const long long kept_from = (8LL << 20) / 1000, kept_to = (8LL << 20) / 200;
  const std::vector<Case> cases = {
      {"0.5 MB of bare TEXT pairs on a machine of 128 MB: refused at the text that passes 32 MB",
       fixtures::dxf_bare_texts(500000), 128, 0, 5 + 2 * texts_from, 5 + 2 * texts_to, 2},
      {"a light polyline of 50,000 vertices after an old-style one on a machine of 32 MB: refused at the light "
       "polyline, the two counted as one kind",
       polylines, 32, 0, 29, 29, 1},
      {"the same on a machine of 64 MB: drawn", polylines, 64, 50000, 0, 0, 1},
      {"a block of 50,000 texts on a machine of 32 MB: refused inside the block", block_texts, 32, 0,
       17 + 6 * kept_from, 17 + 6 * kept_to, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    ui_.boxes.clear();
    const std::string path = write("kept.dxf", c.text);
    const long long machine = c.machine_mb << 20;
    const std::unique_ptr<sheets::DxfReader> reader = sheets::make_dxflib_reader(machine);
    sheets::PartDrawing d;
    EXPECT_EQ(sheets::import_dxf_file(d, path, *reader), c.first_line == 0 ? 1 : 0);
    EXPECT_EQ(entity_count(d), c.drawn);
    if (c.first_line == 0) {
      EXPECT_TRUE(ui_.boxes.empty());
      continue;
    }
    ASSERT_EQ(ui_.boxes.size(), 1u);
    const long long line = named_line(ui_.boxes[0].text);
    EXPECT_GE(line, c.first_line);
    EXPECT_LE(line, c.last_line);
    EXPECT_EQ((line - c.first_line) % c.line_step, 0);
    EXPECT_EQ(ui_.boxes[0].text, refused(path, budget_passed(machine / 4 / sheets::kDxfLineBytes, line)));
  }
}

// A drawing read while other drawings are held keeps its own bound and no more than the machine's
// share leaves beside them. Refused there, it is weighed again, keeping nothing, to tell which of
// the two refused it: beyond its own bound (or for a fault further on) it gets the box a read of it
// alone gets; within it, a box that says so, or none where the caller notes it instead. A block that
// keeps more than was left ends the weighing before its bound is told: the box then says only that
// the drawings together pass the share, whether or not the drawing opens alone.
TEST_F(DxfImportTest, ADrawingThatFitsItsBoundButNotBesideTheDrawingsHeldIsToldSo) {
  // A quarter of 4 MB, 1 MB, is every drawing's bound: 3,750 lines weigh some 0.7 MB, 6,250 some
  // 1.1 MB. A block of 2,500 lines keeps its shapes (some 0.35 MB) and draws them once (0.45 MB);
  // one of 3,500 lines (some 0.5 MB kept) drawn 10 times passes the bound.
  const long long machine = 4LL << 20;
  // The pairs of n lines, written straight into the file's text.
  const auto lines = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
      const std::string y = std::to_string(i);
      text += "0\nLINE\n8\n0\n10\n0\n20\n" + y + "\n11\n9\n21\n" + y + "\n";
    }
    return text;
  };
  const std::string head = pairs({"0 SECTION", "2 ENTITIES"}), tail = pairs({"0 ENDSEC", "0 EOF"});
  const std::string few = head + lines(3750) + tail, many = head + lines(6250) + tail;
  const std::string bad_ellipse_after =
      head + lines(3750) + pairs({"0 ELLIPSE", "8 0", "10 0", "20 0", "11 10", "21 0", "40 2"}) + tail;
  // A block of n lines inserted the times.
  const auto block_of = [&](int n, int times) {
    std::string inserts;
    for (int i = 0; i < times; ++i) inserts += pairs({"0 INSERT", "8 0", "2 B"});
    return pairs({"0 SECTION", "2 BLOCKS", "0 BLOCK", "8 0", "2 B", "70 0", "10 0", "20 0"}) + lines(n) +
           pairs({"0 ENDBLK", "0 ENDSEC"}) + head + inserts + tail;
  };
  const std::string block = block_of(2500, 1), block_beyond = block_of(3500, 10);
  // An empty block inserted 30 x 30 times: every copy weighs as a line, and none draws anything.
  const std::string empty_block_array = pairs({"0 SECTION", "2 BLOCKS", "0 BLOCK", "8 0", "2 E", "70 0", "10 0", "20 0",
                                               "0 ENDBLK", "0 ENDSEC"}) +
                                        head + pairs({"0 INSERT", "8 0", "2 E", "70 30", "71 30", "44 1", "45 1"}) + tail;
  const std::string together = "此圖檔加上已載入的圖檔，要繪製的資料量合計超過本機記憶體四分之一 (1 MB) 的上限";
  const std::string beside_box = together + "；此圖檔單獨開啟時可以繪製";
  enum class Told { kDrawn, kBesideBox, kUntoldBox, kAsAlone, kNoted, kNotedUntold };
  struct Case {
    const char* caption;
    std::string text;
    long long held_kb;
    Told told;
    bool refused_alone = false;  // where the box cannot tell: a read of the drawing alone refuses it
  };
  const std::vector<Case> cases = {
      {"3,750 lines beside nothing: drawn", few, 0, Told::kDrawn},
      {"3,750 lines beside 0.25 MB: drawn", few, 256, Told::kDrawn},
      {"3,750 lines beside 0.5 MB: the box says the drawings together pass the share", few, 512,
       Told::kBesideBox},
      {"the same where the caller notes it: no box", few, 512, Told::kNoted},
      {"3,750 lines beside the whole share", few, 1024, Told::kBesideBox},
      {"6,250 lines beside 0.5 MB: the bound's box, as alone", many, 512, Told::kAsAlone},
      {"a bad ellipse after 3,750 lines beside 0.5 MB: its box, as alone", bad_ellipse_after, 512,
       Told::kAsAlone},
      {"a block that keeps more than is left beside 0.75 MB, within its bound: not told", block, 768,
       Told::kUntoldBox},
      {"a block of 3,500 lines inserted 10 times beside 0.75 MB, beyond its bound: not told", block_beyond, 768,
       Told::kUntoldBox, true},
      {"the same where the caller notes it: noted, not as opening alone", block_beyond, 768, Told::kNotedUntold,
       true},
      {"an array of an empty block beside 1,000 KB, which draws nothing alone: its box, as alone",
       empty_block_array, 1000, Told::kAsAlone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    const std::string path = write("beside.dxf", c.text);
    // A read of the drawing alone: drawn wherever a box or the caller is told it opens alone.
    plat::reset_all_state();
    ui_.boxes.clear();
    const bool refused_alone = c.told == Told::kAsAlone || c.refused_alone;
    {
      sheets::PartDrawing alone;
      EXPECT_EQ(sheets::import_dxf_file(alone, path, *sheets::make_dxflib_reader(machine)), refused_alone ? 0 : 1);
    }
    ASSERT_EQ(ui_.boxes.size(), refused_alone ? 1u : 0u);
    const std::string alone_box = refused_alone ? ui_.boxes[0].text : "";

    plat::reset_all_state();
    ui_.boxes.clear();
    const bool notes = c.told == Told::kNoted || c.told == Told::kNotedUntold;
    bool noted = false, opens_alone = false;
    sheets::PartDrawing d;
    const auto reader = sheets::make_dxflib_reader(machine, {c.held_kb << 10});
    EXPECT_EQ(sheets::import_dxf_file(d, path, *reader, notes ? &noted : nullptr, notes ? &opens_alone : nullptr),
              c.told == Told::kDrawn ? 1 : 0);
    EXPECT_EQ(d.first != nullptr, c.told == Told::kDrawn);
    EXPECT_EQ(noted, notes);
    EXPECT_EQ(opens_alone, c.told == Told::kNoted);
    switch (c.told) {
      case Told::kDrawn:
      case Told::kNoted:
      case Told::kNotedUntold: expect_box(ui_, path, ""); break;
      case Told::kBesideBox: expect_box(ui_, path, beside_box); break;
      case Told::kUntoldBox: expect_box(ui_, path, together); break;
      case Told::kAsAlone:
        ASSERT_EQ(ui_.boxes.size(), 1u);
        EXPECT_EQ(ui_.boxes[0].text, alone_box);
        break;
    }
  }
}

TEST_F(DxfImportTest, ADrawingBeyondTheSizeLimitIsRefusedWithTheLimit) {
  // A file of zeros one byte beyond 64 MB, made without writing them (a sparse file): read, its
  // NUL bytes would be refused for another reason.
  const std::string path = dir_.path() + "/large.dxf";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(::ftruncate(::fileno(f), (64LL << 20) + 1), 0);
    std::fclose(f);
  }
  sheets::PartDrawing d;
  EXPECT_EQ(sheets::import_dxf_file(d, path), 0);
  EXPECT_EQ(d.first, nullptr);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, refused(path, "檔案超過 64 MB 的上限"));
}

TEST_F(DxfImportTest, TheSampleDrawingReadsUnderAFileSizeLimitOfOneBlock) {
  // The bytes go to dxflib without being written anywhere, so a process that may write no file
  // larger than 1024 bytes still reads the sample's 2 KB drawing.
  const std::string sample = std::string(SUITE_DATA) + "/drawings/P100.dxf";
  const pid_t child = ::fork();
  if (child == 0) {
    plat::ignore_file_size_signal();
    struct rlimit limit;
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 1024;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    sheets::PartDrawing d;
    const int result = sheets::import_dxf_file(d, sample);
    ::_exit(result == 1 && d.first && ui_.boxes.empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A spline as a file writes it: the curve the drawing must show is the one these values define.
struct SplineCase {
  const char* caption;
  int degree;
  std::vector<double> knots;
  std::vector<DxfPoint> control;
  std::vector<double> weights = {};  // none written: all 1
};

// The spline's pairs, every number to the last bit.
std::vector<std::string> spline_items(const SplineCase& s) {
  const auto exact = [](double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.17g", v);
    return std::string(b);
  };
  std::vector<std::string> items = {"0 SPLINE", "8 0", s.weights.empty() ? "70 8" : "70 12",
                                    "71 " + std::to_string(s.degree), "72 " + std::to_string(s.knots.size()),
                                    "73 " + std::to_string(s.control.size())};
  for (const double k : s.knots) items.push_back("40 " + exact(k));
  for (std::size_t i = 0; i < s.control.size(); ++i) {
    items.push_back("10 " + exact(s.control[i][0]));
    items.push_back("20 " + exact(s.control[i][1]));
    if (!s.weights.empty()) items.push_back("41 " + exact(s.weights[i]));
  }
  return items;
}

// The spline's point at t by de Boor's algorithm, on the weighted points for a rational one.
DxfPoint de_boor(const SplineCase& s, double t) {
  const int p = s.degree;
  const int n = static_cast<int>(s.control.size()) - 1;
  const std::vector<double>& u = s.knots;
  int k = p;
  while (k < n && !(t < u[static_cast<std::size_t>(k + 1)])) ++k;
  std::vector<std::array<double, 3>> d(static_cast<std::size_t>(p) + 1);
  for (int j = 0; j <= p; ++j) {
    const auto i = static_cast<std::size_t>(k - p + j);
    const double w = s.weights.empty() ? 1.0 : s.weights[i];
    d[static_cast<std::size_t>(j)] = {s.control[i][0] * w, s.control[i][1] * w, w};
  }
  for (int r = 1; r <= p; ++r) {
    for (int j = p; j >= r; --j) {
      const auto i = static_cast<std::size_t>(k - p + j);
      const double a = (t - u[i]) / (u[i + static_cast<std::size_t>(p + 1 - r)] - u[i]);
      auto& dj = d[static_cast<std::size_t>(j)];
      const auto& before = d[static_cast<std::size_t>(j - 1)];
      for (std::size_t c = 0; c < 3; ++c) dj[c] = (1 - a) * before[c] + a * dj[c];
    }
  }
  const auto& c = d[static_cast<std::size_t>(p)];
  return {c[0] / c[2], c[1] / c[2]};
}

// The curve sampled at this many parameters over its domain, its knots among them.
std::vector<DxfPoint> spline_samples(const SplineCase& s, int count) {
  const double t0 = s.knots[static_cast<std::size_t>(s.degree)];
  const double t1 = s.knots[s.control.size()];
  std::vector<DxfPoint> out;
  for (int i = 0; i <= count; ++i) out.push_back(de_boor(s, t0 + (t1 - t0) * i / count));
  for (const double k : s.knots)
    if (k >= t0 && k <= t1) out.push_back(de_boor(s, k));
  return out;
}

// The drawn curve: each entity as a run of points along it (a Bezier piece in this many steps).
std::vector<std::vector<DxfPoint>> drawn_runs(const sheets::PartDrawing& d, int steps) {
  std::vector<std::vector<DxfPoint>> runs;
  for (const sheets::DrawingEntity* e = d.first; e; e = e->next) {
    std::vector<DxfPoint> run;
    if (const auto* b = e->as<core::BezierData>()) {
      for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps, u = 1 - t;
        const double w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
        run.push_back({w[0] * b->p0[0] + w[1] * b->p1[0] + w[2] * b->p2[0] + w[3] * b->p3[0],
                       w[0] * b->p0[1] + w[1] * b->p1[1] + w[2] * b->p2[1] + w[3] * b->p3[1]});
      }
    } else if (const auto* l = e->as<core::LineData>()) {
      run = {{l->x1, l->y1}, {l->x2, l->y2}};
    }
    runs.push_back(run);
  }
  return runs;
}

double squared_distance_to_segment(const DxfPoint& p, const DxfPoint& a, const DxfPoint& b) {
  const double dx = b[0] - a[0], dy = b[1] - a[1];
  const double len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / len2, 0.0, 1.0) : 0.0;
  const double ex = p[0] - a[0] - t * dx, ey = p[1] - a[1] - t * dy;
  return ex * ex + ey * ey;
}

// The farthest any of the points lies from the nearest of the runs.
double farthest_from(const std::vector<DxfPoint>& points, const std::vector<std::vector<DxfPoint>>& runs) {
  double farthest = 0;
  for (const DxfPoint& p : points) {
    double nearest = HUGE_VAL;
    for (const auto& run : runs)
      for (std::size_t i = 0; i + 1 < run.size(); ++i)
        nearest = std::min(nearest, squared_distance_to_segment(p, run[i], run[i + 1]));
    farthest = std::max(farthest, nearest);
  }
  return std::sqrt(farthest);
}

TEST_F(DxfImportTest, SplinesDrawnAsTheirCurve) {
  const double h = std::sqrt(0.5);
  const double k = 10 * kHandle;
  const SplineCase circle = {"a circle of radius 10 as a rational quadratic spline",
                             2,
                             {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4},
                             {{40, 20}, {40, 30}, {30, 30}, {20, 30}, {20, 20}, {20, 10}, {30, 10}, {40, 10}, {40, 20}},
                             {1, h, 1, h, 1, h, 1, h, 1}};
  const std::vector<SplineCase> cases = {
      circle,
      {"a 20 mm hole as a cubic spline whose inner knots repeat 4 times",
       3,
       {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4},
       {{60, 50}, {60, 50 + k}, {50 + k, 60}, {50, 60}, {50, 60}, {50 - k, 60}, {40, 50 + k}, {40, 50},
        {40, 50}, {40, 50 - k}, {50 - k, 40}, {50, 40}, {50, 40}, {50 + k, 40}, {60, 50 - k}, {60, 50}}},
      {"a spline of degree 5 with a double inner knot",
       5,
       {0, 0, 0, 0, 0, 0, 1, 2, 2, 3, 3, 3, 3, 3, 3},
       {{0, 0}, {10, 30}, {20, -10}, {30, 40}, {40, 0}, {50, 35}, {60, -5}, {70, 25}, {80, 0}}},
      {"a rational spline of degree 4",
       4,
       {0, 0, 0, 0, 0, 0.5, 1, 1, 1, 1, 1},
       {{0, 0}, {5, 20}, {15, 25}, {25, 10}, {30, -5}, {40, 5}},
       {1, 3, 0.5, 2, 1, 0.25}},
      {"a closed cubic of uniform knots, not clamped at its ends",
       3,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       {{10, 0}, {5, 8.66}, {-5, 8.66}, {-10, 0}, {-5, -8.66}, {5, -8.66}, {10, 0}, {5, 8.66}, {-5, 8.66}}},
  };
  for (const SplineCase& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    ui_.boxes.clear();
    sheets::PartDrawing d;
    ASSERT_EQ(sheets::import_dxf_file(d, write("spline.dxf", entities(spline_items(c)))), 1);
    EXPECT_TRUE(ui_.boxes.empty());
    const std::vector<DxfPoint> curve = spline_samples(c, 2000);
    double box[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const DxfPoint& p : curve) {
      box[0] = std::min(box[0], p[0]);
      box[1] = std::min(box[1], p[1]);
      box[2] = std::max(box[2], p[0]);
      box[3] = std::max(box[3], p[1]);
    }
    // 0.01 mm, or 0.1 % of the drawing's size when that is more.
    const double tolerance = std::max(0.01, 0.001 * std::max(box[2] - box[0], box[3] - box[1]));
    // Each way: the curve's points near the drawn pieces, the drawn pieces' points near the curve.
    EXPECT_LE(farthest_from(spline_samples(c, 500), drawn_runs(d, 64)), tolerance);
    std::vector<DxfPoint> drawn;
    for (const auto& run : drawn_runs(d, 16)) drawn.insert(drawn.end(), run.begin(), run.end());
    EXPECT_LE(farthest_from(drawn, {curve}), tolerance);
    EXPECT_NEAR(d.min_x, box[0], tolerance);
    EXPECT_NEAR(d.min_y, box[1], tolerance);
    EXPECT_NEAR(d.max_x, box[2], tolerance);
    EXPECT_NEAR(d.max_y, box[3], tolerance);
  }

  // Weights near zero and huge bend the curve more sharply than any number of pieces follows: it
  // takes no more than its share of pieces and stays within its control points' box.
  const SplineCase sharp = {"", 3, {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4},
                            {{0, 0}, {10, 10}, {20, 0}, {30, 10}, {40, 0}, {50, 10}, {60, 0}},
                            {1, 1e-150, 1e150, 1e-150, 1e150, 1e-150, 1}};
  plat::reset_all_state();
  ui_.boxes.clear();
  sheets::PartDrawing d;
  ASSERT_EQ(sheets::import_dxf_file(d, write("sharp.dxf", entities(spline_items(sharp)))), 1);
  std::size_t pieces = 0;
  for (const sheets::DrawingEntity* e = d.first; e; e = e->next) pieces += e->as<core::BezierData>() ? 1 : 0;
  EXPECT_GT(pieces, 4u);
  EXPECT_LE(pieces, sheets::kDxfSplinePiecesPerControlPoint * sharp.control.size());
  EXPECT_GE(d.min_x, 0);
  EXPECT_GE(d.min_y, 0);
  EXPECT_LE(d.max_x, 60);
  EXPECT_LE(d.max_y, 10);

  // Arrayed in a block, a spline weighs the pieces it is drawn in: the ring of radius 10 its 16
  // (some 4,200 bytes a copy), where a bound of 4 pieces a control point would weigh 36. On a
  // machine of 64 MB a read keeps at most 16 MB. A ring of radius 0.1, 4 pieces in its own plane,
  // scaled by 100 is drawn in 16: what is drawn is held to what is left, here after 300 x 250
  // points took 13.8 MB.
  SplineCase small_ring = circle;
  for (auto& p : small_ring.control) p = {(p[0] - 30) / 100, (p[1] - 20) / 100};
  struct ArrayCase {
    const char* caption;
    const SplineCase& ring;
    std::string columns, rows, scale;
    bool after_points;
    std::size_t pieces;  // drawn; 0 when refused at the rings' insert
    int insert_line;
  };
  const std::vector<ArrayCase> arrays = {
      {"60 x 60 rings, 15.1 MB", circle, "60", "60", "1", false, 60 * 60 * 16, 0},
      {"65 x 65 rings, 17.7 MB", circle, "65", "65", "1", false, 0, 117},
      {"20 x 10 small rings, 0.2 MB weighed, 0.8 MB drawn", small_ring, "20", "10", "100", true, 200 * 16, 0},
      {"50 x 20 small rings, 1.1 MB weighed, 4.2 MB to be drawn", small_ring, "50", "20", "100", true, 0, 151},
  };
  const long long machine = 64LL << 20;
  const std::unique_ptr<sheets::DxfReader> reader = sheets::make_dxflib_reader(machine);
  for (const ArrayCase& a : arrays) {
    SCOPED_TRACE(a.caption);
    plat::reset_all_state();
    ui_.boxes.clear();
    std::vector<std::vector<std::string>> blocks = {block("RING", 0, 0, spline_items(a.ring))};
    std::vector<std::string> inserts;
    if (a.after_points) {
      blocks.push_back(block("DOT", 0, 0, {"0 POINT", "8 0", "10 0", "20 0"}));
      inserts = {"0 INSERT", "8 0", "2 DOT", "70 300", "71 250"};
    }
    inserts.insert(inserts.end(), {"0 INSERT", "8 0", "2 RING", "41 " + a.scale, "42 " + a.scale, "70 " + a.columns,
                                   "71 " + a.rows});
    const std::string path = write("rings.dxf", with_blocks(blocks, inserts));
    sheets::PartDrawing arrayed;
    EXPECT_EQ(sheets::import_dxf_file(arrayed, path, *reader), a.pieces > 0 ? 1 : 0);
    std::size_t pieces = 0;
    for (const sheets::DrawingEntity* e = arrayed.first; e; e = e->next) pieces += e->as<core::BezierData>() ? 1 : 0;
    EXPECT_EQ(pieces, a.pieces);
    expect_box(ui_, path, a.pieces > 0 ? "" : budget_passed(machine / 4 / sheets::kDxfLineBytes, a.insert_line));
  }
}

TEST_F(DxfImportTest, ExtentsComeFromTheConvertedEntities) {
  // The header's extents are stale; the arc's top and the circle's left reach beyond the points.
  const std::string text = pairs({"0 SECTION", "2 HEADER", "9 $EXTMIN", "10 -1e20", "20 -1e20", "9 $EXTMAX",
                                  "10 1e20", "20 1e20", "0 ENDSEC"}) +
                           entities({"0 ARC", "8 0", "10 20", "20 20", "40 5", "50 0", "51 180", "0 CIRCLE", "8 0",
                                     "10 10", "20 10", "40 3"});
  sheets::PartDrawing d;
  ASSERT_EQ(sheets::import_dxf_file(d, write("ext.dxf", text)), 1);
  EXPECT_EQ(pt(d.min_x, d.min_y) + " " + pt(d.max_x, d.max_y), "7,7 25,25");

  // The loader reads ".dxf" in any letter case through the import and moves the drawing to 0, 0.
  sheets::PartDrawing moved;
  EXPECT_EQ(sheets::load_part_drawing(moved, write("EXT.DXF", text)), 1);
  EXPECT_EQ(pt(moved.min_x, moved.min_y) + " " + pt(moved.max_x, moved.max_y), "0,0 18,18");
  ASSERT_NE(moved.first, nullptr);
  EXPECT_EQ(dump(moved)[0], "A3 18,13 8,13 13,13 @0 c0 t0");
}

TEST_F(DxfImportTest, MissingFileAndStoredPathBytes) {
  sheets::PartDrawing d;
  EXPECT_EQ(sheets::import_dxf_file(d, dir_.path() + "/none.dxf"), 0);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text,
            refused(dir_.path() + "/none.dxf", "找不到或無法開啟檔案「" + dir_.path() + "/none.dxf」"));

  // A name kept as CP950 bytes reaches the file by its UTF-8 name.
  const std::string cp950_name = "\xB9\xCF.dxf";  // 圖.dxf
  write("\xE5\x9C\x96.dxf", entities({"0 POINT", "8 0", "10 1", "20 2"}));
  ui_.boxes.clear();
  EXPECT_EQ(sheets::import_dxf_file(d, dir_.path() + "/" + cp950_name), 1);
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ(dump(d), std::vector<std::string>{"P 1,2 @0 c0 t0"});
}

TEST_F(DxfImportTest, TextsByVersionAndCodePage) {
  struct Case {
    const char* caption;
    std::string header;
    std::string text;
    std::string bytes;  // hex
  };
  const std::vector<Case> cases = {
      {"Big5 bytes of an old file", pairs({"9 $ACADVER", "1 AC1015", "9 $DWGCODEPAGE", "3 ANSI_950"}),
       "\xA4\xA4" "A", "A4A441"},
      {"UTF-8 of a 2007 file", pairs({"9 $ACADVER", "1 AC1021"}), "\xE4\xB8\xAD" "A", "A4A441"},
      {"Latin-1 degrees", pairs({"9 $ACADVER", "1 AC1015", "9 $DWGCODEPAGE", "3 ANSI_1252"}), "\xB0", "A258"},
      {"multibyte escape and specials", pairs({"9 $ACADVER", "1 AC1015"}), "\\M+2A4A4%%d%%p%%%", "A4A4A258A1D325"},
  };
  for (const auto& c : cases) {
    plat::reset_all_state();
    const std::string text = pairs({"0 SECTION", "2 HEADER"}) + c.header + pairs({"0 ENDSEC"}) +
                             entities({"0 TEXT", "8 0", "10 0", "20 0", "40 1", "1 " + c.text});
    sheets::PartDrawing d;
    ASSERT_EQ(sheets::import_dxf_file(d, write("t.dxf", text)), 1) << c.caption;
    ASSERT_NE(d.first, nullptr) << c.caption;
    EXPECT_EQ(hex(d.first->as<sheets::TextRecord>()->text.data()), c.bytes) << c.caption;
  }
}

// The reader the tests script: the records are given, every call is recorded.
class FakeReader : public sheets::DxfReader {
 public:
  long long read_result = 0;
  double extents[4] = {1, 2, 3, 4};
  const sheets::DxfEntityList* list = nullptr;
  const sheets::DxfLayerTable* table = nullptr;
  std::vector<std::string> calls;
  std::string read_path;
  std::string detail;

  long long read(const std::string& path, double ext[4]) override {
    calls.push_back("read");
    read_path = path;
    if (read_result == 0)
      for (int i = 0; i < 4; ++i) ext[i] = extents[i];
    return read_result;
  }
  const sheets::DxfEntityList* entities() override {
    calls.push_back("entities");
    return list;
  }
  const sheets::DxfLayerTable* layers() override {
    calls.push_back("layers");
    return table;
  }
  void free() override { calls.push_back("free"); }
  std::string refusal_detail() const override { return detail; }
};

// A chain of nodes for the fake.
struct Chain {
  std::vector<sheets::DxfEntityNode> nodes;
  std::vector<sheets::DxfVertexNode> vertices;
  sheets::DxfEntityList list;
  // Links the nodes and the vertices (all vertices belong to the first polyline node).
  void link(int count) {
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) nodes[i].next = &nodes[i + 1];
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i) vertices[i].next = &vertices[i + 1];
    for (auto& n : nodes)
      if (n.kind == sheets::kDxfPolyline) {
        n.first_vertex = vertices.empty() ? nullptr : &vertices[0];
        n.vertex_count = static_cast<int>(vertices.size());
        break;
      }
    list.count = count;
    list.first = nodes.empty() ? nullptr : &nodes[0];
  }
  // The linked chain read through a scripted reader: the import's result.
  int import_into(sheets::PartDrawing& d) {
    FakeReader r;
    r.list = &list;
    return sheets::import_dxf_file(d, "a.dxf", r);
  }
};

sheets::DxfEntityNode point_node(double x, int layer = 0, std::uint8_t colour = 0) {
  sheets::DxfEntityNode n;
  n.kind = sheets::kDxfPoint;
  n.layer = layer;
  n.colour = colour;
  n.values = {x, 0, 0, 0, 0, 0};
  return n;
}

TEST_F(DxfImportTest, ReaderCallsAndFailures) {
  struct Case {
    const char* caption;
    long long read_result;
    std::string box;
    std::vector<std::string> calls;
    std::string detail = {};
  };
  const std::vector<Case> cases = {
      {"file not found", sheets::dxf_read_result(0, sheets::kDxfFileNotFound), "找不到或無法開啟檔案「C:\\a.dxf」",
       {"read", "free"}},
      {"unexpected end", sheets::dxf_read_result(40, sheets::kDxfUnexpectedEof), cut_short(40), {"read", "free"}},
      {"unexpected end of an empty file: no line", sheets::dxf_read_result(0, sheets::kDxfUnexpectedEof),
       "檔案意外結束，檔案可能不完整", {"read", "free"}},
      {"unexpected end beyond line 2^23", sheets::dxf_read_result(30000000, sheets::kDxfUnexpectedEof),
       cut_short(30000000), {"read", "free"}},
      {"ellipse", sheets::dxf_read_result(12, sheets::kDxfEllipseRadius), "橢圓的半徑值錯誤 (第 12 行)",
       {"read", "free"}},
      {"arc centre", sheets::dxf_read_result(7, sheets::kDxfPolylineArcCentre), "多段線中找不到圓弧的圓心 (第 7 行)",
       {"read", "free"}},
      {"memory", sheets::dxf_read_result(0, sheets::kDxfOutOfMemory), "記憶體不足", {"read", "free"}},
      {"too large", sheets::dxf_read_result(0, sheets::kDxfTooLarge), "檔案超過 64 MB 的上限", {"read", "free"}},
      {"other kind", sheets::dxf_read_result(3, 7), "讀取時發生無法辨識的錯誤 (第 3 行)", {"read", "free"}},
      {"binary", sheets::dxf_read_result(1, sheets::kDxfBinary),
       "這是二進位格式的 DXF 檔，請改存為文字格式 (ASCII) 的 DXF 檔", {"read", "free"}},
      {"a block named with a per cent sign", sheets::dxf_read_result(0, sheets::kDxfBlockInsertsItself),
       "圖塊「A%d%s」插入了自己", {"read", "free"}, "A%d%s"},
      {"nesting, at the insert's line", sheets::dxf_read_result(12, sheets::kDxfBlockNestingTooDeep),
       "圖塊「圖框」的巢狀插入超過 32 層 (第 12 行)", {"read", "free"}, "圖框"},
      {"expansion", sheets::dxf_read_result(0, sheets::kDxfExpansionTooLarge),
       "圖檔要繪製的資料量超過此檔大小所容許的上限，相當於 250000 個簡單圖元", {"read", "free"}, "250000"},
      {"nothing to draw, kinds named", sheets::dxf_read_result(0, sheets::kDxfNothingDrawable),
       "圖檔中沒有可繪製的圖元 (未支援的圖元種類: HATCH、MTEXT)", {"read", "free"}, "HATCH、MTEXT"},
      {"no entity list", 0, "", {"read", "entities", "free"}},
  };
  for (const auto& c : cases) {
    ui_.boxes.clear();
    FakeReader r;
    r.read_result = c.read_result;
    r.detail = c.detail;
    sheets::PartDrawing d;
    EXPECT_EQ(sheets::import_dxf_file(d, "C:\\a.dxf", r), 0) << c.caption;
    EXPECT_EQ(r.calls, c.calls) << c.caption;
    EXPECT_EQ(d.first, nullptr) << c.caption;
    if (c.box.empty()) {
      EXPECT_TRUE(ui_.boxes.empty()) << c.caption;
      EXPECT_EQ(pt(d.min_x, d.min_y) + " " + pt(d.max_x, d.max_y), "1,2 3,4") << c.caption;  // extents kept
    } else {
      // One error box, titled as the program's others, with the file and the reason.
      ASSERT_EQ(ui_.boxes.size(), 1u) << c.caption;
      EXPECT_EQ(ui_.boxes[0].text, refused("C:\\a.dxf", c.box)) << c.caption;
      EXPECT_EQ(ui_.boxes[0].title, "錯誤") << c.caption;
      EXPECT_EQ(ui_.boxes[0].icon, plat::Icon::Error) << c.caption;
      EXPECT_EQ(ui_.boxes[0].buttons, plat::Buttons::Ok) << c.caption;
      EXPECT_EQ(pt(d.min_x, d.min_y) + " " + pt(d.max_x, d.max_y), "0,0 0,0") << c.caption;
    }
  }
}

TEST_F(DxfImportTest, RecordEdgeCases) {
  // Count 3 over a chain of 5: only the first 3 are converted.
  {
    Chain ch;
    for (int i = 0; i < 5; ++i) ch.nodes.push_back(point_node(i));
    ch.link(3);
    FakeReader r;
    r.list = &ch.list;
    sheets::PartDrawing d;
    EXPECT_EQ(sheets::import_dxf_file(d, "a.dxf", r), 1);
    EXPECT_EQ(dump(d), (std::vector<std::string>{"P 0,0 @? c0 t0", "P 1,0 @? c0 t0", "P 2,0 @? c0 t0"}));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"read", "entities", "layers", "free"}));
  }
  // A vertex of kind 5 adds nothing; the next one is still converted.
  {
    Chain ch;
    sheets::DxfEntityNode poly;
    poly.kind = sheets::kDxfPolyline;
    ch.nodes.push_back(poly);
    sheets::DxfVertexNode v1, v2, v3;
    v1.kind = sheets::kDxfVertexSegment;
    v1.start = {0, 0};
    v1.end = {1, 0};
    v2.kind = 5;
    v2.start = {1, 0};
    v2.end = {2, 0};
    v3.kind = sheets::kDxfVertexBezier;
    v3.start = {2, 0};
    v3.centre = {3, 1};
    v3.inner2 = {4, 1};
    v3.end = {5, 0};
    ch.vertices = {v1, v2, v3};
    ch.link(1);
    sheets::PartDrawing d;
    EXPECT_EQ(ch.import_into(d), 1);
    EXPECT_EQ(dump(d), (std::vector<std::string>{"L 0,0 1,0 @? c0 t0", "B 2,0 3,1 4,1 5,0 @? c0 t0"}));
  }
  // Texts: two Big5 characters and two ASCII give six bytes; alignment 4 takes the alignment point,
  // 0 and 3 the insertion point.
  {
    Chain ch;
    std::vector<sheets::DxfTextData> texts(3);
    const int aligns[] = {4, 0, 3};
    for (int i = 0; i < 3; ++i) {
      sheets::DxfTextData& x = texts[static_cast<std::size_t>(i)];
      x.alignment = aligns[i];
      x.height = 2;
      x.width_factor = 0.5;
      x.insertion = {1, 1};
      x.alignment_point = {7, 7};
      x.codes = {0xA4A4, 0xA4E5, 'A', 'b'};
      x.font = "txt";
      sheets::DxfEntityNode t;
      t.kind = sheets::kDxfText;
      t.text = &x;
      ch.nodes.push_back(t);
    }
    ch.link(3);
    sheets::PartDrawing d;
    EXPECT_EQ(ch.import_into(d), 1);
    EXPECT_EQ(dump(d), (std::vector<std::string>{"T A4A4A4E54162 7,7 a4 h2 w1 txt @? c0 t0",
                                                 "T A4A4A4E54162 1,1 a0 h2 w1 txt @? c0 t0",
                                                 "T A4A4A4E54162 1,1 a3 h2 w1 txt @? c0 t0"}));
  }
  // A text longer than the record's field is cut so that it ends in the field, whole characters.
  {
    Chain ch;
    sheets::DxfTextData long_text;
    long_text.codes.assign(94, 'x');
    long_text.codes.push_back(0xA4A4);
    sheets::DxfEntityNode t;
    t.kind = sheets::kDxfText;
    t.text = &long_text;
    ch.nodes.push_back(t);
    ch.link(1);
    sheets::PartDrawing d;
    EXPECT_EQ(ch.import_into(d), 1);
    ASSERT_NE(d.first, nullptr);
    EXPECT_EQ(std::string(d.first->as<sheets::TextRecord>()->text.data()), std::string(94, 'x'));
  }
}

TEST_F(DxfImportTest, LayerMerge) {
  auto entry = [](const std::string& name, std::uint8_t colour) {
    sheets::DxfLayerEntry e;
    e.name = name;
    e.colour = colour;
    return e;
  };
  sheets::LayerTable& active = sheets::active_layers();
  active.resize(2);
  std::snprintf(active[0].name.data(), active[0].name.size(), "%s", "OUTLINE12");
  std::snprintf(active[1].name.data(), active[1].name.size(), "%s", "0");
  sheets::DxfLayerTable table;
  // 13 bytes matching the 9 of an existing record; two new ones alike in their first 9 bytes; a
  // new one; the layer of the last node lies beyond the table.
  table.entries = {entry("OUTLINE12ABCD", 12), entry("HIDDENLINE-1", 9), entry("HIDDENLINE-2", 10), entry("0", 1)};
  Chain ch;
  for (int layer : {0, 1, 2, 3, 9}) ch.nodes.push_back(point_node(layer, layer, 12));
  ch.link(5);
  FakeReader r;
  r.list = &ch.list;
  r.table = &table;
  sheets::drawing_state().current_layer = 1;
  sheets::drawing_state().current_line_type = 3;
  sheets::PartDrawing d;
  EXPECT_EQ(sheets::import_dxf_file(d, "a.dxf", r), 1);
  EXPECT_EQ(layer_dump(), (std::vector<std::string>{"OUTLINE12 c0", "0 c0", "HIDDENLIN c9", "HIDDENLIN c10"}));
  std::vector<int> layers;
  for (const auto* e = d.first; e; e = e->next) layers.push_back(e->layer);
  EXPECT_EQ(layers, (std::vector<int>{0, 2, 3, 1, 1}));
  EXPECT_EQ(dump(d)[0], "P 0,0 @OUTLINE12 c12 t0");
  // The reader state is back as it was.
  EXPECT_EQ(sheets::drawing_state().current_layer, 1);
  EXPECT_EQ(sheets::drawing_state().current_line_type, 3);

  // A second file whose layers all exist adds none.
  sheets::PartDrawing again;
  FakeReader r2;
  r2.list = &ch.list;
  r2.table = &table;
  table.entries.pop_back();
  table.entries.pop_back();
  EXPECT_EQ(sheets::import_dxf_file(again, "a.dxf", r2), 1);
  EXPECT_EQ(sheets::active_layers().size(), 4u);
}

TEST_F(DxfImportTest, ManyLayersKeepTheTablesOrderAndCapOnEveryImport) {
  // 32,800 layers: the active table takes the first 32,767 in the reader's order; an entity on a
  // layer beyond the cap keeps the current layer, and a second import finds every layer again.
  sheets::DxfLayerTable table;
  for (int i = 0; i < 32800; ++i) {
    sheets::DxfLayerEntry e;
    e.name = "L" + std::to_string(i);
    table.entries.push_back(e);
  }
  Chain ch;
  for (int layer : {0, 32766, 32799, 5}) ch.nodes.push_back(point_node(1, layer));
  ch.link(4);
  for (int round = 0; round < 2; ++round) {
    FakeReader r;
    r.list = &ch.list;
    r.table = &table;
    sheets::PartDrawing d;
    ASSERT_EQ(sheets::import_dxf_file(d, "a.dxf", r), 1) << round;
    const sheets::LayerTable& active = sheets::active_layers();
    ASSERT_EQ(active.size(), 32767u) << round;
    EXPECT_STREQ(active[0].name.data(), "L0");
    EXPECT_STREQ(active[32766].name.data(), "L32766");
    std::vector<int> layers;
    for (const auto* e = d.first; e; e = e->next) layers.push_back(e->layer);
    EXPECT_EQ(layers, (std::vector<int>{0, 32766, 0, 5})) << round;
  }
}

TEST(DxfGuardTest, LinesAsDxflibsStreamReadsThem) {
  // dxflib's line buffer holds 1023 bytes before the line feed; a longer line would stop its stream
  // for good and the read would never end.
  struct Case {
    const char* caption;
    std::string text;
    int kind;
    int line;
  };
  const std::vector<Case> cases = {
      {"end pair", "0\nEOF\n", 0, 0},
      {"end pair without a line feed", "0\nEOF", 0, 0},
      {"end pair with a carriage return", "0\r\nEOF\r\n", 0, 0},
      {"a NUL byte on the third line", std::string("0\nEOF\n\0", 7), sheets::kDxfNulByte, 3},
      {"a NUL byte first", std::string("\0\n0\nEOF\n", 8), sheets::kDxfNulByte, 1},
      {"the binary file's sentinel", "AutoCAD Binary DXF\r\n", sheets::kDxfBinary, 1},
      {"a comment of 1023 bytes", "999\n" + std::string(1023, 'x') + "\n0\nEOF\n", 0, 0},
      {"a comment of 1024 bytes", "999\n" + std::string(1024, 'x') + "\n0\nEOF\n", sheets::kDxfLineTooLong, 2},
      {"a comment of 2000 bytes", "999\n" + std::string(2000, 'x') + "\n0\nEOF\n", sheets::kDxfLineTooLong, 2},
      {"a last line of 1023 bytes", "0\nEOF\n999\n" + std::string(1023, 'x'), 0, 0},
      {"a last line of 1024 bytes", "0\nEOF\n999\n" + std::string(1024, 'x'), sheets::kDxfLineTooLong, 4},
      {"no end pair: the last line", "0\nSECTION\n", sheets::kDxfUnexpectedEof, 2},
      {"cut inside a line: that line", "0\nSECTION\n2\nENT", sheets::kDxfUnexpectedEof, 4},
      {"cut after an empty line: that line", "0\nSECTION\n\n", sheets::kDxfUnexpectedEof, 3},
      {"an empty file: no line", "", sheets::kDxfUnexpectedEof, 0},
  };
  for (const auto& c : cases) {
    const sheets::DxfGuardResult r = sheets::guard_dxf_bytes(c.text);
    EXPECT_EQ(r.kind, c.kind) << c.caption;
    EXPECT_EQ(r.line, c.line) << c.caption;
  }
}

TEST(DxfMTextTest, CodesWithoutTheirEndAndDeepBracesAreReadInOnePass) {
  // What only a hostile file holds, a megabyte of each: codes whose ';' never comes (each would
  // look for it to the text's end), stacked fractions in stacked fractions, braces in braces.
  std::string stacks, switches, braces(1 << 20, '{');
  for (int i = 0; i < (1 << 19); ++i) stacks += "\\S";
  for (int i = 0; i < (1 << 19); ++i) switches += "\\f";
  braces += "X";
  EXPECT_EQ(sheets::mtext_paragraphs(stacks, sheets::DxfTextEncoding::cp950), std::vector<std::string>{""});
  EXPECT_EQ(sheets::mtext_paragraphs(switches, sheets::DxfTextEncoding::cp950), std::vector<std::string>{""});
  EXPECT_EQ(sheets::mtext_paragraphs(braces, sheets::DxfTextEncoding::cp950), std::vector<std::string>{"X"});
  // Stacked a few deep, each read; deeper ones left out.
  EXPECT_EQ(sheets::mtext_paragraphs("\\S1/\\S2/3;;", sheets::DxfTextEncoding::cp950), std::vector<std::string>{"1/2/3"});
}

TEST(DxfMTextTest, ParagraphsWithoutTheirFormattingCodes) {
  struct Case {
    const char* caption;
    std::string text;  // as a CP950 file writes it
    std::vector<std::string> paragraphs;  // UTF-8
  };
  const std::vector<Case> cases = {
      {"a font switch in braces, then a paragraph", "{\\fArial|b1|i0|c0|p34;NOTES:}\\P1. FIRST", {"NOTES:", "1. FIRST"}},
      {"height, width, oblique, tracking, alignment and colour switches",
       "\\H2.5x;BIG\\W0.8;NARROW\\Q15;SLANT\\T1.1;WIDE\\A1;MID\\C1;RED\\c255;BLUE", {"BIGNARROWSLANTWIDEMIDREDBLUE"}},
      {"underline, overline and strike switches", "\\LUNDER\\l \\OOVER\\o \\KSTRIKE\\k", {"UNDER OVER STRIKE"}},
      {"paragraph switches", "\\pxqc;CENTRED \\pi-2,l2;ITEM", {"CENTRED ITEM"}},
      {"stacked fractions", "\\S3^4; \\S3/4; \\S3#4; \\S^2;", {"3/4 3/4 3/4 2"}},
      {"a space that does not break", "A\\~B", {"A B"}},
      {"escaped signs: a backslash starts no code", "a\\\\U+6750 \\{x\\}", {"a\\U+6750 {x}"}},
      {"CJK by \\U+ and the % codes", "\\U+6750\\U+8CEA %%d %%p %%c", {"材質 ° ± Φ"}},
      {"a line feed, a dimension's text under its line and a column each start a line",
       "LINE1^JLINE2\\XUNDER\\NCOL", {"LINE1", "LINE2", "UNDER", "COL"}},
      {"a last empty paragraph, and an empty note", "A\\P", {"A", ""}},
      {"an empty note", "", {""}},
      {"CP950 characters whose second byte is a backslash or a brace", "\xB3\x5CP\xA5\x7B", {"許P叻"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    std::vector<std::string> got;
    for (const std::string& p : sheets::mtext_paragraphs(c.text, sheets::DxfTextEncoding::cp950))
      got.push_back(plat::cp950_to_utf8(p));
    EXPECT_EQ(got, c.paragraphs);
  }
}

TEST(DxfConvertTest, AciColours) {
  struct Case {
    int aci;
    int palette;
  };
  for (const Case c : std::vector<Case>{{1, 12}, {2, 14}, {3, 10}, {4, 11}, {5, 9}, {6, 13}, {7, 0}, {0, 0},
                                        {8, 8}, {9, 7}, {-1, 12}, {10, 12}, {250, 0}, {255, 15}, {170, 9}})
    EXPECT_EQ(sheets::aci_to_palette(c.aci), c.palette) << c.aci;
}

}  // namespace

namespace {

// The sample sheet's 3D drawing as data/ ships it, read through the loader.
TEST_F(DxfImportTest, SampleSheetsThreeDimensionalDrawing) {
  sheets::PartDrawing d;
  EXPECT_EQ(sheets::load_part_drawing(d, std::string(SUITE_DATA) + "/drawings/P100.dxf"), 1);
  EXPECT_TRUE(ui_.boxes.empty());
  int lines = 0, arcs = 0, beziers = 0, texts = 0;
  for (const auto* e = d.first; e; e = e->next) {
    lines += e->type == sheets::kEntityLine;
    arcs += e->type == sheets::kEntityArcCw || e->type == sheets::kEntityArcCcw;
    beziers += e->type == sheets::kEntityBezier;
    texts += e->type == sheets::kEntityText;
  }
  EXPECT_EQ(lines, 11);   // nine outline lines, the slot's two sides
  EXPECT_EQ(arcs, 4);     // two knuckles, the slot's two ends
  EXPECT_EQ(beziers, 6);  // the ellipse's four quarters, the cable's two spans
  EXPECT_EQ(texts, 2);
  EXPECT_EQ(layer_dump(), (std::vector<std::string>{"OUTLINE c9", "DETAIL c12"}));
  // Moved to 0, 0: the labels below the plate set the bottom, the flange the right.
  EXPECT_EQ(pt(d.min_x, d.min_y), "0,0");
  EXPECT_NEAR(d.max_x, 300 + 40 * std::cos(3.14159265358979323846 / 6), 1e-6);
}

}  // namespace
