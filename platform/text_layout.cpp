// CAD texts on the Qt contexts (the height of the capitals, runs of CJK and other characters, the
// width factor and the mirroring), and the measures of texts for readers that lay text out without
// a device context.
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QSet>
#include <QTransform>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/device_context.h"
#include "platform/oldest_first_map.h"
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

bool has_gui() { return qobject_cast<const QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// The fonts' measures keep only numbers: Qt's fonts may not outlive the application, and a new
// application (a test's) starts them again. They are kept per face drawn (cad_face_key), of which a
// drawing meets a few; past kMostFacesKept (only a file naming a great many installed fonts) the
// one kept longest goes, one at a time, so that faces met in turn keep theirs.
constexpr std::size_t kMostFacesKept = 256;

template <class Value>
class PerApplication {
 public:
  // The value of the key, made by make() when it is not kept.
  template <class Make>
  Value& of(const std::string& key, Make&& make) {
    const QCoreApplication* now = QCoreApplication::instance();
    if (app_ != now) {
      app_ = now;
      of_.clear();
    }
    return of_.of(key, std::forward<Make>(make));
  }

 private:
  const QCoreApplication* app_ = nullptr;
  OldestFirstMap<std::string, Value> of_{kMostFacesKept};
};

// What Qt's font database takes a family name for: the family, and the foundry when it follows in
// brackets ("Family [Foundry]"); an empty family stands for any.
void split_foundry(const QString& name, QString& family, QString& foundry) {
  qsizetype open = name.indexOf(u'[');
  const qsizetype close = name.lastIndexOf(u']');
  if (open >= 0 && close > open) {
    foundry = name.mid(open + 1, close - open - 1);
    if (open > 0 && name[open - 1] == u' ') --open;
    family = name.left(open);
  } else {
    family = name;
    foundry.clear();
  }
}

// Every name Qt matches a family by, case folded as it compares them: the families of its database
// and every family name fontconfig gives a font (the names of other languages and a font's other
// names, which Qt keeps as the family's aliases), each also with its font's foundry.
struct InstalledNames {
  QSet<QString> names;
  QSet<QString> foundries;               // of any family
  QSet<QString> names_with_foundry;      // name '\n' foundry

  void add(const QString& name, const QString& foundry) {
    QString family, named_foundry;
    split_foundry(name, family, named_foundry);
    if (named_foundry.isEmpty()) named_foundry = foundry;
    family = family.toCaseFolded();
    named_foundry = named_foundry.toCaseFolded();
    names.insert(family);
    if (named_foundry.isEmpty()) return;
    foundries.insert(named_foundry);
    names_with_foundry.insert(family + u'\n' + named_foundry);
  }
};

InstalledNames read_installed_names() {
  InstalledNames installed;
  for (const QString& family : QFontDatabase::families()) installed.add(family, {});
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FOUNDRY, nullptr);
  FcFontSet* fonts = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    FcChar8* value = nullptr;
    const QString foundry = FcPatternGetString(fonts->fonts[i], FC_FOUNDRY, 0, &value) == FcResultMatch
                                ? QString::fromUtf8(reinterpret_cast<const char*>(value))
                                : QString();
    for (int k = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, k, &value) == FcResultMatch; ++k)
      installed.add(QString::fromUtf8(reinterpret_cast<const char*>(value)), foundry);
  }
  if (fonts) FcFontSetDestroy(fonts);
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  return installed;
}

// The installed names, read again when fonts are added to the application or taken from it.
const InstalledNames& installed_names() {
  static const QCoreApplication* app = nullptr;
  static bool changed = true;
  static InstalledNames installed;
  if (app != QCoreApplication::instance()) {
    app = QCoreApplication::instance();
    QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [] { changed = true; });
    changed = true;
  }
  if (changed) {
    installed = read_installed_names();
    changed = false;
  }
  return installed;
}

// See cad_face_key. The key of an installed face is its name case folded and its foundry where a
// font of that name has it, as Qt reads the name: drawn under its key, a face draws as under its name.
std::string face_key(std::string_view face) {
  if (face.empty() || !has_gui()) return {};
  const InstalledNames& installed = installed_names();
  QString family, foundry;
  split_foundry(qt_text::to_qstring(face), family, foundry);
  family = family.toCaseFolded();
  foundry = foundry.toCaseFolded();
  // An empty family before a foundry is any family (Qt takes the best font of all).
  if (!family.isEmpty() && !installed.names.contains(family)) return {};
  // A foundry that no font of the name has is passed over, as Qt passes it over.
  const bool has_foundry = !foundry.isEmpty() && (family.isEmpty() ? installed.foundries.contains(foundry)
                                                                   : installed.names_with_foundry.contains(family + u'\n' + foundry));
  if (has_foundry || family.isEmpty()) family += QStringLiteral(" [") + (has_foundry ? foundry : QString()) + u']';
  return family.toStdString();
}

// The font a face of this key is measured in (at kMeasurePixels).
Font measuring_font(const std::string& key, int weight = 400, bool italic = false) {
  Font f;
  f.face = key;
  f.cap_height = true;
  f.weight = weight;
  f.italic = italic;
  f.height = kMeasurePixels;
  return f;
}

// The glyph reach of the face of this key (with its weight and slant), measured once per face.
FaceReach face_reach(const std::string& key, int weight, bool italic) {
  static PerApplication<FaceReach> cache;
  return cache.of(key + '\n' + std::to_string(weight) + (italic ? "i" : ""), [&] {
    const QFontMetricsF m(qt_text::to_qfont(measuring_font(key, weight, italic)));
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
    return r;
  });
}

// The sum over the text's characters of per_pixel(character, its advance at kMeasurePixels) in the
// face of this key. The advances of the characters met are kept per face (a drawing's notes use a
// few faces and characters many times, and its styles in turn).
template <class PerPixel>
double sum_of_advances(const std::string& key, std::string_view utf8, PerPixel&& per_pixel) {
  static PerApplication<std::unordered_map<char32_t, double>> cache;
  auto& advances = cache.of(key, [] { return std::unordered_map<char32_t, double>(); });
  std::optional<QFontMetricsF> metrics;
  double sum = 0;
  for (const char32_t c : qt_text::to_qstring(utf8).toUcs4()) {
    auto [at, added] = advances.try_emplace(c, 0.0);
    if (added) {
      if (!metrics) metrics.emplace(qt_text::to_qfont(measuring_font(key)));
      at->second = metrics->horizontalAdvance(QString::fromUcs4(&c, 1));
    }
    sum += per_pixel(c, at->second);
  }
  return sum;
}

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
  const FaceReach reach = face_reach(cad_face_key(font.face), font.weight, font.italic);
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

std::string cad_face_key(std::string_view face) { return face_key(face); }

double text_width_in_cap_heights(std::string_view face, std::string_view utf8) {
  if (!has_gui()) return text_columns(utf8) / 2.0;
  const std::string key = face_key(face);
  const FaceReach reach = face_reach(key, 400, false);
  // Each run is drawn at the height over its glyphs' reach per pixel of font size.
  const auto in_heights = [&](char32_t c, double advance) {
    return advance / (is_wide_character(c) ? reach.ideograph : reach.capitals);
  };
  return sum_of_advances(key, utf8, in_heights) / kMeasurePixels;
}

CapTextMetrics cap_text_metrics(std::string_view face) {
  if (!has_gui()) return {};
  const FaceReach reach = face_reach(face_key(face), 400, false);
  return {reach.descenders / reach.capitals, reach.x_height / reach.capitals};
}

}  // namespace plat
