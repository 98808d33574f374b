// "KLoma.cfg": the sample file, byte-exact round trips, missing records, the corrections, unknown
// tags, bad lengths, truncated and foreign files.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/settings/cfg_file.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/kloma_cfg_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_during_save.h"

namespace {

using fixtures::KlomaCfgBytes;
using fixtures::KlomaCfgValues;

// Each test runs with the current folder switched to a fresh temporary folder, so read_cfg_file
// and write_cfg_file work on a "KLoma.cfg" there and never on the suite's data. The scripted UI
// records every message box in ui_.boxes instead of showing it.
class CfgFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Global settings are cleared before the test and again in TearDown, so values left by an
    // earlier test cannot leak into nest::settings().
    plat::reset_all_state();
    here_ = plat::current_dir();
    ASSERT_TRUE(dir_.create("kloma_cfg_"));
    // The folder is changed only after the temporary folder exists; TearDown changes back to here_
    // so the folder can be removed and later tests start where they expect.
    ASSERT_TRUE(plat::change_dir(dir_.path()));
  }
  void TearDown() override {
    plat::change_dir(here_);
    plat::reset_all_state();
  }

  // A file with every record and values that differ from every default.
  static KlomaCfgValues full_values() {
    // Every field differs from its default, so a round trip that dropped or mixed up a field would
    // show as a byte difference.
    KlomaCfgValues v;
    v.grid = 25;
    v.snap = 5;
    v.size_x = 3000;
    v.size_y = 1500;
    v.origin_x = 10;
    v.nest_gap = 4;
    v.colours[0] = 0x123456;
    v.work_folder = "D:\\NEST\\\xA4\x40";
    v.rotation_step = 45;
    v.time_limit = 2.5;
    v.torch_count = 2;
    v.clamp_1 = 90;
    v.thickness = 1.6;
    v.material = "SPCC";
    v.listing = 0;
    v.full_pages = 1;
    v.placement = true;
    v.separate_gaps = 1;
    v.gap_y = 2;
    v.gap_x = 5;
    v.pen_width = 0.35;
    v.customer = "\xAB\xC8\xA4\xE1 ACME";
    return v;
  }

  std::string here_;
  test_support::TempDir dir_;
  plat::ScopedScriptedUi ui_;
};

TEST_F(CfgFileTest, SampleFileIsTheDocumentedDefaultsWithTheSampleMaterial) {
  EXPECT_EQ(test_support::read_bytes(std::string(SUITE_DATA) + "/KLoma.cfg"), fixtures::sample_kloma_cfg())
      << "run tests/fixtures/data_kloma_cfg_gen.cpp to rebuild data/KLoma.cfg";

  // A program without a settings file writes the same bytes when it closes.
  nest::NestSettings& s = nest::settings();
  // No file exists yet in the temporary folder, so the read reports 0 and leaves the presets;
  // default_settings then fills in the first-run values.
  ASSERT_EQ(nest::read_cfg_file(), 0);
  nest::default_settings(s);
  EXPECT_EQ(s.grid_step, 10);
  // The gaps follow the nest gap of 3: half 1.5, double 6 and quad 12.
  EXPECT_EQ(s.half_gap, 1.5);
  EXPECT_EQ(s.double_gap, 6);
  EXPECT_EQ(s.quad_gap, 12);
  EXPECT_EQ(s.colours[nest::kColourFigure], plat::rgb(0, 0, 0));
  EXPECT_EQ(s.colours[nest::kColourWorkArea], plat::rgb(255, 255, 255));
  // write_cfg_file reports 1 on success, and the bytes must equal the generated default file
  // exactly.
  EXPECT_EQ(nest::write_cfg_file(), 1);
  EXPECT_EQ(test_support::read_bytes(plat::join_path(dir_.path(), "KLoma.cfg")), fixtures::default_kloma_cfg());
}

