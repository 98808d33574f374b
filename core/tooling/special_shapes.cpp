// Special punch shapes: "special.shp" reading and writing, the shape record, look-ups and the
// collection of the shapes the turret names.
#include "core/tooling/special_shapes.h"

#include <cstring>
#include <limits>

#include "core/geometry/colours.h"
#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/support/linked_list.h"
#include "core/tooling/tool_data.h"
#include "platform/files.h"
#include "platform/global_state.h"

namespace core {

namespace {

// Caps every shape list at 32767 entries. Both reading and merging refuse to grow a list past it.
constexpr int kMaxShapes = std::numeric_limits<std::int16_t>::max();  // the list count is 16-bit

// Moves every shape of from to the end of into, in order.
void append_all_shapes(ShapeList& into, ShapeList& from) {
  // Detaches the head of `from` and fixes its links and count before handing it over, so
  // `append_shape_head` never sees a node still linked into the other list.
  while (from.first) {
    ShapeHead* s = from.first;
    from.first = s->next;
    if (from.first) from.first->prev = nullptr; else from.last = nullptr;
    --from.count;
    append_shape_head(into, std::unique_ptr<ShapeHead>(s));
  }
  // Leaves `from` empty even if its count disagreed with its links.
  from.count = 0;
}

// Unlinks a shape without freeing it.
std::unique_ptr<ShapeHead> unlink_shape(ShapeList& list, ShapeHead* s) {
  // Ownership goes back to the caller, who frees the shape or relinks it.
  unlink_from(list, s);
  return std::unique_ptr<ShapeHead>(s);
}

// The names gathered by `collect_used_special_shapes` live in platform state, so collecting,
// testing, writing and freeing all work on the same vector.
struct CollectedShapeNames {
  std::vector<std::string> names;
};
CollectedShapeNames& collected() { return plat::state<CollectedShapeNames>(); }

// Element records of one shape; the state of the group being read.
struct ShapeGroupState {
  // Only the low two bits of the group's kind byte are kept. Kinds 2 and 3 also carry a bounding
  // box in the file.
  int kind = 0;  // 0/1 plain, 2 open contour, 3 closed contour
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  // Created only when the first non-zero-length segment of a contour group arrives, so a contour
  // group with no real segments adds no element.
  ElementNode* contour = nullptr;  // the group's contour once its first member was read
  plat::Color colour = 0;
  bool is_contour() const { return kind == 2 || kind == 3; }
};

void give_colour(ElementNode* node, const ShapeGroupState& g) {
  // Keep the palette colour also on by-layer elements so a save writes the same colour word.
  if (node) node->colour = g.colour;
}

// The box comes from the group begin record. It is set when the contour is created and again at
// the group's end.
void set_contour_box(ElementNode* contour, const ShapeGroupState& g) {
  ContourData* d = contour ? contour->as<ContourData>() : nullptr;
  if (!d) return;
  d->xmin = g.xmin;
  d->xmax = g.xmax;
  d->ymin = g.ymin;
  d->ymax = g.ymax;
}

// One line (type 1) or arc (type 2/3) record of a shape.
void add_shape_segment(ShapeHead& shape, ShapeGroupState& g, int type, double sx, double sy,
                       double ex, double ey, double cx, double cy) {
  // Exact equality only: a segment whose ends differ by any amount is kept.
  if (sx == ex && sy == ey) return;  // zero length: dropped
  if (g.is_contour()) {
    if (!g.contour) {
      // The first segment's start becomes the contour's start; every member after that is stored
      // by its end point alone. Kind 3 is passed as closed.
      g.contour = add_contour_element(shape.outline, sx, sy, g.kind == 3 ? 1 : 0);
      give_colour(g.contour, g);
      set_contour_box(g.contour, g);
      if (!g.contour) return;
    }
    ContourData* d = g.contour->as<ContourData>();
    if (!d) return;
    ElementNode* m = type == kElemLine ? add_contour_line(d->members, ex, ey)
                                       : add_contour_arc(d->members, ex, ey, cx, cy, type);
    give_colour(m, g);
    return;
  }
  ElementNode* n = type == kElemLine ? add_line_element(shape.outline, sx, sy, ex, ey)
                                     : add_arc_element(shape.outline, sx, sy, ex, ey, cx, cy, type);
  give_colour(n, g);
}

// Reads the element records of a shape up to record 31: 1 normal end, -1 unknown tag, 0 cut short.
int read_shape_elements(ShapeByteReader& in, ShapeHead& shape, bool& any_record) {
  ShapeGroupState g;
  // Records before any group begin take the current attribute colour.
  g.colour = element_attributes().colour;
  for (;;) {
    std::uint8_t tag = 0;
    if (!in.read_u8(tag)) return 0;
    if (tag == kShpTagShapeEnd) return 1;
    any_record = true;
    switch (tag) {
      case kShpTagGroupBegin: {
        std::uint8_t kind = 0, layer = 0, pen = 0;
        std::int16_t colour_word = 0;
        if (!in.read_u8(kind) || !in.read_u8(layer) || !in.read_i16(colour_word) || !in.read_u8(pen))
          return 0;
        // A new group discards any contour still open from the previous group without finishing
        // it.
        g = ShapeGroupState{};
        g.kind = kind & 3;
        const auto word = static_cast<std::uint16_t>(colour_word);
        // Bit 15 of the colour word marks by-layer colour and the low 15 bits are the palette
        // index. For example, 0x8005 gives palette index 5, drawn by layer.
        g.colour = color_index_to_rgb(static_cast<std::int16_t>(word & 0x7FFF));
        ElementAttributes& a = element_attributes();
        a.layer = 0;
        a.colour = g.colour;
        a.colour_by_layer = (word & 0x8000) ? 1 : 0;
        // Kinds 2 and 3 have bit 1 set, so only contour groups carry the four box doubles, in the
        // order xmin, xmax, ymin, ymax.
        if (kind & 2) {
          if (!in.read_f64(g.xmin) || !in.read_f64(g.xmax) || !in.read_f64(g.ymin) ||
              !in.read_f64(g.ymax))
            return 0;
        }
        break;
      }
      // Closes or opens the contour by the group's kind. This runs even if the flag was set
      // differently when the contour was built.
      case kShpTagGroupEnd:
        if (g.is_contour() && g.contour) {
          set_contour_box(g.contour, g);
          if (g.kind == 3)
            g.contour->flags |= kElemFlagClosed;
          else
            g.contour->flags &= ~kElemFlagClosed;
        }
        // The group is finished: what follows before the next group is plain.
        g.kind = 0;
        g.contour = nullptr;
        break;
      case kShpTagLine: {
        double x1, y1, x2, y2;
        if (!in.read_f64(x1) || !in.read_f64(y1) || !in.read_f64(x2) || !in.read_f64(y2)) return 0;
        add_shape_segment(shape, g, kElemLine, x1, y1, x2, y2, 0, 0);
        break;
      }
      case kShpTagArcCw:
      case kShpTagArcCcw: {
        double sx, sy, ex, ey, cx, cy;
        if (!in.read_f64(sx) || !in.read_f64(sy) || !in.read_f64(ex) || !in.read_f64(ey) ||
            !in.read_f64(cx) || !in.read_f64(cy))
          return 0;
        add_shape_segment(shape, g, tag == kShpTagArcCw ? kElemArcCw : kElemArcCcw, sx, sy, ex, ey,
                          cx, cy);
        break;
      }
      // Circles are never contour members; they are always added as plain elements, whatever the
      // group's kind.
      case kShpTagCircle: {
        double cx, cy, r;
        if (!in.read_f64(cx) || !in.read_f64(cy) || !in.read_f64(r)) return 0;
        give_colour(add_circle_element(shape.outline, cx, cy, r), g);
        break;
      }
      case kShpTagIgnored57:
        break;
      case kShpTagSkip67:
        // A fixed 29-byte body is skipped unread; running out of bytes counts as cut short.
        if (!in.skip(29)) return 0;
        break;
      default:
        // An unknown tag ends the shape with -1. The caller still keeps this shape with the
        // elements read so far.
        show_error("Special group " + std::string(special_shape_name(shape)));
        return -1;
    }
  }
}

// Writes the colour word of an element: palette index, bit 15 for the layer's colour.
std::int16_t colour_word_of(const ElementNode& node) {
  // The by-layer bit is taken from the element's flags, not from a separate field, so it mirrors
  // the read side's bit 15.
  int word = rgb_to_color_index(node.colour) & 0x7FFF;
  if (node.flags & kElemFlagByLayer) word |= 0x8000;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(word));
}

// Mirrors the group begin record read by `read_shape_elements`: kind, layer, colour word, then the
// spare byte in the pen slot.
void put_group_begin(ByteWriter& out, const ElementNode& node, std::uint8_t kind) {
  out.u8(kShpTagGroupBegin);
  out.u8(kind);
  out.u8(node.layer);
  out.i16(colour_word_of(node));
  out.u8(node.spare);
}

void put_points(ByteWriter& out, std::initializer_list<double> values) {
  for (double v : values) out.f64(v);
}

}  // namespace

