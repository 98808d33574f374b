// Tests of the automatic nesting run with a host of its own and a scripted clock: time limits,
// one-sheet mode, identical copies, a multi-copy sheet set back, continuing beside earlier nests,
// program names, the summary, and what a run leaves of the user's settings. The engine runs here
// without any workspace code linked.
#include "nesting/engine/autonest/nest_driver.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "nesting/engine/autonest/nest_run.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/nest_host.h"
#include "platform/events.h"
#include "platform/text_codec.h"
#include "tests/nesting/engine/nest_fixture.h"

namespace {

using nest_test::NestTest;

// Every pump between sheets takes the given time.
class ScriptedClock : public plat::EventPump {
 public:
  std::int64_t ms = 0;
  std::int64_t step_ms = 0;
  void pump_events() override { ms += step_ms; }
  std::int64_t now_ms() override { return ms; }
  void wait_ms(int milliseconds) override { ms += milliseconds; }
};

// Records the prompt lines (UTF-8, "<status>" for the status line) and what the run placed.
class Host : public nest::NestHost {
 public:
  std::string document = "JOB";
  std::vector<std::string> prompts;
  int placed = 0;
  int flushes = 0;
  std::string document_name() override { return document; }
  void set_prompt(std::string_view cp950) override { prompts.push_back(plat::cp950_to_utf8(cp950)); }
  void show_status_line() override { prompts.push_back("<status>"); }
  void nest_placed(nest::NestRecord&) override { ++placed; }
  void flush_view() override { ++flushes; }
};

class NestDriverTest : public NestTest {
 protected:
  void SetUp() override {
    NestTest::SetUp();
    previous_pump_ = plat::set_event_pump(&clock_);
    nest::settings().sheet_size_x = 100;  // 10 x 5 squares of 10 mm
    nest::settings().sheet_size_y = 50;
    nest::settings().auto_mode = 1;
    nest::settings().auto_start = 1;
    ASSERT_EQ(nest::reset_sheet_list(), 1);
  }
  void TearDown() override {
    plat::set_event_pump(previous_pump_);
    NestTest::TearDown();
  }
  void run() {
    nest::NestRun r(nest::settings(), nest::job(), host_);
    ASSERT_EQ(nest::build_nest_candidates(r), 1);
    nest::run_nest_sheet_loop(r);
  }
  std::vector<std::string> summary() const {
    if (ui_.boxes.empty()) return {};
    std::vector<std::string> lines;
    std::string text = ui_.boxes.back().text, line;
    for (char ch : text) {
      if (ch == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += ch;
      }
    }
    lines.push_back(line);
    return lines;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const nest::SheetRecord* s = nest::sheet_list().head; s; s = s->next) out.push_back(s->program_name);
    return out;
  }
  void place(nest::PartRecord* part, double x, double y) {
    nest::NestRecord t;
    t.part = part;
    core::matrix_translate(x, y, t.placement);
    ASSERT_EQ(nest::add_nest(t), 1);
  }

  ScriptedClock clock_;
  Host host_;

 private:
  plat::EventPump* previous_pump_ = nullptr;
};

