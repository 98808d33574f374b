// The settings command with its password check, the settings dialog's fill and copy-back, the
// folder buttons over the folder browser, and the two dialogs and the browser as windows.
#include "sheets/settings/settings_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/dialog_widgets.h"
#include "platform/files.h"
#include "platform/folder_browser.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "platform/ui.h"
#include "sheets/settings/folder_browser.h"
#include "sheets/settings/qt_settings_dialogs.h"
#include "sheets/settings/settings_password.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/harlen_files.h"
#include "tests/support/temp_dir.h"

namespace {

using fixtures::big5;

// Answers the two dialogs as the test says and records what they were shown.
class ScriptedSettingsDialogs : public sheets::SheetSettingsDialogs {
 public:
  // Each password prompt takes the front answer, and nullopt stands for Cancel.
  std::deque<std::optional<std::string>> password_answers;
  // Every mode the password dialog was opened with, in order, so a test can tell whether it was
  // asked at all.
  std::vector<sheets::PasswordMode> password_modes;
  // What the user does in dialog 131: changes the values (or presses button 3); its result is OK.
  std::function<bool(sheets::SettingsDialogValues&)> settings_answer;
  // Copies of the values as they were filled, taken before settings_answer changes them, so tests
  // can check the fill.
  std::vector<sheets::SettingsDialogValues> shown;

  std::optional<std::string> run_password_dialog(sheets::PasswordMode mode) override {
    password_modes.push_back(mode);
    // An empty queue answers Cancel, so an extra prompt ends the command instead of failing the
    // test.
    if (password_answers.empty()) return std::nullopt;
    auto a = password_answers.front();
    password_answers.pop_front();
    return a;
  }
  bool run_settings_dialog(sheets::SettingsDialogValues& values) override {
    shown.push_back(values);
    // With no settings_answer set, the settings dialog counts as cancelled, and on_sheet_settings
    // returns 0.
    return settings_answer ? settings_answer(values) : false;
  }
};

// Each test runs in a temporary folder holding sheets/, drawings/ and the shipped VexlorHR.cfg,
// with the current folder moved into it.
class SettingsDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    // Kept so TearDown can move back. Without it, later tests would run inside a removed temporary
    // folder.
    saved_dir_ = plat::current_dir();
    ASSERT_TRUE(dir_.create("sheet_dialogs_"));
    std::filesystem::create_directories(in_dir("sheets"));
    std::filesystem::create_directories(in_dir("drawings"));
    // The settings as shipped in data/.
    ASSERT_TRUE(fixtures::write_file(in_dir("VexlorHR.cfg"), fixtures::cfg_file(fixtures::sample_cfg())));
    ASSERT_TRUE(plat::change_dir(dir_.path()));
    // The config is found through the current folder, so change_dir must come before this read.
    ASSERT_EQ(sheets::read_sheet_config(), 1);
    // Relative folders such as "sheets" are resolved against this start folder. That is why the
    // browser in the folder tests opens at in_dir("sheets").
    sheets::sheet_settings().start_folder = dir_.path();
  }
  void TearDown() override {
    plat::change_dir(saved_dir_);
    plat::reset_all_state();
  }
  std::string in_dir(const std::string& name) const { return dir_.path() + "/" + name; }

  plat::ScopedScriptedUi ui_;
  test_support::TempDir dir_;
  std::string saved_dir_;
};

