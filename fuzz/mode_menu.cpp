// Fuzz target for the mode-menu reader and the switch scanner: the bytes as a "rund.mnu", and each
// of their lines as an argument of the command line (the response file is a file read, not fuzzed).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/global_state.h"
#include "simulator/app/command_line.h"
#include "simulator/app/mode_menu.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  plat::reset_all_state();

  sim::ModeMenu& menu = sim::mode_menu();
  sim::read_mode_menu_bytes(bytes, menu);
  for (const auto& entry : menu.entries) sim::build_mode_arguments(entry);
  sim::mode_menu_items();

  std::vector<std::string> args = {"0"};
  std::size_t start = 0;
  while (start <= bytes.size() && args.size() < 40) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    args.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  sim::parse_switches(args);
  return 0;
}