// ---- Look-ups ----

ShapeHead* special_shape_at(const ShapeList& list, int n) {
  // Positions are 1-based: 1 is the first shape, and 0 or past the count gives null.
  if (n < 1 || n > list.count) return nullptr;
  ShapeHead* s = list.first;
  for (int i = 1; i < n && s; ++i) s = s->next;
  return s;
}

ShapeHead* special_shape_at(int n) { return special_shape_at(special_shapes(), n); }

std::string_view special_shape_name(const ShapeHead& shape) { return name_field_text(shape.name); }

void set_special_shape_name(ShapeHead& shape, std::string_view name) {
  copy_name_field(shape.name, name);
}

// Exact comparison with the name field's text; the first match wins.
ShapeHead* find_special_shape(const ShapeList& list, std::string_view name) {
  ShapeHead* s = list.first;
  for (int i = 0; i < list.count && s; ++i, s = s->next)
    if (special_shape_name(*s) == name) return s;
  return nullptr;
}

ShapeHead* find_special_shape(std::string_view name) {
  return find_special_shape(special_shapes(), name);
}

// Returns 1 when any turret tool of shape code SP names this shape in its type text. With no
// turret, no shape is in use.
int special_shape_in_use(std::string_view name) {
  const ToolList* turret = turret_list();
  if (!turret) return 0;
  const ToolRecord* t = turret->first;
  for (int i = 0; i < turret->count && t; ++i, t = t->next)
    if (t->shape_code == kShapeSP && t->type_text == name) return 1;
  return 0;
}

