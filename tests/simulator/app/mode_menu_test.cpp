// The mode menu: reading "rund.mnu", the popup items, the switches of a launch and the launch
// itself with a replaced process starter.
#include "simulator/app/mode_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "simulator/app/command_line.h"
#include "simulator/document/nc_document.h"
#include "simulator/simulation/simulation_state.h"
#include "tests/simulator/editor/editor_fixture.h"
#include "tests/support/recording_starter.h"

namespace sim {
namespace {

namespace fs = std::filesystem;

// Joins name, action, flags, program and path with "|". An empty program and path leave "||" at
// the end, as in "A|0|0||".
std::string describe(const ModeMenuEntry& e) {
  return e.name + "|" + std::to_string(e.action) + "|" + std::to_string(e.flags) + "|" + e.program + "|" + e.path;
}

// One description per entry, in file order.
std::vector<std::string> describe_all(const ModeMenu& menu) {
  std::vector<std::string> out;
  for (const auto& e : menu.entries) out.push_back(describe(e));
  return out;
}

TEST(ModeMenuReadTest, EntriesOfTheFile) {
  const std::string big5_name = "\xb1\xc6\xaa\xa9";  // 排版
  // The cut falls inside that two-byte character, so the expected name keeps only the 48 a's. The
  // 90-byte program is cut to 79.
  const std::string long_name = std::string(48, 'a') + "\xb1\xc6" + "bb";  // a Big5 character across byte 49
  // In the flags case -m3 is stored as 3<<4 = 48, -g as 2 and -p as 8, and options inside a word
  // such as "kloma-w" are ignored. -m16 leaves the flags at 0, and -m0 followed by -m15 gives
  // 15<<4 = 240, so the last valid -m wins. An action such as -i99 is kept as it stands.
  const struct {
    const char* caption;
    std::string file;
    std::vector<std::string> entries;
  } cases[] = {
      {"no header", "-nPunch,-i1\r\n", {}},
      {"header is case-sensitive", "ostrel sysmenu\r\n-nPunch,-i1\r\n", {}},
      {"header may go on", "OSTREL SYSMENU V2\r\n-nA,-i0\r\n", {"A|0|0||"}},
      {"CR LF: no CR in a value at the line end", "OSTREL SYSMENU\r\n-nPunch\r\n-nK,-i1,-f/opt/kloma\r\n-nP,-p/x y\r\n",
       {"Punch|0|0||", "K|1|0|/opt/kloma|", "P|0|8||/x y"}},
      {"LF and a last line without end", "OSTREL SYSMENU\n-nA,-i1,-fa\n-nB,-i99", {"A|1|0|a|", "B|99|0||"}},
      {"a line without -n adds nothing; the next entry starts fresh", "OSTREL SYSMENU\r\n-i1,-fx,-w\r\n-nNext\r\n",
       {"Next|0|0||"}},
      {"options only at the start of a word", "OSTREL SYSMENU\r\n; see-notes-w\r\n-nA,-fkloma-w,x-m3 -g\r\n",
       {"A|0|2|kloma-w|"}},
      {"flags and the -m value", "OSTREL SYSMENU\r\n-nA,-w,-m3,-d tmp,-g,-e arg,-p P\r\n-nB,-m16\r\n-nC,-m0,-m15\r\n",
       {"A|0|" + std::to_string(4 | (3 << 4) | 1 | 2 | 0x100 | 8) + "||P", "B|0|0||", "C|0|240||"}},
      {"blanks around a program path go, a name keeps them", "OSTREL SYSMENU\r\n-n Two words ,-f  /bin/x  \r\n",
       {" Two words |0|0|/bin/x|"}},
      {"Big5 name", "OSTREL SYSMENU\r\n-n" + big5_name + ",-i1\r\n", {big5_name + "|1|0||"}},
      {"long values are cut, never inside a character",
       "OSTREL SYSMENU\r\n-n" + long_name + ",-f" + std::string(90, 'p') + "\r\n",
       {std::string(48, 'a') + "|0|0|" + std::string(79, 'p') + "|"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    ModeMenu menu;
    // Each case reads into a fresh ModeMenu. The return value is the number of entries kept.
    EXPECT_EQ(read_mode_menu_bytes(c.file, menu), static_cast<int>(c.entries.size()));
    EXPECT_EQ(describe_all(menu), c.entries);
  }
}

// Of 21 entries only kModeCommandCount are kept. The last kept is E9, so the first ten are kept
// and the rest dropped.
TEST(ModeMenuReadTest, EntriesBeyondTheRoutedCommandsAreNotOffered) {
  std::string file = "OSTREL SYSMENU\r\n";
  for (int i = 0; i < 21; ++i) file += "-nE" + std::to_string(i) + ",-i1\r\n";
  ModeMenu menu;
  EXPECT_EQ(read_mode_menu_bytes(file, menu), kModeCommandCount);
  EXPECT_EQ(menu.entries.back().name, "E9");
}

// Starts come from a RecordingStarter that appends each process request to started_. Closes come
// from closer, which counts its calls.
class ModeMenuTest : public testing::EditorTestBase {
 protected:
  // A closer that answers as the user would and counts its calls.
  std::function<bool()> closer(bool closes) {
    // Lets a test see whether a launch asked to close the window and what the user answered.
    return [this, closes] {
      ++closes_;
      return closes;
    };
  }

  std::vector<plat::ProcessRequest> started_;
  int closes_ = 0;
  // Declared after started_, because members are initialised in declaration order and starter_
  // takes a reference to started_.
  test_support::RecordingStarter starter_{started_};
};

TEST_F(ModeMenuTest, PopupItemsKeepEntryPositions) {
  // The "-n-" entry becomes a separator but keeps its position and id 33001. Ids are 33000 plus
  // the entry's index in the file.
  home_.write("rund.mnu", "OSTREL SYSMENU\r\n-nOne,-i1\r\n-n-,-i99\r\n-nThree,-i1\r\n-n\xb5\xb2\xa7\xf4,-i0\r\n");
  ASSERT_EQ(read_mode_menu(home_.file("rund.mnu")), 4);
  const auto items = mode_menu_items();
  ASSERT_EQ(items.size(), 4u);
  const struct {
    bool separator;
    int id;
    std::string text;
  } expected[] = {{false, 33000, "One"}, {true, 33001, ""}, {false, 33002, "Three"}, {false, 33003, "結束"}};
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].separator, expected[i].separator);
    EXPECT_EQ(items[i].command_id, expected[i].id);
    EXPECT_EQ(items[i].text, expected[i].text);
  }
  // Reading a missing file returns 0 and also empties the entries read before.
  EXPECT_EQ(read_mode_menu(home_.file("missing.mnu")), 0);
  EXPECT_TRUE(mode_menu_items().empty());
}

// Flag W adds -W with the home path, bits 4 to 7 add -M3, and flag P adds -P with the entry's
// path. -LNAME takes the document's stem, and -C takes the launch code, 0 by default.
TEST_F(ModeMenuTest, LaunchArgumentsOneSwitchEach) {
  ModeMenuEntry entry;
  entry.action = kModeActionLaunch;
  entry.flags = kModeFlagW | kModeFlagP | (3 << 4);
  entry.path = "/shop/parts";
  document_state() = {home_.file("PART1.cnc"), true};
  EXPECT_EQ(build_mode_arguments(entry),
            (std::vector<std::string>{"-F" + home_.file("rund"), "-W" + home_.path(), "-M3", "-P/shop/parts",
                                      "-LNAME:PART1", "-C0"}));

  // An untitled document and no options: -F, -LNAME:untitle and the launch code only.
  document_state() = {home_.file("untitle.cnc"), false};
  // The launch code set here is what the -C switch carries.
  program_arguments().launch_code = 7;
  EXPECT_EQ(build_mode_arguments(ModeMenuEntry{}),
            (std::vector<std::string>{"-F" + home_.file("rund"), "-LNAME:untitle", "-C7"}));
}

TEST_F(ModeMenuTest, MissingProgramGivesTheErrorBoxAndNothingCloses) {
  // The sample menu of the data folder names the suite's other programs relative to the home
  // folder: from a home folder of its own none of them is there.
  std::string sample;
  ASSERT_TRUE(plat::read_file(std::string(SUITE_DATA) + "/rund.mnu", sample));
  home_.write("rund.mnu", sample);
  // The sample has at least three entries and its first is a launch.
  ASSERT_GE(read_mode_menu(home_.file("rund.mnu")), 3);
  const ModeMenuEntry first = mode_menu().entries[0];
  ASSERT_EQ(first.action, kModeActionLaunch);
  // The missing program is found before any close is asked, so the closer is never called and the
  // result is 0.
  EXPECT_EQ(launch_mode_program(0, closer(true)), 0);
  EXPECT_EQ(box_texts(), std::vector<std::string>{"找不到 " + first.program});
  EXPECT_EQ(ui_.boxes[0].title, "錯誤");
  EXPECT_EQ(closes_, 0);
  EXPECT_TRUE(started_.empty());
}

TEST_F(ModeMenuTest, LaunchClosesThenStartsOnlyWhenTheWindowClosed) {
  fs::create_directories(home_.file("bin"));
  home_.write("bin/kloma", "#!/bin/sh\n");
  // The program path "bin\KLOMA" is expected to resolve to home/bin/kloma. The -w option adds the
  // -W argument.
  home_.write("rund.mnu", "OSTREL SYSMENU\r\n-nKloma,-i1,-fbin\\KLOMA,-w\r\n-nExit,-i0\r\n-nOther,-i5\r\n");
  read_mode_menu(home_.file("rund.mnu"));
  document_state() = {home_.file("p1.cnc"), true};

  // The user cancels the save prompt: nothing starts.
  EXPECT_EQ(launch_mode_program(0, closer(false)), 0);
  // The closer was asked once and answered no. The launch then returns 0 and starts nothing.
  EXPECT_EQ(closes_, 1);
  EXPECT_TRUE(started_.empty());

  // The close goes through: the program starts in its own folder, one argument per switch.
  EXPECT_EQ(launch_mode_program(0, closer(true)), 1);
  // No -M or -P argument appears, because the entry set neither option.
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_[0].program, home_.file("bin/kloma"));
  EXPECT_EQ(started_[0].working_dir, home_.path());
  EXPECT_EQ(started_[0].args, (std::vector<std::string>{"-F" + home_.file("rund"), "-W" + home_.path(),
                                                         "-LNAME:p1", "-C0"}));
  EXPECT_TRUE(ui_.boxes.empty());

