// The mouse cursor's position over a widget and moving it there (QCursor).
#include <QCursor>
#include <QWidget>

#include "platform/qt_access.h"

namespace plat {

IPoint widget_cursor_position(const QWidget& widget) {
  const QPoint p = widget.mapFromGlobal(QCursor::pos(widget.screen()));
  return {p.x(), p.y()};
}

void warp_cursor(const QWidget& widget, const IPoint& p) {
  QCursor::setPos(widget.screen(), widget.mapToGlobal(QPoint(p.x, p.y)));
}

}  // namespace plat
