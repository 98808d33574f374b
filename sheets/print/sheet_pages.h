// The printed instruction sheet: the page frame in millimetres, the layout pass that counts the
// pages and notes where each one begins, the page header with the barcode, the four sections
// (header grid, process table, drawing boxes, tool table). A page is laid out from where the pass
// found it begins, so printing or previewing every page walks the processes once.
#pragma once

#include <climits>
#include <functional>
#include <vector>

#include "core/geometry/draw_context.h"
#include "sheets/drawing/drawing_model.h"
#include "sheets/print/drawing_box.h"
#include "sheets/print/sheet_barcode.h"
#include "sheets/settings/sheet_settings.h"
#include "sheets/sheet/sheet_state.h"

namespace sheets {

constexpr double kSheetTextHeight = 3.5;  // t, mm
constexpr double kProcessRow = 8.333;     // process table band, mm
constexpr double kToolRow = 4.5;          // tool table band, mm
constexpr double kDrawingBoxHeight = 69;
constexpr double kContinuationGap = 11;   // a continued section starts at top - 11
constexpr int kCountOnly = INT_MAX;       // "page" of a pass that lays out and draws nothing

// What a print job prints, and how a drawing is drawn fitted into a box (the program's entity
// drawing: x, y the box's bottom-left in mm, turned by a quarter turn when asked).
struct SheetPrintJob {
  const SheetState* sheet = nullptr;
  const SheetSettings* settings = nullptr;
  const ToolList* tools = nullptr;
  BarcodeDrawer* barcode = nullptr;  // none: the barcode field stays empty
  std::function<void(const PartDrawing&, double x, double y, double width, double height,
                     bool turned, core::DrawContext&)>
      draw_drawing = [](const PartDrawing& drawing, double x, double y, double width, double height, bool turned,
                        core::DrawContext& dc) { print_drawing_in_box(drawing, x, y, width, height, turned, dc); };
};

// The sections in page order, and where a page of them begins: its first section and, in a table,
// the first row on the page with that row's entry. Enough to lay the page out without the ones
// before it.
enum class SheetSection { Grid, Processes, Boxes, Tools };
struct SheetPageStart {
  SheetSection section = SheetSection::Grid;
  int row = 0;
  const ProcessNode* process = nullptr;
  const ToolEntry* tool = nullptr;
};

// The pages of a job as one layout pass finds them.
struct SheetPages {
  int count = 0;                        // every page, the 2D drawing's page included
  std::vector<SheetPageStart> starts;   // where each page of the sections begins, from page 1
};

// One layout pass.
struct SheetLayout {
  double top = 0, bottom = 0, left = 0, right = 0;  // the page frame, mm, Y up
  double line_height = 1.2 * kSheetTextHeight;
  double cursor = 0;      // where the next section begins
  int virtual_page = 1;   // the page the layout stands on
  int page = 1;           // the page being printed, or kCountOnly
  int last_page = 1;      // the last page of this pass: page, or later in a pass over several
  int page_count = 1;
  bool ended = false;     // a frame too small for one table row: nothing more is laid out
  // A pass over several pages: called when the layout moves on to page + 1 <= last_page; it turns
  // the device to a fresh page, which becomes the page being printed, with its header.
  std::function<void()> turn_page;
  SheetPageStart at;                               // where the layout stands, kept by the sections
  std::vector<SheetPageStart>* starts = nullptr;   // a counting pass notes each new page's start here
  bool drawing() const { return virtual_page == page; }
};

// The layout moves on to the next page, which begins at `at` (turning the device's page in a pass
// over several).
void next_virtual_page(SheetLayout& layout);

// The frame inside the device window of the print view, less the settings' margins; the bottom
// is raised by one line.
SheetLayout sheet_page_frame(const core::DrawContext& dc, const SheetSettings& settings);

// The pages of the job: the layout run once without drawing, plus the 2D drawing's page when asked
// for. Pages and their count therefore always agree.
SheetPages lay_out_sheet_pages(const SheetPrintJob& job, core::DrawContext& dc);
int count_sheet_pages(const SheetPrintJob& job, core::DrawContext& dc);
// Draws one page (from 1) of the pages laid out, from where that page begins. Returns 1.
int print_sheet_page(const SheetPrintJob& job, const SheetPages& pages, int page, core::DrawContext& dc);
// Draws all page_count pages in one layout pass; new_page ends the device's page and starts the
// next one on the same context. What page-by-page printing draws, page for page.
void print_sheet_pages(const SheetPrintJob& job, int page_count, core::DrawContext& dc,
                       const std::function<void()>& new_page);

// The sections, in page order; each moves the layout's cursor and virtual page and draws only
// what falls on the page being printed. 1 tells the page renderer to add no further section. A
// section given a page start goes on from there, at the top of the layout's page.
void print_page_header(const SheetPrintJob& job, SheetLayout& layout, core::DrawContext& dc);
int print_header_grid(const SheetPrintJob& job, SheetLayout& layout, core::DrawContext& dc);
int print_process_table(const SheetPrintJob& job, SheetLayout& layout, core::DrawContext& dc,
                        const SheetPageStart* from = nullptr);
int print_drawing_boxes(const SheetPrintJob& job, SheetLayout& layout, core::DrawContext& dc,
                        const SheetPageStart* from = nullptr);
int print_tool_table(const SheetPrintJob& job, SheetLayout& layout, core::DrawContext& dc,
                     const SheetPageStart* from = nullptr);

}  // namespace sheets
