// Machine dialog rules: values shown, browsing over a snapshot, Cancel and OK with their failures.
#include "core/machine/machine_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "platform/ui.h"
#include "tests/support/home_folder_test.h"

namespace {

namespace fs = std::filesystem;

std::string table(const std::string& title, const std::string& items) {
  return "/VEXLOR-PUNCH-TBL " + title + "\r\n" + items;
}

class MachineDialog : public test_support::HomeFolderTest {
 protected:
  MachineDialog() : HomeFolderTest("machine_dialog_") {}
  void SetUp() override {
    HomeFolderTest::SetUp();
    core::load_message_table();
    fs::create_directory(home_ + "/tbl");
    // The current machine sets origin and rails but not the item-12 value or the clamp outline.
    current_ = table("CURRENT", "(3) origin :\r\n1830,1270\r\n(5) rails :\r\n-20,1270\r\n-20,1290\r\n0,1310\r\n");
    put("tbl/vexlor.tbl", current_);
    // Real names in lower and mixed case.
    put("tbl/mach1.tbl", table("MACH ONE", "(3) origin :\r\n1500,1000\r\n(12) rate : 900\r\n(16) clamp :\r\n90,12\r\n"));
    put("tbl/Big2.TBL", table("BIG TWO", "(3) origin :\r\n3000,1500\r\n"));
    put("tbl/notes.tbl", "no machine here\r\n");
    core::env_settings().machine_table_name = "mach1.tbl";
    ASSERT_EQ(core::read_machine_table(), 1);
  }
  std::string current_;
  plat::ScopedScriptedUi ui_;
};

TEST_F(MachineDialog, ValueTextsEmptyARailWithAZeroEnd) {
  const core::MachineDialogModel m = core::open_machine_dialog();
  const auto v = core::machine_value_texts(core::machine_table(), m.title);
  EXPECT_EQ(v, (std::array<std::string, 11>{"CURRENT", "1830.00", "1270.00", "0.00", "0.00", "-20.00", "1270.00",
                                              "-20.00", "1290.00", "", ""}));
  ASSERT_EQ(m.entries.size(), 2u);
  EXPECT_EQ(m.entries[0].shown, "BIG2.TBL");
  EXPECT_EQ(m.entries[1].file_name, "mach1.tbl");
  EXPECT_EQ(m.selected, 1);
}

TEST_F(MachineDialog, BrowsingThenCancelRestoresEveryValue) {
  const core::MachineTable before = core::machine_table();
  core::MachineDialogModel m = core::open_machine_dialog();
  ASSERT_EQ(core::select_machine(m, 1), 1);
  EXPECT_DOUBLE_EQ(core::machine_table().item12_value, 900);
  EXPECT_EQ(m.title, "MACH ONE");
  // Browsing on: the second machine is shown over the values in force, not over the first's.
  ASSERT_EQ(core::select_machine(m, 0), 1);
  EXPECT_DOUBLE_EQ(core::machine_table().origin_x, 3000);
  EXPECT_DOUBLE_EQ(core::machine_table().item12_value, before.item12_value);
  ASSERT_EQ(core::select_machine(m, 1), 1);
  core::cancel_machine_dialog(m);
  const core::MachineTable& after = core::machine_table();
  EXPECT_DOUBLE_EQ(after.item12_value, before.item12_value);
  EXPECT_DOUBLE_EQ(after.clamp_width, before.clamp_width);
  EXPECT_DOUBLE_EQ(after.origin_x, 1830);
  EXPECT_EQ(get("tbl/vexlor.tbl"), current_);
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(MachineDialog, OkCopiesTheRealFileAndStoresItsName) {
  core::MachineDialogModel m = core::open_machine_dialog();
  ASSERT_EQ(core::select_machine(m, 0), 1);
  ASSERT_EQ(core::select_machine(m, 1), 1);  // leaves the origin of BIG2 behind it
  ASSERT_EQ(core::accept_machine_dialog(m), 1);
  EXPECT_EQ(get("tbl/vexlor.tbl"), get("tbl/mach1.tbl"));
  EXPECT_EQ(core::env_settings().machine_table_name, "mach1.tbl");
  EXPECT_DOUBLE_EQ(core::machine_table().origin_x, 1500);
  EXPECT_DOUBLE_EQ(core::machine_table().item12_value, 900);
  // The rails come from the machine in force before: MACH1 does not set them.
  EXPECT_DOUBLE_EQ(core::machine_table().y_travel_max[1], 1290);
  EXPECT_TRUE(fs::exists(home_ + "/rundenv.cfg"));
  EXPECT_TRUE(ui_.boxes.empty());

  // The settings pre-select the entry again, whatever the letter case.
  core::env_settings().machine_table_name = "BIG2.TBL";
  EXPECT_EQ(core::open_machine_dialog().selected, 0);
}

TEST_F(MachineDialog, FailedOkIsReportedAndKeepsThePreviousMachine) {
  struct Case {
    const char* caption;
    std::function<void(const std::string& home)> break_it;
    std::string message;
  };
  const Case cases[] = {
      {"source removed after listing", [](const std::string& h) { fs::remove(h + "/tbl/mach1.tbl"); }, "檔案不存在"},
      // A folder in its place: the rename over it fails even for root.
      {"vexlor.tbl cannot be replaced",
       [](const std::string& h) {
         fs::remove(h + "/tbl/vexlor.tbl");
         fs::create_directory(h + "/tbl/vexlor.tbl");
       },
       "檔案無法寫入"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    put("tbl/mach1.tbl", table("MACH ONE", "(3) origin :\r\n1500,1000\r\n"));
    core::env_settings().machine_table_name = "old.tbl";
    core::MachineDialogModel m = core::open_machine_dialog();
    ASSERT_EQ(core::select_machine(m, 1), 1);
    c.break_it(home_);
    ui_.boxes.clear();
    EXPECT_EQ(core::accept_machine_dialog(m), 0);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_NE(ui_.boxes[0].text.find(c.message), std::string::npos) << ui_.boxes[0].text;
    EXPECT_EQ(core::env_settings().machine_table_name, "old.tbl");
    EXPECT_DOUBLE_EQ(core::machine_table().origin_x, 1830);
    EXPECT_FALSE(fs::exists(home_ + "/rundenv.cfg"));
    if (fs::is_directory(home_ + "/tbl/vexlor.tbl")) {
      fs::remove(home_ + "/tbl/vexlor.tbl");
      put("tbl/vexlor.tbl", current_);
    }
    EXPECT_EQ(get("tbl/vexlor.tbl"), current_);
  }
}

}  // namespace
