// GRP drawings into the sheet program's drawing model, their extents and the loader.
#include "sheets/drawing/grp_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/geometry/colours.h"
#include "core/geometry/extents.h"
#include "core/geometry/line_types.h"
#include "core/geometry/text_entity.h"
#include "platform/files.h"
#include "platform/text_codec.h"
#include "sheets/drawing/dxf_import.h"

namespace sheets {
namespace {

constexpr std::uint8_t kGrpTagMaterial = 120;
constexpr std::uint8_t kGrpTagTools = 121;
constexpr std::uint8_t kTagKeptRecord72 = 72;
constexpr std::uint8_t kTagKeptRecord73 = 73;
constexpr std::size_t kHeaderFieldMax = 79;  // an 80-byte header field less its terminator
constexpr std::size_t kToolRecordSize = 58;

// The sheet's text record from the GRP record: the 56 layout bytes land at 8, the 80-byte text at
// 64, the first two of the four doubles on the text field's last 16 bytes and the other two on the
// measured size, the face at 176. Neither text is sure to end in the file, so both are ended here.
TextRecord text_record_of(const core::TextRecord& r) {
  TextRecord t;
  t.alignment = r.word0;
  t.kind = r.text_kind;
  const std::uint64_t x_bits = static_cast<std::uint32_t>(r.layout_i4) |
                               static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.layout_i8)) << 32;
  std::memcpy(&t.x, &x_bits, sizeof t.x);
  t.y = r.layout_d12;
  std::memcpy(t.carried.data(), r.layout_b20.data(), r.layout_b20.size());
  t.height = r.layout_d36;
  t.width = r.layout_d44;
  t.angle = r.layout_d52;
  std::memcpy(t.text.data(), r.text.data(), r.text.size());
  std::memcpy(t.text.data() + r.text.size(), r.tail_doubles.data(), 2 * sizeof(double));
  t.text.back() = '\0';
  t.measured_width = r.tail_doubles[2];
  t.measured_height = r.tail_doubles[3];
  std::memcpy(t.face.data(), r.tail_text.data(), r.tail_text.size());
  t.face.back() = '\0';
  return t;
}

bool add_stroke_items(PartDrawing& drawing, const std::vector<core::GrpStrokeItem>& items) {
  for (const core::GrpStrokeItem& item : items) {
    const auto& c = item.c;
    if (item.kind == '3') {
      if (!append_new_drawing_entity(drawing, kEntityLine, core::LineData{c[0], c[1], c[2], c[3]})) return false;
    } else if (item.kind == 'G') {
      core::BezierData b;
      b.p0 = {c[0], c[1]};
      b.p1 = {c[2], c[3]};
      b.p2 = {c[4], c[5]};
      b.p3 = {c[6], c[7]};
      if (!append_new_drawing_entity(drawing, kEntityBezier, b)) return false;
    }
  }
  return true;
}

// Record 40: the group's layer, colour and line type become the reader state.
void take_group(const core::GrpGroupBeginRecord& g) {
  DrawingState& s = drawing_state();
  if (!g.has_body) {
    s.current_layer = 0;
    s.current_colour = 0;
    s.current_line_type = 0;
    return;
  }
  const LayerTable& layers = active_layers();
  const std::size_t line_types = core::active_line_types(s.preview).size();
  const int layer = g.layer < layers.size() ? g.layer : 0;
  const int line_type = g.line_type < line_types ? g.line_type : 0;
  if (static_cast<std::uint16_t>(g.colour) == 0x8000)
    s.current_colour = layers.empty() ? 0 : layers[static_cast<std::size_t>(layer)].colour;
  else
    s.current_colour = core::color_index_to_rgb(g.colour);
  s.current_layer = layer;
  if ((g.kind & 0x04) || layers.empty())
    s.current_line_type = line_type;
  else
    s.current_line_type = layers[static_cast<std::size_t>(layer)].line_type;
}

// Records 72 and 73 into a kept block: kind, 56, 16 and 6 bytes at 0, 8, 64, 80; record 73 adds an
// int16 at 88, a second int16 not kept, and 40 bytes at 96; then the six doubles at 136.
bool read_kept_record(core::GrpCursor& in, std::uint8_t tag, GrpRecordBlock& block) {
  std::uint8_t* b = block.bytes.data();
  in.raw(b, 2);
  in.raw(b + 8, 56);
  in.raw(b + 64, 16);
  in.raw(b + 80, 6);
  if (tag == kTagKeptRecord73) {
    in.raw(b + 88, 2);
    in.skip(2);
    in.raw(b + 96, 40);
  }
  in.raw(b + 136, 48);
  return in.ok();
}

