// kloma's job files through the real program in a copy of data/, with Qt's own dialogs and boxes
// answered through the window system's queue: a plan not yet nested opened by 開啟舊檔 and by a
// recent-file entry nests as it does when the program starts with it; a job saved into another
// folder finds its drawings from there (far below them, in a project renamed or copied while open,
// out of a folder with a Chinese name), or a box says which it will not, and one whose drawings
// came through the schedule finds them after its home moved; a damaged file opened into a saved job
// leaves it to be asked about; after a read stopped by Esc the window shows the job as it is; the
// main window has the keyboard at start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nesting/engine/model/plan.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/workspace/app/main_frame.h"
#include "nesting/workspace/app/ovrin_app.h"
#include "nesting/workspace/dialogs/qt_nest_start_dialog.h"
#include "nesting/workspace/framework/command_ids.h"
#include "nesting/workspace/view/nest_view.h"
#include "nesting/workspace/view/qt_part_view_panel.h"
#include "platform/events.h"
#include "platform/command_ids.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/nest_file_bytes.h"
#include "tests/support/box_text.h"
#include "tests/support/data_home.h"

namespace nest {
namespace {

namespace fs = std::filesystem;

constexpr int kRoundsToStart = 200;

// Answers every modal window the program opens, from a zero timer that fires in whichever loop
// runs, with real keys through the window system's queue: a file dialog takes the next of `files`
// (a path chosen with Enter, "" Enter on what it proposes, none Esc), a message box is read and
// takes the next of `keys` (Enter once they run out, or a click on its default button with
// `click`), the nesting start dialog takes Enter, and any other window is handed to `other`.
class ModalAnswers {
 public:
  ModalAnswers() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { round(); });
    timer_.start();
  }

  std::deque<std::optional<std::string>> files;
  std::deque<Qt::Key> keys;
  std::vector<std::string> boxes;           // the boxes' texts, in order
  std::vector<std::string> proposed_files;  // what each file dialog proposed, as a host path
  int start_dialogs = 0;
  bool click = false;
  std::function<void(QWidget*)> other;

 private:
  void round() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == answered_) return;
    answered_ = modal;
    QWindow* window = modal->windowHandle();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      boxes.push_back(test_support::box_text(*box).toStdString());
      // SUITE_SCREENSHOTS names a folder for the boxes' pictures, to look at them as a user sees them.
      if (const char* dir = std::getenv("SUITE_SCREENSHOTS"))
        box->grab().save(QString("%1/kloma_box_%2.png").arg(dir).arg(++pictures_));
      if (click && keys.empty() && box->defaultButton()) {
        QTest::mouseClick(box->defaultButton(), Qt::LeftButton);
        return;
      }
      const Qt::Key key = keys.empty() ? Qt::Key_Return : keys.front();
      if (!keys.empty()) keys.pop_front();
      QTest::keyClick(window, key);
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      const QStringList shown = dialog->selectedFiles();
      proposed_files.push_back(shown.isEmpty() ? std::string() : shown.front().toStdString());
      const std::optional<std::string> file = files.empty() ? std::nullopt : files.front();
      if (!files.empty()) files.pop_front();
      if (file && !file->empty()) dialog->selectFile(QString::fromStdString(*file));
      QTest::keyClick(window, file ? Qt::Key_Return : Qt::Key_Escape);
    } else if (dynamic_cast<CNestStartDlg*>(modal)) {
      ++start_dialogs;
      QTest::keyClick(window, Qt::Key_Return);
    } else if (other) {
      other(modal);
    }
  }

  QTimer timer_;
  QPointer<QWidget> answered_;
  static inline int pictures_ = 0;
};

// A plan not yet nested, as the shipped jobs name their parts: two parts of quantity 2 each on one
// empty 2400 x 1200 sheet.
std::string unnested_plan() {
  fixtures::NestFileBytes f(122);
  f.sheet_settings(0, 0, 2400, 1200).margins(0, 0, 0, 0).gaps(0, 3, 3, 3);
  f.part("..\\parts\\rect_holes.grp", 2, 0).part("..\\parts\\l_shape.grp", 2, 0);
  f.new_sheet().sheet_data(1, "SPCC", "", 1.0, 2400, 1200);
  return f.bytes();
}

