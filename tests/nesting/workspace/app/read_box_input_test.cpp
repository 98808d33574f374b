// kloma's boxes from inside a job read, answered through Qt's own event queue: the real program in a
// copy of data/ reads a job whose material is not in material.dat, a job cut short and a job whose
// clamp record is cut, at start-up and through 檔案 > 開啟舊檔; a real key press or click closes the
// box, the program takes input again and 結束 from its menu ends the loop.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "nesting/engine/model/sheets.h"
#include "nesting/workspace/app/main_frame.h"
#include "nesting/workspace/app/ovrin_app.h"
#include "platform/command_ids.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/box_text.h"
#include "tests/support/data_home.h"

namespace nest {
namespace {

namespace fs = std::filesystem;

// Rounds of the loop a box may stay up after its answer, and rounds of a whole run, before the test
// stops the loop itself: the fault shows as a failure, not as a run that never ends.
constexpr int kRoundsForTheBoxToClose = 50;
constexpr int kRoundsOfTheRun = 5000;
constexpr int kReadLoopLeftRunning = 99;

enum class BoxAnswer { kEnter, kClick };
enum class ReadRoute { kStartUp, kFileOpen };

// The sample job with its material renamed to one material.dat does not have.
std::string unknown_material_job(std::string sample) {
  for (std::size_t at = sample.find("SPCC"); at != std::string::npos; at = sample.find("SPCC", at))
    sample.replace(at, 4, "ZZZZ");
  return sample;
}

// The sample job up to its first sheet's record, then a clamp record that ends after 12 of its 36
// bytes. The sheet record (tag 147) starts 5 bytes before its material and is 189 bytes long.
std::string clamp_cut_job(const std::string& sample) {
  const std::size_t material = sample.find("SPCC");
  if (material == std::string::npos || material < 5) return {};
  const std::size_t sheet_end = material - 5 + 189;
  return sample.substr(0, sheet_end) + '\x94' + std::string(12, '\0');
}

// Drives the program's own loop one round at a time (a zero timer fires in every loop that runs,
// the boxes' own included): every box gets the answer once, through the window system's queue;
// when the program is idle again the 檔案 menu is opened and 結束 clicked, both by real clicks.
class ReadRunDriver {
 public:
  ReadRunDriver(CMainFrame& frame, BoxAnswer answer, ReadRoute route, std::string job)
      : frame_(frame), answer_(answer), route_(route), job_(std::move(job)) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { round(); });
    timer_.start();
  }

  std::vector<std::string> boxes;  // the texts of the boxes answered, in order
  bool box_stayed = false;
  bool exit_clicked = false;
  int sheets_read = -1;        // the job's sheets once the program was idle again
  std::string first_material;  // the first sheet's material then

 private:
  enum class Stage { kStart, kOpenDialog, kReading, kMenu, kDone };

  void round() {
    if (++rounds_ > kRoundsOfTheRun) {
      QCoreApplication::exit(kReadLoopLeftRunning);
      return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      answer_box(*box);
      return;
    }
    switch (stage_) {
      case Stage::kStart:
        if (route_ == ReadRoute::kStartUp) {
          stage_ = Stage::kReading;
        } else if (app_state().first_idle_done) {
          stage_ = Stage::kOpenDialog;
          // The command runs from the loop, not from inside this round: its dialog and boxes run
          // loops of their own.
          QTimer::singleShot(0, &frame_, [this] {
            frame_.OnCommand(plat::cmd::kFileOpen);
            open_returned_ = true;
          });
        }
        return;
      case Stage::kOpenDialog:
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
          dialog->selectFile(QString::fromStdString(job_));
          QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
          stage_ = Stage::kReading;
        }
        return;
      case Stage::kReading:
        if (!app_state().first_idle_done || (route_ == ReadRoute::kFileOpen && !open_returned_)) return;
        if (QApplication::activeModalWidget()) return;
        sheets_read = sheet_list().count;
        if (sheet_list().head) first_material = sheet_list().head->material;
        click_file_menu();
        stage_ = Stage::kMenu;
        return;
      case Stage::kMenu:
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
          for (QAction* item : menu->actions()) {
            if (!item->text().startsWith(QString::fromUtf8("結束"))) continue;
            stage_ = Stage::kDone;
            exit_clicked = true;
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(item).center());
            return;
          }
        }
        return;
      case Stage::kDone:
        return;
    }
  }

  void answer_box(QMessageBox& box) {
    if (answered_ == &box) {
      if (rounds_ - answered_at_ > kRoundsForTheBoxToClose) {
        box_stayed = true;
        QCoreApplication::exit(kReadLoopLeftRunning);
      }
      return;
    }
    answered_ = &box;
    answered_at_ = rounds_;
    boxes.push_back(test_support::box_text(box).toStdString());
    QWindow* window = box.windowHandle();
    if (answer_ == BoxAnswer::kEnter) {
      QTest::keyClick(window, Qt::Key_Return);
    } else {
      QAbstractButton* button = box.defaultButton() ? box.defaultButton() : box.buttons().value(0);
      QTest::mouseClick(window, Qt::LeftButton, {}, button->mapTo(&box, button->rect().center()));
    }
  }

  void click_file_menu() {
    QMenuBar* bar = frame_.menuBar();
    for (QAction* title : bar->actions()) {
      if (title->text() != QString::fromUtf8("檔案(&F)")) continue;
      QTest::mouseClick(frame_.windowHandle(), Qt::LeftButton, {},
                        bar->mapTo(&frame_, bar->actionGeometry(title).center()));
      return;
    }
  }

  CMainFrame& frame_;
  BoxAnswer answer_;
  ReadRoute route_;
  std::string job_;
  QTimer timer_;
  Stage stage_ = Stage::kStart;
  int rounds_ = 0;
  QPointer<QMessageBox> answered_;
  int answered_at_ = 0;
  bool open_returned_ = false;
};

class KlomaReadBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(copy_.create("kloma_read_box_")); }
  void TearDown() override {
    app_.reset();
    copy_.restore();
  }

  fs::path home() const { return copy_.home(); }

  test_support::DataHomeCopy copy_;
  std::unique_ptr<COvrinApp> app_;
};

TEST_F(KlomaReadBoxTest, ABoxFromInsideTheReadTakesARealKeyOrClickAndTheProgramGoesOn) {
  const std::string sample = test_support::bytes_of(home() / "nests/sample.kpf");
  ASSERT_GT(sample.size(), 3800u);
  const struct {
    const char* name;
    std::string bytes;
    const char* box;    // a part of the box's text
    bool read_through;  // the read goes on past the box: the sample's two sheets, in the set material
  } jobs[] = {
      {"unknown_material.kpf", unknown_material_job(sample), "ZZZZ", true},
      {"cut_3800.kpf", sample.substr(0, 3800), "錯誤檔案", false},
      {"clamp_short.kpf", clamp_cut_job(sample), "錯誤檔案", false},
  };
  for (const auto& job : jobs) {
    ASSERT_NE(job.bytes, sample) << job.name;
    ASSERT_TRUE(fixtures::write_file((home() / "nests" / job.name).string(), job.bytes));
  }
  for (const auto& job : jobs) {
    for (const ReadRoute route : {ReadRoute::kStartUp, ReadRoute::kFileOpen}) {
      for (const BoxAnswer answer : {BoxAnswer::kEnter, BoxAnswer::kClick}) {
        SCOPED_TRACE(std::string(job.name) + (route == ReadRoute::kStartUp ? ", at start-up" : ", through Open") +
                     (answer == BoxAnswer::kEnter ? ", Enter" : ", a click"));
        const std::string path = (home() / "nests" / job.name).string();
        std::vector<std::string> args = {"kloma"};
        if (route == ReadRoute::kStartUp) args.push_back("nests/" + std::string(job.name));
        app_ = std::make_unique<COvrinApp>(COvrinApp::Options{});  // the Qt boxes, not scripted ones
        ASSERT_TRUE(app_->InitInstance(args));
        ReadRunDriver driver(*app_->main_frame(), answer, route, path);
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_FALSE(driver.box_stayed) << "the box took no " << (answer == BoxAnswer::kEnter ? "key" : "click");
        ASSERT_EQ(driver.boxes.size(), 1u);
        EXPECT_NE(driver.boxes.front().find(job.box), std::string::npos) << driver.boxes.front();
        if (job.read_through) {
          EXPECT_EQ(driver.sheets_read, 2);
          EXPECT_EQ(driver.first_material, "SPCC");
        }
        EXPECT_TRUE(driver.exit_clicked) << "the menu took the clicks";
        EXPECT_FALSE(app_->main_frame()->isVisible());
        app_.reset();
        plat::reset_all_state();
        ASSERT_TRUE(plat::change_dir(home().string()));
      }
    }
  }
}

}  // namespace
}  // namespace nest
