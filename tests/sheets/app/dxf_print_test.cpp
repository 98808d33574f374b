// DXF drawings as CAD programs write them (tests/fixtures/dxf, written by ezdxf), each the 2D
// drawing of a sheet printed from harlen's own window into a PDF file: the words and their places
// read back (pdftotext -bbox), as a CAD program shows the same drawing.
#include <gtest/gtest.h>

#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/device_context.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/print_driver.h"
#include "platform/ui.h"
#include "sheets/app/harlen_app.h"
#include "sheets/app/harlen_document.h"
#include "sheets/app/main_frame.h"
#include "sheets/sheet/sheet_state.h"
#include "tests/fixtures/dxf_cad_views.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/data_home.h"
#include "tests/support/harlen_start.h"
#include "tests/support/pdf_pages.h"

namespace sheets {
namespace {

namespace fs = std::filesystem;
using test_support::PdfWord;

class DxfPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(copy_.create("harlen_dxf_print_"));
    root_ = copy_.root();
  }
  void TearDown() override {
    app_.reset();
    copy_.restore();
  }

  // The fixture drawing as the 2D drawing of a new sheet of its name, printed direct into a PDF
  // file; its pages' words. The settings as shipped take 3D drawings from the 2D drawings' folder:
  // the drawing prints twice, in the header's 2D box and in the 3D box.
  std::vector<std::vector<PdfWord>> print(const std::string& fixture, const std::string& name) {
    const fs::path drawing = copy_.home() / "drawings" / (name + ".dxf");
    fs::copy_file(fs::path(SUITE_FIXTURES) / "dxf" / fixture, drawing, fs::copy_options::overwrite_existing);
    return print_sheet(name);
  }
  // The sheet of this name, its drawing in the drawings folder already.
  std::vector<std::vector<PdfWord>> print_sheet(const std::string& name) {
    app_.reset();
    plat::reset_all_state();
    app_ = test_support::start_harlen({"harlen", "-LNAME:" + name});
    if (!app_) return {};
    pdf_ = (root_ / (name + ".pdf")).string();
    QPrinter& printer = app_->main_frame()->printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf_));
    EXPECT_EQ(app_->main_frame()->print_sheet(plat::PrintCommand::PrintDirect), plat::PrintResult::Done);
    EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes.front().text;
    return test_support::pdf_words(pdf_);
  }

  plat::ScopedScriptedUi ui_;
  test_support::DataHomeCopy copy_;
  fs::path root_;
  std::string pdf_;
  std::unique_ptr<CHarlenApp> app_;
};

// The words of every page with this text.
std::vector<PdfWord> all_of(const std::vector<std::vector<PdfWord>>& pages, const std::string& text) {
  std::vector<PdfWord> out;
  for (const auto& page : pages)
    for (const PdfWord& w : page)
      if (w.text == text) out.push_back(w);
  return out;
}

// Where a drawing's points land in one of its boxes on the page, from two texts of one height written
// left on their baselines at known points: x in points from the page's left, and the top (yMax) of a
// word of that height standing on a baseline at y.
struct BoxMap {
  double x0 = 0, top0 = 0;  // at drawing point (px, py)
  double px = 0, py = 0;
  double scale = 0;  // points a millimetre
  double x(double dx) const { return x0 + scale * (dx - px); }
  double top_on_baseline(double dy) const { return top0 + scale * (py - dy); }
};
BoxMap box_map(const PdfWord& a, double ax, double ay, const PdfWord& b, double bx) {
  return {a.x_min, a.y_max, ax, ay, (b.x_min - a.x_min) / (bx - ax)};
}

// The word of the box: the occurrence nearest to where the map puts its start and its top (an
// empty word when none).
PdfWord nearest(const std::vector<PdfWord>& words, double x, double top) {
  const PdfWord* best = nullptr;
  const auto far = [&](const PdfWord& w) { return std::hypot(w.x_min - x, w.y_max - top); };
  for (const PdfWord& w : words)
    if (!best || far(w) < far(*best)) best = &w;
  return best ? *best : PdfWord{};
}

