// The settings dialogs' windows, offscreen, filled from the settings shipped in data/: the gap edits
// follow their check box, a refused field keeps the dialog open with its box, the colour buttons
// change a colour at once, the material list chooses the current material. With
// KLOMA_DIALOG_PICTURES set to a folder each dialog is saved there as a picture.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>

#include <cstdlib>
#include <string>

#include "nesting/engine/model/material_list.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/workspace/dialogs/qt_settings_dialogs.h"
#include "nesting/workspace/settings/cfg_file.h"
#include "platform/dialog_widgets.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"

namespace nest {
namespace {

// Sizes the dialog to its content and grabs it; the grab is checked on every call, so each test
// also proves its dialog renders, and it is saved as <name>.png only when KLOMA_DIALOG_PICTURES is
// set.
void keep_picture(QWidget& dialog, const char* name) {
  dialog.adjustSize();
  const char* folder = std::getenv("KLOMA_DIALOG_PICTURES");
  const QPixmap picture = dialog.grab();
  EXPECT_FALSE(picture.isNull()) << name;
  if (folder) picture.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

// Fixture that resets all state, runs from the suite data folder and reads the shipped settings
// and material files there, restoring the folder and state afterwards.
class QtSettingsDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    saved_dir_ = plat::current_dir();
    plat::change_dir(SUITE_DATA);
    // Both readers return 1 on success; failing here stops the test before its body.
    ASSERT_EQ(read_cfg_file(), 1);
    ASSERT_EQ(read_material_file(), 1);
  }
  void TearDown() override {
    plat::change_dir(saved_dir_);
    plat::reset_all_state();
  }
  // The scripted UI records each message box and each colour request and answers colour requests
  // from a prepared list.
  plat::ScopedScriptedUi ui_;
  std::string saved_dir_;
};

TEST_F(QtSettingsDialogsTest, EnvironmentRefusesABadFieldAndStaysOpen) {
  CNestEnvironmentDlg dialog(nullptr, environment_form(settings()));
  keep_picture(dialog, "environment");
  EnvironmentForm f = dialog.form();
  // A form taken straight from the settings comes back unchanged from the dialog.
  EXPECT_EQ(f, environment_form(settings()));
  f.sheet_x = "0.005";
  dialog.set_form(f);
  dialog.on_ok();
  EXPECT_FALSE(dialog.result());
  ASSERT_EQ(ui_.boxes.size(), 1u);
  // The refused field's text is selected in its edit, pointing to what must change.
  EXPECT_EQ(plat::find_control<QLineEdit>(&dialog, kCtlSheetX)->selectedText(), QStringLiteral("0.005"));
  // An in-range sheet size is then accepted and returned as typed.
  f.sheet_x = "2500";
  dialog.set_form(f);
  dialog.on_ok();
  ASSERT_TRUE(dialog.result());
  EXPECT_EQ(dialog.result()->sheet_x, "2500");
}

TEST_F(QtSettingsDialogsTest, AutoBumpGapsFollowTheirBox) {
  AutoBumpForm form = auto_bump_form(settings());
  // With separate gaps off, the vertical gap edit starts disabled.
  form.separate_gaps = false;
  CAutoBumpDlg dialog(nullptr, form);
  keep_picture(dialog, "auto_bump");
  QLineEdit* vertical = plat::find_control<QLineEdit>(&dialog, kCtlGapVertical);
  ASSERT_NE(vertical, nullptr);
  EXPECT_FALSE(vertical->isEnabled());
  // Each click of the box toggles the vertical edit's enabled state.
  dialog.separate_gaps()->click();
  EXPECT_TRUE(vertical->isEnabled());
  dialog.separate_gaps()->click();
  EXPECT_FALSE(vertical->isEnabled());
}

TEST_F(QtSettingsDialogsTest, MaterialListChoosesTheCurrentMaterial) {
  // The material names come from the material list in its order.
  const MaterialForm form = material_form(settings(), [] {
    std::vector<std::string> names;
    for (const MaterialRecord* m = material_list().head; m; m = m->next) names.push_back(m->name);
    return names;
  }());
  CMaterialDlg dialog(nullptr, form);
  keep_picture(dialog, "material");
  EXPECT_EQ(dialog.list()->count(), static_cast<int>(form.names.size()));
  // The list starts on the material the form marks as selected.
  EXPECT_EQ(dialog.list()->currentRow(), form.selected);
  // With no row chosen, OK is still accepted and reports selection -1.
  dialog.list()->clearSelection();
  dialog.on_ok();
  ASSERT_TRUE(dialog.result());
  EXPECT_EQ(dialog.result()->selected, -1);
}

TEST_F(QtSettingsDialogsTest, ColourButtonsChangeAColourAtOnce) {
  std::vector<std::pair<int, plat::Color>> changes;
  CColorsDlg dialog(nullptr, dialog_colours(settings()),
                    [&changes](int slot, plat::Color c) { changes.emplace_back(slot, c); });
  keep_picture(dialog, "colours");
  // The first colour request is answered with blue, the second is cancelled.
  ui_.color_answers = {plat::Color{0x0000FF}, std::nullopt};
  dialog.button(1)->click();
  dialog.button(3)->click();  // cancelled: nothing changes
  // Each request opens on its slot's current colour.
  EXPECT_EQ(ui_.color_requests, (std::vector<plat::Color>{settings().colours[1], settings().colours[3]}));
  // Only the answered slot is reported; the cancelled one is not.
  EXPECT_EQ(changes, (std::vector<std::pair<int, plat::Color>>{{1, 0x0000FF}}));
  EXPECT_EQ(dialog.colours()[1], 0x0000FFu);
}

TEST_F(QtSettingsDialogsTest, PrintFormatAndFunctionKeys) {
  CNestPrintFormatDlg dialog(nullptr, print_format_form(settings()));
  keep_picture(dialog, "print_format");
  PrintFormatForm f = dialog.form();
  EXPECT_EQ(f, print_format_form(settings()));
  // A pen width of 0 is refused with one box and no result.
  f.pen_width = "0";
  dialog.set_form(f);
  dialog.on_ok();
  EXPECT_FALSE(dialog.result());
  EXPECT_EQ(ui_.boxes.size(), 1u);
  CNestFunctionKeyDlg keys(nullptr);
  keep_picture(keys, "function_keys");
  EXPECT_EQ(keys.findChildren<QLabel*>().size(), 14 * 2 + 5);  // key and text, and five "開/關"
}

TEST_F(QtSettingsDialogsTest, ResequenceAndMultiTorchDialogs) {
  CResequenceDlg reseq(nullptr, resequence_form(settings()));
  keep_picture(reseq, "resequence");
  EXPECT_EQ(reseq.form(), resequence_form(settings()));
  CMultiTorchDlg torch(nullptr, multitorch_form(settings()));
  keep_picture(torch, "multitorch");
  MultiTorchForm f = torch.form();
  EXPECT_EQ(f, multitorch_form(settings()));
  // The torch count 1 to 9999.
  for (const char* bad : {"0", "10000", "2.5"}) {
    f.count = bad;
    torch.set_form(f);
    torch.on_ok();
    EXPECT_FALSE(torch.result()) << bad;
  }
  // The upper bound itself is accepted.
  f.count = "9999";
  torch.set_form(f);
  torch.on_ok();
  ASSERT_TRUE(torch.result());
  EXPECT_EQ(torch.result()->count, "9999");
}

}  // namespace
}  // namespace nest
