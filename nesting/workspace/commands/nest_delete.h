// The delete command "消除": nests picked one by one or with a window are highlighted and removed
// together by a right click, one undo step each time; in its second pick mode a click removes a
// division line.
#pragma once

namespace plat {
class DeviceContext;
}

namespace nest {

struct CommandEvent;
void cmd_nest_delete(const CommandEvent& e);

}  // namespace nest