// What is inked of the first page of the PDF file inside a box of points (rendered at 1,200 dpi,
// where a letter of a few points is some tens of pixels): the inked box's top, bottom, left and right
// in points, or none. Thin lines in colour print light: anything but near white is ink.
struct Ink {
  bool any = false;
  double top = 0, bottom = 0, left = 0, right = 0;
};
Ink ink_in(const std::string& pdf, double left, double top, double right, double bottom) {
  constexpr int kDpi = 1200;
  const double k = kDpi / 72.0;
  const QImage image = test_support::pdf_page_image(pdf, 1, kDpi, left, top, right - left, bottom - top);
  const double x0 = static_cast<long>(left * k) / k, y0 = static_cast<long>(top * k) / k;
  Ink ink;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* row = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      if (row[x] >= 230) continue;
      const double px = x0 + x / k, py = y0 + y / k;
      if (!ink.any) ink = {true, py, py, px, px};
      ink.top = std::min(ink.top, py);
      ink.bottom = std::max(ink.bottom, py + 1 / k);
      ink.left = std::min(ink.left, px);
      ink.right = std::max(ink.right, px + 1 / k);
    }
  }
  return ink;
}

// How wide the face of a CAD drawing's text of a style draws a text, in heights.
double standard_wide(const std::string& utf8) { return plat::text_width_in_cap_heights("Standard", utf8); }

TEST_F(DxfPrintTest, HiddenLayersAndEntitiesDoNotPrint) {
  const auto pages = print("hidden_layers.dxf", "HIDDEN_LAYERS");
  ASSERT_FALSE(pages.empty()) << "pdftotext (poppler-utils) reads the PDF";
  for (const auto& page : pages)
    for (const PdfWord& w : page) EXPECT_FALSE(w.text.starts_with("HIDDEN-")) << w.text << " printed";
  EXPECT_EQ(all_of(pages, "SHOWN-OUTLINE").size(), 2u);
  EXPECT_EQ(all_of(pages, "SHOWN-BLOCKLABEL").size(), 2u) << "a block's own layer shows where its insert's is off";

  // A drawing whose every entity is hidden prints its boxes empty, without a word (print_sheet
  // checks that no box came up).
  const std::string hidden =
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nOFF\n70\n0\n62\n-7\n0\nENDTAB\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nOFF\n10\n0\n20\n0\n11\n100\n21\n50\n0\nTEXT\n8\nOFF\n10\n0\n20\n0\n"
      "40\n5\n1\nHIDDEN-ALL\n0\nENDSEC\n0\nEOF\n";
  ASSERT_TRUE(fixtures::write_file((copy_.home() / "drawings" / "ALL_HIDDEN.dxf").string(), hidden));
  const auto empty = print_sheet("ALL_HIDDEN");
  ASSERT_FALSE(empty.empty()) << "the sheet prints";
  EXPECT_TRUE(all_of(empty, "HIDDEN-ALL").empty());
}

