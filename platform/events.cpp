// The installed event pump and the plain clock used when no program loop is there.
#include "platform/events.h"

#include <chrono>
#include <thread>

#include "platform/installed_host.h"

namespace plat {
namespace {

// Without a GUI there is nothing to pump; waiting simply lets the time pass.
class ClockPump : public EventPump {
 public:
  void pump_events() override {}
  std::int64_t now_ms() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  void wait_ms(int milliseconds) override {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

InstalledHost<EventPump, ClockPump>& installed_pump() {
  static InstalledHost<EventPump, ClockPump> pump;
  return pump;
}

}  // namespace

EventPump& event_pump() { return installed_pump().get(); }

EventPump* set_event_pump(EventPump* pump) { return installed_pump().install(pump); }

}  // namespace plat
