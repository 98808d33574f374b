// Short names of the nesting view's command events, for logs that tests compare.
#pragma once
#include <string>

#include "nesting/workspace/framework/command_ids.h"

namespace test_support {

// "START", "TEXT", "ESC" ...; an event without a name gives its number.
inline std::string nest_event_name(int event) {
  switch (event) {
    case nest::EV_END: return "END";
    case nest::EV_START: return "START";
    case nest::EV_SUSPEND: return "SUSPEND";
    case nest::EV_RESUME: return "RESUME";
    case nest::EV_TEXT: return "TEXT";
    case nest::EV_KEY: return "KEY";
    case nest::EV_ESCAPE: return "ESC";
    case nest::EV_TAB: return "TAB";
    case nest::EV_SHIFT_TAB: return "SHIFT_TAB";
    case nest::EV_LBUTTON: return "LBUTTON";
    case nest::EV_RBUTTON: return "RBUTTON";
    case nest::EV_F1: return "F1";
    case nest::EV_MOUSE_MOVE: return "MOVE";
    default: return std::to_string(event);
  }
}

}  // namespace test_support
