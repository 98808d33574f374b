// DXF entities as the file gives them, in their own coordinates, and how they are drawn into the
// reader's records in plan view: the entity's object coordinate system (the arbitrary-axis rule)
// and the inserts around it make one placement, which the shape writer applies. Nothing here
// knows dxflib.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/geometry/affine.h"
#include "core/geometry/angles.h"
#include "sheets/drawing/dxf_convert.h"
#include "sheets/drawing/dxf_reader.h"
#include "sheets/drawing/dxf_solids.h"

namespace sheets {

using DxfPoint3 = std::array<double, 3>;

// DXF gives angles of arcs, inserts and texts in degrees.
constexpr double kDxfDegree = core::kPi / 180.0;

// A 3D affine map, row i: x'_i = m[i][0] x + m[i][1] y + m[i][2] z + m[i][3].
struct DxfPlacement {
  std::array<std::array<double, 4>, 3> m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
};
// b first, then a.
DxfPlacement operator*(const DxfPlacement& a, const DxfPlacement& b);
DxfPoint3 place(const DxfPlacement& p, const DxfPoint3& v);

// The object coordinate system of an extrusion direction as world coordinates (the arbitrary-axis
// rule); a direction of no length or not finite is taken as the world's Z.
DxfPlacement dxf_object_placement(const DxfPoint3& extrusion);
// Whether the extrusion is the world's Z either way: its entities keep circles round in plan view.
bool dxf_extrusion_is_plan(const DxfPoint3& extrusion);

// Where the entities of a block (or of the drawing) land: their coordinates to world coordinates,
// and whether that keeps circles round in plan view, as the inserts were counted.
struct DxfFrame {
  DxfPlacement placement;
  bool similar = true;
};

// The entity kinds. Points marked OCS are in the entity's object coordinate system, WCS in world
// coordinates (of the block the entity belongs to). Solids, faces and leaders are dxf_solids.h's.
struct DxfLineShape {
  DxfPoint3 a, b;  // WCS
};
struct DxfPointShape {
  DxfPoint3 p;  // WCS
};
struct DxfArcShape {
  DxfPoint3 centre;  // OCS, z the elevation
  double radius = 0;
  double start_deg = 0, end_deg = 0;  // counter-clockwise about the extrusion
  bool circle = false;
};
struct DxfEllipseShape {
  DxfPoint3 centre, major;  // WCS; the major axis's end relative to the centre
  double ratio = 1;
  double start = 0, end = 0;  // parameters in radians, counter-clockwise about the extrusion
};
struct DxfPolylineShape {
  std::vector<DxfPoint3> points;  // OCS with the elevation as z, or WCS when world
  std::vector<double> bulges;     // one per point, for the segment that leaves it (OCS only)
  bool closed = false;
  bool world = false;  // a 3D polyline: straight segments through world points
};
struct DxfSplineShape {
  int degree = 0;
  std::vector<double> knots;
  std::vector<DxfPoint3> control, fit;  // WCS
  std::vector<double> weights;          // one per control point
};
struct DxfTextShape {
  DxfTextData text;  // insertion and alignment points OCS, angle in the OCS plane
  double elevation = 0;
};
struct DxfInsertShape {
  std::string block;
  DxfPoint3 at{};  // OCS
  DxfPoint3 scale{1, 1, 1};
  double angle_deg = 0;
  int columns = 1, rows = 1;
  double column_spacing = 0, row_spacing = 0;
  // The block a dimension's CAD program drew it in: an annotation of the part, not its geometry.
  bool dimension = false;
};

// One entity kept for later: its layer and colour as the file names them, whether it is an
// attribute of the insert kept before it (shown with that insert, taking from it what the insert's
// block takes), its extrusion, its geometry.
struct DxfShape {
  std::string layer;
  int aci = 256;
  bool attribute = false;
  DxfPoint3 extrusion{0, 0, 1};
  std::variant<DxfLineShape, DxfPointShape, DxfArcShape, DxfEllipseShape, DxfPolylineShape, DxfSplineShape,
               DxfTextShape, DxfInsertShape, DxfSolidShape, DxfFaceShape, DxfLeaderShape>
      geometry;
};

// The bytes a copy of a shape keeps when drawn (its records with what the import makes of them),
// in a frame that keeps circles round ([1]) or not ([0]): a spline as the pieces it makes in its own
// plane (a bound per control point would be far above them); a solid, a face and a leader the
// segments of their lines; an insert none here, what it draws is weighed by the block table.
std::array<long long, 2> dxf_shape_drawn_bytes(const DxfShape& shape);
// The heap a shape holds beyond its own size: its layer's name and its geometry's points, knots,
// weights, characters and leader vertices.
long long dxf_shape_heap_bytes(const DxfShape& shape);

// Draws shapes into the record builder in plan view through a frame. The attributes are the
// caller's to set first.
class DxfShapeWriter {
 public:
  explicit DxfShapeWriter(DxfRecordBuilder& builder) : builder_(builder) {}

  void draw(const DxfLineShape& s, const DxfPoint3& extrusion, const DxfFrame& f);
  void draw(const DxfPointShape& s, const DxfPoint3& extrusion, const DxfFrame& f);
  void draw(const DxfArcShape& s, const DxfPoint3& extrusion, const DxfFrame& f);
  void draw(const DxfEllipseShape& s, const DxfPoint3& extrusion, const DxfFrame& f);
  void draw(const DxfPolylineShape& s, const DxfPoint3& extrusion, const DxfFrame& f);
  void draw(const DxfSplineShape& s, const DxfPoint3& extrusion, const DxfFrame& f);
  void draw(DxfTextShape s, const DxfPoint3& extrusion, const DxfFrame& f);
  // Their lines (dxf_outline): a solid's in the plane of its extrusion, a face's and a leader's
  // where they are.
  void draw(const DxfSolidShape& s, const DxfPoint3& extrusion, const DxfFrame& f);
  void draw(const DxfFaceShape& s, const DxfPoint3& extrusion, const DxfFrame& f);
  void draw(const DxfLeaderShape& s, const DxfPoint3& extrusion, const DxfFrame& f);
  // Inserts are the block table's.
  void draw(const DxfInsertShape&, const DxfPoint3&, const DxfFrame&) {}

  DxfRecordBuilder& builder() { return builder_; }

 private:
  void draw_bulge_pieces(const DxfPolylineShape& s, const core::Affine2D& m);
  // runs_ placed by p, in plan view.
  void draw_runs(const DxfPlacement& p);

  DxfRecordBuilder& builder_;
  // Kept between shapes so that a drawing of many polylines does not allocate for each.
  std::vector<DxfPoint> points_;
  std::vector<double> bulges_;
  std::vector<DxfVertexNode> pieces_;
  DxfRuns runs_;
};

}  // namespace sheets
