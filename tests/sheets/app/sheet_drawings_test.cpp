// What harlen holds of a sheet's drawings: a 3D drawing that is the 2D drawing's file is that
// drawing, read and held once and printed in both places; a 3D drawing of its own is read within its
// own bound and what the machine's share leaves beside the 2D drawing, and a box says which of the
// two refused it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/global_state.h"
#include "platform/ui.h"
#include "sheets/app/harlen_document.h"
#include "sheets/drawing/dxf_budget.h"
#include "sheets/print/sheet_pages.h"
#include "sheets/settings/sheet_settings.h"
#include "sheets/sheet/sheet_state.h"
#include "tests/fixtures/dxf_samples.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/temp_dir.h"

namespace sheets {
namespace {

namespace fs = std::filesystem;

// n lines of the length, one below the other.
std::string dxf_lines(int n, int length = 50) {
  std::string s = "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < n; ++i)
    s += "0\nLINE\n8\n0\n10\n0\n20\n" + std::to_string(i) + "\n11\n" + std::to_string(length) + "\n21\n" +
         std::to_string(i) + "\n";
  return s + "0\nENDSEC\n0\nEOF\n";
}

// A block of n lines of the length, inserted the times.
std::string dxf_block_inserts(int n, int times, int length) {
  const std::string lines = dxf_lines(n, length);
  const std::size_t first = lines.find("0\nLINE"), end = lines.rfind("0\nENDSEC");
  std::string s = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n" +
                  lines.substr(first, end - first) + "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < times; ++i) s += "0\nINSERT\n8\n0\n2\nB\n";
  return s + "0\nENDSEC\n0\nEOF\n";
}

int entity_count(const PartDrawing& d) {
  int n = 0;
  for (const DrawingEntity* e = d.first; e; e = e->next) ++n;
  return n;
}

class SheetDrawingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    ASSERT_TRUE(dir_.create("sheet_drawings_"));
    fs::create_directories(dir_.path() + "/2d");
    fs::create_directories(dir_.path() + "/3d");
    sheet_settings().start_folder = dir_.path();
  }
  void TearDown() override { plat::reset_all_state(); }

  // The sheet HX with its 2D drawing from 2d/ and its 3D drawing from the folder given.
  SheetState& load(const std::string& ext_2d, const std::string& folder_3d) {
    SheetState& s = sheet_state();
    s.sheet_name = "HX";
    s.drawing_ext = ext_2d;
    s.folder_2d = dir_.path() + "/2d";
    s.folder_3d = dir_.path() + folder_3d;
    s.folder_nc = dir_.path();
    load_sheet_drawings(dir_.path() + "/HX.hrf");
    return s;
  }

  // The drawings the sheet's pages draw, in their order.
  std::vector<const PartDrawing*> printed(const SheetState& s) {
    SheetSettings settings;
    SheetPrintJob job;
    job.sheet = &s;
    job.settings = &settings;
    job.tools = &drawing_state().tools;
    std::vector<const PartDrawing*> drawn;
    job.draw_drawing = [&drawn](const PartDrawing& d, double, double, double, double, bool, core::DrawContext&) {
      drawn.push_back(&d);
    };
    plat::RecordingDC page({4960, 7016, 210, 297, 600, 600, true, false});
    core::DrawContext dc(page, core::printer_page_view(page.caps()), {});
    const SheetPages pages = lay_out_sheet_pages(job, dc);
    for (int n = 1; n <= pages.count; ++n) print_sheet_page(job, pages, n, dc);
    return drawn;
  }

  test_support::TempDir dir_;
  plat::ScopedScriptedUi ui_;
};

TEST_F(SheetDrawingsTest, ADrawingThatIsAlsoTheSheets3DDrawingIsHeldOnceAndPrintedInBoth) {
  ASSERT_TRUE(fixtures::write_file(dir_.path() + "/2d/HX.dxf", dxf_lines(3)));
  enum class In3D { kNothing, kLink, kCopy };  // what the 3D folder holds of the 2D drawing
  struct Case {
    const char* caption;
    std::string folder_3d;
    In3D in_3d;
  };
  for (const Case& c : {Case{"one folder", "/2d", In3D::kNothing}, Case{"a link in the 3D folder", "/3d", In3D::kLink},
                        Case{"a copy in the 3D folder", "/3d", In3D::kCopy}}) {
    SCOPED_TRACE(c.caption);
    free_sheet_data();
    fs::remove(dir_.path() + "/3d/HX.dxf");
    if (c.in_3d == In3D::kLink) fs::create_symlink(dir_.path() + "/2d/HX.dxf", dir_.path() + "/3d/HX.dxf");
    if (c.in_3d == In3D::kCopy) fs::copy_file(dir_.path() + "/2d/HX.dxf", dir_.path() + "/3d/HX.dxf");
    const SheetState& s = load(".dxf", c.folder_3d);
    EXPECT_EQ(entity_count(s.drawing_2d), 3);
    EXPECT_EQ(s.drawing_3d.first, nullptr) << "no second copy";
    EXPECT_EQ(&shown_drawing_3d(s), &s.drawing_2d);
    EXPECT_EQ(printed(s), (std::vector<const PartDrawing*>{&s.drawing_2d, &s.drawing_2d}))
        << "the header's 2D box and the 3D box";
  }

  // A sheet started from the drawing (31001) the same; the next sheet's drawings are its own.
  free_sheet_data();
  SheetState& s = sheet_state();
  s.folder_3d = dir_.path() + "/2d";
  open_drawing_as_sheet(dir_.path() + "/2d/HX.dxf");
  EXPECT_EQ(&shown_drawing_3d(s), &s.drawing_2d);
  EXPECT_EQ(entity_count(shown_drawing_3d(s)), 3);
  free_sheet_data();
  EXPECT_FALSE(s.drawing_3d_is_2d);
  fs::remove(dir_.path() + "/3d/HX.dxf");
  ASSERT_TRUE(fixtures::write_file(dir_.path() + "/3d/HX.dxf", dxf_lines(5)));
  fs::remove(dir_.path() + "/2d/HX.dxf");
  load(".dxf", "/3d");
  EXPECT_EQ(&shown_drawing_3d(s), &s.drawing_3d);
  EXPECT_EQ(entity_count(s.drawing_3d), 5);
  EXPECT_TRUE(ui_.boxes.empty());
}

