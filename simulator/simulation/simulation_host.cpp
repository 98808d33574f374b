// The silent simulation host and the installation of the window's one.
#include "simulator/simulation/simulation_host.h"

namespace sim {
namespace {

class SilentHost : public SimulationHost {
 public:
  void pump_pending() override {}
  int wait_for_key() override { return 0; }
  void wake_waiter() override {}
  void flush_view(const plat::IRect&) override {}
  void wait_on_clock(int) override {}
  void mark_line(int) override {}
  void clear_line_mark() override {}
  void set_editor_readonly(bool) override {}
  void invalidate_view() override {}
  void activate_view() override {}
  void post_main_close() override {}
};

SilentHost g_silent;
SimulationHost* g_host = &g_silent;

}  // namespace

SimulationHost& simulation_host() { return *g_host; }

SimulationHost* set_simulation_host(SimulationHost* host) {
  SimulationHost* previous = g_host == &g_silent ? nullptr : g_host;
  g_host = host ? host : &g_silent;
  return previous;
}

}  // namespace sim
