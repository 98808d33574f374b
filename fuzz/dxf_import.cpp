// Fuzz target: a DXF file through the guard, dxflib and the import, alone and beside drawings held.
// A crash or a sanitizer report inside dxflib means the guard let through something dxflib cannot
// take.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/global_state.h"
#include "platform/ui.h"
#include "sheets/drawing/dxf_import.h"

namespace {

// The entities and the box of one import of the file through the reader.
struct Import {
  int result = 0;
  std::size_t entities = 0;
  std::string box;
};

Import import(const std::string& path, sheets::DxfReader& reader) {
  plat::reset_all_state();
  plat::ScopedScriptedUi ui;
  sheets::PartDrawing d;
  Import out;
  out.result = sheets::import_dxf_file(d, path, reader);
  if (out.result != 0 && out.result != 1) __builtin_trap();
  // A failed read shows one box and converts nothing.
  if (ui.boxes.size() > 1 || (!ui.boxes.empty() && d.first)) __builtin_trap();
  if (!ui.boxes.empty()) out.box = ui.boxes[0].text;
  for (const sheets::DrawingEntity* e = d.first; e; e = e->next) {
    ++out.entities;
    if (e->type < sheets::kEntityLine || e->type > sheets::kEntityText) __builtin_trap();
    if (e->layer < 0 || static_cast<std::size_t>(e->layer) >= sheets::active_layers().size()) __builtin_trap();
    if (const auto* t = e->as<sheets::TextRecord>(); t && (t->text[95] != 0 || t->face[79] != 0)) __builtin_trap();
  }
  plat::reset_all_state();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("dxf_fuzz", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  // Read as on a machine of 128 MB: a read keeps at most 32 MB, so that an input of a few bytes
  // whose array inserts ask for millions of copies stays within the fuzzer's time limit under the
  // sanitizers.
  static const std::unique_ptr<sheets::DxfReader> alone = sheets::make_dxflib_reader(128LL << 20);
  const Import a = import(path, *alone);
  // Then beside 31 MB of drawings held: beyond the 1 MB left, the drawing is weighed again keeping
  // nothing. Drawn, it is the same drawing; refused, its box is the one it gets alone, or the one
  // that says it does not fit beside them, which says it opens alone only where it was found within
  // its own bound: a drawing refused alone for its bound or a fault never gets that (one that draws
  // nothing is found within it all the same).
  static const std::unique_ptr<sheets::DxfReader> beside = sheets::make_dxflib_reader(128LL << 20, {31LL << 20});
  const Import b = import(path, *beside);
  const bool beside_box = b.box.find("合計超過本機記憶體四分之一") != std::string::npos;
  const bool opens_alone = b.box.find("單獨開啟時可以繪製") != std::string::npos;
  const bool nothing_drawable = a.box.find("沒有可繪製的圖元") != std::string::npos;
  if (b.result == 1 && (a.result != 1 || b.entities != a.entities)) __builtin_trap();
  if (b.result == 0 && a.result == 1 && !beside_box) __builtin_trap();
  if (b.result == 0 && a.result == 0 && b.box != a.box && !beside_box) __builtin_trap();
  if (opens_alone && a.result == 0 && !nothing_drawable) __builtin_trap();
  return 0;
}
