// harlen through its real main window when the sheet's file was saved by another window since the
// sheet was read or written: every save into it asks first (in one box with the question of a
// sheet read from a file cut short), No keeps the other window's bytes and the sheet changed (and
// stops the command that prompted), Yes writes; a file nobody changed is written without a question.
// A question whose Yes replaces what another window or sheet wrote takes No by default, and is
// asked once the temporary file is written and synced, right before the rename.
#include <gtest/gtest.h>

#include <QSettings>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/command_ids.h"
#include "platform/file_stamp.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "sheets/app/harlen_app.h"
#include "sheets/app/harlen_commands.h"
#include "sheets/app/harlen_document.h"
#include "sheets/app/main_frame.h"
#include "sheets/sheet/sheet_file.h"
#include "sheets/sheet/sheet_state.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/data_home.h"
#include "tests/support/other_window_save.h"
#include "tests/support/qt_box_answers.h"
#include "tests/support/write_during_save.h"

namespace sheets {
namespace {

namespace fs = std::filesystem;
namespace cmd = plat::cmd;

using test_support::OtherSave;

class ChangedSheetFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(copy_.create("harlen_changed_")); }
  void TearDown() override {
    app_.reset();
    copy_.restore();
  }

  fs::path sheet_file() const { return copy_.home() / "sheets/P100.hrf"; }
  std::string on_disk() const { return test_support::bytes_of(sheet_file()); }
  CMainFrame* frame() const { return app_->main_frame(); }

  // The program on these arguments after its first idle moment.
  void start(const std::vector<std::string>& args) {
    app_.reset();
    plat::reset_all_state();
    QSettings().clear();
    app_ = std::make_unique<CHarlenApp>(CHarlenApp::Options{false});
    ASSERT_TRUE(app_->InitInstance(args));
    for (int i = 0; i < 200 && !harlen_state().first_idle_done; ++i) test_support::process_events(1);
    ASSERT_EQ(harlen_state().first_idle_done, 1);
  }
  void edit() {
    sheet_state().header.customer = "edited here";
    sheet_state().modified = 1;
    ui_.boxes.clear();
  }
  // The program on -LNAME:P100 after its first idle moment, with an edit made to the sheet.
  void start_with_edit() {
    start({"harlen", "-LNAME:P100"});
    edit();
  }
  // The program on P100 read from its file cut short in its middle, with an edit made, and the file
  // then saved whole by another window; the whole bytes.
  std::string start_cut_then_saved_whole() {
    const std::string whole = on_disk();
    EXPECT_TRUE(fixtures::write_file(sheet_file().string(), whole.substr(0, whole.size() / 2)));
    start_with_edit();
    EXPECT_EQ(harlen_state().read_cut, 1);
    EXPECT_TRUE(plat::write_file_atomic(sheet_file().string(), whole));
    return whole;
  }

  plat::ScopedScriptedUi ui_;
  test_support::DataHomeCopy copy_;
  std::unique_ptr<CHarlenApp> app_;
};

