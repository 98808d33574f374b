// The bound of what one DXF read keeps.
#include "sheets/drawing/dxf_budget.h"

#include <unistd.h>

#include <algorithm>

#include "platform/global_state.h"
#include "sheets/drawing/drawing_model.h"

namespace sheets {

// The bound traced: a 1 MB file gives 64 MB, under the 512 MB floor, so 512 MB; a 16 GB machine's
// share of 4 GB leaves that standing, while a 1 GB machine's share of 256 MB wins.
long long dxf_held_byte_budget(std::size_t file_bytes, long long machine_bytes) {
  // A file the reader takes is at most 64 MB: the product stays far within range.
  const long long bound = std::max(kDxfLeastHeldBytes, static_cast<long long>(file_bytes) * kDxfHeldBytesPerFileByte);
  return machine_bytes > 0 ? std::min(bound, machine_bytes / kDxfMachineMemoryShare) : bound;
}

long long dxf_held_byte_budget(std::size_t file_bytes, long long machine_bytes, const DxfHeldBeside& beside) {
  const long long own = dxf_held_byte_budget(file_bytes, machine_bytes);
  if (machine_bytes <= 0) return own;
  // The machine's share less what the other drawings hold, kept between 0 and the read's own
  // bound: a 4 GB share with 3.8 GB beside leaves about 200 MB, and with 5 GB beside it leaves 0.
  return std::clamp(machine_bytes / kDxfMachineMemoryShare - beside.held_bytes, 0LL, own);
}

long long drawing_held_bytes(const PartDrawing& drawing) {
  long long bytes = 0;
  // Walks the drawing's linked entities, 96 bytes each, plus the pointed-to block a Bezier piece,
  // text or record block holds.
  for (const DrawingEntity* e = drawing.first; e; e = e->next) {
    bytes += kDxfDrawnEntityBytes;
    if (e->as<core::BezierData>()) bytes += kDxfDrawnBezierBytes;
    else if (e->as<TextRecord>()) bytes += kDxfDrawnTextBytes;
    else if (e->as<GrpRecordBlock>()) bytes += dxf_heap_bytes(sizeof(GrpRecordBlock));
  }
  return bytes;
}

long long dxf_machine_memory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES), page_bytes = ::sysconf(_SC_PAGESIZE);
  // The memory is physical pages times page size; 0 when sysconf cannot tell either of them.
  if (pages <= 0 || page_bytes <= 0) return 0;
  return static_cast<long long>(pages) * page_bytes;
}

namespace {
struct DxfBudgetMemory {
  long long bytes = 0;  // 0: this machine's
};
}  // namespace

long long dxf_budget_memory() {
  const long long set = plat::state<DxfBudgetMemory>().bytes;
  // A value set through the shared program state wins only when above 0, so 0 or a negative value
  // falls back to this machine.
  return set > 0 ? set : dxf_machine_memory();
}

void set_dxf_budget_memory(long long bytes) { plat::state<DxfBudgetMemory>().bytes = bytes; }

}  // namespace sheets