// The entity records the decoder of core knows: geometry becomes entities, the rest is passed.
// False when the pass must end.
bool take_entity(PartDrawing& drawing, const core::GrpEntity& record) {
  if (const auto* g = std::get_if<core::GrpGroupBeginRecord>(&record)) {
    take_group(*g);
  } else if (const auto* l = std::get_if<core::GrpLineRecord>(&record)) {
    if (!l->special) return append_new_drawing_entity(drawing, kEntityLine, l->line);
  } else if (const auto* a = std::get_if<core::GrpArcRecord>(&record)) {
    if (!a->special) return append_new_drawing_entity(drawing, a->type, a->arc);
  } else if (const auto* c = std::get_if<core::GrpCircleRecord>(&record)) {
    return append_new_drawing_entity(drawing, kEntityCircle, c->circle);
  } else if (const auto* p = std::get_if<core::GrpPointRecord>(&record)) {
    return append_new_drawing_entity(drawing, kEntityPoint, p->point);
  } else if (const auto* t = std::get_if<core::GrpTextRecord>(&record)) {
    // Record 57 gives only its strokes; record 70 its text too when it is of the drawn kind.
    if (t->tag == core::kGrpText && t->record.text_kind == kTextKindText &&
        !append_new_drawing_entity(drawing, kEntityText, text_record_of(t->record)))
      return false;
    return add_stroke_items(drawing, t->items);
  }
  return true;
}

// "%.0f"-style texts of doubles, cut to the header field.
std::string field_format(const char* format, double a, double b = 0) {
  char buffer[1024];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return std::string(buffer).substr(0, kHeaderFieldMax);
}

// Record 120 after its tag. The header fields change only when the whole block was read.
bool read_material_block(core::GrpCursor& in, const MaterialFields* target) {
  in.i32();  // the record length is not used
  const std::int32_t n = in.i32();
  if (!in.ok() || n < 0) return false;
  // One byte past the field tells whether its last byte begins a character cut in two.
  std::string name(std::min<std::size_t>(static_cast<std::size_t>(n), kHeaderFieldMax + 1), '\0');
  in.raw(name.data(), name.size());
  in.skip(static_cast<std::size_t>(n) - name.size());
  name.resize(strnlen(name.c_str(), name.size()));
  name = std::string(plat::cp950_cut(name, kHeaderFieldMax));
  const double a = in.f64(), b = in.f64();
  const double c = in.f64();
  const double d = in.f64(), e = in.f64();
  const std::int32_t m = in.i32();
  if (!in.ok() || m < 0) return false;
  std::string clamps;
  for (std::int32_t i = 0; i < m && i < 4; ++i) clamps += field_format(i == 0 ? "%.0f" : " %.0f", in.f64());
  if (m > 4) in.skip(8 * static_cast<std::size_t>(m - 4));
  if (!in.ok()) return false;
  if (target) {
    target->material = name;
    target->blank_size = field_format("%.0f'x%.0f'", b / kBlankSizeUnit, a / kBlankSizeUnit);
    target->thickness = field_format("%.1fmm", c);
    target->reference_offset = field_format("%.0f %.0f", d, e);
    target->clamp_position = clamps.substr(0, kHeaderFieldMax);
  }
  return true;
}

// A fixed text of the tool record: n bytes into a field of n + 1 or more, ended by a NUL.
template <std::size_t N>
void tool_text(core::GrpCursor& in, std::array<char, N>& field, std::size_t n) {
  in.raw(field.data(), n);
  field[n] = '\0';
}

