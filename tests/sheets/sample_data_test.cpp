// The sample home folder's sheet files: what data/ ships is what the generator writes, and the
// program reads it whole.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/global_state.h"
#include "sheets/library/process_library.h"
#include "sheets/settings/sheet_settings.h"
#include "sheets/sheet/sheet_file.h"
#include "tests/fixtures/harlen_files.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test starts and ends with plat::reset_all_state(), so the settings, sheet and process
// library read here never carry into another test.
class SheetSampleDataTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::reset_all_state(); }
  void TearDown() override { plat::reset_all_state(); }
};

// Each shipped file must match byte for byte what the fixture generator writes. The files are then
// read back through the program's own readers, and what they hold is written out again. That round
// trip fails if a reader drops or changes any field.
TEST_F(SheetSampleDataTest, ShippedFilesAreTheGeneratorsAndReadWhole) {
  const std::string data = SUITE_DATA;
  const std::string cfg = test_support::read_bytes(data + "/VexlorHR.cfg");
  const std::string psl = test_support::read_bytes(data + "/vexlor.psl");
  const std::string hrf = test_support::read_bytes(data + "/sheets/P100.hrf");
  EXPECT_EQ(cfg, fixtures::cfg_file(fixtures::sample_cfg()));
  EXPECT_EQ(psl, fixtures::psl_file(fixtures::sample_psl_entries()));
  EXPECT_EQ(hrf, fixtures::hrf_file(fixtures::sample_p100()));

  sheets::SheetSettings& c = sheets::sheet_settings();
  sheets::SheetState& s = sheets::sheet_state();
  ASSERT_EQ(sheets::read_config_bytes(cfg, c, s), 1);
  EXPECT_EQ(s.sheet_name, "P100");
  EXPECT_EQ(s.sheet_folder, "sheets");
  EXPECT_EQ(c.password, "");
  // Pointing start_folder at data/ lets the relative folder "sheets" and the name "P100" from the
  // settings lead to data/sheets/P100.hrf.
  c.start_folder = data;
  // The settings' folder and name lead to the sheet.
  ASSERT_EQ(sheets::read_sheet_file(sheets::folder_file_path(s.sheet_folder, s.sheet_name, sheets::kSheetExtension)),
            1);
  EXPECT_EQ(s.sheet_name, "P100");
  EXPECT_EQ(s.drawing_ext, ".grp");
  EXPECT_EQ(s.processes.count, 18);
  EXPECT_EQ(s.header.order_quantity, 500);
  // The sheet as read, written out again, must give the file's bytes unchanged.
  EXPECT_EQ(sheets::sheet_file_bytes(s), hrf);

  // No path is passed: the library is found after start_folder points at data/, where vexlor.psl
  // lies.
  ASSERT_EQ(sheets::read_process_library(), 1);
  EXPECT_EQ(sheets::process_library().count, 11);
  EXPECT_EQ(sheets::process_library_bytes(sheets::process_library()), psl);
}

}  // namespace
