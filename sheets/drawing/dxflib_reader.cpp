// The DXF reader over dxflib: the bytes read once, passed by the guard, then parsed by dxflib from
// a stream over the same bytes; its callbacks make shapes, drawn into the record builder at once
// in model space and kept in their blocks for the inserts. Only this file sees dxflib.
#include <sys/stat.h>

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/text_codec.h"
#include "sheets/drawing/dxf_blocks.h"
#include "sheets/drawing/dxf_budget.h"
#include "sheets/drawing/dxf_convert.h"
#include "sheets/drawing/dxf_guard.h"
#include "sheets/drawing/dxf_mtext.h"
#include "sheets/drawing/dxf_reader.h"
#include "sheets/drawing/dxf_solids.h"
#include "sheets/drawing/dxf_text.h"

namespace sheets {
namespace {

// A fault found while converting: the read ends with it, at the line of the entity it was found in
// (for a fault of the blocks, the insert from the drawing), with what it is about.
struct ConvertFault {
  int kind;
  int line;
  std::string detail;
};

// The group codes of an entity's visibility (1 hides it) and of a layer's plotting (0: not printed).
constexpr int kInvisible = 60;
constexpr int kLayerPlotted = 290;
// The group codes of a text's words (an attribute's value) and of an attribute definition's tag,
// and an attribute's flags (bit 1: invisible) and vertical alignment.
constexpr int kTextWords = 1;
constexpr int kAttributeTag = 2;
constexpr int kAttributeFlags = 70;
constexpr int kAttributeVertical = 74;
// The bytes of a block's name a refusal shows.
constexpr std::size_t kShownName = 80;

// The entity kinds the reader draws; a drawing of none names the others.
constexpr std::string_view kDrawnKinds[] = {"LINE",   "ARC",       "CIRCLE", "POINT", "LWPOLYLINE", "POLYLINE",
                                            "SPLINE", "ELLIPSE",   "TEXT",   "MTEXT", "INSERT",     "ATTRIB",
                                            "ATTDEF", "DIMENSION", "SOLID",  "TRACE", "3DFACE",     "LEADER"};

// A real number as dxflib reads one (blanks before it, a ',' taken for the point), none where the
// value holds none: dxflib's own reading leaves the number it returns unset then.
std::optional<double> real_value(std::string value) {
  std::replace(value.begin(), value.end(), ',', '.');
  std::size_t at = value.find_first_not_of(" \t");
  if (at == std::string::npos) return std::nullopt;
  if (value[at] == '+') ++at;
  double v = 0;
  const auto [end, error] = std::from_chars(value.data() + at, value.data() + value.size(), v);
  if (error != std::errc() || end == value.data() + at) return std::nullopt;
  return v;
}

// The values of the entity dxflib is handing over, by their group codes: what its data leaves out
// or reads wrong (a dimension's block, a note's numbers, a text's second point, an entity's
// visibility).
class GroupValues {
 public:
  explicit GroupValues(DL_Dxf& dxf) : dxf_(dxf) {}
  // A real number, or the value of an entity without it.
  double real(int code, double absent) const { return real_value(dxf_.getStringValue(code, "")).value_or(absent); }
  int integer(int code, int absent) const { return dxf_.getIntValue(code, absent); }
  std::string text(int code) const { return dxf_.getStringValue(code, ""); }
  bool has(int code) const { return dxf_.hasValue(code); }

 private:
  DL_Dxf& dxf_;
};

// An integer as the pairs' values are read: strtol's, cut to an int.
int integer_value(std::string_view value) {
  return static_cast<int>(std::strtol(std::string(value).c_str(), nullptr, 10));
}

// The values of pairs read from an entity's own bytes, by their group codes, as GroupValues reads
// dxflib's: where a code comes twice, the last; only the codes dxflib keeps, so that an entity of
// millions of codes holds no more than dxflib's values do.
class PairValues {
 public:
  static constexpr int kKeptCodes = 1100;  // dxflib keeps the values of the codes below
  void set(int code, std::string_view value) {
    if (code >= 0 && code < kKeptCodes) of_[code] = std::string(value);
  }
  double real(int code, double absent) const {
    const auto it = of_.find(code);
    return it == of_.end() ? absent : real_value(it->second).value_or(absent);
  }
  int integer(int code, int absent) const {
    const auto it = of_.find(code);
    return it == of_.end() ? absent : integer_value(it->second);
  }
  std::string text(int code) const {
    const auto it = of_.find(code);
    return it == of_.end() ? std::string() : it->second;
  }
  bool has(int code) const { return of_.contains(code); }

