// Layout pieces kloma's Qt dialogs share: the body with its OK and Cancel column, and the list of
// part rows.
#pragma once
#include <QStringList>

#include <functional>
#include <vector>

class QDialog;
class QLayout;
class QTreeWidget;

namespace nest {

// The body at the left and a column of 確定 (the default button, named "ok") and 取消 ("cancel") at
// its right, at the top; OK runs `on_ok`, Cancel rejects.
void body_and_button_column(QDialog* dialog, QLayout* body, std::function<void()> on_ok);

// A list of parts in rows for the dialog: one row chosen at a time, the headers fixed and left
// aligned, the column widths shares (per cent) of its visible width, set now and again whenever the
// dialog is shown or resized.
QTreeWidget* part_rows_list(QDialog* dialog, const QStringList& headers, std::vector<int> percent, int minimum_width);

}  // namespace nest
