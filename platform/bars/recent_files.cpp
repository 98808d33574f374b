// The recent-file list over the settings store.
#include "platform/bars/recent_files.h"

#include <algorithm>

#include "platform/settings_store.h"

namespace plat::bars {
namespace {

// Keys are numbered from 1.
std::string entry_key(int n) { return "Recent File List/File" + std::to_string(n); }

}  // namespace

// A negative count is clamped to 0, which turns add into a no-op.
RecentFileList::RecentFileList(std::string organisation, std::string application, int count)
    : organisation_(std::move(organisation)), application_(std::move(application)), count_(std::max(count, 0)) {}

// The store is read on every call. Empty slots are skipped, so File1 and File3 alone give two
// entries.
std::vector<std::string> RecentFileList::files() const {
  SettingsStore settings(organisation_, application_);
  std::vector<std::string> out;
  for (int i = 1; i <= count_; ++i) {
    std::string path = settings.get_string(entry_key(i));
    if (!path.empty()) out.push_back(std::move(path));
  }
  return out;
}

// With count 4 and [a,b,c,d], adding c gives [c,a,b,d]; adding e gives [e,a,b,c,d], cut to
// [e,a,b,c].
void RecentFileList::add(const std::string& path) {
  if (path.empty() || count_ == 0) return;
  std::vector<std::string> list = files();
  std::erase(list, path);
  list.insert(list.begin(), path);
  if (list.size() > static_cast<std::size_t>(count_)) list.resize(static_cast<std::size_t>(count_));
  store(list);
}

void RecentFileList::remove(const std::string& path) {
  std::vector<std::string> list = files();
  // Nothing is written unless an entry was removed.
  if (std::erase(list, path) > 0) store(list);
}

// Every slot is written, and slots past the list are blanked so that entries from a longer list
// don't linger. sync flushes the changes.
void RecentFileList::store(const std::vector<std::string>& list) {
  SettingsStore settings(organisation_, application_);
  for (int i = 0; i < count_; ++i)
    settings.set_string(entry_key(i + 1), i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : std::string());
  settings.sync();
}

// Index 0 gives "&1 <path>"; the '&' makes the digit the menu mnemonic.
std::string recent_file_menu_text(int index, const std::string& path) {
  std::string text = "&";
  text += std::to_string(index + 1);
  text += ' ';
  text += path;
  return text;
}

}  // namespace plat::bars
