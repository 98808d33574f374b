// A program's recent-file list, kept in its settings section ("Recent File List/File1" newest
// first), and the text its File menu shows for an entry.
#pragma once
#include <string>
#include <vector>

namespace plat::bars {

class RecentFileList {
 public:
  // The settings section (QSettings organisation and application) and the number of entries kept.
  RecentFileList(std::string organisation, std::string application, int count);

  int capacity() const { return count_; }
  // The entries, newest first; empty entries left out.
  std::vector<std::string> files() const;
  // The path goes to the top; an entry of the same path goes, the oldest falls off.
  void add(const std::string& path);
  void remove(const std::string& path);

 private:
  void store(const std::vector<std::string>& files);

  std::string organisation_;
  std::string application_;
  int count_;
};

// "&<n> <path>" of entry index (from 0), as the File menu lists it.
std::string recent_file_menu_text(int index, const std::string& path);

}  // namespace plat::bars
