// rund through its real main window when the open program's file or its ".mtf" companion was saved
// by another window since it was read: every save into them asks first, in one question naming
// each changed file, No (the default) keeps the other window's bytes in both files and the text
// modified (and stops the command that prompted), Yes writes; an unchanged file, or one that was
// removed, is written without a question. The question is asked once the temporary files are
// written and synced, right before the renames. A save beside a program file that is not there yet
// asks before it replaces a ".mtf" of another program's there.
#include <functional>
#include <string>
#include <vector>

#include "core/messages/messages.h"
#include "platform/file_stamp.h"
#include "simulator/document/nc_document.h"
#include "tests/simulator/app/main_window_fixture.h"
#include "tests/support/other_window_save.h"
#include "tests/support/qt_box_answers.h"
#include "tests/support/write_during_save.h"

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

  // A sample program with its companion, opened, with an edit typed.
  std::string sample() const { return path_in_home("samples/plate_hits.cnc"); }
  std::string companion() const { return path_in_home("samples/plate_hits.mtf"); }
  void open_sample_with_edit() {
    start();
    open_program(sample());
    ASSERT_EQ(document_path(), sample());
    editor()->appendPlainText(QStringLiteral("M30"));
    ASSERT_TRUE(editor()->is_modified());
    ASSERT_TRUE(ui_.boxes.empty());
  }
  // Ends the program and goes back to the home folder (opening a sample made its folder current).
  void restart() {
    stop();
    plat::reset_all_state();
    plat::change_dir(home());
    ui_.boxes.clear();
  }
  // The companion rund writes for the text it holds: a whole ".mtf" of the setting in force.
  static bool written_companion(const std::string& bytes) { return bytes.rfind("MTF Version 1.02", 0) == 0; }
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
      EXPECT_TRUE(box.default_no);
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

// The companion alone, or with its program, saved by another program since rund read them: the save
// asks in one question naming what changed; No keeps both files byte for byte and the text
// modified; Yes writes both, and the next save asks nothing.
TEST_F(ChangedProgramFileTest, ACompanionChangedOnDiskIsAskedAboutWithItsProgram) {
  const struct {
    const char* caption;
    bool program_too;
    OtherSave how;
  } kCases[] = {
      {"the .mtf alone, new bytes", false, OtherSave::NewBytes},
      {"the .mtf alone, the same size and time", false, OtherSave::SameSizeAndTime},
      {"the program and its .mtf", true, OtherSave::NewBytes},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    open_sample_with_edit();
    if (c.program_too) test_support::save_from_other_window(sample(), c.how);
    test_support::save_from_other_window(companion(), c.how);
    const std::string program_before = test_support::read_bytes(sample());
    const std::string companion_before = test_support::read_bytes(companion());
    ui_.box_answers = {plat::IDNO};
    frame()->OnCommand(57603);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, c.program_too ? plat::changed_file_question({sample(), companion()})
                                               : plat::changed_file_question(companion()));
    EXPECT_EQ(ui_.boxes[0].buttons, plat::Buttons::YesNo);
    EXPECT_TRUE(ui_.boxes[0].default_no);
    EXPECT_EQ(test_support::read_bytes(sample()), program_before);
    EXPECT_EQ(test_support::read_bytes(companion()), companion_before);
    EXPECT_TRUE(editor()->is_modified());
    ui_.box_answers = {plat::IDYES};
    frame()->OnCommand(57603);
    EXPECT_EQ(ui_.boxes.size(), 2u);
    EXPECT_EQ(test_support::read_bytes(sample()), editor()->text_bytes());
    EXPECT_NE(test_support::read_bytes(companion()), companion_before);
    EXPECT_TRUE(written_companion(test_support::read_bytes(companion())));
    EXPECT_FALSE(editor()->is_modified());
    editor()->appendPlainText(QStringLiteral("M02"));
    frame()->OnCommand(57603);
    EXPECT_EQ(ui_.boxes.size(), 2u);
    EXPECT_EQ(test_support::read_bytes(sample()), editor()->text_bytes());
    restart();
  }
}

