// Choosing a folder with the layer's folder dialog, which shows the highlighted folder's path in its
// status line.
#pragma once
#include <string>

namespace sheets {

// Opens the browser at the initial host folder (its root when that does not exist) under the
// title; on a choice the chosen host folder goes into `path` and the result is 1, else 0 with
// `path` unchanged.
int browse_folder(const std::string& initial, std::string& path, const std::string& title);

}  // namespace sheets
