// A DXF drawing's filled and faceted entities and its leaders as the file gives them (SOLID,
// TRACE, 3DFACE, LEADER), and the straight lines they are drawn in: a solid's or a trace's edges, a
// face's visible edges, a leader's path and its arrowhead. A dimension's filled arrowheads are
// SOLIDs in its block. Nothing here knows dxflib.
#pragma once
#include <array>
#include <cstddef>
#include <vector>

namespace sheets {

using DxfPoint3 = std::array<double, 3>;  // as dxf_shapes.h names it

// A SOLID or a TRACE: its corners as the file numbers them (groups 10, 11, 12, 13), OCS with the
// elevation as z. A triangle's fourth corner is its third.
struct DxfSolidShape {
  std::array<DxfPoint3, 4> corners{};
};

// A 3DFACE: its corners as the file numbers them, WCS; a triangle's fourth corner is its third.
// hidden: group 70, bits 1, 2, 4, 8 hide the edges from corner 1 to 2, 2 to 3, 3 to 4, 4 to 1.
struct DxfFaceShape {
  std::array<DxfPoint3, 4> corners{};
  int hidden = 0;
};

// A LEADER: its vertices, WCS, and the length of the arrowhead at its first vertex (0 for none).
struct DxfLeaderShape {
  std::vector<DxfPoint3> vertices;
  double arrow = 0;
};

// The dimension style's arrowhead for a leader: the arrow size ($DIMASZ, 2.5 when not given or not a
// number) times the scale ($DIMSCALE, 1 when not given, 0 or not a number); 0 when that is none.
constexpr double kDxfDefaultArrowSize = 2.5;
double dxf_arrow_length(double arrow_size, double scale);

// Straight lines in the coordinates of the shape they outline: polyline i runs through points
// ends[i - 1] (0 for the first) to ends[i] - 1, two points at least, no two in a row alike.
struct DxfRuns {
  std::vector<DxfPoint3> points;
  std::vector<std::size_t> ends;

  void clear() {
    points.clear();
    ends.clear();
  }
  // The bytes a copy of the runs keeps when drawn: each a polyline of segments.
  long long drawn_bytes() const;
};

// A solid's edges through corners 1, 2, 4, 3 and back, edges of no length left out: one closed run
// (none when all its corners are one point).
void dxf_outline(const DxfSolidShape& s, DxfRuns& out);
// A face's visible edges, edges of no length left out: each run of edges that meet.
void dxf_outline(const DxfFaceShape& f, DxfRuns& out);
// A leader's path through its vertices, vertices alike in a row taken once, then its arrowhead as a
// closed triangle: its tip the first vertex, pointing from the second vertex to the first, `arrow`
// long and a third of that wide, across the path in the plane of the extrusion. No arrowhead on a
// first segment of no length, nor on one along the extrusion.
void dxf_outline(const DxfLeaderShape& l, const DxfPoint3& extrusion, DxfRuns& out);

// What a copy of the shape keeps when drawn, in any frame: its runs' segments.
long long dxf_outline_drawn_bytes(const DxfSolidShape& s);
long long dxf_outline_drawn_bytes(const DxfFaceShape& f);
long long dxf_outline_drawn_bytes(const DxfLeaderShape& l, const DxfPoint3& extrusion);
// The heap a leader holds beyond its own size: its vertices.
long long dxf_leader_heap_bytes(const DxfLeaderShape& l);

}  // namespace sheets
