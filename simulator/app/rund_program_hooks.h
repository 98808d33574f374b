// The simulator's answers to the core's program hooks: whether a simulation is on, ending it,
// the syntax check's error lists and the keys typed while a run goes on.
#pragma once

#include "core/program_hooks.h"

namespace sim {

// The program installs one at start-up (tests install their own).
class SimulationProgramHooks : public core::ProgramHooks {
 public:
  bool simulating() override;
  void end_simulation() override;
  void clear_error_lists() override;
  void simulation_key(char key) override;
};

}  // namespace sim
