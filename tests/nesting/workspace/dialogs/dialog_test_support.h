// What kloma's Qt dialog tests share: the pixels a dialog's preview box drew, the picture of a
// dialog saved for a look when KLOMA_DIALOG_SHOTS names a folder, and a fixture with fresh global
// state, scripted boxes and the GRP part source installed.
#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "nesting/engine/parts/grp_part_reader.h"
#include "nesting/workspace/dialogs/qt_preview_box.h"
#include "platform/global_state.h"
#include "platform/ui.h"

namespace dialog_test {

// Pixels of the preview box that are not the work area's white; -1 without a box.
inline int drawn_pixels(QWidget& dialog) {
  // By name: the box's class has no meta-object of its own.
  auto* box = dialog.findChild<QWidget*>(nest::CPreviewBox::kObjectName);
  if (!box) return -1;
  const QImage img = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) != qRgb(255, 255, 255);
  return n;
}

inline void save_shot(QWidget& w, const char* name) {
  const char* folder = std::getenv("KLOMA_DIALOG_SHOTS");
  if (!folder || !*folder) return;
  // Pictures only: let the file dialogs' folder model fill its list first.
  for (int i = 0; i < 40; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 25);
  EXPECT_TRUE(w.grab().save(QString::fromStdString(std::string(folder) + "/" + name)));
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    previous_ = nest::install_grp_part_source();
  }
  void TearDown() override {
    nest::set_part_source(previous_);
    plat::reset_all_state();
  }
  plat::ScopedScriptedUi ui_;
  nest::PartSource* previous_ = nullptr;
};

}  // namespace dialog_test
