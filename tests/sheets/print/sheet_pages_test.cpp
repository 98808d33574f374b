// The printed sheet's pages laid out on an A4 page at 600 dpi in a recording context: every process
// and tool row is printed once, numbering runs on across pages, the count matches the pages drawn
// (also when a table just overfills a page), the drawing boxes move whole, the 2D drawing's page.
#include "sheets/print/sheet_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// A4 whole-page printable at 600 dpi, world millimetres with Y up.
// An A4 page's pixels at dpi, in millimetres.
core::ViewTransform a4_view(int dpi = 600) {
  core::ViewTransform v;
  core::set_unit_view(v, 0, 0, 4960 * dpi / 600, 7016 * dpi / 600);
  v.scale_x = v.scale_y = 25.4 / dpi;
  return v;
}

struct DrawnBox {
  int page;
  double x, y, w, h;
  bool turned;
};

// A sheet with n processes, m tools (in the shared tool list), and the drawings asked for.
class SheetPagesTest : public ::testing::Test {
 protected:
  void TearDown() override { sheets::free_tool_list(); }

  void make_sheet(int processes, int tools, bool nc, bool with_2d, int print_2d) {
    sheet_->sheet_name = "P100";
    for (int i = 0; i < processes; ++i) {
      sheets::ProcessRecord r;
      r.name = "op" + std::to_string(i + 1);
      r.quantity = i + 1;
      ASSERT_EQ(sheets::insert_process_node(sheet_->processes, sheet_->processes.tail, r), 1);
    }
    for (int i = 0; i < tools; ++i) {
      sheets::ToolEntry t{};
      const std::string number = std::to_string(100 + i);
      std::copy(number.begin(), number.end(), t.t_number.begin());
      ASSERT_EQ(sheets::append_tool_entry(t), 1);
    }
    if (nc) add_line(sheet_->nc_picture, 100, 50);
    if (with_2d) add_line(sheet_->drawing_2d, 300, 100);
    settings_.print_2d = print_2d;
    settings_.margin_top = settings_.margin_bottom = settings_.margin_left = settings_.margin_right = 10;
  }

  static void add_line(sheets::PartDrawing& d, double w, double h) {
    auto e = sheets::new_drawing_entity(1);
    e->data = core::LineData{0, 0, w, h};
    sheets::append_drawing_entity(d, std::move(e));
    d.max_x = w;
    d.max_y = h;
  }

  sheets::SheetPrintJob job() {
    sheets::SheetPrintJob j;
    j.sheet = sheet_.get();
    j.settings = &settings_;
    j.tools = &sheets::drawing_state().tools;
    j.draw_drawing = [this](const sheets::PartDrawing&, double x, double y, double w, double h, bool turned,
                            core::DrawContext&) { boxes_.push_back({page_, x, y, w, h, turned}); };
    return j;
  }

  // Prints every page; the texts of each page (UTF-8), from 1.
  std::map<int, std::vector<std::string>> print_all(int& count, int dpi = 600) {
    const int w = 4960 * dpi / 600, h = 7016 * dpi / 600;
    plat::RecordingDC device({w, h, 210, 297, dpi, dpi, true, false});
    core::DrawContext dc(device, a4_view(dpi), {});
    const sheets::SheetPrintJob j = job();
    const sheets::SheetPages laid_out = sheets::lay_out_sheet_pages(j, dc);
    count = laid_out.count;
    EXPECT_EQ(sheets::count_sheet_pages(j, dc), count);
    EXPECT_TRUE(device.calls.empty() || std::all_of(device.calls.begin(), device.calls.end(), [](const std::string& c) {
                  return c.rfind("text_out", 0) != 0 && c.rfind("line_to", 0) != 0 && c.rfind("rectangle", 0) != 0;
                })) << "counting draws nothing";
    std::map<int, std::vector<std::string>> pages;
    for (page_ = 1; page_ <= count; ++page_) {
      device.clear();
      sheets::print_sheet_page(j, laid_out, page_, dc);
      for (const std::string& c : device.calls)
        if (c.rfind("text_out ", 0) == 0) pages[page_].push_back(c.substr(c.find(' ', 9) + 1));
    }
    return pages;
  }

  std::unique_ptr<sheets::SheetState> sheet_ = std::make_unique<sheets::SheetState>();
  sheets::SheetSettings settings_;
  std::vector<DrawnBox> boxes_;
  int page_ = 0;
};

