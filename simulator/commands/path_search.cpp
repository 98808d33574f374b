// Snap and pick searches over the path list, with the reach test that passes over far nodes.
#include "simulator/commands/path_search.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "core/tooling/tool_data.h"
#include "simulator/commands/snap_modes.h"
#include "simulator/drawing/hit_entities.h"
#include "simulator/drawing/path_entities.h"
#include "simulator/simulation/path_drawing.h"
#include "simulator/simulation/travel_checks.h"

namespace sim {
namespace {

constexpr std::int16_t kCodeHit = 100;

bool is_position_code(int code) { return code == 70 || code == 72 || code == 92; }

double point_reach(double x, double y) { return std::hypot(x, y); }

// The farthest any element of the list gets from the origin; arcs count with their whole circle.
double element_reach(const core::ElementList& list) {
  double r = 0;
  for (const core::ElementNode* e = list.head; e; e = e->next) {
    if (const auto* l = e->as<core::LineData>()) {
      r = std::max({r, point_reach(l->x1, l->y1), point_reach(l->x2, l->y2)});
    } else if (const auto* a = e->as<core::ArcData>()) {
      r = std::max(r, point_reach(a->cx, a->cy) + point_reach(a->sx - a->cx, a->sy - a->cy));
      r = std::max(r, point_reach(a->ex, a->ey));
    } else if (const auto* c = e->as<core::CircleData>()) {
      r = std::max(r, point_reach(c->cx, c->cy) + std::fabs(c->r));
    } else if (const auto* p = e->as<core::PointData>()) {
      r = std::max(r, point_reach(p->x, p->y));
    } else if (const auto* k = e->as<core::ContourData>()) {
      r = std::max({r, point_reach(k->sx, k->sy), element_reach(k->members)});
    }
  }
  return r;
}

// Where a node's geometry can lie, found without building it. Every element of a hit's outline
// lies within the tool's reach of the hit's point, whatever the hit angle, so a hit farther than
// reach + tol from the cursor (in x or y) has nothing to offer. Other nodes are measured by their
// extents, grown by twice the largest reach: their box holds at least one point of every hit.
class NodeReach {
 public:
  explicit NodeReach(double tol) : tol_(tol) {}

  const core::ToolRecord* tool(int number) {
    if (number != tool_number_) {
      tool_number_ = number;
      tool_ = turret_tool(number);
      reach_ = tool_reach(tool_);
    }
    return tool_;
  }

  bool near_hit(const core::PathNode& n, const core::HitData& h, double x, double y) {
    tool(n.tool);
    const double limit = reach_ + tol_ + slack(h.x, h.y);
    return std::fabs(x - h.x) <= limit && std::fabs(y - h.y) <= limit;
  }

  bool near_node(const core::PathNode& n, double x, double y) {
    double x0, y0, x1, y1;
    if (path_node_extents(n, x0, y0, x1, y1) != 1) return false;
    const double grow = tol_ + 2 * largest_reach() + slack(std::max(std::fabs(x0), std::fabs(x1)),
                                                            std::max(std::fabs(y0), std::fabs(y1)));
    return core::point_in_grown_box(x, y, x0, y0, x1, y1, grow) == 1;
  }

 private:
  // Rounding in the placement of outlines: far below any pick tolerance.
  static double slack(double x, double y) { return 1e-6 + 1e-9 * (std::fabs(x) + std::fabs(y)); }

  double tool_reach(const core::ToolRecord* t) {
    for (const auto& [tool, r] : reaches_)
      if (tool == t) return r;
    core::ElementList outline;
    hit_to_elements(0, 0, t, 0, outline);
    const double r = element_reach(outline);
    reaches_.emplace_back(t, r);
    return r;
  }

  double largest_reach() {
    if (largest_ < 0) {
      largest_ = 0;
      if (const core::ToolList* turret = core::turret_list())
        for (const core::ToolRecord* t = turret->first; t; t = t->next) largest_ = std::max(largest_, tool_reach(t));
    }
    return largest_;
  }

