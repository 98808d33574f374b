// Layout pieces of kloma's dialogs.
#include "nesting/workspace/dialogs/qt_dialog_layout.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace nest {
namespace {

// Watches the dialog: its layout has placed the list when the dialog's own resize or show arrives.
class ColumnShares : public QObject {
 public:
  // Being a child of the dialog, the filter is deleted with it.
  ColumnShares(QDialog* dialog, QTreeWidget* list, std::vector<int> percent)
      : QObject(dialog), list_(list), percent_(std::move(percent)) {}

  // Each share is integer per cent of the viewport width: with a viewport 400 pixels wide and a
  // share of 35, the column gets 400 * 35 / 100 = 140 pixels; columns past the end of percent keep
  // their width.
  void apply() {
    const int width = list_->viewport()->width();
    for (std::size_t c = 0; c < percent_.size(); ++c)
      list_->setColumnWidth(static_cast<int>(c), width * percent_[c] / 100);
  }

  // Only the dialog's Resize and Show events trigger a recalculation; the event is then passed on
  // unchanged, so the dialog still handles it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) apply();
    return QObject::eventFilter(watched, event);
  }

 private:
  QTreeWidget* list_;
  std::vector<int> percent_;
};

}  // namespace

// The body takes all the spare width (stretch 1); the buttons' column keeps its natural width,
// with a stretch below so the buttons stay at the top.
void body_and_button_column(QDialog* dialog, QLayout* body, std::function<void()> on_ok) {
  auto* ok = new QPushButton(QString::fromUtf8("確定"), dialog);
  auto* cancel = new QPushButton(QString::fromUtf8("取消"), dialog);
  // The object names let callers and tests find the two buttons with findChild.
  ok->setObjectName(QStringLiteral("ok"));
  cancel->setObjectName(QStringLiteral("cancel"));
  ok->setDefault(true);
  cancel->setAutoDefault(false);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch(1);
  auto* top = new QHBoxLayout(dialog);
  top->addLayout(body, 1);
  top->addLayout(buttons);
  // on_ok is connected with the dialog as context, so it is not called once the dialog is
  // destroyed.
  QObject::connect(ok, &QPushButton::clicked, dialog, std::move(on_ok));
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

// The list is a flat single-selection tree: no root decoration, the whole row shows focus, and the
// headers cannot be clicked or moved.
QTreeWidget* part_rows_list(QDialog* dialog, const QStringList& headers, std::vector<int> percent, int minimum_width) {
  auto* list = new QTreeWidget(dialog);
  list->setColumnCount(static_cast<int>(headers.size()));
  list->setHeaderLabels(headers);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setAllColumnsShowFocus(true);
  list->header()->setSectionsClickable(false);
  list->header()->setSectionsMovable(false);
  list->header()->setDefaultAlignment(Qt::AlignLeft);
  list->setMinimumWidth(minimum_width);
  auto* shares = new ColumnShares(dialog, list, std::move(percent));
  // Applied once now, before the dialog is laid out, and again on each Show and Resize, when the
  // viewport has its real width.
  shares->apply();
  // The filter watches the dialog, not the list, because the dialog's resize and show are the
  // events that come after its layout has placed the list.
  dialog->installEventFilter(shares);
  return list;
}

}  // namespace nest
