// Die library: list operations, "punch.shp" reading and writing, and the sorted insertion rules.
#include "core/tooling/die_library.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/machine/settings.h"
#include "core/tooling/tool_data.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/support/home_folder_test.h"

namespace {

namespace fs = std::filesystem;

using test_support::fixture;

// A die as plain values, used to build DieRecords for the tables.
struct Die {
  const char* name;
  double x, y, r, a;
};

// Allocates a record and copies the name and the four values. The caller deletes it if it never
// gets linked into a list, as the insertion tests do.
core::DieRecord* make_die(const Die& d) {
  core::DieRecord* die = core::new_die_record();
  die->name = d.name;
  die->x = d.x, die->y = d.y, die->r = d.r, die->a = d.a;
  return die;
}

// Appends the dies in the given order without sorting, so a library is laid out exactly as its
// table lists it.
void fill(core::DieList& list, const std::vector<Die>& dies) {
  for (const Die& d : dies) core::append_die(list, make_die(d));
}

// Prints a die as "name:x,y,r,a" with %g, so 10 shows as 10 and 12.5 as 12.5. The 96-byte buffer
// cuts longer text.
std::string show(const core::DieRecord& d) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%s:%g,%g,%g,%g", d.name.c_str(), d.x, d.y, d.r, d.a);
  return buffer;
}

