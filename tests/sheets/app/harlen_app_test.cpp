// harlen offscreen on a copy of data/: the -LNAME: open at the first idle moment and the title,
// Open and Save through scripted dialogs, the save prompt's answers, a failed save (the sheet stays
// modified and the prompt then stops Open, 31001 and the close), the question before a save writes
// over a file cut short or one the sheet was not read from, a file that is no sheet, 31002 without
// a drawing, the close during a print preview, and the settings file at start and at the close.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/qt_access.h"
#include "platform/ui.h"
#include "sheets/app/harlen_app.h"
#include "sheets/app/harlen_commands.h"
#include "sheets/app/harlen_document.h"
#include "sheets/app/main_frame.h"
#include "sheets/dialogs/qt_drawing_file_dialog.h"
#include "sheets/dialogs/qt_sheet_dialogs.h"
#include "sheets/drawing/dxf_budget.h"
#include "sheets/library/process_library.h"
#include "sheets/settings/settings_dialogs.h"
#include "sheets/settings/settings_password.h"
#include "sheets/settings/sheet_settings.h"
#include "sheets/sheet/sheet_file.h"
#include "sheets/sheet/sheet_state.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/harlen_files.h"
#include "tests/support/box_text.h"
#include "tests/support/data_home.h"
#include "tests/support/harlen_start.h"
#include "tests/support/launcher_run.h"
#include "tests/support/pdf_pages.h"
#include "tests/support/suite_paths.h"
#include "tests/support/temp_dir.h"

namespace sheets {

namespace cmd = plat::cmd;
namespace {

namespace fs = std::filesystem;

using test_support::bytes_of;

int process_count() { return sheet_state().processes.count; }

class HarlenAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(copy_.create("harlen_home_"));
    root_ = copy_.root();
  }
  void TearDown() override {
    if (previous_ui_) plat::set_ui_handler(previous_ui_);
    app_.reset();
    // A folder made read-only by a test goes with the rest.
    std::error_code ec;
    fs::permissions(home() / "sheets", fs::perms::owner_all, ec);
    copy_.restore();
  }

  fs::path home() const { return copy_.home(); }
  fs::path sheet_file() const { return home() / "sheets/P100.hrf"; }

  // The program started in the home folder, after its first idle moment.
  void start(const std::vector<std::string>& args) {
    app_.reset();
    app_ = test_support::start_harlen(args);
    ASSERT_NE(app_, nullptr);
  }

  CMainFrame* frame() const { return app_->main_frame(); }
  std::string title() const { return frame()->windowTitle().toStdString(); }

  // 31002: a process added through dialog 130, then OK.
  void add_process(const char* name) {
    frame()->run_sheet_data = [name](CSheetDataDlg& d) {
      d.run_process_dialog = [name](CProcessDlg& p) {
        p.name_box()->setEditText(QString::fromUtf8(name));
        p.accept();
        return p.result() == QDialog::Accepted;
      };
      d.button(kIdcAddProcess)->click();
      d.accept();
      return d.result() == QDialog::Accepted;
    };
    frame()->OnCommand(kCmdSheetProcesses);
    frame()->run_sheet_data = nullptr;
  }

  // Qt's own boxes from here to the end of the test; the file dialogs stay scripted.
  struct QtBoxesScriptedFiles : plat::QtUi {
    plat::ScriptedUi* script = nullptr;
    std::optional<plat::FileDialogResult> file_dialog(const plat::FileDialogRequest& r) override {
      return script->file_dialog(r);
    }
  };
  void use_qt_boxes() {
    qt_boxes_.script = &ui_;
    previous_ui_ = plat::set_ui_handler(&qt_boxes_);
  }
  struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
  };
  // The next Qt box, once it is up, is noted in seen_ and answered by answer, as a user would.
  void answer_next_box(std::function<void(QMessageBox&)> answer) {
    // Tied to the window: a box that never came up leaves nothing behind for the next test.
    QTimer::singleShot(0, frame(), [this, answer] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      seen_.push_back({box->windowTitle(), test_support::box_text(*box), box->icon()});
      answer(*box);
    });
  }

  plat::ScopedScriptedUi ui_;
  test_support::DataHomeCopy copy_;
  fs::path root_;
  std::unique_ptr<CHarlenApp> app_;
  QtBoxesScriptedFiles qt_boxes_;
  plat::UiHandler* previous_ui_ = nullptr;
  std::vector<SeenBox> seen_;
};

TEST_F(HarlenAppTest, LnameOpensTheSheetElseTheDrawingElseNothing) {
  struct Case {
    const char* caption;
    std::vector<std::string> args;
    const char* title;
    bool processes, drawing, recent;
    const char* part_number;  // "" : as the settings file left it
  };
  const Case kCases[] = {
      {"the sheet file", {"harlen", "-LNAME:P100"}, "作業指示書 - P100.hrf", true, true, true, "TS-4471-02"},
      {"the quoted name", {"harlen", "-LNAME:\"P100\""}, "作業指示書 - P100.hrf", true, true, true, "TS-4471-02"},
      {"a quoted name with a blank", {"harlen", "-LNAME:\"P 100\""}, "作業指示書 - P100.hrf", true, true, true,
       "TS-4471-02"},
      {"a drawing without a sheet", {"harlen", "-LNAME:plate_holes"}, "作業指示書 - plate_holes.hrf", false, true, false,
       "plate_holes"},
      {"neither", {"harlen", "-LNAME:nothing"}, "作業指示書", false, false, false, ""},
      {"no switch", {"harlen"}, "作業指示書", false, false, false, ""},
  };
  // A copy of the sample sheet under a file name with a blank; inside it is still P100.
  fs::copy_file(sheet_file(), home() / "sheets/P 100.hrf");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    QSettings().clear();
    ui_.boxes.clear();
    start(c.args);
    // The title names a sheet only once one was opened or started.
    EXPECT_EQ(title(), c.title);
    EXPECT_EQ(process_count() > 0, c.processes);
    EXPECT_EQ(sheet_state().drawing_2d.first != nullptr, c.drawing);
    EXPECT_EQ(frame()->recent_files().size(), c.recent ? 1u : 0u);
    if (*c.part_number) {
      EXPECT_EQ(sheet_state().header.customer_part, c.part_number);
    }
    EXPECT_EQ(sheet_state().modified, 0);
    EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes.front().text;
    // The open happens once.
    free_sheet_data();
    app_->OnIdle();
    EXPECT_EQ(process_count(), 0);
    app_.reset();
  }
}

