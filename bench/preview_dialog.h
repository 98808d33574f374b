// What the benchmarks of 預覽列印 share: the sheet whose drawing a file holds, its print job, the
// dialog as it first shows, and a median of timings.
#pragma once
#include <QApplication>
#include <QPrintPreviewDialog>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/geometry/line_types.h"
#include "platform/global_state.h"
#include "sheets/drawing/dxf_import.h"
#include "sheets/print/sheet_print_job.h"
#include "sheets/settings/sheet_settings.h"
#include "sheets/sheet/sheet_state.h"

namespace bench_support {

using PreviewClock = std::chrono::steady_clock;

// The program's state afresh, and the sheet `name` with the DXF file as its 2D drawing, which its 3D
// box draws too. False when the file was not read.
inline bool sheet_with_drawing(const std::string& name, const std::string& path) {
  plat::reset_all_state();
  core::init_line_types();
  sheets::SheetState& sheet = sheets::sheet_state();
  sheet.sheet_name = name;
  if (sheets::import_dxf_file(sheet.drawing_2d, path) != 1) return false;
  sheet.drawing_3d_is_2d = true;
  return true;
}

// The print job of the program's sheet, as harlen's print commands make it (without the barcode).
inline sheets::SheetPrintJob sheet_job() {
  sheets::SheetPrintJob job;
  job.sheet = &sheets::sheet_state();
  job.settings = &sheets::sheet_settings();
  job.tools = &sheets::drawing_state().tools;
  return job;
}

// The dialog brought to the benchmark's size and painted, as it first shows: seconds since `t0`.
inline double first_show(QPrintPreviewDialog& dialog, PreviewClock::time_point t0) {
  QApplication::processEvents();
  dialog.resize(1000, 800);
  QApplication::processEvents();
  dialog.repaint();
  return std::chrono::duration<double>(PreviewClock::now() - t0).count();
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

}  // namespace bench_support
