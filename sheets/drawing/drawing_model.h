// The sheet program's drawings in memory: the drawing with its entity list, the entity records,
// the 256-byte text record, the sheet and preview layer tables, the tool list of a 2D drawing, the
// reader state that stamps new entities, the colour fix-up and the out-of-memory box.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "core/geometry/elements.h"
#include "core/geometry/entity_kinds.h"
#include "core/geometry/text_entity.h"
#include "platform/types.h"

namespace sheets {

// The entity type codes: the drawing kinds, and one of the sheet program's own.
using enum core::DrawingEntityKind;
constexpr int kEntityGrpRecord = 8;  // GRP record 72 or 73 kept as read; never drawn

// The text kind that is drawn and printed; the GRP reader keeps only texts of this kind.
constexpr std::int16_t kTextKindText = 2;

// TextRecord::cad: a CAD drawing's text (its point on the baseline, its height that of the
// capitals, drawn with the width factor of its record), mirrored backward (to the left of its
// point) and upside down (below its baseline): the bits of a DXF text's generation flags. A GRP
// text has none of them.
constexpr std::int32_t kTextCad = 1;
constexpr std::int32_t kTextBackward = 2;
constexpr std::int32_t kTextUpsideDown = 4;

// The text record in the layout of the GRP text record, 256 bytes.
struct TextRecord {
  std::int16_t alignment = 0;  // as the source delivered it; not used for drawing
  std::int16_t kind = 0;
  std::int32_t cad = 0;  // kTextCad and the mirror bits; 0 from a GRP file
  double x = 0;  // insertion point: bottom-left of the text box (a CAD text's: left on the baseline)
  double y = 0;
  std::array<double, 2> carried{};  // carried from the GRP record, not used
  double height = 0;                // character height, mm
  double width = 0;                 // height times the source's width factor; drawn for a CAD text
  double angle = 0;                 // radians, counter-clockwise
  std::array<char, 96> text{};      // Big5, NUL-terminated
  double measured_width = 0;        // world units: the drawing fills it in its working copy
  double measured_height = 0;
  std::array<char, 80> face{};      // NUL-terminated
};
static_assert(sizeof(TextRecord) == 256);
static_assert(offsetof(TextRecord, x) == 8 && offsetof(TextRecord, height) == 40);
static_assert(offsetof(TextRecord, text) == 64 && offsetof(TextRecord, measured_width) == 160);
static_assert(offsetof(TextRecord, face) == 176);

// The text as the drawing places and measures it (its box from the measured size).
core::TextEntity text_entity(const TextRecord& record);

// GRP record 72 or 73 as the reader stores it: the record kind at 0, the record's fields from 8,
// and its box (min x, min y, max x, max y) as the last four of six doubles at 136.
struct GrpRecordBlock {
  static constexpr std::size_t kSize = 184;
  static constexpr std::size_t kBoxOffset = 152;
  std::array<std::uint8_t, kSize> bytes{};

  // The box's values: 0 min x, 1 min y, 2 max x, 3 max y.
  double box(int i) const;
};

// The blocks larger than an arc's (the Bezier piece, the text record and the GRP record block) are
// held through a pointer: most entities are lines, arcs and circles, and a drawing of many of them
// should carry no more than an arc's block per entity.
using DrawingData = std::variant<std::monostate, core::LineData, core::ArcData, core::CircleData,
                                 core::PointData, std::unique_ptr<core::BezierData>,
                                 std::unique_ptr<TextRecord>, std::unique_ptr<GrpRecordBlock>>;

// How an entity's block of type T is held in DrawingData: in place, or through a pointer.
template <class T>
struct DrawingDataSlot {
  static T* get(DrawingData& d) { return std::get_if<T>(&d); }
  static const T* get(const DrawingData& d) { return std::get_if<T>(&d); }
};
template <class T>
struct HeldDrawingBlock {
  static T* get(DrawingData& d) {
    auto* p = std::get_if<std::unique_ptr<T>>(&d);
    return p ? p->get() : nullptr;
  }
  static const T* get(const DrawingData& d) {
    const auto* p = std::get_if<std::unique_ptr<T>>(&d);
    return p ? p->get() : nullptr;
  }
};
template <>
struct DrawingDataSlot<core::BezierData> : HeldDrawingBlock<core::BezierData> {};
template <>
struct DrawingDataSlot<TextRecord> : HeldDrawingBlock<TextRecord> {};
template <>
struct DrawingDataSlot<GrpRecordBlock> : HeldDrawingBlock<GrpRecordBlock> {};

struct DrawingEntity {
  std::uint16_t type = 0;
  std::int16_t layer = 0;      // index into the active layer table
  plat::Color colour = 0;
  std::int16_t line_type = 0;  // index into the active line-type table; 0 solid
  DrawingData data;            // the type's block, owned
  DrawingEntity* prev = nullptr;
  DrawingEntity* next = nullptr;

  // The block when it is of type T, else null.
  template <class T>
  T* as() { return DrawingDataSlot<T>::get(data); }
  template <class T>
  const T* as() const { return DrawingDataSlot<T>::get(data); }
};

// One drawing. It has entities exactly when first is set; it owns them.
struct PartDrawing {
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;  // mm
  // The size of the part where it is not the drawing's: a CAD drawing's geometry, without its
  // dimensions, texts and other annotations.
  bool has_part_size = false;
  double part_width = 0, part_height = 0;  // mm
  DrawingEntity* first = nullptr;
  DrawingEntity* last = nullptr;

