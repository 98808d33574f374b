// The DXF reader over dxflib: the bytes read once, passed by the guard, then parsed by dxflib from
// a stream over the same bytes; its callbacks make shapes, drawn into the record builder at once
// in model space and kept in their blocks for the inserts. Only this file sees dxflib.
#include <sys/stat.h>

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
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

namespace sheets {
namespace {

// An entity as dxflib hands it over: its kind and its place among those of its kind, which name
// its line should it be refused, since dxflib's stream read tells no line. Light and old-style
// polylines reach the reader alike and are counted together.
struct EntityPlace {
  const char* kind = nullptr;
  int index = 0;
  int named_by = 0;  // dxflib hands over only the entities of that kind holding a value of this code
};

// A fault found while converting: the read ends with it, at the entity it was found in (for a
// fault of the blocks, the insert from the drawing), with what it is about.
struct ConvertFault {
  int kind;
  EntityPlace at;
  std::string detail;
};

// The group code of an insert's block name: dxflib hands over no insert without one.
constexpr int kInsertBlockName = 2;
// The bytes of a block's name a refusal shows.
constexpr std::size_t kShownName = 80;

// The entity kinds the reader draws; a drawing of none names the others.
constexpr std::string_view kDrawnKinds[] = {"LINE",      "ARC",     "CIRCLE", "POINT",  "LWPOLYLINE", "POLYLINE",
                                            "SPLINE",    "ELLIPSE", "TEXT",   "MTEXT",  "INSERT",     "ATTRIB",
                                            "DIMENSION", "SOLID",   "TRACE",  "3DFACE", "LEADER"};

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

class Adapter : public DL_CreationAdapter {
 public:
  DxfRecordBuilder builder;
  DxfShapeWriter writer{builder};
  DxfBlockTable blocks;
  std::optional<ConvertFault> fault;
  std::string acadver, codepage;
  long long held_budget = 0;         // bytes the read may keep
  std::vector<int> attribute_flags;  // of every ATTRIB in the file, in order
  // The parse, whose values of the entity being handed over tell what its data leaves out or reads
  // wrong (a dimension's block, a note's numbers).
  DL_Dxf* dxf = nullptr;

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
    builder.add_layer(d.name, d.flags, attributes.getColor());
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
    if (begin("POINT")) put(DxfPointShape{{d.x, d.y, d.z}});
  }
  void addLine(const DL_LineData& d) override {
    if (begin("LINE")) put(DxfLineShape{{d.x1, d.y1, d.z1}, {d.x2, d.y2, d.z2}});
  }
  void addArc(const DL_ArcData& d) override {
    if (begin("ARC")) put(DxfArcShape{{d.cx, d.cy, d.cz}, d.radius, d.angle1, d.angle2, false});
  }
  void addCircle(const DL_CircleData& d) override {
    if (begin("CIRCLE")) put(DxfArcShape{{d.cx, d.cy, d.cz}, d.radius, 0, 0, true});
  }
  void addEllipse(const DL_EllipseData& d) override {
    if (!begin("ELLIPSE")) return;
    const double axis = std::hypot(d.mx, d.my, d.mz);
    if (!(d.ratio > 0) || d.ratio > 1 || !(axis > 0) || !std::isfinite(axis)) {
      refuse(kDxfEllipseRadius, {});
      return;
    }
    if (!std::isfinite(d.angle1) || !std::isfinite(d.angle2)) return;
    put(DxfEllipseShape{{d.cx, d.cy, d.cz}, {d.mx, d.my, d.mz}, d.ratio, d.angle1, d.angle2});
  }

  void addPolyline(const DL_PolylineData& d) override {
    if (!begin(kPolylines)) return;
    shape_ = Shape::polyline;
    polyline_.closed = (d.flags & 1) != 0;
    polyline_.world = (d.flags & 8) != 0;
    mesh_ = (d.flags & (16 | 64)) != 0;
    elevation_ = getExtrusion()->getElevation();
  }
  void addVertex(const DL_VertexData& d) override {
    if (shape_ != Shape::polyline) return;
    polyline_.points.push_back({d.x, d.y, polyline_.world ? d.z : elevation_});
    polyline_.bulges.push_back(d.bulge);
  }

