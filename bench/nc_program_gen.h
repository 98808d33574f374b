// Shared set-up of the NC benchmarks: a repeatable random source, a generated all-valid NC program,
// a turret of round and square tools, and the hooks of a running simulation.
#pragma once

#include <cstdio>
#include <string>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/program_hooks.h"
#include "core/tooling/tool_data.h"
#include "platform/global_state.h"

namespace bench_nc {

// A linear congruential source: the same program on every run and machine.
class BlockRandom {
 public:
  explicit BlockRandom(unsigned seed) : seed_(seed) {}
  // 0 .. n - 1.
  int operator()(int n) {
    seed_ = seed_ * 1103515245u + 12345u;
    return static_cast<int>((seed_ >> 8) % static_cast<unsigned>(n));
  }

 private:
  unsigned seed_;
};

// Hits, patterns, macro definitions and recalls, slots and a G98 layout, every block valid, with
// CR LF line ends; at least `block_count` blocks. Tools are T1 .. T32.
inline std::string generate_program(int block_count, unsigned seed = 12345) {
  std::string text = "%\r\nO1000 (GENERATED)\r\nG92 X2440. Y1270.\r\nT1\r\n";
  int blocks = 4;
  BlockRandom rnd(seed);
  char line[128];
  auto add = [&](const char* s) {
    text += s;
    text += "\r\n";
    ++blocks;
  };
  int macro = 1;
  while (blocks < block_count) {
    switch (rnd(12)) {
      case 0:
        std::snprintf(line, sizeof line, "T%d C%d.", 1 + rnd(32), rnd(4) * 90);
        add(line);
        break;
      case 1:
        std::snprintf(line, sizeof line, "G26 I%d.5 J0. K%d", 20 + rnd(60), 3 + rnd(10));
        add(line);
        break;
      case 2:
        std::snprintf(line, sizeof line, "G66 I%d. J%d. P%d Q2.", 50 + rnd(200), rnd(4) * 90, 5 + rnd(10));
        add(line);
        break;
      case 3:
        std::snprintf(line, sizeof line, "G28 I%d.25 J45. K%d", 10 + rnd(40), 2 + rnd(8));
        add(line);
        break;
      case 4:
        std::snprintf(line, sizeof line, "G36 I20. J20. P%d K%d", 2 + rnd(5), 2 + rnd(5));
        add(line);
        break;
      case 5: {
        // A three-hit macro, punched where it is defined, then recalled at an offset.
        std::snprintf(line, sizeof line, "U%d", macro);
        add(line);
        for (int h = 0; h < 3; ++h) {
          std::snprintf(line, sizeof line, "X%d.5 Y%d.", rnd(300), rnd(300));
          add(line);
        }
        std::snprintf(line, sizeof line, "V%d", macro);
        add(line);
        std::snprintf(line, sizeof line, "G93 X%d. Y%d.", rnd(1500), rnd(800));
        add(line);
        std::snprintf(line, sizeof line, "W%d", macro);
        add(line);
        add("G93 X0. Y0.");
        macro = macro % 59 + 1;
        break;
      }
      case 6:
        add("A1");
        std::snprintf(line, sizeof line, "G70 X%d. Y%d.", rnd(2400), rnd(1200));
        add(line);
        add("B1");
        break;
      default:
        std::snprintf(line, sizeof line, "N%d X%d.%d Y%d.%02d", blocks, rnd(2400), rnd(10), rnd(1200), rnd(100));
        add(line);
        break;
    }
  }
  // A layout of the last macro closes the program.
  text += "G98 X0. Y0. I500. J400. P4 K3\r\nU60\r\nX10. Y10.\r\nV60\r\nG75 W60 Q1\r\nG50\r\n%\r\n";
  return text;
}

struct SimulatingHooks : core::ProgramHooks {
  bool simulating() override { return true; }  // as at the simulation start: no box on a clean check
};

// Fresh state, the message table, and a turret of tools 1 .. tools, every third square, 10 across.
inline void set_up_turret(int tools) {
  plat::reset_all_state();
  core::load_message_table();
  core::create_tool_lists();
  for (int t = 1; t <= tools; ++t) {
    core::ToolRecord* rec = core::new_tool_record();
    core::set_tool_name(*rec, std::to_string(t));
    core::set_tool_type_text(*rec, t % 3 ? "RO" : "SQ");
    rec->length = 10;
    core::append_tool(*core::turret_list(), rec);
  }
}

}  // namespace bench_nc
