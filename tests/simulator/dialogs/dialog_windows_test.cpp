// The simulator's dialogs through their widgets, offscreen: what they show, what clicks and typed
// values do, and what their run functions keep between uses.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <memory>

#include "core/geometry/colours.h"
#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/skins/skin_choice.h"
#include "platform/ui.h"
#include "simulator/dialogs/appearance_dialog.h"
#include "platform/dialog_widgets.h"
#include "simulator/dialogs/folder_picker.h"
#include "simulator/dialogs/nc_help_dialogs.h"
#include "simulator/dialogs/sequence_number_dialog.h"
#include "simulator/dialogs/environment_dialog.h"
#include "simulator/dialogs/graphic_colour_dialog.h"
#include "simulator/dialogs/info_dialogs.h"
#include "tests/support/temp_dir.h"

namespace sim {
namespace {

namespace fs = std::filesystem;

// Runs steps on the modal dialog a run function opens: each step gets the dialog once it is up.
// A step that closes it ends the script; a dialog that never comes fails instead of hanging.
class ModalScript {
 public:
  // The first tick is queued as soon as the script is built. It therefore has to exist before the
  // run function opens its modal loop, and the zero-delay timer fires inside that loop.
  explicit ModalScript(std::vector<std::function<void(QDialog*)>> steps) : steps_(std::move(steps)) { schedule(); }
  // Each queued timer holds its own copy of alive_. Clearing the flag here makes a timer that
  // fires after the script is gone skip tick instead of touching a destroyed object.
  ~ModalScript() { *alive_ = false; }
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;
  // missed counts ticks that found no modal dialog. At the hundredth such tick polling stops.
  int missed = 0;

 private:
  void schedule() {
    QTimer::singleShot(0, [this, alive = alive_] {
      if (*alive) tick();
    });
  }
  // Each step is taken off the queue before it runs. If the step closes the dialog, the modal loop
  // can return with that step already consumed.
  void tick() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      if (++missed < 100) schedule();
      return;
    }
    if (steps_.empty()) return;
    auto step = steps_.front();
    steps_.erase(steps_.begin());
    step(dialog);
    // Another tick is queued only while steps remain. A script of one step therefore does nothing
    // more once that step has run.
    if (!steps_.empty()) schedule();
  }
  std::vector<std::function<void(QDialog*)>> steps_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Controls are found by their dialog control id. A missing control fails the test and returns from
// this helper before the click.
void click(QWidget* dialog, int control_id) {
  auto* button = plat::find_control<QAbstractButton>(dialog, control_id);
  ASSERT_NE(button, nullptr) << control_id;
  button->click();
}

void set_text(QWidget* dialog, int control_id, const char* text) {
  auto* edit = plat::find_control<QLineEdit>(dialog, control_id);
  ASSERT_NE(edit, nullptr) << control_id;
  edit->setText(QString::fromUtf8(text));
}

bool edit_enabled(QWidget* dialog, int control_id) { return plat::find_control<QLineEdit>(dialog, control_id)->isEnabled(); }

// The OK button is found by its text and not by an id. If no button has that text, the test fails.
void press_ok(QDialog* dialog) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("確認")) return b->click();
  ADD_FAILURE() << "no OK button";
}

// Each top-level row becomes one string with its columns joined by "|", which makes whole tables
// easy to compare.
std::vector<std::string> rows(QTreeWidget* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    std::string row;
    for (int c = 0; c < list->columnCount(); ++c) row += (c ? "|" : "") + list->topLevelItem(i)->text(c).toStdString();
    out.push_back(row);
  }
  return out;
}

class DialogWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    core::load_message_table();
    saved_dir_ = plat::current_dir();
    ASSERT_TRUE(dir_.create("dialog_windows"));
    core::set_home_folder(dir_.path());
  }
  void TearDown() override {
    plat::change_dir(saved_dir_);
    plat::reset_all_state();
  }

  plat::ScopedScriptedUi ui_;
  test_support::TempDir dir_;
  std::string saved_dir_;
};

