// Path traversal for drawing: whole and executed lists, single nodes, the selection box, nested
// copies with their checks, and the clamp repositioning.
#include "simulator/simulation/path_drawing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "core/geometry/primitives.h"
#include "core/geometry/view_transform.h"
#include "core/machine/machine_table.h"
#include "core/machine/settings.h"
#include "core/nc/g_codes.h"
#include "platform/installed_host.h"
#include "simulator/drawing/bounds_dc.h"
#include "simulator/drawing/hit_drawing.h"
#include "simulator/drawing/multi_part_layout.h"
#include "simulator/simulation/pens_and_cursor.h"
#include "simulator/simulation/simulation_state.h"
#include "simulator/simulation/travel_checks.h"

namespace sim {
namespace {

// Twice an angle in radians, in degrees: the mirror image of an angle a about an axis at t is
// 2t - a.
constexpr double kTwiceRadToDeg = 114.59155902616465;
// A highlight box whose longer side maps to fewer than 20 pixels is replaced by a square 20 pixels
// wide.
constexpr int kBoxMinPixels = 20;

// This may be null when no program is loaded; every caller checks it.
core::PathList* main_paths() { return core::path_store().main.get(); }

bool is_selected(const core::PathNode& node) { return (node.flags & core::kNodeSelected) != 0; }

// The kind's drawer of one node, '_' excluded; results are not used.
void draw_node_by_kind(const core::PathNode& node, core::DrawContext& dc, PatternHost& host) {
  // Any other kind, reposition included, draws nothing here.
  switch (node.kind) {
    case core::kNodeHit: draw_hit_node(node, dc, host); break;
    case core::kNodePattern: draw_pattern_hits(node, dc, host); break;
    case core::kNodeMultiPart: draw_multi_part(node, dc, host); break;
    case core::kNodeMacroCall: draw_macro_recall(node, dc, host); break;
    case core::kNodeMirror: draw_mirrored_copies(node, dc, host); break;
    default: break;
  }
}

// Draws the node on a bounds-only surface through a context of its own (dc's view and pen), so dc
// is left as it was.
int measured_node_extents(const core::PathNode& node, double& xmin, double& ymin, double& xmax, double& ymax,
                          const core::DrawContext& dc) {
  // The measuring surface takes dc's clip box and caps, so the result is in dc's pixels and under
  // dc's view.
  BoundsDC bounds(dc.device().clip_box(), dc.device().caps());
  core::DrawContext measure(bounds, dc.view, dc.pen);
  // A host of its own: the caller's host is not touched by the measuring draw.
  PatternHost plain;
  draw_node_by_kind(node, measure, plain);
  if (bounds.empty()) return -1;
  const plat::IRect b = bounds.box();
  // The pixel box is mapped back through dc.view, with the bottom row giving ymin and the top row
  // ymax.
  xmin = core::device_to_world_x(b.left, dc.view);
  xmax = core::device_to_world_x(b.right, dc.view);
  ymin = core::device_to_world_y(b.bottom, dc.view);
  ymax = core::device_to_world_y(b.top, dc.view);
  return 1;
}

// Draws only the first hits handed to it: the part of a node that the run has drawn.
class FirstHitsHost : public PatternHost {
 public:
  // With hits = 3, the first three hits handed in are drawn and every later one is dropped,
  // although the node is still walked to its end.
  explicit FirstHitsHost(std::int64_t hits) : left_(hits) {}
  void draw_hit(double x, double y, const core::ToolRecord* tool, double angle, core::DrawContext& dc) override {
    if (left_ <= 0) return;
    --left_;
    PatternHost::draw_hit(x, y, tool, angle, dc);
  }

