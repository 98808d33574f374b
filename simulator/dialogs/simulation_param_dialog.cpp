// The simulation parameter dialog over the rules of simulator/simulation/simulation_params.
#include "simulator/dialogs/simulation_param_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "core/machine/settings.h"
#include "platform/qt_text.h"
#include "platform/dialog_widgets.h"
#include "platform/qt_access.h"
#include "simulator/simulation/simulation_state.h"

namespace sim {
namespace {

// Item data role holding each row's tool colour as an unsigned int. Fill and OnToolListDblClk
// write it, and paint reads it back, so a swatch shows whatever was last stored for its row.
constexpr int kColourRole = Qt::UserRole + 1;

using plat::qt_text::to_qstring;

using plat::to_irect;

// Draws a row as the list always showed it: the name at (left + 2, top + 2), the swatch filled
// with the tool's colour and outlined in the XOR colour.
class ToolColourDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The highlight goes down first, then the name, then the swatch and its outline on top. The save
  // and restore pair hands the next row the painter's pen and brush as they were.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    if (option.state & QStyle::State_Selected) painter->fillRect(option.rect, option.palette.highlight());
    // The text colour follows the selection state, so the name stays readable on the highlight.
    painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                               : QPalette::WindowText));
    // The text box is inset 2 pixels from the left and top and stops 56 pixels short of the right
    // edge, leaving that strip for the swatch; in a 180-pixel row the name gets 122 pixels.
    painter->drawText(option.rect.adjusted(2, 2, -56, 0), Qt::AlignLeft | Qt::AlignTop,
                      index.data(Qt::DisplayRole).toString());
    const plat::IRect s = colour_swatch_rect(to_irect(option.rect));
    const QRect swatch(s.left, s.top, s.width(), s.height());
    const auto colour = static_cast<plat::Color>(index.data(kColourRole).toUInt());
    painter->fillRect(swatch, plat::qt_text::to_qcolor(colour));
    // Masking with 0xFFFFFF keeps only the low 24 colour bits, so a setting of 0x01FF0000 outlines
    // in 0xFF0000.
    QPen outline(plat::qt_text::to_qcolor(core::env_settings().xor_colour & 0xFFFFFF));
    outline.setWidth(0);
    painter->setPen(outline);
    painter->setBrush(Qt::NoBrush);
    // A stroked QRect covers one pixel more than its size to the right and below, so shrinking it
    // by one keeps the outline on the filled swatch.
    painter->drawRect(swatch.adjusted(0, 0, -1, -1));
    painter->restore();
  }

  // Every row takes the fixed height kToolColourItemHeight; only the width comes from the base
  // delegate.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), kToolColourItemHeight};
  }
};

}  // namespace

// The delegate is parented to the list, which owns it. Uniform item sizes let the view use one row
// height, and single selection keeps at most one row highlighted.
CToolColorListBox::CToolColorListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new ToolColourDelegate(this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

// Rebuilt from scratch on each call: clear drops the old rows, then each used tool gets one item
// parented to the list, with its colour under kColourRole.
void CToolColorListBox::Fill() {
  clear();
  for (const ToolColourItem& tool : used_tool_colour_items()) {
    auto* item = new QListWidgetItem(to_qstring(tool.name), this);
    item->setData(kColourRole, static_cast<uint>(tool.colour));
  }
}

// indexAt gives an invalid index below the last row, so a double-click on empty space does
// nothing; the row is refreshed only when tool_colour_double_click returns true.
void CToolColorListBox::OnToolListDblClk(const QPoint& point) {
  const QModelIndex index = indexAt(point);
  if (!index.isValid()) return;
  if (!tool_colour_double_click(index.row(), to_irect(visualRect(index)), point.x(), point.y())) return;
  // The list shows the colour now in force.
  const std::vector<ToolColourItem> tools = used_tool_colour_items();
  // The used-tool list is read again after the colour dialog, so the row is checked against its
  // current length before indexing.
  if (index.row() < static_cast<int>(tools.size()))
    item(index.row())->setData(kColourRole, static_cast<uint>(tools[static_cast<std::size_t>(index.row())].colour));
  viewport()->update();
}

// The base handler is not called, so QListWidget's own double-click handling does not run for this
// list.
void CToolColorListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  OnToolListDblClk(event->position().toPoint());
  event->accept();
}

