// Boxes opened during long work take real input through the window system's queue: the Esc watch
// leaves a box opened under it alone (and keeps covering the windows behind, and a dialog the work
// started from), and a box opened while a widget holds the mouse takes the clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

#include "platform/events.h"
#include "platform/qt_access.h"
#include "platform/ui.h"

namespace plat {
namespace {

// Rounds of the loop a box gets to close after its answer before the test closes it itself.
constexpr int kRoundsForTheBox = 50;

// A window that counts the keys and clicks that reach it.
class CountingWindow : public QWidget {
 public:
  CountingWindow() {
    resize(300, 200);
    show();
    QApplication::processEvents();
  }
  int inputs = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++inputs; }
  void mousePressEvent(QMouseEvent*) override { ++inputs; }
};

QPoint centre_in_window(const QWidget& w) { return w.mapTo(w.window(), w.rect().center()); }

// Answers the modal box that comes up, once, then waits a bounded number of rounds for it to close;
// a box that stays is closed by the guard and the run counts as failed.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(std::function<void(QMessageBox&)> answer) : answer_(std::move(answer)) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      if (box != answered_) {
        answered_ = box;
        rounds_ = 0;
        answer_(*box);
      } else if (++rounds_ > kRoundsForTheBox) {
        stayed = true;
        box->hide();  // done() would go through a Close event, which a stuck watch eats too
      }
    });
    timer_.start();
  }
  bool stayed = false;

 private:
  std::function<void(QMessageBox&)> answer_;
  QTimer timer_;
  QPointer<QMessageBox> answered_;
  int rounds_ = 0;
};

TEST(EscapeWatch, ABoxOpenedUnderTheWatchTakesRealInputAndItsEscIsNotTheWorksEsc) {
  const struct {
    const char* caption;
    std::function<void(QMessageBox&)> answer;
    QMessageBox::StandardButton expected;
  } cases[] = {
      {"Enter", [](QMessageBox& b) { QTest::keyClick(b.windowHandle(), Qt::Key_Return); }, QMessageBox::Ok},
      {"Esc", [](QMessageBox& b) { QTest::keyClick(b.windowHandle(), Qt::Key_Escape); }, QMessageBox::Cancel},
      {"a click on Cancel",
       [](QMessageBox& b) {
         QTest::mouseClick(b.windowHandle(), Qt::LeftButton, {}, centre_in_window(*b.button(QMessageBox::Cancel)));
       },
       QMessageBox::Cancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    CountingWindow window;
    EscapeWatch watch;
    // The window behind takes nothing while the work runs.
    QTest::keyClick(window.windowHandle(), Qt::Key_A);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(window.inputs, 0);
    EXPECT_FALSE(watch.pressed());

    QMessageBox box(QMessageBox::Warning, "t", "x", QMessageBox::Ok | QMessageBox::Cancel, &window);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    BoxAnswerer answerer(c.answer);
    box.exec();
    EXPECT_FALSE(answerer.stayed) << "the box took no input";
    ASSERT_NE(box.clickedButton(), nullptr);
    EXPECT_EQ(box.standardButton(box.clickedButton()), c.expected);
    EXPECT_FALSE(watch.pressed()) << "what answers a box does not stop the work";

    // With the box gone the watch covers the window again.
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(watch.pressed());
    EXPECT_EQ(window.inputs, 0);
  }
}

TEST(EscapeWatch, ADialogTheWorkStartedFromStaysUnderTheWatch) {
  CountingWindow window;
  QDialog dialog(&window);
  dialog.setModal(true);
  dialog.show();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
  EscapeWatch watch;
  QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
  EXPECT_TRUE(watch.pressed());
  EXPECT_TRUE(dialog.isVisible()) << "the Esc stops the work, it does not close the dialog under it";
}

// The box as the programs show it (the Qt handler), while a view holds the mouse: a real click on
// its button reaches it, and the view has the mouse again afterwards.
TEST(QtUi, ABoxOpenedWhileAWidgetHoldsTheMouseTakesTheClick) {
  CountingWindow window;
  window.grabMouse();
  ASSERT_EQ(QWidget::mouseGrabber(), &window);
  BoxAnswerer answerer([](QMessageBox& b) {
    QTest::mouseClick(b.windowHandle(), Qt::LeftButton, {}, centre_in_window(*b.button(QMessageBox::Ok)));
  });
  QtUi qt;
  EXPECT_EQ(qt.message_box({"無法排入,接受 ?", "移動", Buttons::OkCancel, Icon::Question, false}), IDOK);
  EXPECT_FALSE(answerer.stayed) << "the click went to the widget holding the mouse";
  EXPECT_EQ(window.inputs, 0);
  EXPECT_EQ(QWidget::mouseGrabber(), &window);
  window.releaseMouse();
}

}  // namespace
}  // namespace plat
