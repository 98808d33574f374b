// The hand-off: the switches built for another program, "KLoma.arg", and the start after the close.
#include "nesting/workspace/handoff/hand_off.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/process.h"
#include "platform/ui.h"
#include "tests/support/home_folder_test.h"
#include "tests/support/recording_starter.h"

namespace nest {
namespace {

using Args = std::vector<std::string>;

// Each case pairs a mode menu line with a context. An empty optional means the switches are
// refused and nothing should be handed over.
TEST(HandOffSwitchesTest, OrderAndConditions) {
  HandOffContext ctx;
  ctx.document_name = "PART1";
  ctx.work_folder = "/shop/work";
  ctx.program_folder = "/opt/kloma";
  ctx.own_code = 0;
  ctx.sheet_nest_count = 3;
  ctx.sheet_index = 0;
  // -D points into the program folder, not the work folder.
  const std::string d = "-D\"/opt/kloma/########.kpf\"";
  // A nonzero own code drops -D and -S, as does an empty sheet; -C carries the code as it is, -1
  // included.
  HandOffContext code1 = ctx;
  code1.own_code = 1;
  HandOffContext empty_sheet = ctx;
  empty_sheet.sheet_nest_count = 0;
  HandOffContext no_name = ctx;
  no_name.document_name.clear();
  no_name.own_code = -1;
  // A quote or a line end inside a value would split or end the switch, so these contexts must be
  // refused.
  HandOffContext quote_name = ctx;
  quote_name.document_name = "P\" -D\"/etc/passwd";
  HandOffContext quote_folder = ctx;
  quote_folder.work_folder = "/a\"b";
  HandOffContext line_end = ctx;
  line_end.document_name = "P\n-C0";
  const struct {
    const char* caption;
    std::string line;
    const HandOffContext& ctx;
    std::optional<Args> switches;
  } cases[] = {
      {"all of them in the command line's order", "-nA,-i1,-fx,-w,-m5,-d", ctx,
       Args{"-W\"/shop/work\"", "-M5", "-LNAME:\"PART1\"", d, "-S0", "-C0"}},
      {"another splash was up: no -D or -S", "-nA,-i1,-fx,-d", code1, Args{"-LNAME:\"PART1\"", "-C1"}},
      {"an empty sheet hands over no nests", "-nA,-i1,-fx,-d", empty_sheet, Args{"-LNAME:\"PART1\"", "-C0"}},
      {"no document name, no own code", "-nA,-i1,-fx", no_name, Args{"-C-1"}},
      {"a quote in the name is refused", "-nA,-i1,-fx", quote_name, std::nullopt},
      {"a quote in the work folder is refused with -w", "-nA,-i1,-fx,-w", quote_folder, std::nullopt},
      {"the work folder is not handed over without -w", "-nA,-i1,-fx", quote_folder, Args{"-LNAME:\"PART1\"", "-C0"}},
      {"a line end in the name is refused", "-nA,-i1,-fx", line_end, std::nullopt},
  };
  // Switches come out in a fixed order: -W from -w, -M from -m, -LNAME, then -D and -S from -d,
  // and -C last. -S carries the sheet index.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(build_hand_off_switches(parse_mode_entry(c.line), c.ctx), c.switches);
  }
  // The argument file moves -LNAME to the first line, keeps the rest in order, and ends each line
  // with a newline.
  EXPECT_EQ(argument_file_text({"-W\"/w\"", "-M5", "-LNAME:\"P\"", "-C0"}), "-LNAME:\"P\"\n-W\"/w\"\n-M5\n-C0\n");
}

// A fixture with a script for a program and a menu file in home_, whose program and work folders
// are both home_.
class HandOffTest : public test_support::HomeFolderTest {
 protected:
  HandOffTest() : HomeFolderTest("kloma_handoff_") {}
  void SetUp() override {
    HomeFolderTest::SetUp();
    // The program lies in a folder of its own, as a built program does.
    ASSERT_TRUE(std::filesystem::create_directory(home_ + "/bin"));
    put("bin/edit", "#!/bin/sh\n");
    // Entry 1 hands its switches over on the command line, entry 2 adds -e for an argument file,
    // entry 3 has no -f, and entry 4 names a program that does not exist.
    put("KLoma.mnu", "OSTREL SYSMENU\r\n-nEdit,-i1,-fbin/edit,-w,-m5,-d\r\n-nEdit,-i1,-fbin/edit,-w,-m5,-d,-e\r\n"
                     "-nNone,-i1\r\n-nGone,-i1,-fmissing\r\n");
    ASSERT_EQ(read_mode_menu_file(home_ + "/KLoma.mnu"), 1);
    ctx_.document_name = "PART1";
    ctx_.work_folder = home_;
    ctx_.program_folder = home_;
    ctx_.own_code = 0;
    ctx_.sheet_nest_count = 2;
    ctx_.sheet_index = 1;
  }
  void TearDown() override {
    HomeFolderTest::TearDown();
  }
  // The close hook counts its calls and returns accept; a false result must stop the start.
  HandOffHooks hooks(bool accept) {
    return {[this, accept] {
      ++closes_;
      return accept;
    }};
  }