TEST_F(HarlenAppTest, StartedThroughTheLauncherOrAModeMenuItOpensTheSheetNamed) {
  // rund's and kloma's mode menus start it from the home folder as the launcher does.
  for (const char* menu : {"rund.mnu", "KLoma.mnu"}) {
    EXPECT_NE(bytes_of(home() / menu).find(",-f../build/sheets/harlen,"), std::string::npos) << menu;
  }
  test_support::place_recording_child(root_ / "build/sheets/harlen");
  fs::create_directories(root_ / "run");
  fs::permissions(root_ / "run", fs::perms::owner_all);
  const std::string record_path = (root_ / "launched").string();
  std::string err;
  ASSERT_EQ(test_support::run_launcher_in(home().string(), {"../build/sheets/harlen", "-LNAME:\"P100\""},
                                          (root_ / "run").string(), record_path, &err),
            0)
      << err;
  test_support::ChildRecord record;
  ASSERT_TRUE(test_support::wait_for_child_record(record_path, record));
  EXPECT_EQ(fs::path(record.cwd), home());
  ASSERT_EQ(record.args, (std::vector<std::string>{"-LNAME:\"P100\"", "-C0"}));
  std::vector<std::string> args = {"harlen"};
  args.insert(args.end(), record.args.begin(), record.args.end());
  start(args);
  EXPECT_EQ(title(), "作業指示書 - P100.hrf");
  EXPECT_GT(process_count(), 0);
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(HarlenAppTest, ARunOnTheSampleHomeFolderLeavesItsFilesAsShipped) {
  const std::string settings = bytes_of(home() / "VexlorHR.cfg");
  const std::string sheet = bytes_of(sheet_file());
  start({"harlen", "-LNAME:P100"});
  sheet_state().modified = 1;
  frame()->OnCommand(cmd::kFileSave);
  frame()->close();
  EXPECT_FALSE(frame()->isVisible());
  EXPECT_EQ(bytes_of(sheet_file()), sheet);
  EXPECT_EQ(bytes_of(home() / "VexlorHR.cfg"), settings);
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(HarlenAppTest, OpenAndSaveKeepTheBytesAndSaveGoesIntoTheSheetFolder) {
  fs::create_directories(home() / "elsewhere");
  fs::copy_file(sheet_file(), home() / "elsewhere/copy.hrf");
  fs::remove(sheet_file());
  start({"harlen"});
  const auto open = [&](const fs::path& path) {
    ui_.file_answers.push_back(plat::FileDialogResult{path.string(), 0});
    frame()->OnCommand(cmd::kFileOpen);
  };
  open(home() / "elsewhere/copy.hrf");
  ASSERT_EQ(ui_.file_requests.size(), 1u);
  EXPECT_EQ(ui_.file_requests[0].initial_dir, (home() / "sheets").string());
  EXPECT_EQ(title(), "作業指示書 - P100.hrf");
  const int count = process_count();
  EXPECT_GT(count, 0);
  // Without changes Save writes nothing, not even the missing file.
  frame()->OnCommand(cmd::kFileSave);
  EXPECT_FALSE(fs::exists(sheet_file()));
  // A sheet opened from another folder is saved into the sheet folder under its own name, which
  // lies in the start folder whatever the current folder is by then.
  ASSERT_TRUE(plat::change_dir(root_.string()));
  sheet_state().modified = 1;
  frame()->OnCommand(cmd::kFileSave);
  ASSERT_TRUE(plat::change_dir(home().string()));
  const std::string saved = bytes_of(sheet_file());
  EXPECT_EQ(sheet_state().modified, 0);
  EXPECT_EQ(frame()->recent_files(),
            (std::vector<std::string>{sheet_file().string(), (home() / "elsewhere/copy.hrf").string()}));
  // What was saved opens and saves again byte for byte.
  open(sheet_file());
  EXPECT_EQ(process_count(), count);
  sheet_state().modified = 1;
  frame()->OnCommand(cmd::kFileSave);
  EXPECT_EQ(bytes_of(sheet_file()), saved);
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ(plat::current_dir(), home().string()) << "the program never moves the current folder";
}

// n lines of 50 mm one below the other, and a comment line that makes each file its own bytes.
std::string dxf_lines(int n, const std::string& comment) {
  std::string s = "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < n; ++i)
    s += "0\nLINE\n8\n0\n10\n0\n20\n" + std::to_string(i) + "\n11\n50\n21\n" + std::to_string(i) + "\n";
  return s + "0\nENDSEC\n999\n" + comment + "\n0\nEOF\n";
}

// 作業圖檔's dialog previews a drawing while the open sheet still holds its own: the preview is read
// within what the machine's share leaves beside them. On a machine whose quarter is 1 MB, a drawing
// of 5,000 lines (some 0.9 MB read, 0.5 MB held) is previewed alone; beside a sheet that holds
// another such drawing it is not shown, without a box, a line of the dialog says why, and 開啟 opens
// it. A drawing of 7,000 lines is beyond its own bound: the bound's box, with a sheet or without.
TEST_F(HarlenAppTest, TheDrawingDialogsPreviewIsReadBesideTheOpenSheetsDrawings) {
  ASSERT_TRUE(fixtures::write_file((home() / "drawings/HX.dxf").string(), dxf_lines(5000, "HX")));
  ASSERT_TRUE(fixtures::write_file((home() / "drawings/HY.dxf").string(), dxf_lines(5000, "HY")));
  ASSERT_TRUE(fixtures::write_file((home() / "drawings/HZ.dxf").string(), dxf_lines(7000, "HZ")));
  enum class Preview { kDrawn, kNotBeside, kBoundsBox };
  struct Case {
    const char* caption;
    bool sheet_open;  // the sheet HX, whose drawing is held while the dialog runs
    const char* previewed;
    Preview preview;
  };
  const Case cases[] = {
      {"no sheet open", false, "HY", Preview::kDrawn},
      {"beside the open sheet", true, "HY", Preview::kNotBeside},
      {"beyond its own bound, no sheet open", false, "HZ", Preview::kBoundsBox},
      {"beyond its own bound, beside the open sheet", true, "HZ", Preview::kBoundsBox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    ui_.boxes.clear();
    sheets::set_dxf_budget_memory(4LL << 20);
    start(c.sheet_open ? std::vector<std::string>{"harlen", "-LNAME:HX"} : std::vector<std::string>{"harlen"});
    ASSERT_EQ(sheet_state().drawing_2d.first != nullptr, c.sheet_open);
    ASSERT_TRUE(ui_.boxes.empty());
    frame()->use_drawing_file_dialog(true);
    const std::string previewed = (home() / "drawings" / (std::string(c.previewed) + ".dxf")).string();
    bool drawn = false, line_shown = false;
    QTimer::singleShot(0, frame(), [&] {
      auto* dialog = dynamic_cast<CDrawingFileDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->selectFile(QString::fromStdString(previewed));
      dialog->OnFileNameChange(QString::fromStdString(previewed));
      drawn = dialog->preview().drawing.first != nullptr;
      line_shown = dialog->not_beside_line()->isVisibleTo(dialog);
      if (c.preview != Preview::kNotBeside) {
        dialog->reject();
        return;
      }
      // 開啟, as the user clicks it.
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      ASSERT_NE(buttons, nullptr);
      QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
    });
    frame()->OnCommand(kCmdSheetDrawing);
    EXPECT_EQ(drawn, c.preview == Preview::kDrawn);
    EXPECT_EQ(line_shown, c.preview == Preview::kNotBeside);
    if (c.preview == Preview::kBoundsBox) {
      ASSERT_EQ(ui_.boxes.size(), 1u);
      EXPECT_NE(ui_.boxes[0].text.find(previewed), std::string::npos) << ui_.boxes[0].text;
      EXPECT_NE(ui_.boxes[0].text.find("個簡單圖元"), std::string::npos) << ui_.boxes[0].text;
    } else {
      EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes.front().text;
    }
    if (c.preview == Preview::kNotBeside) {
      EXPECT_EQ(sheet_state().sheet_name, "HY") << "開啟 opened it";
      EXPECT_NE(sheet_state().drawing_2d.first, nullptr);
    } else {
      EXPECT_EQ(sheet_state().drawing_2d.first != nullptr, c.sheet_open) << "the sheet kept";
    }
    app_.reset();
  }
}

TEST_F(HarlenAppTest, TheTitleNamesTheSheetStartedFromADrawing) {
  start({"harlen"});
  EXPECT_EQ(title(), "作業指示書");
  ui_.file_answers = {plat::FileDialogResult{(home() / "drawings/plate_holes.grp").string(), 0}};
  frame()->OnCommand(kCmdSheetDrawing);
  ASSERT_NE(sheet_state().drawing_2d.first, nullptr);
  EXPECT_EQ(title(), "作業指示書 - plate_holes.hrf");
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(HarlenAppTest, TheSavePromptsAnswersDecideWhatHappens) {
  struct Case {
    const char* caption;
    int command;
    const char* label;  // the prompt's caption
    int answer;
    bool written, went_on, recent_entry;
  };
  const Case kCases[] = {
      {"Open, Cancel", cmd::kFileOpen, "開啟舊檔", plat::IDCANCEL, false, false, false},
      {"Open, No", cmd::kFileOpen, "開啟舊檔", plat::IDNO, false, true, false},
      {"Open, Yes", cmd::kFileOpen, "開啟舊檔", plat::IDYES, true, true, true},
      {"31001, Cancel", kCmdSheetDrawing, "作業圖檔", plat::IDCANCEL, false, false, false},
      {"31001, Yes", kCmdSheetDrawing, "作業圖檔", plat::IDYES, true, true, true},
      {"Close, Yes: no recent entry", cmd::kAppExit, "結束", plat::IDYES, true, true, false},
      {"Close, Cancel", cmd::kAppExit, "結束", plat::IDCANCEL, false, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    QSettings().clear();
    start({"harlen", "-LNAME:P100"});
    QSettings().clear();
    const std::string before = bytes_of(sheet_file());
    sheet_state().header.customer = c.caption;
    sheet_state().modified = 1;
    ui_.boxes.clear();
    ui_.file_requests.clear();
    ui_.box_answers = {c.answer};
    ui_.file_answers = {std::nullopt};
    frame()->OnCommand(c.command);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, "儲存修改至: P100.hrf?");
    EXPECT_EQ(ui_.boxes[0].title, c.label);
    EXPECT_EQ(bytes_of(sheet_file()) != before, c.written);
    if (c.command == cmd::kAppExit) {
      EXPECT_EQ(!frame()->isVisible(), c.went_on);
    } else {
      EXPECT_EQ(ui_.file_requests.size(), c.went_on ? 1u : 0u);
    }
    EXPECT_EQ(frame()->recent_files().size(), c.recent_entry ? 1u : 0u);
    if (c.written) {
      EXPECT_EQ(sheet_state().modified, 0);
    }
    app_.reset();
  }
}

TEST_F(HarlenAppTest, AfterNoTheNextSheetStartsUnmodified) {
  start({"harlen", "-LNAME:P100"});
  sheet_state().modified = 1;
  ui_.box_answers = {plat::IDNO};
  ui_.file_answers = {plat::FileDialogResult{sheet_file().string(), 0}};
  frame()->OnCommand(cmd::kFileOpen);
  EXPECT_EQ(sheet_state().modified, 0);
  // So the close asks nothing.
  frame()->close();
  EXPECT_FALSE(frame()->isVisible());
  EXPECT_EQ(ui_.boxes.size(), 1u);
}

TEST_F(HarlenAppTest, AFailedSaveKeepsTheSheetModifiedAndThePromptThenStops) {
  start({"harlen", "-LNAME:P100"});
  QSettings().clear();
  const std::string before = bytes_of(sheet_file());
  // The sheet folder cannot take a file: read-only, or for a user whom that does not stop, a plain
  // file where the folder was.
  fs::permissions(home() / "sheets", fs::perms::owner_read | fs::perms::owner_exec);
  if (::access((home() / "sheets").c_str(), W_OK) == 0) {
    fs::permissions(home() / "sheets", fs::perms::owner_all);
    fs::remove_all(home() / "sheets");
    ASSERT_TRUE(fixtures::write_file((home() / "sheets").string(), "not a folder"));
  }
  sheet_state().modified = 1;
  frame()->OnCommand(cmd::kFileSave);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_NE(ui_.boxes[0].text.find(sheet_file().string()), std::string::npos) << ui_.boxes[0].text;
  EXPECT_EQ(ui_.boxes[0].icon, plat::Icon::Error);
  EXPECT_EQ(sheet_state().modified, 1);
  EXPECT_TRUE(frame()->recent_files().empty());
  // Yes at the prompt fails the same way and stops Open, 31001 and the close.
  for (int command : {cmd::kFileOpen, kCmdSheetDrawing, cmd::kAppExit}) {
    SCOPED_TRACE(command);
    ui_.boxes.clear();
    ui_.box_answers = {plat::IDYES};
    frame()->OnCommand(command);
    ASSERT_EQ(ui_.boxes.size(), 2u);
    EXPECT_EQ(ui_.boxes[0].buttons, plat::Buttons::YesNoCancel);
    EXPECT_EQ(ui_.boxes[1].icon, plat::Icon::Error);
    EXPECT_TRUE(ui_.file_requests.empty());
    EXPECT_TRUE(frame()->isVisible());
    EXPECT_EQ(sheet_state().modified, 1);
  }
  if (fs::is_directory(home() / "sheets")) {
    fs::permissions(home() / "sheets", fs::perms::owner_all);
    EXPECT_EQ(bytes_of(sheet_file()), before);
  }
}

TEST_F(HarlenAppTest, AFileThatIsNoSheetLeavesTheOpenSheetAsItWas) {
  start({"harlen", "-LNAME:P100"});
  ASSERT_TRUE(fixtures::write_file((home() / "sheets/junk.hrf").string(), "not a sheet at all"));
  ProcessNode* current = sheet_state().processes.head->next;
  sheet_state().current = current;
  const SheetHeader header = sheet_state().header;
  const int count = process_count();
  const std::vector<std::string> recent = frame()->recent_files();
  for (const fs::path& bad : {home() / "sheets/junk.hrf", home() / "sheets/missing.hrf"}) {
    SCOPED_TRACE(bad);
    ui_.boxes.clear();
    ui_.file_answers = {plat::FileDialogResult{bad.string(), 0}};
    frame()->OnCommand(cmd::kFileOpen);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_NE(ui_.boxes[0].text.find(bad.string()), std::string::npos);
    EXPECT_EQ(ui_.boxes[0].icon, plat::Icon::Error);
    EXPECT_EQ(sheet_state().sheet_name, "P100");
    EXPECT_EQ(sheet_state().header, header);
    EXPECT_EQ(process_count(), count);
    EXPECT_EQ(sheet_state().current, current);
    EXPECT_NE(sheet_state().drawing_2d.first, nullptr);
    EXPECT_EQ(frame()->recent_files(), recent);
    EXPECT_EQ(title(), "作業指示書 - P100.hrf");
  }
}

TEST_F(HarlenAppTest, SheetProcessesWithoutADrawingAsksForOneAndCancelEndsIt) {
  start({"harlen"});
  int dialogs = 0;
  frame()->run_sheet_data = [&](CSheetDataDlg&) { return ++dialogs, false; };
  ui_.file_answers = {std::nullopt};
  frame()->OnCommand(kCmdSheetProcesses);
  ASSERT_EQ(ui_.file_requests.size(), 1u);
  EXPECT_EQ(ui_.file_requests[0].initial_dir, (home() / "drawings").string());
  EXPECT_EQ(ui_.file_requests[0].filters[0].patterns, "*.dxf;*.grp");
  EXPECT_EQ(dialogs, 0);
  // With a drawing chosen the dialog runs; its Cancel puts back the list and the current process.
  ui_.file_answers = {plat::FileDialogResult{(home() / "drawings/P100.grp").string(), 0}};
  frame()->OnCommand(kCmdSheetProcesses);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(sheet_state().sheet_name, "P100");
  start({"harlen", "-LNAME:P100"});
  sheet_state().current = sheet_state().processes.head->next;
  const std::string current = sheet_state().current->name;
  const std::string first = sheet_state().processes.head->name;
  const int count = process_count();
  frame()->run_sheet_data = [&](CSheetDataDlg& d) {
    d.OnClickProcessList(0);
    d.OnDeleteProcess();
    d.OnClickProcessList(0);
    d.OnDeleteProcess();
    return false;
  };
  frame()->OnCommand(kCmdSheetProcesses);
  EXPECT_EQ(process_count(), count);
  EXPECT_EQ(sheet_state().processes.head->name, first);
  ASSERT_NE(sheet_state().current, nullptr);
  EXPECT_EQ(sheet_state().current->name, current);
}

TEST_F(HarlenAppTest, PrintDirectPrintsEveryPageOfTheSheet) {
  start({"harlen", "-LNAME:P100"});
  const std::string pdf = (root_ / "sheet.pdf").string();
  frame()->printer().setOutputFormat(QPrinter::PdfFormat);
  frame()->printer().setOutputFileName(QString::fromStdString(pdf));
  EXPECT_EQ(frame()->print_sheet(plat::PrintCommand::PrintDirect), plat::PrintResult::Done);
  EXPECT_EQ(harlen_state().printing, 0);
  const std::vector<std::vector<std::string>> pages = test_support::pdf_pages(pdf);
  ASSERT_GE(pages.size(), 2u);
  EXPECT_TRUE(test_support::page_has(pages[0], "作業指示書1/2"));
  EXPECT_TRUE(test_support::page_has(pages[0], "TS-4471-02"));
  EXPECT_TRUE(test_support::page_has(pages[1], "作業指示書2/2"));
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(HarlenAppTest, ClosingDuringThePreviewEndsThePreviewAndKeepsTheProgram) {
  start({"harlen", "-LNAME:P100"});
  const std::string settings_before = bytes_of(home() / "VexlorHR.cfg");
  bool closed_while_printing = false;
  // Once the preview runs its own loop, the main window is asked to close.
  QTimer::singleShot(0, frame(), [&] {
    closed_while_printing = harlen_state().printing == 1;
    frame()->close();
  });
  frame()->OnCommand(cmd::kFilePrintPreview);
  EXPECT_TRUE(closed_while_printing);
  EXPECT_TRUE(frame()->isVisible());
  EXPECT_EQ(harlen_state().printing, 0);
  EXPECT_GT(process_count(), 0);
  EXPECT_EQ(bytes_of(home() / "VexlorHR.cfg"), settings_before);
  EXPECT_TRUE(ui_.boxes.empty());
}

// Command 31003's windows: the password entered, then what dialog 131 showed noted and, unless
// cancelled, the company name changed on OK.
struct CompanySettingsDialogs : SheetSettingsDialogs {
  std::vector<PasswordMode> asked;
  std::optional<SettingsDialogValues> shown;
  bool cancel = false;
  std::string entry;
  std::optional<std::string> run_password_dialog(PasswordMode mode) override {
    asked.push_back(mode);
    return entry;
  }
  bool run_settings_dialog(SettingsDialogValues& values) override {
    shown = values;
    if (cancel) return false;
    values.company = "Close Test Co";
    return true;
  }
};

// 31003 with an empty entry where a password is set: "密碼錯誤!" the only box, dialog 131 not shown.
void expect_empty_password_refused(CMainFrame& frame, const plat::ScriptedUi& ui) {
  CompanySettingsDialogs dialogs;
  frame.set_settings_dialogs(&dialogs);
  frame.OnCommand(kCmdSheetSettings);
  frame.set_settings_dialogs(nullptr);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "密碼錯誤!");
  EXPECT_FALSE(dialogs.shown);
}

TEST_F(HarlenAppTest, CloseWritesSettingsAndLibraryAndAFailedWriteIsReported) {
  start({"harlen", "-LNAME:P100"});
  CompanySettingsDialogs dialogs;
  frame()->set_settings_dialogs(&dialogs);
  frame()->OnCommand(kCmdSheetSettings);
  EXPECT_EQ(dialogs.asked, std::vector<PasswordMode>{PasswordMode::Check});
  EXPECT_EQ(sheet_settings().company, "Close Test Co");
  ProcessNameRecord name;
  name.name = "ZZ-close-test";
  ASSERT_EQ(insert_process_name(name, true), 1);
  process_library().changed = 1;
  frame()->close();
  EXPECT_FALSE(frame()->isVisible());
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_NE(bytes_of(home() / "VexlorHR.cfg").find("Close Test Co"), std::string::npos);
  EXPECT_NE(bytes_of(home() / "vexlor.psl").find("ZZ-close-test"), std::string::npos);
  app_.reset();

  // A settings file that cannot be replaced: reported by name, and the program closes all the same.
  plat::reset_all_state();
  fs::remove(home() / "VexlorHR.cfg");
  fs::create_directories(home() / "VexlorHR.cfg/keep");
  start({"harlen"});
  frame()->close();
  EXPECT_FALSE(frame()->isVisible());
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_NE(ui_.boxes[0].text.find((home() / "VexlorHR.cfg").string()), std::string::npos) << ui_.boxes[0].text;
}

// The shop's settings with a password, damaged in each way that earlier versions read as "no
// password", and cut before each of its records after the first and inside its end mark (cut right
// after its name it holds nothing that could be lost: see the next test): named once at the start,
// the settings closed (31003 names the file again and opens no dialog), and the close leaves the
// file as it is. The whole file keeps its password: the empty entry is refused. (Every length of
// cut goes through the same reading, command and close in settings_file_test; a window per length
// would take half a minute under the sanitizers.)
TEST_F(HarlenAppTest, ADamagedSettingsFileKeepsTheSettingsClosedAndIsLeftAsItIs) {
  const fs::path cfg = home() / "VexlorHR.cfg";
  const std::string good = fixtures::sample_cfg_with_password_file();
  std::vector<std::pair<std::string, std::string>> forms = fixtures::password_lost_cfgs();
  std::vector<std::size_t> cuts = {good.size() - 2, good.size() - 1};
  for (std::size_t at = 12; at + 4 <= good.size(); at += 4 + static_cast<unsigned char>(good[at + 2]) +
                                                         256 * static_cast<unsigned char>(good[at + 3]))
    if (at > 12) cuts.push_back(at);
  ASSERT_GT(cuts.size(), 25u);
  for (std::size_t n : cuts) forms.emplace_back("cut at " + std::to_string(n), good.substr(0, n));
  forms.emplace_back("whole", good);
  for (const auto& [caption, bytes] : forms) {
    SCOPED_TRACE(caption);
    const bool whole = caption == "whole";
    ASSERT_TRUE(fixtures::write_file(cfg.string(), bytes));
    ui_.boxes.clear();
    start({"harlen"});
    ASSERT_EQ(ui_.boxes.size(), whole ? 0u : 1u);
    if (!whole) {
      EXPECT_EQ(ui_.boxes[0].text, settings_damaged_text(cfg.string()));
    }
    CompanySettingsDialogs dialogs;
    frame()->set_settings_dialogs(&dialogs);
    frame()->OnCommand(kCmdSheetSettings);
    ASSERT_EQ(ui_.boxes.size(), whole ? 1u : 2u);
    if (whole) {
      EXPECT_EQ(dialogs.asked.size(), 1u);
      EXPECT_EQ(ui_.boxes[0].text, "密碼錯誤!");
    } else {
      EXPECT_TRUE(dialogs.asked.empty()) << "no password asked that could not be checked";
      EXPECT_EQ(ui_.boxes[1].text, ui_.boxes[0].text);
    }
    EXPECT_EQ(sheet_settings().company, whole ? fixtures::big5("宏達精密鈑金有限公司") : "");
    frame()->close();
    EXPECT_FALSE(frame()->isVisible());
    EXPECT_EQ(ui_.boxes.size(), whole ? 1u : 2u) << "nothing more at the close";
    EXPECT_EQ(bytes_of(cfg), bytes);
    frame()->set_settings_dialogs(nullptr);
    app_.reset();
  }
}

// Command 31003's windows as a user sets a new password with 重設密碼 and leaves with Cancel: the
// new password stands.
struct NewPasswordDialogs : SheetSettingsDialogs {
  std::optional<std::string> run_password_dialog(PasswordMode) override { return std::string(); }
  bool run_settings_dialog(SettingsDialogValues&) override {
    reset_settings_password("abc");
    return false;
  }
};

// Two windows on the settings, in turn through the real window and its close: the other window (B)
// sets the password "abc" and closes; this window (A), started on the file as it was before, closes
// after. A that changed nothing leaves B's file as it is; A that changed the company name of the
// page header, or the sheet's header, writes that onto B's file. The password stays either way, and
// the next start asks for it.
TEST_F(HarlenAppTest, TheCloseKeepsThePasswordAnotherWindowSetAndWritesThisWindowsChanges) {
  const fs::path cfg = home() / "VexlorHR.cfg";
  const std::string original = bytes_of(cfg);
  const struct {
    const char* caption;
    std::function<void(CMainFrame&)> change;
    const char* company;
    const char* customer;  // the header's customer, CP950
  } kCases[] = {
      {"A changes nothing", [](CMainFrame&) {}, "", ""},
      {"A changes the company name", [](CMainFrame& f) {
         CompanySettingsDialogs dialogs;
         dialogs.entry = "abc";  // B's password guards the settings now
         f.set_settings_dialogs(&dialogs);
         f.OnCommand(kCmdSheetSettings);
         f.set_settings_dialogs(nullptr);
       },
       "Close Test Co", ""},
      {"A changes the sheet's header and saves", [](CMainFrame& f) {
         sheet_state().header.customer = "A-customer";
         sheet_state().modified = 1;
         f.OnCommand(cmd::kFileSave);
       },
       "", "A-customer"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    ASSERT_TRUE(fixtures::write_file(cfg.string(), original));
    plat::reset_all_state();
    start({"harlen", "-LNAME:P100"});
    NewPasswordDialogs new_password;
    frame()->set_settings_dialogs(&new_password);
    frame()->OnCommand(kCmdSheetSettings);
    frame()->set_settings_dialogs(nullptr);
    frame()->close();
    ASSERT_FALSE(frame()->isVisible());
    const std::string theirs = bytes_of(cfg);
    ASSERT_EQ(theirs.size(), original.size() + 4 + 49) << "B stored its password";

    ASSERT_TRUE(fixtures::write_file(cfg.string(), original));
    plat::reset_all_state();
    start({"harlen", "-LNAME:P100"});
    ASSERT_TRUE(fixtures::write_file(cfg.string(), theirs));
    c.change(*frame());
    frame()->close();
    ASSERT_FALSE(frame()->isVisible());
    EXPECT_TRUE(ui_.boxes.empty());
    const std::string written = bytes_of(cfg);
    if (!*c.company && !*c.customer) {
      EXPECT_EQ(written, theirs);
    }
    SheetSettings their_settings, mine;
    SheetState their_sheet, mine_sheet;
    ASSERT_EQ(read_config_bytes(theirs, their_settings, their_sheet), 1);
    ASSERT_EQ(read_config_bytes(written, mine, mine_sheet), 1);
    EXPECT_EQ(mine.password, their_settings.password) << "B's stored password, as B stored it";
    EXPECT_EQ(check_settings_password(mine.password, "abc"), 1);
    EXPECT_EQ(mine.company, *c.company ? std::string(c.company) : fixtures::big5("宏達精密鈑金有限公司"));
    EXPECT_EQ(mine_sheet.header.customer, *c.customer ? std::string(c.customer) : fixtures::big5("東昇機械"));
    app_.reset();
  }
  // The next start wants the password: the empty entry is refused.
  plat::reset_all_state();
  start({"harlen"});
  expect_empty_password_refused(*frame(), ui_);
}

// A window started before another set the settings password asks for that password: the empty
// entry that opened the settings at its start is refused, and its close keeps the other's password.
TEST_F(HarlenAppTest, APasswordAnotherWindowSetGuardsTheSettingsOfAWindowStartedBefore) {
  const fs::path cfg = home() / "VexlorHR.cfg";
  plat::reset_all_state();
  start({"harlen", "-LNAME:P100"});  // A, on the file without a password
  SheetSettings theirs;
  SheetState their_sheet;
  ASSERT_EQ(read_config_bytes(bytes_of(cfg), theirs, their_sheet), 1);
  theirs.password = stored_password("abc");  // B sets "abc" and closes
  ASSERT_TRUE(fixtures::write_file(cfg.string(), config_file_bytes(theirs, their_sheet)));
  expect_empty_password_refused(*frame(), ui_);
  const std::string written = bytes_of(cfg);
  frame()->close();
  ASSERT_FALSE(frame()->isVisible());
  EXPECT_EQ(bytes_of(cfg), written);
}

// Two windows on the process-name library, in turn through the real windows: each adds a process of
// a new name in 生產工序 and closes (leaving the sheet unsaved). Both names are in the file.
TEST_F(HarlenAppTest, TheCloseKeepsTheNamesAnotherWindowAdded) {
  const fs::path psl = home() / "vexlor.psl";
  const std::string original = bytes_of(psl);
  const auto run = [&](const char* name) {
    plat::reset_all_state();
    start({"harlen", "-LNAME:P100"});
    add_process(name);
    ASSERT_EQ(process_library().changed, 1);
  };
  const auto close = [&] {
    ui_.box_answers = {plat::IDNO};
    frame()->close();
    ASSERT_FALSE(frame()->isVisible());
    app_.reset();
  };
  run("ZZ-theirs");
  close();
  const std::string theirs = bytes_of(psl);
  ASSERT_TRUE(fixtures::write_file(psl.string(), original));
  run("ZZ-mine");
  ASSERT_TRUE(fixtures::write_file(psl.string(), theirs));
  close();
  std::vector<ProcessNameRecord> records;
  bool whole = false;
  ASSERT_EQ(read_process_name_records(bytes_of(psl), records, &whole), 1);
  EXPECT_TRUE(whole);
  std::vector<std::string> names;
  for (const ProcessNameRecord& r : records) names.push_back(r.name);
  std::vector<std::string> expected;
  for (const fixtures::PslEntry& e : fixtures::sample_psl_entries()) expected.push_back(e.name);
  expected.insert(expected.begin(), {"ZZ-mine", "ZZ-theirs"});  // sorted before the Big5 names
  EXPECT_EQ(names, expected);
  // Only the two save prompts came.
  EXPECT_EQ(ui_.boxes.size(), 2u);
}

// A process-name library that cannot be read whole (a foreign magic, a name running past the end,
// a cut entry): harlen starts without a word, and a run that adds a name leaves the file byte for
// byte at the close, with one box naming it; a run that adds none says nothing. A whole library
// gains the name.
TEST_F(HarlenAppTest, ALibraryNotReadWholeIsLeftAsItIsAtTheClose) {
  const fs::path psl = home() / "vexlor.psl";
  const std::string whole = bytes_of(psl);
  std::vector<std::pair<std::string, std::string>> forms = fixtures::damaged_psl_files();
  forms.emplace_back("whole", whole);
  for (const auto& [caption, bytes] : forms) {
    for (const bool adds : {false, true}) {
      SCOPED_TRACE(caption + (adds ? ", a name added" : ", nothing added"));
      ASSERT_TRUE(fixtures::write_file(psl.string(), bytes));
      plat::reset_all_state();
      ui_.boxes.clear();
      start({"harlen", "-LNAME:P100"});
      EXPECT_TRUE(ui_.boxes.empty());
      if (adds) add_process("ZZ-new");
      ui_.box_answers = {plat::IDNO};
      frame()->close();
      ASSERT_FALSE(frame()->isVisible());
      if (caption == "whole") {
        EXPECT_EQ(bytes_of(psl).find("ZZ-new") != std::string::npos, adds);
        EXPECT_EQ(ui_.boxes.size(), adds ? 1u : 0u) << "the save prompt alone";
      } else {
        EXPECT_EQ(bytes_of(psl), bytes);
        ASSERT_EQ(ui_.boxes.size(), adds ? 2u : 0u);
        if (adds) {
          EXPECT_EQ(ui_.boxes[0].text, "儲存修改至: P100.hrf?");
          EXPECT_EQ(ui_.boxes[1].text, "製程名稱庫損壞或無法讀取:\n" + psl.string() +
                                           "\n此檔案保持不變，本次新增或刪除的製程名稱未儲存。");
          EXPECT_EQ(ui_.boxes[1].icon, plat::Icon::Error);
        }
      }
      app_.reset();
    }
  }
}

// The same box as Qt shows it at the close, answered with Enter on the box.
TEST_F(HarlenAppTest, TheBoxOfALibraryNotKeptIsAnsweredOnTheBox) {
  const fs::path psl = home() / "vexlor.psl";
  const std::string damaged = fixtures::damaged_psl_files().front().second;
  ASSERT_TRUE(fixtures::write_file(psl.string(), damaged));
  start({"harlen", "-LNAME:P100"});
  add_process("ZZ-new");
  frame()->OnCommand(cmd::kFileSave);
  ASSERT_TRUE(ui_.boxes.empty());
  use_qt_boxes();
  answer_next_box([](QMessageBox& box) {
    if (const char* dir = std::getenv("SUITE_SCREENSHOTS"))
      box.grab().save(QString::fromUtf8(dir) + QStringLiteral("/harlen_library_not_kept.png"));
    QTest::keyClick(box.windowHandle(), Qt::Key_Return);
  });
  frame()->close();
  EXPECT_FALSE(frame()->isVisible());
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].title, QStringLiteral("錯誤"));
  EXPECT_EQ(seen_[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(seen_[0].text.contains(QString::fromStdString(psl.string())));
  EXPECT_EQ(bytes_of(psl), damaged);
}

// The settings damaged on disk after this window read them, and changed in this window: the close
// leaves the file as it is and says so in one box, as Qt shows it, answered by a click on its OK.
TEST_F(HarlenAppTest, TheBoxOfSettingsNotKeptIsAnsweredOnTheBox) {
  const fs::path cfg = home() / "VexlorHR.cfg";
  start({"harlen"});
  CompanySettingsDialogs dialogs;
  frame()->set_settings_dialogs(&dialogs);
  frame()->OnCommand(kCmdSheetSettings);
  frame()->set_settings_dialogs(nullptr);
  const std::string damaged = fixtures::password_lost_cfgs().front().second;
  ASSERT_TRUE(fixtures::write_file(cfg.string(), damaged));
  use_qt_boxes();
  answer_next_box([](QMessageBox& box) {
    if (const char* dir = std::getenv("SUITE_SCREENSHOTS"))
      box.grab().save(QString::fromUtf8(dir) + QStringLiteral("/harlen_settings_not_kept.png"));
    QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
  });
  frame()->close();
  EXPECT_FALSE(frame()->isVisible());
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].icon, QMessageBox::Critical);
  EXPECT_EQ(seen_[0].text.toStdString(), settings_not_kept_text(cfg.string()));
  EXPECT_EQ(bytes_of(cfg), damaged);
}

// A settings file of its name alone holds nothing that could be lost: the defaults without a box,
// 參數設定 opens on them after the empty password, and the close writes the defaults.
TEST_F(HarlenAppTest, ASettingsFileOfItsNameAloneGivesTheDefaults) {
  const fs::path cfg = home() / "VexlorHR.cfg";
  ASSERT_TRUE(fixtures::write_file(cfg.string(), "VexlorHR.cfg"));
  start({"harlen"});
  EXPECT_TRUE(ui_.boxes.empty());
  CompanySettingsDialogs dialogs;
  dialogs.cancel = true;
  frame()->set_settings_dialogs(&dialogs);
  frame()->OnCommand(kCmdSheetSettings);
  EXPECT_EQ(dialogs.asked, std::vector<PasswordMode>{PasswordMode::Check});
  ASSERT_TRUE(dialogs.shown);
  EXPECT_EQ(*dialogs.shown, (SettingsDialogValues{"", {"0", "0", "0", "0"}, "", "", "", "", false}));
  frame()->close();
  EXPECT_FALSE(frame()->isVisible());
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ(bytes_of(cfg), fixtures::cfg_file(fixtures::CfgValues{}));
  frame()->set_settings_dialogs(nullptr);
}

// Save of a sheet started from a drawing writes it though nothing was changed, once; the close asks
// only for changes.
TEST_F(HarlenAppTest, SaveWritesANewSheetThatHasNoFileYet) {
  const fs::path written = home() / "sheets/plate_holes.hrf";
  for (const bool from_command_line : {false, true}) {
    SCOPED_TRACE(from_command_line);
    fs::remove(written);
    QSettings().clear();
    if (from_command_line) {
      start({"harlen", "-LNAME:plate_holes"});
    } else {
      start({"harlen"});
      ui_.file_answers = {plat::FileDialogResult{(home() / "drawings/plate_holes.grp").string(), 0}};
      frame()->OnCommand(kCmdSheetDrawing);
    }
    ASSERT_EQ(title(), "作業指示書 - plate_holes.hrf");
    ASSERT_EQ(sheet_state().modified, 0);
    // Ctrl+S.
    QAction* save = frame()->action(cmd::kFileSave);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    save->trigger();
    ASSERT_TRUE(fs::exists(written));
    EXPECT_EQ(bytes_of(written), sheet_file_bytes(sheet_state()));
    EXPECT_EQ(frame()->recent_files(), std::vector<std::string>{written.string()});
    // Now it has its file: an unchanged sheet is not written again.
    ASSERT_TRUE(fixtures::write_file(written.string(), "changed by someone else"));
    save->trigger();
    EXPECT_EQ(bytes_of(written), "changed by someone else");
    frame()->close();
    EXPECT_FALSE(frame()->isVisible());
    EXPECT_TRUE(ui_.boxes.empty());
    app_.reset();
  }
  // An unchanged new sheet that was not saved: the close asks nothing and writes nothing.
  fs::remove(written);
  start({"harlen", "-LNAME:plate_holes"});
  frame()->close();
  EXPECT_FALSE(frame()->isVisible());
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_FALSE(fs::exists(written));
}

// A sheet file cut short: one box naming it, what was read is shown, and nothing is written over
// it without the question, whether by Save or by the close's save prompt.
TEST_F(HarlenAppTest, ASheetFileCutShortIsNamedAndNotWrittenWithoutTheQuestion) {
  const std::string full = bytes_of(sheet_file());
  const std::string cut = full.substr(0, full.size() / 2);
  ASSERT_TRUE(fixtures::write_file(sheet_file().string(), cut));
  start({"harlen", "-LNAME:P100"});
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "作業指示書檔案不完整:\n" + sheet_file().string() +
                                   "\n檔案在結束標記之前中斷，只顯示已讀到的內容。");
  EXPECT_EQ(ui_.boxes[0].icon, plat::Icon::Error);
  EXPECT_EQ(title(), "作業指示書 - P100.hrf");
  EXPECT_GT(process_count(), 0);
  EXPECT_LT(process_count(), 18);
  EXPECT_NE(sheet_state().drawing_2d.first, nullptr);
  EXPECT_EQ(sheet_state().modified, 0);
  // Unchanged: Save has nothing to write and asks nothing.
  frame()->OnCommand(cmd::kFileSave);
  EXPECT_EQ(ui_.boxes.size(), 1u);
  // Changed: Save asks; No writes nothing and the sheet stays changed.
  sheet_state().modified = 1;
  ui_.box_answers = {plat::IDNO};
  frame()->OnCommand(cmd::kFileSave);
  ASSERT_EQ(ui_.boxes.size(), 2u);
  EXPECT_EQ(ui_.boxes[1].text, "此作業指示書讀自不完整的檔案，缺少中斷後的內容。\n仍要儲存至:\n" +
                                   sheet_file().string());
  EXPECT_EQ(ui_.boxes[1].buttons, plat::Buttons::YesNo);
  EXPECT_EQ(ui_.boxes[1].icon, plat::Icon::Warning);
  EXPECT_FALSE(ui_.boxes[1].default_no);  // the file is the sheet's own: nobody else's work is replaced
  EXPECT_EQ(sheet_state().modified, 1);
  // The close: Yes to the save prompt, then No to the question: nothing written, the program stays.
  ui_.box_answers = {plat::IDYES, plat::IDNO};
  frame()->close();
  ASSERT_EQ(ui_.boxes.size(), 4u);
  EXPECT_EQ(ui_.boxes[2].text, "儲存修改至: P100.hrf?");
  EXPECT_EQ(ui_.boxes[3].text, ui_.boxes[1].text);
  EXPECT_TRUE(frame()->isVisible());
  EXPECT_EQ(bytes_of(sheet_file()), cut);
  // Yes writes what was read; the sheet then has a whole file and later saves ask no more.
  ui_.box_answers = {plat::IDYES};
  frame()->OnCommand(cmd::kFileSave);
  ASSERT_EQ(ui_.boxes.size(), 5u);
  EXPECT_EQ(bytes_of(sheet_file()), sheet_file_bytes(sheet_state()));
  EXPECT_EQ(sheet_state().modified, 0);
  sheet_state().modified = 1;
  frame()->OnCommand(cmd::kFileSave);
  EXPECT_EQ(ui_.boxes.size(), 5u);
  frame()->close();
  EXPECT_FALSE(frame()->isVisible());
  // Opened again, the file is whole: no box.
  ui_.boxes.clear();
  start({"harlen", "-LNAME:P100"});
  EXPECT_TRUE(ui_.boxes.empty());
}

// The same boxes as Qt shows them, answered by a click on the box: the cut file's box at Open, then
// the question at Save, whose No writes nothing.
TEST_F(HarlenAppTest, TheCutSheetsBoxesAreAnsweredOnTheBoxes) {
  const std::string full = bytes_of(sheet_file());
  const std::string cut = full.substr(0, 700);
  ASSERT_TRUE(fixtures::write_file(sheet_file().string(), cut));
  start({"harlen"});
  use_qt_boxes();
  // Clicks the button on the box, as a mouse would.
  const auto answer_with = [this](QMessageBox::StandardButton button) {
    answer_next_box([button](QMessageBox& box) {
      QAbstractButton* b = box.button(button);
      ASSERT_NE(b, nullptr);
      const QPoint at = b->rect().center();
      QMouseEvent press(QEvent::MouseButtonPress, at, b->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QMouseEvent release(QEvent::MouseButtonRelease, at, b->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
      QApplication::sendEvent(b, &press);
      QApplication::sendEvent(b, &release);
    });
  };
  ui_.file_answers = {plat::FileDialogResult{sheet_file().string(), 0}};
  answer_with(QMessageBox::Ok);
  frame()->OnCommand(cmd::kFileOpen);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].title, QStringLiteral("錯誤"));
  EXPECT_EQ(seen_[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(seen_[0].text.contains(QString::fromStdString(sheet_file().string())));
  EXPECT_GT(process_count(), 0);
  sheet_state().modified = 1;
  answer_with(QMessageBox::No);
  frame()->OnCommand(cmd::kFileSave);
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[1].title, QStringLiteral("Harlen"));
  EXPECT_EQ(seen_[1].icon, QMessageBox::Warning);
  EXPECT_EQ(bytes_of(sheet_file()), cut);
  EXPECT_EQ(sheet_state().modified, 1);
}

// A sheet started from the drawing of a sheet that has its file: Save asks before it replaces that
// file, and No keeps both the file and the sheet as they were, unchanged or changed. The save
// prompt's Yes at the close asks the same. Yes writes, and the sheet then has its own file.
TEST_F(HarlenAppTest, ASaveAsksBeforeItReplacesASheetFileItWasNotReadFrom) {
  const std::string before = bytes_of(sheet_file());
  const std::string question = "已有同名的作業指示書檔案，但此作業指示書並非讀自該檔案；儲存將取代檔案原有的內容。\n"
                               "仍要儲存至:\n" + sheet_file().string();
  start({"harlen", "-LNAME:P100"});
  ASSERT_EQ(process_count(), 18);
  ui_.file_answers = {plat::FileDialogResult{(home() / "drawings/P100.grp").string(), 0}};
  frame()->OnCommand(kCmdSheetDrawing);
  ASSERT_EQ(title(), "作業指示書 - P100.hrf");
  ASSERT_EQ(process_count(), 0);
  ASSERT_TRUE(ui_.boxes.empty());
  // Unchanged, new: Save asks; No writes nothing and the sheet stays new.
  ui_.box_answers = {plat::IDNO};
  frame()->action(cmd::kFileSave)->trigger();
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, question);
  EXPECT_EQ(ui_.boxes[0].title, "Harlen");
  EXPECT_EQ(ui_.boxes[0].buttons, plat::Buttons::YesNo);
  EXPECT_EQ(ui_.boxes[0].icon, plat::Icon::Warning);
  EXPECT_TRUE(ui_.boxes[0].default_no);
  EXPECT_EQ(bytes_of(sheet_file()), before);
  EXPECT_EQ(harlen_state().new_sheet, 1);
  // Changed: the same.
  add_process("ZZ-replace-test");
  ASSERT_EQ(process_count(), 1);
  ASSERT_EQ(sheet_state().modified, 1);
  ui_.box_answers = {plat::IDNO};
  frame()->OnCommand(cmd::kFileSave);
  ASSERT_EQ(ui_.boxes.size(), 2u);
  EXPECT_EQ(ui_.boxes[1].text, question);
  EXPECT_EQ(bytes_of(sheet_file()), before);
  EXPECT_EQ(sheet_state().modified, 1);
  // The close: Yes to the save prompt, then No to the question: nothing written, the program stays.
  ui_.box_answers = {plat::IDYES, plat::IDNO};
  frame()->close();
  ASSERT_EQ(ui_.boxes.size(), 4u);
  EXPECT_EQ(ui_.boxes[2].text, "儲存修改至: P100.hrf?");
  EXPECT_EQ(ui_.boxes[3].text, question);
  EXPECT_TRUE(frame()->isVisible());
  EXPECT_EQ(bytes_of(sheet_file()), before);
  EXPECT_EQ(sheet_state().modified, 1);
  // Yes writes the new sheet; from then on it saves into its own file without a question.
  ui_.box_answers = {plat::IDYES};
  frame()->OnCommand(cmd::kFileSave);
  ASSERT_EQ(ui_.boxes.size(), 5u);
  EXPECT_EQ(bytes_of(sheet_file()), sheet_file_bytes(sheet_state()));
  EXPECT_EQ(sheet_state().modified, 0);
  add_process("ZZ-replace-test-2");
  frame()->OnCommand(cmd::kFileSave);
  EXPECT_EQ(ui_.boxes.size(), 5u);
  EXPECT_EQ(bytes_of(sheet_file()), sheet_file_bytes(sheet_state()));
  frame()->close();
  EXPECT_FALSE(frame()->isVisible());
  EXPECT_EQ(ui_.boxes.size(), 5u);
}

// The save prompt's Yes before another sheet replaces a new one of a name that has its file: the
// question comes, and its No stops the command with nothing written and the sheet still changed.
TEST_F(HarlenAppTest, TheSavePromptsYesAsksBeforeItReplacesAFileTheSheetWasNotReadFrom) {
  const std::string before = bytes_of(sheet_file());
  const struct {
    const char* caption;
    int command;
  } kCases[] = {
      {"Open", cmd::kFileOpen},
      {"a recent file", cmd::kFileMru1},
      {"31001", kCmdSheetDrawing},
      {"the close", cmd::kAppExit},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    QSettings().clear();
    start({"harlen", "-LNAME:P100"});
    ui_.file_answers = {plat::FileDialogResult{(home() / "drawings/P100.grp").string(), 0}};
    frame()->OnCommand(kCmdSheetDrawing);
    ASSERT_EQ(process_count(), 0);
    add_process("ZZ-replace-test");
    ui_.boxes.clear();
    ui_.file_requests.clear();
    ui_.box_answers = {plat::IDYES, plat::IDNO};
    ui_.file_answers = {std::nullopt};
    frame()->OnCommand(c.command);
    ASSERT_EQ(ui_.boxes.size(), 2u);
    EXPECT_EQ(ui_.boxes[0].buttons, plat::Buttons::YesNoCancel);
    EXPECT_EQ(ui_.boxes[1].buttons, plat::Buttons::YesNo);
    EXPECT_NE(ui_.boxes[1].text.find(sheet_file().string()), std::string::npos);
    EXPECT_EQ(bytes_of(sheet_file()), before);
    EXPECT_EQ(sheet_state().modified, 1);
    EXPECT_EQ(process_count(), 1);
    EXPECT_TRUE(ui_.file_requests.empty());
    EXPECT_TRUE(frame()->isVisible());
    app_.reset();
  }
}

// A sheet file opened under another name or from another folder holds the name of a sheet whose
// file stands in the sheet folder: its save asks before it replaces that file. The sheet's own file
// saves without a question.
TEST_F(HarlenAppTest, ASheetOpenedFromAnotherFileAsksBeforeItReplacesTheSheetOfItsName) {
  const std::string before = bytes_of(sheet_file());
  fs::create_directories(home() / "elsewhere");
  fs::copy_file(sheet_file(), home() / "elsewhere/copy.hrf");
  fs::copy_file(sheet_file(), home() / "sheets/P 100.hrf");
  start({"harlen"});
  for (const fs::path& other : {home() / "elsewhere/copy.hrf", home() / "sheets/P 100.hrf"}) {
    SCOPED_TRACE(other);
    ui_.boxes.clear();
    ui_.file_answers = {plat::FileDialogResult{other.string(), 0}};
    frame()->OnCommand(cmd::kFileOpen);
    ASSERT_EQ(sheet_state().sheet_name, "P100");
    sheet_state().modified = 1;
    ui_.box_answers = {plat::IDNO};
    frame()->OnCommand(cmd::kFileSave);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].buttons, plat::Buttons::YesNo);
    EXPECT_NE(ui_.boxes[0].text.find(sheet_file().string()), std::string::npos);
    EXPECT_EQ(bytes_of(sheet_file()), before);
    EXPECT_EQ(sheet_state().modified, 1);
    sheet_state().modified = 0;
  }
  ui_.boxes.clear();
  ui_.file_answers = {plat::FileDialogResult{sheet_file().string(), 0}};
  frame()->OnCommand(cmd::kFileOpen);
  sheet_state().header.customer = "changed";
  sheet_state().modified = 1;
  frame()->OnCommand(cmd::kFileSave);
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ(bytes_of(sheet_file()), sheet_file_bytes(sheet_state()));
  EXPECT_NE(bytes_of(sheet_file()), before);
}

