// The launcher's decisions over a real temporary folder: which hand-over files go, which program
// file is chosen, what it is started with, the exit code and the messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "tests/support/temp_dir.h"

namespace launcher {
namespace {

namespace fs = std::filesystem;

// Each case in a table gets its own temporary folder, and run_launcher runs over it with the lock,
// splash, current-folder, removal and start services replaced by the case's answers. The test then
// compares four things with the case's expectations: the names that vanished from start/, the
// single start request, the exit code, and the two output streams. Removals still reach the real
// filesystem unless the case makes them fail, so what is gone is read back from the folder itself.
// A second test checks how the splash time setting is parsed and when it falls back to its
// default.
enum class Make { file, program, folder, link };

// One entry to create below the root; make_fixture first creates its parent folders, so a path may
// name any folder depth.
struct FixtureFile {
  const char* path;  // below the test's root; "start/" is the launcher's current folder
  Make make;
};

// One row of the table, inputs first and expectations after. Every member has a default, so a
// case's designated initialisers name only what it changes, and they must follow this declaration
// order.
struct LaunchCase {
  const char* caption;
  std::vector<std::string> args = {};  // after the launcher's own name; "@" stands for the root
  std::vector<FixtureFile> files = {};
  bool lock_held = false;  // another launcher's splash holds the lock
  bool no_picture = false;
  bool cwd_unreadable = false;
  bool start_fails = false;
  std::set<std::string> removal_fails = {};  // names in start/ whose removal fails
  // Expected:
  std::set<std::string> removed = {};  // names removed from start/
  const char* program = nullptr;   // below the root; nullptr: nothing started
  std::vector<std::string> start_args = {};
  int exit_code = 0;
  // The exact text expected on the output stream, compared whole, unlike the error stream, which
  // is matched by its beginning.
  std::string out = {};
  std::string err_begins = {};  // the message's first words; "" for no message
};

// A mix of plain files, a symbolic link and a folder in start/; the cases that remove files expect
// exactly the kHandOverRemoved names to go and every other entry here to stay.
const std::vector<FixtureFile> kHandOver = {
    {"start/########.kpf", Make::file},  {"start/########.nst", Make::link}, {"start/########.", Make::file},
    {"start/#######.kpf", Make::file},   {"start/########", Make::file},     {"start/########.d", Make::folder},
    {"start/x########.kpf", Make::file},
};
const std::set<std::string> kHandOverRemoved = {"########.kpf", "########.nst", "########."};

// Takes the first list by value and appends to the copy, so the shared kHandOver is never changed
// by one case for the next.
std::vector<FixtureFile> with(std::vector<FixtureFile> files, const std::vector<FixtureFile>& more) {
  files.insert(files.end(), more.begin(), more.end());
  return files;
}

// When program is null, no start request may be made at all. A non-empty err_begins means the
// error stream must hold exactly one line beginning with it; an empty one means the error stream
// must stay empty.
const LaunchCase kCases[] = {
    {.caption = "no arguments: nothing removed, nothing started",
     .args = {},
     .files = with(kHandOver, {{"start/harlen", Make::program}})},
    {.caption = "another launcher's splash: nothing removed, -C1",
     .args = {"../bin/harlen", "-LNAME:P100"},
     .files = with(kHandOver, {{"bin/harlen", Make::program}}),
     .lock_held = true,
     .program = "bin/harlen",
     .start_args = {"-LNAME:P100", "-C1"}},
    {.caption = "only files and links named ########.* are removed, then -C0",
     .args = {"../bin/harlen"},
     .files = with(kHandOver, {{"bin/harlen", Make::program}}),
     .removed = kHandOverRemoved,
     .program = "bin/harlen",
     .start_args = {"-C0"}},
    {.caption = "a removal that fails is skipped and the others still go",
     .args = {"../bin/harlen"},
     .files = with(kHandOver, {{"bin/harlen", Make::program}}),
     .removal_fails = {"########.kpf"},
     .removed = {"########.nst", "########."},
     .program = "bin/harlen",
     .start_args = {"-C0"}},
    {.caption = ".EXP before .EXE before the bare name",
     .args = {"../bin/kloma"},
     .files = {{"bin/kloma.EXP", Make::program}, {"bin/kloma.EXE", Make::program}, {"bin/kloma", Make::program}},
     .program = "bin/kloma.EXP",
     .start_args = {"-C0"}},
    {.caption = ".EXE before the bare name",
     .args = {"../bin/kloma"},
     .files = {{"bin/kloma.EXE", Make::program}, {"bin/kloma", Make::program}},
     .program = "bin/kloma.EXE",
     .start_args = {"-C0"}},
    {.caption = "folder and name in another letter case, written with backslashes",
     .args = {"..\\BIN\\Harlen"},
     .files = {{"bin/harlen", Make::program}},
     .program = "bin/harlen",
     .start_args = {"-C0"}},
    {.caption = "an absolute path with a drive letter",
     .args = {"C:@/bin/harlen"},
     .files = {{"bin/harlen", Make::program}},
     .program = "bin/harlen",
     .start_args = {"-C0"}},
    {.caption = "a named .exe that is missing falls back to the bare name",
     .args = {"../bin/harlen.exe"},
     .files = {{"bin/harlen", Make::program}},
     .program = "bin/harlen",
     .start_args = {"-C0"}},
    {.caption = "another extension is taken only as named",
     .args = {"../bin/harlen.sh"},
     .files = {{"bin/harlen", Make::program}},
     .exit_code = 1,
     .err_begins = "launcher: program not found: ../bin/harlen.sh"},
    {.caption = "a bare name is looked up in the start folder",
     .args = {"harlen", "-W@/data"},
     .files = {{"start/harlen", Make::program}},
     .program = "start/harlen",
     .start_args = {"-W@/data", "-C0"}},
    {.caption = "not executable: reported, nothing started, the hand-over files already gone",
     .args = {"../bin/harlen"},
     .files = with(kHandOver, {{"bin/harlen", Make::file}}),
     .removed = kHandOverRemoved,
     .exit_code = 1,
     .err_begins = "launcher: not an executable program: "},
    {.caption = "a folder in the program's place is no program",
     .args = {"../bin/harlen"},
     .files = {{"bin/harlen", Make::folder}},
     .exit_code = 1,
     .err_begins = "launcher: not an executable program: "},
    {.caption = "the program's folder is missing: the start folder's same-named program is not taken",
     .args = {"../nowhere/harlen"},
     .files = {{"start/harlen", Make::program}},
     .exit_code = 1,
     .err_begins = "launcher: folder not found: ../nowhere/"},
    {.caption = "program missing",
     .args = {"../bin/kloma", "-LNAME:P100"},
     .files = {{"bin/harlen", Make::program}},
     .exit_code = 1,
     .err_begins = "launcher: program not found: ../bin/kloma"},
    {.caption = "arguments pass exactly: blanks, quotes, empty ones, any number",
     .args = {"../prog dir/harlen", "-W/shop/data 1", "", "-LNAME:\"P100\"", "\"quoted\"", "a", "b", "c", "d", "e",
              "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", ""},
     .files = {{"prog dir/harlen", Make::program}},
     .program = "prog dir/harlen",
     .start_args = {"-W/shop/data 1", "", "-LNAME:\"P100\"", "\"quoted\"", "a", "b", "c", "d", "e", "f", "g", "h",
                    "i", "j", "k", "l", "m", "n", "o", "p", "q", "", "-C0"}},
    {.caption = "a start that fails is reported",
     .args = {"../bin/harlen"},
     .files = {{"bin/harlen", Make::program}},
     .start_fails = true,
     .program = "bin/harlen",
     .start_args = {"-C0"},
     .exit_code = 1,
     .err_begins = "launcher: cannot start "},
    {.caption = "no splash picture: the message, nothing removed, nothing started",
     .args = {"../bin/harlen"},
     .files = with(kHandOver, {{"bin/harlen", Make::program}}),
     .no_picture = true,
     .exit_code = 1,
     .out = "LoadBitmap failed\n"},
    {.caption = "current folder unreadable: nothing removed, nothing started",
     .args = {"../bin/harlen"},
     .files = {{"bin/harlen", Make::program}},
     .cwd_unreadable = true,
     .exit_code = 1,
     .err_begins = "launcher: cannot read the current folder"},
};

// Replaces every '@' with the root. For example, "C:@/bin/harlen" over the root /tmp/r becomes
// "C:/tmp/r/bin/harlen".
std::string with_root(std::string text, const std::string& root) {
  for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, root);
  return text;
}

// start/ is always created, even when a case lists nothing in it, because the launcher's current
// folder is start/. Links point at a relative name that is never created, so they dangle. Files
// and programs get the same content and differ only in mode, 0644 against 0755.
void make_fixture(const std::string& root, const std::vector<FixtureFile>& files) {
  fs::create_directories(root + "/start");
  for (const FixtureFile& f : files) {
    const fs::path path = fs::path(root) / f.path;
    fs::create_directories(path.parent_path());
    switch (f.make) {
      case Make::folder:
        fs::create_directories(path);
        break;
      case Make::link:
        fs::create_symlink("elsewhere.kpf", path);
        break;
      case Make::file:
      case Make::program:
        std::ofstream(path) << "#!/bin/sh\n";
        fs::permissions(path, f.make == Make::program ? fs::perms(0755) : fs::perms(0644));
        break;
    }
  }
}

std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  // Lists entry names without following links, so a dangling link still counts as present.
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(RunLauncherTest, Cases) {
  for (const LaunchCase& c : kCases) {
    SCOPED_TRACE(c.caption);
    test_support::TempDir dir;
    ASSERT_TRUE(dir.create("launcher_run_"));
    // The canonical root lets the weakly_canonical program path and the working folder compare
    // equal even when the temporary folder is reached through a link.
    const std::string root = fs::canonical(dir.path()).string();
    make_fixture(root, c.files);
    const std::string start = root + "/start";
    // Snapshot taken before the run; removed is computed as before minus after, so only names that
    // vanished count and a newly created name would not.
    const std::set<std::string> before = names_in(start);

    std::ostringstream out, err;
    // Starts from the host's real services, which write to the two string streams, and then
    // replaces only the services the case controls.
    LauncherServices services = host_services(out, err);
    services.try_lock_splash = [&] { return !c.lock_held; };
    services.show_splash = [&] { return !c.no_picture; };
    // An empty string is how the current folder is reported as unreadable.
    services.current_folder = [&] { return c.cwd_unreadable ? std::string() : start; };
    // Keeps the real removal so the wrapper can still delete the files that are not meant to fail.
    const auto remove_for_real = services.remove_file;
    services.remove_file = [&](const std::string& path) {
      // A removal request outside start/ fails the test, but the request is still refused or
      // carried out as below.
      if (fs::path(path).parent_path() != start) ADD_FAILURE() << "removal outside the start folder: " << path;
      if (c.removal_fails.count(fs::path(path).filename().string())) return false;
      return remove_for_real(path);
    };
    std::vector<plat::ProcessRequest> started;
    // Nothing is really started: the request is recorded, and start_fails decides whether the
    // start reports success.
    services.start_program = [&](const plat::ProcessRequest& request) {
      started.push_back(request);
      return !c.start_fails;
    };

    std::vector<std::string> argv = {"launcher"};
    for (const std::string& a : c.args) argv.push_back(with_root(a, root));
    // The launcher's own name goes first, as argv[0] would.
    EXPECT_EQ(run_launcher(argv, services), c.exit_code);

    std::set<std::string> removed;
    const std::set<std::string> after = names_in(start);
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                        std::inserter(removed, removed.begin()));
    EXPECT_EQ(removed, c.removed);

    if (c.program) {
      ASSERT_EQ(started.size(), 1u);
      const plat::ProcessRequest& request = started[0];
      // Always an absolute path, so nothing is looked up on PATH; it runs in the start folder.
      EXPECT_TRUE(fs::path(request.program).is_absolute()) << request.program;
      // Resolves "..", so "../bin/harlen" run from start/ equals root/bin/harlen; in the
      // letter-case case it must also land on the lower-case file that exists.
      EXPECT_EQ(fs::weakly_canonical(request.program), fs::path(root) / c.program);
      EXPECT_EQ(request.working_dir, start);
      std::vector<std::string> expected_args;
      for (const std::string& a : c.start_args) expected_args.push_back(with_root(a, root));
      EXPECT_EQ(request.args, expected_args);
    } else {
      EXPECT_TRUE(started.empty());
    }

    EXPECT_EQ(out.str(), c.out);
    const std::string message = err.str();
    if (c.err_begins.empty()) {
      EXPECT_EQ(message, "");
    } else {
      EXPECT_TRUE(message.starts_with(c.err_begins)) << message;
      // A message is exactly one line ending in a newline.
      EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
  }
}

// Unset, empty, negative, suffixed, space-led and out-of-range values all fall back to 3000 ms;
// only "0" and "250" are taken as given.
TEST(RunLauncherTest, SplashTimeSetting) {
  const struct {
    const char* setting;
    int ms;
  } cases[] = {{nullptr, 3000}, {"", 3000}, {"0", 0}, {"250", 250}, {"-5", 3000},
               {"2s", 3000},    {" 5", 3000}, {"99999999999", 3000}};
  for (const auto& c : cases) EXPECT_EQ(splash_time_ms(c.setting), c.ms) << (c.setting ? c.setting : "(unset)");
}

}  // namespace
}  // namespace launcher
