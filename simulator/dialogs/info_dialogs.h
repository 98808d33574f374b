// The function-key list 209 "功能鍵" and the version box 120 "關於本版".
#pragma once
#include <QDialog>

#include <string>
#include <vector>

namespace sim {

// The lines of the function-key list, F1 to F12.
std::vector<std::string> function_key_lines();
constexpr const char* kVersionText = "2.1.03(2007-11-1)";
std::string version_line();

class CFunctionKeyDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CFunctionKeyDlg(QWidget* parent = nullptr);
};

class CVersionDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CVersionDlg(QWidget* parent = nullptr);
};

void run_function_key_dialog(QWidget* parent);
void run_version_dialog(QWidget* parent);

}  // namespace sim
