// The file-open dialogs' previews through their values: loading on a file-name change, the check
// box, paging with the page line, and drops on patterns and folder changes.
#include "nesting/workspace/dialogs/file_preview_rules.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include <string>
#include <vector>

#include "nesting/engine/model/sheets.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/preview_job.h"
#include "tests/support/temp_dir.h"

namespace {

// The fixture writes job files of 3 and 2 sheets, a file the reader refuses, a one-sheet file with
// the same name in a subfolder, and a named pipe, all in a fresh folder.
class FilePreviews : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    previous_ = nest::install_grp_part_source();
    ASSERT_TRUE(dir_.create("openpreview"));
    ASSERT_TRUE(fixtures::write_preview_parts(dir_.path()));
    three_ = write("three.kpf", fixtures::preview_job_kpf(dir_.path(), 3));
    two_ = write("two.kpf", fixtures::preview_job_kpf(dir_.path(), 2));
    bad_ = write("bad.kpf", "VEXLOR OVF V122-GRP but nothing after it");
    ASSERT_TRUE(plat::dir_exists(dir_.path()));
    std::filesystem::create_directories(dir_.path() + "/other");
    same_name_other_folder_ = write("other/three.kpf", fixtures::preview_job_kpf(dir_.path(), 1));
    pipe_ = dir_.path() + "/pipe.kpf";
    // Opening a named pipe for reading blocks until a writer appears, so the preview must never
    // open it; the steps expect nothing to change.
    ASSERT_EQ(::mkfifo(pipe_.c_str(), 0600), 0);
  }
  void TearDown() override {
    nest::set_part_source(previous_);
    plat::reset_all_state();
  }
  // Returns the path even when writing failed; the failure is recorded without stopping the test.
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.path() + "/" + name;
    EXPECT_TRUE(fixtures::write_file(path, bytes));
    return path;
  }

  plat::ScopedScriptedUi ui_;
  test_support::TempDir dir_;
  std::string three_, two_, bad_, same_name_other_folder_, pipe_;
  nest::PartSource* previous_ = nullptr;
};

TEST_F(FilePreviews, FileNameChangesLoadWithThePreviewOn) {
  struct Step {
    const char* caption;
    std::string path;  // "<folder>": a folder change before this file-name change
    bool folder_change;
    bool changed;
    int sheets;
    std::string page_line;
  };
  // The steps share one preview, and each one's result depends on what the previous step left
  // loaded.
  const std::vector<Step> steps = {
      {"a file of three sheets", three_, false, true, 3, "NEST-1/3"},
      {"the same file in other letter case: nothing", dir_.path() + "/THREE.KPF", false, false, 3, "NEST-1/3"},
      {"another file reloads", two_, false, true, 2, "NEST-1/2"},
      {"a file that cannot be read: nothing", dir_.path() + "/absent.kpf", false, false, 2, "NEST-1/2"},
      {"a named pipe is never opened: nothing", pipe_, false, false, 2, "NEST-1/2"},
      {"a file the reader refuses: no picture", bad_, false, true, 0, ""},
      {"back to a good file", three_, false, true, 3, "NEST-1/3"},
      {"a pattern drops the preview", dir_.path() + "/*.kpf", false, true, 0, ""},
      {"the file again after the pattern", three_, false, true, 3, "NEST-1/3"},
      {"a folder change drops it", "", true, true, 0, ""},
      {"the same name in the new folder is read", same_name_other_folder_, false, true, 1, "NEST-1/1"},
  };
  nest::NestOpenPreview p;
  nest::nest_open_start(p, true);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.caption);
    // An empty name after a folder change still counts as a change and drops the loaded sheets.
    if (s.folder_change) nest::nest_open_folder_change(p);
    EXPECT_EQ(nest::nest_open_file_name_change(p, s.path), s.changed);
    EXPECT_EQ(p.sheets_loaded, s.sheets);
    EXPECT_EQ(p.sheets.count, s.sheets);
    EXPECT_EQ(p.page_line, s.page_line);
    // The scroll range is the last sheet's index: with 3 sheets it is 2, and with none it is 0.
    EXPECT_EQ(p.scroll_max, s.sheets > 0 ? s.sheets - 1 : 0);
    EXPECT_EQ(p.index, 0);
    EXPECT_EQ(nest::nest_open_shows_sheet(p), s.sheets > 0);
  }
  // No message box appears, even for the unreadable and refused files.
  EXPECT_TRUE(ui_.boxes.empty());
  // The job was never touched.
  EXPECT_EQ(nest::plan().count, 0);
  EXPECT_EQ(nest::sheet_list().count, 0);
}