TEST_F(DialogWindowsTest, SequenceDialogEnablesEditsAndKeepsValuesOnlyOnOk) {
  // The kept numbering starts in delete mode, so the dialog opens with the increment edit
  // disabled.
  kept_sequence_numbering() = {1, 10, 10, 4};
  std::vector<bool> enabled;
  ModalScript script({[&](QDialog* d) {
                        enabled.push_back(edit_enabled(d, kIdcSequenceIncrement));
                        click(d, kIdcRenumber);
                        enabled.push_back(edit_enabled(d, kIdcSequenceIncrement));
                        set_text(d, kIdcSequenceIncrement, "0");
                        // The refused OK shows one box and leaves the dialog visible, so the same
                        // step can correct the value and press OK again.
                        press_ok(d);  // refused: the box, the dialog stays
                        enabled.push_back(d->isVisible());
                        set_text(d, kIdcSequenceIncrement, "5");
                        set_text(d, kIdcSequenceStart, "100");
                        press_ok(d);
                      }});
  const auto choice = run_sequence_number_dialog(nullptr);
  EXPECT_EQ(enabled, (std::vector<bool>{false, true, true}));
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_NE(ui_.boxes[0].text.find("1000000"), std::string::npos);
  ASSERT_TRUE(choice.has_value());
  // Clicking the renumber button switched the mode to 0. The accepted values are both returned and
  // stored as the kept numbering.
  EXPECT_EQ(choice->mode, 0);
  EXPECT_EQ(choice->start, 100);
  EXPECT_EQ(choice->increment, 5);
  EXPECT_EQ(kept_sequence_numbering().increment, 5);

  // Cancel after changes keeps what the last OK stored.
  ModalScript cancel({[&](QDialog* d) {
    EXPECT_EQ(plat::find_control<QLineEdit>(d, kIdcSequenceStart)->text(), QStringLiteral("100"));
    click(d, kIdcDeleteNumbers);
    set_text(d, kIdcSequenceDigits, "2");
    d->reject();
  }});
  EXPECT_FALSE(run_sequence_number_dialog(nullptr).has_value());
  EXPECT_EQ(kept_sequence_numbering().mode, 0);
  EXPECT_EQ(kept_sequence_numbering().digits, 4);
}

TEST_F(DialogWindowsTest, GoToLineKeepsTheLastNumber) {
  std::string first_text;
  ModalScript script({[&](QDialog* d) {
    first_text = plat::find_control<QLineEdit>(d, kIdcGoToLine)->text().toStdString();
    // 100001 is refused with a box and the dialog stays open; 25 is then accepted.
    set_text(d, kIdcGoToLine, "100001");
    press_ok(d);
    set_text(d, kIdcGoToLine, "25");
    press_ok(d);
  }});
  EXPECT_EQ(run_goto_line_dialog(nullptr), std::optional<int>(25));
  EXPECT_EQ(first_text, "10");
  EXPECT_EQ(ui_.boxes.size(), 1u);
  // The next run fills the edit with the last accepted number, and Cancel returns no value.
  ModalScript again({[&](QDialog* d) {
    first_text = plat::find_control<QLineEdit>(d, kIdcGoToLine)->text().toStdString();
    d->reject();
  }});
  EXPECT_EQ(run_goto_line_dialog(nullptr), std::nullopt);
  EXPECT_EQ(first_text, "25");
}

TEST_F(DialogWindowsTest, ErrorListShowsTheRecordsInOrder) {
  const std::vector<CNcErrorRecord> records = {{3, "G07", "無效G碼"}, {12, "T\xA4\xA4", "不正確的刀具名稱"}};
  CErrorListDlg dialog(records);
  QTreeWidget* list = dialog.list();
  EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("行數"));
  EXPECT_EQ(list->columnWidth(1), 180);
  // The rows are filled when the dialog is first shown, not when it is constructed. Line numbers
  // show padded to three digits.
  EXPECT_EQ(list->topLevelItemCount(), 0) << "rows come with the first paint";
  dialog.show();
  EXPECT_EQ(rows(list), (std::vector<std::string>{"003|G07|無效G碼", "012|T中|不正確的刀具名稱"}));
  dialog.hide();

  CErrorListDlg clean({});
  clean.show();
  EXPECT_EQ(clean.list()->topLevelItemCount(), 0);
}

