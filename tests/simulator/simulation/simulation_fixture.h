// Shared set-up of the simulation tests: a small machine, turret, clamps and view, and a host whose
// pumps and key waits follow a script.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/geometry/primitives.h"
#include "core/geometry/draw_context.h"
#include "core/machine/machine_table.h"
#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/nc/path_model.h"
#include "core/program_hooks.h"
#include "core/tooling/tool_data.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "simulator/app/rund_program_hooks.h"
#include "simulator/editor/nc_passes.h"
#include "simulator/simulation/simulation_host.h"
#include "simulator/simulation/simulation_run.h"
#include "simulator/simulation/simulation_state.h"
#include "simulator/view/view_drawing.h"
#include "simulator/view/view_state.h"
#include "tests/fixtures/test_machine.h"

namespace sim::testing {

// Script items are "p<n>:<action>" (at the n-th pump, from 0) or "w<n>:<action>" (at the n-th key
// wait). An action is END, CLOSE, QUIT, REPAINT (the view's paint into repaint_dc, with a drawing
// context of its own, as the view renders during a run), or the characters to type ("S", "SC", "\x1b").
class ScriptedHost : public SimulationHost {
 public:
  std::vector<std::string> script;
  int pumps = 0;
  int waits = 0;
  int unscripted_waits = 0;
  std::vector<int> marks;          // line marks in order
  int clears = 0;                  // line-mark removals
  std::vector<bool> readonly;      // editor read-only changes
  int invalidates = 0;
  int posted_closes = 0;
  std::vector<int> close_answers;  // what request_main_close answered inside a pump or wait
  long long clock_us = 0;
  std::vector<plat::IRect> flushes;
  plat::DeviceContext* repaint_dc = nullptr;
  // frame_due answers true on every frame_every-th question (1: always), as a display's frames
  // fall between the nodes and pixels of a run at delay 0.
  int frame_every = 1;
  int frame_questions = 0;
  int frames = 0;
  std::vector<core::Point2D> pumped_at;  // where the tool stood at each pump


  void pump_pending() override {
    pumped_at.push_back(simulation_state().current_point);
    act('p', pumps++);
  }
  int wait_for_key() override {
    const int index = waits++;
    bool scripted = false;
    for (const auto& item : script)
      if (item[0] == 'w' && std::stoi(item.substr(1)) == index) scripted = true;
    if (!scripted) {
      ++unscripted_waits;
      return 0;
    }
    return act('w', index) ? 0 : 13;
  }
  void wake_waiter() override {}
  void flush_view(const plat::IRect& r) override { flushes.push_back(r); }
  void wait_on_clock(int us) override { clock_us += us; }
  bool frame_due() override {
    const bool due = ++frame_questions % frame_every == 0;
    if (due) ++frames;
    return due;
  }
  void mark_line(int line) override { marks.push_back(line); }
  void clear_line_mark() override { ++clears; }
  void set_editor_readonly(bool r) override { readonly.push_back(r); }
  void invalidate_view() override { ++invalidates; }
  void activate_view() override {}
  void post_main_close() override { ++posted_closes; }

  void reset() {
    script.clear();
    pumps = waits = unscripted_waits = 0;
    marks.clear();
    clears = 0;
    readonly.clear();
    invalidates = posted_closes = 0;
    close_answers.clear();
    clock_us = 0;
    flushes.clear();
    repaint_dc = nullptr;
    frame_every = 1;
    frame_questions = frames = 0;
    pumped_at.clear();
  }

