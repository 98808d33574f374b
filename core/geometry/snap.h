// Object snap over geometry elements: the snap modes and the gates that let an element type take
// part in a mode, the pick tests of lines, arcs, circles and points against a tolerance, the snap
// candidates each element offers, and the intersection of two picked lines' extensions. No
// program state: the caller owns the search record and hands in the element lists.
#pragma once
#include <array>
#include <cstdint>

#include "core/geometry/elements.h"
#include "core/geometry/geom2d.h"

namespace core {

// Snap modes, as the snap menu numbers them (command 32900 + mode).
enum SnapModeCode : int {
  kSnapNone = 0,
  kSnapCentre = 1,
  kSnapEnd = 2,
  kSnapMid = 3,
  kSnapNearest = 4,
  kSnapSingle = 5,
  kSnapQuadrant = 6,
  kSnapExtension = 7,
  kSnapPatternBase = 8,
};
constexpr int kSnapModeCount = 9;

// The bit a mode is tested with against the element gates. Not 1 << mode: mode 3 has 8 and mode 4
// has 16, value 4 belongs to no mode, and mode 0 has none (it never searches).
constexpr std::array<std::uint32_t, kSnapModeCount> kSnapModeBits{0, 1, 2, 8, 16, 32, 64, 128, 256};
std::uint32_t snap_mode_bit(int mode);  // 0 outside 0..8

// Gates: the modes in which an element type is looked at.
constexpr std::uint32_t kSnapGateLine = 0xFFFFFFFFu;  // every mode, also as a contour member
constexpr std::uint32_t kSnapGateArc = 0x11B;         // 1, 2, 3, 4, 8
constexpr std::uint32_t kSnapGateCircle = 0x17B;      // 1, 2, 3, 4, 5, 6, 8
constexpr std::uint32_t kSnapGatePoint = 0x20;        // 5
// The gate of an element type (contours answer for their members); 0 for types never looked at.
std::uint32_t snap_gate(int element_type);
bool snap_gate_passes(int element_type, int mode);

// One snapped or picked figure.
struct SnapHit {
  Point2D cursor;  // the world point that was snapped or picked
  Point2D point;   // the snap point (a figure: the intersection once computed)
  std::int16_t snap_mode = 0;  // the mode that found it; 0 in a pick record
  std::uint8_t element_type = 0;  // 1 line, 2/3 arc, 4 circle, 5 point, 0 none
  // In the element's own order: line x1 y1 x2 y2; arc start, end, centre; circle cx cy r; point x y.
  std::array<double, 6> geometry{};
};

// Best distance meaning "no candidate yet"; a search found something when its best is below
// kSnapFoundLimit.
constexpr double kNoSnapDistance = 1e30;
constexpr double kSnapFoundLimit = 1e10;

// The state of one snap or pick search.
struct SnapSearch {
  int mode = kSnapNone;           // the snap mode searched for
  double best = kNoSnapDistance;  // distance of the best candidate so far
  double last_pick_distance = 0;  // what the last pick test measured
  SnapHit result;                 // the best candidate
  SnapHit pick;                   // the element the last accepting pick test saw
};

// The snap result starts as the cursor itself in the search's mode, with no element.
void reset_snap_result(double x, double y, SnapSearch& s);

// ---- Pick tests: 1 when the element lies within tol of (x, y); they fill the pick record ----
// A line: within tol of the segment, or of one of its ends. Ends closer than 1e-8: never.
int pick_line(double x, double y, double x1, double y1, double x2, double y2, double tol,
              SnapSearch& s);
// An arc of type 2 or 3: within tol of its circle where the arc runs, or near an end. A radius
// below 1e-8 or a cursor on the centre: never.
int pick_arc(double x, double y, int type, const Point2D& start, const Point2D& end,
             const Point2D& centre, double tol, SnapSearch& s);
int pick_circle(double x, double y, double cx, double cy, double r, double tol, SnapSearch& s);
int pick_point(double x, double y, double px, double py, double tol, SnapSearch& s);
// 1 when xmin - tol <= x <= xmax + tol and ymin - tol <= y <= ymax + tol.
int point_in_grown_box(double x, double y, double xmin, double ymin, double xmax, double ymax,
                       double tol);

// ---- Candidates: each compares strictly with the best distance and, when it takes a point,
// lowers the best and records the point with the pick record's element in the snap result ----
void take_if_nearer(double x, double y, const Point2D& p, SnapSearch& s);
void take_nearer_of_two(double x, double y, const Point2D& p, const Point2D& q, SnapSearch& s);
// The foot on the line through p1 and p2; none for a line of no length.
void nearest_on_line(double x, double y, const Point2D& p1, const Point2D& p2, SnapSearch& s);
// The point of the arc's circle towards the cursor (the arc's mid point when the cursor is on the
// centre), measured by the pick distance.
void nearest_on_arc(double x, double y, int type, const Point2D& start, const Point2D& end,
                    const Point2D& centre, SnapSearch& s);
void nearest_on_circle(double x, double y, const Point2D& centre, double r, SnapSearch& s);
void circle_quadrant_points(double x, double y, const Point2D& centre, double r, SnapSearch& s);
// A point taken by the pick distance instead of its own (centres, the mode-7 figure).
void take_by_pick(const Point2D& p, SnapSearch& s);

// What a passing element offers in the search's mode (call after its pick test accepted).
void line_snap_candidates(double x, double y, const LineData& line, SnapSearch& s);
void arc_snap_candidates(double x, double y, int type, const ArcData& arc, SnapSearch& s);
void circle_snap_candidates(double x, double y, const CircleData& circle, SnapSearch& s);
void point_snap_candidates(double x, double y, const PointData& point, SnapSearch& s);

// The nearest candidate of a list in the search's mode, with tol as the pick tolerance: 1 and out
// = the snap point, or 0 and out = (x, y). Contours are skipped by their boxes before any member
// is tested; within a list the nearest candidate wins, the earlier one on a tie.
int snap_element_points(double x, double y, const ElementList& list, double tol, SnapSearch& s,
                        Point2D& out);
// 1 when an element of the list lies within tol of (x, y): the first one accepted decides.
int pick_element_at(double x, double y, const ElementList& list, double tol, SnapSearch& s);

// The intersection of the lines through two figures' ends, also outside both segments: 1, or 0
// when a figure is not a line, has ends that coincide, or the lines are parallel.
int extension_intersection(const SnapHit& first, const SnapHit& second, Point2D& out);

}  // namespace core
