// Fuzz target: a whole NC program through the simulator: the full check, the run feed, a run at
// delay 0 whose keys come from the input, and the graphic view's repaints before, during and after.
//
// Input: byte 0 the options, bytes 1-16 the key script, the rest the NC text (cut at kProgramMax).
// Every run ends: a key wait past the script answers as a quitting application, and a pump past
// kPumpBudget ends the simulation (End), which empties the lists, so the last repaint draws at most
// what the run itself drew.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/geometry/draw_context.h"
#include "core/machine/machine_table.h"
#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/nc/nc_text.h"
#include "core/nc/path_model.h"
#include "core/program_hooks.h"
#include "core/tooling/tool_data.h"
#include "fuzz/offscreen_app.h"
#include "tests/fixtures/test_machine.h"
#include "platform/device_context.h"
#include "platform/global_state.h"
#include "simulator/app/rund_program_hooks.h"
#include "simulator/editor/nc_passes.h"
#include "simulator/simulation/simulation_host.h"
#include "simulator/simulation/simulation_run.h"
#include "simulator/simulation/simulation_state.h"
#include "simulator/view/view_drawing.h"
#include "simulator/view/view_state.h"

namespace {

constexpr std::size_t kScriptBytes = 16;
constexpr std::size_t kProgramMax = 8192;
constexpr std::int64_t kNodeLimit = 2000;
// One pump per node of a continuous run and one per 256 hits of a pattern.
constexpr int kPumpBudget = 32;

// Each pump and key wait takes the next action of the script.
class FuzzHost : public sim::SimulationHost {
 public:
  FuzzHost(std::string_view script, core::DrawContext& view) : script_(script), view_(view) {}

  bool escaped() const { return escaped_; }

  void pump_pending() override {
    if (++pumps_ > kPumpBudget) {
      sim::end_simulation();
      return;
    }
    act();
  }
  int wait_for_key() override {
    if (next_ >= script_.size()) return 0;
    act();
    return 13;
  }
  void wake_waiter() override {}
  void flush_view(const plat::IRect&) override {}
  void wait_on_clock(int) override {}
  bool frame_due() override { return true; }  // every node pumps, so the script's keys arrive
  void mark_line(int) override {}
  void clear_line_mark() override {}
  void set_editor_readonly(bool) override {}
  void invalidate_view() override {}
  void activate_view() override {}
  void post_main_close() override {}

 private:
  void act() {
    if (next_ >= script_.size()) return;
    switch (static_cast<unsigned char>(script_[next_++]) % 8) {
      case 1: sim::simulation_key_typed('\r'); break;
      case 2: sim::simulation_key_typed('S'); break;
      case 3: sim::simulation_key_typed('C'); break;
      case 4:
        // Esc counts every node as done without drawing it: a later full repaint could expand
        // patterns of any size, so the last repaint is left out after one.
        escaped_ = true;
        sim::simulation_key_typed('\x1b');
        break;
      case 5: sim::render_view(view_, false); break;  // a paint arriving during the run
      case 6: sim::end_simulation(); break;
      case 7: sim::simulation_key_typed('x'); break;
      default: break;
    }
  }

  std::string_view script_;
  core::DrawContext& view_;
  std::size_t next_ = 0;
  int pumps_ = 0;
  bool escaped_ = false;
};

core::ToolRecord* add_tool(const char* name, const char* type, double length, double width, const char* size,
                           int rail, plat::Color colour) {
  core::ToolRecord* t = core::new_tool_record();
  core::set_tool_name(*t, name);
  core::set_tool_type_text(*t, type);
  core::set_tool_size_text(*t, size);
  t->length = length;
  t->width = width;
  t->set_track(rail);
  t->colour = colour;
  core::append_tool(*core::turret_list(), t);
  return t;
}

// A machine 2000 x 1000..1500 with two clamps and a turret of every shape kind.
void set_up_machine(std::uint8_t options) {
  core::load_message_table();
  core::create_tool_lists();
  core::create_path_lists();
  core::set_path_node_limit(kNodeLimit);
  fixtures::set_up_test_machine();
  core::EnvSettings& env = core::env_settings();
  env.check_decimal_point = options & 1;
  env.ignore_slash = (options >> 1) & 1;
  env.tool_body_display = (options >> 2) & 1;
  add_tool("1", "RO", 10, 0, "A", 0, 0x0000FF);
  add_tool("2", "SQ", 20, 20, "B", 3, 0x00FF80);
  add_tool("3", "RE", 30, 5, "C", 0, 0x8000FF);
  add_tool("4", "OB", 25, 8, "D", 1, 0x804000);
  add_tool("5", "RO", 10, 0, "D", 0, 0x804000);
  sim::SimulationState& s = sim::simulation_state();
  s.delay = 0;
  s.single_step = (options >> 3) & 1;
  s.show_rapid_path = (options >> 4) & 1;
  sim::paint_view_state().first_paint = 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::make_offscreen_app();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.empty()) return 0;
  const auto options = static_cast<std::uint8_t>(bytes[0]);
  bytes.remove_prefix(1);
  const std::string_view script = bytes.substr(0, kScriptBytes);
  bytes.remove_prefix(script.size());
  const std::string_view program = bytes.substr(0, kProgramMax);

  plat::reset_all_state();
  set_up_machine(options);
  sim::SimulationProgramHooks hooks;
  core::set_program_hooks(&hooks);
  plat::ImageDC image(200, 150);
  core::DrawContext view(image);
  core::set_view_window(-100, -100, 2100, 1600, view);
  FuzzHost host(script, view);
  sim::SimulationHost* previous = sim::set_simulation_host(&host);

  core::MemoryNcText text(program);
  // The start runs the editor's full check first, so only a clean program reaches the run feed.
  sim::start_simulation(text, [](core::NcText& checked) { return sim::on_syntax_check(checked, {}); });
  // As the view does: the paint after the start command queues the run, the run draws on the
  // picture, and a last paint shows the result.
  sim::erase_view_background(view);
  if (sim::render_view(view, false) == sim::PaintResult::StartRun) sim::run_simulation(view);
  if (core::live_path_nodes() > core::path_node_limit()) __builtin_trap();
  if (!host.escaped()) {
    sim::erase_view_background(view);
    sim::render_view(view, false);
  }
  if (sim::simulation_state().loop_active != 0) __builtin_trap();

  sim::set_simulation_host(previous);
  core::set_program_hooks(nullptr);
  plat::reset_all_state();
  return 0;
}