 private:
  std::map<int, std::string> of_;
};

// The group code after which an attribute holds the note of a multi-line attribute (as CAD
// programs write it since 2018: "101 / Embedded Object"), whose pairs repeat the attribute's own
// codes with a note's meanings: dxflib, which keeps a code's last value, reads them in place of the
// attribute's. The pairs after a 101 of any other value are no note and not the attribute's either.
constexpr int kEmbeddedObject = 101;
constexpr std::string_view kEmbeddedObjectName = "Embedded Object";
// The subclass marker, and the subclasses of an attribute's own pairs (after its text's).
constexpr int kSubclass = 100;
constexpr std::string_view kAttributeSubclasses[] = {"AcDbAttribute", "AcDbAttributeDefinition"};
// The first code of an entity's extended data, which follows its own pairs.
constexpr int kExtendedData = 1000;

bool is_attribute_subclass(std::string_view name) {
  return std::find(std::begin(kAttributeSubclasses), std::end(kAttributeSubclasses), name) != std::end(kAttributeSubclasses);
}

// Since 2018 an attribute's part closes with its kind (71: 1 one line, 2 a multi-line attribute, 4 a
// multi-line definition), a 72 of 0 and its second point again (11, 21, 31, where it has one),
// which place nothing: its text's part places it. Writers that follow the DXF reference's order put
// the attribute's own placement in that part too (71, 72, 11 among its flags, 73 and 74), and that
// places it. The repeat is told apart by its place and values: these pairs, in this order and one
// after the other, as the last of the part (a 101, another subclass, extended data or the entity's
// end after them), a multi-line kind only before a 101, where its note is; 71 = 2 or 4 closing a
// part otherwise mirrors a text written in the reference's order.
class PlacementRepeat {
 public:
  // Holds the pair when it goes on with the run of pairs that may be the repeat.
  bool take(int code, std::string_view value) {
    if (count_ == kCodes.size() || code != kCodes[count_]) return false;
    if (count_ == 0 && !is_kind(integer_value(value))) return false;
    if (count_ == 1 && integer_value(value) != 0) return false;
    held_[count_++] = {code, value};
    return true;
  }
  // Ends the run: its pairs go to put(code, value) unless, closing the part (before a 101 or not),
  // they are the repeat. True when they were.
  template <class Put>
  bool end(bool closes_part, bool before_101, Put put) {
    const std::size_t count = std::exchange(count_, 0);
    const int kind = count > 0 ? integer_value(held_[0].second) : 0;
    if (closes_part && count >= 2 && (kind == 1 || before_101)) return true;
    for (std::size_t i = 0; i < count; ++i) put(held_[i].first, held_[i].second);
    return false;
  }

