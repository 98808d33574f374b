// The printed instruction sheet's pages: frame, header, grid, process table, drawing boxes and
// tool table, laid out in millimetres; a page is laid out from where the counting pass found it
// begins.
#include "sheets/print/sheet_pages.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/geometry/primitives.h"
#include "platform/text_codec.h"
#include "sheets/print/sheet_cells.h"
#include "sheets/support/sheet_messages.h"

namespace sheets {
namespace {

// Millimetres: the gap above each section, the header grid's height (six bands of kGridBand), and
// the pen of the inner lines, half the frame pen.
constexpr double kSectionGap = 3;
constexpr double kGridHeight = 42;
constexpr double kGridBand = 7;
constexpr double kInnerPen = 0.25;

// A label of the string table, cut to the 38 bytes the labels may take.
std::string label(int id) { return field_text(plat::utf8_to_cp950(sheet_text(id)), 39); }

// Selects a sheet font of the height in mm and keeps the one that was selected before.
class FontScope {
 public:
  // set_font returns the font selected before, kept in old_ for the destructor; this needs font_
  // built first, which the members' declaration order gives.
  FontScope(core::DrawContext& dc, double height_mm)
      : dc_(dc), font_(sheet_font(height_mm, dc)), old_(dc.device().set_font(font_)) {}
  ~FontScope() { dc_.device().set_font(old_); }
  // By reference so draw_text_in_box can swap a smaller size in and back; the destructor still
  // restores the font from before the scope.
  plat::Font& font() { return font_; }