int nests_in_job() {
  int n = 0;
  for (const SheetRecord* s = sheet_list().head; s; s = s->next) n += s->nest_count();
  return n;
}

class KlomaJobFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(copy_.create("kloma_job_file_")); }
  void TearDown() override {
    app_.reset();
    copy_.restore();
  }

  fs::path home() const { return copy_.home(); }
  CMainFrame* frame() const { return app_->main_frame(); }

  // The program with Qt's boxes and dialogs, started in the home folder, after its first idle moment.
  void start(const std::vector<std::string>& args) {
    app_ = std::make_unique<COvrinApp>(COvrinApp::Options{});
    ASSERT_TRUE(app_->InitInstance(args));
    run_to_first_idle();
    ASSERT_EQ(app_state().first_idle_done, 1);
  }
  // Events until the program's first idle moment has run, then those it queued.
  static void run_to_first_idle() {
    for (int i = 0; i < kRoundsToStart && !app_state().first_idle_done; ++i) test_support::process_events(1);
    test_support::process_events();
  }
  void restart_state() {
    app_.reset();
    plat::reset_all_state();
    ASSERT_TRUE(plat::change_dir(home().string()));
  }

  test_support::DataHomeCopy copy_;
  std::unique_ptr<COvrinApp> app_;
};

// Started with the plan, by 開啟舊檔 into an empty program and by its recent-file entry: no box,
// and 開始執行 nests its four parts.
TEST_F(KlomaJobFileTest, APlanNotYetNestedNestsHoweverItIsOpened) {
  const fs::path plan_path = home() / "nests" / "plan.kpf";
  ASSERT_TRUE(fixtures::write_file(plan_path.string(), unnested_plan()));
  enum class Route { kStartUp, kFileOpen, kRecentFile };
  for (const Route route : {Route::kStartUp, Route::kFileOpen, Route::kRecentFile}) {
    SCOPED_TRACE(route == Route::kStartUp ? "at start-up" : route == Route::kFileOpen ? "開啟舊檔" : "a recent file");
    ModalAnswers answers;
    answers.files = {plan_path.string()};
    if (route == Route::kStartUp) {
      start({"kloma", "nests/plan.kpf"});
    } else {
      start({"kloma"});
      if (route == Route::kFileOpen) {
        frame()->OnCommand(plat::cmd::kFileOpen);
        EXPECT_EQ(answers.proposed_files.size(), 1u);
      } else {
        frame()->AddRecentFile(plan_path.string());
        frame()->OnCommand(plat::cmd::kFileMru1);
      }
    }
    test_support::process_events();
    EXPECT_EQ(plan().count, 2);
    EXPECT_EQ(answers.boxes, std::vector<std::string>{}) << "no box for drawings that are there";
    frame()->OnCommand(ID_NEST_EXECUTE);
    test_support::process_events();
    EXPECT_EQ(answers.start_dialogs, 1);
    EXPECT_EQ(nests_in_job(), 4);
    // The nesting's summary is the only box.
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_NE(answers.boxes[0].find("排入之工件數量 : 4"), std::string::npos) << answers.boxes[0];
    restart_state();
  }
}

