// The editor's NC help windows: the error list of a syntax check (dialog 203), go-to-line (188),
// the command reference (206, F1) and the modeless on-line help window (207) that shows the block
// template of the G code being typed without taking the focus from the editor.
#pragma once
#include <QDialog>
#include <QPointer>

#include <optional>
#include <string>
#include <vector>

#include "core/nc/nc_help.h"
#include "simulator/editor/nc_passes.h"

class QLineEdit;
class QTreeWidget;

namespace sim {

constexpr int kIdcErrorList = 1038;
constexpr int kIdcGoToLine = 1006;
constexpr int kIdcCommandList = 1042;
constexpr int kIdcCommandText = 1043;
constexpr int kIdcOnlineHelpList = 1042;

// One row of the error list: "%03d" line, the record's NC text, its message (UTF-8).
std::vector<std::string> error_list_row(const CNcErrorRecord& record);

class CErrorListDlg : public QDialog {
  Q_OBJECT

 public:
  CErrorListDlg(const std::vector<CNcErrorRecord>& records, QWidget* parent = nullptr);
  QTreeWidget* list() const { return list_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::vector<CNcErrorRecord> records_;
  QTreeWidget* list_ = nullptr;
  bool filled_ = false;
};

// 32811: the list of the last full check; and the list of the last on-line check.
void run_error_list_dialog(QWidget* parent);
void run_line_error_dialog(QWidget* parent);

// The line number kept between uses of go-to-line (10 at program start).
int& kept_goto_line();

class CGotoLineDlg : public QDialog {
  Q_OBJECT

 public:
  CGotoLineDlg(int line, QWidget* parent = nullptr);
  int line() const { return line_; }
  void accept() override;

 private:
  QLineEdit* edit_ = nullptr;
  int line_ = 0;
};

// 1..100000 by range validation; OK keeps the number and gives it.
std::optional<int> run_goto_line_dialog(QWidget* parent);

class CCommandRefDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CCommandRefDlg(QWidget* parent = nullptr);
  QTreeWidget* commands() const { return commands_; }
  QTreeWidget* contents() const { return contents_; }
  // A click on a row of the command list; -1 (no row) does nothing.
  void OnClickCommand(int row);

 private:
  QTreeWidget* commands_ = nullptr;
  QTreeWidget* contents_ = nullptr;
};

void run_command_reference_dialog(QWidget* parent);

// The on-line help: the object lives with the editor, its window only from the first known G code
// typed until Enter, Esc, a full check or a close.
class COnlineHelpDlg {
 public:
  explicit COnlineHelpDlg(QWidget* editor);
  ~COnlineHelpDlg();
  COnlineHelpDlg(const COnlineHelpDlg&) = delete;
  COnlineHelpDlg& operator=(const COnlineHelpDlg&) = delete;

  // A 'G' was typed: the number starts again.
  void RestartCode() { typed_.restart(); }
  // A digit typed after the 'G': a code of the table shows its template and parameter lines.
  void AddTypedChar(char digit);
  // Empties the list and closes the window.
  void DestroyWindow();
  bool IsOpen() const;
  // The window while it exists (for the frame and tests).
  QWidget* window() const;
  std::vector<std::string> lines() const;

 private:
  void create();

  QPointer<QWidget> editor_;
  QPointer<QDialog> window_;
  QTreeWidget* list_ = nullptr;
  core::TypedGCode typed_;
};

}  // namespace sim