int check_special_shape_name(std::string_view name) {
  // The message speaks of 15 characters; the test itself is against `kShapeNameUsableMax`.
  if (name.size() <= kShapeNameUsableMax) return 1;
  show_error("特殊模具名稱超過 15 個字元,刀具無法使用: " + std::string(name));
  return 0;
}

// ---- One shape record ----

int read_special_shape(ShapeByteReader& in, int version, ShapeList& list) {
  ElementAttributeGuard attributes;
  std::int32_t length = 0;
  if (!in.read_i32(length)) return 0;
  // The record length is only checked against the bytes left; the elements themselves are read
  // until their end tag.
  if (length < 0 || static_cast<std::size_t>(length) > in.left()) return 0;
  // Refused before anything is read, so a full list stops the library read as a format error.
  if (list.count >= kMaxShapes) return 0;

  std::unique_ptr<ShapeHead> shape = new_shape_head();
  if (!shape) return 0;
  std::int16_t word = 0, word_copy = 0, second = 0;
  double d1, d2, d3, d4, d5;
  char name[kShapeNameBytes];
  if (!in.read_i16(word) || !in.read_i16(word_copy) || !in.read_i16(second) || !in.read_f64(d1) ||
      !in.read_f64(d2) || !in.read_f64(d3) || !in.read_f64(d4) || !in.read_f64(d5) ||
      !in.read_bytes(name, sizeof name))
    return 0;
  // Shape files older than `kShapeExtraFieldsVersion` have no extra value or text fields, and
  // these keep the defaults of `new_shape_head`.
  if (version >= kShapeExtraFieldsVersion) {
    if (!in.read_i16(shape->extra_value) || !in.read_bytes(shape->text10.data(), shape->text10.size()) ||
        !in.read_bytes(shape->text40.data(), shape->text40.size()) ||
        !in.read_bytes(shape->text25.data(), shape->text25.size()))
      return 0;
  }
  shape->second_word = second;
  shape->width = d1;
  shape->height = d2;
  shape->fifth = d3;  // the file keeps the fifth double before the third and fourth
  shape->third = d4;
  shape->fourth = d5;
  // A name without a terminator is cut to 24 characters.
  copy_name_field(shape->name, std::string_view(name, sizeof name));

  // The layer is cleared before the elements are read, so records that come before any group begin
  // get layer 0.
  element_attributes().layer = 0;
  bool any_record = false;
  const int result = read_shape_elements(in, *shape, any_record);
  if (result == 0) return 0;  // cut short: the shape is dropped
  // A shape with at least one element record gets shape word 1. A shape with none keeps the word
  // stored in the file.
  shape->shape_word = any_record ? 1 : word;
  append_shape_head(list, std::move(shape));
  // Passes -1 on to the library reader, which then stops after this shape.
  return result;
}

