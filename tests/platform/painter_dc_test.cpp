// The QPainter device context: a PDF page, and raster modes where the engine has them.
#include <gtest/gtest.h>

#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QPicture>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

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

// What paint_as_image paints lands in the box at the page's resolution times the scale, as one
// image: a device that keeps every call (a QPicture, as a print preview keeps its pages) keeps that
// image in place of the calls, however many they are.
TEST(PainterDc, PaintedAsAnImageItLandsInTheBoxAndIsKeptAsOneImage) {
  constexpr int kLines = 100000;
  const IRect box{40, 30, 240, 130};
  // Lines across the box's rows, in the coordinates paint is given.
  const auto lines = [](DeviceContext& dc, const IRect& r, double) {
    dc.select_pen(Pen{PenStyle::Solid, 1, 0});
    for (int i = 0; i < kLines; ++i) {
      const int y = r.top + i % r.height();
      dc.move_to(r.left, y);
      dc.line_to(r.right - 1, y);
    }
  };
  struct Case {
    double scale;
    int image_width, image_height;
  };
  for (const Case c : {Case{1.0, 200, 100}, Case{0.5, 100, 50}, Case{0.33, 66, 33}}) {
    SCOPED_TRACE(c.scale);
    QImage page(300, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    IRect given;
    DeviceCaps given_caps;
    {
      QPainter painter(&page);
      PainterDC dc(painter);
      dc.set_caps({300, 200, 76.2, 50.8, 100, 100, true, false});
      dc.fill_rect({100, 128, 140, 130}, rgb(0, 0, 255));
      dc.paint_as_image(box, c.scale, [&](DeviceContext& image, const IRect& r, double s) {
        given = r;
        given_caps = image.caps();
        EXPECT_EQ(s, c.scale);
        image.fill_rect({r.left, r.top, r.right, r.bottom - static_cast<int>(std::lround(10 * s))}, rgb(255, 0, 0));
      });
    }
    EXPECT_EQ(given, (IRect{0, 0, c.image_width, c.image_height}));
    EXPECT_EQ(given_caps.width_px, c.image_width);
    EXPECT_TRUE(given_caps.is_printer);
    EXPECT_EQ(given_caps.dpi_x, static_cast<int>(std::lround(100 * c.scale)));
    // Red over the box, nothing beside it; where paint drew nothing the page shows through.
    for (const IPoint p : {IPoint{40, 30}, IPoint{239, 115}, IPoint{140, 80}})
      EXPECT_EQ(page.pixel(p.x, p.y), qRgb(255, 0, 0)) << p.x << "," << p.y;
    for (const IPoint p : {IPoint{39, 80}, IPoint{240, 80}, IPoint{140, 29}, IPoint{140, 130}})
      EXPECT_EQ(page.pixel(p.x, p.y), qRgb(255, 255, 255)) << p.x << "," << p.y;
    EXPECT_EQ(page.pixel(120, 128), qRgb(0, 0, 255)) << "the page's line along the box's bottom";
  }

  // Recorded: the calls one by one, or one image.
  const auto recorded_bytes = [&](bool as_image) {
    QPicture picture;
    QPainter painter(&picture);
    PainterDC dc(painter);
    dc.set_caps({300, 200, 76.2, 50.8, 100, 100, true, false});
    if (as_image) dc.paint_as_image(box, 1.0, lines);
    else lines(dc, box, 1.0);
    painter.end();
    return picture.size();
  };
  const uint one_by_one = recorded_bytes(false), as_image = recorded_bytes(true);
  EXPECT_GT(one_by_one, static_cast<uint>(kLines) * 10);
  EXPECT_LT(as_image, one_by_one / 100);
}

// On the image of paint_as_image each shape is drawn with the pen selected when it is drawn, as a
// drawing selects one for each shape and puts the one before back: whatever pens came and went
// in between, a text's colour among them.
TEST(PainterDc, EachShapeOfAnImageIsDrawnWithThePenSelectedForIt) {
  const Pen before{PenStyle::Solid, 9, rgb(255, 255, 0)};  // selected between the shapes, never drawn
  const QRgb kClear = 0;
  struct Shape {
    const char* caption;
    Pen pen;
    std::function<void(DeviceContext&)> draw;  // in its own band of 20 rows from y
    int y;
    QRgb on_line;  // a pixel on the shape's outline
    QRgb beside;   // four pixels beside the outline's middle, away from the shape
  };
  const Shape shapes[] = {
      {"a line", {PenStyle::Solid, 5, rgb(255, 0, 0)},
       [](DeviceContext& dc) {
         dc.move_to(10, 10);
         dc.line_to(90, 10);
       },
       0, qRgb(255, 0, 0), kClear},
      {"a polyline", {PenStyle::Solid, 3, rgb(0, 0, 255)},
       [](DeviceContext& dc) {
         const IPoint points[] = {{10, 30}, {50, 30}, {90, 30}};
         dc.polyline(points);
       },
       20, qRgb(0, 0, 255), kClear},
      {"a polygon", {PenStyle::Solid, 3, rgb(0, 128, 0)},
       [](DeviceContext& dc) {
         const IPoint points[] = {{10, 50}, {90, 50}, {90, 58}, {10, 58}};
         dc.polygon(points);
       },
       40, qRgb(0, 128, 0), kClear},
      {"a rectangle", {PenStyle::Solid, 3, rgb(255, 0, 255)}, [](DeviceContext& dc) { dc.rectangle({10, 70, 90, 79}); },
       60, qRgb(255, 0, 255), kClear},
      {"an ellipse", {PenStyle::Solid, 3, rgb(0, 255, 255)}, [](DeviceContext& dc) { dc.ellipse({10, 90, 90, 99}); },
       80, qRgb(0, 255, 255), kClear},
      {"a line after a text", {PenStyle::Solid, 5, rgb(255, 128, 0)},
       [](DeviceContext& dc) {
         dc.set_text_color(rgb(0, 0, 0));
         dc.set_font(Font{"DejaVu Sans", 8, 400, false, 0});
         dc.text_out(100, 105, "x");
         dc.move_to(10, 110);
         dc.line_to(90, 110);
       },
       100, qRgb(255, 128, 0), kClear},
      {"a rectangle with no pen", {PenStyle::Null, 1, 0}, [](DeviceContext& dc) { dc.rectangle({10, 130, 90, 139}); },
       120, qRgb(255, 255, 255), kClear},
  };
  QImage image;
  QImage page(10, 10, QImage::Format_RGB32);
  {
    QPainter painter(&page);
    PainterDC dc(painter);
    dc.hand_images_to([&image](PaintedImage painted) { image = painted.image; });
    dc.paint_as_image({0, 0, 120, 160}, 1.0, [&](DeviceContext& on, const IRect&, double) {
      on.select_brush(Brush{false, rgb(255, 255, 255)});
      for (const Shape& s : shapes) {
        on.select_pen(before);
        on.select_pen(Pen{PenStyle::Solid, 1, rgb(128, 128, 128)});  // selected and gone, never drawn
        on.select_pen(before);
        const PenScope pen(on, s.pen);
        s.draw(on);
      }
      // The pen put back after the last shape is the one a shape drawn now takes.
      on.move_to(10, 150);
      on.line_to(90, 150);
    });
  }
  ASSERT_EQ(image.size(), QSize(120, 160));
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.caption);
    const int line = s.y + 10;  // the outline's row: a line's own, a closed shape's top
    EXPECT_EQ(image.pixel(50, line), s.on_line);
    // Within the pen's width either way, and no further.
    const int half = s.pen.style == PenStyle::Null ? 0 : s.pen.width / 2;
    EXPECT_EQ(image.pixel(50, line - half), s.on_line);
    EXPECT_EQ(image.pixel(50, line - half - 2), s.beside);
  }
  EXPECT_EQ(image.pixel(50, 150), qRgb(255, 255, 0)) << "the pen before the shapes";
  EXPECT_EQ(image.pixel(50, 150 - 4), qRgb(255, 255, 0)) << "at its width";
}

