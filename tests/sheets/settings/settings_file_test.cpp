// The settings file "VexlorHR.cfg": the writer's exact bytes, reading back, damaged files (named,
// the settings closed, the file kept), the file found whatever its letter case, and the password
// with its stored form.
#include "sheets/settings/sheet_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/password.h"
#include "platform/ui.h"
#include "sheets/settings/settings_dialogs.h"
#include "sheets/settings/settings_password.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/harlen_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_during_save.h"

namespace {

using fixtures::big5;
using fixtures::TaggedBytes;

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    saved_dir_ = plat::current_dir();
    ASSERT_TRUE(dir_.create("sheet_settings_"));
    ASSERT_TRUE(plat::change_dir(dir_.path()));
  }
  void TearDown() override {
    plat::change_dir(saved_dir_);
    plat::reset_all_state();
  }
  std::string in_dir(const std::string& name) const { return dir_.path() + "/" + name; }

  plat::ScopedScriptedUi ui_;
  test_support::TempDir dir_;
  std::string saved_dir_;
};

// Settings and sheet values matching fixtures::sample_cfg().
void fill_sample(sheets::SheetSettings& c, sheets::SheetState& s) {
  c.process_widths = {110, 56, 70, 84, 210, 96, 70};
  c.tool_widths = {36, 44, 72, 56, 56, 56, 64, 64, 56, 44, 56};
  c.last_quantity = 500;
  c.last_time = "0.5 hr";
  c.last_date = "2026/12/17";
  s.folder_2d = "drawings";
  s.sheet_name = "P100";
  s.drawing_ext = ".grp";
  s.folder_3d = "drawings";
  s.folder_nc = "samples";
  s.sheet_folder = "sheets";
  c.margin_top = c.margin_bottom = c.margin_left = c.margin_right = 10;
  c.company = big5("宏達精密鈑金有限公司");
  s.header.customer = big5("東昇機械");
  s.header.customer_part = "TS-4471-02";
  s.header.drawing_number = "DWG-P100-A";
  s.header.product = big5("控制箱側板 SPCC 1.6t");
  s.header.open_date = "2026/12/1";
  s.header.finish_date = "2026/12/18";
  s.header.order_quantity = 500;
  s.header.production_quantity = 520;
  s.header.material = "SPCC";
  s.header.blank_size = "8'x4'";
  s.header.thickness = "1.6mm";
  s.header.expanded_size = "120x80";
  s.header.clamp_position = "100 400 700 1000";
  s.header.reference_offset = "10 20";
  s.header.dossier = "K-2026-118";
  s.header.prepared_by = big5("林志明");
}

// Form 1, salt "0123456789abcdef", and the digest of "passwd" (10000 iterations) from an
// implementation of PBKDF2-HMAC-SHA-256 other than ours.
std::string known_stored_passwd() { return fixtures::stored_passwd(); }

TEST_F(SettingsFileTest, WriterGivesTheFileByteForByte) {
  sheets::SheetSettings& c = sheets::sheet_settings();
  sheets::SheetState& s = sheets::sheet_state();
  // A first run with nothing set.
  const std::string first_run = sheets::config_file_bytes(c, s);
  EXPECT_EQ(first_run.size(), 162u);
  EXPECT_EQ(first_run, fixtures::cfg_file(fixtures::CfgValues{}));

  fill_sample(c, s);
  EXPECT_EQ(sheets::config_file_bytes(c, s), fixtures::cfg_file(fixtures::sample_cfg()));

  // A stored password and printing of the 2D drawing on.
  c.password = known_stored_passwd();
  c.print_2d = 1;
  fixtures::CfgValues v = fixtures::sample_cfg();
  v.password_body = known_stored_passwd();
  v.print_2d = true;
  EXPECT_EQ(sheets::config_file_bytes(c, s), fixtures::cfg_file(v));

  c.start_folder = dir_.path();
  ASSERT_EQ(sheets::write_sheet_config(), 1);
  EXPECT_EQ(test_support::read_bytes(in_dir("VexlorHR.cfg")), fixtures::cfg_file(v));
}

