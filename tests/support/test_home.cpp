// Every test binary runs with a home and a settings folder of its own, made before main (before
// any test, and before Qt reads where the settings live) and removed when the binary ends. Qt's
// settings, the file dialogs' recent places and whatever else is kept for the user go there.
#include "tests/support/test_home.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

namespace test_support {
namespace {

namespace fs = std::filesystem;

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

struct TestHome {
  std::string home, config, user_config;
  pid_t owner = ::getpid();

  TestHome() {
    const std::string user_home = variable("HOME");
    user_config = variable("XDG_CONFIG_HOME");
    if (user_config.empty() && !user_home.empty()) user_config = user_home + "/.config";
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    std::string pattern = (temp / "suite_test_home_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) ::abort();  // no test may run on the user's own settings
    home = pattern;
    config = home + "/.config";
    fs::create_directory(config, ec);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  }
  ~TestHome() {
    // A forked child ends without taking the folder from the binary that made it.
    if (::getpid() != owner) return;
    std::error_code ec;
    fs::remove_all(home, ec);
  }
};

TestHome& test_home() {
  static TestHome made;
  return made;
}

[[maybe_unused]] const TestHome& made_before_main = test_home();

}  // namespace

const std::string& test_home_folder() { return test_home().home; }
const std::string& test_config_folder() { return test_home().config; }
const std::string& user_config_folder() { return test_home().user_config; }

}  // namespace test_support
