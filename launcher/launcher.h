// The launcher's decisions: the splash lock, the hand-over clean-up, the program lookup and its
// start, over services that main fills with the real ones and tests with fakes.
#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

namespace launcher {

// Every hand-over file of the nesting program begins with this: eight '#' and a dot.
constexpr std::string_view kHandOverPrefix = "########.";
constexpr const char* kSplashTitle = "OVIK";
constexpr const char* kSplashLockName = "ovik-launcher.lock";
constexpr int kSplashTimeMs = 3000;
constexpr const char* kSplashTimeVariable = "LAUNCHER_SPLASH_MS";

enum class EntryKind { regular, symlink, folder, other };

struct FolderEntry {
  std::string name;
  EntryKind kind = EntryKind::other;
};

struct LauncherServices {
  // Takes the splash lock without waiting and keeps it for the launcher's life; false when another
  // launcher's splash holds it.
  std::function<bool()> try_lock_splash;
  // Shows the splash picture and waits out the splash time; false when there is no picture.
  std::function<bool()> show_splash;
  // The launcher's current folder (a host path; "" when it cannot be read).
  std::function<std::string()> current_folder;
  std::function<std::vector<FolderEntry>(const std::string& folder)> list_folder;
  std::function<bool(const std::string& path)> remove_file;
  std::function<bool(const plat::ProcessRequest& request)> start_program;
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
};

// The whole run over the command line (argv[0] the launcher itself, argv[1] the program to start,
// the rest passed on): the exit code.
int run_launcher(const std::vector<std::string>& argv, const LauncherServices& services);

// The real services but for the lock and the splash, which need the window and main's lock.
LauncherServices host_services(std::ostream& out, std::ostream& err);

// The splash time in milliseconds from the variable's text (nullptr when unset): the default unless
// it is a whole number of milliseconds.
int splash_time_ms(const char* setting);

// Where the lock lives: the runtime folder when there is one, else the temporary folder.
std::string splash_lock_path(const char* runtime_dir);

}  // namespace launcher