TEST_F(CfgFileTest, ReadThenWriteGivesTheSameBytes) {
  // Both the all-default file and the file from full_values must come back byte for byte from
  // cfg_file_bytes.
  for (const KlomaCfgValues& v : {KlomaCfgValues{}, full_values()}) {
    const std::string bytes = fixtures::kloma_cfg(v);
    nest::NestSettings s;
    ASSERT_EQ(nest::read_cfg_bytes(bytes, s), 1);
    EXPECT_EQ(nest::cfg_file_bytes(s), bytes);
  }
  nest::NestSettings s;
  ASSERT_EQ(nest::read_cfg_bytes(fixtures::kloma_cfg(full_values()), s), 1);
  EXPECT_EQ(s.grid_step, 25);
  EXPECT_EQ(s.sheet_size_x, 3000);
  EXPECT_EQ(s.nest_gap, 4);
  // The half gap follows the nest gap of 4 read from the file.
  EXPECT_EQ(s.half_gap, 2);
  EXPECT_EQ(s.colours[0], 0x123456u);
  EXPECT_EQ(s.work_folder, "D:\\NEST\\\xA4\x40");
  EXPECT_EQ(s.rotation_step, 45);
  EXPECT_EQ(s.time_limit, 2.5);
  EXPECT_EQ(s.torch_count, 2);
  EXPECT_EQ(s.clamp_side, 3);
  EXPECT_EQ(s.clamp_size_1, 90);
  EXPECT_EQ(s.thickness, 1.6);
  EXPECT_EQ(s.material, "SPCC");
  EXPECT_EQ(s.print_full_pages, 1);
  // Setting placement in the values gives a placement record whose stored length field is 44.
  EXPECT_EQ(s.part_view_placement.length, 44u);
  EXPECT_EQ(s.part_view_placement.right, 400);
  EXPECT_EQ(s.separate_gaps, 1);
  EXPECT_EQ(s.gap_x, 5);
  EXPECT_EQ(s.print_pen_width, 0.35);
  EXPECT_EQ(s.customer, "\xAB\xC8\xA4\xE1 ACME");

  // Through the file in the current folder.
  nest::settings() = s;
  ASSERT_EQ(nest::write_cfg_file(), 1);
  // Clearing the global settings before the read shows that the values come back from the file on
  // disk, not from memory.
  nest::settings() = nest::NestSettings{};
  ASSERT_EQ(nest::read_cfg_file(), 1);
  EXPECT_EQ(nest::cfg_file_bytes(nest::settings()), fixtures::kloma_cfg(full_values()));
}

