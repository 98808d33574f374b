// The DXF import.
#include "sheets/drawing/dxf_import.h"

#include <cstring>
#include <initializer_list>
#include <new>
#include <vector>

#include "core/geometry/colours.h"
#include "platform/text_codec.h"
#include "platform/ui.h"
#include "sheets/drawing/dxf_blocks.h"
#include "sheets/drawing/dxf_budget.h"
#include "sheets/drawing/dxf_guard.h"
#include "sheets/support/sheet_messages.h"

namespace sheets {
namespace {

constexpr std::size_t kLayerNameBytes = 9;
constexpr std::size_t kTextBytes = sizeof(TextRecord::text) - 1;
constexpr std::size_t kFaceBytes = sizeof(TextRecord::face) - 1;
static_assert(kDxfTextBytes == kTextBytes && kDxfFontBytes == kFaceBytes, "the reader keeps what the record holds");
// The reader weighs what the import makes of its records by these sizes.
static_assert(dxf_heap_bytes(sizeof(DrawingEntity)) <= kDxfDrawnEntityBytes &&
                  dxf_heap_bytes(sizeof(core::BezierData)) <= kDxfDrawnBezierBytes &&
                  dxf_heap_bytes(sizeof(TextRecord)) <= kDxfDrawnTextBytes,
              "the reader weighs the drawing's entities as the heap gives them");
constexpr std::size_t kMaxLayers = 32767;  // an entity's layer is a 16-bit index
static_assert(kDxfTextCad == kTextCad && kDxfTextBackward == kTextBackward && kDxfTextUpsideDown == kTextUpsideDown,
              "the reader's text bits are the record's");

// The texts of a refused drawing in the message table (texts/dxf.inc).
enum DxfMessage : int {
  kMsgDxfRefused = 32100,
  kMsgDxfTooLarge = 32101,
  kMsgDxfBinary = 32102,
  kMsgDxfNulByte = 32103,
  kMsgDxfLineTooLong = 32104,
  kMsgDxfCountBeyondValues = 32105,
  kMsgDxfBulgeBeforeVertex = 32106,
  kMsgDxfBlockInsertsItself = 32107,
  kMsgDxfBlockNestingTooDeep = 32108,
  kMsgDxfExpansionTooLarge = 32109,
  kMsgDxfNothingDrawable = 32110,
  kMsgDxfNothingDrawableKinds = 32111,
  kMsgDxfFileNotFound = 32112,
  kMsgDxfUnexpectedEnd = 32113,
  kMsgDxfEllipseRadius = 32114,
  kMsgDxfPolylineArcCentre = 32115,
  kMsgDxfUnknown = 32116,
  kMsgDxfAtLine = 32117,
  kMsgDxfBesideHeld = 32118,
  kMsgDxfBesideHeldUntold = 32120,
};

// The message's text with its %d and %s places filled in order; the values are put in as they are
// (a block's name may hold a '%').
std::string filled(int id, std::initializer_list<std::string> values) {
  // Fills each %d or %s place in turn and moves past the inserted value before the next search, so
  // a '%' inside a value is never filled. With the text "%d in %s" and the values {"7", "a%sb"},
  // the result is "7 in a%sb". A '%' followed by another character, or standing last, is skipped.
  // Values beyond the places are dropped, and places beyond the values stay as they are.
  std::string text = sheet_text(id);
  std::size_t at = 0;
  for (const std::string& value : values) {
    at = text.find('%', at);
    while (at != std::string::npos && (at + 1 >= text.size() || (text[at + 1] != 'd' && text[at + 1] != 's')))
      at = text.find('%', at + 1);
    if (at == std::string::npos) break;
    text.replace(at, 2, value);
    at += value.size();
  }
  return text;
}

TextRecord text_record(const DxfTextData& t) {
  TextRecord r;
  // Only the low 16 bits of the alignment are kept in the record.
  r.alignment = static_cast<std::int16_t>(t.alignment & 0xFFFF);
  r.kind = kTextKindText;
  r.cad = t.cad;
  r.height = t.height;
  // The record's width is the height times the width factor: a height of 2.5 with a factor of 0.8
  // gives 2.0.
  r.width = t.height * t.width_factor;
  r.angle = t.angle;
  // Alignments 1, 2 and 4 place the text at its alignment point; every other alignment places it
  // at the insertion point.
  const bool aligned = t.alignment == 1 || t.alignment == 2 || t.alignment == 4;
  r.x = aligned ? t.alignment_point[0] : t.insertion[0];
  r.y = aligned ? t.alignment_point[1] : t.insertion[1];
  std::string bytes;
  // A code above 255 is written as two bytes, the high byte first. The loop stops at the first
  // character that no longer fits whole, so a two-byte character is never split: with one byte
  // left, a two-byte code ends the text.
  for (std::uint16_t c : t.codes) {
    if (c > 255) {
      if (bytes.size() + 2 > kTextBytes) break;
      bytes.push_back(static_cast<char>(c >> 8));
      bytes.push_back(static_cast<char>(c & 0xFF));
    } else {
      if (bytes.size() + 1 > kTextBytes) break;
      bytes.push_back(static_cast<char>(c));
    }
  }
  // Only the collected bytes are copied, so at least the array's last byte is never written here.
  std::memcpy(r.text.data(), bytes.data(), bytes.size());
  // The font name is cut with the same CP950 rule, to kFaceBytes, so that at least the array's
  // last byte is never written either.
  const std::string_view face = plat::cp950_cut(t.font, kFaceBytes);
  std::memcpy(r.face.data(), face.data(), face.size());
  return r;
}

// One node by its kind; false when an entity could not be made and the conversion ends.
bool convert_node(PartDrawing& drawing, const DxfEntityNode& n) {
  // The values are read by kind: a line uses four, an arc six, a circle three and a point two.
  const auto& v = n.values;
  switch (n.kind) {
    case kDxfLine: return append_new_drawing_entity(drawing, kEntityLine, core::LineData{v[0], v[1], v[2], v[3]});
    case kDxfArcCw:
    case kDxfArcCcw:
      // Both arc directions pass the node's own kind as the entity kind.
      return append_new_drawing_entity(drawing, n.kind, core::ArcData{v[0], v[1], v[2], v[3], v[4], v[5]});
    case kDxfCircle: return append_new_drawing_entity(drawing, kEntityCircle, core::CircleData{v[0], v[1], v[2]});
    case kDxfPoint: return append_new_drawing_entity(drawing, kEntityPoint, core::PointData{v[0], v[1]});
    // A text node without text data adds nothing and counts as done.
    case kDxfText: return !n.text || append_new_drawing_entity(drawing, kEntityText, text_record(*n.text));
    case kDxfPolyline: {
      const DxfVertexNode* x = n.first_vertex;
      // Walks at most vertex_count vertices and stops early at a null next.
      for (std::int32_t i = 0; i < n.vertex_count && x; ++i, x = x->next) {
        bool ok = true;
        // A vertex of any other kind adds nothing. A Bezier takes start, centre, inner2 and end as
        // its four points.
        if (x->kind == kDxfVertexSegment)
          ok = append_new_drawing_entity(drawing, kEntityLine,
                                         core::LineData{x->start[0], x->start[1], x->end[0], x->end[1]});
        else if (x->kind == kDxfVertexArcCw || x->kind == kDxfVertexArcCcw)
          ok = append_new_drawing_entity(
              drawing, x->kind,
              core::ArcData{x->start[0], x->start[1], x->end[0], x->end[1], x->centre[0], x->centre[1]});
        else if (x->kind == kDxfVertexBezier)
          ok = append_new_drawing_entity(drawing, kEntityBezier,
                                         core::BezierData{x->start, x->centre, x->inner2, x->end});
        if (!ok) return false;
      }
      return true;
    }
    // Kinds not listed here add nothing, and conversion goes on.
    default: return true;
  }
}

// Merges the reader's layers into the active table; the map gives each reader layer's record
// (-1: none, the entity keeps the current layer).
void merge_layers(const DxfLayerTable& table, std::vector<int>& map) {
  LayerTable& active = active_layers();
  // New layers are numbered from the active table's size before the merge, in the order the reader
  // listed them.
  const std::size_t n = active.size();
  map.assign(table.entries.size(), -1);
  std::vector<std::size_t> added;
  const LayerNameIndex old_names(active);
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    const std::string_view name = plat::cp950_cut(table.entries[i].name, kLayerNameBytes);
    const int j = old_names.find(name);
    if (j >= 0) {
      map[i] = j;
    } else if (n + added.size() < kMaxLayers) {
      map[i] = static_cast<int>(n + added.size());
      added.push_back(i);
    }
  }
  if (added.empty()) return;
  // Out of memory here reaches the caller, which imports nothing: the map already names the new
  // layers, so the table must never stay without them.
  LayerTable grown(n + added.size());
  // The grown copy is filled completely before it is swapped in, so a failed allocation leaves the
  // active table as it was.
  std::copy(active.begin(), active.end(), grown.begin());
  for (std::size_t k = 0; k < added.size(); ++k) {
    const DxfLayerEntry& e = table.entries[added[k]];
    LayerRecord& r = grown[n + k];
    // A new layer's colour goes from its colour index to RGB to a printer colour, and its line
    // type is 0.
    r.colour = printer_color(core::color_index_to_rgb(e.colour));
    r.line_type = 0;
    const std::string_view name = plat::cp950_cut(e.name, kLayerNameBytes);
    std::memcpy(r.name.data(), name.data(), name.size());
    r.flag = e.flag;
  }
  active.swap(grown);
}

}  // namespace

