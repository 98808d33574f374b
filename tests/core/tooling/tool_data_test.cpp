// The tool model: list links, copies, look-ups by T number, name and mark, shape codes, station fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/machine/settings.h"
#include "core/tooling/tool_data.h"
#include "platform/global_state.h"
#include "platform/ui.h"

namespace {

// Exercises the tool model: the doubly linked tool lists, the text-line lists each record carries,
// deep copies between lists, look-ups by T number, exact name, index and dialog mark, the
// two-letter shape codes, and the station-range checks. Each test starts from reset platform state
// and freshly created tool lists. TearDown resets again, so lists built through the global
// accessors do not carry into the next test. The tool and add_line helpers build records and lines
// through the same setters other code uses, so the setters' width cuts and shape-code derivation
// apply to every record a test makes.
class ToolDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    ASSERT_EQ(core::create_tool_lists(), 1);
  }
  void TearDown() override { plat::reset_all_state(); }

  // Builds an unlinked record with the given fields. Setting the type text also sets shape_code,
  // so tool("9") is an RO record of length 10 in station A.
  static core::ToolRecord* tool(const std::string& name, const std::string& type = "RO", double length = 10,
                                double width = 0, const std::string& size = "A") {
    core::ToolRecord* r = core::new_tool_record();
    core::set_tool_name(*r, name);
    core::set_tool_type_text(*r, type);
    core::set_tool_size_text(*r, size);
    r->length = length;
    r->width = width;
    return r;
  }
  static void add_line(core::ToolTextList& list, const std::string& text) {
    core::ToolTextNode* n = core::new_tool_text();
    core::set_tool_text(*n, text);
    core::append_tool_text(list, n);
  }
};

// Names walked forwards, checked against the backward walk, first, last and count.
std::vector<std::string> names_of(const core::ToolList& list) {
  std::vector<std::string> forward;
  const core::ToolRecord* prev = nullptr;
  for (const core::ToolRecord* r = list.first; r; r = r->next) {
    // A record whose prev does not point at the record visited just before it shows a broken back
    // link, even when the forward order is right.
    EXPECT_EQ(r->prev, prev) << "back link of " << r->name;
    forward.push_back(r->name);
    prev = r;
  }
  EXPECT_EQ(list.last, prev);
  EXPECT_EQ(list.count, static_cast<int>(forward.size()));
  return forward;
}

// Only the forward links and the count are checked here; text lists are not walked backwards.
std::vector<std::string> texts_of(const core::ToolTextList& list) {
  std::vector<std::string> out;
  for (const core::ToolTextNode* n = list.first; n; n = n->next) out.push_back(n->text);
  EXPECT_EQ(list.count, static_cast<int>(out.size()));
  return out;
}

TEST_F(ToolDataTest, NineListsStartEmpty) {
  // Every id from 0 to kToolListCount - 1 must have a header after create_tool_lists, with count 0
  // and both ends null.
  for (int id = 0; id < core::kToolListCount; ++id) {
    const core::ToolList* l = core::tool_list(static_cast<core::ToolListId>(id));
    ASSERT_NE(l, nullptr) << id;
    EXPECT_EQ(l->count, 0);
    EXPECT_EQ(l->first, nullptr);
    EXPECT_EQ(l->last, nullptr);
  }
  EXPECT_EQ(core::turret_list(), core::tool_list(core::kTurretList));
  // After free_tool_lists the turret accessor returns null, so a caller that runs after freeing
  // must check the result.
  core::free_tool_lists();
  EXPECT_EQ(core::turret_list(), nullptr);
}

