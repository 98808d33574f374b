// The DXF reader over dxflib: the bytes read once, passed by the guard, then parsed by dxflib from
// a stream over the same bytes; its callbacks go to the record builder. Only this file sees dxflib.
#include <sys/stat.h>

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <cmath>
#include <istream>
#include <memory>
#include <new>
#include <optional>
#include <streambuf>
#include <string>

#include "core/geometry/angles.h"
#include "platform/files.h"
#include "platform/text_codec.h"
#include "sheets/drawing/dxf_convert.h"
#include "sheets/drawing/dxf_guard.h"
#include "sheets/drawing/dxf_reader.h"

namespace sheets {
namespace {

constexpr double kDegree = core::kPi / 180.0;

// A fault found while converting: the read ends with it. The entity is named by its kind and its
// place among the entities of that kind, since dxflib's stream read tells no line.
struct ConvertFault {
  int kind;
  const char* entity;
  int index;
};

class Adapter : public DL_CreationAdapter {
 public:
  DxfRecordBuilder builder;
  std::optional<ConvertFault> fault;
  std::string acadver, codepage;

  void setVariableString(const std::string& key, const std::string& value, int) override {
    if (key == "$ACADVER") acadver = value;
    if (key == "$DWGCODEPAGE") codepage = value;
  }

  void addLayer(const DL_LayerData& d) override {
    builder.add_layer(d.name, d.flags, attributes.getColor());
  }
  void addBlock(const DL_BlockData&) override {
    end_shape();
    in_block_ = true;
  }
  void endBlock() override { in_block_ = false; }

  void addPoint(const DL_PointData& d) override {
    if (begin()) builder.add_point({d.x, d.y});
  }
  void addLine(const DL_LineData& d) override {
    if (begin()) builder.add_line({d.x1, d.y1}, {d.x2, d.y2});
  }
  void addArc(const DL_ArcData& d) override {
    if (!begin() || !(d.radius > 0)) return;
    const double m = mirror();
    const DxfPoint c = {d.cx * m, d.cy};
    const DxfPoint s = {(d.cx + d.radius * std::cos(d.angle1 * kDegree)) * m, d.cy + d.radius * std::sin(d.angle1 * kDegree)};
    const DxfPoint e = {(d.cx + d.radius * std::cos(d.angle2 * kDegree)) * m, d.cy + d.radius * std::sin(d.angle2 * kDegree)};
    // Seen from below the plane, a counter-clockwise arc runs clockwise.
    builder.add_arc(m > 0 ? kDxfArcCcw : kDxfArcCw, s, e, c);
  }
  void addCircle(const DL_CircleData& d) override {
    if (begin()) builder.add_circle({d.cx * mirror(), d.cy}, d.radius);
  }
  void addEllipse(const DL_EllipseData& d) override {
    const int index = ellipses_++;
    if (!begin()) return;
    const double axis = std::hypot(d.mx, d.my);
    if (!(d.ratio > 0) || d.ratio > 1 || !(axis > 0) || !std::isfinite(axis)) {
      fault = ConvertFault{kDxfEllipseRadius, "ELLIPSE", index};
      return;
    }
    if (!std::isfinite(d.angle1) || !std::isfinite(d.angle2)) return;
    auto pieces = ellipse_beziers({d.cx, d.cy}, {d.mx, d.my}, d.ratio, d.angle1, d.angle2);
    if (mirror() < 0)
      for (auto& b : pieces)
        for (auto* p : {&b.p0, &b.p1, &b.p2, &b.p3}) (*p)[0] = -(*p)[0];
    builder.add_bezier_polyline(pieces);
  }

  void addPolyline(const DL_PolylineData& d) override {
    if (!begin()) return;
    shape_ = Shape::polyline;
    closed_ = (d.flags & 1) != 0;
    mesh_ = (d.flags & (16 | 64)) != 0;
    poly_mirror_ = mirror();
  }
  void addVertex(const DL_VertexData& d) override {
    if (shape_ != Shape::polyline) return;
    points_.push_back({d.x * poly_mirror_, d.y});
    bulges_.push_back(d.bulge * poly_mirror_);
  }

  void addSpline(const DL_SplineData& d) override {
    if (!begin()) return;
    shape_ = Shape::spline;
    degree_ = static_cast<int>(d.degree);
    poly_mirror_ = mirror();
  }
  void addControlPoint(const DL_ControlPointData& d) override {
    if (shape_ == Shape::spline) points_.push_back({d.x * poly_mirror_, d.y});
  }
  void addFitPoint(const DL_FitPointData& d) override {
    if (shape_ == Shape::spline) fit_.push_back({d.x * poly_mirror_, d.y});
  }
  void addKnot(const DL_KnotData& d) override {
    if (shape_ == Shape::spline) knots_.push_back(d.k);
  }

