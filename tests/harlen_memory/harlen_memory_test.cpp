// harlen's own peak memory with the largest drawings it takes, each in a process of its own on a copy
// of data/ with the settings as shipped (which read a sheet's drawing as its 2D and its 3D drawing):
// 作業圖檔 opens the drawing through its dialog, 預覽列印 shows the pages, print direct prints them into
// a PDF file. Through all three, harlen holds no more than half again what one import of each of the
// sheet's drawings weighs against the reader's bound, and a quarter of a gigabyte; the PDF draws the
// drawings shape by shape. A sheet of two different whole-sheet panels is drawn and printed whole,
// and the dialog previews a third beside it; on a machine of 4 GB a 3D drawing that does not fit
// beside the 2D drawing is refused with a box that says so.
// Memory under the sanitizers says nothing of the program's: these run in the plain build only.
#include <gtest/gtest.h>


#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/fixtures/dxf_samples.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/data_home.h"
#include "tests/support/harlen_peak_run.h"
#include "tests/support/pdf_content.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HARLEN_MEMORY_UNDER_SANITIZERS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HARLEN_MEMORY_UNDER_SANITIZERS 1
#endif

namespace {

namespace fs = std::filesystem;

constexpr long long kMB = 1LL << 20;

struct Drawing {
  const char* caption;
  std::string (*make)();
  std::string (*make_3d)();    // the sheet's 3D drawing, in a 3D folder of its own; none: the 2D file
  std::string (*make_next)();  // previewed beside the open sheet at the end, then opened; none: none
};

// What a drawing is read, previewed and printed in: harlen_peak on a fresh copy of data/.
class HarlenMemoryBase : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef HARLEN_MEMORY_UNDER_SANITIZERS
    GTEST_SKIP() << "memory under the sanitizers is not the program's";
#endif
    ASSERT_TRUE(home_.create("harlen_memory_"));
  }
  void TearDown() override { home_.restore(); }

  // harlen_peak on the bytes as drawings/HX.dxf, with those of its 3D drawing as drawings3d/HX.dxf
  // and those of the next drawing as drawings/NEXT.dxf when given.
  test_support::HarlenPeaks run(const std::string& bytes, const std::string& bytes_3d, const std::string& next_bytes,
                                long long machine_mb = 0, bool weigh = true) {
    const fs::path drawing = home_.home() / "drawings/HX.dxf";
    EXPECT_TRUE(fixtures::write_file(drawing.string(), bytes));
    test_support::HarlenPeakRun how;
    how.machine_mb = machine_mb;
    how.weigh = weigh;
    if (!bytes_3d.empty()) {
      how.folder_3d = "drawings3d";
      fs::create_directories(home_.home() / "drawings3d");
      EXPECT_TRUE(fixtures::write_file((home_.home() / "drawings3d/HX.dxf").string(), bytes_3d));
    }
    if (!next_bytes.empty()) {
      how.next = (home_.home() / "drawings/NEXT.dxf").string();
      EXPECT_TRUE(fixtures::write_file(how.next, next_bytes));
    }
    return test_support::run_harlen_peak(home_.home().string(), drawing.string(), pdf(), how);
  }
  std::string pdf() const { return (home_.root() / "HX.pdf").string(); }
  std::string path_3d() const { return (home_.home() / "drawings3d/HX.dxf").string(); }

  test_support::DataHomeCopy home_;
};

class HarlenMemoryTest : public HarlenMemoryBase, public ::testing::WithParamInterface<Drawing> {};