TEST_F(DxfPrintTest, TextsStandWhereTheirAlignmentPutsThemAtTheirHeight) {
  const auto pages = print("text_alignments.dxf", "TEXT_ALIGNMENTS");
  ASSERT_FALSE(pages.empty()) << "pdftotext (poppler-utils) reads the PDF";
  constexpr double kHeight = fixtures::kAlignedHeight;
  const plat::CapTextMetrics m = plat::cap_text_metrics("Standard");
  const std::vector<PdfWord> base_left = all_of(pages, "BASELEFT"), unit = all_of(pages, "UNITWIDTH");
  ASSERT_EQ(base_left.size(), 2u);
  ASSERT_EQ(unit.size(), 2u);
  // The drawing prints in the header's 2D box and again in the 3D box, each its own size.
  for (std::size_t box = 0; box < 2; ++box) {
    SCOPED_TRACE(box == 0 ? "the 2D box" : "the 3D box");
    // BASELEFT stands on (50, 270), UNITWIDTH on (180, 70): the one of the same box is as far right
    // of it as down, in the drawing's proportion.
    const PdfWord& b = base_left[box];
    const PdfWord& u = *std::min_element(unit.begin(), unit.end(), [&b](const PdfWord& p, const PdfWord& q) {
      const auto skew = [&b](const PdfWord& w) { return std::fabs((w.x_min - b.x_min) / 130 - (w.y_max - b.y_max) / 200); };
      return skew(p) < skew(q);
    });
    const BoxMap at = box_map(b, 50, 270, u, 180);
    ASSERT_GT(at.scale, 0.2);
    const double tolerance = 0.3 * at.scale + 0.3;
    // The same scale down the page: the baselines lie where the drawing puts them.
    EXPECT_NEAR(u.y_max, at.top_on_baseline(70), tolerance);

    for (const fixtures::AlignedWord& a : fixtures::aligned_words(m)) {
      SCOPED_TRACE(a.word);
      const std::vector<PdfWord> found = all_of(pages, a.word);
      ASSERT_EQ(found.size(), 2u);
      const double top = at.top_on_baseline(a.y + a.across * kHeight);
      const PdfWord w = nearest(found, at.x(a.x) - a.along * kHeight * standard_wide(a.word) * at.scale, top);
      EXPECT_NEAR(w.x_min + a.along * (w.x_max - w.x_min), at.x(a.x), tolerance);
      EXPECT_NEAR(w.y_max, top, tolerance);
    }

    // Aligned and fitted: from one end mark to the other, 20 to 140.
    for (const char* spanned : {"ALIGNEDSPAN", "FITSPAN"}) {
      SCOPED_TRACE(spanned);
      const PdfWord w = nearest(all_of(pages, spanned), at.x(20), at.top_on_baseline(spanned[0] == 'A' ? 120 : 95));
      EXPECT_NEAR(w.x_min, at.x(20), tolerance);
      EXPECT_NEAR(w.x_max, at.x(140), tolerance);
    }
    // Width factors: each as wide as its factor makes it.
    for (const auto& [word, factor] : {std::pair<const char*, double>{"NARROWSIXTY", 0.6}, {"WIDEONEFIVE", 1.5}, {"UNITWIDTH", 1}}) {
      SCOPED_TRACE(word);
      const PdfWord w = nearest(all_of(pages, word), at.x(180), at.top_on_baseline(word[0] == 'N' ? 120 : word[0] == 'W' ? 95 : 70));
      EXPECT_NEAR(w.x_max - w.x_min, factor * kHeight * standard_wide(word) * at.scale, tolerance);
    }

    // Mirrored, seen in the page's pixels: BACKWARD runs left of its point (100, 45), UPSIDEDOWN
    // hangs below its baseline at (180, 45).
    const double backward = kHeight * standard_wide("BACKWARD") * at.scale, upside = kHeight * standard_wide("UPSIDEDOWN") * at.scale;
    const double cap = kHeight * at.scale;
    // Where the baseline at 70 lies on the page: UNITWIDTH's capitals stand on it.
    const Ink unit_ink = ink_in(pdf_, u.x_min, u.y_min, u.x_max, u.y_max + cap);
    ASSERT_TRUE(unit_ink.any);
    const auto baseline = [&](double y) { return unit_ink.bottom + at.scale * (70 - y); };
    const double page_baseline = baseline(45);
    const Ink back = ink_in(pdf_, at.x(100) - 2 * backward, page_baseline - 2 * cap, at.x(100) + backward, page_baseline + 2 * cap);
    ASSERT_TRUE(back.any);
    EXPECT_NEAR(back.right, at.x(100), tolerance) << "backward: it ends at its point";
    EXPECT_NEAR(back.left, at.x(100) - backward, 2 * tolerance);
    EXPECT_NEAR(back.bottom, page_baseline, tolerance) << "backward: on its baseline";
    const Ink down = ink_in(pdf_, at.x(180) - upside, page_baseline - 2 * cap, at.x(180) + 2 * upside, page_baseline + 2 * cap);
    ASSERT_TRUE(down.any);
    EXPECT_NEAR(down.top, page_baseline, tolerance) << "upside down: it hangs from its baseline";
    EXPECT_NEAR(down.bottom, page_baseline + cap, tolerance);

    // Letters as tall as the text's height, 4: capitals, digits and Chinese characters alike.
    for (const auto& [word, x] : {std::pair<const char*, double>{"HHHH", 20}, {"1234", 20 + 4 * standard_wide("HHHH ")}, {"中文字高", 120}}) {
      SCOPED_TRACE(word);
      const PdfWord w = nearest(all_of(pages, word), at.x(x), at.top_on_baseline(20));
      const Ink ink = ink_in(pdf_, w.x_min, w.y_min - cap, w.x_max, w.y_max + cap);
      ASSERT_TRUE(ink.any);
      EXPECT_NEAR((ink.bottom - ink.top) / at.scale, 4.0, 0.4);
      EXPECT_NEAR(ink.bottom, baseline(20), tolerance) << "on its baseline";
    }
  }
}

