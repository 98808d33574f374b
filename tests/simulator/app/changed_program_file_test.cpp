// rund through its real main window when the open program's file was saved by another window since
// it was read: every save into that file asks first, No keeps the other window's bytes and the
// text modified (and stops the command that prompted), Yes writes; an unchanged file, or one that
// was removed, is written without a question.
#include <functional>
#include <string>
#include <vector>

#include "core/messages/messages.h"
#include "platform/file_stamp.h"
#include "simulator/document/nc_document.h"
#include "tests/simulator/app/main_window_fixture.h"
#include "tests/support/other_window_save.h"
#include "tests/support/qt_box_answers.h"

namespace sim::testing {
namespace {

using test_support::OtherSave;

const std::string kProgram = "%\r\nG92 X2440. Y1270.\r\nT5\r\nX100. Y100.\r\nG50\r\n%\r\n";

class ChangedProgramFileTest : public MainWindowTest {
 protected:
  std::string work() const { return path_in_home("work.cnc"); }
  std::string on_disk() const { return test_support::read_bytes(work()); }
  // The program started with work.cnc open and an edit typed.
  void start_with_edit() {
    write_file("work.cnc", kProgram);
    start();
    open_program(work());
    ASSERT_EQ(document_path(), work());
    editor()->appendPlainText(QStringLiteral("M30"));
    ASSERT_TRUE(editor()->is_modified());
    ui_.boxes.clear();
  }
  std::string question() const { return plat::changed_file_question(work()); }
};

// Each road to a save of the program's own file, the file saved by another window in between.
TEST_F(ChangedProgramFileTest, EveryRoadToASaveAsksAndNoKeepsWhatTheOtherWindowSaved) {
  struct Road {
    const char* caption;
    std::vector<int> before_question;  // the answers to the boxes before the question
    std::function<void()> command;
    std::function<bool()> went_on;  // after Yes, the command's own course
  };
  const auto saved = [this] { return !editor()->is_modified() && document_path() == work(); };
  const std::string other_program = path_in_home("samples/plate_hits.cnc");
  const Road kRoads[] = {
      {"儲存檔案", {}, [this] { frame()->OnCommand(57603); }, saved},
      {"另存新檔 onto its own file", {},
       [this] {
         ui_.file_answers.push_back(plat::FileDialogResult{work(), 0});
         frame()->OnCommand(57604);
       },
       saved},
      {"the save prompt's Yes at 開新檔案", {plat::IDYES}, [this] { frame()->OnCommand(57600); },
       [] { return document_path() == untitled_document_path(); }},
      {"the save prompt's Yes at 開啟舊檔", {plat::IDYES}, [&, this] { open_program(other_program); },
       [&] { return document_path() == other_program; }},
      {"the save prompt's Yes at the close", {plat::IDYES}, [this] { frame()->close(); },
       [this] { return !frame()->isVisible(); }},
  };
  for (const OtherSave how : {OtherSave::NewBytes, OtherSave::SameSizeAndTime}) {
    for (const Road& road : kRoads) {
      SCOPED_TRACE(std::string(road.caption) + ", " + test_support::other_save_caption(how));
      start_with_edit();
      const std::string edited = editor()->text_bytes();
      const std::string other = test_support::save_from_other_window(work(), how);
      // No: nothing written, the text still modified, the command stopped.
      ui_.box_answers = road.before_question;
      ui_.box_answers.push_back(plat::IDNO);
      road.command();
      ASSERT_EQ(ui_.boxes.size(), road.before_question.size() + 1);
      const plat::MessageBoxRequest& box = ui_.boxes.back();
      EXPECT_EQ(box.text, question());
      EXPECT_EQ(box.title, core::message_text(core::kMsgProgramTitle));
      EXPECT_EQ(box.buttons, plat::Buttons::YesNo);
      EXPECT_EQ(box.icon, plat::Icon::Warning);
      EXPECT_EQ(on_disk(), other);
      EXPECT_TRUE(editor()->is_modified());
      EXPECT_EQ(document_path(), work());
      EXPECT_TRUE(frame()->isVisible());
      // Yes: the text written, and the command goes on.
      ui_.boxes.clear();
      ui_.box_answers = road.before_question;
      ui_.box_answers.push_back(plat::IDYES);
      road.command();
      EXPECT_EQ(ui_.boxes.size(), road.before_question.size() + 1);
      EXPECT_EQ(on_disk(), edited);
      EXPECT_TRUE(road.went_on());
      stop();
      plat::reset_all_state();
    }
  }
}

// A file as it was read, touched, written again with its own bytes by another window, or removed:
// the save writes without a question; after a save the next one asks nothing either.
TEST_F(ChangedProgramFileTest, AFileNobodyChangedIsSavedWithoutAQuestion) {
  for (const auto& c : test_support::nothing_saved_cases()) {
    SCOPED_TRACE(c.caption);
    start_with_edit();
    c.meanwhile(work());
    frame()->OnCommand(57603);
    EXPECT_EQ(on_disk(), editor()->text_bytes());
    EXPECT_FALSE(editor()->is_modified());
    editor()->appendPlainText(QStringLiteral("M02"));
    frame()->OnCommand(57603);
    EXPECT_EQ(on_disk(), editor()->text_bytes());
    EXPECT_TRUE(ui_.boxes.empty());
    stop();
    plat::reset_all_state();
  }
}

// The question as Qt shows it at 儲存檔案, answered on the box: a click on No, then Enter for Yes.
TEST_F(ChangedProgramFileTest, TheQuestionIsAnsweredOnTheBox) {
  start_with_edit();
  const std::string other = test_support::save_from_other_window(work(), OtherSave::SameSizeAndTime);
  test_support::QtBoxAnswers boxes;
  const auto save = [this] { frame()->OnCommand(57603); };
  const test_support::SeenQtBox no = boxes.click_no(save, "rund_changed_file_question.png");
  EXPECT_TRUE(no.seen);
  EXPECT_EQ(no.text.toStdString(), question());
  EXPECT_EQ(no.icon, QMessageBox::Warning);
  EXPECT_EQ(on_disk(), other);
  EXPECT_TRUE(editor()->is_modified());
  // Enter takes the default, No: the other bytes stay.
  EXPECT_TRUE(boxes.type_enter(save).seen);
  EXPECT_EQ(on_disk(), other);
  EXPECT_TRUE(editor()->is_modified());
  EXPECT_TRUE(boxes.click_yes(save).seen);
  EXPECT_EQ(on_disk(), editor()->text_bytes());
  EXPECT_FALSE(editor()->is_modified());
}

}  // namespace
}  // namespace sim::testing
