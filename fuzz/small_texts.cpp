// Fuzz target: the small text files, each reader on the same bytes: "rund.env", "material.dat",
// the -E response file (as a real file, the way the program reads it) and the user-toolbar text of
// the settings, which must read back from what it writes.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/machine/material.h"
#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "simulator/app/command_line.h"
#include "fuzz/scratch_file.h"
#include "simulator/app/user_toolbars.h"

namespace {

constexpr int kMaterialLinesTried = 8;

std::string response_file;  // in a folder of its own, made once

void remove_response_file() {
  ::unlink(response_file.c_str());
  ::rmdir(response_file.substr(0, response_file.rfind('/')).c_str());
}

void read_rund_env(std::string_view bytes) {
  core::EnvSettings s;
  s.home_folder = s.data_folder = "/";
  core::apply_rund_env(bytes, s);
}

// Every line loads, a name never passes its field, and the name finds its own line or an earlier one.
void read_material_dat(std::string_view bytes) {
  core::CurrentMaterial m;
  for (int i = 0; i < kMaterialLinesTried && core::load_material_from(bytes, i, m) == 1; ++i) {
    if (m.name.size() > core::kMaterialNameMax) __builtin_trap();
    if (core::find_material_in(bytes, m.name) > i) __builtin_trap();
  }
}

// At most the argument limit, the program name first, no empty argument and no line feed in one.
void read_response(std::string_view bytes) {
  if (!fuzz_support::write_scratch_file(response_file, bytes)) return;
  const int count = sim::read_command_line({"rund", "-E" + response_file});
  const auto& args = sim::program_arguments().args;
  if (count != static_cast<int>(args.size()) || count > sim::kMaxArguments) __builtin_trap();
  if (count > 0 && args[0] != "rund") __builtin_trap();
  for (std::size_t i = 1; i < args.size(); ++i)
    if (args[i].empty() || args[i].find('\n') != std::string::npos) __builtin_trap();
  sim::parse_switches(args);
  sim::mode_commands_enabled();
}

void read_toolbar_text(std::string_view bytes) {
  const sim::UserToolbars bars = sim::parse_user_toolbars(bytes);
  if (bars.bars.size() > static_cast<std::size_t>(sim::kMaxUserToolbars)) __builtin_trap();
  for (const sim::UserToolbar& b : bars.bars)
    if (b.name.empty() || !sim::valid_user_toolbar_name(b.name) || b.buttons.size() > sim::kUserToolbarButtonMax)
      __builtin_trap();
  if (sim::parse_user_toolbars(sim::user_toolbars_text(bars)) != bars) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/fuzz_small_texts_XXXXXX";
  if (!::mkdtemp(folder)) std::abort();
  response_file = std::string(folder) + "/args.txt";
  std::atexit(remove_response_file);
  core::load_message_table();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  read_rund_env(bytes);
  read_material_dat(bytes);
  read_response(bytes);
  read_toolbar_text(bytes);
  return 0;
}
