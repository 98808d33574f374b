// Records how it was started: its working folder and each argument, every one ended by a NUL byte,
// in the file named by LAUNCHER_CHILD_OUT (written whole, then renamed into place).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const char* out = std::getenv("LAUNCHER_CHILD_OUT");
  if (!out || !*out) return 2;
  std::error_code ec;
  const std::string cwd = std::filesystem::current_path(ec).string();
  const std::string temp = std::string(out) + ".part";
  {
    std::ofstream file(temp, std::ios::binary);
    file << cwd << '\0';
    for (int i = 1; i < argc; ++i) file << argv[i] << '\0';
    if (!file.flush()) return 3;
  }
  return std::rename(temp.c_str(), out) == 0 ? 0 : 4;
}
