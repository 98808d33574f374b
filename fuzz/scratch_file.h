// A fuzz target's scratch file, for readers that take a path: each input is written there plainly.
// A safe replace would sync the disk twice per input, most of the time a run takes.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace fuzz_support {

inline bool write_scratch_file(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace fuzz_support
