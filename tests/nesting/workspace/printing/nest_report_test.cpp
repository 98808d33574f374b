// The nest report printed into a recording device context with the caps of an A4 page at 600 dpi:
// item numbers across sheets, page counts from the same layout that draws, the listing's rows and
// columns, full pages turned to the page, and the sheet picture's scale and place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <string>
#include <vector>

#include "core/support/linked_list.h"
#include "nesting/engine/graphics/entity_drawing.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/workspace/printing/nest_report.h"
#include "platform/device_context.h"
#include "tests/nesting/engine/nest_fixture.h"

namespace nest {
namespace {

using Pages = std::vector<std::vector<std::string>>;

// A4 at 600 dpi, portrait or landscape.
plat::DeviceCaps a4(bool landscape = false) {
  plat::DeviceCaps caps{4961, 7016, 210, 297, 600, 600, true, false};
  if (landscape) {
    std::swap(caps.width_px, caps.height_px);
    std::swap(caps.width_mm, caps.height_mm);
  }
  return caps;
}

class NestReportTest : public nest_test::NestTest {
 protected:
  void SetUp() override {
    NestTest::SetUp();
    new_job();
  }
  void TearDown() override {
    reset_sheet_list();
    NestTest::TearDown();
  }

  // A fresh job of one empty sheet and three parts; the sheets go before the rest of the state.
  void new_job() {
    reset_sheet_list();
    plat::reset_all_state();
    reset_sheet_list();
    for (const char* name : {"a.grp", "b.grp", "c.grp"}) {
      PartRecord* p = plan_part(name);
      p->width = 10;
      p->height = 12.5;
    }
  }

  PartRecord* part(int i) {
    PartRecord* p = plan().head;
    while (i-- > 0) p = p->next;
    return p;
  }

  // The current sheet, or a new one made current, with nests of the given plan parts in a row.
  SheetRecord* sheet_with(std::vector<int> parts, bool new_one = true, double sx = 1000, double sy = 500) {
    SheetRecord* s = current_sheet();
    if (new_one && (sheet_list().count > 1 || s->nests.count > 0)) {
      s = new_sheet(sheet_list());
      job().current = s;
    }
    s->size_x = sx;
    s->size_y = sy;
    double x = 10;
    for (int i : parts) {
      NestRecord templ;
      templ.part = part(i);
      templ.placement.e = x;
      templ.placement.f = 10;
      EXPECT_EQ(add_nest(templ), 1);
      x += 20;
    }
    return s;
  }

  void sheets_of_one_part(int count) {
    for (int i = 0; i < count; ++i) sheet_with({i % 3});
  }

  void print_settings(bool listing, bool full) {
    settings().print_listing = listing ? 1 : 0;
    settings().print_full_pages = full ? 1 : 0;
  }

  // Counts the pages, then draws them all in one pass, split at each new page.
  Pages print_all(ReportPages* counted = nullptr, bool landscape = false) {
    rec_.set_caps(a4(landscape));
    rec_.set_clip(core::printer_page_clip(rec_.caps()));
    NestDrawContext c(rec_, core::printer_page_view(rec_.caps()));
    print_sheet_part_counts(sheet_list());
    const ReportPages pages = count_report_pages(c);
    if (counted) *counted = pages;
    EXPECT_TRUE(rec_.calls.empty()) << "counting draws nothing";
    Pages out(1);
    std::size_t from = 0;
    auto cut = [&] {
      out.back().assign(rec_.calls.begin() + static_cast<long>(from), rec_.calls.end());
      from = rec_.calls.size();
      out.emplace_back();
    };
    const int drawn = print_nest_report_pages(1, pages.total(), pages, header_, c, cut);
    out.back().assign(rec_.calls.begin() + static_cast<long>(from), rec_.calls.end());
    EXPECT_EQ(drawn, pages.total());
    if (pages.total() == 0) out.clear();
    return out;
  }

