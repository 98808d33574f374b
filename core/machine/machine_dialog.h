// The rules of the machine parameter dialog without its window: the list of machines, the values
// shown for a machine, browsing, and what OK and Cancel leave in force.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/machine/machine_table.h"

namespace core {

// The statics of the dialog: title, origin X, Y, X travel min, max, then min and max of the inner,
// middle and outer rail (UTF-8). A rail with a zero end shows two empty texts.
constexpr int kMachineValueCount = 11;
std::array<std::string, kMachineValueCount> machine_value_texts(const MachineTable& table, const std::string& title_cp950);

// The dialog's working state. The machine table in force when the dialog opened is kept, so that
// browsing never leaks values into what Cancel or OK leave behind.
struct MachineDialogModel {
  MachineTable snapshot;
  std::vector<MachineListEntry> entries;  // real file names, shown upper-cased
  int selected = -1;
  bool browsed = false;
  std::string title;  // CP950 title of the machine shown
};

// Opens: the snapshot, the list (the chosen machine of the settings selected), the title of
// "vexlor.tbl".
MachineDialogModel open_machine_dialog();
// Selection of entry index: machine_table() becomes the snapshot with that table read over it.
// 1, or 0 after "VEXLOR.TBL 讀取錯誤" (the reader has said why).
int select_machine(MachineDialogModel& model, int index);
// Cancel: the machine table as it was when the dialog opened.
void cancel_machine_dialog(const MachineDialogModel& model);
// OK: the chosen table's file is copied over "vexlor.tbl" and read over the snapshot; its real file
// name becomes the settings' chosen machine and the settings are written. A missing or unreadable
// source or a failed copy is reported, and the previous machine and choice stay: 0. No selection
// keeps the current machine: 1.
int accept_machine_dialog(const MachineDialogModel& model);

}  // namespace core
