// harlen_peak (tests/harlen_peak): harlen run on a drawing in a home folder of its own, one process
// a drawing, so that its peak memory is the program's own and nobody else's.
#pragma once
#include <QProcess>
#include <QStringList>

#include <sstream>
#include <string>
#include <vector>

namespace test_support {

const char* harlen_peak_program();  // given by the build (harlen_peak_path.cpp)

struct HarlenPeaks {
  bool ran = false;  // the program ran to its end
  // VmHWM in kB after the start, 作業圖檔's open, 預覽列印 and the print into the PDF; -1 not reached.
  long long start_kb = -1, open_kb = -1, preview_kb = -1, print_kb = -1;
  long long weight = 0;            // what one import of the drawing weighs (bytes); 0 when refused
  std::vector<std::string> boxes;  // the boxes' texts
  std::string output;              // all it printed, for a failure's message
};

// home: a copy of data/ as shipped; machine_mb: the machine's memory the bound takes its share of
// (0: this machine's).
inline HarlenPeaks run_harlen_peak(const std::string& home, const std::string& drawing, const std::string& pdf,
                                   long long machine_mb = 0) {
  QProcess p;
  QStringList args = {QString::fromStdString(home), QString::fromStdString(drawing), QString::fromStdString(pdf)};
  if (machine_mb > 0) args << QString::number(machine_mb);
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
    if (key == "box") peaks.boxes.push_back(value);
    else if (key == "weight") peaks.weight = std::stoll(value);
    else if (key == "start") peaks.start_kb = std::stoll(value);
    else if (key == "open") peaks.open_kb = std::stoll(value);
    else if (key == "preview") peaks.preview_kb = std::stoll(value);
    else if (key == "print") peaks.print_kb = std::stoll(value);
  }
  return peaks;
}

}  // namespace test_support
