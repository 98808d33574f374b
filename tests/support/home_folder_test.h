// A test fixture with fresh program state and the home folder in a fresh temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/machine/settings.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/temp_dir.h"

namespace test_support {

// Derived fixtures call HomeFolderTest::SetUp() first, then add their own folders and state.
class HomeFolderTest : public ::testing::Test {
 protected:
  explicit HomeFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}
  void SetUp() override {
    plat::reset_all_state();
    ASSERT_TRUE(home_dir_.create(prefix_));
    home_ = home_dir_.path();
    core::set_home_folder(home_);
  }
  void TearDown() override {
    home_dir_.remove();
    plat::reset_all_state();
  }
  // Writes a file below the home folder; "relative" may name a sub-folder that exists.
  void put(const std::string& relative, const std::string& bytes) {
    ASSERT_TRUE(fixtures::write_file(home_ + "/" + relative, bytes)) << relative;
  }
  std::string get(const std::string& relative) { return read_bytes(home_ + "/" + relative); }

  std::string home_;

 private:
  std::string prefix_;
  TempDir home_dir_;
};

// The texts of the message boxes a scripted UI was shown, in order.
inline std::vector<std::string> box_texts(const plat::ScriptedUi& ui) {
  std::vector<std::string> t;
  for (const auto& b : ui.boxes) t.push_back(b.text);
  return t;
}

}  // namespace test_support
