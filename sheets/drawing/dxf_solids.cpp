// Solids, faces and leaders as the lines they are drawn in.
#include "sheets/drawing/dxf_solids.h"

#include <cmath>

#include "sheets/drawing/dxf_budget.h"
#include "sheets/drawing/dxf_convert.h"
#include "sheets/drawing/dxf_shapes.h"

namespace sheets {
namespace {

// An arrowhead as CAD programs draw the closed filled arrow: a third as wide as it is long.
constexpr double kArrowWidthPerLength = 1.0 / 3.0;

DxfPoint3 moved(const DxfPoint3& from, const DxfPoint3& direction, double length) {
  return {from[0] + direction[0] * length, from[1] + direction[1] * length, from[2] + direction[2] * length};
}

// The direction from a to b, or false when there is none (no length, or beyond numbers).
bool direction_from(const DxfPoint3& a, const DxfPoint3& b, DxfPoint3& out) {
  const DxfPoint3 v = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(len > 0) || !std::isfinite(len)) return false;
  out = {v[0] / len, v[1] / len, v[2] / len};
  return true;
}

// The direction a quarter turn from v about the extrusion (counter-clockwise seen from its tip), in
// the extrusion's plane; false when v runs along the extrusion. In the object coordinates' axes
// ax, ay: v's part bx ax + by ay turns to bx ay - by ax.
bool turned_across(const DxfPoint3& v, const DxfPoint3& extrusion, DxfPoint3& out) {
  const DxfPlacement ocs = dxf_object_placement(extrusion);
  const DxfPoint3 ax = {ocs.m[0][0], ocs.m[1][0], ocs.m[2][0]}, ay = {ocs.m[0][1], ocs.m[1][1], ocs.m[2][1]};
  const double bx = v[0] * ax[0] + v[1] * ax[1] + v[2] * ax[2], by = v[0] * ay[0] + v[1] * ay[1] + v[2] * ay[2];
  return direction_from({by * ax[0], by * ax[1], by * ax[2]}, {bx * ay[0], bx * ay[1], bx * ay[2]}, out);
}

// Runs are built point by point, the last entry of ends holding where the open run begins: a point
// alike the one before it adds no segment, and a run that ends with fewer than two points is dropped.
void run_start(DxfRuns& r) { r.ends.push_back(r.points.size()); }
void run_point(DxfRuns& r, const DxfPoint3& p) {
  const std::size_t begin = r.ends.back();
  if (r.points.size() > begin && r.points.back() == p) return;
  r.points.push_back(p);
}
void run_end(DxfRuns& r) {
  const std::size_t begin = r.ends.back();
  if (r.points.size() - begin < 2) {
    r.points.resize(begin);
    r.ends.pop_back();
    return;
  }
  r.ends.back() = r.points.size();
}

template <class Shape>
long long drawn_bytes_of(const Shape& s) {
  DxfRuns runs;
  dxf_outline(s, runs);
  return runs.drawn_bytes();
}

}  // namespace

double dxf_arrow_length(double arrow_size, double scale) {
  if (!std::isfinite(arrow_size)) arrow_size = kDxfDefaultArrowSize;
  if (!std::isfinite(scale) || scale == 0) scale = 1;
  const double length = std::fabs(arrow_size * scale);
  return std::isfinite(length) ? length : 0;
}

long long DxfRuns::drawn_bytes() const {
  return static_cast<long long>(ends.size()) * kDxfPolylineBytes +
         static_cast<long long>(points.size() - ends.size()) * kDxfSegmentBytes;
}

void dxf_outline(const DxfSolidShape& s, DxfRuns& out) {
  const auto& c = s.corners;
  run_start(out);
  for (const DxfPoint3* p : {&c[0], &c[1], &c[3], &c[2], &c[0]}) run_point(out, *p);
  run_end(out);
}

void dxf_outline(const DxfFaceShape& f, DxfRuns& out) {
  const auto& c = f.corners;
  // From the first visible edge after a hidden one, so that a run never breaks at corner 1; all
  // visible, the whole ring from corner 1.
  int first = 0;
  for (int i = 0; i < 4; ++i)
    if ((f.hidden & (1 << i)) != 0) first = (i + 1) % 4;
  bool open = false;
  for (int k = 0; k < 4; ++k) {
    const int i = (first + k) % 4;
    if ((f.hidden & (1 << i)) != 0) {
      if (open) run_end(out);
      open = false;
      continue;
    }
    if (!open) {
      run_start(out);
      run_point(out, c[static_cast<std::size_t>(i)]);
      open = true;
    }
    run_point(out, c[static_cast<std::size_t>((i + 1) % 4)]);
  }
  if (open) run_end(out);
}

void dxf_outline(const DxfLeaderShape& l, const DxfPoint3& extrusion, DxfRuns& out) {
  run_start(out);
  for (const DxfPoint3& v : l.vertices) run_point(out, v);
  run_end(out);
  if (!(l.arrow > 0) || l.vertices.size() < 2) return;
  const DxfPoint3& tip = l.vertices[0];
  DxfPoint3 back, across;
  if (!direction_from(tip, l.vertices[1], back) || !turned_across(back, extrusion, across)) return;
  const DxfPoint3 base = moved(tip, back, l.arrow);
  const double half = l.arrow * kArrowWidthPerLength / 2;
  run_start(out);
  for (const DxfPoint3& p : {tip, moved(base, across, half), moved(base, across, -half), tip}) run_point(out, p);
  run_end(out);
}

long long dxf_outline_drawn_bytes(const DxfSolidShape& s) { return drawn_bytes_of(s); }
long long dxf_outline_drawn_bytes(const DxfFaceShape& f) { return drawn_bytes_of(f); }
long long dxf_outline_drawn_bytes(const DxfLeaderShape& l, const DxfPoint3& extrusion) {
  DxfRuns runs;
  dxf_outline(l, extrusion, runs);
  return runs.drawn_bytes();
}

long long dxf_leader_heap_bytes(const DxfLeaderShape& l) {
  return dxf_heap_bytes(l.vertices.capacity() * sizeof(DxfPoint3));
}

}  // namespace sheets