CSimulationParamDlg::CSimulationParamDlg(const SimulationParamValues& values, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("模擬參數"));

  rapid_ = new QCheckBox(QStringLiteral("移動 路徑顯示"), this);
  rapid_->setObjectName(QStringLiteral("show_rapid_path"));
  continuous_ = new QRadioButton(QStringLiteral("連續"), this);
  continuous_->setObjectName(QStringLiteral("continuous"));
  single_ = new QRadioButton(QStringLiteral("單步"), this);
  single_->setObjectName(QStringLiteral("single_step"));
  // Button ids 0 and 1 match the mode values 0 and 1 of SimulationParamValues; the group makes the
  // two radio buttons exclusive.
  auto* mode = new QButtonGroup(this);
  mode->addButton(continuous_, 0);
  mode->addButton(single_, 1);
  delay_ = new QSpinBox(this);
  delay_->setObjectName(QStringLiteral("delay"));
  // The bound of F12: longer delays would freeze the program for a whole rapid move.
  delay_->setRange(0, kDelayMax);
  delay_->setSingleStep(kDelayStep);
  solid_ = new QCheckBox(QStringLiteral("刀具實體顯示"), this);
  solid_->setObjectName(QStringLiteral("show_tool_solid"));
  list_ = new CToolColorListBox(this);
  list_->setObjectName(QStringLiteral("tool_colours"));
  list_->setMinimumSize(180, 160);

  auto* options = new QGridLayout;
  options->addWidget(rapid_, 0, 0, 1, 2);
  options->addWidget(continuous_, 1, 0);
  options->addWidget(single_, 1, 1);
  auto* delay_row = new QHBoxLayout;
  delay_row->addWidget(new QLabel(QStringLiteral("延遲時間 :"), this));
  delay_row->addWidget(delay_);
  options->addLayout(delay_row, 2, 0, 1, 2);
  options->addWidget(solid_, 3, 0, 1, 2);
  options->setRowStretch(4, 1);

  auto* captions = new QHBoxLayout;
  captions->addWidget(new QLabel(QStringLiteral("名稱"), this));
  captions->addStretch(1);
  captions->addWidget(new QLabel(QStringLiteral("顏色"), this));
  captions->addSpacing(14);
  auto* tools = new QVBoxLayout;
  tools->addLayout(captions);
  tools->addWidget(list_, 1);

  auto* buttons = plat::ok_cancel_buttons(this);

  auto* top = new QHBoxLayout;
  top->addLayout(options);
  top->addLayout(tools, 1);
  auto* column = new QVBoxLayout(this);
  column->addLayout(top);
  column->addWidget(buttons);

  rapid_->setChecked(values.show_rapid_path != 0);
  continuous_->setChecked(values.mode == 0);
  single_->setChecked(values.mode == 1);
  delay_->setValue(values.delay);
  solid_->setChecked(values.show_tool_solid != 0);
  list_->Fill();
}

SimulationParamValues CSimulationParamDlg::values() const {
  SimulationParamValues v;
  v.show_rapid_path = rapid_->isChecked() ? 1 : 0;
  // Single wins over continuous. -1 stands for neither being checked, which happens when the
  // dialog opened with a mode other than 0 or 1.
  v.mode = single_->isChecked() ? 1 : continuous_->isChecked() ? 0 : -1;
  v.delay = delay_->value();
  v.show_tool_solid = solid_->isChecked() ? 1 : 0;
  return v;
}

void run_simulation_param_dialog(QWidget* parent, const std::function<void()>& changed) {
  // The dialog lives on the stack only for the modal exec; its values are read before it goes out
  // of scope.
  CSimulationParamDlg dialog(simulation_param_values(), parent);
  const int result = dialog.exec();
  if (result == QDialog::Accepted) apply_simulation_params(dialog.values());
  // Colours chosen stay even after Cancel, so the picture is drawn again either way.
  if (changed) changed();
}

}  // namespace sim
