// The text state of every kind of device context (the simulator's bounds device included, so the
// table lives here): setting a font, text colour or alignment hands back the one it replaces, and
// TextScope puts the caller's back.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/device_context.h"
#include "platform/qt_access.h"
#include "simulator/drawing/bounds_dc.h"

namespace {

// A device with whatever it draws on; the members go in reverse order, the device first.
struct Device {
  // Members are destroyed in reverse order: the device goes first, then the painter, then the
  // image. That order is needed because the device draws through the painter, and the painter
  // draws onto the image.
  std::unique_ptr<QImage> image;
  std::unique_ptr<QPainter> painter;
  std::unique_ptr<plat::DeviceContext> dc;
};

// ImageDC gets its own 64 by 48 size and no outside surface, so image and painter stay null.
Device image_device() { return {nullptr, nullptr, std::make_unique<plat::ImageDC>(64, 48)}; }

Device painter_device() {
  Device d;
  d.image = std::make_unique<QImage>(64, 48, QImage::Format_RGB32);
  d.image->fill(Qt::white);
  // The painter stays active on the image for as long as the returned Device lives.
  d.painter = std::make_unique<QPainter>(d.image.get());
  d.dc = std::make_unique<plat::PainterDC>(*d.painter);
  return d;
}

Device recording_device() { return {nullptr, nullptr, std::make_unique<plat::RecordingDC>()}; }

Device bounds_device() {
  return {nullptr, nullptr, std::make_unique<sim::BoundsDC>(plat::IRect{0, 0, 64, 48}, plat::DeviceCaps{})};
}

// The two fonts differ in every field, so a font handed back shows which one was set.
const plat::Font kTurned{"AR PL UMing TW", 20, 700, true, 450};
const plat::Font kUpright{"Arial", 9, 400, false, 0};

TEST(DeviceTextState, SettingHandsBackThePreviousValueAndTheScopeRestores) {
  const struct {
    const char* kind;
    std::function<Device()> make;
  } kinds[] = {
      {"ImageDC", image_device},
      {"PainterDC", painter_device},
      {"RecordingDC", recording_device},
      {"BoundsDC", bounds_device},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    Device d = k.make();
    plat::DeviceContext& dc = *d.dc;
    // Each kind's starting values are recorded, since the first set call must return them.
    const plat::Font first_font = dc.font();
    const plat::Color first_colour = dc.text_color();
    const int first_align = dc.text_align();

    EXPECT_EQ(dc.set_font(kUpright), first_font);
    EXPECT_EQ(dc.font(), kUpright);
    EXPECT_EQ(dc.set_font(kTurned), kUpright);
    EXPECT_EQ(dc.set_font(kUpright), kTurned);
    // Setting a font equal to the current one still returns the current font.
    EXPECT_EQ(dc.set_font(kUpright), kUpright) << "setting the same font again";
    EXPECT_EQ(dc.set_text_color(plat::rgb(1, 2, 3)), first_colour);
    EXPECT_EQ(dc.set_text_color(plat::rgb(200, 0, 9)), plat::rgb(1, 2, 3));
    EXPECT_EQ(dc.text_color(), plat::rgb(200, 0, 9));
    EXPECT_EQ(dc.set_text_align(plat::kAlignCenter | plat::kAlignBaseline), first_align);
    EXPECT_EQ(dc.set_text_align(plat::kAlignRight | plat::kAlignBottom), plat::kAlignCenter | plat::kAlignBaseline);
    EXPECT_EQ(dc.text_align(), plat::kAlignRight | plat::kAlignBottom);

    {
      // The outer scope captures kUpright, rgb(200, 0, 9) and right/bottom alignment. The inner
      // scope captures kTurned and colour 0, so leaving it restores those values, not the outer
      // ones.
      const plat::TextScope outer(dc);
      dc.set_font(kTurned);
      dc.set_text_color(0);
      {
        const plat::TextScope inner(dc);
        dc.set_text_align(plat::kAlignLeft | plat::kAlignTop);
        dc.set_font(plat::Font{});
      }
      EXPECT_EQ(dc.font(), kTurned) << "the inner scope puts back the outer text's font";
      EXPECT_EQ(dc.text_align(), plat::kAlignRight | plat::kAlignBottom);
      EXPECT_EQ(dc.text_color(), 0u);
    }
    EXPECT_EQ(dc.font(), kUpright);
    EXPECT_EQ(dc.text_color(), plat::rgb(200, 0, 9));
    EXPECT_EQ(dc.text_align(), plat::kAlignRight | plat::kAlignBottom);
  }
}

// On the recorder the scope adds only the calls that put back what was changed, in the documented
// line format.
TEST(DeviceTextState, ScopeRecordsOnlyWhatItPutsBack) {
  // These values form the baseline each case starts from. The scope must return the device to them
  // whatever the case changed.
  plat::RecordingDC dc;
  dc.set_font(kUpright);
  dc.set_text_color(plat::rgb(255, 0, 0));
  dc.set_text_align(plat::kAlignCenter);
  const struct {
    const char* caption;
    std::function<void()> change;
    std::vector<std::string> restored;
  } cases[] = {
      {"nothing changed", [] {}, {}},
      {"same values set again",
       [&] {
         dc.set_font(kUpright);
         dc.set_text_color(plat::rgb(255, 0, 0));
         dc.set_text_align(plat::kAlignCenter);
       },
       {}},
      {"font only", [&] { dc.set_font(kTurned); }, {"font 9 400 0 0 Arial"}},
      {"colour and alignment",
       [&] {
         dc.set_text_align(plat::kAlignBottom);
         dc.set_text_color(0);
       },
       {"text_color 0000ff", "text_align 6"}},
      {"all three",
       [&] {
         dc.set_font(kTurned);
         dc.set_text_color(plat::rgb(0, 255, 0));
         dc.set_text_align(plat::kAlignBaseline);
       },
       {"font 9 400 0 0 Arial", "text_color 0000ff", "text_align 6"}},
  };
  for (const auto& c : cases) {
    // The count is taken inside the scope, after the change. The slice then holds only the calls
    // the scope's destructor made.
    std::size_t from = 0;
    {
      const plat::TextScope scope(dc);
      c.change();
      from = dc.calls.size();
    }
    // In the "colour and alignment" case, alignment is changed first, yet the restoring calls come
    // out colour first, then alignment.
    const std::vector<std::string> restored(dc.calls.begin() + static_cast<std::ptrdiff_t>(from), dc.calls.end());
    EXPECT_EQ(restored, c.restored) << c.caption;
    // Every case must end on the baseline, so the next case's scope starts from the same values.
    EXPECT_EQ(dc.font(), kUpright) << c.caption;
    EXPECT_EQ(dc.text_color(), plat::rgb(255, 0, 0)) << c.caption;
    EXPECT_EQ(dc.text_align(), plat::kAlignCenter) << c.caption;
  }
}

}  // namespace
