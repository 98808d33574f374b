// rund in the suite's home folder: started through the real launcher from the home folder (a
// recording program stands where rund lies; rund is then started as it recorded), and started as
// the nesting program's mode menu hands over to it, each opening on the home folder's machine and
// turret without a box. Qt's own words read in the suite's Chinese.
#include <QDialogButtonBox>
#include <QPushButton>

#include "core/machine/settings.h"
#include "simulator/document/nc_document.h"
#include "tests/simulator/app/main_window_fixture.h"
#include "tests/support/launcher_run.h"
#include "tests/support/temp_dir.h"

namespace sim::testing {
namespace {

using test_support::first_line_from;

class HomeFolderTest : public MainWindowTest {
 protected:
  // The title of a window on a program of the home folder: its name, the turret and the machine.
  std::string title_on(const std::string& stem) {
    return "CNC模擬器-" + home() + "/" + stem + "     [" + first_line_from(path_in_home("tol/vexlor.tol"), 18) + "]  [" +
           first_line_from(path_in_home("tbl/vexlor.tbl"), 18) + "]";
  }
  void expect_started_on_the_home_folder(const std::string& document) {
    EXPECT_EQ(document_path(), path_in_home(document));
    EXPECT_EQ(frame()->windowTitle().toStdString(), title_on(fs::path(document).replace_extension().string()));
    EXPECT_EQ(core::home_folder(), home());
    EXPECT_FALSE(frame()->popup_texts("模式(&M)").empty()) << "the mode menu of the home folder's rund.mnu";
    EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes.front().text;
  }
};

TEST_F(HomeFolderTest, StartedThroughTheLauncherFromTheHomeFolderItOpensTheSampleWithItsMachine) {
  // The program lies in a folder of its own, as a built one does.
  test_support::place_recording_child(path_in_home("bin/rund"));
  test_support::TempDir runtime;
  ASSERT_TRUE(runtime.create("rund_launch_"));
  const std::string record_path = path_in_home("launched");
  std::string err;
  ASSERT_EQ(test_support::run_launcher_in(home(), {"bin/rund", "samples/plate_hits.cnc"}, runtime.path(), record_path,
                                          &err),
            0)
      << err;
  test_support::ChildRecord record;
  ASSERT_TRUE(test_support::wait_for_child_record(record_path, record));
  EXPECT_EQ(fs::canonical(record.cwd), fs::canonical(home()));
  EXPECT_EQ(record.args, (std::vector<std::string>{"samples/plate_hits.cnc", "-C0"}));

  ASSERT_TRUE(plat::change_dir(record.cwd));
  std::vector<std::string> args = {"rund"};
  args.insert(args.end(), record.args.begin(), record.args.end());
  start(args);
  expect_started_on_the_home_folder("samples/plate_hits.cnc");
}

// What the nesting program's 模式 > rund hands over: the work folder, the job's name, its nest and
// sheet, the splash code. rund started so in the home folder finds everything there.
TEST_F(HomeFolderTest, StartedByTheNestingProgramsModeMenuItOpensOnTheHomeFolder) {
  start({"rund", "-W\"" + home() + "\"", "-LNAME:\"sample\"", "-D\"" + path_in_home("########.kpf") + "\"", "-S0",
         "-C0"});
  expect_started_on_the_home_folder("untitle.cnc");
  EXPECT_EQ(core::env_settings().data_folder, home());
}

TEST_F(HomeFolderTest, QtsOwnButtonsReadInChinese) {
  start();
  QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text().toStdString(), "確定");
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().toStdString(), "取消");
}

}  // namespace
}  // namespace sim::testing
