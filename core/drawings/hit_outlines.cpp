// Tool-hit outlines and hit-pattern expansion for the hits that part drawings carry.
#include "core/drawings/hit_outlines.h"

#include <cmath>
#include <numbers>
#include <string>

#include "core/drawings/grp_format.h"
#include "core/geometry/affine.h"
#include "core/geometry/angles.h"
#include "core/geometry/element_transform.h"
#include "core/geometry/extents.h"
#include "core/geometry/geom2d.h"
#include "core/messages/messages.h"
#include "core/tooling/punch_outline.h"
#include "core/tooling/special_shapes.h"
#include "platform/text_codec.h"

namespace core {
namespace {

constexpr double kDegree = 0.017453292519943295;

enum class Built { nothing, circle, point, contour, special };

// The sizes and placement of one hit.
struct HitShape {
  int code = 0;
  double w = 0, h = 0, r = 0;
  std::string_view name;  // special shape, code 11
};

// Rotation by the hit angle about the origin, then the move to the hit position.
Affine2D hit_matrix(double x, double y, double angle) {
  Affine2D m;
  matrix_identity(m);
  matrix_rotate(angle, m);
  matrix_translate(x, y, m);
  return m;
}

// A closed contour whose points are given in the punch's own coordinates.
class LocalContour {
 public:
  LocalContour(ElementList& list, const Affine2D& m, double sx, double sy) : m_(m) {
    const Point2D s = map(sx, sy);
    node_ = add_contour_element(list, s.x, s.y, 1);
    if (node_) members_ = &node_->as<ContourData>()->members;
  }
  void line_to(double x, double y) {
    if (!members_) return;
    const Point2D e = map(x, y);
    add_contour_line(*members_, e.x, e.y);
  }
  void arc_to(double ex, double ey, double cx, double cy, int type) {
    if (!members_) return;
    const Point2D e = map(ex, ey);
    const Point2D c = map(cx, cy);
    add_contour_arc(*members_, e.x, e.y, c.x, c.y, type);
  }
  ElementNode* node() const { return node_; }

