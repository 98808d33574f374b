// The function-key list and the version box.
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dialog_widgets.h"
#include "simulator/dialogs/info_dialogs.h"

namespace sim {

// The list dialog shows one label per entry, in this F1 to F12 order.
std::vector<std::string> function_key_lines() {
  // F6 goes back to the previous view.
  return {"F1: 指令說明",   "F2: 找下一個錯誤",   "F3: 找下一個字串", "F4: 轉換為大寫碼",
          "F5: 放大觀察",   "F6: 前次觀察",       "F7  : 線上語法檢查", "F8  : 線上指令說明",
          "F9  : ",         "F10: ",              "F11: 加快模擬速度", "F12: 減慢模擬速度"};
}

// The version box shows exactly this line: the fixed prefix followed by kVersionText.
std::string version_line() {
  std::string line = "Simulation Version ";
  line += kVersionText;
  return line;
}

CFunctionKeyDlg::CFunctionKeyDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("功能鍵"));
  auto* layout = new QVBoxLayout(this);
  // Each line becomes its own label, stacked top to bottom in list order.
  for (const std::string& line : function_key_lines()) layout->addWidget(new QLabel(plat::qs(line), this));
  auto* close = new QPushButton(QStringLiteral("離開"), this);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignRight);
}

CVersionDlg::CVersionDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("關於本版"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(plat::qs(version_line()), this);
  plat::set_control_id(text, 1057);
  layout->addWidget(text);
  auto* ok = new QPushButton(QStringLiteral("確定"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignRight);
}

// The dialog is modal and lives on the stack. exec blocks until it closes, and its result is
// ignored.
void run_function_key_dialog(QWidget* parent) {
  CFunctionKeyDlg dialog(parent);
  dialog.exec();
}

// Same pattern as the function-key list: modal, on the stack, result ignored.
void run_version_dialog(QWidget* parent) {
  CVersionDlg dialog(parent);
  dialog.exec();
}
}  // namespace sim