// The result carries both a kind and a line number, taken apart by dxf_read_kind and
// dxf_read_line.
std::string dxf_read_message(long long result, const std::string& path_utf8, const std::string& detail) {
  if (result == 0) return {};
  const long long line_number = dxf_read_line(result);
  const std::string line = std::to_string(line_number);
  // A reason whose text does not name the line names it after it, when the reader knows it.
  const auto at_line = [&](const std::string& reason) {
    // The line suffix is added only when the line number is positive.
    return line_number > 0 ? reason + " " + filled(kMsgDxfAtLine, {line}) : reason;
  };
  switch (dxf_read_kind(result)) {
    case kDxfFileNotFound: return filled(kMsgDxfFileNotFound, {path_utf8});
    case kDxfUnexpectedEof: return at_line(sheet_text(kMsgDxfUnexpectedEnd));
    case kDxfEllipseRadius: return at_line(sheet_text(kMsgDxfEllipseRadius));
    case kDxfPolylineArcCentre: return at_line(sheet_text(kMsgDxfPolylineArcCentre));
    case kDxfOutOfMemory: return at_line(sheet_text(kMsgOutOfMemory));
    // The limit is shown in whole mebibytes, rounded down: a limit of 3·2^20+5 bytes shows as 3.
    case kDxfTooLarge: return filled(kMsgDxfTooLarge, {std::to_string(kDxfMaxFileBytes >> 20)});
    case kDxfBinary: return sheet_text(kMsgDxfBinary);
    // These messages name the line in their own text, so at_line is not applied.
    case kDxfNulByte: return filled(kMsgDxfNulByte, {line});
    case kDxfLineTooLong: return filled(kMsgDxfLineTooLong, {line, std::to_string(kDxfLongestLine)});
    case kDxfCountBeyondValues: return filled(kMsgDxfCountBeyondValues, {line});
    case kDxfBulgeBeforeVertex: return filled(kMsgDxfBulgeBeforeVertex, {line});
    case kDxfBlockInsertsItself: return at_line(filled(kMsgDxfBlockInsertsItself, {detail}));
    case kDxfBlockNestingTooDeep:
      return at_line(filled(kMsgDxfBlockNestingTooDeep, {detail, std::to_string(kDxfMostNestedInserts)}));
    case kDxfExpansionTooLarge: return at_line(filled(kMsgDxfExpansionTooLarge, {detail}));
    case kDxfBesideHeld: return filled(kMsgDxfBesideHeld, {detail});
    case kDxfBesideHeldUntold: return filled(kMsgDxfBesideHeldUntold, {detail});
    case kDxfNothingDrawable:
      // With no detail the generic text is shown. Otherwise the detail fills the variant's place.
      return detail.empty() ? sheet_text(kMsgDxfNothingDrawable) : filled(kMsgDxfNothingDrawableKinds, {detail});
    default: return at_line(sheet_text(kMsgDxfUnknown));
  }
}