TEST_F(SettingsFileTest, ReadsBackWhatWasWritten) {
  fixtures::CfgValues v = fixtures::sample_cfg();
  v.password_body = known_stored_passwd();
  v.print_2d = true;
  v.margins[0] = 12.5;
  v.margins[3] = -1;
  ASSERT_TRUE(fixtures::write_file(in_dir("VexlorHR.cfg"), fixtures::cfg_file(v)));
  sheets::SheetState& s = sheets::sheet_state();
  s.current = reinterpret_cast<sheets::ProcessNode*>(&s);  // cleared before reading
  ASSERT_EQ(sheets::read_sheet_config(), 1);

  sheets::SheetSettings expected_c;
  sheets::SheetState expected_s;
  fill_sample(expected_c, expected_s);
  const sheets::SheetSettings& c = sheets::sheet_settings();
  EXPECT_EQ(c.process_widths, expected_c.process_widths);
  EXPECT_EQ(c.tool_widths, expected_c.tool_widths);
  EXPECT_EQ(c.last_quantity, 500);
  EXPECT_EQ(c.last_time, "0.5 hr");
  EXPECT_EQ(c.last_date, "2026/12/17");
  EXPECT_EQ(c.print_2d, 1);
  EXPECT_EQ(c.margin_top, 12.5);
  EXPECT_EQ(c.margin_bottom, 10);
  EXPECT_EQ(c.margin_left, 10);
  EXPECT_EQ(c.margin_right, -1);
  EXPECT_EQ(c.company, expected_c.company);
  EXPECT_EQ(c.password, known_stored_passwd());
  EXPECT_EQ(s.folder_2d, "drawings");
  EXPECT_EQ(s.sheet_name, "P100");
  EXPECT_EQ(s.drawing_ext, ".grp");
  EXPECT_EQ(s.folder_3d, "drawings");
  EXPECT_EQ(s.folder_nc, "samples");
  EXPECT_EQ(s.sheet_folder, "sheets");
  EXPECT_EQ(s.header, expected_s.header);
  EXPECT_EQ(s.current, nullptr);
}

