// The nest report: item lists, the listing's layout, full pages and sheet pictures.
#include "nesting/workspace/printing/nest_report.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_map>

#include "core/geometry/colours.h"
#include "core/geometry/primitives.h"
#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/graphics/entity_drawing.h"
#include "core/geometry/line_types.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/dialogs/schedule_rules.h"
#include "platform/text_codec.h"

namespace nest {
namespace {

// These are message ids for the report's fixed texts, and each is looked up through nest_text.
constexpr int kTextFullPages = 40115;    // "滿版列印"
constexpr int kTextFileName = 40116;     // "檔案名稱"
constexpr int kTextSheetSize = 40127;    // "材料尺寸"
constexpr int kTextWidth = 40129;        // "寬"
constexpr int kTextQuantity = 40133;     // "數量"
constexpr int kTextEfficiency = 40140;   // "效率"
constexpr int kTextNone = 40147;         // "無"
constexpr int kTextPage = 40148;         // "頁數"
constexpr int kTextCustomer = 40150;     // "客戶名稱"
constexpr int kTextItem = 40162;         // "項目"
constexpr int kTextSizeColumns = 40163;  // "厚 x 寬 x 高"
constexpr int kTextClamps = 40164;       // "夾頭位置"
constexpr int kTextSummary = 40165;      // "排版總資料"
constexpr int kTextDetails = 40166;      // "排版詳細資料"
constexpr int kTextMaterial = 40194;     // "材質"
constexpr int kTextHeight = 40211;       // "高"
constexpr int kTextProgram = 40212;      // "程式名稱"
constexpr int kTextDate = 40215;         // "日期"

// Every report text is placed by its top edge.
constexpr int kLeftTop = plat::kAlignLeft | plat::kAlignTop;
constexpr int kRightTop = plat::kAlignRight | plat::kAlignTop;
constexpr int kCentreTop = plat::kAlignCenter | plat::kAlignTop;
// This escapement is used on turned full pages and in turned sheet pictures.
constexpr int kTurned = 900;  // tenths of a degree: texts run up the page

// "%.3f" with trailing zeros and point cut, as the schedule shows sizes.
std::string size_text(double value) { return schedule_number_text(value); }

std::string format_int(int value) { return std::to_string(value); }

// "[n]", the sheet's number as the report heads its section. Appended piece by piece: g++ 12 warns
// falsely of a write out of bounds for a literal followed by a temporary string.
std::string bracketed(int n) {
  std::string text = "[";
  text += format_int(n);
  text += ']';
  return text;
}

// For example, page 2 of 7 gives the page label, a space, then "2/7".
std::string page_text(int page, int total) {
  return nest_text(kTextPage) + " " + std::to_string(page) + "/" + std::to_string(total);
}

std::string utf8(const std::string& cp950) { return plat::cp950_to_utf8(cp950); }

// An empty program name shows the "none" text; any other name is converted from CP950.
std::string program_text(const SheetRecord& sheet) {
  return sheet.program_name.empty() ? nest_text(kTextNone) : utf8(sheet.program_name);
}

// The result is the share of the sheet's area covered by the nests' envelope areas, with one
// decimal. For example, a sum of 1500 on a 100 x 50 sheet gives "30.0". A zero area gives "0.0"
// instead of dividing by it.
std::string efficiency_text(const SheetRecord& sheet) {
  const double area = sheet.size_x * sheet.size_y;
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", area > 0 ? 100.0 * sheet.envelope_area_sum / area : 0.0);
  return text;
}

// strftime returns 0 when the result does not fit in 32 bytes, and then an empty string is
// returned.
std::string time_text(const char* f, const std::tm& when) {
  char text[32];
  if (std::strftime(text, sizeof text, f, &when) == 0) return {};
  return text;
}

// The sheet's print list is searched by part pointer. A part with no item gives nullptr.
const PrintItem* item_of(const SheetRecord& sheet, const PartRecord* part) {
  for (const PrintItem& item : sheet.print_list)
    if (item.part == part) return &item;
  return nullptr;
}

// The report's frame on the page, millimetres: margins inside the printable area; the listing's
// bottom one line higher, so that a row's dotted rule stays inside.
struct Frame {
  double left = 0, right = 0, top = 0, bottom = 0;
  double t = 4.5;  // text height
  double line = 5.4;
  double width() const { return right - left; }
  double height() const { return top - bottom; }
};

// The page size is the device size times the view's scale. print_edges are read as top, bottom,
// left and right (indices 0 to 3). The line height is 1.2 times the text height, so a 4.5 mm text
// gives 5.4 mm lines.
Frame page_frame(const core::ViewTransform& v, bool listing) {
  const EnvValues& env = settings().env;
  Frame f;
  const double page_width = v.device_width * v.scale_x;
  const double page_height = v.device_height * v.scale_y;
  f.left = env.print_edges[2];
  f.right = page_width - env.print_edges[3];
  f.top = page_height - env.print_edges[0];
  f.bottom = env.print_edges[1];
  f.t = env.print_text_height;
  f.line = 1.2 * f.t;
  if (listing) f.bottom += f.line;
  return f;
}

// What drawing a page needs: the context, the fonts and colours of the report, and the pen width.
class PageWriter {
 public:
  // Colours go through printer_color with the printer flag and the background. The solid rule
  // width is the print pen width in device pixels, at least 1.
  PageWriter(NestDrawContext& c, const Frame& frame) : c_(c), f_(frame) {
    const bool printing = c.device().caps().is_printer;
    figure_ = core::printer_color(settings().colours[kColourFigure], printing, c.pen.background_colour);
    border_ = core::printer_color(settings().colours[kColourBorder], printing, c.pen.background_colour);
    rule_width_ = std::max(1, core::world_to_device_length(settings().print_pen_width, c.view));
  }