// The list walked forwards, checked against the backward links and the count.
std::vector<std::string> dump_dies(const core::DieList& list) {
  std::vector<std::string> out;
  for (const core::DieRecord* d = list.first; d; d = d->next) out.push_back(show(*d));
  std::vector<std::string> back;
  // Walking back from last and inserting at the front rebuilds the forward order. A broken prev
  // link or a stale last pointer therefore shows up as a mismatch.
  for (const core::DieRecord* d = list.last; d; d = d->prev) back.insert(back.begin(), show(*d));
  EXPECT_EQ(out, back) << "links disagree";
  EXPECT_EQ(static_cast<int>(out.size()), list.count);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Sorted insertion, one table

TEST(DieLibrary, SortedInsertion) {
  // Each case builds a library in the listed order, inserts one die with the given code, and
  // checks both the result and the whole list order afterwards.
  struct Case {
    const char* caption;
    std::vector<Die> library;
    Die die;
    int code;
    int result;
    std::vector<std::string> order;
  };
  // A code with no group yet is appended at the end, and a larger die stays inside its group.
  // Names count by their first two letters, so lower-case "ro" belongs to no group. For RR the
  // radius decides before Y. CP, SP and no shape are refused.
  const std::vector<Case> cases = {
      {"RO between a smaller and a larger one", {{"RO", 5, 0, 0, 0}, {"RO", 20, 0, 0, 0}}, {"RO", 10, 0, 0, 0},
       core::kShapeRO, core::kDieInserted, {"RO:5,0,0,0", "RO:10,0,0,0", "RO:20,0,0,0"}},
      {"RO with the same size and angle is a duplicate", {{"RO", 10, 0, 0, 0}}, {"RO", 10, 0, 0, 0}, core::kShapeRO,
       core::kDieDuplicate, {"RO:10,0,0,0"}},
      {"RO with the same size, other angle goes after", {{"RO", 10, 0, 0, 0}}, {"RO", 10, 0, 0, 45}, core::kShapeRO,
       core::kDieInserted, {"RO:10,0,0,0", "RO:10,0,0,45"}},
      {"RE of the same size, other angle goes before", {{"RE", 20, 10, 0, 90}}, {"RE", 20, 10, 0, 0}, core::kShapeRE,
       core::kDieInserted, {"RE:20,10,0,0", "RE:20,10,0,90"}},
      {"RE of the same length, narrower goes before", {{"RE", 20, 10, 0, 0}}, {"RE", 20, 5, 0, 0}, core::kShapeRE,
       core::kDieInserted, {"RE:20,5,0,0", "RE:20,10,0,0"}},
      {"a duplicate behind a same-size die of another angle is found", {{"RE", 5, 20, 0, 90}, {"RE", 5, 20, 0, 0}},
       {"RE", 5, 20, 0, 0}, core::kShapeRE, core::kDieDuplicate, {"RE:5,20,0,90", "RE:5,20,0,0"}},
      {"the same for RR", {{"RR", 30, 20, 5, 45}, {"RR", 30, 20, 5, 0}}, {"RR", 30, 20, 5, 0}, core::kShapeRR,
       core::kDieDuplicate, {"RR:30,20,5,45", "RR:30,20,5,0"}},
      {"OB equal in every value is a duplicate", {{"OB", 25, 8, 0, 90}}, {"OB", 25, 8, 0, 90}, core::kShapeOB,
       core::kDieDuplicate, {"OB:25,8,0,90"}},
      {"SQ into a library of RO dies is appended", {{"RO", 5, 0, 0, 0}, {"RO", 20, 0, 0, 0}}, {"SQ", 10, 0, 0, 0},
       core::kShapeSQ, core::kDieInserted, {"RO:5,0,0,0", "RO:20,0,0,0", "SQ:10,0,0,0"}},
      {"the largest RO stays in the RO group", {{"RO", 5, 0, 0, 0}, {"RO", 20, 0, 0, 0}, {"SQ", 10, 0, 0, 0}},
       {"RO", 30, 0, 0, 0}, core::kShapeRO, core::kDieInserted,
       {"RO:5,0,0,0", "RO:20,0,0,0", "RO:30,0,0,0", "SQ:10,0,0,0"}},
      {"RR with a smaller radius goes before", {{"RR", 30, 20, 5, 0}}, {"RR", 30, 20, 3, 0}, core::kShapeRR,
       core::kDieInserted, {"RR:30,20,3,0", "RR:30,20,5,0"}},
      {"RR wider but with a smaller radius still goes before", {{"RR", 30, 20, 5, 0}}, {"RR", 30, 25, 1, 0},
       core::kShapeRR, core::kDieInserted, {"RR:30,25,1,0", "RR:30,20,5,0"}},
      {"RR equal in every value is a duplicate", {{"RR", 30, 20, 5, 0}}, {"RR", 30, 20, 5, 0}, core::kShapeRR,
       core::kDieDuplicate, {"RR:30,20,5,0"}},
      {"CR with a smaller radius goes before", {{"CR", 30, 0, 15, 0}}, {"CR", 30, 0, 10, 0}, core::kShapeCR,
       core::kDieInserted, {"CR:30,0,10,0", "CR:30,0,15,0"}},
      {"CR with the same radius, other angle goes before", {{"CR", 30, 0, 15, 0}}, {"CR", 30, 0, 15, 90},
       core::kShapeCR, core::kDieInserted, {"CR:30,0,15,90", "CR:30,0,15,0"}},
      {"CR with a larger radius goes after", {{"CR", 30, 0, 15, 0}}, {"CR", 30, 0, 20, 0}, core::kShapeCR,
       core::kDieInserted, {"CR:30,0,15,0", "CR:30,0,20,0"}},
      {"longer names count by their first two letters", {{"RO12", 12, 0, 0, 0}}, {"RO", 10, 0, 0, 0}, core::kShapeRO,
       core::kDieInserted, {"RO:10,0,0,0", "RO12:12,0,0,0"}},
      {"lower-case names belong to no code", {{"ro", 20, 0, 0, 0}}, {"RO", 10, 0, 0, 0}, core::kShapeRO,
       core::kDieInserted, {"ro:20,0,0,0", "RO:10,0,0,0"}},
      {"CP has no dies", {{"RO", 5, 0, 0, 0}}, {"CP", 5, 0, 0, 0}, core::kShapeCP, core::kDieRefused,
       {"RO:5,0,0,0"}},
      {"special shapes have no dies", {}, {"SP", 5, 0, 0, 0}, core::kShapeSP, core::kDieRefused, {}},
      {"no shape has no dies", {}, {"", 5, 0, 0, 0}, core::kShapeNone, core::kDieRefused, {}},
  };
  // Each case uses a fresh local list. Existing dies keep their places, so a duplicate is found
  // even behind a same-size die of another angle.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    core::DieList library;
    fill(library, c.library);
    core::DieRecord* die = make_die(c.die);
    int result = core::insert_die_sorted(library, die, c.code);
    EXPECT_EQ(result, c.result);
    if (result != core::kDieInserted) delete die;  // not linked: still ours
    EXPECT_EQ(dump_dies(library), c.order);
  }
}

// ---------------------------------------------------------------------------------------------
// List operations

