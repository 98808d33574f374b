// DXF shapes into the reader's records, in plan view.
#include "sheets/drawing/dxf_shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "sheets/drawing/dxf_spline.h"

namespace sheets {
namespace {

// The arbitrary-axis rule's bound: an extrusion this close to the world's Z takes the world's Y to
// make its X axis.
constexpr double kArbitraryAxisBound = 1.0 / 64.0;
// An extrusion closer than this to the world's Z is taken as it: files write such directions as
// rounded normals of a plane drawn flat.
constexpr double kPlanTolerance = 1e-9;
// A bulge arc that turns less than this is drawn as its chord: a piece of no sweep would be taken
// for the whole circle.
constexpr double kLeastSweep = 1e-9;

DxfPoint3 cross(const DxfPoint3& a, const DxfPoint3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

DxfPoint3 unit(const DxfPoint3& v) {
  const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(len > 0) || !std::isfinite(len)) return {0, 0, 1};
  return {v[0] / len, v[1] / len, v[2] / len};
}

// The direction v as the placement turns and scales it (no move).
DxfPoint3 place_direction(const DxfPlacement& p, const DxfPoint3& v) {
  DxfPoint3 out{};
  for (std::size_t i = 0; i < 3; ++i) out[i] = p.m[i][0] * v[0] + p.m[i][1] * v[1] + p.m[i][2] * v[2];
  return out;
}

DxfPoint plan(const DxfPoint3& p) { return {p[0], p[1]}; }

DxfPoint mapped_point(const core::Affine2D& m, const DxfPoint& p) {
  return {m.a * p[0] + m.c * p[1] + m.e, m.b * p[0] + m.d * p[1] + m.f};
}

// The plan view of an entity's plane at the elevation: its object coordinates (x, y) to world
// (x, y).
core::Affine2D plan_map(const DxfFrame& f, const DxfPoint3& extrusion, double elevation) {
  const DxfPlacement g = f.placement * dxf_object_placement(extrusion);
  return core::Affine2D{.a = g.m[0][0], .b = g.m[1][0], .c = g.m[0][1], .d = g.m[1][1],
                        .e = g.m[0][2] * elevation + g.m[0][3], .f = g.m[1][2] * elevation + g.m[1][3]};
}

double determinant(const core::Affine2D& m) { return m.a * m.d - m.b * m.c; }

void map_pieces(std::vector<DxfBezier>& pieces, const core::Affine2D& m) {
  for (auto& b : pieces)
    for (auto* p : {&b.p0, &b.p1, &b.p2, &b.p3}) *p = mapped_point(m, *p);
}

DxfVertexNode bezier_piece(const DxfBezier& b) {
  DxfVertexNode v;
  v.kind = kDxfVertexBezier;
  v.start = b.p0;
  v.centre = b.p1;
  v.inner2 = b.p2;
  v.end = b.p3;
  return v;
}

// The points a spline that makes no curve is drawn through: its fit points when it has them, else
// its control points.
const std::vector<DxfPoint3>& spline_line_points(const DxfSplineShape& s) {
  return s.fit.size() >= 2 ? s.fit : s.control;
}

// The bytes a copy of the spline keeps when its coordinates are taken as they stand: its cubic
// pieces, else the segments through the points it is drawn through.
long long spline_drawn_bytes_in_plan(const DxfSplineShape& s) {
  std::vector<DxfPoint> points;
  points.reserve(s.control.size());
  for (const auto& p : s.control) points.push_back(plan(p));
  const auto pieces = static_cast<long long>(spline_beziers(s.degree, s.knots, points, s.weights).size());
  if (pieces > 0) return kDxfPolylineBytes + pieces * kDxfBezierPieceBytes;
  const std::size_t through = spline_line_points(s).size();
  return through >= 2 ? kDxfPolylineBytes + static_cast<long long>(through - 1) * kDxfSegmentBytes : 0;
}

// The bulge arc from a to b as cubic pieces in its own plane, in the order it runs.
std::vector<DxfBezier> bulge_beziers(const DxfPoint& a, const DxfPoint& b, double bulge) {
  const DxfPoint c = bulge_centre(a, b, bulge);
  const double r = std::hypot(a[0] - c[0], a[1] - c[1]);
  const double sweep = 4 * std::atan(bulge);
  if (bulge > 0) {
    const double t = std::atan2(a[1] - c[1], a[0] - c[0]);
    return ellipse_beziers(c, {r, 0}, 1.0, t, t + sweep);
  }
  // Clockwise: the counter-clockwise arc from b back to a, run the other way.
  const double t = std::atan2(b[1] - c[1], b[0] - c[0]);
  std::vector<DxfBezier> pieces = ellipse_beziers(c, {r, 0}, 1.0, t, t - sweep);
  std::reverse(pieces.begin(), pieces.end());
  for (auto& piece : pieces) piece = {piece.p3, piece.p2, piece.p1, piece.p0};
  return pieces;
}

// The bytes a copy of the polyline keeps, drawn out of round ([0]) or in a frame that keeps circles
// round ([1]): a segment or a bulge arc one vertex each, out of round a bulge arc the cubic pieces
// it is drawn in.
std::array<long long, 2> polyline_drawn_bytes(const DxfPolylineShape& p, bool plan_view) {
  const std::size_t n = p.points.size();
  if (n < 2) return {0, 0};
  const std::size_t segments = p.closed ? n : n - 1;
  const long long as_vertices = kDxfPolylineBytes + static_cast<long long>(segments) * kDxfSegmentBytes;
  if (p.world) return {as_vertices, as_vertices};
  long long out_of_round = kDxfPolylineBytes;
  for (std::size_t i = 0; i < segments; ++i) {
    const double sweep = 4 * std::atan(p.bulges[i]);
    out_of_round += std::isfinite(sweep) && std::fabs(sweep) >= kLeastSweep
                        ? ellipse_piece_count(0, std::fabs(sweep)) * kDxfBezierPieceBytes
                        : kDxfSegmentBytes;
  }
  return {out_of_round, plan_view ? as_vertices : out_of_round};
}

}  // namespace

DxfPlacement operator*(const DxfPlacement& a, const DxfPlacement& b) {
  DxfPlacement out;
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      double v = j == 3 ? a.m[i][3] : 0.0;
      for (std::size_t k = 0; k < 3; ++k) v += a.m[i][k] * b.m[k][j];
      out.m[i][j] = v;
    }
  }
  return out;
}

