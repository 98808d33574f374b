// Companion ".mtf" files: the exact bytes written, reading back into the turret, machine, sheet,
// material and shapes, merging shapes by name, and bad files that must change nothing.
#include "core/tooling/mtf_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/geometry/drawing_model.h"
#include "core/machine/machine_table.h"
#include "core/machine/material.h"
#include "core/machine/settings.h"
#include "core/tooling/special_shapes.h"
#include "core/tooling/tool_data.h"
#include "core/tooling/turret_file.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/mtf_gen.h"
#include "tests/support/home_folder_test.h"

namespace {

namespace fs = std::filesystem;
using fixtures::MtfHeader;
using fixtures::MtfSetting;
using fixtures::MtfTool;
using fixtures::ShapeFields;
using fixtures::ShpBytes;

// A fixed broken-down time, so the header's time stamp does not depend on the clock.
std::tm fixed_time() {
  std::tm t{};
  t.tm_hour = 8;
  t.tm_min = 30;
  t.tm_sec = 5;
  t.tm_mday = 14;
  t.tm_mon = 2;
  t.tm_year = 124;
  return t;
}

// Builds a turret tool from name, type text and size text, with optional start and end text lines.
// It appends the tool to the turret list and returns it so the caller can set more fields.
core::ToolRecord* add_tool(const std::string& name, const std::string& type, const std::string& size,
                           std::vector<std::string> starts = {}, std::vector<std::string> ends = {}) {
  core::ToolRecord* t = core::new_tool_record();
  core::set_tool_name(*t, name);
  core::set_tool_type_text(*t, type);
  core::set_tool_size_text(*t, size);
  for (const std::string& s : starts) {
    core::ToolTextNode* n = core::new_tool_text();
    core::set_tool_text(*n, s);
    core::append_tool_text(*t->start_lines, n);
  }
  for (const std::string& s : ends) {
    core::ToolTextNode* n = core::new_tool_text();
    core::set_tool_text(*n, s);
    core::append_tool_text(*t->end_lines, n);
  }
  core::append_tool(*core::turret_list(), t);
  return t;
}

// Appends to the used-tool list a copy of the turret tool with that number. The number must exist,
// because the found pointer is dereferenced.
void use_tool(int number) {
  core::append_tool(*core::used_tool_list(), core::dup_tool(*core::find_tool_by_number(core::turret_list(), number)));
}

// Texts of a text list in order; a null list gives an empty vector.
std::vector<std::string> lines(const core::ToolTextList* list) {
  std::vector<std::string> out;
  for (const core::ToolTextNode* n = list ? list->first : nullptr; n; n = n->next) out.push_back(n->text);
  return out;
}

// One line per tool: name, code, type, size, kind, flags, sizes, colour, M-codes.
std::vector<std::string> tools(const core::ToolList* list) {
  std::vector<std::string> out;
  for (const core::ToolRecord* t = list ? list->first : nullptr; t; t = t->next) {
    std::string s = t->name + " " + std::to_string(t->shape_code) + " " + t->type_text + " [" + t->size_text + "] k" +
                    std::to_string(t->kind) + " f" + std::to_string(t->flags);
    // Each value goes through to_string with six decimals and is cut to six characters, so 10
    // shows as 10.000 and 0.2 as 0.2000.
    for (double v : {t->length, t->width, t->radius, t->angle, t->clearance, t->reserved})
      s += " " + std::to_string(v).substr(0, 6);
    s += " c" + std::to_string(t->colour);
    for (const std::string& l : lines(t->start_lines.get())) s += " +" + l;
    for (const std::string& l : lines(t->end_lines.get())) s += " -" + l;
    out.push_back(s);
  }
  return out;
}

// Names of the special-shape list in list order.
std::vector<std::string> shape_names() {
  std::vector<std::string> out;
  for (const core::ShapeHead* s = core::special_shapes().first; s; s = s->next)
    out.emplace_back(core::special_shape_name(*s));
  return out;
}

// Parses a one-shape file image built by the fixtures into a separate list, which must succeed. It
// then merges that list into the special shapes by name and returns the merged shape.
core::ShapeHead* add_shape(const std::string& name, const std::string& elements) {
  core::ShapeList read;
  const std::string file = fixtures::shp_file(500, fixtures::shape_record(ShapeFields{1, 0, 6, 6, 0, 0, 0, name, 0, "", "", ""},
                                                                          elements) +
                                                       fixtures::end_tag());
  EXPECT_EQ(core::parse_special_shp(file, read, "x"), 1);
  core::merge_special_shapes(core::special_shapes(), read);
  return core::find_special_shape(name);
}

// Elements of one circle of radius r at the origin in group 0.
std::string circle_elements(double r) {
  return fixtures::circle(fixtures::group(ShpBytes(), 0), 0, 0, r).u8(41).str();
}

// The setting the tests put in force before writing, and the same values as the file holds them.
void set_machine_and_material() {
  core::MachineTable& m = core::machine_table();
  m.origin_x = 10, m.origin_y = 20;
  m.x_travel_min = -5, m.x_travel_max = 2500;
  m.y_travel_min[0] = 1, m.y_travel_max[0] = 1200;
  m.y_travel_min[1] = 2, m.y_travel_max[1] = 1300;
  m.y_travel_min[2] = 3, m.y_travel_max[2] = 1400;
  m.clamp_zone_width = 80, m.clamp_zone_depth = 10;
  m.clamp_width = 100, m.clamp_depth = 20;
  m.item12_value = 12.5, m.item13_value = 13.5;
  m.plate_diameter = 90;
  m.plate_offset1 = 4, m.plate_offset2 = 6;
  m.item9_value = 9.5;
  m.item10_flag = 1;
  core::EnvSettings& env = core::env_settings();
  env.sheet_width = 2440, env.sheet_height = 1270;
  env.clamp_positions = {300, 1000, 0, 1500};
  core::CurrentMaterial& mat = core::current_material();
  mat.name = "SPCC\xB3\x5C";  // two-byte character at the end
  mat.code = 3;
  mat.thickness = 1.2, mat.value4 = 4, mat.value5 = 5, mat.value6 = 6, mat.value7 = 7;
}

// clamp_count counts the positive positions before the first 0. So {300, 1000, 0, 1500} stores 2
// even though 1500 follows.
MtfSetting file_setting() {
  MtfSetting s;
  s.origin_x = 10, s.origin_y = 20, s.x_min = -5, s.x_max = 2500;
  s.y_rails = {1, 1200, 2, 1300, 3, 1400};
  s.zone_w = 80, s.zone_d = 10, s.clamp_w = 100, s.clamp_d = 20;
  s.item12 = 12.5, s.item13 = 13.5, s.plate_diameter = 90, s.plate_offset1 = 4, s.plate_offset2 = 6;
  s.item9 = 9.5, s.item10 = 1;
  s.sheet_x = 2440, s.sheet_y = 1270;
  s.material = {1.2, 4, 5, 6, 7};
  s.material_code = 3;
  s.material_name = "SPCC\xB3\x5C";
  s.clamp_count = 2;  // the leading positive positions
  s.clamps = {300, 1000, 0, 1500};
  return s;
}

class MtfFile : public test_support::HomeFolderTest {
 protected:
  MtfFile() : HomeFolderTest("mtf_file_") {}
  // Setup writes a machine table file under tbl, whose first line supplies the header's machine
  // title cut to 17 characters. It then creates the drawing model and tool lists and names the
  // turret T32.
  void SetUp() override {
    HomeFolderTest::SetUp();
    fs::create_directory(home_ + "/tbl");
    put("tbl/vexlor.tbl", "/VEXLOR-PUNCH-100/VX-2512 SERVO PRESS 30T\r\n(3) origin\r\n");
    core::create_drawing_model();
    ASSERT_EQ(core::create_tool_lists(), 1);
    core::turret_name() = "T32";
  }
  std::vector<std::string> box_texts() const { return test_support::box_texts(ui_); }
  plat::ScopedScriptedUi ui_;
};

// ---------------------------------------------------------------------------------------------
// Writing

TEST_F(MtfFile, EmptyTurretWritesHeaderSettingAndEndByte) {
  // With nothing added, the file is the header, the setting of freshly created records and the end
  // byte 0: 769 bytes in all. The expected bytes are built in the same order.
  const std::string bytes = core::mtf_file_bytes("C:\\NC\\PART1.CNC", fixed_time());
  ShpBytes f;
  MtfHeader h;
  h.nc_path = "C:\\NC\\PART1.CNC";
  h.turret_name = "T32";
  h.machine_title = "VX-2512 SERVO PRE";  // 17 characters kept
  fixtures::mtf_header(f, h);
  MtfSetting fresh;  // the machine, sheet, clamps and material of fresh records
  fresh.material_name = "SPCC1.0";
  fixtures::mtf_setting(f, fresh);
  f.u8(0);
  EXPECT_EQ(bytes.size(), 769u);
  EXPECT_EQ(bytes, f.str());
}

TEST_F(MtfFile, WritesEachFieldWhereTheLayoutPutsIt) {
  // The turret covers the layout's cases: start and end lines, flags, colour, a track, a special
  // tool whose shape the library lacks, and a second tool with the same shape.
  set_machine_and_material();
  core::ToolRecord* ro = add_tool("12", "RO", "A", {"M08", "G04", "M12", "M13", "M14"}, {"M71"});
  ro->length = 10;
  ro->clearance = 0.15;
  ro->flags = core::kToolKeyed | core::kToolSelect;
  ro->colour = 0x00123456;
  core::ToolRecord* sp = add_tool("28", "STAR20", "D");
  sp->length = 20, sp->width = 20, sp->angle = 45, sp->reserved = 1.5;
  sp->set_track(3);
  core::ToolRecord* lost = add_tool("29", "NOSUCHSHAPE", "B");  // the library lacks it
  lost->colour = 0;
  add_tool("30", "STAR20", "C");  // the same shape again: stored once
  use_tool(28);
  use_tool(12);
  const std::string star = circle_elements(10);
  add_shape("STAR20", star);
  add_shape("SPARE", circle_elements(2));

  ShpBytes f;
  MtfHeader h;
  h.nc_path = "/shop/nc/a-rather-long-folder-name/part.cnc";
  // The header keeps only the first 31 characters of the NC path.
  h.nc_path.resize(31);
  h.turret_name = "T32";
  h.machine_title = "VX-2512 SERVO PRE";
  // The header counts four tools and two used tools. It counts one shape, because STAR20 is stored
  // once, no tool names SPARE, and NOSUCHSHAPE has nothing to store.
  h.tools = 4, h.used = 2, h.shapes = 1;
  fixtures::mtf_header(f, h);
  fixtures::mtf_setting(f, file_setting());
  // Of the five start lines only the first three are stored, each as its number after the letter:
  // M08, G04, M12 become 8, 4, 12, and the end line M71 becomes 71.
  MtfTool t12{12, 1, "RO", 'A', 2, core::kToolKeyed | core::kToolSelect, {10, 0, 0, 0, 0.15, 0}, 0x00123456,
              {8, 4, 12}, {71}};
  fixtures::mtf_tool(f, t12);
  // A special tool is written with shape code 11 and type SP, and carries its shape name at the
  // end. Track 3 is stored in the flags as 3 << 5.
  MtfTool t28{28, 11, "SP", 'D', 2, 3 << 5, {20, 20, 0, 45, 0, 1.5}, sp->colour, {}, {}, "STAR20"};
  fixtures::mtf_tool(f, t28);
  // A tool whose shape is missing is still written with its name, and its colour 0 is kept.
  fixtures::mtf_tool(f, MtfTool{29, 11, "SP", 'B', 2, 0, {}, 0, {}, {}, "NOSUCHSHAPE"});
  // Tool 30 was given no colour, so it is expected to carry the same default colour as the STAR20
  // tool.
  fixtures::mtf_tool(f, MtfTool{30, 11, "SP", 'C', 2, 0, {}, sp->colour, {}, {}, "STAR20"});
  // The used tools are stored as 16-bit numbers in used-list order, 28 then 12.
  f.i16(28).i16(12);
  f.raw(fixtures::shape_record(ShapeFields{1, 0, 6, 6, 0, 0, 0, "STAR20", 0, "", "", ""}, star));
  f.u8(0);

  const std::string bytes = core::mtf_file_bytes("/shop/nc/a-rather-long-folder-name/part.cnc", fixed_time());
  EXPECT_EQ(bytes, f.str());
  EXPECT_TRUE(core::collected_shape_names().empty()) << "the collected names are freed after writing";
}

// The companion goes beside the NC path with the extension changed, and the NC file itself is not
// created. A folder in the companion's place makes the call return 0 with one box, and the
// folder's content stays.
TEST_F(MtfFile, WriteFileAndFailure) {
  ASSERT_EQ(core::write_mtf_file(home_ + "/part.cnc"), 1);
  EXPECT_EQ(get("part.mtf").size(), 769u);
  EXPECT_FALSE(fs::exists(home_ + "/part.cnc"));

  fs::create_directory(home_ + "/busy.mtf");  // a folder where the companion should go
  put("busy.mtf/inside", "x");
  EXPECT_EQ(core::write_mtf_file(home_ + "/busy.cnc"), 0);
  EXPECT_EQ(box_texts(), std::vector<std::string>{home_ + "/busy.mtf 檔案無法寫入"});
  EXPECT_TRUE(fs::exists(home_ + "/busy.mtf/inside"));
}

// Only the file name's last extension is replaced, for both '/' and '\\' separators. A dot in a
// folder name is ignored, and .mtf is appended when the name has no extension.
TEST_F(MtfFile, CompanionPath) {
  struct Case {
    const char* nc;
    const char* mtf;
  };
  const std::vector<Case> cases = {
      {"/shop/nc/part.cnc", "/shop/nc/part.mtf"},
      {"/shop/nc/part", "/shop/nc/part.mtf"},
      {"/shop/nc.v2/part", "/shop/nc.v2/part.mtf"},
      {"C:\\NC.OLD\\PART", "C:\\NC.OLD\\PART.mtf"},
      {"C:\\NC\\PART.TAR.NCP", "C:\\NC\\PART.TAR.mtf"},
      {"part.gcd", "part.mtf"},
  };
  for (const Case& c : cases) EXPECT_EQ(core::mtf_path_of(c.nc), c.mtf) << c.nc;
}

// ---------------------------------------------------------------------------------------------
// Reading

// A file of two tools, one used-tool number the turret lacks, and shapes.
std::string stored_file(const std::vector<std::string>& shapes) {
  ShpBytes f;
  MtfHeader h;
  h.turret_name = "T24-STORED";
  // The used count is three, and one of those numbers, 99, is absent from the stored turret.
  h.tools = 2, h.used = 3, h.shapes = static_cast<int>(shapes.size());
  fixtures::mtf_header(f, h);
  fixtures::mtf_setting(f, file_setting());
  fixtures::mtf_tool(f, MtfTool{7, 2, "SQ", 'B', 2, core::kToolAirBlow, {10, 10, 0, 0, 0.2, 0}, 0x00FF00, {8, 4, 12}, {9}});
  fixtures::mtf_tool(f, MtfTool{28, 11, "SP", 'D', 2, 0, {20, 20, 0, 0, 0.2, 0}, 0x0000FF, {}, {}, "STAR20"});
  f.i16(28).i16(99).i16(7);
  for (const std::string& s : shapes) f.raw(s);
  f.u8(0);
  return f.str();
}

// Width and height are the circle's diameter, so r 10 gives 20, which the read test checks as
// STAR20's width.
std::string shape_rec(const std::string& name, double r) {
  return fixtures::shape_record(ShapeFields{1, 0, 2 * r, 2 * r, 0, 0, 0, name, 0, "", "", ""}, circle_elements(r));
}

// A turret, a used tool and two shapes exist before the read. That lets the test show which parts
// the file replaces and which it merges.
TEST_F(MtfFile, ReadingPutsTheStoredSettingInForce) {
  add_tool("1", "RO", "A");
  use_tool(1);
  add_shape("KEEP", circle_elements(1));
  add_shape("STAR20", circle_elements(1));
  put("part.mtf", stored_file({shape_rec("STAR20", 10), shape_rec("NEW", 3)}));
  ASSERT_EQ(core::read_mtf_file(home_ + "/part.cnc"), 1);
  EXPECT_TRUE(ui_.boxes.empty());

  // Start lines come back as M plus the stored number, so G04 written earlier would read as M4.
  // The special tool gets its shape name back as type text.
  EXPECT_EQ(tools(core::turret_list()),
            (std::vector<std::string>{"7 2 SQ [B] k2 f4 10.000 10.000 0.0000 0.0000 0.2000 0.0000 c65280 +M8 +M4 +M12 -M9",
                                      "28 11 STAR20 [D] k2 f0 20.000 20.000 0.0000 0.0000 0.2000 0.0000 c255"}));
  // 99 is not in the stored turret and is dropped.
  EXPECT_EQ(tools(core::used_tool_list()),
            (std::vector<std::string>{"28 11 STAR20 [D] k2 f0 20.000 20.000 0.0000 0.0000 0.2000 0.0000 c255",
                                      "7 2 SQ [B] k2 f4 10.000 10.000 0.0000 0.0000 0.2000 0.0000 c65280 +M8 +M4 +M12 -M9"}));
  EXPECT_EQ(core::turret_name(), "T24-STORED");

  // Machine, sheet, clamp and material values all come from the file's setting, replacing those of
  // the fresh records.
  const core::MachineTable& m = core::machine_table();
  EXPECT_EQ(m.origin_y, 20);
  EXPECT_EQ(m.x_travel_min, -5);
  EXPECT_EQ(m.y_travel_max[2], 1400);
  EXPECT_EQ(m.clamp_depth, 20);
  EXPECT_EQ(m.item13_value, 13.5);
  EXPECT_EQ(m.plate_offset2, 6);
  EXPECT_EQ(m.item9_value, 9.5);
  EXPECT_EQ(m.item10_flag, 1);
  EXPECT_EQ(core::env_settings().sheet_width, 2440);
  EXPECT_EQ(core::env_settings().sheet_height, 1270);
  EXPECT_EQ(core::env_settings().clamp_positions, (std::array<double, 4>{300, 1000, 0, 1500}));
  const core::CurrentMaterial& mat = core::current_material();
  EXPECT_EQ(mat.name, "SPCC\xB3\x5C");
  EXPECT_EQ(mat.code, 3);
  EXPECT_EQ(mat.thickness, 1.2);
  EXPECT_EQ(mat.value7, 7);

  // Shapes merge by name: STAR20 replaced in place, NEW added, KEEP kept.
  EXPECT_EQ(shape_names(), (std::vector<std::string>{"KEEP", "STAR20", "NEW"}));
  EXPECT_EQ(core::find_special_shape("STAR20")->width, 20);
  // Only regular files are counted, so the tbl folder does not count, and part.mtf must be the
  // only file.
  int files = 0;
  for (const auto& e : fs::directory_iterator(home_)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1) << "reading writes no file";
}

// A file with zero shapes leaves the special-shape list untouched.
TEST_F(MtfFile, FileWithoutShapesLeavesTheLibrary) {
  add_shape("KEEP", circle_elements(1));
  put("part.mtf", stored_file({}));
  ASSERT_EQ(core::read_mtf_file(home_ + "/part.cnc"), 1);
  EXPECT_EQ(shape_names(), std::vector<std::string>{"KEEP"});
}

// A shape whose elements do not end normally is still added, but the shapes stop there, so C is
// never read. One box names the group, while the read as a whole succeeds and the two tools are
// taken.
TEST_F(MtfFile, ShapeThatDoesNotEndNormallyStopsTheShapes) {
  ShpBytes bad;
  fixtures::group(bad, 0).u8(55).f64(0).f64(0);
  const std::string bad_shape = fixtures::shape_record(ShapeFields{1, 0, 1, 1, 0, 0, 0, "BAD", 0, "", "", ""}, bad.str());
  put("part.mtf", stored_file({shape_rec("A", 1), bad_shape, shape_rec("C", 1)}));
  ASSERT_EQ(core::read_mtf_file(home_ + "/part.cnc"), 1);
  EXPECT_EQ(shape_names(), (std::vector<std::string>{"A", "BAD"}));
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Special group BAD"});
  EXPECT_EQ(core::turret_list()->count, 2);
}

// Writes, resets all state, applies the bytes and writes again. Identical output shows the reader
// restores what the writer stored.
TEST_F(MtfFile, WrittenFileReadsBackToTheSameBytes) {
  set_machine_and_material();
  add_tool("12", "RO", "A", {"M08", "M09"}, {"M10"})->clearance = 0.25;
  add_tool("28", "STAR20", "D")->angle = 30;
  use_tool(28);
  add_shape("STAR20", circle_elements(10));
  const std::string first = core::mtf_file_bytes("part.cnc", fixed_time());

  // After the reset, the home folder is set again and the tool lists are recreated before
  // applying.
  plat::reset_all_state();
  core::set_home_folder(home_);
  ASSERT_EQ(core::create_tool_lists(), 1);
  ASSERT_EQ(core::apply_mtf_bytes(first, "part.mtf"), 1);
  EXPECT_EQ(core::mtf_file_bytes("part.cnc", fixed_time()), first);
}

// A missing companion returns 0, shows one box with its path, and leaves the turret as it was.
TEST_F(MtfFile, MissingCompanion) {
  add_tool("1", "RO", "A");
  EXPECT_EQ(core::read_mtf_file(home_ + "/none.cnc"), 0);
  EXPECT_EQ(box_texts(), std::vector<std::string>{" " + home_ + "/none.mtf not found !"});
  EXPECT_EQ(core::turret_list()->count, 1);
}

// Every case reads a damaged file from the same known state. Each must return 0 with one
// format-error box and leave the turret, used list, turret name, shapes, machine, sheet and
// material unchanged, so nothing is applied before the whole file passes.
TEST_F(MtfFile, BadFilesChangeNothing) {
  const std::string good = stored_file({shape_rec("NEW", 3)});
  // Builds a file from a header and a given number of plain RO tools, with no used-tool numbers or
  // shapes.
  auto with_header = [](const MtfHeader& h, int tools_written) {
    ShpBytes f;
    fixtures::mtf_header(f, h);
    fixtures::mtf_setting(f, file_setting());
    for (int i = 0; i < tools_written; ++i) fixtures::mtf_tool(f, MtfTool{i + 1, 1, "RO", 'A', 2, 0, {}, 0, {}, {}});
    return f.u8(0).str();
  };
  // Starts from a header counting one tool and lets the case change one field.
  auto header = [](auto change) {
    MtfHeader h;
    h.tools = 1;
    change(h);
    return h;
  };
  // A default header with a changed setting, so the setting checks are tested alone.
  auto with_setting = [](auto change) {
    MtfSetting s = file_setting();
    change(s);
    ShpBytes f;
    MtfHeader h;
    fixtures::mtf_header(f, h);
    fixtures::mtf_setting(f, s);
    return f.u8(0).str();
  };
  // A shape body used to build a record whose first four bytes are replaced by a byte and a 32-bit
  // length of 5000, far past the file's end.
  const std::string shape_body = fixtures::shape_body(ShapeFields{1, 0, 1, 1, 0, 0, 0, "CUT", 0, "", "", ""},
                                                      circle_elements(1));
  struct Case {
    const char* caption;
    std::string file;
  };
  const std::vector<Case> cases = {
      {"empty file", ""},
      {"header cut short", good.substr(0, 100)},
      {"other magic text", with_header(header([](MtfHeader& h) { h.magic = "MTF Version 1.01"; }), 1)},
      {"other format number", with_header(header([](MtfHeader& h) { h.format = 101; }), 1)},
      {"negative tool count", with_header(header([](MtfHeader& h) { h.tools = -1; }), 0)},
      {"negative used-tool count", with_header(header([](MtfHeader& h) { h.used = -3; }), 1)},
      {"negative shape count", with_header(header([](MtfHeader& h) { h.shapes = -1; }), 1)},
      {"more tools counted than the file holds", with_header(header([](MtfHeader& h) { h.tools = 300; }), 1)},
      {"used tools counted past the end", with_header(header([](MtfHeader& h) { h.used = 2; }), 1)},
      {"clamp count 5", with_setting([](MtfSetting& s) { s.clamp_count = 5; })},
      {"clamp count -1", with_setting([](MtfSetting& s) { s.clamp_count = -1; })},
      {"no end byte", good.substr(0, good.size() - 1)},
      {"shape record cut short", good.substr(0, good.size() - 20)},
      {"shape length past the end",
       stored_file({ShpBytes().u8(30).i32(5000).str() + shape_body.substr(4)}).substr(0, good.size())},
      {"fewer shapes stored than counted and no end byte", [&] {
         // Two shapes are stored with their end byte. Raising the count and dropping the end byte
         // leaves the reader looking for a third shape in no bytes.
         std::string f = stored_file({shape_rec("A", 1), shape_rec("B", 1)});
         f[118] = 3;  // three shapes counted, the file ends after the second and its end byte
         return f.substr(0, f.size() - 1);
       }()},
      {"a tool's shape code past the table", [] {
         ShpBytes f;
         MtfHeader h;
         h.tools = 1;
         fixtures::mtf_header(f, h);
         fixtures::mtf_setting(f, file_setting());
         // Shape code 12 is one past 11, the code special tools are written with.
         fixtures::mtf_tool(f, MtfTool{1, 12, "XX", 'A', 2, 0, {}, 0, {}, {}});
         return f.u8(0).str();
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // State is reset and rebuilt for each case, so no case's outcome depends on the one before.
    plat::reset_all_state();
    core::set_home_folder(home_);
    ASSERT_EQ(core::create_tool_lists(), 1);
    core::turret_name() = "T32";
    add_tool("1", "RO", "A");
    use_tool(1);
    add_shape("KEEP", circle_elements(1));
    core::machine_table().origin_x = 77;
    core::env_settings().sheet_width = 1000;
    core::current_material().name = "AL";
    ui_.boxes.clear();
    put("bad.mtf", c.file);

    EXPECT_EQ(core::read_mtf_file(home_ + "/bad.cnc"), 0);
    EXPECT_EQ(box_texts(), std::vector<std::string>{home_ + "/bad.mtf 檔案格式錯誤"});
    EXPECT_EQ(tools(core::turret_list()).size(), 1u);
    EXPECT_EQ(core::turret_list()->first->name, "1");
    EXPECT_EQ(core::used_tool_list()->count, 1);
    EXPECT_EQ(core::turret_name(), "T32");
    EXPECT_EQ(shape_names(), std::vector<std::string>{"KEEP"});
    EXPECT_EQ(core::machine_table().origin_x, 77);
    EXPECT_EQ(core::env_settings().sheet_width, 1000);
    EXPECT_EQ(core::current_material().name, "AL");
  }
}

// The sample companion beside data/samples/plate_hits.cnc stores the sample turret.
TEST_F(MtfFile, SampleCompanionMatchesTheSampleTurret) {
  // Reads the sample companion and records its turret, used tools and shapes. It then resets and
  // reads the sample turret file so the two can be compared.
  const std::string data = SUITE_DATA;
  ASSERT_EQ(core::read_mtf_file(data + "/samples/plate_hits.cnc"), 1);
  EXPECT_TRUE(ui_.boxes.empty());
  std::vector<std::string> stored;
  for (const core::ToolRecord* t = core::turret_list()->first; t; t = t->next)
    stored.push_back(t->name + " " + t->type_text + " " + t->size_text);
  std::vector<std::string> used;
  for (const core::ToolRecord* t = core::used_tool_list()->first; t; t = t->next) used.push_back(t->name);
  const std::vector<std::string> shapes = shape_names();

  plat::reset_all_state();
  ASSERT_EQ(core::create_tool_lists(), 1);
  ASSERT_EQ(core::read_tol_file(data + "/tol/vexlor.tol"), 1);
  std::vector<std::string> turret;
  for (const core::ToolRecord* t = core::turret_list()->first; t; t = t->next)
    turret.push_back(t->name + " " + t->type_text + " " + t->size_text.substr(0, 1));
  EXPECT_EQ(stored, turret);
  EXPECT_EQ(used, (std::vector<std::string>{"5", "14", "19", "8"}));
  // Every special tool of the turret has its shape stored.
  for (const core::ToolRecord* t = core::turret_list()->first; t; t = t->next) {
    if (t->shape_code == core::kShapeSP) {
      EXPECT_NE(std::find(shapes.begin(), shapes.end(), t->type_text), shapes.end()) << t->type_text;
    }
  }
}

}  // namespace