  PartDrawing() = default;
  ~PartDrawing();
  PartDrawing(const PartDrawing&) = delete;
  PartDrawing& operator=(const PartDrawing&) = delete;
};

struct LayerRecord {
  std::int16_t flag = 0;  // not consulted when drawing
  plat::Color colour = 0;  // already through the colour fix-up
  std::int16_t line_type = 0;
  std::array<char, 82> name{};  // NUL-terminated: at most 10 bytes from a GRP file, 9 from a DXF
};
using LayerTable = std::vector<LayerRecord>;

// One turret tool of a 2D GRP drawing.
struct ToolEntry {
  std::array<char, 2> ty{};         // tool kind letter
  std::array<char, 4> t_number{};   // station number
  std::array<char, 10> die_shape{};  // 8 characters, NUL-padded
  double x_size = 0, y_size = 0, r_size = 0;
  double mounting_angle = 0;  // degrees
  double die_clearance = 0;   // lower die clearance, mm
  std::array<char, 2> air_blow{};
  std::array<char, 6> m_code{};
  ToolEntry* prev = nullptr;
  ToolEntry* next = nullptr;
};

// The tool list; it owns its nodes.
struct ToolList {
  std::int32_t count = 0;
  ToolEntry* head = nullptr;
  ToolEntry* tail = nullptr;

  ToolList() = default;
  ~ToolList();
  ToolList(const ToolList&) = delete;
  ToolList& operator=(const ToolList&) = delete;
};

// The program's drawing records: both layer tables, the preview flag that picks the active ones,
// the reader state new entities take, the background colour the fix-up compares with, and the
// tool list of the 2D drawing.
struct DrawingState {
  LayerTable sheet_layers;
  LayerTable preview_layers;
  bool preview = false;  // set for the drawing open dialog's modal run
  int current_layer = 0;
  plat::Color current_colour = 0;
  int current_line_type = 0;  // shared with the entity drawing, which sets it
  plat::Color background = 0xFFFFFF;
  ToolList tools;
};
DrawingState& drawing_state();

// The layer table the readers, lookups and drawing use under the preview flag.
LayerTable& active_layers();

// A zero-filled entity of the type with a zero-filled block, stamped with the reader state, not
// linked. A type outside 1 to 8 shows "Unknown entity encountered." and gives none; so does an
// allocation failure, after the out-of-memory box.
std::unique_ptr<DrawingEntity> new_drawing_entity(int type);
// The same with no block yet (its data empty), for a caller that puts the type's block in itself.
std::unique_ptr<DrawingEntity> new_blockless_drawing_entity(int type);
// A copy of the Bezier piece, the text record or the GRP record block on the heap; null, after the
// out-of-memory box, when it cannot be allocated.
std::unique_ptr<core::BezierData> new_drawing_block(const core::BezierData& block);
std::unique_ptr<TextRecord> new_drawing_block(const TextRecord& block);
std::unique_ptr<GrpRecordBlock> new_drawing_block(const GrpRecordBlock& block);
// Links the entity after the drawing's last one. Returns 1.
int append_drawing_entity(PartDrawing& drawing, std::unique_ptr<DrawingEntity> entity);
// Appends a new entity of the type with its block; false when it could not be made (the box was
// shown) and the pass must end.
// Puts a copy of the block into the entity, in place or on the heap as DrawingData holds it; false
// when it could not be allocated (the box was shown).
template <class Block>
bool put_drawing_block(DrawingEntity& e, const Block& block) {
  if constexpr (std::is_same_v<Block, core::BezierData> || std::is_same_v<Block, TextRecord> ||
                std::is_same_v<Block, GrpRecordBlock>) {
    std::unique_ptr<Block> held = new_drawing_block(block);
    if (!held) return false;
    e.data = std::move(held);
  } else {
    e.data.template emplace<Block>(block);
  }
  return true;
}
template <class Block>
bool append_new_drawing_entity(PartDrawing& drawing, int type, const Block& block) {
  std::unique_ptr<DrawingEntity> e = new_blockless_drawing_entity(type);
  if (!e || !put_drawing_block(*e, block)) return false;
  append_drawing_entity(drawing, std::move(e));
  return true;
}
// Frees every entity, then zero-fills the drawing, extents included.
void free_part_drawing(PartDrawing& drawing);

// The first record of the active layer table whose name equals the name byte for byte; -1 when
// none.
int find_layer(std::string_view name);
// The records of a layer table by name, each name to its first record, as find_layer finds them:
// built in one pass, so that looking up many names costs one pass over the table, not one per
// name. Valid while the table is not changed.
class LayerNameIndex {
 public:
  explicit LayerNameIndex(const LayerTable& table);
  int find(std::string_view name) const;  // -1 when none
 private:
  std::unordered_map<std::string_view, int> first_;
};
// Replaces the active layer table by n zero-filled records; when they cannot be allocated the
// table is left empty and the result is false.
bool allocate_layer_table(std::size_t n);

// A copy of the entry appended to the tool list. Returns 1; a node that cannot be allocated is not
// added (0).
int append_tool_entry(const ToolEntry& entry);
void free_tool_list();

// The colour fix-up with no device: a colour equal to the background becomes white on a black
// background and black on any other.
plat::Color printer_color(plat::Color colour);

// The error box "記憶體不足" captioned "錯誤". Returns the box's answer.
int show_out_of_memory();

}  // namespace sheets
