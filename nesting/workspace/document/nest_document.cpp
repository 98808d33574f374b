// The nesting program's document commands.
#include "nesting/workspace/document/nest_document.h"

namespace nest {

int cmd_nest_build(int, plat::DeviceContext&) { return 1; }
int cmd_nest_execute(int, plat::DeviceContext&) { return 0; }
void register_nest_commands() {}
int open_nest_file() { return 0; }
int ask_save_nest() { return 1; }
int run_save_file_dialog(std::string&, std::string_view) { return -1; }
int new_nest_document() { return 0; }
void show_loading_prompt(std::string_view) {}
void file_open_command() {}
void file_save_command() {}
void file_save_as_command() {}
void first_idle(const std::vector<std::string>&) {}
int load_startup_nest(const std::vector<std::string>&) { return 0; }
void open_recent_file(const std::string&, plat::DeviceContext&) {}
bool close_nest_document(bool) { return true; }

std::function<void(const std::string&)>& add_recent_file_hook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

}  // namespace nest
