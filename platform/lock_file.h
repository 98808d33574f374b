// A lock file taken without waiting and held until it is released or the process ends; the file of
// a holder that died is taken over.
#pragma once
#include <memory>
#include <string>

namespace plat {

class LockFile {
 public:
  explicit LockFile(const std::string& host_path);
  ~LockFile();
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;

  // True when this object holds the lock (now or already); false when a live holder has it or the
  // file cannot be made.
  bool try_lock();
  void unlock();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat
