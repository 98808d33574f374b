// Plane geometry on doubles: signs, vectors, implicit lines, distances, tangents and the
// intersections of lines, segments, circles and arcs, with the end-point tests. Stateless.
#pragma once

namespace core {

struct Point2D {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point2D&, const Point2D&) = default;
};

// a x + b y + c = 0
struct Line2D {
  double a = 0;
  double b = 0;
  double c = 0;
};

// Squared distance below which a point counts as a segment's or arc's end point. Each program
// passes its own: the simulator 0.01 (0.1 mm), the nesting program 1e-10.
constexpr double kEndToleranceRund = 0.01;
constexpr double kEndToleranceKloma = 1e-10;

// ---- Vectors and signs ----
int dot_sign(double ax, double ay, double bx, double by);
int cross_sign(double ax, double ay, double bx, double by);
double vector_length(double x, double y);
double vector_length_sq(double x, double y);
int normalize_vector(double x, double y, Point2D& out);
// The vector scaled to length 1; (1, 0) for a vector too short to have a direction.
Point2D unit_vector(double x, double y);
int perpendicular_vector(double x, double y, int mode, Point2D& out);
double vector_angle(double ax, double ay, double bx, double by);
// atan2 of (y, x) brought into [0, 2pi).
double angle_0_2pi(double y, double x);
// The angle of (dx, dy) in [0, 2 pi) as the arc drawings take it: the axis directions within 1e-5.
double arc_point_angle(double dx, double dy);
// The point turned about the centre by the angle (radians, counter-clockwise).
Point2D rotate_point(const Point2D& p, const Point2D& centre, double angle);

// ---- Lines ----
int line_through_points(double x1, double y1, double x2, double y2, Line2D& out);
int normalized_line_through_point(double a, double b, double px, double py, Line2D& out);
int line_through_point_at_angle(double px, double py, double angle, Line2D& out);
int line_at_angle_to_line(double px, double py, double angle, double a, double b, double c,
                          Line2D& out);
int parallel_line_through_point(double px, double py, double a, double b, double c, Line2D& out);
int perpendicular_line_through_point(double px, double py, double a, double b, double c,
                                     Line2D& out);
int foot_of_perpendicular(double px, double py, double a, double b, double c, Point2D& out);
double point_line_distance(double px, double py, double a, double b, double c);
int intersect_lines(double a1, double b1, double c1, double a2, double b2, double c2, Point2D& out);
double line_y_at_x(double a, double b, double c, double cx, double cy, double r, double x);

// ---- Circles ----
int intersect_line_circle(double a, double b, double c, double cx, double cy, double r, Point2D& p1,
                          Point2D& p2);
int intersect_circles(double c1x, double c1y, double r1, double c2x, double c2y, double r2,
                      Point2D& p1, Point2D& p2);
int tangent_points(double px, double py, double cx, double cy, double r, Point2D& t1, Point2D& t2);
// 0 collinear; else the centre and the arc type running p1 -> p2 -> p3 (3 ccw, 2 cw).
int circle_through_points(double x1, double y1, double x2, double y2, double x3, double y3,
                          Point2D& out);

// ---- Bounded pieces ----
// 1 near the start, 2 near the end, 3 between the ends, 0 outside.
int point_on_segment(double px, double py, double sx, double sy, double ex, double ey,
                     double end_tol_sq = kEndToleranceRund);
int point_on_arc(double px, double py, int type, double sx, double sy, double ex, double ey,
                 double end_tol_sq = kEndToleranceRund);
int intersect_segments(const Point2D& s1, const Point2D& e1, const Point2D& s2, const Point2D& e2,
                       Point2D& out, double end_tol_sq = kEndToleranceRund);
int intersect_segment_circle(const Point2D& s, const Point2D& e, double cx, double cy, double r,
                             Point2D& out1, Point2D& out2, double end_tol_sq = kEndToleranceRund);
int intersect_line_arc(double a, double b, double c, int type, const Point2D& s, const Point2D& e,
                       const Point2D& centre, Point2D& out1, Point2D& out2);
int intersect_segment_arc(const Point2D& s, const Point2D& e, int type, const Point2D& as,
                          const Point2D& ae, const Point2D& centre, Point2D& out1, Point2D& out2,
                          double end_tol_sq = kEndToleranceRund);
int intersect_arc_circle(int type, const Point2D& s, const Point2D& e, const Point2D& centre,
                         double c2x, double c2y, double r2, Point2D& out1, Point2D& out2,
                         double end_tol_sq = kEndToleranceRund);
int intersect_arcs(int type1, const Point2D& s1, const Point2D& e1, const Point2D& centre1,
                   int type2, const Point2D& s2, const Point2D& e2, const Point2D& centre2,
                   Point2D& out1, Point2D& out2, double end_tol_sq = kEndToleranceRund);

// The mid point of an arc (type 2 walked from end to start, others from start to end): 1, or 0
// for a radius below 1e-6 or an end on the centre.
int arc_mid_point(int type, const Point2D& s, const Point2D& e, const Point2D& c, Point2D& out);

}  // namespace core