TEST_F(FilePreviews, WithThePreviewOffNothingLoadsUntilItIsSwitchedOn) {
  nest::NestOpenPreview p;
  nest::nest_open_start(p, false);
  // With the preview off, the name is remembered but nothing is read; switching the preview on
  // later loads the remembered file.
  EXPECT_FALSE(nest::nest_open_file_name_change(p, three_));
  EXPECT_EQ(p.sheets_loaded, 0);
  EXPECT_EQ(p.parts.count, 0);
  EXPECT_EQ(p.previewed_path, three_);
  EXPECT_TRUE(nest::nest_open_toggle_preview(p));
  EXPECT_TRUE(p.preview);
  EXPECT_EQ(p.sheets_loaded, 3);
  EXPECT_EQ(p.page_line, "NEST-1/3");
  EXPECT_TRUE(nest::nest_open_toggle_preview(p));
  EXPECT_FALSE(p.preview);
  // Switching off drops the loaded sheets but keeps the preview's state otherwise.
  EXPECT_EQ(p.sheets_loaded, 0);
  EXPECT_EQ(p.sheets.count, 0);
  // On again with nothing remembered: nothing to show.
  nest::nest_open_start(p, false);
  EXPECT_FALSE(nest::nest_open_toggle_preview(p));
  EXPECT_TRUE(p.preview);
  EXPECT_EQ(p.sheets_loaded, 0);
}

TEST_F(FilePreviews, ScrollingPagesThroughTheSheets) {
  struct Step {
    nest::PreviewScroll code;
    int thumb;
    bool moved;
    std::string page_line;
  };
  // From sheet 1, LineLeft cannot move; at sheet 3, LineRight cannot move either. A thumb at 0
  // goes back to sheet 1, and a thumb at 7, past the range of 2, is refused.
  const std::vector<Step> steps = {
      {nest::PreviewScroll::kLineLeft, 0, false, "NEST-1/3"},
      {nest::PreviewScroll::kLineRight, 0, true, "NEST-2/3"},
      {nest::PreviewScroll::kPageRight, 0, true, "NEST-3/3"},
      {nest::PreviewScroll::kLineRight, 0, false, "NEST-3/3"},
      {nest::PreviewScroll::kPageLeft, 0, true, "NEST-2/3"},
      {nest::PreviewScroll::kThumb, 0, true, "NEST-1/3"},
      {nest::PreviewScroll::kThumb, 7, false, "NEST-1/3"},
      {nest::PreviewScroll::kOther, 0, false, "NEST-1/3"},
  };
  nest::NestOpenPreview p;
  nest::nest_open_start(p, true);
  ASSERT_TRUE(nest::nest_open_file_name_change(p, three_));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.page_line);
    EXPECT_EQ(nest::nest_open_scroll(p, s.code, s.thumb), s.moved);
    EXPECT_EQ(p.page_line, s.page_line);
  }
  // With the preview off the scroll bar does nothing.
  nest::nest_open_toggle_preview(p);
  EXPECT_FALSE(nest::nest_open_scroll(p, nest::PreviewScroll::kLineRight));
}

// The same steps on a part drawing's preview: the file compare ignores letter case, and patterns
// and folder changes drop the part.
TEST_F(FilePreviews, GrpPreviewReadsThePartBoxAndDropsOnPatternsAndFolders) {
  struct Step {
    const char* caption;
    std::string path;
    bool folder_change;
    bool changed;
    bool part;
  };
  const std::string rect = dir_.path() + "/rect_holes.grp";
  const std::vector<Step> steps = {
      {"a part drawing", rect, false, true, true},
      {"the same again: nothing", dir_.path() + "/RECT_HOLES.grp", false, false, true},
      {"a nest file is no drawing: no picture, no box", three_, false, true, false},
      {"another drawing", dir_.path() + "/l_shape.grp", false, true, true},
      {"a pattern drops it", dir_.path() + "/*.grp", false, true, false},
      {"the drawing again", rect, false, true, true},
      {"a folder change drops it", "", true, true, false},
      {"the same name after the folder change is read again", rect, false, true, true},
  };
  nest::GrpOpenPreview p;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.caption);
    if (s.folder_change) nest::grp_open_folder_change(p);
    EXPECT_EQ(nest::grp_open_file_name_change(p, s.path), s.changed);
    EXPECT_EQ(p.part != nullptr, s.part);
  }
  ASSERT_TRUE(p.part);
  // The part's box read from the rectangle drawing is 200 wide and 100 high.
  EXPECT_DOUBLE_EQ(p.part->width, 200);
  EXPECT_DOUBLE_EQ(p.part->height, 100);
  EXPECT_TRUE(ui_.boxes.empty());
  // The reader's preview mode is off again once the previews are done, and the job's plan was
  // never touched.
  EXPECT_FALSE(nest::part_reader_state().preview_mode);
  EXPECT_EQ(nest::plan().count, 0);
}

}  // namespace