// The question as Qt shows it, answered on the box: a click on No and Return write nothing, a click
// on 是 writes.
TEST_F(HarlenAppTest, TheQuestionBeforeAFileIsReplacedIsAnsweredOnTheBox) {
  const std::string before = bytes_of(sheet_file());
  start({"harlen", "-LNAME:P100"});
  ui_.file_answers = {plat::FileDialogResult{(home() / "drawings/P100.grp").string(), 0}};
  frame()->OnCommand(kCmdSheetDrawing);
  ASSERT_EQ(process_count(), 0);
  use_qt_boxes();
  answer_next_box([](QMessageBox& box) {
    if (const char* dir = std::getenv("SUITE_SCREENSHOTS"))
      box.grab().save(QString::fromUtf8(dir) + QStringLiteral("/harlen_replace_question.png"));
    QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
  });
  frame()->OnCommand(cmd::kFileSave);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].title, QStringLiteral("Harlen"));
  EXPECT_EQ(seen_[0].icon, QMessageBox::Warning);
  EXPECT_TRUE(seen_[0].text.contains(QString::fromStdString(sheet_file().string())));
  EXPECT_EQ(bytes_of(sheet_file()), before);
  EXPECT_EQ(harlen_state().new_sheet, 1);
  answer_next_box([](QMessageBox& box) { QTest::keyClick(box.windowHandle(), Qt::Key_Return); });
  frame()->OnCommand(cmd::kFileSave);
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[1].text, seen_[0].text);
  EXPECT_EQ(bytes_of(sheet_file()), before);
  EXPECT_EQ(harlen_state().new_sheet, 1);
  answer_next_box([](QMessageBox& box) { QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton); });
  frame()->OnCommand(cmd::kFileSave);
  ASSERT_EQ(seen_.size(), 3u);
  EXPECT_EQ(bytes_of(sheet_file()), sheet_file_bytes(sheet_state()));
  EXPECT_EQ(harlen_state().new_sheet, 0);
}

