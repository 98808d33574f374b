// GRP part drawings at record level: a bounds-checked little-endian cursor, the version rules of
// the record sizes, and decoders that turn each file-level and geometry record into plain values.
// The simulator's reader builds elements from them; the nesting and sheet readers can reuse them.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "core/geometry/elements.h"
#include "core/support/byte_reader.h"

namespace core {

// Versions at which record sizes change.
constexpr int kGrpVersionLongBodies = 166;    // 10, 11, 20, 22, 80-82 grow
constexpr int kGrpVersionGroupBody = 300;     // 40 gets a body; 57 and 58 get their items
constexpr int kGrpVersionHitTail = 352;       // lines get a leading byte; 65, 66 get a tail
constexpr int kGrpVersionLongHitNames = 354;  // 65 and 66 carry 16-byte names
constexpr int kGrpVersionWideLayers = 360;    // layer records of 16 bytes
constexpr int kGrpVersionShortHeader = 160;   // geometry headers of 34 bytes up to here

// File-level tags with a meaning of their own.
enum GrpFileTag : std::uint8_t {
  kGrpEnd = 0,
  kGrpTag10 = 10,
  kGrpTag11 = 11,
  kGrpTag20 = 20,
  kGrpTag21 = 21,
  kGrpTag22 = 22,
  kGrpPartRecord = 30,
  kGrpGeometry = 34,
  kGrpLayerTable = 50,
  kGrpLineTypeTable = 51,
  kGrpTag80 = 80,
  kGrpTag81 = 81,
  kGrpTag82 = 82,
};

// Tags inside a geometry section.
enum GrpEntityTag : std::uint8_t {
  kGrpSectionEnd = 31,
  kGrpSectionAbort = 35,
  kGrpGroupBegin = 40,
  kGrpGroupEnd = 41,
  kGrpLine = 51,
  kGrpArcCw = 52,
  kGrpArcCcw = 53,
  kGrpCircle = 54,
  kGrpPoint = 55,
  kGrpOldText = 57,
  kGrpDimension = 58,
  kGrpTriangle = 59,
  kGrpToolHit = 65,
  kGrpHitPattern = 66,
  kGrpRecord67 = 67,
  kGrpText = 70,
  kGrpSpecialLine = 115,
  kGrpSpecialArcCw = 116,
  kGrpSpecialArcCcw = 117,
};

// No part is a thousand kilometres across: coordinates, sizes and angles beyond this (or not
// finite) are damage, and would overflow the geometry built from them.
constexpr double kGrpCoordinateLimit = 1e9;

// Why a read stopped: the file ended inside a record, or a field holds something the format
// cannot hold (a negative or too large length or count, a name without its terminator).
enum class GrpFault { none, cannot_read, bad_format };

// Field and record sizes by version (hit records are 89 and 173 bytes with the short name, 100 and
// 184 with the long one).
constexpr std::size_t grp_hit_name_size(int v) { return v >= kGrpVersionLongHitNames ? 16 : 5; }
constexpr std::size_t grp_layer_record_size(int v) { return v >= kGrpVersionWideLayers ? 16 : 14; }
constexpr std::size_t grp_section_header_size(int v) { return v > kGrpVersionShortHeader ? 50 : 34; }
constexpr std::size_t kGrpShortTextRecord = 140;
constexpr std::size_t kGrpLongTextRecord = 252;

// Little-endian reads over bytes in memory. A read past the end consumes nothing, records
// cannot_read and yields 0; after the first fault every read yields 0, so a decoder can read a
// whole body and check ok() once.
class GrpCursor {
 public:
  explicit GrpCursor(std::string_view bytes) : in_(bytes) {}

  std::uint8_t u8();
  std::int16_t i16();
  std::uint16_t u16();
  std::int32_t i32();
  double f64();
  // A double that places or sizes geometry: not finite or beyond kGrpCoordinateLimit is bad_format.
  double coord();
  void raw(void* out, std::size_t n);
  void skip(std::size_t n);
  // An int32 length and that many bytes: a negative length or one beyond the bytes left is
  // bad_format.
  void skip_counted();
  // A count of items of at least min_item bytes each: negative, or more items than the bytes left
  // can hold, is bad_format. Returns 0 after a fault.
  std::size_t checked_count(std::int32_t n, std::size_t min_item);

  bool ok() const { return fault_ == GrpFault::none; }
  GrpFault fault() const { return fault_; }
  void fail(GrpFault f) {
    if (fault_ == GrpFault::none) fault_ = f;
  }
  std::size_t left() const { return in_.left(); }
  std::size_t position() const { return in_.position(); }

