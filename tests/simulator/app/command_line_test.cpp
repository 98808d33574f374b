// The command line: the argument list and the -E response file, the switches of each argument,
// and what the start-up does with them.
#include "simulator/app/command_line.h"

#include <gtest/gtest.h>

#include "simulator/app/mode_menu.h"
#include "simulator/document/nc_document.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/simulator/editor/editor_fixture.h"

namespace sim {
namespace {

using Args = std::vector<std::string>;

// Borrows the editor fixture, which gives each test a scratch home_ folder to write files into and
// ui_ to record any message boxes.
class CommandLineTest : public testing::EditorTestBase {};

TEST_F(CommandLineTest, ArgumentList) {
  // The response file mixes CRLF and bare LF endings and holds one empty line, so the expected
  // lists below show that both endings are stripped, the blank line is dropped and quotes inside a
  // line are kept.
  home_.write("args.txt", "-LNAME:\"PART 1\"\r\n\r\n-W/shop/data 1\r\n-C1\n");
  Args many = {"rund"};
  // The program name plus 25 switches makes 26 entries, more than kMaxArguments, so the expected
  // list is the first kMaxArguments entries and the rest are cut off.
  for (int i = 0; i < 25; ++i) many.push_back("-N" + std::to_string(i));
  const struct {
    const char* caption;
    Args argv;
    Args expected;
  } cases[] = {
      {"no arguments", {"rund"}, {"rund"}},
      {"one argument per switch", {"rund", "-W/shop/data 1", "-LNAME:P100"}, {"rund", "-W/shop/data 1", "-LNAME:P100"}},
      {"response file: its lines after the program, empty ones skipped",
       {"rund", "-E" + home_.file("args.txt")},
       {"rund", "-LNAME:\"PART 1\"", "-W/shop/data 1", "-C1"}},
      {"response file named in quotes", {"rund", "-E\"" + home_.file("args.txt") + "\""},
       {"rund", "-LNAME:\"PART 1\"", "-W/shop/data 1", "-C1"}},
      {"unreadable response file: no arguments", {"rund", "-C1", "-E" + home_.file("none.txt")}, {}},
      {"a device is no response file", {"rund", "-E/dev/zero"}, {}},
      {"-E inside a word is no response file", {"rund", "-W/a -E/b"}, {"rund", "-W/a -E/b"}},
      {"at most 20 arguments", many, Args(many.begin(), many.begin() + kMaxArguments)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // read_command_line returns how many arguments it stored, and program_arguments() keeps that
    // list. When the response file cannot be read, both are empty, so the -C1 before it is lost
    // too.
    EXPECT_EQ(read_command_line(c.argv), static_cast<int>(c.expected.size()));
    EXPECT_EQ(program_arguments().args, c.expected);
  }
}

// Mode commands are on only when argument 1 exists and is a switch. A bare word in that place
// turns them off even when a switch follows it.
TEST_F(CommandLineTest, ModeCommandsNeedASwitchAsFirstArgument) {
  const struct {
    Args argv;
    bool enabled;
  } cases[] = {
      {{"rund"}, false},
      {{"rund", "part.cnc"}, false},
      {{"rund", "-C0"}, true},
      {{"rund", "part.cnc", "-C0"}, false},
  };
  for (const auto& c : cases) {
    // The trace label is argument 1, or "none" when only the program name is given.
    SCOPED_TRACE(c.argv.size() > 1 ? c.argv[1] : "none");
    read_command_line(c.argv);
    EXPECT_EQ(mode_commands_enabled(), c.enabled);
  }
}

TEST_F(CommandLineTest, SwitchesOfTheArguments) {
  const struct {
    const char* caption;
    Args args;
    std::optional<std::string> folder;
    std::optional<std::string> lname;
    std::optional<int> code;
  } cases[] = {
      {"one argument each, blanks in values", {"0", "-W/shop/data 1", "-LNAME:P 100", "-C5"}, "/shop/data 1", "P 100", 5},
      {"values in double quotes", {"0", "-W\"/shop/data 1\"", "-LNAME:\"A B\""}, "/shop/data 1", "A B", std::nullopt},
      {"the last -W counts", {"0", "-W/a", "-W/b"}, "/b", std::nullopt, std::nullopt},
      {"negative code", {"0", "-C-1"}, std::nullopt, std::nullopt, -1},
      {"a switch inside a word is none", {"0", "x-W/a", "name-C3"}, std::nullopt, std::nullopt, std::nullopt},
      {"a bare word ends its argument", {"0", "part.cnc -W/a", "-C2"}, std::nullopt, std::nullopt, 2},
      {"other switches are skipped", {"0", "-D\"/t/x.kpf\"", "-M3", "-S0", "-N1", "-LX", "-Qz"}, std::nullopt,
       std::nullopt, std::nullopt},
      {"all switches in one argument, values quoted",
       {"0", "-F\"/h/rund\" -W\"/d 1\" -M3 -P\"p\" -LNAME:\"PART1\" -C7"}, "/d 1", "PART1", 7},
      {"argument 0 is never read", {"-W/a"}, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // Each field is an optional that stays unset when its switch is missing. Index 0 of the list
    // is skipped, as the last case shows.
    const SwitchValues v = parse_switches(c.args);
    EXPECT_EQ(v.data_folder, c.folder);
    EXPECT_EQ(v.lname, c.lname);
    EXPECT_EQ(v.launch_code, c.code);
  }
}

TEST_F(CommandLineTest, ProcessSwitchesOpensTheNamedProgramInTheDataFolder) {
  const std::string data = home_.file("data 1");
  std::filesystem::create_directory(data);
  fixtures::write_file(data + "/PART 1.ncp", "T1\r\n");
  fixtures::write_file(data + "/PART 1.cnc", "T2\r\n");
  // Both PART 1.ncp and PART 1.cnc exist, and this filter setting fixes which one is chosen. The
  // expectation below is the .ncp file.
  core::env_settings().nc_filter_index = 3;
  // process_switches changes the working directory to the data folder, so the start directory is
  // saved here and restored at the end.
  const std::string start = plat::current_dir();

  read_command_line({"0", "-W\"" + data + "\"", "-LNAME:\"PART 1\"", "-C5"});
  std::vector<std::string> opened;
  int cleared = 0;
  // The first callback clears and is called once. The second opens the given path and returns an
  // int.
  process_switches({[&] { ++cleared; }, [&](const std::string& p) {
                      opened.push_back(p);
                      return 1;
                    }});
  EXPECT_EQ(core::env_settings().data_folder, data);
  EXPECT_EQ(plat::current_dir(), data);
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(opened, std::vector<std::string>{data + "/PART 1.ncp"});
  EXPECT_EQ(program_arguments().launch_code, 5);
  // An open document is set so that build_mode_arguments has something to pass on. The stored -C5
  // launch code comes out as its last argument.
  document_state() = {data + "/PART 1.ncp", true};
  EXPECT_EQ(build_mode_arguments(ModeMenuEntry{}).back(), "-C5");
  EXPECT_TRUE(ui_.boxes.empty());
  plat::change_dir(start);
}

TEST_F(CommandLineTest, ProcessSwitchesIgnoresWhatIsNotThere) {
  const std::string before = core::env_settings().data_folder;
  read_command_line({"0", "-W" + home_.file("no such folder"), "-LNAME:absent"});
  std::vector<std::string> opened;
  // The clear callback is left empty because neither the folder nor the program exists and nothing
  // is expected to open.
  process_switches({nullptr, [&](const std::string& p) {
                      opened.push_back(p);
                      return 1;
                    }});
  EXPECT_EQ(core::env_settings().data_folder, before);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(ui_.boxes.empty());
  // Without a -C switch the launch code is 0, and a missing folder or program leaves the settings
  // unchanged and shows no box.
  EXPECT_EQ(program_arguments().launch_code, 0);
}

}  // namespace
}  // namespace sim