TEST_F(SettingsFileTest, DamagedFiles) {
  const std::string name = "VexlorHR.cfg";
  struct Case {
    const char* caption;
    std::string bytes;
    int result;
    std::int32_t width0, width1, width6;  // process widths 1, 2 and 7
    std::string company;
    double margin_right;
    std::int32_t last_quantity;
  };
  const Case cases[] = {
      {"short header", name.substr(0, 11), 0, 0, 0, 0, "", 0, 0},
      {"wrong magic", "VEXLORHR.CFG" + TaggedBytes().text(0x100E, "X").end().str(), 0, 0, 0, 0, "", 0, 0},
      {"over-long company cut, the next record read in step",
       name + TaggedBytes().text(0x100E, std::string(90, 'x')).i32_record(0x1003, 7).end().str(), 1, 0, 0, 0,
       std::string(79, 'x'), 0, 7},
      {"width record longer than the widths: the rest passed over",
       name + TaggedBytes().head(0x1001, 36).i32(1).i32(2).i32(3).i32(4).i32(5).i32(6).i32(7).i32(8).i32(9)
                  .i32_record(0x1003, 7).end().str(),
       1, 1, 2, 7, "", 0, 7},
      {"width record of 6 bytes fills the first width and half the second",
       name + TaggedBytes().head(0x1001, 6).i32(0x11).u16(0x22).i32_record(0x1003, 7).end().str(), 1, 0x11, 0x22, 0,
       "", 0, 7},
      {"name and end mark alone: the defaults", name + TaggedBytes().end().str(), 1, 0, 0, 0, "", 0, 0},
      {"quantity of length 2: not read past its end, the next record read",
       name + TaggedBytes().head(0x1003, 2).u16(5).head(0x100E, 1).raw("Z").end().str(), 1, 0, 0, 0, "Z", 0, 0},
      {"margins record of 8 bytes: the top margin alone, the next record read",
       name + TaggedBytes().head(0x100D, 8).f64(1).text(0x100E, "C").end().str(), 1, 0, 0, 0, "C", 0, 0},
      {"margins record longer than four margins: the rest passed over",
       name + TaggedBytes().head(0x100D, 36).f64(1).f64(2).f64(3).f64(4).i32(9).text(0x100E, "C").end().str(), 1, 0,
       0, 0, "C", 4, 0},
      {"quantity of length 6: the value, the rest passed over",
       name + TaggedBytes().head(0x1003, 6).i32(8).u16(0x100E).text(0x100E, "C").end().str(), 1, 0, 0, 0, "C", 0, 8},
      {"unknown tag skipped", name + TaggedBytes().text(0x4444, "abc").text(0x100E, "C").end().str(), 1, 0, 0, 0, "C",
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    sheets::sheet_state().folder_2d = "before";
    sheets::sheet_settings().last_time = "before";
    ui_.boxes.clear();
    ASSERT_TRUE(fixtures::write_file(in_dir("VexlorHR.cfg"), c.bytes));
    EXPECT_EQ(sheets::read_sheet_config(), c.result);
    EXPECT_EQ(ui_.boxes.size(), c.result ? 0u : 1u) << "a foreign file is named";
    const sheets::SheetSettings& s = sheets::sheet_settings();
    EXPECT_EQ(s.process_widths[0], c.width0);
    EXPECT_EQ(s.process_widths[1], c.width1);
    EXPECT_EQ(s.process_widths[6], c.width6);
    EXPECT_EQ(s.company, c.company);
    EXPECT_EQ(s.margin_right, c.margin_right);
    EXPECT_EQ(s.last_quantity, c.last_quantity);
    EXPECT_EQ(sheets::sheet_state().folder_2d, "");  // cleared whatever the file holds
    EXPECT_EQ(s.last_time, "");
  }

  // Bytes after the end mark are not the settings' business.
  plat::reset_all_state();
  ASSERT_TRUE(fixtures::write_file(in_dir("VexlorHR.cfg"), name + TaggedBytes().text(0x100E, "E").end().str() + "tail"));
  EXPECT_EQ(sheets::read_sheet_config(), 1);
  EXPECT_EQ(sheets::sheet_settings().company, "E");

  // A read-only settings file is read; a missing one leaves the defaults.
  plat::reset_all_state();
  ASSERT_TRUE(fixtures::write_file(in_dir("VexlorHR.cfg"), name + TaggedBytes().text(0x100E, "RO").end().str()));
  ASSERT_EQ(::chmod(in_dir("VexlorHR.cfg").c_str(), 0444), 0);
  EXPECT_EQ(sheets::read_sheet_config(), 1);
  EXPECT_EQ(sheets::sheet_settings().company, "RO");
  ASSERT_TRUE(plat::remove_file(in_dir("VexlorHR.cfg")));
  plat::reset_all_state();
  ui_.boxes.clear();
  EXPECT_EQ(sheets::read_sheet_config(), 0);
  EXPECT_EQ(sheets::sheet_settings().company, "");
  EXPECT_TRUE(ui_.boxes.empty());
}

// Numbers the settings dialog would not take (margins not finite or beyond kMaxMargin either way,
// column widths no list could have, a negative quantity) keep their defaults; the fields around
// them are read.
TEST_F(SettingsFileTest, NumbersBeyondTheDialogsLimitsKeepTheirDefaults) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // The sample file with one more record before its end mark, as a damaged or crafted file has it.
  const auto sample_and = [](const TaggedBytes& extra) {
    std::string bytes = fixtures::cfg_file(fixtures::sample_cfg());
    bytes.resize(bytes.size() - 2);
    return bytes + extra.str() + TaggedBytes().end().str();
  };
  struct Case {
    const char* caption;
    std::string bytes;
    std::array<double, 4> margins;  // top, bottom, left, right
    std::int32_t process_width0, tool_width0, last_quantity;
  };
  const Case cases[] = {
      {"NaN margins", sample_and(TaggedBytes().head(0x100D, 32).f64(nan).f64(nan).f64(nan).f64(nan)), {10, 10, 10, 10},
       110, 36, 500},
      {"1e9 margins", sample_and(TaggedBytes().head(0x100D, 32).f64(1e9).f64(1e9).f64(1e9).f64(1e9)),
       {10, 10, 10, 10}, 110, 36, 500},
      {"infinite, huge negative and good margins",
       sample_and(TaggedBytes().head(0x100D, 32).f64(inf).f64(-1e300).f64(12.5).f64(-2)), {10, 10, 12.5, -2}, 110,
       36, 500},
      {"margins at the limit", sample_and(TaggedBytes().head(0x100D, 32).f64(1000).f64(-1000).f64(0).f64(999.5)),
       {1000, -1000, 0, 999.5}, 110, 36, 500},
      {"a negative column width: the dialog works out the widths",
       sample_and(TaggedBytes().head(0x1001, 8).i32(50).i32(-4)), {10, 10, 10, 10}, 110, 36, 500},
      {"a column wider than any screen",
       sample_and(TaggedBytes().head(0x1002, 4).i32(0x7FFFFFFF)), {10, 10, 10, 10}, 110, 36, 500},
      {"new widths in range", sample_and(TaggedBytes().head(0x1001, 4).i32(90).head(0x1002, 4).i32(32767)),
       {10, 10, 10, 10}, 90, 32767, 500},
      {"a negative quantity", sample_and(TaggedBytes().i32_record(0x1003, -3)), {10, 10, 10, 10}, 110, 36, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    ASSERT_TRUE(fixtures::write_file(in_dir("VexlorHR.cfg"), c.bytes));
    ASSERT_EQ(sheets::read_sheet_config(), 1);
    const sheets::SheetSettings& s = sheets::sheet_settings();
    EXPECT_EQ((std::array<double, 4>{s.margin_top, s.margin_bottom, s.margin_left, s.margin_right}), c.margins);
    EXPECT_EQ(s.process_widths[0], c.process_width0);
    EXPECT_EQ(s.tool_widths[0], c.tool_width0);
    EXPECT_EQ(s.last_quantity, c.last_quantity);
    EXPECT_EQ(s.company, big5("宏達精密鈑金有限公司"));
    EXPECT_EQ(sheets::sheet_state().header.prepared_by, big5("林志明")) << "read on after the record";
  }
  EXPECT_TRUE(ui_.boxes.empty());
}

// Command 31003's windows, which must not open while the settings are closed.
struct NoSettingsDialogs : sheets::SheetSettingsDialogs {
  int opened = 0;
  std::optional<std::string> run_password_dialog(sheets::PasswordMode) override {
    ++opened;
    return std::string();
  }
  bool run_settings_dialog(sheets::SettingsDialogValues&) override { return ++opened, true; }
};

// A settings file that is there but cannot be used: the defaults, one box naming the file and saying
// that the settings stay closed, 31003 opening nothing but that box again, and the file left as it
// is at exit.
void expect_kept(const std::string& path, const std::string& bytes, const plat::ScriptedUi& ui) {
  const sheets::SheetSettings& s = sheets::sheet_settings();
  EXPECT_EQ(s.company, "") << "defaults, nothing of the file";
  EXPECT_EQ(s.margin_top, 0);
  EXPECT_EQ(s.password, "");
  EXPECT_EQ(s.kept_file, path);
  EXPECT_EQ(sheets::sheet_state().sheet_name, "");
  EXPECT_EQ(sheets::sheet_state().header.customer, "");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "設定檔損壞或無法讀取:\n" + path +
                                  "\n程式以預設值執行，此檔案保持不變。\n"
                                  "修復或移除此檔案並重新啟動程式之前，參數設定無法開啟。");
  EXPECT_EQ(ui.boxes[0].icon, plat::Icon::Error);
  NoSettingsDialogs dialogs;
  EXPECT_EQ(sheets::on_sheet_settings(dialogs), 0);
  EXPECT_EQ(dialogs.opened, 0);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text, ui.boxes[0].text);
  sheets::sheet_settings().start_folder = path.substr(0, path.rfind('/'));
  sheets::sheet_settings().company = "changed";
  EXPECT_EQ(sheets::write_sheet_config(), 1) << "nothing to report at exit";
  EXPECT_EQ(test_support::read_bytes(path), bytes) << "left as it was";
  EXPECT_EQ(ui.boxes.size(), 2u);
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadWholeIsNamedOnceAndLeftAsItIs) {
  const std::string name = "VexlorHR.cfg";
  std::string sample = fixtures::cfg_file(fixtures::sample_cfg());
  sample.resize(sample.size() - 2);  // without its end mark
  struct Case {
    const char* caption;
    std::string bytes;
  };
  const Case cases[] = {
      {"no end mark", sample},
      {"half a tag at the end", sample + "\x0f"},
      {"a tag and half a length", sample + "\x0f\x10\x31"},
      {"a body cut by the end of the file", name + TaggedBytes().text(0x100E, "C").head(0x1001, 28).i32(5).str()},
      {"margins cut", name + TaggedBytes().head(0x100D, 32).f64(1).f64(2).str()},
      {"cut inside its password record", sample + TaggedBytes().head(0x100F, 0xFFFF).raw("\x01" "abc").str()},
      {"an empty password record", sample + TaggedBytes().head(0x100F, 0).end().str()},
      {"a password that ends before its first byte",
       sample + TaggedBytes().head(0x100F, 3).raw(std::string("\0ab", 3)).end().str()},
      {"a password neither stored nor printable", sample + TaggedBytes().text(0x100F, "ab\x07").end().str()},
      {"a stored form one byte long", sample + TaggedBytes().text(0x100F, "\x01").end().str()},
      {"zeros", std::string(10000, '\0')},
      {"another program's file", "KLoma.cfg" + std::string(40, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    ui_.boxes.clear();
    ASSERT_TRUE(fixtures::write_file(in_dir("VexlorHR.cfg"), c.bytes));
    EXPECT_EQ(sheets::read_sheet_config(), 0);
    expect_kept(in_dir("VexlorHR.cfg"), c.bytes, ui_);
  }
  // A file that was read is written at exit as before.
  plat::reset_all_state();
  ASSERT_TRUE(fixtures::write_file(in_dir("VexlorHR.cfg"), fixtures::cfg_file(fixtures::sample_cfg())));
  ASSERT_EQ(sheets::read_sheet_config(), 1);
  EXPECT_EQ(sheets::sheet_settings().kept_file, "");
  sheets::sheet_settings().start_folder = dir_.path();
  sheets::sheet_settings().company = "changed";
  ASSERT_EQ(sheets::write_sheet_config(), 1);
  EXPECT_NE(test_support::read_bytes(in_dir("VexlorHR.cfg")), fixtures::cfg_file(fixtures::sample_cfg()));
}

// The shop's settings with a password, damaged as earlier versions read to "no password": every cut
// after the name and the forms damaged elsewhere. None reads as settings; the whole file does. Cut
// right after its name, nothing is left that could be lost: the defaults, without a word.
TEST_F(SettingsFileTest, NoDamagedFormOfAFileWithAPasswordReadsAsNoPassword) {
  const std::string good = fixtures::sample_cfg_with_password_file();
  ASSERT_EQ(good.size(), 504u);
  ASSERT_EQ(fixtures::password_record_offset(good), 253u);
  std::vector<std::pair<std::string, std::string>> forms = fixtures::password_lost_cfgs();
  for (std::size_t n = 13; n < good.size(); ++n) forms.emplace_back("cut at " + std::to_string(n), good.substr(0, n));
  for (const auto& [caption, bytes] : forms) {
    SCOPED_TRACE(caption);
    plat::reset_all_state();
    ui_.boxes.clear();
    ASSERT_TRUE(fixtures::write_file(in_dir("VexlorHR.cfg"), bytes));
    EXPECT_EQ(sheets::read_sheet_config(), 0);
    expect_kept(in_dir("VexlorHR.cfg"), bytes, ui_);
  }
  plat::reset_all_state();
  ui_.boxes.clear();
  ASSERT_TRUE(fixtures::write_file(in_dir("VexlorHR.cfg"), good));
  ASSERT_EQ(sheets::read_sheet_config(), 1);
  EXPECT_EQ(sheets::sheet_settings().password, fixtures::stored_passwd());
  EXPECT_TRUE(ui_.boxes.empty());

  plat::reset_all_state();
  ASSERT_TRUE(fixtures::write_file(in_dir("VexlorHR.cfg"), good.substr(0, 12)));
  EXPECT_EQ(sheets::read_sheet_config(), 1);
  EXPECT_EQ(sheets::sheet_settings().password, "");
  EXPECT_EQ(sheets::sheet_settings().kept_file, "");
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(SettingsFileTest, FoundWhateverItsLetterCaseAndRewrittenUnderThatName) {
  ASSERT_TRUE(fixtures::write_file(in_dir("vexlorhr.CFG"), fixtures::cfg_file(fixtures::sample_cfg())));
  ASSERT_EQ(sheets::read_sheet_config(), 1);
  EXPECT_EQ(sheets::sheet_state().sheet_name, "P100");
  sheets::sheet_settings().start_folder = dir_.path();
  sheets::sheet_state().sheet_name = "P200";
  ASSERT_EQ(sheets::write_sheet_config(), 1);
  EXPECT_EQ(plat::list_dir(dir_.path(), "*"), (std::vector<std::string>{"vexlorhr.CFG"}));

  // A write that fails keeps the old file and its password.
  ASSERT_EQ(::chmod(in_dir("vexlorhr.CFG").c_str(), 0444), 0);
  const std::string before = test_support::read_bytes(in_dir("vexlorhr.CFG"));
  sheets::sheet_settings().company = "changed";
  EXPECT_EQ(sheets::write_sheet_config(), 0);
  EXPECT_EQ(test_support::read_bytes(in_dir("vexlorhr.CFG")), before);
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(SettingsFileTest, PasswordChecks) {
  const std::string big5_word = big5("工序");
  struct Case {
    const char* caption;
    std::string body;
    std::string entry;
    int result;
  };
  const Case cases[] = {
      {"no password, empty entry", "", "", 1},
      {"no password, any text", "", "x", 0},
      {"stored, right", sheets::stored_password("secret"), "secret", 1},
      {"stored, wrong letter case", sheets::stored_password("secret"), "Secret", 0},
      {"stored, empty entry", sheets::stored_password("secret"), "", 0},
      {"stored, longer entry", sheets::stored_password("secret"), "secret!", 0},
      {"stored Big5 password", sheets::stored_password(big5_word), big5_word, 1},
      {"known digest, right", known_stored_passwd(), "passwd", 1},
      {"known digest, wrong", known_stored_passwd(), "passwe", 0},
      {"clear text of an old file, right", "abc", "abc", 1},
      {"clear text of an old file, wrong", "abc", "abd", 0},
      {"clear text 49 bytes long not beginning with form 1", std::string(49, 'p'), std::string(49, 'p'), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(sheets::check_settings_password(c.body, c.entry), c.result);
  }
  // Each stored form has its own salt.
  const std::string a = sheets::stored_password("secret"), b = sheets::stored_password("secret");
  EXPECT_TRUE(sheets::is_stored_password(a));
  EXPECT_NE(a.substr(1, 16), b.substr(1, 16));
  EXPECT_EQ(sheets::stored_password(""), "");
}

TEST_F(SettingsFileTest, ClearTextPasswordOfAnOldFileOpensAndIsStoredDigested) {
  fixtures::CfgValues v;
  v.password_body = "open sesame";
  ASSERT_TRUE(fixtures::write_file(in_dir("VexlorHR.cfg"), fixtures::cfg_file(v)));
  ASSERT_EQ(sheets::read_sheet_config(), 1);
  EXPECT_EQ(sheets::check_settings_password(sheets::sheet_settings().password, "open sesame"), 1);
  sheets::sheet_settings().start_folder = dir_.path();
  ASSERT_EQ(sheets::write_sheet_config(), 1);

  const std::string written = test_support::read_bytes(in_dir("VexlorHR.cfg"));
  EXPECT_EQ(written.find("open sesame"), std::string::npos);
  EXPECT_EQ(written.size(), fixtures::cfg_file(fixtures::CfgValues{}).size() + 4 + 49);
  plat::reset_all_state();
  ASSERT_EQ(sheets::read_sheet_config(), 1);
  const std::string& body = sheets::sheet_settings().password;
  EXPECT_TRUE(sheets::is_stored_password(body));
  EXPECT_EQ(sheets::check_settings_password(body, "open sesame"), 1);
  EXPECT_EQ(sheets::check_settings_password(body, "open"), 0);

  // Clear text as typed: Big5 characters and blanks too.
  v.password_body = big5("舊 密碼");
  ASSERT_TRUE(fixtures::write_file(in_dir("VexlorHR.cfg"), fixtures::cfg_file(v)));
  ASSERT_EQ(sheets::read_sheet_config(), 1);
  EXPECT_EQ(sheets::check_settings_password(sheets::sheet_settings().password, big5("舊 密碼")), 1);

  // An over-long clear text keeps its first 79 bytes, and those open.
  v.password_body = std::string(100, 'k');
  ASSERT_TRUE(fixtures::write_file(in_dir("VexlorHR.cfg"), fixtures::cfg_file(v)));
  ASSERT_EQ(sheets::read_sheet_config(), 1);
  EXPECT_EQ(sheets::check_settings_password(sheets::sheet_settings().password, std::string(79, 'k')), 1);
}

// One run on the settings file of the folder, as the close sees it: read at start-up, the run's
// changes, the write of the close.
void read_settings(const std::string& folder) {
  plat::reset_all_state();
  ASSERT_EQ(sheets::read_sheet_config(), 1);
  sheets::sheet_settings().start_folder = folder;
}

// Two windows on one settings file, in turn: the other window read it, changed it and closed; this
// window read the same file before that, and closes after. The file ends as if the two had run one
// after the other: what this window did not change stays as the other wrote it, the password above
// all; what it changed is written onto that, value by value.
TEST_F(SettingsFileTest, TheCloseWritesOnlyWhatThisRunChangedOntoTheFileAsItIsNow) {
  using Change = std::function<void(sheets::SheetSettings&, sheets::SheetState&)>;
  const Change nothing = [](sheets::SheetSettings&, sheets::SheetState&) {};
  const Change password_abc = [](sheets::SheetSettings&, sheets::SheetState&) {
    sheets::reset_settings_password("abc");
  };
  struct Case {
    const char* caption;
    Change other, mine;
    const char* password;  // one that opens the settings at the end ("" for none)
  };
  const Case cases[] = {
      {"the other sets a password, this one changes nothing", password_abc, nothing, "abc"},
      {"the other sets a password, this one the company", password_abc,
       [](auto& c, auto&) { c.company = "Mine Co"; }, "abc"},
      {"the other sets a password, this one removes it", password_abc,
       [](auto&, auto&) { sheets::reset_settings_password(""); }, ""},
      {"each changes other settings",
       [](auto& c, auto& s) {
         c.margin_top = 5;
         s.folder_nc = "nc";
         c.process_widths[2] = 99;
       },
       [](auto& c, auto& s) {
         c.margin_left = 7;
         c.print_2d = 1;
         s.sheet_folder = "hrf";
         c.tool_widths[0] = 40;
       },
       ""},
      {"both change one value: this one's stands, the other's others stay",
       [](auto& c, auto&) {
         c.margin_top = 5;
         c.company = "Theirs";
       },
       [](auto& c, auto&) { c.margin_top = 6; }, ""},
      {"the other opens a sheet, this one changes the header's customer",
       [](auto& c, auto& s) {
         s.sheet_name = "P200";
         s.header.customer_part = "P200-A";
         s.header.order_quantity = 7;
         c.last_quantity = 12;
         c.last_date = "2027/1/2";
       },
       [](auto&, auto& s) { s.header.customer = "Mine"; }, ""},
  };
  const std::string original = fixtures::cfg_file(fixtures::sample_cfg());
  const std::string path = in_dir("VexlorHR.cfg");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    ASSERT_TRUE(fixtures::write_file(path, original));
    read_settings(dir_.path());
    c.other(sheets::sheet_settings(), sheets::sheet_state());
    ASSERT_EQ(sheets::write_sheet_config(), 1);
    const std::string theirs = test_support::read_bytes(path);
    ASSERT_TRUE(fixtures::write_file(path, original));
    read_settings(dir_.path());
    ASSERT_TRUE(fixtures::write_file(path, theirs));
    c.mine(sheets::sheet_settings(), sheets::sheet_state());
    ASSERT_EQ(sheets::write_sheet_config(), 1);
    const std::string written = test_support::read_bytes(path);
    if (&c == &cases[0]) {
      EXPECT_EQ(written, theirs) << "nothing changed: left as the other wrote it";
    }
    sheets::SheetSettings expected_c;
    sheets::SheetState expected_s;
    fill_sample(expected_c, expected_s);
    c.other(expected_c, expected_s);
    c.mine(expected_c, expected_s);
    read_settings(dir_.path());
    expected_c.password = sheets::sheet_settings().password;
    EXPECT_EQ(sheets::config_file_bytes(sheets::sheet_settings(), sheets::sheet_state()),
              sheets::config_file_bytes(expected_c, expected_s));
    EXPECT_EQ(sheets::check_settings_password(sheets::sheet_settings().password, c.password), 1);
    EXPECT_TRUE(ui_.boxes.empty());
  }
}

// Another window writes the file while the close builds its bytes, or once its temporary file is
// written and synced, right before the rename: its write is read and this run's change goes onto
// it, so neither window's change is lost, and no temporary file is left.
TEST_F(SettingsFileTest, AWriteWhileTheCloseBuildsOrWritesTheFileIsMergedToo) {
  const std::string path = in_dir("VexlorHR.cfg");
  fixtures::CfgValues theirs = fixtures::sample_cfg();
  theirs.company = "Theirs";
  for (const test_support::SaveMoment at : test_support::kSaveMoments) {
    SCOPED_TRACE(test_support::save_moment_caption(at));
    ASSERT_TRUE(fixtures::write_file(path, fixtures::cfg_file(fixtures::sample_cfg())));
    read_settings(dir_.path());
    sheets::sheet_settings().margin_left = 7;
    test_support::WriteDuringSave meanwhile(
        [&] { ASSERT_TRUE(fixtures::write_file(path, fixtures::cfg_file(theirs))); }, at);
    ASSERT_EQ(sheets::write_sheet_config(), 1);
    EXPECT_EQ(meanwhile.saves(), 2);
    EXPECT_TRUE(test_support::temporary_files_in(dir_.path()).empty());
    read_settings(dir_.path());
    EXPECT_EQ(sheets::sheet_settings().company, "Theirs");
    EXPECT_EQ(sheets::sheet_settings().margin_left, 7);
    EXPECT_TRUE(ui_.boxes.empty());
  }
}

// A file that changed since the start-up and cannot be read whole now is left as it is; one box
// names it when this run changed a setting, none when it did not. A file removed since is written
// anew with this run's changes on the defaults.
TEST_F(SettingsFileTest, AFileDamagedSinceTheStartIsLeftAsItIs) {
  const std::string original = fixtures::cfg_file(fixtures::sample_cfg());
  const std::string path = in_dir("VexlorHR.cfg");
  std::vector<std::pair<std::string, std::string>> damaged = fixtures::password_lost_cfgs();
  damaged.emplace_back("another program's file", "KLoma.cfg" + std::string(40, 'x'));
  for (const auto& [caption, bytes] : damaged) {
    for (const bool changed : {false, true}) {
      SCOPED_TRACE(caption + (changed ? ", changed" : ", unchanged"));
      ui_.boxes.clear();
      ASSERT_TRUE(fixtures::write_file(path, original));
      read_settings(dir_.path());
      ASSERT_TRUE(fixtures::write_file(path, bytes));
      if (changed) sheets::sheet_settings().company = "Mine";
      EXPECT_EQ(sheets::write_sheet_config(), 1);
      EXPECT_EQ(test_support::read_bytes(path), bytes);
      ASSERT_EQ(ui_.boxes.size(), changed ? 1u : 0u);
      if (changed) {
        EXPECT_EQ(ui_.boxes[0].text, "設定檔損壞或無法讀取:\n" + path +
                                         "\n此檔案保持不變，本次對參數設定的變更未儲存。");
        EXPECT_EQ(ui_.boxes[0].icon, plat::Icon::Error);
      }
    }
  }
  ASSERT_TRUE(fixtures::write_file(path, original));
  read_settings(dir_.path());
  ASSERT_TRUE(plat::remove_file(path));
  sheets::sheet_settings().company = "Mine";
  ASSERT_EQ(sheets::write_sheet_config(), 1);
  fixtures::CfgValues expected;
  expected.company = "Mine";
  EXPECT_EQ(test_support::read_bytes(path), fixtures::cfg_file(expected));
}

TEST_F(SettingsFileTest, StoredFoldersReachTheDiskThroughTheStartFolder) {
  std::filesystem::create_directories(in_dir("Sheets"));
  std::filesystem::create_directories(in_dir("圖檔"));
  sheets::sheet_settings().start_folder = dir_.path();
  EXPECT_EQ(sheets::folder_host_path(""), dir_.path());
  EXPECT_EQ(sheets::folder_host_path("sheets"), in_dir("Sheets"));
  EXPECT_EQ(sheets::folder_host_path(big5("圖檔")), in_dir("圖檔"));
  EXPECT_EQ(sheets::folder_file_path("SHEETS\\", "P100", ".hrf"), in_dir("Sheets/P100.hrf"));
  EXPECT_EQ(sheets::folder_file_path("", "P100", ".hrf"), in_dir("P100.hrf"));
  // A folder written on the shop's old machines: the drive goes, the rest is taken from the root.
  EXPECT_EQ(sheets::folder_host_path("D:\\shop\\nc"), "/shop/nc");

  EXPECT_EQ(sheets::stored_folder(in_dir("Sheets")), "Sheets");
  EXPECT_EQ(sheets::stored_folder(in_dir("圖檔") + "/"), big5("圖檔"));
  EXPECT_EQ(sheets::stored_folder(dir_.path()), ".");
  EXPECT_EQ(sheets::stored_folder("/elsewhere/nc"), "/elsewhere/nc");
  EXPECT_EQ(sheets::stored_folder("/elsewhere/\xF0\x9F\x98\x80"), "");  // no CP950 for it
  EXPECT_EQ(sheets::stored_folder("/" + std::string(300, 'd')), "");     // longer than a folder field
}

}  // namespace
