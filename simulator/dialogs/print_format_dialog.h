// The print-format dialog "列印格式": the material and tool report, fill or ratio scaling with its
// ratio, and the pen width; OK checks the numbers, stores them and writes the settings file.
#pragma once
#include <QDialog>

#include "simulator/printing/print_format.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace sim {

class CPrintFormatDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CPrintFormatDlg(const PrintFormatValues& values, QWidget* parent = nullptr);
  PrintFormatValues values() const;

  QCheckBox* report() const { return report_; }
  QRadioButton* fill() const { return fill_; }
  QRadioButton* ratio() const { return ratio_; }
  QLineEdit* numerator() const { return numerator_; }
  QLineEdit* denominator() const { return denominator_; }
  QLineEdit* pen_width() const { return pen_width_; }

  void OnFill();
  void OnRatio();
  // Stores the values when every number is accepted; else the refused edit gets the caret and the
  // dialog stays open.
  void accept() override;

 private:
  QCheckBox* report_ = nullptr;
  QRadioButton* fill_ = nullptr;
  QRadioButton* ratio_ = nullptr;
  QLineEdit* numerator_ = nullptr;
  QLineEdit* denominator_ = nullptr;
  QLineEdit* pen_width_ = nullptr;
};

// Command 32770: the dialog on the settings; OK stores them and rewrites "rundenv.cfg".
void run_print_format_dialog(QWidget* parent);

}  // namespace sim