// Record 121 after its tag: the tool list is replaced; the reading stops at the first record cut
// short, keeping the tools before it.
bool read_tool_block(core::GrpCursor& in) {
  in.i32();  // the record length is not used
  const auto count = static_cast<std::uint16_t>(in.i32() & 0xFFFF);
  if (!in.ok()) return false;
  free_tool_list();
  for (int i = 0; i < count; ++i) {
    if (in.left() < kToolRecordSize) return false;
    ToolEntry t;
    tool_text(in, t.ty, 1);
    tool_text(in, t.t_number, 3);
    tool_text(in, t.die_shape, 8);
    t.x_size = in.f64();
    t.y_size = in.f64();
    t.r_size = in.f64();
    t.mounting_angle = in.f64();
    t.die_clearance = in.f64();
    tool_text(in, t.air_blow, 1);
    tool_text(in, t.m_code, 5);
    append_tool_entry(t);
  }
  return true;
}

// Record 50 after its tag: the active layer table is replaced when the file has layers.
bool read_layers(core::GrpCursor& in, int version) {
  std::vector<core::GrpLayer> layers;
  if (!core::read_grp_layer_table(in, version, layers)) return false;
  if (layers.empty()) return true;
  if (!allocate_layer_table(layers.size())) return true;
  LayerTable& table = active_layers();
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const core::GrpLayer& l = layers[i];
    LayerRecord& r = table[i];
    r.flag = (l.flags & 0x40) ? 1 : 0;
    r.line_type = l.line_type;
    r.colour = printer_color(core::color_index_to_rgb(l.colour));
    std::memcpy(r.name.data(), l.name.data(), l.name.size());
  }
  return true;
}

void read_line_types(core::GrpCursor& in) {
  std::vector<core::GrpLineType> records;
  if (!core::read_grp_line_type_table(in, records)) return;
  core::replace_line_types(core::active_line_types(drawing_state().preview), records, core::ViewTransform{});
}

void widen(double x, double y, PartDrawing& d) {
  d.min_x = std::min(d.min_x, x);
  d.min_y = std::min(d.min_y, y);
  d.max_x = std::max(d.max_x, x);
  d.max_y = std::max(d.max_y, y);
}

void move_point(double& x, double& y, double dx, double dy) {
  x += dx;
  y += dy;
}

}  // namespace

int read_grp_drawing_entities(PartDrawing& drawing, int version, core::GrpCursor& in) {
  for (;;) {
    const std::uint8_t tag = in.u8();
    if (!in.ok() || tag == core::kGrpEnd) return 0;
    if (tag == core::kGrpSectionEnd || tag == core::kGrpSectionAbort) return 1;
    if (tag == kTagKeptRecord72 || tag == kTagKeptRecord73) {
      GrpRecordBlock block;
      if (!read_kept_record(in, tag, block) || !append_new_drawing_entity(drawing, kEntityGrpRecord, block)) return 0;
      continue;
    }
    // Dimensions are not drawn: their bodies are passed by their sizes, unread.
    if (tag == core::kGrpDimension) {
      if (!core::skip_grp_record_58(in, version)) return 0;
      continue;
    }
    core::GrpEntity record;
    switch (core::read_grp_entity(in, tag, version, record)) {
      case core::GrpEntityRead::decoded:
        if (!take_entity(drawing, record)) return 0;
        break;
      case core::GrpEntityRead::unknown_tag:
        in.skip_counted();
        if (!in.ok()) return 0;
        break;
      case core::GrpEntityRead::failed:
        return 0;
    }
  }
}

int read_grp_drawing_bytes(PartDrawing& drawing, std::string_view bytes, const MaterialFields* material) {
  core::GrpCursor in(bytes);
  int version = 0;
  if (!core::read_grp_file_header(in, version)) {
    // No first byte, or one that is not 0: no drawing. A file that ends after it is an empty one.
    return bytes.empty() || in.fault() == core::GrpFault::bad_format ? 0 : 1;
  }
  const bool preview = drawing_state().preview;
  for (;;) {
    const std::uint8_t tag = in.u8();
    if (!in.ok() || tag == core::kGrpEnd) return 1;
    switch (tag) {
      case core::kGrpGeometry:
        if (!core::read_grp_section_header(in, version)) return 1;
        read_grp_drawing_entities(drawing, version, in);
        break;
      case core::kGrpLayerTable:
        if (!read_layers(in, version)) return 1;
        break;
      case core::kGrpLineTypeTable:
        read_line_types(in);
        break;
      case kGrpTagMaterial:
        // A preview leaves the open sheet's header alone.
        if (preview)
          in.skip_counted();
        else if (!read_material_block(in, material))
          return 1;
        break;
      case kGrpTagTools:
        if (preview)
          in.skip_counted();
        else if (!read_tool_block(in))
          return 1;
        break;
      default:
        core::skip_grp_file_record(in, tag, version);
        break;
    }
    if (!in.ok()) return 1;
  }
}