// The second sample job saved into the home folder, by 另存新檔 (Enter on the name it proposes
// there) and by the save question of 開啟舊檔: the saved file names each drawing from its own
// folder, and opened there it finds every one. Saved in its own folder it keeps its bytes.
TEST_F(KlomaJobFileTest, AJobSavedInAnotherFolderFindsItsDrawingsFromThere) {
  const fs::path shipped = home() / "nests" / "report.kpf";
  const fs::path saved = home() / "report.kpf";
  const std::string shipped_bytes = test_support::bytes_of(shipped);
  enum class Route { kSaveAs, kSavePrompt };
  for (const Route route : {Route::kSaveAs, Route::kSavePrompt}) {
    SCOPED_TRACE(route == Route::kSaveAs ? "另存新檔" : "the save question of 開啟舊檔");
    fs::remove(saved);
    {
      ModalAnswers answers;
      start({"kloma", "nests/report.kpf"});
      ASSERT_EQ(plan().count, 7);
      if (route == Route::kSaveAs) {
        answers.files = {""};
        frame()->OnCommand(plat::cmd::kFileSaveAs);
        ASSERT_EQ(answers.proposed_files.size(), 1u);
        EXPECT_EQ(answers.proposed_files[0], saved.string()) << "the work folder, the home folder as shipped";
      } else {
        job().modified = true;  // as any edit leaves it
        answers.files = {saved.string(), std::nullopt};  // saved there, then no file opened
        frame()->OnCommand(plat::cmd::kFileOpen);
        EXPECT_EQ(answers.proposed_files.size(), 2u);
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_EQ(answers.boxes[0], "儲存目前排版?");
      }
      test_support::process_events();
      const std::string bytes = test_support::bytes_of(saved);
      for (const char* name : {"rect_holes", "l_shape", "arcs_slot", "long_diagonal", "multi_part"}) {
        EXPECT_NE(bytes.find(std::string("parts\\") + name + ".grp"), std::string::npos) << name;
      }
      EXPECT_EQ(bytes.find("..\\"), std::string::npos) << "no name climbs out of the home folder";
      EXPECT_EQ(bytes.size(), shipped_bytes.size()) << "the same records";
      restart_state();
    }
    for (const bool opened : {false, true}) {
      SCOPED_TRACE(opened ? "opened by 開啟舊檔" : "started with it");
      ModalAnswers answers;
      if (opened) {
        answers.files = {saved.string()};
        start({"kloma"});
        frame()->OnCommand(plat::cmd::kFileOpen);
      } else {
        start({"kloma", "report.kpf"});
      }
      test_support::process_events();
      EXPECT_EQ(answers.boxes, std::vector<std::string>{}) << "every drawing found";
      ASSERT_EQ(plan().count, 7);
      for (PartRecord* p = plan().head; p; p = p->next) {
        EXPECT_EQ(ensure_part_geometry(*p), 1) << p->name;
      }
      EXPECT_EQ(answers.boxes, std::vector<std::string>{});
      restart_state();
    }
  }

  // 儲存檔案 into the job's own folder writes what it read.
  ModalAnswers answers;
  start({"kloma", "nests/report.kpf"});
  frame()->OnCommand(plat::cmd::kFileSave);
  EXPECT_EQ(test_support::bytes_of(shipped), shipped_bytes);
  EXPECT_EQ(answers.boxes, std::vector<std::string>{});
}