// A perforated panel of a sheet's size as its 2D drawing and another drawing of its own as its 3D
// view, as shops keep them, on a machine of 8 GB: neither is refused (under the sanitizers, whose
// allocator takes some ten times as long, a tenth of each).
TEST_F(SheetDrawingsTest, ASheetSizedPanelAndA3DDrawingOfItsOwnAreBothDrawn) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  constexpr int kShare = 10;
#else
  constexpr int kShare = 1;
#endif
#else
  constexpr int kShare = 1;
#endif
  set_dxf_budget_memory(8LL << 30);
  const int symbols_2d = 60000 / kShare, symbols_3d = 20000 / kShare;
  ASSERT_TRUE(fixtures::write_file(dir_.path() + "/2d/HX.dxf", fixtures::dxf_symbol_inserts(symbols_2d)));
  ASSERT_TRUE(fixtures::write_file(dir_.path() + "/3d/HX.dxf", fixtures::dxf_symbol_inserts(symbols_3d)));
  const SheetState& s = load(".dxf", "/3d");
  EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes.front().text;
  EXPECT_EQ(entity_count(s.drawing_2d), 30 * symbols_2d);
  EXPECT_EQ(entity_count(s.drawing_3d), 30 * symbols_3d);
}

TEST_F(SheetDrawingsTest, A3DDrawingOfItsOwnIsReadWithinItsBoundAndTheShareLeftBesideThe2DDrawing) {
  // A machine whose quarter, 1 MB, is every drawing's bound: 5,000 lines (some 0.9 MB read, 0.5 MB
  // held) fit alone, not beside another 5,000; 7,000 lines (some 1.3 MB) do not fit at all. A block
  // of 3,500 lines inserted 10 times passes the bound too, but its block keeps more than the 2D
  // drawing leaves (some 0.5 MB): the reader cannot tell its bound, and the box does not say it opens
  // alone.
  set_dxf_budget_memory(4LL << 20);
  enum class Drawn3D { kYes, kBesideBox, kShareBox, kBoundsBox };
  struct Case {
    const char* caption;
    int lines_2d;  // 0: no 2D drawing
    int lines_3d;
    Drawn3D drawn_3d;
    int inserts_3d = 0;  // the 3D drawing's lines in a block inserted this many times
  };
  const Case cases[] = {
      {"each alone within the bound, together beyond the share", 5000, 5000, Drawn3D::kBesideBox},
      {"together within it", 5000, 1500, Drawn3D::kYes},
      {"no 2D drawing", 0, 5000, Drawn3D::kYes},
      {"beyond its own bound beside the 2D drawing", 5000, 7000, Drawn3D::kBoundsBox},
      {"a block beyond its own bound that keeps more than the 2D drawing leaves", 5000, 3500, Drawn3D::kShareBox,
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    free_sheet_data();
    ui_.boxes.clear();
    fs::remove(dir_.path() + "/2d/HX.dxf");
    if (c.lines_2d) {
      ASSERT_TRUE(fixtures::write_file(dir_.path() + "/2d/HX.dxf", dxf_lines(c.lines_2d)));
    }
    // Another drawing than the 2D drawing: a copy of it would be that drawing.
    ASSERT_TRUE(fixtures::write_file(dir_.path() + "/3d/HX.dxf", c.inserts_3d ? dxf_block_inserts(c.lines_3d, c.inserts_3d, 60)
                                                                               : dxf_lines(c.lines_3d, 60)));
    const SheetState& s = load(".dxf", "/3d");
    EXPECT_EQ(entity_count(s.drawing_2d), c.lines_2d);
    EXPECT_EQ(entity_count(s.drawing_3d), c.drawn_3d == Drawn3D::kYes ? c.lines_3d : 0);
    if (c.drawn_3d == Drawn3D::kYes) {
      EXPECT_TRUE(ui_.boxes.empty());
      continue;
    }
    ASSERT_EQ(ui_.boxes.size(), 1u);
    const std::string& box = ui_.boxes[0].text;
    EXPECT_NE(box.find(dir_.path() + "/3d/HX.dxf"), std::string::npos) << box;
    // The bound's box tells the bound in lines, as for the drawing alone; the others the share, and
    // the one whose bound was told that the drawing alone is drawn.
    const bool beside = c.drawn_3d != Drawn3D::kBoundsBox;
    EXPECT_EQ(box.find("個簡單圖元") != std::string::npos, !beside) << box;
    EXPECT_EQ(box.find("(1 MB)") != std::string::npos, beside) << box;
    EXPECT_EQ(box.find("單獨開啟時可以繪製") != std::string::npos, c.drawn_3d == Drawn3D::kBesideBox) << box;
  }
}

}  // namespace
}  // namespace sheets