TEST_F(ToolDataTest, NewRecordTakesTheToolPathColour) {
  // new_tool_record reads the colour from the environment settings when it creates the record, so
  // the colour has to be set first.
  core::env_settings().colours[core::kColourToolPath] = plat::rgb(1, 2, 3);
  std::unique_ptr<core::ToolRecord> r(core::new_tool_record());
  // A new record starts with kind 2, no flags, an empty name, and both line lists present but
  // empty.
  EXPECT_EQ(r->kind, 2);
  EXPECT_EQ(r->flags, 0);
  EXPECT_EQ(r->colour, plat::rgb(1, 2, 3));
  ASSERT_TRUE(r->start_lines && r->end_lines);
  EXPECT_EQ(r->start_lines->count, 0);
  EXPECT_EQ(r->name, "");
}

TEST_F(ToolDataTest, LinkingKeepsBothDirectionsAndTheCount) {
  struct Case {
    const char* caption;
    std::vector<std::string> expected;
    void (*act)(core::ToolList&);
  };
  // Each case starts from a fresh list 1, 2, 3 built by append and applies one operation. names_of
  // then checks the forward order, the back links, last and count.
  const std::vector<Case> cases = {
      {"append keeps file order", {"1", "2", "3"}, [](core::ToolList&) {}},
      {"insert before the first becomes first", {"9", "1", "2", "3"},
       [](core::ToolList& l) { core::insert_tool_before(l, l.first, tool("9")); }},
      {"insert before the middle", {"1", "9", "2", "3"},
       [](core::ToolList& l) { core::insert_tool_before(l, l.first->next, tool("9")); }},
      {"remove the last: its predecessor is last", {"1", "2"}, [](core::ToolList& l) { core::remove_tool(l, l.last); }},
      {"remove the first", {"2", "3"}, [](core::ToolList& l) { core::remove_tool(l, l.first); }},
      {"remove the middle", {"1", "3"}, [](core::ToolList& l) { core::remove_tool(l, l.first->next); }},
      {"remove all three", {},
       [](core::ToolList& l) {
         while (l.first) core::remove_tool(l, l.first);
       }},
      {"free the whole list", {}, [](core::ToolList& l) { core::free_tooldatahead(&l); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    core::ToolList list;
    for (const char* n : {"1", "2", "3"}) core::append_tool(list, tool(n));
    c.act(list);
    EXPECT_EQ(names_of(list), c.expected);
    // An emptied list must reset both ends, not only the count.
    if (c.expected.empty()) {
      EXPECT_EQ(list.first, nullptr);
      EXPECT_EQ(list.last, nullptr);
    }
  }
}

// With a single record, the removed record is both first and last, so removal has to clear both
// ends together.
TEST_F(ToolDataTest, RemovingTheOnlyRecordEmptiesTheHeader) {
  core::ToolList list;
  core::append_tool(list, tool("5"));
  core::remove_tool(list, list.first);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
}

TEST_F(ToolDataTest, FreeingANullListShowsItsError) {
  // A null header produces one message box naming the function and one beep.
  plat::ScopedScriptedUi ui;
  core::free_tooldatahead(nullptr);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "free_tooldatahead() error");
  EXPECT_EQ(ui.beeps.size(), 1u);
}

TEST_F(ToolDataTest, DupCopiesFieldsAndLinesIndependently) {
  // Every field gets a distinct non-default value, so any field the copy misses shows up as a
  // mismatch.
  core::ToolRecord* src = tool("12", "RR", 20, 10, "B");
  src->flags = core::kToolKeyed | core::kToolAirBlow;
  src->radius = 2;
  src->angle = 45;
  src->clearance = 0.2;
  src->reserved = 7;
  src->colour = 0x123456;
  for (const char* l : {"M12", "M13", "M14"}) add_line(*src->start_lines, l);
  add_line(*src->end_lines, "M15");
  core::ToolList source;
  core::append_tool(source, src);

  core::ToolList copy;
  core::append_tool(copy, tool("99"));  // emptied by the copy
  // copy_tool_list returns 1 on success and replaces what the destination held, so the
  // pre-existing 99 record is gone and count is 1.
  ASSERT_EQ(core::copy_tool_list(source, copy), 1);
  ASSERT_EQ(copy.count, 1);
  const core::ToolRecord* d = copy.first;
  EXPECT_NE(d, src);
  EXPECT_EQ(d->name, "12");
  EXPECT_EQ(d->type_text, "RR");
  EXPECT_EQ(d->shape_code, core::kShapeRR);
  EXPECT_EQ(d->size_text, "B");
  EXPECT_EQ(d->flags, src->flags);
  EXPECT_EQ(d->length, 20);
  EXPECT_EQ(d->width, 10);
  EXPECT_EQ(d->radius, 2);
  EXPECT_EQ(d->angle, 45);
  EXPECT_EQ(d->clearance, 0.2);
  EXPECT_EQ(d->reserved, 7);
  EXPECT_EQ(d->colour, 0x123456u);
  EXPECT_EQ(texts_of(*d->start_lines), (std::vector<std::string>{"M12", "M13", "M14"}));
  // Different first nodes show that the copied start lines are new nodes, not shared with the
  // source.
  EXPECT_NE(d->start_lines->first, src->start_lines->first);
  EXPECT_EQ(texts_of(*d->end_lines), std::vector<std::string>{"M15"});

  // Freeing the copy leaves the source's lines readable, because the copy holds its own nodes.
  core::free_tooldatahead(&copy);
  EXPECT_EQ(texts_of(*src->start_lines), (std::vector<std::string>{"M12", "M13", "M14"}));
  // free_tool_texts empties the list but keeps the list object, so count and first reset while
  // start_lines stays non-null.
  core::free_tool_texts(src->start_lines.get());
  EXPECT_EQ(src->start_lines->count, 0);
  EXPECT_EQ(src->start_lines->first, nullptr);
}

TEST_F(ToolDataTest, FieldTextsAreCutToTheirWidths) {
  // Each setter cuts to a fixed byte width: name 3 and type 15, so "1234" becomes "123" and the
  // 20-character type keeps its first 15.
  std::unique_ptr<core::ToolRecord> r(core::new_tool_record());
  core::set_tool_name(*r, "1234");
  core::set_tool_type_text(*r, "LONG-SPECIAL-NAME-24");
  core::set_tool_size_text(*r, "AB\xA4\xA4");  // a two-byte character across byte 3
  EXPECT_EQ(r->name, "123");
  EXPECT_EQ(r->type_text, "LONG-SPECIAL-NA");
  // A type text that matches none of the codes gives the special-shape code.
  EXPECT_EQ(r->shape_code, core::kShapeSP);
  // A cut at byte 3 would fall inside the two-byte character, so the whole character is dropped
  // and "AB" remains, with no split byte.
  EXPECT_EQ(r->size_text, "AB");
  core::ToolTextNode line;
  // Line texts keep at most 39 bytes, so 50 'M's become 39.
  core::set_tool_text(line, std::string(50, 'M'));
  EXPECT_EQ(line.text, std::string(39, 'M'));
}

TEST_F(ToolDataTest, LookUps) {
  core::ToolList& turret = *core::turret_list();
  for (const char* n : {"1", "012", "T1", "40"}) core::append_tool(turret, tool(n));
  struct NumberCase {
    int t;
    const char* found;  // nullptr: none
  };
  // Number look-up matches "012" for 12 despite its leading zero and "T1" for 0; no record matches
  // 7.
  const NumberCase by_number[] = {{12, "012"}, {1, "1"}, {0, "T1"}, {40, "40"}, {7, nullptr}};
  for (const NumberCase& c : by_number) {
    SCOPED_TRACE(c.t);
    const core::ToolRecord* r = core::find_tool_by_number(&turret, c.t);
    if (c.found) {
      EXPECT_TRUE(r && r->name == c.found);
    } else {
      EXPECT_EQ(r, nullptr);
    }
  }
  // find_tool_by_name returns a 1-based position, or 0 when the name is absent. "012" is the
  // second record.
  EXPECT_EQ(core::find_tool_by_name(&turret, "012"), 2);
  EXPECT_EQ(core::find_tool_by_name(&turret, "12"), 0);  // names compare exactly
  EXPECT_EQ(core::find_tool_record(&turret, "40"), turret.last);
  EXPECT_EQ(core::find_tool_record(&turret, "4"), nullptr);
  // tool_at is 0-based and returns null outside 0..count-1, including negative indexes.
  EXPECT_EQ(core::tool_at(&turret, 0), turret.first);
  EXPECT_EQ(core::tool_at(&turret, 3), turret.last);
  EXPECT_EQ(core::tool_at(&turret, 4), nullptr);
  EXPECT_EQ(core::tool_at(&turret, -1), nullptr);
  // A null list gives null, and a look-up in the empty used list gives 0.
  EXPECT_EQ(core::find_tool_by_number(nullptr, 1), nullptr);
  EXPECT_EQ(core::find_tool_by_name(core::used_tool_list(), "1"), 0);
}

TEST_F(ToolDataTest, DialogMark) {
  core::ToolList& turret = *core::turret_list();
  for (const char* n : {"1", "2", "3"}) core::append_tool(turret, tool(n));
  // With no mark, the index is -1 and the record is null.
  EXPECT_EQ(core::find_marked_tool(&turret), nullptr);
  EXPECT_EQ(core::marked_tool_index(&turret), -1);
  turret.first->next->flags |= core::kToolDialogMark;
  turret.last->flags |= core::kToolDialogMark | core::kToolSelect;
  // When two records carry the mark, both look-ups report the first one in list order, at index 1.
  EXPECT_EQ(core::marked_tool_index(&turret), 1);
  EXPECT_EQ(core::find_marked_tool(&turret), turret.first->next);
  // clear_tool_marks takes no list; here it clears the mark on the turret records and leaves their
  // other bits set.
  core::clear_tool_marks();
  EXPECT_EQ(core::marked_tool_index(&turret), -1);
  EXPECT_EQ(turret.last->flags, core::kToolSelect);  // other bits stay
}

TEST_F(ToolDataTest, TrackStaysInItsTwoBits) {
  core::ToolRecord r;
  // Another flag is set first to check that set_track leaves bits outside its field alone.
  r.flags = core::kToolAutoIndexOff;
  r.set_track(4);  // out of range: never reaches the dialog mark
  EXPECT_EQ(r.flags & core::kToolDialogMark, 0);
  // The track occupies bits 5 and 6: 3 shifted left by 5 is 0x60, ORed with the untouched
  // auto-index bit.
  r.set_track(3);
  EXPECT_EQ(r.track(), 3);
  EXPECT_EQ(r.flags, core::kToolAutoIndexOff | 0x60);
}

TEST_F(ToolDataTest, ShapeCodes) {
  struct Case {
    const char* text;
    int code;
  };
  // Only the exact upper-case texts map to codes 1 through 11, and the empty text maps to 0.
  // Lowercase, longer text, blanks and a trailing space all fall to 11.
  const Case cases[] = {{"", 0},   {"RO", 1},  {"SQ", 2},  {"SD", 3},  {"DD", 4},    {"RE", 5},
                        {"RR", 6}, {"OB", 7},  {"TR", 8},  {"CR", 9},  {"CP", 10},   {"SP", 11},
                        {"ro", 11}, {"STAR5", 11}, {"   ", 11}, {"RO ", 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(core::shape_code_of(c.text), c.code);
    // Codes below SP turn back into the same text. Code 11 is left out because many texts map to
    // it.
    if (c.code < core::kShapeSP) {
      EXPECT_EQ(core::shape_text(c.code), c.text);
    }
  }
  EXPECT_EQ(core::shape_text(11), "SP");
  // Codes past SP have no text.
  EXPECT_EQ(core::shape_text(12), "");
}

TEST_F(ToolDataTest, StationFit) {
  struct Case {
    const char* caption;
    std::vector<core::StationRange> table;
    std::string size;
    double length, width;
    int code;
    int fits;
  };
  // Worked values: an RE of 30 by 40 has diagonal sqrt(900 + 1600) = 50, which fits a maximum of
  // 50 but not 49.9. OB is judged on its length of 30 alone, despite its width of 40. The table
  // key "BX" matches size "B2" because only the first letters are compared.
  const std::vector<Case> cases = {
      {"RO at the station maximum", {{"A", 0, 12.7}}, "A", 12.7, 0, core::kShapeRO, 1},
      {"RO just over", {{"A", 0, 12.69}}, "A", 12.7, 0, core::kShapeRO, 0},
      {"RE 30 x 40 has size 50", {{"C", 0, 50}}, "C", 30, 40, core::kShapeRE, 1},
      {"RE 30 x 40 over 49.9", {{"C", 0, 49.9}}, "C", 30, 40, core::kShapeRE, 0},
      {"OB compares the length only", {{"B", 0, 30}}, "B", 30, 40, core::kShapeOB, 1},
      {"only the first letter of the key counts", {{"BX", 0, 99}}, "B2", 10, 0, core::kShapeRO, 1},
      {"min size plays no part", {{"A", 20, 30}}, "A", 5, 0, core::kShapeRO, 1},
      {"first matching entry that is large enough", {{"A", 0, 5}, {"A", 0, 15}}, "A", 10, 0, core::kShapeRO, 1},
      {"other letter", {{"A", 0, 99}}, "B", 10, 0, core::kShapeRO, 0},
      {"empty table refuses", {}, "A", 1, 0, core::kShapeRO, 0},
      {"empty table refuses no shape", {}, "A", 0, 0, core::kShapeNone, 0},
      {"special shapes always fit", {}, "A", 500, 500, core::kShapeSP, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // The range table is global, so each case empties it and then loads its own entries.
    core::StationRangeTable& t = core::station_range_table();
    t = {};
    for (const auto& e : c.table) t.entries[t.count++] = e;
    EXPECT_EQ(core::tool_fits_station(c.size, c.length, c.width, c.code), c.fits);
  }
}

TEST_F(ToolDataTest, StationOrdering) {
  struct Case {
    const char* caption;
    std::string size_a;
    int code_a;
    double len_a, wid_a;
    std::string size_b;
    int code_b;
    double len_b, wid_b;
    int result;
  };
  // -1 means a goes before b, 1 after, and 0 no order. The size letter decides first; within one
  // letter, only a smaller tool of the same shape gets -1. Once width counts, a tool of 10 by 25
  // is not the smaller one against 20 by 5. The byte 0xA4 read as a signed char is negative, so it
  // sorts before 'A'.
  const std::vector<Case> cases = {
      {"smaller letter first", "A", 1, 50, 0, "B", 1, 10, 0, -1},
      {"larger letter after", "C", 1, 5, 0, "B", 1, 10, 0, 1},
      {"same letter and shape, smaller size", "B", 1, 10, 0, "B", 1, 20, 0, -1},
      {"same letter, other shape: no order", "B", 1, 10, 0, "B", 5, 20, 0, 0},
      {"larger size: no order", "B", 1, 30, 0, "B", 1, 20, 0, 0},
      {"width counts for other shapes", "B", 5, 10, 25, "B", 5, 20, 5, 0},
      {"RO ignores the width", "B", 1, 10, 99, "B", 1, 20, 0, -1},
      {"high bytes compare signed", "\xA4", 1, 10, 0, "A", 1, 10, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    core::ToolRecord a;
    core::ToolRecord b;
    a.size_text = c.size_a;
    a.shape_code = static_cast<std::uint8_t>(c.code_a);
    a.length = c.len_a;
    a.width = c.wid_a;
    b.size_text = c.size_b;
    b.shape_code = static_cast<std::uint8_t>(c.code_b);
    b.length = c.len_b;
    b.width = c.wid_b;
    EXPECT_EQ(core::compare_tools_by_station(a, b), c.result);
  }
}

}  // namespace
