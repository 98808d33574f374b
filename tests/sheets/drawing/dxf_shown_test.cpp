// A DXF drawing drawn as CAD programs show it: what its layers and entities hide, numbers written
// empty, and the line a refusal names.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sheets/drawing/dxf_guard.h"
#include "sheets/drawing/dxf_import.h"
#include "tests/sheets/drawing/dxf_cases.h"

namespace {

using namespace dxf_cases;

class DxfShownTest : public DxfCasesTest {
 protected:
  // The records of a read of the text as a file of this name, then its result and its boxes.
  std::vector<std::string> outcome(sheets::DxfReader& reader, const std::string& name, const std::string& text) {
    plat::reset_all_state();
    sheets::PartDrawing d;
    ui_.boxes.clear();
    const int result = sheets::import_dxf_file(d, write(name, text), reader);
    std::vector<std::string> out = dump(d);
    out.push_back("result " + std::to_string(result));
    for (const auto& box : ui_.boxes) out.push_back("box " + box.text);
    return out;
  }
};

// A LAYER table of these layers' pairs, a BLOCKS section of these blocks and the entities.
std::string shown_drawing(const std::vector<std::string>& layer_items, const std::vector<std::vector<std::string>>& blocks,
                          const std::vector<std::string>& items) {
  std::string out = pairs({"0 SECTION", "2 TABLES", "0 TABLE", "2 LAYER"}) + pairs(layer_items) + pairs({"0 ENDTAB", "0 ENDSEC"});
  return out + with_blocks(blocks, items);
}

// A line on the layer from (x, 0) to (x, 1), with more pairs.
std::vector<std::string> line_on(const std::string& layer, int x, const std::vector<std::string>& more = {}) {
  std::vector<std::string> out = {"0 LINE", "8 " + layer};
  out.insert(out.end(), more.begin(), more.end());
  out.insert(out.end(), {"10 " + std::to_string(x), "20 0", "11 " + std::to_string(x), "21 1"});
  return out;
}
std::string drawn_line(const std::string& layer, int x, int colour = 0) {
  return "L " + std::to_string(x) + ",0 " + std::to_string(x) + ",1 @" + layer + " c" + std::to_string(colour) + " t0";
}

// Layers as shops set them: on, off (a negative colour), frozen, not printed, construction points
// on DEFPOINTS, and a visible one of blue labels.
const std::vector<std::string> kLayers = {
    "0 LAYER", "2 ON",   "70 0",  "62 7",  "0 LAYER", "2 OFF",      "70 0", "62 -7", "0 LAYER", "2 Frozen", "70 1",
    "62 7",    "0 LAYER", "2 NOPLOT", "70 0", "62 7", "290 0",     "0 LAYER", "2 DEFPOINTS", "70 0", "62 7",  "0 LAYER",
    "2 TAGS",  "70 0",   "62 5"};

// An insert of the block on the layer at (x, 0), with more pairs after its layer.
std::vector<std::string> insert_on(const std::string& layer, const std::string& name, double x,
                                   const std::vector<std::string>& more = {}) {
  std::vector<std::string> out = {"0 INSERT", "8 " + layer};
  out.insert(out.end(), more.begin(), more.end());
  out.insert(out.end(), {"2 " + name, "10 " + num(x), "20 0"});
  return out;
}
// The same followed by its attributes, as CAD programs write them.
std::vector<std::string> insert_with(const std::string& layer, const std::string& name, double x,
                                     const std::vector<std::string>& more,
                                     const std::vector<std::vector<std::string>>& attributes) {
  std::vector<std::string> out = insert_on(layer, name, x, more);
  out.insert(out.begin() + 2, "66 1");
  for (const auto& a : attributes) out.insert(out.end(), a.begin(), a.end());
  out.insert(out.end(), {"0 SEQEND", "8 " + layer});
  return out;
}
// An attribute (kind ATTRIB) or attribute definition (ATTDEF) on the layer at (x, 0), 2 high: an
// attribute's word is its value, a definition's its tag; more pairs after its layer.
std::vector<std::string> attribute_on(const std::string& layer, const std::string& word, int x,
                                      const std::vector<std::string>& more = {}, const std::string& kind = "ATTRIB") {
  std::vector<std::string> out = {"0 " + kind, "8 " + layer};
  out.insert(out.end(), more.begin(), more.end());
  out.insert(out.end(), {"10 " + std::to_string(x), "20 0", "40 2"});
  if (kind == "ATTDEF") out.insert(out.end(), {"1 DEFAULT", "3 PROMPT", "2 " + word});
  else out.insert(out.end(), {"1 " + word, "2 TAG"});
  return out;
}
std::string drawn_word(const std::string& word, double x, const std::string& layer, int colour = 0) {
  return "T " + hex(word.c_str()) + " " + pt(x, 0) + " a0 h2 w2  @" + layer + " c" + std::to_string(colour) + " t0";
}

TEST_F(DxfShownTest, WhatLayersAndEntitiesHideIsNotDrawn) {
  const std::vector<std::string>& layers = kLayers;
  // A block of a line on layer 0 (it takes its insert's layer), one on ON and one on OFF.
  const std::vector<std::string> part = block("PART", 0, 0, joined({line_on("0", 10), line_on("ON", 11), line_on("OFF", 12)}));
  const std::vector<std::string> holder = block("HOLDER", 0, 0, {"0 INSERT", "8 0", "2 PART", "10 100", "20 0"});
  const std::vector<FileCase> cases = {
      {"layers off, frozen, not printed and DEFPOINTS (in any letter case) hide what lies on them, the box too",
       shown_drawing(layers, {},
                     joined({line_on("ON", 1), line_on("OFF", 2), line_on("off", 3), line_on("FROZEN", 4),
                             line_on("NOPLOT", 5), line_on("DefPoints", 6), {"0 POINT", "8 DEFPOINTS", "10 9", "20 9"}})),
       1, {drawn_line("ON", 1)}, "", {}, "1,0 1,1"},
      {"an entity marked invisible is not drawn, one marked visible is",
       shown_drawing(layers, {}, joined({line_on("ON", 1, {"60 1"}), line_on("ON", 2, {"60 0"})})), 1,
       {drawn_line("ON", 2)}, ""},
      {"an insert on a layer turned off hides its block's layer-0 entities and those on hidden layers only",
       shown_drawing(layers, {part}, insert_on("OFF", "PART", 0)), 1, {drawn_line("ON", 11)}, ""},
      {"an insert on a visible layer gives its layer-0 entities that layer",
       shown_drawing(layers, {part}, insert_on("ON", "PART", 0)), 1, {drawn_line("ON", 10), drawn_line("ON", 11)}, ""},
      {"an insert on a frozen layer hides its whole block, also one nested on layer 0 in another",
       shown_drawing(layers, {part, holder}, joined({insert_on("FROZEN", "PART", 0), insert_on("FROZEN", "HOLDER", 0)})), 1, {},
       ""},
      {"an insert on a layer not printed hides its layer-0 entities; an invisible insert its whole block",
       shown_drawing(layers, {part}, joined({insert_on("NOPLOT", "PART", 0), insert_on("ON", "PART", 50, {"60 1"})})), 1,
       {drawn_line("ON", 11)}, ""},
      {"a block's entity marked invisible is left out wherever the block is inserted",
       shown_drawing(layers, {block("MARKED", 0, 0, joined({line_on("ON", 1, {"60 1"}), line_on("ON", 2)}))},
                     insert_on("ON", "MARKED", 0)),
       1, {drawn_line("ON", 2)}, ""},
      {"a drawing whose every entity is hidden is read as an empty drawing, without a box",
       shown_drawing(layers, {}, joined({line_on("OFF", 1), line_on("FROZEN", 2)})), 1, {}, ""},
  };
  import_each(cases, "hidden.dxf");
}

TEST_F(DxfShownTest, AnInsertsAttributesShowWithIt) {
  // A balloon: a line and an attribute definition on layer 0. Its inserts' attributes: one on
  // layer 0 coloured by block, one on the blue layer of its own.
  const std::vector<std::string> balloon =
      block("BALLOON", 0, 0, joined({line_on("0", 10), attribute_on("0", "BLOCKTAG", 0, {}, "ATTDEF")}));
  const std::vector<std::string> zero = attribute_on("0", "ZERO", 1, {"62 0"});
  const std::vector<std::string> own = attribute_on("TAGS", "OWN", 2);
  // Blocks holding a balloon on a frozen layer, one marked invisible, one on a layer turned off, one
  // on layer 0 in red; and a block holding the one turned off on layer 0, a level deeper.
  const std::vector<std::string> in_frozen = block("IN_FROZEN", 0, 0, insert_with("FROZEN", "BALLOON", 0, {}, {zero}));
  const std::vector<std::string> in_invisible =
      block("IN_INVISIBLE", 0, 0, insert_with("0", "BALLOON", 0, {"60 1"}, {zero}));
  const std::vector<std::string> in_off = block("IN_OFF", 0, 0, insert_with("OFF", "BALLOON", 0, {}, {zero, own}));
  const std::vector<std::string> in_zero = block("IN_ZERO", 0, 0, insert_with("0", "BALLOON", 0, {"62 1"}, {zero}));
  const std::vector<std::string> deeper = block("DEEPER", 0, 0, insert_on("0", "IN_OFF", 0));
  const std::vector<std::string> tagged_line = {"0 LINE", "8 0", "10 10", "20 0", "11 10", "21 1"};
  // The insert's block defined after it, in a file whose layers come first.
  const auto block_later = [&](const std::vector<std::string>& items) {
    return pairs({"0 SECTION", "2 TABLES", "0 TABLE", "2 LAYER"}) + pairs(kLayers) + pairs({"0 ENDTAB", "0 ENDSEC"}) +
           pairs({"0 SECTION", "2 ENTITIES"}) + pairs(items) + pairs({"0 ENDSEC", "0 SECTION", "2 BLOCKS"}) +
           pairs(block("LATE", 0, 0, tagged_line)) + pairs({"0 ENDSEC", "0 EOF"});
  };
  const std::vector<FileCase> cases = {
      {"an attribute on layer 0 takes its insert's layer and, coloured by block, its colour; one on a layer of its "
       "own keeps that layer",
       shown_drawing(kLayers, {balloon}, insert_with("ON", "BALLOON", 0, {"62 1"}, {zero, own})), 1,
       {drawn_line("ON", 10), drawn_word("ZERO", 1, "ON", 12), drawn_word("OWN", 2, "TAGS", 9)}, ""},
      {"an insert on a layer turned off or not printed hides its layer-0 attributes, not those on a visible layer "
       "of their own; one on a frozen layer hides them all",
       shown_drawing(kLayers, {balloon},
                     joined({insert_with("OFF", "BALLOON", 0, {}, {zero, own}),
                             insert_with("NOPLOT", "BALLOON", 0, {}, {zero, own}),
                             insert_with("FROZEN", "BALLOON", 0, {}, {zero, own})})),
       1, {drawn_word("OWN", 2, "TAGS", 9), drawn_word("OWN", 2, "TAGS", 9)}, ""},
      {"an insert marked invisible hides all its attributes; an attribute on a frozen layer of its own or marked "
       "invisible is hidden on an insert shown",
       shown_drawing(kLayers, {balloon},
                     joined({insert_with("ON", "BALLOON", 0, {"60 1"}, {zero, own}),
                             insert_with("ON", "BALLOON", 0, {},
                                         {attribute_on("FROZEN", "OWNFROZEN", 3), attribute_on("0", "FLAGGED", 4, {"70 1"}),
                                          attribute_on("0", "SHOWN", 5)})})),
       1, {drawn_line("ON", 10), drawn_word("SHOWN", 5, "ON")}, ""},
      {"an array's attributes are hidden with it and shown once, as before",
       shown_drawing(kLayers, {balloon},
                     joined({insert_with("FROZEN", "BALLOON", 0, {"70 2", "44 5"}, {zero}),
                             insert_with("ON", "BALLOON", 0, {"70 2", "44 5"}, {zero})})),
       1, {drawn_line("ON", 10), drawn_line("ON", 15), drawn_word("ZERO", 1, "ON")}, ""},
      {"an insert of a block defined after it: its attributes as its layers say",
       block_later(joined({insert_with("FROZEN", "LATE", 0, {}, {zero, own}), insert_with("OFF", "LATE", 0, {}, {zero, own})})),
       1, {drawn_word("OWN", 2, "TAGS", 9)}, ""},
      {"a block's insert on a frozen layer or marked invisible hides its attributes wherever the block is inserted",
       shown_drawing(kLayers, {balloon, in_frozen, in_invisible},
                     joined({insert_on("ON", "IN_FROZEN", 0), insert_on("ON", "IN_INVISIBLE", 0)})),
       1, {}, ""},
      {"a block's insert on a layer turned off hides its layer-0 attributes, at any depth, not those on a visible "
       "layer of their own",
       shown_drawing(kLayers, {balloon, in_off, deeper}, joined({insert_on("ON", "IN_OFF", 0), insert_on("ON", "DEEPER", 50)})),
       1, {drawn_word("OWN", 2, "TAGS", 9), drawn_word("OWN", 52, "TAGS", 9)}, ""},
      {"a block's insert on layer 0 takes the outer insert's layer and gives it, with its own colour, to its "
       "attributes; turned off there, they are hidden",
       shown_drawing(kLayers, {balloon, in_zero},
                     joined({insert_on("ON", "IN_ZERO", 0, {"62 3"}), insert_on("OFF", "IN_ZERO", 50)})),
       1, {drawn_line("ON", 10), drawn_word("ZERO", 1, "ON", 12)}, ""},
  };
  import_each(cases, "attributes.dxf");
}

TEST_F(DxfShownTest, AnAttributeDefinitionInTheDrawingShowsItsTag) {
  const std::vector<std::string> definitions =
      joined({attribute_on("ON", "TAGWORD", 1, {}, "ATTDEF"), attribute_on("ON", "INVISIBLETAG", 2, {"70 1"}, "ATTDEF"),
              attribute_on("OFF", "OFFTAG", 3, {}, "ATTDEF"), attribute_on("ON", "MARKEDTAG", 4, {"60 1"}, "ATTDEF"),
              attribute_on("ON", "PAPERTAG", 5, {"67 1"}, "ATTDEF")});
  // Centred on its second point: its vertical alignment is group 74 (73 its field's length).
  const std::vector<std::string> centred = {"0 ATTDEF", "8 ON",  "10 0", "20 0", "11 50", "21 0", "40 2", "1 DEFAULT",
                                            "3 PROMPT", "2 MID", "72 1", "73 3", "74 0"};
  const std::vector<std::string> drawn = {drawn_word("TAGWORD", 1, "ON"), drawn_word("INVISIBLETAG", 2, "ON")};
  const std::vector<FileCase> cases = {
      {"its tag, whatever its invisible flag; on a hidden layer, marked invisible or in paper space it is not drawn",
       shown_drawing(kLayers, {}, definitions), 1, drawn, ""},
      {"the same with CR LF line ends", crlf(shown_drawing(kLayers, {}, definitions)), 1, drawn, ""},
      {"placed as a text is, its vertical alignment by group 74", shown_drawing(kLayers, {}, centred), 1,
       {"T " + hex("MID") + " " + pt(50 - wide("MID"), 0) + " a1 h2 w2  @ON c0 t0"}, ""},
      {"one in a block is not drawn; its insert's attribute is",
       shown_drawing(kLayers, {block("BALLOON", 0, 0, attribute_on("0", "BLOCKTAG", 0, {}, "ATTDEF"))},
                     insert_with("ON", "BALLOON", 0, {}, {attribute_on("0", "VALUE", 1)})),
       1, {drawn_word("VALUE", 1, "ON")}, ""},
      {"a drawing of definitions in a block only has nothing to draw, and names no kind left out",
       shown_drawing(kLayers, {block("BALLOON", 0, 0, attribute_on("0", "BLOCKTAG", 0, {}, "ATTDEF"))}, {}), 0, {},
       "圖檔中沒有可繪製的圖元"},
  };
  import_each(cases, "definitions.dxf");
}

// A multi-line attribute as CAD programs since 2018 write one: its own text pairs (the first line
// as its value, its single-line placement), then its note as an embedded object after group 101,
// whose pairs repeat codes of its own with other meanings (41 the note's box, 71 its attachment, 72
// its flow, 1 its text with the note's codes).
std::vector<std::string> multi_line(const std::string& kind, const std::string& layer, int flags,
                                    const std::vector<std::string>& note) {
  std::vector<std::string> out = {"0 " + kind, "8 " + layer};
  out.insert(out.end(), {"100 AcDbText", "10 10", "20 15", "40 2", "1 FIRST", "72 1", "11 30", "21 15", "100 AcDbAttribute",
                         "280 0", "2 NOTETAG", "70 " + std::to_string(flags), "74 3", "280 0", "101 Embedded Object"});
  out.insert(out.end(), note.begin(), note.end());
  return out;
}

TEST_F(DxfShownTest, AMultiLineAttributeShowsTheNoteItHolds) {
  const std::vector<std::string> note = {"10 10", "20 15", "40 2", "41 0", "46 0", "71 1", "72 5",
                                         "3 FIRST\\PSECOND", "1  LINE\\PTHIRD {\\W1.5;LINE}"};
  // The same note as a note of the drawing, where CAD programs show the attribute's.
  std::vector<std::string> as_note = {"0 MTEXT", "8 ON"};
  as_note.insert(as_note.end(), note.begin(), note.end());
  std::vector<std::string> rotated = note;
  rotated.insert(rotated.end(), {"11 0", "21 1"});
  std::vector<std::string> rotated_note = as_note;
  rotated_note.insert(rotated_note.end(), {"11 0", "21 1"});
  const std::unique_ptr<sheets::DxfReader> reader = sheets::make_dxflib_reader(kMachine8GB);
  const auto read = [&](const std::string& text) {
    plat::reset_all_state();
    ui_.boxes.clear();
    sheets::PartDrawing d;
    EXPECT_EQ(sheets::import_dxf_file(d, write("multi_line.dxf", text), *reader), 1);
    EXPECT_TRUE(ui_.boxes.empty());
    return dump(d);
  };
  const std::vector<std::string> shown = read(shown_drawing(kLayers, {}, as_note));
  ASSERT_EQ(shown.size(), 4u) << "three lines, the last in two runs";
  struct Case {
    const char* caption;
    std::string text;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> b = block("B", 0, 0, {});
  const std::vector<Case> cases = {
      {"an insert's attribute", shown_drawing(kLayers, {b}, insert_with("ON", "B", 0, {}, {multi_line("ATTRIB", "ON", 0, note)})),
       shown},
      {"turned by its note's direction",
       shown_drawing(kLayers, {b}, insert_with("ON", "B", 0, {}, {multi_line("ATTRIB", "ON", 0, rotated)})),
       read(shown_drawing(kLayers, {}, rotated_note))},
      {"an attribute in a block, drawn with its insert",
       shown_drawing(kLayers, {b, block("INNER", 0, 0, insert_with("0", "B", 0, {}, {multi_line("ATTRIB", "0", 0, note)}))},
                     insert_on("ON", "INNER", 0)),
       shown},
      {"hidden with its insert", shown_drawing(kLayers, {b}, insert_with("Frozen", "B", 0, {}, {multi_line("ATTRIB", "ON", 0, note)})),
       {}},
      {"marked invisible", shown_drawing(kLayers, {b}, insert_with("ON", "B", 0, {}, {multi_line("ATTRIB", "ON", 1, note)})),
       {}},
      {"a definition in the drawing shows its tag where its own pairs place it",
       shown_drawing(kLayers, {}, multi_line("ATTDEF", "ON", 0, note)),
       read(shown_drawing(kLayers, {}, {"0 TEXT", "8 ON", "10 10", "20 15", "40 2", "1 NOTETAG", "72 1", "11 30", "21 15",
                                        "73 3"}))},
      {"the same with CR LF line ends",
       crlf(shown_drawing(kLayers, {b}, insert_with("ON", "B", 0, {}, {multi_line("ATTRIB", "ON", 0, note)}))), shown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(read(c.text), c.expected);
  }
}

// The records of the fixture drawing (tests/fixtures/dxf), read as harlen reads it.
std::vector<std::string> fixture_records(const std::string& name) {
  plat::reset_all_state();
  sheets::PartDrawing d;
  EXPECT_EQ(sheets::import_dxf_file(d, std::string(SUITE_FIXTURES) + "/dxf/" + name), 1) << name;
  return dump(d);
}

// The text records among them, in order.
std::vector<std::string> texts_of(const std::vector<std::string>& records) {
  std::vector<std::string> out;
  for (const std::string& r : records)
    if (r.starts_with("T ")) out.push_back(r);
  return out;
}

// The record of the text with these words; empty when none.
std::string text_record(const std::vector<std::string>& records, const std::string& words) {
  for (const std::string& r : records)
    if (r.starts_with("T " + hex(words.c_str()) + " ")) return r;
  return {};
}

TEST_F(DxfShownTest, AttributesArePlacedByTheirPlacementWhereverTheirWriterPutIt) {
  // Balloons numbered centred and middle-aligned, right-aligned, fitted, backward, upside down,
  // "middle" and aligned, a centred definition and a multi-line one: as R2010; as ezdxf writes R2018
  // (each with its kind, 72 = 0 and its second point again after its own pairs), as CAD programs
  // write it (their lock position before those), and without them; in the DXF reference's order
  // (the placement after the attribute's subclass among 70, 73 and 74); with only the mirror flags
  // there (as ezdxf wrote them up to 0.9); and as R12.
  const std::vector<std::string> r2010 = fixture_records("attributes_r2010.dxf");
  for (const char* name : {"attributes_r2018.dxf", "attributes_r2018_locked.dxf", "attributes_r2018_bare.dxf",
                           "attributes_reference_order.dxf", "attributes_mirror_after_subclass.dxf"})
    EXPECT_EQ(fixture_records(name), r2010) << name;
  EXPECT_EQ(texts_of(r2010), texts_of(fixture_records("attributes_r12.dxf")));
  ASSERT_EQ(texts_of(r2010).size(), 11u);
  for (const auto& [word, mirror] : {std::pair<std::string, std::string>{"BACKWARD", " backward @"}, {"UPSIDEDOWN", " upside-down @"}})
    EXPECT_NE(text_record(r2010, word).find(mirror), std::string::npos) << text_record(r2010, word);
  const std::string multi_tag = text_record(r2010, "MULTITAG");
  EXPECT_TRUE(multi_tag.find("upside-down") == std::string::npos && multi_tag.find("backward") == std::string::npos)
      << "upright: " << multi_tag;

  // Written by hand: an attribute's text part, then its attribute part; each reads as the TEXT of
  // that placement.
  const auto attribute = [](const std::string& kind, const std::vector<std::string>& text_part,
                            const std::vector<std::string>& own_part) {
    std::vector<std::string> out = {"0 " + kind, "8 ON", "100 AcDbText", "10 10", "20 15", "40 2",
                                    kind == "ATTDEF" ? "1 DEFAULT" : "1 WORD"};
    out.insert(out.end(), text_part.begin(), text_part.end());
    out.push_back(kind == "ATTDEF" ? "100 AcDbAttributeDefinition" : "100 AcDbAttribute");
    if (kind == "ATTDEF") out.push_back("3 PROMPT");
    out.insert(out.end(), {"2 " + std::string(kind == "ATTDEF" ? "WORD" : "TAG"), "70 0"});
    out.insert(out.end(), own_part.begin(), own_part.end());
    return out;
  };
  const std::vector<std::string> note = {"101 Embedded Object", "10 10", "20 15", "40 2", "71 1", "72 5", "1 DEFAULT"};
  const std::vector<std::string> centred = {"72 2", "11 30", "21 15"};
  const auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* caption;
    std::string kind;
    std::vector<std::string> text_part, own_part, text;  // text: the TEXT's placement pairs
  };
  const std::vector<Case> cases = {
      {"a multi-line definition's kind 4, a 72 and a second point before its note place nothing", "ATTDEF", centred,
       with({"71 4", "72 0", "11 10", "21 15"}, note), centred},
      {"nor its kind 2", "ATTDEF", centred, with({"71 2", "72 0", "11 10", "21 15"}, note), centred},
      {"a one-line kind and a 72 before extended data place nothing", "ATTRIB", centred,
       {"74 0", "71 1", "72 0", "1001 APP", "1000 DATA"}, centred},
      {"the reference's order without defaults: backward, closing the part without a note", "ATTRIB", {},
       {"71 2", "72 0", "11 30", "21 15", "31 0"}, {"71 2", "72 0", "11 30", "21 15"}},
      {"upside down, with its extrusion after it", "ATTRIB", {}, {"71 4", "72 0", "11 30", "21 15", "210 0", "220 0", "230 1"},
       {"71 4", "11 30", "21 15"}},
      {"right-aligned by its attribute part alone", "ATTRIB", {}, {"72 2", "74 0", "11 30", "21 15"}, centred},
      {"its attribute part's placement over its text part's", "ATTRIB", {"72 1", "11 50", "21 15"},
       {"71 0", "72 2", "73 0", "74 0", "11 30", "21 15"}, centred},
      {"a 72 other than 0 after a kind is the attribute's own: it aligns", "ATTRIB", {}, {"71 1", "72 2", "11 30", "21 15"},
       centred},
  };
  const auto read = [&](const std::string& text) {
    plat::reset_all_state();
    sheets::PartDrawing d;
    EXPECT_EQ(sheets::import_dxf_file(d, write("attributes.dxf", text)), 1);
    return dump(d);
  };
  const std::vector<std::string> b = block("B", 0, 0, {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    const std::vector<std::string> entity = attribute(c.kind, c.text_part, c.own_part);
    const std::string drawing = c.kind == "ATTDEF" ? shown_drawing(kLayers, {}, entity)
                                                   : shown_drawing(kLayers, {b}, insert_with("ON", "B", 0, {}, {entity}));
    EXPECT_EQ(read(drawing), read(shown_drawing(kLayers, {}, with({"0 TEXT", "8 ON", "10 10", "20 15", "40 2", "1 WORD"}, c.text))));
  }
}

TEST_F(DxfShownTest, AnAttributeWhose101HoldsNoNoteShowsItsValue) {
  const std::vector<std::string> b = block("B", 0, 0, {});
  const auto with = [&](const std::vector<std::string>& more) {
    std::vector<std::string> attribute = {"0 ATTRIB", "8 ON", "100 AcDbText", "10 10", "20 15", "40 2", "1 VALUE",
                                          "100 AcDbAttribute", "2 TAG", "70 0"};
    attribute.insert(attribute.end(), more.begin(), more.end());
    return shown_drawing(kLayers, {b}, insert_with("ON", "B", 0, {}, {attribute}));
  };
  const auto read = [&](const std::string& text) {
    plat::reset_all_state();
    sheets::PartDrawing d;
    EXPECT_EQ(sheets::import_dxf_file(d, write("empty_note.dxf", text)), 1);
    return dump(d);
  };
  const std::vector<std::string> one_line = read(with({}));
  ASSERT_EQ(one_line.size(), 1u);
  EXPECT_TRUE(one_line[0].starts_with("T " + hex("VALUE"))) << one_line[0];
  EXPECT_EQ(read(with({"101 Embedded Object"})), one_line) << "an embedded object of no pairs";
  EXPECT_EQ(read(with({"101 "})), one_line) << "an empty 101";
  EXPECT_EQ(read(with({"101 ", "280 0"})), one_line) << "an empty 101, then a pair of its own";
  EXPECT_EQ(read(crlf(with({"101 Embedded Object"}))), one_line) << "CR LF";
  // A note's pairs after a 101 that is not "Embedded Object" as dxflib reads it (its value's blanks
  // kept) are neither a note nor the attribute's own.
  const std::vector<std::string> note = {"10 -800", "20 40", "40 2", "41 100", "71 1", "72 5", "3 FIRST\\P",
                                         "1 LAST LINE"};
  for (const std::string marker : {"101 Embedded Object ", "101 ", "101 embedded object", "101  Embedded Object"}) {
    std::vector<std::string> more = {marker};
    more.insert(more.end(), note.begin(), note.end());
    EXPECT_EQ(read(with(more)), one_line) << "'" << marker << "'";
  }
}

TEST_F(DxfShownTest, AnAttributeReadsAsItsOwnWhateverWayItsEntityCodeIsWritten) {
  // dxflib reads a group code line as a number with blanks around it: "00", "+0" and " 0 " are 0.
  const std::vector<std::string> balloon =
      block("BALLOON", 0, 0, joined({line_on("0", 10), attribute_on("0", "BLOCKTAG", 0, {}, "ATTDEF")}));
  const std::vector<std::string> zero = attribute_on("0", "ZERO", 1, {"62 0"});
  const std::string drawing = shown_drawing(
      kLayers, {balloon},
      joined({insert_with("Frozen", "BALLOON", 0, {}, {zero}), insert_with("ON", "BALLOON", 20, {"62 1"}, {zero}),
              attribute_on("ON", "TAGWORD", 40, {}, "ATTDEF")}));
  const std::vector<std::string> expected = {drawn_line("ON", 30), drawn_word("ZERO", 1, "ON", 12),
                                             drawn_word("TAGWORD", 40, "ON")};
  for (const std::string code : {"0", "00", "+0", " 0 ", "\t0"}) {
    SCOPED_TRACE("written '" + code + "'");
    std::string text = drawing;
    for (const std::string kind : {"ATTRIB", "ATTDEF"}) {
      const std::string pair = "\n0\n" + kind + "\n";
      for (std::size_t at = text.find(pair); at != std::string::npos; at = text.find(pair, at + 1)) text.replace(at + 1, 1, code);
    }
    plat::reset_all_state();
    sheets::PartDrawing d;
    EXPECT_EQ(sheets::import_dxf_file(d, write("codes.dxf", text)), 1);
    EXPECT_EQ(dump(d), expected);
  }
}

// Pairs of one entity of each kind the reader draws with a number written empty, and the same
// entity as a file without that pair writes it (an item a count announces: with the value such an
// item starts from).
struct EmptyNumber {
  const char* caption;
  std::vector<std::string> with_empty;
  std::vector<std::string> as_without;
};

std::vector<EmptyNumber> empty_numbers() {
  return {
      {"line end", {"0 LINE", "8 0", "10 1", "20 2", "11 5", "21 "}, {"0 LINE", "8 0", "10 1", "20 2", "11 5"}},
      {"circle radius", {"0 CIRCLE", "8 0", "10 1", "20 1", "40 "}, {"0 CIRCLE", "8 0", "10 1", "20 1"}},
      {"arc angle", {"0 ARC", "8 0", "10 0", "20 0", "40 2", "50 ", "51 90"}, {"0 ARC", "8 0", "10 0", "20 0", "40 2", "51 90"}},
      {"light polyline bulge and vertex",
       {"0 LWPOLYLINE", "8 0", "90 3", "70 0", "10 0", "20 0", "42 ", "10 ", "20 4", "10 4", "20 4"},
       {"0 LWPOLYLINE", "8 0", "90 3", "70 0", "10 0", "20 0", "42 0", "10 0", "20 4", "10 4", "20 4"}},
      {"old polyline vertex bulge",
       {"0 POLYLINE", "8 0", "66 1", "70 0", "0 VERTEX", "8 0", "10 0", "20 0", "42  ", "0 VERTEX", "8 0", "10 4",
        "20 0", "0 SEQEND"},
       {"0 POLYLINE", "8 0", "66 1", "70 0", "0 VERTEX", "8 0", "10 0", "20 0", "0 VERTEX", "8 0", "10 4", "20 0",
        "0 SEQEND"}},
      {"spline first knot",
       {"0 SPLINE", "8 0", "70 8", "71 3", "72 8", "73 4", "40 ", "40 0", "40 0", "40 0", "40 1", "40 1", "40 1", "40 1",
        "10 0", "20 0", "10 1", "20 2", "10 3", "20 2", "10 4", "20 0"},
       {"0 SPLINE", "8 0", "70 8", "71 3", "72 8", "73 4", "40 0", "40 0", "40 0", "40 0", "40 1", "40 1", "40 1", "40 1",
        "10 0", "20 0", "10 1", "20 2", "10 3", "20 2", "10 4", "20 0"}},
      {"ellipse end parameter",
       {"0 ELLIPSE", "8 0", "10 0", "20 0", "11 10", "21 0", "40 0.5", "41 0", "42 "},
       {"0 ELLIPSE", "8 0", "10 0", "20 0", "11 10", "21 0", "40 0.5", "41 0"}},
      {"text height and colour", {"0 TEXT", "8 0", "62 ", "10 1", "20 2", "40 ", "1 AB"}, {"0 TEXT", "8 0", "10 1", "20 2", "1 AB"}},
      {"point", {"0 POINT", "8 0", "10 3", "20 "}, {"0 POINT", "8 0", "10 3"}},
  };
}

TEST_F(DxfShownTest, ANumberWrittenEmptyReadsAsAnEntityWithoutItAlwaysAndAfterAnyOtherFile) {
  const std::vector<EmptyNumber> numbers = empty_numbers();
  // A file that leaves many numbers in dxflib's memory, read before to change what it holds.
  const std::string other =
      entities({"0 CIRCLE", "8 0", "10 7.25", "20 -3.5", "40 123.456", "0 ARC", "8 0", "10 9", "20 9", "40 77.7", "50 33",
                "51 66", "0 TEXT", "8 0", "10 5", "20 6", "40 9.75", "41 0.3", "1 X", "0 LINE", "8 0", "10 1e300",
                "20 -1e300", "11 3.3", "21 4.4"});
  const std::unique_ptr<sheets::DxfReader> reader = sheets::make_dxflib_reader(kMachine8GB);
  const auto read = [&](const std::string& name, const std::string& text) {
    plat::reset_all_state();
    sheets::PartDrawing d;
    sheets::import_dxf_file(d, write(name, text), *reader);
    return dump(d);
  };
  for (const EmptyNumber& n : numbers) {
    SCOPED_TRACE(n.caption);
    const std::vector<std::string> expected = read("without.dxf", entities(n.as_without));
    EXPECT_EQ(read("empty.dxf", entities(n.with_empty)), expected);
    read("other.dxf", other);
    EXPECT_EQ(read("empty.dxf", entities(n.with_empty)), expected);
  }
  // A LAYER whose colour is written empty takes the colour of one without it.
  EXPECT_EQ(read("layer.dxf", layers_and_entities({"0 LAYER", "2 L", "70 0", "62 "}, line_on("L", 1))),
            std::vector<std::string>{drawn_line("L", 1, 0)});
}

TEST_F(DxfShownTest, ANumberWrittenEmptyReadsAlikeWithCrLfLineEnds) {
  // Every kind above, and the items a count announces that the light polyline, spline and leader
  // store as they come; a note's numbers; a layer's colour.
  std::vector<EmptyNumber> numbers = empty_numbers();
  numbers.insert(numbers.end(),
                 {{"light polyline vertex count", {"0 LWPOLYLINE", "8 0", "90 ", "70 0", "10 0", "20 0", "10 4", "20 4"},
                   {"0 LWPOLYLINE", "8 0", "90 0", "70 0", "10 0", "20 0", "10 4", "20 4"}},
                  {"spline control point and weight",
                   {"0 SPLINE", "8 0", "70 12", "71 3", "72 8", "73 4", "40 0", "40 0", "40 0", "40 0", "40 1", "40 1",
                    "40 1", "40 1", "10 0", "20 0", "41 ", "10 ", "20 2", "41 2", "10 3", "20 2", "41 1", "10 4", "20 0",
                    "41 1"},
                   {"0 SPLINE", "8 0", "70 12", "71 3", "72 8", "73 4", "40 0", "40 0", "40 0", "40 0", "40 1", "40 1",
                    "40 1", "40 1", "10 0", "20 0", "41 1", "10 0", "20 2", "41 2", "10 3", "20 2", "41 1", "10 4", "20 0",
                    "41 1"}},
                  {"leader vertex", {"0 LEADER", "8 0", "76 3", "10 0", "20 0", "10 ", "20 5", "10 10", "20 10"},
                   {"0 LEADER", "8 0", "76 3", "10 0", "20 0", "10 0", "20 5", "10 10", "20 10"}},
                  {"note numbers", {"0 MTEXT", "8 0", "10 ", "20 5", "40 ", "41 ", "44 ", "50 ", "11 ", "21 ", "1 A\\PB"},
                   {"0 MTEXT", "8 0", "20 5", "1 A\\PB"}}});
  const std::unique_ptr<sheets::DxfReader> reader = sheets::make_dxflib_reader(kMachine8GB);
  // Of one file name, which the boxes show.
  const auto read = [&](const std::string& text) { return outcome(*reader, "drawing.dxf", text); };
  for (const EmptyNumber& n : numbers) {
    SCOPED_TRACE(n.caption);
    const std::vector<std::string> expected = read(entities(n.as_without));
    EXPECT_EQ(read(entities(n.with_empty)), expected);
    EXPECT_EQ(read(crlf(entities(n.with_empty))), expected) << "CR LF reads as its LF twin";
  }
  const std::string layer = layers_and_entities({"0 LAYER", "2 L", "70 0", "62 "}, line_on("L", 1));
  EXPECT_EQ(read(crlf(layer)), read(layer));
}

TEST_F(DxfShownTest, ALineAtTheLimitReadsAlikeWithCrLfLineEnds) {
  // A line's bytes count without its line end: 1,023 read, 1,024 are refused on the same line.
  const std::string longest(sheets::kDxfLongestLine, 'W');
  const std::vector<std::string> text = {"0 TEXT", "8 0", "10 0", "20 0", "40 2", "1 " + longest};
  const std::unique_ptr<sheets::DxfReader> reader = sheets::make_dxflib_reader(kMachine8GB);
  const auto read = [&](const std::string& bytes) { return outcome(*reader, "long_line.dxf", bytes); };
  struct Case {
    const char* caption;
    std::string lf;
  };
  const Case cases[] = {
      {"a text of 1,023 bytes", entities(text)},
      {"a comment of 1,023 bytes", entities({"999 " + longest, "0 LINE", "8 0", "10 0", "20 0", "11 1", "21 1"})},
      {"a comment of 1,024 bytes", entities({"999 " + longest + "X", "0 LINE", "8 0", "10 0", "20 0", "11 1", "21 1"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    const std::vector<std::string> lf = read(c.lf);
    ASSERT_GE(lf.size(), 2u);
    EXPECT_EQ(lf.back().starts_with("box "), c.caption == cases[2].caption) << lf.back();
    EXPECT_EQ(read(crlf(c.lf)), lf);
  }
}

TEST(DxfLineEndsTest, CrLfEndsBecomeLineFeedsAndEveryOtherByteStays) {
  const std::pair<std::string, std::string> cases[] = {
      {"0\r\nEOF\r\n", "0\nEOF\n"},  {"A\rB\r\r\nC\r", "A\rB\r\nC\r"}, {"\r\n\r\n", "\n\n"},
      {"no returns\n", "no returns\n"}, {"", ""},                         {"\r", "\r"},
  };
  for (const auto& [in, out] : cases) {
    std::string bytes = in;
    sheets::drop_carriage_returns(bytes);
    EXPECT_EQ(bytes, out);
  }
}

TEST_F(DxfShownTest, ARefusalNamesTheLineOfTheEntityRefused) {
  // A dimension of a type dxflib hands to nobody, hidden entities and an insert of nothing before
  // the dimension whose block inserts itself.
  const std::vector<std::string> self = block("*D1", 0, 0, {"0 DIMENSION", "8 0", "2 *D1", "70 0"});
  const std::string text = with_blocks({self}, {"0 DIMENSION", "8 0", "2 *D1", "70 7", "0 LINE", "8 0", "60 1", "0 INSERT",
                                                "8 0", "2 NONE", "0 DIMENSION", "8 0", "2 *D1", "70 32"});
  const std::string path = write("refused.dxf", text);
  // The refused dimension's "0" pair.
  int line = 0, at = 0;
  for (std::size_t i = 0; i < text.size(); i = text.find('\n', i) + 1) {
    ++at;
    if (text.compare(i, 12, "0\nDIMENSION\n") == 0) line = at;
  }
  sheets::PartDrawing d;
  EXPECT_EQ(sheets::import_dxf_file(d, path, *sheets::make_dxflib_reader(kMachine8GB)), 0);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_NE(ui_.boxes[0].text.find("(第 " + std::to_string(line) + " 行)"), std::string::npos) << ui_.boxes[0].text;
}

}  // namespace
