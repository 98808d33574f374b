// The program's folder and the settings' work folder.
#include "nesting/workspace/settings/work_folders.h"

#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/nest_host.h"
#include "nesting/workspace/settings/cfg_file.h"
#include "platform/files.h"
#include "platform/global_state.h"

namespace nest {
namespace {

struct ProgramFolderState {
  // The current directory is looked up once and kept, so a later change of the current directory
  // does not move the program folder.
  std::string program_folder;  // taken once when the host names none
};
ProgramFolderState& program_folder_state() { return plat::state<ProgramFolderState>(); }

}  // namespace

std::string program_folder() {
  std::string folder = nest_host().program_folder();
  if (!folder.empty()) return folder;
  ProgramFolderState& d = program_folder_state();
  if (d.program_folder.empty()) d.program_folder = plat::current_dir();
  return d.program_folder;
}

std::string work_folder() {
  const std::string& stored = settings().work_folder;
  if (!stored.empty()) {
    // A relative stored folder is resolved against the program folder, and a folder that no longer
    // exists falls back to the program folder.
    const std::string host = plat::map_path(stored, program_folder());
    if (plat::dir_exists(host)) return host;
  }
  return program_folder();
}

void set_work_folder(const std::string& host_folder) {
  const std::string kept = plat::path_in_home(host_folder, program_folder());
  // A folder longer than kWorkFolderMax leaves the earlier setting as it was.
  if (kept.size() <= kWorkFolderMax) settings().work_folder = kept;
}

}  // namespace nest