TEST_P(HarlenMemoryTest, OpenedPreviewedAndPrintedWithinHalfAgainItsImportAndAQuarterGigabyte) {
  const Drawing& d = GetParam();
  SCOPED_TRACE(d.caption);
  const test_support::HarlenPeaks peaks =
      run(d.make(), d.make_3d ? d.make_3d() : "", d.make_next ? d.make_next() : "");
  ASSERT_TRUE(peaks.ran) << peaks.output;
  EXPECT_TRUE(peaks.boxes.empty()) << peaks.output;
  ASSERT_GT(peaks.weight, 0) << "drawn, not refused\n" << peaks.output;
  ASSERT_GT(peaks.print_kb, 0) << peaks.output;
  ASSERT_GT(peaks.entities_2d, 0) << peaks.output;
  if (d.make_3d) {
    ASSERT_GT(peaks.weight_3d, 0) << peaks.output;
    EXPECT_GT(peaks.entities_3d, 0) << "its own 3D drawing drawn beside it\n" << peaks.output;
  } else {
    EXPECT_EQ(peaks.entities_3d, peaks.entities_2d) << "the 2D drawing's file as the 3D drawing";
  }
  const long long weight = peaks.weight + peaks.weight_3d;
  const long long bound = weight + weight / 2 + 256 * kMB;
  EXPECT_LE(peaks.most_bytes(), bound)
      << "harlen's peak " << peaks.most_bytes() / kMB << " MB (open " << peaks.open_kb / 1024 << ", preview "
      << peaks.preview_kb / 1024 << ", print " << peaks.print_kb / 1024 << ", next " << peaks.preview_next_kb / 1024
      << " / " << peaks.open_next_kb / 1024 << "); the imports weigh " << weight / kMB << " MB";

  // The print holds the boxes' every shape, no raster of them: at least a painted path for every
  // two of the entities the header's 2D box and the 3D box draw (a Bezier piece of a hole some 0.9,
  // a point 2), and the sheet's texts as text.
  const test_support::PdfContent printed = test_support::pdf_content(pdf());
  ASSERT_TRUE(printed.read);
  EXPECT_FALSE(printed.has_image);
  EXPECT_GE(printed.painted_paths, (peaks.entities_2d + peaks.entities_3d) / 2);
  EXPECT_GT(printed.shown_texts, 100);
  EXPECT_GE(printed.pages, 1);

  if (d.make_next) {
    // Beside the open sheet, within the machine's share: previewed without a box, then opened.
    EXPECT_TRUE(peaks.previewed_next) << peaks.output;
    EXPECT_FALSE(peaks.not_beside_next);
    EXPECT_GT(peaks.entities_next, 0) << "開啟 opened it";
  }
}

std::string nurbs_minserts(int holes) {
  return fixtures::dxf_block_panel(fixtures::DxfHoleBlock::nurbs, fixtures::DxfHolePlacing::minsert, holes);
}

INSTANTIATE_TEST_SUITE_P(
    LargestDrawings, HarlenMemoryTest,
    ::testing::Values(
        // 193 bytes: 2.89 million points, about the most the bound admits of a few bytes.
        Drawing{"a point arrayed 1,700 x 1,700", [] { return fixtures::dxf_arrayed_point(1700, 1700, 1.0); }, nullptr,
                nullptr},
        Drawing{"a symbol of 30 entities inserted 60,000 times", [] { return fixtures::dxf_symbol_inserts(60000); },
                nullptr, nullptr},
        // Two whole sheets of 3 mm perforation (66 KB each) as the 2D and the 3D drawing, together past
        // the 512 MB a small file's bound starts at, and a third previewed beside them.
        Drawing{"a sheet of 210,000 NURBS holes in MINSERT rows beside a 3D drawing of 200,000",
                [] { return nurbs_minserts(210000); }, [] { return nurbs_minserts(200000); },
                [] { return nurbs_minserts(200000) + "999\nanother sheet\n"; }}),
    [](const ::testing::TestParamInfo<Drawing>& info) {
      return std::string(info.index == 0 ? "PointArray" : info.index == 1 ? "Symbols" : "NurbsHoles");
    });

using HarlenMemoryOnFourGigabytesTest = HarlenMemoryBase;

// The most symbols inserted one by one that the bound admits on 4 GB: drawn within 1.5 GB, or
// refused with the bound's box before it takes a quarter of a gigabyte. Beside them, the point array
// of a few bytes, which fits its own bound, does not fit the quarter of the machine's memory they
// leave: it is refused as the 3D drawing with a box that says so.
TEST_F(HarlenMemoryOnFourGigabytesTest, TheLargestSymbolPanelStaysWithinOneAndAHalfGigabytes) {
  const test_support::HarlenPeaks peaks =
      run(fixtures::dxf_symbol_inserts(194517), fixtures::dxf_arrayed_point(1700, 1700, 1.0), "", 4096, false);
  ASSERT_TRUE(peaks.ran) << peaks.output;
  ASSERT_FALSE(peaks.boxes.empty()) << peaks.output;
  if (peaks.entities_2d > 0) {
    EXPECT_LE(peaks.most_bytes(), 1536 * kMB) << "harlen's peak " << peaks.most_bytes() / kMB << " MB";
    ASSERT_EQ(peaks.boxes.size(), 1u) << peaks.output;
    EXPECT_NE(peaks.boxes[0].find(path_3d()), std::string::npos) << peaks.boxes[0];
    EXPECT_NE(peaks.boxes[0].find("四分之一 (1024 MB)"), std::string::npos) << peaks.boxes[0];
    EXPECT_NE(peaks.boxes[0].find("單獨開啟時可以繪製"), std::string::npos) << peaks.boxes[0];
    EXPECT_EQ(peaks.entities_3d, 0);
  } else {
    EXPECT_NE(peaks.boxes[0].find("個簡單圖元"), std::string::npos) << peaks.boxes[0];
    EXPECT_LE(peaks.open_kb * 1024, peaks.start_kb * 1024 + 256 * kMB);
  }
}

}  // namespace