TEST_F(ChangedSheetFileTest, EveryRoadToASaveAsksAndNoKeepsWhatTheOtherWindowSaved) {
  struct Road {
    const char* caption;
    int command;
    bool prompt;  // the save prompt comes first, answered Yes
  };
  const Road kRoads[] = {
      {"儲存檔案", cmd::kFileSave, false},
      {"開啟舊檔", cmd::kFileOpen, true},
      {"a recent file", cmd::kFileMru1, true},
      {"作業圖檔", kCmdSheetDrawing, true},
      {"the close", cmd::kAppExit, true},
  };
  for (const OtherSave how : {OtherSave::NewBytes, OtherSave::SameSizeAndTime}) {
    for (const Road& road : kRoads) {
      SCOPED_TRACE(std::string(road.caption) + ", " + test_support::other_save_caption(how));
      start_with_edit();
      const std::string edited = sheet_file_bytes(sheet_state());
      const std::string other = test_support::save_from_other_window(sheet_file(), how);
      const std::size_t boxes = road.prompt ? 2 : 1;
      // No: nothing written, the sheet still changed, the command stopped (no file dialog).
      ui_.box_answers = road.prompt ? std::vector<int>{plat::IDYES, plat::IDNO} : std::vector<int>{plat::IDNO};
      ui_.file_answers = {std::nullopt};
      ui_.file_requests.clear();
      frame()->OnCommand(road.command);
      ASSERT_EQ(ui_.boxes.size(), boxes);
      const plat::MessageBoxRequest& box = ui_.boxes.back();
      EXPECT_EQ(box.text, plat::changed_file_question(sheet_file().string()));
      EXPECT_EQ(box.title, "Harlen");
      EXPECT_EQ(box.buttons, plat::Buttons::YesNo);
      EXPECT_EQ(box.icon, plat::Icon::Warning);
      EXPECT_TRUE(box.default_no);
      EXPECT_EQ(on_disk(), other);
      EXPECT_EQ(sheet_state().modified, 1);
      EXPECT_TRUE(ui_.file_requests.empty());
      EXPECT_TRUE(frame()->isVisible());
      // Yes: the sheet written, and the command goes on.
      ui_.boxes.clear();
      ui_.box_answers = road.prompt ? std::vector<int>{plat::IDYES, plat::IDYES} : std::vector<int>{plat::IDYES};
      frame()->OnCommand(road.command);
      EXPECT_EQ(ui_.boxes.size(), boxes);
      EXPECT_EQ(on_disk(), edited);
      if (road.command == cmd::kAppExit) {
        EXPECT_FALSE(frame()->isVisible());
      } else {
        EXPECT_EQ(sheet_state().modified, 0);
      }
    }
  }
}

// A sheet read from a file cut short whose file another window then saved whole: one box says both.
TEST_F(ChangedSheetFileTest, ACutSheetWhoseFileChangedAsksOnceForBoth) {
  const std::string whole = start_cut_then_saved_whole();
  ui_.box_answers = {plat::IDNO};
  frame()->OnCommand(cmd::kFileSave);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "此作業指示書讀自不完整的檔案，缺少中斷後的內容。\n" +
                                   plat::changed_file_question(sheet_file().string()));
  EXPECT_EQ(on_disk(), whole);
  EXPECT_EQ(sheet_state().modified, 1);
}

// Each reason of the save's question alone and together, answered with the box's default (the
// scripted boxes' empty queue): a question whose Yes replaces what another window or sheet wrote
// keeps the file; the cut sheet's own file alone is written.
TEST_F(ChangedSheetFileTest, AQuestionThatReplacesAnothersFileTakesNoByDefault) {
  const std::string cut_note = "此作業指示書讀自不完整的檔案，缺少中斷後的內容。";
  const std::string other_sheet_note = "已有同名的作業指示書檔案，但此作業指示書並非讀自該檔案";
  const fs::path elsewhere = copy_.home() / "elsewhere/P100.hrf";
  fs::create_directories(elsewhere.parent_path());
  const struct {
    const char* caption;
    fs::path read;        // the file the sheet is read from
    bool cut;             // that file cut short
    bool changed_since;   // the sheet's file saved whole by another window after the read
    std::vector<std::string> notes;
    bool default_no;
  } kCases[] = {
      {"cut, its own file", sheet_file(), true, false, {cut_note}, false},
      {"cut, its file changed since", sheet_file(), true, true, {cut_note}, true},
      {"cut, read from another file of its name", elsewhere, true, false, {cut_note, other_sheet_note}, true},
      {"whole, read from another file of its name", elsewhere, false, false, {other_sheet_note}, true},
  };
  const std::string whole = on_disk();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    ASSERT_TRUE(plat::write_file_atomic(sheet_file().string(), whole));
    ASSERT_TRUE(plat::write_file_atomic(c.read.string(), c.cut ? whole.substr(0, whole.size() / 2) : whole));
    start({"harlen"});
    ui_.file_answers = {plat::FileDialogResult{c.read.string(), 0}};
    frame()->OnCommand(cmd::kFileOpen);
    ASSERT_EQ(harlen_state().read_cut, c.cut ? 1 : 0);
    if (c.changed_since) {
      ASSERT_TRUE(plat::write_file_atomic(sheet_file().string(), whole));
    }
    edit();
    const std::string before = on_disk();
    ui_.box_answers.clear();
    frame()->OnCommand(cmd::kFileSave);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    for (const std::string& note : c.notes) {
      EXPECT_NE(ui_.boxes[0].text.find(note), std::string::npos) << note;
    }
    EXPECT_EQ(ui_.boxes[0].default_no, c.default_no);
    if (c.default_no) {
      EXPECT_EQ(on_disk(), before);
      EXPECT_EQ(sheet_state().modified, 1);
    } else {
      EXPECT_EQ(on_disk(), sheet_file_bytes(sheet_state()));
      EXPECT_EQ(sheet_state().modified, 0);
    }
  }
}