// The words of the page at the height of `word` (within half its height) and right of x0, in order
// from left to right: one printed line.
std::vector<PdfWord> line_of(const std::vector<PdfWord>& page, const PdfWord& word, double x0, double x1) {
  std::vector<PdfWord> out;
  const double middle = (word.y_min + word.y_max) / 2, half = (word.y_max - word.y_min) / 2;
  for (const PdfWord& w : page)
    if (std::fabs((w.y_min + w.y_max) / 2 - middle) < half && w.x_min >= x0 && w.x_max <= x1) out.push_back(w);
  std::sort(out.begin(), out.end(), [](const PdfWord& a, const PdfWord& b) { return a.x_min < b.x_min; });
  return out;
}

bool is_ascii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TEST_F(DxfPrintTest, NotesBreakBetweenChineseCharactersAndStandInTheirBoxAsTheirCodesSay) {
  const auto pages = print("notes.dxf", "NOTES");
  ASSERT_FALSE(pages.empty()) << "pdftotext (poppler-utils) reads the PDF";
  const std::vector<PdfWord>& page = pages.front();
  // LEFTLINE hangs from (60, 95), THICK from (60, 50): 4 high, their baselines at 91 and 46.
  const std::vector<PdfWord> left = all_of(pages, "LEFTLINE"), thick = all_of(pages, "THICK");
  ASSERT_EQ(left.size(), 2u);
  ASSERT_EQ(thick.size(), 2u);
  for (std::size_t box = 0; box < 2; ++box) {
    SCOPED_TRACE(box == 0 ? "the 2D box" : "the 3D box");
    const PdfWord& l = left[box];
    const PdfWord t = *std::min_element(thick.begin(), thick.end(), [&l](const PdfWord& p, const PdfWord& q) {
      return std::fabs(p.x_min - l.x_min) < std::fabs(q.x_min - l.x_min);
    });
    const double scale = (t.y_max - l.y_max) / (91 - 46);
    ASSERT_GT(scale, 0.2);
    const auto x = [&](double dx) { return l.x_min + scale * (dx - 60); };
    // The top of a word 4 high on a baseline at y.
    const auto top = [&](double dy) { return l.y_max + scale * (91 - dy); };
    const double tolerance = 0.3 * scale + 0.3;
    EXPECT_NEAR(t.x_min, l.x_min, tolerance);

    // The Chinese note: 30 wide from (10, 140), its lines one under the other, every character
    // printed, none past the box, and a comma or a full stop never first on a line.
    std::vector<std::string> lines;
    std::string whole;
    for (const PdfWord& w : page) {
      if (is_ascii(w.text) || w.x_min < x(10) - tolerance || w.x_min > x(45)) continue;
      EXPECT_LE(w.x_max, x(40) + tolerance) << w.text << " past the note's box";
      const std::vector<PdfWord> line = line_of(page, w, x(10) - tolerance, x(45));
      if (line.empty() || line.front().x_min != w.x_min) continue;  // the line's first word
      std::string text;
      for (const PdfWord& part : line) text += part.text;
      lines.push_back(text);
    }
    for (const std::string& line : lines) {
      whole += line;
      EXPECT_FALSE(line.starts_with("，") || line.starts_with("。")) << line;
    }
    EXPECT_GE(lines.size(), 5u) << "40 characters 3.5 high in a box 30 wide";
    EXPECT_EQ(whole, fixtures::kChineseNote);

    // Paragraphs in a box 100 wide from (60, 140): centred, right-aligned, and left.
    for (const char* centred : {"CENTREDLINE", "SECONDCENTRED"}) {
      const PdfWord w = nearest(all_of(pages, centred), x(110) - 20 * scale, top(centred[0] == 'C' ? 136 : 136 - 20.0 / 3));
      EXPECT_NEAR((w.x_min + w.x_max) / 2, x(110), tolerance) << centred;
    }
    EXPECT_NEAR(nearest(all_of(pages, "RIGHTLINE"), x(140), top(106)).x_max, x(160), tolerance);
    // A run narrowed by \W to half its width, and the run after it at its own.
    const double h = 4 * scale;
    const PdfWord narrow = nearest(all_of(pages, "NARROWRUN"), x(60), top(66));
    const PdfWord normal = nearest(all_of(pages, "NORMALRUN"), x(80), top(66));
    EXPECT_NEAR(narrow.x_min, x(60), tolerance);
    EXPECT_NEAR(narrow.x_max - narrow.x_min, 0.5 * h * standard_wide("NARROWRUN"), tolerance);
    EXPECT_NEAR(normal.x_max - normal.x_min, h * standard_wide("NORMALRUN"), tolerance);
    // Stacked fractions with braces and codes inside read as the rest of the note.
    const std::vector<PdfWord> fractions = line_of(page, t, t.x_min - tolerance, x(200));
    std::string read;
    for (const PdfWord& w : fractions) read += (read.empty() ? "" : " ") + w.text;
    EXPECT_EQ(read, "THICK 1/2 INCH 3 A/4");
  }
}

