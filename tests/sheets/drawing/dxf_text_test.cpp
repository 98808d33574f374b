// DXF texts and notes as the drawing keeps them: placed by their alignment as CAD programs place
// them, their width factors and mirrors, whole in as many texts as a record's bytes need, notes
// broken between Chinese characters and aligned by their codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/device_context.h"
#include "platform/text_codec.h"
#include "sheets/drawing/dxf_import.h"
#include "tests/fixtures/dxf_cad_views.h"
#include "tests/sheets/drawing/dxf_cases.h"

namespace {

using namespace dxf_cases;

class DxfTextTest : public DxfCasesTest {};

// The dump of a text of the default face standing on its baseline from (x, y): its CP950 bytes,
// alignment code, height, width (height times width factor), turn in degrees and mirrors.
std::string text_piece(const std::string& cp950, double x, double y, int alignment, double height, double width,
                       double deg = 0, const std::string& mirrors = "") {
  return "T " + hex(cp950.c_str()) + " " + pt(x, y) + " a" + std::to_string(alignment) + " h" + num(height) + " w" +
         num(width) + " " + (deg != 0 ? " r" + num(deg) : "") + mirrors + " @0 c0 t0";
}
std::string cp950(const char* utf8) { return plat::utf8_to_cp950(utf8); }

TEST_F(DxfTextTest, TextsStandWhereTheirAlignmentPutsThem) {
  const plat::CapTextMetrics m = plat::cap_text_metrics("");
  const double ab = 2 * wide("AB");  // the width of "AB" 2 high
  // A TEXT "AB" 2 high with the alignment's pairs; its first point at the origin, as some writers leave it.
  const auto text = [](const std::vector<std::string>& more) {
    std::vector<std::string> items = {"0 TEXT", "8 0", "10 0", "20 0", "40 2", "1 AB"};
    items.insert(items.end(), more.begin(), more.end());
    return entities(items);
  };
  const std::vector<FileCase> cases = {
      {"left on its baseline: at its first point", text({}), 1, {text_piece("AB", 0, 0, 0, 2, 2)}, ""},
      {"centred on its second point", text({"72 1", "11 50", "21 10"}), 1,
       {text_piece("AB", 50 - ab / 2, 10, 1, 2, 2)}, ""},
      {"right, ending at its second point", text({"72 2", "11 50", "21 10"}), 1, {text_piece("AB", 50 - ab, 10, 2, 2, 2)}, ""},
      {"middle: centred both ways, on its small letters' middle", text({"72 4", "11 50", "21 10"}), 1,
       {text_piece("AB", 50 - ab / 2, 10 - m.x_height, 4, 2, 2)}, ""},
      {"top left: hanging below its point", text({"73 3", "11 50", "21 10"}), 1, {text_piece("AB", 50, 8, 0, 2, 2)}, ""},
      {"middle right: its capitals' middle on its point", text({"72 2", "73 2", "11 50", "21 10"}), 1,
       {text_piece("AB", 50 - ab, 9, 2, 2, 2)}, ""},
      {"bottom centre: its descenders on its point", text({"72 1", "73 1", "11 50", "21 10"}), 1,
       {text_piece("AB", 50 - ab / 2, 10 + 2 * m.descent, 1, 2, 2)}, ""},
      {"right without a second point: at its first", text({"72 2"}), 1, {text_piece("AB", -ab, 0, 2, 2, 2)}, ""},
      {"aligned between its points: as tall as spans them in its proportions", text({"72 3", "11 100", "21 0"}), 1,
       {text_piece("AB", 0, 0, 3, 200 / ab, 200 / ab)}, ""},
      {"fitted between its points at its own height: widened", text({"72 5", "11 0", "21 100"}), 1,
       {text_piece("AB", 0, 0, 5, 2, 200 / ab, 90)}, ""},
      {"a width factor of 0.6", text({"41 0.6"}), 1, {text_piece("AB", 0, 0, 0, 2, 1.2)}, ""},
      {"written backward: mirrored about its point, a right-aligned one standing right of it",
       text({"71 2", "72 2", "11 50", "21 10"}), 1, {text_piece("AB", 50 + ab, 10, 2, 2, 2, 0, " backward")}, ""},
      {"upside down: mirrored about its baseline", text({"71 4"}), 1, {text_piece("AB", 0, 0, 0, 2, 2, 0, " upside-down")},
       ""},
      {"an attribute's vertical alignment is its 74",
       entities({"0 ATTRIB", "8 0", "10 0", "20 0", "11 50", "21 10", "40 2", "1 AB", "2 TAG", "70 0", "73 0", "74 3"}),
       1, {text_piece("AB", 50, 8, 0, 2, 2)}, ""},
  };
  import_each(cases, "aligned.dxf");
}

TEST_F(DxfTextTest, ALongTextIsKeptWholeOneTextAfterTheOther) {
  // 50 Chinese characters, 100 bytes: 47 in the first text (94 of its 95 bytes), 3 after them.
  std::string chinese;
  for (int i = 0; i < 50; ++i) chinese += "板";
  const std::string first = cp950(chinese.substr(0, 47 * 3).c_str()), rest = cp950(chinese.substr(47 * 3).c_str());
  const double after = 3 * wide(chinese.substr(0, 47 * 3));
  // A right-aligned one ends at its point; turned by 90 degrees it runs up.
  const std::vector<FileCase> cases = {
      {"left", entities({"0 TEXT", "8 0", "10 5", "20 5", "40 3", "1 " + cp950(chinese.c_str())}), 1,
       {text_piece(first, 5, 5, 0, 3, 3), text_piece(rest, 5 + after, 5, 0, 3, 3)}, ""},
      {"right, turned", entities({"0 TEXT", "8 0", "10 0", "20 0", "11 0", "21 200", "40 3", "50 90", "72 2", "1 " + cp950(chinese.c_str())}),
       1, {text_piece(first, 0, 200 - 3 * wide(chinese), 2, 3, 3, 90), text_piece(rest, 0, 200 - 3 * wide(chinese) + after, 2, 3, 3, 90)},
       ""},
  };
  import_each(cases, "long.dxf");
}

TEST_F(DxfTextTest, AMirroredInsertTurnsItsTextsUpsideDown) {
  // Mirrored across the Y axis, a text reads leftwards from its mirrored point, upside down.
  const std::string text = with_blocks({block("B", 0, 0, {"0 TEXT", "8 0", "10 10", "20 0", "40 2", "1 AB"})},
                                       {"0 INSERT", "8 0", "2 B", "10 0", "20 0", "41 -1"});
  import_each({{"a block inserted with an X scale of -1", text, 1, {text_piece("AB", -10, 0, 0, 2, 2, 180, " upside-down")}, ""}},
              "mirrored.dxf");
}

TEST_F(DxfTextTest, NotesBreakBetweenChineseCharactersAndAlignTheirParagraphs) {
  const double ch = 2 * wide("一");  // a Chinese character 2 high
  const double top = 48;            // a note hung from y 50, 2 high: its first baseline
  const double next = top - 10.0 / 3;
  // A note hung from its top-left point (0, 50), 2 high, with these pairs; its text in CP950, as a
  // file of no version writes it.
  const auto note = [](const std::string& text, const std::vector<std::string>& more = {}) {
    std::vector<std::string> items = {"0 MTEXT", "8 0", "10 0", "20 50", "40 2", "1 " + cp950(text.c_str())};
    items.insert(items.end(), more.begin(), more.end());
    return entities(items);
  };
  const std::vector<FileCase> cases = {
      {"a box three characters wide breaks five after three",
       note("一二三四五", {"41 " + num(3.5 * ch)}), 1,
       {text_piece(cp950("一二三"), 0, top, 0, 2, 2), text_piece(cp950("四五"), 0, next, 0, 2, 2)}, ""},
      {"a comma never starts a line: the character before it goes down with it",
       note("一二三，五", {"41 " + num(3.5 * ch)}), 1,
       {text_piece(cp950("一二"), 0, top, 0, 2, 2), text_piece(cp950("三，五"), 0, next, 0, 2, 2)}, ""},
      {"centred and right-aligned by their codes in a box 50 wide",
       note("\\pxqc;AB\\P\\pxqr;CD", {"41 50"}), 1,
       {text_piece("AB", (50 - 2 * wide("AB")) / 2, top, 0, 2, 2), text_piece("CD", 50 - 2 * wide("CD"), next, 0, 2, 2)},
       ""},
      {"a run narrowed by \\W to half, then the rest at its own width",
       note("{\\W0.5;AB}CD"), 1, {text_piece("AB", 0, top, 0, 2, 1), text_piece("CD", wide("AB"), top, 0, 2, 2)}, ""},
      {"braces and codes inside a stacked fraction read as the rest of the note", note("\\S{1}/{\\H2x;2};"), 1,
       {text_piece("1/2", 0, top, 0, 2, 2)}, ""},
  };
  import_each(cases, "notes.dxf");
}

// A drawing's styles taken in turn, more of them than a read once kept measures of: installed
// fonts in several spellings, and CAD programs' own fonts in Latin and Chinese names (CP950), which
// are drawn in the faces behind them. Each right-aligned text keeps the record it has in a drawing
// of its style alone, its style as its font; a style naming an installed font is measured in it.
TEST_F(DxfTextTest, StylesTakenInTurnMeasureAsEachAlone) {
  std::vector<std::string> styles = {"DejaVu Serif", "dejavu serif", "DEJAVU SERIF [x]", "DejaVu Sans Mono",
                                     "dejavu sans mono", "Standard"};
  for (int k = 0; styles.size() < 70; ++k) styles.push_back(k % 2 ? "SHX" + std::to_string(k) : cp950("仿宋") + std::to_string(k));
  // The text right-aligned at (100, 0) in the style, as a CP950 drawing gives it.
  const auto text = [](const std::string& style) {
    return std::vector<std::string>{"0 TEXT", "8 0", "7 " + style, "10 0", "20 0", "40 2", "1 " + cp950("HxgA 鋁板"),
                                    "72 2", "11 100", "21 0"};
  };
  const auto read = [&](const std::vector<std::string>& items) {
    plat::reset_all_state();
    sheets::PartDrawing d;
    EXPECT_EQ(sheets::import_dxf_file(d, write("styles.dxf", pairs({"0 SECTION", "2 HEADER", "9 $DWGCODEPAGE",
                                                                  "3 ANSI_950", "0 ENDSEC"}) + entities(items))),
              1);
    return dump(d);
  };
  std::vector<std::string> in_turn;
  for (int round = 0; round < 2; ++round)
    for (const std::string& style : styles) in_turn = joined({in_turn, text(style)});
  const std::vector<std::string> kept = read(in_turn);
  ASSERT_EQ(kept.size(), 2 * styles.size());
  for (std::size_t i = 0; i < styles.size(); ++i) {
    SCOPED_TRACE(plat::cp950_to_utf8(styles[i]));
    const std::vector<std::string> alone = read(text(styles[i]));
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(kept[i], alone[0]);
    EXPECT_EQ(kept[styles.size() + i], alone[0]);
    EXPECT_NE(alone[0].find(" " + styles[i] + " @0"), std::string::npos) << "the style is the text's font";
  }
  const auto start = [](const std::string& line) {  // "T <text> <x,y> ...": where the text starts
    const std::size_t at = line.find(' ', 2) + 1;
    return line.substr(at, line.find(' ', at) - at);
  };
  EXPECT_NE(start(kept[0]), start(kept[5])) << "DejaVu Serif is measured in its own letters";
  EXPECT_NE(start(kept[3]), start(kept[5])) << "as is DejaVu Sans Mono";
}

// A note's factor beyond numbers: its records, and the same note with the factor ignored as "\W0;"
// ignores a width, or without the pair that gives it.
struct NoteBeyondNumbers {
  const char* caption;
  std::string text;
  std::vector<std::string> pairs;
  std::string ignored_text;
  std::vector<std::string> ignored_pairs;
};

TEST_F(DxfTextTest, AFactorThatWouldMakeANoteLineNotFiniteIsIgnored) {
  const std::string note = "FIRST\\PA{\\W1e308;B}C\\PLAST", ignored = "FIRST\\PA{\\W0;B}C\\PLAST";
  const std::string plain = "FIRST\\PABC\\PLAST";
  // Pairs of a note 2 high.
  const auto high2 = [](std::vector<std::string> more) {
    more.insert(more.begin(), "40 2");
    return more;
  };
  const std::vector<NoteBeyondNumbers> cases = {
      {"\\W beyond numbers, no box", note, high2({}), ignored, high2({})},
      {"... in a box 40 wide", note, high2({"41 40"}), ignored, high2({"41 40"})},
      {"... centred on its point", note, high2({"71 5"}), ignored, high2({"71 5"})},
      {"... right of its point in a box", note, high2({"71 9", "41 40"}), ignored, high2({"71 9", "41 40"})},
      {"relative to the factor in force", "FIRST\\PA{\\W1e308x;B}C\\PLAST", high2({"71 2"}), ignored, high2({"71 2"})},
      {"relative, passing numbers only by the factor it multiplies", "FIRST\\PA{\\W1e200;B{\\W1e200x;C}D}E\\PLAST",
       high2({"71 3", "41 40"}), "FIRST\\PA{\\W1e200;B{\\W0;C}D}E\\PLAST", high2({"71 3", "41 40"})},
      {"relative, then another relative to it", "FIRST\\PA{\\W1e308x;B\\W0.5x;C}D\\PLAST", high2({"71 2"}),
       "FIRST\\PA{\\W0;B\\W0.5x;C}D\\PLAST", high2({"71 2"})},
      {"two runs, each finite, their line not", "FIRST\\PA{\\W6e307;B}{\\W6e307;C}D\\PLAST", high2({"71 2"}),
       "FIRST\\PA{\\W0;B}{\\W0;C}D\\PLAST", high2({"71 2"})},
      {"the width in force from one paragraph into the next", "FIRST\\W1e308;\\PABC\\PLAST", high2({"41 40"}),
       "FIRST\\W0;\\PABC\\PLAST", high2({"41 40"})},
      {"a height beyond numbers: as a note without it", plain, {"40 1e308"}, plain, {}},
      {"a height that is no number", plain, {"40 nan", "71 9"}, plain, {"71 9"}},
      {"a box as wide as numbers go", plain, high2({"41 1.7e308"}), plain, high2({})},
      {"a line spacing beyond numbers: the widest CAD programs keep", plain, high2({"44 1e308", "71 7"}), plain,
       high2({"44 4", "71 7"})},
      {"height, tracking and oblique codes beyond numbers", "FIRST\\PA\\H1e308;B\\T1e308;C\\Q1e308;\\PLAST",
       high2({"71 9", "41 40"}), plain, high2({"71 9", "41 40"})},
  };
  const std::unique_ptr<sheets::DxfReader> reader = sheets::make_dxflib_reader(kMachine8GB);
  const auto read = [&](const std::string& text, const std::vector<std::string>& more) {
    plat::reset_all_state();
    std::vector<std::string> items = {"0 MTEXT", "8 0", "10 0", "20 50"};
    items.insert(items.end(), more.begin(), more.end());
    items.push_back("1 " + text);
    sheets::PartDrawing d;
    EXPECT_EQ(sheets::import_dxf_file(d, write("note.dxf", entities(items)), *reader), 1);
    // The note's lines: the texts of its runs on each baseline.
    std::vector<std::pair<double, std::string>> lines;
    for (const sheets::DrawingEntity* e = d.first; e; e = e->next) {
      const auto* t = e->as<sheets::TextRecord>();
      if (!t) continue;
      EXPECT_TRUE(std::isfinite(t->x) && std::isfinite(t->y)) << t->text.data();
      if (lines.empty() || lines.back().first != t->y) lines.emplace_back(t->y, "");
      lines.back().second += t->text.data();
    }
    std::vector<std::string> texts;
    for (const auto& l : lines) texts.push_back(l.second);
    return std::pair(texts, dump(d));
  };
  for (const NoteBeyondNumbers& c : cases) {
    SCOPED_TRACE(c.caption);
    const auto [lines, records] = read(c.text, c.pairs);
    const auto [ignored_lines, ignored_records] = read(c.ignored_text, c.ignored_pairs);
    ASSERT_EQ(ignored_lines.size(), 3u);
    EXPECT_EQ(ignored_lines.front(), "FIRST");
    EXPECT_EQ(ignored_lines.back(), "LAST");
    EXPECT_EQ(lines, ignored_lines) << "every line kept";
    EXPECT_EQ(records, ignored_records);
  }
}

TEST_F(DxfTextTest, TheFixturesCadProgramsWroteKeepTheirTextsAsTheyShowThem) {
  // The drawings of tests/fixtures/dxf as the import keeps them: no hidden word, the long Chinese
  // text whole, the aligned words at their points.
  struct Kept {
    std::string text;
    double x, y, height;
  };
  const auto texts_of = [&](const char* fixture) {
    plat::reset_all_state();
    ui_.boxes.clear();
    sheets::PartDrawing d;
    EXPECT_EQ(sheets::import_dxf_file(d, std::string(SUITE_FIXTURES) + "/dxf/" + fixture,
                                      *sheets::make_dxflib_reader(kMachine8GB)),
              1);
    EXPECT_TRUE(ui_.boxes.empty()) << fixture;
    std::vector<Kept> out;
    for (const sheets::DrawingEntity* e = d.first; e; e = e->next)
      if (const auto* t = e->as<sheets::TextRecord>()) out.push_back({t->text.data(), t->x, t->y, t->height});
    return out;
  };
  std::string shown;
  for (const Kept& t : texts_of("hidden_layers.dxf")) shown += t.text + " ";
  EXPECT_EQ(shown, "SHOWN-OUTLINE SHOWN-BLOCKLABEL ");

  std::string chinese;
  for (const Kept& t : texts_of("long_texts.dxf"))
    if (static_cast<unsigned char>(t.text[0]) >= 0x80) chinese += t.text;
  EXPECT_EQ(plat::cp950_to_utf8(chinese), fixtures::kLongChinese);

  // The words of the alignments: their baselines' starts, whatever their first points say.
  const std::vector<Kept> aligned = texts_of("text_alignments.dxf");
  for (const fixtures::AlignedWord& a : fixtures::aligned_words(plat::cap_text_metrics("Standard"))) {
    SCOPED_TRACE(a.word);
    const auto it = std::find_if(aligned.begin(), aligned.end(), [&a](const Kept& t) { return t.text == a.word; });
    ASSERT_NE(it, aligned.end());
    const double h = fixtures::kAlignedHeight;
    EXPECT_NEAR(it->x, a.x - a.along * h * plat::text_width_in_cap_heights("Standard", a.word), 1e-9);
    EXPECT_NEAR(it->y, a.y + a.across * h, 1e-9);
  }
}

}  // namespace