  void addSpline(const DL_SplineData& d) override {
    if (!begin("SPLINE")) return;
    shape_ = Shape::spline;
    spline_.degree = static_cast<int>(d.degree);
  }
  void addControlPoint(const DL_ControlPointData& d) override {
    if (shape_ != Shape::spline) return;
    spline_.control.push_back({d.x, d.y, d.z});
    spline_.weights.push_back(d.w);
  }
  void addFitPoint(const DL_FitPointData& d) override {
    if (shape_ == Shape::spline) spline_.fit.push_back({d.x, d.y, d.z});
  }
  void addKnot(const DL_KnotData& d) override {
    if (shape_ == Shape::spline) spline_.knots.push_back(d.k);
  }

  void endEntity() override { end_shape(); }
  void endSequence() override { end_shape(); }

  void addText(const DL_TextData& d) override {
    if (begin("TEXT")) put(text_shape(d));
  }
  // The attributes that follow an insert: texts of their own, unless hidden.
  void addAttribute(const DL_AttributeData& d) override {
    const std::size_t index = attributes_seen_++;
    if (!begin("ATTRIB") || (index < attribute_flags.size() && (attribute_flags[index] & 1) != 0)) return;
    put(text_shape(d));
  }

  void addInsert(const DL_InsertData& d) override {
    if (!begin("INSERT", kInsertBlockName)) return;
    place_insert({d.name, {d.ipx, d.ipy, d.ipz}, {d.sx, d.sy, d.sz}, d.angle, d.cols, d.rows, d.colSp, d.rowSp});
  }

  // A note's text comes in chunks before its last part.
  void addMTextChunk(const std::string& text) override { mtext_chunks_ += text; }
  void addMText(const DL_MTextData& d) override {
    DxfMText note;
    note.text = std::move(mtext_chunks_) + d.text;
    mtext_chunks_.clear();
    if (!begin("MTEXT") || !dxf) return;
    note.style = d.style;
    note.attachment = d.attachmentPoint;
    // The numbers by their group codes, with dxflib's defaults: dxflib's own reading gives whatever
    // its memory held for a number written empty, and its angle may take the degrees for radians.
    const auto real = [this](int code, double absent) {
      return real_value(dxf->getStringValue(code, "")).value_or(absent);
    };
    note.at = {real(10, 0), real(20, 0), real(30, 0)};
    note.direction = {real(11, 0), real(21, 0), real(31, 0)};
    note.rotation_deg = real(50, 0);
    note.height = real(40, 2.5);
    note.box_width = real(41, 0);
    note.line_spacing = real(44, 1);
    std::vector<DxfTextShape> lines;
    try {
      lines = mtext_lines(note, head_.extrusion, encoding(), builder.bytes_left());
    } catch (const DxfBudgetPassed&) {
      refuse_beyond(head_.place);
      return;
    }
    for (DxfTextShape& line : lines)
      if (!fault) put(std::move(line));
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
    if (begin("SOLID")) put(DxfSolidShape{corners(d, true)});
  }
  void addTrace(const DL_TraceData& d) override {
    if (begin("TRACE")) put(DxfSolidShape{corners(d, true)});
  }
  void add3dFace(const DL_3dFaceData& d) override {
    if (begin("3DFACE") && dxf) put(DxfFaceShape{corners(d, false), dxf->getIntValue(70, 0)});
  }
  // A leader's vertices follow it, as many as its count (group 76) says: it is kept with the last.
  void addLeader(const DL_LeaderData& d) override {
    leader_.vertices.clear();
    leader_.arrow = d.arrowHeadFlag == 1 ? dxf_arrow_length(arrow_size_, arrow_scale_) : 0;
    leader_count_ = begin("LEADER") ? static_cast<std::size_t>(std::max(d.number, 0)) : 0;
  }
  void addLeaderVertex(const DL_LeaderVertexData& d) override {
    if (leader_.vertices.size() >= leader_count_) return;
    leader_.vertices.push_back({d.x, d.y, d.z});
    if (leader_.vertices.size() == leader_count_) put(leader_);
  }

  DxfTextEncoding encoding() const { return dxf_text_encoding(acadver, codepage); }
  void end_read() {
    end_shape();
    for (const LaterInsert& insert : later_)
      if (!fault) draw_insert(insert.shape, insert.place);
  }

 private:
  enum class Shape { none, polyline, spline };
  // The group code of a dimension's block.
  static constexpr int kDimensionBlock = 2;
  static constexpr const char* kPolylines = "LWPOLYLINE|POLYLINE";

