// Registers the hand-editing and view commands of the nesting view in the dispatcher's table: the
// zoom window and previous view, the queries, add, move, copy, delete, sheet copy, array copy, dense
// and multiple nesting, the bump direction, clamps, the sheet manager and the clear, resequencing
// and the multi-torch division.
#pragma once

namespace nest {

void register_edit_commands();

}  // namespace nest
