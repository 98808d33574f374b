// The nesting program's GRP part reader: file-level rules of the one-part and all-parts reads, the
// turning of decoded entity records into contours, and the finishing of a part.
#include "nesting/engine/parts/grp_part_reader.h"

#include <cstring>
#include <filesystem>

#include "core/geometry/colours.h"
#include "core/support/linked_list.h"
#include "core/geometry/line_types.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/parts/contour_analysis.h"
#include "nesting/engine/parts/drawing_report.h"
#include "nesting/engine/parts/part_envelope.h"
#include "nesting/engine/support/nest_messages.h"
#include "platform/files.h"
#include "platform/global_state.h"

namespace nest {
namespace {

// The part-record header: 34 bytes counting its leading length, then 16 more from version 161 to
// 199 and 41 from 200.
constexpr std::size_t part_record_header(int v) { return 34 + (v >= 200 ? 41 : v > 160 ? 16 : 0); }

bool start_part_record(core::GrpCursor& in, int version) {
  const std::int32_t rest = in.i32();
  if (!in.ok()) return false;
  if (rest < 0 || static_cast<std::size_t>(rest) > in.left()) {
    in.fail(core::GrpFault::bad_format);
    return false;
  }
  in.skip(part_record_header(version) - 4);
  return in.ok();
}

std::string layer_name(const std::array<char, 10>& name) {
  return std::string(name.data(), strnlen(name.data(), name.size()));
}

// A drawing's layers are its own: the table of the drawing read before must not colour the next
// one, or a part drew in other colours depending on which drawing had been read last.
void forget_layers() { active_part_tables().layers.clear(); }

// A group record opens a contour with its layer, colour and line type.
ContourNode* open_contour(PartRecord& part, const core::GrpGroupBeginRecord& g) {
  ContourNode* c = new_contour();
  if (!c) return nullptr;
  if (!g.has_body) {
    c->colour = settings().colours[kColourFigure];
  } else {
    const auto& layers = active_part_tables().layers;
    c->layer = g.layer;
    if (g.layer < layers.size()) {
      const PartLayer& layer = layers[g.layer];
      c->colour = static_cast<std::uint16_t>(g.colour) == 0x8000 ? layer.colour : core::color_index_to_rgb(g.colour);
      c->line_type = (g.kind & 4) ? g.line_type : layer.line_type;
    } else if (layers.empty()) {
      // "By layer" in a drawing without layers: the figure colour, as a group without a body has.
      c->colour = static_cast<std::uint16_t>(g.colour) == 0x8000 ? settings().colours[kColourFigure]
                                                                  : core::color_index_to_rgb(g.colour);
      c->line_type = g.line_type;
    } else {
      // A layer the table does not hold: the palette colour of its index, solid line.
      c->colour = core::color_index_to_rgb(g.layer);
      c->line_type = 0;
    }
  }
  append_contour(part, c);
  return c;
}

bool add_line(ContourNode& c, const double* p) {
  EntityNode* e = new_entity(kEntityLine);
  if (!e) return false;
  *e->as<core::LineData>() = {p[0], p[1], p[2], p[3]};
  append_entity(c, e);
  return true;
}

// Stroke items: '3' a line, 'G' a cubic Bezier (only where Beziers are kept).
bool add_items(ContourNode& c, const std::vector<core::GrpStrokeItem>& items, bool beziers) {
  for (const core::GrpStrokeItem& item : items) {
    if (item.kind == '3') {
      if (!add_line(c, item.c.data())) return false;
    } else if (item.kind == 'G' && beziers) {
      EntityNode* e = new_entity(kEntityBezier);
      if (!e) return false;
      auto& b = *e->as<core::BezierData>();
      b.p0 = {item.c[0], item.c[1]};
      b.p1 = {item.c[2], item.c[3]};
      b.p2 = {item.c[4], item.c[5]};
      b.p3 = {item.c[6], item.c[7]};
      append_entity(c, e);
    }
  }
  return true;
}

// Turns one decoded record into entities of the current contour; false without memory.
bool add_record(ContourNode& c, const core::GrpEntity& rec) {
  if (const auto* l = std::get_if<core::GrpLineRecord>(&rec)) {
    if (l->special) return true;
    const double p[4] = {l->line.x1, l->line.y1, l->line.x2, l->line.y2};
    return add_line(c, p);
  }
  if (const auto* a = std::get_if<core::GrpArcRecord>(&rec)) {
    if (a->special) return true;
    if (core::vector_length_sq(a->arc.sx - a->arc.ex, a->arc.sy - a->arc.ey) < 1e-10) return true;
    EntityNode* e = new_entity(a->type == core::kElemArcCw ? kEntityArcCw : kEntityArcCcw);
    if (!e) return false;
    *e->as<core::ArcData>() = a->arc;
    append_entity(c, e);
    return true;
  }
  if (const auto* ci = std::get_if<core::GrpCircleRecord>(&rec)) {
    EntityNode* e = new_entity(kEntityCircle);
    if (!e) return false;
    *e->as<core::CircleData>() = ci->circle;
    append_entity(c, e);
    c.flags |= kContourCircle;
    return true;
  }
  if (const auto* p = std::get_if<core::GrpPointRecord>(&rec)) {
    EntityNode* e = new_entity(kEntityPoint);
    if (!e) return false;
    *e->as<core::PointData>() = p->point;
    append_entity(c, e);
    c.flags = with_field_10_12(c.flags, kContourPoint);
    return true;
  }
  if (const auto* t = std::get_if<core::GrpTextRecord>(&rec)) {
    c.flags = with_field_10_12(c.flags, kContourOpen);
    if (t->tag == core::kGrpText && t->record.text_kind == 2) {
      EntityNode* e = new_entity(kEntityText);
      if (!e) return false;
      *e->as<core::TextRecord>() = t->record;
      append_entity(c, e);
    }
    return add_items(c, t->items, t->tag == core::kGrpText);
  }
  return true;  // dimensions, triangles, tool hits, patterns and the other skipped records
}

// Frees what a failed read left, so that nothing takes the part for a loaded one.
void drop_partial_geometry(PartRecord& part) {
  free_part_contours(part);
  part.flags &= ~(kPartGeometryLoaded | kPartEnvelopeBuilt | kPartSeveralOuters);
}

// Reads the file into memory, a relative path taken from the folder (the current one when empty);
// 0 after the cannot-open message, or the size message for a file larger than any drawing (it is
// not read at all).
int load_drawing(std::string_view path, std::string& bytes, std::string_view folder = {}) {
  const std::string host = plat::map_path(path, folder, drawing_folders());
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(host, ec);
  if (!ec && size > kMaxDrawingBytes) {
    report_drawing_too_large(path);
    return 0;
  }
  if (!plat::read_file(host, bytes) || bytes.size() > kMaxDrawingBytes) {
    bytes.clear();
    report_drawing_problem(kMsgCannotOpen, path);
    return 0;
  }
  return 1;
}

// Handles a file-level record both reads treat alike; false for the other tags.
bool common_file_record(core::GrpCursor& in, std::uint8_t tag, int version) {
  switch (tag) {
    case 11:
    case 12:
    case 13: core::skip_grp_file_record(in, tag, version); return true;
    case 33: return true;
    case core::kGrpLayerTable: read_grp_layers(in, version); return true;
    case core::kGrpLineTypeTable: read_grp_linetypes(in); return true;
    default: return false;
  }
}

// The entity records of one part; end_tag tells that the drawing's end tag ended them.
int read_part_entities(PartRecord& part, core::GrpCursor& in, int version, bool& end_tag) {
  ContourNode* current = nullptr;
  for (;;) {
    const std::uint8_t tag = in.u8();
    if (!in.ok()) return 0;  // the file ends inside the part
    if (tag == core::kGrpEnd) {
      end_tag = true;
      return finish_part(part);
    }
    if (core::skip_grp_fixed_entity(in, tag)) continue;
    if (!in.ok()) return 0;
    core::GrpEntity rec;
    const core::GrpEntityRead r = core::read_grp_entity(in, tag, version, rec);
    if (r == core::GrpEntityRead::failed) return 0;
    if (r == core::GrpEntityRead::unknown_tag) {
      in.skip_counted();
      if (!in.ok()) return 0;
      continue;
    }
    if (std::holds_alternative<core::GrpSectionEndRecord>(rec) || std::holds_alternative<core::GrpSectionAbortRecord>(rec))
      return finish_part(part);
    if (const auto* g = std::get_if<core::GrpGroupBeginRecord>(&rec)) {
      current = open_contour(part, *g);
      if (!current) return 0;
      continue;
    }
    // Records before the first group belong to no contour: passed over.
    if (current && !add_record(*current, rec)) return 0;
  }
}

}  // namespace

void read_grp_layers(core::GrpCursor& in, int version) {
  std::vector<core::GrpLayer> layers;
  if (!core::read_grp_layer_table(in, version, layers) || layers.empty()) return;
  auto& table = active_part_tables().layers;
  table.clear();
  for (const core::GrpLayer& l : layers)
    table.push_back({true, l.line_type, core::color_index_to_rgb(l.colour), layer_name(l.name)});
}

void read_grp_linetypes(core::GrpCursor& in) {
  PartLineTypes& table = active_part_tables().line_types;
  core::GrpCursor peek = in;
  peek.i32();
  const std::int16_t n = peek.i16();
  if (!peek.ok()) {
    in = peek;
    return;
  }
  if (n >= 0 && static_cast<std::size_t>(n) < table.held) {
    in.skip_counted();
    return;
  }
  std::vector<core::GrpLineType> records;
  if (!core::read_grp_line_type_table(in, records)) return;
  table.records = std::move(records);
  table.held = table.records.size();
  // The drawing's indexes name entries of the drawing tables too, so its dashes draw as defined;
  // the pixel lengths are converted again whenever a view draws.
  core::replace_line_types(core::active_line_types(part_reader_state().preview_mode), table.records, core::ViewTransform{});
}


PartReaderState& part_reader_state() { return plat::state<PartReaderState>(); }

PartDrawingTables& active_part_tables() {
  PartReaderState& s = part_reader_state();
  return s.preview_mode ? s.preview : s.main;
}

int finish_part(PartRecord& part) {
  drop_empty_contours(part);
  if (mark_open_contours(part) == 0) return 0;
  double x0, y0, x1, y1;
  part_extents(part, x0, y0, x1, y1);
  part.min_x = x0, part.min_y = y0, part.width = x1 - x0, part.height = y1 - y0;
  if (part_reader_state().preview_mode) return 1;
  for (ContourNode* c = part.contour_head; c; c = c->next)
    if (field_10_12(c->flags) == kContourClosed && contour_direction(*c) == kDirectionCounterClockwise)
      reverse_contour(*c);
  classify_contours(part);
  double area = 0;
  if (scanline_area(kAreaOfContours, part, area)) part.area = area;
  principal_axis(part);
  double cx = 0, cy = 0;
  if (scanline_centroid(part, cx, cy)) part.centroid_x = cx, part.centroid_y = cy;
  build_part_envelope(part);
  return 1;
}

int read_grp_part_entities(PartRecord& part, core::GrpCursor& in, int version) {
  bool end_tag = false;
  return read_part_entities(part, in, version, end_tag);
}

int read_grp_part(PartRecord& part, std::string_view name) {
  std::string bytes;
  if (!load_drawing(name, bytes, part_folder(part))) return 0;
  return read_grp_part_bytes(part, bytes, name);
}

int read_grp_part_bytes(PartRecord& part, std::string_view bytes, std::string_view path) {
  core::GrpCursor in(bytes);
  int version = 0;
  if (!core::read_grp_file_header(in, version)) {
    report_drawing_problem(kMsgWrongFile, path);
    return 0;
  }
  forget_layers();
  part.flags |= kPartGeometryLoaded;
  const bool multi = part_kind(part) == kPartOfMultiPartFile;
  int counter = 0;
  int result = -1;  // still reading
  while (result < 0) {
    const std::uint8_t tag = in.u8();
    if (!in.ok()) break;
    if (common_file_record(in, tag, version)) {
      // handled
    } else if (tag == core::kGrpEnd || tag == 10 || tag == 20 || tag == 22 || tag == 32 || (tag >= 80 && tag <= 83) ||
               tag == 90) {
      result = 0;
    } else if (tag == core::kGrpPartRecord && multi && ++counter == part.part_number) {
      result = start_part_record(in, version) ? read_grp_part_entities(part, in, version) : 0;
    } else if (tag == core::kGrpGeometry && !multi) {
      result = core::read_grp_section_header(in, version) ? read_grp_part_entities(part, in, version) : 0;
    } else {
      in.skip_counted();
    }
    if (!in.ok()) break;
  }
  if (!in.ok()) {
    report_drawing_problem(kMsgWrongFile, path);
  } else if (result != 1) {
    // It reads cleanly but holds nothing to nest: the part is not there, or has no usable contour.
    report_drawing_problem(kMsgEmptyPartFile, path);
  }
  if (result != 1 || !in.ok()) {
    drop_partial_geometry(part);
    return 0;
  }
  return 1;
}

int read_grp_all_parts(PartList& list, std::string_view path, int file_index) {
  std::string bytes;
  if (!load_drawing(path, bytes)) return 0;
  return read_grp_all_parts_bytes(list, bytes, path, file_index);
}

int read_grp_all_parts_bytes(PartList& list, std::string_view bytes, std::string_view path, int file_index) {
  core::GrpCursor in(bytes);
  int version = 0;
  if (!core::read_grp_file_header(in, version)) {
    report_drawing_problem(kMsgWrongFile, path);
    return 0;
  }
  forget_layers();
  int counter = 0;
  for (;;) {
    const std::uint8_t tag = in.u8();
    if (!in.ok()) break;
    if (common_file_record(in, tag, version)) {
      // handled
    } else if (tag == core::kGrpEnd || tag == 10 || tag == 20 || tag == 22 || (tag >= 80 && tag <= 83) || tag == 90) {
      return 1;
    } else if (tag == 32) {
      report_drawing_problem(kMsgEmptyPartFile, path);
      return 0;
    } else if (tag == core::kGrpPartRecord) {
      auto* part = new (std::nothrow) PartRecord;
      if (!part) {
        show_out_of_memory();
        return 0;
      }
      part->flags = with_field_10_12(kPartGeometryLoaded, kPartOfMultiPartFile);
      part->file_index = static_cast<std::uint16_t>(file_index);
      part->part_number = static_cast<std::uint16_t>(++counter);
      set_part_name(*part, path);
      core::link_at_tail(list, part);
      bool end_tag = false;
      if (!start_part_record(in, version) || !read_part_entities(*part, in, version, end_tag)) {
        // An unfinished part is no part: only the finished ones stay in the list.
        core::unlink_from(list, part);
        delete part;
        if (!in.ok()) break;
        report_drawing_problem(kMsgEmptyPartFile, path);
        return 0;
      }
      if (end_tag) return 1;  // the drawing's end tag closed its last part
    } else {
      in.skip_counted();
    }
    if (!in.ok()) break;
  }
  report_drawing_problem(kMsgWrongFile, path);
  return 0;
}

int read_grp_drawing_parts(PartList& list, std::string_view path, int file_index) {
  std::string bytes;
  if (!load_drawing(path, bytes)) return 0;
  PartList parts;
  if (read_grp_all_parts_bytes(parts, bytes, path, file_index) != 1) return 0;
  if (parts.count == 0) {
    // A drawing of one part: its geometry section, read whole.
    auto* part = new (std::nothrow) PartRecord;
    if (!part) {
      show_out_of_memory();
      return 0;
    }
    set_part_name(*part, path);
    core::link_at_tail(parts, part);
    if (read_grp_part_bytes(*part, bytes, path) != 1) return 0;
  }
  while (PartRecord* p = parts.head) {
    core::unlink_from(parts, p);
    core::link_at_tail(list, p);
  }
  return 1;
}

int read_grp_drawing_preview(PartRecord& part, std::string_view path) {
  PartList parts;
  if (read_grp_drawing_parts(parts, path, 1) != 1) return 0;
  free_part_contours(part);
  for (PartRecord* p = parts.head; p; p = p->next) {
    for (ContourNode* c = p->contour_head; c;) {
      ContourNode* next = c->next;
      c->prev = c->next = nullptr;
      append_contour(part, c);
      c = next;
    }
    p->contour_head = p->contour_tail = nullptr;
    p->contour_count = 0;
  }
  part.flags |= kPartGeometryLoaded;
  double x0, y0, x1, y1;
  part_extents(part, x0, y0, x1, y1);
  part.min_x = x0, part.min_y = y0, part.width = x1 - x0, part.height = y1 - y0;
  return 1;
}

int GrpPartSource::read_geometry(PartRecord& part, std::string_view name) { return read_grp_part(part, name); }

int GrpPartSource::read_drawing_parts(PartList& list, std::string_view path, int file_index) {
  return read_grp_drawing_parts(list, path, file_index);
}

int GrpPartSource::read_part_file(PartList& list, std::string_view path, int file_index) {
  return read_grp_all_parts(list, path, file_index);
}

bool GrpPartSource::drawing_missing(const PartRecord& part) {
  plat::FolderCache* folders = drawing_folders();
  const std::string host = plat::map_path(part.name, part_folder(part), folders);
  return !(folders ? folders->file_exists(host) : plat::file_exists(host));
}

PartSource* install_grp_part_source() {
  static GrpPartSource source;
  return set_part_source(&source);
}

}  // namespace nest
