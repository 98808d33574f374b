// "rundenv.cfg": start-up reads of good, damaged and missing files, and the byte-exact round trip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/machine/machine_table.h"
#include "core/machine/settings.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/gen_rundenv_cfg.h"
#include "tests/support/home_folder_test.h"

namespace {

using fixtures::CfgBytes;

using test_support::read_bytes;

// Fixture with its own home folder. load_startup_settings and write_rundenv_cfg use rundenv.cfg in
// that folder, the path cfg_path gives.
class SettingsCfgTest : public test_support::HomeFolderTest {
 protected:
  SettingsCfgTest() : HomeFolderTest("cfgtest") {}
  std::string cfg_path() const { return home_ + "/rundenv.cfg"; }
};

// Values load_startup_settings leaves after a failed or unfinished read: a 2440 by 1270 sheet,
// clamps at 300 and 1000, fixed colours, and a graphic colour equal to xor_colour.
void expect_failure_defaults(const core::EnvSettings& s) {
  EXPECT_EQ(s.sheet_width, 2440);
  EXPECT_EQ(s.sheet_height, 1270);
  EXPECT_EQ(s.clamp_positions, (std::array<double, 4>{300, 1000, 0, 0}));
  EXPECT_EQ(s.colours[0], plat::rgb(0, 0, 255));
  EXPECT_EQ(s.colours[4], plat::rgb(0, 0, 128));
  EXPECT_EQ(s.colours[core::kColourToolPath], plat::rgb(255, 0, 0));
  EXPECT_EQ(s.colours[core::kColourDangerZone], plat::rgb(255, 255, 0));
  EXPECT_EQ(s.colours[core::kColourWorkArea], plat::rgb(0, 0, 0));
  EXPECT_EQ(s.colours[core::kColourGraphic], s.xor_colour);
}

// The values of fixtures::good_rundenv_cfg, field by field.
void expect_good_values(const core::EnvSettings& s) {
  EXPECT_EQ(s.ignore_slash, 1);
  EXPECT_EQ(s.online_check, 1);
  EXPECT_EQ(s.reserved, -7);
  EXPECT_EQ(s.danger_zone_display, 1);
  EXPECT_EQ(s.sheet_width, 1219.5);
  EXPECT_EQ(s.sheet_height, 914.25);
  EXPECT_EQ(s.clamp_positions, (std::array<double, 4>{150.0, 650.5, 1100.0, 0.0}));
  EXPECT_EQ(s.online_help, 1);
  EXPECT_EQ(s.saved_data_folder, "D:\\shop\\\xB3\x5C\\nc");
  EXPECT_EQ(s.data_folder, s.saved_data_folder);
  EXPECT_EQ(s.machine_table_name, "MACH2.TBL");
  // Colour i is 0x00010203 times i+1; colour 2, for example, is 0x00030609. Every entry therefore
  // differs, so an entry read into the wrong slot is caught.
  for (int i = 0; i < core::kColourCount; ++i) EXPECT_EQ(s.colours[i], 0x00010203u * (i + 1)) << "colour " << i;
  EXPECT_EQ(s.print_scale_mode, 1);
  EXPECT_EQ(s.report_flag, 0);
  EXPECT_EQ(s.pen_width, 0.35);
  EXPECT_EQ(s.ratio_numerator, 1.0);
  EXPECT_EQ(s.ratio_denominator, 4.0);
  // 0.25 is the ratio 1/4 checked above.
  EXPECT_EQ(s.scale_factor, 0.25);
  EXPECT_EQ(s.font_size, 12);
  EXPECT_EQ(s.font_weight, 700);
  EXPECT_EQ(s.font_italic, 1);
  EXPECT_EQ(s.font_face, "Courier New");
  EXPECT_EQ(s.show_rapid_path, 0);
  EXPECT_EQ(s.simulation_mode, 1);
  EXPECT_EQ(s.rapid_delay, 9);
  EXPECT_EQ(s.nc_filter_index, 3);
  EXPECT_EQ(s.graphic_display, 0);
  EXPECT_EQ(s.import_filter, 1);
  EXPECT_EQ(s.import_folder, "/parts/ppf");
  EXPECT_EQ(s.tool_body_display, 1);
}

// Result 0 is a complete read ending in the end tag 1. Result 1 is a failure that beeps once,
// shows a box for a missing file or bad format, and sets the failure defaults. Result 2 means the
// file ended before the end tag: it sets the sheet, clamp and colour defaults, keeps the other
// values read so far, and raises neither box nor beep.
TEST_F(SettingsCfgTest, StartUpReadTable) {
  const std::string kBadFormat = "檔案格式錯誤";
  const std::string cut_colours = [] {  // tag 14 ends after colours 0-9
    CfgBytes f;
    // Marker byte 1, then tag 14 with only ten colour values before the bytes run out.
    f.u8(1).u8(14);
    for (int i = 0; i < 10; ++i) f.i32(0x111111);
    return f.str();
  }();
  struct Case {
    const char* caption;
    std::optional<std::string> file;  // none: no file
    int result;
    std::vector<std::string> boxes;
    std::size_t beeps;
    std::function<void(const core::EnvSettings&)> check;
  };
  // A 259-byte folder is taken, while 260 bytes is bad format. A 32-byte face is bad format after
  // font_size has already been read. A text count running past the file end gives 2 with the text
  // left empty. When a record appears twice, the later copy wins.
  const std::vector<Case> cases = {
      {"good file: every field as written", fixtures::good_rundenv_cfg(), 0, {}, 0, expect_good_values},
      {"missing file: bare name in the box, failure defaults", std::nullopt, 1, {"rundenv.cfg 檔案不存在"}, 1,
       [](const core::EnvSettings& s) {
         expect_failure_defaults(s);
         EXPECT_EQ(s.font_face, "Times New Roman");
         EXPECT_EQ(s.colours[8], 0u);  // entries 8, 9, 18, 19 keep their values
         EXPECT_EQ(s.colours[19], 0u);
       }},
      {"empty file", std::string(), 1, {kBadFormat}, 1, expect_failure_defaults},
      {"wrong marker", CfgBytes().u8(2).u8(1).str(), 1, {kBadFormat}, 1, expect_failure_defaults},
      {"marker only", CfgBytes().u8(1).str(), 2, {}, 0, expect_failure_defaults},
      {"tag 20 stops with a beep, tag 11 flags kept",
       [] {
         CfgBytes f;
         f.u8(1);
         // Tag 11 is read in full before the unknown tag 20 stops the read. Its flags therefore
         // stay, while the failure defaults replace the sheet and clamps.
         fixtures::tag11(f).u8(20).i32(0).u8(1);
         return f.str();
       }(),
       1, {}, 1,
       [](const core::EnvSettings& s) {
         EXPECT_EQ(s.ignore_slash, 1);
         EXPECT_EQ(s.reserved, -7);
         expect_failure_defaults(s);
       }},
      {"tag 0 is unknown too", CfgBytes().u8(1).u8(0).u8(1).str(), 1, {}, 1, expect_failure_defaults},
      {"no end tag after tag 21: values kept but sheet, clamps and colours",
       [] {
         CfgBytes f;
         f.u8(1);
         fixtures::tag11(f);
         fixtures::tag14(f);
         fixtures::tag16(f);
         fixtures::tag21(f);
         return f.str();
       }(),
       2, {}, 0,
       [](const core::EnvSettings& s) {
         expect_failure_defaults(s);
         EXPECT_EQ(s.colours[8], 0x00010203u * 9);  // not given failure defaults: read value stays
         EXPECT_EQ(s.online_help, 1);
         EXPECT_EQ(s.font_face, "Courier New");
         EXPECT_EQ(s.tool_body_display, 1);
       }},
      {"record cut short: none of it is taken", cut_colours, 2, {}, 0,
       [](const core::EnvSettings& s) {
         expect_failure_defaults(s);
         EXPECT_EQ(s.colours[8], 0u);
         EXPECT_EQ(s.colours[9], 0u);
       }},
      {"negative text count", CfgBytes().u8(1).u8(12).i32(-1).u8(1).str(), 1, {kBadFormat}, 1,
       [&](const core::EnvSettings& s) { EXPECT_EQ(s.saved_data_folder, home_); }},
      {"folder of 260 bytes is refused", CfgBytes().u8(1).u8(12).text(std::string(260, 'f')).u8(1).str(), 1,
       {kBadFormat}, 1, [&](const core::EnvSettings& s) { EXPECT_EQ(s.data_folder, home_); }},
      {"folder of 259 bytes is taken", CfgBytes().u8(1).u8(19).i32(1).i32(0).text(std::string(259, 'f')).u8(1).str(),
       0, {}, 0, [](const core::EnvSettings& s) { EXPECT_EQ(s.import_folder, std::string(259, 'f')); }},
      {"text count past the end of the file", CfgBytes().u8(1).u8(13).i32(50).raw("ab").str(), 2, {}, 0,
       [](const core::EnvSettings& s) { EXPECT_EQ(s.machine_table_name, ""); }},
      {"face longer than its field", CfgBytes().u8(1).u8(16).i32(14).i32(400).i32(0).text(std::string(32, 'F')).u8(1).str(),
       1, {kBadFormat}, 1,
       [](const core::EnvSettings& s) {
         // The face keeps its start-up value, and the size read earlier in the same record stays.
         EXPECT_EQ(s.font_face, "Times New Roman");
         EXPECT_EQ(s.font_size, 14);
       }},
      {"two show values in tag 17: the second wins",
       [] {
         CfgBytes f;
         f.u8(1);
         fixtures::tag17(f, 0, 1).u8(1);
         return f.str();
       }(),
       0, {}, 0, [](const core::EnvSettings& s) { EXPECT_EQ(s.show_rapid_path, 1); }},
      {"records in any order, the last copy wins", CfgBytes().u8(1).u8(21).i32(1).u8(18).i32(2).u8(18).i32(4).u8(1).str(),
       0, {}, 0,
       [](const core::EnvSettings& s) {
         EXPECT_EQ(s.nc_filter_index, 4);
         EXPECT_EQ(s.tool_body_display, 1);
         EXPECT_EQ(s.sheet_width, 0);  // no tag 11, no failure: the start-up value
       }},
      {"ratio with a zero denominator keeps the scale factor",
       CfgBytes().u8(1).u8(15).i32(1).i32(1).f64(0.25).f64(3.0).f64(0.0).u8(1).str(), 0, {}, 0,
       [](const core::EnvSettings& s) {
         EXPECT_EQ(s.ratio_denominator, 0.0);
         // With a zero denominator no quotient is taken, so the start-up 1.0 stays.
         EXPECT_EQ(s.scale_factor, 1.0);
       }},
  };
  // Each case starts from reset state and the same home folder. Any rundenv.cfg left by an earlier
  // case is removed so the no-file case finds none.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    core::set_home_folder(home_);
    std::filesystem::remove(cfg_path());
    if (c.file) {
      ASSERT_TRUE(fixtures::write_file(cfg_path(), *c.file));
    }
    plat::ScopedScriptedUi ui;
    EXPECT_EQ(core::load_startup_settings(), c.result);
    std::vector<std::string> boxes;
    for (const auto& b : ui.boxes) boxes.push_back(b.text);
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(ui.beeps.size(), c.beeps);
    c.check(core::env_settings());
  }
}

// No file is written here, yet start-up still sets the clamp and clamp-zone sizes, overwriting the
// 1 put in first. It also presets the data folder to home and turns the graphic display on.
TEST_F(SettingsCfgTest, StartUpPresetsTheClampSizesAndFolders) {
  plat::ScopedScriptedUi ui;
  core::machine_table().clamp_width = 1;
  core::load_startup_settings();
  EXPECT_EQ(core::machine_table().clamp_width, 80);
  EXPECT_EQ(core::machine_table().clamp_depth, 10);
  EXPECT_EQ(core::machine_table().clamp_zone_width, 100);
  EXPECT_EQ(core::machine_table().clamp_zone_depth, 20);
  EXPECT_EQ(core::env_settings().data_folder, home_);
  EXPECT_EQ(core::env_settings().graphic_display, 1);
}

// The checked-in fixture must equal the generator's bytes, so the round trip below and
// expect_good_values test the same data.
TEST_F(SettingsCfgTest, FixtureFileIsTheGeneratorsOutput) {
  EXPECT_EQ(read_bytes(std::string(SUITE_FIXTURES) + "/settings_rundenv.cfg"), fixtures::good_rundenv_cfg())
      << "run tests/fixtures/gen_rundenv_cfg to rebuild the fixture";
}

TEST_F(SettingsCfgTest, ReadThenWriteGivesTheSameBytes) {
  const std::string fixture = std::string(SUITE_FIXTURES) + "/settings_rundenv.cfg";
  plat::ScopedScriptedUi ui;
  // read_rundenv_cfg returns 0 on success while write_rundenv_cfg returns 1. The write goes to
  // cfg_path in the home folder, and its bytes must match the fixture exactly.
  ASSERT_EQ(core::read_rundenv_cfg(fixture), 0);
  expect_good_values(core::env_settings());
  ASSERT_EQ(core::write_rundenv_cfg(), 1);
  EXPECT_EQ(read_bytes(cfg_path()), read_bytes(fixture));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(SettingsCfgTest, DefaultsWriteAndReadBack) {
  core::EnvSettings& s = core::env_settings();
  core::apply_failure_defaults(s);
  // set_print_ratio(3, 2) gives a scale factor of 1.5, which is checked after the read-back.
  core::set_print_ratio(s, 3.0, 2.0);
  ASSERT_EQ(core::write_rundenv_cfg(), 1);
  const std::string written = read_bytes(cfg_path());
  // The file written equals rundenv_cfg_bytes for the same settings. Reading those bytes into a
  // fresh EnvSettings and encoding again must give them back unchanged.
  EXPECT_EQ(written, core::rundenv_cfg_bytes(s));
  core::EnvSettings back;
  plat::ScopedScriptedUi ui;
  ASSERT_EQ(core::read_rundenv_cfg_bytes(written, back), 0);
  EXPECT_EQ(core::rundenv_cfg_bytes(back), written);
  EXPECT_EQ(back.scale_factor, 1.5);
  // The read copies saved_data_folder into data_folder.
  EXPECT_EQ(back.data_folder, s.saved_data_folder);
}

// Texts longer than their field are cut when encoded. The folder stops at 258 bytes, leaving out
// the whole two-byte character rather than half of it, and the face keeps 31 bytes.
TEST_F(SettingsCfgTest, OverlongTextsAreWrittenCutToTheirField) {
  core::EnvSettings& s = core::env_settings();
  // 258 ASCII bytes and a two-byte character across byte 259.
  s.saved_data_folder = std::string(258, 'd') + "\xB3\x5C" + "tail";
  s.font_face = std::string(40, 'F');
  core::EnvSettings back;
  plat::ScopedScriptedUi ui;
  ASSERT_EQ(core::read_rundenv_cfg_bytes(core::rundenv_cfg_bytes(s), back), 0);
  EXPECT_EQ(back.saved_data_folder, std::string(258, 'd'));
  EXPECT_EQ(back.font_face, std::string(31, 'F'));
  EXPECT_TRUE(ui.boxes.empty());
}

// A write into a folder that does not exist returns 0, shows one box and leaves no file behind.
TEST_F(SettingsCfgTest, FailedWriteIsReported) {
  core::set_home_folder(home_ + "/no/such/folder");
  plat::ScopedScriptedUi ui;
  EXPECT_EQ(core::write_rundenv_cfg(), 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "檔案無法寫入");
  EXPECT_FALSE(std::filesystem::exists(home_ + "/no/such/folder/rundenv.cfg"));
}

}  // namespace
