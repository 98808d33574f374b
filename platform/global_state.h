// The programs' process-wide records. Each record type lives once per process and is reached through
// state<T>(); reset_all_state() drops every record so a test starts from fresh ones.
#pragma once
#include <functional>
#include <memory>

namespace plat {

void register_state_reset(std::function<void()> reset);
void reset_all_state();

template <class T>
T& state() {
  static std::unique_ptr<T> instance;
  static const bool registered = (register_state_reset([] { instance.reset(); }), true);
  (void)registered;
  if (!instance) instance = std::make_unique<T>();
  return *instance;
}

}  // namespace plat
