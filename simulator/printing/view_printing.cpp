// Printing the graphic view: the job, page text and page picture.
#include "simulator/printing/view_printing.h"

#include <algorithm>
#include <cmath>

#include "core/machine/material.h"
#include "core/machine/settings.h"
#include "core/nc/path_model.h"
#include "core/tooling/tool_data.h"
#include "core/tooling/turret_dialog.h"
#include "core/tooling/turret_file.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "simulator/document/nc_document.h"
#include "simulator/drawing/bounds_dc.h"
#include "simulator/simulation/path_drawing.h"
#include "simulator/simulation/travel_checks.h"
#include "simulator/view/view_drawing.h"
#include "simulator/view/view_state.h"

namespace sim {
namespace {

// The face name given to every print font that print_font builds; the font's size is set there,
// not here.
constexpr const char* kPrintFace = "AR PL UMing TW";

// The box of what the path draws, measured on a fine, wide mapping of its own (1 µm a pixel over
// +-100 m); -1 when the path draws nothing.
int measured_path_box(core::WorldRect& box) {
  // With no main list, or one with no nodes, there is no box, and begin_printing then fits the
  // sheet window instead.
  const core::PathList* list = core::path_store().main.get();
  if (!list || !list->head) return -1;
  core::ViewTransform wide;
  // 200000 world units over 200,000,000 pixels gives 0.001 units a pixel, and the window covers
  // -100000 to +100000 on both axes.
  wide.scale_x = wide.scale_y = 0.001;
  wide.x0 = wide.y0 = -100000;
  wide.x1 = wide.y1 = 100000;
  wide.left = wide.top = 0;
  wide.right = wide.bottom = 200000000;
  wide.device_width = wide.device_height = 200000000;
  // The bounds surface only gathers the box of what is drawn on it; its clip spans the whole wide
  // device.
  BoundsDC bounds({0, 0, wide.right, wide.bottom}, {});
  core::DrawContext measure(bounds, wide, paint_view_state().screen.pen);
  for (const core::PathNode* n = list->head; n; n = n->next) {
    // Reposition nodes are left out, so clamp moves never widen the picture's box.
    if (n->kind == core::kNodeReposition) continue;
    draw_path_node(*n, kNodeDrawNormal, measure);
  }
  if (bounds.empty()) return -1;
  const plat::IRect b = bounds.box();
  // The box's bottom pixel row gives the smaller world y and its top row the larger, so the result
  // is ordered min x, min y, max x, max y.
  box = {core::device_to_world_x(b.left, wide), core::device_to_world_y(b.bottom, wide),
         core::device_to_world_x(b.right, wide), core::device_to_world_y(b.top, wide)};
  return 1;
}

}  // namespace

// One shared instance: PrintFlags in view_printer.cpp resets it to its defaults when a command
// ends.
PrintState& print_state() { return plat::state<PrintState>(); }

// Every field is read from the settings and the stores at call time, so the header shows the state
// at the moment printing starts.
PrintHeaderData current_print_header(const std::tm& now) {
  const core::EnvSettings& env = core::env_settings();
  PrintHeaderData d;
  // The document's own name: a ".nc" program is printed as ".nc".
  d.document_path = document_path();
  d.when = now;
  d.report = env.report_flag != 0;
  d.sheet_width = env.sheet_width;
  d.sheet_height = env.sheet_height;
  // Material names are stored in CP950, while header texts are UTF-8.
  d.material_name = plat::cp950_to_utf8(core::current_material().name);
  d.material_thickness = core::current_material().thickness;
  // Only the first clamp_count() positions of the settings are printed.
  const int clamps = clamp_count();
  for (int i = 0; i < clamps; ++i) d.clamps.push_back(env.clamp_positions[static_cast<std::size_t>(i)]);
  // Without a used tool list, the lines of an empty list take its place.
  if (const core::ToolList* used = core::used_tool_list()) d.tool_lines = core::tool_report_lines(*used, 0, used->count);
  else d.tool_lines = core::tool_report_lines(core::ToolList{}, 0, 0);
  return d;
}

plat::Font print_font(plat::DeviceContext& dc) {
  // 4 mm from line to line, as a font of that cell height gives.
  const int cell = std::max(1, static_cast<int>(std::lround(dc.caps().dpi_x * kPrintFontInches)));
  plat::Font font{kPrintFace, cell, 400, false, 0};
  dc.set_font(font);
  // The sample has one CJK and one Latin character, so the measured height covers both scripts.
  const int measured = dc.text_extent("名X").y;
  if (measured > cell) {
    // The height is scaled by cell/measured. With a cell of 94 and a measured height of 110 this
    // gives 94 × 94 / 110 = 80.3, so 80.
    font.height = std::max(1, static_cast<int>(std::lround(static_cast<double>(cell) * cell / measured)));
    dc.set_font(font);
  }
  // The returned font is also the one left selected on dc.
  return font;
}

PrintJob begin_printing(plat::DeviceContext& dc, bool turret_report, const std::tm& now) {
  PrintJob job;
  const plat::DeviceCaps caps = dc.caps();
  job.turret_report = turret_report;
  job.font = print_font(dc);
  // The line height is measured again with the final font, using the same sample; it is at least 1
  // so that line positions keep moving down.
  job.page = {caps.width_px, caps.height_px, caps.dpi_x, caps.dpi_y, std::max(1, dc.text_extent("名X").y)};
  // A turret report job keeps only the tool count: no header, pages, picture mapping or pen are
  // set up, and page_count takes its count from turret_tools.
  if (turret_report) {
    const core::ToolList* turret = core::turret_list();
    job.turret_tools = turret ? turret->count : 0;
    return job;
  }
  job.header = print_header_lines(current_print_header(now));
  job.pages = layout_view_pages(job.page, static_cast<int>(job.header.size()));

  const core::EnvSettings& env = core::env_settings();
  const core::DrawContext& screen = paint_view_state().screen;
  job.picture_pen = screen.pen;
  // The pen width is in millimetres, as the margin below converts it with /25.4 × dpi.
  job.picture_pen.pen_width = env.pen_width;
  job.picture_pen.printer_dpi = caps.dpi_x;
  // On a plotter the picture is drawn with colour 0 and width 0.
  if (caps.is_plotter) {
    job.picture_pen.pen_colour = 0;
    job.picture_pen.pen_width = 0;
  }
  plat::IRect picture;
  // The last page that has a picture gives the rectangle; with none, the rectangle stays
  // default-constructed.
  for (const ViewPageLayout& p : job.pages)
    if (p.has_picture) picture = p.picture;
  // Print scale mode 1 is ratio; any other value is fill.
  if (env.print_scale_mode == 1) {
    job.picture_view = ratio_picture_view(picture, caps.dpi_x, caps.dpi_y, env.scale_factor);
  } else {
    core::WorldRect box;
    const bool has_box = measured_path_box(box) == 1;
    // Fitted half a pen inside the rectangle, so outlines at the edges are not cut off.
    const int margin = static_cast<int>(job.picture_pen.pen_width / 25.4 * caps.dpi_x) / 2 + 1;
    plat::IRect fit{picture.left + margin, picture.top + margin, picture.right - margin, picture.bottom - margin};
    // If the margins swallow the rectangle, the full rectangle is used instead.
    if (fit.empty()) fit = picture;
    job.picture_view = fill_picture_view(fit, has_box ? &box : nullptr, core::sheet_window_rect(screen.view));
  }
  return job;
}

// The turret list is read at drawing time, not from the job; with none, an empty list gives the
// lines.
void print_turret_report(plat::DeviceContext& dc, const ToolRange& range, int line_height) {
  const core::ToolList* turret = core::turret_list();
  const core::ToolList empty;
  const std::vector<std::string> lines =
      core::turret_report_lines(turret ? *turret : empty, core::turret_name(), range.first, range.last);
  // Line i is written at y = 20 + i × line_height.
  for (std::size_t i = 0; i < lines.size(); ++i)
    dc.text_out(kTextLeft, kTurretReportTop + static_cast<int>(i) * line_height, lines[i]);
}

int page_count(const PrintJob& job) {
  if (job.turret_report) return turret_report_page_count(job.turret_tools);
  return static_cast<int>(job.pages.size());
}

void print_page_text(plat::DeviceContext& dc, const PrintJob& job, int page) {
  // A page outside 1..page_count draws nothing.
  if (page < 1 || page > page_count(job)) return;
  dc.set_font(job.font);
  dc.set_text_color(0);
  dc.set_text_align(plat::kAlignLeft | plat::kAlignTop);
  const int h = std::max(job.page.line_height, 1);
  if (job.turret_report) {
    print_turret_report(dc, turret_report_page_range(page, job.turret_tools), h);
    return;
  }
  // Page n is pages[n-1], and each line's y is taken from its index within that page, so continued
  // pages start again at the top.
  const ViewPageLayout& p = job.pages[static_cast<std::size_t>(page - 1)];
  for (int i = p.first_line; i < p.last_line; ++i)
    dc.text_out(kTextLeft, header_line_y(job.page, i - p.first_line), job.header[static_cast<std::size_t>(i)]);
}

bool page_picture(const PrintJob& job, int page, plat::IRect& picture) {
  // Turret report pages never carry a picture.
  if (job.turret_report || page < 1 || page > page_count(job)) return false;
  const ViewPageLayout& p = job.pages[static_cast<std::size_t>(page - 1)];
  if (!p.has_picture) return false;
  picture = p.picture;
  return true;
}

void print_page_picture(plat::DeviceContext& dc, const PrintJob& job, int page) {
  plat::IRect picture;
  if (!page_picture(job, page, picture)) return;
  // The picture's own context uses the job's mapping and pen, so the screen's DrawContext is never
  // passed to render_view.
  core::DrawContext paper(dc, job.picture_view, job.picture_pen);
  plat::DcToolSaver tools(dc);
  render_view(paper, true);
}

}  // namespace sim