TEST_F(DxfPrintTest, ALongTextPrintsWhole) {
  const auto pages = print("long_texts.dxf", "LONG_TEXTS");
  ASSERT_FALSE(pages.empty()) << "pdftotext (poppler-utils) reads the PDF";
  // Each of the 50 characters, in order on one line above the Latin text's, in each box.
  const std::vector<PdfWord> first = all_of(pages, "WORD01");
  ASSERT_EQ(first.size(), 2u);
  for (const PdfWord& latin : first) {
    const double h = latin.y_max - latin.y_min;
    const PdfWord* start = nullptr;
    for (const PdfWord& w : pages.front())
      if (!is_ascii(w.text) && std::fabs(w.x_min - latin.x_min) < h && w.y_max < latin.y_min && w.y_max > latin.y_min - 4 * h)
        start = &w;
    ASSERT_NE(start, nullptr);
    std::string read;
    for (const PdfWord& part : line_of(pages.front(), *start, start->x_min, 1e9)) read += part.text;
    EXPECT_EQ(read, fixtures::kLongChinese);
  }
  for (const std::string word : {"WORD30", "LASTWORD", "NOTE30", "LASTNOTE"})
    EXPECT_EQ(all_of(pages, word).size(), 2u) << word;
}

TEST_F(DxfPrintTest, SolidsPrintOnTheirEdgesAndLeadersWithTheirArrowheads) {
  const auto pages = print("solids_leaders.dxf", "SOLIDS_LEADERS");
  ASSERT_FALSE(pages.empty()) << "pdftotext (poppler-utils) reads the PDF";
  // The note "HOLE 16" hangs from (20, 78), its capitals 3.5 high; the dimension's value "120" is
  // centred on x 60.
  const std::vector<PdfWord> hole = all_of(pages, "HOLE"), value = all_of(pages, "120");
  ASSERT_EQ(hole.size(), 2u);
  for (const PdfWord& h : hole) {
    // The value of the same box: the nearest below the note.
    const auto away = [&h](const PdfWord& w) {
      return w.y_min > h.y_max ? std::hypot(w.x_min - h.x_min, w.y_min - h.y_min) : 1e9;
    };
    const PdfWord v = *std::min_element(value.begin(), value.end(),
                                        [&](const PdfWord& p, const PdfWord& q) { return away(p) < away(q); });
    const double scale = ((v.x_min + v.x_max) / 2 - h.x_min) / (60 - 20);
    ASSERT_GT(scale, 0.2);
    const Ink note = ink_in(pdf_, h.x_min, h.y_min, h.x_max, h.y_max + 3.5 * scale);
    ASSERT_TRUE(note.any);
    // Page points of a drawing point: the note's capitals stand on 74.5.
    const auto px = [&](double x) { return h.x_min + scale * (x - 20); };
    const auto py = [&](double y) { return note.bottom + scale * (74.5 - y); };
    const auto inked = [&](double x, double y, double r) {
      return ink_in(pdf_, px(x) - r * scale, py(y) - r * scale, px(x) + r * scale, py(y) + r * scale).any;
    };
    // A filled square's edges print, its middle stays white; a triangle's third side too.
    EXPECT_TRUE(inked(107.5, 5, 0.4)) << "the square's bottom edge";
    EXPECT_TRUE(inked(115, 10, 0.4)) << "the square's right edge";
    EXPECT_FALSE(inked(107.5, 10, 2)) << "the square is drawn on its edges";
    EXPECT_TRUE(inked(17.5, 14, 0.4)) << "the triangle's slanted edge";
    // The leader's arrowhead at its tip on the hole, pointing along its first segment; the
    // dimension's arrowheads at the ends of its line.
    const double tip_x = 90 - 8 * std::cos(std::acos(-1) / 4), tip_y = 55 + 8 * std::sin(std::acos(-1) / 4);
    EXPECT_TRUE(inked(tip_x - 1.5, tip_y + 1.0, 0.4)) << "the leader's arrowhead";
    EXPECT_TRUE(inked(1.5, -15 + 0.45, 0.3)) << "the dimension's left arrowhead";
    EXPECT_TRUE(inked(118.5, -15 - 0.45, 0.3)) << "the dimension's right arrowhead";
  }
}

