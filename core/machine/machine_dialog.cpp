// The machine parameter dialog's rules: values shown, browsing, OK and Cancel.
#include "core/machine/machine_dialog.h"

#include <cstdio>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "platform/files.h"
#include "platform/text_codec.h"

namespace core {
namespace {

// Two decimals, as the dialog shows every length: 12.5 becomes "12.50".
std::string fixed2(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

void show_read_error() { show_error("VEXLOR.TBL 讀取錯誤"); }

}  // namespace

// Rail r fills texts 5 + 2r and 6 + 2r, so the outer rail takes 9 and 10. A rail is shown only
// when both of its ends are nonzero.
std::array<std::string, kMachineValueCount> machine_value_texts(const MachineTable& t, const std::string& title_cp950) {
  std::array<std::string, kMachineValueCount> v;
  v[0] = plat::cp950_to_utf8(title_cp950);
  v[1] = fixed2(t.origin_x);
  v[2] = fixed2(t.origin_y);
  v[3] = fixed2(t.x_travel_min);
  v[4] = fixed2(t.x_travel_max);
  for (std::size_t rail = 0; rail < 3; ++rail) {
    const bool shown = t.y_travel_min[rail] != 0 && t.y_travel_max[rail] != 0;
    v[5 + 2 * rail] = shown ? fixed2(t.y_travel_min[rail]) : "";
    v[6 + 2 * rail] = shown ? fixed2(t.y_travel_max[rail]) : "";
  }
  return v;
}

MachineDialogModel open_machine_dialog() {
  MachineDialogModel m;
  // Taken before anything is read, so it holds the values in force when the dialog opened.
  m.snapshot = machine_table();
  m.entries = list_machine_tables(env_settings().machine_table_name, &m.selected);
  read_tbl_title(kCurrentTableName, m.title);
  return m;
}

int select_machine(MachineDialogModel& m, int index) {
  // An index outside the list changes nothing and shows no message.
  if (index < 0 || index >= static_cast<int>(m.entries.size())) return 0;
  m.browsed = true;
  m.selected = index;
  const std::string& name = m.entries[static_cast<std::size_t>(index)].file_name;
  // Each machine is shown over the values in force at the start, as OK would leave them.
  machine_table() = m.snapshot;
  const int read = read_named_machine_table(name);
  if (!read) show_read_error();
  // The title is read even when the table read failed.
  read_tbl_title(name, m.title);
  return read;
}

void cancel_machine_dialog(const MachineDialogModel& m) { machine_table() = m.snapshot; }

int accept_machine_dialog(const MachineDialogModel& m) {
  // Restored first because a table read only overwrites the items its file holds, so the chosen
  // table lands over the values in force at the start.
  machine_table() = m.snapshot;
  if (m.selected < 0 || m.selected >= static_cast<int>(m.entries.size())) return 1;
  const std::string& name = m.entries[static_cast<std::size_t>(m.selected)].file_name;
  const std::string source = tbl_file_path(name);
  const std::string target = tbl_file_path(kCurrentTableName);
  if (!plat::file_exists(source)) {
    show_file_error(kErrFileMissing, source);
    return 0;
  }
  // copy_text_file gives 0 when the source cannot be read, which is reported here; -1 means it has
  // already reported the failed write.
  const int copied = copy_text_file(target, source);
  if (copied == 0) show_file_error(kErrCannotRead, source);
  if (copied != 1) return 0;  // a failed write has shown its own message; the old table stays
  if (!read_machine_table()) show_read_error();
  env_settings().machine_table_name = name;
  write_rundenv_cfg();
  return 1;
}

}  // namespace core
