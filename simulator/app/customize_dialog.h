// rund's toolbar customisation dialog (command 33400): the shared dialog over rund's commands,
// texts and images.
#pragma once
#include "platform/bars/customize_dialog.h"
#include "simulator/app/user_toolbars.h"

namespace sim {

class CCustomizeDialog : public plat::bars::CCustomizeDialog {
 public:
  explicit CCustomizeDialog(const UserToolbars& bars, QWidget* parent = nullptr);
};

}  // namespace sim