  // The texts of a page's text_out calls.
  static std::vector<std::string> texts(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const std::string& call : calls) {
      if (!call.starts_with("text_out ")) continue;
      const std::size_t blank = call.find(' ', 9);
      out.push_back(call.substr(blank + 1));
    }
    return out;
  }
  // What a page puts on paper: texts and lines with their device points.
  static std::vector<std::string> marks(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const std::string& call : calls)
      if (call.starts_with("text_out ") || call.starts_with("move_to ") || call.starts_with("line_to ") ||
          call.starts_with("polyline ") || call.starts_with("ellipse "))
        out.push_back(call);
    return out;
  }
  static bool has_text(const std::vector<std::string>& calls, const std::string& text) {
    const auto t = texts(calls);
    return std::find(t.begin(), t.end(), text) != t.end();
  }
  // The first points the page's moves and lines go to (a full page starts with the sheet's
  // rectangle, four sides).
  static std::vector<plat::IPoint> first_path_points(const std::vector<std::string>& calls) {
    std::vector<plat::IPoint> points;
    for (const std::string& f : calls) {
      if (points.size() == 8) break;
      int x = 0, y = 0;
      if (std::sscanf(f.c_str(), "move_to %d,%d", &x, &y) == 2 || std::sscanf(f.c_str(), "line_to %d,%d", &x, &y) == 2)
        points.push_back({x, y});
    }
    return points;
  }
  static bool has_call(const std::vector<std::string>& calls, const std::string& start) {
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.starts_with(start); });
  }

  plat::RecordingDC rec_;
  ReportHeader header_{{}, "/home/u/job.kpf"};
};

TEST_F(NestReportTest, ItemNumbersRunOnAcrossSheetsAndAListedPartKeepsItsNumber) {
  SheetRecord* first = sheet_with({0, 1, 0}, false);
  SheetRecord* second = sheet_with({2, 0, 2});
  SheetRecord* third = sheet_with({});
  print_sheet_part_counts(sheet_list());
  auto items = [](const SheetRecord* s) {
    std::vector<std::tuple<int, std::string, int>> out;
    for (const PrintItem& i : s->print_list) out.emplace_back(i.number, i.part->name, i.count);
    return out;
  };
  using Items = std::vector<std::tuple<int, std::string, int>>;
  EXPECT_EQ(items(first), (Items{{1, "a.grp", 2}, {2, "b.grp", 1}}));
  EXPECT_EQ(items(second), (Items{{3, "c.grp", 2}, {1, "a.grp", 1}}));
  EXPECT_TRUE(third->print_list.empty());
  // A second job start counts afresh.
  print_sheet_part_counts(sheet_list());
  EXPECT_EQ(items(first), (Items{{1, "a.grp", 2}, {2, "b.grp", 1}}));

  // The detail page of the second sheet lists them so, and labels its nests with them.
  print_settings(true, false);
  const Pages pages = print_all();
  ASSERT_EQ(pages.size(), 4u);  // summary, three details
  const std::vector<std::string> t = texts(pages[2]);
  EXPECT_EQ(std::count(t.begin(), t.end(), "3"), 1 + 2);  // the row and two labels
  EXPECT_TRUE(has_text(pages[2], "c"));
  EXPECT_TRUE(has_text(pages[2], "a"));
  EXPECT_TRUE(has_text(pages[2], "12.5"));
}

