// Fuzz target: a DXF file through the guard, dxflib and the import. A crash or a sanitizer report
// inside dxflib means the guard let through something dxflib cannot take.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/global_state.h"
#include "platform/ui.h"
#include "sheets/drawing/dxf_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("dxf_fuzz", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  plat::reset_all_state();
  plat::ScopedScriptedUi ui;
  sheets::PartDrawing d;
  // Read as on a machine of 128 MB: a read keeps at most 32 MB, so that an input of a few bytes
  // whose array inserts ask for millions of copies stays within the fuzzer's time limit under the
  // sanitizers.
  static const std::unique_ptr<sheets::DxfReader> reader = sheets::make_dxflib_reader(128LL << 20);
  const int result = sheets::import_dxf_file(d, "/proc/self/fd/" + std::to_string(fd), *reader);
  if (result != 0 && result != 1) __builtin_trap();
  // A failed read shows one box and converts nothing.
  if (ui.boxes.size() > 1 || (!ui.boxes.empty() && d.first)) __builtin_trap();
  for (const sheets::DrawingEntity* e = d.first; e; e = e->next) {
    if (e->type < sheets::kEntityLine || e->type > sheets::kEntityText) __builtin_trap();
    if (e->layer < 0 || static_cast<std::size_t>(e->layer) >= sheets::active_layers().size()) __builtin_trap();
    if (const auto* t = e->as<sheets::TextRecord>(); t && (t->text[95] != 0 || t->face[79] != 0)) __builtin_trap();
  }
  plat::reset_all_state();
  return 0;
}
