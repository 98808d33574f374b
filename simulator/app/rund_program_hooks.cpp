// The simulator's program hooks: the simulation state, the run commands and the passes' lists.
#include "simulator/app/rund_program_hooks.h"

#include "simulator/editor/nc_passes.h"
#include "simulator/simulation/simulation_run.h"
#include "simulator/simulation/simulation_state.h"

namespace sim {

bool SimulationProgramHooks::simulating() { return simulation_state().simulating == 1; }
void SimulationProgramHooks::end_simulation() { sim::end_simulation(); }
void SimulationProgramHooks::clear_error_lists() { clear_nc_error_lists(); }
void SimulationProgramHooks::simulation_key(char key) { simulation_key_typed(key); }

}  // namespace sim
