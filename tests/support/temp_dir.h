// Test helpers for files: a fresh temporary folder removed afterwards, whole-file reads, fixture bytes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/files.h"

namespace test_support {

// A fresh folder "/tmp/<prefix>XXXXXX", removed with everything in it on remove() or destruction.
class TempDir {
 public:
  TempDir() = default;
  ~TempDir() { remove(); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // False when the folder cannot be made; callers ASSERT on it so a test never runs without one.
  bool create(const std::string& prefix) {
    remove();
    std::string pattern = "/tmp/" + prefix + "XXXXXX";
    if (!mkdtemp(pattern.data())) return false;
    path_ = pattern;
    return true;
  }
  void remove() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    path_.clear();
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The whole file; a failed read fails the test and gives "".
inline std::string read_bytes(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(plat::read_file(path, bytes)) << path;
  return bytes;
}

// The first line of a file from its n-th byte, trailing blanks and line end dropped; "" when the file
// cannot be read.
inline std::string first_line_from(const std::string& path, std::size_t from) {
  std::string bytes;
  if (!plat::read_file(path, bytes)) return {};
  std::string line = bytes.substr(0, bytes.find_first_of("\r\n"));
  line = line.size() > from ? line.substr(from) : std::string();
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// The bytes of a file in tests/fixtures.
inline std::string fixture(const std::string& name) {
  return read_bytes(std::string(SUITE_FIXTURES) + "/" + name);
}

// The text with its CRs dropped, to compare CR LF files with LF literals.
inline std::string lf_only(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

}  // namespace test_support
