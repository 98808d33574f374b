// kloma in the suite's home folder, a copy of data/ beside a build folder as a clone has them:
// started through the real launcher from the home folder (a recording program stands where kloma
// lies; kloma is then started as it recorded), its 模式 > rund starting rund in the same home
// folder, the settings file left as shipped by a run, and Qt's own words in the suite's Chinese.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/plan.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/workspace/app/frame_commands.h"
#include "nesting/workspace/app/main_frame.h"
#include "nesting/workspace/app/ovrin_app.h"
#include "nesting/workspace/document/nest_document.h"
#include "nesting/workspace/view/nest_view.h"
#include "nesting/workspace/settings/cfg_file.h"
#include "nesting/workspace/view/qt_part_view_panel.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/nest_file_bytes.h"
#include "tests/support/data_home.h"
#include "tests/support/launcher_run.h"
#include "tests/support/program_loop.h"
#include "tests/support/qt_box_answers.h"
#include "tests/support/temp_dir.h"

namespace nest {
namespace {

namespace fs = std::filesystem;

constexpr int kEventRounds = 200;
constexpr int kFirstModeCommand = 32867;

using test_support::bytes_of;
using test_support::process_events;

class KlomaHomeFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(copy_.create("kloma_home_"));
    root_ = copy_.root();
    fs::create_directories(root_ / "run");
    fs::permissions(root_ / "run", fs::perms::owner_all);
  }
  void TearDown() override {
    app_.reset();
    copy_.restore();
  }

  fs::path home() const { return copy_.home(); }

  // The program with its document, started in the current folder, after its first idle moment.
  void start(const std::vector<std::string>& args) {
    app_ = std::make_unique<COvrinApp>(COvrinApp::Options{false, {}});
    ASSERT_TRUE(app_->InitInstance(args));
    for (int i = 0; i < kEventRounds && !app_state().first_idle_done; ++i) process_events(1);
    ASSERT_EQ(app_state().first_idle_done, 1);
    process_events();
  }

  CMainFrame* frame() const { return app_->main_frame(); }

  plat::ScopedScriptedUi ui_;
  test_support::DataHomeCopy copy_;
  fs::path root_;
  std::unique_ptr<COvrinApp> app_;
};

TEST_F(KlomaHomeFolderTest, StartedThroughTheLauncherFromTheHomeFolderItOpensTheNestNamed) {
  test_support::place_recording_child(root_ / "build/nesting/kloma");
  const std::string record_path = (root_ / "launched").string();
  std::string err;
  ASSERT_EQ(test_support::run_launcher_in(home().string(), {"../build/nesting/kloma", "nests/sample.kpf"},
                                          (root_ / "run").string(), record_path, &err),
            0)
      << err;
  test_support::ChildRecord record;
  ASSERT_TRUE(test_support::wait_for_child_record(record_path, record));
  EXPECT_EQ(fs::path(record.cwd), home());
  ASSERT_EQ(record.args, (std::vector<std::string>{"nests/sample.kpf", "-C0"}));

  ASSERT_TRUE(plat::change_dir(record.cwd));
  std::vector<std::string> args = {"kloma"};
  args.insert(args.end(), record.args.begin(), record.args.end());
  start(args);
  EXPECT_EQ(sheet_list().count, 2);
  EXPECT_GT(current_sheet()->nest_count(), 0);
  EXPECT_EQ(frame()->windowTitle().toStdString(), "自動排版 - " + (home() / "nests/sample.kpf").string());
  EXPECT_EQ(frame()->popup_texts("模式(&M)").size(), 4u) << "rund, harlen, a separator and the close";
  EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes.front().text;
}

TEST_F(KlomaHomeFolderTest, ModeMenuStartsRundInTheSameHomeFolder) {
  test_support::place_recording_child(root_ / "build/simulator/rund");
  ::setenv("LAUNCHER_CHILD_OUT", (root_ / "handed").c_str(), 1);
  start({"kloma", "nests/sample.kpf", "-C0"});
  frame()->OnCommand(kFirstModeCommand);
  ::unsetenv("LAUNCHER_CHILD_OUT");
  test_support::ChildRecord record;
  ASSERT_TRUE(test_support::wait_for_child_record((root_ / "handed").string(), record));
  EXPECT_EQ(fs::path(record.cwd), home());
  EXPECT_EQ(record.args, (std::vector<std::string>{"-W\"" + home().string() + "\"", "-LNAME:\"sample\"", "-C0"}));
  EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes.front().text;
}

