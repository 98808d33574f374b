// Qt's own message boxes for a while, each answered on the box itself as a user would, through the
// window system's queue once it is up: a click on one of its buttons, a key, or its close button.
#pragma once
#include <QAbstractButton>
#include <QMessageBox>
#include <QString>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/qt_access.h"
#include "platform/ui.h"
#include "tests/support/box_text.h"
#include "tests/support/modal_window.h"

namespace test_support {

struct SeenQtBox {
  bool seen = false;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Installs the Qt boxes while it lives and puts back the handler it found.
class QtBoxAnswers {
 public:
  QtBoxAnswers() : previous_(plat::set_ui_handler(&qt_)) {}
  ~QtBoxAnswers() { plat::set_ui_handler(previous_); }
  QtBoxAnswers(const QtBoxAnswers&) = delete;
  QtBoxAnswers& operator=(const QtBoxAnswers&) = delete;

  // Runs the command; the box it opens is clicked on No, its picture first saved as png_name where
  // $SUITE_SCREENSHOTS points.
  SeenQtBox click_no(const std::function<void()>& command, const char* png_name = nullptr) {
    return answer(command, [png_name](QMessageBox& box) {
      save_picture(box, png_name);
      QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
    });
  }
  // Runs the command; the box it opens is clicked on Yes.
  SeenQtBox click_yes(const std::function<void()>& command) {
    return answer(command, [](QMessageBox& box) { QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton); });
  }
  // Runs the command; Enter is typed into the box it opens (its picture saved as for click_no).
  SeenQtBox type_enter(const std::function<void()>& command, const char* png_name = nullptr) {
    return type_key(command, Qt::Key_Return, png_name);
  }
  // Runs the command; key is typed into the box it opens.
  SeenQtBox type_key(const std::function<void()>& command, Qt::Key key, const char* png_name = nullptr) {
    return answer(command, [key, png_name](QMessageBox& box) {
      save_picture(box, png_name);
      QTest::keyClick(box.windowHandle(), key);
    });
  }
  // Runs the command; the box it opens is closed as its title bar's close button does.
  SeenQtBox close_box(const std::function<void()>& command) {
    return answer(command, [](QMessageBox& box) { box.close(); });
  }

 private:
  static void save_picture(QMessageBox& box, const char* png_name) {
    if (const char* dir = std::getenv("SUITE_SCREENSHOTS"); dir && png_name)
      box.grab().save(QString::fromUtf8(dir) + "/" + QString::fromUtf8(png_name));
  }
  // The box's record outlives the call: a box that never came leaves a timer that fires later.
  static SeenQtBox answer(const std::function<void()>& command, std::function<void(QMessageBox&)> act) {
    const auto seen = std::make_shared<SeenQtBox>();
    when_shown<QMessageBox>(
        [seen, act](QMessageBox* box) {
          seen->title = box->windowTitle();
          seen->text = box_text(*box);
          seen->icon = box->icon();
          act(*box);
        },
        &seen->seen);
    command();
    return *seen;
  }

  plat::QtUi qt_;
  plat::UiHandler* previous_;
};

}  // namespace test_support