 private:
  std::int64_t left_;
};

// One measurer slot, created on first call; highlight_path_node always measures through what this
// slot holds.
plat::InstalledHost<NodeExtents>& node_extents() {
  static plat::InstalledHost<NodeExtents> host;
  return host;
}

// Each clamp is drawn as three sides (right, top, left), open on the y = 0 edge. For example,
// position 500, width 80 and shift 20 give left 480 and right 560.
void draw_clamp_outlines(double shift, core::DrawContext& dc) {
  const core::MachineTable& m = core::machine_table();
  const auto& positions = core::env_settings().clamp_positions;
  const double w = m.clamp_width, h = m.clamp_depth;
  const int clamps = clamp_count();
  for (int i = 0; i < clamps; ++i) {
    const double left = positions[i] - w / 2 + shift;
    const double right = positions[i] + w / 2 + shift;
    core::draw_clipped_line(right, 0, right, h, dc);
    core::draw_clipped_line(right, h, left, h, dc);
    core::draw_clipped_line(left, h, left, 0, dc);
  }
}

// The clamps and their danger zones go from one shift to another: each figure drawn again where it
// was (which takes it off: the sheet and the moves before drew it there) and where it goes, in
// the XOR mode of the work area.
void move_clamps(double from, double to, core::DrawContext& dc) {
  const core::EnvSettings& env = core::env_settings();
  // Drawing the same XOR figure twice at one place cancels it, which is how the old position is
  // taken off.
  core::set_xor_raster_mode(dc);
  dc.pen.pen_colour = env.colours[core::kColourClamp];
  draw_clamp_outlines(from, dc);
  draw_clamp_outlines(to, dc);
  // Danger zones move only when their display is switched on.
  if (!env.danger_zone_display) return;
  dc.pen.pen_colour = env.colours[core::kColourDangerZone];
  draw_danger_zone_outlines(from, dc);
  draw_danger_zone_outlines(to, dc);
}

core::Affine2D translation(double dx, double dy) {
  core::Affine2D m;
  core::matrix_identity(m);
  core::matrix_translate(dx, dy, m);
  return m;
}

// The mirror about a line through (px, py) in direction (dx, dy), followed by m's own moves.
void mirror_about(double px, double py, double dx, double dy, core::Affine2D& m) {
  core::Line2D line;
  // If no line can be built through the two points, the line set by set_x_axis_line is used
  // instead.
  if (!core::line_through_points(px, py, px + dx, py + dy, line)) set_x_axis_line(line);
  // The mirror is composed into m, which may already hold other moves.
  core::matrix_mirror_line(line.a, line.b, line.c, m);
}

// One of the eight layouts: the macro copied, moved to the origin and start corner, then the
// serpentine of copies, each drawn with its checks.
int draw_layout(const core::PathNode& node, core::DrawContext& dc, PatternHost& host) {
  // The result stays 1 unless a copy returns a negative check, and the last negative one is kept.
  int result = 1;
  for_each_layout_copy(node, [&](const core::PathList& copy) {
    const int r = draw_sub_list(copy, dc, host);
    if (r < 0) result = r;
    // Counts come from the NC text: every copy counts towards the pump.
    return host.count_hit();
  });
  return result;
}

}  // namespace

// ---- Whole, executed and single nodes ----

void draw_path_list(core::DrawContext& dc) {
  const core::PathList* list = main_paths();
  if (!list) return;
  const bool simulating = simulation_state().simulating == 1;
  PatternHost plain;
  // Copy mode is set once for the whole list, and every node is then drawn in full.
  dc.device().set_raster_mode(plat::RasterMode::Copy);
  for (const core::PathNode* n = list->head; n; n = n->next) {
    if (simulating)
      set_station_pen(*n, dc);
    else
      set_tool_path_pen(dc);
    // Selected nodes are drawn dotted; the style is set back to solid after the loop.
    dc.pen.pen_style = is_selected(*n) ? plat::PenStyle::Dot : plat::PenStyle::Solid;
    draw_node_by_kind(*n, dc, plain);
  }
  dc.pen.pen_style = plat::PenStyle::Solid;
}

void redraw_path_list(core::DrawContext& dc) {
  SimulationState& s = simulation_state();
  // The cursor counts as not shown from here on, since the redraw paints over it.
  s.cursor_shown = 0;
  const core::PathList* list = main_paths();
  if (!list) return;
  const bool simulating = s.simulating == 1;
  PatternHost plain;
  const core::PathNode* last_selected = nullptr;
  double shift = 0;
  int done = 0;
  // Only the first steps_done nodes are drawn, which is the part the run has executed.
  for (const core::PathNode* n = list->head; n && done < s.steps_done; n = n->next, ++done) {
    // The raster mode is set again for each node because clamp repositioning leaves the device in
    // XOR mode.
    dc.device().set_raster_mode(plat::RasterMode::Copy);
    if (is_selected(*n)) {
      dc.pen.pen_style = plat::PenStyle::Dot;
      last_selected = n;
    }
    set_station_pen(*n, dc);
    switch (n->kind) {
      case core::kNodeHit: {
        const core::HitData* h = n->hit();
        if (!h) break;
        // Here code 92 also gets a point marker, which draw_hit_node does not give it.
        if (h->code == 0 || h->code == 70 || h->code == 72 || h->code == 92) {
          draw_point_marker(h->x, h->y, dc);
        } else if (h->code == 100) {
          const core::ToolRecord* tool = turret_tool(n->tool);
          plain.draw_hit(h->x, h->y, tool, node_hit_angle(*n, tool), dc);
        }
        break;
      }
      case core::kNodePattern:
        // Code 98 is skipped: for that code draw_pattern_hits only checks travel limits.
        if (n->pattern() && n->pattern()->code != 98) draw_pattern_hits(*n, dc, plain);
        break;
      case core::kNodeMultiPart: draw_multi_part(*n, dc, plain); break;
      case core::kNodeMacroCall: draw_macro_recall(*n, dc, plain); break;
      case core::kNodeMirror: draw_mirrored_copies(*n, dc, plain); break;
      case core::kNodeReposition:
        // The shift grows by each move, so each reposition is drawn from the shift before it. For
        // example, moves of 30 and then -10 are drawn as 0→30 and then 30→20.
        redraw_clamp_repositioning(*n, shift, dc);
        if (const core::RepositionData* r = n->reposition()) shift += r->move;
        break;
      default: break;
    }
    // While simulating, each selected node is boxed as it is drawn.
    if (is_selected(*n) && simulating) highlight_path_node(*n, dc);
    dc.pen.pen_style = plat::PenStyle::Solid;
  }
  // The box is drawn once more on the last selected node, or on the head when none was met, so
  // that box ends on top; nothing is drawn unless that node is selected.
  const core::PathNode* boxed = last_selected ? last_selected : list->head;
  if (boxed && is_selected(*boxed) && simulating) highlight_path_node(*boxed, dc);
}

void redraw_node_in_progress(core::DrawContext& dc) {
  const SimulationState& s = simulation_state();
  // This only applies while a node is partly drawn and at least one of its hits has been drawn.
  if (!s.node_in_progress || s.node_hits_drawn <= 0) return;
  const core::PathList* list = main_paths();
  const core::PathNode* n = list ? list->head : nullptr;
  // The node in progress is the one after the steps_done finished nodes, at index steps_done.
  for (int i = 0; n && i < s.steps_done; ++i) n = n->next;
  if (!n) return;
  dc.device().set_raster_mode(plat::RasterMode::Copy);
  dc.pen.pen_style = plat::PenStyle::Solid;
  set_station_pen(*n, dc);
  FirstHitsHost host(s.node_hits_drawn);
  draw_node_by_kind(*n, dc, host);
}

void draw_path_node(const core::PathNode& node, int mode, core::DrawContext& dc) {
  core::DrawState& ds = dc.pen;
  dc.device().set_raster_mode(plat::RasterMode::Copy);
  ds.pen_style = plat::PenStyle::Solid;
  const bool simulating = simulation_state().simulating == 1;
  // Normal and selected modes take the simulation or tool path pen; erase mode takes the work area
  // colour, so the node is painted over.
  if (mode == kNodeDrawNormal || mode == kNodeDrawSelected) {
    if (simulating)
      set_station_pen(node, dc);
    else
      set_tool_path_pen(dc);
    if (mode == kNodeDrawSelected) ds.pen_style = plat::PenStyle::Dot;
  } else if (mode == kNodeDrawErase) {
    ds.pen_colour = core::env_settings().colours[core::kColourWorkArea];
  }
  PatternHost plain;
  draw_node_by_kind(node, dc, plain);
  ds.pen_style = plat::PenStyle::Solid;
}

// ---- Selection box ----

int NodeExtents::extents(const core::PathNode& node, double& xmin, double& ymin, double& xmax, double& ymax,
                         const core::DrawContext& dc) {
  // The default measure draws the node onto a bounds surface, as measured_node_extents does.
  return measured_node_extents(node, xmin, ymin, xmax, ymax, dc);
}

NodeExtents* install_node_extents(NodeExtents* measure) { return node_extents().install(measure); }

void highlight_path_node(const core::PathNode& node, core::DrawContext& dc) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Anything other than 1, including -1 for a node that draws nothing, leaves no box.
  const int got = node_extents().get().extents(node, x0, y0, x1, y1, dc);
  if (got != 1) return;
  const double side = (x1 - x0) >= (y1 - y0) ? x1 - x0 : y1 - y0;
  double margin = 0;
  // A side of at least 20 pixels gets a margin of 20% of the longer side all round; for example, a
  // 50 mm side gives a 10 mm margin. A smaller box becomes a centred square 20 pixels wide, with
  // no margin.
  if (core::world_to_device_length(side, dc.view) >= kBoxMinPixels) {
    margin = 0.2 * side;
  } else {
    const double half = core::device_to_world_length(kBoxMinPixels, dc.view) / 2;
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    x0 = cx - half;
    x1 = cx + half;
    y0 = cy - half;
    y1 = cy + half;
  }
  x0 -= margin;
  y0 -= margin;
  x1 += margin;
  y1 += margin;
  SimulationState& s = simulation_state();
  // The corners are kept so that erase_highlight_box can paint the same four edges over.
  s.highlight_box = {core::Point2D{x0, y0}, core::Point2D{x1, y0}, core::Point2D{x1, y1}, core::Point2D{x0, y1}};
  // The box has a pen of its own: the caller's pen stays as it was.
  core::DrawContext box(dc.device(), dc.view, dc.pen);
  const plat::Color xor_colour = core::env_settings().xor_colour & 0xFFFFFF;
  // The XOR colour is taken without its top byte, and white is replaced by black.
  box.pen.pen_colour = xor_colour == 0xFFFFFF ? 0 : xor_colour;
  box.pen.pen_style = plat::PenStyle::Dot;
  box.device().set_raster_mode(plat::RasterMode::Copy);
  // Edge i runs from corner i to corner (i+1) mod 4, which closes the square.
  for (int i = 0; i < 4; ++i) {
    const core::Point2D& a = s.highlight_box[static_cast<std::size_t>(i)];
    const core::Point2D& b = s.highlight_box[static_cast<std::size_t>((i + 1) % 4)];
    core::draw_clipped_line(a.x, a.y, b.x, b.y, box);
  }
  s.highlight_shown = 1;
}