TEST_F(DialogWindowsTest, CommandReferenceShowsTheClickedRow) {
  CCommandRefDlg dialog;
  ASSERT_EQ(dialog.commands()->topLevelItemCount(), 37);
  // Row clicks are simulated by emitting itemClicked directly, so the handler runs without any
  // mouse input.
  auto click_row = [&](int row) { emit dialog.commands()->itemClicked(dialog.commands()->topLevelItem(row), 0); };
  click_row(7);
  EXPECT_EQ(rows(dialog.contents()),
            (std::vector<std::string>{"G26 I_ J_ K_ ", " I= 圓的半徑", " J= X軸的夾角,反時針方向為正(+),順時針方向為負(-)",
                                      " K= 沖孔個數,反時針方向為正(+),順時針方向為負(-)"}));
  click_row(2);
  EXPECT_EQ(dialog.contents()->topLevelItemCount(), 7) << "the reference explains G98's words";
  click_row(27);
  EXPECT_EQ(dialog.contents()->topLevelItemCount(), 0) << "the M-code title has no template";
  click_row(24);
  EXPECT_EQ(rows(dialog.contents()), (std::vector<std::string>{"G00 X_ Y_"}));
  // A click on no row (-1) leaves the contents from the last real click, the one row of row 24.
  dialog.OnClickCommand(-1);
  EXPECT_EQ(dialog.contents()->topLevelItemCount(), 1) << "a click on no row changes nothing";
}

TEST_F(DialogWindowsTest, EnvironmentDialogBrowsesAndChecksRanges) {
  core::EnvSettings env;
  env.sheet_width = 1219;
  env.sheet_height = 2438;
  env.online_help = 1;
  env.saved_data_folder = "/old";
  std::vector<std::string> picked_from;
  // The browse callback replaces the folder picker. It receives the saved data folder as its start
  // folder, and what it returns is written into the data folder edit.
  CEnvironmentDlg dialog(environment_values(env), [&](const std::string& initial) {
    picked_from.push_back(initial);
    return std::optional<std::string>("/picked/folder");
  });
  EXPECT_TRUE(plat::find_control<QCheckBox>(&dialog, kIdcOnlineHelp)->isChecked());
  EXPECT_EQ(plat::find_control<QLineEdit>(&dialog, kIdcSheetWidth)->text(), QStringLiteral("1219"));
  click(&dialog, kIdcBrowseFolder);
  EXPECT_EQ(picked_from, (std::vector<std::string>{"/old"}));
  EXPECT_EQ(plat::find_control<QLineEdit>(&dialog, kIdcDataFolder)->text(), QStringLiteral("/picked/folder"));

  dialog.show();
  set_text(&dialog, kIdcSheetWidth, "0");
  // A sheet width of 0 is refused: the dialog is not accepted, one box shows, and the width text
  // is selected for retyping.
  press_ok(&dialog);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_TRUE(plat::find_control<QLineEdit>(&dialog, kIdcSheetWidth)->hasSelectedText());
  set_text(&dialog, kIdcSheetWidth, "1500");
  plat::find_control<QCheckBox>(&dialog, kIdcDangerZone)->setChecked(true);
  press_ok(&dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.choice().sheet_width, 1500);
  EXPECT_TRUE(dialog.choice().danger_zone_display);
  EXPECT_EQ(dialog.choice().data_folder, "/picked/folder");
}

