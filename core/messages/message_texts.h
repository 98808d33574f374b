// The built-in message texts as the topic files under texts/ give them, one row per string id.
#pragma once
#include <vector>

namespace core {

struct MessageRow {
  int id;
  const char* text;  // UTF-8
};

struct MessageTextFile {
  const char* name;  // the topic file, for reports on a bad row
  std::vector<MessageRow> rows;
};

const std::vector<MessageTextFile>& builtin_message_files();

}  // namespace core
