// The graphic view's print commands through the print driver.
// The program's headers come before Qt's: Qt's keyword macros must not meet the path model.
#include "core/messages/messages.h"
#include "core/tooling/tool_data.h"
#include "simulator/printing/view_printer.h"
#include "simulator/printing/view_printing.h"

#include <algorithm>
#include <ctime>
#include <memory>

namespace sim {
namespace {

std::tm local_now() {
  const std::time_t t = std::time(nullptr);
  std::tm now{};
  localtime_r(&t, &now);
  return now;
}

// Clears the job's flags and lets the view draw again, however the command ends.
class PrintFlags {
 public:
  PrintFlags(bool turret_report, const std::function<void()>& done) : done_(done) {
    print_state().turret_report = turret_report ? 1 : 0;
  }
  ~PrintFlags() {
    print_state() = PrintState{};
    if (done_) done_();
  }
  PrintFlags(const PrintFlags&) = delete;
  PrintFlags& operator=(const PrintFlags&) = delete;

 private:
  const std::function<void()>& done_;
};

// The view's pages for the driver: each layout sets up a job on the page's device, each page draws
// its text and, inside its rectangle under the header, its picture.
plat::PrintJobPages view_pages(bool turret_report) {
  auto job = std::make_shared<PrintJob>();
  plat::PrintJobPages pages;
  pages.layout = [job, turret_report](plat::DeviceContext& dc) {
    *job = begin_printing(dc, turret_report, local_now());
    return page_count(*job);
  };
  pages.draw_page = [job](plat::PrintPage& page, int n) {
    print_page_text(page.dc(), *job, n);
    plat::IRect picture;
    if (page_picture(*job, n, picture)) {
      page.clip(picture);
      print_page_picture(page.dc(), *job, n);
    }
  };
  if (turret_report) {
    pages.known_pages = [] {
      const core::ToolList* turret = core::turret_list();
      return turret_report_page_count(turret ? turret->count : 0);
    };
  }
  return pages;
}

}  // namespace

int print_view_pages(QPagedPaintDevice& device, bool turret_report, int from, int to) {
  return std::max(0, plat::print_job_pages(device, view_pages(turret_report), from, to));
}

int run_view_print(QWidget* parent, QPrinter& printer, PrintCommand command, bool turret_report,
                   const std::function<void()>& done) {
  PrintFlags flags(turret_report, done);
  if (command == PrintCommand::Preview) print_state().preview = 1;
  const plat::PrintResult result = plat::run_print_command(parent, printer, command, view_pages(turret_report));
  if (result == plat::PrintResult::NoPrinter) core::show_error(kNoPrinterText);
  return result == plat::PrintResult::Done ? 1 : 0;
}

}  // namespace sim