 private:
  static constexpr std::array<int, 5> kCodes = {71, 72, 11, 21, 31};
  static constexpr bool is_kind(int kind) { return kind == 1 || kind == 2 || kind == 4; }
  std::array<std::pair<int, std::string_view>, kCodes.size()> held_;
  std::size_t count_ = 0;
};

// An attribute's pairs read from its bytes, where dxflib's values are not its own: its own (its
// placement where its writer put it, without the repeat of 2018), and the note of a multi-line one
// with the note's text (its chunks, group 3, then group 1).
struct AttributePairs {
  bool own_read = false;    // `own` holds its pairs; else dxflib's values are its own
  bool multi_line = false;  // it holds a note
  PairValues own, note;
  std::string note_text;
};

// get(values) of an attribute's own values: the pairs read from its bytes where dxflib's are not its
// own, else dxflib's.
template <class Get>
auto own_values(const AttributePairs& pairs, const GroupValues& dxflib, Get get) {
  return pairs.own_read ? get(pairs.own) : get(dxflib);
}

// keep_note_text: whether the note's text is wanted (a definition shows its tag, not its note).
AttributePairs attribute_pairs(std::string_view bytes, bool keep_note_text) {
  AttributePairs a;
  // Most attributes have neither an attribute's subclass nor a note: nothing to walk.
  if (bytes.find(kAttributeSubclasses[0]) == std::string_view::npos && bytes.find("101") == std::string_view::npos)
    return a;
  // other: before the attribute's part, or after it; left: after a 101 that holds no note.
  enum class Part { other, attribute, note, left } part = Part::other;
  PlacementRepeat repeat;
  bool dropped = false, left_any = false;
  const auto own = [&a](int code, std::string_view value) { a.own.set(code, value); };
  std::string last;
  walk_dxf_pairs(bytes, [&](int code, std::string_view value) {
    if (part == Part::note) {
      a.multi_line = true;
      if (code == 3) {
        if (keep_note_text) a.note_text += value;
        return true;
      }
      if (code == kTextWords) last = value;
      a.note.set(code, value);
      return true;
    }
    if (part == Part::left) {
      left_any = true;
      return true;
    }
    if (code == kEmbeddedObject) {
      if (part == Part::attribute) dropped |= repeat.end(true, true, own);
      part = value == kEmbeddedObjectName ? Part::note : Part::left;
      return true;
    }
    if (part == Part::attribute) {
      if (repeat.take(code, value)) return true;
      const bool closes = code == kSubclass || code >= kExtendedData;
      dropped |= repeat.end(closes, false, own);
      if (closes) part = Part::other;
      else if (repeat.take(code, value)) return true;  // it may start the run
    }
    if (code == kSubclass && is_attribute_subclass(value)) part = Part::attribute;
    own(code, value);
    return true;
  });
  if (part == Part::attribute) dropped |= repeat.end(true, false, own);
  if (keep_note_text) a.note_text += last;
  a.own_read = a.multi_line || dropped || left_any;
  return a;
}

// A TEXT, an ATTRIB or an ATTDEF (dxflib gives an attribute no second point of its own), with the
// group codes of its words and of its vertical alignment.
template <class Values>
DxfText text_of(const Values& v, int vertical_code, int words_code = kTextWords) {
  DxfText t;
  t.text = v.text(words_code);
  t.style = v.text(7);
  t.first = {v.real(10, 0), v.real(20, 0), v.real(30, 0)};
  t.has_second = v.has(11) || v.has(21);
  t.second = {v.real(11, 0), v.real(21, 0), v.real(31, 0)};
  t.height = v.real(40, 2.5);
  t.width_factor = v.real(41, 1);
  t.rotation_deg = v.real(50, 0);
  t.generation = v.integer(71, 0);
  t.horizontal = v.integer(72, 0);
  t.vertical = v.integer(vertical_code, 0);
  return t;
}

// A note of this text, style and attachment, its numbers with dxflib's defaults (dxflib's own angle
// may take the degrees for radians).
template <class Values>
DxfMText note_of(const Values& v, std::string text, std::string style, int attachment) {
  DxfMText note;
  note.text = std::move(text);
  note.style = std::move(style);
  note.attachment = attachment;
  note.at = {v.real(10, 0), v.real(20, 0), v.real(30, 0)};
  note.direction = {v.real(11, 0), v.real(21, 0), v.real(31, 0)};
  note.rotation_deg = v.real(50, 0);
  note.height = v.real(40, kDxfNoteHeight);
  note.box_width = v.real(41, 0);
  note.line_spacing = v.real(44, 1);
  return note;
}

// A solid's, a trace's or a face's corners; a fourth the file does not give is the third. flat: in
// the plane at the first corner's elevation (a solid's or a trace's).
std::array<DxfPoint3, 4> corners_of(const DL_TraceData& d, const GroupValues& v, bool flat) {
  std::array<DxfPoint3, 4> c;
  for (std::size_t i = 0; i < 4; ++i) c[i] = {d.x[i], d.y[i], flat ? d.z[0] : d.z[i]};
  if (!v.has(13) && !v.has(23)) c[3] = c[2];
  return c;
}

// An entity dxflib hands over in several calls: a polyline and then its vertices, a spline and then
// its points and knots, a leader and then its vertices, gathered until it is whole. The polylines'
// and splines' arrays are kept between entities, so that a drawing of many does not allocate for
// each.
class Gathering {
 public:
  void polyline(const DL_PolylineData& d, double elevation) {
    clear();
    kind_ = Kind::polyline;
    polyline_.closed = (d.flags & 1) != 0;
    polyline_.world = (d.flags & 8) != 0;
    mesh_ = (d.flags & (16 | 64)) != 0;
    elevation_ = elevation;
  }
  void vertex(const DL_VertexData& d) {
    if (kind_ != Kind::polyline) return;
    polyline_.points.push_back({d.x, d.y, polyline_.world ? d.z : elevation_});
    polyline_.bulges.push_back(d.bulge);
  }
  void spline(const DL_SplineData& d) {
    clear();
    kind_ = Kind::spline;
    spline_.degree = static_cast<int>(d.degree);
  }
  void control_point(const DL_ControlPointData& d) {
    if (kind_ != Kind::spline) return;
    spline_.control.push_back({d.x, d.y, d.z});
    spline_.weights.push_back(d.w);
  }
  void fit_point(const DL_FitPointData& d) {
    if (kind_ == Kind::spline) spline_.fit.push_back({d.x, d.y, d.z});
  }
  void knot(const DL_KnotData& d) {
    if (kind_ == Kind::spline) spline_.knots.push_back(d.k);
  }
  // Calls done(shape) with the polyline or spline gathered, unless it is a mesh, and gathers none.
  template <class Done>
  void end(Done done) {
    const Kind kind = std::exchange(kind_, Kind::none);
    if (kind == Kind::polyline && !mesh_) done(polyline_);
    else if (kind == Kind::spline) done(spline_);
    clear();
  }

  // A leader of `count` vertices and the arrowhead's length (0: none).
  void leader(std::size_t count, double arrow) {
    leader_.vertices.clear();
    leader_.arrow = arrow;
    leader_count_ = count;
  }
  // The leader, when this vertex is its last.
  const DxfLeaderShape* leader_vertex(const DL_LeaderVertexData& d) {
    if (leader_.vertices.size() >= leader_count_) return nullptr;
    leader_.vertices.push_back({d.x, d.y, d.z});
    return leader_.vertices.size() == leader_count_ ? &leader_ : nullptr;
  }