void erase_highlight_box(core::DrawContext& dc) {
  SimulationState& s = simulation_state();
  // Without a shown box there is nothing to paint over, and the flag stays 0.
  if (!s.highlight_shown) return;
  core::DrawContext box(dc.device(), dc.view, dc.pen);
  // The box is erased by drawing its edges solid in the work area colour.
  box.pen.pen_colour = core::env_settings().colours[core::kColourWorkArea];
  box.pen.pen_style = plat::PenStyle::Solid;
  box.device().set_raster_mode(plat::RasterMode::Copy);
  for (int i = 0; i < 4; ++i) {
    const core::Point2D& a = s.highlight_box[static_cast<std::size_t>(i)];
    const core::Point2D& b = s.highlight_box[static_cast<std::size_t>((i + 1) % 4)];
    core::draw_clipped_line(a.x, a.y, b.x, b.y, box);
  }
  s.highlight_shown = 0;
}

// ---- Node drawers ----

void draw_point_marker(double x, double y, core::DrawContext& dc) { core::draw_marker(x, y, dc); }

void draw_hit_node(const core::PathNode& node, core::DrawContext& dc, PatternHost& host) {
  const core::HitData* h = node.hit();
  if (!h) return;
  // Codes 0, 70 and 72 get a marker, code 100 a hit through the host, and every other code draws
  // nothing.
  if (h->code == 0 || h->code == 70 || h->code == 72) {
    draw_point_marker(h->x, h->y, dc);
  } else if (h->code == 100) {
    const core::ToolRecord* tool = turret_tool(node.tool);
    host.draw_hit(h->x, h->y, tool, node_hit_angle(node, tool), dc);
  }
}