int read_grp_drawing(PartDrawing& drawing, const std::string& host_path, const MaterialFields* material) {
  std::string bytes;
  if (!plat::read_file(host_path, bytes)) return 0;
  return read_grp_drawing_bytes(drawing, bytes, material);
}

void part_drawing_extents(PartDrawing& d) {
  d.min_x = d.min_y = 1e10;
  d.max_x = d.max_y = -1e10;
  bool any = false;
  for (const DrawingEntity* e = d.first; e; e = e->next) {
    if (const auto* l = e->as<core::LineData>()) {
      widen(l->x1, l->y1, d);
      widen(l->x2, l->y2, d);
    } else if (const auto* a = e->as<core::ArcData>()) {
      core::ExtentsBox box;
      core::widen_box_by_arc(e->type, a->sx, a->sy, a->ex, a->ey, a->cx, a->cy, core::kArcBoxRulesKloma, box);
      widen(box.xmin, box.ymin, d);
      widen(box.xmax, box.ymax, d);
    } else if (const auto* c = e->as<core::CircleData>()) {
      widen(c->cx - c->r, c->cy - c->r, d);
      widen(c->cx + c->r, c->cy + c->r, d);
    } else if (const auto* p = e->as<core::PointData>()) {
      widen(p->x, p->y, d);
    } else if (const auto* t = e->as<TextRecord>()) {
      core::Point2D p1, p2, p3, p4;
      core::text_entity_box(text_entity(*t), p1, p2, p3, p4);
      for (const core::Point2D& q : {p1, p2, p3, p4}) widen(q.x, q.y, d);
    } else if (const auto* k = e->as<GrpRecordBlock>()) {
      widen(k->box(0), k->box(1), d);
      widen(k->box(2), k->box(3), d);
    } else {
      continue;  // curves do not count
    }
    any = true;
  }
  // Nothing that has extents: a drawing of no size at the origin, not one of -2e10 after the move.
  if (!any) d.min_x = d.min_y = d.max_x = d.max_y = 0;
}

void move_drawing_to_origin(PartDrawing& d) {
  if (!(std::fabs(d.min_x) > kMoveThreshold || std::fabs(d.min_y) > kMoveThreshold)) return;
  const double dx = -d.min_x, dy = -d.min_y;
  for (DrawingEntity* e = d.first; e; e = e->next) {
    if (auto* l = e->as<core::LineData>()) {
      move_point(l->x1, l->y1, dx, dy);
      move_point(l->x2, l->y2, dx, dy);
    } else if (auto* a = e->as<core::ArcData>()) {
      move_point(a->sx, a->sy, dx, dy);
      move_point(a->ex, a->ey, dx, dy);
      move_point(a->cx, a->cy, dx, dy);
    } else if (auto* c = e->as<core::CircleData>()) {
      move_point(c->cx, c->cy, dx, dy);
    } else if (auto* p = e->as<core::PointData>()) {
      move_point(p->x, p->y, dx, dy);
    } else if (auto* b = e->as<core::BezierData>()) {
      for (auto* q : {&b->p0, &b->p1, &b->p2, &b->p3}) move_point((*q)[0], (*q)[1], dx, dy);
    } else if (auto* t = e->as<TextRecord>()) {
      move_point(t->x, t->y, dx, dy);
    }
  }
  d.max_x += dx;
  d.max_y += dy;
  d.min_x = d.min_y = 0;
}

int load_part_drawing(PartDrawing& drawing, const std::string& host_path, const MaterialFields* material,
                      const DxfHeldBeside& beside) {
  if (drawing.first) free_part_drawing(drawing);
  std::string ext;
  const std::size_t slash = host_path.rfind('/');
  const std::size_t dot = host_path.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ext = host_path.substr(dot);
  for (char& ch : ext)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  if (ext == ".grp" || ext == ".gpv") {
    read_grp_drawing(drawing, host_path, material);
    part_drawing_extents(drawing);
  } else if (ext == ".dxf") {
    import_dxf_file(drawing, host_path, beside);
  }
  move_drawing_to_origin(drawing);
  return 1;
}

}  // namespace sheets
