// Event pumping and the clock for long loops (the simulation run, automatic nesting, printing):
// the programs install the Qt pump; tests install their own.
#pragma once
#include <cstdint>

namespace plat {

class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void pump_events() = 0;             // handle what is pending, return at once
  virtual std::int64_t now_ms() = 0;          // monotonic milliseconds
  virtual void wait_ms(int milliseconds) = 0; // keeps pumping while it waits
};

EventPump& event_pump();
EventPump* set_event_pump(EventPump* pump);  // not owned; nullptr goes back to a plain clock

}  // namespace plat