int write_shape_element(ByteWriter& out, const ElementNode& node, std::int32_t& running_length) {
  // The bytes this element adds are measured from the writer's position so the record length can
  // be patched in afterwards.
  const std::size_t start = out.position();
  switch (node.type) {
    case kElemLine:
      if (const LineData* d = node.as<LineData>()) {
        // Each plain line, arc or circle is written as its own one-element group of kind 0.
        put_group_begin(out, node, 0);
        out.u8(kShpTagLine);
        put_points(out, {d->x1, d->y1, d->x2, d->y2});
        out.u8(kShpTagGroupEnd);
      }
      break;
    case kElemArcCw:
    case kElemArcCcw:
      if (const ArcData* d = node.as<ArcData>()) {
        put_group_begin(out, node, 0);
        out.u8(node.type == kElemArcCw ? kShpTagArcCw : kShpTagArcCcw);
        put_points(out, {d->sx, d->sy, d->ex, d->ey, d->cx, d->cy});
        out.u8(kShpTagGroupEnd);
      }
      break;
    case kElemCircle:
      if (const CircleData* d = node.as<CircleData>()) {
        put_group_begin(out, node, 0);
        out.u8(kShpTagCircle);
        put_points(out, {d->cx, d->cy, d->r});
        out.u8(kShpTagGroupEnd);
      }
      break;
    case kElemContour:
      if (const ContourData* d = node.as<ContourData>()) {
        put_group_begin(out, node, (node.flags & kElemFlagClosed) ? 3 : 2);
        put_points(out, {d->xmin, d->xmax, d->ymin, d->ymax});
        // Members are chained: each starts where the previous one ended.
        double px = d->sx, py = d->sy;
        const ElementNode* m = d->members.head;
        for (int i = 0; i < d->members.count && m; ++i, m = m->next) {
          if (const LineData* l = m->as<LineData>()) {
            out.u8(kShpTagLine);
            put_points(out, {px, py, l->x2, l->y2});
            px = l->x2;
            py = l->y2;
          } else if (const ArcData* a = m->as<ArcData>()) {
            out.u8(m->type == kElemArcCw ? kShpTagArcCw : kShpTagArcCcw);
            put_points(out, {px, py, a->ex, a->ey, a->cx, a->cy});
            px = a->ex;
            py = a->ey;
          }
        }
        out.u8(kShpTagGroupEnd);
      }
      break;
    default:
      break;  // nothing else can stand in a shape
  }
  running_length += static_cast<std::int32_t>(out.position() - start);
  return 0;
}