 private:
  enum class Kind { none, polyline, spline };
  void clear() {
    polyline_.points.clear();
    polyline_.bulges.clear();
    spline_.control.clear();
    spline_.fit.clear();
    spline_.knots.clear();
    spline_.weights.clear();
  }
  Kind kind_ = Kind::none;
  bool mesh_ = false;
  double elevation_ = 0;
  DxfPolylineShape polyline_;
  DxfSplineShape spline_;
  DxfLeaderShape leader_;
  std::size_t leader_count_ = 0;
};

// The bytes already in memory as the stream dxflib reads: no copy of them. It tells the line of the
// pair dxflib read last, since dxflib itself tells no line: the entity it hands over is named by the
// line of its first pair should it be refused, whatever dxflib passed over before it.
class ByteStream : public std::streambuf {
 public:
  explicit ByteStream(std::string& bytes) : counted_(bytes.data()) {
    setg(bytes.data(), bytes.data(), bytes.data() + bytes.size());
  }

  // The line (1-based) of the code of the pair read last: the pair that starts an entity when dxflib
  // has just read it.
  int last_code_line() {
    const char* at = gptr();
    lines_ += static_cast<int>(std::count(counted_, at, '\n'));
    counted_ = at;
    return lines_ - 1;
  }

  // Where the stream stands: after the pair read last.
  const char* position() const { return gptr(); }
  // Where the pair read last starts: its code's line.
  const char* last_pair_start() const { return line_before(line_before(gptr()).data()).data(); }

  // The kind of entity the pair read last starts, as dxflib reads it (its value without line ends);
  // empty when its code is not 0.
  std::string_view last_started_kind() const {
    std::string_view value = line_before(gptr());
    const std::string_view code = line_before(value.data());
    while (value.ends_with('\r')) value.remove_suffix(1);  // dxflib strips a value's CR
    return dxf_group_code(code) == 0 ? value : std::string_view{};
  }

 private:
  // The line that ends at `end` (after its line feed, if it has one), its line feed left out.
  std::string_view line_before(const char* end) const {
    const char* begin = eback();
    if (end > begin && end[-1] == '\n') --end;
    const char* start = end;
    while (start > begin && start[-1] != '\n') --start;
    return {start, static_cast<std::size_t>(end - start)};
  }

  const char* counted_;
  int lines_ = 0;
};

class Adapter : public DL_CreationAdapter {
 public:
  DxfRecordBuilder builder;
  DxfShapeWriter writer{builder};
  DxfBlockTable blocks;
  std::optional<ConvertFault> fault;
  std::string acadver, codepage;
  long long held_budget = 0;         // bytes the read may keep
  // The parse, set while it runs, and the stream it reads.
  DL_Dxf* dxf = nullptr;
  ByteStream* stream = nullptr;

  // Called at every pair that starts an entity, once dxflib handed over the one before it, whose
  // values it still holds: an attribute definition, which dxflib hands to nobody, is converted here.
  void endSection() override {
    if (started_ == Started::attribute_definition) add_attribute_definition();
    if (!stream) return;
    entity_line_ = stream->last_code_line();
    entity_from_ = stream->position();
    const std::string_view kind = stream->last_started_kind();
    started_ = kind == "ATTRIB"   ? Started::attribute
               : kind == "ATTDEF" ? Started::attribute_definition
                                  : Started::other;
    // An insert's attributes follow it: any other entity ends them.
    if (started_ != Started::attribute) owner_.state = Owner::none;
  }

  void setVariableString(const std::string& key, const std::string& value, int) override {
    if (key == "$ACADVER") acadver = value;
    if (key == "$DWGCODEPAGE") codepage = value;
  }
  // The dimension style's arrow size and scale, for the leaders' arrowheads.
  void setVariableDouble(const std::string& key, double value, int) override {
    if (key == "$DIMASZ") arrow_size_ = value;
    if (key == "$DIMSCALE") arrow_scale_ = value;
  }

  void addLayer(const DL_LayerData& d) override {
    builder.add_layer(d.name, d.flags, attributes.getColor(), values().integer(kLayerPlotted, 1) != 0);
  }
  void addBlock(const DL_BlockData& d) override {
    end_shape();
    blocks.begin(d.name, {d.bpx, d.bpy, d.bpz});
  }
  void endBlock() override {
    end_shape();
    blocks.end();
  }

  void addPoint(const DL_PointData& d) override {
    if (begin()) put(DxfPointShape{{d.x, d.y, d.z}});
  }
  void addLine(const DL_LineData& d) override {
    if (begin()) put(DxfLineShape{{d.x1, d.y1, d.z1}, {d.x2, d.y2, d.z2}});
  }
  void addArc(const DL_ArcData& d) override {
    if (begin()) put(DxfArcShape{{d.cx, d.cy, d.cz}, d.radius, d.angle1, d.angle2, false});
  }
  void addCircle(const DL_CircleData& d) override {
    if (begin()) put(DxfArcShape{{d.cx, d.cy, d.cz}, d.radius, 0, 0, true});
  }
  void addEllipse(const DL_EllipseData& d) override {
    if (!begin()) return;
    const double axis = std::hypot(d.mx, d.my, d.mz);
    if (!(d.ratio > 0) || d.ratio > 1 || !(axis > 0) || !std::isfinite(axis)) {
      refuse(kDxfEllipseRadius, {});
      return;
    }
    if (!std::isfinite(d.angle1) || !std::isfinite(d.angle2)) return;
    put(DxfEllipseShape{{d.cx, d.cy, d.cz}, {d.mx, d.my, d.mz}, d.ratio, d.angle1, d.angle2});
  }