// A file as it was read, touched, written again with its own bytes, or removed: the save writes
// without a question, and so does the next one.
TEST_F(ChangedSheetFileTest, AFileNobodyChangedIsSavedWithoutAQuestion) {
  for (const auto& c : test_support::nothing_saved_cases()) {
    SCOPED_TRACE(c.caption);
    start_with_edit();
    c.meanwhile(sheet_file());
    frame()->OnCommand(cmd::kFileSave);
    EXPECT_EQ(on_disk(), sheet_file_bytes(sheet_state()));
    EXPECT_EQ(sheet_state().modified, 0);
    sheet_state().header.customer = "edited again";
    sheet_state().modified = 1;
    frame()->OnCommand(cmd::kFileSave);
    EXPECT_EQ(on_disk(), sheet_file_bytes(sheet_state()));
    EXPECT_TRUE(ui_.boxes.empty());
  }
}

// The question as Qt shows it at 儲存檔案, answered on the box: a click on No and Return keep the
// other window's bytes, a click on 是 writes.
TEST_F(ChangedSheetFileTest, TheQuestionIsAnsweredOnTheBox) {
  start_with_edit();
  const std::string other = test_support::save_from_other_window(sheet_file(), OtherSave::NewBytes);
  test_support::QtBoxAnswers boxes;
  const auto save = [this] { frame()->OnCommand(cmd::kFileSave); };
  const test_support::SeenQtBox no = boxes.click_no(save, "harlen_changed_file_question.png");
  EXPECT_TRUE(no.seen);
  EXPECT_EQ(no.title, QStringLiteral("Harlen"));
  EXPECT_EQ(no.text.toStdString(), plat::changed_file_question(sheet_file().string()));
  EXPECT_EQ(on_disk(), other);
  EXPECT_EQ(sheet_state().modified, 1);
  EXPECT_TRUE(boxes.type_enter(save).seen);
  EXPECT_EQ(on_disk(), other);
  EXPECT_EQ(sheet_state().modified, 1);
  EXPECT_TRUE(boxes.click_yes(save).seen);
  EXPECT_EQ(on_disk(), sheet_file_bytes(sheet_state()));
  EXPECT_EQ(sheet_state().modified, 0);
}

// The cut sheet's question and the changed file's in one box, as Qt shows it: Return keeps the
// other window's bytes.
TEST_F(ChangedSheetFileTest, TheCombinedQuestionTakesNoOnReturn) {
  const std::string whole = start_cut_then_saved_whole();
  test_support::QtBoxAnswers boxes;
  const auto save = [this] { frame()->OnCommand(cmd::kFileSave); };
  const test_support::SeenQtBox no = boxes.click_no(save, "harlen_cut_and_changed_question.png");
  ASSERT_TRUE(no.seen);
  EXPECT_TRUE(no.text.contains(QStringLiteral("不完整")));
  EXPECT_TRUE(boxes.type_enter(save).seen);
  EXPECT_EQ(on_disk(), whole);
  EXPECT_EQ(sheet_state().modified, 1);
}

