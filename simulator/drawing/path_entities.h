// The NC path as geometry: path nodes turned into temporary elements (hit outlines, pattern hits,
// the copies of layouts, macro recalls and mirrored copies), and the extents of the whole program
// and of one node built on that walk.
#pragma once
#include "core/geometry/elements.h"
#include "core/nc/path_model.h"
#include "simulator/drawing/hit_entities.h"

namespace sim {

class NodeExtents;

// Every hit is placed and turned exactly as the path drawing shows it: the hit angle is the
// drawing's (node_hit_angle: tool angle plus C, the tool's angle alone when its auto-index is off,
// G66 by C alone), and a macro recall's copy stands where the drawing puts it. A node whose T
// number is not in the turret is converted with no tool (points at its hits).

// The box of all the program's geometry and 1; -1 for an empty list or one that yields nothing
// (outputs untouched). Measured straight from the entities, without building them.
int path_list_extents(const core::PathList* list, double& xmin, double& ymin, double& xmax, double& ymax);
// The box of one node's geometry and 1; -1 when it yields nothing. 'U' nodes other than hits give
// the point they move to.
int path_node_extents(const core::PathNode& node, double& xmin, double& ymin, double& xmax, double& ymax);
// Installs path_node_extents as the selection box's measure (path drawing); returns the measure it
// replaced.
NodeExtents* install_path_node_extents();

// A 'Z' node's copies (G75/G76 layouts): 1.
int multi_part_to_elements(const core::PathNode& node, core::ElementList& list);
// A '\' node's mirrored copies: 1.
int mirrored_copies_to_elements(const core::PathNode& node, core::ElementList& list);
// A '[' node's copy, where the drawing shows it: 1.
int macro_recall_to_elements(const core::PathNode& node, core::ElementList& list);
// One 'W' node's pattern; nothing for other kinds.
void pattern_node_to_elements(const core::PathNode& node, core::ElementList& list);

}  // namespace sim