  void addPolyline(const DL_PolylineData& d) override {
    if (!begin()) return;
    gathering_.polyline(d, getExtrusion()->getElevation());
  }
  void addVertex(const DL_VertexData& d) override { gathering_.vertex(d); }

  void addSpline(const DL_SplineData& d) override {
    if (!begin()) return;
    gathering_.spline(d);
  }
  void addControlPoint(const DL_ControlPointData& d) override { gathering_.control_point(d); }
  void addFitPoint(const DL_FitPointData& d) override { gathering_.fit_point(d); }
  void addKnot(const DL_KnotData& d) override { gathering_.knot(d); }

  void endEntity() override { end_shape(); }
  void endSequence() override { end_shape(); }

  void addText(const DL_TextData&) override {
    if (begin()) put_texts([&] { return text_pieces(text_of(values(), 73), encoding(), measures_, builder.bytes_left()); });
  }
  // The attributes that follow an insert: texts shown with their insert, unless their flags hide
  // them; a multi-line one shows its note, as CAD programs show it.
  void addAttribute(const DL_AttributeData&) override {
    if (!begin(Drawn::attribute)) return;
    AttributePairs pairs = attribute_pairs(entity_bytes(), true);
    const int flags = own_values(pairs, values(), [](const auto& v) { return v.integer(kAttributeFlags, 0); });
    if ((flags & 1) != 0) {
      hidden();
      return;
    }
    if (pairs.multi_line) {
      // The note's text moves into the note: it is held once, as a note of the drawing's is.
      const DxfMText note = note_of(pairs.note, std::move(pairs.note_text),
                                    pairs.note.has(7) ? pairs.note.text(7) : pairs.own.text(7), pairs.note.integer(71, 1));
      put_texts([&] { return mtext_lines(note, head_.extrusion, encoding(), measures_, builder.bytes_left()); });
      return;
    }
    put_texts([&] {
      const DxfText text = own_values(pairs, values(), [](const auto& v) { return text_of(v, kAttributeVertical); });
      return text_pieces(text, encoding(), measures_, builder.bytes_left());
    });
  }

  void addInsert(const DL_InsertData& d) override {
    const bool drawn = begin(Drawn::insert);
    owner_.state = drawn ? Owner::shown : hid_last_ ? Owner::hidden : Owner::left_out;
    if (!drawn) return;
    owner_.layer = head_.layer;
    owner_.aci = head_.aci;
    place_insert({d.name, {d.ipx, d.ipy, d.ipz}, {d.sx, d.sy, d.sz}, d.angle, d.cols, d.rows, d.colSp, d.rowSp});
  }

  // A note's text comes in chunks before its last part.
  void addMTextChunk(const std::string& text) override { mtext_chunks_ += text; }
  void addMText(const DL_MTextData& d) override {
    std::string text = std::move(mtext_chunks_) + d.text;
    mtext_chunks_.clear();
    if (!begin()) return;
    const DxfMText note = note_of(values(), std::move(text), d.style, d.attachmentPoint);
    put_texts([&] { return mtext_lines(note, head_.extrusion, encoding(), measures_, builder.bytes_left()); });
  }

  // A dimension is drawn as the block its CAD program drew it in, at the drawing's origin.
  void addDimAlign(const DL_DimensionData&, const DL_DimAlignedData&) override { add_dimension(); }
  void addDimLinear(const DL_DimensionData&, const DL_DimLinearData&) override { add_dimension(); }
  void addDimRadial(const DL_DimensionData&, const DL_DimRadialData&) override { add_dimension(); }
  void addDimDiametric(const DL_DimensionData&, const DL_DimDiametricData&) override { add_dimension(); }
  void addDimAngular(const DL_DimensionData&, const DL_DimAngular2LData&) override { add_dimension(); }
  void addDimAngular3P(const DL_DimensionData&, const DL_DimAngular3PData&) override { add_dimension(); }
  void addDimOrdinate(const DL_DimensionData&, const DL_DimOrdinateData&) override { add_dimension(); }

  // Solids, traces and faces (dxf_solids.h). dxflib's data tells neither a face's hidden edges nor
  // whether a fourth corner was given: the parse's values do.
  void addSolid(const DL_SolidData& d) override {
    if (begin()) put(DxfSolidShape{corners_of(d, values(), true)});
  }
  void addTrace(const DL_TraceData& d) override {
    if (begin()) put(DxfSolidShape{corners_of(d, values(), true)});
  }
  void add3dFace(const DL_3dFaceData& d) override {
    if (begin()) put(DxfFaceShape{corners_of(d, values(), false), values().integer(70, 0)});
  }
  // A leader's vertices follow it, as many as its count (group 76) says: it is kept with the last.
  void addLeader(const DL_LeaderData& d) override {
    gathering_.leader(begin() ? static_cast<std::size_t>(std::max(d.number, 0)) : 0,
                      d.arrowHeadFlag == 1 ? dxf_arrow_length(arrow_size_, arrow_scale_) : 0);
  }
  void addLeaderVertex(const DL_LeaderVertexData& d) override {
    if (const DxfLeaderShape* leader = gathering_.leader_vertex(d)) put(*leader);
  }

