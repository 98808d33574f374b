// The bound of what one DXF read keeps.
#include "sheets/drawing/dxf_budget.h"

#include <unistd.h>

#include <algorithm>

namespace sheets {

long long dxf_held_byte_budget(std::size_t file_bytes, long long machine_bytes) {
  // A file the reader takes is at most 64 MB: the product stays far within range.
  const long long bound = std::max(kDxfLeastHeldBytes, static_cast<long long>(file_bytes) * kDxfHeldBytesPerFileByte);
  return machine_bytes > 0 ? std::min(bound, machine_bytes / kDxfMachineMemoryShare) : bound;
}

long long dxf_machine_memory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES), page_bytes = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_bytes <= 0) return 0;
  return static_cast<long long>(pages) * page_bytes;
}

}  // namespace sheets
