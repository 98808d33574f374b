// Folder paths typed in the folder picker: checking them, creating missing folders level by level
// after asking, and the small name and join helpers. Paths are host paths: an absolute path
// begins with "/", and names are joined with "/".
#pragma once
#include <string>

namespace sim {

// Longest path and folder name the system takes (bytes).
std::size_t folder_path_limit();
std::size_t folder_name_limit();

// 0 when the folder exists or was created; -1 when the user declined to create it; 1 for a
// malformed path; 2 when it could not be created. Failures are reported in a warning box.
int validate_folder_path(const std::string& path);
// 1 for a malformed path (empty, not absolute, longer than the system's limits); 2 when a folder
// could not be created (or, for the bare root, does not exist); else 0. Check mode creates nothing.
int create_folder_path(const std::string& path, bool check_only);
// 0 for an empty name, one that begins or ends with a tab, a blank or '.', or one holding any of
// '"' '*' '/' ':' '<' '>' '?' '\' '|'; else 1.
int check_folder_name(const std::string& name);
// Appends "/" (not after the root) and the name to folder; 1 (nothing changed) for an empty folder.
int join_path(std::string& folder, const std::string& name);

}  // namespace sim