  DxfTextEncoding encoding() const { return dxf_text_encoding(acadver, codepage); }
  void end_read() {
    end_shape();
    for (const LaterInsert& insert : later_)
      if (!fault) draw_insert(insert.shape, insert.line);
  }

 private:
  // What an entity draws: its own shapes, a block (an insert: only a frozen layer hides it all), a
  // dimension's block (which also leaves the builder's layer and colour as they are: its block's
  // entities each have their own, and its layer joins the table only when one of them is drawn on
  // it), or an insert's attribute (shown with its insert).
  enum class Drawn { shapes, insert, dimension, attribute };
  // The group code of a dimension's block.
  static constexpr int kDimensionBlock = 2;

  GroupValues values() const { return GroupValues(*dxf); }

  // Ends what is being gathered and tells whether the entity now handed over is converted: in model
  // space, or in a block whose shapes are kept, unless it is hidden. Its line, layer, colour and
  // extrusion are taken now, as dxflib's attributes change with a polyline's vertices.
  //
  // An insert's attribute is shown with it, as CAD programs show it: left out or hidden with it; on
  // layer 0 it takes the insert's layer, coloured by block the insert's colour, as the insert's block
  // does. In a block it is kept marked as the attribute of the insert kept before it, and drawn with
  // that insert wherever the block is drawn.
  bool begin(Drawn drawn = Drawn::shapes) {
    end_shape();
    head_.line = entity_line_;
    head_.attribute = false;
    hid_last_ = false;
    if (fault) return false;
    const DL_Attributes& a = attributes;  // dxflib's own, not a copy per entity
    if (blocks.defining() ? !blocks.keeping() : a.isInPaperSpace()) return false;
    if (values().integer(kInvisible, 0) == 1) return hidden();
    const bool with_insert = drawn == Drawn::attribute && owner_.state != Owner::none;
    if (with_insert && owner_.state == Owner::left_out) return false;
    if (with_insert && owner_.state == Owner::hidden) return hidden();
    head_.layer = a.getLayer();
    head_.aci = a.getColor();
    const double* dir = getExtrusion()->getDirection();
    head_.extrusion = {dir[0], dir[1], dir[2]};
    if (blocks.defining()) {
      head_.attribute = with_insert;
      return true;  // a block's layers are taken where it is inserted
    }
    const std::string* colour_layer = nullptr;
    if (with_insert) {
      if (head_.layer == "0") head_.layer = owner_.layer;
      if (head_.aci == 0) {
        head_.aci = owner_.aci;
        colour_layer = &owner_.layer;
      }
    }
    if (drawn == Drawn::insert || drawn == Drawn::dimension ? builder.freezes(head_.layer) : builder.hides(head_.layer))
      return hidden();
    if (drawn != Drawn::dimension) builder.set_attributes(head_.layer, head_.aci, colour_layer);
    return true;
  }
  bool hidden() {
    builder.note_hidden();
    hid_last_ = true;
    return false;
  }

  // An attribute definition in the drawing shows its tag, as a text; its invisible flag hides the
  // attributes made from it, not the definition. One in a block is its inserts' attributes'
  // pattern, shown by them instead.
  void add_attribute_definition() {
    if (blocks.defining() || !begin()) return;
    // A multi-line one's tag stands where its own pairs place it, not its note's; one written since
    // 2018 where its text's part places it.
    const AttributePairs pairs = attribute_pairs(entity_bytes(), false);
    put_texts([&] {
      const DxfText tag =
          own_values(pairs, values(), [](const auto& v) { return text_of(v, kAttributeVertical, kAttributeTag); });
      return text_pieces(tag, encoding(), measures_, builder.bytes_left());
    });
  }
  // The bytes of the entity dxflib hands over: from its kind's pair to the pair that ends it.
  std::string_view entity_bytes() const {
    if (!stream || !entity_from_) return {};
    const char* end = stream->last_pair_start();
    return end > entity_from_ ? std::string_view(entity_from_, static_cast<std::size_t>(end - entity_from_))
                              : std::string_view();
  }

  void refuse(int kind, std::string detail, int line) { fault = ConvertFault{kind, line, std::move(detail)}; }
  void refuse(int kind, std::string detail) { refuse(kind, std::move(detail), head_.line); }
  // The bytes the read may keep passed: told in as many lines as they hold.
  void refuse_beyond(int line) { refuse(kDxfExpansionTooLarge, std::to_string(held_budget / kDxfLineBytes), line); }

  // The entity into the block being defined, or drawn now, when what it keeps fits the bytes the
  // read may keep.
  template <class Geometry>
  void put(Geometry&& g) {
    try {
      if (!blocks.defining()) {
        writer.draw(std::forward<Geometry>(g), head_.extrusion, DxfFrame{});
        return;
      }
      DxfShape shape{head_.layer, head_.aci, head_.attribute, head_.extrusion, std::forward<Geometry>(g)};
      builder.keep(DxfBlockTable::kept_bytes(shape));
      blocks.add(std::move(shape));
    } catch (const DxfBudgetPassed&) {
      refuse_beyond(head_.line);
    }
  }