// Another program writes the sheet's file, or a sheet file where a new sheet will be saved, while
// the save builds its bytes or once its temporary file is written and synced, right before the
// rename: the question still comes, and No keeps what it wrote, leaves no temporary file and the
// sheet changed.
TEST_F(ChangedSheetFileTest, AWriteWhileTheSaveBuildsOrWritesItsFileIsAskedAbout) {
  const std::string folder = (copy_.home() / "sheets").string();
  const std::string shipped = on_disk();
  const fs::path made = copy_.home() / "sheets/plate_holes.hrf";
  for (const test_support::SaveMoment at : test_support::kSaveMoments) {
    SCOPED_TRACE(test_support::save_moment_caption(at));
    ASSERT_TRUE(fixtures::write_file(sheet_file().string(), shipped));
    fs::remove(made);
    // The sheet's own file.
    start_with_edit();
    std::string other;
    {
      test_support::WriteDuringSave meanwhile(
          [&] { other = test_support::save_from_other_window(sheet_file(), OtherSave::NewBytes); }, at);
      ui_.box_answers = {plat::IDNO};
      frame()->OnCommand(cmd::kFileSave);
      EXPECT_EQ(meanwhile.saves(), 1);
    }
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, plat::changed_file_question(sheet_file().string()));
    EXPECT_EQ(on_disk(), other);
    EXPECT_TRUE(test_support::temporary_files_in(folder).empty());
    EXPECT_EQ(sheet_state().modified, 1);
    // A new sheet from a drawing whose sheet file another window makes meanwhile.
    ASSERT_FALSE(fs::exists(made));
    start({"harlen", "-LNAME:plate_holes"});
    ASSERT_EQ(harlen_state().new_sheet, 1);
    ui_.boxes.clear();
    {
      test_support::WriteDuringSave meanwhile([&] { ASSERT_TRUE(fixtures::write_file(made.string(), other)); }, at);
      ui_.box_answers = {plat::IDNO};
      frame()->OnCommand(cmd::kFileSave);
    }
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_NE(ui_.boxes[0].text.find(made.string()), std::string::npos);
    EXPECT_TRUE(ui_.boxes[0].default_no);
    EXPECT_EQ(test_support::bytes_of(made), other);
    EXPECT_TRUE(test_support::temporary_files_in(folder).empty());
    EXPECT_EQ(harlen_state().new_sheet, 1);
  }
}

// The same question as Qt shows it: a click on No keeps what the other program wrote, a click on
// 是 writes.
TEST_F(ChangedSheetFileTest, TheQuestionAtTheRenameIsAnsweredOnTheBox) {
  start_with_edit();
  std::string other;
  test_support::WriteDuringSave meanwhile(
      [&] { other = test_support::save_from_other_window(sheet_file(), OtherSave::NewBytes); },
      test_support::SaveMoment::kFilesSynced);
  test_support::QtBoxAnswers boxes;
  const auto save = [this] { frame()->OnCommand(cmd::kFileSave); };
  const test_support::SeenQtBox no = boxes.click_no(save);
  ASSERT_TRUE(no.seen);
  EXPECT_EQ(no.text.toStdString(), plat::changed_file_question(sheet_file().string()));
  EXPECT_EQ(on_disk(), other);
  EXPECT_TRUE(test_support::temporary_files_in((copy_.home() / "sheets").string()).empty());
  EXPECT_EQ(sheet_state().modified, 1);
  EXPECT_TRUE(boxes.click_yes(save).seen);
  EXPECT_EQ(on_disk(), sheet_file_bytes(sheet_state()));
  EXPECT_EQ(sheet_state().modified, 0);
}

}  // namespace
}  // namespace sheets
