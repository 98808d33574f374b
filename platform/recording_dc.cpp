// The recording device context: every call becomes one line of text (format in device_context.h).
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/device_context.h"

namespace plat {
namespace {

// Masks to the low 24 bits and prints exactly six lowercase, zero-padded hex digits: 0x12345678
// gives "345678" and 0xFF gives "0000ff".
std::string hex_color(Color c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06x", static_cast<unsigned>(c & 0xFFFFFFu));
  return buf;
}

// Two integers joined by a comma with no space: (-3, 7) gives "-3,7".
std::string point_text(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// Left, top, right, bottom as four comma-joined numbers: {1, 2, 30, 40} gives "1,2,30,40".
std::string rect_text(const IRect& r) {
  return point_text(r.left, r.top) + "," + point_text(r.right, r.bottom);
}

// Each point follows the name after one space, as in "polygon 0,0 5,0 5,5". An empty span records
// the bare name.
std::string points_text(const char* name, std::span<const IPoint> points) {
  std::string line = name;
  for (const auto& p : points) {
    line += ' ';
    line += point_text(p.x, p.y);
  }
  return line;
}

// A value outside the listed enumerators is recorded as "solid".
const char* style_name(PenStyle style) {
  switch (style) {
    case PenStyle::Solid: return "solid";
    case PenStyle::Dash: return "dash";
    case PenStyle::Dot: return "dot";
    case PenStyle::DashDot: return "dashdot";
    case PenStyle::InsideFrame: return "insideframe";
    case PenStyle::Null: return "null";
  }
  return "solid";
}

// A value outside the listed enumerators is recorded as "copy".
const char* mode_name(RasterMode mode) {
  switch (mode) {
    case RasterMode::Copy: return "copy";
    case RasterMode::Xor: return "xor";
    case RasterMode::NotXor: return "notxor";
  }
  return "copy";
}

}  // namespace

// Counts one column per ASCII byte and two per lead byte (top two bits set); continuation bytes
// (10xxxxxx) add nothing. "aé" is 0x61 0xC3 0xA9, giving 1 + 2 + 0 = 3.
int text_columns(std::string_view utf8) {
  int columns = 0;
  for (unsigned char c : utf8) {
    if (c < 0x80) columns += 1;
    else if ((c & 0xC0) == 0xC0) columns += 2;  // lead byte of a multi-byte character
  }
  return columns;
}

// A NaN, infinite, zero or negative width factor counts as 1.0, so a font never measures or
// records a factor that cannot be drawn.
double drawn_width_factor(const Font& font) {
  return std::isfinite(font.width_factor) && font.width_factor > 0 ? font.width_factor : 1.0;
}

// The ranges are inclusive. Anything outside them, including all of ASCII, counts as narrow.
bool is_wide_character(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) ||    // hangul jamo
         (c >= 0x2E80 && c <= 0x2FDF) ||    // CJK radicals, Kangxi radicals
         (c >= 0x2FF0 && c <= 0x303F) ||    // ideographic description, CJK symbols and punctuation
         (c >= 0x3040 && c <= 0x33FF) ||    // kana, bopomofo, hangul compatibility jamo, CJK letters
         (c >= 0x3400 && c <= 0x4DBF) ||    // CJK extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||    // CJK unified ideographs
         (c >= 0xA960 && c <= 0xA97F) ||    // hangul jamo extended A
         (c >= 0xAC00 && c <= 0xD7AF) ||    // hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||    // CJK compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||    // CJK compatibility forms
         (c >= 0xFF01 && c <= 0xFF60) ||    // full-width forms
         (c >= 0xFFE0 && c <= 0xFFE6) ||    // full-width signs
         (c >= 0x20000 && c <= 0x3FFFF);    // CJK extensions B and on
}

// The clip starts as the whole device, 0,0 to the pixel width and height; begin_clip only narrows
// it from there.
RecordingDC::RecordingDC(const DeviceCaps& caps)
    : caps_(caps), clip_{0, 0, caps.width_px, caps.height_px} {}

// Records style, width and colour, for example "pen dash 2 ff0000". Returns the pen it replaces so
// a caller can select it back afterwards.
Pen RecordingDC::select_pen(const Pen& pen) {
  calls.push_back(std::string("pen ") + style_name(pen.style) + " " + std::to_string(pen.width) + " " +
                  hex_color(pen.color));
  Pen previous = pen_;
  pen_ = pen;
  return previous;
}

// A null brush is recorded without a colour.
Brush RecordingDC::select_brush(const Brush& brush) {
  calls.push_back(brush.null ? std::string("brush null") : "brush " + hex_color(brush.color));
  Brush previous = brush_;
  brush_ = brush;
  return previous;
}

RasterMode RecordingDC::set_raster_mode(RasterMode mode) {
  calls.push_back(std::string("mode ") + mode_name(mode));
  RasterMode previous = mode_;
  mode_ = mode;
  return previous;
}

// move_to and line_to both set the current position. The shape calls below record their points but
// leave the position unchanged.
void RecordingDC::move_to(int x, int y) {
  calls.push_back("move_to " + point_text(x, y));
  pos_ = {x, y};
}

void RecordingDC::line_to(int x, int y) {
  calls.push_back("line_to " + point_text(x, y));
  pos_ = {x, y};
}

void RecordingDC::polyline(std::span<const IPoint> points) { calls.push_back(points_text("polyline", points)); }

void RecordingDC::polygon(std::span<const IPoint> points) { calls.push_back(points_text("polygon", points)); }

void RecordingDC::rectangle(const IRect& r) { calls.push_back("rectangle " + rect_text(r)); }

void RecordingDC::ellipse(const IRect& box) { calls.push_back("ellipse " + rect_text(box)); }

void RecordingDC::fill_rect(const IRect& r, Color color) {
  calls.push_back("fill_rect " + rect_text(r) + " " + hex_color(color));
}

void RecordingDC::set_pixel(int x, int y, Color color) {
  calls.push_back("set_pixel " + point_text(x, y) + " " + hex_color(color));
}

// %g keeps the scale short: 0.5 is recorded as "0.5" and 2.0 as "2".
void RecordingDC::paint_as_image(const IRect& box, double scale, const ImagePaint& paint) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", scale);
  calls.push_back("image " + rect_text(box) + " " + text);
  // The line is pushed before the base painting runs, so any calls that painting makes on this
  // context are recorded after it.
  DeviceContext::paint_as_image(box, scale, paint);
}

