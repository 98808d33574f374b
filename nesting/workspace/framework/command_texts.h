// The texts around commands: a command's menu text for prompts, the snap-mode names, and the
// document names with the window title.
#pragma once
#include <string>
#include <string_view>

#include "platform/file_stamp.h"

namespace nest {

// The command's text for prompts and messages (UTF-8): its menu item's text, else its string, cut
// to the part after the first line feed when there is one, else to the part before the first tab
// with every '&' removed. 1, or 0 with an empty text when the id has neither.
int menu_text_of_command(std::string& out, int id);

// 32806 gives an empty name and 1; another snap mode its name and 1; any other id "" and 0.
int snap_mode_name(int id, std::string& out);

struct DocumentNames {
  std::string app_title = "自動排版";
  std::string path;    // the document's path with the nest extension ".kpf"
  std::string folder;  // its folder
  std::string name;    // its file name without folder and extension
  plat::FileStamp file{};  // the job's file as it was read or last written
};
DocumentNames& document_names();

// An empty path empties the names (and forgets the file) and titles the window with the application
// title alone; any other path becomes the document path with ".kpf" as its extension and the title
// "<application title> - <document path>".
void set_document_title(std::string_view path);

}  // namespace nest
