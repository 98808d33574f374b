// Another program's write while a save builds its bytes: the write runs once, when the save tells
// that its bytes are ready (plat::save_bytes_ready), so a test need not build a slow save to catch
// the moment between the building of the bytes and their write.
#pragma once
#include <functional>
#include <utility>

#include "platform/file_stamp.h"

namespace test_support {

// Installed while it lives; puts back the observer it found.
class WriteDuringSave : public plat::SaveObserver {
 public:
  explicit WriteDuringSave(std::function<void()> write)
      : write_(std::move(write)), previous_(plat::set_save_observer(this)) {}
  ~WriteDuringSave() override { plat::set_save_observer(previous_); }
  WriteDuringSave(const WriteDuringSave&) = delete;
  WriteDuringSave& operator=(const WriteDuringSave&) = delete;

  void bytes_ready() override {
    ++saves_;
    if (saves_ == 1) write_();
  }
  // How many saves told of their bytes while this lived.
  int saves() const { return saves_; }

 private:
  std::function<void()> write_;
  plat::SaveObserver* previous_;
  int saves_ = 0;
};

}  // namespace test_support
