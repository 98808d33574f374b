// rund's toolbar customisation dialog.
#include "simulator/app/customize_dialog.h"

#include "simulator/app/app_icons.h"
#include "simulator/app/menu_resources.h"

namespace sim {

// Builds the shared dialog over rund's user-toolbar set-up, using each command's plain text as its
// name and its image as its button.
CCustomizeDialog::CCustomizeDialog(const UserToolbars& bars, QWidget* parent)
    : plat::bars::CCustomizeDialog(user_toolbar_setup(), {plain_command_text, command_icon}, bars, parent) {}

}  // namespace sim
