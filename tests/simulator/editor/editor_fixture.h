// Shared set-up of the editor, document and mode-menu tests: fresh program state, a scratch home
// and data folder, scripted boxes and a recording frame, and a small turret for the checks.
#pragma once
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/tooling/tool_data.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "simulator/app/rund_program_hooks.h"
#include "tests/fixtures/fixture_files.h"

namespace sim::testing {

// A folder of its own under /tmp, removed with everything in it afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/rund_editor_XXXXXX";
    const char* made = ::mkdtemp(pattern);
    path_ = made ? made : "";
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const {
    ASSERT_TRUE(fixtures::write_file(file(name), bytes));
  }
  std::string read(const std::string& name) const {
    std::string bytes;
    plat::read_file(file(name), bytes);
    return bytes;
  }

 private:
  std::string path_;
};

// Fresh state with the scratch folder as home and data folder, the message table loaded and a
// turret of tools 1 (round) and 2 (square).
class EditorTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(home_.path().empty());
    plat::reset_all_state();
    core::load_message_table();
    core::EnvSettings& env = core::env_settings();
    env.home_folder = home_.path();
    env.data_folder = home_.path();
    env.saved_data_folder = home_.path();
    core::create_tool_lists();
    add_tool("1", "RO");
    add_tool("2", "SQ");
    // The editor and the document ask the program whether a simulation is on, as in rund.
    core::set_program_hooks(&program_hooks_);
  }
  void TearDown() override {
    core::set_program_hooks(nullptr);
    plat::reset_all_state();
  }

  static void add_tool(const char* name, const char* type) {
    core::ToolRecord* t = core::new_tool_record();
    core::set_tool_name(*t, name);
    core::set_tool_type_text(*t, type);
    t->length = 10;
    core::append_tool(*core::turret_list(), t);
  }

  std::vector<std::string> box_texts() const {
    std::vector<std::string> out;
    for (const auto& b : ui_.boxes) out.push_back(b.text);
    return out;
  }

  ScratchFolder home_;
  SimulationProgramHooks program_hooks_;
  plat::ScopedScriptedUi ui_;
  plat::ScopedRecordingFrame frame_;
};

}  // namespace sim::testing
