// The simulation commands, the run loop over the main path list, its keys and the deferred close.
#include "simulator/simulation/simulation_run.h"

#include <algorithm>

#include "core/geometry/primitives.h"
#include "core/machine/machine_table.h"
#include "core/messages/messages.h"
#include "core/nc/line_feed.h"
#include "simulator/drawing/hit_drawing.h"
#include "simulator/simulation/path_drawing.h"
#include "simulator/simulation/pens_and_cursor.h"
#include "simulator/simulation/simulation_host.h"
#include "simulator/simulation/simulation_state.h"
#include "simulator/simulation/travel_checks.h"

namespace sim {
namespace {

// Keys held down during a long run must not pile up without end; the oldest go first.
constexpr std::size_t kTypedKeyLimit = 64;

core::PathList* main_path_list() { return core::path_store().main.get(); }

void show_prompt(int id) { core::set_prompt(core::message_text(id)); }

// The tool's rapid move to current_point, then the cursor hidden and the node's pen in copy mode.
void move_and_prepare(const core::PathNode& node, bool rapid, core::DrawContext& dc) {
  SimulationState& s = simulation_state();
  if (rapid) clip_rapid_move(s.previous_point.x, s.previous_point.y, s.current_point.x, s.current_point.y, dc);
  hide_tool_cursor(dc);
  set_station_pen(node, dc);
  dc.device().set_raster_mode(plat::RasterMode::Copy);
}

// The tool now stands at current_point: the cursor goes there. At delay 0 it is drawn only when a
// frame shows it (show_tool_at_frame).
void settle_tool(core::DrawContext& dc) {
  SimulationState& s = simulation_state();
  s.previous_point = s.current_point;
  if (s.delay > 0) draw_move_end(s.current_point.x, s.current_point.y, dc);
}

// The cursor where the tool stands and the view to the screen.
void show_tool_at_frame(core::DrawContext& dc) {
  const SimulationState& s = simulation_state();
  draw_move_end(s.previous_point.x, s.previous_point.y, dc);
  flush_frame(dc);
}

void execute_hit_node(core::PathNode& node, const core::ToolRecord* tool, core::DrawContext& dc) {
  SimulationState& s = simulation_state();
  const core::HitData* h = node.hit();
  if (!h) return;
  switch (h->code) {
    case 0:
    case 70:
    case 72:
      s.current_point = {h->x, h->y};
      move_and_prepare(node, true, dc);
      draw_point_marker(h->x, h->y, dc);
      if (h->code != 72) mark_path_error(check_travel_limits(h->x, h->y), &node);
      settle_tool(dc);
      break;
    case 92:
      // The origin block is tested against the machine origin's Y, whatever the rail allows.
      s.y_max = core::machine_table().origin_y;
      s.current_point = {h->x, h->y};
      move_and_prepare(node, false, dc);
      draw_point_marker(h->x, h->y, dc);
      mark_path_error(check_travel_limits(h->x, h->y), &node);
      settle_tool(dc);
      break;
    case 100: {
      s.current_point = {h->x, h->y};
      move_and_prepare(node, true, dc);
      draw_tool_hit(h->x, h->y, tool, hit_angle(tool, node.c_angle), dc);
      int r = check_travel_limits(h->x, h->y);
      if (r == kCheckPassed) r = check_clamp_zone(h->x, h->y, tool);
      mark_path_error(r, &node);
      settle_tool(dc);
      break;
    }
    default: break;
  }
}

// Executes one node. Drawers of patterns and copies pump events: after an End there (which frees
// the path lists) the node is not touched again.
void execute_node_kind(core::PathNode& node, const core::ToolRecord* tool, core::DrawContext& dc,
                       RunPatternHost& patterns) {
  SimulationState& s = simulation_state();
  int r = kCheckPassed;
  switch (node.kind) {
    case core::kNodeHit: execute_hit_node(node, tool, dc); return;
    case core::kNodePattern: {
      const core::PatternData* p = node.pattern();
      if (!p || p->code == 98) return;
      s.current_point = {p->start_x, p->start_y};
      move_and_prepare(node, true, dc);
      r = draw_pattern_hits(node, dc, patterns);
      break;
    }
    case core::kNodeMultiPart: {
      const core::MultiPartData* z = node.multipart();
      if (!z) return;
      s.current_point = {z->origin_x, z->origin_y};
      move_and_prepare(node, true, dc);
      r = draw_multi_part(node, dc, patterns);
      break;
    }
    case core::kNodeMacroCall: {
      const core::MacroCallData* call = node.macro_call();
      if (!call) return;
      s.current_point = {call->offset_x, call->offset_y};
      move_and_prepare(node, false, dc);
      r = draw_macro_recall(node, dc, patterns);
      break;
    }
    case core::kNodeMirror: {
      const core::MirrorData* md = node.mirror();
      if (!md) return;
      s.current_point = {md->offset_x, md->offset_y};
      move_and_prepare(node, false, dc);
      r = draw_mirrored_copies(node, dc, patterns);
      break;
    }
    case core::kNodeReposition:
      mark_path_error(draw_clamp_repositioning(node, dc), &node);
      return;
    default: return;
  }
  if (s.stop_requested) return;
  mark_path_error(r, &node);
  settle_tool(dc);
}

void execute_node(core::PathNode& node, const core::ToolRecord* tool, core::DrawContext& dc,
                  RunPatternHost& patterns) {
  SimulationState& s = simulation_state();
  patterns.resume();
  s.node_in_progress = 1;
  s.node_hits_drawn = 0;
  execute_node_kind(node, tool, dc, patterns);
  s.node_in_progress = 0;
}

}  // namespace

// ---- Commands ----

void start_simulation(core::NcText& program, const ProgramCheck& check) {
  SimulationState& s = simulation_state();
  SimulationHost& host = simulation_host();
  if (s.simulating == 1) {
    if (s.loop_active) return;
    host.set_editor_readonly(false);
    host.clear_line_mark();
  }
  s.highlight_shown = 0;
  s.simulating = 1;
  core::clear_path_lists();
  if (check && check(program) > 0) {
    s.simulating = 0;
    host.invalidate_view();
    return;
  }
  if (!core::interpret_program(program)) {
    // The list ends at the line the box named: a run of it would pass a cut program off as the
    // whole one, its checks silent about everything after the cut. No run.
    core::clear_path_lists();
    s.simulating = 0;
    host.invalidate_view();
    return;
  }
  const core::PathList* list = main_path_list();
  if (!list || list->count == 0) {
    s.simulating = 0;
    core::beep_tone();
    return;
  }
  host.set_editor_readonly(true);
  s.run_requested = 1;
  s.steps_done = 0;
  host.invalidate_view();
}

void restart_simulation() {
  SimulationState& s = simulation_state();
  if (s.simulating != 1 || s.loop_active || s.run_finished != 1) return;
  const core::PathList* list = main_path_list();
  if (!list || list->count == 0) return;
  s.run_requested = 1;
  s.steps_done = 0;
  simulation_host().invalidate_view();
}

int end_simulation() {
  SimulationState& s = simulation_state();
  SimulationHost& host = simulation_host();
  if (s.simulating != 1) {
    core::clear_prompt();
    return 0;
  }
  host.clear_line_mark();
  host.set_editor_readonly(false);
  if (!s.loop_active) {
    s.simulating = 0;
  } else {
    // The loop further up the stack leaves at its next test and switches the simulation off.
    s.abort_requested = 1;
    s.typed_key.push_back(kKeyEnter);
    host.wake_waiter();
  }
  s.stop_requested = 1;
  core::clear_path_lists();
  host.activate_view();
  host.invalidate_view();
  core::clear_prompt();
  return 1;
}

int request_main_close() {
  SimulationState& s = simulation_state();
  if (s.simulating == 1) end_simulation();
  if (s.loop_active) {
    s.close_requested = 1;
    return 0;
  }
  return 1;
}

// ---- Keys ----

void simulation_key_typed(char key) {
  SimulationState& s = simulation_state();
  if (s.simulating != 1) return;
  if (s.typed_key.size() >= kTypedKeyLimit) s.typed_key.pop_front();
  s.typed_key.push_back(key);
  simulation_host().wake_waiter();
}

namespace {

// One typed key, without pumping: Esc aborts, S single step, C continuous.
void take_typed_key() {
  SimulationState& s = simulation_state();
  switch (pop_typed_key()) {
    case kKeyEsc: s.abort_requested = 1; break;
    case 'S':
    case 's': s.single_step = 1; break;
    case 'C':
    case 'c': s.single_step = 0; break;
    default: break;
  }
}

// Between two nodes of a continuous run. With a delay the host is pumped after every node; at
// delay 0 the screen is brought up to date and events are handled once per display frame (a pump
// per node would cost more than the node), while keys already typed are still taken one per node.
void between_nodes(core::DrawContext& dc) {
  SimulationState& s = simulation_state();
  if (s.delay <= 0) {
    const bool due = simulation_host().frame_due();
    if (due) show_tool_at_frame(dc);
    // A frame that came inside a rapid move flushed there; its events are handled here.
    if (!due && !s.frame_pump_owed) {
      take_typed_key();
      return;
    }
    s.frame_pump_owed = 0;
  }
  poll_simulation_keys();
}

}  // namespace

void poll_simulation_keys() {
  simulation_host().pump_pending();
  take_typed_key();
}

int wait_simulation_key(core::DrawContext&) {
  SimulationState& s = simulation_state();
  if (s.abort_requested) return kKeyEnter;
  for (;;) {
    while (!s.typed_key.empty()) {
      switch (pop_typed_key()) {
        case kKeyEnter: return kKeyEnter;
        case kKeyEsc: s.abort_requested = 1; return kKeyEnter;
        case 'S':
        case 's': s.single_step = 1; return kKeyEnter;
        case 'C':
        case 'c':
          s.single_step = 0;
          show_prompt(kPromptContinuous);
          return kKeyEnter;
        default: break;  // any other key is passed over
      }
    }
    if (s.abort_requested) return kKeyEnter;
    if (simulation_host().wait_for_key() == 0) return 0;
  }
}

// ---- The run ----

int step_prompt_id(const core::PathNode& node) {
  static constexpr struct {
    std::uint32_t flag;
    int prompt;
  } kByBit[] = {{kFlagXBelow, kPromptXBelow},     {kFlagXAbove, kPromptXAbove},
                {kFlagYBelow, kPromptYBelow},     {kFlagYAbove, kPromptYAbove},
                {kFlagClampRange, kPromptClampRange}, {kFlagDangerZone, kPromptDangerZone}};
  for (const auto& b : kByBit)
    if (node.flags & b.flag) return b.prompt;
  return kPromptSingleStep;
}

void run_simulation(core::DrawContext& dc) {
  SimulationState& s = simulation_state();
  SimulationHost& host = simulation_host();
  if (s.loop_active) return;
  if (s.simulating != 1) {
    // Ended between the start command and the run: nothing to run.
    s.run_requested = 0;
    return;
  }
  s.loop_active = 1;
  show_prompt(kPromptContinuous);
  s.abort_requested = 0;
  s.run_finished = 0;
  s.stop_requested = 0;
  s.typed_key.clear();
  s.frame_pump_owed = 0;
  s.node_in_progress = 0;
  s.node_hits_drawn = 0;
  s.steps_done = 0;
  const core::MachineTable& machine = core::machine_table();
  s.x_min = machine.x_travel_min;
  s.x_max = machine.x_travel_max;
  s.total_shift = 0;

  RunPatternHost patterns(dc);
  core::PathList* list = main_path_list();
  const int count = list ? list->count : 0;
  core::PathNode* node = list ? list->head : nullptr;
  for (int i = 0; i < count && node; ++i) {
    if (s.abort_requested) break;
    if (s.stop_requested) {
      s.simulating = 0;
      break;
    }
    const core::ToolRecord* tool = turret_tool(node->tool);
    select_rail_limits(tool);
    if (s.single_step) host.mark_line(node->nc_line);
    execute_node(*node, tool, dc, patterns);
    if (s.stop_requested) break;
    s.steps_done += 1;
    if (s.single_step) {
      const int prompt = step_prompt_id(*node);
      show_prompt(prompt);
      if (prompt != kPromptSingleStep) host.mark_line(node->nc_line);
      // At delay 0 nothing showed the node yet: the step waits on what the screen shows.
      if (s.delay <= 0) show_tool_at_frame(dc);
      // The application is quitting: end the run instead of asking again.
      if (wait_simulation_key(dc) != kKeyEnter) end_simulation();
    } else {
      between_nodes(dc);
    }
    // After an abort the lists may have been freed under the node: leave without touching it.
    if (s.abort_requested) break;
    node = node->next;
  }

  if (s.stop_requested) {
    s.simulating = 0;
  } else if (s.delay <= 0) {
    // The picture ends as an animated run's does: the cursor where the tool stopped.
    draw_move_end(s.previous_point.x, s.previous_point.y, dc);
  }
  list = main_path_list();
  s.steps_done = list ? list->count : 0;
  s.run_finished = 1;
  s.run_requested = 0;
  s.loop_active = 0;
  host.clear_line_mark();
  core::clear_prompt();
  if (s.close_requested) {
    s.close_requested = 0;
    host.post_main_close();
  }
}

// ---- Pattern host of the run ----

int RunPatternHost::check_travel_limits(double x, double y) { return sim::check_travel_limits(x, y); }

int RunPatternHost::check_clamp_zone(double x, double y, const core::ToolRecord* tool) {
  return sim::check_clamp_zone(x, y, tool);
}

void RunPatternHost::set_current_point(double x, double y) { simulation_state().current_point = {x, y}; }

void RunPatternHost::draw_hit(double x, double y, const core::ToolRecord* tool, double angle, core::DrawContext& dc) {
  ++simulation_state().node_hits_drawn;
  PatternHost::draw_hit(x, y, tool, angle, dc);
}

bool RunPatternHost::keep_going() {
  SimulationState& s = simulation_state();
  if (!s.loop_active) return true;
  // A repaint from the pump draws with its own pen; the pattern's hits go on in copy mode.
  simulation_host().pump_pending();
  dc_.device().set_raster_mode(plat::RasterMode::Copy);
  // Esc typed meanwhile ends the run here; other keys wait for the poll after the node.
  auto esc = std::find(s.typed_key.begin(), s.typed_key.end(), kKeyEsc);
  if (esc != s.typed_key.end()) {
    s.typed_key.erase(s.typed_key.begin(), esc + 1);
    s.abort_requested = 1;
  }
  return !s.abort_requested && !s.stop_requested;
}

}  // namespace sim