TEST_F(DialogWindowsTest, EnvironmentOkWritesTheSettingsAndReportsAMissingFolder) {
  core::EnvSettings& env = core::env_settings();
  env.sheet_width = 1000;
  env.sheet_height = 1000;
  env.data_folder = env.saved_data_folder = dir_.path();
  int sheet_calls = 0, redraws = 0, flag_calls = 0;
  // The hooks are counted in the order they are passed to EnvironmentHooks. Changing only the
  // check flag should call the third hook once and neither of the others.
  EnvironmentHooks hooks{[&] { ++sheet_calls; }, [&] { ++redraws; }, [&] { ++flag_calls; }};
  ModalScript script({[&](QDialog* d) {
    plat::find_control<QCheckBox>(d, kIdcOnlineCheck)->setChecked(true);
    set_text(d, kIdcDataFolder, (dir_.path() + "/missing").c_str());
    press_ok(d);
  }});
  // The dialog still returns 1 when the typed folder is missing. The box reports the missing path,
  // and the data folder keeps its old value.
  EXPECT_EQ(run_environment_dialog(nullptr, hooks), 1);
  EXPECT_EQ(env.online_check, 1);
  EXPECT_EQ(env.data_folder, dir_.path());
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, dir_.path() + "/missing 不存在 !");
  EXPECT_EQ(sheet_calls, 0);
  EXPECT_EQ(redraws, 0) << "a flag of the editor does not redraw the view";
  EXPECT_EQ(flag_calls, 1);
  core::EnvSettings read_back;
  std::string bytes;
  // The settings are saved to rundenv.cfg in the home folder set in SetUp. Reading that file back
  // proves the flag was written to disk and not only into memory.
  ASSERT_TRUE(plat::read_file(plat::join_path(dir_.path(), "rundenv.cfg"), bytes));
  ASSERT_EQ(core::read_rundenv_cfg_bytes(bytes, read_back), 0);
  EXPECT_EQ(read_back.online_check, 1);
}

TEST_F(DialogWindowsTest, ColourDialogPaletteAndButtons) {
  core::EnvSettings& env = core::env_settings();
  env.colours[core::kColourWorkArea] = 0;
  // The kept palette index 3 is set before the run, and the dialog opens with that selection.
  kept_palette_index() = 3;
  ModalScript script({[&](QDialog* d) {
    auto* dialog = static_cast<CGraphicColorDlg*>(d);
    EXPECT_EQ(dialog->values().selected, 3) << "the selection survives closing the dialog";
    // A click on the second column, third row: index 2 + 8.
    QWidget* frame = dialog->palette_frame();
    // Index 10 is the second column, third row. The press lands 5 pixels inside that cell,
    // measured against the palette frame's real size.
    const plat::IRect cell = palette_cell({0, 0, frame->width(), frame->height()}, 10);
    const QPointF at(cell.left + 5, cell.top + 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, frame->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &press);
    EXPECT_EQ(dialog->values().selected, 10);
    // Button 6 takes the selected palette colour 10, and its swatch shows that colour at once.
    click(d, kIdcColourButtons[6]);  // "工作區顏色"
    const QColor swatch = plat::find_control<QLabel>(d, kIdcColourSwatches[6])->palette().color(QPalette::Window);
    const plat::Color expected = core::color_index_to_rgb(10);
    EXPECT_EQ(swatch, QColor(plat::red_of(expected), plat::green_of(expected), plat::blue_of(expected)));
    press_ok(d);
  }});
  ColourEffects seen;
  plat::Color background = 0;
  // After OK the run function returns 1, writes the new work-area colour into the background
  // passed in, hands the effects to the callback and stores 10 as the kept palette index.
  EXPECT_EQ(run_graphic_color_dialog(nullptr, background, [&](const ColourEffects& fx) { seen = fx; }), 1);
  EXPECT_EQ(background, core::color_index_to_rgb(10));
  EXPECT_TRUE(seen.work_area_changed);
  EXPECT_EQ(env.colours[core::kColourWorkArea], core::color_index_to_rgb(10));
  EXPECT_EQ(kept_palette_index(), 10);
}