double node_hit_angle(const core::PathNode& node, const core::ToolRecord* tool) {
  const core::PatternData* p = node.pattern();
  // Shearing turns by the C word alone.
  if (p && p->code == 66) return tool && (tool->flags & core::kToolAutoIndexOff) ? tool->angle : node.c_angle;
  // Without shearing, the angle comes from hit_angle with the tool and the node's C angle.
  return hit_angle(tool, node.c_angle);
}

int draw_pattern_hits(const core::PathNode& node, core::DrawContext& dc, PatternHost& host) {
  const core::PatternData* p = node.pattern();
  if (!p) return 0;
  // Code 98 draws nothing: its result is the travel check of the pattern's start point.
  if (p->code == 98) return host.check_travel_limits(p->start_x, p->start_y);
  const core::ToolRecord* tool = turret_tool(node.tool);
  return expand_pattern(*p, tool, node_hit_angle(node, tool), dc, host);
}

int draw_sub_list(const core::PathList& list, core::DrawContext& dc, PatternHost& host) {
  int result = 1;
  // The walk ends early once the host reports it has stopped.
  for (const core::PathNode* n = list.head; n && !host.stopped(); n = n->next) {
    switch (n->kind) {
      case core::kNodeHit: {
        const core::HitData* h = n->hit();
        // Inside a sub-list only code 100 hits are drawn; markers are not.
        if (!h || h->code != 100) break;
        set_station_pen(*n, dc);
        draw_hit_node(*n, dc, host);
        const core::ToolRecord* tool = turret_tool(n->tool);
        int r = host.check_travel_limits(h->x, h->y);
        // The clamp zone is checked only when the travel check passed, and a negative answer from
        // either check marks the list.
        if (r == kCheckPassed) r = host.check_clamp_zone(h->x, h->y, tool);
        if (r < 0) result = r;
        // Every hit is counted, even when a check fails.
        host.count_hit();
        break;
      }
      case core::kNodePattern: {
        if (!n->pattern() || n->pattern()->code == 98) break;
        set_station_pen(*n, dc);
        const int r = draw_pattern_hits(*n, dc, host);
        if (r < 0) result = r;
        break;
      }
      // Results from nested layouts, recalls and mirrors are not kept, so failed checks inside
      // them leave this list's result unchanged.
      case core::kNodeMultiPart: draw_multi_part(*n, dc, host); break;
      case core::kNodeMacroCall: draw_macro_recall(*n, dc, host); break;
      case core::kNodeMirror: draw_mirrored_copies(*n, dc, host); break;
      default: break;
    }
  }
  return result;
}

