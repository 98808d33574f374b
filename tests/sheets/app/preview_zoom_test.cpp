// 預覽列印 of a sheet whose drawing is a dense perforated plate, at the zooms its user picks: the
// drawing's boxes show what the page shows drawn at the image's resolution and averaged down to the
// screen, holes where the zoom can show them and an even grey where it cannot, never bands; and
// where the same box drawn as shapes would stand, in the dialog as the screen shows it.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGraphicsView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry/draw_context.h"
#include "platform/global_state.h"
#include "platform/print_driver.h"
#include "platform/qt_access.h"
#include "platform/ui.h"
#include "sheets/app/harlen_app.h"
#include "sheets/app/main_frame.h"
#include "sheets/drawing/drawing_model.h"
#include "sheets/print/drawing_box.h"
#include "sheets/print/sheet_print_job.h"
#include "sheets/settings/sheet_settings.h"
#include "sheets/sheet/sheet_state.h"
#include "tests/fixtures/dxf_samples.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/data_home.h"
#include "tests/support/harlen_start.h"
#include "tests/support/modal_window.h"

namespace sheets {
namespace preview_zoom {
namespace {

// A drawing box of page 1: where it lies on the page in device pixels, and its drawing drawn as one
// image, as the preview is given it, into an image of the box at the page's resolution over white.
struct PageBox {
  plat::IRect device;
  QImage drawn;
};

class UnclippedPage : public plat::PrintPage {
 public:
  explicit UnclippedPage(plat::DeviceContext& dc) : dc_(dc) {}
  plat::DeviceContext& dc() override { return dc_; }
  void clip(const plat::IRect&) override {}

