// The splash window: our own picture in a window without caption, titled "OVIK", as large as the
// picture and placed where the launcher puts it.
#pragma once
#include <QImage>
#include <QWidget>

namespace launcher {

class CSplashWnd : public QWidget {
 public:
  explicit CSplashWnd(QImage picture);

  // What the launcher sets on its Qt application before the splash shows: Qt's own words in the
  // suite's language, as in every program of the suite.
  static void prepare_application();

  // The suite's splash picture, painted here rather than read from a file.
  static QImage splash_picture();

  bool has_picture() const { return !picture_.isNull(); }
  // Shows the window and keeps the event loop running for ms milliseconds, so that it paints.
  void show_for(int ms);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace launcher
