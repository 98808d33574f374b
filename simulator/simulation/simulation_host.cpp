// The silent simulation host and the installation of the window's one.
#include "simulator/simulation/simulation_host.h"

#include "platform/installed_host.h"

namespace sim {
namespace {

// The fallback host: every call returns at once, wait_for_key answers 0 as if the application were
// quitting, and frame_due never answers true, so a delay-0 rapid move never flushes or shows its
// cursor.
class SilentHost : public SimulationHost {
 public:
  void pump_pending() override {}
  int wait_for_key() override { return 0; }
  void wake_waiter() override {}
  void flush_view(const plat::IRect&) override {}
  void wait_on_clock(int) override {}
  bool frame_due() override { return false; }
  void mark_line(int) override {}
  void clear_line_mark() override {}
  void set_editor_readonly(bool) override {}
  void invalidate_view() override {}
  void activate_view() override {}
  void post_main_close() override {}
};

// A function-local static, built on first use, so any caller can reach the host whatever order
// globals are initialised in.
plat::InstalledHost<SimulationHost, SilentHost>& installed_host() {
  static plat::InstalledHost<SimulationHost, SilentHost> host;
  return host;
}

}  // namespace

SimulationHost& simulation_host() { return installed_host().get(); }

// Whatever install returns is handed back, so a caller can put the previous host back when it is
// done.
SimulationHost* set_simulation_host(SimulationHost* host) { return installed_host().install(host); }

}  // namespace sim