 private:
  plat::DeviceContext& dc_;
};

// The boxes of page 1 of the open sheet laid out on a page of these caps; their drawings drawn when
// asked.
std::vector<PageBox> page_boxes(const plat::DeviceCaps& caps, bool drawn = true) {
  SheetPrintJob job;
  job.sheet = &sheet_state();
  job.settings = &sheet_settings();
  job.tools = &drawing_state().tools;
  std::vector<PageBox> boxes;
  job.draw_drawing = [&](const PartDrawing& d, double x, double y, double w, double h, bool turned,
                         core::DrawContext& dc) {
    const core::ViewTransform& v = dc.view;
    PageBox box;
    box.device = {core::world_to_device_x(x, v), core::world_to_device_y(y + h, v), core::world_to_device_x(x + w, v),
                  core::world_to_device_y(y, v)};
    if (!drawn) {
      boxes.push_back(std::move(box));
      return;
    }
    box.drawn = QImage(box.device.width(), box.device.height(), QImage::Format_RGB32);
    box.drawn.fill(Qt::white);
    QPainter painter(&box.drawn);
    painter.translate(-box.device.left, -box.device.top);
    plat::PainterDC on_image(painter);
    on_image.set_caps(caps);
    core::DrawContext c(on_image, v, dc.pen);
    print_drawing_in_box(d, x, y, w, h, turned, c, BoxDrawing::kImage);
    boxes.push_back(std::move(box));
  };
  plat::RecordingDC page(caps);
  UnclippedPage surface(page);
  const plat::PrintJobPages pages = sheet_print_job(job);
  if (pages.layout(page) < 1) return {};
  pages.draw_page(surface, 1);
  return boxes;
}

QImage grey(const QImage& image) { return image.convertToFormat(QImage::Format_Grayscale8); }

// How a grab of a box differs from what it should show, in grey levels: pixel by pixel, and the
// most of any 8 x 8 block's mean (a band of moire moves whole blocks).
struct Difference {
  double mean = 0;
  double most_of_a_block = 0;
};

Difference difference(const QImage& a, const QImage& b) {
  constexpr int kBlock = 8;
  Difference d;
  const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
  double sum = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) sum += std::abs(a.constScanLine(y)[x] - b.constScanLine(y)[x]);
  d.mean = sum / (static_cast<double>(w) * h);
  for (int by = 0; by + kBlock <= h; by += kBlock)
    for (int bx = 0; bx + kBlock <= w; bx += kBlock) {
      int in_a = 0, in_b = 0;
      for (int y = by; y < by + kBlock; ++y)
        for (int x = bx; x < bx + kBlock; ++x) {
          in_a += a.constScanLine(y)[x];
          in_b += b.constScanLine(y)[x];
        }
      d.most_of_a_block = std::max(d.most_of_a_block, std::abs(in_a - in_b) / double(kBlock * kBlock));
    }
  return d;
}

// Shown beside expected, each pixel as 4 x 4 where the box is small, for a look.
QImage side_by_side(const QImage& shown, const QImage& expected) {
  const int k = shown.width() < 300 ? 4 : 1;
  QImage both(2 * k * shown.width() + 8, k * shown.height(), QImage::Format_RGB32);
  both.fill(Qt::red);
  QPainter p(&both);
  p.drawImage(0, 0, shown.scaled(shown.size() * k));
  p.drawImage(k * shown.width() + 8, 0, expected.scaled(expected.size() * k));
  return both;
}

// Where a grab of the whole dialog shows a rectangle of the preview's viewport, in the grab's
// pixels (the screen's, `ratio` to a unit of the widgets).
QRectF in_grab(QPrintPreviewDialog& dialog, const QGraphicsView& view, const QRectF& in_viewport, qreal ratio) {
  const QRectF in_dialog = in_viewport.translated(view.viewport()->mapTo(&dialog, QPoint(0, 0)));
  return QRectF(in_dialog.topLeft() * ratio, in_dialog.size() * ratio);
}

// A zoom the preview offers, and how its user picks it.
struct Zoom {
  const char* caption;
  std::function<void(QPrintPreviewWidget&)> pick;
};

// The open preview at each zoom, each drawing box of its page 1 brought into the view and the whole
// dialog grabbed, the box compared with its image averaged down to the pixels the box covers there.
void compare_at_zooms(QPrintPreviewDialog& dialog, const std::vector<Zoom>& zooms, int& compared) {
  dialog.resize(1000, 800);
  test_support::process_events();
  auto* preview = dialog.findChild<QPrintPreviewWidget*>();
  auto* view = preview ? preview->findChild<QGraphicsView*>() : nullptr;
  ASSERT_NE(view, nullptr) << "the preview's view";
  // The boxes as the preview's printer lays page 1 out; the page's picture is drawn from the
  // printable area's corner, its images half a pixel up and left.
  const QPrinter& printer = *dialog.printer();
  const std::vector<PageBox> boxes =
      page_boxes({printer.width(), printer.height(), static_cast<double>(printer.widthMM()),
                  static_cast<double>(printer.heightMM()), printer.logicalDpiX(), printer.logicalDpiY(), true, false});
  ASSERT_EQ(boxes.size(), 2u) << "the header's 2D box and the 3D box";
  const QPointF page_at =
      QPointF(printer.pageLayout().paintRectPixels(printer.resolution()).topLeft()) - QPointF(0.5, 0.5);
  const char* shots = std::getenv("SUITE_SCREENSHOTS");
  for (const Zoom& zoom : zooms) {
    zoom.pick(*preview);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      SCOPED_TRACE(std::string(zoom.caption) + ", box " + std::to_string(i) + ", at " +
                   std::to_string(qRound(preview->zoomFactor() * 100)) + " %");
      const plat::IRect& b = boxes[i].device;
      const QRectF in_scene(page_at.x() + b.left, page_at.y() + b.top, b.width(), b.height());
      view->centerOn(in_scene.center());
      test_support::process_events();
      // The whole dialog, as the screen shows it: the toolbar above the pages; in the screen's
      // pixels.
      const QImage shot = dialog.grab().toImage();
      const qreal ratio = shot.devicePixelRatio();
      const QRectF at = in_grab(dialog, *view, view->viewportTransform().mapRect(in_scene), ratio);
      const QRect r(qRound(at.left()), qRound(at.top()), qRound(at.width()), qRound(at.height()));
      // Inside the box's frame lines, as much as the view shows.
      const int inset = std::max(2, r.height() / 30);
      const QRect viewport = in_grab(dialog, *view, view->viewport()->rect(), ratio).toAlignedRect();
      const QRect seen = r.adjusted(inset, inset, -inset, -inset) & viewport;
      ASSERT_GT(seen.width() * seen.height(), 2000) << "the box in the view";
      const QImage expected = grey(boxes[i].drawn.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
                                  .copy(seen.translated(-r.topLeft()));
      const QImage got = grey(shot.copy(seen));
      const Difference d = difference(got, expected);
      // Bilinear sampling of the image shows the panel 14 to 82 grey levels off, pixel by pixel,
      // and 11 to 73 in some block; averaged, under 3 and 3.
      EXPECT_LT(d.mean, 8) << "grey levels off, pixel by pixel";
      EXPECT_LT(d.most_of_a_block, 8) << "grey levels off, an 8 x 8 block's mean";
      ++compared;
      if (shots) {
        const QString name = QString::fromUtf8(shots) +
                             QString("/harlen_preview_%1_box%2").arg(qRound(preview->zoomFactor() * 100)).arg(i);
        shot.save(name + ".png");
        side_by_side(got, expected).save(name + "_shown_expected.png");
      }
    }
  }
}

// The dialog's toolbar worked as its user works it: a button of it clicked, a zoom typed into its
// zoom field.
void click(QPrintPreviewDialog& dialog, const char* action_name) {
  auto* bar = dialog.findChild<QToolBar*>();
  auto* action = dialog.findChild<QAction*>(action_name);
  QWidget* button = bar && action ? bar->widgetForAction(action) : nullptr;
  ASSERT_NE(button, nullptr) << action_name;
  QTest::mouseClick(button, Qt::LeftButton);
}

void type_zoom(QPrintPreviewDialog& dialog, const char* percent) {
  auto* bar = dialog.findChild<QToolBar*>();
  auto* field = bar ? bar->findChild<QComboBox*>() : nullptr;
  QLineEdit* edit = field ? field->lineEdit() : nullptr;
  ASSERT_NE(edit, nullptr) << "the zoom field";
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, percent);
  QTest::keyClick(edit, Qt::Key_Return);
}

// The smallest rectangle holding every pixel of a box in a grey image darker than `ink`, but for
// the rows and columns inked across the whole box: the page's frame lines, which run on past the
// box, where the drawing is clipped to it. Null when there is none.
QRect drawing_ink(const QImage& grey_image, const QRect& box, int ink) {
  const QRect r = box & grey_image.rect();
  const auto inked = [&](int x, int y) { return grey_image.constScanLine(y)[x] < ink; };
  std::vector<bool> frame_row(r.height(), true), frame_column(r.width(), true);
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (!inked(x, y)) frame_row[y - r.top()] = frame_column[x - r.left()] = false;
  QRect found;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (inked(x, y) && !frame_row[y - r.top()] && !frame_column[x - r.left()]) found |= QRect(x, y, 1, 1);
  return found;
}

// A box of page 1 in a grab of the whole dialog, and where its drawing is inked inside it.
struct InkInBox {
  QRect box;
  QRect ink;
};

// A zoom picked on the dialog's toolbar.
struct DialogZoom {
  const char* caption;
  std::function<void(QPrintPreviewDialog&)> pick;
};

// For each zoom, each box of page 1 brought to the middle of the view and the whole dialog grabbed,
// as the screen shows it with the toolbar above the pages: the box in the grab, and the ink of its
// drawing, the plate's outline first of all.
std::vector<std::vector<InkInBox>> ink_at_zooms(QPrintPreviewDialog& dialog, const std::vector<DialogZoom>& zooms,
                                                const char* shot_name) {
  std::vector<std::vector<InkInBox>> found;
  dialog.resize(1000, 800);
  test_support::process_events();
  auto* preview = dialog.findChild<QPrintPreviewWidget*>();
  auto* view = preview ? preview->findChild<QGraphicsView*>() : nullptr;
  if (!view) {
    ADD_FAILURE() << "the preview's view";
    return found;
  }
  const QPrinter& printer = *dialog.printer();
  const std::vector<PageBox> boxes =
      page_boxes({printer.width(), printer.height(), static_cast<double>(printer.widthMM()),
                  static_cast<double>(printer.heightMM()), printer.logicalDpiX(), printer.logicalDpiY(), true, false},
                 false);
  const QPointF page_at = printer.pageLayout().paintRectPixels(printer.resolution()).topLeft();
  const char* shots = std::getenv("SUITE_SCREENSHOTS");
  for (const DialogZoom& zoom : zooms) {
    zoom.pick(dialog);
    test_support::process_events();
    found.emplace_back();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const plat::IRect& b = boxes[i].device;
      const QRectF in_scene(page_at.x() + b.left, page_at.y() + b.top, b.width(), b.height());
      view->centerOn(in_scene.center());
      test_support::process_events();
      const QImage shot = dialog.grab().toImage();
      const QRect box = in_grab(dialog, *view, view->viewportTransform().mapRect(in_scene), shot.devicePixelRatio()).toRect();
      found.back().push_back({box, drawing_ink(grey(shot), box, 235)});
      if (shots)
        shot.save(QString::fromUtf8(shots) +
                  QString("/harlen_preview_dialog_%1_%2_box%3.png").arg(shot_name).arg(qRound(preview->zoomFactor() * 100)).arg(i));
    }
  }
  return found;
}

class PreviewZoomTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(copy_.create("harlen_preview_zoom_")); }
  void TearDown() override {
    app_.reset();
    copy_.restore();
  }

  plat::ScopedScriptedUi ui_;
  test_support::DataHomeCopy copy_;
  std::unique_ptr<CHarlenApp> app_;
};

TEST_F(PreviewZoomTest, ADensePlateShowsNoBandsAtTheZoomsThePreviewOffers) {
  // A perforated panel of 52 x 52 holes of 5 mm, 8 mm apart, each a NURBS circle (8 entities once
  // drawn: 21,636 in all, so that each box is drawn as an image). Fitted into the 3D box the holes
  // stand 1.2 mm apart, 0.7 mm in the header's: some five and three widths of the boxes' 0.25 mm
  // pen, which leaves the panel grey on paper (a third and two fifths of it inked), not black.
  // A pitch is 28 and 16 pixels of the box's image, 2.8 and 1.6 of the screen's at fit page, 1.8
  // and 1 at 39 %: detail about a screen pixel wide, which bilinear sampling shows in bands.
  ASSERT_TRUE(fixtures::write_file((copy_.home() / "drawings" / "PANEL52.dxf").string(),
                                   fixtures::dxf_nurbs_panel(52 * 52)));
  plat::reset_all_state();
  app_ = test_support::start_harlen({"harlen", "-LNAME:PANEL52"});
  ASSERT_NE(app_, nullptr);
  int entities = 0;
  for (const DrawingEntity* e = sheet_state().drawing_2d.first; e; e = e->next) ++entities;
  ASSERT_GT(entities, kDrawingBoxMostShapes) << "drawn as an image";
  // A pixel of the screen covers 16 of the image's at 39 %, 3 at 200 % and 1.6 at 400 % (two of
  // the zoom field's); fit page and fit width show the page at 62 % and 111 % in a window of the
  // test's size, one zoom in step from 200 % at 220 %.
  const std::vector<Zoom> zooms = {
      {"fit page", [](QPrintPreviewWidget& p) { p.fitInView(); }},
      {"fit width", [](QPrintPreviewWidget& p) { p.fitToWidth(); }},
      {"39 %", [](QPrintPreviewWidget& p) { p.setZoomFactor(0.39); }},
      {"200 %", [](QPrintPreviewWidget& p) { p.setZoomFactor(2.0); }},
      {"zoom in from 200 %", [](QPrintPreviewWidget& p) { p.zoomIn(); }},
      {"400 %", [](QPrintPreviewWidget& p) { p.setZoomFactor(4.0); }},
  };
  bool shown = false;
  int compared = 0;
  test_support::when_shown<QPrintPreviewDialog>(
      [&](QPrintPreviewDialog* dialog) {
        compare_at_zooms(*dialog, zooms, compared);
        dialog->reject();
      },
      &shown);
  app_->main_frame()->OnCommand(plat::cmd::kFilePrintPreview);
  EXPECT_TRUE(shown);
  EXPECT_EQ(compared, 2 * static_cast<int>(zooms.size()));
}

