// The few places where the simulator core calls back into the program around it. The program
// installs its implementation at start-up; the defaults do nothing, so the core runs alone in tests.
#pragma once

namespace core {

// Keys a view hands to a running simulation besides plain characters.
constexpr char kKeyEnter = 13;
constexpr char kKeyEsc = 27;

class ProgramHooks {
 public:
  virtual ~ProgramHooks() = default;
  virtual bool simulating() { return false; }  // a simulation is on
  virtual void end_simulation() {}             // ends a running simulation
  virtual void clear_error_lists() {}          // empties the syntax check's two error lists
  virtual void simulation_key(char) {}         // a key typed in a view while simulating
};

ProgramHooks& hooks();
ProgramHooks* set_program_hooks(ProgramHooks* hooks);  // not owned; nullptr restores the defaults

}  // namespace core