// A cell-height font is marked by a "c" before its height. Height -12, weight 400, upright,
// escapement 0 and face Sans give "font c-12 400 0 0 Sans". Optional flags follow the face.
Font RecordingDC::set_font(const Font& font) {
  std::string line = "font " + std::string(font.cell_height ? "c" : "") + std::to_string(font.height) + " " +
                     std::to_string(font.weight) + " " + (font.italic ? "1" : "0") + " " +
                     std::to_string(font.escapement) + " " + font.face;
  if (font.cap_height) line += " cap";
  if (const double factor = drawn_width_factor(font); factor != 1.0) {
    char text[32];
    std::snprintf(text, sizeof text, " w%g", factor);
    line += text;
  }
  if (font.backward) line += " back";
  if (font.upside_down) line += " upside";
  calls.push_back(std::move(line));
  // Returns the previous font, as the other selectors return theirs.
  return std::exchange(font_, font);
}

Color RecordingDC::set_text_color(Color color) {
  calls.push_back("text_color " + hex_color(color));
  return std::exchange(text_color_, color);
}

int RecordingDC::set_text_align(int align) {
  calls.push_back("text_align " + std::to_string(align));
  return std::exchange(text_align_, align);
}

void RecordingDC::text_out(int x, int y, std::string_view utf8) {
  calls.push_back("text_out " + point_text(x, y) + " " + std::string(utf8));
}

// The measurement is recorded too, so calls shows each text_extent as well as each drawing call.
IPoint RecordingDC::text_extent(std::string_view utf8) {
  calls.push_back("text_extent " + std::string(utf8));
  const int height = font_.height > 0 ? font_.height : -font_.height;
  // Each column is half the absolute height, rounded up. Height -13 gives 13 and (13 + 1) / 2 = 7,
  // so "ab" measures 14 wide. With a factor of 1.5 it becomes lround(21) = 21.
  const int width = text_columns(utf8) * ((height + 1) / 2);
  const double factor = drawn_width_factor(font_);
  return {factor == 1.0 ? width : static_cast<int>(std::lround(width * factor)), height};
}

// Saves the current clip and intersects with it, so a nested clip can only shrink the drawable
// area.
void RecordingDC::begin_clip(const IRect& box) {
  calls.push_back("clip " + rect_text(box));
  clips_.push_back(clip_);
  clip_ = intersect(box, clip_);
}

void RecordingDC::end_clip() {
  calls.push_back("clip_end");
  // An end_clip without a matching begin_clip is still recorded but leaves the clip as it is.
  if (clips_.empty()) return;
  clip_ = clips_.back();
  clips_.pop_back();
}

}  // namespace plat
