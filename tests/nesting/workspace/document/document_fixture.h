// Set-up of the document tests: a temporary home folder holding the program's files and sample part
// drawings, the real GRP reader, a scripted UI and frame, dialogs that answer as the test says, a host
// that names the home folder as the program's, and nest files written by the fixture builder.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/files/nest_file.h"
#include "nesting/engine/model/material_list.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/plan.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "nesting/workspace/commands/command_texts.h"
#include "nesting/workspace/commands/dispatcher.h"
#include "nesting/workspace/commands/workspace_host.h"
#include "nesting/workspace/dialogs/nest_dialogs.h"
#include "nesting/workspace/document/nest_document.h"
#include "nesting/workspace/settings/cfg_file.h"
#include "nesting/workspace/status/status_line.h"
#include "platform/device_context.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/nest_file_bytes.h"
#include "tests/fixtures/nest_part_samples.h"
#include "tests/support/temp_dir.h"

namespace document_test {

// Answers the nesting dialogs from what the test sets, and keeps what each was shown.
class FakeDialogs : public nest::NestDialogs {
 public:
  std::vector<nest::ScheduleDialogSetup> schedules;
  std::vector<std::string> schedule_folders;  // current folder while the schedule dialog ran
  std::vector<nest::NestStartValues> starts;
  std::vector<nest::NestOpenSetup> opens;
  std::vector<bool> preview_flag_while_open;
  std::optional<nest::NestStartValues> start_answer;
  std::optional<std::string> open_answer;
  bool open_preview_answer = false;

  int schedule(const nest::ScheduleDialogSetup& setup) override {
    schedules.push_back(setup);
    schedule_folders.push_back(plat::current_dir());
    return plat::IDOK;
  }
  std::optional<nest::NestStartValues> nest_start(const nest::NestStartValues& current) override {
    starts.push_back(current);
    return start_answer;
  }
  nest::NestOpenChoice open_nest_file(const nest::NestOpenSetup& setup) override {
    opens.push_back(setup);
    preview_flag_while_open.push_back(nest::nest_file_preview());
    return nest::NestOpenChoice{open_answer, open_preview_answer};
  }
};

// The program folder is the home folder; repaints are counted.
class Host : public nest::WorkspaceNestHost {
 public:
  std::string folder;
  int repaints = 0;
  nest::NestDrawContext* draw = nullptr;  // where placed nests are drawn; none: not drawn
  std::string program_folder() override { return folder; }
  void repaint_view() override { ++repaints; }
  void nest_placed(nest::NestRecord& nest) override {
    if (draw) nest::draw_nest(nest, *draw);
  }
};

// Time stands still: the nesting summary shows 00:00:00.
// The recent-file list as the document fills it.
struct RecentFiles : nest::WorkspaceHost, std::vector<std::string> {
  void add_recent_file(const std::string& path) override { push_back(path); }
};

class StillClock : public plat::EventPump {
 public:
  void pump_events() override {}
  std::int64_t now_ms() override { return 0; }
  void wait_ms(int) override {}
};

// Events a test command received, with the device each came with.
struct EventLog {
  std::vector<int> events;
  std::vector<const plat::DeviceContext*> devices;
};

class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    start_dir_ = cwd;
    plat::reset_all_state();
    ASSERT_TRUE(home_dir_.create("kdoc"));
    home_ = home_dir_.path();
    ASSERT_EQ(mkdir((home_ + "/parts").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((home_ + "/work").c_str(), 0755), 0);
    for (const auto& [name, bytes] : fixtures::nest_part_samples())
      ASSERT_TRUE(fixtures::write_file(home_ + "/parts/" + name, bytes));
    ASSERT_TRUE(plat::change_dir(home_));
    previous_reader_ = nest::install_grp_part_source();
    previous_dialogs_ = nest::set_nest_dialogs(&dialogs_);
    host_.folder = home_;
    previous_host_ = nest::set_nest_host(&host_);
    previous_pump_ = plat::set_event_pump(&clock_);
    frame_.menu[57601] = "開啟舊檔(&O)...\tCtrl+O";  // cut to "開啟舊檔(O)..." for captions
    nest::read_material_text("SPCC,1,1.6\r\nSUS304,2,2.0\r\n");
    nest::NestSettings& s = nest::settings();
    nest::apply_cfg_presets(s);
    nest::default_settings(s);
    s.material = "SPCC";
    s.thickness = 1.6;
    s.sheet_size_x = 1000;
    s.sheet_size_y = 500;
    s.nest_gap = 2;
    nest::derive_gap_values(s);
    s.work_folder = home_ + "/work";
    ASSERT_EQ(nest::reset_sheet_list(), 1);
    previous_workspace_ = nest::set_workspace_host(&recent_);
  }
  void TearDown() override {
    nest::set_workspace_host(previous_workspace_);
    plat::set_event_pump(previous_pump_);
    nest::set_nest_host(previous_host_);
    nest::set_nest_dialogs(previous_dialogs_);
    nest::set_part_source(previous_reader_);
    plat::change_dir(start_dir_);
    plat::reset_all_state();
    home_dir_.remove();
  }