TEST_F(NestReportTest, PageCountsComeFromTheLayoutThatDrawsThePages) {
  struct Case {
    int sheets;
    bool listing, full;
    int items_on_first;  // distinct parts on the first sheet beyond its one
    ReportPages expected;
  };
  // A4 portrait: 47 summary rows on page 1, a detail of a few items and its picture on one page.
  const Case cases[] = {
      {1, true, false, 0, {2, 0}},   {1, false, true, 0, {0, 1}},   {1, true, true, 0, {2, 1}},
      {40, true, false, 0, {41, 0}}, {40, false, true, 0, {0, 40}}, {40, true, true, 0, {41, 40}},
      {60, true, false, 0, {62, 0}},  // the summary runs on to a second page
      {0, true, true, 0, {0, 0}},     // no sheets, no pages
      {2, false, false, 0, {0, 0}},   // neither section
  };
  for (const Case& c : cases) {
    new_job();
    if (c.sheets == 0) delete_sheet(current_sheet());
    sheets_of_one_part(c.sheets);
    print_settings(c.listing, c.full);
    rec_.clear();
    ReportPages counted;
    const Pages pages = print_all(&counted);
    EXPECT_EQ(counted, c.expected) << c.sheets << " " << c.listing << c.full;
    ASSERT_EQ(static_cast<int>(pages.size()), counted.total()) << c.sheets;
    for (int p = 1; p <= counted.total(); ++p) {
      const auto& calls = pages[static_cast<std::size_t>(p - 1)];
      EXPECT_TRUE(has_text(calls, "頁數 " + std::to_string(p) + "/" + std::to_string(counted.total()))) << p;
      const bool listing_page = p <= counted.listing;
      const std::string title = !listing_page ? "滿版列印" : p == 1 || (c.sheets == 60 && p == 2) ? "排版總資料" : "排版詳細資料";
      EXPECT_TRUE(has_text(calls, title)) << c.sheets << " page " << p;
    }
    // Each page alone, as the print loop asks, draws what the one pass drew for it.
    NestDrawContext ctx(rec_, core::printer_page_view(rec_.caps()));
    for (int p : {1, counted.total() / 2, counted.total()}) {
      if (p < 1) continue;
      rec_.clear();
      EXPECT_EQ(print_nest_report(p, counted, header_, ctx), 1);
      EXPECT_EQ(marks(rec_.calls), marks(pages[static_cast<std::size_t>(p - 1)])) << c.sheets << " page " << p;
    }
    rec_.clear();
    print_nest_report(counted.total() + 1, counted, header_, ctx);
    EXPECT_TRUE(rec_.calls.empty());
  }
}

TEST_F(NestReportTest, LongItemListsRunOnAndPushThePictureToTheNextPage) {
  // 40 parts on one sheet (46 rows fit a detail page): no room left for the 100 mm picture.
  for (int i = 0; i < 37; ++i) plan_part("p" + std::to_string(i) + ".grp");
  std::vector<int> all;
  for (int i = 0; i < 40; ++i) all.push_back(i);
  sheet_with(all, false, 3000, 1500);
  print_settings(true, false);
  ReportPages counted;
  const Pages pages = print_all(&counted);
  EXPECT_EQ(counted.listing, 3);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_TRUE(has_text(pages[1], "p36"));
  EXPECT_FALSE(has_call(pages[1], "rectangle"));
  EXPECT_TRUE(has_text(pages[2], "排版詳細資料"));
  // The picture's page: the sheet rectangle and 40 labels, no rows.
  EXPECT_FALSE(has_text(pages[2], "p36"));
  EXPECT_TRUE(has_text(pages[2], "40"));

  // 60 rows on a detail page: the list runs on to the next page under a heading of its own.
  new_job();
  rec_.clear();
  for (int i = 0; i < 57; ++i) plan_part("q" + std::to_string(i) + ".grp");
  all.clear();
  for (int i = 0; i < 60; ++i) all.push_back(i);
  sheet_with(all, false, 3000, 1500);
  const Pages more = print_all(&counted);
  EXPECT_EQ(counted.listing, 3);
  EXPECT_TRUE(has_text(more[1], "q42"));  // row 46, the last of the first detail page
  EXPECT_FALSE(has_text(more[1], "q43"));
  EXPECT_TRUE(has_text(more[2], "q43"));
  EXPECT_TRUE(has_text(more[2], "頁數 3/3"));
  EXPECT_TRUE(has_text(more[2], "排版詳細資料"));
}