TEST_F(SettingsDialogsTest, PasswordDecidesWhetherTheSettingsOpen) {
  struct Case {
    const char* caption;
    std::string password;                 // the stored body
    std::optional<std::string> entry;     // none: Cancel
    bool opened;
  };
  // stored_password gives the body kept in the settings. The Big5 case shows that a Unicode entry
  // matches a body stored from Big5. The last case shows that a plain stored text still counts as
  // the password.
  const Case cases[] = {
      {"no password, empty entry", "", "", true},
      {"no password, a text", "", "x", false},
      {"cancelled", "", std::nullopt, false},
      {"stored, right", sheets::stored_password("pw"), "pw", true},
      {"stored, wrong", sheets::stored_password("pw"), "PW", false},
      {"stored Big5, typed as Unicode", sheets::stored_password(big5("密碼")), "密碼", true},
      {"clear text of an old file, right", "old", "old", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    ui_.boxes.clear();
    sheets::sheet_settings().password = c.password;
    ScriptedSettingsDialogs dialogs;
    dialogs.password_answers.push_back(c.entry);
    EXPECT_EQ(sheets::on_sheet_settings(dialogs), 0);  // dialog 131 cancelled
    EXPECT_EQ(dialogs.password_modes, std::vector<sheets::PasswordMode>{sheets::PasswordMode::Check});
    EXPECT_EQ(dialogs.shown.size(), c.opened ? 1u : 0u);
    // An error box appears only when a text was entered and refused. In the "cancelled" case the
    // entry is nullopt, so wrong is false and no box is shown.
    const bool wrong = c.entry && !c.opened;
    ASSERT_EQ(ui_.boxes.size(), wrong ? 1u : 0u);
    if (wrong) {
      EXPECT_EQ(ui_.boxes[0].text, "密碼錯誤!");
      EXPECT_EQ(ui_.boxes[0].icon, plat::Icon::Error);
    }
  }
}

TEST_F(SettingsDialogsTest, OkCopiesBackCancelCopiesNothing) {
  ScriptedSettingsDialogs dialogs;
  // One empty entry for each of the two commands below, matching the empty stored password.
  dialogs.password_answers = {"", ""};
  dialogs.settings_answer = [](sheets::SettingsDialogValues& v) {
    v.company = "新公司";
    // Order is top, bottom, left, right. "5" gives 5, " 7.5 " gives 7.5 with its spaces ignored,
    // "-1" gives -1, and "1e1" gives 10, so an exponent is read.
    v.margins = {"5", " 7.5 ", "-1", "1e1"};
    v.sheet_folder = "/tmp/sheets";
    v.folder_nc = "";
    v.print_2d = true;
    return true;
  };
  ASSERT_EQ(sheets::on_sheet_settings(dialogs), 1);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  // Filled from the settings as shipped.
  const sheets::SettingsDialogValues& shown = dialogs.shown[0];
  EXPECT_EQ(shown.company, "宏達精密鈑金有限公司");
  // The margins reach the dialog as text, each shipped value 10 shown as "10".
  EXPECT_EQ(shown.margins, (std::array<std::string, 4>{"10", "10", "10", "10"}));
  EXPECT_EQ(shown.sheet_folder, "sheets");
  EXPECT_EQ(shown.folder_2d, "drawings");
  EXPECT_EQ(shown.folder_3d, "drawings");
  EXPECT_EQ(shown.folder_nc, "samples");
  EXPECT_FALSE(shown.print_2d);

  const sheets::SheetSettings& c = sheets::sheet_settings();
  const sheets::SheetState& s = sheets::sheet_state();
  EXPECT_EQ(c.company, big5("新公司"));
  EXPECT_EQ(c.margin_top, 5);
  EXPECT_EQ(c.margin_bottom, 7.5);
  EXPECT_EQ(c.margin_left, -1);
  EXPECT_EQ(c.margin_right, 10);
  EXPECT_EQ(s.sheet_folder, "/tmp/sheets");
  EXPECT_EQ(s.folder_2d, "drawings");
  EXPECT_EQ(s.folder_nc, "");
  EXPECT_EQ(c.print_2d, 1);

  // Cancel after changing everything: nothing comes back.
  dialogs.settings_answer = [](sheets::SettingsDialogValues& v) {
    v.company = "x";
    v.folder_2d = "y";
    return false;
  };
  // Cancel returns 0 and copies none of the changed values back; no box is shown either.
  EXPECT_EQ(sheets::on_sheet_settings(dialogs), 0);
  EXPECT_EQ(c.company, big5("新公司"));
  EXPECT_EQ(s.folder_2d, "drawings");
  EXPECT_TRUE(ui_.boxes.empty());
}

// The reset inside the dialog writes the password at once, so it holds even though the dialog is
// then cancelled.
TEST_F(SettingsDialogsTest, ResetPasswordStandsWhenTheSettingsAreCancelled) {
  ScriptedSettingsDialogs dialogs;
  dialogs.password_answers = {""};
  dialogs.settings_answer = [](sheets::SettingsDialogValues&) {
    sheets::reset_settings_password("新密碼");
    return false;
  };
  EXPECT_EQ(sheets::on_sheet_settings(dialogs), 0);
  const std::string& body = sheets::sheet_settings().password;
  EXPECT_TRUE(sheets::is_stored_password(body));
  EXPECT_EQ(sheets::check_settings_password(body, big5("新密碼")), 1);

  // The next command wants the new password; an empty reset removes it again.
  dialogs.password_answers = {"", "新密碼"};
  dialogs.settings_answer = [](sheets::SettingsDialogValues&) {
    sheets::reset_settings_password("");
    return true;
  };
  EXPECT_EQ(sheets::on_sheet_settings(dialogs), 0);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(sheets::on_sheet_settings(dialogs), 1);
  EXPECT_EQ(sheets::sheet_settings().password, "");
}

// A settings file that could not be used: its password is not known, so the settings stay closed:
// the box names the file again, no dialog opens, and the file stays as it is.
TEST_F(SettingsDialogsTest, WhileASettingsFileIsKeptTheSettingsStayClosed) {
  // Three files that read_sheet_config refuses (it returns 0): the sample cut by two bytes with a
  // tagged record appended, 4096 zero bytes, and the cut sample alone.
  std::string sample = fixtures::cfg_file(fixtures::sample_cfg());
  sample.resize(sample.size() - 2);
  const std::string cut_password = sample + fixtures::TaggedBytes().head(0x100F, 0xFFFF).raw("\x01" "abc").str();
  for (const std::string& bytes : {cut_password, std::string(4096, '\0'), sample}) {
    SCOPED_TRACE(bytes.size());
    ASSERT_TRUE(fixtures::write_file(in_dir("VexlorHR.cfg"), bytes));
    // State is cleared before each read, so nothing from the previous file's read carries over.
    plat::reset_all_state();
    ui_.boxes.clear();
    ASSERT_EQ(sheets::read_sheet_config(), 0);
    sheets::sheet_settings().start_folder = dir_.path();
    ASSERT_EQ(ui_.boxes.size(), 1u);
    ScriptedSettingsDialogs dialogs;
    dialogs.password_answers = {"", "abc"};
    dialogs.settings_answer = [](sheets::SettingsDialogValues& v) {
      v.company = "新公司";
      return true;
    };
    // Neither command asks for a password. Three boxes in all: the one from reading the file, then
    // one for each command.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(sheets::on_sheet_settings(dialogs), 0);
    EXPECT_TRUE(dialogs.password_modes.empty());
    EXPECT_TRUE(dialogs.shown.empty());
    ASSERT_EQ(ui_.boxes.size(), 3u);
    EXPECT_EQ(ui_.boxes[1].text, sheets::settings_damaged_text(in_dir("VexlorHR.cfg")));
    EXPECT_EQ(ui_.boxes[1].text, ui_.boxes[0].text) << "the box of the start";
    EXPECT_EQ(ui_.boxes[1].icon, plat::Icon::Error);
    EXPECT_EQ(sheets::sheet_settings().company, "");
    // The write reports 1, yet the file keeps the bytes it had.
    EXPECT_EQ(sheets::write_sheet_config(), 1);
    EXPECT_EQ(test_support::read_bytes(in_dir("VexlorHR.cfg")), bytes) << "left as it was";
  }
}

TEST_F(SettingsDialogsTest, CopyBackCutsTextsAndRefusesAMarginThatIsNoNumber) {
  sheets::SettingsDialogValues v = sheets::settings_dialog_values(sheets::sheet_settings(), sheets::sheet_state());
  // 78 bytes and a two-byte character that does not fit in 79.
  v.company = std::string(78, 'c') + "公司";
  // Company: 78 bytes plus the two-byte 公 make 80, more than 79, so the whole character is dropped
  // rather than half of it. The folder likewise keeps its 258 bytes and drops 圖.
  v.folder_3d = std::string(258, 'd') + "圖";
  ASSERT_TRUE(sheets::copy_back_settings(v, sheets::sheet_settings(), sheets::sheet_state()));
  EXPECT_EQ(sheets::sheet_settings().company, std::string(78, 'c'));
  EXPECT_EQ(sheets::sheet_state().folder_3d, std::string(258, 'd'));

  v.margins[2] = "12mm";
  std::array<double, 4> mm{};
  // The error names the control of the bad field. Index 2 is the left margin, so "12mm" there
  // gives kIdcMarginLeft.
  const auto error = sheets::read_settings_margins(v, mm);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->control_id, sheets::kIdcMarginLeft);
  v.company = "changed";
  // One bad margin refuses the whole copy-back, so the changed company is not taken either.
  EXPECT_FALSE(sheets::copy_back_settings(v, sheets::sheet_settings(), sheets::sheet_state()));
  EXPECT_EQ(sheets::sheet_settings().company, std::string(78, 'c'));

  // A margin beyond any page is refused as the settings file's reader refuses it.
  for (const char* margin : {"1000.5", "-1e9", "1e300"}) {
    SCOPED_TRACE(margin);
    // Any margin outside -1000 to 1000 is refused with the range message, here on the right
    // margin's control.
    v.margins = {"10", "10", "10", margin};
    const auto beyond = sheets::read_settings_margins(v, mm);
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->control_id, sheets::kIdcMarginRight);
    EXPECT_EQ(beyond->message, "請輸入介於 -1000 和 1000 之間的數字。");
  }
  v.margins = {"1000", "-1000", "0", "999.9"};
  // The bounds themselves are accepted: 1000 and -1000 read with no error.
  EXPECT_FALSE(sheets::read_settings_margins(v, mm));

  // margin_text writes the shortest form, with no trailing zeros. One third comes out with 16
  // significant digits.
  EXPECT_EQ(sheets::margin_text(12.5), "12.5");
  EXPECT_EQ(sheets::margin_text(0.1), "0.1");
  EXPECT_EQ(sheets::margin_text(1.0 / 3), "0.3333333333333333");
}