// A program opened without its companion: one that another program made since counts as changed;
// one that was there and is removed writes without a question.
TEST_F(ChangedProgramFileTest, ACompanionMadeSinceTheReadIsAskedAboutARemovedOneIsNot) {
  start_with_edit();
  const std::string made = path_in_home("work.mtf");
  ASSERT_FALSE(fs::exists(made));
  const std::string other = "made by another program";
  write_file("work.mtf", other);
  ui_.box_answers = {plat::IDNO};
  frame()->OnCommand(57603);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, plat::changed_file_question(made));
  EXPECT_EQ(test_support::read_bytes(made), other);
  EXPECT_EQ(on_disk(), kProgram);
  EXPECT_TRUE(editor()->is_modified());
  restart();

  open_sample_with_edit();
  ASSERT_TRUE(fs::remove(companion()));
  frame()->OnCommand(57603);
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ(test_support::read_bytes(sample()), editor()->text_bytes());
  EXPECT_TRUE(written_companion(test_support::read_bytes(companion())));
  EXPECT_FALSE(editor()->is_modified());
}

// The question naming both files as Qt shows it: Return and a click on No keep both, a click on 是
// writes both.
TEST_F(ChangedProgramFileTest, TheQuestionNamingBothFilesIsAnsweredOnTheBox) {
  open_sample_with_edit();
  const std::string program_other = test_support::save_from_other_window(sample(), OtherSave::NewBytes);
  const std::string companion_other = test_support::save_from_other_window(companion(), OtherSave::NewBytes);
  test_support::QtBoxAnswers boxes;
  const auto save = [this] { frame()->OnCommand(57603); };
  const test_support::SeenQtBox no = boxes.click_no(save, "rund_changed_files_question.png");
  ASSERT_TRUE(no.seen);
  EXPECT_EQ(no.text.toStdString(), plat::changed_file_question({sample(), companion()}));
  EXPECT_EQ(no.icon, QMessageBox::Warning);
  EXPECT_TRUE(boxes.type_enter(save).seen);
  EXPECT_EQ(test_support::read_bytes(sample()), program_other);
  EXPECT_EQ(test_support::read_bytes(companion()), companion_other);
  EXPECT_TRUE(editor()->is_modified());
  EXPECT_TRUE(boxes.click_yes(save).seen);
  EXPECT_EQ(test_support::read_bytes(sample()), editor()->text_bytes());
  EXPECT_TRUE(written_companion(test_support::read_bytes(companion())));
  EXPECT_FALSE(editor()->is_modified());
}

// Another program writes the program or its companion while the save builds its bytes, or once the
// save's temporary files are written and synced, right before the renames: the question still comes.
// No keeps what it wrote in both files and the text modified; Yes writes both; no temporary file is
// left.
TEST_F(ChangedProgramFileTest, AWriteWhileTheSaveBuildsOrWritesItsFilesIsAskedAbout) {
  const struct {
    bool program;  // the program file written meanwhile, else its companion
    int answer;
  } kCases[] = {{true, plat::IDNO}, {false, plat::IDNO}, {true, plat::IDYES}};
  const std::string shipped_program = test_support::read_bytes(sample());
  const std::string shipped_companion = test_support::read_bytes(companion());
  for (const test_support::SaveMoment at : test_support::kSaveMoments) {
    for (const auto& c : kCases) {
      const std::string target = c.program ? sample() : companion();
      SCOPED_TRACE(std::string(test_support::save_moment_caption(at)) + ", " + target +
                   (c.answer == plat::IDYES ? ", Yes" : ", No"));
      write_file("samples/plate_hits.cnc", shipped_program);
      write_file("samples/plate_hits.mtf", shipped_companion);
      open_sample_with_edit();
      std::string other;
      test_support::WriteDuringSave meanwhile(
          [&] { other = test_support::save_from_other_window(target, OtherSave::NewBytes); }, at);
      ui_.box_answers = {c.answer};
      frame()->OnCommand(57603);
      EXPECT_EQ(meanwhile.saves(), 1);
      ASSERT_EQ(ui_.boxes.size(), 1u);
      EXPECT_EQ(ui_.boxes[0].text, plat::changed_file_question(target));
      EXPECT_TRUE(ui_.boxes[0].default_no);
      EXPECT_TRUE(test_support::temporary_files_in(path_in_home("samples")).empty());
      if (c.answer == plat::IDNO) {
        EXPECT_EQ(test_support::read_bytes(sample()), c.program ? other : shipped_program);
        EXPECT_EQ(test_support::read_bytes(companion()), c.program ? shipped_companion : other);
        EXPECT_TRUE(editor()->is_modified());
      } else {
        EXPECT_EQ(test_support::read_bytes(sample()), editor()->text_bytes());
        EXPECT_TRUE(written_companion(test_support::read_bytes(companion())));
        EXPECT_FALSE(editor()->is_modified());
      }
      restart();
    }
  }
}

