// The NC document over the real editor: Open/Save round trips of the file's bytes with the
// companion file, the save prompts of New, Open and Close, and the faults they used to have.
#include "simulator/document/nc_document.h"

#include <gtest/gtest.h>

#include <QTextCursor>

#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "core/geometry/drawing_model.h"
#include "core/nc/path_model.h"
#include "simulator/editor/nc_editor_view.h"
#include "simulator/simulation/simulation_state.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/simulator/editor/editor_fixture.h"

namespace sim {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh view and document over EditorTestBase's temporary home folder and
// scripted UI. The boxes, answers, file requests and beeps that the tests check all come from that
// scripted UI.
class NcDocumentTest : public testing::EditorTestBase {
 protected:
  // The drawing model is created before the document. The view is made before the document because
  // the document keeps a reference to it. SetUntitled makes every test start from an untitled,
  // unmodified program.
  void SetUp() override {
    EditorTestBase::SetUp();
    core::create_drawing_model();
    view_ = std::make_unique<CRundView>();
    // The hook only counts repaints, so tests can check whether a command got as far as redrawing.
    // New that succeeds gives 1; a refused or failed command leaves 0.
    doc_ = std::make_unique<CRundDoc>(*view_, DocumentHooks{[this] { ++repaints_; }});
    doc_->SetUntitled();
  }
  // The document is destroyed before the view it refers to, and both go before the base tears down
  // the home folder.
  void TearDown() override {
    doc_.reset();
    view_.reset();
    EditorTestBase::TearDown();
  }

  // Types text at the end of the first line, as the user would.
  void type_after_first_line(const QString& text) {
    // This goes through the view's own cursor, so the edit marks the document modified the way
    // typing does. For example, "A\r\nB\r\n" with "\nC" inserted becomes the lines A, C, B.
    QTextCursor c(view_->document()->firstBlock());
    c.movePosition(QTextCursor::EndOfBlock);
    view_->setTextCursor(c);
    view_->insertPlainText(text);
  }

  // Opens a file with nothing to ask and no companion file to report.
  void open_quietly(const std::string& name, const std::string& bytes) {
    // Any old file of that name is overwritten. A result of 1 means the open succeeded without any
    // save question.
    home_.write(name, bytes);
    const std::size_t boxes = ui_.boxes.size();
    ASSERT_EQ(doc_->OnFileOpen(home_.file(name)), 1);
    // The program has no companion file yet: its reader says so once.
    ASSERT_EQ(ui_.boxes.size(), boxes + 1);
    // The box is removed so that tests which count boxes see only the ones their own commands
    // raise.
    ui_.boxes.pop_back();
  }