  // Ends what is being gathered, counts the entity now arriving among those of its kind and tells
  // whether it is converted: in model space, or in a block whose shapes are kept. Its place, layer,
  // colour and extrusion are taken now, as dxflib's attributes change with a polyline's vertices.
  // A dimension, which draws only its block's entities, each with its own layer and colour, leaves
  // the builder's layer and colour as they are (with_attributes false): its layer joins the table
  // only when an entity of its block is drawn on it.
  bool begin(const char* kind, int named_by = 0, bool with_attributes = true) {
    end_shape();
    head_.place = {kind, handed_over_[kind]++, named_by};
    if (fault) return false;
    const DL_Attributes& a = attributes;  // dxflib's own, not a copy per entity
    if (blocks.defining() ? !blocks.keeping() : a.isInPaperSpace()) return false;
    head_.layer = a.getLayer();
    head_.aci = a.getColor();
    const double* dir = getExtrusion()->getDirection();
    head_.extrusion = {dir[0], dir[1], dir[2]};
    if (!blocks.defining() && with_attributes) builder.set_attributes(head_.layer, head_.aci);
    return true;
  }

  void refuse(int kind, std::string detail, const EntityPlace& at) {
    fault = ConvertFault{kind, at, std::move(detail)};
  }
  void refuse(int kind, std::string detail) { refuse(kind, std::move(detail), head_.place); }
  // The bytes the read may keep passed: told in as many lines as they hold.
  void refuse_beyond(const EntityPlace& at) {
    refuse(kDxfExpansionTooLarge, std::to_string(held_budget / kDxfLineBytes), at);
  }

  // The entity into the block being defined, or drawn now, when what it keeps fits the bytes the
  // read may keep.
  template <class Geometry>
  void put(Geometry&& g) {
    try {
      if (!blocks.defining()) {
        writer.draw(std::forward<Geometry>(g), head_.extrusion, DxfFrame{});
        return;
      }
      DxfShape shape{head_.layer, head_.aci, head_.extrusion, std::forward<Geometry>(g)};
      builder.keep(DxfBlockTable::kept_bytes(shape));
      blocks.add(std::move(shape));
    } catch (const DxfBudgetPassed&) {
      refuse_beyond(head_.place);
    }
  }

  void add_dimension() {
    if (!begin("DIMENSION", 0, false) || !dxf) return;
    std::string block = dxf->getStringValue(kDimensionBlock, "");
    if (block.empty()) return;
    place_insert({std::move(block), {0, 0, 0}, {1, 1, 1}, 0, 1, 1, 0, 0, true});
  }

  // An insert into the block being defined, or drawn, or kept until its block is defined.
  void place_insert(DxfInsertShape insert) {
    if (blocks.defining()) {
      put(std::move(insert));
      return;
    }
    DxfShape shape{head_.layer, head_.aci, head_.extrusion, std::move(insert)};
    // A block the file defines only after its insert is drawn when the file has been read.
    if (blocks.has(std::get<DxfInsertShape>(shape.geometry).block)) {
      draw_insert(shape, head_.place);
      return;
    }
    try {
      builder.keep(static_cast<long long>(sizeof(LaterInsert)) + dxf_shape_heap_bytes(shape));
      later_.push_back({std::move(shape), head_.place});
    } catch (const DxfBudgetPassed&) {
      refuse_beyond(head_.place);
    }
  }

