// Clip scopes: what is drawn while one lasts, texts included, stays in its box within the clip
// already set, and that clip comes back exactly, on an image, on a painter over an image, on a PDF
// page, on a recorded picture (a print preview's page) and in a recording.
#include <gtest/gtest.h>

#include <QImage>
#include <QPicture>
#include <QPrinter>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

#include "platform/device_context.h"
#include "platform/qt_access.h"
#include "tests/support/pdf_pages.h"

namespace plat {
namespace clip_scope_test {

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kBlue = rgb(0, 0, 255);
constexpr Color kGreen = rgb(0, 255, 0);
constexpr IRect kOuter{10, 10, 190, 190};  // the clip already set
constexpr IRect kBox{50, 40, 150, 120};
constexpr IRect kInner{100, 0, 300, 60};  // a scope within the scope, reaching out of it
constexpr IRect kInnerDrawn{100, 40, 150, 60};

Font text_font() {
  Font font{"DejaVu Sans", 60, 400, false, 0};
  font.cap_height = true;
  return font;
}

// Inside a scope: a line and a text across the box, and in a nested scope a fill of everything;
// after it, a line across the whole surface with the pen chosen inside the scope. The clip boxes
// seen on the way: in the scope, in the nested one, back in the scope, after it.
std::vector<IRect> draw_scene(DeviceContext& dc) {
  std::vector<IRect> seen;
  dc.select_pen(Pen{PenStyle::Solid, 1, rgb(255, 0, 0)});
  dc.set_text_color(0);
  dc.set_text_align(kAlignLeft | kAlignBaseline);
  {
    const ClipScope scope(dc, kBox);
    seen.push_back(dc.clip_box());
    dc.select_pen(Pen{PenStyle::Solid, 1, kBlue});
    dc.move_to(0, 80);
    dc.line_to(200, 80);
    dc.set_font(text_font());
    dc.text_out(30, 110, "HHHH");
    {
      const ClipScope inner(dc, kInner);
      seen.push_back(dc.clip_box());
      dc.fill_rect({0, 0, 200, 200}, kGreen);
    }
    seen.push_back(dc.clip_box());
  }
  seen.push_back(dc.clip_box());
  dc.move_to(0, 150);
  dc.line_to(200, 150);
  return seen;
}

void check_scene(const QImage& image, const std::vector<IRect>& seen, const char* caption) {
  EXPECT_EQ(seen, (std::vector<IRect>{kBox, kInnerDrawn, kBox, kOuter})) << caption;
  const auto at = [&](int x, int y) { return static_cast<Color>(rgb(qRed(image.pixel(x, y)), qGreen(image.pixel(x, y)), qBlue(image.pixel(x, y)))); };
  int ink_in_box = 0, outside = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      const Color c = at(x, y);
      if (kInnerDrawn.contains(x, y)) {
        if (c != kGreen) ++outside;
      } else if (y == 150) {
        if ((c == kBlue) != kOuter.contains(x, y)) ++outside;
      } else if (!kBox.contains(x, y)) {
        if (c != kWhite) ++outside;
      } else if (y > 85 && c != kWhite) {
        ++ink_in_box;  // the text's
      }
    }
  EXPECT_EQ(outside, 0) << caption << ": pixels drawn outside their clip, or not drawn inside it";
  EXPECT_GT(ink_in_box, 300) << caption << ": the text is drawn in the box";
  for (int x = kBox.left; x < kBox.right; x += 7) EXPECT_NE(at(x, 80), kWhite) << caption << ": the line at " << x;
  EXPECT_NE(at(kBox.left - 1, 80), kBlue) << caption;
}

TEST(ClipScope, OnAnImageAndOnAPainterOverOne) {
  {
    ImageDC dc(200, 200);
    dc.set_clip(kOuter);
    const std::vector<IRect> seen = draw_scene(dc);
    check_scene(qimage(dc), seen, "image");
  }
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  std::vector<IRect> seen;
  {
    QPainter painter(&image);
    painter.setClipRect(QRect(kOuter.left, kOuter.top, kOuter.width(), kOuter.height()));
    PainterDC dc(painter);
    seen = draw_scene(dc);
  }
  check_scene(image, seen, "painter");

  // Without a clip before the scope, none after it; an empty box lets nothing through.
  QImage plain(40, 40, QImage::Format_RGB32);
  plain.fill(Qt::white);
  ImageDC on_image(40, 40);
  {
    QPainter painter(&plain);
    PainterDC on_painter(painter);
    for (DeviceContext* dc : {static_cast<DeviceContext*>(&on_painter), static_cast<DeviceContext*>(&on_image)}) {
      {
        const ClipScope scope(*dc, {5, 5, 10, 10});
        const ClipScope empty(*dc, {20, 20, 20, 30});
        EXPECT_TRUE(dc->clip_box().empty());
        dc->fill_rect({0, 0, 40, 40}, kGreen);
      }
      EXPECT_EQ(dc->clip_box(), (IRect{0, 0, 40, 40}));
    }
    EXPECT_FALSE(painter.hasClipping());
  }
  EXPECT_EQ(plain, QImage(qimage(on_image)).convertToFormat(plain.format()));
  EXPECT_EQ(plain.pixel(7, 7), qRgb(255, 255, 255));
}

// A box far from the drawing, on a PDF page and on a recorded picture: filled everywhere, only the
// box shows; a line after the scope reaches beyond it.
TEST(ClipScope, OnAPdfPageAndOnARecordedPicture) {
  const IRect box{200, 150, 600, 450};
  const auto draw = [&](DeviceContext& dc) {
    {
      const ClipScope scope(dc, box);
      dc.fill_rect({0, 0, 1000, 1000}, kGreen);
      dc.set_text_color(0);
      dc.set_text_align(kAlignLeft | kAlignBaseline);
      Font font = text_font();
      font.height = 200;
      dc.set_font(font);
      dc.text_out(100, 400, "HHHHHH");
    }
    dc.select_pen(Pen{PenStyle::Solid, 5, kBlue});
    dc.move_to(50, 700);
    dc.line_to(800, 700);
  };
  // Where the page shows green, where it shows ink, and whether the line after the scope is whole.
  const auto check = [&](const QImage& page, const QPoint& origin, double scale, const char* caption) {
    ASSERT_FALSE(page.isNull()) << caption;
    int l = page.width(), t = page.height(), r = -1, b = -1, dark_outside = 0;
    const QRect in_page(origin + QPoint(static_cast<int>(box.left * scale), static_cast<int>(box.top * scale)),
                        QSize(static_cast<int>(box.width() * scale), static_cast<int>(box.height() * scale)));
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QRgb p = page.pixel(x, y);
        if (qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
        if (qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100 && !in_page.adjusted(-2, -2, 2, 2).contains(x, y)) ++dark_outside;
      }
    EXPECT_NEAR(l, in_page.left(), 2) << caption;
    EXPECT_NEAR(t, in_page.top(), 2) << caption;
    EXPECT_NEAR(r, in_page.right(), 2) << caption;
    EXPECT_NEAR(b, in_page.bottom(), 2) << caption;
    EXPECT_EQ(dark_outside, 0) << caption << ": the text stays in the box";
    const int row = origin.y() + static_cast<int>(700 * scale);
    for (const int x : {60, 150, 700, 780}) {
      const QRgb p = page.pixel(origin.x() + static_cast<int>(x * scale), row);
      EXPECT_TRUE(qBlue(p) > 200 && qRed(p) < 100) << caption << ": the line after the scope at " << x;
    }
  };

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string pdf = dir.filePath("clip.pdf").toStdString();
  QPoint origin;
  {
    QPrinter printer(QPrinter::HighResolution);
    test_support::set_a4_pdf(printer, pdf, 100);
    QPainter painter(&printer);
    // Page pixels at 100 dpi from the paper's corner: the painter's origin is the printable area's.
    origin = printer.pageLayout().paintRectPixels(100).topLeft();
    PainterDC dc(painter);
    draw(dc);
  }
  const std::string png = dir.filePath("clip").toStdString();
  test_support::run_tool("pdftoppm", {"-r", "100", "-png", "-singlefile", QString::fromStdString(pdf), QString::fromStdString(png)});
  check(QImage(QString::fromStdString(png + ".png")), origin, 1.0, "PDF page");

  QPicture picture;
  {
    QPainter painter(&picture);
    PainterDC dc(painter);
    draw(dc);
  }
  QImage shown(1000, 1000, QImage::Format_RGB32);
  shown.fill(Qt::white);
  {
    QPainter painter(&shown);
    painter.scale(0.5, 0.5);  // a preview shows the page smaller
    painter.drawPicture(0, 0, picture);
  }
  check(shown, {0, 0}, 0.5, "picture");
}

TEST(ClipScope, TheRecorderKeepsEachScopeAsALine) {
  RecordingDC dc;
  dc.set_clip({0, 0, 100, 100});
  {
    const ClipScope scope(dc, {10, 20, 300, 40});
    EXPECT_EQ(dc.clip_box(), (IRect{10, 20, 100, 40}));
    dc.move_to(1, 2);
  }
  EXPECT_EQ(dc.clip_box(), (IRect{0, 0, 100, 100}));
  EXPECT_EQ(dc.calls, (std::vector<std::string>{"clip 10,20,300,40", "move_to 1,2", "clip_end"}));
}

}  // namespace
}  // namespace plat