std::unique_ptr<core::PathList> placed_macro_recall(const core::PathNode& node) {
  const core::MacroCallData* call = node.macro_call();
  // With no call data or no macro copy there is nothing to place, and draw_macro_recall returns 1.
  if (!call || !call->copy) return nullptr;
  std::unique_ptr<core::PathList> copy = core::copy_of_path_list(call->copy.get());
  // The copy goes where the run sends the tool: to the call's offset.
  if (copy) transform_path_list(*copy, translation(call->shift_x(), call->shift_y()));
  return copy;
}

int draw_macro_recall(const core::PathNode& node, core::DrawContext& dc, PatternHost& host) {
  std::unique_ptr<core::PathList> copy = placed_macro_recall(node);
  return copy ? draw_sub_list(*copy, dc, host) : 1;
}

void for_each_layout_copy(const core::PathNode& node, const std::function<bool(const core::PathList&)>& visit) {
  const core::MultiPartData* z = node.multipart();
  // Variants outside 1..4 visit nothing.
  if (!z || !z->copy || z->variant < 1 || z->variant > 4) return;
  std::unique_ptr<core::PathList> copy = core::copy_of_path_list(z->copy.get());
  if (!copy) return;
  // The eight layouts (G75/G76, variants 1-4) differ only in code and variant: one walker serves.
  // The macro's points carry the offset it was recorded at: the first move takes it off.
  walk_multi_part_layout(z->code == 75 ? 75 : 76, z->variant, z->origin_x - z->defined_x, z->origin_y - z->defined_y,
                         z->count_x, z->count_y, z->spacing_x, z->spacing_y, [&](double dx, double dy) {
                           // The same copy is moved in place each time, so each (dx, dy) moves the
                           // copy on from where the previous visit left it.
                           transform_path_list(*copy, translation(dx, dy));
                           return visit(*copy);
                         });
}

int draw_multi_part(const core::PathNode& node, core::DrawContext& dc, PatternHost& host) {
  return draw_layout(node, dc, host);
}

int draw_mirrored_copies(const core::PathNode& node, core::DrawContext& dc, PatternHost& host) {
  std::unique_ptr<core::PathList> copy = placed_mirrored_copies(node);
  return copy ? draw_sub_list(*copy, dc, host) : 1;
}