  void add_dimension() {
    if (!begin(Drawn::dimension)) return;
    std::string block = values().text(kDimensionBlock);
    if (block.empty()) return;
    place_insert({std::move(block), {0, 0, 0}, {1, 1, 1}, 0, 1, 1, 0, 0, true});
  }

  // An insert into the block being defined, or drawn, or kept until its block is defined.
  void place_insert(DxfInsertShape insert) {
    if (blocks.defining()) {
      put(std::move(insert));
      return;
    }
    DxfShape shape{head_.layer, head_.aci, false, head_.extrusion, std::move(insert)};
    // A block the file defines only after its insert is drawn when the file has been read.
    if (blocks.has(std::get<DxfInsertShape>(shape.geometry).block)) {
      draw_insert(shape, head_.line);
      return;
    }
    try {
      builder.keep(static_cast<long long>(sizeof(LaterInsert)) + dxf_shape_heap_bytes(shape));
      later_.push_back({std::move(shape), head_.line});
    } catch (const DxfBudgetPassed&) {
      refuse_beyond(head_.line);
    }
  }

  // at: the insert's line.
  void draw_insert(const DxfShape& insert, int at) {
    DxfInsertFault f;
    try {
      f = blocks.draw_insert(insert, writer);
    } catch (const DxfBudgetPassed&) {
      refuse_beyond(at);
      return;
    }
    if (f.kind == kDxfExpansionTooLarge) {
      refuse_beyond(at);
    } else if (f.kind != 0) {
      refuse(f.kind, plat::cp950_to_utf8(plat::cp950_cut(decode_dxf_name(f.detail, encoding()), kShownName)), at);
    }
  }

  // The pieces of text an entity makes, put as they come; a text that would pass the bytes the read
  // may keep is refused before it is measured.
  template <class Make>
  void put_texts(Make make) {
    std::vector<DxfTextShape> pieces;
    try {
      pieces = make();
    } catch (const DxfBudgetPassed&) {
      refuse_beyond(head_.line);
      return;
    }
    for (DxfTextShape& piece : pieces)
      if (!fault) put(std::move(piece));
  }

  void end_shape() {
    gathering_.end([this](const auto& shape) { put(shape); });
  }