TEST_F(NestReportTest, SummaryRowsShowEfficiencyClampsAndTheHeader) {
  SheetRecord* s = sheet_with({0}, false, 1000, 1000);
  s->envelope_area_sum = 250000;
  s->copies = 3;
  s->thickness = 1.5;
  s->material = "SPCC";
  for (double x : {100.0, 400.0}) core::link_at_tail(s->clamps, new ClampRecord{0, x, -20, x + 100, 10});
  SheetRecord* bare = sheet_with({1}, true, 2400, 1200);
  bare->program_name = "";
  header_.when.tm_year = 2024 - 1900;
  header_.when.tm_mon = 2;
  header_.when.tm_mday = 7;
  header_.when.tm_hour = 9;
  header_.when.tm_min = 5;
  header_.when.tm_sec = 3;
  print_settings(true, false);
  const Pages pages = print_all();
  ASSERT_GE(pages.size(), 1u);
  const auto& p1 = pages[0];
  for (const char* t : {"25.0", "150,450", "1.5x1000x1000", "SPCC", "3", "0.0", "無", "0x2400x1200",
                        "03/07/24  09:05:03", "/home/u/job.kpf", "項目", "材質", "厚 x 寬 x 高", "數量", "程式名稱",
                        "效率", "夾頭位置", "日期", "檔案名稱"})
    EXPECT_TRUE(has_text(p1, t)) << t;
  // Without a customer name the customer line is left out.
  EXPECT_FALSE(has_text(p1, "客戶名稱"));
  // The detail header of the first sheet.
  EXPECT_TRUE(has_text(pages[1], "1.5x1000x1000.....3"));
  EXPECT_TRUE(has_text(pages[1], "150,450"));

  settings().customer = "ACME";
  rec_.clear();
  const Pages named = print_all();
  EXPECT_TRUE(has_text(named[0], "客戶名稱"));
  EXPECT_TRUE(has_text(named[0], "ACME"));
}

TEST_F(NestReportTest, FullPagesTurnTheSheetToThePage) {
  sheet_with({0, 1}, false, 2400, 1200);
  print_settings(false, true);
  struct Case {
    bool landscape;
    bool turned;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    rec_.clear();
    const Pages pages = print_all(nullptr, c.landscape);
    ASSERT_EQ(pages.size(), 1u);
    const auto& calls = pages[0];
    EXPECT_TRUE(has_text(calls, "滿版列印"));
    EXPECT_TRUE(has_text(calls, "[1] 材質: " + std::string() + "   材料尺寸: 0x2400x1200.....1   程式名稱: 無"));
    const bool escaped = std::any_of(calls.begin(), calls.end(), [](const std::string& f) {
      return f.starts_with("font ") && f.find(" 900 ") != std::string::npos;
    });
    EXPECT_EQ(escaped, c.turned) << c.landscape;
    // The sheet rectangle, its first four sides: taller than wide when turned.
    const std::vector<plat::IPoint> corners = first_path_points(calls);
    ASSERT_EQ(corners.size(), 8u);
    const auto [lx, hx] = std::minmax_element(corners.begin(), corners.end(), [](auto a, auto b) { return a.x < b.x; });
    const auto [ly, hy] = std::minmax_element(corners.begin(), corners.end(), [](auto a, auto b) { return a.y < b.y; });
    EXPECT_EQ(hy->y - ly->y > hx->x - lx->x, c.turned) << c.landscape;
  }
}

