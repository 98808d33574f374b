// A fresh program state for the view query commands: the message table, a recording frame whose
// menu names the three commands, a scripted box and beep recorder, and a view at one world unit per
// pixel on an image buffer.
#pragma once
#include <gtest/gtest.h>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "platform/device_context.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "simulator/ids/command_ids.h"
#include "simulator/view/view_state.h"
#include "tests/support/view_setup.h"

namespace test_support {

class ViewQueryTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 150;
  static constexpr plat::Color kWorkArea = 0xFFFFFF;

  void SetUp() override {
    plat::reset_all_state();
    core::load_message_table();
    frame_.menu[sim::cmd::kLocateHit] = "圖形定位";
    frame_.menu[sim::cmd::kMeasureDistance] = "距離量測";
    frame_.menu[sim::cmd::kPointCoordinates] = "點座標";
    core::env_settings().xor_colour = 0x000000 ^ 0xFFFFFF;
    sim::PaintViewState& v = sim::paint_view_state();
    v.screen.attach(image_);
    set_unit_view(v.screen.view, kWidth, kHeight);
    v.screen.view.pick_small = 6;
    v.screen.view.pick_large = 8;
    v.screen.pen.background_colour = kWorkArea;
  }
  void TearDown() override { plat::reset_all_state(); }

  core::DrawContext& screen() { return sim::paint_view_state().screen; }

  plat::ImageDC image_{kWidth, kHeight, kWorkArea};
  plat::ScopedRecordingFrame frame_;
  plat::ScopedScriptedUi ui_;
};

}  // namespace test_support
