// Walking the path lists to draw them: the whole program, the executed part, single nodes and the
// selection box, and the nested copies (macro recalls, G75/G76 layouts, G73 mirrored copies) built
// on the fly, drawn with checks and freed; with the clamp repositioning and hold-down plates.
#pragma once
#include <functional>
#include <memory>

#include "core/geometry/affine.h"
#include "core/geometry/draw_context.h"
#include "core/geometry/geom2d.h"
#include "core/nc/path_model.h"
#include "simulator/drawing/pattern_expansion.h"

namespace sim {

// Modes of draw_path_node.
constexpr int kNodeDrawNormal = 1;
constexpr int kNodeDrawSelected = 2;
constexpr int kNodeDrawErase = 4;

// Whole main list when no run is active: tool colours while simulating, else the tool-path colour;
// selected nodes dotted; '_' nodes are not drawn.
void draw_path_list(core::DrawContext& dc);
// The first steps_done nodes of the main list in their tool colours, with the clamps moved by the
// repositioning nodes among them and the selection box of a selected node. No checks, no flags.
void redraw_path_list(core::DrawContext& dc);
// During a run, the part of the node being executed that the run has drawn so far: its first
// node_hits_drawn hits. Nothing between two nodes.
void redraw_node_in_progress(core::DrawContext& dc);
// One node: mode 1 normal, 2 dotted, 4 erase (work-area colour); other modes keep the colour.
void draw_path_node(const core::PathNode& node, int mode, core::DrawContext& dc);

// The dotted box around a node: 20 % larger than its extents on each side, or a 20-pixel square
// when the node is smaller than 20 pixels on screen.
void highlight_path_node(const core::PathNode& node, core::DrawContext& dc);
void erase_highlight_box(core::DrawContext& dc);
// Where the selection box gets a node's extents (xmin, ymin, xmax, ymax): 1, or -1 when the node
// has none. The default measures what drawing the node covers on the view; the geometry twin
// installs its own.
class NodeExtents {
 public:
  virtual ~NodeExtents() = default;
  virtual int extents(const core::PathNode& node, double& xmin, double& ymin, double& xmax, double& ymax,
                      const core::DrawContext& dc);
};
// Installs the measure (not owned; nullptr puts the default back); returns the previous one,
// nullptr when the default was in place.
NodeExtents* install_node_extents(NodeExtents* measure);

// 'U': codes 0, 70, 72 a point marker; 100 the tool hit at the hit angle; other codes nothing.
void draw_hit_node(const core::PathNode& node, core::DrawContext& dc, PatternHost& host);
void draw_point_marker(double x, double y, core::DrawContext& dc);

// The drawers of nested and patterned nodes: 1, or the last negative check code met. The host
// supplies the checks, the tool's end point and the pump of long walks; a host that has stopped
// ends every walk at once.
int draw_pattern_hits(const core::PathNode& node, core::DrawContext& dc, PatternHost& host);
int draw_multi_part(const core::PathNode& node, core::DrawContext& dc, PatternHost& host);
int draw_macro_recall(const core::PathNode& node, core::DrawContext& dc, PatternHost& host);
int draw_mirrored_copies(const core::PathNode& node, core::DrawContext& dc, PatternHost& host);
int draw_sub_list(const core::PathList& list, core::DrawContext& dc, PatternHost& host);

// The nested copies placed where they are drawn (and measured by the geometry twin); null when the
// node holds no list or its variant places nothing. A macro recall's list moves by the call's
// offset less the offset in force when the macro was recorded; mirrored copies are mirrored (without
// that recording offset) and moved by their variant 1-4.
std::unique_ptr<core::PathList> placed_macro_recall(const core::PathNode& node);
std::unique_ptr<core::PathList> placed_mirrored_copies(const core::PathNode& node);
// The G75/G76 copies of a 'Z' node: one copy of the macro (its points without the offset it was
// recorded at) moved in place to each layout position in turn and handed to visit; false from
// visit ends the walk.
void for_each_layout_copy(const core::PathNode& node, const std::function<bool(const core::PathList&)>& visit);
// The hit angle a node is drawn with: tool angle plus C (the tool's angle alone when its auto-index
// is off); a G66 pattern turns by C alone. The geometry twin uses the same angles.
double node_hit_angle(const core::PathNode& node, const core::ToolRecord* tool);

// '_' during a run: the clamps, and their danger zones when they are shown, move by the node's X
// move (an XOR pair: NOT-XOR on a work area that is not black), -5 when the move leaves the range,
// then the hold-down plates. total_shift grows by the move.
int draw_clamp_repositioning(const core::PathNode& node, core::DrawContext& dc);
// '_' in a static redraw: the clamps and their zones go from shift_before to shift_before + the
// node's move (the sheet drew them at 0, so the first node starts there); then the plates. Always 1.
int redraw_clamp_repositioning(const core::PathNode& node, double shift_before, core::DrawContext& dc);
void draw_hold_down_plates(double x, double y, core::DrawContext& dc);
// The danger zones of the clamps moved by shift, with the pen and raster mode in force: for each
// clamp and zone size an open outline (left side, top, right side).
void draw_danger_zone_outlines(double shift, core::DrawContext& dc);

// The matrix applied to the point of every 'U' and 'W' node; nested copies keep their points.
void transform_path_list(core::PathList& list, const core::Affine2D& m);
void transform_node_point(core::PathNode& node, const core::Affine2D& m);
// Points through m and angles mirrored about the axis direction (axis_x, axis_y).
void mirror_path_list(core::PathList& list, const core::Affine2D& m, double axis_x, double axis_y, int variant);
// a, b, c := 0, 1, 0 (the line y = 0).
void set_x_axis_line(core::Line2D& line);

}  // namespace sim
