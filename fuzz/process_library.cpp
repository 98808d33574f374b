// Fuzz target: the process-name library ("vexlor.psl") reader on arbitrary bytes, then a write
// and a second read that must give back the same file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/global_state.h"
#include "sheets/library/process_library.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plat::reset_all_state();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const int result = sheets::read_process_library_bytes(bytes);
  const sheets::ProcessNameLibrary& lib = sheets::process_library();
  if (result != 1 && lib.count != 0) __builtin_trap();
  if (lib.count > sheets::kMaxLibraryEntries) __builtin_trap();
  for (const sheets::ProcessNameEntry* e = lib.head; e; e = e->next)
    if (e->name.empty()) __builtin_trap();  // no entry without a name is kept
  const std::string written = sheets::process_library_bytes(lib);
  if (sheets::read_process_library_bytes(written) != 1) __builtin_trap();
  if (sheets::process_library_bytes(sheets::process_library()) != written) __builtin_trap();
  plat::reset_all_state();
  return 0;
}