  struct Head {
    int line = 0;
    std::string layer;
    int aci = 256;
    bool attribute = false;  // an attribute of the insert kept before it in the block
    DxfPoint3 extrusion{0, 0, 1};
  };
  // What the entity dxflib hands over next is: an insert's attribute, an attribute definition, or
  // anything else.
  enum class Started { other, attribute, attribute_definition };
  // The insert whose attributes follow it: none (an attribute on its own), left out (in paper
  // space, in a block not kept), hidden (marked invisible, or in the drawing on a frozen layer), or
  // shown (in a block: kept), then with its layer and colour.
  struct Owner {
    enum State { none, left_out, hidden, shown } state = none;
    std::string layer;
    int aci = 256;
  };
  // An insert of the drawing whose block was not yet defined, and its line.
  struct LaterInsert {
    DxfShape shape;
    int line;
  };
  Head head_;
  bool hid_last_ = false;  // whether the entity begun last was hidden
  Started started_ = Started::other;
  Owner owner_;
  int entity_line_ = 0;  // the line of the entity dxflib hands over next
  const char* entity_from_ = nullptr;  // and where its pairs start
  std::string mtext_chunks_;
  DxfTextMeasures measures_;
  Gathering gathering_;
  std::vector<LaterInsert> later_;
  double arrow_size_ = kDxfDefaultArrowSize, arrow_scale_ = 1;  // $DIMASZ, $DIMSCALE
};

// The kinds of the file's entities that the reader does not draw, for a drawing of none.
std::string kinds_left_out(std::string_view bytes) {
  std::string out;
  for (const std::string& kind : dxf_entity_kinds(bytes)) {
    if (std::find(std::begin(kDrawnKinds), std::end(kDrawnKinds), kind) != std::end(kDrawnKinds)) continue;
    if (!out.empty()) out += "、";
    out += kind;
  }
  return out;
}


// The file's size, or -1 when it cannot be had.
long long file_size(const std::string& host) {
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

// The bytes already read, parsed by dxflib into an adapter whose builder keeps no more than
// `budget`; with weigh_only set, within most_kept, it keeps none of its records (a read that only
// weighs). Throws what the parse throws.
std::unique_ptr<Adapter> parse(std::string& bytes, const DxfGuardResult& guard, long long budget,
                               const long long* weigh_only_kept, bool& parsed) {
  auto adapter = std::make_unique<Adapter>();
  if (weigh_only_kept) adapter->builder.weigh_only(*weigh_only_kept);
  else adapter->builder.reserve(static_cast<std::size_t>(guard.zero_pairs), static_cast<std::size_t>(guard.point_pairs));
  adapter->held_budget = budget;
  adapter->builder.limit_bytes(budget);
  ByteStream buffer(bytes);
  std::istream stream(&buffer);
  DL_Dxf dxf;
  adapter->dxf = &dxf;
  adapter->stream = &buffer;
  parsed = dxf.in(stream, adapter.get());
  adapter->dxf = nullptr;
  adapter->stream = nullptr;
  if (parsed) adapter->end_read();
  return adapter;
}

class DxflibReader : public DxfReader {
 public:
  DxflibReader(long long machine_memory, const DxfHeldBeside& beside) : machine_memory_(machine_memory), beside_(beside) {}

  long long read(const std::string& path, double extents[4]) override {
    free();
    detail_.clear();
    held_ = 0;
    const std::string host = plat::is_valid_utf8(path) ? path : plat::cp950_to_utf8(path);
    // A drawing beyond the limit is refused before a byte of it is read.
    if (file_size(host) > kDxfMaxFileBytes) return dxf_read_result(0, kDxfTooLarge);
    std::string bytes;
    if (!plat::read_file(host, bytes)) return dxf_read_result(0, kDxfFileNotFound);
    if (bytes.size() > static_cast<std::size_t>(kDxfMaxFileBytes)) return dxf_read_result(0, kDxfTooLarge);
    // The bound is the file's, as the disk holds it: its CRs are gone before dxflib reads it.
    const std::size_t file_bytes = bytes.size();
    drop_carriage_returns(bytes);
    const DxfGuardResult guard = guard_dxf_bytes(bytes);
    if (guard.kind != 0) return dxf_read_result(guard.line, guard.kind);
    fill_empty_numbers(bytes);
    const long long own = dxf_held_byte_budget(file_bytes, machine_memory_);
    const long long budget = dxf_held_byte_budget(file_bytes, machine_memory_, beside_);
    try {
      bool parsed = false;
      std::unique_ptr<Adapter> adapter = parse(bytes, guard, budget, nullptr, parsed);
      if (!parsed) return dxf_read_result(0, kDxfUnknown);
      if (adapter->fault) {
        if (adapter->fault->kind == kDxfExpansionTooLarge && budget < own) {
          adapter.reset();
          return refused_beside(bytes, guard, own, budget);
        }
        return refused(*adapter->fault);
      }
      adapter->builder.finish(extents, adapter->encoding());
      held_ = adapter->builder.held_bytes();
      if (adapter->builder.entities().count == 0 && !adapter->builder.hid_any()) {
        detail_ = kinds_left_out(bytes);
        return dxf_read_result(0, kDxfNothingDrawable);
      }
      adapter_ = std::move(adapter);
      return 0;
    } catch (const std::bad_alloc&) {
      return dxf_read_result(0, kDxfOutOfMemory);
    } catch (...) {
      return dxf_read_result(0, kDxfUnknown);
    }
  }

  const DxfEntityList* entities() override { return adapter_ ? &adapter_->builder.entities() : nullptr; }
  const DxfLayerTable* layers() override { return adapter_ ? &adapter_->builder.layers() : nullptr; }
  void free() override { adapter_.reset(); }
  std::string refusal_detail() const override { return detail_; }
  long long held_bytes() const override { return held_; }
  bool part_extents(double extents[4]) const override {
    return adapter_ && adapter_->builder.part_extents(extents);
  }

 private:
  long long refused(const ConvertFault& f) {
    detail_ = f.detail;
    return dxf_read_result(f.line, f.kind);
  }

  // A drawing that passed what the machine's share leaves beside the drawings held: weighed again
  // against its own bound, keeping none of its records (and of what it keeps beside them no more
  // than it was left). Beyond its bound, or for another fault, it is refused as a read of it alone
  // would be; otherwise for what is held beside it, as within its bound only where the weighing
  // ran to the end: what it keeps passing what was left ends it before its bound is told.
  long long refused_beside(std::string& bytes, const DxfGuardResult& guard, long long own, long long left) {
    bool parsed = false;
    const std::unique_ptr<Adapter> weighed = parse(bytes, guard, own, &left, parsed);
    if (parsed && weighed->fault && !weighed->builder.kept_passed()) return refused(*weighed->fault);
    if (parsed && !weighed->fault && !weighed->builder.made_any() && !weighed->builder.hid_any()) {
      detail_ = kinds_left_out(bytes);
      return dxf_read_result(0, kDxfNothingDrawable);
    }
    detail_ = std::to_string(machine_memory_ / kDxfMachineMemoryShare >> 20);
    return dxf_read_result(0, parsed && !weighed->fault ? kDxfBesideHeld : kDxfBesideHeldUntold);
  }

  long long machine_memory_;
  DxfHeldBeside beside_;
  std::unique_ptr<Adapter> adapter_;
  std::string detail_;
  long long held_ = 0;
};

}  // namespace

std::unique_ptr<DxfReader> make_dxflib_reader() { return make_dxflib_reader(dxf_budget_memory()); }
std::unique_ptr<DxfReader> make_dxflib_reader(long long machine_memory, const DxfHeldBeside& beside) {
  return std::make_unique<DxflibReader>(machine_memory, beside);
}

}  // namespace sheets