int write_special_shape(ByteWriter& out, ShapeHead& shape) {
  const std::size_t length_at = out.position();
  std::int32_t running_length = 0;
  // A placeholder, patched at the end with the element bytes plus `kShapeRecordFixedBytes`.
  out.i32(0);
  // Written twice to fill both the word and its copy that `read_special_shape` reads.
  out.i16(shape.shape_word);
  out.i16(shape.shape_word);
  // The stored second word is reset on the shape itself, so after a save it reads 0.
  shape.second_word = 0;
  out.i16(shape.second_word);
  // The same order `read_special_shape` expects: the fifth value comes before the third and
  // fourth.
  put_points(out, {shape.width, shape.height, shape.fifth, shape.third, shape.fourth});
  out.raw({shape.name.data(), shape.name.size()});
  out.i16(shape.extra_value);
  out.raw({shape.text10.data(), shape.text10.size()});
  out.raw({shape.text40.data(), shape.text40.size()});
  out.raw({shape.text25.data(), shape.text25.size()});
  const ElementNode* n = shape.outline.head;
  for (int i = 0; i < shape.outline.count && n; ++i, n = n->next)
    write_shape_element(out, *n, running_length);
  running_length += kShapeRecordFixedBytes;
  out.u8(kShpTagShapeEnd);
  out.patch_i32(length_at, running_length);
  return 0;
}

int merge_special_shapes(ShapeList& into, ShapeList& from) {
  int taken = 0;
  while (from.first) {
    // Shapes are taken from the head of `from` one by one until it is empty.
    std::unique_ptr<ShapeHead> s = unlink_shape(from, from.first);
    ShapeHead* old = find_special_shape(into, special_shape_name(*s));
    if (old) {
      // Take the old shape's place so the library keeps its order.
      ShapeHead* n = s.release();
      n->prev = old->prev;
      n->next = old->next;
      if (old->prev) old->prev->next = n; else into.first = n;
      if (old->next) old->next->prev = n; else into.last = n;
      old->prev = old->next = nullptr;
      delete old;
    } else {
      // The unlinked shape is freed at the end of this pass and not counted in `taken`.
      if (into.count >= kMaxShapes) continue;  // the 16-bit count is full; the shape is dropped
      append_shape_head(into, std::move(s));
    }
    ++taken;
  }
  from.count = 0;
  return taken;
}

// ---- The library file ----

std::string special_shp_path() { return plat::map_path(kSpecialShpName, home_folder()); }

int parse_special_shp(std::string_view bytes, ShapeList& list, const std::string& path) {
  ElementAttributeGuard attributes;
  ShapeByteReader in(bytes);
  ShapeList read;  // appended to list only when the file reads soundly
  int result = 1;
  std::uint8_t marker = 1;
  std::int16_t version = 0;
  std::uint8_t tag = 0;
  // A library file starts with a zero marker byte, a 16-bit version and the first tag. Any other
  // start is a format error.
  if (!in.read_u8(marker) || marker != 0 || !in.read_i16(version) || !in.read_u8(tag)) {
    result = 0;
  } else {
    while (tag != kShpTagEnd && result == 1) {
      switch (tag) {
        case kShpTagShape:
          result = read_special_shape(in, version, read);
          break;
        // The stored count is read and ignored; the list count comes from the shapes actually
        // appended.
        case kShpTagCount: {
          std::int32_t length = 0;
          std::int16_t n = 0;
          if (!in.read_i32(length) || !in.read_i16(n)) result = 0;
          break;
        }
        case kShpTagLayers: {
          std::int32_t length = 0;
          std::int16_t n = 0;
          if (!in.read_i32(length) || !in.read_i16(n) || n < 0 ||
              !in.skip(static_cast<std::size_t>(n) * 14))
            result = 0;
          break;
        }
        case kShpTagStop10:
        case kShpTagStop12:
        case kShpTagStop20:
        case kShpTagStop21:
          // These tags end the read early with 2. The shapes read up to here are still added.
          result = 2;
          break;
        default: {
          // An unknown tag beeps and its length-prefixed body is skipped, so later records can
          // still be read.
          beep_tone();
          std::int32_t length = 0;
          if (!in.read_i32(length) || length < 0 || !in.skip(static_cast<std::size_t>(length)))
            result = 0;
          break;
        }
      }
      if (result != 1) break;
      if (!in.read_u8(tag)) result = 0;
    }
  }
  // Shapes are read into a separate list, so a cut-short file leaves the library untouched.
  if (result == 0) {
    show_file_error(kErrBadFormat, path);
    return 0;
  }
  // The whole file is refused if its shapes would push the library past the 16-bit count. No
  // partial append is made.
  if (list.count + read.count > kMaxShapes) {
    show_file_error(kErrBadFormat, path);
    return 0;
  }
  // The read shapes are appended in file order after the existing ones, with no test for names
  // already present.
  append_all_shapes(list, read);
  return result;
}