ino_t inode_of(const fs::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Each part whose drawing loads; the boxes of those that do not come while the job is read.
int parts_found() {
  int found = 0;
  for (PartRecord* p = plan().head; p; p = p->next) found += ensure_part_geometry(*p);
  return found;
}

// A plan of two parts not yet nested on one empty sheet, as the shipped jobs name theirs but for
// the first, named as given.
std::string plan_naming(const std::string& first) {
  fixtures::NestFileBytes f(122);
  f.sheet_settings(0, 0, 2400, 1200).margins(0, 0, 0, 0).gaps(0, 3, 3, 3);
  f.part(first, 2, 0).part("..\\parts\\l_shape.grp", 2, 0);
  f.new_sheet().sheet_data(1, "SPCC", "", 1.0, 2400, 1200);
  return f.bytes();
}

// A job saved by 另存新檔 into another folder, then started there: each drawing keeps the name it
// was read with where that finds a drawing of its name from there (a project renamed or copied
// while the job was open), else takes its path from there or its host path, whichever fits the
// field (a job saved far below its drawings); a UTF-8 folder name and a CP950 file name are joined
// so that the reader splits them. Where no name fits, one box says so after the save, closed by a
// click, and the drawing is the one the saved job cannot open.
TEST_F(KlomaJobFileTest, ASavedJobNamesEachDrawingSoThatItFindsItThere) {
  const fs::path root = copy_.root();
  const std::string rect_holes = test_support::bytes_of(home() / "parts" / "rect_holes.grp");
  const std::string report_bytes = test_support::bytes_of(home() / "nests" / "report.kpf");
  // 254 bytes from nests/: "..\", 23 folders d12345678, eeeeee and rect_holes.grp.
  std::string deep_folder, deep_name = "..\\";
  for (int i = 0; i < 23; ++i) deep_folder += "d12345678/", deep_name += "d12345678\\";
  deep_folder += "eeeeee";
  deep_name += "eeeeee\\rect_holes.grp";
  ASSERT_EQ(deep_name.size(), 254u);
  // 75 folders below far/: 76 folders up to the copy's root.
  fs::path far = root / "far";
  std::string up_from_far = "..\\";
  for (int i = 0; i < 75; ++i) far /= "x", up_from_far += "..\\";
  const std::string zhongwen = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文, a folder name in UTF-8
  const std::string xuke = "\xB3\x5C\xA5\x69.grp";         // 許可.grp, a drawing name in CP950
  const auto project = [&] {
    fs::create_directories(root / "proj" / "nests");
    fs::copy(home() / "parts", root / "proj" / "parts");
    fs::copy_file(home() / "nests" / "report.kpf", root / "proj" / "nests" / "report.kpf");
    return root / "proj" / "nests" / "report.kpf";
  };
  struct Row {
    const char* caption;
    std::function<fs::path()> make;     // the job started, and what it needs
    std::function<void()> before_save;  // while the job is open
    fs::path saved;
    std::vector<std::string> written;   // names the saved file holds
    std::string box;                    // the box after the save, naming a drawing it will not find
    bool as_read;                       // the saved file is the one read, byte for byte
  };
  const std::vector<Row> rows = {
      {"a name of 254 bytes saved one folder deeper: nothing fits",
       [&] {
         fs::create_directories(home() / deep_folder);
         fs::create_directories(home() / "nests" / "sub");
         fixtures::write_file((home() / deep_folder / "rect_holes.grp").string(), rect_holes);
         fixtures::write_file((home() / "nests" / "deep.kpf").string(), plan_naming(deep_name));
         return home() / "nests" / "deep.kpf";
       },
       nullptr, home() / "nests" / "sub" / "deep.kpf", {deep_name, "..\\..\\parts\\l_shape.grp"},
       "存檔之排版開啟時將找不到零件圖檔(其路徑無法寫入名稱欄位) " + deep_name, false},
      {"the sample job 75 folders further down: relative where it fits, else the host path",
       [&] {
         fs::create_directories(far);
         return home() / "nests" / "sample.kpf";
       },
       nullptr, far / "sample.kpf",
       {up_from_far + "data\\parts\\rect_holes.grp",
        (home() / "parts" / "long_diagonal.grp").string(), (home() / "parts" / "multi_part.grp").string()},
       "", false},
      {"the project renamed while the job is open", project,
       [&] { fs::rename(root / "proj", root / "proj2"); }, root / "proj2" / "nests" / "renamed.kpf",
       {"..\\parts\\rect_holes.grp"}, "", true},
      {"the project copied while the job is open, the original then removed", project,
       [&] { fs::copy(root / "proj", root / "proj2", fs::copy_options::recursive); },
       root / "proj2" / "nests" / "copied.kpf", {"..\\parts\\rect_holes.grp"}, "", true},
      {"a CP950 drawing in a folder with a UTF-8 name, saved out of it",
       [&] {
         fs::create_directories(root / zhongwen);
         fixtures::write_file((root / zhongwen / xuke).string(), rect_holes);
         fixtures::write_file((root / zhongwen / "l_shape.grp").string(), rect_holes);
         fixtures::NestFileBytes f(122);
         f.part(xuke, 2, 0).part("l_shape.grp", 2, 0).new_sheet().sheet_data(1, "SPCC", "", 1.0, 2400, 1200);
         fixtures::write_file((root / zhongwen / "job.kpf").string(), f.bytes());
         return root / zhongwen / "job.kpf";
       },
       nullptr, root / "out.kpf", {zhongwen + "/" + xuke, zhongwen + "/l_shape.grp"}, "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.caption);
    {
      ModalAnswers answers;
      answers.click = true;
      start({"kloma", row.make().string()});
      ASSERT_EQ(answers.boxes, std::vector<std::string>{}) << "the job opens with every drawing";
      if (row.before_save) row.before_save();
      answers.files = {row.saved.string()};
      frame()->OnCommand(plat::cmd::kFileSaveAs);
      test_support::process_events();
      EXPECT_EQ(answers.boxes, row.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.box});
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the click closed the box";
      const std::string bytes = test_support::bytes_of(row.saved);
      for (const std::string& name : row.written) EXPECT_NE(bytes.find(name + '\0'), std::string::npos) << name;
      if (row.as_read) {
        EXPECT_EQ(bytes, report_bytes);
      }
      restart_state();
    }
    // Only the copy is left to be found.
    fs::remove_all(root / "proj");
    ModalAnswers answers;
    start({"kloma", row.saved.string()});
    const int parts = plan().count;
    if (row.box.empty()) {
      EXPECT_EQ(answers.boxes, std::vector<std::string>{});
      EXPECT_EQ(parts_found(), parts);
    } else {
      EXPECT_EQ(answers.boxes, std::vector<std::string>{"無法打開檔案 " + deep_name});
      EXPECT_EQ(parts_found(), parts - 1);
    }
    restart_state();
    fs::remove_all(root / "proj2");
  }

  // Each shipped job saved by 儲存檔案 in its own folder keeps its bytes.
  for (const char* job : {"nests/sample.kpf", "nests/report.kpf"}) {
    SCOPED_TRACE(job);
    const std::string shipped = test_support::bytes_of(fs::path(SUITE_DATA) / job);
    ModalAnswers answers;
    start({"kloma", job});
    const ino_t read_from = inode_of(home() / job);
    frame()->OnCommand(plat::cmd::kFileSave);
    EXPECT_EQ(answers.boxes, std::vector<std::string>{});
    EXPECT_NE(inode_of(home() / job), read_from) << "written again, through a new file";
    EXPECT_EQ(test_support::bytes_of(home() / job), shipped);
    restart_state();
  }
}

// The efficiency the status line shows, "效率=93.2" for the sample job's first sheet.
std::string efficiency_shown(const std::string& status) {
  const std::size_t at = status.find("效率=");
  return at == std::string::npos ? std::string() : status.substr(at, status.find(' ', at) - at);
}

// The sample job in projA/nests/job.kpf saved by 另存新檔 into a folder whose ../parts holds drawings
// of the same file names: another project's other drawings (all of them, or one), a copy of the
// job's own, or the job's own project renamed while the job was open. The saved job names its own
// drawings, by the name as read where that reaches them or their copy, else from the new folder;
// started again it draws each part from a file of its drawing's bytes, at the efficiency of before.
TEST_F(KlomaJobFileTest, ASavedJobNamesItsOwnDrawingsNotAnotherProjectsOfTheSameName) {
  const fs::path root = copy_.root();
  const std::vector<std::string> drawings = {"rect_holes", "l_shape", "long_diagonal", "arcs_slot", "multi_part"};
  const std::string other_drawing = test_support::bytes_of(home() / "parts" / "text_bezier.grp");
  // projB's parts: each drawing of the home's parts, or another drawing under the names given.
  const auto project_b = [&](const std::vector<std::string>& replaced) {
    fs::create_directories(root / "projB" / "nests");
    fs::copy(home() / "parts", root / "projB" / "parts");
    for (const std::string& name : replaced)
      ASSERT_TRUE(fixtures::write_file((root / "projB" / "parts" / (name + ".grp")).string(), other_drawing));
  };
  struct Row {
    const char* caption;
    std::function<void()> make;         // besides projA
    std::function<void()> before_save;  // while the job is open
    fs::path saved;
    std::vector<std::string> climbing;  // the drawings named from projB as ..\..\projA\parts\<name>.grp
  };
  const std::vector<Row> rows = {
      {"another project's other drawings of the same names", [&] { project_b(drawings); }, nullptr,
       root / "projB" / "nests" / "job.kpf", drawings},
      {"another project's parts, one of them another drawing", [&] { project_b({"rect_holes"}); }, nullptr,
       root / "projB" / "nests" / "job.kpf", {"rect_holes"}},
      {"a copy of the job's project", [&] { project_b({}); }, nullptr, root / "projB" / "nests" / "job.kpf", {}},
      {"the job's project renamed while the job is open", nullptr,
       [&] { fs::rename(root / "projA", root / "projA2"); }, root / "projA2" / "nests" / "renamed.kpf", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.caption);
    fs::create_directories(root / "projA" / "nests");
    fs::copy(home() / "parts", root / "projA" / "parts");
    fs::copy_file(home() / "nests" / "sample.kpf", root / "projA" / "nests" / "job.kpf");
    if (row.make) row.make();
    std::string efficiency;
    {
      ModalAnswers answers;
      start({"kloma", (root / "projA" / "nests" / "job.kpf").string()});
      ASSERT_EQ(answers.boxes, std::vector<std::string>{});
      efficiency = efficiency_shown(frame()->prompt_text());
      ASSERT_FALSE(efficiency.empty()) << frame()->prompt_text();
      if (row.before_save) row.before_save();
      answers.files = {row.saved.string()};
      frame()->OnCommand(plat::cmd::kFileSaveAs);
      test_support::process_events();
      EXPECT_EQ(answers.boxes, std::vector<std::string>{});
      const std::string bytes = test_support::bytes_of(row.saved);
      for (const std::string& name : drawings) {
        const bool climbs = std::find(row.climbing.begin(), row.climbing.end(), name) != row.climbing.end();
        const std::string written = (climbs ? "..\\..\\projA\\parts\\" : "..\\parts\\") + name + ".grp";
        EXPECT_NE(bytes.find(written + '\0'), std::string::npos) << written;
      }
      restart_state();
    }
    ModalAnswers answers;
    start({"kloma", row.saved.string()});
    EXPECT_EQ(answers.boxes, std::vector<std::string>{});
    ASSERT_EQ(plan().count, 7);
    for (const PartRecord* p = plan().head; p; p = p->next) {
      ASSERT_NE(p->folder, nullptr);
      const std::string drawing = plat::map_path(p->name, *p->folder);
      const std::string file_name = drawing.substr(drawing.rfind('/') + 1);
      EXPECT_EQ(test_support::bytes_of(drawing), test_support::bytes_of(home() / "parts" / file_name))
          << p->name << " reaches " << drawing;
    }
    EXPECT_EQ(efficiency_shown(frame()->prompt_text()), efficiency);
    restart_state();
    for (const char* project : {"projA", "projA2", "projB"}) fs::remove_all(root / project);
  }
}

// Drawings added through 排程計劃 are named from the job's folder as the shipped jobs name theirs:
// added to an untitled job and saved by 另存新檔 into nests/, or added to the sample job and saved
// by 儲存檔案, the job still finds them after its home folder moved.
TEST_F(KlomaJobFileTest, DrawingsAddedThroughTheScheduleAreFoundAfterTheHomeMoves) {
  const fs::path root = copy_.root();
  struct Row {
    const char* caption;
    std::vector<std::string> args;
    const char* drawing;
    int command;
    const char* saved;  // from the home folder
  } rows[] = {
      {"an untitled job saved into nests/", {"kloma"}, "l_shape.grp", plat::cmd::kFileSaveAs, "nests/plan.kpf"},
      {"the sample job saved in place", {"kloma", "nests/sample.kpf"}, "text_bezier.grp", plat::cmd::kFileSave,
       "nests/sample.kpf"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.caption);
    int parts = 0;
    {
      ModalAnswers answers;
      start(row.args);
      // The schedule's 加入 opens the file dialog, which takes the drawing; then 確定. The clicks are
      // queued: each button's handler runs a loop of its own.
      int shown = 0;
      answers.other = [&shown](QWidget* modal) {
        const QString text = QString::fromUtf8(shown++ == 0 ? "加入(&A)" : "確定");
        for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
          if (b->text() == text) QTimer::singleShot(0, b, [b] { QTest::mouseClick(b, Qt::LeftButton); });
      };
      answers.files = {(home() / "parts" / row.drawing).string(), (home() / row.saved).string()};
      frame()->OnCommand(ID_NEST_BUILD);
      test_support::process_events();
      EXPECT_EQ(shown, 2);
      parts = plan().count;
      frame()->OnCommand(row.command);
      test_support::process_events();
      EXPECT_EQ(answers.boxes, std::vector<std::string>{});
      EXPECT_NE(test_support::bytes_of(home() / row.saved).find("..\\parts\\" + std::string(row.drawing) + '\0'),
                std::string::npos);
      restart_state();
    }
    app_.reset();
    fs::rename(home(), root / "moved");
    ASSERT_TRUE(plat::change_dir((root / "moved").string()));
    {
      ModalAnswers answers;
      start({"kloma", row.saved});
      EXPECT_EQ(answers.boxes, std::vector<std::string>{});
      EXPECT_EQ(plan().count, parts);
      EXPECT_EQ(parts_found(), parts);
      app_.reset();
    }
    fs::rename(root / "moved", home());
    restart_state();
  }
}

// The sample job cut short, opened into the sample job: the box names the damaged file, and the
// records read before the damage stay in the job, which is then no file: 結束 asks before it is
// dropped, and the sample job's file stays as it was.
TEST_F(KlomaJobFileTest, ADamagedFileOpenedIntoAJobLeavesItToBeAskedAbout) {
  const fs::path sample = home() / "nests" / "sample.kpf";
  const fs::path cut = home() / "nests" / "cut.kpf";
  const std::string sample_bytes = test_support::bytes_of(sample);
  ASSERT_TRUE(fixtures::write_file(cut.string(), sample_bytes.substr(0, 3800)));
  ModalAnswers answers;
  start({"kloma", "nests/sample.kpf"});
  ASSERT_EQ(sheet_list().count, 2);
  ASSERT_FALSE(job().modified);
  answers.files = {cut.string()};
  answers.keys = {Qt::Key_Return, Qt::Key_Escape};  // 確定 on the damaged file, then Cancel at 結束
  frame()->OnCommand(plat::cmd::kFileOpen);
  test_support::process_events();
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0], "錯誤檔案 " + cut.string());
  EXPECT_EQ(sheet_list().count, 3) << "the sheet read before the damage stays";
  EXPECT_TRUE(job().modified);
  EXPECT_NE(frame()->prompt_text().find("NEST-1/3"), std::string::npos) << frame()->prompt_text();

  frame()->OnCommand(plat::cmd::kAppExit);
  ASSERT_EQ(answers.boxes.size(), 2u);
  EXPECT_EQ(answers.boxes[1], "儲存修改到 " + sample.string() + "?");
  EXPECT_TRUE(frame()->isVisible()) << "Cancel keeps the program";
  EXPECT_EQ(test_support::bytes_of(sample), sample_bytes);
}

