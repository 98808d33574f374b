// Path helpers for building file names on host paths: '/' separates folders and there is no drive
// letter; a byte from 0xA1 up opens a two-byte CP950 character, so a trail byte is never a separator.
#pragma once
#include <string>
#include <string_view>

namespace core {

// Appends '/' unless the path is empty or its last character is a one-byte '/'; 1 when appended.
int append_backslash(std::string& path);
// name + extension when the folder is empty, else the folder with its separator, name and extension.
std::string join_path_ext(std::string_view folder, std::string_view name, std::string_view extension);
// The path with its file name's extension (from the name's last '.') replaced by the given one.
std::string change_extension(std::string_view path, std::string_view extension);
// 1 when the current folder was changed to the folder, 0 otherwise.
int change_dir(const std::string& folder);

}  // namespace core
