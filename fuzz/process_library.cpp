// Fuzz target: the process-name library ("vexlor.psl") reader on arbitrary bytes (the live
// library and the records agree), then a write and a second read that must give back the same
// file, read whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/global_state.h"
#include "sheets/library/process_library.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plat::reset_all_state();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bool whole = false;
  const int result = sheets::read_process_library_bytes(bytes, &whole);
  const sheets::ProcessNameLibrary& lib = sheets::process_library();
  if (result != 1 && (lib.count != 0 || whole)) __builtin_trap();
  std::vector<sheets::ProcessNameRecord> records;
  if (sheets::read_process_name_records(bytes, records) != result) __builtin_trap();
  if (records.size() != static_cast<std::size_t>(lib.count)) __builtin_trap();
  if (lib.count > sheets::kMaxLibraryEntries) __builtin_trap();
  for (const sheets::ProcessNameEntry* e = lib.head; e; e = e->next)
    if (e->name.empty()) __builtin_trap();  // no entry without a name is kept
  const std::string written = sheets::process_library_bytes(lib);
  // What the writer gives is always read whole.
  if (sheets::read_process_library_bytes(written, &whole) != 1 || !whole) __builtin_trap();
  if (sheets::process_library_bytes(sheets::process_library()) != written) __builtin_trap();
  plat::reset_all_state();
  return 0;
}