// Handed over, the image is not drawn: it goes with the box it would have been drawn into and the
// clip it would have been drawn within, both in the device's pixels.
TEST(PainterDc, AnImageHandedOverIsNotDrawnAndKeepsItsBoxAndClip) {
  QImage page(300, 200, QImage::Format_RGB32);
  page.fill(Qt::white);
  std::vector<PaintedImage> handed;
  {
    QPainter painter(&page);
    painter.translate(5, 7);
    painter.setClipRect(QRect(0, 0, 150, 100));
    PainterDC dc(painter);
    dc.set_caps({300, 200, 76.2, 50.8, 100, 100, true, false});
    dc.hand_images_to([&handed](PaintedImage image) { handed.push_back(std::move(image)); });
    dc.paint_as_image({40, 30, 240, 130}, 0.5, [](DeviceContext& image, const IRect& r, double) {
      image.fill_rect(r, rgb(255, 0, 0));
    });
  }
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].image.size(), QSize(100, 50));
  EXPECT_EQ(handed[0].image.pixel(50, 25), qRgb(255, 0, 0));
  EXPECT_EQ(handed[0].box, QRectF(45, 37, 200, 100)) << "on an image, not a page: no half pixel";
  EXPECT_EQ(handed[0].clip, QRectF(5, 7, 150, 100));
  EXPECT_EQ(page.pixel(100, 80), qRgb(255, 255, 255)) << "nothing drawn";
}

// A painter keeps every call where Qt records pages to show them: a QPicture, and the pages of a
// print preview. The same preview's print, a PDF file and an image get each call at once.
TEST(PainterDc, OnlyAPainterThatRecordsItsPagesKeepsTheCalls) {
  const auto keeps = [](QPaintDevice& device) {
    QPainter painter(&device);
    return PainterDC(painter).keeps_calls();
  };
  QPicture picture;
  EXPECT_TRUE(keeps(picture));
  QImage image(10, 10, QImage::Format_RGB32);
  EXPECT_FALSE(keeps(image));

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("page.pdf"));
  EXPECT_FALSE(keeps(printer)) << "a PDF file";
  std::vector<bool> kept;
  QPrintPreviewWidget preview(&printer);
  QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* p) { kept.push_back(keeps(*p)); });
  preview.updatePreview();
  preview.print();
  EXPECT_EQ(kept, (std::vector<bool>{true, false})) << "the preview's pages, then its print";
  EXPECT_TRUE(file_exists(dir.filePath("page.pdf").toStdString()));
}

}  // namespace
}  // namespace plat