TEST_F(DxfPrintTest, BalloonNumbersPrintWithTheirBalloons) {
  const auto pages = print("balloons.dxf", "BALLOONS");
  ASSERT_FALSE(pages.empty()) << "pdftotext (poppler-utils) reads the PDF";
  for (const auto& page : pages)
    for (const PdfWord& w : page)
      EXPECT_FALSE(w.text.starts_with("HIDDEN-") || w.text.starts_with("DEFAULT-")) << w.text << " printed";
  // The attribute definitions' tags left on their baseline at (20, 15) and (80, 15) map each box;
  // the balloons' numbers stand centred on their balloons' centres.
  const std::vector<PdfWord> tags = all_of(pages, "SHOWN-ATTDEF"), invisible = all_of(pages, "SHOWN-INVISIBLEATTDEF");
  ASSERT_EQ(tags.size(), 2u);
  ASSERT_EQ(invisible.size(), 2u) << "an attribute definition's invisible flag hides the attributes made from it";
  struct Centred {
    const char* word;
    double x, y;
  };
  const Centred centred[] = {{"SHOWN-VISIBLE", 20, 100}, {"SHOWN-OWNLAYER", 60, 70}, {"SHOWN-NESTED", 140, 40}};
  for (const PdfWord& a : tags) {
    SCOPED_TRACE(&a == &tags[0] ? "the first box" : "the second box");
    const PdfWord* b = nullptr;
    const auto far = [&a](const PdfWord& w) { return std::hypot(w.x_min - a.x_min, w.y_max - a.y_max); };
    for (const PdfWord& w : invisible)
      if (w.x_min > a.x_min && (!b || far(w) < far(*b))) b = &w;
    ASSERT_NE(b, nullptr);
    const BoxMap at = box_map(a, 20, 15, *b, 80);
    ASSERT_GT(at.scale, 0.2);
    const double tolerance = 0.3 * at.scale + 0.3;
    EXPECT_NEAR(b->y_max, a.y_max, tolerance);
    for (const Centred& c : centred) {
      SCOPED_TRACE(c.word);
      const std::vector<PdfWord> found = all_of(pages, c.word);
      ASSERT_EQ(found.size(), 2u);
      // Its capitals' middle on the centre: its baseline half its height (2.5) below.
      const double top = at.top_on_baseline(c.y - 1.25);
      const PdfWord w = nearest(found, at.x(c.x) - (found[0].x_max - found[0].x_min) / 2, top);
      EXPECT_NEAR((w.x_min + w.x_max) / 2, at.x(c.x), tolerance);
      EXPECT_NEAR(w.y_max, top, tolerance);
    }
  }
}

