// CAD texts on the Qt contexts, measured by their ink: the height of the capitals, digits and CJK
// characters, the point on the baseline, the width factor, the mirrors, the escapement; the
// measures a reader lays text out with; the words of such a text on a PDF page.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/device_context.h"
#include "platform/qt_access.h"
#include "tests/support/pdf_pages.h"

namespace plat {
namespace {

constexpr const char* kLatinFace = "DejaVu Sans";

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
