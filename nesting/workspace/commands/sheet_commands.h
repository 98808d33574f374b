// The sheet commands: paging through the sheets from the keyboard, the sheet manager ("版料管理")
// and clearing sheets ("全部清除").
#pragma once

namespace plat {
class DeviceContext;
}

namespace nest {

// Page Up (33) the previous sheet, Page Down (34) the next, End (35) the last, Home (36) the
// first: 1 when the current sheet changed, else 0 after a beep. A running command ends first.
int change_sheet(int key, plat::DeviceContext& dc);

// The handlers of "版料管理" and "全部清除", one-shot commands: the sheet manager runs whatever the
// event.
void cmd_nest_sheet(int event, plat::DeviceContext& dc);
void cmd_nest_clear(int event, plat::DeviceContext& dc);

// The clear itself: 0 every sheet (the first stays, emptied, with its clamps), 1 the sheets after
// the current one.
constexpr int kClearAllSheets = 0;
constexpr int kClearLaterSheets = 1;
void clear_sheets(int which);

}  // namespace nest
