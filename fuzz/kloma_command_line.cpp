// Fuzz target for the nesting program's command line: the bytes as "KLoma.arg" named by -E, and
// their lines as the arguments themselves, each through the start-up switch scanners.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/scratch_file.h"
#include "nesting/workspace/handoff/command_line.h"
#include "platform/global_state.h"

namespace {

// One argument file for the whole run, in a folder of its own.
const std::string& argument_file() {
  static const std::string path = [] {
    std::string dir = "/tmp/fuzz_kloma_argXXXXXX";
    if (!mkdtemp(dir.data())) std::abort();
    return dir + "/KLoma.arg";
  }();
  return path;
}

void scan(const std::vector<std::string>& args) {
  nest::parse_work_folder_switch(args);
  nest::parse_lname_switch(args);
  nest::parse_file_switch(args);
  nest::parse_code_switch(args);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  plat::reset_all_state();

  if (!fuzz_support::write_scratch_file(argument_file(), bytes)) return 0;
  nest::read_command_line({"kloma", "-E\"" + argument_file() + "\""});
  if (nest::program_arguments().count() > nest::kMaxArguments) __builtin_trap();
  scan(nest::program_arguments().args);

  // The lines as arguments; one that names an argument file would read whatever file it names.
  std::vector<std::string> argv = {"kloma"};
  std::size_t start = 0;
  while (start <= bytes.size() && argv.size() < 40) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string arg(bytes.substr(start, end - start));
    if (arg.find("-E") == std::string::npos) argv.push_back(std::move(arg));
    start = end + 1;
  }
  nest::read_command_line(argv);
  if (nest::program_arguments().count() > nest::kMaxArguments) __builtin_trap();
  scan(nest::program_arguments().args);
  return 0;
}