TEST_F(NestReportTest, FullPagePicturesLeaveTheTitleAndInformationLinesFree) {
  // A tall sheet on a portrait page, and a wide one turned: the picture (fitted to width) never
  // reaches the texts at the top, or at the left of a turned page.
  struct Case {
    double sx, sy;
    bool turned;
  };
  for (const Case c : {Case{1219, 2438, false}, Case{2400, 1200, true}}) {
    new_job();
    rec_.clear();
    sheet_with({0}, false, c.sx, c.sy);
    print_settings(false, true);
    const Pages pages = print_all();
    ASSERT_EQ(pages.size(), 1u);
    const auto& calls = pages[0];
    // The information line's reference point, and the sheet rectangle's first side.
    int info_x = 0, info_y = 0;
    for (const std::string& f : calls)
      if (f.find(" [1] ") != std::string::npos) std::sscanf(f.c_str(), "text_out %d,%d", &info_x, &info_y);
    const std::vector<plat::IPoint> corners = first_path_points(calls);
    ASSERT_EQ(corners.size(), 8u);
    const int text_px = 106;  // 4.5 mm at 600 dpi
    if (!c.turned) {
      const int top = std::min_element(corners.begin(), corners.end(), [](auto a, auto b) { return a.y < b.y; })->y;
      EXPECT_GT(top, info_y + text_px) << "tall sheet";
    } else {
      const int left = std::min_element(corners.begin(), corners.end(), [](auto a, auto b) { return a.x < b.x; })->x;
      EXPECT_GT(left, info_x + text_px) << "turned sheet";
    }
  }
}

TEST_F(NestReportTest, SheetPicturesKeepTheirShapeInsideTheirBox) {
  SheetRecord* s = current_sheet();
  struct Case {
    double sx, sy, w, h;
    bool turned, fit;
    double scale, x0, y0;  // where the sheet's (0, 0) lands
  };
  const Case cases[] = {
      // A box wider than the sheet: 1:1, centred.
      {100, 50, 200, 100, false, false, 1.0, 50, 25},
      // Not fitted: scaled to the box's width, at its lower left.
      {1000, 500, 200, 100, false, false, 0.2, 0, 0},
      // A narrow tall sheet in a short detail box: the height decides.
      {300, 3000, 200, 100, false, false, 1.0 / 30, 0, 0},
      // Fitted to width and centred across the height.
      {1000, 250, 200, 100, false, true, 0.2, 0, 25},
      // A near-square sheet on a turned page: the box's height (the page's width) decides.
      {1200, 1000, 280, 180, true, true, 0.18, 0.18 * 1000, 32},
  };
  for (const Case& c : cases) {
    s->size_x = c.sx;
    s->size_y = c.sy;
    double scale = 0;
    const core::Affine2D m = nest_picture_matrix(*s, 0, 0, c.w, c.h, c.turned, c.fit, &scale);
    EXPECT_NEAR(scale, c.scale, 1e-9) << c.sx << "x" << c.sy;
    const core::Point2D origin = transform_point({0, 0}, m);
    EXPECT_NEAR(origin.x, c.x0, 1e-9) << c.sx << "x" << c.sy;
    EXPECT_NEAR(origin.y, c.y0, 1e-9) << c.sx << "x" << c.sy;
    // The far corner stays inside the box (the box's sides swap when turned).
    const core::Point2D far = transform_point({c.sx, c.sy}, m);
    const double bw = c.turned ? c.h : c.w, bh = c.turned ? c.w : c.h;
    EXPECT_LE(std::max(origin.x, far.x), bw + 1e-9);
    EXPECT_LE(std::max(origin.y, far.y), bh + 1e-9);
    EXPECT_GE(std::min(origin.x, far.x), -1e-9);
  }
  // Turned, the sheet's X runs up the page.
  s->size_x = 1000;
  s->size_y = 500;
  const core::Affine2D m = nest_picture_matrix(*s, 0, 0, 2000, 2000, true, true);
  const core::Point2D a = transform_point({0, 0}, m), b = transform_point({1000, 0}, m);
  EXPECT_NEAR(b.x, a.x, 1e-9);
  EXPECT_NEAR(b.y - a.y, 1000, 1e-9);
}

TEST_F(NestReportTest, MaterialTextsAndClampColumn) {
  EXPECT_EQ(print_material_text(1.5, 2438.4, 1219.2), "1.5x2438.4x1219.2");
  EXPECT_EQ(print_material_text(2, 1000.0006, 0), "2x1000.001x0");
  SheetRecord s;
  EXPECT_EQ(print_clamp_text(s), "無");
}

}  // namespace
}  // namespace nest
