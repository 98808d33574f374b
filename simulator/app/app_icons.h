// The program's icon, the toolbar button images and the graphic view's cursors, painted in code.
#pragma once
#include <QCursor>
#include <QIcon>
#include <QImage>

namespace sim {

// The 16 x 16 image of a toolbar command; a null icon for a command without one.
QIcon command_icon(int command_id);
// The same as an image (for checks and for the customisation lists).
QImage command_image(int command_id);
// 0 the cross; 192 the path-picking cursor; 193 the snap cursor; anything else the cross.
QCursor view_cursor(int cursor_id);
// Icon 128: the program's window icon.
QIcon program_icon();

}  // namespace sim
