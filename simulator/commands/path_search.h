// Object snap and hit picking on the simulated program: each path node's hits become temporary
// elements (placed and turned exactly as drawn), are searched and freed again. Nodes whose geometry
// cannot come within the tolerance of the cursor are passed over without building anything, so a
// search over a large program costs about one look at each node.
#pragma once
#include "core/geometry/elements.h"
#include "core/geometry/snap.h"
#include "core/geometry/view_transform.h"
#include "core/nc/path_model.h"

namespace sim {

// The geometry of one main-list node as snapping and picking see it: a hit's outline, a pattern's
// hits, the copies of layouts, macro recalls and mirrored copies; nothing for other nodes.
void node_snap_elements(const core::PathNode& node, core::ElementList& list);

// Snap modes 1-7 over a path list: the first node in list order that offers a candidate within
// tol wins, even when a later one lies nearer; within that node the nearest candidate. Positioning
// points (codes 70, 72, 92) count only in mode 5. 1 with out = the snap point, else 0 and out =
// (x, y).
int snap_on_path_list(double x, double y, const core::PathList* list, double tol,
                      core::SnapSearch& s, core::Point2D& out);
// Mode 8: the start point of the first hole pattern with a candidate near the cursor.
int snap_pattern_base_point(double x, double y, const core::PathList* list, double tol,
                            core::SnapSearch& s, core::Point2D& out);

// The snap of one click of a snap-aware command, with the view state's snap mode and command mode
// and the view's large pick tolerance: 1 with out = the snap point (the cursor itself in mode 0
// and while the command mode takes points unsnapped), or 0 with out = the cursor.
int find_snap_point(double x, double y, core::Point2D& out, const core::ViewTransform& view);

// The first node of the list from the head whose geometry lies within tol of (x, y), selected
// nodes passed over; within a node the first element within tol decides. Null when none.
core::PathNode* find_path_node_at(double x, double y, core::PathList* list, double tol);

}  // namespace sim