TEST(DieLibrary, ListOperationsKeepLinksAndCount) {
  // Inserting before the first die makes the new die the head. die_at counts from 0, so index 3 of
  // four is the last die, and an index out of range or a null list gives nullptr.
  core::DieList list;
  fill(list, {{"RO", 1, 0, 0, 0}, {"RO", 2, 0, 0, 0}, {"RO", 3, 0, 0, 0}});
  core::insert_die_before(list, list.first, make_die({"SQ", 9, 0, 0, 0}));
  EXPECT_EQ(dump_dies(list), (std::vector<std::string>{"SQ:9,0,0,0", "RO:1,0,0,0", "RO:2,0,0,0", "RO:3,0,0,0"}));
  EXPECT_EQ(core::die_at(&list, 3), list.last);
  EXPECT_EQ(core::die_at(&list, 4), nullptr);
  EXPECT_EQ(core::die_at(&list, -1), nullptr);
  EXPECT_EQ(core::die_at(nullptr, 0), nullptr);

  // Removing the last and then the first die must repair the neighbours' links and the end
  // pointers. Emptying the list leaves first and last null and count 0.
  core::remove_die(list, list.last);
  core::remove_die(list, list.first);
  EXPECT_EQ(dump_dies(list), (std::vector<std::string>{"RO:1,0,0,0", "RO:2,0,0,0"}));
  EXPECT_EQ(list.last->next, nullptr);
  EXPECT_EQ(list.first->prev, nullptr);
  core::remove_die(list, list.first);
  core::remove_die(list, list.first);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);

  // free_die_list on a non-empty list resets count and first, so the list can be filled again.
  fill(list, {{"RO", 1, 0, 0, 0}, {"RO", 2, 0, 0, 0}});
  core::free_die_list(&list);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.first, nullptr);
}

// ---------------------------------------------------------------------------------------------
// "punch.shp"

class DieLibraryFiles : public test_support::HomeFolderTest {
 protected:
  DieLibraryFiles() : HomeFolderTest("die_library_") {}
  // After the home-folder setup each test creates the die lists. The library is shared state
  // reached through die_library().
  void SetUp() override {
    HomeFolderTest::SetUp();
    core::create_die_lists();
  }
  plat::ScopedScriptedUi ui_;
};

// The good fixture must come back unchanged after a read and a write, so the writer's number
// format matches the fixture's exactly. The die_at indices pick dies of different codes.
TEST_F(DieLibraryFiles, GoodFileReadsAndWritesBackByteForByte) {
  const std::string good = fixture("die_good.shp");
  put("PUNCH.SHP", good);  // found whatever the letter case
  ASSERT_EQ(core::read_punch_shp(), 1);
  const core::DieList& library = *core::die_library();
  ASSERT_EQ(library.count, 10);
  EXPECT_EQ(show(*core::die_at(&library, 4)), "SQ:10,0,0,45");
  EXPECT_EQ(show(*core::die_at(&library, 7)), "RR:30,20,5,0");
  EXPECT_EQ(show(*core::die_at(&library, 9)), "CR:30,0,15,0");
  ASSERT_EQ(core::write_punch_shp(), 1);
  EXPECT_EQ(get("PUNCH.SHP"), good);
  EXPECT_TRUE(ui_.boxes.empty());
}

