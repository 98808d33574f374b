// The nesting program's toolbar images and program icon, drawn by us at 16 x 16.
#pragma once
#include <QIcon>

namespace nest {

// The image of a toolbar command; a null icon for a command without one.
QIcon frame_command_icon(int command_id);
QIcon kloma_program_icon();

}  // namespace nest