  NestDrawContext& context() { return c_; }
  plat::DeviceContext& dc() { return c_.device(); }
  plat::Color figure() const { return figure_; }

  void font(double height, int escapement) {
    const plat::Font font{plat::kCjkFace, std::max(1, core::world_to_device_length(height, c_.view)), 400, false,
                          escapement};
    // The font is changed only when it differs from the current one. The text colour is set on
    // every call.
    if (!(dc().font() == font)) dc().set_font(font);
    dc().set_text_color(figure_);
  }
  // The normal font at height t.
  void text_font(int escapement = 0) { font(f_.t, escapement); }
  void title_font(int escapement = 0) { font(1.5 * f_.t, escapement); }

  double width_of(const std::string& text) {
    // The text extent is measured in device units and converted back to millimetres, because
    // column offsets are world lengths.
    return core::device_to_world_length(dc().text_extent(text).x, c_.view);
  }

  // A text by its top edge at (x, y), x from the frame's left edge.
  void text(const std::string& s, double x, double y, int align) { text_at(s, f_.left + x, y, align); }
  // The same at an x of the page.
  void text_at(const std::string& s, double x, double y, int align) {
    dc().set_text_align(align);
    core::print_text_at(s, x, y, c_);
  }

  // A horizontal rule from 2 to the end (from the frame's left edge, at most its width).
  void rule(double y, double end, bool solid) {
    c_.pen.pen_colour = figure_;
    c_.pen.pen_style = solid ? plat::PenStyle::Solid : plat::PenStyle::Dot;
    // Dotted rules are 1 pixel wide. Afterwards the pen goes back to solid at the rule width, so
    // later drawing is unaffected.
    c_.pen_width = solid ? rule_width_ : 1;
    c_.line_type = 0;
    // The end is capped at the frame's width. For example, rule(y, 170, …) on a 150 mm frame ends
    // at left + 150.
    draw_segment_clipped(f_.left + 2, y, f_.left + std::min(end, f_.width()), y, c_);
    c_.pen.pen_style = plat::PenStyle::Solid;
    c_.pen_width = rule_width_;
  }

  void frame_rectangle() {
    // The frame is drawn only when env.print_frame is set.
    if (!settings().env.print_frame) return;
    c_.pen.pen_colour = border_;
    c_.pen.pen_style = plat::PenStyle::Solid;
    draw_rectangle(f_.left, f_.bottom, f_.right, f_.top, c_);
  }

 private:
  NestDrawContext& c_;
  Frame f_;
  plat::Color figure_ = 0;
  plat::Color border_ = 0;
  int rule_width_ = 1;
};

// The listing laid out page by page from its start. Pages first..last are drawn; the layout stops
// once it has passed last. With nothing to draw (first past every page) it only counts.
class ListingLayout {
 public:
  // first and last are the pages to draw. A null writer means pages are only counted.
  ListingLayout(const Frame& frame, int first, int last, int total, PageWriter* writer, const ReportHeader* header,
                const std::function<void()>* new_page)
      : f_(frame), first_(first), last_(last), total_(total), w_(writer), header_(header), new_page_(new_page) {}