// The same question as Qt shows it: a click on No keeps what the other program wrote, a click on
// 是 writes.
TEST_F(ChangedProgramFileTest, TheQuestionAtTheRenameIsAnsweredOnTheBox) {
  start_with_edit();
  std::string other;
  test_support::WriteDuringSave meanwhile([&] { other = test_support::save_from_other_window(work(), OtherSave::NewBytes); },
                                          test_support::SaveMoment::kFilesSynced);
  test_support::QtBoxAnswers boxes;
  const auto save = [this] { frame()->OnCommand(57603); };
  const test_support::SeenQtBox no = boxes.click_no(save);
  ASSERT_TRUE(no.seen);
  EXPECT_EQ(no.text.toStdString(), question());
  EXPECT_EQ(on_disk(), other);
  EXPECT_TRUE(test_support::temporary_files_in(home()).empty());
  EXPECT_TRUE(editor()->is_modified());
  EXPECT_TRUE(boxes.click_yes(save).seen);
  EXPECT_EQ(on_disk(), editor()->text_bytes());
  EXPECT_FALSE(editor()->is_modified());
}

class CompanionOfAnotherProgramTest : public ChangedProgramFileTest {
 protected:
  std::string other_program() const { return path_in_home("other.cnc"); }
  std::string other_companion() const { return path_in_home("other.mtf"); }
  std::string others_question() const {
    return "檔案 " + other_companion() + " 已存在，目前程式並非讀自此檔案。仍要儲存並取代它嗎?";
  }
  // Another program's companion "other.mtf", with no "other.cnc" beside it.
  std::string put_others_companion() {
    const std::string theirs = test_support::read_bytes(path_in_home("samples/plate_hits.mtf"));
    write_file("other.mtf", theirs);
    EXPECT_FALSE(fs::exists(other_program()));
    return theirs;
  }
  void save_as(const std::string& host_path) {
    ui_.file_answers.push_back(plat::FileDialogResult{host_path, 0});
    frame()->OnCommand(57604);
  }
};

