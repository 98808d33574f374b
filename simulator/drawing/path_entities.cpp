// Path traversal to entities and the path extents.
#include "simulator/drawing/path_entities.h"

#include <climits>

#include "core/tooling/tool_data.h"
#include "simulator/simulation/path_drawing.h"
#include "simulator/simulation/travel_checks.h"

namespace sim {
namespace {

// One walk over path nodes into a sink. Programs call the same tool for long runs of hits, so the
// walk keeps the last tool it looked up.
class EntityWalk {
 public:
  explicit EntityWalk(EntitySink& sink) : sink_(sink), host_(sink) {}

  const core::ToolRecord* tool(int number) {
    if (number != tool_number_) {
      tool_number_ = number;
      tool_ = turret_tool(number);
    }
    return tool_;
  }

  void hit(const core::PathNode& n) {
    const core::HitData* h = n.hit();
    if (!h || h->code != 100) return;
    const core::ToolRecord* t = tool(n.tool);
    sink_.hit(h->x, h->y, t, node_hit_angle(n, t));
  }

  void pattern(const core::PathNode& n) {
    const core::PatternData* p = n.pattern();
    if (!p || host_.stopped()) return;
    const core::ToolRecord* t = tool(n.tool);
    pattern_to_sink(*p, t, node_hit_angle(n, t), host_);
  }

  // The nodes of a copy: hits and patterns only.
  void sub_list(const core::PathList& list) {
    for (const core::PathNode* n = list.head; n && !host_.stopped(); n = n->next) {
      if (n->kind == core::kNodeHit)
        hit(*n);
      else if (n->kind == core::kNodePattern)
        pattern(*n);
    }
  }

  void layouts(const core::PathNode& n) {
    for_each_layout_copy(n, [&](const core::PathList& copy) {
      sub_list(copy);
      // Copies count towards the hit limit, as they do in the drawing.
      return host_.count_hit();
    });
  }
  void macro_recall(const core::PathNode& n) {
    if (std::unique_ptr<core::PathList> copy = placed_macro_recall(n)) sub_list(*copy);
  }
  void mirrored(const core::PathNode& n) {
    if (std::unique_ptr<core::PathList> copy = placed_mirrored_copies(n)) sub_list(*copy);
  }

  // One node of the main list; with positions, 'U' nodes that are not hits give their point.
  void node(const core::PathNode& n, bool positions) {
    switch (n.kind) {
      case core::kNodeHit:
        if (const core::HitData* h = n.hit(); h && h->code != 100) {
          if (positions) sink_.point({h->x, h->y});
        } else {
          hit(n);
        }
        break;
      case core::kNodePattern: pattern(n); break;
      case core::kNodeMultiPart: layouts(n); break;
      case core::kNodeMacroCall: macro_recall(n); break;
      case core::kNodeMirror: mirrored(n); break;
      default: break;  // '_' moves the clamps, not the sheet
    }
  }

 private:
  EntitySink& sink_;
  EntityHost host_;
  int tool_number_ = INT_MIN;
  const core::ToolRecord* tool_ = nullptr;
};

int box_of(const ExtentsSink& sink, double& xmin, double& ymin, double& xmax, double& ymax) {
  if (sink.empty()) return -1;
  xmin = sink.box().xmin;
  ymin = sink.box().ymin;
  xmax = sink.box().xmax;
  ymax = sink.box().ymax;
  return 1;
}

}  // namespace

int path_list_extents(const core::PathList* list, double& xmin, double& ymin, double& xmax, double& ymax) {
  if (!list || list->count <= 0) return -1;
  ExtentsSink sink;
  EntityWalk walk(sink);
  for (const core::PathNode* n = list->head; n; n = n->next) walk.node(*n, false);
  return box_of(sink, xmin, ymin, xmax, ymax);
}

int path_node_extents(const core::PathNode& node, double& xmin, double& ymin, double& xmax, double& ymax) {
  ExtentsSink sink;
  EntityWalk walk(sink);
  walk.node(node, true);
  return box_of(sink, xmin, ymin, xmax, ymax);
}

NodeExtents* install_path_node_extents() {
  // The geometry alone: no view is needed to measure it.
  class GeometryExtents final : public NodeExtents {
   public:
    int extents(const core::PathNode& node, double& x0, double& y0, double& x1, double& y1,
                const core::DrawContext&) override {
      return path_node_extents(node, x0, y0, x1, y1);
    }
  };
  static GeometryExtents measure;
  return install_node_extents(&measure);
}

int multi_part_to_elements(const core::PathNode& node, core::ElementList& list) {
  ElementListSink sink(list);
  EntityWalk(sink).layouts(node);
  return 1;
}

int mirrored_copies_to_elements(const core::PathNode& node, core::ElementList& list) {
  ElementListSink sink(list);
  EntityWalk(sink).mirrored(node);
  return 1;
}

int macro_recall_to_elements(const core::PathNode& node, core::ElementList& list) {
  ElementListSink sink(list);
  EntityWalk(sink).macro_recall(node);
  return 1;
}

void pattern_node_to_elements(const core::PathNode& node, core::ElementList& list) {
  if (node.kind != core::kNodePattern) return;
  ElementListSink sink(list);
  EntityWalk(sink).pattern(node);
}

}  // namespace sim
