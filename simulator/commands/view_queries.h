// The graphic view's query commands: locate (32794) picks hits of the program and shows their NC
// line in the editor, point coordinates (32807) reports a snapped point, distance measuring (32806)
// reports distance, angle and offsets between two snapped points with a rubber band in between.
// Each is a state machine over the view's event codes, run by the view command table.
#pragma once
#include "core/geometry/draw_context.h"
#include "core/geometry/geom2d.h"
#include "core/nc/path_model.h"

namespace sim {

int locate_hit(int event, core::DrawContext& dc);
int show_point_coordinates(int event, core::DrawContext& dc);
int measure_distance(int event, core::DrawContext& dc);

// The report box of the measuring command, titled with the command's name.
void distance_report(const core::Point2D& first, const core::Point2D& second);
// Picked nodes become selected (drawn highlighted when they were not); their pick marks go. The
// count of nodes newly selected.
int mark_picked_nodes(core::PathList* list, core::DrawContext& dc);
int count_selected_nodes(const core::PathList* list);
// The editor marks the node's NC line and puts its caret there.
void show_node_line(const core::PathNode& node);

}  // namespace sim