 private:
  // One field through the byte reader: 0 once the cursor has failed or when the bytes run out.
  template <class T>
  T field(bool (ByteReader::*read)(T&)) {
    T v{};
    if (ok() && !(in_.*read)(v)) fail(GrpFault::cannot_read);
    return v;
  }
  ByteReader in_;
  GrpFault fault_ = GrpFault::none;
};

// ---- File level ----

// Marker byte 0 and the version. False when the file is too short (cannot_read) or the marker is
// not 0 (bad_format).
bool read_grp_file_header(GrpCursor& in, int& version);

struct GrpLayer {
  std::uint8_t flags = 0;
  std::uint8_t line_type = 0;
  std::int16_t colour = 0;  // palette index
  std::array<char, 10> name{};
  std::array<std::uint8_t, 2> wide_extra{};  // the two bytes records of version 360 add
};
// Record 50 after its tag: int32, int16 count, the layer records.
bool read_grp_layer_table(GrpCursor& in, int version, std::vector<GrpLayer>& layers);

struct GrpLineType {
  std::int32_t id = 0;
  std::array<char, 33> name{};
  std::array<char, 80> description{};
  std::vector<double> dashes;
  double pattern_length = 0;
};
// Record 51 after its tag: int32 length of the rest, int16 count, the line types. The length must
// cover exactly what the entries take.
bool read_grp_line_type_table(GrpCursor& in, std::vector<GrpLineType>& line_types);

// Skips the body of a file-level record the simulator does not use (every tag but 0 and 34), by
// the sizes of the version: 10, 11, 20, 21, 22 and 80-82 have their own forms, 50 is read and
// dropped, every other tag is an int32 length and its bytes.
bool skip_grp_file_record(GrpCursor& in, std::uint8_t tag, int version);

// ---- Geometry section ----

// Skips the body of record 58 (a dimension) by its sizes, for a reader that draws no dimensions:
// 38 bytes before version 300; from 300 the part mask and kind, the parts the mask names, and with
// bit 256 the text record and its items (a kind byte, for '3' four doubles). Coordinates are not
// looked at. False when the record runs past the end of the bytes.
bool skip_grp_record_58(GrpCursor& in, int version);

// The header of record 34 (50 bytes, or 34 up to version 160). Its leading int32 is the length of
// the rest of the section and must fit the bytes left.
bool read_grp_section_header(GrpCursor& in, int version);

struct GrpSectionEndRecord {};   // 31, with the byte that follows it
struct GrpSectionAbortRecord {};  // 35
struct GrpGroupBeginRecord {
  bool has_body = false;  // version 300 and above
  std::uint8_t kind = 0;  // & 3: 2 open contour, 3 closed contour, 0 or 1 plain group
  std::uint8_t layer = 0;
  std::int16_t colour = 0;  // palette index, 0x8000 the layer's colour
  std::uint8_t line_type = 0;
  bool has_box = false;  // kind bit 1
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};
struct GrpGroupEndRecord {};
struct GrpLineRecord {
  bool special = false;      // record 115
  std::uint8_t lead = 0;     // leading byte from version 352
  LineData line;
};
struct GrpArcRecord {
  int type = kElemArcCw;     // 2 or 3
  bool special = false;      // records 116, 117
  ArcData arc;
};
struct GrpCircleRecord {
  CircleData circle;
};
struct GrpPointRecord {
  PointData point;
};
// One item of a stroke text: kind '3' a line x1, y1, x2, y2; kind 'G' a cubic curve P0..P3.
struct GrpStrokeItem {
  std::uint8_t kind = 0;
  std::array<double, 8> c{};
};
struct GrpTextRecord {
  int tag = kGrpText;  // 57 or 70
  TextRecord record;
  std::vector<GrpStrokeItem> items;
};
struct GrpDimensionRecord {
  std::int16_t mask = 0;
  std::int16_t kind = 0;
  std::array<std::optional<LineData>, 4> lines;
  std::array<std::optional<DimensionArcData>, 2> arcs;
  std::array<std::optional<TriangleData>, 2> arrows;
  bool has_text = false;
  TextRecord text;
  std::vector<GrpStrokeItem> text_items;
};
struct GrpTriangleRecord {
  std::int16_t kind = 0;  // as stored; the low byte is the kind
  std::array<std::array<double, 2>, 3> points{};
};
struct GrpToolHitRecord {
  ToolHitData hit;  // outline empty
  std::uint8_t tail_byte = 0;
  std::int32_t tail_length = 0;  // the block itself is skipped
};
struct GrpHitPatternRecord {
  HitPatternData pattern;  // outline empty
  std::uint8_t tail_byte = 0;
  std::int32_t tail_length = 0;
};
// A record the simulator reads past: 57 and 58 before version 300, 67.
struct GrpSkippedRecord {
  int tag = 0;
};

using GrpEntity =
    std::variant<std::monostate, GrpSectionEndRecord, GrpSectionAbortRecord, GrpGroupBeginRecord,
                 GrpGroupEndRecord, GrpLineRecord, GrpArcRecord, GrpCircleRecord, GrpPointRecord,
                 GrpTextRecord, GrpDimensionRecord, GrpTriangleRecord, GrpToolHitRecord,
                 GrpHitPatternRecord, GrpSkippedRecord>;

enum class GrpEntityRead { decoded, unknown_tag, failed };

// Decodes the body of one geometry record whose tag was just read. unknown_tag leaves the cursor
// where it was (each reader has its own rule for tags outside the table); failed leaves the fault
// in the cursor.
GrpEntityRead read_grp_entity(GrpCursor& in, std::uint8_t tag, int version, GrpEntity& out);

// Records 72 and 73, which the nesting and sheet readers meet among the entities and pass over:
// fixed bodies of 128 and 172 bytes. 0 for any other tag.
constexpr std::size_t grp_fixed_entity_size(std::uint8_t tag) { return tag == 72 ? 128 : tag == 73 ? 172 : 0; }
// Skips such a record's body; false for another tag or when the body is cut short.
bool skip_grp_fixed_entity(GrpCursor& in, std::uint8_t tag);

// The text record's fields from the 140- or 252-byte form; fields past 140 keep their defaults in
// the short form.
void read_grp_text_record(GrpCursor& in, std::size_t size, TextRecord& record);

// The first five doubles of a pattern's 80 parameter bytes.
std::array<double, 5> grp_pattern_parameters(const HitPatternData& pattern);

}  // namespace core
