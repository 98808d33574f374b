// Fuzz target: the settings file ("VexlorHR.cfg") reader on arbitrary bytes, with what it lets
// through checked, then a write and a second read that must give back the same file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/global_state.h"
#include "sheets/settings/settings_password.h"
#include "sheets/settings/sheet_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plat::reset_all_state();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  sheets::SheetSettings& c = sheets::sheet_settings();
  sheets::SheetState& s = sheets::sheet_state();
  sheets::read_config_bytes(bytes, c, s);
  // Numbers beyond what the settings dialog takes never come through.
  for (double m : {c.margin_top, c.margin_bottom, c.margin_left, c.margin_right})
    if (!(std::abs(m) <= sheets::kMaxMargin)) __builtin_trap();
  for (std::int32_t w : c.process_widths)
    if (w < 0 || w > sheets::kMaxColumnWidth) __builtin_trap();
  for (std::int32_t w : c.tool_widths)
    if (w < 0 || w > sheets::kMaxColumnWidth) __builtin_trap();
  if (c.last_quantity < 0) __builtin_trap();
  // Digesting a clear-text password takes 10000 rounds: too slow to do for every input, and the
  // reader is what is tried here.
  if (!c.password.empty() && !sheets::is_stored_password(c.password)) c.password.clear();
  const std::string written = sheets::config_file_bytes(c, s);
  plat::reset_all_state();
  if (sheets::read_config_bytes(written, sheets::sheet_settings(), sheets::sheet_state()) != 1) __builtin_trap();
  if (sheets::config_file_bytes(sheets::sheet_settings(), sheets::sheet_state()) != written) __builtin_trap();
  plat::reset_all_state();
  return 0;
}