int read_special_shp(const std::string& path) {
  std::string bytes;
  if (!plat::file_exists(path)) {
    // A missing file gets the indexed message without its path, unlike an unreadable one.
    show_error_by_index(kErrFileMissing);
    return 0;
  }
  if (!plat::read_file(path, bytes)) {
    show_file_error(kErrCannotRead, path);
    return 0;
  }
  return parse_special_shp(bytes, special_shapes(), path);
}

int read_special_shp() { return read_special_shp(special_shp_path()); }

// Layout: a zero marker, the version, a shape tag and record for each shape, then a count record
// of length 2 with the 16-bit count, and the end tag.
std::string special_shp_bytes(ShapeList& list) {
  ByteWriter out;
  out.u8(0);
  out.i16(kSpecialShpVersion);
  ShapeHead* s = list.first;
  for (int i = 0; i < list.count && s; ++i, s = s->next) {
    out.u8(kShpTagShape);
    write_special_shape(out, *s);
  }
  out.u8(kShpTagCount);
  out.i32(2);
  out.i16(list.count);
  out.u8(kShpTagEnd);
  return std::move(out.bytes());
}

int write_special_shp(const std::string& path) {
  const std::string bytes = special_shp_bytes(special_shapes());
  // The write is atomic, so on failure the old library file stays and -1 is returned.
  if (!plat::write_file_atomic(path, bytes)) {
    show_file_error(kErrCannotWrite, path);
    return -1;
  }
  clear_prompt();
  return 1;
}

int write_special_shp() { return write_special_shp(special_shp_path()); }

// ---- Shapes named by the turret ----

int collect_used_special_shapes() {
  // Each collection starts from an empty vector.
  std::vector<std::string>& names = collected().names;
  names.clear();
  const ToolList* turret = turret_list();
  if (!turret) return 0;
  const ToolRecord* t = turret->first;
  for (int i = 0; i < turret->count && t; ++i, t = t->next) {
    if (t->shape_code != kShapeSP) continue;
    // Tools naming a shape not found in the library are left out.
    if (!find_special_shape(t->type_text)) continue;
    // A name already collected is not added again, so each shape is written once however many
    // tools use it.
    if (is_collected_shape_name(t->type_text)) continue;
    // The name is kept cut to `kShapeNameUsableMax` characters.
    names.push_back(t->type_text.substr(0, kShapeNameUsableMax));
  }
  return static_cast<int>(names.size());
}

int is_collected_shape_name(std::string_view name) {
  for (const std::string& n : collected().names)
    if (n == name) return 1;
  return 0;
}

const std::vector<std::string>& collected_shape_names() { return collected().names; }

// Writes the collected shapes in collection order, each with its shape tag. The collection must
// come first, and a name no longer found in the library is skipped.
void write_used_special_shapes(ByteWriter& out) {
  for (const std::string& n : collected().names) {
    ShapeHead* s = find_special_shape(n);
    if (!s) continue;
    out.u8(kShpTagShape);
    write_special_shape(out, *s);
  }
}

// Frees the collected names; `is_collected_shape_name` finds none until the next collection.
void free_used_special_shape_names() { collected().names.clear(); }

}  // namespace core