TEST_F(HarlenAppTest, MenusToolbarAndStatusBarAreThePrograms) {
  start({"harlen"});
  EXPECT_EQ(frame()->menu_titles(), (std::vector<std::string>{"檔案(&F)", "作業指示書(&O)", "檢視(&V)", "說明(&H)"}));
  EXPECT_EQ(frame()->popup_texts("作業指示書(&O)"),
            (std::vector<std::string>{"作業圖檔(&D)", "生產工序(&R)", "參數設定(&P)"}));
  EXPECT_EQ(frame()->popup_texts("說明(&H)"), (std::vector<std::string>{"關於作業指示書(&A)..."}));
  const struct {
    int id;
    const char* key;
  } kKeys[] = {{cmd::kFileOpen, "Ctrl+O"}, {cmd::kFileSave, "Ctrl+S"}, {cmd::kFilePrint, "Ctrl+P"}};
  for (const auto& k : kKeys) EXPECT_EQ(frame()->action(k.id)->shortcut().toString().toStdString(), k.key);
  QToolBar* bar = frame()->toolbar(kToolbarMain);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->windowTitle().toStdString(), "工具列");
  EXPECT_TRUE(frame()->action(cmd::kViewToolbar)->isChecked());
  frame()->OnCommand(cmd::kViewToolbar);
  EXPECT_FALSE(bar->isVisibleTo(frame()));
  EXPECT_FALSE(frame()->action(kToolbarMain)->isChecked());
  EXPECT_EQ(frame()->status_pane(1)->text().toStdString(), "CAP");
  EXPECT_EQ(frame()->status_pane(3)->text().toStdString(), "SCRL");
  EXPECT_EQ(plain_command_text(cmd::kFileOpen), "開啟舊檔");
  EXPECT_EQ(frame()->action(cmd::kFileOpen)->toolTip().toStdString(), "開啟舊檔");
}

