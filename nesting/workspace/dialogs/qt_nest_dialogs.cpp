// The Qt dialogs of the nesting commands, installed as the program's NestDialogs.
#include "nesting/workspace/dialogs/qt_nest_dialogs.h"

#include <QPointer>
#include <QWidget>

#include "nesting/workspace/dialogs/nest_dialogs.h"
#include "nesting/workspace/dialogs/qt_add_parts_dialog.h"
#include "nesting/workspace/dialogs/qt_distance_dialog.h"
#include "nesting/workspace/dialogs/qt_clamp_dialog.h"
#include "nesting/workspace/dialogs/qt_nest_open_dialog.h"
#include "nesting/workspace/dialogs/qt_nest_start_dialog.h"
#include "nesting/workspace/dialogs/qt_schedule_dialog.h"
#include "nesting/workspace/dialogs/qt_sheet_dialogs.h"
#include "platform/ui.h"

namespace nest {
namespace {

// Each override builds its dialog on the stack over parent, runs it modally and turns the result
// into the return type of NestDialogs.
class QtNestDialogs : public NestDialogs {
 public:
  // A QPointer becomes null if the main window is destroyed, and the dialogs are then opened
  // without a parent.
  QPointer<QWidget> parent;

  int schedule(const ScheduleDialogSetup& setup) override {
    CScheduleDlg dlg(parent, setup);
    // Accepted maps to plat::IDOK, anything else to plat::IDCANCEL.
    return dlg.exec() == QDialog::Accepted ? plat::IDOK : plat::IDCANCEL;
  }

  std::optional<NestStartValues> nest_start(const NestStartValues& current) override {
    CNestStartDlg dlg(parent, current);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    // result() was set by on_ok just before accept, so it holds the values whenever the dialog was
    // accepted.
    return dlg.result();
  }

  NestOpenChoice open_nest_file(const NestOpenSetup& setup) override {
    CNestFileOpenDlg dlg(parent, setup);
    // run does its own exec and reads back the choice.
    return dlg.run();
  }

  int sheet_manager(SheetManagerForm& form) override {
    CSheetManagerDlg dlg(parent, form);
    return dlg.exec() == QDialog::Accepted ? plat::IDOK : plat::IDCANCEL;
  }

  std::optional<int> clear_nests(int initial) override {
    CClearNestsDlg dlg(parent, initial);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.value();
  }

  AddPartsChoice add_parts(bool preview) override {
    CAddPartsDlg dlg(parent, preview);
    const bool ok = dlg.exec() == QDialog::Accepted;
    // The chosen row and the preview flag are returned even after Cancel, with ok set to false.
    return AddPartsChoice{ok, dlg.values().chosen, dlg.values().preview};
  }

  void distance(const DistanceValues& values) override {
    CDistanceDlg dlg(parent, values);
    // The distance dialog only shows values; its result is not used.
    dlg.exec();
  }

  std::optional<ClampDialogValues> clamp(const ClampDialogValues& current) override {
    CClampDlg dlg(parent, current);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.result();
  }
};

}  // namespace

void install_qt_nest_dialogs(QWidget* parent) {
  // One static object lives for the whole program; a second call points it at the new parent and
  // installs the same object again.
  static QtNestDialogs dialogs;
  dialogs.parent = parent;
  set_nest_dialogs(&dialogs);
}

}  // namespace nest
