// Layout pieces kloma's Qt dialogs share: the body with its OK and Cancel column, and list columns
// whose widths are shares of the list's width.
#pragma once
#include <functional>
#include <vector>

class QDialog;
class QLayout;
class QTreeWidget;

namespace nest {

// The body at the left and a column of 確定 (the default button, named "ok") and 取消 ("cancel") at
// its right, at the top; OK runs `on_ok`, Cancel rejects.
void body_and_button_column(QDialog* dialog, QLayout* body, std::function<void()> on_ok);

// The list's column widths as shares (per cent) of its visible width: set now, and again whenever
// the dialog is shown or resized.
void keep_column_shares(QDialog* dialog, QTreeWidget* list, std::vector<int> percent);

}  // namespace nest
