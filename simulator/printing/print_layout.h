// The printed page laid out from the page size and the data alone: the header and report lines of
// the simulation view, the pages they take with the picture's rectangle, the picture's mapping in
// fill and ratio mode, and the pages of the turret report.
#pragma once
#include <ctime>
#include <string>
#include <vector>

#include "core/geometry/view_transform.h"
#include "platform/types.h"

namespace sim {

// Text lines start at x = 30, the first at y = 10 (the turret report's at y = 20); the page keeps
// 6 pixels free at its right and bottom edges.
constexpr int kTextLeft = 30;
constexpr int kHeaderTop = 10;
constexpr int kTurretReportTop = 20;
constexpr int kPageInset = 6;
// Turret tools a report page holds.
constexpr int kToolsPerReportPage = 58;
// The print font is 4 mm high: dots per inch x 0.15748031496062992.
constexpr double kPrintFontInches = 0.15748031496062992;

// What the header shows. Texts are UTF-8.
struct PrintHeaderData {
  std::string document_path;
  std::tm when{};
  bool report = true;                  // the material and tool report
  double sheet_width = 0, sheet_height = 0;
  std::string material_name;
  double material_thickness = 0;
  std::vector<double> clamps;          // the counted clamps
  std::vector<std::string> tool_lines; // title line and one line per used tool
};

// "檔案名稱: ...", "日期: MM/DD/YY", "時間: HH:MM:SS", then with the report "[材料報表]", the sheet
// size, material, thickness, clamp positions, "[刀具報表]" and the tool lines.
std::vector<std::string> print_header_lines(const PrintHeaderData& data);

// A page as the printer gives it: pixels of the printable area, its resolution and the height of
// one text line of the print font.
struct PageMetrics {
  int width = 0;
  int height = 0;
  int dpi_x = 0;
  int dpi_y = 0;
  int line_height = 0;
};

// One printed page of the view: the header lines first..last-1, written from y = 10 down, and the
// picture's rectangle under them when the page carries the picture.
struct ViewPageLayout {
  int first_line = 0;
  int last_line = 0;
  bool has_picture = false;
  plat::IRect picture;
  friend bool operator==(const ViewPageLayout&, const ViewPageLayout&) = default;
};

// The pages of the view: the header as far as it fits on the first page, its rest continued on
// the next pages; the picture under the header's last line when at least a quarter of the page is
// left there, else on a page of its own. A page too small for any picture gets none.
std::vector<ViewPageLayout> layout_view_pages(const PageMetrics& page, int header_lines);
// The y of line i of a page.
int header_line_y(const PageMetrics& page, int index_on_page);

// The picture's mapping. Fill: the box fitted and centred into the rectangle; an empty or broken
// box gives the sheet window. Ratio: world (0, 0) at the rectangle's lower left corner, a
// millimetre printed as ratio millimetres.
core::ViewTransform fill_picture_view(const plat::IRect& picture, const core::WorldRect* box,
                                      const core::WorldRect& sheet_window);
core::ViewTransform ratio_picture_view(const plat::IRect& picture, int dpi_x, int dpi_y, double ratio);

// Turret report pages: one for up to 58 tools, then one more for each 58 more; never none.
int turret_report_page_count(int tools);
// The tools of page (from 1): positions first..last-1.
struct ToolRange {
  int first = 0;
  int last = 0;
  friend bool operator==(const ToolRange&, const ToolRange&) = default;
};
ToolRange turret_report_page_range(int page, int tools);

}  // namespace sim