std::string dxf_refused_message(long long result, const std::string& path_utf8, const std::string& detail) {
  // The heading, the path and the reason each stand on a line of their own.
  return sheet_text(kMsgDxfRefused) + "\n" + path_utf8 + "\n" + dxf_read_message(result, path_utf8, detail);
}

int import_dxf_file(PartDrawing& drawing, const std::string& path, const DxfHeldBeside& beside) {
  // The reader is made with the budget's memory and the beside data, and it is released when this
  // call returns.
  const std::unique_ptr<DxfReader> reader = make_dxflib_reader(dxf_budget_memory(), beside);
  return import_dxf_file(drawing, path, *reader, beside.not_beside, beside.opens_alone);
}

int import_dxf_file(PartDrawing& drawing, const std::string& path, DxfReader& reader, bool* not_beside,
                    bool* opens_alone) {
  // The guard frees the reader's data on every return path, and also during unwinding.
  struct FreeAtEnd {
    DxfReader& r;
    ~FreeAtEnd() { r.free(); }
  };
  FreeAtEnd free_at_end{reader};
  // The extents start at zero and are copied into the drawing only after a successful read.
  double ext[4] = {0, 0, 0, 0};
  const long long r = reader.read(path, ext);
  // A refusal beside the held drawings is silent only when the caller passed not_beside; otherwise
  // it falls through to the error box.
  if (not_beside && (dxf_read_kind(r) == kDxfBesideHeld || dxf_read_kind(r) == kDxfBesideHeldUntold)) {
    *not_beside = true;
    // opens_alone is true only for kDxfBesideHeld.
    if (opens_alone) *opens_alone = dxf_read_kind(r) == kDxfBesideHeld;
    return 0;
  }
  if (r != 0) {
    // A path that is not valid UTF-8 is taken as CP950 bytes and converted for display.
    const std::string shown = plat::is_valid_utf8(path) ? path : plat::cp950_to_utf8(path);
    plat::message_box(dxf_refused_message(r, shown, reader.refusal_detail()), sheet_text(kMsgErrorCaption),
                      plat::Buttons::Ok, plat::Icon::Error);
    return 0;
  }
  drawing.min_x = ext[0];
  drawing.min_y = ext[1];
  drawing.max_x = ext[2];
  drawing.max_y = ext[3];
  // The part size is the width and height of the part extents, each taken as maximum minus
  // minimum.
  if (double part[4]; reader.part_extents(part)) {
    drawing.has_part_size = true;
    drawing.part_width = part[2] - part[0];
    drawing.part_height = part[3] - part[1];
  }
  const DxfEntityList* head = reader.entities();
  // Without an entity list the call returns 0 and shows no box, even though the extents are
  // already set.
  if (!head) return 0;

  std::vector<int> map;
  // With no layer table the map stays empty, so every entity keeps the current layer.
  if (const DxfLayerTable* table = reader.layers()) {
    try {
      merge_layers(*table, map);
    } catch (const std::bad_alloc&) {
      show_out_of_memory();
      return 0;
    }
  }

  DrawingState& s = drawing_state();
  // The current layer, colour and line type are saved here and restored after each node. One
  // entity's settings therefore never reach the next entity, nor outlast the import.
  const int layer_before = s.current_layer;
  const plat::Color colour_before = s.current_colour;
  const int line_type_before = s.current_line_type;
  const DxfEntityNode* node = head->first;
  for (std::int32_t i = 0; i < head->count && node; ++i, node = node->next) {
    // A negative index, one past the map, or one mapped to -1 keeps the current layer.
    if (node->layer >= 0 && static_cast<std::size_t>(node->layer) < map.size() && map[static_cast<std::size_t>(node->layer)] >= 0)
      s.current_layer = map[static_cast<std::size_t>(node->layer)];
    s.current_colour = printer_color(core::color_index_to_rgb(node->colour));
    s.current_line_type = 0;  // DXF entities are drawn solid, whichever table is active
    const bool ok = convert_node(drawing, *node);
    s.current_layer = layer_before;
    s.current_colour = colour_before;
    s.current_line_type = line_type_before;
    // A failed entity stops the conversion. Entities already added stay in the drawing, and the
    // call still returns 1.
    if (!ok) break;
  }
  return 1;
}

}  // namespace sheets
