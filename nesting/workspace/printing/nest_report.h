// The printed nest report on any device context: the listing (a summary row per sheet, then a
// detail section per sheet with its parts and picture) and full pages (one sheet a page). The page
// is laid out in millimetres; every page is laid out from the report's start and only the asked
// pages are drawn, so the page count comes from the same layout with no page drawn.
#pragma once
#include <ctime>
#include <functional>
#include <string>

#include "core/geometry/affine.h"
#include "core/geometry/view_transform.h"
#include "nesting/engine/graphics/nest_primitives.h"
#include "nesting/engine/model/sheets.h"
#include "platform/device_context.h"
#include "platform/print_driver.h"

namespace nest {

// What the report prints besides the job: the time of printing and the nest file's path (UTF-8).
struct ReportHeader {
  std::tm when{};
  std::string nest_path;
};

// Empties the sheet's item list.
void free_print_items(SheetRecord& sheet);
// Every sheet's item list: one entry a part with its nests on that sheet counted. Item numbers run
// on across the sheets; a part already listed on an earlier sheet keeps its first number.
void print_sheet_part_counts(SheetList& sheets);

// "%sx%sx%s" of the thickness and the two sizes, each "%.3f" with trailing zeros and point cut.
std::string print_material_text(double thickness, double size_x, double size_y);
// The clamp column: each clamp's centre X ("%.0f") joined by ",", in clamp order; "無" for none.
std::string print_clamp_text(const SheetRecord& sheet);

struct ReportPages {
  int listing = 0;  // summary and detail pages
  int full = 0;     // one a sheet
  int total() const { return listing + full; }
  friend bool operator==(const ReportPages&, const ReportPages&) = default;
};

// The pages of the report as the print settings ask for it: the listing laid out on the context's
// page with nothing drawn (0 without sheets), and a full page a sheet. The item lists must be
// counted first.
ReportPages count_report_pages(NestDrawContext& c);

// Prints page (from 1) of the report on the context, whose view is the page's (core::printer_page_view).
// The drawing layer's pen width is the print pen width while the page is drawn and is put back
// after it. Returns 1.
int print_nest_report(int page, const ReportPages& pages, const ReportHeader& header, NestDrawContext& c);
// Pages first..last drawn in one layout pass, one after the other on the same context; new_page
// runs before each page after the first. Returns the number of pages drawn.
int print_nest_report_pages(int first, int last, const ReportPages& pages, const ReportHeader& header,
                            NestDrawContext& c, const std::function<void()>& new_page = {});

// The report as a job of the print driver: each layout counts the item lists and the pages on the
// page's device, each page is drawn inside the page's clip. header gives the time and nest path
// when the job is laid out.
plat::PrintJobPages nest_report_job(std::function<ReportHeader()> header);

// The picture of a sheet in a box (x, y its lower-left corner, millimetres on the page): the sheet
// and clamp rectangles in the border colour, every nest, each labelled with its item number (text
// height t). Turned, the sheet's X runs up the page. The scale is the smaller of box width / SX and
// box height / SY, at most 1; fitted to width or at 1:1 the picture is centred in the box, else it
// lies at the box's lower-left corner.
void print_nest_picture(const SheetRecord& sheet, double x, double y, double box_width, double box_height,
                        bool turned, bool fit_width, double text_height, NestDrawContext& c);
// The matrix that takes the sheet's points into that box, and its scale.
core::Affine2D nest_picture_matrix(const SheetRecord& sheet, double x, double y, double box_width,
                                   double box_height, bool turned, bool fit_width, double* scale = nullptr);

}  // namespace nest