// browse_settings_folder returns true only when the field changed, which the check below derives
// as c.after != c.field.
TEST_F(SettingsDialogsTest, FolderButtonsTakeOnlyAFolderThatCanBeEntered) {
  const std::string outside = dir_.path() + "_outside";
  std::filesystem::create_directories(outside);
  struct Case {
    const char* caption;
    std::string field;
    std::optional<std::string> answer;  // the browser's choice; none: Cancel
    std::string initial;                // the folder the browser opened at
    std::string after;
  };
  // A folder inside the start folder is kept relative, and the start folder itself becomes ".". A
  // folder outside is kept whole. A missing folder or a file leaves the field as it was.
  // "D:\no\such" opens the browser at "/no/such" and stays unchanged on Cancel.
  const Case cases[] = {
      {"cancelled", "sheets", std::nullopt, in_dir("sheets"), "sheets"},
      {"inside the start folder: kept relative", "sheets", in_dir("drawings"), in_dir("sheets"), "drawings"},
      {"the start folder itself", "", dir_.path(), dir_.path(), "."},
      {"outside: kept whole", "drawings", outside, in_dir("drawings"), outside},
      {"a folder that cannot be entered", "sheets", in_dir("gone"), in_dir("sheets"), "sheets"},
      {"a file, not a folder", "sheets", in_dir("VexlorHR.cfg"), in_dir("sheets"), "sheets"},
      {"an old machine's folder opens from the root", "D:\\no\\such", std::nullopt, "/no/such", "D:\\no\\such"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    ui_.folder_requests.clear();
    ui_.folder_answers = {c.answer};
    std::string field = c.field;
    EXPECT_EQ(sheets::browse_settings_folder(field), c.after != c.field);
    EXPECT_EQ(field, c.after);
    ASSERT_EQ(ui_.folder_requests.size(), 1u);
    EXPECT_EQ(ui_.folder_requests[0].first, "目前選取資料夾:");
    EXPECT_EQ(ui_.folder_requests[0].second, c.initial);
    // Browsing, whatever its outcome, leaves the current folder where SetUp put it.
    EXPECT_EQ(plat::current_dir(), dir_.path());  // the current folder never moves
  }
  std::filesystem::remove_all(outside);

  // The browser itself hands back the choice, and leaves the caller's path on Cancel.
  std::string path = "unchanged";
  // Answers are taken in order: Cancel for the first call, "/chosen" for the second.
  ui_.folder_answers = {std::nullopt, std::string("/chosen")};
  EXPECT_EQ(sheets::browse_folder("/start", path, "t"), 0);
  EXPECT_EQ(path, "unchanged");
  EXPECT_EQ(sheets::browse_folder("/start", path, "t"), 1);
  EXPECT_EQ(path, "/chosen");
}

// Saves a window's picture under $SUITE_SCREENSHOTS when set, and checks it is not blank.
void check_picture(QWidget& window, const char* name) {
  // Laying the window out first means the grab has its real size and not a default one.
  window.adjustSize();
  const QImage image = window.grab().toImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(image.width(), 100);
  EXPECT_GT(image.height(), 50);
  // Samples every second pixel in both directions and counts those with gray below 100. More than
  // 50 dark samples stands for drawn text.
  int dark = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2)
      if (qGray(image.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 50) << name << ": no text drawn";
  if (const char* dir = std::getenv("SUITE_SCREENSHOTS")) image.save(QString::fromUtf8(dir) + "/" + name);
}

TEST_F(SettingsDialogsTest, SettingsDialogWindow) {
  sheets::CSettingsDlg dialog(sheets::settings_dialog_values(sheets::sheet_settings(), sheets::sheet_state()));
  EXPECT_EQ(dialog.windowTitle(), "參數設定");
  auto* company = plat::find_control<QLineEdit>(&dialog, sheets::kIdcCompany);
  ASSERT_TRUE(company);
  EXPECT_EQ(company->text(), "宏達精密鈑金有限公司");
  EXPECT_EQ(plat::find_control<QLineEdit>(&dialog, sheets::kIdcFolderNc)->text(), "samples");
  EXPECT_FALSE(plat::find_control<QCheckBox>(&dialog, sheets::kIdcPrint2d)->isChecked());
  check_picture(dialog, "harlen_settings_dialog.png");

  // A margin that is not a number keeps the dialog open with the message over it.
  plat::find_control<QLineEdit>(&dialog, sheets::kIdcMarginBottom)->setText("abc");
  // Accepting with "abc" as a margin shows the not-a-number box and leaves the dialog unaccepted.
  dialog.accept();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, plat::not_a_number_message());
  EXPECT_EQ(ui_.boxes[0].title, "Harlen");
  plat::find_control<QLineEdit>(&dialog, sheets::kIdcMarginBottom)->setText("8");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // margins[1] is the bottom margin, the field just set to "8".
  EXPECT_EQ(dialog.values().margins[1], "8");

  // Two folder buttons in a row: each opens at its own field's folder and fills its own field.
  ui_.folder_answers = {in_dir("drawings"), in_dir("sheets")};
  dialog.OnBrowse(sheets::kIdcSheetFolder);
  dialog.OnBrowse(sheets::kIdcFolderNc);
  ASSERT_EQ(ui_.folder_requests.size(), 2u);
  EXPECT_EQ(ui_.folder_requests[0].second, in_dir("sheets"));
  // The NC field "samples" opens inside the start folder even though that folder was never
  // created.
  EXPECT_EQ(ui_.folder_requests[1].second, in_dir("samples"));
  EXPECT_EQ(dialog.values().sheet_folder, "drawings");
  EXPECT_EQ(dialog.values().folder_nc, "sheets");
}