TEST_F(CfgFileTest, EachRecordMissingKeepsItsFieldsAsTheyWere) {
  const KlomaCfgValues v = full_values();
  // A default-constructed NestSettings holds the presets that a missing record leaves in place.
  const nest::NestSettings before;  // what a record that is not there leaves in place
  struct Case {
    int tag;
    bool (*kept)(const nest::NestSettings& s, const nest::NestSettings& before);
  };
  const std::vector<Case> cases = {
      {4097, [](const nest::NestSettings& s, const nest::NestSettings&) { return s.grid_step == 50 && s.snap_step == 50 && s.sheet_size_x == 0; }},
      {4098, [](const nest::NestSettings& s, const nest::NestSettings& b) { return s.colours == b.colours; }},
      {4099, [](const nest::NestSettings& s, const nest::NestSettings&) { return s.work_folder.empty(); }},
      {4100, [](const nest::NestSettings& s, const nest::NestSettings&) { return s.rotation_step == 90 && s.auto_bump == 1 && s.dense_angle == 60 && s.clamp_side == 3; }},
      {4101, [](const nest::NestSettings& s, const nest::NestSettings&) { return s.material.empty(); }},
      {4102, [](const nest::NestSettings& s, const nest::NestSettings&) { return s.print_listing == 1 && s.part_view_shown == 1; }},
      {4104, [](const nest::NestSettings& s, const nest::NestSettings&) { return s.part_view_placement.length == 0; }},
      {4105, [](const nest::NestSettings& s, const nest::NestSettings&) { return s.separate_gaps == 0 && s.gap_x == 0; }},
      {4106, [](const nest::NestSettings& s, const nest::NestSettings&) { return s.reserved_4106_a == 1.0 && s.print_pen_width == 0.2; }},
      {4107, [](const nest::NestSettings& s, const nest::NestSettings&) { return s.customer.empty(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    nest::NestSettings s;
    // Each file is full_values with only that tag's record left out, and the read still succeeds.
    ASSERT_EQ(nest::read_cfg_bytes(fixtures::kloma_cfg(v, c.tag), s), 1);
    EXPECT_TRUE(c.kept(s, before));
    // Only record 4100 carries the rotation step, so it is checked everywhere else to show that
    // later records are still read.
    if (c.tag != 4100) {
      EXPECT_EQ(s.rotation_step, 45) << "the records after it are read";
    }
    // The customer comes from 4107, the last record, so it shows that the read reaches the end.
    if (c.tag != 4107) {
      EXPECT_EQ(s.customer, v.customer);
    }
  }
}

TEST_F(CfgFileTest, CorrectionsOfValuesRead) {
  struct Case {
    const char* caption;
    void (*change)(KlomaCfgValues& v);
    void (*check)(const nest::NestSettings& s);
  };
  const std::vector<Case> cases = {
      {"time limit above 9999", [](KlomaCfgValues& v) { v.time_limit = 12000; },
       [](const nest::NestSettings& s) { EXPECT_EQ(s.time_limit, 9999); }},
      {"time limit below 0.01", [](KlomaCfgValues& v) { v.time_limit = 0.005; },
       [](const nest::NestSettings& s) { EXPECT_EQ(s.time_limit, 0); }},
      {"negative nest gap", [](KlomaCfgValues& v) { v.nest_gap = -2; },
       [](const nest::NestSettings& s) {
         EXPECT_EQ(s.nest_gap, 0);
         EXPECT_EQ(s.quad_gap, 0);
       }},
      {"grid and snap steps of 0", [](KlomaCfgValues& v) { v.grid = 0; v.snap = 0.00001; },
       [](const nest::NestSettings& s) {
         EXPECT_EQ(s.grid_step, 50);
         EXPECT_EQ(s.snap_step, 50);
       }},
      {"separate gaps with equal gaps come back off", [](KlomaCfgValues& v) { v.separate_gaps = 1; v.gap_x = v.gap_y = 2; },
       [](const nest::NestSettings& s) { EXPECT_EQ(s.separate_gaps, 0); }},
      {"separate gaps with different gaps stay on", [](KlomaCfgValues& v) { v.separate_gaps = 1; v.gap_x = 2.1; v.gap_y = 2; },
       [](const nest::NestSettings& s) { EXPECT_EQ(s.separate_gaps, 1); }},
  };
  // Every case starts from default values, so only the field the case changes differs from a plain
  // file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    KlomaCfgValues v;
    c.change(v);
    nest::NestSettings s;
    // The corrections happen during the read. For example, a time limit of 12000 comes back as
    // 9999, and 0.005 comes back as 0.
    ASSERT_EQ(nest::read_cfg_bytes(fixtures::kloma_cfg(v), s), 1);
    c.check(s);
  }
}

// A panel whose left or top edge lies beyond the screen is moved back to 0 on that axis, keeping
// its width or height.
TEST_F(CfgFileTest, PanelPlacedBeyondTheScreenComesBack) {
  struct Case {
    const char* caption;
    int left, top, right, bottom;
    int expect_left, expect_top, expect_right, expect_bottom;
  };
  // The screen is 1920 x 1080.
  const std::vector<Case> cases = {
      {"on the screen", 100, 120, 400, 520, 100, 120, 400, 520},
      {"left edge beyond the width", 2500, 120, 2800, 520, 0, 120, 300, 520},
      {"top edge beyond the height", 100, 1500, 400, 1900, 100, 0, 400, 400},
      {"both", 3000, 2000, 3200, 2100, 0, 0, 200, 100},
      {"edges of a damaged file too far apart for one width", 2000000000, 0, -2000000000, 10, 0, 0, INT32_MIN, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    KlomaCfgBytes b;
    // The record body is 11 four-byte values, 4 × 11 = 44, matching the declared length: the
    // stored length, six further fields, then the four edges.
    b.signature().head(4104, 44).i32(44).i32(0).i32(1).i32(-1).i32(-1).i32(-1).i32(-1);
    b.i32(c.left).i32(c.top).i32(c.right).i32(c.bottom).end();
    nest::NestSettings s;
    // The screen size is set before the read because the correction compares the edges against it.
    s.screen_width = 1920;
    s.screen_height = 1080;
    // Example: left 2500 is beyond 1920, so left becomes 0 and right becomes 2800 − 2500 = 300.
    // The top of 1500 beyond 1080 gives 0..400 the same way.
    ASSERT_EQ(nest::read_cfg_bytes(b.str(), s), 1);
    EXPECT_EQ(s.part_view_placement.left, c.expect_left);
    EXPECT_EQ(s.part_view_placement.top, c.expect_top);
    EXPECT_EQ(s.part_view_placement.right, c.expect_right);
    EXPECT_EQ(s.part_view_placement.bottom, c.expect_bottom);
  }
}

TEST_F(CfgFileTest, UnknownTagsAreSkippedByTheirLength) {
  // Tag 4103 lies between known tags, 999 lies below them and 0x8000 and 0xFFFF lie above. In each
  // case the six-byte body is skipped by its declared length.
  for (int tag : {4103, 999, 0x8000, 0xFFFF}) {
    SCOPED_TRACE(tag);
    KlomaCfgBytes b;
    b.signature().head(tag, 6).raw("abcdef");
    fixtures::record_4097(b, full_values());
    b.end();
    nest::NestSettings s;
    ASSERT_EQ(nest::read_cfg_bytes(b.str(), s), 1);
    // Grid 25 can only come from the 4097 record after the unknown one, so the skip landed exactly
    // on its start.
    EXPECT_EQ(s.grid_step, 25);
  }
}

TEST_F(CfgFileTest, BadLengthsEndOrCutTheRead) {
  const KlomaCfgValues v = full_values();
  struct Case {
    const char* caption;
    std::string bytes;
    void (*check)(const nest::NestSettings& s);
  };
  // Each case's record sits between 4097 and 4105. Grid 25 shows what came before was kept, and
  // gap_x 5 shows whether reading went on past the bad record.
  const auto with = [&](auto build) {
    KlomaCfgBytes b;
    b.signature();
    fixtures::record_4097(b, v);
    build(b);
    fixtures::record_4105(b, v);
    b.end();
    return b.str();
  };
  // The string is 255 single bytes followed by five two-byte pairs, 265 bytes in all, so it
  // exceeds the 260-byte field.
  std::string long_folder(255, 'f');
  for (int i = 0; i < 5; ++i) long_folder += "\xA4\x40";
  const std::vector<Case> cases = {
      {"a length that once sought backwards ends the read",
       with([](KlomaCfgBytes& b) { b.head(999, 0xFFFC); }),
       [](const nest::NestSettings& s) {
         // The 0xFFFC length ends the read instead of being skipped.
         EXPECT_EQ(s.grid_step, 25) << "values read so far kept";
         EXPECT_EQ(s.gap_x, 0) << "nothing after it";
       }},
      {"a text longer than the bytes left ends the read",
       with([](KlomaCfgBytes& b) { b.head(4099, 0x9000).raw("D:\\"); }),
       [](const nest::NestSettings& s) {
         // The declared 0x9000 bytes run past the data, so nothing is taken from that record and
         // the read stops there.
         EXPECT_TRUE(s.work_folder.empty());
         EXPECT_EQ(s.grid_step, 25);
       }},
      {"work folder longer than its 260 bytes keeps what fits on a character",
       with([&](KlomaCfgBytes& b) { b.text(4099, long_folder); }),
       [](const nest::NestSettings& s) {
         EXPECT_EQ(s.work_folder.size(), 259u) << "255 + two characters; the third would split at 260";
         EXPECT_EQ(s.gap_x, 5) << "the rest of the record skipped, the next one read";
       }},
      {"material name longer than 79 bytes",
       with([](KlomaCfgBytes& b) { b.text(4101, std::string(100, 'm')); }),
       [](const nest::NestSettings& s) {
         EXPECT_EQ(s.material, std::string(79, 'm'));
         EXPECT_EQ(s.gap_x, 5);
       }},
      {"customer longer than 255 bytes",
       with([](KlomaCfgBytes& b) { b.text(4107, std::string(400, 'c')); }),
       [](const nest::NestSettings& s) {
         EXPECT_EQ(s.customer.size(), 255u);
         EXPECT_EQ(s.gap_x, 5);
       }},
      {"colours longer than 28 bytes",
       with([](KlomaCfgBytes& b) {
         b.head(4098, 36);
         // Nine values make 36 bytes. Only 28 bytes, seven colours, are kept, so colours[6] is
         // 0x10 + 6 = 0x16 and the ninth is skipped.
         for (int i = 0; i < 9; ++i) b.i32(0x10 + i);
       }),
       [](const nest::NestSettings& s) {
         EXPECT_EQ(s.colours[6], 0x16u);
         EXPECT_EQ(s.gap_x, 5);
       }},
      {"colours shorter than 28 bytes fill the first ones",
       with([](KlomaCfgBytes& b) { b.head(4098, 8).i32(0x11).i32(0x22); }),
       [](const nest::NestSettings& s) {
         EXPECT_EQ(s.colours[0], 0x11u);
         EXPECT_EQ(s.colours[1], 0x22u);
         // Colours beyond the two given keep their preset.
         EXPECT_EQ(s.colours[2], nest::NestSettings{}.colours[2]);
         EXPECT_EQ(s.gap_x, 5);
       }},
      {"placement longer than 44 bytes",
       with([](KlomaCfgBytes& b) {
         // Thirteen values make 52 bytes: the stored 44, then 1..6 fill the six fields, and 7..10
         // are left, top, right and bottom. The values 11 and 12 are skipped.
         b.head(4104, 52).i32(44);
         for (int i = 1; i < 13; ++i) b.i32(i);
       }),
       [](const nest::NestSettings& s) {
         EXPECT_EQ(s.part_view_placement.length, 44u);
         EXPECT_EQ(s.part_view_placement.bottom, 10);
         EXPECT_EQ(s.gap_x, 5);
       }},
      {"an empty text record leaves the text",
       with([](KlomaCfgBytes& b) { b.head(4101, 0); }),
       [](const nest::NestSettings& s) {
         // "before" is set on the settings just ahead of the read, so an empty body does not clear
         // the text.
         EXPECT_EQ(s.material, "before");
         EXPECT_EQ(s.gap_x, 5);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    nest::NestSettings s;
    // Set ahead of every read so that the empty-text case can see the text was left alone.
    s.material = "before";
    ASSERT_EQ(nest::read_cfg_bytes(c.bytes, s), 1);
    c.check(s);
  }
}

// A fixed-size record declared shorter than its fields reads the fields that fit in its length and
// leaves the others as they were; the record after it is read from where the short one ends.
TEST_F(CfgFileTest, ShortFixedRecordsReadOnlyWithinTheirLength) {
  const KlomaCfgValues v = full_values();
  struct Case {
    const char* caption;
    int tag;
    std::string body;  // the bytes the record declares
    void (*check)(const nest::NestSettings& s);
  };
  const std::vector<Case> cases = {
      {"gaps of 2 bytes: no field fits", 4105, std::string("\x01\x00", 2),
       [](const nest::NestSettings& s) {
         EXPECT_EQ(s.separate_gaps, 0);
         // gap_x is preset to 7 in the loop, so 7 means the field was not read.
         EXPECT_EQ(s.gap_x, 7);
       }},
      {"gaps of 12 bytes: the flag and the vertical gap", 4105,
       KlomaCfgBytes().i32(0).f64(2.5).str(),
       [](const nest::NestSettings& s) {
         // The body is 4 + 8 = 12 bytes: the flag and gap_y fit, and gap_x after them does not.
         EXPECT_EQ(s.gap_y, 2.5);
         EXPECT_EQ(s.gap_x, 7);
       }},
      {"view of 20 bytes: grid and snap, then half a field", 4097,
       KlomaCfgBytes().f64(25).f64(5).i32(-1).str(),
       [](const nest::NestSettings& s) {
         EXPECT_EQ(s.grid_step, 25);
         EXPECT_EQ(s.snap_step, 5);
         // The body is 8 + 8 + 4 = 20 bytes. The trailing four bytes are only half of the next
         // field, so sheet_size_x keeps its preset of 1234.
         EXPECT_EQ(s.sheet_size_x, 1234);
       }},
      {"nesting of 2 bytes: the rotation step", 4100, KlomaCfgBytes().i16(45).str(),
       [](const nest::NestSettings& s) {
         EXPECT_EQ(s.rotation_step, 45);
         // The two-byte body holds only the rotation step, so the time limit keeps its preset of
         // 0.
         EXPECT_EQ(s.time_limit, 0);
       }},
      {"printing of 5 bytes: the listing flag", 4102, KlomaCfgBytes().i32(0).u8(1).str(),
       [](const nest::NestSettings& s) {
         EXPECT_EQ(s.print_listing, 0);
         // The four-byte listing flag fits, while the single byte after it is too short for the
         // full-pages field.
         EXPECT_EQ(s.print_full_pages, 0);
       }},
      {"pen of 0 bytes: nothing", 4106, std::string(),
       [](const nest::NestSettings& s) { EXPECT_EQ(s.print_pen_width, 0.75); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    KlomaCfgBytes b;
    b.signature();
    // The declared length is exactly the body's size, so the next record starts right after the
    // body.
    b.head(c.tag, static_cast<int>(c.body.size())).raw(c.body);
    // Record 4101 carries "SPCC". Reading it whole proves that the read resumed at the short
    // record's declared end.
    fixtures::record_4101(b, v);
    b.end();
    nest::NestSettings s;
    // These presets differ from anything the short records could supply, so an unread field is
    // easy to tell apart.
    s.gap_x = 7;
    s.sheet_size_x = 1234;
    s.time_limit = 0;
    s.print_full_pages = 0;
    s.print_pen_width = 0.75;
    ASSERT_EQ(nest::read_cfg_bytes(b.str(), s), 1);
    c.check(s);
    EXPECT_EQ(s.material, "SPCC") << "the next record is read whole";
  }
}

TEST_F(CfgFileTest, TruncatedFilesKeepWhatWasRead) {
  const std::string whole = fixtures::kloma_cfg(full_values());
  // Every cut: the signature's bytes are needed, after them the values read so far count.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    nest::NestSettings s;
    const int r = nest::read_cfg_bytes(std::string_view(whole).substr(0, n), s);
    // The signature takes 9 bytes. Any cut shorter than that reports 0, and any longer cut reports
    // 1 with whatever records were complete.
    ASSERT_EQ(r, n >= 9 ? 1 : 0) << n;
    // Even a cut inside 4097 must leave a usable grid step, never 0.
    EXPECT_GE(s.grid_step, 0.0001) << n;
  }
  // Cut inside record 4100: its length runs past the end, so none of its fields is taken.
  const std::size_t at = whole.find(std::string("\x04\x10\x76\x00", 4)) + 4 + 2 * 8 + 8 + 2;
  nest::NestSettings s;
  // Only the record that runs past the end is dropped: 4097 and 4099 before it stay read, and
  // 4100's fields keep their presets.
  ASSERT_EQ(nest::read_cfg_bytes(std::string_view(whole).substr(0, at + 1), s), 1);
  EXPECT_EQ(s.rotation_step, 90);
  EXPECT_EQ(s.time_limit, 0);
  EXPECT_EQ(s.auto_bump, 1) << "the preset";
  EXPECT_EQ(s.sheet_size_x, 3000) << "record 4097 before it";
  EXPECT_EQ(s.work_folder, "D:\\NEST\\\xA4\x40");
}

TEST_F(CfgFileTest, ForeignOrMissingFilesGiveTheDefaults) {
  // The first two inputs keep a valid body but change the 9-byte signature, one of them only in
  // letter case. The last two are too short to hold a signature at all.
  for (const std::string& bytes : {std::string("KLoma.cfx") + fixtures::kloma_cfg(full_values()).substr(9),
                                   std::string("kloma.cfg") + fixtures::kloma_cfg(full_values()).substr(9),
                                   std::string("KLoma"), std::string()}) {
    nest::NestSettings s;
    s.auto_bump = 0;
    // Every input is rejected with 0, yet the presets are still applied first, as auto_bump shows
    // by going from 0 back to 1.
    EXPECT_EQ(nest::read_cfg_bytes(bytes, s), 0);
    EXPECT_EQ(s.auto_bump, 1) << "presets are set first";
    EXPECT_EQ(s.grid_step, 50);
    EXPECT_EQ(s.sheet_size_x, 0) << "nothing read";
  }
  EXPECT_EQ(nest::read_cfg_file(), 0) << "no file in the folder";
  // Once read_cfg_file finds no file, default_settings supplies the first-run values that the
  // checks below expect.
  nest::default_settings(nest::settings());
  EXPECT_EQ(nest::settings().grid_step, 10) << "a missing file gives 10, a file without 4097 keeps 50";
  EXPECT_EQ(nest::settings().sheet_size_x, 2400);
  EXPECT_EQ(nest::settings().sheet_size_y, 1200);
  EXPECT_EQ(nest::settings().gap_x, 3);
  EXPECT_EQ(nest::settings().nest_gap, 3);
  EXPECT_EQ(nest::settings().rotation_step, 90);
  EXPECT_EQ(nest::settings().torch_count, 1);
  EXPECT_EQ(nest::settings().print_listing, 1);
  EXPECT_EQ(nest::settings().print_pen_width, 0.2);
  EXPECT_EQ(nest::settings().clamp_size_1, 80);
  EXPECT_EQ(nest::settings().clamp_size_2, 30);
  EXPECT_EQ(nest::settings().auto_bump, 1);
}

// One window on the settings file of the folder: its start-up read, after which the test makes the
// window's changes; write_cfg_file is its close.
void start_window() {
  // The state is reset so each simulated window starts from the presets, as a newly started
  // program would.
  plat::reset_all_state();
  // The result is not checked because callers also start windows on cut or missing files.
  nest::read_cfg_file();
}

// The file with every byte of every record's body another: the values of a window that changed
// every stored setting.
std::string every_value_other(std::string bytes) {
  // Records start after the 9-byte signature. Each has a two-byte little-endian tag, a two-byte
  // length and then its body, and a zero tag is the end mark.
  for (std::size_t at = 9; at + 4 <= bytes.size();) {
    const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const int tag = byte(at) | (byte(at + 1) << 8);
    if (tag == 0) break;
    const std::size_t length = byte(at + 2) | (byte(at + 3) << 8);
    // The inner loop stops at the end of the data, so a length that runs past the end rewrites
    // only the bytes present.
    for (std::size_t i = 0; i < length && at + 4 + i < bytes.size(); ++i)
      bytes[at + 4 + i] = static_cast<char>('A' + (i * 7 + static_cast<std::size_t>(tag)) % 26);
    at += 4 + length;
  }
  return bytes;
}

// Two windows on one settings file, in turn: the other window read it, changed it and closed; this
// window read the same file before that, and closes after. The file ends as if the two had run one
// after the other: what this window did not change stays as the other wrote it; what it changed is
// written onto that, value by value; a window that changed nothing leaves the file as it is.
TEST_F(CfgFileTest, TheCloseWritesOnlyWhatThisWindowChangedOntoTheFileAsItIsNow) {
  using Change = std::function<void(nest::NestSettings&)>;
  const Change nothing = [](nest::NestSettings&) {};
  const Change material = [](nest::NestSettings& s) {
    s.material = "SPHC";
    s.thickness = 2.5;
  };
  const std::string every = every_value_other(fixtures::kloma_cfg(full_values()));
  const struct {
    const char* caption;
    Change other, mine;
  } cases[] = {
      {"the other sets the material and thickness, this one changes nothing", material, nothing},
      {"the other the material, this one the grid, a gap and the panel's place", material,
       [](nest::NestSettings& s) {
         s.grid_step = 5;
         s.gap_x = 4;
         s.part_view_placement.left = 7;
       }},
      {"both change the thickness: this one's stands, the other's material stays", material,
       [](nest::NestSettings& s) { s.thickness = 3.2; }},
      {"the other changes the work folder and the customer, this one every other value",
       [](nest::NestSettings& s) {
         s.work_folder = "D:\\OTHER";
         s.customer = "Other Co";
       },
       [&every](nest::NestSettings& s) {
         // Reading the fully rewritten file changes every value. The folder and customer are then
         // put back, so this window leaves exactly those two alone.
         const nest::NestSettings before = s;
         ASSERT_EQ(nest::read_cfg_bytes(every, s), 1);
         s.work_folder = before.work_folder;
         s.customer = before.customer;
       }},
  };
  const std::string original = fixtures::kloma_cfg(full_values());
  const std::string path = plat::join_path(dir_.path(), "KLoma.cfg");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // The first pass produces the other window's file, "theirs", from the original.
    ASSERT_TRUE(fixtures::write_file(path, original));
    start_window();
    c.other(nest::settings());
    ASSERT_EQ(nest::write_cfg_file(), 1);
    const std::string theirs = test_support::read_bytes(path);
    ASSERT_NE(theirs, original);
    ASSERT_TRUE(fixtures::write_file(path, original));
    // This window reads the original before "theirs" replaces it on disk, so its start-up view is
    // older than the file it closes onto.
    start_window();
    ASSERT_TRUE(fixtures::write_file(path, theirs));
    c.mine(nest::settings());
    ASSERT_EQ(nest::write_cfg_file(), 1);
    // The expected file is the original with the other window's changes applied first and this
    // window's changes on top.
    nest::NestSettings expected;
    ASSERT_EQ(nest::read_cfg_bytes(original, expected), 1);
    c.other(expected);
    c.mine(expected);
    EXPECT_EQ(test_support::read_bytes(path), nest::cfg_file_bytes(expected));
    // Only the first case changes nothing, so only there must the file stay exactly as the other
    // window left it.
    if (&c == &cases[0]) {
      EXPECT_EQ(test_support::read_bytes(path), theirs) << "left as the other wrote it";
    }
    EXPECT_TRUE(ui_.boxes.empty());
  }
}

// Another window's settings written while this close builds its bytes, or once its temporary file
// is written and synced, right before the rename, are read and merged again: both windows' settings
// stay, with no question and no temporary file left.
TEST_F(CfgFileTest, AWriteWhileTheCloseBuildsOrWritesTheFileIsMergedToo) {
  const std::string original = fixtures::kloma_cfg(full_values());
  const std::string path = plat::join_path(dir_.path(), "KLoma.cfg");
  ASSERT_TRUE(fixtures::write_file(path, original));
  start_window();
  nest::settings().material = "SPHC";
  ASSERT_EQ(nest::write_cfg_file(), 1);
  const std::string theirs = test_support::read_bytes(path);
  // Each moment in kSaveMoments fires the other write at a different point of the save, such as
  // building the bytes or just before the rename.
  for (const test_support::SaveMoment at : test_support::kSaveMoments) {
    SCOPED_TRACE(test_support::save_moment_caption(at));
    ASSERT_TRUE(fixtures::write_file(path, original));
    start_window();
    nest::settings().thickness = 3.2;
    // The lambda overwrites the file with the other window's version at the chosen moment of this
    // close.
    test_support::WriteDuringSave meanwhile([&] { ASSERT_TRUE(fixtures::write_file(path, theirs)); }, at);
    ASSERT_EQ(nest::write_cfg_file(), 1);
    // Two saves mean the close noticed the new file, read it again and merged before writing.
    EXPECT_EQ(meanwhile.saves(), 2);
    nest::NestSettings expected;
    ASSERT_EQ(nest::read_cfg_bytes(original, expected), 1);
    expected.material = "SPHC";
    expected.thickness = 3.2;
    EXPECT_EQ(test_support::read_bytes(path), nest::cfg_file_bytes(expected));
    // The temporary file used for the rename must not remain in the folder.
    EXPECT_TRUE(test_support::temporary_files_in(dir_.path()).empty());
    EXPECT_TRUE(ui_.boxes.empty());
  }
}

// A file that changed since the start-up and cannot be read whole now (cut, without its end mark,
// another program's) is left as it is; one box names it when this window changed a setting, none
// when it did not. The file this window read, cut as it was then, takes its changes and is written
// whole; left as it is when nothing changed. A file removed since is written anew with this
// window's changes on the defaults.
TEST_F(CfgFileTest, AFileThatCannotBeReadWholeAtTheCloseIsLeftAsItIs) {
  const std::string original = fixtures::kloma_cfg(full_values());
  const std::string path = plat::join_path(dir_.path(), "KLoma.cfg");
  const std::pair<const char*, std::string> damaged[] = {
      {"cut inside a record", original.substr(0, 100)},
      {"without its end mark", original.substr(0, original.size() - 2)},
      {"another program's file", "VexlorHR.cfg" + original.substr(9)},
  };
  for (const auto& [caption, bytes] : damaged) {
    for (const bool changed : {false, true}) {
      SCOPED_TRACE(std::string(caption) + (changed ? ", changed" : ", unchanged"));
      ui_.boxes.clear();
      ASSERT_TRUE(fixtures::write_file(path, original));
      // The window reads the intact original, and only afterwards is the file damaged, so the
      // damage happens after start-up.
      start_window();
      ASSERT_TRUE(fixtures::write_file(path, bytes));
      if (changed) nest::settings().material = "SPHC";
      EXPECT_EQ(nest::write_cfg_file(), 1);
      // Whether or not this window changed anything, the damaged bytes are left untouched and
      // write_cfg_file still reports 1.
      EXPECT_EQ(test_support::read_bytes(path), bytes);
      // A message box appears only when there were changes that could not be saved.
      ASSERT_EQ(ui_.boxes.size(), changed ? 1u : 0u);
      if (changed) {
        EXPECT_EQ(ui_.boxes[0].text, "設定檔損壞或無法讀取:\n" + path + "\n此檔案保持不變，本次對設定的變更未儲存。");
        EXPECT_EQ(ui_.boxes[0].icon, plat::Icon::Error);
      }
    }
  }
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "cut at the start, changed" : "cut at the start, unchanged");
    ui_.boxes.clear();
    const std::string cut = original.substr(0, 100);
    // Here the file is already cut before start-up, so the window's own view matches what is on
    // disk.
    ASSERT_TRUE(fixtures::write_file(path, cut));
    start_window();
    if (changed) nest::settings().material = "SPHC";
    EXPECT_EQ(nest::write_cfg_file(), 1);
    // With a change, the whole file is rewritten from the settings. Without one, the cut file is
    // kept, and no box appears either way.
    EXPECT_EQ(test_support::read_bytes(path), changed ? nest::cfg_file_bytes(nest::settings()) : cut);
    EXPECT_TRUE(ui_.boxes.empty());
  }
  ASSERT_TRUE(fixtures::write_file(path, original));
  start_window();
  // The file is removed after start-up, so the close must create it again.
  ASSERT_TRUE(plat::remove_file(path));
  nest::settings().material = "SPHC";
  ASSERT_EQ(nest::write_cfg_file(), 1);
  KlomaCfgValues expected;
  expected.material = "SPHC";
  // The new file is the plain defaults plus the single changed material, not the original's
  // values.
  EXPECT_EQ(test_support::read_bytes(path), fixtures::kloma_cfg(expected));
}

TEST_F(CfgFileTest, FailedWriteIsReported) {
  // A folder where the settings file belongs makes the write fail; what is there stays.
  const std::string path = plat::join_path(dir_.path(), "KLoma.cfg");
  // A folder named like the settings file makes opening it for writing fail.
  ASSERT_TRUE(std::filesystem::create_directory(path));
  ASSERT_TRUE(fixtures::write_file(plat::join_path(path, "inside"), "old"));
  // The failure is reported as 0, the folder's contents stay untouched and one error box is shown.
  EXPECT_EQ(nest::write_cfg_file(), 0);
  EXPECT_EQ(test_support::read_bytes(plat::join_path(path, "inside")), "old");
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "無法打開檔案 KLoma.cfg");
  EXPECT_EQ(ui_.boxes[0].title, "錯誤");
}

}  // namespace
