// "rund.env": the "[simulation]" section's keys, the folder checks and their fall-backs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/machine/settings.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/temp_dir.h"

namespace {

// Fixture that builds a temporary home with tools, ncdir and data folders. The "missing" folder is
// never created, so the cases use it as the absent folder.
class SettingsEnvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    ASSERT_TRUE(home_dir_.create("envtest"));
    home_ = home_dir_.path();
    std::filesystem::create_directory(home_ + "/tools");
    std::filesystem::create_directory(home_ + "/ncdir");
    std::filesystem::create_directory(home_ + "/data");
  }
  void TearDown() override {
    home_dir_.remove();
    plat::reset_all_state();
  }
  // The folders as read_rund_env sets them before the file is read.
  void start_folders() {
    core::set_home_folder(home_);
    core::EnvSettings& s = core::env_settings();
    s.data_folder = home_ + "/data";
    // The NC folder starts as the data folder, which is what an absent or rejected CncPathName
    // leaves.
    s.cnc_folder = s.data_folder;
    // home/tol is never created; the cases only compare it as a string.
    s.tol_folder = plat::join_path(home_, "tol");
  }
  test_support::TempDir home_dir_;
  std::string home_;
};

// Each case feeds rund.env text to apply_rund_env and checks the decimal-point flag, both folders
// and the message-box texts. The section header is matched on its first ten characters, so
// "[simulatioX" opens it and "[simulati" does not. Keys match by prefix, and a later section
// header leaves the simulation keys active. A turret folder that does not exist raises one box
// with its path and keeps the default. A missing NC folder falls back to the data folder without a
// box. Trailing blanks are dropped from a value, but a blank right after '=' stays.
TEST_F(SettingsEnvTest, SectionKeysAndFolderChecks) {
  const std::string tools = home_ + "/tools";
  const std::string nc = home_ + "/ncdir";
  const std::string missing = home_ + "/missing";
  struct Case {
    const char* caption;
    std::string text;
    int check_decimal_point;
    std::string tol;  // empty: the default home + "tol"
    std::string cnc;  // empty: the working data folder
    std::vector<std::string> boxes;
  };
  const std::vector<Case> cases = {
      {"keys before the section are not read", "CheckDecimalPoint=0\r\n[simulation]\r\n", 1, "", "", {}},
      {"decimal-point check off", "[simulation]\r\nCheckDecimalPoint=0\r\n", 0, "", "", {}},
      {"a longer key word matches by prefix", "[simulation]\r\nCheckDecimalPointOff=0\r\n", 0, "", "", {}},
      {"blanks and tabs before the key", "[simulation]\r\n \t CheckDecimalPoint=0\r\n", 0, "", "", {}},
      {"';' makes a comment", "[simulation]\r\n;CheckDecimalPoint=0\r\n", 1, "", "", {}},
      {"a line without '=' is skipped", "[simulation]\r\nCheckDecimalPoint 0\r\n", 1, "", "", {}},
      {"ten characters open the section", "[simulatioX\r\nCheckDecimalPoint=0\r\n", 0, "", "", {}},
      {"nine characters do not", "[simulati\r\nCheckDecimalPoint=0\r\n", 1, "", "", {}},
      {"a later section does not end it", "[simulation]\r\n[other]\r\nCheckDecimalPoint=0\r\n", 0, "", "", {}},
      {"turret and NC folders", "[simulation]\r\nTolPathName=" + tools + "  \r\nCncPathName=" + nc + "\r\n", 1, tools,
       nc, {}},
      {"last line without a line end keeps its last character", "[simulation]\nTolPathName=" + tools, 1, tools, "",
       {}},
      {"missing turret folder: box and default", "[simulation]\r\nTolPathName=" + missing + "\r\n", 1, "", "",
       {missing + " 目錄不存在!"}},
      {"a blank after '=' stays in the folder name", "[simulation]\r\nTolPathName= " + tools + "\r\n", 1, "", "",
       {" " + tools + " 目錄不存在!"}},
      {"missing NC folder falls back silently", "[simulation]\r\nCncPathName=" + missing + "\r\n", 1, "", "", {}},
      {"a drive letter before the folder", "[simulation]\r\nCncPathName=C:" + nc + "\r\n", 1, "", "C:" + nc, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    start_folders();
    // Collects the boxes raised during the call. A fresh one per case keeps boxes from earlier
    // cases out of the comparison.
    plat::ScopedScriptedUi ui;
    core::EnvSettings& s = core::env_settings();
    core::apply_rund_env(c.text, s);
    EXPECT_EQ(s.check_decimal_point, c.check_decimal_point);
    EXPECT_EQ(s.tol_folder, c.tol.empty() ? plat::join_path(home_, "tol") : c.tol);
    EXPECT_EQ(s.cnc_folder, c.cnc.empty() ? s.data_folder : c.cnc);
    std::vector<std::string> boxes;
    for (const auto& b : ui.boxes) boxes.push_back(b.text);
    EXPECT_EQ(boxes, c.boxes);
  }
}

// read_rund_env takes rund.env from the home folder and ignores the ';' comment line before the
// section. No box appears because the tools folder exists.
TEST_F(SettingsEnvTest, StartUpReadsTheHomeFolderFile) {
  start_folders();
  ASSERT_TRUE(fixtures::write_file(home_ + "/rund.env",
                                      "; shop settings\r\n[simulation]\r\nCheckDecimalPoint=0\r\nTolPathName=" +
                                          home_ + "/tools\r\n"));
  plat::ScopedScriptedUi ui;
  core::read_rund_env();
  EXPECT_EQ(core::env_settings().check_decimal_point, 0);
  EXPECT_EQ(core::env_settings().tol_folder, home_ + "/tools");
  EXPECT_TRUE(ui.boxes.empty());
}

// Without rund.env, the folders preset to "elsewhere" are put back to home/tol and the data
// folder. The decimal-point check stays on, and no box is raised.
TEST_F(SettingsEnvTest, MissingFileIsSilentAndSetsTheDefaultFolders) {
  start_folders();
  core::env_settings().tol_folder = "elsewhere";
  core::env_settings().cnc_folder = "elsewhere";
  plat::ScopedScriptedUi ui;
  core::read_rund_env();
  EXPECT_EQ(core::env_settings().tol_folder, plat::join_path(home_, "tol"));
  EXPECT_EQ(core::env_settings().cnc_folder, home_ + "/data");
  EXPECT_EQ(core::env_settings().check_decimal_point, 1);
  EXPECT_TRUE(ui.boxes.empty());
}

// The shipped sample must use CR LF line ends and apply without raising any box.
TEST_F(SettingsEnvTest, SampleFileOfTheDataFolderReadsWithoutBoxes) {
  std::string text;
  ASSERT_TRUE(plat::read_file(std::string(SUITE_DATA) + "/rund.env", text));
  EXPECT_NE(text.find("\r\n"), std::string::npos) << "sample text files have CR LF line ends";
  start_folders();
  plat::ScopedScriptedUi ui;
  core::apply_rund_env(text, core::env_settings());
  EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace
