// The nesting program's only view: it shows the current sheet from a back buffer, turns mouse,
// wheel and key input into command events, edits the prompt line, shows the cursor's coordinates,
// pans and zooms.
#pragma once
#include <QAbstractScrollArea>

#include <string>
#include <vector>

namespace plat {
class DeviceContext;
}

namespace nest {

// Check mark and enabling of a menu item or button the view decides.
struct ViewCommandState {
  bool handled = false;  // false: the view has no rule for the id
  bool enabled = true;
  bool checked = false;
};

class COvrinView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit COvrinView(QWidget* parent = nullptr);
  ~COvrinView() override;

  // The start-up work done when the view is created: settings, command line, folders, sheet list,
  // line types. args are the program's arguments, argument 0 its own path.
  void start_up(const std::vector<std::string>& args);
  // The initial update once the window has its size: device and view windows, the -W switch.
  void initial_update();
  bool view_ready() const;

  // The device context over the back buffer; every command event carries it.
  plat::DeviceContext& dc();
  // Marks the model picture stale: the sheet is drawn again at the next paint, then a suspended
  // command resumes.
  void repaint_model();

  // The update rules of the view's commands (toggles, pick and distance modes, mode programs).
  ViewCommandState command_state(int id) const;

  // A function key F1-F9 as the keyboard gives it (the frame's status panes send F7, F8, F9).
  void press_function_key(int number);
};

}  // namespace nest
