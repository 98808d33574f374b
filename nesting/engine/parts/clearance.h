// Clearance geometry: least distances between lines, arcs and circles, between placed contours,
// between placed parts and against the selected parts, and the nearest entity pair of two contours.
#pragma once
#include <memory>
#include <vector>

#include "core/geometry/geom2d.h"
#include "nesting/engine/model/plan.h"
#include "nesting/engine/model/sheets.h"

namespace nest {

// The two reserved distances.
constexpr double kClearanceCross = -1;     // the entities or outlines cross or touch
constexpr double kClearanceNone = 1e100;   // nothing was measured
// A distance below this counts as crossing.
constexpr double kClearanceCrossLimit = -0.01;

// Least distance between two lines, arcs (2, 3) or circles, by kind; 1e100 for a degenerate entity
// or another kind. -1 is what each method gives for crossing or touching: segments that meet at a
// point, a segment or arc through another arc or circle, circles that cut each other. Touching
// edges that lie on one line give 0, and so do circles that touch (within 0.00001); a circle lying
// inside another gives the gap between them.
double entity_distance(const EntityNode& a, const EntityNode& b);

// A copy of a part's contour moved by the nest's placement (arcs swap their sense when the nest is
// mirrored); only lines, arcs and circles are kept. Null without memory.
ContourNode* transform_contour(const NestRecord& nest, const ContourNode& contour);
void free_transformed_contour(ContourNode* contour);
struct TransformedContourFree {
  void operator()(ContourNode* contour) const { free_transformed_contour(contour); }
};
// A moved copy that frees itself.
using PlacedContour = std::unique_ptr<ContourNode, TransformedContourFree>;

// Least distance between the outer outlines of two placed parts: -1 when they cross, 1e100 when
// nothing was measured.
double nest_clearance(const NestRecord& a, const NestRecord& b);
// Least distance between the entities of two placed contours; 1e100 when either has none.
double contour_clearance(const ContourNode& a, const ContourNode& b);
// Least distance between a placed contour and the outer outlines of the selected parts as their
// working copies stand.
double selection_clearance(const ContourNode& placed);
// The pair of entities of the two polygon lists whose distance is smallest and not below -0.01:
// 1, or 0 with both null.
int nearest_entity_pair(const ContourNode& a, const ContourNode& b, const EntityNode*& ea, const EntityNode*& eb);

// The outer outlines of a placed part: their lines, arcs and circles with their boxes in outline
// order, and a tree of boxes over runs of neighbouring entities, which a gap test walks down only
// where two outlines come within the gap. Made once for every nest that differs from it by a
// translation only.
struct PlacedOutline {
  // A line (x1, y1, x2, y2), an arc (start, end, centre) or a circle (centre, radius) by its type.
  struct Item {
    int type = 0;
    double v[6] = {0, 0, 0, 0, 0, 0};
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  struct Node {
    double x0 = 1e100, y0 = 1e100, x1 = -1e100, y1 = -1e100;
    int first = 0, last = 0;      // items [first, last)
    int left = -1, right = -1;    // children; -1 for a leaf
  };
  std::vector<Item> items;
  std::vector<Node> tree;  // the root first; empty without items
};
PlacedOutline place_outline(const NestRecord& nest);
// Whether the two outlines, moved by their offsets, keep the gap: no entity pair of them crosses or
// comes closer than the gap (entity_distance). Runs of entities whose boxes lie at least the gap
// apart are passed over whole, so the work follows the stretches where the outlines come near.
bool outlines_keep_gap(const PlacedOutline& a, const core::Point2D& offset_a, const PlacedOutline& b,
                       const core::Point2D& offset_b, double gap);

// The gap test between placed parts that a pitch search asks again and again: the answer of
// nest_clearance being neither -1 nor below the gap, with each part's outline placed once for every
// turn and mirror it is asked about.
class OutlineClearance {
 public:
  explicit OutlineClearance(double gap) : gap_(gap) {}
  bool keeps_gap(const NestRecord& a, const NestRecord& b);

 private:
  struct Entry {
    const PartRecord* part = nullptr;
    double a = 0, b = 0, c = 0, d = 0;
    bool mirrored = false;
    core::Point2D at;  // the translation the outline was placed with
    PlacedOutline outline;
  };
  const Entry& entry(const NestRecord& nest);
  std::vector<std::unique_ptr<Entry>> entries_;
  double gap_;
};

}  // namespace nest