  std::unique_ptr<CRundView> view_;
  std::unique_ptr<CRundDoc> doc_;
  int repaints_ = 0;
};

// A literal's bytes, zero bytes included.
template <std::size_t N>
std::string bytes_of(const char (&literal)[N]) {
  // N - 1 drops only the literal's closing zero. Building the string from a plain char pointer
  // would stop at the first embedded zero, so "\x00Z" would lose both bytes.
  return std::string(literal, N - 1);
}

struct RoundTripCase {
  const char* caption;
  std::string bytes;
};

TEST_F(NcDocumentTest, OpenAndSaveKeepTheFileBytesAndWriteTheCompanion) {
  const RoundTripCase cases[] = {
      {"Big5 comment, CR LF", "%\r\nO1000 (\xb4\xfa\xb8\xd5)\r\nG92 X1000. Y500.\r\nT1\r\nX10. Y10.\r\n%\r\n"},
      {"LF line ends", "G92 X0. Y0.\nT1\nX1. Y1.\n"},
      {"no line end after the last line", "T1\r\nX1. Y1."},
      {"mixed ends and a lone CR", "T1\r\nX1. Y1.\nX2. Y2.\rX3. Y3.\r\n"},
      {"bytes that are no CP950 character", bytes_of("(\x80\xff\x81 \xa1)\r\nX\xfe\x39\r\n\xa4")},
      {"control bytes and a zero byte", bytes_of("T1\tX1.\x1a\r\n\x01\x7f\x00Z")},
      {"empty file", ""},
      {"only a line end", "\r\n"},
      {"blank lines around a block", "\r\n\r\nT1\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // Each pass saves a companion, so removing it first makes open_quietly see its one "no
    // companion" box again.
    fs::remove(home_.file("prog.mtf"));
    open_quietly("prog.cnc", c.bytes);
    EXPECT_EQ(view_->text_bytes(), c.bytes);
    EXPECT_FALSE(view_->IsModified());
    EXPECT_EQ(document_path(), home_.file("prog.cnc"));
    // The program is deleted before saving, so the comparison below proves Save wrote every byte
    // rather than leaving the old file in place.
    fs::remove(home_.file("prog.cnc"));
    ASSERT_EQ(doc_->OnFileSave(), 1);
    EXPECT_EQ(home_.read("prog.cnc"), c.bytes);
    EXPECT_TRUE(fs::exists(home_.file("prog.mtf")));
    // Only the companion's header is checked; the rest depends on the settings in force.
    EXPECT_EQ(home_.read("prog.mtf").substr(0, 16), "MTF Version 1.02");
  }
}

// The typed "\n" is written as the line end the file already uses. A file with no line end at all
// gets CR LF, so "A" becomes "A\r\nC".
TEST_F(NcDocumentTest, TypedLinesTakeTheFilesLineEnd) {
  const struct {
    const char* caption;
    std::string opened;
    std::string saved;
  } cases[] = {
      {"CR LF file", "A\r\nB\r\n", "A\r\nC\r\nB\r\n"},
      {"LF file", "A\nB\n", "A\nC\nB\n"},
      {"file without a line end", "A", "A\r\nC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // The previous pass's save wrote typed.mtf; removing it keeps open_quietly's single-box
    // expectation true.
    fs::remove(home_.file("typed.mtf"));
    open_quietly("typed.cnc", c.opened);
    type_after_first_line("\nC");
    EXPECT_TRUE(view_->IsModified());
    ASSERT_EQ(doc_->OnFileSave(), 1);
    EXPECT_EQ(home_.read("typed.cnc"), c.saved);
    EXPECT_FALSE(view_->IsModified());
  }
}

TEST_F(NcDocumentTest, OpenWithUnsavedEditsAsksFirst) {
  open_quietly("a.cnc", "T1\r\n");
  home_.write("b.cnc", "T2\r\n");
  type_after_first_line(" X5.");

  // Cancel: nothing changes.
  ui_.box_answers = {plat::IDCANCEL};
  // -1 is the result for Cancel at the save question. The question is asked before anything is
  // read, so the text, the modified flag and the path are untouched.
  EXPECT_EQ(doc_->OnFileOpen(home_.file("b.cnc")), -1);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "儲存修改到 " + home_.file("a.cnc"));
  EXPECT_EQ(ui_.boxes[0].title, "CNC模擬器");
  EXPECT_EQ(ui_.boxes[0].buttons, plat::Buttons::YesNoCancel);
  EXPECT_EQ(ui_.boxes[0].icon, plat::Icon::Warning);
  EXPECT_TRUE(ui_.boxes[0].system_modal);
  EXPECT_EQ(view_->text_bytes(), "T1 X5.\r\n");
  EXPECT_TRUE(view_->IsModified());
  EXPECT_EQ(document_path(), home_.file("a.cnc"));

  // Yes: the edits are saved to a.cnc, then b.cnc opens.
  ui_.box_answers = {plat::IDYES, plat::IDOK};
  EXPECT_EQ(doc_->OnFileOpen(home_.file("b.cnc")), 1);
  EXPECT_EQ(home_.read("a.cnc"), "T1 X5.\r\n");
  EXPECT_EQ(view_->text_bytes(), "T2\r\n");
  EXPECT_EQ(document_path(), home_.file("b.cnc"));
}

TEST_F(NcDocumentTest, FailedOpenLeavesTextFlagAndPathAsTheyWere) {
  open_quietly("a.cnc", "T1\r\n");
  type_after_first_line(" X5.");
  const std::string folder = home_.file("sub");
  fs::create_directory(folder);
  const struct {
    const char* caption;
    std::string path;
    std::string message;
  } cases[] = {
      {"missing file", home_.file("missing.cnc"), home_.file("missing.cnc") + " 檔案不存在"},
      {"a folder, not a file", folder, folder + " 檔案無法讀取"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    ui_.boxes.clear();
    // OnOpenDocument asks no save question: the only box is the failure message, and the unsaved
    // edit to a.cnc survives.
    EXPECT_EQ(doc_->OnOpenDocument(c.path), 0);
    EXPECT_EQ(box_texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(view_->text_bytes(), "T1 X5.\r\n");
    EXPECT_TRUE(view_->IsModified());
    EXPECT_EQ(document_path(), home_.file("a.cnc"));
  }
}

TEST_F(NcDocumentTest, NewMakesTheDocumentUntitledInTheDataFolder) {
  open_quietly("a.cnc", "T1\r\nX1. Y1.\r\n");
  // With a.cnc unmodified, New asks nothing and returns 1. The new path is untitle.cnc in the data
  // folder, with has_file false.
  EXPECT_EQ(doc_->OnFileNew(), 1);
  EXPECT_EQ(document_path(), home_.file("untitle.cnc"));
  EXPECT_FALSE(document_state().has_file);
  EXPECT_EQ(view_->text_bytes(), "");
  EXPECT_EQ(view_->CountLines(), 0);
  EXPECT_EQ(repaints_, 1);
  EXPECT_NE(frame_.title.find(home_.path() + "/untitle     ["), std::string::npos) << frame_.title;

  // A later prompt's Yes never writes the new text over the file that was open before New.
  view_->insertPlainText("T2");
  // Yes on an untitled document leads to a file dialog, and the nullopt answer cancels it. New
  // then returns -1, and a.cnc keeps its old bytes.
  ui_.box_answers = {plat::IDYES};
  ui_.file_answers = {std::nullopt};
  EXPECT_EQ(doc_->OnFileNew(), -1);
  EXPECT_EQ(home_.read("a.cnc"), "T1\r\nX1. Y1.\r\n");
  EXPECT_EQ(view_->text_bytes(), "T2");
}

TEST_F(NcDocumentTest, UntitledProgramIsNeverWrittenSilentlyOverUntitleCnc) {
  home_.write("untitle.cnc", "OLD\r\n");
  view_->insertPlainText("NEW");
  ASSERT_TRUE(view_->IsModified());

  // Yes asks for a name; cancelling that keeps the text, the old file and the window.
  ui_.box_answers = {plat::IDYES};
  ui_.file_answers = {std::nullopt};
  // The -1 is Cancel's result in the file dialog, not a write failure. untitle.cnc is never
  // written just because the name exists.
  EXPECT_EQ(doc_->SaveModified(), -1);
  ASSERT_EQ(ui_.file_requests.size(), 1u);
  EXPECT_TRUE(ui_.file_requests[0].save);
  EXPECT_TRUE(ui_.file_requests[0].overwrite_prompt);
  EXPECT_EQ(ui_.file_requests[0].initial_dir, home_.path());
  EXPECT_EQ(home_.read("untitle.cnc"), "OLD\r\n");
  EXPECT_TRUE(view_->IsModified());

  // Save goes through the dialog too; the chosen name is written and becomes the document.
  ui_.file_answers = {plat::FileDialogResult{home_.file("part1.cnc"), 0}};
  // An untitled document has no file, so Save opens the same dialog and takes the scripted
  // part1.cnc.
  EXPECT_EQ(doc_->OnFileSave(), 1);
  EXPECT_EQ(home_.read("part1.cnc"), "NEW");
  EXPECT_EQ(home_.read("untitle.cnc"), "OLD\r\n");
  EXPECT_EQ(document_path(), home_.file("part1.cnc"));
  EXPECT_EQ(doc_->SaveModified(), 1);  // nothing modified: no question
  // The one box is the first save question. The second SaveModified, made with nothing modified,
  // added none.
  EXPECT_EQ(ui_.boxes.size(), 1u);
}

TEST_F(NcDocumentTest, FailedSaveKeepsTheTextAndStopsNewOpenAndClose) {
  const std::string folder = home_.file("gone");
  fs::create_directory(folder);
  fixtures::write_file(folder + "/a.cnc", "T1\r\n");
  // This answers the box about a/a.cnc having no companion.
  ui_.box_answers = {plat::IDOK};
  ASSERT_EQ(doc_->OnFileOpen(folder + "/a.cnc"), 1);
  home_.write("b.cnc", "T2\r\n");
  type_after_first_line(" X5.");
  fs::remove_all(folder);  // the save has nowhere to go now

  const struct {
    const char* caption;
    std::function<int()> command;
  } cases[] = {
      {"New", [this] { return doc_->OnFileNew(); }},
      {"Open", [this] { return doc_->OnFileOpen(home_.file("b.cnc")); }},
      {"Close", [this] { return doc_->SaveModified(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    ui_.boxes.clear();
    ui_.box_answers = {plat::IDYES};
    // Yes tries to save into the removed folder. Each command then returns 0 after the
    // write-failure box, and does not go on to clear, open or close.
    EXPECT_EQ(c.command(), 0);
    ASSERT_FALSE(ui_.boxes.empty());
    EXPECT_EQ(ui_.boxes.back().text, folder + "/a.cnc 檔案無法寫入");
    EXPECT_EQ(view_->text_bytes(), "T1 X5.\r\n");
    EXPECT_TRUE(view_->IsModified());
    EXPECT_EQ(document_path(), folder + "/a.cnc");
  }
  // No repaint shows that New never reached the point of clearing the document.
  EXPECT_EQ(repaints_, 0);
}

// A save writes the program and its companion together: when either cannot be written, both old
// files stay as they were, one box names the file that failed and the text stays modified.
TEST_F(NcDocumentTest, ProgramAndCompanionAreSavedTogetherOrNotAtAll) {
  open_quietly("a.cnc", "T1\r\n");
  type_after_first_line(" X5.");
  // This first save creates a.mtf, so both the program and its companion exist before the failing
  // saves.
  ASSERT_EQ(doc_->OnFileSave(), 1);
  const std::string program = home_.file("a.cnc"), companion = home_.file("a.mtf");
  const std::string old_program = home_.read("a.cnc");
  const std::string old_companion = home_.read("a.mtf");
  type_after_first_line(" Y7.");
  const struct {
    const char* caption;
    std::string read_only;  // the file the user made read-only
  } cases[] = {{"the program's write fails", program}, {"the companion's write fails", companion}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // Making one of the two files read-only makes exactly that write fail. Mode 0644 is put back
    // at the end of the pass so the next case and the final save can write.
    ASSERT_EQ(::chmod(c.read_only.c_str(), 0444), 0);
    ui_.boxes.clear();
    EXPECT_EQ(doc_->OnFileSave(), 0);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes.front().text, c.read_only + " 檔案無法寫入");
    EXPECT_EQ(home_.read("a.cnc"), old_program);
    EXPECT_EQ(home_.read("a.mtf"), old_companion);
    // Only a.cnc and a.mtf are left, so a failed save leaves no extra "a." file in the folder.
    EXPECT_EQ(plat::list_dir(home_.path(), "a.*"), (std::vector<std::string>{"a.cnc", "a.mtf"}));
    EXPECT_TRUE(view_->IsModified());
    ASSERT_EQ(::chmod(c.read_only.c_str(), 0644), 0);
  }
  EXPECT_EQ(doc_->OnFileSave(), 1);
  EXPECT_EQ(home_.read("a.cnc"), "T1 X5. Y7.\r\n");
  EXPECT_FALSE(view_->IsModified());
  // A program named like its own companion is its text, not a companion.
  EXPECT_EQ(doc_->OnSaveDocument(home_.file("b.mtf")), 1);
  EXPECT_EQ(home_.read("b.mtf"), "T1 X5. Y7.\r\n");
}

TEST_F(NcDocumentTest, NewWithModifiedTextAndCancelChangesNothing) {
  open_quietly("a.cnc", "T1\r\n");
  type_after_first_line(" X5.");
  ui_.box_answers = {plat::IDCANCEL};
  // Cancel returns -1 without a repaint. No further down returns 1 and drops the edits without
  // writing a.cnc.
  EXPECT_EQ(doc_->OnFileNew(), -1);
  EXPECT_EQ(view_->text_bytes(), "T1 X5.\r\n");
  EXPECT_TRUE(view_->IsModified());
  EXPECT_EQ(document_path(), home_.file("a.cnc"));
  EXPECT_EQ(repaints_, 0);

  // No: the edits are dropped and the document is new.
  ui_.box_answers = {plat::IDNO};
  EXPECT_EQ(doc_->OnFileNew(), 1);
  EXPECT_EQ(view_->text_bytes(), "");
  EXPECT_EQ(home_.read("a.cnc"), "T1\r\n");
}

TEST_F(NcDocumentTest, OpenAndNewWhileSimulatingEndTheRunAndAreRefused) {
  open_quietly("a.cnc", "T1\r\n");
  home_.write("b.cnc", "T2\r\n");
  const struct {
    const char* caption;
    std::function<int()> command;
  } cases[] = {
      {"Open", [this] { return doc_->OnFileOpen(home_.file("b.cnc")); }},
      {"New", [this] { return doc_->OnFileNew(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // The flag is set again on each pass because the refused command clears it, as the next checks
    // show.
    simulation_state().simulating = 1;
    ui_.beeps.clear();
    // The command ends the run, beeps once and returns 0 without opening or clearing anything.
    EXPECT_EQ(c.command(), 0);
    EXPECT_EQ(simulation_state().simulating, 0);
    EXPECT_EQ(ui_.beeps.size(), 1u);
    EXPECT_EQ(view_->text_bytes(), "T1\r\n");
    EXPECT_EQ(document_path(), home_.file("a.cnc"));
  }
  // Chosen again, Open goes through.
  ui_.box_answers = {plat::IDOK};
  EXPECT_EQ(doc_->OnFileOpen(home_.file("b.cnc")), 1);
  EXPECT_EQ(view_->text_bytes(), "T2\r\n");
}

TEST_F(NcDocumentTest, TheFilterIsRememberedAlsoWhenTheDialogIsCancelled) {
  core::env_settings().nc_filter_index = 1;
  // The stored index is one more than the dialog's filter index. The dialog cancelled on filter 3
  // stores 4, and the next dialog opens on 3, which is "gcd".
  ui_.cancelled_filters = {3};  // the user switched to "GCD files", then cancelled
  std::string path;
  // 0 is the result when the dialog is cancelled; the filter is still written back.
  EXPECT_EQ(prompt_nc_file_name(path, "open", true), 0);
  EXPECT_EQ(core::env_settings().nc_filter_index, 4);
  // The next dialog opens on it.
  EXPECT_EQ(prompt_nc_file_name(path, "open", true), 0);
  ASSERT_EQ(ui_.file_requests.size(), 2u);
  EXPECT_EQ(ui_.file_requests[1].filter_index, 3);
  EXPECT_EQ(ui_.file_requests[1].default_ext, "gcd");
  EXPECT_EQ(core::env_settings().nc_filter_index, 4);
}

TEST_F(NcDocumentTest, SaveAsRemembersTheFilterAndLaterSavesGoToTheNewName) {
  open_quietly("a.cnc", "T1\r\n");
  const std::string other = home_.file("other");
  fs::create_directory(other);
  // An index of 7 maps to dialog filter 0 ("cnc", "*.cnc"). The answer's filter 2 is then stored
  // as 3.
  core::env_settings().nc_filter_index = 7;  // out of range counts as "cnc"
  ui_.file_answers = {plat::FileDialogResult{other + "/p.ncp", 2}};
  EXPECT_EQ(doc_->OnFileSaveAs(), 1);
  ASSERT_EQ(ui_.file_requests.size(), 1u);
  EXPECT_EQ(ui_.file_requests[0].filter_index, 0);
  EXPECT_EQ(ui_.file_requests[0].default_ext, "cnc");
  EXPECT_EQ(ui_.file_requests[0].initial_name, "*.cnc");
  EXPECT_EQ(ui_.file_requests[0].filters.size(), 5u);
  EXPECT_EQ(core::env_settings().nc_filter_index, 3);
  EXPECT_EQ(core::env_settings().data_folder, other);
  // The companion follows the program into the chosen folder with the program's base name.
  EXPECT_TRUE(fs::exists(other + "/p.mtf"));

  type_after_first_line(" X9.");
  EXPECT_EQ(doc_->OnFileSave(), 1);
  std::string saved;
  plat::read_file(other + "/p.ncp", saved);
  EXPECT_EQ(saved, "T1 X9.\r\n");
  EXPECT_EQ(home_.read("a.cnc"), "T1\r\n");
  // Once the document has a name, Save writes p.ncp directly and leaves a.cnc as it was.
  EXPECT_EQ(ui_.file_requests.size(), 1u);  // Save asked for no name
  EXPECT_NE(frame_.title.find(other + "/p     ["), std::string::npos) << frame_.title;
}

TEST_F(NcDocumentTest, OpenReadsTheCompanionSavedWithTheProgram) {
  open_quietly("a.cnc", "T1\r\n");
  core::env_settings().sheet_width = 1234.5;
  // The companion written here holds the sheet width in force at save time.
  ASSERT_EQ(doc_->OnFileSave(), 1);
  core::env_settings().sheet_width = 10;
  ui_.boxes.clear();
  ASSERT_EQ(doc_->OnFileOpen(home_.file("a.cnc")), 1);
  // No box this time, because a.mtf exists now; opening it puts 1234.5 back over the 10.
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_DOUBLE_EQ(core::env_settings().sheet_width, 1234.5);
}

TEST_F(NcDocumentTest, CloseWritesTheSettingsAndFreesThePathLists) {
  core::create_path_lists();
  ASSERT_NE(core::path_store().main, nullptr);
  // Closing writes rundenv.cfg into the home folder and sets the main path list back to null.
  doc_->OnCloseDocument();
  EXPECT_TRUE(fs::exists(home_.file("rundenv.cfg")));
  EXPECT_EQ(core::path_store().main, nullptr);
}

}  // namespace
}  // namespace sim
