// Name comparison, number texts and the folder test.
#include "nesting/engine/support/text_utils.h"

#include "core/support/ascii_text.h"
#include "platform/files.h"
#include "platform/text_codec.h"

namespace nest {

// Character lengths are taken from a alone, and b is read at the same offsets. The equal-size test
// above means names of different byte lengths never match.
bool same_name_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  std::size_t i = 0;
  while (i < a.size()) {
    const std::size_t len = plat::cp950_char_len(a, i);
    if (len == 2) {
      if (a.substr(i, 2) != b.substr(i, 2)) return false;
    } else if (core::upper_ascii(a[i]) != core::upper_ascii(b[i])) {
      return false;
    }
    i += len;
  }
  return true;
}

// Walks the characters the same way same_name_nocase does, upper-casing only the single-byte ones.
std::string name_key_nocase(std::string_view name) {
  std::string key(name);
  for (std::size_t i = 0; i < key.size();) {
    const std::size_t len = plat::cp950_char_len(key, i);
    if (len == 1) key[i] = core::upper_ascii(key[i]);
    i += len;
  }
  return key;
}

bool ends_with_nocase(std::string_view text, std::string_view suffix) {
  if (suffix.size() > text.size()) return false;
  const std::size_t start = text.size() - suffix.size();
  std::size_t i = 0;
  while (i < start) i += plat::cp950_char_len(text, i);
  if (i != start) return false;  // the end would begin inside a two-byte character
  return same_name_nocase(text.substr(start), suffix);
}

std::string cut_text(std::string_view text, std::size_t max_bytes) {
  return std::string(plat::cp950_cut(text, max_bytes));
}

void trim_trailing_zeros(std::string& text) {
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return;
  // The scan stops one character before the point, so "0.0" keeps its leading digit.
  const std::size_t stop = point == 0 ? 0 : point - 1;
  std::size_t end = text.size();
  while (end > stop && end > 0) {
    const char c = text[end - 1];
    if (c == '0') {
      --end;
    } else if (c == '.') {
      --end;
      break;
    } else {
      break;
    }
  }
  text.resize(end);
}

int is_number_text(std::string_view text) {
  // Only the characters are checked, not their order or count, so "-", "1.2.3" and "" all give 1.
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) return -1;
  return 1;
}

int folder_exists(const std::string& path) {
  // An empty path is refused before the current folder is touched.
  if (path.empty()) return 0;
  const std::string here = plat::current_dir();
  // A successful change is taken as the test result. The old folder is restored only when the
  // change happened, since otherwise the current folder never moved.
  const bool changed = plat::change_dir(plat::map_path(path));
  if (changed) plat::change_dir(here);
  return changed ? 1 : 0;
}

}  // namespace nest
