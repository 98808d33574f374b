// GRP records: the bounds-checked cursor, the file-level record forms and the geometry decoders.
#include "core/drawings/grp_format.h"

#include <cmath>
#include <cstring>

#include "core/geometry/geom2d.h"

namespace core {

// ---- Cursor ----

std::uint8_t GrpCursor::u8() { return field(&ByteReader::read_u8); }
std::uint16_t GrpCursor::u16() { return field(&ByteReader::read_u16); }
std::int16_t GrpCursor::i16() { return field(&ByteReader::read_i16); }
std::int32_t GrpCursor::i32() { return field(&ByteReader::read_i32); }
double GrpCursor::f64() { return field(&ByteReader::read_f64); }

// The negated test is also true for NaN, so NaN, infinities and anything beyond 1e9 in size all
// record bad_format; for example, 2e9 fails and -5.0 passes. The value is returned either way.
double GrpCursor::coord() {
  const double v = f64();
  if (!(std::fabs(v) <= kGrpCoordinateLimit)) fail(GrpFault::bad_format);
  return v;
}

void GrpCursor::raw(void* out, std::size_t n) {
  // After a fault, or when the bytes run short, out is zero-filled so callers never read stale
  // bytes; fail keeps only the first fault.
  if (ok() && in_.read_bytes(out, n)) return;
  fail(GrpFault::cannot_read);
  std::memset(out, 0, n);
}

void GrpCursor::skip(std::size_t n) {
  // Does nothing once the cursor has failed.
  if (ok() && !in_.skip(n)) fail(GrpFault::cannot_read);
}

// A short read of the length stops at cannot_read inside i32. A negative length, or one past the
// end, is bad_format instead.
void GrpCursor::skip_counted() {
  const std::int32_t n = i32();
  if (!ok()) return;
  if (n < 0 || !in_.skip(static_cast<std::size_t>(n))) fail(GrpFault::bad_format);
}

std::size_t GrpCursor::checked_count(std::int32_t n, std::size_t min_item) {
  if (!ok()) return 0;
  // Dividing the bytes left by min_item, rather than multiplying n by it, cannot overflow; for
  // example, 100 bytes left at 8 bytes an item allow 12 items, and 13 fail. min_item 0 skips the
  // size test.
  if (n < 0 || (min_item > 0 && static_cast<std::size_t>(n) > left() / min_item)) {
    fail(GrpFault::bad_format);
    return 0;
  }
  return static_cast<std::size_t>(n);
}

namespace {

Point2D read_point(GrpCursor& in) {
  Point2D p;
  p.x = in.coord();
  p.y = in.coord();
  return p;
}

LineData read_line_data(GrpCursor& in) {
  LineData d;
  d.x1 = in.coord();
  d.y1 = in.coord();
  d.x2 = in.coord();
  d.y2 = in.coord();
  return d;
}

ArcData read_arc_data(GrpCursor& in) {
  ArcData d;
  d.sx = in.coord();
  d.sy = in.coord();
  d.ex = in.coord();
  d.ey = in.coord();
  d.cx = in.coord();
  d.cy = in.coord();
  return d;
}

// A fixed name field; it must hold its terminator.
template <std::size_t N>
void read_terminated_name(GrpCursor& in, std::array<char, N>& field) {
  in.raw(field.data(), N);
  // The terminator may sit anywhere in the N bytes; a name that fills the field fails.
  if (in.ok() && std::memchr(field.data(), '\0', N) == nullptr) in.fail(GrpFault::bad_format);
}

// The special-shape name of a hit record: 16 bytes holding a terminator, or 5 bytes before version
// 354 that may fill the field (the rest of the 16 stays zero).
void read_hit_name(GrpCursor& in, int version, std::array<char, kShapeNameField>& name) {
  // Zeroing first leaves the bytes after a 5-byte short name at zero.
  name.fill('\0');
  if (version >= kGrpVersionLongHitNames)
    read_terminated_name(in, name);
  else
    in.raw(name.data(), grp_hit_name_size(version));
}

// Items of a stroke text: 6 bytes, a kind byte, the coordinates ('3' a line, 'G' a curve where
// curves_allowed), one byte.
void read_stroke_items(GrpCursor& in, std::size_t n, bool curves_allowed,
                       std::vector<GrpStrokeItem>& items) {
  items.reserve(n);
  // The loop also stops at the first fault, so a damaged count does not run on through zero reads.
  for (std::size_t i = 0; i < n && in.ok(); ++i) {
    GrpStrokeItem item;
    in.skip(6);
    item.kind = in.u8();
    // Other kinds, and 'G' where curves are not allowed, carry no coordinates: only the six
    // leading bytes, the kind byte and the closing byte are consumed, and c stays zero.
    if (item.kind == '3') {
      for (int k = 0; k < 4; ++k) item.c[k] = in.coord();
    } else if (item.kind == 'G' && curves_allowed) {
      for (int k = 0; k < 8; ++k) item.c[k] = in.coord();
    }
    in.skip(1);
    // An item is kept only when it was read whole.
    if (in.ok()) items.push_back(item);
  }
}

void read_text_body(GrpCursor& in, int tag, GrpTextRecord& out) {
  out.tag = tag;
  // Record 70 uses the 252-byte text record and may hold curves; 57 uses the 140-byte form and
  // takes lines only.
  read_grp_text_record(in, tag == kGrpText ? kGrpLongTextRecord : kGrpShortTextRecord, out.record);
  const std::int16_t n = in.i16();
  in.skip(1);
  // An item takes at least its 6 bytes, kind byte and closing byte.
  const std::size_t count = in.checked_count(n, 8);
  read_stroke_items(in, count, tag == kGrpText, out.items);
}

void read_dimension_body(GrpCursor& in, GrpDimensionRecord& out) {
  out.mask = in.i16();
  out.kind = in.i16();
  const auto mask = static_cast<std::uint16_t>(out.mask);
  for (int i = 0; i < 4; ++i)
    if (mask & (1u << i)) out.lines[i] = read_line_data(in);
  for (int i = 0; i < 2; ++i) {
    if (!(mask & (16u << i))) continue;
    DimensionArcData a;
    a.type = in.u8();
    a.sx = in.coord();
    a.sy = in.coord();
    a.ex = in.coord();
    a.ey = in.coord();
    a.cx = in.coord();
    a.cy = in.coord();
    out.arcs[i] = a;
  }
  for (int i = 0; i < 2; ++i) {
    if (!(mask & (64u << i))) continue;
    TriangleData t;
    t.kind = in.i16();
    for (auto& p : t.points) {
      p[0] = in.coord();
      p[1] = in.coord();
    }
    out.arrows[i] = t;
  }
  if (mask & 256u) {
    out.has_text = true;
    read_grp_text_record(in, kGrpShortTextRecord, out.text);
    const std::int16_t n = in.i16();
    // These items have no leading 6 bytes or closing byte: just a kind byte and, for '3', four
    // coordinates, so one byte is the minimum per item.
    const std::size_t count = in.checked_count(n, 1);
    out.text_items.reserve(count);
    for (std::size_t i = 0; i < count && in.ok(); ++i) {
      GrpStrokeItem item;
      item.kind = in.u8();
      if (item.kind == '3')
        for (int k = 0; k < 4; ++k) item.c[k] = in.coord();
      if (in.ok()) out.text_items.push_back(item);
    }
  }
}

// The tail of records 65 and 66 from version 352: a byte, an int32 length, that many bytes.
void read_hit_tail(GrpCursor& in, int version, std::uint8_t& byte, std::int32_t& length) {
  // Before version 352 the tail is absent, and the out fields keep their defaults.
  if (version < kGrpVersionHitTail) return;
  byte = in.u8();
  const std::size_t before = in.position();
  in.skip_counted();
  // The length is how far skip_counted moved less its own 4-byte field; for example, a 10-byte
  // block moves the cursor 14 bytes and gives 10.
  if (in.ok()) length = static_cast<std::int32_t>(in.position() - before - 4);
}

void read_tool_hit(GrpCursor& in, int version, GrpToolHitRecord& out) {
  ToolHitData& h = out.hit;
  h.shape_code = in.i16();
  h.flags = in.i16();
  read_hit_name(in, version, h.name);
  h.x = in.coord();
  h.y = in.coord();
  h.box_xmin = in.coord();
  h.box_ymin = in.coord();
  h.box_xmax = in.coord();
  h.box_ymax = in.coord();
  h.width = in.coord();
  h.height = in.coord();
  h.radius = in.coord();
  h.angle = in.coord();
  read_hit_tail(in, version, out.tail_byte, out.tail_length);
}

void read_hit_pattern(GrpCursor& in, int version, GrpHitPatternRecord& out) {
  HitPatternData& p = out.pattern;
  p.shape_code = in.i16();
  p.flags = in.i16();
  read_hit_name(in, version, p.name);
  for (double& d : p.tool_sizes) d = in.coord();
  p.pattern_kind = in.i16();
  p.pattern_code2 = in.i16();
  p.x = in.coord();
  p.y = in.coord();
  for (double& d : p.extra) d = in.f64();  // not used
  // The parameters are stored as raw bytes; the five doubles decoded from them are then held to
  // the coordinate limit, so a damaged parameter fails the record.
  in.raw(p.params.data(), p.params.size());
  for (double d : grp_pattern_parameters(p))
    if (!(std::fabs(d) <= kGrpCoordinateLimit)) in.fail(GrpFault::bad_format);
  read_hit_tail(in, version, out.tail_byte, out.tail_length);
}

}  // namespace

// ---- File level ----

bool read_grp_file_header(GrpCursor& in, int& version) {
  const std::uint8_t marker = in.u8();
  if (!in.ok()) return false;
  if (marker != 0) {
    in.fail(GrpFault::bad_format);
    return false;
  }
  version = in.i16();
  return in.ok();
}

bool read_grp_layer_table(GrpCursor& in, int version, std::vector<GrpLayer>& layers) {
  // The leading int32 is read and dropped.
  in.i32();
  const std::int16_t n = in.i16();
  const std::size_t size = grp_layer_record_size(version);
  const std::size_t count = in.checked_count(n, size);
  layers.clear();
  layers.reserve(count);
  for (std::size_t i = 0; i < count && in.ok(); ++i) {
    GrpLayer layer;
    layer.flags = in.u8();
    layer.line_type = in.u8();
    layer.colour = in.i16();
    in.raw(layer.name.data(), layer.name.size());
    // Only version 360 and above have 16-byte records with the two extra bytes.
    if (size > 14) in.raw(layer.wide_extra.data(), layer.wide_extra.size());
    if (in.ok()) layers.push_back(layer);
  }
  return in.ok();
}

bool read_grp_line_type_table(GrpCursor& in, std::vector<GrpLineType>& line_types) {
  const std::int32_t length = in.i32();
  if (!in.ok()) return false;
  // At least 2 bytes are needed for the int16 count, and the length must fit within the bytes
  // left.
  if (length < 2 || static_cast<std::size_t>(length) > in.left()) {
    in.fail(GrpFault::bad_format);
    return false;
  }
  // The end is fixed before the entries are read; the check after the loop requires the entries to
  // cover the length exactly, neither short nor long.
  const std::size_t end = in.position() + static_cast<std::size_t>(length);
  const std::int16_t n = in.i16();
  // An entry is at least its id, name, description, dash count and pattern length.
  const std::size_t count = in.checked_count(n, 4 + 33 + 80 + 4 + 8);
  line_types.clear();
  for (std::size_t i = 0; i < count && in.ok(); ++i) {
    GrpLineType t;
    t.id = in.i32();
    in.raw(t.name.data(), t.name.size());
    in.raw(t.description.data(), t.description.size());
    // Each dash is one double, so 8 bytes is the minimum per dash.
    const std::size_t dashes = in.checked_count(in.i32(), 8);
    t.dashes.reserve(dashes);
    for (std::size_t k = 0; k < dashes && in.ok(); ++k) t.dashes.push_back(in.f64());
    t.pattern_length = in.f64();
    if (in.ok()) line_types.push_back(std::move(t));
  }
  if (in.ok() && in.position() != end) in.fail(GrpFault::bad_format);
  return in.ok();
}

bool skip_grp_file_record(GrpCursor& in, std::uint8_t tag, int version) {
  // Below version 166 several records have shorter bodies and 16-bit lengths.
  const bool old = version < kGrpVersionLongBodies;
  switch (tag) {
    case kGrpTag10:
      in.skip(old ? 2 : 6);
      break;
    case kGrpTag11:
      in.skip(old ? 2 : 4 + 2);
      break;
    case kGrpTag20:
      if (!old) in.skip(4);
      break;
    case kGrpTag21:
      break;
    case kGrpTag22:
    case kGrpTag80:
    case kGrpTag81:
    case kGrpTag82:
      if (old)
        in.skip(in.u16());
      else
        in.skip_counted();
      break;
    case kGrpLayerTable: {
      std::vector<GrpLayer> layers;
      // The table is read in full, so its counts are checked, and then dropped.
      read_grp_layer_table(in, version, layers);
      break;
    }
    default:  // 30, 51 and every other tag
      in.skip_counted();
      break;
  }
  return in.ok();
}

// ---- Geometry section ----

bool skip_grp_record_58(GrpCursor& in, int version) {
  // Before version 300 the body is a fixed 38 bytes.
  if (version < kGrpVersionGroupBody) {
    in.skip(38);
    return in.ok();
  }
  // Lines (four doubles), arcs (type byte, three points), arrowheads (int16, four points).
  constexpr std::size_t kPartSize[8] = {32, 32, 32, 32, 49, 49, 66, 66};
  const auto mask = static_cast<std::uint16_t>(in.i16());
  // The kind is read and dropped.
  in.i16();
  for (int bit = 0; bit < 8; ++bit)
    if (mask & (1u << bit)) in.skip(kPartSize[bit]);
  if (mask & 256u) {
    in.skip(kGrpShortTextRecord);
    const std::size_t count = in.checked_count(in.i16(), 1);
    for (std::size_t i = 0; i < count && in.ok(); ++i)
      if (in.u8() == '3') in.skip(32);
  }
  return in.ok();
}

bool skip_grp_fixed_entity(GrpCursor& in, std::uint8_t tag) {
  const std::size_t size = grp_fixed_entity_size(tag);
  // Size 0 marks a tag outside the fixed table; nothing is consumed.
  if (size == 0) return false;
  in.skip(size);
  return in.ok();
}

bool read_grp_section_header(GrpCursor& in, int version) {
  const std::int32_t rest = in.i32();
  if (!in.ok()) return false;
  if (rest < 0 || static_cast<std::size_t>(rest) > in.left()) {
    in.fail(GrpFault::bad_format);
    return false;
  }
  // The 4-byte length was already read, so a version-200 header skips 46 more bytes and one from
  // version 160 or below skips 30.
  in.skip(grp_section_header_size(version) - 4);
  return in.ok();
}

void read_grp_text_record(GrpCursor& in, std::size_t size, TextRecord& r) {
  // The reset leaves every field past 140 bytes at its default when the short form returns early.
  r = TextRecord{};
  r.word0 = in.i16();
  r.text_kind = in.i16();
  r.layout_i4 = in.i32();
  r.layout_i8 = in.i32();
  r.layout_d12 = in.f64();
  in.raw(r.layout_b20.data(), r.layout_b20.size());
  r.layout_d36 = in.f64();
  r.layout_d44 = in.f64();
  r.layout_d52 = in.f64();
  in.raw(r.text.data(), r.text.size());
  if (size < kGrpLongTextRecord) return;
  for (double& d : r.tail_doubles) d = in.f64();
  in.raw(r.tail_text.data(), r.tail_text.size());
}

GrpEntityRead read_grp_entity(GrpCursor& in, std::uint8_t tag, int version, GrpEntity& out) {
  // From version 300, records 40, 57 and 58 carry their full bodies.
  const bool modern = version >= kGrpVersionGroupBody;
  switch (tag) {
    case kGrpSectionEnd:
      in.skip(1);  // the byte that always follows the end record
      out = GrpSectionEndRecord{};
      break;
    case kGrpSectionAbort:
      out = GrpSectionAbortRecord{};
      break;
    case kGrpGroupBegin: {
      GrpGroupBeginRecord g;
      if (modern) {
        g.has_body = true;
        g.kind = in.u8();
        g.layer = in.u8();
        g.colour = in.i16();
        g.line_type = in.u8();
        // Kind bit 1 (value 2) brings a box stored as xmin, xmax, ymin, ymax.
        if (g.kind & 2) {
          g.has_box = true;
          g.xmin = in.coord();
          g.xmax = in.coord();
          g.ymin = in.coord();
          g.ymax = in.coord();
        }
      }
      out = g;
      break;
    }
    case kGrpGroupEnd:
      out = GrpGroupEndRecord{};
      break;
    case kGrpLine:
    case kGrpSpecialLine: {
      GrpLineRecord l;
      l.special = tag == kGrpSpecialLine;
      if (version >= kGrpVersionHitTail) l.lead = in.u8();
      l.line = read_line_data(in);
      out = l;
      break;
    }
    case kGrpArcCw:
    case kGrpArcCcw:
    case kGrpSpecialArcCw:
    case kGrpSpecialArcCcw: {
      GrpArcRecord a;
      a.special = tag == kGrpSpecialArcCw || tag == kGrpSpecialArcCcw;
      // Tags 52 and 116 map to the clockwise element type, and 53 and 117 to the counter-clockwise
      // one.
      a.type = (tag == kGrpArcCw || tag == kGrpSpecialArcCw) ? kElemArcCw : kElemArcCcw;
      a.arc = read_arc_data(in);
      out = a;
      break;
    }
    case kGrpCircle: {
      GrpCircleRecord c;
      c.circle.cx = in.coord();
      c.circle.cy = in.coord();
      c.circle.r = in.coord();
      out = c;
      break;
    }
    case kGrpPoint: {
      GrpPointRecord p;
      const Point2D q = read_point(in);
      p.point = {q.x, q.y};
      out = p;
      break;
    }
    case kGrpOldText:
      if (!modern) {
        // Before version 300, record 57 is a fixed 112 bytes that are passed over.
        in.skip(112);
        out = GrpSkippedRecord{tag};
      } else {
        GrpTextRecord t;
        read_text_body(in, tag, t);
        out = std::move(t);
      }
      break;
    case kGrpText: {
      GrpTextRecord t;
      read_text_body(in, tag, t);
      out = std::move(t);
      break;
    }
    case kGrpDimension:
      if (!modern) {
        skip_grp_record_58(in, version);
        out = GrpSkippedRecord{tag};
      } else {
        GrpDimensionRecord d;
        read_dimension_body(in, d);
        out = std::move(d);
      }
      break;
    case kGrpTriangle: {
      GrpTriangleRecord t;
      t.kind = in.i16();
      for (auto& p : t.points) {
        p[0] = in.coord();
        p[1] = in.coord();
      }
      out = t;
      break;
    }
    case kGrpToolHit: {
      GrpToolHitRecord h;
      read_tool_hit(in, version, h);
      out = std::move(h);
      break;
    }
    case kGrpHitPattern: {
      GrpHitPatternRecord p;
      read_hit_pattern(in, version, p);
      out = std::move(p);
      break;
    }
    case kGrpRecord67:
      // Record 67 is always a fixed 29 bytes.
      in.skip(29);
      out = GrpSkippedRecord{tag};
      break;
    default:
      // Returns before any read, so no bytes are consumed and out is unchanged.
      return GrpEntityRead::unknown_tag;
  }
  // Reads after a fault yield 0, so one check here covers the whole body.
  return in.ok() ? GrpEntityRead::decoded : GrpEntityRead::failed;
}

std::array<double, 5> grp_pattern_parameters(const HitPatternData& pattern) {
  std::array<double, 5> p{};
  for (std::size_t i = 0; i < p.size(); ++i) {
    std::uint64_t v = 0;
    // Builds a little-endian uint64 from bytes i*8 to i*8+7 and copies its bits into a double; for
    // example, bytes 00 00 00 00 00 00 F0 3F give 1.0. Only the first 40 parameter bytes are used.
    for (int b = 7; b >= 0; --b) v = (v << 8) | pattern.params[i * 8 + static_cast<std::size_t>(b)];
    std::memcpy(&p[i], &v, sizeof(double));
  }
  return p;
}

}  // namespace core
