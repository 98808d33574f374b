// The QPainter device context: a PDF page, and raster modes where the engine has them.
#include <gtest/gtest.h>

#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "platform/files.h"
#include "platform/qt_access.h"

namespace plat {
namespace {

TEST(PainterDc, DrawsAPdfPageWithPrinterCaps) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath("page.pdf");
  {
    QPdfWriter writer(file);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    PainterDC dc(painter);
    const DeviceCaps caps = dc.caps();
    EXPECT_TRUE(caps.is_printer);
    EXPECT_EQ(caps.dpi_x, 300);
    EXPECT_NEAR(caps.width_mm, 210, 25);   // the printable width of A4 in millimetres
    EXPECT_NEAR(caps.width_px, caps.width_mm / 25.4 * 300, 5);
    EXPECT_EQ(dc.clip_box(), (IRect{0, 0, caps.width_px, caps.height_px}));

    dc.select_pen(Pen{PenStyle::Solid, 3, rgb(255, 0, 0)});
    dc.move_to(100, 100);
    dc.line_to(1000, 400);
    dc.select_pen(Pen{PenStyle::Dot, 1, 0});
    dc.select_brush(Brush{false, rgb(0, 0, 255)});
    dc.rectangle({200, 500, 800, 900});
    dc.ellipse({900, 500, 1400, 900});
    const IPoint tri[] = {{100, 1000}, {600, 1000}, {350, 1400}};
    dc.polygon(tri);
    dc.set_font(Font{"AR PL UMing TW", 60, 700, false, 0});
    dc.set_text_color(0);
    dc.text_out(100, 1500, "加工說明書 Page 1");
    EXPECT_GT(dc.text_extent("加工").x, 60);
    EXPECT_EQ(dc.set_raster_mode(RasterMode::Xor), RasterMode::Copy);  // accepted, drawn as copy on paper
  }
  std::string bytes;
  ASSERT_TRUE(read_file(file.toStdString(), bytes));
  EXPECT_GT(bytes.size(), 1000u);
  EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
}

TEST(PainterDc, RasterModesOnAnImageEngine) {
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    PainterDC dc(painter);
    EXPECT_FALSE(dc.caps().is_printer);
    dc.set_raster_mode(RasterMode::NotXor);
    dc.select_pen(Pen{PenStyle::Solid, 1, rgb(255, 0, 0)});
    dc.move_to(2, 5);
    dc.line_to(15, 5);
    dc.set_raster_mode(RasterMode::Xor);
    dc.move_to(2, 7);
    dc.line_to(15, 7);
    dc.move_to(2, 7);
    dc.line_to(15, 7);
  }
  EXPECT_EQ(image.pixel(8, 5) & 0xFFFFFF, 0xFF0000u);  // NOT-XOR of red on white is red
  EXPECT_EQ(image.pixel(8, 7) & 0xFFFFFF, 0xFFFFFFu);  // XOR twice gives white back
}

}  // namespace
}  // namespace plat