DxfPoint3 place(const DxfPlacement& p, const DxfPoint3& v) {
  DxfPoint3 out = place_direction(p, v);
  for (std::size_t i = 0; i < 3; ++i) out[i] += p.m[i][3];
  return out;
}

DxfPlacement dxf_object_placement(const DxfPoint3& extrusion) {
  const DxfPoint3 n = unit(extrusion);
  const bool near_z = std::fabs(n[0]) < kArbitraryAxisBound && std::fabs(n[1]) < kArbitraryAxisBound;
  const DxfPoint3 ax = unit(cross(near_z ? DxfPoint3{0, 1, 0} : DxfPoint3{0, 0, 1}, n));
  const DxfPoint3 ay = unit(cross(n, ax));
  DxfPlacement p;
  for (std::size_t i = 0; i < 3; ++i) p.m[i] = {ax[i], ay[i], n[i], 0};
  return p;
}

bool dxf_extrusion_is_plan(const DxfPoint3& extrusion) {
  const DxfPoint3 n = unit(extrusion);
  return std::fabs(n[0]) < kPlanTolerance && std::fabs(n[1]) < kPlanTolerance;
}

std::array<long long, 2> dxf_shape_drawn_bytes(const DxfShape& shape) {
  const bool plan_view = dxf_extrusion_is_plan(shape.extrusion);
  const auto& g = shape.geometry;
  if (const auto* t = std::get_if<DxfTextShape>(&g)) {
    // Drawn, the text is a copy: its arrays hold no more than its characters.
    const long long bytes = kDxfLineBytes + dxf_text_bytes(t->text.codes.size(), t->text.font.size());
    return {bytes, bytes};
  }
  if (const auto* a = std::get_if<DxfArcShape>(&g)) {
    if (!(a->radius > 0)) return {0, 0};
    const double t1 = a->circle ? 0.0 : a->start_deg * kDxfDegree, t2 = a->circle ? 0.0 : a->end_deg * kDxfDegree;
    const long long out_of_round = kDxfPolylineBytes + ellipse_piece_count(t1, t2) * kDxfBezierPieceBytes;
    return {out_of_round, plan_view ? kDxfLineBytes : out_of_round};
  }
  if (const auto* e = std::get_if<DxfEllipseShape>(&g)) {
    const long long bytes = kDxfPolylineBytes + ellipse_piece_count(e->start, e->end) * kDxfBezierPieceBytes;
    return {bytes, bytes};
  }
  if (const auto* p = std::get_if<DxfPolylineShape>(&g)) return polyline_drawn_bytes(*p, plan_view);
  if (const auto* s = std::get_if<DxfSplineShape>(&g)) {
    const long long bytes = spline_drawn_bytes_in_plan(*s);
    return {bytes, bytes};
  }
  if (const auto* s = std::get_if<DxfSolidShape>(&g)) {
    const long long bytes = dxf_outline_drawn_bytes(*s);
    return {bytes, bytes};
  }
  if (const auto* f = std::get_if<DxfFaceShape>(&g)) {
    const long long bytes = dxf_outline_drawn_bytes(*f);
    return {bytes, bytes};
  }
  if (const auto* l = std::get_if<DxfLeaderShape>(&g)) {
    const long long bytes = dxf_outline_drawn_bytes(*l, shape.extrusion);
    return {bytes, bytes};
  }
  if (std::holds_alternative<DxfInsertShape>(g)) return {0, 0};
  return {kDxfLineBytes, kDxfLineBytes};  // a line or a point
}

