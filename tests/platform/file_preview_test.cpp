// The file dialogs' shared captions on Qt's own dialog, offscreen: look-in, name and type in the
// suite's language, none showing an "&", and Alt+N and Alt+T taking the focus to their fields.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>

#include <cstdlib>

#include "platform/qt_file_preview.h"
#include "tests/support/dialog_labels.h"

namespace {

TEST(FileDialogCaptions, ShowNoAmpersandAndTheirMnemonicsReachTheFields) {
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setNameFilters({"Drawing Files (*.dxf *.grp)"});
  plat::label_file_dialog(dialog);
  dialog.resize(640, 360);
  dialog.show();
  dialog.activateWindow();
  QApplication::setActiveWindow(&dialog);

  struct Caption {
    const char* label;
    const char* field;
    const char* shown;
    int key;  // its mnemonic, 0 for none
  };
  const Caption captions[] = {
      {"lookInLabel", "lookInCombo", "查詢:", 0},
      {"fileNameLabel", "fileNameEdit", "檔案名稱(N):", Qt::Key_N},
      {"fileTypeLabel", "fileTypeCombo", "檔案類型(T):", Qt::Key_T},
  };
  for (const Caption& c : captions) {
    SCOPED_TRACE(c.label);
    const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(c.label));
    auto* field = dialog.findChild<QWidget*>(QString::fromLatin1(c.field));
    ASSERT_TRUE(label && field);
    EXPECT_EQ(test_support::shown_label_text(*label).toStdString(), c.shown);
    if (!c.key) continue;
    EXPECT_EQ(label->buddy(), field);
    EXPECT_EQ(QKeySequence::mnemonic(label->text()), QKeySequence(Qt::ALT | c.key));
  }
  EXPECT_TRUE(test_support::labels_showing_ampersand(dialog).isEmpty())
      << test_support::labels_showing_ampersand(dialog).join(u'\n').toStdString();

  // The type's mnemonic typed in the name field moves the focus to the type list, and back.
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_TRUE(name && types);
  const auto alt = [](QWidget* to, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier);
    QApplication::sendEvent(to, &press);
  };
  name->setFocus();
  alt(name, Qt::Key_T);
  EXPECT_EQ(QApplication::focusWidget(), types);
  alt(types, Qt::Key_N);
  EXPECT_EQ(QApplication::focusWidget(), name);

  if (const char* dir = std::getenv("SUITE_SCREENSHOTS"))
    dialog.grab().save(QString::fromUtf8(dir) + "/file_dialog_captions.png");
  dialog.reject();
}

}  // namespace
