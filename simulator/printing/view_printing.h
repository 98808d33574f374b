// Printing the graphic view on any device context: the job set up at the start (font, header,
// pages, the picture's own view and pen), each page's text and picture, and the turret report.
#pragma once
#include <ctime>
#include <string>
#include <vector>

#include "core/geometry/draw_context.h"
#include "simulator/printing/print_layout.h"

namespace sim {

// The view's printing flags: the turret dialog asks for its report, a preview is being drawn.
struct PrintState {
  int turret_report = 0;
  int preview = 0;
};
PrintState& print_state();

struct PrintJob {
  bool turret_report = false;
  PageMetrics page;
  plat::Font font;
  std::vector<std::string> header;     // the view's header and report lines
  std::vector<ViewPageLayout> pages;   // the view's pages
  int turret_tools = 0;                // tools of the turret report
  core::ViewTransform picture_view;    // the picture's own mapping and pen
  core::DrawState picture_pen;
};

// The header of the program in the editor as it prints now.
PrintHeaderData current_print_header(const std::tm& now);

// The print font: 4 mm high on the device, "AR PL UMing TW" so that the report's columns stay
// under their titles (a CJK character two columns wide, every other one column).
plat::Font print_font(plat::DeviceContext& dc);

// Sets up a job for the device's page: the turret report of the current turret when asked for,
// else the header and pages of the view with the picture's mapping (fill or ratio as the print
// format says) and its pen (the print pen width; black and the thinnest pen on a plotter). The
// screen's view and pen are not touched.
PrintJob begin_printing(plat::DeviceContext& dc, bool turret_report, const std::tm& now);
int page_count(const PrintJob& job);
// The report rows of the turret tools of the range, with the device's font, one line height apart
// from the report's top.
void print_turret_report(plat::DeviceContext& dc, const ToolRange& range, int line_height);
// The text of page (from 1): the header lines it carries, or the turret report's lines.
void print_page_text(plat::DeviceContext& dc, const PrintJob& job, int page);
// The rectangle the page's picture takes; false for a page without one.
bool page_picture(const PrintJob& job, int page, plat::IRect& picture);
// The picture of the page, drawn as the view draws it (without the sheet) with the job's own
// view and pen.
void print_page_picture(plat::DeviceContext& dc, const PrintJob& job, int page);

}  // namespace sim
