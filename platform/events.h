// Event pumping and the clock for long loops (the simulation run, automatic nesting, printing):
// the programs install the Qt pump; tests install their own.
#pragma once
#include <cstdint>
#include <memory>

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

// Esc typed while a long piece of work runs on the user-interface thread: while a watch lives, an
// Esc pressed in a window of the program is noted when the events are pumped, and no input (key,
// mouse, close) reaches the windows, so the work under way is not entered again; windows still
// paint. A box or dialog opened meanwhile (by the work itself) is left out: it takes input as any
// box does, and an Esc that answers it is not noted. Without a Qt application nothing is noted.
class EscapeWatch {
 public:
  EscapeWatch();
  ~EscapeWatch();
  EscapeWatch(const EscapeWatch&) = delete;
  EscapeWatch& operator=(const EscapeWatch&) = delete;
  bool pressed() const;

 private:
  class Filter;
  std::unique_ptr<Filter> filter_;
};

}  // namespace plat