// The process rows ("<n>.op<n>") and tool rows (T numbers) of the pages, each with its page.
std::multimap<std::string, int> rows_of(const std::map<int, std::vector<std::string>>& pages) {
  std::multimap<std::string, int> rows;
  const std::regex process(R"(^(\d+)\.op(\d+)$)"), tool(R"(^1\d\d$)");
  for (const auto& [page, texts] : pages)
    for (const std::string& t : texts) {
      std::smatch m;
      if (std::regex_match(t, m, process)) {
        EXPECT_EQ(m[1], m[2]) << "numbering runs on: " << t;
        rows.insert({t, page});
      } else if (std::regex_match(t, tool)) {
        rows.insert({t, page});
      }
    }
  return rows;
}

TEST_F(SheetPagesTest, EveryRowPrintsOnceAndTheCountMatchesThePages) {
  struct Case {
    const char* caption;
    int processes, tools;
    bool nc;
    int pages;
  };
  // Page 1 holds 25 process rows below the grid; a continuation page 30 (below its label band).
  const Case cases[] = {
      {"header and grid only", 0, 0, false, 1},
      {"processes that fit, boxes below them on the same page", 5, 3, true, 1},
      {"a full first page pushes the boxes to page 2", 25, 2, true, 2},
      {"one process more than page 1 holds", 26, 0, false, 2},
      {"three pages of processes, the boxes and tools on a fourth", 80, 40, true, 4},
      {"tools alone over two pages", 0, 70, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    TearDown();
    sheet_ = std::make_unique<sheets::SheetState>();
    make_sheet(c.processes, c.tools, c.nc, false, 0);
    int count = 0;
    const auto pages = print_all(count);
    EXPECT_EQ(count, c.pages);
    const auto rows = rows_of(pages);
    EXPECT_EQ(static_cast<int>(rows.size()), c.processes + c.tools) << "every row once";
    for (const auto& [row, page] : rows) EXPECT_EQ(rows.count(row), 1u) << row;
    for (int p = 1; p <= count; ++p) {
      ASSERT_FALSE(pages.at(p).empty());
      const std::string title = count == 1 ? "作業指示書" : "作業指示書" + std::to_string(p) + "/" + std::to_string(count);
      EXPECT_EQ(pages.at(p).front(), title);
      EXPECT_GT(pages.at(p).size(), 1u) << "page " << p << " shows more than its title";
    }
  }
}

TEST_F(SheetPagesTest, DrawingBoxesMoveWholeAndThe2DPageComesLast) {
  make_sheet(25, 0, true, true, 1);
  int count = 0;
  print_all(count);
  EXPECT_EQ(count, 3);
  // Page 1: the 2D drawing in the grid; page 2: the NC picture at the top; page 3: the 2D page.
  ASSERT_EQ(boxes_.size(), 3u);
  EXPECT_EQ(boxes_[0].page, 1);
  EXPECT_NEAR(boxes_[0].h, 40, 1e-9);
  EXPECT_EQ(boxes_[1].page, 2);
  const double top = 297.0133 - 10;
  EXPECT_NEAR(boxes_[1].y + 67 + 1, top - 11, 0.01) << "moved whole to the top of page 2";
  EXPECT_EQ(boxes_[2].page, 3);
  EXPECT_TRUE(boxes_[2].turned) << "wider than tall: a quarter turn";
}

// Pages and rows per page by the page's margins, resolution and the print-2D option; a frame too
// small for one row ends the print after page 1.
TEST_F(SheetPagesTest, RowsPerPageFollowTheFrame) {
  struct Case {
    const char* caption;
    int processes, tools;
    double margin_top_bottom;
    int dpi, print_2d;
    std::vector<int> rows;  // process and tool rows on each page
  };
  const Case cases[] = {
      {"25 rows below the grid, 30 on a continuation page", 60, 0, 10, 600, 0, {25, 30, 5}},
      {"the same at 300 dpi", 60, 0, 10, 300, 0, {25, 30, 5}},
      {"wider margins hold fewer rows", 60, 0, 30, 600, 0, {20, 25, 15}},
      {"the 2D drawing's page comes last, without rows", 60, 0, 10, 600, 1, {25, 30, 5, 0}},
      {"47 tool rows below the grid, 57 after", 0, 70, 10, 600, 0, {47, 23}},
      {"a frame too small for one row ends the print", 5, 3, 140, 600, 0, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    TearDown();
    sheet_ = std::make_unique<sheets::SheetState>();
    boxes_.clear();
    make_sheet(c.processes, c.tools, false, true, c.print_2d);
    settings_.margin_top = settings_.margin_bottom = c.margin_top_bottom;
    int count = 0;
    const auto pages = print_all(count, c.dpi);
    ASSERT_EQ(count, static_cast<int>(c.rows.size()));
    const auto rows = rows_of(pages);
    for (int p = 1; p <= count; ++p) {
      const auto n = std::count_if(rows.begin(), rows.end(), [p](const auto& r) { return r.second == p; });
      EXPECT_EQ(n, c.rows[static_cast<std::size_t>(p - 1)]) << "page " << p;
    }
  }
}

// Margins as far out as the settings take them, either way: pages laid out and drawn without fault
// (the sanitizer build watches the conversions to device pixels), each with its title.
TEST_F(SheetPagesTest, MarginsAtTheSettingsLimitsLayOut) {
  struct Case {
    const char* caption;
    double top, bottom, left, right;
  };
  const Case cases[] = {
      {"all at the limit", sheets::kMaxMargin, sheets::kMaxMargin, sheets::kMaxMargin, sheets::kMaxMargin},
      {"all at the negative limit", -sheets::kMaxMargin, -sheets::kMaxMargin, -sheets::kMaxMargin,
       -sheets::kMaxMargin},
      {"top out, bottom in, crossed sides", sheets::kMaxMargin, -sheets::kMaxMargin, sheets::kMaxMargin,
       -sheets::kMaxMargin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    TearDown();
    sheet_ = std::make_unique<sheets::SheetState>();
    make_sheet(40, 10, true, true, 1);
    settings_.margin_top = c.top;
    settings_.margin_bottom = c.bottom;
    settings_.margin_left = c.left;
    settings_.margin_right = c.right;
    int count = 0;
    const auto pages = print_all(count, 1200);
    ASSERT_GE(count, 1);
    for (int p = 1; p <= count; ++p) {
      ASSERT_TRUE(pages.count(p)) << "page " << p;
      EXPECT_EQ(pages.at(p).front().rfind("作業指示書", 0), 0u) << "page " << p;
    }
  }
}

// One layout pass over all pages draws what the pages printed one by one draw, page for page: each
// page laid out from where the counting pass found it begins, also deep into a long sheet.
TEST_F(SheetPagesTest, OnePassDrawsThePagesOfPageByPage) {
  struct Case {
    const char* caption;
    int processes, tools;
    bool nc, with_2d;
    int print_2d;
    std::set<sheets::SheetSection> begin_pages;  // the sections that begin a page
  };
  using S = sheets::SheetSection;
  const Case cases[] = {
      {"one page", 5, 3, true, true, 0, {S::Grid}},
      {"a full first page pushes the boxes on", 25, 2, true, false, 0, {S::Grid, S::Boxes}},
      {"tables over several pages and the 2D page", 80, 40, true, true, 1, {S::Grid, S::Processes, S::Boxes}},
      {"boxes on a page of their own, the tools running on", 55, 100, true, false, 0,
       {S::Grid, S::Processes, S::Boxes, S::Tools}},
      {"10,000 processes, then the boxes and the tools", 10000, 300, true, true, 1,
       {S::Grid, S::Processes, S::Tools}},
  };
  const auto drawn = [](const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      for (const char* kind : {"text_out", "line_to", "move_to", "rectangle", "polyline"})
        if (c.rfind(kind, 0) == 0) out.push_back(c);
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    TearDown();
    sheet_ = std::make_unique<sheets::SheetState>();
    make_sheet(c.processes, c.tools, c.nc, c.with_2d, c.print_2d);
    plat::RecordingDC device({4960, 7016, 210, 297, 600, 600, true, false});
    core::DrawContext dc(device, a4_view(), {});
    const sheets::SheetPrintJob j = job();
    const sheets::SheetPages laid_out = sheets::lay_out_sheet_pages(j, dc);
    const int count = laid_out.count;
    std::set<sheets::SheetSection> begin_pages;
    for (const sheets::SheetPageStart& start : laid_out.starts) begin_pages.insert(start.section);
    EXPECT_EQ(begin_pages, c.begin_pages);
    EXPECT_EQ(static_cast<int>(laid_out.starts.size()), count - (c.print_2d && c.with_2d ? 1 : 0));
    std::vector<std::vector<std::string>> by_page;
    for (int p = 1; p <= count; ++p) {
      device.clear();
      sheets::print_sheet_page(j, laid_out, p, dc);
      by_page.push_back(drawn(device.calls));
    }
    std::vector<std::vector<std::string>> one_pass;
    device.clear();
    sheets::print_sheet_pages(j, count, dc, [&] {
      one_pass.push_back(drawn(device.calls));
      device.clear();
    });
    one_pass.push_back(drawn(device.calls));
    ASSERT_EQ(one_pass.size(), by_page.size());
    for (std::size_t p = 0; p < by_page.size(); ++p) EXPECT_EQ(one_pass[p], by_page[p]) << "page " << p + 1;
  }
}

}  // namespace