  // The pages laid out: the listing's page count when nothing stopped it.
  int run(const SheetList& sheets) {
    // An empty sheet list gives 0 pages, without even the summary page.
    if (sheets.count == 0) return 0;
    // Column widths are measured once in the text font. When only counting, they stay 0. That does
    // not change the page count, because only y decides page breaks.
    if (w_) {
      w_->text_font();
      w0987_ = w_->width_of("0987");
      customer_w_ = w_->width_of(nest_text(kTextCustomer));
      w1234_ = w_->width_of("[1234]");
      size_label_w_ = w_->width_of(nest_text(kTextSheetSize));
    }
    summary(sheets);
    if (!past()) details(sheets);
    return page_;
  }
  int drawn() const { return drawn_; }

 private:
  // A page is drawn only with a writer and only while page_ lies in first..last.
  bool drawing() const { return w_ && page_ >= first_ && page_ <= last_; }
  bool past() const { return page_ > last_; }

  // The page being laid out begins: its heading when it is drawn.
  void begin_page() {
    pending_ = false;
    // Each page's content starts two lines below the frame's top, under the title.
    y_ = f_.top - 2 * f_.line;
    if (!drawing()) return;
    // drawn_ counts drawn pages. new_page runs before each drawn page except the first.
    if (drawn_++ > 0 && new_page_ && *new_page_) (*new_page_)();
    w_->frame_rectangle();
    w_->title_font();
    w_->text_at(title_, (f_.left + f_.right) / 2, f_.top - 2, kCentreTop);
    w_->text_font();
    w_->text_at(page_text(page_, total_), f_.right - 5, f_.top - 2, kRightTop);
  }
  void next_page() {
    ++page_;
    // Once past last, page_ still grows but no page is begun, and the layout stops.
    if (!past()) begin_page();
  }
  // y goes down a line; at the frame's bottom the page is full and the next thing placed opens the
  // next page (so no page is opened for nothing).
  void line_break() {
    y_ -= f_.line;
    if (y_ <= f_.bottom) pending_ = true;
  }
  // Before a row: the next page when the last one is full. False once past the last drawn page.
  bool room() {
    if (pending_) next_page();
    return !past();
  }

  void cell(const std::string& s, double x, int align) {
    if (drawing()) w_->text(s, x, y_, align);
  }

  void summary(const SheetList& sheets) {
    title_ = nest_text(kTextSummary);
    page_ = 1;
    begin_page();
    if (drawing()) {
      // Labels end at the width of the customer label, which is taken as the widest. The colon
      // follows 1 mm after it, and the values one text height further on.
      const double x2 = 2 + customer_w_ + 1;
      const double values = x2 + f_.t;
      auto line = [&](int label, const std::string& value, double y) {
        w_->text(nest_text(label), 2, y, kLeftTop);
        w_->text(":", x2, y, kLeftTop);
        w_->text(value, values, y, kLeftTop);
      };
      const std::string customer = utf8(settings().customer);
      // The customer line appears only when a customer is set. The date and file lines keep their
      // fixed places either way.
      if (!customer.empty()) line(kTextCustomer, customer, y_);
      // Without a header, a zeroed tm is formatted.
      const std::tm when = header_ ? header_->when : std::tm{};
      line(kTextDate, time_text("%m/%d/%y", when) + "  " + time_text("%H:%M:%S", when), y_ - f_.line);
      line(kTextFileName, header_ ? header_->nest_path : std::string(), y_ - 2 * f_.line);
    }
    // The column headings sit six lines below the top whether or not the page is drawn, so
    // counting and drawing keep the same y.
    y_ = f_.top - 6 * f_.line;
    const double item_x = 2 + w0987_;
    if (drawing()) {
      cell(nest_text(kTextItem), item_x, kRightTop);
      cell(nest_text(kTextMaterial), 15, kLeftTop);
      cell(nest_text(kTextSizeColumns), 40, kLeftTop);
      cell(nest_text(kTextQuantity), 80, kRightTop);
      cell(nest_text(kTextProgram), 90, kLeftTop);
      cell(nest_text(kTextEfficiency), 130, kRightTop);
      cell(nest_text(kTextClamps), 140, kLeftTop);
      w_->rule(y_ - f_.line, 170, true);
    }
    y_ -= f_.line;
    int n = 0;
    for (const SheetRecord* s = sheets.head; s; s = s->next) {
      ++n;
      // room() runs before each row. Once past last, the summary ends and run skips the details.
      if (!room()) return;
      if (drawing()) {
        cell(format_int(n), item_x, kRightTop);
        cell(utf8(s->material), 15, kLeftTop);
        cell(print_material_text(s->thickness, s->size_x, s->size_y), 40, kLeftTop);
        cell(format_int(s->copies), 80, kRightTop);
        cell(program_text(*s), 90, kLeftTop);
        cell(efficiency_text(*s), 130, kRightTop);
        cell(print_clamp_text(*s), 140, kLeftTop);
        w_->rule(y_ - f_.line, 170, false);
      }
      line_break();
    }
  }

