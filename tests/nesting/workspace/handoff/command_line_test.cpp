// The nesting program's argument list, "KLoma.arg" and the start-up switches.
#include "nesting/workspace/handoff/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/home_folder_test.h"

namespace nest {
namespace {

using Args = std::vector<std::string>;

// Files written with put land in home_, which is why the cases build their paths as home_ plus a
// file name.
class KlomaCommandLineTest : public test_support::HomeFolderTest {
 protected:
  KlomaCommandLineTest() : HomeFolderTest("kloma_cmd_") {}
};

TEST_F(KlomaCommandLineTest, ArgumentList) {
  // The file ends in an empty line that must not become an argument, since the expected list has
  // only two lines from it.
  put("KLoma.arg", "-W\"" + home_ + "\"\n-C0\n\n");
  // CR LF line ends are cut off, and values with blanks or '#' are kept whole.
  put("named.arg", "-LNAME:\"P 1\"\r\n-D\"/t/########.kpf\"\r\n-S0\r\n-C0\r\n");
  Args many = {"kloma"};
  // With the program's name this makes 26 arguments, more than kMaxArguments, so only the first
  // kMaxArguments are expected.
  for (int i = 0; i < 25; ++i) many.push_back("-N" + std::to_string(i));
  const struct {
    const char* caption;
    Args argv;
    Args expected;
  } cases[] = {
      {"one argument per switch, quoted values kept", {"kloma", "-W\"/a b\"", "-C0"}, {"kloma", "-W\"/a b\"", "-C0"}},
      {"argument file: its lines after the program's own, even without -LNAME:",
       {"kloma", "-E\"" + home_ + "/KLoma.arg\""}, {"kloma", "-W\"" + home_ + "\"", "-C0"}},
      {"argument file with CR LF lines", {"kloma", "-E" + home_ + "/named.arg"},
       {"kloma", "-LNAME:\"P 1\"", "-D\"/t/########.kpf\"", "-S0", "-C0"}},
      {"a missing argument file gives no arguments", {"kloma", "-E\"" + home_ + "/none.arg\""}, {}},
      {"-E inside another value is no argument file", {"kloma", "-W\"/x -Export\"", "-C1"},
       {"kloma", "-W\"/x -Export\"", "-C1"}},
      {"arguments beyond 20 are ignored", many, Args(many.begin(), many.begin() + kMaxArguments)},
  };
  // The return value is the number of arguments kept. A missing argument file yields 0 and an
  // empty list, dropping even the program's name, while an argument file that is read has its -E
  // argument replaced by the file's lines.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(read_command_line(c.argv), static_cast<int>(c.expected.size()));
    EXPECT_EQ(program_arguments().args, c.expected);
  }
}

// A blank in the folder name checks that quoted -W values are taken whole; -W gives a value only
// when the folder exists.
TEST_F(KlomaCommandLineTest, Switches) {
  const std::string folder = home_ + "/a b";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const struct {
    const char* caption;
    Args args;
    std::optional<std::string> work, lname, file;
    int code;
  } cases[] = {
      {"none", {"kloma"}, {}, {}, {}, -1},
      {"quoted and plain values", {"kloma", "-W\"" + folder + "\"", "-LNAME:\"P 1\"", "-D/t/x.kpf", "-C0"}, folder,
       "P 1", "/t/x.kpf", 0},
      {"the first -W counts, a missing folder gives none", {"kloma", "-W/no/such", "-W" + folder}, {}, {}, {}, -1},
      {"-C without digits is 0", {"kloma", "-C"}, {}, {}, {}, 0},
      {"-C5 and blanks before a switch", {"kloma", "  -C5 x"}, {}, {}, {}, 5},
      {"an empty -D gives none", {"kloma", "-D\"\""}, {}, {}, {}, -1},
      {"switches count from argument 1, -LNAME: from 0", {"-LNAME:\"A\"", "-C3"}, {}, "A", {}, 3},
      {"a switch inside a word is none", {"kloma", "x-C1", "a-W" + folder}, {}, {}, {}, -1},
  };
  // All four parsers read the same list. An empty optional means no usable switch, and -1 from
  // parse_code_switch means no -C; a bare -C gives 0. Leading blanks before a switch are skipped,
  // and a switch must start its argument.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(parse_work_folder_switch(c.args), c.work);
    EXPECT_EQ(parse_lname_switch(c.args), c.lname);
    EXPECT_EQ(parse_file_switch(c.args), c.file);
    EXPECT_EQ(parse_code_switch(c.args), c.code);
  }
}

}  // namespace
}  // namespace nest
