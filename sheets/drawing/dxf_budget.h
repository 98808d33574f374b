// What one DXF read may keep. Everything the read keeps (the drawing's own entities, the blocks'
// shapes and the inserts' copies of them, with what the import makes of them in the drawing) is
// weighed in bytes against a bound that CAD programs' drawings stay below and only entities of a
// few bytes each, which no exporter writes, reach. What an insert draws is weighed before it is
// drawn, since a few bytes of array insert can ask for any number of copies. The buffers one entity
// is gathered and drawn in are not weighed: they hold the largest entity's points (some 100 bytes a
// vertex), whatever the count.
#pragma once
#include <cstddef>

namespace sheets {

// The bytes one read may keep: this many times its file's size, or the floor when that is more,
// never more than this share of the machine's memory. Drawings keep 4 to 17 times their file: a
// text some 600 bytes for its 70 in the file, a polyline's vertex some 180 for its 14, a NURBS
// hole's 8 pieces some 2,100 for its 565; as many again for an INSERT of some 100 bytes, a symbol
// of 30 lines and arcs 5,500. Array inserts keep thousands of times their file, within the floor:
// a sheet of 210,000 NURBS holes in MINSERT rows, 66 KB, keeps some 450 MB.
constexpr long long kDxfHeldBytesPerFileByte = 64;
constexpr long long kDxfLeastHeldBytes = 512LL << 20;
constexpr long long kDxfMachineMemoryShare = 4;
// machine_bytes: the machine's memory, 0 when it is not known (no share is taken then).
long long dxf_held_byte_budget(std::size_t file_bytes, long long machine_bytes);

// The drawings the program holds already while another is read (a sheet's 2D drawing and NC
// picture beside its 3D drawing, the open sheet's drawings beside 作業圖檔's preview). Each read
// keeps its own file's bound; together with what they hold it keeps no more than the machine's
// share, whatever its files' sizes.
struct DxfHeldBeside {
  long long held_bytes = 0;  // what they hold, weighed as the import weighs what it draws
  // Where a drawing that does not fit beside them is noted instead of named in a box (none: the box
  // names it), whether found within its own bound or its bound untold; opens_alone, when given, says
  // which (true: found within it, so that it opens alone).
  bool* not_beside = nullptr;
  bool* opens_alone = nullptr;
};
// The bytes a read may keep beside them: its own bound, or what the machine's share leaves beside
// them when that is less (0 when they take the share already).
long long dxf_held_byte_budget(std::size_t file_bytes, long long machine_bytes, const DxfHeldBeside& beside);
// This machine's physical memory in bytes; 0 when it cannot be had.
long long dxf_machine_memory();
// The memory the program's reads take their share of: this machine's, unless set (a test takes a
// machine of another size); 0 sets this machine's again.
long long dxf_budget_memory();
void set_dxf_budget_memory(long long bytes);

// What the import makes of a reader's record in the drawing, as the heap gives it: a drawing
// entity with its block in place, and the block of a Bezier piece or a text held through a pointer.
constexpr long long kDxfDrawnEntityBytes = 96;
constexpr long long kDxfDrawnBezierBytes = 80;
constexpr long long kDxfDrawnTextBytes = 272;

// What the heap gives for a block of n bytes: glibc's chunks of 8 bytes of header in 16-byte steps,
// 32 at least; 0 for none.
constexpr long long dxf_heap_bytes(std::size_t n) {
  if (n == 0) return 0;
  const long long chunk = (static_cast<long long>(n) + 8 + 15) / 16 * 16;
  return chunk < 32 ? 32 : chunk;
}
// The heap a string of this capacity takes: none while it fits in the string itself (15 bytes in
// libstdc++).
constexpr long long dxf_string_heap_bytes(std::size_t capacity) {
  return capacity <= 15 ? 0 : dxf_heap_bytes(capacity + 1);
}

struct PartDrawing;
// What a drawing in memory holds, weighed as the import weighs what it draws: each entity, with the
// block it holds through a pointer.
long long drawing_held_bytes(const PartDrawing& drawing);

// Thrown by the record builder when an addition would pass the bytes a read may keep; nothing of it
// was added.
struct DxfBudgetPassed {};

}  // namespace sheets
