// The simulation's global record and its start-up values.
#include "simulator/simulation/simulation_state.h"

#include <algorithm>

#include "core/machine/settings.h"
#include "platform/global_state.h"

namespace sim {

// All callers get the same SimulationState, the one the platform's global store holds for that
// type.
SimulationState& simulation_state() { return plat::state<SimulationState>(); }

void apply_simulation_settings(const core::EnvSettings& settings) {
  SimulationState& s = simulation_state();
  s.single_step = settings.simulation_mode != 0 ? 1 : 0;
  // Out-of-range settings are clamped rather than rejected: a rapid_delay of 250 gives 200, and
  // one of -5 gives 0.
  s.delay = std::clamp(settings.rapid_delay, 0, kDelayMax);
  s.show_rapid_path = settings.show_rapid_path != 0 ? 1 : 0;
}

char pop_typed_key() {
  SimulationState& s = simulation_state();
  if (s.typed_key.empty()) return 0;
  const char c = s.typed_key.front();
  s.typed_key.pop_front();
  return c;
}

}  // namespace sim