TEST_F(KlomaHomeFolderTest, ARunFromTheHomeFolderLeavesItsSettingsFileAsShipped) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"kloma", "nests/sample.kpf"},
                                               std::vector<std::string>{"kloma"}}) {
    SCOPED_TRACE(args.size());
    start(args);
    frame()->OnCommand(plat::cmd::kAppExit);
    EXPECT_FALSE(frame()->isVisible());
    // The part view panel opened where the window system put it; nothing moved it, so its place
    // is not stored either.
    EXPECT_EQ(bytes_of(home() / "KLoma.cfg"), bytes_of(fs::path(SUITE_DATA) / "KLoma.cfg"));
    app_.reset();
    plat::reset_all_state();
    ASSERT_TRUE(plat::change_dir(home().string()));
  }
}

// Reading a job makes its current sheet's material, thickness and size the current settings: a
// window that only read nests/report.kpf writes them at its close, and nothing else.
TEST_F(KlomaHomeFolderTest, AWindowThatReadAJobWritesItsSheetsMaterialThicknessAndSize) {
  const fs::path cfg = home() / "KLoma.cfg";
  NestSettings expected;
  ASSERT_EQ(read_cfg_bytes(bytes_of(cfg), expected), 1);
  start({"kloma", "nests/report.kpf"});
  const SheetRecord* sheet = current_sheet();
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(sheet->thickness, expected.thickness) << "the job's sheet differs from the shipped settings";
  expected.material = sheet->material;
  expected.thickness = sheet->thickness;
  expected.sheet_size_x = sheet->size_x;
  expected.sheet_size_y = sheet->size_y;
  frame()->OnCommand(plat::cmd::kAppExit);
  EXPECT_FALSE(frame()->isVisible());
  EXPECT_EQ(bytes_of(cfg), cfg_file_bytes(expected));
  EXPECT_TRUE(ui_.boxes.empty());
}

// Two windows on one home: the other window set 材料 SPHC 2.5 and closed while this one ran. This
// window's 結束 leaves the file as the other wrote it when this window changed nothing, and writes
// its own change onto it when it made one; a file cut since is left as it is, and a box, answered
// with Enter, says the change was not kept.
TEST_F(KlomaHomeFolderTest, AnotherWindowsSettingsSurviveThisWindowsClose) {
  const fs::path cfg = home() / "KLoma.cfg";
  const std::string shipped = bytes_of(cfg);
  NestSettings other;
  ASSERT_EQ(read_cfg_bytes(shipped, other), 1);
  other.material = "SPHC";
  other.thickness = 2.5;
  const std::string theirs = cfg_file_bytes(other);
  NestSettings with_grid = other;
  with_grid.grid_step = 25;
  const struct {
    const char* caption;
    std::function<void()> change;
    std::string expected;
  } rows[] = {
      {"this window changed nothing", nullptr, theirs},
      {"this window changed the grid", [] { settings().grid_step = 25; }, cfg_file_bytes(with_grid)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.caption);
    start({"kloma", "nests/sample.kpf"});
    ASSERT_TRUE(fixtures::write_file(cfg.string(), theirs));
    if (row.change) row.change();
    frame()->OnCommand(plat::cmd::kAppExit);
    EXPECT_FALSE(frame()->isVisible());
    EXPECT_EQ(bytes_of(cfg), row.expected);
    EXPECT_TRUE(ui_.boxes.empty());
    app_.reset();
    plat::reset_all_state();
    ASSERT_TRUE(fixtures::write_file(cfg.string(), shipped));
    ASSERT_TRUE(plat::change_dir(home().string()));
  }
  start({"kloma", "nests/sample.kpf"});
  const std::string cut = theirs.substr(0, 60);
  ASSERT_TRUE(fixtures::write_file(cfg.string(), cut));
  settings().grid_step = 25;
  test_support::QtBoxAnswers boxes;
  const test_support::SeenQtBox seen =
      boxes.type_enter([this] { frame()->OnCommand(plat::cmd::kAppExit); }, "kloma_settings_not_kept.png");
  EXPECT_TRUE(seen.seen);
  EXPECT_EQ(seen.text.toStdString(), "設定檔損壞或無法讀取:\n" + cfg.string() + "\n此檔案保持不變，本次對設定的變更未儲存。");
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_FALSE(frame()->isVisible());
  EXPECT_EQ(bytes_of(cfg), cut);
}