 private:
  core::DrawContext& dc_;
  plat::Font font_;
  plat::Font old_;
};

// Only the context's pen width changes; with_page_state sets pen_by_view, so these millimetres go
// through the page mapping.
void set_pen_width(core::DrawContext& dc, double mm) { dc.pen.pen_width = mm; }
void line(core::DrawContext& dc, double x1, double y1, double x2, double y2) {
  core::draw_clipped_line(x1, y1, x2, y2, dc);
}
void text(core::DrawContext& dc, std::string_view cp950, double x, double y) {
  core::print_text_at(plat::cp950_to_utf8(cp950), x, y, dc);
}
// Top alignment is always added, so every y handed to text is the top of the text.
void align(core::DrawContext& dc, int horizontal) {
  dc.device().set_text_align(horizontal | plat::kAlignTop);
}
std::string number_text(long long n) { return std::to_string(n); }
// One decimal, e.g. 90 gives "90.0"; snprintf cuts whatever would pass the buffer.
std::string one_decimal(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f", v);
  return buffer;
}
// A fixed-size field may fill its whole array without a closing zero; the length stops at the
// first zero byte or at size, whichever comes first.
std::string field(const char* bytes, std::size_t size) {
  std::size_t n = 0;
  while (n < size && bytes[n]) ++n;
  return std::string(bytes, n);
}
bool has_entities(const PartDrawing& drawing) { return drawing.first != nullptr; }

// A table split into pieces by page. Every piece has a label band and at least one row.
template <class Node>
struct Piece {
  // y0 is the top of the piece's label band; its rows follow below it, each one row height high.
  double y0 = 0;
  int first_row = 0;            // index of its first row in the list
  const Node* first = nullptr;  // that row's entry
  int rows = 0;
};

// Declared here because lay_out_table's callers pass them before they are defined further down.
void draw_process_piece(const SheetLayout& layout, const Piece<ProcessNode>& piece, core::DrawContext& dc);
void draw_tool_piece(const SheetLayout& layout, const Piece<ToolEntry>& piece, core::DrawContext& dc);

// The overload matching the table kind records the entry the next page resumes with.
void note_entry(SheetPageStart& at, const ProcessNode* node) { at.process = node; }
void note_entry(SheetPageStart& at, const ToolEntry* node) { at.tool = node; }

// The table's rows from row `done` (entry `node`) on.
template <class Node>
struct TableRows {
  SheetSection section;
  // n is the table's row count, done the rows already laid out, node the entry of row done.
  int n = 0;
  int done = 0;
  const Node* node = nullptr;
};

// Lays the table's rows of height h out from y0, piece by piece, and draws each piece that lies
// on the page being printed. Stops when the rest would lie beyond the pass's last page (false),
// or when a page cannot hold one row below the label band (layout.ended); true when the whole
// table is laid out. last holds the last piece laid out, drawn tells whether it was drawn. The
// entries are walked once, piece by piece, so that a new page's start names its first entry.
template <class Node, class Draw>
bool lay_out_table(SheetLayout& layout, double y0, TableRows<Node> t, double h, Piece<Node>& last, bool& drawn,
                   Draw draw) {
  const int n = t.n;
  int done = t.done;
  const Node* node = t.node;
  bool first = done == 0;
  drawn = false;
  // layout.at must be filled before next_virtual_page, which pushes it as the new page's start in
  // the counting pass.
  const auto move_on = [&] {
    layout.at = {t.section, done, nullptr, nullptr};
    note_entry(layout.at, node);
    next_virtual_page(layout);
  };
  while (done < n) {
    // Rows that fit between y0 and the bottom, less one for the label band: 100 mm at h = 7 gives
    // trunc(14.28) - 1 = 13 rows.
    const int capacity = static_cast<int>(std::trunc((y0 - layout.bottom) / h)) - 1;
    if (capacity < 1) {
      const int fresh = static_cast<int>(std::trunc((layout.top - kContinuationGap - layout.bottom) / h)) - 1;
      // Only the table's first piece may move on to a fresh page; a later piece already sits on a
      // continuation page, which starts as high as any fresh one.
      if (!first || fresh < 1) {
        layout.ended = true;  // not even a fresh page holds a row
        return false;
      }
      // At the pass's last page nothing moves on, so the pass never turns to a page it was not
      // asked for.
      if (layout.virtual_page >= layout.last_page) return false;
      move_on();  // no room left on this page: the table starts on the next
      y0 = layout.top - kContinuationGap;
      first = false;
      continue;
    }
    const int left = n - done;
    // The piece takes every row left or as many as fit: 20 left with room for 13 gives 13, leaving
    // 7 for the next page.
    last = {y0, done, node, left <= capacity ? left : capacity};
    // Only pieces on the page being printed are drawn; the others are only measured, so both
    // passes lay out alike.
    drawn = layout.drawing();
    if (drawn) draw(last);
    done += last.rows;
    // Stepping the list by the piece's rows keeps node on row done, so the next page's start names
    // its first entry; the null check stops at the list's end.
    for (int k = 0; k < last.rows && node; ++k) node = node->next;
    if (done < n) {
      if (layout.virtual_page >= layout.last_page) return false;  // the rest lies beyond this pass
      move_on();
      y0 = layout.top - kContinuationGap;
      first = false;
    }
  }
  return true;
}

}  // namespace

// Called when a section goes on to a new page. In the counting pass starts collects layout.at, so
// after the initial push starts[k - 1] is page k's start; when all pages print at once, turn_page
// starts each new physical page within the printed range.
void next_virtual_page(SheetLayout& layout) {
  ++layout.virtual_page;
  if (layout.starts) layout.starts->push_back(layout.at);
  if (layout.turn_page && layout.virtual_page > layout.page && layout.virtual_page <= layout.last_page)
    layout.turn_page();
}

// The frame in world millimetres, Y up, from the view's device edges less the margins; the bottom
// also keeps one line height, 1.2 times the text height, free.
SheetLayout sheet_page_frame(const core::DrawContext& dc, const SheetSettings& settings) {
  SheetLayout layout;
  const core::ViewTransform& v = dc.view;
  layout.line_height = 1.2 * kSheetTextHeight;
  layout.top = core::device_to_world_y(v.top, v) - settings.margin_top;
  layout.bottom = core::device_to_world_y(v.bottom, v) + settings.margin_bottom + layout.line_height;
  layout.left = core::device_to_world_x(v.left, v) + settings.margin_left;
  layout.right = core::device_to_world_x(v.right, v) - settings.margin_right;
  return layout;
}

void print_page_header(const SheetPrintJob& job, SheetLayout& layout, core::DrawContext& dc) {
  // The cursor is set even when only counting, so the sections start at the same height in both
  // passes.
  layout.cursor = layout.top - 8;
  if (layout.page == kCountOnly) return;
  FontScope title_font(dc, 6);
  std::string title = label(32040);
  // A page number is added only when there is more than one page, e.g. "3/5" after the title
  // label.
  if (layout.page_count != 1) {
    title += std::to_string(layout.page) + "/" + std::to_string(layout.page_count);
  }
  const plat::IPoint extent = dc.device().text_extent(plat::cp950_to_utf8(title));
  const double w = core::device_to_world_length(extent.x, dc.view);
  const double h = core::device_to_world_length(extent.y, dc.view);
  set_pen_width(dc, kSheetFramePen);
  // The shaded title box is the title's measured extent plus 1 mm on each side; the text sits 1 mm
  // in.
  draw_print_box(true, layout.left, layout.top, layout.left + w + 2, layout.top - h - 2, dc);
  align(dc, plat::kAlignLeft);
  text(dc, title, layout.left + 1, layout.top - 1);
  if (layout.virtual_page != 1 || !layout.drawing()) return;  // company and barcode: first page only
  {
    FontScope company_font(dc, 5);
    // The company gets the width between the title box and the barcode: from left + w + 4 to right
    // - 47, 2 mm short of the barcode field. A negative band keeps it on one line, shrunk if
    // needed.
    draw_text_in_box(job.settings->company, layout.left + w + 4, layout.top - 1, dc,
                     company_font.font(), 5, layout.right - (layout.left + w + 2) - 49, -8);
  }
  // The bars fill a 45 by 8 mm field at the top right; a failed check or create leaves it empty.
  // The caller allocates the drawer for page 1.
  if (job.barcode && setup_sheet_barcode(*job.barcode, job.sheet->sheet_name) == 0) {
    const core::ViewTransform& v = dc.view;
    job.barcode->draw(&dc.device(), {core::world_to_device_x(layout.right - 45, v),
                                     core::world_to_device_y(layout.top - 1, v),
                                     core::world_to_device_x(layout.right, v),
                                     core::world_to_device_y(layout.top - 9, v)});
  }
}

int print_header_grid(const SheetPrintJob& job, SheetLayout& layout, core::DrawContext& dc) {
  // The cursor moves past the grid before the drawing check, so counting and printing lay out
  // alike.
  const double y0 = layout.cursor - kSectionGap;
  layout.cursor = y0 - kGridHeight;
  if (!layout.drawing()) return 0;
  const double l = layout.left, r = layout.right;
  drawing_state().current_line_type = 0;
  set_pen_width(dc, kInnerPen);
  // Three shaded 18 mm label columns at 0, 36 and 72 mm; the values go in the 17 mm cells after
  // them.
  for (const double x : {l, l + 36, l + 72}) draw_print_box(true, x, y0, x + 18, y0 - kGridHeight, dc);
  set_pen_width(dc, kSheetFramePen);
  line(dc, l, y0, r, y0);
  line(dc, l, y0 - kGridHeight, r, y0 - kGridHeight);
  for (const double x : {l, r, l + 108}) line(dc, x, y0, x, y0 - kGridHeight);
  set_pen_width(dc, kInnerPen);
  // Band lines cross only the 108 mm grid; the part to its right is left for the 2D drawing.
  for (int k = 1; k <= 5; ++k) line(dc, l, y0 - kGridBand * k, l + 108, y0 - kGridBand * k);

  align(dc, plat::kAlignLeft);
  {
    FontScope label_font(dc, 4);
    for (int k = 0; k < 6; ++k) {
      const double y = y0 - 1 - kGridBand * k;
      // Labels come in three runs of six ids, one run per column, each 1 mm below its band's top.
      text(dc, label(32041 + k), l + 1, y);
      text(dc, label(32047 + k), l + 37, y);
      text(dc, label(32053 + k), l + 73, y);
    }
  }
  const SheetState& s = *job.sheet;
  const SheetHeader& hd = s.header;
  FontScope value_font(dc, kSheetTextHeight);
  auto cell = [&](const std::string& value, double x, int k, double band) {
    draw_text_in_box(value, x, y0 - 1 - kGridBand * k, dc, value_font.font(), kSheetTextHeight, 17, band);
  };
  const std::string* column1[] = {&hd.customer, &hd.customer_part, &hd.drawing_number,
                                  &hd.product, &hd.open_date, &hd.finish_date};
  // Column 1's six values keep to one line (band 0); only the sheet name and the NC folder in row
  // 0 may split over two lines.
  for (int k = 0; k < 6; ++k) cell(*column1[k], l + 18.5, k, 0);
  cell(s.sheet_name, l + 54.5, 0, kGridBand);
  // Quantities are written as they are, not fitted to the cell.
  text(dc, number_text(hd.order_quantity), l + 54.5, y0 - 1 - kGridBand);
  text(dc, number_text(hd.production_quantity), l + 54.5, y0 - 1 - kGridBand * 2);
  cell(hd.material, l + 54.5, 3, 0);
  cell(hd.blank_size, l + 54.5, 4, 0);
  cell(hd.thickness, l + 54.5, 5, 0);
  cell(s.folder_nc, l + 90.5, 0, kGridBand);
  const std::string* column3[] = {&hd.expanded_size, &hd.clamp_position, &hd.reference_offset,
                                  &hd.dossier, &hd.prepared_by};
  for (int k = 0; k < 5; ++k) cell(*column3[k], l + 90.5, k + 1, 0);

  if (has_entities(s.drawing_2d) && job.draw_drawing) {
    // The 2D drawing goes right of the grid: from 108 mm in to 3 mm short of the right edge, 40 mm
    // high from the grid's bottom.
    job.draw_drawing(s.drawing_2d, l + 108, y0 - kGridHeight, r - l - 111, 40, false, dc);
  }
  return 0;
}

int print_process_table(const SheetPrintJob& job, SheetLayout& layout, core::DrawContext& dc,
                        const SheetPageStart* from) {
  const SheetState& s = *job.sheet;
  const double h = kProcessRow;
  Piece<ProcessNode> piece;
  bool drawn = false;
  TableRows<ProcessNode> rows{SheetSection::Processes, s.processes.count, 0, s.processes.head};
  double y0 = layout.cursor - kSectionGap;
  // On a resumed page the table starts from the recorded row and entry, below the continuation gap
  // rather than under the previous section.
  if (from) {
    rows.done = from->row;
    rows.node = from->process;
    y0 = layout.top - kContinuationGap;
  }
  const bool whole = lay_out_table(layout, y0, rows, h, piece, drawn,
                                   [&](const Piece<ProcessNode>& p) { draw_process_piece(layout, p, dc); });
  // 1 tells lay_out_sections the page is full: the table ran past this pass, or no page holds a
  // row.
  if (layout.ended || !whole) return 1;
  // Below the last piece: its label band, its rows and 1 mm, e.g. y0 - 1 - 4h for three rows.
  layout.cursor = piece.y0 - 1 - h * (piece.rows + 1);
  // An undrawn piece never reports a full page, so the pass goes on; a drawn one does when less
  // than one row height is left.
  if (!drawn) return 0;
  return layout.cursor - h < layout.bottom ? 1 : 0;
}

namespace {

void draw_process_piece(const SheetLayout& layout, const Piece<ProcessNode>& piece, core::DrawContext& dc) {
  const double h = kProcessRow;
  const double l = layout.left, r = layout.right, y0 = piece.y0;
  const double y_end = y0 - h * (piece.rows + 1);
  drawing_state().current_line_type = 0;
  set_pen_width(dc, kInnerPen);
  // The shaded label band's outline draws the line under it, so the row lines start at k = 2.
  draw_print_box(true, l, y0, r, y0 - h, dc);
  set_pen_width(dc, kSheetFramePen);
  line(dc, l, y0, r, y0);
  line(dc, l, y_end, r, y_end);
  line(dc, l, y0, l, y_end);
  line(dc, r, y0, r, y_end);
  set_pen_width(dc, kInnerPen);
  for (int k = 2; k <= piece.rows; ++k) line(dc, l, y0 - h * k, r, y0 - h * k);
  // Seven inner lines make eight columns; the label centres below are their midpoints.
  for (const double x : {l + 36, l + 54, l + 72, l + 90, r - 45, r - 30, r - 15}) line(dc, x, y0, x, y_end);

  {
    FontScope label_font(dc, 4);
    align(dc, plat::kAlignCenter);
    const double centres[] = {l + 18, l + 45, l + 63, l + 81, (l + 90 + r - 45) / 2, r - 37.5, r - 22.5, r - 7.5};
    for (int i = 0; i < 8; ++i) text(dc, label(32010 + i), centres[i], y0 - 1.6);
  }
  FontScope row_font(dc, kSheetTextHeight);
  align(dc, plat::kAlignLeft);
  const ProcessNode* node = piece.first;
  for (int k = 1; k <= piece.rows && node; ++k, node = node->next) {
    const double y = y0 - 1 - h * k;
    // Numbering goes on across pages from first_row: the first row of a piece whose first_row is
    // 12 reads "13." before its name.
    const std::string numbered = std::to_string(piece.first_row + k) + "." + node->name;
    draw_text_in_box(numbered, l + 1, y, dc, row_font.font(), kSheetTextHeight, 35, 0);
    text(dc, number_text(node->quantity), l + 37, y);
    text(dc, node->processing_time, l + 55, y);
    text(dc, node->finish_date, l + 73, y);
    // The description runs from l + 91 to 46 mm short of the right edge and may take a second line
    // within the row height.
    draw_text_in_box(node->description, l + 91, y, dc, row_font.font(), kSheetTextHeight, r - l - 137, h);
    draw_text_in_box(node->subcontractor, r - 44, y, dc, row_font.font(), kSheetTextHeight, 14, 0);
    draw_text_in_box(node->operator_name, r - 14, y, dc, row_font.font(), kSheetTextHeight, 14, 0);
  }
}

}  // namespace

int print_drawing_boxes(const SheetPrintJob& job, SheetLayout& layout, core::DrawContext& dc,
                        const SheetPageStart* from) {
  // The boxes take a fixed height; on a resumed page they sit below the continuation gap.
  double top = from ? layout.top - kContinuationGap : layout.cursor - kSectionGap;
  double bottom = top - kDrawingBoxHeight;
  // Not resuming and too little room: the boxes move on to a new page whose start records only the
  // section, unless this is the pass's last page.
  if (!from && bottom < layout.bottom) {
    if (layout.virtual_page >= layout.last_page) return 1;
    layout.at = {SheetSection::Boxes};
    next_virtual_page(layout);
    top = layout.top - kContinuationGap;
    bottom = top - kDrawingBoxHeight;
  }
  layout.cursor = bottom;
  if (!layout.drawing()) return 0;
  const double l = layout.left, r = layout.right, m = (l + r) / 2;
  drawing_state().current_line_type = 0;
  set_pen_width(dc, kSheetFramePen);
  line(dc, l, top, r, top);
  line(dc, l, bottom, r, bottom);
  for (const double x : {l, m, r}) line(dc, x, top, x, bottom);
  set_pen_width(dc, kInnerPen);
  const SheetState& s = *job.sheet;
  if (job.draw_drawing) {
    // Two equal boxes: the NC picture left of the middle line, the shown 3D drawing right of it,
    // each 1 mm inside its frame.
    if (has_entities(s.nc_picture)) job.draw_drawing(s.nc_picture, l + 1, bottom + 1, m - l - 2, 67, false, dc);
    const PartDrawing& d3 = shown_drawing_3d(s);
    if (has_entities(d3)) job.draw_drawing(d3, m + 1, bottom + 1, m - l - 2, 67, false, dc);
  }
  return 0;
}

int print_tool_table(const SheetPrintJob& job, SheetLayout& layout, core::DrawContext& dc,
                     const SheetPageStart* from) {
  const double h = kToolRow;
  // No tool list counts as zero rows.
  TableRows<ToolEntry> rows{SheetSection::Tools, job.tools ? job.tools->count : 0, 0,
                            job.tools ? job.tools->head : nullptr};
  double y0 = layout.cursor - kSectionGap;
  if (from) {
    rows.done = from->row;
    rows.node = from->tool;
    y0 = layout.top - kContinuationGap;
  } else if (y0 - 2 * h < layout.bottom) {
    if (layout.virtual_page >= layout.last_page) return 1;
    layout.at = {SheetSection::Tools, 0, nullptr, rows.node};
    next_virtual_page(layout);
    y0 = layout.top - kContinuationGap;
  }
  Piece<ToolEntry> piece;
  bool drawn = false;
  lay_out_table(layout, y0, rows, h, piece, drawn,
                [&](const Piece<ToolEntry>& p) { draw_tool_piece(layout, p, dc); });
  // Always 1: the tool table is the last section, so a full page ends the pass there.
  return 1;
}

namespace {

void draw_tool_piece(const SheetLayout& layout, const Piece<ToolEntry>& piece, core::DrawContext& dc) {
  const double h = kToolRow;
  const double l = layout.left, r = layout.right;
  const double y_end = piece.y0 - h * (piece.rows + 1);
  drawing_state().current_line_type = 0;
  set_pen_width(dc, kSheetFramePen);
  line(dc, l, piece.y0, r, piece.y0);
  line(dc, l, y_end, r, y_end);
  line(dc, l, piece.y0, l, y_end);
  line(dc, r, piece.y0, r, y_end);
  set_pen_width(dc, kInnerPen);
  // No shaded band here, so every row line is drawn, from k = 1.
  for (int k = 1; k <= piece.rows; ++k) line(dc, l, piece.y0 - h * k, r, piece.y0 - h * k);
  for (const double dx : {5, 18, 36, 54, 71, 89, 106, 126, 141, 156}) line(dc, l + dx, piece.y0, l + dx, y_end);

  FontScope font(dc, kSheetTextHeight);
  align(dc, plat::kAlignLeft);
  const double xs[] = {1, 6, 19, 37, 55, 72, 90, 107, 127, 142, 157};
  // Eleven labels, each 1 mm into its column, their tops on the piece's top line.
  for (int i = 0; i < 11; ++i) text(dc, label(32021 + i), l + xs[i], piece.y0);
  const ToolEntry* tool = piece.first;
  for (int k = 1; k <= piece.rows && tool; ++k, tool = tool->next) {
    const double y = piece.y0 - h * k;
    auto sized = [&](double v, double x) {
      // Sizes of 0.01 mm or less leave the cell blank; the mounting angle is always written.
      if (v > 0.01) text(dc, one_decimal(v), l + x, y);
    };
    text(dc, field(tool->ty.data(), tool->ty.size()), l + 1, y);
    text(dc, field(tool->t_number.data(), tool->t_number.size()), l + 6, y);
    text(dc, field(tool->die_shape.data(), tool->die_shape.size()), l + 19, y);
    sized(tool->x_size, 37);
    sized(tool->y_size, 55);
    sized(tool->r_size, 72);
    text(dc, one_decimal(tool->mounting_angle), l + 90, y);
    sized(tool->die_clearance, 107);
    text(dc, field(tool->air_blow.data(), tool->air_blow.size()), l + 127, y);
    text(dc, field(tool->m_code.data(), tool->m_code.size()), l + 157, y);
  }
}

// One pass over the sections for the layout's pages, from the start of its virtual page; the last
// virtual page it reached. A section's "page full" ends the pass on its last page; before it, the
// next section moves on to a new page.
int lay_out_sections(const SheetPrintJob& job, SheetLayout& layout, core::DrawContext& dc,
                     const SheetPageStart& start) {
  const SheetState& s = *job.sheet;
  // stop: the table gave up for good, or the pass has reached its last page.
  const auto stop = [&] { return layout.ended || layout.virtual_page >= layout.last_page; };
  const SheetSection from = start.section;
  // Only the section the page resumes in gets the start; the others begin afresh.
  const auto resumed = [&](SheetSection section) { return from == section ? &start : nullptr; };
  print_page_header(job, layout, dc);
  // The grid is drawn only on a page that begins with it.
  if (from == SheetSection::Grid) print_header_grid(job, layout, dc);
  // A section returning 1 at the pass's end stops it here; returning 1 before that lets the next
  // section move on to a new page itself.
  if (from <= SheetSection::Processes && s.processes.count > 0 &&
      print_process_table(job, layout, dc, resumed(SheetSection::Processes)) && stop())
    return layout.virtual_page;
  if (from <= SheetSection::Boxes && (has_entities(s.nc_picture) || has_entities(shown_drawing_3d(s))) &&
      print_drawing_boxes(job, layout, dc, resumed(SheetSection::Boxes)) && stop())
    return layout.virtual_page;
  // The tool table comes last, so its result is not needed.
  if (job.tools && job.tools->count > 0) print_tool_table(job, layout, dc, resumed(SheetSection::Tools));
  return layout.virtual_page;
}

bool prints_2d_page(const SheetPrintJob& job) {
  // The setting must be exactly 1 and the 2D drawing must have entities; then one more page
  // follows the sections.
  return job.settings->print_2d == 1 && has_entities(job.sheet->drawing_2d);
}

}  // namespace

SheetPages lay_out_sheet_pages(const SheetPrintJob& job, core::DrawContext& dc) {
  SheetPages pages;
  SheetLayout layout = sheet_page_frame(dc, *job.settings);
  // kCountOnly as the page keeps the header from drawing anything.
  layout.page = layout.last_page = kCountOnly;
  // starts[0] is the first page's start; each later page's start is pushed by next_virtual_page.
  pages.starts.push_back(layout.at);
  layout.starts = &pages.starts;
  const int last = lay_out_sections(job, layout, dc, layout.at);
  // The sections' last virtual page, plus one when the 2D page prints.
  pages.count = last + (prints_2d_page(job) ? 1 : 0);
  return pages;
}

// A full counting pass whose recorded starts are dropped.
int count_sheet_pages(const SheetPrintJob& job, core::DrawContext& dc) { return lay_out_sheet_pages(job, dc).count; }

namespace {

// The 2D drawing over the whole frame below the title, turned when it is wider than tall.
void print_2d_page(const SheetPrintJob& job, SheetLayout& layout, core::DrawContext& dc) {
  print_page_header(job, layout, dc);
  set_pen_width(dc, kInnerPen);
  const PartDrawing& d = job.sheet->drawing_2d;
  if (job.draw_drawing) {
    // A drawing wider than tall is turned, e.g. extents 300 by 200 mm; it takes the full frame
    // width, from below the continuation gap down to the frame's bottom.
    job.draw_drawing(d, layout.left, layout.bottom, layout.right - layout.left,
                     layout.top - kContinuationGap - layout.bottom, (d.max_y - d.min_y) < (d.max_x - d.min_x), dc);
  }
}

// The page state of a printed page (solid black pen, black text, the page font), put back after.
// Pen widths in millimetres go to the device through the page's mapping, the device's own
// resolution, on the printer, in a PDF file and in the preview alike.
template <class Body>
void with_page_state(core::DrawContext& dc, Body body) {
  const plat::Pen old_pen = dc.device().pen();
  const bool old_by_view = dc.pen.pen_by_view;
  // Every page is drawn with a solid black pen and black text.
  dc.pen.pen_style = plat::PenStyle::Solid;
  dc.pen.pen_colour = 0x000000;
  dc.pen.pen_by_view = true;
  const plat::Color old_text = dc.device().set_text_color(0x000000);
  {
    // The font scope ends inside, so the font comes back before the colour and pen.
    FontScope page_font(dc, kSheetTextHeight);
    body();
  }
  dc.device().set_text_color(old_text);
  // The pen width goes to 0; pen_by_view and the device pen go back to what they were.
  dc.pen.pen_width = 0;
  dc.pen.pen_by_view = old_by_view;
  dc.device().select_pen(old_pen);
}

}  // namespace

int print_sheet_page(const SheetPrintJob& job, const SheetPages& pages, int page, core::DrawContext& dc) {
  SheetLayout layout = sheet_page_frame(dc, *job.settings);
  // Page, last page and virtual page are equal, so only this page draws and the pass stops at its
  // end; no turn_page is set, so nothing starts a new page.
  layout.page = layout.last_page = layout.virtual_page = page;
  layout.page_count = pages.count;
  // Only page 1 carries the barcode, so only it allocates and releases the drawer.
  if (page == 1 && job.barcode) job.barcode->allocate();
  with_page_state(dc, [&] {
    const auto index = static_cast<std::size_t>(page - 1);
    // The last page is the 2D page when it prints; any other page resumes from its counted start,
    // and a page number outside the counted starts draws nothing.
    if (page == pages.count && prints_2d_page(job)) print_2d_page(job, layout, dc);
    else if (page >= 1 && index < pages.starts.size()) lay_out_sections(job, layout, dc, pages.starts[index]);
  });
  if (page == 1 && job.barcode) job.barcode->release();
  return 1;
}

void print_sheet_pages(const SheetPrintJob& job, int page_count, core::DrawContext& dc,
                       const std::function<void()>& new_page) {
  // With no pages nothing is printed, not even the page state.
  if (page_count < 1) return;
  const bool page_2d = prints_2d_page(job);
  SheetLayout layout = sheet_page_frame(dc, *job.settings);
  layout.page = 1;
  // The sections end one page before the 2D page.
  layout.last_page = page_count - (page_2d ? 1 : 0);
  layout.page_count = page_count;
  bool barcode = job.barcode != nullptr;
  if (barcode) job.barcode->allocate();
  // The flag clears on the first call, so the first page turn and the pass's end never both
  // release the drawer.
  auto release_barcode = [&] {
    if (barcode) job.barcode->release();
    barcode = false;
  };
  with_page_state(dc, [&] {
    // Each new virtual page within range starts a physical page: the barcode, on page 1 only, is
    // released first, then page follows the virtual page so drawing goes on there, and the header
    // is printed.
    layout.turn_page = [&] {
      release_barcode();
      if (new_page) new_page();
      layout.page = layout.virtual_page;
      const double cursor = layout.cursor;  // the section goes on below the new page's title
      print_page_header(job, layout, dc);
      layout.cursor = cursor;
    };
    // The pass starts at the very beginning; with last_page 0 only the 2D page prints.
    if (layout.last_page >= 1) lay_out_sections(job, layout, dc, SheetPageStart{});
    release_barcode();
    if (page_2d) {
      // A new page is started only when section pages came before; the 2D page gets a fresh frame
      // numbered as the last page.
      if (layout.last_page >= 1 && new_page) new_page();
      SheetLayout last = sheet_page_frame(dc, *job.settings);
      last.page = last.last_page = page_count;
      last.page_count = page_count;
      print_2d_page(job, last, dc);
    }
  });
}

}  // namespace sheets
