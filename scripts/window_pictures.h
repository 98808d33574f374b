// What the picture tools share: letting a window settle offscreen, grabbing the dialog a command
// opens, and saving each menu of a menu bar.
#pragma once
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSize>
#include <QString>
#include <QTimer>

namespace pictures {

inline void settle() {
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Grabs the first modal dialog that opens (resized when asked) into out, then closes it.
inline void grab_next_dialog(QImage* out, QSize size = {}) {
  QTimer::singleShot(0, [out, size] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(w);
      if (!dialog || !dialog->isVisible()) continue;
      if (size.isValid()) dialog->resize(size);
      else dialog->adjustSize();
      settle();
      *out = dialog->grab().toImage();
      dialog->reject();
      return;
    }
  });
}

// Each menu of the bar, filled as when it opens, saved as <prefix><n>.png (n from 1).
inline void save_menus(QMenuBar& bar, const QString& prefix) {
  int n = 0;
  for (QAction* a : bar.actions()) {
    QMenu* menu = a->menu();
    if (!menu) continue;
    emit menu->aboutToShow();
    menu->adjustSize();
    menu->grab().save(prefix + QStringLiteral("%1.png").arg(++n));
  }
}

}  // namespace pictures
