// The instruction-sheet program's pictures: its window icon and toolbar 128's buttons.
#pragma once
#include <QIcon>

namespace sheets {

QIcon harlen_program_icon();
// The button picture of a command; a null icon for a command without one.
QIcon harlen_command_icon(int command_id);

}  // namespace sheets
