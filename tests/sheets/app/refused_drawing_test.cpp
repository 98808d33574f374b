// A drawing that cannot be used, as a sheet's 2D and 3D drawings meet it: one error box per
// drawing file, naming it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "sheets/app/harlen_document.h"
#include "sheets/settings/sheet_settings.h"
#include "sheets/sheet/sheet_state.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/temp_dir.h"

namespace sheets {
namespace {

// A light polyline that counts more vertices than any file holds: the reader refuses it.
constexpr const char* kRefusedDxf =
    "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n2147483647\n10\n200\n20\n200\n0\nENDSEC\n0\nEOF\n";

class RefusedDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    ASSERT_TRUE(dir_.create("refused_drawing_"));
    ASSERT_TRUE(fixtures::write_file(dir_.path() + "/HX.dxf", kRefusedDxf));
    sheet_settings().start_folder = dir_.path();
  }
  void TearDown() override { plat::reset_all_state(); }

  // The files the boxes name, in their order.
  std::vector<std::string> boxed_files() const {
    std::vector<std::string> files;
    for (const auto& box : ui_.boxes) {
      EXPECT_EQ(box.title, "錯誤");
      EXPECT_EQ(box.icon, plat::Icon::Error);
      for (const std::string& f : {dir_.path() + "/HX.dxf", dir_.path() + "/3d/HX.dxf"})
        if (box.text.find(f + "\n") != std::string::npos) files.push_back(f);
    }
    return files;
  }

  test_support::TempDir dir_;
  plat::ScopedScriptedUi ui_;
};

TEST_F(RefusedDrawingTest, OneBoxPerDrawingFile) {
  const std::string same = dir_.path() + "/HX.dxf";
  const std::string own_3d = dir_.path() + "/3d/HX.dxf";
  struct Case {
    const char* caption;
    bool sheet_file;      // through a sheet file's drawings, else a sheet started from the drawing
    const char* folder_3d;  // relative to the temporary folder
    std::vector<std::string> boxed;
  };
  const std::vector<Case> cases = {
      {"a drawing opened as a sheet, its 3D drawing the same file", false, "", {same}},
      {"a sheet whose 2D and 3D drawing are one file", true, "", {same}},
      {"a sheet whose 3D drawing is a file of its own", true, "/3d", {same, own_3d}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    sheet_settings().start_folder = dir_.path();
    ui_.boxes.clear();
    if (std::string(c.folder_3d) == "/3d") {
      std::filesystem::create_directories(dir_.path() + "/3d");
      // Refused alike, but not a copy of the 2D drawing's bytes (a copy would be that drawing).
      std::string own = kRefusedDxf;
      own.replace(own.find("200\n20\n200"), 11, "300\n20\n300");
      ASSERT_TRUE(fixtures::write_file(own_3d, own));
    }
    SheetState& s = sheet_state();
    s.folder_2d = dir_.path();
    s.folder_3d = dir_.path() + c.folder_3d;
    s.folder_nc = dir_.path();
    if (c.sheet_file) {
      s.sheet_name = "HX";
      s.drawing_ext = ".dxf";
      load_sheet_drawings(dir_.path() + "/HX.hrf");
    } else {
      open_drawing_as_sheet(same);
    }
    EXPECT_EQ(ui_.boxes.size(), c.boxed.size());
    EXPECT_EQ(boxed_files(), c.boxed);
    EXPECT_EQ(s.drawing_2d.first, nullptr);
    EXPECT_EQ(s.drawing_3d.first, nullptr);
  }
}

}  // namespace
}  // namespace sheets