  plat::ScopedScriptedUi ui_;
  HandOffContext ctx_;
  int closes_ = 0;
  std::vector<plat::ProcessRequest> started_;
  // The starter records each process request in started_ instead of running anything.
  test_support::RecordingStarter starter_{started_};
};

// The relative -f path is resolved against the program folder, and sheet_index 1 shows up as -S1.
TEST_F(HandOffTest, CommandLineForm) {
  EXPECT_EQ(launch_mode_program(1, ctx_, hooks(true)), 1);
  EXPECT_EQ(closes_, 1);
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_[0].program, home_ + "/bin/edit");
  // It runs in the home folder, where the suite's files are, not in its own.
  EXPECT_EQ(started_[0].working_dir, home_);
  EXPECT_EQ(started_[0].args, (Args{"-W\"" + home_ + "\"", "-M5", "-LNAME:\"PART1\"",
                                    "-D\"" + home_ + "/########.kpf\"", "-S1", "-C0"}));
}

// With -e, the switches go into KLoma.arg in home_, and the program gets only -E with that file's
// quoted path.
TEST_F(HandOffTest, ArgumentFileForm) {
  EXPECT_EQ(launch_mode_program(2, ctx_, hooks(true)), 1);
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_[0].args, Args{"-E\"" + home_ + "/KLoma.arg\""});
  EXPECT_EQ(get("KLoma.arg"), "-LNAME:\"PART1\"\n-W\"" + home_ + "\"\n-M5\n-D\"" + home_ + "/########.kpf\"\n-S1\n-C0\n");
}

// None of these cases starts a program, and launch_mode_program returns 0 for each.
TEST_F(HandOffTest, WhatStartsNothing) {
  HandOffContext quoted = ctx_;
  quoted.document_name = "a\"b";
  HandOffContext gone_folder = ctx_;
  gone_folder.work_folder = home_ + "/no/such";
  const struct {
    const char* caption;
    int entry;
    const HandOffContext& ctx;
    bool accept;
    int closes, beeps;
    std::vector<std::string> boxes;
  } cases[] = {
      {"no such entry: a beep", 9, ctx_, true, 0, 1, {}},
      {"no -f: nothing", 3, ctx_, true, 0, 0, {}},
      {"a missing program: the box, nothing closes", 4, ctx_, true, 0, 0, {"找不到檔案 missing"}},
      {"a value that cannot be handed over: a beep, nothing closes", 1, quoted, true, 0, 1, {}},
      {"the close refused: nothing starts", 1, ctx_, false, 1, 0, {}},
  };
  // Counters and the recorded boxes and beeps are cleared for each case. The missing program and
  // the refused value never reach the close hook, so those checks come before the close.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    closes_ = 0;
    ui_.boxes.clear();
    ui_.beeps.clear();
    EXPECT_EQ(launch_mode_program(c.entry, c.ctx, hooks(c.accept)), 0);
    EXPECT_EQ(closes_, c.closes);
    EXPECT_EQ(static_cast<int>(ui_.beeps.size()), c.beeps);
    EXPECT_EQ(test_support::box_texts(ui_), c.boxes);
    EXPECT_TRUE(started_.empty());
  }
  // A work folder that is gone hands over the program folder.
  EXPECT_EQ(launch_mode_program(1, gone_folder, hooks(true)), 1);
  // With its work folder gone, the program folder, here home_, is handed over in -W.
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_[0].args[0], "-W\"" + home_ + "\"");
}

}  // namespace
}  // namespace nest