  // at: the insert's place among the inserts dxflib handed over.
  void draw_insert(const DxfShape& insert, const EntityPlace& at) {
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

  // A solid's, a trace's or a face's corners; a fourth the file does not give is the third. flat: in
  // the plane at the first corner's elevation (a solid's or a trace's).
  std::array<DxfPoint3, 4> corners(const DL_TraceData& d, bool flat) const {
    std::array<DxfPoint3, 4> c;
    for (std::size_t i = 0; i < 4; ++i) c[i] = {d.x[i], d.y[i], flat ? d.z[0] : d.z[i]};
    if (dxf && !dxf->hasValue(13) && !dxf->hasValue(23)) c[3] = c[2];
    return c;
  }

  DxfTextShape text_shape(const DL_TextData& d) const {
    DxfTextShape s;
    DxfTextData& t = s.text;
    t.height = d.height;
    t.width_factor = d.xScaleFactor;
    t.angle = d.angle;
    t.alignment = d.hJustification;
    // The first alignment point is the text's left end whatever its justification, so both
    // points take it: centred and right-aligned texts print where they are drawn.
    t.insertion = {d.ipx, d.ipy};
    t.alignment_point = t.insertion;
    const DxfTextEncoding enc = encoding();
    // Cut to what the drawing keeps before the text is kept or copied for each instance of a block.
    t.codes = cp950_codes(plat::cp950_cut(decode_dxf_text(d.text, enc), kDxfTextBytes));
    t.font = std::string(plat::cp950_cut(decode_dxf_name(d.style, enc), kDxfFontBytes));
    s.elevation = d.ipz;
    return s;
  }

  void end_shape() {
    if (shape_ == Shape::polyline && !mesh_) put(polyline_);
    else if (shape_ == Shape::spline) put(spline_);
    shape_ = Shape::none;
    polyline_.points.clear();
    polyline_.bulges.clear();
    spline_.control.clear();
    spline_.fit.clear();
    spline_.knots.clear();
    spline_.weights.clear();
  }

  struct Head {
    EntityPlace place;
    std::string layer;
    int aci = 256;
    DxfPoint3 extrusion{0, 0, 1};
  };
  // An insert of the drawing whose block was not yet defined, and its place among the inserts.
  struct LaterInsert {
    DxfShape shape;
    EntityPlace place;
  };
  Head head_;
  std::map<std::string_view, int> handed_over_;  // entities of each kind so far
  std::size_t attributes_seen_ = 0;
  std::string mtext_chunks_;
  Shape shape_ = Shape::none;
  bool mesh_ = false;
  double elevation_ = 0;
  DxfPolylineShape polyline_;
  DxfSplineShape spline_;
  std::vector<LaterInsert> later_;
  double arrow_size_ = kDxfDefaultArrowSize, arrow_scale_ = 1;  // $DIMASZ, $DIMSCALE
  DxfLeaderShape leader_;
  std::size_t leader_count_ = 0;  // the vertices the leader being gathered has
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

// The bytes already in memory as the stream dxflib reads: no copy of them.
class ByteStream : public std::streambuf {
 public:
  explicit ByteStream(std::string& bytes) { setg(bytes.data(), bytes.data(), bytes.data() + bytes.size()); }
};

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
  // dxflib's stream read hands over no attribute's flags: they are read from the bytes first.
  if (bytes.find("ATTRIB") != std::string::npos) adapter->attribute_flags = dxf_attribute_flags(bytes);
  ByteStream buffer(bytes);
  std::istream stream(&buffer);
  DL_Dxf dxf;
  adapter->dxf = &dxf;
  parsed = dxf.in(stream, adapter.get());
  adapter->dxf = nullptr;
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
    const DxfGuardResult guard = guard_dxf_bytes(bytes);
    if (guard.kind != 0) return dxf_read_result(guard.line, guard.kind);
    const long long own = dxf_held_byte_budget(bytes.size(), machine_memory_);
    const long long budget = dxf_held_byte_budget(bytes.size(), machine_memory_, beside_);
    try {
      bool parsed = false;
      std::unique_ptr<Adapter> adapter = parse(bytes, guard, budget, nullptr, parsed);
      if (!parsed) return dxf_read_result(0, kDxfUnknown);
      if (adapter->fault) {
        if (adapter->fault->kind == kDxfExpansionTooLarge && budget < own) {
          adapter.reset();
          return refused_beside(bytes, guard, own, budget);
        }
        return refused(bytes, *adapter->fault);
      }
      adapter->builder.finish(extents, adapter->encoding());
      held_ = adapter->builder.held_bytes();
      if (adapter->builder.entities().count == 0) {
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

 private:
  long long refused(std::string_view bytes, const ConvertFault& f) {
    detail_ = f.detail;
    const EntityPlace& at = f.at;
    return dxf_read_result(at.kind ? dxf_entity_line(bytes, at.kind, at.index, at.named_by) : 0, f.kind);
  }

  // A drawing that passed what the machine's share leaves beside the drawings held: weighed again
  // against its own bound, keeping none of its records (and of what it keeps beside them no more
  // than it was left). Beyond its bound, or for another fault, it is refused as a read of it alone
  // would be; within it, for what is held beside it (also when what it keeps passes what was left,
  // which tells nothing of its bound).
  long long refused_beside(std::string& bytes, const DxfGuardResult& guard, long long own, long long left) {
    bool parsed = false;
    const std::unique_ptr<Adapter> weighed = parse(bytes, guard, own, &left, parsed);
    if (parsed && weighed->fault && !weighed->builder.kept_passed()) return refused(bytes, *weighed->fault);
    detail_ = std::to_string(machine_memory_ / kDxfMachineMemoryShare >> 20);
    return dxf_read_result(0, kDxfBesideHeld);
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
