// The folder browser over the layer's folder dialog.
#include "sheets/settings/folder_browser.h"

#include "platform/ui.h"

namespace sheets {

int browse_folder(const std::string& initial, std::string& path, const std::string& title) {
  const std::optional<std::string> chosen = plat::ui().folder_dialog(title, initial);
  if (!chosen || chosen->empty()) return 0;
  path = *chosen;
  return 1;
}

}  // namespace sheets
