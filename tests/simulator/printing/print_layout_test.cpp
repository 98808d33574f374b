// The printed page's layout as pure functions: header and report lines, pages with the picture's
// rectangle, the picture's mapping in fill and ratio mode, and the turret report's pages.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/messages/messages.h"
#include "core/tooling/tool_data.h"
#include "core/tooling/turret_dialog.h"
#include "platform/global_state.h"
#include "simulator/printing/print_layout.h"

namespace {

using sim::PageMetrics;
using sim::ViewPageLayout;

class PrintLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    core::load_message_table();
  }
  void TearDown() override { plat::reset_all_state(); }
};

std::tm at(int year, int month, int day, int h, int m, int s) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = h;
  t.tm_min = m;
  t.tm_sec = s;
  return t;
}

sim::PrintHeaderData sample_header() {
  sim::PrintHeaderData d;
  d.document_path = "/shop/nc/part7.nc";
  d.when = at(2026, 3, 7, 9, 5, 1);
  d.sheet_width = 2440;
  d.sheet_height = 1270;
  d.material_name = "SPCC";
  d.material_thickness = 1.6;
  d.clamps = {300, 1000};
  return d;
}

TEST_F(PrintLayout, HeaderLines) {
  // The report's tool lines come from the used tools, laid out as the turret report's rows.
  core::ToolList used;
  for (const char* name : {"5", "14"}) {
    core::ToolRecord* t = core::new_tool_record();
    core::set_tool_name(*t, name);
    core::set_tool_type_text(*t, "RO");
    t->length = 10;
    core::append_tool(used, t);
  }
  const std::vector<std::string> tool_lines = core::tool_report_lines(used, 0, used.count);
  ASSERT_EQ(tool_lines.size(), 3u);

  struct Case {
    const char* caption;
    bool report;
    std::vector<double> clamps;
    std::vector<std::string> tools;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> top = {"檔案名稱: /shop/nc/part7.nc", "日期: 03/07/26", "時間: 09:05:01"};
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> lines = top;
    lines.insert(lines.end(), tail.begin(), tail.end());
    return lines;
  };
  const std::vector<Case> cases = {
      {"report off: three lines, the document's own extension", false, {300, 1000}, tool_lines, top},
      {"report with used tools",
       true,
       {300, 1000},
       tool_lines,
       with({"[材料報表]", "材料尺寸: 2440.00  X  1270.00", "材料種類: SPCC", "材料厚度: 1.60",
             "夾爪位置: 300.00  ,  1000.00", "[刀具報表]", tool_lines[0], tool_lines[1], tool_lines[2]})},
      {"no used tool: the titles only", true, {300}, {tool_lines[0]},
       with({"[材料報表]", "材料尺寸: 2440.00  X  1270.00", "材料種類: SPCC", "材料厚度: 1.60", "夾爪位置: 300.00",
             "[刀具報表]", tool_lines[0]})},
      {"no clamp: the clamp line ends after its caption", true, {}, {tool_lines[0]},
       with({"[材料報表]", "材料尺寸: 2440.00  X  1270.00", "材料種類: SPCC", "材料厚度: 1.60", "夾爪位置: ",
             "[刀具報表]", tool_lines[0]})},
  };
  for (const Case& c : cases) {
    sim::PrintHeaderData d = sample_header();
    d.report = c.report;
    d.clamps = c.clamps;
    d.tool_lines = c.tools;
    EXPECT_EQ(sim::print_header_lines(d), c.expected) << c.caption;
  }
  EXPECT_EQ(tool_lines[1].substr(0, 2), " 5");
}

// Every header line lands on exactly one page, in order, inside the page; the picture is never
// empty, never overlaps the header lines above it and stays on the page.
void expect_sound_pages(const PageMetrics& page, int lines, const std::vector<ViewPageLayout>& pages,
                        const std::string& caption) {
  ASSERT_FALSE(pages.empty()) << caption;
  int next = 0;
  int pictures = 0;
  for (const ViewPageLayout& p : pages) {
    EXPECT_EQ(p.first_line, next) << caption;
    EXPECT_GE(p.last_line, p.first_line) << caption;
    next = p.last_line;
    const int used = p.last_line - p.first_line;
    if (used > 0) {
      EXPECT_LE(sim::header_line_y(page, used), page.height - sim::kPageInset) << caption;
    }
    if (p.has_picture) {
      ++pictures;
      EXPECT_GT(p.picture.height(), 0) << caption;
      EXPECT_GT(p.picture.width(), 0) << caption;
      EXPECT_GE(p.picture.top, sim::header_line_y(page, used)) << caption;
      EXPECT_LE(p.picture.bottom, page.height - sim::kPageInset) << caption;
      EXPECT_LE(p.picture.right, page.width - sim::kPageInset) << caption;
    }
  }
  EXPECT_EQ(next, lines) << caption;
  EXPECT_LE(pictures, 1) << caption;
}