  void details(const SheetList& sheets) {
    title_ = nest_text(kTextDetails);
    const double item_x = 2 + w0987_;
    const double label_x = 2 + w1234_;
    const double colon_x = label_x + size_label_w_ + 1;
    const double value_x = colon_x + f_.t;
    const double h = settings().env.minimum_detail_nest_height;
    int n = 0;
    for (const SheetRecord* s = sheets.head; s; s = s->next) {
      ++n;
      // Each sheet's section starts on a page of its own.
      next_page();
      if (past()) return;
      if (drawing()) {
        cell(bracketed(n), 2, kLeftTop);
        auto line = [&](int label, const std::string& value, double y) {
          w_->text(nest_text(label), label_x, y, kLeftTop);
          w_->text(":", colon_x, y, kLeftTop);
          w_->text(value, value_x, y, kLeftTop);
        };
        line(kTextMaterial, utf8(s->material), y_);
        line(kTextSheetSize, print_material_text(s->thickness, s->size_x, s->size_y) + "....." + format_int(s->copies),
             y_ - f_.line);
        line(kTextProgram, program_text(*s), y_ - 2 * f_.line);
        line(kTextClamps, print_clamp_text(*s), y_ - 3 * f_.line);
        // Rows start below the four information lines and one blank line.
        y_ -= 5 * f_.line;
        cell(nest_text(kTextItem), item_x, kRightTop);
        cell(nest_text(kTextFileName), 20, kLeftTop);
        cell(nest_text(kTextQuantity), 60, kRightTop);
        cell(nest_text(kTextWidth) + "(X)", 80, kRightTop);
        cell(nest_text(kTextHeight) + "(Y)", 100, kRightTop);
        y_ -= f_.line;
        w_->rule(y_, 105, true);
      } else {
        // When the page is not drawn, y_ is set where the drawn path leaves it. begin_page gives
        // top − 2 lines, then 5 lines and 1 line are taken off, giving top − 8 lines. This keeps
        // counted pages equal to drawn ones.
        y_ = f_.top - 8 * f_.line;
      }
      for (const PrintItem& item : s->print_list) {
        if (!room()) return;
        if (drawing()) {
          cell(format_int(item.number), item_x, kRightTop);
          cell(item.part ? schedule_part_name(*item.part) : std::string(), 20, kLeftTop);
          cell(format_int(item.count), 60, kRightTop);
          cell(item.part ? size_text(item.part->width) : std::string(), 80, kRightTop);
          cell(item.part ? size_text(item.part->height) : std::string(), 100, kRightTop);
          w_->rule(y_ - f_.line, 105, false);
        }
        line_break();
      }
      // This blank line separates the item rows from the picture.
      line_break();
      // The picture needs the height h = minimum_detail_nest_height below y_. When the page is
      // full or less than h remains, it moves to the next page.
      if (pending_ || y_ - f_.bottom < h) {
        next_page();
        if (past()) return;
      }
      // The box is 5 mm inside the frame on each side. With fit_width false, a wide sheet keeps
      // the box's lower left.
      if (drawing())
        print_nest_picture(*s, f_.left + 5, y_ - h, f_.width() - 10, h, false, false, f_.t, w_->context());
    }
  }

