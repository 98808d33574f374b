// The sheet copy "整版複製": how many identical sheets the current sheet stands for, proposed from
// the quantities left.
#pragma once

namespace plat {
class DeviceContext;
}

namespace nest {

struct CommandEvent;
// The current sheet stands for `count` sheets: every nest's part gets the difference added to its
// nested count and the job's total copies follow. 1 when the copies changed; 0 when nothing
// changes (a count of 0 or less for a sheet of several copies beeps).
int set_sheet_copies(int count);
// The whole number of a typed copy count: its leading digits (none gives 0), held at the largest
// int.
int typed_copy_count(const char* text);
void prompt_sheet_copy();

void cmd_nest_sheetcopy(const CommandEvent& e);

}  // namespace nest
