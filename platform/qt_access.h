// The Qt side of the platform layer, for window classes and tests only: the image behind an
// ImageDC, a device context over any QPainter (printer and PDF pages), the Qt dialogs handler and
// the Qt event pump. Everything else codes against the plain headers.
#pragma once
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QRegion>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/device_context.h"
#include "platform/events.h"
#include "platform/qt_text.h"
#include "platform/ui.h"

class QWidget;

namespace plat {

// A widget's rectangle as the drawing code's: right and bottom exclusive (QRect's are inclusive).
inline IRect to_irect(const QRect& r) { return {r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

// The mouse cursor over a widget in the widget's coordinates, and the cursor moved onto a point of
// it: what a view's frame host answers for view_cursor_position and warp_view_cursor.
IPoint widget_cursor_position(const QWidget& widget);
void warp_cursor(const QWidget& widget, const IPoint& p);

// The back buffer of an ImageDC, complete up to the last call, for blitting or pixel checks. The
// reference stays valid until the next resize. Copies share the pixels until the DC draws again.
const QImage& qimage(ImageDC& dc);

// Lets a window class draw with Qt straight into the buffer (bitmaps, skins), inside the clip box.
// The painter ends when paint returns; the DC's own drawing then goes on where it left off.
void paint_on(ImageDC& dc, const std::function<void(QPainter&)>& paint);

// An image paint_as_image made, handed over instead of drawn (PainterDC::hand_images_to): the box it
// covers in the painter's device pixels, fractions kept, and the painter's clip then (null: none).
struct PaintedImage {
  QImage image;
  QRectF box;
  QRectF clip;
};

// A device context over a QPainter owned by the caller (a QPrinter or QPdfWriter page, a widget
// during a paint). Coordinates are the painter's device pixels; caps come from its paint device.
// XOR and NOT-XOR take effect only where the paint engine has raster operations (images); on a
// printer or PDF page they draw as copy. Lines keep their end point there: a page has no pixels to
// leave out.
class PainterDC : public DeviceContext {
 public:
  explicit PainterDC(QPainter& painter);
  ~PainterDC() override;
  PainterDC(const PainterDC&) = delete;
  PainterDC& operator=(const PainterDC&) = delete;

  void set_caps(const DeviceCaps& caps) { caps_override_ = caps; }  // e.g. a plotter's page

  Pen select_pen(const Pen& pen) override;
  Brush select_brush(const Brush& brush) override;
  RasterMode set_raster_mode(RasterMode mode) override;
  Pen pen() const override { return pen_; }
  Brush brush() const override { return brush_; }
  RasterMode raster_mode() const override { return mode_; }
  void move_to(int x, int y) override { pos_ = {x, y}; }
  void line_to(int x, int y) override;
  IPoint current_position() const override { return pos_; }
  void polyline(std::span<const IPoint> points) override;
  void polygon(std::span<const IPoint> points) override;
  void rectangle(const IRect& r) override;
  void ellipse(const IRect& box) override;
  void fill_rect(const IRect& r, Color color) override;
  void set_pixel(int x, int y, Color color) override;
  Font set_font(const Font& font) override;
  Color set_text_color(Color color) override { return std::exchange(text_color_, color); }
  int set_text_align(int align) override { return std::exchange(text_align_, align); }
  Font font() const override { return font_; }
  Color text_color() const override { return text_color_; }
  int text_align() const override { return text_align_; }
  void text_out(int x, int y, std::string_view utf8) override;
  IPoint text_extent(std::string_view utf8) override;
  IRect clip_box() const override;
  // On the painter's clip, intersected with the one already set; put back as it was.
  void begin_clip(const IRect& box) override;
  void end_clip() override;
  DeviceCaps caps() const override;
  // A painter that records its calls: a print preview's page, a QPicture.
  bool keeps_calls() const override;
  // Paints into an image of its own (32 bits, clear) through a PainterDC with this one's caps at the
  // scaled resolution, whose wide lines end square, then draws that image into the box (kept
  // lossless in a PDF file), or hands it over where hand_images_to asked for it. An image that
  // cannot be had is painted call by call.
  void paint_as_image(const IRect& box, double scale, const ImagePaint& paint) override;
  // From now on paint_as_image hands each image to take instead of drawing it (an empty function
  // draws them again): the print preview shows them itself, scaled to the zoom it shows them at.
  void hand_images_to(std::function<void(PaintedImage)> take) { take_images_ = std::move(take); }

 private:
  void apply_pen();
  // The pen selected, given to the painter where the painter has another (pen_when_drawn_).
  void pen_to_painter() {
    if (!(painter_pen_ == pen_)) apply_pen();
  }
  void apply_brush();
  void apply_mode();
  QRectF shape_box(const IRect& r) const;

  QPainter& painter_;
  Pen pen_;
  Brush brush_;
  RasterMode mode_ = RasterMode::Copy;
  IPoint pos_;
  Font font_;
  QFont qfont_;
  std::optional<QFontMetrics> metrics_;
  std::optional<qt_text::CadText> cad_;  // a font that is not plain
  Color text_color_ = 0;
  int text_align_ = 0;
  std::optional<DeviceCaps> caps_override_;
  bool square_ends_ = false;
  // A pen selected goes to the painter when a shape is drawn, not at once: for an image, whose
  // pixels are all it gives. A page or a picture keeps each pen selected as it came.
  bool pen_when_drawn_ = false;
  Pen painter_pen_;  // the pen the painter was last given
  struct SavedClip {
    bool on = false;
    QRegion region;
  };
  std::vector<SavedClip> clips_;  // the clips the open clip scopes replaced
  std::function<void(PaintedImage)> take_images_;
};

// Message boxes, beep and the common dialogs as Qt windows. Boxes open over the active window;
// a system-modal box stays on top of every window of the program.
class QtUi : public UiHandler {
 public:
  int message_box(const MessageBoxRequest& request) override;
  void beep(int frequency_hz, int duration_ms) override;  // the desktop's bell: no tone on Linux
  std::optional<FileDialogResult> file_dialog(const FileDialogRequest& request) override;
  std::optional<std::string> folder_dialog(const std::string& title, const std::string& initial) override;
  std::optional<Color> color_dialog(Color initial) override;
  std::optional<FontChoice> font_dialog(const FontChoice& initial) override;
};

// Pumps the Qt event loop. wait_ms keeps handling events until the time has passed.
class QtEventPump : public EventPump {
 public:
  QtEventPump();
  void pump_events() override;
  std::int64_t now_ms() override;
  void wait_ms(int milliseconds) override;

 private:
  QElapsedTimer clock_;
};

// A program's Qt message boxes, dialogs and event pump, installed for its lifetime: the handlers
// that were in place before come back when it goes (the dialogs first, then the pump).
class ScopedQtHandlers {
 public:
  ScopedQtHandlers();
  ~ScopedQtHandlers();
  ScopedQtHandlers(const ScopedQtHandlers&) = delete;
  ScopedQtHandlers& operator=(const ScopedQtHandlers&) = delete;

 private:
  QtUi ui_;
  QtEventPump pump_;
  UiHandler* previous_ui_ = nullptr;
  EventPump* previous_pump_ = nullptr;
};

// The Qt filter text for one of our filters: "NC files (*.cnc)" with patterns "*.cnc;*.nc" gives
// "NC files (*.cnc) (*.cnc *.nc)"; the dialog hides the last bracket, so users see the name.
QString qt_filter_text(const FileFilter& filter);

}  // namespace plat