TEST_F(HarlenAppTest, UserToolbarsAndTheBarLayoutComeBackInTheNextRun) {
  start({"harlen"});
  frame()->ApplyUserToolbars({{{kCmdUserToolbarFirst, "Mine", {cmd::kFileOpen, 0, cmd::kFilePrintPreview}}}});
  frame()->OnCommand(cmd::kViewToolbar);
  frame()->close();
  ASSERT_FALSE(frame()->isVisible());
  start({"harlen"});
  ASSERT_EQ(frame()->user_toolbars().bars.size(), 1u);
  EXPECT_EQ(frame()->user_toolbars().bars[0].name, "Mine");
  QToolBar* mine = frame()->toolbar(kCmdUserToolbarFirst);
  ASSERT_NE(mine, nullptr);
  EXPECT_TRUE(mine->isVisibleTo(frame()));
  EXPECT_FALSE(frame()->toolbar(kToolbarMain)->isVisibleTo(frame()));
  // Menu 131: toolbar 128, the user toolbars, the customisation; an entry shows or hides its bar.
  std::unique_ptr<QMenu> popup(frame()->createPopupMenu());
  std::vector<std::string> items;
  for (QAction* a : popup->actions()) items.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  EXPECT_EQ(items, (std::vector<std::string>{"工具列", "Mine", "-", "自訂..."}));
  frame()->OnCommand(kCmdUserToolbarFirst);
  EXPECT_FALSE(mine->isVisibleTo(frame()));
  EXPECT_FALSE(frame()->action(kCmdUserToolbarFirst)->isChecked());
}

}  // namespace
}  // namespace sheets
