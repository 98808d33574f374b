// Folder separators, joined names and extensions on host paths.
#include "core/support/path_helpers.h"

#include "platform/files.h"

namespace core {
namespace {

// Length of the character at i: two bytes from a lead byte 0xA1 up (one when the path ends there).
std::size_t char_len(std::string_view s, std::size_t i) {
  return static_cast<unsigned char>(s[i]) >= 0xA1 && i + 1 < s.size() ? 2 : 1;
}

}  // namespace

int append_backslash(std::string& path) {
  if (path.empty()) return 0;
  std::size_t i = 0, last = 0, last_len = 1;
  while (i < path.size()) {
    last = i;
    last_len = char_len(path, i);
    i += last_len;
  }
  if (last_len == 1 && path[last] == '/') return 0;
  path += '/';
  return 1;
}

std::string join_path_ext(std::string_view folder, std::string_view name, std::string_view extension) {
  std::string out(folder);
  append_backslash(out);
  out += name;
  out += extension;
  return out;
}

std::string change_extension(std::string_view path, std::string_view extension) {
  std::size_t name_start = 0, dot = std::string_view::npos;
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t len = char_len(path, i);
    if (len == 1 && path[i] == '/') {
      name_start = i + 1;
      dot = std::string_view::npos;
    } else if (len == 1 && path[i] == '.') {
      dot = i;
    }
    i += len;
  }
  std::string out(path.substr(0, dot != std::string_view::npos && dot >= name_start ? dot : path.size()));
  out += extension;
  return out;
}

int change_dir(const std::string& folder) { return !folder.empty() && plat::change_dir(folder) ? 1 : 0; }

}  // namespace core