  double tol_;
  int tool_number_ = INT_MIN;
  const core::ToolRecord* tool_ = nullptr;
  double reach_ = 0;
  double largest_ = -1;
  std::vector<std::pair<const core::ToolRecord*, double>> reaches_;
};

// The elements of a node that may reach the cursor; false (nothing built) for the others.
bool build_near_node(const core::PathNode& n, double x, double y, NodeReach& reach,
                     core::ElementList& e) {
  switch (n.kind) {
    case core::kNodeHit: {
      const core::HitData* h = n.hit();
      if (!h || h->code != kCodeHit || !reach.near_hit(n, *h, x, y)) return false;
      const core::ToolRecord* t = reach.tool(n.tool);
      hit_to_elements(h->x, h->y, t, node_hit_angle(n, t), e);
      return true;
    }
    case core::kNodePattern:
    case core::kNodeMultiPart:
    case core::kNodeMacroCall:
    case core::kNodeMirror:
      if (!reach.near_node(n, x, y)) return false;
      node_snap_elements(n, e);
      return true;
    default:
      return false;
  }
}

}  // namespace

void node_snap_elements(const core::PathNode& node, core::ElementList& list) {
  switch (node.kind) {
    case core::kNodeHit:
      if (const core::HitData* h = node.hit(); h && h->code == kCodeHit) {
        const core::ToolRecord* t = turret_tool(node.tool);
        hit_to_elements(h->x, h->y, t, node_hit_angle(node, t), list);
      }
      break;
    case core::kNodePattern: pattern_node_to_elements(node, list); break;
    case core::kNodeMultiPart: multi_part_to_elements(node, list); break;
    case core::kNodeMacroCall: macro_recall_to_elements(node, list); break;
    case core::kNodeMirror: mirrored_copies_to_elements(node, list); break;
    default: break;
  }
}

int snap_on_path_list(double x, double y, const core::PathList* list, double tol,
                      core::SnapSearch& s, core::Point2D& out) {
  out = {x, y};
  if (!list) return 0;
  NodeReach reach(tol);
  core::ElementList e;
  for (const core::PathNode* n = list->head; n; n = n->next) {
    if (const core::HitData* h = n->hit(); h && is_position_code(h->code)) {
      // A positioning point is a snap point of its own, in mode 5 only.
      if (s.mode == core::kSnapSingle && std::hypot(x - h->x, y - h->y) <= tol) {
        out = {h->x, h->y};
        s.result.point = out;
        s.result.snap_mode = static_cast<std::int16_t>(s.mode);
        return 1;
      }
      continue;
    }
    if (!build_near_node(*n, x, y, reach, e)) continue;
    const int found = core::snap_element_points(x, y, e, tol, s, out);
    core::clear_element_list(e);
    if (found) return 1;
  }
  out = {x, y};
  return 0;
}

int snap_pattern_base_point(double x, double y, const core::PathList* list, double tol,
                            core::SnapSearch& s, core::Point2D& out) {
  out = {x, y};
  if (!list) return 0;
  NodeReach reach(tol);
  core::ElementList e;
  for (const core::PathNode* n = list->head; n; n = n->next) {
    const core::PatternData* p = n->pattern();
    if (!p || !build_near_node(*n, x, y, reach, e)) continue;
    const int found = core::snap_element_points(x, y, e, tol, s, out);
    core::clear_element_list(e);
    if (found) {
      out = {p->start_x, p->start_y};
      s.result.point = out;
      return 1;
    }
  }
  out = {x, y};
  return 0;
}

int find_snap_point(double x, double y, core::Point2D& out, const core::ViewTransform& view) {
  ViewCommandState& v = view_command_state();
  core::SnapSearch& s = v.search;
  s.mode = v.snap_mode;
  core::reset_snap_result(x, y, s);
  out = {x, y};
  if (command_mode_skips_snap(v.command_mode)) return 1;
  s.best = core::kNoSnapDistance;
  const core::PathList* list = core::path_store().main.get();
  if (s.mode >= core::kSnapCentre && s.mode <= core::kSnapExtension)
    return snap_on_path_list(x, y, list, view.pick_large, s, out);
  if (s.mode == core::kSnapPatternBase) return snap_pattern_base_point(x, y, list, view.pick_large, s, out);
  return 1;  // no snap: the cursor itself
}

core::PathNode* find_path_node_at(double x, double y, core::PathList* list, double tol) {
  if (!list) return nullptr;
  NodeReach reach(tol);
  core::SnapSearch s;
  core::ElementList e;
  for (core::PathNode* n = list->head; n; n = n->next) {
    if (n->flags & core::kNodeSelected) continue;
    if (const core::HitData* h = n->hit(); h && is_position_code(h->code)) {
      if (std::hypot(x - h->x, y - h->y) <= tol) return n;
      continue;
    }
    if (!build_near_node(*n, x, y, reach, e)) continue;
    const int picked = core::pick_element_at(x, y, e, tol, s);
    core::clear_element_list(e);
    if (picked) return n;
  }
  return nullptr;
}

}  // namespace sim