  std::string part_path(const std::string& name) const { return home_ + "/parts/" + name; }

  // A job of two parts of the sample drawings on one 1000 x 500 sheet with three nests; its nested
  // counts agree with its nests and its settings with the fixture's, so it reads and writes back
  // byte for byte.
  std::string job_bytes(const std::string& program = "JOB-1") const {
    fixtures::NestFileBytes f(122);
    f.sheet_settings(0, 0, 1000, 500).margins(0, 0, 0, 0).gaps(0, 2, 0, 0).current_sheet(0);
    f.part(part_path("rect_holes.grp"), 4, 2, 2, 2, 1, 0);
    f.part(part_path("l_shape.grp"), 3, 1, 2, 2, 1, 0);
    f.new_sheet().sheet_data(1, "SPCC", program, 1.6, 1000, 500, 0);
    f.nest(0, 0, 0, 0, 0, 0, 200, 100).nest(0, 0, 210, 0, 210, 0, 410, 100);
    f.nest(1, 0, 500, 0, 500, 0, 620, 80);
    return f.bytes();
  }
  // A second job on a 1200 x 600 sheet of SUS304: one part, one nest.
  std::string other_job_bytes() const {
    fixtures::NestFileBytes f(122);
    f.sheet_settings(0, 0, 1200, 600).margins(0, 0, 0, 0).gaps(0, 2, 0, 0).current_sheet(0);
    f.part(part_path("arcs_slot.grp"), 5, 1, 2, 2, 1, 0);
    f.new_sheet().sheet_data(1, "SUS304", "OTHER-1", 2.0, 1200, 600, 7);
    f.nest(0, 0, 10, 10, 10, 10, 110, 70);
    return f.bytes();
  }
  std::string put(const std::string& relative, const std::string& bytes) {
    const std::string path = home_ + "/" + relative;
    EXPECT_TRUE(fixtures::write_file(path, bytes)) << relative;
    return path;
  }
  // Reads a job the way the program holds it after an open, without the commands.
  void load_job(const std::string& path) {
    ASSERT_EQ(nest::read_nest_file(nest::sheet_list(), nest::plan(), path), 1);
    nest::set_document_title(path);
    nest::job().modified = false;
  }

  // A command that records its events, registered for id; made active when asked.
  void register_recording_command(int id, EventLog& log, bool make_active) {
    nest::register_command(id, [&log](int event, plat::DeviceContext& dc) {
      log.events.push_back(event);
      log.devices.push_back(&dc);
    });
    if (make_active) nest::command_state().active = id;
  }

  std::vector<std::string> box_texts() const {
    std::vector<std::string> t;
    for (const auto& b : ui_.boxes) t.push_back(b.text);
    return t;
  }
  static int sheet_count() { return nest::sheet_list().count; }
  static nest::SheetRecord* sheet_at(int i) {
    nest::SheetRecord* s = nest::sheet_list().head;
    while (s && i-- > 0) s = s->next;
    return s;
  }
  static nest::PartRecord* part_at(int i) {
    nest::PartRecord* p = nest::plan().head;
    while (p && i-- > 0) p = p->next;
    return p;
  }

  std::string home_;
  plat::ScopedScriptedUi ui_;
  plat::ScopedRecordingFrame frame_;
  plat::RecordingDC dc_;
  FakeDialogs dialogs_;
  Host host_;
  StillClock clock_;
  RecentFiles recent_;
  nest::WorkspaceHost* previous_workspace_ = nullptr;

 private:
  std::string start_dir_;
  test_support::TempDir home_dir_;
  nest::PartSource* previous_reader_ = nullptr;
  nest::NestDialogs* previous_dialogs_ = nullptr;
  nest::NestHost* previous_host_ = nullptr;
  plat::EventPump* previous_pump_ = nullptr;
};

}  // namespace document_test
