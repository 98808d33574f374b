// CAD texts on the Qt contexts (the height of the capitals, runs of CJK and other characters, the
// width factor and the mirroring), and the measures of texts for readers that lay text out without
// a device context.
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/device_context.h"
#include "platform/qt_text.h"

namespace plat {
namespace {

// Texts are measured at this many pixels, which keeps the fractions of their advances.
constexpr int kMeasurePixels = 256;

// What a face's glyphs reach, per pixel of its font size: the Latin capitals (the font's cap
// height), a CJK ideograph, the lower-case letters (x-height) and the descenders' depth, and how far
// an ideograph's box reaches below the baseline (a CAD program stands it on the baseline).
struct FaceReach {
  double capitals = 0.7;
  double ideograph = 0.9;
  double x_height = 0.5;
  double descenders = 0.2;
  double ideograph_below = 0;
};

// The fonts' measures keep only numbers: Qt's fonts may not outlive the application, and a new
// application (a test's) starts them again.
template <class Value>
struct PerApplication {
  const QCoreApplication* app = nullptr;
  std::unordered_map<std::string, Value> of;
  std::unordered_map<std::string, Value>& current() {
    const QCoreApplication* now = QCoreApplication::instance();
    if (app != now || of.size() > 256) {
      app = now;
      of.clear();
    }
    return of;
  }
};

Font measuring_font(const Font& font) {
  Font f;
  f.face = font.face;
  f.cap_height = font.cap_height;
  f.weight = font.weight;
  f.italic = font.italic;
  f.height = kMeasurePixels;
  return f;
}

// The glyph reach of the font's face (with its weight and slant), measured once per face.
FaceReach face_reach(const Font& font) {
  static PerApplication<FaceReach> cache;
  const std::string key =
      font.face + '\n' + std::to_string(font.weight) + (font.italic ? "i" : "") + (font.cap_height ? "c" : "");
  auto& known = cache.current();
  if (const auto it = known.find(key); it != known.end()) return it->second;
  const QFontMetricsF m(qt_text::to_qfont(measuring_font(font)));
  const double px = kMeasurePixels;
  FaceReach r;
  // A face without a cap height of its own gets Qt's measure of its 'H'; one without a usable
  // glyph keeps the defaults. An ideograph's box is the tightest measure of the CJK run's height.
  if (const double cap = m.capHeight() / px; cap > 0.05) r.capitals = cap;
  else if (const double h = m.boundingRect(QChar(u'H')).height() / px; h > 0.05) r.capitals = h;
  if (const QRectF box = m.boundingRect(QChar(0x570B)); box.height() / px > 0.05) {
    r.ideograph = box.height() / px;
    r.ideograph_below = std::max(0.0, box.bottom() / px);
  }
  if (const double x = m.xHeight() / px; x > 0.05) r.x_height = x;
  double depth = 0;
  for (const char16_t c : std::u16string_view(u"gjpqy")) depth = std::max(depth, m.boundingRect(QChar(c)).bottom() / px);
  r.descenders = depth;
  known.emplace(key, r);
  return r;
}

// The sum over the text's characters of per_pixel(character, its advance at kMeasurePixels). The
// advances of the characters met in the last face are kept (a drawing's notes use a few faces and
// characters many times).
template <class PerPixel>
double sum_of_advances(std::string_view face, std::string_view utf8, PerPixel&& per_pixel) {
  struct Advances {
    const QCoreApplication* app = nullptr;
    std::string face;
    std::unordered_map<char32_t, double> of;
  };
  static Advances cache;
  const QCoreApplication* app = QCoreApplication::instance();
  if (cache.app != app || cache.face != face) {
    cache.app = app;
    cache.face = std::string(face);
    cache.of.clear();
  }
  std::optional<QFontMetricsF> metrics;
  double sum = 0;
  for (const char32_t c : qt_text::to_qstring(utf8).toUcs4()) {
    auto [at, added] = cache.of.try_emplace(c, 0.0);
    if (added) {
      if (!metrics) {
        Font font;
        font.face = cache.face;
        font.cap_height = true;
        font.height = kMeasurePixels;
        metrics.emplace(qt_text::to_qfont(font));
      }
      at->second = metrics->horizontalAdvance(QString::fromUcs4(&c, 1));
    }
    sum += per_pixel(c, at->second);
  }
  return sum;
}

bool has_gui() { return qobject_cast<const QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

namespace qt_text {

CadText::CadText(const Font& font, const QPaintDevice* device) : font_(font) {
  if (!font.cap_height) {
    runs_[0].font = to_qfont(font);
    runs_[0].metrics.emplace(runs_[0].font, device);
    ascent_ = runs_[0].metrics->ascent();
    descent_ = runs_[0].metrics->descent();
    return;
  }
  const FaceReach reach = face_reach(font);
  const double height = font.exact_height > 0 && std::isfinite(font.exact_height)
                            ? font.exact_height
                            : std::max(1, font.height < 0 ? -font.height : font.height);
  const double sizes[2] = {height / reach.capitals, height / reach.ideograph};
  for (int i = 0; i < 2; ++i) {
    // The run is drawn in the font of the size it was measured at, scaled: Qt's pixel sizes are
    // whole and a small font's advances are fitted to whole pixels, so that a text drawn small would
    // end short of where it was measured to.
    Font f = font;
    f.cell_height = false;
    f.height = kMeasurePixels;
    Run& run = runs_[static_cast<std::size_t>(i)];
    run.font = to_qfont(f);
    run.scale = sizes[i] / f.height;
    if (i == 1) run.lift = reach.ideograph_below * sizes[i];
    run.metrics.emplace(run.font, device);
    ascent_ = std::max(ascent_, run.metrics->ascent() * run.scale + run.lift);
    descent_ = std::max(descent_, run.metrics->descent() * run.scale - run.lift);
  }
}

template <class Each>
void CadText::for_each_piece(const QString& text, Each&& each) const {
  if (!font_.cap_height) {
    each(0, text);
    return;
  }
  qsizetype start = 0;
  int kind = -1;
  for (qsizetype i = 0; i < text.size();) {
    char32_t c = text[i].unicode();
    qsizetype length = 1;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      length = 2;
    }
    const int k = is_wide_character(c) ? 1 : 0;
    if (k != kind && i > start) each(kind, text.mid(start, i - start));
    if (k != kind) start = i;
    kind = k;
    i += length;
  }
  if (text.size() > start) each(kind, text.mid(start));
}

double CadText::advance(const QString& text) const {
  double width = 0;
  for_each_piece(text, [&](int i, const QString& piece) {
    const Run& run = runs_[static_cast<std::size_t>(i)];
    width += run.metrics->horizontalAdvance(piece) * run.scale;
  });
  return width;
}

IPoint CadText::extent(const QString& text) const {
  return {static_cast<int>(std::lround(advance(text) * drawn_width_factor(font_))),
          static_cast<int>(std::lround(ascent_ + descent_))};
}

void CadText::draw(QPainter& painter, int x, int y, int align, const QString& text) const {
  const double width = advance(text);
  double dx = 0;
  if ((align & kAlignCenter) == kAlignCenter) dx = -width / 2;
  else if (align & kAlignRight) dx = -width;
  double dy = ascent_;  // top
  if ((align & kAlignBaseline) == kAlignBaseline) dy = 0;
  else if (align & kAlignBottom) dy = -descent_;
  painter.save();
  painter.translate(x, y);
  if (font_.escapement % 3600 != 0) painter.rotate(-font_.escapement / 10.0);
  // The stretch and the mirrors in the turned frame, about the reference point; a transform, not
  // QFont's stretch, which PDF output does not keep.
  painter.scale(drawn_width_factor(font_) * (font_.backward ? -1 : 1), font_.upside_down ? -1 : 1);
  const QTransform frame = painter.transform();
  double pen = dx;
  for_each_piece(text, [&](int i, const QString& piece) {
    const Run& run = runs_[static_cast<std::size_t>(i)];
    painter.setTransform(QTransform(frame).translate(pen, dy - run.lift).scale(run.scale, run.scale));
    painter.setFont(run.font);
    painter.drawText(QPointF(0, 0), piece);
    pen += run.metrics->horizontalAdvance(piece) * run.scale;
  });
  painter.restore();
}

}  // namespace qt_text

double text_width_in_cap_heights(std::string_view face, std::string_view utf8) {
  if (!has_gui()) return text_columns(utf8) / 2.0;
  Font font;
  font.face = std::string(face);
  font.cap_height = true;
  const FaceReach reach = face_reach(font);
  // Each run is drawn at the height over its glyphs' reach per pixel of font size.
  const auto in_heights = [&](char32_t c, double advance) {
    return advance / (is_wide_character(c) ? reach.ideograph : reach.capitals);
  };
  return sum_of_advances(face, utf8, in_heights) / kMeasurePixels;
}

CapTextMetrics cap_text_metrics(std::string_view face) {
  if (!has_gui()) return {};
  Font font;
  font.face = std::string(face);
  font.cap_height = true;
  const FaceReach reach = face_reach(font);
  return {reach.descenders / reach.capitals, reach.x_height / reach.capitals};
}

}  // namespace plat