long long dxf_shape_heap_bytes(const DxfShape& shape) {
  const auto vector_bytes = [](const auto& v) { return dxf_heap_bytes(v.capacity() * sizeof(v[0])); };
  long long bytes = dxf_string_heap_bytes(shape.layer.capacity());
  const auto& g = shape.geometry;
  if (const auto* p = std::get_if<DxfPolylineShape>(&g)) {
    bytes += vector_bytes(p->points) + vector_bytes(p->bulges);
  } else if (const auto* s = std::get_if<DxfSplineShape>(&g)) {
    bytes += vector_bytes(s->knots) + vector_bytes(s->control) + vector_bytes(s->fit) + vector_bytes(s->weights);
  } else if (const auto* t = std::get_if<DxfTextShape>(&g)) {
    bytes += vector_bytes(t->text.codes) + dxf_string_heap_bytes(t->text.font.capacity());
  } else if (const auto* l = std::get_if<DxfLeaderShape>(&g)) {
    bytes += dxf_leader_heap_bytes(*l);
  } else if (const auto* i = std::get_if<DxfInsertShape>(&g)) {
    bytes += dxf_string_heap_bytes(i->block.capacity());
  }
  return bytes;
}

void DxfShapeWriter::draw(const DxfLineShape& s, const DxfPoint3&, const DxfFrame& f) {
  builder_.add_line(plan(place(f.placement, s.a)), plan(place(f.placement, s.b)));
}

void DxfShapeWriter::draw(const DxfPointShape& s, const DxfPoint3&, const DxfFrame& f) {
  builder_.add_point(plan(place(f.placement, s.p)));
}

