// The drawing surface every view, preview and printout draws on, with the pixel rules of the
// suite's original platform: a line leaves out its end pixel, rectangles and ellipse boxes leave
// out their right and bottom edges, XOR and NOT-XOR are bitwise on the pixel values.
//
// Pixel conventions (ImageDC, the screen's back buffer; the one place other code refers to):
// - Coordinates are device pixels; pixel (x, y) is the square [x, x+1) x [y, y+1). No
//   antialiasing anywhere except text.
// - line_to / polyline with a pen of width 0 or 1 draw the pixels from the start point towards the
//   end point and leave out the end pixel; a zero-length line draws nothing. A polyline's shared
//   vertex is drawn once (as the start of the next segment) and its last point not at all, so an
//   XOR polyline has no holes. polyline and polygon do not move the current position.
// - Dash, dot and dash-dot pens of width 0/1 run 18 on 6 off, 3 on 3 off, 9-6-3-6 (pixels); the
//   pattern continues along consecutive line_to calls and restarts at move_to, select_pen and each
//   polyline/polygon/rectangle; gaps are left untouched. A pen wider than one pixel draws solid
//   whatever its style, with round ends and joins, centred on the line.
// - rectangle(l, t, r, b) and ellipse(l, t, r, b): the shape lies in the pixels [l, r) x [t, b);
//   a one-pixel pen draws the outermost pixels, the brush the rest. With the null pen the brush
//   area loses its right column and bottom row ([l, r-1) x [t, b-1)). A wider solid pen is centred
//   on the outermost pixels (half of it outside the box); an inside-frame pen keeps all of it inside.
//   Reversed corners are swapped first. An ellipse's outline is closed and 1 pixel thick.
// - polygon: alternate (even-odd) fill of the pixels whose centres lie inside; then the closed
//   outline with the pen. Where fill and outline meet, the pixel gets the pen only, once (in every
//   raster mode), so XOR shapes have no holes.
// - Raster modes: Copy stores the colour; Xor gives dst ^ colour; NotXor gives ~(dst ^ colour),
//   both on the 24 colour bits. They apply to pens, brushes and set_pixel; fill_rect and text always
//   copy. Drawing the same figure twice in Xor or NotXor gives back the image exactly.
// - fill_rect(l, t, r, b) fills [l, r) x [t, b). pixel() outside the image gives 0xFFFFFFFF.
// - clip_box() is the whole image, or the box given to set_clip within it; nothing is drawn outside.
// - Text: transparent background, Font::height is the character (em) height in pixels, the
//   escapement turns the baseline about the reference point; alignment kAlign* picks that point.
//   A face without the text's characters falls back to "AR PL UMing TW". Text needs a Qt GUI
//   application object; one is made on first use when the program has none. A CAD text
//   (Font::cap_height, width_factor, backward, upside_down) is drawn as Font tells.
// - begin_clip / end_clip (ClipScope) limit all drawing, texts included, to a box for a scope.
//
// RecordingDC keeps one line per call, in this stable format (colours are 6 lower-case hex digits of
// the 0x00BBGGRR word, so red is "0000ff"; points "x,y"; boxes "l,t,r,b"):
//   pen <solid|dash|dot|dashdot|insideframe|null> <width> <colour>
//   brush null | brush <colour>
//   mode <copy|xor|notxor>
//   move_to x,y            line_to x,y
//   polyline x,y x,y ...   polygon x,y x,y ...
//   rectangle l,t,r,b      ellipse l,t,r,b
//   fill_rect l,t,r,b <colour>
//   set_pixel x,y <colour>
//   font <height> <weight> <italic 0|1> <escapement> <face>[ cap][ w<factor>][ back][ upside]
//                          (height "c<n>" for a cell height; the suffixes only where the font has
//                          them: cap_height, a width factor other than 1 (printf %g), backward,
//                          upside_down)
//   text_color <colour>    text_align <decimal flags>
//   text_out x,y <utf-8 text>
//   text_extent <utf-8 text>
//   image l,t,r,b <scale>  (paint_as_image; the calls of its paint follow, drawn on the recording)
//   clip l,t,r,b           clip_end   (begin_clip with its box as given, end_clip)
// Its text_extent answers (columns * ((height + 1) / 2) * width factor, height), rounded: one
// column per ASCII character, two per other character, height from the last set_font (12 before
// any).
#pragma once
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat {

enum class PenStyle { Solid, Dash, Dot, DashDot, InsideFrame, Null };

struct Pen {
  PenStyle style = PenStyle::Solid;
  int width = 1;  // device pixels; 0 and 1 both give a one-pixel line
  Color color = 0;
  friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
  bool null = false;  // the hollow brush: shapes are outlined only
  Color color = 0xFFFFFF;
  friend bool operator==(const Brush&, const Brush&) = default;
};

// Copy draws the pen colour; Xor gives dst ^ pen; NotXor gives ~(dst ^ pen) (low 24 bits).
enum class RasterMode { Copy, Xor, NotXor };

struct Font {
  std::string face;     // UTF-8 family name
  int height = 12;      // pixels of character height
  int weight = 400;     // 700 and above is bold
  bool italic = false;
  int escapement = 0;   // tenths of a degree, counter-clockwise
  // The height counts the whole character cell (ascent plus descent) instead: the Qt contexts
  // pick the size whose font metrics give that height; RecordingDC records it as "c<height>".
  bool cell_height = false;
  // A CAD drawing's text. The height is that of the capitals and digits and of the CJK characters:
  // the Qt contexts draw each run of wide characters (is_wide_character) and each run of the others
  // at the size that makes its glyphs that tall, the runs on one baseline. Alignment top and bottom
  // then take the line's top and bottom (the higher ascent and the deeper descent of the two runs'
  // fonts), and text_extent's height is that line's height. It wins over cell_height.
  bool cap_height = false;
  // In cap_height mode, the height with its fraction of a pixel, when given (> 0): a small text
  // drawn at its whole pixels would be a few hundredths too small or too large, and end short of or
  // past where it was laid out.
  double exact_height = 0;
  // Widens (> 1) or narrows (< 1) the glyphs and advances; not a number or <= 0 draws as 1.
  double width_factor = 1.0;
  // Mirrored about the vertical through the reference point (the text runs to its left, the
  // letters mirrored), and about the horizontal through it (with kAlignBaseline: the baseline; the
  // text hangs below it). Both in the text's own turned frame, as is the width factor.
  bool backward = false;
  bool upside_down = false;
  friend bool operator==(const Font&, const Font&) = default;
};

// The width factor a font is drawn with: its own, or 1 where that is no number or not above 0.
double drawn_width_factor(const Font& font);

// Whether a character is drawn as a CJK one in a cap_height font: CJK ideographs and radicals,
// kana, bopomofo, hangul, CJK symbols and punctuation, full-width forms.
bool is_wide_character(char32_t c);

// The CJK face the suite's texts fall back to when the asked face lacks their characters, and the
// face of the printed reports (a CJK character two columns wide, every other one column).
inline constexpr const char* kCjkFace = "AR PL UMing TW";

// Columns of a text: one per ASCII character, two per wider one (as a CP950 file counts bytes).
int text_columns(std::string_view utf8);

// The face a cap_height font of this face is drawn in, as a key: texts of faces of one key draw and
// measure alike. A face that names a font installed here (its family or another of its names, in
// any letter case, with or without a foundry in brackets, as Qt matches a family) keys as that
// name; any other (a CAD program's own font, a font file's name, a font not installed) keys as the
// empty face, drawn in DejaVu Sans and the CJK face. The installed names are read once per
// application, not matched by Qt a name at a time (a match of a name installed nowhere takes some
// milliseconds). Without a GUI application every face keys as the empty one.
std::string cad_face_key(std::string_view face);

// How wide the Qt contexts draw a text of a cap_height font of this face at width factor 1, in
// heights (so a text of height h and width factor f is h * f * this wide): the sum of its
// characters' advances, kerning left out, for a reader that lays text out without a device. It keeps
// the advances of the characters met in each face drawn (cad_face_key), and no font. Without a GUI
// application, whose fonts it needs, half a height a column, as RecordingDC measures.
double text_width_in_cap_heights(std::string_view face, std::string_view utf8);

// What a cap_height font of this face draws below and above the baseline, in heights: how deep the
// Latin run's descenders (g, j, p, q, y) reach below it and how tall its lower-case letters are
// (the font's x-height). Without a GUI application 0.25 and 0.5.
struct CapTextMetrics {
  double descent = 0.25;
  double x_height = 0.5;
};
CapTextMetrics cap_text_metrics(std::string_view face);

// Text alignment of text_out's reference point.
enum TextAlign : int {
  kAlignLeft = 0, kAlignCenter = 6, kAlignRight = 2,   // horizontal
  kAlignTop = 0, kAlignBaseline = 24, kAlignBottom = 8  // vertical
};

struct DeviceCaps {
  int width_px = 0;
  int height_px = 0;
  double width_mm = 0;   // physical size of the drawable area
  double height_mm = 0;
  int dpi_x = 96;
  int dpi_y = 96;
  bool is_printer = false;
  bool is_plotter = false;
};

class DeviceContext {
 public:
  virtual ~DeviceContext() = default;

  // Selection returns the previous tool so callers can restore it.
  virtual Pen select_pen(const Pen& pen) = 0;
  virtual Brush select_brush(const Brush& brush) = 0;
  virtual RasterMode set_raster_mode(RasterMode mode) = 0;
  virtual Pen pen() const = 0;
  virtual Brush brush() const = 0;
  virtual RasterMode raster_mode() const = 0;

  virtual void move_to(int x, int y) = 0;
  virtual void line_to(int x, int y) = 0;  // current pen; the end pixel is not drawn
  virtual IPoint current_position() const = 0;
  virtual void polyline(std::span<const IPoint> points) = 0;
  virtual void polygon(std::span<const IPoint> points) = 0;  // alternate fill with the brush, outlined with the pen
  virtual void rectangle(const IRect& r) = 0;                 // brush fill, pen outline
  virtual void ellipse(const IRect& box) = 0;                 // brush fill, pen outline
  virtual void fill_rect(const IRect& r, Color color) = 0;    // solid, raster mode ignored
  virtual void set_pixel(int x, int y, Color color) = 0;      // honours the raster mode

  // Like the tools, the text state hands back what it replaces.
  virtual Font set_font(const Font& font) = 0;
  virtual Color set_text_color(Color color) = 0;
  virtual int set_text_align(int align) = 0;
  virtual Font font() const = 0;
  virtual Color text_color() const = 0;
  virtual int text_align() const = 0;
  virtual void text_out(int x, int y, std::string_view utf8) = 0;  // transparent background
  virtual IPoint text_extent(std::string_view utf8) = 0;           // width, height in pixels

  // The area drawing can reach: the whole surface, or the update box during a partial repaint,
  // or the box of the innermost clip scope.
  virtual IRect clip_box() const = 0;
  // Limits all drawing to the box (device pixels [left, right) x [top, bottom)), within the clip
  // already in force, until the matching end_clip puts that clip back exactly. They nest; ClipScope
  // pairs them.
  virtual void begin_clip(const IRect& box) = 0;
  virtual void end_clip() = 0;
  virtual DeviceCaps caps() const = 0;

  // Whether the device keeps every call drawn on it until it is shown (a print preview keeps each
  // page's, a recording its lines) instead of putting it on paper, into a file or into pixels at
  // once. Such a device is given a drawing of very many shapes as one image (paint_as_image).
  virtual bool keeps_calls() const { return false; }
  // What paint draws into the box, given as one image instead of call by call, so that a device
  // that keeps every call keeps one image of it. paint gets the device context to draw on, the box
  // there and the scale of that device to this one: an image of the box's pixels times scale (at
  // most 1, the resolution this device's times scale) whose top-left is the box's, or, on a device
  // that paints no images of its own (an image, a recording), this one, the box itself and 1.
  using ImagePaint = std::function<void(DeviceContext& dc, const IRect& box, double scale)>;
  virtual void paint_as_image(const IRect& box, double /*scale*/, const ImagePaint& paint) { paint(*this, box, 1.0); }
};

// Remembers the pen, brush and raster mode and puts them back when it goes out of scope.
class DcToolSaver {
 public:
  explicit DcToolSaver(DeviceContext& dc)
      : dc_(dc), pen_(dc.pen()), brush_(dc.brush()), mode_(dc.raster_mode()) {}
  ~DcToolSaver() {
    dc_.select_pen(pen_);
    dc_.select_brush(brush_);
    dc_.set_raster_mode(mode_);
  }
  DcToolSaver(const DcToolSaver&) = delete;
  DcToolSaver& operator=(const DcToolSaver&) = delete;

 private:
  DeviceContext& dc_;
  Pen pen_;
  Brush brush_;
  RasterMode mode_;
};

// Selects a pen for the life of the scope and puts the previous one back.
class PenScope {
 public:
  PenScope(DeviceContext& dc, const Pen& pen) : dc_(dc), prev_(dc.select_pen(pen)) {}
  ~PenScope() { dc_.select_pen(prev_); }
  PenScope(const PenScope&) = delete;
  PenScope& operator=(const PenScope&) = delete;

 private:
  DeviceContext& dc_;
  Pen prev_;
};

// Selects a brush for the life of the scope and puts the previous one back.
class BrushScope {
 public:
  BrushScope(DeviceContext& dc, const Brush& brush) : dc_(dc), prev_(dc.select_brush(brush)) {}
  ~BrushScope() { dc_.select_brush(prev_); }
  BrushScope(const BrushScope&) = delete;
  BrushScope& operator=(const BrushScope&) = delete;

 private:
  DeviceContext& dc_;
  Brush prev_;
};

// Limits all drawing on the device to the box for the life of the scope, within the clip already
// in force, and puts that clip back when it ends.
class ClipScope {
 public:
  ClipScope(DeviceContext& dc, const IRect& box) : dc_(dc) { dc_.begin_clip(box); }
  ~ClipScope() { dc_.end_clip(); }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  DeviceContext& dc_;
};

// Remembers the font, text colour and text alignment and puts back, when it goes out of scope,
// whichever of them was changed meanwhile, so a text drawn in between leaves the caller's text
// state (a rotated font must not reach the next caller's labels).
class TextScope {
 public:
  explicit TextScope(DeviceContext& dc)
      : dc_(dc), font_(dc.font()), color_(dc.text_color()), align_(dc.text_align()) {}
  ~TextScope() {
    if (!(dc_.font() == font_)) dc_.set_font(font_);
    if (dc_.text_color() != color_) dc_.set_text_color(color_);
    if (dc_.text_align() != align_) dc_.set_text_align(align_);
  }
  TextScope(const TextScope&) = delete;
  TextScope& operator=(const TextScope&) = delete;

 private:
  DeviceContext& dc_;
  Font font_;
  Color color_;
  int align_;
};

// A device context over an in-memory 32-bit image: the screen's back buffer and pixel tests.
class ImageDC : public DeviceContext {
 public:
  ImageDC(int width, int height, Color fill = 0xFFFFFF);
  ~ImageDC() override;
  ImageDC(const ImageDC&) = delete;
  ImageDC& operator=(const ImageDC&) = delete;

  int width() const;
  int height() const;
  Color pixel(int x, int y) const;           // 0x00BBGGRR
  void resize(int width, int height, Color fill);  // lifts every clip, a clip scope's too
  void set_clip(const IRect& box);           // limits drawing and clip_box(); an empty box clears it
  void set_caps(const DeviceCaps& caps);     // e.g. physical size for the marker rules

  Pen select_pen(const Pen& pen) override;
  Brush select_brush(const Brush& brush) override;
  RasterMode set_raster_mode(RasterMode mode) override;
  Pen pen() const override;
  Brush brush() const override;
  RasterMode raster_mode() const override;
  void move_to(int x, int y) override;
  void line_to(int x, int y) override;
  IPoint current_position() const override;
  void polyline(std::span<const IPoint> points) override;
  void polygon(std::span<const IPoint> points) override;
  void rectangle(const IRect& r) override;
  void ellipse(const IRect& box) override;
  void fill_rect(const IRect& r, Color color) override;
  void set_pixel(int x, int y, Color color) override;
  Font set_font(const Font& font) override;
  Color set_text_color(Color color) override;
  int set_text_align(int align) override;
  Font font() const override;
  Color text_color() const override;
  int text_align() const override;
  void text_out(int x, int y, std::string_view utf8) override;
  IPoint text_extent(std::string_view utf8) override;
  IRect clip_box() const override;
  void begin_clip(const IRect& box) override;
  void end_clip() override;
  DeviceCaps caps() const override;

  struct Impl;
  Impl& impl();  // Qt-side access for windows that blit the buffer (platform/qt_access.h)

 private:
  std::unique_ptr<Impl> impl_;
};

// Keeps every call as one line of text ("line_to 10,20", "pen solid 1 0000ff", ...), for tests
// that check exact device coordinates. Caps and clip box are set by the test.
class RecordingDC : public DeviceContext {
 public:
  explicit RecordingDC(const DeviceCaps& caps = {640, 480, 169.3, 127.0, 96, 96, false, false});

  std::vector<std::string> calls;
  void clear() { calls.clear(); }
  void set_clip(const IRect& box) { clip_ = box; }
  void set_caps(const DeviceCaps& caps) { caps_ = caps; }

  Pen select_pen(const Pen& pen) override;
  Brush select_brush(const Brush& brush) override;
  RasterMode set_raster_mode(RasterMode mode) override;
  Pen pen() const override { return pen_; }
  Brush brush() const override { return brush_; }
  RasterMode raster_mode() const override { return mode_; }
  void move_to(int x, int y) override;
  void line_to(int x, int y) override;
  IPoint current_position() const override { return pos_; }
  void polyline(std::span<const IPoint> points) override;
  void polygon(std::span<const IPoint> points) override;
  void rectangle(const IRect& r) override;
  void ellipse(const IRect& box) override;
  void fill_rect(const IRect& r, Color color) override;
  void set_pixel(int x, int y, Color color) override;
  Font set_font(const Font& font) override;
  Color set_text_color(Color color) override;
  int set_text_align(int align) override;
  Font font() const override { return font_; }
  Color text_color() const override { return text_color_; }
  int text_align() const override { return text_align_; }
  void text_out(int x, int y, std::string_view utf8) override;
  IPoint text_extent(std::string_view utf8) override;
  IRect clip_box() const override { return clip_; }
  void begin_clip(const IRect& box) override;
  void end_clip() override;
  DeviceCaps caps() const override { return caps_; }
  bool keeps_calls() const override { return true; }
  void paint_as_image(const IRect& box, double scale, const ImagePaint& paint) override;

 private:
  DeviceCaps caps_;
  IRect clip_;
  std::vector<IRect> clips_;  // the clips the open clip scopes replaced
  Pen pen_;
  Brush brush_;
  RasterMode mode_ = RasterMode::Copy;
  IPoint pos_;
  Font font_;
  Color text_color_ = 0;
  int text_align_ = 0;
};

}  // namespace plat