// A work folder chosen inside the home folder is kept relative to it, so the settings file reads
// the same from a copy of the home folder elsewhere; one outside stays as it was chosen.
TEST_F(KlomaHomeFolderTest, WorkFolderIsKeptRelativeToTheHomeFolder) {
  start({"kloma"});
  set_work_folder((home() / "parts").string());
  EXPECT_EQ(settings().work_folder, "parts");
  EXPECT_EQ(work_folder(), (home() / "parts").string());
  set_work_folder(home().string());
  EXPECT_EQ(settings().work_folder, "");
  EXPECT_EQ(work_folder(), home().string());
  set_work_folder(root_.string());
  EXPECT_EQ(settings().work_folder, root_.string());
}

TEST_F(KlomaHomeFolderTest, QtsOwnButtonsReadInChinese) {
  start({"kloma"});
  QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text().toStdString(), "確定");
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().toStdString(), "取消");
}


// The program's own loop with the shipped settings, which show the part view panel: 結束, the close
// box and a 模式 hand-over close the panel with the window and end the loop (exec returns 0). A
// loop that goes on with nothing to do is stopped by the test after a number of rounds.
TEST_F(KlomaHomeFolderTest, TheLoopEndsWithTheWindowThePanelClosesWithIt) {
  test_support::place_recording_child(root_ / "build/simulator/rund");
  const struct {
    const char* caption;
    std::vector<std::string> args;
    std::function<void(CMainFrame&)> close;
  } cases[] = {
      {"結束", {"kloma", "nests/sample.kpf"}, [](CMainFrame& f) { f.OnCommand(plat::cmd::kAppExit); }},
      {"the close box", {"kloma", "nests/sample.kpf"}, [](CMainFrame& f) { f.close(); }},
      {"a hand-over to rund", {"kloma", "nests/sample.kpf", "-C0"},
       [](CMainFrame& f) { f.OnCommand(kFirstModeCommand); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    ::setenv("LAUNCHER_CHILD_OUT", (root_ / "handed").c_str(), 1);
    start(c.args);
    CPartViewPanel* panel = frame()->view()->part_view();
    ASSERT_NE(panel, nullptr) << "the shipped settings show the panel";
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(test_support::run_loop_with([this, &c] { c.close(*frame()); }), 0);
    ::unsetenv("LAUNCHER_CHILD_OUT");
    EXPECT_FALSE(frame()->isVisible());
    if (const CPartViewPanel* left = frame()->view()->part_view()) {
      EXPECT_FALSE(left->isVisible());
    }
    EXPECT_EQ(settings().part_view_shown, 1) << "the panel comes back at the next start";
    app_.reset();
    plat::reset_all_state();
    ASSERT_TRUE(plat::change_dir(home().string()));
  }
  test_support::ChildRecord record;
  EXPECT_TRUE(test_support::wait_for_child_record((root_ / "handed").string(), record)) << "rund was started";
}

// A job naming two drawings that are not there: one box names both when it opens, and the part
// view panel, shown by the shipped settings, opens and opens again without another.
TEST_F(KlomaHomeFolderTest, MissingDrawingsAreToldOnceWhenTheJobOpens) {
  fixtures::NestFileBytes f(122);
  f.sheet_settings(0, 0, 2400, 1200).margins(0, 0, 0, 0).gaps(0, 2, 0, 0).current_sheet(0);
  f.part("..\\parts\\l_shape.grp", 4, 1);
  f.part("..\\parts\\gone_placed.grp", 3, 1);
  f.part("..\\parts\\gone_planned.grp", 2, 0);
  f.new_sheet().sheet_data(1, "SPCC", "JOB-1", 1.6, 2400, 1200);
  f.nest(0, 0, 0, 0, 0, 0, 120, 80).nest(1, 0, 300, 0, 300, 0, 400, 100);
  ASSERT_TRUE(fixtures::write_file((home() / "nests/two_gone.kpf").string(), f.bytes()));
  start({"kloma", "nests/two_gone.kpf"});
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_NE(ui_.boxes[0].text.find("gone_placed.grp"), std::string::npos) << ui_.boxes[0].text;
  EXPECT_NE(ui_.boxes[0].text.find("gone_planned.grp"), std::string::npos) << ui_.boxes[0].text;
  ASSERT_NE(frame()->view()->part_view(), nullptr);
  EXPECT_TRUE(frame()->view()->part_view()->isVisible());
  for (int i = 0; i < 2; ++i) {
    frame()->view()->toggle_part_view();
    process_events();
  }
  EXPECT_TRUE(frame()->view()->part_view()->isVisible());
  frame()->view()->viewport()->repaint();
  process_events();
  EXPECT_EQ(ui_.boxes.size(), 1u) << ui_.boxes.back().text;
}

}  // namespace
}  // namespace nest