TEST_F(PrintLayout, ViewPages) {
  const PageMetrics a4_300{2400, 3400, 300, 300, 50};   // 67 lines a page
  const PageMetrics letter_600{4900, 6400, 600, 600, 95};
  const PageMetrics tiny{200, 60, 72, 72, 30};           // one line a page
  struct Case {
    const char* caption;
    PageMetrics page;
    int lines;
    int pages;
    bool picture_on_last_header_page;
    plat::IRect picture;  // where it is expected, when given
  };
  const std::vector<Case> cases = {
      {"report off: the picture right under three lines", a4_300, 3, 1, true, {0, 160, 2394, 3394}},
      {"report with no used tool: 11 lines", a4_300, 12, 1, true, {0, 610, 2394, 3394}},
      {"report with 28 used tools", letter_600, 40, 1, true, {0, 10 + 40 * 95, 4894, 6394}},
      {"header leaves less than a quarter: the picture on a page of its own", a4_300, 55, 2, false,
       {0, 10, 2394, 3394}},
      {"header longer than a page continues on the next", a4_300, 100, 2, true, {0, 10 + 33 * 50, 2394, 3394}},
      {"header of exactly one full page", a4_300, 67, 2, false, {0, 10, 2394, 3394}},
      {"a small page: a line a page, the picture under the last", tiny, 3, 3, true, {0, 40, 194, 54}},
  };
  for (const Case& c : cases) {
    const std::vector<ViewPageLayout> pages = sim::layout_view_pages(c.page, c.lines);
    expect_sound_pages(c.page, c.lines, pages, c.caption);
    ASSERT_EQ(static_cast<int>(pages.size()), c.pages) << c.caption;
    const ViewPageLayout& last = pages.back();
    ASSERT_TRUE(last.has_picture) << c.caption;
    EXPECT_EQ(last.picture, c.picture) << c.caption;
    EXPECT_EQ(last.last_line > last.first_line, c.picture_on_last_header_page) << c.caption;
  }
}

TEST_F(PrintLayout, PictureMapping) {
  const plat::IRect picture{0, 200, 2000, 1200};  // 2000 x 1000 pixels under the header
  const core::WorldRect sheet{-122, -63.5, 2562, 1333.5};

  // Fill: the path's box centred and as large as the rectangle allows, aspect kept.
  const core::WorldRect box{100, 100, 1100, 300};  // 1000 x 200: the width decides
  const core::ViewTransform fill = sim::fill_picture_view(picture, &box, sheet);
  EXPECT_DOUBLE_EQ(fill.scale_x, 0.5);
  EXPECT_DOUBLE_EQ(fill.scale_y, 0.5);
  EXPECT_EQ(core::world_to_device_x(100, fill), 0);
  EXPECT_EQ(core::world_to_device_x(1100, fill), 2000);
  EXPECT_EQ(core::world_to_device_y(200, fill), 700);  // the box's middle at the rectangle's middle
  EXPECT_EQ(fill.bottom, 1200);
  EXPECT_EQ(fill.top, 200);

  // Fill of an empty program, or of a broken box: the sheet window.
  const core::WorldRect broken{0, 0, std::numeric_limits<double>::infinity(), 10};
  for (const core::WorldRect* b : {static_cast<const core::WorldRect*>(nullptr), &broken}) {
    const core::ViewTransform v = sim::fill_picture_view(picture, b, sheet);
    EXPECT_NEAR(v.scale_x, (1333.5 + 63.5) / 1000.0, 1e-12);  // the height decides
    EXPECT_LE(v.x0, sheet.x0);
    EXPECT_GE(v.x1, sheet.x1 - 1e-9);
    EXPECT_LE(v.y0, sheet.y0);
    EXPECT_GE(v.y1, sheet.y1 - 1e-9);
  }

  // Ratio: world (0, 0) at the lower left corner; a 100 mm line is 100 mm on paper at 1:1.
  struct Case {
    double ratio;
    int dpi;
    int length_px;  // of 100 mm
  };
  for (const Case& c : {Case{1.0, 600, 2362}, Case{0.5, 600, 1181}, Case{2.0, 300, 2362}, Case{0.0, 300, 1181}}) {
    const core::ViewTransform v = sim::ratio_picture_view(picture, c.dpi, c.dpi, c.ratio);
    EXPECT_EQ(core::world_to_device_x(0, v), 0) << c.ratio;
    EXPECT_EQ(core::world_to_device_y(0, v), 1200) << c.ratio;
    EXPECT_EQ(core::world_to_device_x(100, v) - core::world_to_device_x(0, v), c.length_px) << c.ratio;
    EXPECT_EQ(core::world_to_device_y(0, v) - core::world_to_device_y(100, v), c.length_px) << c.ratio;
  }
}

TEST_F(PrintLayout, TurretReportPages) {
  struct Case {
    int tools;
    int pages;
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{56, 1}, Case{57, 1}, Case{58, 1}, Case{59, 2}, Case{116, 2},
                       Case{117, 3}}) {
    EXPECT_EQ(sim::turret_report_page_count(c.tools), c.pages) << c.tools;
    // Each tool on exactly one page, in order; no page without a tool unless the turret is empty.
    std::vector<int> printed;
    for (int page = 1; page <= c.pages; ++page) {
      const sim::ToolRange r = sim::turret_report_page_range(page, c.tools);
      if (c.tools > 0) {
        EXPECT_GT(r.last, r.first) << c.tools << " page " << page;
      }
      EXPECT_LE(r.last - r.first, sim::kToolsPerReportPage);
      for (int i = r.first; i < r.last; ++i) printed.push_back(i);
    }
    ASSERT_EQ(static_cast<int>(printed.size()), c.tools) << c.tools;
    for (int i = 0; i < c.tools; ++i) EXPECT_EQ(printed[static_cast<std::size_t>(i)], i) << c.tools;
  }
  EXPECT_EQ(sim::turret_report_page_range(3, 117), (sim::ToolRange{116, 117}));
}

}  // namespace
