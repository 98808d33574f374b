// The Qt dialogs of the nesting commands.
#include "nesting/workspace/dialogs/qt_nest_dialogs.h"

#include "nesting/workspace/dialogs/nest_dialogs.h"

namespace nest {

void install_qt_nest_dialogs(QWidget*) {}

}  // namespace nest
