// The DXF reader as the import sees it: four calls (read with extents, entity list, layer table,
// free) over plain records, and the words a refusal names. The records keep the shape the import walks: a counted chain of
// entity nodes, polylines as counted chains of vertex nodes, texts as 16-bit character codes, a
// layer table whose entries the nodes point into by index.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sheets/drawing/dxf_budget.h"

namespace sheets {

// Error kinds of a read, in the low byte of the read's result; the line number of the fault sits
// above them, in 64 bits: a file the reader takes may have more lines than 24 bits count.
enum DxfReadError : int {
  kDxfFileNotFound = 1,
  kDxfUnexpectedEof = 2,
  kDxfEllipseRadius = 3,
  kDxfPolylineArcCentre = 4,
  kDxfOutOfMemory = 10,
  kDxfTooLarge = 11,             // the file is larger than kDxfMaxFileBytes; nothing of it was read
  kDxfBinary = 12,               // a binary DXF file
  kDxfNulByte = 13,              // a NUL byte, at its line
  kDxfLineTooLong = 14,          // a line longer than dxflib's line buffer, at its line
  kDxfCountBeyondValues = 15,    // a count negative or beyond the values that follow it, at its line
  kDxfBulgeBeforeVertex = 16,    // a light polyline's bulge before its first vertex, at its line
  kDxfBlockInsertsItself = 17,   // the detail names the block
  kDxfBlockNestingTooDeep = 18,  // the detail names the block inserted from the drawing
  kDxfExpansionTooLarge = 19,    // the detail is the bytes a read may keep, told in as many lines
  kDxfNothingDrawable = 20,      // the detail names the entity kinds left out (may be empty)
  kDxfBesideHeld = 21,           // within its own bound, beyond what the machine's share leaves beside
                                 // the drawings held (DxfHeldBeside); the detail is that share in MB
  kDxfBesideHeldUntold = 22,     // beyond what the share leaves beside them, its own bound not told
                                 // (what it keeps beside its records passed what was left); the same detail
  kDxfUnknown = 0xFF,            // any other fault
};
constexpr long long dxf_read_result(long long line, int kind) { return (line << 8) | kind; }
constexpr long long dxf_read_line(long long result) { return result >> 8; }
constexpr int dxf_read_kind(long long result) { return static_cast<int>(result & 0xFF); }

// The largest drawing the reader takes: a shop's drawings are a few megabytes, and what dxflib and
// the drawing make of a file is some times its size in memory.
constexpr long long kDxfMaxFileBytes = 64LL << 20;

enum DxfEntityKind : std::int8_t {
  kDxfLine = 1,
  kDxfArcCw = 2,
  kDxfArcCcw = 3,
  kDxfCircle = 4,
  kDxfPoint = 5,
  kDxfPolyline = 9,
  kDxfText = 12,
};

enum DxfVertexKind : std::int8_t {
  kDxfVertexSegment = 1,
  kDxfVertexArcCw = 2,
  kDxfVertexArcCcw = 3,
  kDxfVertexBezier = 7,  // 4 to 6 carry nothing the import converts
};

struct DxfVertexNode {
  const DxfVertexNode* next = nullptr;
  std::int8_t kind = 0;
  std::array<double, 2> start{};
  std::array<double, 2> end{};
  std::array<double, 2> centre{};  // the arc's centre, or the Bezier's first inner control point
  std::array<double, 2> inner2{};  // the Bezier's second inner control point
};

// The bytes of a text the drawing keeps (its record's field less the NUL) and of its font name:
// the reader keeps no more of either.
constexpr std::size_t kDxfTextBytes = 95;
constexpr std::size_t kDxfFontBytes = 79;

// How a text is drawn, as the drawing's text record keeps it: a CAD drawing's text stands on its
// baseline at its point, its capitals as tall as its height and its width factor kept; it may be
// mirrored about its point (backward) or its baseline (upside down).
constexpr std::int32_t kDxfTextCad = 1, kDxfTextBackward = 2, kDxfTextUpsideDown = 4;

struct DxfTextData {
  double height = 0;
  double width_factor = 1;
  double angle = 0;  // radians
  std::int32_t alignment = 0;
  std::int32_t cad = 0;  // kDxfText* bits
  std::array<double, 2> insertion{};
  std::array<double, 2> alignment_point{};
  // Its width and its depth below the baseline as drawn, in heights (the width at a width factor
  // of 1): what it covers on the page.
  double advance = 0, descent = 0;
  std::vector<std::uint16_t> codes;  // CP950: a two-byte character as lead << 8 | trail
  std::string font;                  // font or style name
};

struct DxfEntityNode {
  const DxfEntityNode* next = nullptr;
  // Line x1 y1 x2 y2; arc start, end, centre; circle centre and radius; point x y.
  std::array<double, 6> values{};
  const DxfVertexNode* first_vertex = nullptr;  // polyline
  const DxfTextData* text = nullptr;            // text
  int layer = 0;                                // index into the reader's layer table
  std::int32_t vertex_count = 0;                // polyline
  std::int8_t kind = 0;
  std::uint8_t colour = 0;  // palette index
};

struct DxfEntityList {
  std::int32_t count = 0;
  const DxfEntityNode* first = nullptr;
};

struct DxfLayerEntry {
  std::string name;
  std::int8_t flag = 0;
  std::uint8_t colour = 0;  // palette index
};

struct DxfLayerTable {
  std::vector<DxfLayerEntry> entries;
};

class DxfReader {
 public:
  virtual ~DxfReader() = default;
  // Reads the file (a host path; stored CP950 bytes are taken as such): 0 with the extents (min x,
  // min y, max x, max y) filled, else dxf_read_result(line, kind).
  virtual long long read(const std::string& path, double extents[4]) = 0;
  // The last read's records, or none; valid until free or the next read.
  virtual const DxfEntityList* entities() = 0;
  virtual const DxfLayerTable* layers() = 0;
  virtual void free() = 0;
  // What the last refused read names besides its kind and line (a block's name, the entity kinds
  // left out, a limit); empty when there is nothing more to say.
  virtual std::string refusal_detail() const { return {}; }
  // What the last read kept, as weighed against its bound (dxf_budget.h); 0 where nothing was weighed.
  virtual long long held_bytes() const { return 0; }
  // After a read: the extents of the part's geometry, without its texts, dimensions and other
  // annotations; false when the drawing has none, or the reader does not tell them apart.
  virtual bool part_extents(double extents[4]) const {
    (void)extents;
    return false;
  }
};

// The reader the program uses: dxflib behind the guard, keeping no more than the machine's memory
// allows (dxf_budget_memory).
std::unique_ptr<DxfReader> make_dxflib_reader();
// The same as on a machine of this much memory in bytes (0: not known), keeping no more than the
// machine's share leaves beside the drawings the program holds already.
std::unique_ptr<DxfReader> make_dxflib_reader(long long machine_memory, const DxfHeldBeside& beside = {});

}  // namespace sheets