std::unique_ptr<core::PathList> placed_mirrored_copies(const core::PathNode& node) {
  const core::MirrorData* md = node.mirror();
  // Without mirror data or a copy, or with a variant outside 1..4, the result is nullptr and
  // drawing returns 1.
  if (!md || !md->copy || md->variant < 1 || md->variant > 4) return nullptr;
  std::unique_ptr<core::PathList> copy = core::copy_of_path_list(md->copy.get());
  if (!copy) return nullptr;
  // The macro's points carry the offset it was recorded at: they are mirrored without it.
  if (md->defined_x != 0 || md->defined_y != 0) transform_path_list(*copy, translation(-md->defined_x, -md->defined_y));
  const double w = md->x, h = md->y;
  // The mirror lines x = w/2 and y = h/2 are built from a point and a direction, so a block X or
  // Y of 0 still mirrors about the right line.
  switch (md->variant) {
    // Variant 1 only moves the copy by the offset, with no mirror.
    case 1:
      transform_path_list(*copy, translation(md->offset_x, md->offset_y));
      break;
    case 2: {
      core::Affine2D m;
      core::matrix_identity(m);
      // This is the vertical line through (w/2, 0); for example, w = 200 gives x = 100. The offset
      // is applied after the mirror.
      mirror_about(w / 2, 0, 0, 1, m);
      core::matrix_translate(md->offset_x, md->offset_y, m);
      // An axis of (0, 1) gives t = π/2 in mirror_path_list, which is what turns the angles.
      mirror_path_list(*copy, m, 0, 1, 2);
      break;
    }
    case 3: {
      core::Affine2D m;
      core::matrix_identity(m);
      // This is the horizontal line through (0, h/2), again followed by the offset.
      mirror_about(0, h / 2, 1, 0, m);
      core::matrix_translate(md->offset_x, md->offset_y, m);
      mirror_path_list(*copy, m, 1, 0, 3);
      break;
    }
    case 4: {
      // Variant 4 mirrors twice, first about the vertical line without the offset, then about the
      // horizontal one with it.
      core::Affine2D first;
      core::matrix_identity(first);
      mirror_about(w / 2, 0, 0, 1, first);
      mirror_path_list(*copy, first, 0, 1, 4);
      core::Affine2D second;
      core::matrix_identity(second);
      mirror_about(0, h / 2, 1, 0, second);
      core::matrix_translate(md->offset_x, md->offset_y, second);
      mirror_path_list(*copy, second, 1, 0, 4);
      break;
    }
  }
  return copy;
}

// ---- Clamp repositioning ----

int draw_clamp_repositioning(const core::PathNode& node, core::DrawContext& dc) {
  const core::RepositionData* r = node.reposition();
  // A node without reposition data passes and changes nothing.
  if (!r) return 1;
  SimulationState& s = simulation_state();
  const double x = r->x, move = r->move, shift = s.total_shift;
  // The move must lie between x - shift - x_max - 0.01 and x + shift + 0.01. For example, x 300,
  // shift 0 and x_max 1000 allow -700.01..300.01, so a move of 350 gives kCheckClampRange.
  const int result = (move < x - shift - s.x_max - 0.01 || move > x + shift + 0.01) ? kCheckClampRange : kCheckPassed;
  // The total shift grows even when the move is out of range, so later clamps are drawn where the
  // move takes them.
  s.total_shift += move;
  move_clamps(shift, s.total_shift, dc);
  draw_hold_down_plates(r->x, r->y, dc);
  return result;
}

int redraw_clamp_repositioning(const core::PathNode& node, double shift_before, core::DrawContext& dc) {
  const core::RepositionData* r = node.reposition();
  if (!r) return 1;
  // A redraw uses the shift the caller passes in and leaves total_shift untouched.
  move_clamps(shift_before, shift_before + r->move, dc);
  draw_hold_down_plates(r->x, r->y, dc);
  return 1;
}

void draw_danger_zone_outlines(double shift, core::DrawContext& dc) {
  const core::MachineTable& m = core::machine_table();
  const auto& positions = core::env_settings().clamp_positions;
  const int clamps = clamp_count();
  for (int i = 0; i < clamps; ++i) {
    const double p = positions[static_cast<std::size_t>(i)] + shift;
    for (double size : kDangerZoneSizes) {
      const double s = size / 2;
      // Each zone size is centred on the clamp. For example, a zone width of 100 and a size of 20
      // give s = 10, edges at p ± 60 and a top at depth + 10.
      const double left = p - m.clamp_zone_width / 2 - s;
      const double right = p + m.clamp_zone_width / 2 + s;
      const double top = m.clamp_zone_depth + s;
      core::draw_clipped_line(left, 0, left, top, dc);
      core::draw_clipped_line(left, top, right, top, dc);
      core::draw_clipped_line(right, top, right, 0, dc);
    }
  }
}

