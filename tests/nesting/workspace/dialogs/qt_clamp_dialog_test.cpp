// Dialog "夾具" offscreen: the values round trip, a size out of range keeps the dialog open with the
// range box. With KLOMA_DIALOG_SHOTS set to a folder the picture is saved there as PNG.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>

#include <cstdlib>
#include <string>

#include "nesting/workspace/dialogs/qt_clamp_dialog.h"
#include "platform/dialog_widgets.h"
#include "platform/global_state.h"
#include "platform/ui.h"

namespace {

TEST(QtClampDialog, ValuesAndRangeCheck) {
  plat::reset_all_state();
  plat::ScopedScriptedUi ui;
  nest::CClampDlg dlg(nullptr, {80, 30, 3});
  dlg.show();
  auto* width = plat::find_control<QLineEdit>(&dlg, nest::kIdcClampWidth);
  auto* depth = plat::find_control<QLineEdit>(&dlg, nest::kIdcClampDepth);
  ASSERT_TRUE(width && depth);
  EXPECT_EQ(width->text().toStdString(), "80");
  EXPECT_TRUE(plat::find_control<QRadioButton>(&dlg, nest::kIdcClampLeft + 3)->isChecked());
  if (const char* folder = std::getenv("KLOMA_DIALOG_SHOTS"); folder && *folder) {
    EXPECT_TRUE(dlg.grab().save(QString::fromStdString(std::string(folder) + "/clamp.png")));
  }
  depth->setText(QStringLiteral("600"));
  dlg.on_ok();
  EXPECT_FALSE(dlg.result().has_value());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find("500"), std::string::npos);
  depth->setText(QStringLiteral("45"));
  plat::find_control<QRadioButton>(&dlg, nest::kIdcClampLeft + 1)->click();
  dlg.on_ok();
  ASSERT_TRUE(dlg.result().has_value());
  EXPECT_EQ(*dlg.result(), (nest::ClampDialogValues{80, 45, 1}));
  plat::reset_all_state();
}

}  // namespace
