// The simulation parameter dialog "模擬參數": run mode, rapid-move delay and trail, solid tools,
// and the used tools' colours, changed by a double-click on a tool's swatch.
#pragma once
#include <QDialog>
#include <QListWidget>

#include <functional>

#include "simulator/simulation/simulation_params.h"

class QCheckBox;
class QRadioButton;
class QSpinBox;

namespace sim {

// The used tools, one 20-pixel row each: the name, and at the right the tool's colour swatch.
class CToolColorListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit CToolColorListBox(QWidget* parent = nullptr);
  // One row per used tool, in the used-tool list's order.
  void Fill();
  // A double-click at a point of the list: on a swatch, the colour dialog for that tool.
  void OnToolListDblClk(const QPoint& point);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class CSimulationParamDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CSimulationParamDlg(const SimulationParamValues& values, QWidget* parent = nullptr);
  SimulationParamValues values() const;

  QCheckBox* show_rapid_path() const { return rapid_; }
  QRadioButton* continuous() const { return continuous_; }
  QRadioButton* single_step() const { return single_; }
  QSpinBox* delay() const { return delay_; }
  QCheckBox* show_tool_solid() const { return solid_; }
  CToolColorListBox* tool_list() const { return list_; }

 private:
  QCheckBox* rapid_ = nullptr;
  QRadioButton* continuous_ = nullptr;
  QRadioButton* single_ = nullptr;
  QSpinBox* delay_ = nullptr;
  QCheckBox* solid_ = nullptr;
  CToolColorListBox* list_ = nullptr;
};

// Command 32793: the dialog on the values in force; OK applies them. changed runs after OK and
// after a colour was chosen, so the view can draw again.
void run_simulation_param_dialog(QWidget* parent, const std::function<void()>& changed);

}  // namespace sim
