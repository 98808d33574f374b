// The list of resets behind state<T>() and reset_all_state().
#include "platform/global_state.h"

#include <vector>

namespace plat {
namespace {

std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> list;
  return list;
}

}  // namespace

void register_state_reset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void reset_all_state() {
  // Newest first, so a record made while another was being built goes before the one it used.
  // A reset may destroy a record whose destructor reaches state<U>() for the first time, which
  // registers a new reset; walk by index so the growing list stays valid.
  auto& list = resets();
  const std::size_t count = list.size();
  for (std::size_t i = count; i-- > 0;) {
    auto reset = list[i];
    reset();
  }
}

}  // namespace plat
