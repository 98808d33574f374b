// The registry's role: recent files and window state, kept per program section ("Tovik/Rund20").
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace plat {

class SettingsStore {
 public:
  SettingsStore(const std::string& organisation, const std::string& application);
  ~SettingsStore();
  std::string get_string(const std::string& key, const std::string& fallback = {}) const;
  int get_int(const std::string& key, int fallback = 0) const;
  std::vector<char> get_bytes(const std::string& key) const;
  void set_string(const std::string& key, const std::string& value);
  void set_int(const std::string& key, int value);
  void set_bytes(const std::string& key, const std::vector<char>& value);
  void sync();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat
