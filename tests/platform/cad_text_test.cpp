// CAD texts on the Qt contexts, measured by their ink: the height of the capitals, digits and CJK
// characters, the point on the baseline, the width factor, the mirrors, the escapement; the
// measures a reader lays text out with; the font a text's style is drawn in; the words of such a
// text on a PDF page.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "platform/device_context.h"
#include "platform/qt_access.h"
#include "platform/qt_text.h"
#include "tests/support/pdf_pages.h"

namespace plat {
namespace {

constexpr const char* kLatinFace = "DejaVu Sans";
constexpr const char* kCadLatin = "DejaVu Sans";  // a CAD text's face where its own is installed nowhere

// The box of the pixels darker than mid-grey ([left, right) x [top, bottom)); empty without any.
IRect ink_box(const ImageDC& dc) {
  IRect box{dc.width(), dc.height(), 0, 0};
  for (int y = 0; y < dc.height(); ++y)
    for (int x = 0; x < dc.width(); ++x) {
      const Color c = dc.pixel(x, y);
      if (red_of(c) + green_of(c) + blue_of(c) >= 3 * 128) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
    }
  return box.empty() ? IRect{} : box;
}

Font cad_font(const char* face, int height, double width_factor = 1.0, int escapement = 0) {
  Font font{face, height, 400, false, escapement};
  font.cap_height = true;
  font.width_factor = width_factor;
  return font;
}

// The ink of a text drawn black on white with its baseline's left end at (x, y).
IRect drawn_ink(const Font& font, const char* utf8, int x = 300, int y = 300, int size = 600) {
  ImageDC dc(size, size);
  dc.set_font(font);
  dc.set_text_color(0);
  dc.set_text_align(kAlignLeft | kAlignBaseline);
  dc.text_out(x, y, utf8);
  return ink_box(dc);
}

TEST(CadText, CapitalsDigitsAndCjkCharactersReachTheHeight) {
  constexpr int kHeight = 100;
  struct Case {
    const char* face;
    const char* text;
  } cases[] = {
      {kLatinFace, "HHHH"}, {kLatinFace, "0123"}, {kLatinFace, "中文字"}, {kLatinFace, "鋁板"},
      {kCjkFace, "HHHH"},   {kCjkFace, "0123"},   {kCjkFace, "中文字"},   {kCjkFace, "鋁板"},
  };
  for (const Case& c : cases) {
    const IRect ink = drawn_ink(cad_font(c.face, kHeight), c.text);
    EXPECT_NEAR(ink.height(), kHeight, kHeight / 10) << c.face << ": " << c.text;
  }
  // In one text each run reaches the height: the capitals as tall as the ideographs.
  const IRect latin = drawn_ink(cad_font(kLatinFace, kHeight), "HH");
  const IRect mixed = drawn_ink(cad_font(kLatinFace, kHeight), "HH中");
  EXPECT_NEAR(mixed.top, latin.top, kHeight / 10) << "the ideograph is no taller than the capitals";
}

TEST(CadText, TheCapitalsStandOnTheBaselineAtThePoint) {
  const IRect ink = drawn_ink(cad_font(kLatinFace, 100), "H", 300, 300);
  EXPECT_NEAR(ink.bottom, 300, 2) << "the last inked row is the one above the baseline";
  EXPECT_GE(ink.left, 299);
  EXPECT_LE(ink.left, 300 + 15) << "no more than the letter's side bearing right of the point";
}

TEST(CadText, TheWidthFactorScalesTheInkAcross) {
  const IRect narrow = drawn_ink(cad_font(kLatinFace, 60, 0.5), "HHHH", 20);
  const IRect wide = drawn_ink(cad_font(kLatinFace, 60, 1.5), "HHHH", 20);
  EXPECT_NEAR(static_cast<double>(wide.width()) / narrow.width(), 3.0, 3.0 * 0.05);
  EXPECT_NEAR(wide.height(), narrow.height(), 2) << "the height stays";
  for (const double bad : {0.0, -2.0, std::nan("")}) {
    const IRect ink = drawn_ink(cad_font(kLatinFace, 60, bad), "HHHH", 20);
    const IRect one = drawn_ink(cad_font(kLatinFace, 60, 1.0), "HHHH", 20);
    EXPECT_EQ(ink, one) << "a width factor of " << bad << " draws as 1";
  }
}

// Which half of the ink box holds more ink: the stem of an L is its left side.
bool more_ink_left(const ImageDC& dc, const IRect& box) {
  long left = 0, right = 0;
  const int middle = (box.left + box.right) / 2;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x)
      if (red_of(dc.pixel(x, y)) < 128) (x < middle ? left : right) += 1;
  return left > right;
}

TEST(CadText, BackwardAndUpsideDownMirrorAboutThePoint) {
  constexpr int kX = 300, kY = 300;
  struct Case {
    const char* caption;
    bool backward, upside_down;
    bool stem_left;
  } cases[] = {
      {"as written", false, false, true},
      {"backward: left of the point, the stem on the right", true, false, false},
      {"upside down: below the baseline", false, true, true},
      {"both", true, true, false},
  };
  Font font = cad_font(kLatinFace, 100);
  const IRect upright = drawn_ink(font, "L", kX, kY);
  for (const Case& c : cases) {
    font.backward = c.backward;
    font.upside_down = c.upside_down;
    ImageDC dc(600, 600);
    dc.set_font(font);
    dc.set_text_color(0);
    dc.set_text_align(kAlignLeft | kAlignBaseline);
    dc.text_out(kX, kY, "L");
    const IRect ink = ink_box(dc);
    const IRect expected{c.backward ? 2 * kX - upright.right : upright.left, c.upside_down ? 2 * kY - upright.bottom : upright.top,
                         c.backward ? 2 * kX - upright.left : upright.right, c.upside_down ? 2 * kY - upright.top : upright.bottom};
    EXPECT_NEAR(ink.left, expected.left, 2) << c.caption;
    EXPECT_NEAR(ink.right, expected.right, 2) << c.caption;
    EXPECT_NEAR(ink.top, expected.top, 2) << c.caption;
    EXPECT_NEAR(ink.bottom, expected.bottom, 2) << c.caption;
    EXPECT_EQ(more_ink_left(dc, ink), c.stem_left) << c.caption;
  }
}

// The escapement turns the stretched text about its point: its ink box is that of the upright,
// stretched ink's box turned.
TEST(CadText, ATurnedStretchedTextLandsWhereItsTurnedBoxDoes) {
  constexpr int kX = 300, kY = 300;
  for (const double factor : {0.6, 2.0}) {
    const IRect upright = drawn_ink(cad_font(kLatinFace, 50, factor), "HHH", kX, kY);
    for (const int escapement : {900, 300, 1350, -450, 2255}) {
      const double a = escapement / 10.0 * std::numbers::pi / 180;
      double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
      for (const double x : {upright.left - kX, upright.right - kX})
        for (const double y : {upright.top - kY, upright.bottom - kY}) {
          // Counter-clockwise on the page, whose y runs down.
          const double tx = kX + x * std::cos(a) + y * std::sin(a), ty = kY - x * std::sin(a) + y * std::cos(a);
          l = std::min(l, tx), r = std::max(r, tx), t = std::min(t, ty), b = std::max(b, ty);
        }
      const IRect ink = drawn_ink(cad_font(kLatinFace, 50, factor, escapement), "HHH", kX, kY);
      const std::string caption = "escapement " + std::to_string(escapement) + ", factor " + std::to_string(factor);
      EXPECT_NEAR(ink.left, l, 3) << caption;
      EXPECT_NEAR(ink.right, r, 3) << caption;
      EXPECT_NEAR(ink.top, t, 3) << caption;
      EXPECT_NEAR(ink.bottom, b, 3) << caption;
    }
  }
}

TEST(CadText, AlignmentAndExtentFollowTheStretchedRuns) {
  ImageDC dc(10, 10);
  Font font = cad_font(kLatinFace, 100, 1.0);
  dc.set_font(font);
  const IPoint one = dc.text_extent("SUS304 不鏽鋼");
  font.width_factor = 0.5;
  dc.set_font(font);
  const IPoint half = dc.text_extent("SUS304 不鏽鋼");
  EXPECT_NEAR(half.x, one.x / 2.0, 1);
  EXPECT_EQ(half.y, one.y);
  EXPECT_GT(one.y, 100) << "the line is taller than the capitals";
  EXPECT_EQ(dc.text_extent("").x, 0);

  // Right alignment ends the ink at the point, centring halves it about the point.
  const auto ink_aligned = [&](int align) {
    ImageDC image(600, 300);
    image.set_font(cad_font(kLatinFace, 60, 1.5));
    image.set_text_color(0);
    image.set_text_align(align | kAlignBaseline);
    image.text_out(300, 200, "HIH");
    return ink_box(image);
  };
  const IRect right = ink_aligned(kAlignRight), centre = ink_aligned(kAlignCenter);
  EXPECT_LE(right.right, 301);
  EXPECT_GT(right.right, 300 - 15);
  EXPECT_NEAR((centre.left + centre.right) / 2.0, 300, 3);
}

// What a reader measures without a device is what the contexts draw.
TEST(CadText, TheReadersMeasuresAgreeWithTheDrawing) {
  constexpr int kHeight = 100;
  for (const char* face : {kLatinFace, kCjkFace}) {
    SCOPED_TRACE(face);
    ImageDC dc(10, 10);
    dc.set_font(cad_font(face, kHeight));
    for (const char* text : {"SUS304 t=1.5 不鏽鋼", "HHHH", "不鏽鋼板"}) {
      const double drawn = dc.text_extent(text).x;
      EXPECT_NEAR(text_width_in_cap_heights(face, text) * kHeight, drawn, drawn * 0.02) << text;
    }
    const CapTextMetrics metrics = cap_text_metrics(face);
    const IRect descenders = drawn_ink(cad_font(face, kHeight), "gjpq", 300, 300);
    EXPECT_NEAR(metrics.descent * kHeight, descenders.bottom - 300, 3) << "the descenders' depth";
    const IRect x = drawn_ink(cad_font(face, kHeight), "x", 300, 300);
    EXPECT_NEAR(metrics.x_height * kHeight, x.height(), 3) << "the lower-case letters' height";
  }
}

// DejaVu Serif renamed "Harlen Test Serif", with a second family name in Traditional Chinese, as
// fonts name themselves for other languages: its name table written anew. Added to the application
// while it lives.
class FontWithAChineseName {
 public:
  static constexpr const char* kFamily = "Harlen Test Serif";
  static constexpr const char* kChineseName = "測試襯線體";