TEST_F(DialogWindowsTest, FolderPickerCreatesOrStaysOpen) {
  CFolderPicker picker(QStringLiteral("瀏覽資料夾"), QStringLiteral("選擇資料路徑:"), dir_.path());
  picker.show();
  EXPECT_EQ(picker.edit()->text().toStdString(), dir_.path());
  EXPECT_TRUE(picker.ok_button()->isEnabled());
  picker.edit()->clear();
  // OK is disabled while the edit is empty and is enabled again as soon as a path is typed.
  EXPECT_FALSE(picker.ok_button()->isEnabled()) << "OK needs a typed path";

  picker.edit()->setText(QStringLiteral("relative/folder"));
  picker.ok_button()->click();
  EXPECT_TRUE(picker.isVisible()) << "a refused path keeps the picker open";
  ASSERT_EQ(ui_.boxes.size(), 1u);

  const std::string deep = dir_.path() + "/a/b/c";
  picker.edit()->setText(QString::fromStdString(deep));
  // Answering No to the create question keeps the picker open and creates no part of a/b/c.
  ui_.box_answers = {plat::IDNO};
  picker.ok_button()->click();
  EXPECT_TRUE(picker.isVisible());
  EXPECT_FALSE(fs::exists(dir_.path() + "/a"));

  // After Yes every missing level is created and the picker is accepted with the typed path.
  ui_.box_answers = {plat::IDYES};
  picker.ok_button()->click();
  EXPECT_EQ(picker.result(), QDialog::Accepted);
  EXPECT_EQ(picker.chosen(), deep);
  EXPECT_TRUE(fs::is_directory(deep));
}

TEST_F(DialogWindowsTest, FunctionKeysAndVersionShowTheirTexts) {
  CFunctionKeyDlg keys;
  std::vector<std::string> labels;
  // The labels are compared in the order findChildren returns them, so they must match
  // function_key_lines line by line.
  for (QLabel* l : keys.findChildren<QLabel*>()) labels.push_back(l->text().toStdString());
  EXPECT_EQ(labels, function_key_lines());
  CVersionDlg version;
  EXPECT_EQ(plat::find_control<QLabel>(&version, 1057)->text(), QStringLiteral("Simulation Version 2.1.03(2007-11-1)"));
}

TEST_F(DialogWindowsTest, AppearanceDialogSwitchesAtOnceAndAppliesTheChosenStyleOnLeaving) {
  std::vector<int> applied;
  auto set_style = [&](int style) { applied.push_back(style); };
  // Leaving without a style button applies style 0.
  ModalScript leave({[&](QDialog* d) { d->accept(); }});
  run_appearance_dialog(nullptr, set_style);
  EXPECT_EQ(applied, (std::vector<int>{0}));

  applied.clear();
  ui_.color_answers = {plat::rgb(10, 20, 30)};
  ModalScript press({[&](QDialog* d) {
    auto* dialog = static_cast<CAppearanceDlg*>(d);
    // Each style button applies its style as soon as it is clicked. Leaving then applies the style
    // chosen last once more, which gives 2, 1 and then 1.
    click(d, kIdcStyleMac);
    // The swatch handler takes its colour from the scripted colour answer. The gradient's end
    // colour is stored as the skin's second colour.
    dialog->OnColourSwatch(kIdcGradientTo);
    const QColor to = plat::find_control<QLabel>(d, kIdcGradientTo)->palette().color(QPalette::Window);
    EXPECT_EQ(to, QColor(10, 20, 30));
    click(d, kIdcStyleGradient);
    d->accept();
  }});
  run_appearance_dialog(nullptr, set_style);
  EXPECT_EQ(applied, (std::vector<int>{2, 1, 1}));
  EXPECT_EQ(plat::skins::skin_state().colours[1], plat::rgb(10, 20, 30));
  EXPECT_EQ(plat::skins::skin_state().chosen_style, 1);
}

}  // namespace
}  // namespace sim