  Frame f_;
  int first_, last_, total_;
  PageWriter* w_;
  const ReportHeader* header_;
  const std::function<void()>* new_page_;
  std::string title_;
  int page_ = 0;
  double y_ = 0;
  bool pending_ = false;
  int drawn_ = 0;
  double w0987_ = 0, customer_w_ = 0, w1234_ = 0, size_label_w_ = 0;
};

// n counts from 1. An n beyond the list gives nullptr, and an n of 1 or less gives the head.
const SheetRecord* sheet_at(const SheetList& sheets, int n) {
  const SheetRecord* s = sheets.head;
  for (int i = 1; s && i < n; ++i) s = s->next;
  return s;
}

// Sheet n on a page of its own, turned when its long side and the frame's differ. The picture's
// box leaves the four lines of title and information free (5 mm inside the frame elsewhere), so a
// tall sheet is never drawn over them.
void print_full_page_sheet(int n, int page, int total, PageWriter& w, const Frame& f) {
  const SheetRecord* sheet = sheet_at(sheet_list(), n);
  if (!sheet) return;
  const double W = f.width(), H = f.height();
  // The sheet is turned when its long side and the frame's lie differently. For example, a 2000 x
  // 1000 sheet on a 190 x 270 frame is turned. For a square sheet, W > H alone decides.
  const bool turned = sheet->size_y < sheet->size_x ? H > W : W > H;
  const int escapement = turned ? kTurned : 0;
  w.frame_rectangle();
  w.title_font(escapement);
  const std::string info = bracketed(n) + " " + nest_text(kTextMaterial) + ": " + utf8(sheet->material) +
                           "   " + nest_text(kTextSheetSize) + ": " +
                           print_material_text(sheet->thickness, sheet->size_x, sheet->size_y) + "....." +
                           format_int(sheet->copies) + "   " + nest_text(kTextProgram) + ": " + program_text(*sheet);
  if (!turned) {
    w.text_at(nest_text(kTextFullPages), (f.left + f.right) / 2, f.top - 2, kCentreTop);
    w.text_font();
    w.text_at(page_text(page, total), f.right - 5, f.top - 2, kRightTop);
    w.text_at(info, f.left + 2, f.top - 2 * f.line, kLeftTop);
    // The box leaves four lines at the top plus 5 mm margins. fit_width is true, so the picture is
    // centred.
    print_nest_picture(*sheet, f.left + 5, f.bottom + 5, W - 10, H - 4 * f.line - 10, false, true, f.t, w.context());
  } else {
    // On a turned page the texts run up the left edge. The picture starts four lines to the right
    // of it. Its box sides are given in the sheet's own directions, so H and W are swapped.
    w.text_at(nest_text(kTextFullPages), f.left + 2, (f.bottom + f.top) / 2, kCentreTop);
    w.text_font(escapement);
    w.text_at(page_text(page, total), f.left + 2, f.top - 5, kRightTop);
    w.text_at(info, f.left + 2 * f.line, f.bottom + 2, kLeftTop);
    print_nest_picture(*sheet, f.left + 4 * f.line + 5, f.bottom + 5, H - 10, W - 4 * f.line - 10, true, true, f.t,
                       w.context());
  }
}

}  // namespace

void free_print_items(SheetRecord& sheet) { sheet.print_list.clear(); }

// A part's number is fixed by its first appearance on any sheet, counting from 1, while repeats on
// one sheet raise that item's count. For example, sheet 1 holding A, B, A gives A (#1, count 2)
// and B (#2). Sheet 2 holding B, C then gives B (#2) and C (#3).
void print_sheet_part_counts(SheetList& sheets) {
  std::unordered_map<const PartRecord*, int> numbers;
  int next_number = 0;
  for (SheetRecord* s = sheets.head; s; s = s->next) {
    // Earlier items are cleared, so running this again does not add to the counts.
    free_print_items(*s);
    std::unordered_map<const PartRecord*, std::size_t> on_sheet;
    for (const NestRecord* n = s->nests.head; n; n = n->next) {
      // on_sheet maps a part to its index in print_list. The index stays valid because the list
      // only grows here.
      const auto [at, added] = on_sheet.try_emplace(n->part, s->print_list.size());
      if (!added) {
        ++s->print_list[at->second].count;
        continue;
      }
      const auto [number, first_time] = numbers.try_emplace(n->part, next_number + 1);
      if (first_time) ++next_number;
      s->print_list.push_back({n->part, 1, number->second});
    }
  }
}

std::string print_material_text(double thickness, double size_x, double size_y) {
  return size_text(thickness) + "x" + size_text(size_x) + "x" + size_text(size_y);
}

std::string print_clamp_text(const SheetRecord& sheet) {
  // With clamps, each clamp's x centre is rounded and the values are joined by commas. For
  // example, clamps at 100–140 and 500–560 give "120,530".
  if (sheet.clamps.count == 0) return nest_text(kTextNone);
  std::string text;
  for (const ClampRecord* k = sheet.clamps.head; k; k = k->next) {
    char value[64];
    std::snprintf(value, sizeof value, "%.0f", (k->x0 + k->x1) / 2);
    if (!text.empty()) text += ",";
    text += value;
  }
  return text;
}

ReportPages count_report_pages(NestDrawContext& c) {
  ReportPages pages;
  const NestSettings& s = settings();
  const SheetList& sheets = sheet_list();
  if (s.print_listing) {
    // first and last are INT_MAX and there is no writer, so nothing is drawn and the layout is
    // never past last. run then returns the whole listing's page count.
    ListingLayout layout(page_frame(c.view, true), INT_MAX, INT_MAX, 0, nullptr, nullptr, nullptr);
    pages.listing = layout.run(sheets);
  }
  // Full pages add one page per sheet.
  if (s.print_full_pages) pages.full = sheets.count;
  return pages;
}

// The result is 1 whatever print_nest_report_pages drew.
int print_nest_report(int page, const ReportPages& pages, const ReportHeader& header, NestDrawContext& c) {
  print_nest_report_pages(page, page, pages, header, c);
  return 1;
}

int print_nest_report_pages(int first, int last, const ReportPages& pages, const ReportHeader& header,
                            NestDrawContext& c, const std::function<void()>& new_page) {
  // The range is clamped to 1..total, and an empty range draws nothing and returns 0.
  first = std::max(first, 1);
  last = std::min(last, pages.total());
  if (first > last) return 0;
  // The context's pen width and line type are kept here and put back before returning.
  const int kept_width = c.pen_width;
  const int kept_line_type = c.line_type;
  plat::TextScope text_scope(c.device());
  plat::DcToolSaver tools(c.device());
  c.device().set_raster_mode(plat::RasterMode::Copy);
  c.pen_width = std::max(1, core::world_to_device_length(settings().print_pen_width, c.view));
  // Dash lengths of the sheets' line types in pixels of this page.
  core::rescale_line_types(core::line_type_tables().main, c.view);
  int drawn = 0;
  // Listing pages come first and full pages follow, so page p > listing shows sheet p − listing.
  // For example, with 3 listing pages and 5 sheets, page 5 shows sheet 2.
  if (first <= pages.listing) {
    const Frame frame = page_frame(c.view, true);
    PageWriter writer(c, frame);
    ListingLayout layout(frame, first, std::min(last, pages.listing), pages.total(), &writer, &header, &new_page);
    layout.run(sheet_list());
    drawn += layout.drawn();
  }
  const Frame frame = page_frame(c.view, false);
  for (int p = std::max(first, pages.listing + 1); p <= last; ++p) {
    // drawn is shared with the listing, so new_page also runs between the last listing page and
    // the first full page.
    if (drawn++ > 0 && new_page) new_page();
    PageWriter writer(c, frame);
    print_full_page_sheet(p - pages.listing, p, pages.total(), writer, frame);
  }
  c.pen_width = kept_width;
  c.line_type = kept_line_type;
  return drawn;
}

// The layout step stores the header and page counts in the shared Job, and draw_page reads them.
// Part numbers are built before counting, because the detail rows come from each print list.
plat::PrintJobPages nest_report_job(std::function<ReportHeader()> header) {
  struct Job {
    ReportPages pages;
    ReportHeader header;
  };
  auto job = std::make_shared<Job>();
  plat::PrintJobPages out;
  out.layout = [job, header = std::move(header)](plat::DeviceContext& dc) {
    NestDrawContext c(dc, core::printer_page_view(dc.caps()));
    // Without a header function, a default header is used.
    job->header = header ? header() : ReportHeader{};
    print_sheet_part_counts(sheet_list());
    job->pages = count_report_pages(c);
    return job->pages.total();
  };
  out.draw_page = [job](plat::PrintPage& page, int n) {
    const plat::DeviceCaps caps = page.dc().caps();
    // Each page is clipped to the printer's page area before drawing.
    page.clip(core::printer_page_clip(caps));
    NestDrawContext c(page.dc(), core::printer_page_view(caps));
    print_nest_report(n, job->pages, job->header, c);
  };
  return out;
}

core::Affine2D nest_picture_matrix(const SheetRecord& sheet, double x, double y, double box_width,
                                   double box_height, bool turned, bool fit_width, double* scale) {
  const double sx = sheet.size_x, sy = sheet.size_y;
  core::Affine2D m;
  // A size that is not positive, NaN included, gives a matrix that sends every point to (x, y) and
  // a scale of 0. print_nest_picture then draws nothing.
  if (!(sx > 0) || !(sy > 0)) {
    if (scale) *scale = 0;
    m.a = m.d = 0;
    m.e = x;
    m.f = y;
    return m;
  }
  // The smaller of the two fits, never enlarged: a sheet never spills out of its box.
  const double s = std::min({box_width / sx, box_height / sy, 1.0});
  const double drawn_w = s * sx, drawn_h = s * sy;
  // Fitted to width or at full size the picture is centred; else it keeps the box's lower left.
  const bool centred = fit_width || box_width > sx;
  double x0 = x, y0 = y;
  if (centred) {
    if (!turned) {
      x0 = x + (box_width - drawn_w) / 2;
      y0 = y + (box_height - drawn_h) / 2;
    } else {
      // When turned, the sheet's y runs along the page's x, so each offset pairs with the box side
      // in the sheet's own direction.
      x0 = x + (box_height - drawn_h) / 2;
      y0 = y + (box_width - drawn_w) / 2;
    }
  }
  if (!turned) {
    m = {s, 0, 0, s, x0, y0};
  } else {
    // (px, py) becomes (SY - py, px) first.
    m = {0, s, -s, 0, x0 + s * sy, y0};
  }
  if (scale) *scale = s;
  return m;
}

void print_nest_picture(const SheetRecord& sheet, double x, double y, double box_width, double box_height,
                        bool turned, bool fit_width, double text_height, NestDrawContext& c) {
  double s = 0;
  const core::Affine2D m = nest_picture_matrix(sheet, x, y, box_width, box_height, turned, fit_width, &s);
  // A zero scale means nothing is drawn.
  if (!(s > 0)) return;
  const bool printing = c.device().caps().is_printer;
  // The corners are ordered after mapping, because turning swaps and negates coordinates.
  auto rect = [&](double x0, double y0, double x1, double y1) {
    const core::Point2D a = transform_point({x0, y0}, m), b = transform_point({x1, y1}, m);
    draw_rectangle(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), c);
  };
  c.pen.pen_colour = core::printer_color(settings().colours[kColourBorder], printing, c.pen.background_colour);
  c.pen.pen_style = plat::PenStyle::Solid;
  c.line_type = 0;
  rect(0, 0, sheet.size_x, sheet.size_y);
  for (const ClampRecord* k = sheet.clamps.head; k; k = k->next) rect(k->x0, k->y0, k->x1, k->y1);
  for (const NestRecord* n = sheet.nests.head; n; n = n->next) draw_nest_mapped(*n, m, s, c);
  // draw_nest_mapped may leave other styles, so solid lines and line type 0 are set again.
  c.pen.pen_style = plat::PenStyle::Solid;
  c.line_type = 0;

  plat::DeviceContext& dc = c.device();
  const plat::Font font{plat::kCjkFace, std::max(1, core::world_to_device_length(text_height, c.view)), 400, false,
                        turned ? kTurned : 0};
  dc.set_font(font);
  dc.set_text_color(core::printer_color(settings().colours[kColourFigure], printing, c.pen.background_colour));
  dc.set_text_align(kCentreTop);
  // Each label is the part's number at the nest's envelope centre, moved half a text height so the
  // top-aligned text is centred. Nests whose part has no print item get no label.
  for (const NestRecord* n = sheet.nests.head; n; n = n->next) {
    const PrintItem* item = item_of(sheet, n->part);
    if (!item) continue;
    const core::Point2D centre = transform_point({(n->xmin + n->xmax) / 2, (n->ymin + n->ymax) / 2}, m);
    const std::string label = format_int(item->number);
    if (!turned)
      core::print_text_at(label, centre.x, centre.y + text_height / 2, c);
    else
      core::print_text_at(label, centre.x - text_height / 2, centre.y, c);
  }
}

}  // namespace nest
