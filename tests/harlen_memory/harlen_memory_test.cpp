// harlen's own peak memory with the largest drawings it takes, each in a process of its own on a copy
// of data/ with the settings as shipped (which read a sheet's drawing as its 2D and its 3D drawing):
// 作業圖檔 opens the drawing through its dialog, 預覽列印 shows the pages, print direct prints them into
// a PDF file. Through all three, harlen holds no more than half again what one import of the drawing
// weighs against the reader's bound, and a quarter of a gigabyte; and the PDF's page shows the drawing.
// Memory under the sanitizers says nothing of the program's: these run in the plain build only.
#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/fixtures/dxf_samples.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/data_home.h"
#include "tests/support/harlen_peak_run.h"
#include "tests/support/pdf_pages.h"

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

  // harlen_peak on the bytes as drawings/<name>.dxf.
  test_support::HarlenPeaks run(const std::string& name, const std::string& bytes, long long machine_mb = 0) {
    const fs::path drawing = home_.home() / "drawings" / (name + ".dxf");
    EXPECT_TRUE(fixtures::write_file(drawing.string(), bytes));
    return test_support::run_harlen_peak(home_.home().string(), drawing.string(), pdf(name), machine_mb);
  }
  std::string pdf(const std::string& name) const { return (home_.root() / (name + ".pdf")).string(); }

  // Page 1 of the PDF, grey, at 50 dpi.
  QImage first_page(const std::string& name) const {
    const std::string png = (home_.root() / (name + "_page1")).string();
    test_support::run_tool("pdftoppm", {"-r", "50", "-f", "1", "-l", "1", "-gray", "-png", "-singlefile",
                                        QString::fromStdString(pdf(name)), QString::fromStdString(png)});
    return QImage(QString::fromStdString(png + ".png")).convertToFormat(QImage::Format_Grayscale8);
  }

  test_support::DataHomeCopy home_;
};

// The pixels inked on one page and not on the other (both of one size).
double share_inked_only_on(const QImage& page, const QImage& other) {
  long long only = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (page.constScanLine(y)[x] < 128 && other.constScanLine(y)[x] >= 128) ++only;
  return static_cast<double>(only) / (static_cast<double>(page.width()) * page.height());
}

class HarlenMemoryTest : public HarlenMemoryBase, public ::testing::WithParamInterface<Drawing> {};

TEST_P(HarlenMemoryTest, OpenedPreviewedAndPrintedWithinHalfAgainItsImportAndAQuarterGigabyte) {
  const Drawing& d = GetParam();
  SCOPED_TRACE(d.caption);
  const test_support::HarlenPeaks peaks = run("HX", d.make());
  ASSERT_TRUE(peaks.ran) << peaks.output;
  EXPECT_TRUE(peaks.boxes.empty()) << peaks.output;
  ASSERT_GT(peaks.weight, 0) << "drawn, not refused\n" << peaks.output;
  ASSERT_GT(peaks.print_kb, 0) << peaks.output;
  const long long most = std::max({peaks.open_kb, peaks.preview_kb, peaks.print_kb}) * 1024;
  const long long bound = peaks.weight + peaks.weight / 2 + 256 * kMB;
  EXPECT_LE(most, bound) << "harlen's peak " << most / kMB << " MB (open " << peaks.open_kb / 1024 << ", preview "
                         << peaks.preview_kb / 1024 << ", print " << peaks.print_kb / 1024 << "); the import weighs "
                         << peaks.weight / kMB << " MB";

  // The page beside that of the same sheet whose drawing is one line: its boxes are full of ink.
  const test_support::HarlenPeaks line =
      run("LN", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n0\nENDSEC\n0\nEOF\n");
  ASSERT_TRUE(line.ran && line.boxes.empty()) << line.output;
  const QImage drawn = first_page("HX"), one_line = first_page("LN");
  ASSERT_FALSE(drawn.isNull());
  ASSERT_EQ(drawn.size(), one_line.size());
  EXPECT_GT(share_inked_only_on(drawn, one_line), 0.05) << "the drawing shows in its boxes";
  EXPECT_TRUE(test_support::page_has(test_support::pdf_pages(pdf("HX"))[0], "作業指示書"));
}

INSTANTIATE_TEST_SUITE_P(
    LargestDrawings, HarlenMemoryTest,
    ::testing::Values(
        // 193 bytes: 2.89 million points, about the most the bound admits of a few bytes.
        Drawing{"a point arrayed 1,700 x 1,700", [] { return fixtures::dxf_arrayed_point(1700, 1700, 1.0); }},
        Drawing{"a symbol of 30 entities inserted 60,000 times", [] { return fixtures::dxf_symbol_inserts(60000); }},
        Drawing{"a sheet of 210,000 NURBS holes in MINSERT rows",
                [] {
                  return fixtures::dxf_block_panel(fixtures::DxfHoleBlock::nurbs, fixtures::DxfHolePlacing::minsert,
                                                   210000);
                }}),
    [](const ::testing::TestParamInfo<Drawing>& info) {
      return std::string(info.index == 0 ? "PointArray" : info.index == 1 ? "Symbols" : "NurbsHoles");
    });

using HarlenMemoryOnFourGigabytesTest = HarlenMemoryBase;

// The most symbols inserted one by one that the bound admits on 4 GB: drawn within 1.5 GB, or
// refused with the bound's box before it takes a quarter of a gigabyte.
TEST_F(HarlenMemoryOnFourGigabytesTest, TheLargestSymbolPanelStaysWithinOneAndAHalfGigabytes) {
  const test_support::HarlenPeaks peaks = run("HX", fixtures::dxf_symbol_inserts(194517), 4096);
  ASSERT_TRUE(peaks.ran) << peaks.output;
  const long long most = std::max({peaks.open_kb, peaks.preview_kb, peaks.print_kb}) * 1024;
  if (peaks.boxes.empty()) {
    EXPECT_LE(most, 1536 * kMB) << "harlen's peak " << most / kMB << " MB; the import weighs " << peaks.weight / kMB;
  } else {
    ASSERT_EQ(peaks.boxes.size(), 1u) << peaks.output;
    EXPECT_NE(peaks.boxes[0].find("個簡單圖元"), std::string::npos) << peaks.boxes[0];
    EXPECT_LE(peaks.open_kb * 1024, peaks.start_kb * 1024 + 256 * kMB);
  }
}

}  // namespace
