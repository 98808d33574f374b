// harlen_peak (tests/harlen_peak): harlen run on a drawing in a home folder of its own, one process
// a drawing, so that its peak memory is the program's own and nobody else's.
#pragma once
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

const char* harlen_peak_program();  // given by the build (harlen_peak_path.cpp)

struct HarlenPeaks {
  bool ran = false;  // the program ran to its end
  // VmHWM in kB after the start, 作業圖檔's open, 預覽列印 and the print into the PDF, and with a
  // next drawing while the dialog previews it and after 開啟; -1 not reached.
  long long start_kb = -1, open_kb = -1, preview_kb = -1, print_kb = -1, preview_next_kb = -1, open_next_kb = -1;
  long long weight = 0, weight_3d = 0;  // what one import of each drawing weighs (bytes); 0 when refused
  long long entities_2d = 0, entities_3d = 0;  // what the sheet's 2D and 3D boxes draw after the open
  bool previewed_next = false;   // the dialog showed the next drawing
  bool not_beside_next = false;  // its line said the next drawing is not shown beside the sheet
  long long entities_next = 0;   // the sheet's 2D drawing after the next drawing's 開啟
  std::vector<std::string> boxes;  // the boxes' texts
  std::string output;              // all it printed, for a failure's message

  // The highest of the steps' peaks, in bytes.
  long long most_bytes() const {
    long long most = 0;
    for (const long long kb : {open_kb, preview_kb, print_kb, preview_next_kb, open_next_kb}) most = std::max(most, kb);
    return most * 1024;
  }
};

// What else the run does: the sheet's 3D folder (as the settings name it, from the home folder) and
// the drawing 作業圖檔 previews beside the open sheet and opens last.
struct HarlenPeakRun {
  long long machine_mb = 0;  // the machine's memory the bound takes its share of (0: this machine's)
  std::string folder_3d;     // empty: the settings as shipped
  std::string next;          // empty: none
  bool weigh = true;         // weigh the drawings at the end (each read once more)
};

// home: a copy of data/ as shipped.
inline HarlenPeaks run_harlen_peak(const std::string& home, const std::string& drawing, const std::string& pdf,
                                   const HarlenPeakRun& run = {}) {
  QProcess p;
  QStringList args = {QString::fromStdString(home), QString::fromStdString(drawing), QString::fromStdString(pdf)};
  if (run.machine_mb > 0) args << QString::number(run.machine_mb);
  if (!run.folder_3d.empty()) args << "--3d" << QString::fromStdString(run.folder_3d);
  if (!run.next.empty()) args << "--next" << QString::fromStdString(run.next);
  if (!run.weigh) args << "--no-weights";
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QString::fromLocal8Bit(harlen_peak_program()), args);
  HarlenPeaks peaks;
  if (!p.waitForFinished(-1)) return peaks;
  peaks.output = p.readAll().toStdString();
  peaks.ran = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  std::istringstream lines(peaks.output);
  std::string line;
  while (std::getline(lines, line)) {
    const auto space = line.find(' ');
    if (space == std::string::npos) continue;
    const std::string key = line.substr(0, space), value = line.substr(space + 1);
    if (key == "box") {
      peaks.boxes.push_back(value);
      continue;
    }
    const std::pair<const char*, long long*> fields[] = {
        {"weight", &peaks.weight},           {"weight_3d", &peaks.weight_3d},
        {"start", &peaks.start_kb},          {"open", &peaks.open_kb},
        {"preview", &peaks.preview_kb},      {"print", &peaks.print_kb},
        {"preview_next", &peaks.preview_next_kb}, {"open_next", &peaks.open_next_kb},
        {"entities_2d", &peaks.entities_2d}, {"entities_3d", &peaks.entities_3d},
        {"entities_next", &peaks.entities_next}};
    for (const auto& [name, field] : fields)
      if (key == name) *field = std::stoll(value);
    if (key == "previewed_next") peaks.previewed_next = value == "1";
    if (key == "not_beside_next") peaks.not_beside_next = value == "1";
  }
  return peaks;
}

}  // namespace test_support
