// Fuzz target: the sheet file (".hrf") reader on arbitrary bytes, then a write and a second read
// that must give back the same file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/global_state.h"
#include "sheets/sheet/sheet_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plat::reset_all_state();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const int result = sheets::read_sheet_bytes(bytes, "FUZZ");
  const sheets::SheetState& s = sheets::sheet_state();
  if (result != 0 && result != 1) __builtin_trap();
  if (s.current != s.processes.head) __builtin_trap();
  if (result == 0 && s.processes.count != 0) __builtin_trap();
  const std::string written = sheets::sheet_file_bytes(s);
  // A sheet without a name (bytes that are no sheet) is written without one and takes its file's.
  const std::string name = s.sheet_name;
  // What the writer gives is always whole.
  bool whole = false;
  if (sheets::read_sheet_bytes(written, name, &whole) != 1 || !whole) __builtin_trap();
  if (sheets::sheet_file_bytes(sheets::sheet_state()) != written) __builtin_trap();
  plat::reset_all_state();
  return 0;
}
