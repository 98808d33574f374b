// A program's test in a copy of the shipped data/ as its home folder: fresh program state, the copy
// in a fresh temporary folder and the current folder while the test runs, Qt's settings kept beside
// it, so nothing reaches data/ or the user's settings.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QSettings>
#include <QString>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/global_state.h"
#include "tests/support/suite_paths.h"
#include "tests/support/temp_dir.h"

namespace test_support {

// A copy of data/ as shipped: without the settings that scripts/run.sh leaves there for rund.
inline void copy_shipped_data(const std::filesystem::path& to) {
  std::filesystem::copy(SUITE_DATA, to, std::filesystem::copy_options::recursive);
  std::filesystem::remove(to / "rundenv.cfg");
}

class DataHomeCopy {
 public:
  // The copy at <root>/data; false when the folder could not be made or entered.
  bool create(const std::string& prefix) {
    plat::reset_all_state();
    saved_dir_ = plat::current_dir();
    if (!dir_.create(prefix)) return false;
    root_ = std::filesystem::canonical(dir_.path());
    copy_shipped_data(home());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString((root_ / "registry").string()));
    QApplication::setQuitOnLastWindowClosed(false);
    return plat::change_dir(home().string());
  }
  // Back to the folder of before, with fresh program state.
  void restore() {
    plat::change_dir(saved_dir_);
    plat::reset_all_state();
  }

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path home() const { return root_ / "data"; }

 private:
  TempDir dir_;
  std::filesystem::path root_;
  std::string saved_dir_;
};

inline void process_events(int rounds = 3) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

inline std::string bytes_of(const std::filesystem::path& path) { return read_bytes(path.string()); }

}  // namespace test_support