void DxfShapeWriter::draw(const DxfArcShape& s, const DxfPoint3& extrusion, const DxfFrame& f) {
  if (!(s.radius > 0)) return;
  const core::Affine2D m = plan_map(f, extrusion, s.centre[2]);
  const DxfPoint c = {s.centre[0], s.centre[1]};
  if (f.similar && dxf_extrusion_is_plan(extrusion)) {
    const double det = determinant(m);
    if (s.circle) {
      builder_.add_circle(mapped_point(m, c), s.radius * std::sqrt(std::fabs(det)));
      return;
    }
    const double a1 = s.start_deg * kDxfDegree, a2 = s.end_deg * kDxfDegree;
    const DxfPoint start = {c[0] + s.radius * std::cos(a1), c[1] + s.radius * std::sin(a1)};
    const DxfPoint end = {c[0] + s.radius * std::cos(a2), c[1] + s.radius * std::sin(a2)};
    // Mirrored (seen from below the plane, or a negative scale), a counter-clockwise arc runs
    // clockwise.
    builder_.add_arc(det < 0 ? kDxfArcCw : kDxfArcCcw, mapped_point(m, start), mapped_point(m, end), mapped_point(m, c));
    return;
  }
  // Out of round in plan view: an ellipse, as cubic pieces of the circle carried over.
  const double t1 = s.circle ? 0.0 : s.start_deg * kDxfDegree, t2 = s.circle ? 0.0 : s.end_deg * kDxfDegree;
  std::vector<DxfBezier> pieces = ellipse_beziers(c, {s.radius, 0}, 1.0, t1, t2);
  map_pieces(pieces, m);
  builder_.add_bezier_polyline(pieces);
}

void DxfShapeWriter::draw(const DxfEllipseShape& s, const DxfPoint3& extrusion, const DxfFrame& f) {
  // The unit circle carried to the ellipse (its minor axis turned from the major one about the
  // extrusion), then to plan view.
  const DxfPoint3 n = unit(extrusion);
  const DxfPoint3 turned = cross(n, s.major);
  const DxfPoint3 minor = {turned[0] * s.ratio, turned[1] * s.ratio, turned[2] * s.ratio};
  const DxfPoint3 o = place(f.placement, s.centre);
  const DxfPoint3 u = place_direction(f.placement, s.major), v = place_direction(f.placement, minor);
  const core::Affine2D m{.a = u[0], .b = u[1], .c = v[0], .d = v[1], .e = o[0], .f = o[1]};
  std::vector<DxfBezier> pieces = ellipse_beziers({0, 0}, {1, 0}, 1.0, s.start, s.end);
  map_pieces(pieces, m);
  builder_.add_bezier_polyline(pieces);
}

void DxfShapeWriter::draw(const DxfPolylineShape& s, const DxfPoint3& extrusion, const DxfFrame& f) {
  if (s.points.size() < 2) return;
  points_.clear();
  if (s.world) {
    for (const auto& p : s.points) points_.push_back(plan(place(f.placement, p)));
    if (s.closed) {
      const DxfPoint first = points_.front();
      points_.push_back(first);
    }
    builder_.add_point_polyline(points_);
    return;
  }
  const core::Affine2D m = plan_map(f, extrusion, s.points.front()[2]);
  if (!f.similar || !dxf_extrusion_is_plan(extrusion)) {
    draw_bulge_pieces(s, m);
    return;
  }
  const double turn = determinant(m) < 0 ? -1.0 : 1.0;
  bulges_.clear();
  for (std::size_t i = 0; i < s.points.size(); ++i) {
    points_.push_back(mapped_point(m, {s.points[i][0], s.points[i][1]}));
    bulges_.push_back(s.bulges[i] * turn);
  }
  builder_.add_bulge_polyline(points_, bulges_, s.closed);
}