 private:
  Point2D map(double x, double y) const {
    Point2D p;
    matrix_apply(x, y, m_, p);
    return p;
  }
  const Affine2D& m_;
  ElementNode* node_ = nullptr;
  ElementList* members_ = nullptr;
};

// Shapes 2-9 as closed contours from the punch outline; returns the contour or nullptr.
ElementNode* build_contour_shape(ElementList& list, const HitShape& s, const Affine2D& m) {
  PunchOutline local;
  if (!build_punch_outline(s.code, s.w, s.h, s.r, local)) return nullptr;
  LocalContour c(list, m, local.edges[0].s.x, local.edges[0].s.y);
  for (int i = 0; i < local.count; ++i) {
    const PunchEdge& g = local.edges[static_cast<std::size_t>(i)];
    if (g.type == kElemLine)
      c.line_to(g.e.x, g.e.y);
    else
      c.arc_to(g.e.x, g.e.y, g.c.x, g.c.y, g.type);
  }
  return c.node();
}

// Copies of the special shape's elements moved to the hit; false when the library has no shape of
// that name.
bool build_special_shape(ElementList& list, std::string_view name, const Affine2D& m) {
  const ShapeHead* shape = find_special_shape(name);
  if (!shape) return false;
  const ElementNode* e = shape->outline.head;
  for (int i = 0; i < shape->outline.count && e; ++i, e = e->next) {
    ElementNode* copy = append_element_node(list, dup_element_node(*e));
    transform_element(copy, m);
  }
  return true;
}

// The outline of one hit into list. The circle of a round punch and the point of a centre punch
// are never turned; SD and DD punches whose flats miss the circle are drawn as the plain circle.
Built build_hit(ElementList& list, const HitShape& s, double x, double y, double angle,
                ElementNode*& contour) {
  contour = nullptr;
  switch (s.code) {
    case 1:
      return add_circle_element(list, x, y, s.w / 2) ? Built::circle : Built::nothing;
    case 10:
      return add_point_element(list, x, y) ? Built::point : Built::nothing;
    case 11:
      return build_special_shape(list, s.name, hit_matrix(x, y, angle)) ? Built::special
                                                                         : Built::nothing;
    default:
      break;
  }
  if (s.code < 2 || s.code > 9) return Built::nothing;
  const Affine2D m = hit_matrix(x, y, angle);
  contour = build_contour_shape(list, s, m);
  if (contour) return Built::contour;
  if (s.code == 3 || s.code == 4)
    return add_circle_element(list, x, y, s.w / 2) ? Built::circle : Built::nothing;
  return Built::nothing;
}

// A contour's own box from its geometry (the running extents are reset first).
void box_contour(ElementNode& contour) {
  reset_extents();
  extend_extents_contour(contour);
  ContourData* c = contour.as<ContourData>();
  const ExtentsBox& b = running_extents();
  c->xmin = b.xmin;
  c->xmax = b.xmax;
  c->ymin = b.ymin;
  c->ymax = b.ymax;
}

std::string display_name(std::string_view cp950) { return plat::cp950_to_utf8(cp950); }

// The integer part of a count parameter, held where huge values cannot overflow.
std::int64_t whole_count(double p) {
  if (std::isnan(p)) return 0;
  if (p >= 1e12) return static_cast<std::int64_t>(1e12);
  if (p <= -1e12) return static_cast<std::int64_t>(-1e12);
  return static_cast<std::int64_t>(std::trunc(p));
}

// Keeps an angle within plus or minus two pi by one turn.
double wrap_once(double a) {
  if (a > kTwoPi) return a - kTwoPi;
  if (a < -kTwoPi) return a + kTwoPi;
  return a;
}

}  // namespace

void build_tool_hit_outline(ElementNode& node) {
  ToolHitData* hit = node.as<ToolHitData>();
  if (!hit) return;
  reset_extents();
  HitShape s{hit->shape_code, hit->width, hit->height, hit->radius, name_field_text(hit->name)};
  ElementNode* contour = nullptr;
  const Built built = build_hit(hit->outline, s, hit->x, hit->y, hit->angle * kDegree, contour);
  bool have_box = true;
  switch (built) {
    case Built::circle:
      extend_extents_circle(hit->x, hit->y, s.w / 2);
      break;
    case Built::point:
      extend_extents_point(hit->x, hit->y);
      break;
    case Built::contour:
      box_contour(*contour);
      break;
    case Built::special: {
      double x0, y0, x1, y1;
      have_box = element_list_extents(hit->outline, x0, y0, x1, y1) == 0;
      break;
    }
    case Built::nothing:
      if (s.code == 11) set_prompt("Special shape " + display_name(s.name) + " not found");
      have_box = false;
      break;
  }
  if (!have_box) return;  // nothing drawn: the record's own box stays
  const ExtentsBox& b = running_extents();
  hit->box_xmin = b.xmin;
  hit->box_ymin = b.ymin;
  hit->box_xmax = b.xmax;
  hit->box_ymax = b.ymax;
}

void add_pattern_hit(double x, double y, ElementNode& node, double angle) {
  HitPatternData* p = node.as<HitPatternData>();
  if (!p) return;
  reset_extents();
  const double tool_angle = p->tool_sizes[3] * kDegree;
  const bool tool_angle_only = (p->flags & 1) || (p->pattern_code2 & 1);
  const bool half_turn = (p->flags & 2) != 0;
  const bool along_arc = p->pattern_kind == 1 || p->pattern_kind == 3;
  const double turn = p->shape_code == 11 ? 0.0 : kPi;
  double hit_angle;
  if (tool_angle_only)
    hit_angle = tool_angle;
  else if (along_arc)
    hit_angle = half_turn ? angle - tool_angle + turn : angle + tool_angle;
  else
    hit_angle = half_turn ? angle + turn : angle;
  hit_angle = wrap_once(hit_angle);

  HitShape s{p->shape_code, p->tool_sizes[0], p->tool_sizes[1], p->tool_sizes[2],
             name_field_text(p->name)};
  ElementNode* contour = nullptr;
  build_hit(p->outline, s, x, y, hit_angle, contour);
  if (contour) box_contour(*contour);
}

std::int64_t count_pattern_hits(const HitPatternData& pattern) {
  const std::array<double, 5> p = grp_pattern_parameters(pattern);
  const bool skip_base = (pattern.flags & 4) != 0;
  switch (pattern.pattern_kind) {
    case 1: {
      const std::int64_t n = whole_count(p[2]);
      return n < 1 ? 0 : n;
    }
    case 2: {
      const std::int64_t n = whole_count(p[2]);
      return (n > 0 ? n : 0) + (skip_base ? 0 : 1);
    }
    case 3: {
      const std::int64_t n = whole_count(p[3]);
      return n < 1 ? 0 : n;
    }
    case 4:
    case 5: {
      const std::int64_t nx = whole_count(p[2]), ny = whole_count(p[3]);
      if (nx < 0 || ny < 0) return 0;
      return (nx + 1) * (ny + 1) - (skip_base ? 1 : 0);
    }
    default:
      return 0;
  }
}

int expand_hit_pattern(ElementNode& node) {
  HitPatternData* pat = node.as<HitPatternData>();
  if (!pat) return 1;
  if (count_pattern_hits(*pat) > kMaxPatternHits) return 0;
  const std::array<double, 5> p = grp_pattern_parameters(*pat);
  const double x0 = pat->x, y0 = pat->y;
  const bool skip_base = (pat->flags & 4) != 0;

  // Circle and arc: hits on a radius about the base point, the angle stepping along.
  const auto around = [&](double radius, double start_deg, double step_deg, std::int64_t n) {
    double a = start_deg * kDegree;
    const double step = step_deg * kDegree;
    for (std::int64_t i = 0; i < n; ++i) {
      add_pattern_hit(x0 + radius * std::cos(a), y0 + radius * std::sin(a), node, a);
      a = wrap_once(a + step);
    }
  };
  // Grid point (i, j) turned about the base point by the grid angle.
  const auto grid_hit = [&](std::int64_t i, std::int64_t j, double g) {
    if (i == 0 && j == 0 && skip_base) return;
    const double dx = static_cast<double>(i) * p[0], dy = static_cast<double>(j) * p[1];
    add_pattern_hit(x0 + dx * std::cos(g) - dy * std::sin(g), y0 + dx * std::sin(g) + dy * std::cos(g),
                    node, g);
  };

  switch (pat->pattern_kind) {
    case 1: {
      const std::int64_t n = whole_count(p[2]);
      if (n >= 1) around(p[0], p[1], 360.0 / static_cast<double>(n), n);
      break;
    }
    case 2: {
      const double a = p[1] * kDegree;
      if (!skip_base) add_pattern_hit(x0, y0, node, a);
      const std::int64_t n = whole_count(p[2]);
      for (std::int64_t k = 1; k <= n; ++k) {
        const double d = static_cast<double>(k) * p[0];
        add_pattern_hit(x0 + d * std::cos(a), y0 + d * std::sin(a), node, a);
      }
      break;
    }
    case 3: {
      const std::int64_t n = whole_count(p[3]);
      if (n >= 1) around(p[0], p[1], p[2], n);
      break;
    }
    case 4: {
      const std::int64_t nx = whole_count(p[2]), ny = whole_count(p[3]);
      const double g = p[4] * kDegree;
      for (std::int64_t j = 0; j <= ny; ++j)
        for (std::int64_t i = 0; i <= nx; ++i) grid_hit(i, j, g);
      break;
    }
    case 5: {
      const std::int64_t nx = whole_count(p[2]), ny = whole_count(p[3]);
      const double g = p[4] * kDegree;
      for (std::int64_t i = 0; i <= nx; ++i)
        for (std::int64_t j = 0; j <= ny; ++j) grid_hit(i, j, g);
      break;
    }
    default:
      break;
  }
  return 1;
}

}  // namespace core