// 另存新檔 onto "other.cnc", which is not there, while "other.mtf" is: one question names the
// companion. No (the default) writes neither file, keeps that ".mtf" byte for byte and the text
// modified under its own name; Yes writes both, and the next save asks nothing.
TEST_F(CompanionOfAnotherProgramTest, SaveAsBesideAnotherProgramsCompanionAsksBeforeReplacingIt) {
  start_with_edit();
  const std::string theirs = put_others_companion();
  ui_.box_answers = {plat::IDNO};
  save_as(other_program());
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, others_question());
  EXPECT_EQ(ui_.boxes[0].title, core::message_text(core::kMsgProgramTitle));
  EXPECT_EQ(ui_.boxes[0].buttons, plat::Buttons::YesNo);
  EXPECT_EQ(ui_.boxes[0].icon, plat::Icon::Warning);
  EXPECT_TRUE(ui_.boxes[0].default_no);
  EXPECT_EQ(test_support::read_bytes(other_companion()), theirs);
  EXPECT_FALSE(fs::exists(other_program()));
  EXPECT_TRUE(test_support::temporary_files_in(home()).empty());
  EXPECT_TRUE(editor()->is_modified());
  EXPECT_EQ(document_path(), work());

  ui_.box_answers = {plat::IDYES};
  save_as(other_program());
  EXPECT_EQ(ui_.boxes.size(), 2u);
  EXPECT_EQ(test_support::read_bytes(other_program()), editor()->text_bytes());
  EXPECT_TRUE(written_companion(test_support::read_bytes(other_companion())));
  EXPECT_NE(test_support::read_bytes(other_companion()), theirs);
  EXPECT_FALSE(editor()->is_modified());
  EXPECT_EQ(document_path(), other_program());
  editor()->appendPlainText(QStringLiteral("M02"));
  frame()->OnCommand(57603);
  EXPECT_EQ(ui_.boxes.size(), 2u);
  EXPECT_EQ(test_support::read_bytes(other_program()), editor()->text_bytes());
}

// No question where nothing of another program's is replaced without the user's say: a new name
// with no ".mtf" there, and a program file that is there, which the save dialog asked about (its
// companion goes with it).
TEST_F(CompanionOfAnotherProgramTest, SaveAsOntoANewNameOrAnAcceptedProgramAsksNothing) {
  const struct {
    const char* caption;
    const char* name;
    bool program_there;
  } kCases[] = {
      {"a new name, no .mtf there", "fresh.cnc", false},
      {"a program file that is there, with its .mtf", "samples/plate_hits.cnc", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    start_with_edit();
    const std::string target = path_in_home(c.name);
    ASSERT_EQ(fs::exists(target), c.program_there);
    save_as(target);
    EXPECT_TRUE(ui_.boxes.empty());
    EXPECT_EQ(test_support::read_bytes(target), editor()->text_bytes());
    EXPECT_TRUE(written_companion(test_support::read_bytes(fs::path(target).replace_extension(".mtf").string())));
    EXPECT_FALSE(editor()->is_modified());
    restart();
  }
}

// The companion's question as Qt shows it, on a save beside a new program file: a click on No,
// Return and Esc keep the other program's ".mtf" and write no program file; a click on 是 writes
// both.
TEST_F(CompanionOfAnotherProgramTest, TheQuestionIsAnsweredOnTheBox) {
  start_with_edit();
  const std::string theirs = put_others_companion();
  test_support::QtBoxAnswers boxes;
  int saved = -2;
  const auto save = [&] { saved = frame()->document().OnSaveDocument(other_program()); };
  const test_support::SeenQtBox no = boxes.click_no(save, "rund_others_companion_question.png");
  ASSERT_TRUE(no.seen);
  EXPECT_EQ(no.text.toStdString(), others_question());
  EXPECT_EQ(no.icon, QMessageBox::Warning);
  EXPECT_EQ(saved, 0);
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    EXPECT_TRUE(boxes.type_key(save, key).seen);
    EXPECT_EQ(saved, 0);
  }
  EXPECT_EQ(test_support::read_bytes(other_companion()), theirs);
  EXPECT_FALSE(fs::exists(other_program()));
  EXPECT_TRUE(test_support::temporary_files_in(home()).empty());
  EXPECT_TRUE(editor()->is_modified());
  EXPECT_TRUE(boxes.click_yes(save).seen);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(test_support::read_bytes(other_program()), editor()->text_bytes());
  EXPECT_TRUE(written_companion(test_support::read_bytes(other_companion())));
  EXPECT_FALSE(editor()->is_modified());
}

}  // namespace
}  // namespace sim::testing
