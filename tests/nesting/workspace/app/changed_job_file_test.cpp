// kloma through its real main window when the job's file was saved by another window since the job
// was read or written: every save into it asks first, No keeps the other window's bytes and the job
// changed (and stops the command that asked), Yes writes; a file nobody changed is written without
// a question.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "nesting/engine/model/plan.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/workspace/app/main_frame.h"
#include "nesting/workspace/app/ovrin_app.h"
#include "nesting/workspace/dialogs/nest_dialogs.h"
#include "platform/command_ids.h"
#include "platform/file_stamp.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/support/data_home.h"
#include "tests/support/other_window_save.h"
#include "tests/support/qt_box_answers.h"

namespace nest {
namespace {

namespace fs = std::filesystem;
namespace cmd = plat::cmd;

using test_support::OtherSave;

class ChangedJobFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(copy_.create("kloma_changed_")); }
  void TearDown() override {
    stop();
    copy_.restore();
  }

  std::string job_file() const { return (copy_.home() / "nests/sample.kpf").string(); }
  std::string on_disk() const { return test_support::read_bytes(job_file()); }
  CMainFrame* frame() const { return app_->main_frame(); }

  // The program on the sample job after its first idle moment, the job changed as any edit leaves
  // it, and the open dialog cancelling.
  void start_changed() {
    stop();
    plat::reset_all_state();
    ASSERT_TRUE(plat::change_dir(copy_.home().string()));
    app_ = std::make_unique<COvrinApp>(COvrinApp::Options{false, {}});
    ASSERT_TRUE(app_->InitInstance({"kloma", "nests/sample.kpf"}));
    for (int i = 0; i < 200 && !app_state().first_idle_done; ++i) test_support::process_events(1);
    ASSERT_EQ(app_state().first_idle_done, 1);
    test_support::process_events();
    ASSERT_GT(plan().count, 0);
    qt_dialogs_ = set_nest_dialogs(&cancelling_);
    job().modified = true;
    ui_.boxes.clear();
  }
  void stop() {
    if (!app_) return;
    set_nest_dialogs(qt_dialogs_);
    app_.reset();
  }

  plat::ScopedScriptedUi ui_;
  test_support::DataHomeCopy copy_;
  std::unique_ptr<COvrinApp> app_;
  NestDialogs cancelling_;
  NestDialogs* qt_dialogs_ = nullptr;
};

TEST_F(ChangedJobFileTest, EveryRoadToASaveAsksAndNoKeepsWhatTheOtherWindowSaved) {
  struct Road {
    const char* caption;
    int command;
    bool question_first;  // the save question comes first, answered Yes
    bool file_dialog;     // a save dialog comes, answered with the job's own file
  };
  const Road kRoads[] = {
      {"儲存檔案", cmd::kFileSave, false, false},
      {"另存新檔 onto its own file", cmd::kFileSaveAs, false, true},
      {"開啟舊檔", cmd::kFileOpen, true, true},
      {"a recent file", cmd::kFileMru1, true, true},
      {"結束", cmd::kAppExit, true, false},
  };
  for (const OtherSave how : {OtherSave::NewBytes, OtherSave::SameSizeAndTime}) {
    for (const Road& road : kRoads) {
      SCOPED_TRACE(std::string(road.caption) + ", " + test_support::other_save_caption(how));
      start_changed();
      const std::string read = on_disk();
      const std::string other = test_support::save_from_other_window(job_file(), how);
      const std::size_t boxes = road.question_first ? 2 : 1;
      const auto answer = [&](int last) {
        ui_.boxes.clear();
        ui_.box_answers = road.question_first ? std::vector<int>{plat::IDYES, last} : std::vector<int>{last};
        ui_.file_answers.clear();
        if (road.file_dialog) ui_.file_answers.push_back(plat::FileDialogResult{job_file(), 0});
        if (road.command == cmd::kFileMru1) frame()->AddRecentFile(job_file());
        frame()->OnCommand(road.command);
      };
      // No: nothing written, the job still changed, the command stopped.
      answer(plat::IDNO);
      ASSERT_EQ(ui_.boxes.size(), boxes);
      const plat::MessageBoxRequest& box = ui_.boxes.back();
      EXPECT_EQ(box.text, plat::changed_file_question(job_file()));
      EXPECT_EQ(box.title, "自動排版");
      EXPECT_EQ(box.buttons, plat::Buttons::YesNo);
      EXPECT_EQ(box.icon, plat::Icon::Warning);
      EXPECT_EQ(on_disk(), other);
      EXPECT_TRUE(job().modified);
      EXPECT_TRUE(frame()->isVisible());
      // Yes: the job written as it was read, and the command goes on: the recent file is merged
      // into the job (which a merge leaves changed), the close closes.
      const int parts = plan().count;
      answer(plat::IDYES);
      EXPECT_EQ(ui_.boxes.size(), boxes);
      EXPECT_EQ(on_disk(), read);
      if (road.command == cmd::kAppExit) {
        EXPECT_FALSE(frame()->isVisible());
      } else if (road.command == cmd::kFileMru1) {
        EXPECT_EQ(plan().count, 2 * parts);
      } else {
        EXPECT_FALSE(job().modified);
      }
    }
  }
}

// A file as it was read, touched, written again with its own bytes, or removed: 儲存檔案 writes
// without a question, and so does the next one.
TEST_F(ChangedJobFileTest, AFileNobodyChangedIsSavedWithoutAQuestion) {
  for (const auto& c : test_support::nothing_saved_cases()) {
    SCOPED_TRACE(c.caption);
    start_changed();
    const std::string read = on_disk();
    c.meanwhile(job_file());
    frame()->OnCommand(cmd::kFileSave);
    EXPECT_EQ(on_disk(), read);
    EXPECT_FALSE(job().modified);
    job().modified = true;
    frame()->OnCommand(cmd::kFileSave);
    EXPECT_FALSE(job().modified);
    EXPECT_TRUE(ui_.boxes.empty());
  }
}

// The question as Qt shows it at 儲存檔案, answered on the box: a click on No, then Enter for Yes.
TEST_F(ChangedJobFileTest, TheQuestionIsAnsweredOnTheBox) {
  start_changed();
  const std::string read = on_disk();
  const std::string other = test_support::save_from_other_window(job_file(), OtherSave::SameSizeAndTime);
  test_support::QtBoxAnswers boxes;
  const auto save = [this] { frame()->OnCommand(cmd::kFileSave); };
  const test_support::SeenQtBox no = boxes.click_no(save, "kloma_changed_file_question.png");
  EXPECT_TRUE(no.seen);
  EXPECT_EQ(no.title, QStringLiteral("自動排版"));
  EXPECT_EQ(no.text.toStdString(), plat::changed_file_question(job_file()));
  EXPECT_EQ(on_disk(), other);
  EXPECT_TRUE(job().modified);
  // Enter takes the default, No: the other bytes stay.
  EXPECT_TRUE(boxes.type_enter(save).seen);
  EXPECT_EQ(on_disk(), other);
  EXPECT_TRUE(job().modified);
  EXPECT_TRUE(boxes.click_yes(save).seen);
  EXPECT_EQ(on_disk(), read);
  EXPECT_FALSE(job().modified);
}

}  // namespace
}  // namespace nest
