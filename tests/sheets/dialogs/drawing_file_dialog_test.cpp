// The drawing-file open dialog's preview rules over files in a temporary folder: what loads, what
// is skipped (a pattern, the same file in another letter case, the first name after a folder
// change, a name that is no file), painting from memory, and the sheet's tools left alone.
#include "sheets/dialogs/drawing_file_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/geometry/line_types.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/grp_writer.h"
#include "tests/fixtures/sheet_drawings.h"
#include "tests/support/temp_dir.h"

namespace {

// A drawing of one line length wide.
std::string line_grp(double length) {
  fixtures::GrpWriter w(360);
  w.begin_section().line(0, 0, length, 5).end_section().end();
  return w.bytes();
}

class DrawingFilePreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    core::init_line_types();
    sheets::drawing_state().preview = true;  // as during the dialog's modal run
    ASSERT_TRUE(dir_.create("drawing_preview"));
    write("a.grp", line_grp(10));
    write("b.grp", line_grp(20));
    write("notes.txt", "not a drawing");
  }
  void TearDown() override {
    sheets::drop_drawing_preview(p_);
    plat::reset_all_state();
  }
  void write(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(fixtures::write_file(path(name), bytes));
  }
  std::string path(const std::string& name) const { return dir_.path() + "/" + name; }
  // The width of the previewed drawing; -1 when it is empty.
  double shown() const { return p_.drawing.first ? p_.drawing.max_x : -1; }

  test_support::TempDir dir_;
  sheets::DrawingFilePreview p_;
  plat::ScopedScriptedUi ui_;
};

TEST_F(DrawingFilePreviewTest, NameChangesLoadOrSkip) {
  struct Step {
    const char* caption;
    enum { kName, kFolder, kRewriteA } what;
    std::string name;  // relative to the folder; absolute when it starts with '/'
    bool loaded;
    double shown;      // the preview's width afterwards
    std::string last;  // the remembered path afterwards, relative
  };
  const Step steps[] = {
      {"a drawing loads", Step::kName, "a.grp", true, 10, "a.grp"},
      {"the file changes on disk behind the dialog", Step::kRewriteA, "", false, 10, "a.grp"},
      {"the same path is not read again", Step::kName, "a.grp", false, 10, "a.grp"},
      {"nor in another letter case", Step::kName, "A.GRP", false, 10, "a.grp"},
      {"a name that is no file loads nothing", Step::kName, "missing.grp", false, 10, "a.grp"},
      {"a folder is no file", Step::kName, "", false, 10, "a.grp"},
      {"a pattern forgets the last path", Step::kName, "*.grp", false, 10, ""},
      {"so the same file loads again, as it is now", Step::kName, "a.grp", true, 30, "a.grp"},
      {"another drawing", Step::kName, "b.grp", true, 20, "b.grp"},
      {"a folder change", Step::kFolder, "", false, 20, "b.grp"},
      {"the first name after it is ignored", Step::kName, "a.grp", false, 20, "b.grp"},
      {"the next one loads", Step::kName, "a.grp", true, 30, "a.grp"},
      {"a question mark is a pattern too", Step::kName, "?.grp", false, 30, ""},
      {"another extension empties the preview", Step::kName, "notes.txt", true, -1, "notes.txt"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.caption);
    bool loaded = false;
    switch (s.what) {
      case Step::kName: loaded = sheets::drawing_preview_file_name_change(p_, s.name.empty() ? dir_.path() : path(s.name)); break;
      case Step::kFolder: sheets::drawing_preview_folder_change(p_); break;
      case Step::kRewriteA: write("a.grp", line_grp(30)); break;
    }
    EXPECT_EQ(loaded, s.loaded);
    EXPECT_EQ(shown(), s.shown);
    EXPECT_EQ(p_.last_path, s.last.empty() ? "" : path(s.last));
  }
}

TEST_F(DrawingFilePreviewTest, RepaintDrawsFromMemoryAndEmptyPaintsNothing) {
  plat::RecordingDC dc({300, 200, 80, 53, 96, 96, false, false});
  const plat::IRect box{0, 0, 300, 200};
  EXPECT_FALSE(sheets::paint_drawing_preview(p_, box, dc)) << "nothing loaded";
  EXPECT_TRUE(dc.calls.empty()) << "only the window's own painting";

  ASSERT_TRUE(sheets::drawing_preview_file_name_change(p_, path("a.grp")));
  ASSERT_EQ(std::remove(path("a.grp").c_str()), 0);
  for (int paint = 0; paint < 2; ++paint) {
    dc.clear();
    EXPECT_TRUE(sheets::paint_drawing_preview(p_, box, dc));
    const auto has = [&](const std::string& prefix) {
      return std::any_of(dc.calls.begin(), dc.calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(has("rectangle 0,0,300,200")) << "the background first";
    // The line fills the width inset by 2 pixels, in the middle of the box's height.
    EXPECT_TRUE(has("move_to 2,174")) << "the file is gone: drawn from memory";
    EXPECT_TRUE(has("line_to 298,26"));
  }
}

TEST_F(DrawingFilePreviewTest, PreviewLeavesTheSheetsToolsAlone) {
  write("P100.grp", fixtures::sample_p100_grp());
  ASSERT_TRUE(sheets::drawing_preview_file_name_change(p_, path("P100.grp")));
  EXPECT_EQ(p_.drawing.max_x, 120);
  EXPECT_EQ(sheets::drawing_state().tools.count, 0) << "the preview's tool block is not taken";
}

}  // namespace
