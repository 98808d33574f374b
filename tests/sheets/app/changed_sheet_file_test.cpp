// harlen through its real main window when the sheet's file was saved by another window since the
// sheet was read or written: every save into it asks first (in one box with the question of a
// sheet read from a file cut short), No keeps the other window's bytes and the sheet changed (and
// stops the command that prompted), Yes writes; a file nobody changed is written without a question.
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

  // The program on -LNAME:P100 after its first idle moment, with an edit made to the sheet.
  void start_with_edit() {
    app_.reset();
    plat::reset_all_state();
    QSettings().clear();
    app_ = std::make_unique<CHarlenApp>(CHarlenApp::Options{false});
    ASSERT_TRUE(app_->InitInstance({"harlen", "-LNAME:P100"}));
    for (int i = 0; i < 200 && !harlen_state().first_idle_done; ++i) test_support::process_events(1);
    ASSERT_EQ(harlen_state().first_idle_done, 1);
    sheet_state().header.customer = "edited here";
    sheet_state().modified = 1;
    ui_.boxes.clear();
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
  const std::string whole = on_disk();
  ASSERT_TRUE(fixtures::write_file(sheet_file().string(), whole.substr(0, whole.size() / 2)));
  start_with_edit();
  ASSERT_EQ(harlen_state().read_cut, 1);
  ASSERT_TRUE(plat::write_file_atomic(sheet_file().string(), whole));
  ui_.box_answers = {plat::IDNO};
  frame()->OnCommand(cmd::kFileSave);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "此作業指示書讀自不完整的檔案，缺少中斷後的內容。\n" +
                                   plat::changed_file_question(sheet_file().string()));
  EXPECT_EQ(on_disk(), whole);
  EXPECT_EQ(sheet_state().modified, 1);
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

// The question as Qt shows it at 儲存檔案, answered on the box: a click on No, then Enter for Yes.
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
  EXPECT_EQ(on_disk(), sheet_file_bytes(sheet_state()));
  EXPECT_EQ(sheet_state().modified, 0);
}

}  // namespace
}  // namespace sheets
