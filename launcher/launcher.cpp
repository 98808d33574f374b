// The launcher run: lock, splash, clean-up of the hand-over files, program lookup and start.
#include "launcher/launcher.h"

#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <system_error>

#include "platform/files.h"

namespace launcher {
namespace {

namespace fs = std::filesystem;

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Removes the nesting program's hand-over files from the folder: plain files and links only, one
// by one; a file that cannot be removed is left and the rest still go.
void delete_temp_files(const std::string& folder, const LauncherServices& services) {
  for (const FolderEntry& entry : services.list_folder(folder)) {
    if (!entry.name.starts_with(kHandOverPrefix)) continue;
    if (entry.kind != EntryKind::regular && entry.kind != EntryKind::symlink) continue;
    services.remove_file(plat::join_path(folder, entry.name));
  }
}

struct ProgramLookup {
  enum Result { found, folder_missing, missing, not_executable } result = missing;
  std::string path;  // the program found, or the folder or file the failure is about
};

// Argument 1 split into its folder part as written ("" when there is none) and its file name.
void split_program_argument(const std::string& argument, std::string& folder, std::string& name) {
  std::size_t cut = argument.find_last_of("/\\");
  if (cut != std::string::npos) {
    ++cut;
  } else if (argument.size() >= 2 && argument[1] == ':' &&
             ((argument[0] >= 'A' && argument[0] <= 'Z') || (argument[0] >= 'a' && argument[0] <= 'z'))) {
    cut = 2;  // "C:name": the drive's folder
  } else {
    cut = 0;
  }
  folder = argument.substr(0, cut);
  name = argument.substr(cut);
}

// The names tried in the program's folder, in order: a name with an extension as it is, else with
// ".EXP", with ".EXE", and bare (the suite's programs have no extension); a named ".EXP" or ".EXE"
// that is missing falls back to the bare name too.
std::vector<std::string> program_candidates(const std::string& name) {
  const std::string extension = fs::path(name).extension().string();
  if (extension.empty()) return {name + ".EXP", name + ".EXE", name};
  if (equal_ignoring_case(extension, ".exp") || equal_ignoring_case(extension, ".exe"))
    return {name, name.substr(0, name.size() - extension.size())};
  return {name};
}

bool is_executable_file(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// Looks argument 1 up from the start folder: its folder must exist (a same-named program of the
// start folder is never taken instead), the first candidate that exists must be an executable file.
// Names are mapped the suite's way (backslashes, drive letters, any letter case).
ProgramLookup find_program_file(const std::string& argument, const std::string& start_folder) {
  std::string folder_part, name;
  split_program_argument(argument, folder_part, name);
  const std::string folder = folder_part.empty() ? start_folder : plat::map_path(folder_part, start_folder);
  if (!plat::dir_exists(folder)) return {ProgramLookup::folder_missing, folder_part};
  if (name.empty()) return {ProgramLookup::missing, argument};
  for (const std::string& candidate : program_candidates(name)) {
    const std::string path = plat::map_path(candidate, folder);
    std::error_code ec;
    if (!fs::exists(path, ec)) continue;
    if (!is_executable_file(path)) return {ProgramLookup::not_executable, path};
    return {ProgramLookup::found, path};
  }
  return {ProgramLookup::missing, argument};
}

// The program by its absolute path, the arguments from the second on exactly as they came, then
// the splash switch. It runs in the start folder, the suite's home folder, where its settings and
// the shop's files are, wherever the program file itself lies.
plat::ProcessRequest build_start_request(const std::string& program, const std::vector<std::string>& argv,
                                         bool another_splash, const std::string& start_folder) {
  plat::ProcessRequest request;
  request.program = program;
  request.args.assign(argv.begin() + 2, argv.end());
  request.args.push_back(another_splash ? "-C1" : "-C0");
  request.working_dir = start_folder;
  return request;
}

}  // namespace

int run_launcher(const std::vector<std::string>& argv, const LauncherServices& services) {
  std::ostream& out = *services.out;
  std::ostream& err = *services.err;
  const bool another_splash = !services.try_lock_splash();
  if (!services.show_splash()) {
    out << "LoadBitmap failed\n";
    return 1;
  }
  if (argv.size() < 2) return 0;

  const std::string start_folder = services.current_folder();
  if (start_folder.empty()) {
    err << "launcher: cannot read the current folder\n";
    return 1;
  }
  if (!another_splash) delete_temp_files(start_folder, services);

  const ProgramLookup lookup = find_program_file(argv[1], start_folder);
  switch (lookup.result) {
    case ProgramLookup::folder_missing:
      err << "launcher: folder not found: " << lookup.path << '\n';
      return 1;
    case ProgramLookup::missing:
      err << "launcher: program not found: " << lookup.path << '\n';
      return 1;
    case ProgramLookup::not_executable:
      err << "launcher: not an executable program: " << lookup.path << '\n';
      return 1;
    case ProgramLookup::found:
      break;
  }
  // The start folder is absolute, so the path found is too: nothing is looked up on PATH.
  if (!services.start_program(build_start_request(lookup.path, argv, another_splash, start_folder))) {
    err << "launcher: cannot start " << lookup.path << '\n';
    return 1;
  }
  return 0;
}

}  // namespace launcher