TEST_F(DxfPrintTest, AttributesPrintWhereTheirPlacementPutsThemInEveryWritersOrder) {
  // Balloons of radius 18 on y = 90, 45 apart from x = 25, numbered centred and middle-aligned,
  // right-aligned, fitted from 15 left to 15 right of the centre, backward and upside down, and on
  // y = 50 aligned from 85 to 115 and "middle" at 205, each about its balloon's centre; the
  // definitions' tags centred on (60, 30) and top left at (140, 40). R2018 repeats their kind, a 72
  // and their second point after their own pairs: the page prints as the same file without them,
  // and as the file written in the DXF reference's order, whose attributes' placement follows
  // their subclass.
  const auto pages = print("attributes_r2018.dxf", "ATTRIBUTES");
  ASSERT_FALSE(pages.empty()) << "pdftotext (poppler-utils) reads the PDF";
  for (const char* twin : {"attributes_r2018_bare.dxf", "attributes_reference_order.dxf"}) {
    SCOPED_TRACE(twin);
    const auto other = print(twin, "ATTRIBUTES");
    ASSERT_EQ(pages.size(), other.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
      EXPECT_EQ(pages[p].size(), other[p].size());
      for (std::size_t i = 0; i < std::min(pages[p].size(), other[p].size()); ++i) {
        const PdfWord &a = pages[p][i], &b = other[p][i];
        EXPECT_EQ(a.text, b.text);
        EXPECT_NEAR(a.x_min, b.x_min, 0.01) << a.text;
        EXPECT_NEAR(a.x_max, b.x_max, 0.01) << a.text;
        EXPECT_NEAR(a.y_max, b.y_max, 0.01) << a.text;
      }
    }
  }
  EXPECT_TRUE(all_of(pages, "DEFAULT-VALUE").empty() && all_of(pages, "DEFAULT-FIRST").empty())
      << "definitions print their tags";

  const std::vector<PdfWord> left = all_of(pages, "MAPLEFT"), right = all_of(pages, "MAPRIGHT");
  ASSERT_EQ(left.size(), 2u);
  ASSERT_EQ(right.size(), 2u);
  for (std::size_t box = 0; box < 2; ++box) {
    SCOPED_TRACE(box == 0 ? "the 2D box" : "the 3D box");
    const PdfWord& a = left[box];
    const auto far = [&a](const PdfWord& w) { return std::fabs(w.y_max - a.y_max) + std::fabs(w.x_min - a.x_min); };
    const PdfWord& b =
        *std::min_element(right.begin(), right.end(), [&](const PdfWord& p, const PdfWord& q) { return far(p) < far(q); });
    const BoxMap at = box_map(a, 10, 8, b, 170);
    ASSERT_GT(at.scale, 0.2);
    const double tolerance = 0.3 * at.scale + 0.3;
    EXPECT_NEAR(b.y_max, a.y_max, tolerance);
    // Where each word's alignment puts its point along it: a share of its width from its start.
    struct Placed {
      const char* word;
      double along;     // 0 its start, 0.5 its middle, 1 its end
      double x, y;      // the point there
      double width;     // its width in the drawing when fitted; 0: its own
    };
    const Placed placed[] = {{"MIDCENTRE", 0.5, 25, 90 - 2, 0}, {"RIGHTBASE", 1, 70, 90, 0}, {"FITTED", 0, 100, 90, 30},
                             {"CENTREDTAG", 0.5, 60, 30, 0},   {"MULTITAG", 0, 140, 40 - 4, 0}};
    for (const Placed& p : placed) {
      SCOPED_TRACE(p.word);
      const std::vector<PdfWord> found = all_of(pages, p.word);
      ASSERT_EQ(found.size(), 2u);
      const double top = at.top_on_baseline(p.y);
      const PdfWord w = nearest(found, at.x(p.x) - p.along * (found[0].x_max - found[0].x_min), top);
      EXPECT_NEAR(w.x_min + p.along * (w.x_max - w.x_min), at.x(p.x), tolerance);
      EXPECT_NEAR(w.y_max, top, tolerance) << "upright on its baseline";
      if (p.width > 0) {
        EXPECT_NEAR(w.x_max - w.x_min, p.width * at.scale, tolerance);
      }
    }
    // "middle" centred on its point; aligned spanning its two points, at whatever height.
    const std::vector<PdfWord> middle = all_of(pages, "MIDDLE"), aligned = all_of(pages, "ALIGNED");
    ASSERT_EQ(middle.size(), 2u);
    ASSERT_EQ(aligned.size(), 2u);
    const PdfWord m = nearest(middle, at.x(205) - (middle[0].x_max - middle[0].x_min) / 2, at.top_on_baseline(50)),
                  s = nearest(aligned, at.x(85), at.top_on_baseline(50));
    EXPECT_NEAR((m.x_min + m.x_max) / 2, at.x(205), tolerance);
    EXPECT_NEAR(s.x_min, at.x(85), tolerance);
    EXPECT_NEAR(s.x_max, at.x(115), tolerance);
    // Mirrored, seen in the page's pixels near their points, inside their balloons: BACKWARD ends at
    // its point (160, 90) on its baseline, UPSIDEDOWN starts at (205, 90) hanging from it.
    const double cap = 4 * at.scale;
    const Ink map_ink = ink_in(pdf_, a.x_min, a.y_min, a.x_max, a.y_max + cap);
    ASSERT_TRUE(map_ink.any);
    const double baseline = map_ink.bottom + at.scale * (8 - 90);
    const double near = 6 * at.scale;
    const Ink back = ink_in(pdf_, at.x(160) - near, baseline - 2 * cap, at.x(160) + near, baseline + 0.5 * cap);
    ASSERT_TRUE(back.any);
    EXPECT_NEAR(back.right, at.x(160), tolerance) << "backward: it ends at its point";
    EXPECT_NEAR(back.bottom, baseline, tolerance) << "backward: on its baseline";
    const Ink down = ink_in(pdf_, at.x(205) - near, baseline - 0.5 * cap, at.x(205) + near, baseline + 2 * cap);
    ASSERT_TRUE(down.any);
    EXPECT_NEAR(down.left, at.x(205), tolerance) << "upside down: it starts at its point";
    EXPECT_NEAR(down.top, baseline, tolerance) << "upside down: it hangs from its baseline";
    EXPECT_NEAR(down.bottom, baseline + cap, tolerance);
  }
}