  FontWithAChineseName() {
    QFile file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");  // fonts-dejavu-core
    if (file.open(QIODevice::ReadOnly)) id_ = QFontDatabase::addApplicationFontFromData(renamed(file.readAll()));
  }
  ~FontWithAChineseName() {
    if (id_ >= 0) QFontDatabase::removeApplicationFont(id_);
  }
  bool added() const { return id_ >= 0; }

 private:
  static quint16 u16(const QByteArray& b, qsizetype at) { return qFromBigEndian<quint16>(b.constData() + at); }
  static quint32 u32(const QByteArray& b, qsizetype at) { return qFromBigEndian<quint32>(b.constData() + at); }
  static void put16(QByteArray& b, quint16 v) { b.append(char(v >> 8)).append(char(v & 0xFF)); }
  static void put32(QByteArray& b, quint32 v) {
    put16(b, quint16(v >> 16));
    put16(b, quint16(v & 0xFFFF));
  }

  // The font's tables with a name table of these names (Windows, Unicode), the others as they are.
  static QByteArray renamed(const QByteArray& font) {
    if (font.size() < 12) return {};
    std::map<QByteArray, QByteArray> tables;
    for (int i = 0; i < u16(font, 4); ++i) {
      const qsizetype at = 12 + 16 * i;
      if (at + 16 > font.size()) return {};
      tables[font.mid(at, 4)] = font.mid(u32(font, at + 8), u32(font, at + 12));
    }
    struct Name {
      quint16 language, id;
      QString text;
    };
    const Name names[] = {{0x0404, 1, QString::fromUtf8(kChineseName)},  // zh-TW
                          {0x0409, 1, kFamily}, {0x0409, 2, "Book"}, {0x0409, 4, kFamily}, {0x0409, 6, "HarlenTestSerif"}};
    QByteArray records, strings;
    for (const Name& n : names) {
      QByteArray text;
      for (const QChar c : n.text) put16(text, c.unicode());
      for (const quint16 v : {quint16(3), quint16(1), n.language, n.id, quint16(text.size()), quint16(strings.size())})
        put16(records, v);
      strings += text;
    }
    QByteArray name;
    for (const quint16 v : {quint16(0), quint16(std::size(names)), quint16(6 + records.size())}) put16(name, v);
    tables["name"] = name + records + strings;
    QByteArray out = font.left(4), directory, body;
    for (const quint16 v : {quint16(tables.size()), quint16(0), quint16(0), quint16(0)}) put16(out, v);
    const quint32 start = quint32(12 + 16 * tables.size());
    for (const auto& [tag, data] : tables) {
      directory += tag;
      for (const quint32 v : {quint32(0), quint32(start + body.size()), quint32(data.size())}) put32(directory, v);
      body += data + QByteArray((4 - data.size() % 4) % 4, '\0');
    }
    return out + directory + body;
  }

