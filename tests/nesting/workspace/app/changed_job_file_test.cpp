// kloma through its real main window when the job's file was saved by another window since the job
// was read or written, even while the save built its bytes or wrote its temporary file: every save
// into it asks first, No keeps the other window's bytes and the job changed (and stops the command
// that asked), Yes writes; a file nobody changed is written without a question. A save into a nest
// file the job was not read from (the .kpf of a job read from .ovf) asks the same way before it
// replaces another job.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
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
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/nest_file_bytes.h"
#include "tests/support/data_home.h"
#include "tests/support/other_window_save.h"
#include "tests/support/qt_box_answers.h"
#include "tests/support/write_during_save.h"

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

  // The program on the sample job (or the job given) after its first idle moment, the job changed
  // as any edit leaves it, and the open dialog cancelling.
  void start_changed(const char* file = "nests/sample.kpf") {
    stop();
    plat::reset_all_state();
    ASSERT_TRUE(plat::change_dir(copy_.home().string()));
    app_ = std::make_unique<COvrinApp>(COvrinApp::Options{false, {}});
    ASSERT_TRUE(app_->InitInstance({"kloma", file}));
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

// The file changed by another window after 儲存檔案 was chosen, while the save builds its bytes or
// once its temporary file is written and synced, right before the rename: the question still comes.
// No keeps the other window's bytes and the job changed, Yes writes; no temporary file is left.
TEST_F(ChangedJobFileTest, AFileChangedWhileTheSaveBuildsOrWritesItIsAskedAbout) {
  const std::string shipped = on_disk();
  for (const test_support::SaveMoment at : test_support::kSaveMoments) {
    for (const OtherSave how : {OtherSave::NewBytes, OtherSave::SameSizeAndTime}) {
      for (const int answer : {plat::IDNO, plat::IDYES}) {
        SCOPED_TRACE(std::string(test_support::save_moment_caption(at)) + ", " + test_support::other_save_caption(how) +
                     (answer == plat::IDYES ? ", Yes" : ", No"));
        ASSERT_TRUE(fixtures::write_file(job_file(), shipped));
        start_changed();
        const std::string read = on_disk();
        std::string other;
        test_support::WriteDuringSave meanwhile([&] { other = test_support::save_from_other_window(job_file(), how); },
                                                at);
        ui_.box_answers = {answer};
        frame()->OnCommand(cmd::kFileSave);
        ASSERT_EQ(meanwhile.saves(), 1);
        ASSERT_EQ(ui_.boxes.size(), 1u);
        EXPECT_EQ(ui_.boxes[0].text, plat::changed_file_question(job_file()));
        EXPECT_EQ(on_disk(), answer == plat::IDYES ? read : other);
        EXPECT_TRUE(test_support::temporary_files_in((copy_.home() / "nests").string()).empty());
        EXPECT_EQ(job().modified, answer == plat::IDNO);
      }
    }
  }
}

// The same question as Qt shows it: a click on No keeps the other window's bytes, a click on 是
// writes.
TEST_F(ChangedJobFileTest, TheQuestionAtTheRenameIsAnsweredOnTheBox) {
  start_changed();
  const std::string read = on_disk();
  std::string other;
  test_support::WriteDuringSave meanwhile(
      [&] { other = test_support::save_from_other_window(job_file(), OtherSave::NewBytes); },
      test_support::SaveMoment::kFilesSynced);
  test_support::QtBoxAnswers boxes;
  const auto save = [this] { frame()->OnCommand(cmd::kFileSave); };
  const test_support::SeenQtBox no = boxes.click_no(save);
  ASSERT_TRUE(no.seen);
  EXPECT_EQ(no.text.toStdString(), plat::changed_file_question(job_file()));
  EXPECT_EQ(on_disk(), other);
  EXPECT_TRUE(test_support::temporary_files_in((copy_.home() / "nests").string()).empty());
  EXPECT_TRUE(job().modified);
  EXPECT_TRUE(boxes.click_yes(save).seen);
  EXPECT_EQ(on_disk(), read);
  EXPECT_FALSE(job().modified);
}

// An older job, nests/x.ovf, of the parts of a drawing of the home's parts: its saves write
// nests/x.kpf.
std::string older_job() {
  fixtures::NestFileBytes f(122, "GRP", false);
  f.sheet_settings(0, 0, 2400, 1200).margins(0, 0, 0, 0).gaps(0, 3, 3, 3);
  f.part_file("..\\parts\\multi_part.grp").old_part(2, 1, 1, 0);
  f.new_sheet().sheet_data(1, "SPCC", "X-1", 1.0, 2400, 1200).nest(0, 0, 100, 100, 0, 0, 200, 100);
  return f.bytes();
}

class OtherNestFileTest : public ChangedJobFileTest {
 protected:
  void SetUp() override {
    ChangedJobFileTest::SetUp();
    ASSERT_TRUE(fixtures::write_file((copy_.home() / "nests/x.ovf").string(), older_job()));
  }
  std::string kpf() const { return (copy_.home() / "nests/x.kpf").string(); }
  // Another job in x.kpf: the sample job.
  std::string put_other_job() const {
    const std::string other = test_support::read_bytes(job_file());
    EXPECT_TRUE(fixtures::write_file(kpf(), other));
    return other;
  }
  std::string question() const {
    return "檔案 " + kpf() + " 已存在，目前排版並非讀自此檔案。仍要儲存並取代它嗎?";
  }
  // What the job wrote into x.kpf: its own layout naming its drawing.
  void expect_written() const {
    const std::string bytes = test_support::read_bytes(kpf());
    EXPECT_EQ(bytes.substr(0, 19), "VEXLOR OVF V122-GRP");
    EXPECT_NE(bytes.find(std::string("..\\parts\\multi_part.grp") + '\0'), std::string::npos);
    EXPECT_EQ(bytes.find("sample-1"), std::string::npos) << "none of the other job";
  }
};

// 儲存檔案 and the Yes of 結束's question, with x.kpf holding another job: one question names it;
// No writes nothing, the job stays changed and the program open; Yes writes, and the next save of
// the job, now its own file's, asks nothing. Without x.kpf nothing is asked.
TEST_F(OtherNestFileTest, ASaveIntoTheNestFileOfAnOlderJobsNameAsksBeforeItReplacesAnotherJob) {
  struct Road {
    const char* caption;
    int command;
    bool question_first;  // 結束's question comes first, answered Yes
  };
  for (const Road& road : {Road{"儲存檔案", cmd::kFileSave, false}, Road{"結束", cmd::kAppExit, true}}) {
    SCOPED_TRACE(road.caption);
    const std::string other = put_other_job();
    start_changed("nests/x.ovf");
    ASSERT_EQ(plan().count, 3);
    const auto answer = [&](int last) {
      ui_.boxes.clear();
      ui_.box_answers = road.question_first ? std::vector<int>{plat::IDYES, last} : std::vector<int>{last};
      frame()->OnCommand(road.command);
    };
    answer(plat::IDNO);
    ASSERT_EQ(ui_.boxes.size(), road.question_first ? 2u : 1u);
    if (road.question_first) {
      EXPECT_EQ(ui_.boxes[0].text, "儲存修改到 " + kpf() + "?");
    }
    const plat::MessageBoxRequest& box = ui_.boxes.back();
    EXPECT_EQ(box.text, question());
    EXPECT_EQ(box.title, "自動排版");
    EXPECT_EQ(box.buttons, plat::Buttons::YesNo);
    EXPECT_EQ(box.icon, plat::Icon::Warning);
    EXPECT_TRUE(box.default_no);
    EXPECT_EQ(test_support::read_bytes(kpf()), other);
    EXPECT_TRUE(job().modified);
    EXPECT_TRUE(frame()->isVisible());

    answer(plat::IDYES);
    EXPECT_EQ(ui_.boxes.size(), road.question_first ? 2u : 1u);
    expect_written();
    if (road.command == cmd::kAppExit) {
      EXPECT_FALSE(frame()->isVisible());
      continue;
    }
    EXPECT_FALSE(job().modified);
    job().modified = true;
    ui_.boxes.clear();
    frame()->OnCommand(cmd::kFileSave);
    EXPECT_TRUE(ui_.boxes.empty());
    EXPECT_FALSE(job().modified);
  }

  ASSERT_TRUE(plat::remove_file(kpf()));
  start_changed("nests/x.ovf");
  frame()->OnCommand(cmd::kFileSave);
  EXPECT_TRUE(ui_.boxes.empty());
  expect_written();
  EXPECT_FALSE(job().modified);
}

// The question as Qt shows it: a click on No, Enter and Esc keep the other job; a click on 是 writes.
TEST_F(OtherNestFileTest, TheQuestionIsAnsweredOnTheBox) {
  const std::string other = put_other_job();
  start_changed("nests/x.ovf");
  test_support::QtBoxAnswers boxes;
  const auto save = [this] { frame()->OnCommand(cmd::kFileSave); };
  const test_support::SeenQtBox no = boxes.click_no(save, "kloma_other_nest_file_question.png");
  EXPECT_TRUE(no.seen);
  EXPECT_EQ(no.title, QStringLiteral("自動排版"));
  EXPECT_EQ(no.text.toStdString(), question());
  EXPECT_EQ(no.icon, QMessageBox::Warning);
  EXPECT_EQ(test_support::read_bytes(kpf()), other);
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    EXPECT_TRUE(boxes.type_key(save, key).seen);
    EXPECT_EQ(test_support::read_bytes(kpf()), other);
    EXPECT_TRUE(job().modified);
  }
  EXPECT_TRUE(boxes.click_yes(save).seen);
  expect_written();
  EXPECT_FALSE(job().modified);
}

// Another job's file made at x.kpf once the save's temporary file is written and synced: the
// question comes right before the rename, and No keeps that job.
TEST_F(OtherNestFileTest, ANestFileMadeWhileTheSaveWritesIsAskedAbout) {
  ASSERT_FALSE(fs::exists(kpf()));
  start_changed("nests/x.ovf");
  std::string other;
  test_support::WriteDuringSave meanwhile([&] { other = put_other_job(); }, test_support::SaveMoment::kFilesSynced);
  ui_.box_answers = {plat::IDNO};
  frame()->OnCommand(cmd::kFileSave);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, question());
  EXPECT_TRUE(ui_.boxes[0].default_no);
  EXPECT_EQ(test_support::read_bytes(kpf()), other);
  EXPECT_TRUE(test_support::temporary_files_in((copy_.home() / "nests").string()).empty());
  EXPECT_TRUE(job().modified);
}

}  // namespace
}  // namespace nest