  // Action 0 closes and starts nothing; an unknown action does nothing at all.
  closes_ = 0;
  // Entry 1 (action 0) closes and returns 1. Entry 2 (action 5) returns 0 without closing. Index
  // 9, past the three entries, also returns 0, so only one close is counted.
  EXPECT_EQ(launch_mode_program(1, closer(true)), 1);
  EXPECT_EQ(launch_mode_program(2, closer(true)), 0);
  EXPECT_EQ(launch_mode_program(9, closer(true)), 0);
  EXPECT_EQ(closes_, 1);
  EXPECT_EQ(started_.size(), 1u);
}

// While simulating, a launch ends the run and beeps once. It returns 0 without asking to close,
// even for action 0.
TEST_F(ModeMenuTest, LaunchWhileSimulatingEndsTheRunAndBeeps) {
  home_.write("rund.mnu", "OSTREL SYSMENU\r\n-nExit,-i0\r\n");
  read_mode_menu(home_.file("rund.mnu"));
  simulation_state().simulating = 1;
  EXPECT_EQ(launch_mode_program(0, closer(true)), 0);
  EXPECT_EQ(simulation_state().simulating, 0);
  EXPECT_EQ(ui_.beeps.size(), 1u);
  EXPECT_EQ(closes_, 0);
}

}  // namespace
}  // namespace sim