// A pump whose clock runs 300 ms a look and which types Esc into the main window at its third pump:
// the job's read is stopped where it stands.
class EscapeAtThirdPump : public plat::EventPump {
 public:
  explicit EscapeAtThirdPump(QWidget& window) : window_(window) {}
  void pump_events() override {
    if (++pumps == 3) QTest::keyClick(&window_, Qt::Key_Escape);
  }
  std::int64_t now_ms() override { return clock_ += 300; }
  void wait_ms(int) override {}
  int pumps = 0;

 private:
  QWidget& window_;
  std::int64_t clock_ = 0;
};

// A job of 40,000 nests of one part, long enough to be stopped.
std::string long_job() {
  fixtures::NestFileBytes f(122);
  f.sheet_settings(0, 0, 2400, 1200).margins(0, 0, 0, 0).gaps(0, 3, 3, 3);
  f.part("..\\parts\\rect_holes.grp", 40000, 0);
  f.new_sheet().sheet_data(1, "SPCC", "LONG-1", 1.6, 2400, 1200);
  for (int i = 0; i < 40000; ++i) f.nest(0, 0, 100, 100, 100, 100, 300, 200);
  return f.bytes();
}

// A read stopped by Esc, at start-up and by 開啟舊檔: the view draws the sheet as the job now
// holds it (as a redraw does), the panel lists the part, the status line counts its efficiency.
TEST_F(KlomaJobFileTest, AfterAReadStoppedByEscTheWindowShowsTheJobAsItIs) {
  const fs::path job_path = home() / "nests" / "long.kpf";
  ASSERT_TRUE(fixtures::write_file(job_path.string(), long_job()));
  for (const bool at_start : {true, false}) {
    SCOPED_TRACE(at_start ? "at start-up" : "開啟舊檔");
    ModalAnswers answers;
    app_ = std::make_unique<COvrinApp>(COvrinApp::Options{});
    ASSERT_TRUE(app_->InitInstance(at_start ? std::vector<std::string>{"kloma", "nests/long.kpf"}
                                            : std::vector<std::string>{"kloma"}));
    EscapeAtThirdPump pump(*frame());
    plat::EventPump* qt_pump = nullptr;
    if (at_start) qt_pump = plat::set_event_pump(&pump);
    run_to_first_idle();
    if (!at_start) {
      answers.files = {job_path.string()};
      qt_pump = plat::set_event_pump(&pump);
      frame()->OnCommand(plat::cmd::kFileOpen);
    }
    plat::set_event_pump(qt_pump);
    test_support::process_events();
    EXPECT_EQ(pump.pumps, 3);
    EXPECT_EQ(answers.boxes, std::vector<std::string>{}) << "Esc stops the read without a box";
    const int nests = current_sheet() ? current_sheet()->nest_count() : 0;
    ASSERT_GT(nests, 0);
    ASSERT_LT(nests, 40000);

    const QImage shown = frame()->view()->viewport()->grab().toImage();
    CPartViewPanel* panel = frame()->view()->part_view();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->cell_count(), 1) << "the part is listed";
    const std::string status = frame()->prompt_text();
    EXPECT_NE(status.find("排版=" + std::to_string(nests) + "(x1)"), std::string::npos) << status;
    EXPECT_EQ(status.find("效率=0.0 "), std::string::npos) << status;
    if (const char* keep = std::getenv("KLOMA_JOB_PICTURES")) {
      const std::string name = std::string(keep) + (at_start ? "/stopped_start" : "/stopped_open");
      frame()->grab().save(QString::fromStdString(name + ".png"));
      panel->grab().save(QString::fromStdString(name + "_panel.png"));
    }
    frame()->view()->repaint_model();
    test_support::process_events();
    EXPECT_TRUE(frame()->view()->viewport()->grab().toImage() == shown) << "the sheet as a redraw draws it";
    restart_state();
  }
}

