// The die library dialog "設定模具資料庫" and the tool shape dialog "模具圖形": eleven shape
// buttons, the preview, the list of dies (or special shapes) of the shape, and the fields X, Y, R, A.
#pragma once
#include <QDialog>

#include <array>
#include <optional>

#include "core/tooling/die_dialogs.h"
#include "core/tooling/turret_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace sim {

// The layout both dialogs share and the rules of its shape buttons and rows.
class CShapeDialogBase : public QDialog {
  Q_OBJECT

 public:
  int current_code() const { return code_; }
  QToolButton* shape_button(int code) const { return buttons_[static_cast<std::size_t>(code - 1)]; }
  QTreeWidget* list() const { return list_; }
  QLineEdit* field(int i) const { return fields_[static_cast<std::size_t>(i)]; }
  QLabel* preview() const { return preview_; }

  // Shape button `code` pressed: list, fields and preview of that shape.
  void PressShape(int code);
  // A row of the list chosen (by click in the die library, by selection in the tool shape dialog).
  void ChooseRow(int row);

 protected:
  CShapeDialogBase(core::ShapeDialogKind kind, QWidget* parent);
  // Lays out buttons, preview, list and fields into the dialog with the given side buttons.
  void build(QWidget* side);
  void fill_list();
  void update_preview();
  std::array<std::string, 4> field_texts() const;
  bool eventFilter(QObject* watched, QEvent* event) override;

  core::ShapeDialogKind kind_;
  int code_ = core::kShapeRO;
  int last_field_ = 0;        // 0 none, 1 X, 2 Y, 3 R, 4 A
  bool show_special_ = false;  // a special shape was chosen since S11 was pressed

 private:
  std::array<QToolButton*, 11> buttons_{};
  QLabel* preview_ = nullptr;
  QTreeWidget* list_ = nullptr;
  std::array<QLineEdit*, 4> fields_{};
};

// The rows of the list under the shape buttons: the dies of a shape code 1-9 (none for "CP"), or
// the special shapes.
void fill_die_list_view(int code, QTreeWidget* list);
void fill_special_shape_list_view(QTreeWidget* list);

class CDieLibraryDlg : public CShapeDialogBase {
  Q_OBJECT

 public:
  explicit CDieLibraryDlg(QWidget* parent = nullptr);
  int selected_row() const { return selected_row_; }

  void OnAdd();     // "加入" and Enter
  void OnDelete();  // "消除"
  void OnLoad();    // "載入"
  void OnSave();    // "儲存"

 private:
  void select_row(int row);
  int selected_row_ = -1;
};

class CToolShapeDlg : public CShapeDialogBase {
  Q_OBJECT

 public:
  explicit CToolShapeDlg(QWidget* parent = nullptr);
  QCheckBox* auto_corner() const { return auto_corner_; }
  void accept() override;  // "確認": stays open on a field that is no number

 private:
  QCheckBox* auto_corner_ = nullptr;
};

// Runs the die library dialog (command 32825, the turret dialog's "模具資料庫").
void run_die_library_dialog(QWidget* parent);
// Runs the tool shape dialog opened on the given shape index; the choice after OK.
std::optional<core::ToolShapeChoice> run_tool_shape_dialog(QWidget* parent);

}  // namespace sim
