// A temporary folder holding one drawing file, written plainly before a benchmark reads it and
// removed at the end.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/files.h"

namespace bench_support {

class DrawingFile {
 public:
  // name: the file's name in the folder.
  DrawingFile(const std::string& name, const std::string& bytes) {
    if (!mkdtemp(dir_)) return;
    path_ = std::string(dir_) + "/" + name;
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  ~DrawingFile() {
    if (path_.empty()) return;
    plat::remove_file(path_);
    ::rmdir(dir_);
  }
  DrawingFile(const DrawingFile&) = delete;
  DrawingFile& operator=(const DrawingFile&) = delete;
  // Empty when the folder could not be made.
  const std::string& path() const { return path_; }

 private:
  char dir_[32] = "/tmp/bench_drawing_XXXXXX";
  std::string path_;
};

}  // namespace bench_support
