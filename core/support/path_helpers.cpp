// Folder separators, joined names and extensions on host paths.
#include "core/support/path_helpers.h"

#include "platform/files.h"
#include "platform/text_codec.h"

namespace core {
namespace {

// Each walk below steps a whole character at a time from the path's start, so a byte is tested as
// '/' or '.' only when it is a one-byte character.
constexpr auto char_len = plat::lead_byte_char_len;

}  // namespace

int append_backslash(std::string& path) {
  if (path.empty()) return 0;
  std::size_t i = 0, last = 0, last_len = 1;
  while (i < path.size()) {
    last = i;
    last_len = char_len(path, i);
    i += last_len;
  }
  // Only a one-byte '/' as the last character counts as an existing separator.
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
      // A folder separator forgets any dot seen so far, so "a.b/c" with ".x" gives "a.b/c.x"
      // rather than cutting inside the folder name.
      name_start = i + 1;
      dot = std::string_view::npos;
    } else if (len == 1 && path[i] == '.') {
      dot = i;
    }
    i += len;
  }
  // The last dot of the file name is used: "dir/name.tar.gz" with ".bak" gives "dir/name.tar.bak";
  // with no dot the extension is simply appended.
  std::string out(path.substr(0, dot != std::string_view::npos && dot >= name_start ? dot : path.size()));
  out += extension;
  return out;
}

// An empty folder gives 0 without calling the platform.
int change_dir(const std::string& folder) { return !folder.empty() && plat::change_dir(folder) ? 1 : 0; }

}  // namespace core