  int id_ = -1;
};

// A CAD text's style is drawn in the font Qt finds for the name the style gives: the installed
// family it names, in any letter case, with or without a foundry, or by another of its names; else
// DejaVu Sans, with the CJK face behind it. Texts drawn in one font measure alike, and only those.
TEST(CadText, AStyleIsDrawnAndMeasuredInTheFontItsNameFinds) {
  const FontWithAChineseName named;
  ASSERT_TRUE(named.added());
  const char* const sample = "HxgA 12.5 鋁板";
  struct Case {
    const char* style;
    const char* drawn_in;
  } cases[] = {
      {"DejaVu Serif", "DejaVu Serif"},
      {"dejavu serif", "DejaVu Serif"},
      {"DEJAVU SERIF [no such foundry]", "DejaVu Serif"},
      {"DejaVu Sans Mono", "DejaVu Sans Mono"},
      {FontWithAChineseName::kChineseName, FontWithAChineseName::kFamily},
      {FontWithAChineseName::kFamily, FontWithAChineseName::kFamily},
      // A CAD program's own fonts, a font file's name, a name Qt does not trim, fonts not installed.
      {"romans", kCadLatin},
      {"txt.shx", kCadLatin},
      {"arial.ttf", kCadLatin},
      {" DejaVu Serif", kCadLatin},
      {"仿宋_GB2312", kCadLatin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    const QFont drawn = qt_text::to_qfont(cad_font(c.style, 256));
    // What Qt makes of the style's own name before the faces behind it.
    QFont asked = drawn;
    asked.setFamilies({QString::fromUtf8(c.style), kCadLatin, kCjkFace});
    EXPECT_EQ(QFontInfo(asked).family().toStdString(), c.drawn_in);
    EXPECT_EQ(QFontInfo(drawn).family().toStdString(), c.drawn_in);
    EXPECT_EQ(QFontMetricsF(drawn).horizontalAdvance(QString::fromUtf8(sample)),
              QFontMetricsF(asked).horizontalAdvance(QString::fromUtf8(sample)));
    const char* const measured_as = c.drawn_in == std::string(kCadLatin) ? "" : c.drawn_in;
    EXPECT_EQ(cad_face_key(c.style).empty(), *measured_as == '\0') << "keyed as the faces behind all others";
    EXPECT_EQ(text_width_in_cap_heights(c.style, sample), text_width_in_cap_heights(measured_as, sample));
    EXPECT_EQ(cap_text_metrics(c.style).x_height, cap_text_metrics(measured_as).x_height);
  }
  for (const char* installed : {"DejaVu Serif", "DejaVu Sans Mono", FontWithAChineseName::kChineseName}) {
    EXPECT_NE(text_width_in_cap_heights(installed, sample), text_width_in_cap_heights("", sample)) << installed;
  }
}

// A stretched CAD text on a PDF page stays text: its words are read back, each as wide as the
// width factor makes it.
TEST(CadText, OnAPdfPageTheWordsStayTextAndKeepTheirStretch) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string file = dir.filePath("cad.pdf").toStdString();
  {
    QPrinter printer(QPrinter::HighResolution);
    test_support::set_a4_pdf(printer, file, 600);
    QPainter painter(&printer);
    PainterDC dc(painter);
    dc.set_text_color(0);
    dc.set_text_align(kAlignLeft | kAlignBaseline);
    dc.set_font(cad_font(kLatinFace, 100, 0.8));
    dc.text_out(300, 600, "SUS304 t=1.5 不鏽鋼");
    dc.set_font(cad_font(kLatinFace, 100, 1.6));
    dc.text_out(300, 1200, "SUS304 t=1.5 不鏽鋼");
  }
  const std::string html = test_support::run_tool("pdftotext", {"-bbox", QString::fromStdString(file), "-"});
  ASSERT_FALSE(html.empty()) << "pdftotext (poppler-utils) reads the page";
  struct Word {
    std::string text;
    double left, right, top;
  };
  std::vector<Word> words;
  const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
  for (auto it = word.globalMatch(QString::fromStdString(html)); it.hasNext();) {
    const auto m = it.next();
    words.push_back({m.captured(4).toStdString(), m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(2).toDouble()});
  }
  std::vector<std::string> texts;
  for (const Word& w : words) texts.push_back(w.text);
  const std::vector<std::string> expected = {"SUS304", "t=1.5", "不鏽鋼", "SUS304", "t=1.5", "不鏽鋼"};
  ASSERT_EQ(texts, expected);
  for (int i = 0; i < 3; ++i) {
    const double narrow = words[static_cast<std::size_t>(i)].right - words[static_cast<std::size_t>(i)].left;
    const double wide = words[static_cast<std::size_t>(i + 3)].right - words[static_cast<std::size_t>(i + 3)].left;
    EXPECT_NEAR(wide / narrow, 2.0, 0.1) << texts[static_cast<std::size_t>(i)];
  }
  EXPECT_LT(words[0].right, words[1].left) << "the runs follow each other";
  EXPECT_LT(words[1].right, words[2].left);
}

TEST(CadText, TheRecorderMarksTheFontAndStretchesItsMeasure) {
  RecordingDC dc;
  Font font{"Arial", 20, 400, false, 301};
  dc.set_font(font);
  dc.text_extent("AB中");
  font.cap_height = true;
  font.width_factor = 0.75;
  font.backward = true;
  font.upside_down = true;
  dc.set_font(font);
  EXPECT_EQ(dc.text_extent("AB中"), (IPoint{30, 20})) << "4 columns of 10 pixels times 0.75";
  font.backward = false;
  font.width_factor = -1;  // drawn as 1: not marked
  dc.set_font(font);
  font.cap_height = false;
  font.upside_down = false;
  font.width_factor = 1.25;
  dc.set_font(font);
  EXPECT_EQ(dc.text_extent("AB"), (IPoint{25, 20}));
  EXPECT_EQ(dc.calls, (std::vector<std::string>{"font 20 400 0 301 Arial", "text_extent AB中",
                                                "font 20 400 0 301 Arial cap w0.75 back upside", "text_extent AB中",
                                                "font 20 400 0 301 Arial cap upside", "font 20 400 0 301 Arial w1.25",
                                                "text_extent AB"}));
}

}  // namespace
}  // namespace plat
