// Another program's write while a save goes on: the write runs once, at the moment the save tells
// of (plat::SaveObserver): when its bytes are ready, or when its temporary files are written and
// synced, right before its check and rename. A test need not build a slow save to catch either.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_stamp.h"
#include "platform/files.h"

namespace test_support {

enum class SaveMoment { kBytesReady, kFilesSynced };

// Both moments, for a test that runs its case at each.
inline constexpr SaveMoment kSaveMoments[] = {SaveMoment::kBytesReady, SaveMoment::kFilesSynced};

inline const char* save_moment_caption(SaveMoment at) {
  return at == SaveMoment::kBytesReady ? "while the save builds its bytes" : "once its temporary files are synced";
}

// Installed while it lives; puts back the observer it found.
class WriteDuringSave : public plat::SaveObserver {
 public:
  explicit WriteDuringSave(std::function<void()> write, SaveMoment at = SaveMoment::kBytesReady)
      : write_(std::move(write)), at_(at), previous_(plat::set_save_observer(this)) {}
  ~WriteDuringSave() override { plat::set_save_observer(previous_); }
  WriteDuringSave(const WriteDuringSave&) = delete;
  WriteDuringSave& operator=(const WriteDuringSave&) = delete;

  void bytes_ready() override { reached(SaveMoment::kBytesReady); }
  void files_synced() override { reached(SaveMoment::kFilesSynced); }
  // How many saves reached the moment while this lived.
  int saves() const { return saves_; }

 private:
  void reached(SaveMoment moment) {
    if (moment != at_) return;
    ++saves_;
    if (saves_ == 1) write_();
  }
  std::function<void()> write_;
  SaveMoment at_;
  plat::SaveObserver* previous_;
  int saves_ = 0;
};

// The temporary files a save leaves in a folder ("<name>.tmpXXXXXX"): none after a save ends.
inline std::vector<std::string> temporary_files_in(const std::string& folder) {
  return plat::list_dir(folder, "*.tmp*");
}

}  // namespace test_support
