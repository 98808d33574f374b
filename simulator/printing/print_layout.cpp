// The printed page's layout: header lines, pages, the picture's rectangle and mapping, report pages.
#include "simulator/printing/print_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/messages/messages.h"

namespace sim {
namespace {

// Message ids for the report headings, looked up through core::message_text.
constexpr int kTextMaterialReport = 34160;  // "材料報表"
constexpr int kTextSheetSize = 34161;
constexpr int kTextMaterialName = 34162;
constexpr int kTextThickness = 34163;
constexpr int kTextClamps = 34164;
constexpr int kTextToolReport = 34165;

std::string format(const char* f, double a) {
  char text[128];
  std::snprintf(text, sizeof text, f, a);
  return text;
}

std::string format(const char* f, double a, double b) {
  char text[160];
  std::snprintf(text, sizeof text, f, a, b);
  return text;
}

std::string time_text(const char* f, const std::tm& when) {
  char text[32];
  // strftime returns 0 when the text does not fit in 32 bytes; the line then gets an empty value.
  if (std::strftime(text, sizeof text, f, &when) == 0) return {};
  return text;
}

// Rejects non-finite corners and inverted boxes. A box of zero width or zero height still passes.
bool finite_box(const core::WorldRect& r) {
  return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1) && r.x1 >= r.x0 &&
         r.y1 >= r.y0;
}

// The device window of the picture: the rectangle, its size as the device size.
core::ViewTransform picture_device(const plat::IRect& picture) {
  core::ViewTransform v;
  v.left = picture.left;
  v.top = picture.top;
  v.right = picture.right;
  v.bottom = picture.bottom;
  v.device_width = picture.width();
  v.device_height = picture.height();
  v.pixel_aspect = 1.0;
  return v;
}

}  // namespace

std::vector<std::string> print_header_lines(const PrintHeaderData& d) {
  std::vector<std::string> lines;
  lines.push_back("檔案名稱: " + d.document_path);
  lines.push_back("日期: " + time_text("%m/%d/%y", d.when));
  lines.push_back("時間: " + time_text("%H:%M:%S", d.when));
  if (!d.report) return lines;
  auto text = [](int id) { return core::message_text(id); };
  lines.push_back("[" + text(kTextMaterialReport) + "]");
  lines.push_back(text(kTextSheetSize) + format(": %.2f  X  %.2f", d.sheet_width, d.sheet_height));
  lines.push_back(text(kTextMaterialName) + ": " + d.material_name);
  lines.push_back(text(kTextThickness) + format(": %.2f", d.material_thickness));
  std::string clamps = text(kTextClamps) + ": ";
  // Clamps {10, 20.5} give "10.00  ,  20.50"; with no clamps the label stands alone.
  for (std::size_t i = 0; i < d.clamps.size(); ++i) clamps += (i ? "  ,  " : "") + format("%.2f", d.clamps[i]);
  lines.push_back(clamps);
  lines.push_back("[" + text(kTextToolReport) + "]");
  lines.insert(lines.end(), d.tool_lines.begin(), d.tool_lines.end());
  return lines;
}

int header_line_y(const PageMetrics& page, int index_on_page) {
  // A line height of zero or less counts as 1, so lines never stack on one y.
  return kHeaderTop + index_on_page * std::max(page.line_height, 1);
}

std::vector<ViewPageLayout> layout_view_pages(const PageMetrics& page, int header_lines) {
  const int h = std::max(page.line_height, 1);
  const int bottom = page.height - kPageInset;
  const int right = page.width - kPageInset;
  // A page takes at least one line, so a header always ends.
  const int per_page = std::max(1, (bottom - kHeaderTop) / h);
  const int min_picture = std::max(1, (bottom - kHeaderTop) / 4);
  std::vector<ViewPageLayout> pages;
  int line = 0;
  // The do-while loop means zero header lines still give one page, with first_line = last_line =
  // 0.
  do {
    ViewPageLayout p;
    p.first_line = line;
    p.last_line = std::min(header_lines, line + per_page);
    line = p.last_line;
    pages.push_back(p);
  } while (line < header_lines);

  ViewPageLayout& last = pages.back();
  const int top = kHeaderTop + (last.last_line - last.first_line) * h;
  // The picture shares the last page when at least a quarter of the text area is left, and
  // otherwise gets a page of its own. Example: 30 lines at 25 per page leave 5 lines on page two,
  // and the remaining 800 ≥ 250 pixels hold the picture there. A page with no text area adds no
  // picture.
  if (bottom - top >= min_picture && right > 0) {
    last.has_picture = true;
    last.picture = {0, top, right, bottom};
  } else if (bottom - kHeaderTop > 0 && right > 0) {
    ViewPageLayout alone;
    alone.first_line = alone.last_line = header_lines;
    alone.has_picture = true;
    alone.picture = {0, kHeaderTop, right, bottom};
    pages.push_back(alone);
  }
  return pages;
}

core::ViewTransform fill_picture_view(const plat::IRect& picture, const core::WorldRect* box,
                                      const core::WorldRect& sheet_window) {
  // Without a path to fit (an empty program) the page shows the sheet as the screen does.
  const core::WorldRect r = box && finite_box(*box) ? *box : sheet_window;
  core::ViewTransform v = picture_device(picture);
  core::fit_view_scale(r.x0, r.y0, r.x1, r.y1, v);
  core::fit_window_aspect(r.x0, r.y0, r.x1, r.y1, v);
  return v;
}

core::ViewTransform ratio_picture_view(const plat::IRect& picture, int dpi_x, int dpi_y, double ratio) {
  // A ratio a damaged settings file made unusable prints at full size.
  if (!(ratio > 0) || !std::isfinite(ratio)) ratio = 1.0;
  core::ViewTransform v = picture_device(picture);
  v.x0 = 0;
  v.y0 = 0;
  // The world size of one device pixel is 25.4 over dpi × ratio. At 600 dpi and ratio 2, a pixel
  // covers 25.4/1200 ≈ 0.0212, so the part prints twice as large.
  v.scale_x = 25.4 / (std::max(dpi_x, 1) * ratio);
  v.scale_y = 25.4 / (std::max(dpi_y, 1) * ratio);
  v.x1 = v.x0 + picture.width() * v.scale_x;
  v.y1 = v.y0 + picture.height() * v.scale_y;
  // Pick tolerances of 6 and 8 pixels, turned into world units along x.
  v.pick_small = 6 * v.scale_x;
  v.pick_large = 8 * v.scale_x;
  return v;
}

int turret_report_page_count(int tools) {
  // Zero or negative counts still give one page. Otherwise the count is rounded up, so with N
  // tools per page, 2N+1 tools give 3 pages.
  if (tools <= 0) return 1;
  return (tools + kToolsPerReportPage - 1) / kToolsPerReportPage;
}

ToolRange turret_report_page_range(int page, int tools) {
  // page counts from 1. Both ends are clamped into 0..tools, so a page past the end gives the
  // empty range tools..tools.
  const int first = kToolsPerReportPage * (page - 1);
  return {std::clamp(first, 0, std::max(tools, 0)), std::clamp(first + kToolsPerReportPage, 0, std::max(tools, 0))};
}

}  // namespace sim