TEST_F(NestDriverTest, TimeLimitsAndModes) {
  struct Case {
    const char* caption;
    double limit;   // minutes
    int mode;       // 0 one sheet, 1 all sheets
    int sheets, nested_a, nested_b;
    std::vector<std::string> summary;
  };
  const Case cases[] = {
      {"no limit: until the parts run out", 0, 1, 3, 60, 60,
       {"本次排版之版數 : 3 ", "排入之工件數量 : 120 ", "剩餘之工件數量 : 0 ", "總共花費時間 : 00:03:20 "}},
      {"1 minute at 50 s a sheet: two sheets", 1, 1, 2, 50, 50,
       {"本次排版之版數 : 2 ", "排入之工件數量 : 100 ", "剩餘之工件數量 : 20 ", "總共花費時間 : 00:01:40 "}},
      {"1.5 minutes: passed at 100 s, after the second sheet", 1.5, 1, 2, 50, 50,
       {"本次排版之版數 : 2 ", "排入之工件數量 : 100 ", "剩餘之工件數量 : 20 ", "總共花費時間 : 00:01:40 "}},
      {"one-sheet mode", 0, 0, 1, 50, 0,
       {"本次排版之版數 : 1 ", "排入之工件數量 : 50 ", "剩餘之工件數量 : 70 ", "總共花費時間 : 00:00:50 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    ui_.boxes.clear();
    clock_.ms = 0;
    clock_.step_ms = 50'000;
    nest::settings().sheet_size_x = 100;
    nest::settings().sheet_size_y = 50;
    nest::settings().auto_start = 1;
    nest::settings().auto_mode = static_cast<std::int16_t>(c.mode);
    nest::settings().time_limit = c.limit;
    ASSERT_EQ(nest::reset_sheet_list(), 1);
    nest::PartRecord* a = plan_part("a.grp", 60);
    nest::PartRecord* b = plan_part("b.grp", 60);
    run();
    EXPECT_EQ(nest::sheet_list().count, c.sheets);
    EXPECT_EQ(a->nested, c.nested_a);
    EXPECT_EQ(b->nested, c.nested_b);
    EXPECT_EQ(summary(), c.summary);
    EXPECT_EQ(nest::current_sheet(), nest::sheet_list().head);
    EXPECT_EQ(nest::job().undo_step, 0);
  }
}

TEST_F(NestDriverTest, IdenticalCopiesNeverExceedTheQuantity) {
  nest::PartRecord* a = plan_part("a.grp", 175);
  run();
  // 50 a sheet: the first sheet stands for 3 copies (150), the second holds the 25 left.
  ASSERT_EQ(nest::sheet_list().count, 2);
  EXPECT_EQ(nest::sheet_list().head->copies, 3);
  EXPECT_EQ(nest::sheet_list().total_copies, 4);
  EXPECT_EQ(a->nested, 175);
  EXPECT_EQ(summary()[0], "本次排版之版數 : 4 ");
  EXPECT_EQ(summary()[1], "排入之工件數量 : 175 ");
}

// A sheet wider than tall gets its free strip beside the earlier nests, one taller than wide above or
// below them (the run's split preference, from the sheet size it read).
TEST_F(NestDriverTest, ContinuingSetsAMultiCopySheetBackAndFillsTheFreeSide) {
  struct Case {
    const char* caption;
    double size_x, size_y;
    int corner;
    double nests_x, nests_y;    // the earlier 5 nests: a row (wide sheet) or a column (tall sheet) from here
    double new_min_x, new_max_x, new_min_y, new_max_y;  // where the new nests must lie
  };
  const Case cases[] = {
      {"wide, left-top corner: the strip right of the nests", 100, 50, 0, 0, 40, 50, 100, 0, 50},
      {"wide, right-top corner: the strip left of the nests", 100, 50, 2, 50, 40, 0, 50, 0, 50},
      {"tall, left-top corner: the strip below the nests", 50, 100, 0, 40, 50, 0, 50, 0, 50},
      {"tall, left-bottom corner: the strip above the nests", 50, 100, 1, 40, 0, 0, 50, 50, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    ui_.boxes.clear();
    nest::settings().sheet_size_x = c.size_x;
    nest::settings().sheet_size_y = c.size_y;
    nest::settings().auto_mode = 0;
    nest::settings().auto_start = 0;
    nest::settings().start_corner = static_cast<std::int16_t>(c.corner);
    ASSERT_EQ(nest::reset_sheet_list(), 1);
    nest::PartRecord* a = plan_part("a.grp", 100);
    const bool tall = c.size_y > c.size_x;
    for (int i = 0; i < 5; ++i) place(a, c.nests_x + (tall ? 0 : 10 * i), c.nests_y + (tall ? 10 * i : 0));
    // The sheet stands for 3 copies: 15 nested.
    nest::current_sheet()->copies = 3;
    nest::sheet_list().total_copies = 3;
    a->nested = 15;
    const nest::NestRecord* last_before = nest::current_sheet()->nests.tail;
    run();
    // Set back to 5, then 25 more in the free 50 x 50; 70 left allow 2 more copies of 30.
    EXPECT_EQ(nest::current_sheet()->nests.count, 30);
    EXPECT_EQ(nest::current_sheet()->copies, 3);
    EXPECT_EQ(a->nested, 90);
    EXPECT_EQ(nest::sheet_list().total_copies, 3);
    for (const nest::NestRecord* n = last_before->next; n; n = n->next) {
      EXPECT_GE(n->xmin, c.new_min_x - 1e-9);
      EXPECT_LE(n->xmax, c.new_max_x + 1e-9);
      EXPECT_GE(n->ymin, c.new_min_y - 1e-9);
      EXPECT_LE(n->ymax, c.new_max_y + 1e-9);
    }
    EXPECT_EQ(summary()[1], "排入之工件數量 : 75 ");
  }
}

// A sheet drawn from an origin other than 0, 0, on either side of it: the run fills that sheet as
// it fills the sheet at 0, 0, every nest on it.
TEST_F(NestDriverTest, FillsTheSheetDrawnFromItsOrigin) {
  for (const double origin : {0.0, 100.0, -100.0}) {
    SCOPED_TRACE(origin);
    plat::reset_all_state();
    nest::NestSettings& s = nest::settings();
    s.sheet_size_x = 100;
    s.sheet_size_y = 50;
    s.sheet_origin_x = origin;
    s.sheet_origin_y = origin / 2;
    s.auto_mode = 0;
    s.auto_start = 0;
    ASSERT_EQ(nest::reset_sheet_list(), 1);
    nest::PartRecord* a = plan_part("a.grp", 60);
    run();
    EXPECT_EQ(a->nested, 50);
    int off_sheet = 0;
    for (const nest::NestRecord* n = nest::current_sheet()->nests.head; n; n = n->next)
      if (n->xmin < origin - 1e-9 || n->xmax > origin + 100 + 1e-9 || n->ymin < origin / 2 - 1e-9 ||
          n->ymax > origin / 2 + 50 + 1e-9)
        ++off_sheet;
    EXPECT_EQ(off_sheet, 0);
  }
}

// An empty sheet that a file gave several copies stands for one while it is filled: its parts count
// once for every copy it stands for afterwards, never more than their quantity.
TEST_F(NestDriverTest, AnEmptySheetOfSeveralCopiesIsFilledAsOne) {
  nest::settings().auto_mode = 0;
  nest::settings().auto_start = 0;
  nest::current_sheet()->copies = 5;
  nest::sheet_list().total_copies = 5;
  nest::PartRecord* a = plan_part("a.grp", 120);
  run();
  // 50 a sheet; 70 left allow one more copy.
  EXPECT_EQ(nest::current_sheet()->nests.count, 50);
  EXPECT_EQ(nest::current_sheet()->copies, 2);
  EXPECT_EQ(nest::sheet_list().total_copies, 2);
  EXPECT_EQ(a->nested, 100);
}

TEST_F(NestDriverTest, ProgramNames) {
  struct Case {
    const char* caption;
    std::string last_name;  // the last sheet's name; it holds nests unless empty_last
    bool empty_last;
    std::string document;
    std::vector<std::string> names;
  };
  // A document name of 80 bytes ending in a two-byte character.
  const std::string long_document = std::string(78, 'P') + "\xA4\xA4";
  const Case cases[] = {
      {"after A-7", "A-7", false, "JOB", {"A-7", "A-8", "A-9"}},
      {"after 12", "12", false, "JOB", {"12", "13", "14"}},
      {"after a plain name", "XY", false, "JOB", {"XY", "XY-2", "XY-3"}},
      {"no named sheet: the document name", "", true, "JOB", {"JOB-1", "JOB-2"}},
      {"no name and no document", "", true, "", {"1", "2"}},
      {"a long name is cut to 79 bytes, not inside a character", "", true, long_document,
       {std::string(78, 'P'), std::string(78, 'P')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    nest::settings().sheet_size_x = 100;
    nest::settings().sheet_size_y = 50;
    nest::settings().auto_mode = 1;
    nest::settings().auto_start = 1;
    host_.document = c.document;
    ASSERT_EQ(nest::reset_sheet_list(), 1);
    nest::PartRecord* a = plan_part("a.grp", 100);
    if (!c.empty_last) {
      place(a, 0, 0);
      nest::current_sheet()->program_name = c.last_name;
    }
    a->nested = c.empty_last ? 0 : 1;
    // Sheets of 50: what is left fills whole sheets, without identical copies after the first.
    a->quantity = c.empty_last ? 99 : 100;
    run();
    EXPECT_EQ(names(), c.names);
  }
}

TEST_F(NestDriverTest, ProgressLineThenStatusLine) {
  nest::settings().show_progress = 1;
  nest::settings().auto_mode = 0;
  plan_part("a.grp", 60);
  run();
  ASSERT_GE(host_.prompts.size(), 2u);
  EXPECT_EQ(host_.prompts[host_.prompts.size() - 2], "NEST-1/1:  排版=50(x1)  效率=169.0  淨效率=100.0");
  EXPECT_EQ(host_.prompts.back(), "<status>");
  EXPECT_EQ(host_.placed, 50) << "the host is told of every nest placed";
  EXPECT_GE(host_.flushes, 1);
}

TEST_F(NestDriverTest, WithoutProgressTheHostIsToldOfNoNest) {
  nest::settings().auto_mode = 0;
  plan_part("a.grp", 60);
  run();
  EXPECT_EQ(nest::plan().head->nested, 50);
  EXPECT_EQ(host_.placed, 0);
  EXPECT_EQ(host_.flushes, 0);
  const std::vector<std::string> two_status_lines{"<status>", "<status>"};
  EXPECT_EQ(host_.prompts, two_status_lines);
}

TEST_F(NestDriverTest, NothingFitsOnANewSheet) {
  nest::PartRecord* a = plan_part("a.grp", 10);
  place(a, 0, 0);
  nest::settings().sheet_size_x = 8;  // smaller than the part
  nest::settings().sheet_size_y = 8;
  nest::SheetRecord* before = nest::current_sheet();
  run();
  EXPECT_EQ(nest::sheet_list().count, 1);
  EXPECT_EQ(nest::current_sheet(), before);
  EXPECT_EQ(summary()[0], "本次排版之版數 : 0 ");
  EXPECT_EQ(summary()[1], "排入之工件數量 : 0 ");
  EXPECT_EQ(summary()[3], "總共花費時間 : 00:00:00 ");
}

// A single part type widens the gap around its blocks for its run alone: the user's gaps, and the
// sheet the user was on, are as they were when the run ends, whether the parts ran out or the time
// limit ended it.
TEST_F(NestDriverTest, TheUsersGapsAndSheetStay) {
  struct Case {
    const char* caption;
    double limit;           // minutes
    std::int64_t step_ms;   // time per sheet
    bool all_placed;
  };
  const Case cases[] = {
      {"the parts run out", 0, 0, true},
      {"the time limit ends it after the first sheet", 1, 90'000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    clock_.ms = 0;
    clock_.step_ms = c.step_ms;
    nest::NestSettings& s = nest::settings();
    s.sheet_size_x = 100;
    s.sheet_size_y = 50;
    s.auto_mode = 1;
    s.auto_start = 0;
    s.time_limit = c.limit;
    s.nest_gap = 1;
    s.half_gap = 0.5;
    ASSERT_EQ(nest::reset_sheet_list(), 1);
    nest::PartRecord* a = plan_part("a.grp", 40);
    a->gap_x = a->gap_y = 6;  // fewer than 40 a sheet within the gap of 6
    nest::SheetRecord* before = nest::current_sheet();
    run();
    EXPECT_EQ(nest::sheet_list().count > 1, c.all_placed);
    EXPECT_GT(a->nested, 0);
    EXPECT_EQ(a->nested == 40, c.all_placed);
    EXPECT_EQ(s.nest_gap, 1);
    EXPECT_EQ(s.half_gap, 0.5);
    EXPECT_EQ(nest::current_sheet(), before);
  }
}

// Two runs one after the other, the second with another gap, place as two runs each in a fresh
// program: nothing of the first run stays behind for the second.
TEST_F(NestDriverTest, TwoRunsInARowPlaceAsTwoFreshRuns) {
  using Boxes = std::vector<std::array<double, 4>>;
  const auto boxes_from = [](const nest::SheetRecord* sheet) {
    Boxes out;
    for (; sheet; sheet = sheet->next)
      for (const nest::NestRecord* n = sheet->nests.head; n; n = n->next) out.push_back({n->xmin, n->ymin, n->xmax, n->ymax});
    return out;
  };
  // The first run: one part type whose own gap of 6 widens the run's; the second: two types, gap 2.
  const auto first_run = [&] {
    nest::settings().nest_gap = 1;
    nest::PartRecord* a = plan_part("a.grp", 30);
    a->gap_x = a->gap_y = 6;
    run();
  };
  const auto second_run = [&] {
    nest::settings().nest_gap = 2;
    nest::settings().start_corner = 3;
    plan_part("b.grp", 25);
    plan_part("c.grp", 25);
    run();
  };
  const auto fresh = [&] {
    plat::reset_all_state();
    nest::settings().sheet_size_x = 100;
    nest::settings().sheet_size_y = 50;
    nest::settings().auto_mode = 1;
    nest::settings().auto_start = 1;
    ASSERT_EQ(nest::reset_sheet_list(), 1);
  };

  fresh();
  first_run();
  const Boxes first_alone = boxes_from(nest::sheet_list().head);
  fresh();
  second_run();
  const Boxes second_alone = boxes_from(nest::sheet_list().head);
  ASSERT_FALSE(first_alone.empty());
  ASSERT_FALSE(second_alone.empty());

  fresh();
  first_run();
  EXPECT_EQ(boxes_from(nest::sheet_list().head), first_alone);
  const nest::SheetRecord* last_of_first = nest::sheet_list().tail;
  second_run();
  EXPECT_EQ(boxes_from(last_of_first->next), second_alone);
}

}  // namespace