void draw_hold_down_plates(double x, double y, core::DrawContext& dc) {
  const core::MachineTable& m = core::machine_table();
  // Copy mode replaces the XOR mode that move_clamps leaves on the device.
  dc.device().set_raster_mode(plat::RasterMode::Copy);
  dc.pen.pen_colour = core::env_settings().colours[core::kColourHoldDown];
  const double r = m.plate_diameter / 2;
  // The two plates share y and sit at x plus each of the two offsets.
  core::draw_filled_circle(x + m.plate_offset1, y, r, dc);
  core::draw_filled_circle(x + m.plate_offset2, y, r, dc);
}

// ---- Moving and mirroring copies ----

void transform_node_point(core::PathNode& node, const core::Affine2D& m) {
  core::Point2D p;
  // Hits move their point and patterns their start point; any other node is left unchanged.
  if (core::HitData* h = node.hit()) {
    core::matrix_apply(h->x, h->y, m, p);
    h->x = p.x;
    h->y = p.y;
  } else if (core::PatternData* w = node.pattern()) {
    core::matrix_apply(w->start_x, w->start_y, m, p);
    w->start_x = p.x;
    w->start_y = p.y;
  }
}

void transform_path_list(core::PathList& list, const core::Affine2D& m) {
  for (core::PathNode* n = list.head; n; n = n->next) transform_node_point(*n, m);
}

void mirror_path_list(core::PathList& list, const core::Affine2D& m, double axis_x, double axis_y, int variant) {
  // This is the axis direction as an angle; (0, 1) gives π/2, and (1, 0) gives 0.
  const double t = std::atan2(axis_y, axis_x);
  // The axis as a direction in 0..pi for the pattern angles.
  const double t_half = t < 0 ? t + std::numbers::pi : t;
  const bool vertical_axis = std::fabs(std::cos(t)) < 1e-9;
  const bool horizontal_axis = std::fabs(std::sin(t)) < 1e-9;
  for (core::PathNode* n = list.head; n; n = n->next) {
    if (core::HitData* h = n->hit()) {
      transform_node_point(*n, m);
      if (h->code == 100) {
        const core::ToolRecord* tool = turret_tool(n->tool);
        // The C angle becomes 2t - a in degrees. For example, t = π/2 and a = 30 give 180 - 30 =
        // 150. Tools with auto-index off keep their angle.
        if (!tool || !(tool->flags & core::kToolAutoIndexOff))
          n->c_angle = reduce_angle_once(t * kTwiceRadToDeg - n->c_angle);
      }
    } else if (core::PatternData* w = n->pattern()) {
      transform_node_point(*n, m);
      const core::GCodeRow* row = core::find_g_code_row(w->code);
      const core::MirrorRule rule = row ? row->mirror : core::MirrorRule::None;
      // Worked out for every pattern, but stored only by the two angle rules.
      const double mirrored = reduce_angle_once(std::fabs(t_half) * kTwiceRadToDeg - w->j);
      switch (rule) {
        case core::MirrorRule::Angle:
          w->j = mirrored;
          break;
        case core::MirrorRule::AngleAndPitch:
          w->j = mirrored;
          // Pitches turn round only for the single-mirror variants. Variant 4 passes 4 to both
          // calls, so neither mirror turns them.
          if (variant == 2 || variant == 3) {
            w->p = -w->p;
            w->q = -w->q;
          }
          break;
        case core::MirrorRule::GridPitches:
          // The grid is drawn from the mirrored start point with I along X and J along Y: a
          // vertical axis turns the X pitch round, a horizontal one the Y pitch.
          if (vertical_axis) w->i = -w->i;
          if (horizontal_axis) w->j = -w->j;
          break;
        case core::MirrorRule::None:
          break;
      }
    }
  }
}

// Sets the line coefficients a, b, c to 0, 1, 0.
void set_x_axis_line(core::Line2D& line) {
  line.a = 0;
  line.b = 1;
  line.c = 0;
}

}  // namespace sim
