// The print driver: a job laid out once on the page's device, the asked range drawn page by page,
// the clip of a page, a job without pages, and print direct with nowhere to print.
#include <gtest/gtest.h>

#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include <vector>

#include "platform/files.h"
#include "platform/print_driver.h"

namespace plat {
namespace {

struct Recorded {
  int layouts = 0;
  DeviceCaps caps;
  std::vector<int> pages;
  std::vector<IRect> clips;  // the page's clip box after the page clipped itself
};

PrintJobPages recorded_job(Recorded& r, int count) {
  PrintJobPages job;
  job.layout = [&r, count](DeviceContext& dc) {
    ++r.layouts;
    r.caps = dc.caps();
    return count;
  };
  job.draw_page = [&r](PrintPage& page, int n) {
    r.pages.push_back(n);
    page.dc().text_out(100, 100, "page");
    page.clip({10 * n, 20, 200, 300});
    r.clips.push_back(page.dc().clip_box());
    page.clip({});
  };
  return job;
}

TEST(PrintDriver, LaysOutOnceAndDrawsTheAskedPages) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    int count, from, to;
    std::vector<int> pages;
  };
  const Case cases[] = {
      {3, 0, 0, {1, 2, 3}},  // all
      {5, 2, 3, {2, 3}},     // a range
      {3, 2, 9, {2, 3}},     // a range past the end stops at the last page
      {3, 7, 9, {3}},        // a range wholly past the end prints the last page
      {0, 0, 0, {}},         // a job without pages
  };
  for (const Case& c : cases) {
    Recorded r;
    QPdfWriter writer(dir.filePath("job.pdf"));
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    EXPECT_EQ(print_job_pages(writer, recorded_job(r, c.count), c.from, c.to), static_cast<int>(c.pages.size()));
    EXPECT_EQ(r.layouts, 1);
    EXPECT_EQ(r.caps.dpi_x, 600);
    EXPECT_TRUE(r.caps.is_printer);
    EXPECT_EQ(r.pages, c.pages) << c.count << " " << c.from << " " << c.to;
    for (std::size_t i = 0; i < r.clips.size(); ++i)
      EXPECT_EQ(r.clips[i], (IRect{10 * r.pages[i], 20, 200, 300}));
  }
}

TEST(PrintDriver, PrintDirectWithNowhereToPrintDrawsNothing) {
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString());
  EXPECT_FALSE(printer_has_output(printer));
  Recorded r;
  EXPECT_EQ(run_print_command(nullptr, printer, PrintCommand::PrintDirect, recorded_job(r, 2)), PrintResult::NoPrinter);
  EXPECT_EQ(r.layouts, 0);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  printer.setOutputFileName(dir.filePath("direct.pdf"));
  EXPECT_EQ(run_print_command(nullptr, printer, PrintCommand::PrintDirect, recorded_job(r, 2)), PrintResult::Done);
  EXPECT_EQ(r.pages, (std::vector<int>{1, 2}));
  EXPECT_TRUE(file_exists(dir.filePath("direct.pdf").toStdString()));
}

}  // namespace
}  // namespace plat