 private:
  // Runs the actions scripted for this pump or wait; true when one of them was QUIT.
  bool act(char at, int index) {
    bool quit = false;
    for (const auto& item : script) {
      const auto colon = item.find(':');
      if (item[0] != at || std::stoi(item.substr(1, colon - 1)) != index) continue;
      const std::string action = item.substr(colon + 1);
      if (action == "END") {
        end_simulation();
      } else if (action == "CLOSE") {
        close_answers.push_back(request_main_close());
      } else if (action == "REPAINT") {
        if (repaint_dc) {
          paint_view_state().first_paint = 1;  // the view has been painted before
          core::DrawContext paint(*repaint_dc);
          erase_view_background(paint);
          render_view(paint, false);
        }
      } else if (action == "QUIT") {
        quit = true;
      } else {
        for (char c : action) simulation_key_typed(c);
      }
    }
    return quit;
  }
};

// The start's check, as the view hands it over: the editor's full syntax check without dialogs.
inline int full_check(core::NcText& program) { return on_syntax_check(program, {}); }

// Installs the host for the life of a test.
class ScopedHost : public ScriptedHost {
 public:
  ScopedHost() : previous_(set_simulation_host(this)) {}
  ~ScopedHost() override { set_simulation_host(previous_); }
  ScopedHost(const ScopedHost&) = delete;
  ScopedHost& operator=(const ScopedHost&) = delete;

 private:
  SimulationHost* previous_;
};

// A tool of the turret: T number as its name, shape text, sizes, station size class and rail.
inline core::ToolRecord* add_turret_tool(const char* name, const char* type, double length, double width,
                                         const char* size, int rail = 0, plat::Color colour = 0x0000FF) {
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

// The machine of every simulation test:
// - X travel 0..2000; Y rails 0..1000 (first), 0..1200 (second), 0..1500 (third); origin Y 1100;
// - clamps at X 300 and 900 (then a 0, so two clamps), danger zone 100 wide and 20 deep;
// - clamp outline 80 x 10, hold-down plates of diameter 30 at +50 and -50;
// - turret: T1 RO 10 "A" (rail by its name '1': first), T2 SQ 20 "B" on rail 3, T3 RO 10 "C"
//   (name '3': third), T5 RO 10 "D" (second);
// - view: world 0..1000 on a 1000 x 1000 device, one pixel a millimetre, Y up.
class SimulationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    core::load_message_table();
    core::create_tool_lists();
    core::create_path_lists();
    fixtures::set_up_test_machine();
    core::EnvSettings& env = core::env_settings();
    env.colours[core::kColourToolPath] = 0x00FF00;
    env.colours[core::kColourRapidMove] = 0x808080;
    env.colours[core::kColourClamp] = 0xFF0000;
    env.colours[core::kColourHoldDown] = 0x00FFFF;
    env.colours[core::kColourWorkArea] = 0xFFFFFF;
    env.xor_colour = 0x000000;
    env.tool_body_display = 0;
    add_turret_tool("1", "RO", 10, 0, "A", 0, 0x0000FF);
    add_turret_tool("2", "SQ", 20, 20, "B", 3, 0x00FF80);
    add_turret_tool("3", "RO", 10, 0, "C", 0, 0x8000FF);
    add_turret_tool("5", "RO", 10, 0, "D", 0, 0x804000);
    core::set_program_hooks(&hooks_);
    simulation_state().delay = 0;
  }
  void TearDown() override {
    core::set_program_hooks(nullptr);
    plat::reset_all_state();
  }
  // A fresh start for the next row of a table: state, recorders and host.
  void next_case() {
    TearDown();
    SetUp();
    frame_.prompts.clear();
    ui_.boxes.clear();
    ui_.beeps.clear();
    host_.reset();
  }

  // The prompt line's texts as message ids (0 for a cleared line, -1 for any other text).
  std::vector<int> prompt_ids() const {
    std::vector<int> ids;
    for (const auto& p : frame_.prompts) {
      int id = -1;
      if (p.empty()) id = 0;
      for (int m = core::kFirstMessageId; m <= core::kLastMessageId && id < 0; ++m)
        if (!core::message_text(m).empty() && core::message_text(m) == p) id = m;
      ids.push_back(id);
    }
    return ids;
  }

  // The flags of the main list's nodes, comma separated.
  static std::string main_flags() {
    std::string s;
    const core::PathList* list = core::path_store().main.get();
    for (const core::PathNode* n = list ? list->head : nullptr; n; n = n->next) {
      if (!s.empty()) s += ",";
      s += std::to_string(n->flags);
    }
    return s;
  }

  SimulationProgramHooks hooks_;
  plat::ScopedScriptedUi ui_;
  plat::ScopedRecordingFrame frame_;
  ScopedHost host_;
};

}  // namespace sim::testing
