// Another program's or window's save of a file a program under test has read: new bytes through a
// temporary file renamed over it (a new file, as the suite's own saves write), or the same number
// of bytes written into the file itself with its modification time set back, so that only the
// bytes tell; and what it can do to the file that loses nothing.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace test_support {

enum class OtherSave { NewBytes, SameSizeAndTime };

inline const char* other_save_caption(OtherSave how) {
  return how == OtherSave::NewBytes ? "new bytes" : "the same size and time";
}

// The bytes the other window leaves in the file: the file's own bytes with one more line, or with
// one byte in the middle changed.
inline std::string save_from_other_window(const std::filesystem::path& path, OtherSave how) {
  std::string bytes;
  EXPECT_TRUE(plat::read_file(path.string(), bytes)) << path;
  if (how == OtherSave::NewBytes) {
    bytes += "\r\nanother window";
    EXPECT_TRUE(plat::write_file_atomic(path.string(), bytes)) << path;
    return bytes;
  }
  EXPECT_FALSE(bytes.empty()) << path;
  if (bytes.empty()) return bytes;
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(path, ec);
  EXPECT_FALSE(ec) << path;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  std::filesystem::last_write_time(path, time, ec);
  EXPECT_FALSE(ec) << path;
  return bytes;
}

// What another program or window can do to the file that loses nothing of what it saved: leave it
// as read, touch it, write its own bytes again, remove it.
struct NothingSaved {
  const char* caption;
  std::function<void(const std::filesystem::path&)> meanwhile;
};
inline std::vector<NothingSaved> nothing_saved_cases() {
  namespace fs = std::filesystem;
  return {
      {"as read", [](const fs::path&) {}},
      {"touched", [](const fs::path& at) { fs::last_write_time(at, fs::last_write_time(at) + std::chrono::hours(1)); }},
      {"written again with its own bytes",
       [](const fs::path& at) {
         std::string bytes;
         EXPECT_TRUE(plat::read_file(at.string(), bytes));
         EXPECT_TRUE(plat::write_file_atomic(at.string(), bytes));
       }},
      {"removed", [](const fs::path& at) { EXPECT_TRUE(fs::remove(at)); }},
  };
}

}  // namespace test_support
