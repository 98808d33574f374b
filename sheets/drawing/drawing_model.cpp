// Entities, layer tables, the tool list and the colour fix-up of the sheet program's drawings.
#include "sheets/drawing/drawing_model.h"

#include <cstring>
#include <new>

#include "core/geometry/colours.h"
#include "core/support/linked_list.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "sheets/support/sheet_messages.h"

namespace sheets {

// Reads the i-th double of the box by byte copy from kBoxOffset, so the record's bytes need no
// alignment: i = 0 reads bytes 152 to 159 and i = 3 reads bytes 176 to 183, the last eight of the
// 184.
double GrpRecordBlock::box(int i) const {
  double v = 0;
  std::memcpy(&v, bytes.data() + kBoxOffset + 8 * static_cast<std::size_t>(i), sizeof v);
  return v;
}

core::TextEntity text_entity(const TextRecord& r) {
  core::TextEntity t;
  t.x = r.x;
  t.y = r.y;
  t.height = r.height;
  t.angle = r.angle;
  t.measured_width = r.measured_width;
  t.measured_height = r.measured_height;
  // strnlen bounds the copy by the array, so a text that fills all 96 bytes with no NUL is still
  // copied whole, without reading past it; the face is copied the same way.
  t.text.assign(r.text.data(), strnlen(r.text.data(), r.text.size()));
  t.face.assign(r.face.data(), strnlen(r.face.data(), r.face.size()));
  return t;
}

// The drawing owns its entities, so destroying it frees them through the same routine that callers
// use to empty a drawing.
PartDrawing::~PartDrawing() { free_part_drawing(*this); }

namespace {

void delete_tools(ToolList& list) {
  // Each node's next pointer is read before the node is deleted; tail and count are then reset, so
  // the list is left empty and can be filled again.
  while (list.head) {
    ToolEntry* next = list.head->next;
    delete list.head;
    list.head = next;
  }
  list.tail = nullptr;
  list.count = 0;
}

}  // namespace

ToolList::~ToolList() { delete_tools(*this); }

// The one program-wide DrawingState held by plat::state; the layer tables, the reader stamps and
// the tool list all live here.
DrawingState& drawing_state() { return plat::state<DrawingState>(); }

LayerTable& active_layers() {
  DrawingState& s = drawing_state();
  // Flipping the preview flag changes which table find_layer, allocate_layer_table and the readers
  // work on.
  return s.preview ? s.preview_layers : s.sheet_layers;
}

std::unique_ptr<DrawingEntity> new_blockless_drawing_entity(int type) {
  // The range check comes before any allocation, so an unknown type costs nothing but the message
  // box.
  if (type < kEntityLine || type > kEntityGrpRecord) {
    show_ok_message("Unknown entity encountered.");
    return nullptr;
  }
  std::unique_ptr<DrawingEntity> e;
  try {
    e = std::make_unique<DrawingEntity>();
  } catch (const std::bad_alloc&) {
    show_out_of_memory();
    return nullptr;
  }
  const DrawingState& s = drawing_state();
  e->type = static_cast<std::uint16_t>(type);
  // The reader's current layer, colour and line type are stamped into each new entity; the layer
  // and line type are narrowed to 16 bits.
  e->layer = static_cast<std::int16_t>(s.current_layer);
  e->colour = s.current_colour;
  e->line_type = static_cast<std::int16_t>(s.current_line_type);
  return e;
}

namespace {

template <class Block>
std::unique_ptr<Block> held_drawing_block(const Block& block) {
  try {
    return std::make_unique<Block>(block);
  } catch (const std::bad_alloc&) {
    show_out_of_memory();
    return nullptr;
  }
}

}  // namespace

std::unique_ptr<core::BezierData> new_drawing_block(const core::BezierData& block) {
  return held_drawing_block(block);
}
std::unique_ptr<TextRecord> new_drawing_block(const TextRecord& block) { return held_drawing_block(block); }
std::unique_ptr<GrpRecordBlock> new_drawing_block(const GrpRecordBlock& block) { return held_drawing_block(block); }

std::unique_ptr<DrawingEntity> new_drawing_entity(int type) {
  std::unique_ptr<DrawingEntity> e = new_blockless_drawing_entity(type);
  if (!e) return e;
  bool ok = true;
  // Any in-range type without its own case gets a GRP record block. When the block cannot be made,
  // the entity is freed as the unique_ptr goes out of scope.
  switch (type) {
    case kEntityLine: ok = put_drawing_block(*e, core::LineData{}); break;
    case kEntityArcCw:
    case kEntityArcCcw: ok = put_drawing_block(*e, core::ArcData{}); break;
    case kEntityCircle: ok = put_drawing_block(*e, core::CircleData{}); break;
    case kEntityPoint: ok = put_drawing_block(*e, core::PointData{}); break;
    case kEntityBezier: ok = put_drawing_block(*e, core::BezierData{}); break;
    case kEntityText: ok = put_drawing_block(*e, TextRecord{}); break;
    default: ok = put_drawing_block(*e, GrpRecordBlock{}); break;
  }
  if (!ok) return nullptr;
  return e;
}

int append_drawing_entity(PartDrawing& drawing, std::unique_ptr<DrawingEntity> entity) {
  // Ownership passes from the unique_ptr to the drawing's list. An empty drawing (last null) takes
  // the entity as both first and last.
  DrawingEntity* e = entity.release();
  e->next = nullptr;
  e->prev = drawing.last;
  if (drawing.last)
    drawing.last->next = e;
  else
    drawing.first = e;
  drawing.last = e;
  return 1;
}

void free_part_drawing(PartDrawing& drawing) {
  for (DrawingEntity* e = drawing.first; e;) {
    DrawingEntity* next = e->next;
    delete e;
    e = next;
  }
  drawing.first = drawing.last = nullptr;
  drawing.min_x = drawing.min_y = drawing.max_x = drawing.max_y = 0;
  drawing.has_part_size = false;
  drawing.part_width = drawing.part_height = 0;
}

namespace {

// The record's name up to its first NUL.
std::string_view layer_record_name(const LayerRecord& r) {
  return std::string_view(r.name.data(), strnlen(r.name.data(), r.name.size()));
}

}  // namespace

int find_layer(std::string_view name) {
  const LayerTable& t = active_layers();
  for (std::size_t i = 0; i < t.size(); ++i)
    if (layer_record_name(t[i]) == name) return static_cast<int>(i);
  return -1;
}

LayerNameIndex::LayerNameIndex(const LayerTable& table) {
  first_.reserve(table.size());
  // emplace keeps the first index for a repeated name, matching find_layer. The keys point into
  // the table's records, so any change to the table leaves them dangling.
  for (std::size_t i = 0; i < table.size(); ++i) first_.emplace(layer_record_name(table[i]), static_cast<int>(i));
}

int LayerNameIndex::find(std::string_view name) const {
  const auto it = first_.find(name);
  return it == first_.end() ? -1 : it->second;
}

bool allocate_layer_table(std::size_t n) {
  LayerTable& t = active_layers();
  // The old storage is released before the new size is allocated, so the two tables are never held
  // together. resize value-initialises each record, which zero-fills it.
  t.clear();
  t.shrink_to_fit();
  try {
    t.resize(n);
  } catch (const std::bad_alloc&) {
    t.clear();
    return false;
  }
  return true;
}

int append_tool_entry(const ToolEntry& entry) {
  // Uses nothrow new, so an allocation failure returns 0 here rather than showing the
  // out-of-memory box.
  ToolEntry* node = new (std::nothrow) ToolEntry(entry);
  if (!node) return 0;
  core::link_at_tail(drawing_state().tools, node);
  return 1;
}

void free_tool_list() {
  delete_tools(drawing_state().tools);
}

plat::Color printer_color(plat::Color colour) {
  return core::printer_color(colour, false, drawing_state().background);
}

int show_out_of_memory() {
  return plat::message_box(sheet_text(kMsgOutOfMemory), sheet_text(kMsgErrorCaption),
                           plat::Buttons::Ok, plat::Icon::Error);
}

}  // namespace sheets