// Out of round in plan view, each bulge arc becomes cubic pieces; straight segments stay.
void DxfShapeWriter::draw_bulge_pieces(const DxfPolylineShape& s, const core::Affine2D& m) {
  pieces_.clear();
  const std::size_t n = s.points.size();
  const std::size_t segments = s.closed ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const DxfPoint a = {s.points[i][0], s.points[i][1]};
    const DxfPoint b = {s.points[(i + 1) % n][0], s.points[(i + 1) % n][1]};
    const double bulge = s.bulges[i];
    if (!std::isfinite(bulge)) return;  // as a polyline with a bulge beyond numbers is left out
    if (std::fabs(4 * std::atan(bulge)) < kLeastSweep) {
      DxfVertexNode v;
      v.kind = kDxfVertexSegment;
      v.start = mapped_point(m, a);
      v.end = mapped_point(m, b);
      pieces_.push_back(v);
      continue;
    }
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    if (dx * dx + dy * dy < kDxfZeroChordSq) continue;  // no arc has a zero chord
    std::vector<DxfBezier> arc = bulge_beziers(a, b, bulge);
    map_pieces(arc, m);
    for (const auto& piece : arc) pieces_.push_back(bezier_piece(piece));
  }
  builder_.add_piece_polyline(pieces_);
}

void DxfShapeWriter::draw(const DxfSplineShape& s, const DxfPoint3&, const DxfFrame& f) {
  points_.clear();
  for (const auto& p : s.control) points_.push_back(plan(place(f.placement, p)));
  const std::vector<DxfBezier> pieces = spline_beziers(s.degree, s.knots, points_, s.weights);
  if (!pieces.empty()) {
    builder_.add_bezier_polyline(pieces);
    return;
  }
  points_.clear();
  for (const auto& p : spline_line_points(s)) points_.push_back(plan(place(f.placement, p)));
  builder_.add_point_polyline(points_);
}

void DxfShapeWriter::draw(const DxfSolidShape& s, const DxfPoint3& extrusion, const DxfFrame& f) {
  runs_.clear();
  dxf_outline(s, runs_);
  draw_runs(f.placement * dxf_object_placement(extrusion));
}

void DxfShapeWriter::draw(const DxfFaceShape& s, const DxfPoint3&, const DxfFrame& f) {
  runs_.clear();
  dxf_outline(s, runs_);
  draw_runs(f.placement);
}

void DxfShapeWriter::draw(const DxfLeaderShape& s, const DxfPoint3& extrusion, const DxfFrame& f) {
  runs_.clear();
  dxf_outline(s, extrusion, runs_);
  draw_runs(f.placement);
}

void DxfShapeWriter::draw_runs(const DxfPlacement& p) {
  // Solids, faces and leaders annotate the part (a dimension's arrowheads, a leader to a note): they
  // widen the drawing, not the part.
  const DxfAnnotationScope annotation(builder_, true);
  std::size_t begin = 0;
  for (const std::size_t end : runs_.ends) {
    points_.clear();
    for (std::size_t i = begin; i < end; ++i) points_.push_back(plan(place(p, runs_.points[i])));
    builder_.add_point_polyline(points_);
    begin = end;
  }
}

void DxfShapeWriter::draw(DxfTextShape s, const DxfPoint3& extrusion, const DxfFrame& f) {
  DxfTextData& t = s.text;
  const core::Affine2D m = plan_map(f, extrusion, s.elevation);
  // The baseline's direction and the height across it, as the plane and the inserts carry them.
  const DxfPoint u = {std::cos(t.angle), std::sin(t.angle)};
  const DxfPoint along = {m.a * u[0] + m.c * u[1], m.b * u[0] + m.d * u[1]};
  const double length = std::hypot(along[0], along[1]);
  if (!(length > 0)) return;  // the plane is seen edge on
  const double across = std::fabs(determinant(m)) / length;
  if (!(across > 0)) return;
  t.insertion = mapped_point(m, t.insertion);
  t.alignment_point = mapped_point(m, t.alignment_point);
  t.angle += std::atan2(u[0] * along[1] - u[1] * along[0], u[0] * along[0] + u[1] * along[1]);
  t.height *= across;
  t.width_factor *= length / across;
  // A mirroring placement (a mirrored insert, a plane seen from below) turns the text's up side
  // over: the text reads along its baseline's new direction, upside down.
  if (determinant(m) < 0) t.cad ^= kDxfTextUpsideDown;
  builder_.add_text(std::move(t));
}

}  // namespace sheets
