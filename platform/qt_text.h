// Text drawing shared by the Qt-backed device contexts: font mapping, alignment and escapement.
#pragma once
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/device_context.h"
#include "platform/text_codec.h"

namespace plat::qt_text {

inline constexpr const char* kCjkFallback = kCjkFace;
// The face a CAD drawing's text takes its other characters from when its own face is not installed
// (a CAD program's style names a font of its own): a plain sans whose letters stand on the baseline,
// as a CAD program's do. The CJK face's Latin letters stand above it.
inline constexpr const char* kCadLatinFallback = "DejaVu Sans";

inline QFont to_qfont(const Font& font) {
  QFont q;
  QStringList families;
  // A CAD text whose face is installed nowhere is drawn in the faces behind it: left in, Qt would
  // look for it again for each new name and size, at some milliseconds a name.
  if (!font.face.empty() && (!font.cap_height || !cad_face_key(font.face).empty()))
    families << QString::fromUtf8(font.face.data(), static_cast<qsizetype>(font.face.size()));
  if (font.cap_height) families << QString::fromLatin1(kCadLatinFallback);
  families << QString::fromLatin1(kCjkFallback);
  q.setFamilies(families);
  const int height = std::max(1, font.height < 0 ? -font.height : font.height);
  q.setPixelSize(height);
  const int weight = font.weight <= 0 ? 400 : std::clamp(font.weight, 100, 900);
  q.setWeight(static_cast<QFont::Weight>(weight));
  q.setItalic(font.italic);
  // A CAD program sets its letters at their advances, without kerning: the texts a reader laid out
  // by the advances end where it measured them.
  // Nor are its advances fitted to whole pixels: a text measured once draws as wide at every size.
  if (font.cap_height) {
    q.setKerning(false);
    q.setHintingPreference(QFont::PreferNoHinting);
  }
  if (font.cell_height) {
    // The character height that gives this cell: the metrics scale with the pixel size.
    const int cell = QFontMetrics(q).height();
    if (cell > 0 && cell != height) q.setPixelSize(std::max(1, static_cast<int>(std::lround(double(height) * height / cell))));
  }
  return q;
}

// Whether a style of a family slants: italic or oblique (the font database's italic() answers for
// italic faces only).
inline bool style_slants(const QString& family, const QString& style) {
  return QFontDatabase::font(family, style, 12).style() != QFont::StyleNormal;
}

// The font the font dialog opens on: the family's own style of that weight and slant, at its normal
// width, named, so that the dialog preselects it. Left to match a font without a style name, the
// dialog takes the first style it half-matches, on many families an oblique one.
inline QFont font_for_font_dialog(const QString& family, double points, int weight, bool italic) {
  QFont font(family);
  font.setPointSizeF(points > 0 ? points : 10.0);
  const int wanted = std::clamp(weight <= 0 ? 400 : weight, 100, 900);
  font.setWeight(static_cast<QFont::Weight>(wanted));
  font.setItalic(italic);
  const QString actual = QFontInfo(font).family();
  QString best;
  int best_distance = 1 << 20;
  for (const QString& style : QFontDatabase::styles(actual)) {
    if (style_slants(actual, style) != italic) continue;
    const int stretch = QFontDatabase::font(actual, style, 12).stretch();
    const int distance = std::abs(QFontDatabase::weight(actual, style) - wanted) +
                         (stretch == QFont::AnyStretch || stretch == QFont::Unstretched ? 0 : 1000);
    if (distance < best_distance) {
      best = style;
      best_distance = distance;
    }
  }
  if (!best.isEmpty()) {
    font.setFamily(actual);
    font.setStyleName(best);
  }
  return font;
}

inline QString to_qstring(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The programs keep their texts in CP950: such a text for a widget, and a widget's text back.
inline QString cp950_to_qstring(std::string_view cp950) { return to_qstring(cp950_to_utf8(cp950)); }
inline std::string qstring_to_cp950(const QString& text) { return utf8_to_cp950(text.toStdString()); }

inline QColor to_qcolor(Color c) { return QColor(red_of(c), green_of(c), blue_of(c)); }

// Draws text with its reference point at (x, y): the alignment picks which point of the text that
// is, and the escapement turns the baseline counter-clockwise about it.
inline void draw_aligned(QPainter& painter, const QFontMetrics& metrics, int x, int y, int align,
                         int escapement, const QString& text) {
  const int width = metrics.horizontalAdvance(text);
  int dx = 0;
  if ((align & kAlignCenter) == kAlignCenter) dx = -width / 2;
  else if (align & kAlignRight) dx = -width;
  int dy = metrics.ascent();                                   // top
  if ((align & kAlignBaseline) == kAlignBaseline) dy = 0;
  else if (align & kAlignBottom) dy = -metrics.descent();
  if (escapement % 3600 == 0) {
    painter.drawText(QPointF(x + dx, y + dy), text);
    return;
  }
  painter.save();
  painter.translate(x, y);
  painter.rotate(-escapement / 10.0);
  painter.drawText(QPointF(dx, dy), text);
  painter.restore();
}

inline IPoint extent(const QFontMetrics& metrics, const QString& text) {
  return {metrics.horizontalAdvance(text), metrics.height()};
}

// Whether a font draws its text as one run at its own size, neither stretched nor mirrored: then
// draw_aligned and extent draw and measure it, as they always have.
inline bool plain_font(const Font& font) {
  return !font.cap_height && drawn_width_factor(font) == 1.0 && !font.backward && !font.upside_down;
}

// A text of a font that is not plain, laid out as Font describes: in cap_height mode a run of wide
// characters and a run of the others each in a font of its own size, so that CJK ideographs and
// Latin capitals reach the height (each scaled by the fraction of a pixel its integer pixel size
// misses), one run after the other on one baseline; otherwise one run in the font's own size.
// The width factor and the mirroring act in the text's turned frame, about the reference point.
class CadText {
 public:
  // Measured on the device the text is drawn on (null: as an image draws it).
  CadText(const Font& font, const QPaintDevice* device);

  // Width (times the width factor) and the line's height, in device pixels, rounded.
  IPoint extent(const QString& text) const;
  // Draws the text with its reference point at (x, y), as draw_aligned places it.
  void draw(QPainter& painter, int x, int y, int align, const QString& text) const;

 private:
  struct Run {
    QFont font;
    std::optional<QFontMetricsF> metrics;
    double scale = 1;  // the size asked for over the font's integer pixel size
    double lift = 0;   // pixels the run stands above the baseline: ideographs stand on it
  };
  // The text cut into the pieces of each run font, in order: (run index, text).
  template <class Each>
  void for_each_piece(const QString& text, Each&& each) const;
  double advance(const QString& text) const;  // before the width factor

  Font font_;
  std::array<Run, 2> runs_;  // the other characters, the wide ones (cap_height mode only)
  double ascent_ = 0, descent_ = 0;
};

}  // namespace plat::qt_text
