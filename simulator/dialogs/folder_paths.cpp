// Checking, creating and joining folder paths for the folder picker.
#include "simulator/dialogs/folder_paths.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <climits>

#include "platform/files.h"
#include "platform/ui.h"

namespace sim {
namespace {

// The path in a message, cut so a box stays readable. Appended in place: g++ 12 takes the copy of
// a returned string for a write out of bounds.
void append_shown_path(std::string& text, const std::string& path) {
  // A path of up to 200 bytes appears whole. A 250-byte path shows its first 200 bytes followed by
  // "...".
  constexpr std::size_t kShown = 200;
  if (path.size() <= kShown) {
    text += path;
    return;
  }
  text.append(path, 0, kShown);
  text += "...";
}

std::string folder_message(const char* before, const std::string& path, const char* after) {
  std::string text = before;
  append_shown_path(text, path);
  text += after;
  return text;
}

// Code 1 (a malformed path) gets the invalid-folder text. Every other code gets the cannot-create
// text.
void warn_folder(int code, const std::string& path) {
  const std::string text = code == 1 ? folder_message("資料夾:\n\n", path, "\n\n是無效的資料夾. 請重新輸入.")
                                     : folder_message("資料夾:\n\n", path, "\n\n無法建立資料夾. 請再檢查.");
  plat::message_box(text, "CNC模擬器", plat::Buttons::Ok, plat::Icon::Warning);
}

// The path must be absolute, within the path limit, free of NUL bytes, and every part between
// slashes must fit the name limit. Empty parts from "//" and a trailing slash pass, because a zero
// length never exceeds the limit.
bool malformed(const std::string& path) {
  if (path.empty() || path[0] != '/' || path.size() > folder_path_limit()) return true;
  if (path.find('\0') != std::string::npos) return true;
  std::size_t start = 1;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end - start > folder_name_limit()) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

// PATH_MAX counts the terminating NUL, hence the minus one. With a PATH_MAX of 4096, the longest
// path accepted is 4095 bytes.
std::size_t folder_path_limit() { return PATH_MAX - 1; }
std::size_t folder_name_limit() { return NAME_MAX; }

int create_folder_path(const std::string& path, bool check_only) {
  if (malformed(path)) return 1;
  // A path made only of slashes is the root. Check mode returns 0 for it; otherwise it fails with
  // 2 only when "/" does not exist.
  if (path.find_first_not_of('/') == std::string::npos) return (!check_only && !plat::dir_exists("/")) ? 2 : 0;
  if (check_only) return 0;
  // Level by level from the first folder below the root.
  std::size_t pos = 1;
  while (pos <= path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    if (end > pos) {
      const std::string level = path.substr(0, end);
      if (!plat::dir_exists(level)) {
        ::mkdir(level.c_str(), 0777);
        if (!plat::dir_exists(level)) return 2;
      }
    }
    pos = end + 1;
  }
  return 0;
}

// The check-only pass warns about a malformed path before anything is asked. Declining to create
// the folder returns -1 without a warning box.
int validate_folder_path(const std::string& path) {
  if (int code = create_folder_path(path, true); code != 0) {
    warn_folder(code, path);
    return code;
  }
  if (!plat::dir_exists(path)) {
    const int answer = plat::message_box(folder_message("資料夾:\n\n", path, "\n\n不存在. 建立新的資料夾 ?"), "CNC模擬器",
                                         plat::Buttons::YesNo, plat::Icon::Question);
    if (answer != plat::IDYES) return -1;
    if (int code = create_folder_path(path, false); code != 0) {
      warn_folder(code, path);
      return code;
    }
  }
  return 0;
}

// 1 means the name is acceptable and 0 means it is refused, the reverse of the error codes above.
int check_folder_name(const std::string& name) {
  if (name.empty()) return 0;
  auto edge = [](char c) { return c == '\t' || c == ' ' || c == '.'; };
  if (edge(name.front()) || edge(name.back())) return 0;
  if (name.find_first_of("\"*/:<>?\\|") != std::string::npos) return 0;
  return 1;
}

// A '/' is added only when folder does not already end in one, so joining onto "/" gives "/name".
int join_path(std::string& folder, const std::string& name) {
  if (folder.empty()) return 1;
  if (folder.back() != '/') folder += '/';
  folder += name;
  return 0;
}

}  // namespace sim