TEST_F(SettingsDialogsTest, PasswordDialogWindow) {
  // Both modes share the title and the hidden echo; only the label's text differs.
  for (sheets::PasswordMode mode : {sheets::PasswordMode::Check, sheets::PasswordMode::NewPassword}) {
    sheets::CPasswordDlg dialog(mode);
    EXPECT_EQ(dialog.windowTitle(), "輸入密碼");
    EXPECT_EQ(dialog.edit()->echoMode(), QLineEdit::Password);
    const QString text = plat::find_control<QLabel>(&dialog, sheets::kIdcPasswordText)->text();
    EXPECT_EQ(text.toStdString(), mode == sheets::PasswordMode::Check
                                      ? "輸入正確的密碼才可修改參數。\n若您是非授權使用者，請按 [取消鍵] 離開。"
                                      : "輸入正確的密碼才可修改參數。\n請記住新輸入之密碼。");
    dialog.edit()->setText("密碼");
    // entry() hands back the edit's text as a UTF-8 std::string.
    EXPECT_EQ(dialog.entry(), "密碼");
    check_picture(dialog, mode == sheets::PasswordMode::Check ? "harlen_password_check.png"
                                                              : "harlen_password_new.png");
  }
}

TEST_F(SettingsDialogsTest, FolderBrowserShowsTheHighlightedFolder) {
  plat::FolderBrowser browser("目前選取資料夾:", in_dir("sheets"));
  EXPECT_EQ(browser.windowTitle(), "目前選取資料夾:");
  EXPECT_EQ(browser.status_text().toStdString(), in_dir("sheets"));
  // The dialog's view reports each highlighted folder through this signal (its folder model loads
  // in the background, so the test highlights without waiting for it).
  emit browser.currentChanged(QString::fromStdString(in_dir("drawings")));
  EXPECT_EQ(browser.status_text().toStdString(), in_dir("drawings"));
  // Entering a folder updates the status text as highlighting does.
  emit browser.directoryEntered(QString::fromStdString(dir_.path()));
  EXPECT_EQ(browser.status_text().toStdString(), dir_.path());
  browser.resize(640, 420);
  check_picture(browser, "harlen_folder_browser.png");
}

}  // namespace