  void endEntity() override { end_shape(); }
  void endSequence() override { end_shape(); }

  void addText(const DL_TextData& d) override {
    if (!begin()) return;
    DxfTextData t;
    t.height = d.height;
    t.width_factor = d.xScaleFactor;
    t.angle = d.angle;
    t.alignment = d.hJustification;
    // The first alignment point is the text's left end whatever its justification, so both
    // points take it: centred and right-aligned texts print where they are drawn.
    t.insertion = {d.ipx, d.ipy};
    t.alignment_point = t.insertion;
    const DxfTextEncoding enc = encoding();
    t.codes = cp950_codes(decode_dxf_text(d.text, enc));
    t.font = std::string(plat::cp950_cut(decode_dxf_name(d.style, enc), 79));
    builder.add_text(std::move(t));
  }

  DxfTextEncoding encoding() const { return dxf_text_encoding(acadver, codepage); }
  void end_read() { end_shape(); }

 private:
  enum class Shape { none, polyline, spline };

  // Ends what is being gathered, then tells whether the entity now arriving is converted: model
  // space only, nothing inside a block definition.
  bool begin() {
    end_shape();
    const DL_Attributes& a = attributes;  // dxflib's own, not a copy per entity
    if (in_block_ || a.isInPaperSpace() || fault) return false;
    builder.set_attributes(a.getLayer(), a.getColor());
    return true;
  }
  double mirror() {
    const double* dir = getExtrusion()->getDirection();
    return dir[2] < 0 ? -1.0 : 1.0;
  }

  void end_shape() {
    if (shape_ == Shape::polyline && !mesh_) {
      builder.add_bulge_polyline(points_, bulges_, closed_);
    } else if (shape_ == Shape::spline) {
      auto pieces = spline_beziers(degree_, knots_, points_);
      if (!pieces.empty()) builder.add_bezier_polyline(pieces);
      else if (fit_.size() >= 2) builder.add_point_polyline(fit_);
      else builder.add_point_polyline(points_);
    }
    shape_ = Shape::none;
    points_.clear();
    bulges_.clear();
    fit_.clear();
    knots_.clear();
  }

  int ellipses_ = 0;
  bool in_block_ = false;
  Shape shape_ = Shape::none;
  bool closed_ = false;
  bool mesh_ = false;
  double poly_mirror_ = 1;
  int degree_ = 0;
  std::vector<DxfPoint> points_, fit_;
  std::vector<double> bulges_, knots_;
};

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

class DxflibReader : public DxfReader {
 public:
  int read(const std::string& path, double extents[4]) override {
    free();
    const std::string host = plat::is_valid_utf8(path) ? path : plat::cp950_to_utf8(path);
    // A drawing beyond the limit is refused before a byte of it is read.
    if (file_size(host) > kDxfMaxFileBytes) return dxf_read_result(0, kDxfTooLarge);
    std::string bytes;
    if (!plat::read_file(host, bytes)) return dxf_read_result(0, kDxfFileNotFound);
    if (bytes.size() > static_cast<std::size_t>(kDxfMaxFileBytes)) return dxf_read_result(0, kDxfTooLarge);
    const DxfGuardResult guard = guard_dxf_bytes(bytes);
    if (guard.kind != 0) return dxf_read_result(guard.line, guard.kind);
    try {
      auto adapter = std::make_unique<Adapter>();
      adapter->builder.reserve(static_cast<std::size_t>(guard.zero_pairs), static_cast<std::size_t>(guard.point_pairs));
      ByteStream buffer(bytes);
      std::istream stream(&buffer);
      DL_Dxf dxf;
      if (!dxf.in(stream, adapter.get())) return dxf_read_result(0, kDxfUnknown);
      adapter->end_read();
      if (const auto& f = adapter->fault) return dxf_read_result(dxf_entity_line(bytes, f->entity, f->index), f->kind);
      adapter->builder.finish(extents, adapter->encoding());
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

 private:
  std::unique_ptr<Adapter> adapter_;
};

}  // namespace

std::unique_ptr<DxfReader> make_dxflib_reader() { return std::make_unique<DxflibReader>(); }

}  // namespace sheets