// At start the main window has the keyboard, the part view panel shown beside it as shipped: Page
// Down typed to the window that has the focus shows the next sheet, End the last, Home the first.
TEST_F(KlomaJobFileTest, TheMainWindowHasTheKeyboardAtStart) {
  start({"kloma", "nests/sample.kpf"});
  CPartViewPanel* panel = frame()->view()->part_view();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->isVisible());
  EXPECT_EQ(QApplication::activeWindow(), frame());
  EXPECT_EQ(QApplication::focusWidget(), frame()->view());
  ASSERT_EQ(sheet_list().count, 2);
  if (const char* keep = std::getenv("KLOMA_JOB_PICTURES")) {
    frame()->grab().save(QString::fromStdString(std::string(keep) + "/start.png"));
  }
  const struct {
    Qt::Key key;
    const char* sheet;
  } keys[] = {{Qt::Key_PageDown, "NEST-2/2"}, {Qt::Key_Home, "NEST-1/2"}, {Qt::Key_End, "NEST-2/2"}};
  for (const auto& k : keys) {
    QWindow* focused = QGuiApplication::focusWindow();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, k.key);
    test_support::process_events();
    EXPECT_NE(frame()->prompt_text().find(k.sheet), std::string::npos) << k.sheet << ": " << frame()->prompt_text();
  }
}

}  // namespace
}  // namespace nest