// Each case empties the shared library before reading, so what is dumped and written back depends
// only on that case's text.
TEST_F(DieLibraryFiles, ReadingCases) {
  struct Case {
    const char* caption;
    std::string text;
    std::vector<std::string> dies;
    std::string written;  // what write_punch_shp makes of it
  };
  // By its caption, the mixed fixture holds a blank line, a long name, lower case, bad numbers and
  // a line without a name. Five dies come out in file order, each written back with three decimals
  // and CRLF.
  const std::vector<Case> cases = {
      {"a short line written with three decimals", "RO,10,0,0,0\r\n", {"RO:10,0,0,0"},
       "RO,10.000,0.000,0.000,0.000\r\n"},
      {"mixed file: blank line, long name, lower case, bad numbers, no name", fixture("die_mixed.shp"),
       {"RO:10,0,0,0", "RO12:12.5,0,0,0", "ro10:10,0,0,0", "SQ:0,1,0,0", "RE:20,10,0,90"},
       "RO,10.000,0.000,0.000,0.000\r\nRO12,12.500,0.000,0.000,0.000\r\nro10,10.000,0.000,0.000,0.000\r\n"
       "SQ,0.000,1.000,0.000,0.000\r\nRE,20.000,10.000,0.000,90.000\r\n"},
      {"LF-only line ends", "RO,5,0,0,0\nSQ,8,0,0,45\n", {"RO:5,0,0,0", "SQ:8,0,0,45"},
       "RO,5.000,0.000,0.000,0.000\r\nSQ,8.000,0.000,0.000,45.000\r\n"},
      {"a field ended by a blank leaves the rest 0", "RE,20 ,5,0,0\r\n", {"RE:20,0,0,0"},
       "RE,20.000,0.000,0.000,0.000\r\n"},
      {"empty file", "", {}, ""},
  };
  // In the "ended by a blank" case, a blank after a field stops the line, so "RE,20 ,5,0,0" keeps
  // X 20 and leaves Y, R and A at 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    core::free_die_list(core::die_library());
    put("punch.shp", c.text);
    ASSERT_EQ(core::read_punch_shp(), 1);
    EXPECT_EQ(dump_dies(*core::die_library()), c.dies);
    ASSERT_EQ(core::write_punch_shp(), 1);
    EXPECT_EQ(get("punch.shp"), c.written);
  }
}

// Without a file, reading returns 0 and leaves the library empty, with no box.
TEST_F(DieLibraryFiles, MissingFileIsAnEmptyLibraryWithoutMessage) {
  EXPECT_EQ(core::read_punch_shp(), 0);
  EXPECT_EQ(core::die_library()->count, 0);
  EXPECT_TRUE(ui_.boxes.empty());
}

// A folder at punch.shp's path makes the write fail. The box text is the full path followed by the
// fixed message, and the die in memory remains.
TEST_F(DieLibraryFiles, FailedWriteShowsItsBoxAndKeepsTheLibrary) {
  fill(*core::die_library(), {{"RO", 5, 0, 0, 0}});
  fs::create_directory(home_ + "/punch.shp");  // a folder where the file should be
  EXPECT_EQ(core::write_punch_shp(), 0);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, home_ + "/punch.shp 檔案無法寫入");
  EXPECT_EQ(core::die_library()->count, 1);
}

// ---------------------------------------------------------------------------------------------
// Sample library

TEST_F(DieLibraryFiles, SampleLibraryIsGroupedSortedAndRoundTrips) {
  // Reads the sample library under SUITE_DATA. Every die must have a code from RO to CR by its
  // first two letters.
  std::string sample;
  ASSERT_TRUE(plat::read_file(std::string(SUITE_DATA) + "/punch.shp", sample));
  put("punch.shp", sample);
  ASSERT_EQ(core::read_punch_shp(), 1);
  core::DieList& library = *core::die_library();
  ASSERT_GT(library.count, 0);
  std::vector<std::string> groups;
  for (core::DieRecord* d = library.first; d; d = d->next) {
    SCOPED_TRACE(show(*d));
    const std::string code = d->name.substr(0, 2);
    const int shape = core::shape_code_of(code);
    ASSERT_GE(shape, core::kShapeRO);
    ASSERT_LE(shape, core::kShapeCR);
    // Each code forms one group, sorted by size; every die is known to the insertion rules.
    if (groups.empty() || groups.back() != code) {
      // A code that starts a new run must not have appeared before, which proves each code forms
      // one contiguous group.
      EXPECT_EQ(std::count(groups.begin(), groups.end(), code), 0);
      groups.push_back(code);
    } else {
      // Within a group X must not decrease; only X is checked.
      EXPECT_LE(d->prev->x, d->x);
    }
    // Inserting a copy of each die must report a duplicate, which shows the insertion rules find
    // every die. The copy is deleted because a duplicate is not linked.
    core::DieRecord* copy = make_die({d->name.c_str(), d->x, d->y, d->r, d->a});
    EXPECT_EQ(core::insert_die_sorted(library, copy, shape), core::kDieDuplicate);
    delete copy;
  }
  // Writing back must reproduce the sample byte for byte.
  ASSERT_EQ(core::write_punch_shp(), 1);
  EXPECT_EQ(get("punch.shp"), sample);
}

}  // namespace