TEST_F(PreviewZoomTest, ABoxDrawnAsAnImageStandsWhereItsShapesStandInTheWholeDialog) {
  // Two plates of one outline with the same labels (the outline keeps its size up to 21,000 holes
  // in rows of 150): one of 300 holes, drawn as shapes, and one of 20,100 (over 20,000 entities),
  // drawn as an image of its box. The ink of each drawing reaches to the plate's outline.
  const std::vector<DialogZoom> zooms = {
      {"fit page", [](QPrintPreviewDialog& d) { click(d, "fitPageAction"); }},
      {"39 %", [](QPrintPreviewDialog& d) { type_zoom(d, "39"); }},
      {"100 %", [](QPrintPreviewDialog& d) { type_zoom(d, "100"); }},
      {"200 %", [](QPrintPreviewDialog& d) { type_zoom(d, "200"); }},
  };
  std::map<std::string, std::vector<std::vector<InkInBox>>> ink;
  for (const auto& [name, holes] : {std::pair<std::string, int>{"PLATE300", 300}, {"PLATE20K", 20100}}) {
    ASSERT_TRUE(fixtures::write_file((copy_.home() / "drawings" / (name + ".dxf")).string(),
                                     fixtures::dxf_shop_plate(holes, 20)));
    app_.reset();
    plat::reset_all_state();
    app_ = test_support::start_harlen({"harlen", "-LNAME:" + name});
    ASSERT_NE(app_, nullptr);
    bool shown = false;
    test_support::when_shown<QPrintPreviewDialog>(
        [&, name = name](QPrintPreviewDialog* dialog) {
          ink[name] = ink_at_zooms(*dialog, zooms, name.c_str());
          dialog->reject();
        },
        &shown);
    app_->main_frame()->OnCommand(plat::cmd::kFilePrintPreview);
    ASSERT_TRUE(shown);
  }
  const auto& shapes = ink["PLATE300"];
  const auto& image = ink["PLATE20K"];
  ASSERT_EQ(shapes.size(), zooms.size());
  ASSERT_EQ(image.size(), zooms.size());
  for (std::size_t z = 0; z < zooms.size(); ++z) {
    ASSERT_EQ(shapes[z].size(), 2u) << "the header's 2D box and the 3D box";
    ASSERT_EQ(image[z].size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(std::string(zooms[z].caption) + ", box " + std::to_string(i));
      const InkInBox& s = shapes[z][i];
      const InkInBox& m = image[z][i];
      ASSERT_EQ(s.box, m.box) << "the page lays both boxes out alike";
      ASSERT_FALSE(s.ink.isNull()) << "the shapes' ink";
      ASSERT_FALSE(m.ink.isNull()) << "the image's ink";
      EXPECT_GT(s.ink.height(), s.box.height() / 2) << "the outline";
      // Where each edge of the drawing stands, within a pixel of the shapes'.
      EXPECT_NEAR(m.ink.left(), s.ink.left(), 1);
      EXPECT_NEAR(m.ink.right(), s.ink.right(), 1);
      EXPECT_NEAR(m.ink.top(), s.ink.top(), 1);
      EXPECT_NEAR(m.ink.bottom(), s.ink.bottom(), 1);
    }
  }
}

}  // namespace
}  // namespace preview_zoom
}  // namespace sheets
