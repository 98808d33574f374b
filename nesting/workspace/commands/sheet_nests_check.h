// The start of a command that works on the current sheet's nests.
#pragma once

namespace plat {
class DeviceContext;
}

namespace nest {

// True when the current sheet has nests; else the "no nests" box, and the running command ends.
bool current_sheet_has_nests(plat::DeviceContext& dc);

}  // namespace nest