// Whether the word prints whole where pdftotext reads it: its last letter inked, and a frame line
// (its box's side) right of it on the page, so that nothing of it was cut at its box or the page.
void expect_whole_in_its_box(const std::string& pdf, const PdfWord& w) {
  SCOPED_TRACE(w.text);
  const double h = w.y_max - w.y_min;
  EXPECT_TRUE(ink_in(pdf, w.x_max - 0.25 * h, w.y_min, w.x_max, w.y_max).any) << "its last letter printed";
  const double middle = (w.y_min + w.y_max) / 2;
  const Ink right = ink_in(pdf, w.x_max + 0.5, middle - 0.25, 590, middle + 0.25);
  EXPECT_TRUE(right.any) << "a box's side right of it";
}

TEST_F(DxfPrintTest, ThePartsSizeIsItsGeometryAndItsBoxHoldsItsTextsWhole) {
  const auto pages = print("plate_with_dimension.dxf", "PLATE_DIM");
  ASSERT_FALSE(pages.empty()) << "pdftotext (poppler-utils) reads the PDF";
  // 展開尺寸: the plate's 200 x 100, without the dimension below it or the text beside it.
  EXPECT_EQ(all_of(pages, "200x100").size(), 1u);
  EXPECT_EQ(all_of(pages, "200").size(), 2u) << "the dimension's value in both boxes";
  const std::vector<PdfWord> side = all_of(pages, "SIDE-NOTE-RUNS-RIGHT-OF-PLATE");
  ASSERT_EQ(side.size(), 2u);
  for (const PdfWord& w : side) expect_whole_in_its_box(pdf_, w);
}

TEST_F(DxfPrintTest, ADrawingOfOnlyANotePrintsItInItsBox) {
  const auto pages = print("note_only.dxf", "NOTE_ONLY");
  ASSERT_FALSE(pages.empty()) << "pdftotext (poppler-utils) reads the PDF";
  for (const std::string word : {"ONLY", "NOTE", "SECOND", "LINE"}) {
    const std::vector<PdfWord> found = all_of(pages, word);
    ASSERT_EQ(found.size(), 2u) << word;
    for (const PdfWord& w : found) {
      // Fitted to its box like any drawing: a few points high, not a letter over the page.
      EXPECT_LT(w.y_max - w.y_min, 100) << word;
      EXPECT_GT(w.y_min, 0) << word;
      expect_whole_in_its_box(pdf_, w);
    }
  }
}

}  // namespace
}  // namespace sheets
