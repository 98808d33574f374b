// What the picture tools share: letting a window settle offscreen, grabbing the dialog a command
// opens, saving each menu of a menu bar, and a window's picture under a title bar.
#pragma once
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QStyle>
#include <QStyleOptionTitleBar>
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

// The window's picture under the title bar the style draws for its width, caption and buttons: the
// offscreen platform draws no window frames, so a caption cut short shows only here.
inline QImage with_title_bar(QWidget& window) {
  QStyleOptionTitleBar bar;
  bar.initFrom(&window);
  bar.text = window.windowTitle();
  bar.titleBarFlags = window.windowFlags();
  bar.titleBarState = Qt::WindowActive;
  bar.state |= QStyle::State_Active;
  bar.subControls = QStyle::SC_All;
  QStyle* style = window.style();
  const int height = style->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &window);
  bar.rect = QRect(0, 0, window.width(), height);
  const QImage client = window.grab().toImage();
  QImage picture(window.width(), height + client.height(), QImage::Format_ARGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  style->drawComplexControl(QStyle::CC_TitleBar, &bar, &painter, &window);
  painter.drawImage(0, height, client);
  return picture;
}

}  // namespace pictures
