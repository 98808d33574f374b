// Through the real main window: the on-line help following what is typed in the editor, the
// commands of the help and settings dialogs, and the main window and dialogs under each look.
#include <QMenu>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>

#include "core/geometry/colours.h"
#include "core/machine/settings.h"
#include "platform/dialog_widgets.h"
#include "platform/skins/skin_styles.h"
#include "simulator/dialogs/appearance_dialog.h"
#include "simulator/dialogs/folder_picker.h"
#include "simulator/dialogs/nc_help_dialogs.h"
#include "simulator/dialogs/sequence_number_dialog.h"
#include "simulator/dialogs/environment_dialog.h"
#include "simulator/dialogs/graphic_colour_dialog.h"
#include "simulator/dialogs/info_dialogs.h"
#include "tests/simulator/app/main_window_fixture.h"

namespace sim::testing {
namespace {

// Qt has one key code per letter, so upper and lower case both map to Key_A plus the letter's
// offset: 'g' gives Key_A + 6, which is Key_G, and the case travels in the text. '\r' becomes
// Key_Return. Any other character, such as a digit or a space, is sent as its own code, which
// matches Qt's key value for it.
void type_text(QWidget* editor, const std::string& text) {
  for (char c : text) {
    const QString s = QString(QChar(c));
    const int key = c == '\r' ? Qt::Key_Return : (c >= 'a' && c <= 'z') ? Qt::Key_A + (c - 'a')
                                                : (c >= 'A' && c <= 'Z')   ? Qt::Key_A + (c - 'A')
                                                                           : static_cast<int>(c);
    send_key(editor, key, s);
  }
}

// Runs one step on the modal dialog a command opens, from a timer inside its event loop.
void on_next_modal(std::function<void(QDialog*)> step, int tries = 0) {
  // The zero-delay timer fires only once an event loop runs, which is inside the dialog's exec. So
  // this must be armed before the command that opens the dialog, because that command blocks. If
  // no modal dialog is up yet it tries again, up to 100 times, and then stops without any step.
  QTimer::singleShot(0, [step, tries] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) step(d);
    else if (tries < 100) on_next_modal(step, tries + 1);
  });
}

// Finds the line edit by the object name that plat::control_name gives for the id. The dialog must
// have such a control.
void set_edit(QDialog* d, int id, const QString& text) { d->findChild<QLineEdit*>(plat::control_name(id))->setText(text); }

// The OK button is found by its caption. If no button has that caption nothing is clicked and the
// dialog stays open.
void press_dialog_ok(QDialog* d) {
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("確認")) return b->click();
}

TEST_F(MainWindowTest, WorkEnvironmentSetsTheNewSheetWindowAndWritesTheSettings) {
  start();
  on_next_modal([](QDialog* d) {
    set_edit(d, kIdcSheetWidth, QStringLiteral("3000"));
    set_edit(d, kIdcSheetHeight, QStringLiteral("1500"));
    press_dialog_ok(d);
  });
  // The step armed above runs inside this call, while the dialog is modal. The checks after it see
  // the settings as the dialog left them.
  frame()->OnCommand(32820);
  const core::EnvSettings& env = core::env_settings();
  EXPECT_EQ(env.sheet_width, 3000);
  EXPECT_EQ(env.sheet_height, 1500);
  // 5 % of 3000 is 150 and 5 % of 1500 is 75, so the view must reach from -150 to 3150 across and
  // from -75 to 1575 down. The 1e-6 allows for rounding in the doubles.
  const core::ViewTransform& t = paint_view_state().screen.view;
  // The sheet with 5 % on every side lies inside the view window.
  EXPECT_LE(t.x0, -150 + 1e-6);
  EXPECT_GE(t.x1, 3150 - 1e-6);
  EXPECT_LE(t.y0, -75 + 1e-6);
  EXPECT_GE(t.y1, 1575 - 1e-6);
  // The first history slot stores the same window, with its right edge exactly at 3150.
  EXPECT_EQ(paint_view_state().history.slot[0].x1, 3150);
  core::EnvSettings written;
  std::string bytes;
  // The settings file is read back from disk to show the new width was written, and a result of 0
  // means it parsed.
  ASSERT_TRUE(plat::read_file(path_in_home("rundenv.cfg"), bytes));
  ASSERT_EQ(core::read_rundenv_cfg_bytes(bytes, written), 0);
  EXPECT_EQ(written.sheet_width, 3000);
}

TEST_F(MainWindowTest, ANewWorkAreaColourReachesTheViewAndTheEditor) {
  start();
  on_next_modal([](QDialog* d) {
    // The cast holds only because the command below opens the graphic colour dialog.
    auto* dialog = static_cast<CGraphicColorDlg*>(d);
    QWidget* frame = dialog->palette_frame();
    // Clicking 3 pixels inside palette cell 1 selects colour index 1, which is the same index
    // given to color_index_to_rgb below.
    const plat::IRect cell = palette_cell({0, 0, frame->width(), frame->height()}, 1);
    dialog->OnPaletteClick(cell.left + 3, cell.top + 3);
    dialog->OnColourButton(6);  // work area
    press_dialog_ok(d);
  });
  frame()->OnCommand(32824);
  // Pending events are processed and a repaint is forced so the view's buffer holds the new colour
  // before pixel (2, 2) is read.
  process_events();
  view()->repaint();
  process_events();
  const plat::Color blue = core::color_index_to_rgb(1);
  EXPECT_EQ(core::env_settings().colours[core::kColourWorkArea], blue);
  EXPECT_EQ(view()->buffer().pixel(2, 2), blue);
  // The editor's background (its Base palette role) takes the work-area colour as well.
  const QColor base = editor()->palette().color(QPalette::Base);
  EXPECT_EQ(base, QColor(plat::red_of(blue), plat::green_of(blue), plat::blue_of(blue)));
}

// Where the screenshots go: $SUITE_SCREENSHOTS when set (to look at them), else nowhere.
void save_shot(const QImage& image, const std::string& name) {
  const char* dir = std::getenv("SUITE_SCREENSHOTS");
  // A set but empty variable counts as unset, and the folder is created when missing.
  if (!dir || !*dir) return;
  std::filesystem::create_directories(dir);
  image.save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

TEST_F(MainWindowTest, OnlineHelpFollowsTypingWithoutTakingTheFocus) {
  start();
  core::env_settings().online_help = 1;
  // Only the on-line help is on here, so just the help window reacts to typing.
  core::env_settings().online_check = 0;
  CRundView* ed = editor();
  ed->setFocus();
  COnlineHelpDlg& help = frame()->online_help();
  EXPECT_FALSE(help.IsOpen());

  type_text(ed, "N10 G2");
  // "G2" alone matches no template, and adding "6" makes G26, whose template has 4 lines.
  EXPECT_FALSE(help.IsOpen()) << "G2 has no template";
  type_text(ed, "6");
  ASSERT_TRUE(help.IsOpen());
  EXPECT_EQ(help.lines().size(), 4u);
  EXPECT_EQ(help.lines()[0], "G26 I_ J_ K_ ");
  EXPECT_TRUE(help.window()->isVisible());
  // The window must be visible and sit at (600, 0), yet must not take activation from the editor.
  EXPECT_EQ(help.window()->pos(), QPoint(600, 0));
  EXPECT_NE(QApplication::activeWindow(), help.window()) << "the help window never becomes active";
  EXPECT_TRUE(help.window()->testAttribute(Qt::WA_ShowWithoutActivating));
  save_shot(help.window()->grab().toImage(), "online_help");

  // Activated all the same, it hands the activation back to the main window.
  QApplication::setActiveWindow(frame());
  help.window()->activateWindow();
  process_events();
  EXPECT_EQ(QApplication::activeWindow(), frame());
  ed->setFocus();

  type_text(ed, "1");
  // A digit typed after a code that already has a template leaves the shown template as it is.
  EXPECT_EQ(help.lines()[0], "G26 I_ J_ K_ ") << "G261 changes nothing";
  // A new G starts the number again.
  type_text(ed, " G4");
  // G4 is shown as the template written "G04".
  EXPECT_EQ(help.lines(), (std::vector<std::string>{"G04 X_"}));
  type_text(ed, " G98");
  EXPECT_EQ(help.lines(), (std::vector<std::string>{"G98 X_ Y_ I_ J_ P_ K_"}));
  // Enter closes it.
  type_text(ed, "\r");
  process_events();
  EXPECT_FALSE(help.IsOpen());
  // Enter also reaches the editor as a new line, so the first line holds everything typed so far.
  EXPECT_TRUE(ed->toPlainText().startsWith(QStringLiteral("N10 G261 G4 G98\n")));

  // With the on-line help off nothing opens; Esc closes an open one.
  type_text(ed, "G0");
  EXPECT_TRUE(help.IsOpen());
  // Esc is sent with character 27 as its text.
  send_key(ed, Qt::Key_Escape, QString(QChar(27)));
  EXPECT_FALSE(help.IsOpen());
  core::env_settings().online_help = 0;
  type_text(ed, " G0");
  EXPECT_FALSE(help.IsOpen());
}

TEST_F(MainWindowTest, HelpAndSettingsCommandsAreEnabled) {
  start();
  // Each command id must have an action in the main window, and each must be enabled right after
  // start.
  for (int id : {32780, 32781, 32811, 32812, 32813, 32820, 32824, 32829}) {
    SCOPED_TRACE(id);
    QAction* a = frame()->action(id);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isEnabled());
  }
  // The last entry of the settings popup is the appearance command.
  EXPECT_EQ(frame()->popup_texts("設定(&O)").back(), "外觀");
}

QImage shot(QWidget* w) {
  // The widget is shown and events are processed so it is laid out before the grab.
  w->show();
  process_events();
  return w->grab().toImage();
}

// The modeless and modal windows of this issue, each shown alone.
void shoot_dialogs(QWidget* parent, const std::string& look) {
  // Each window is owned here and destroyed when the function returns.
  std::vector<std::pair<std::string, std::unique_ptr<QWidget>>> windows;
  windows.emplace_back("sequence", std::make_unique<CSequenceNumberDlg>(kept_sequence_numbering(), parent));
  windows.emplace_back("goto_line", std::make_unique<CGotoLineDlg>(10, parent));
  windows.emplace_back("error_list", std::make_unique<CErrorListDlg>(
                                         std::vector<CNcErrorRecord>{{3, "G07", "無效G碼"}, {9, "T99", "缺少刀具"}}, parent));
  auto ref = std::make_unique<CCommandRefDlg>(parent);
  // A command is clicked so the reference dialog is shot with an entry chosen.
  ref->OnClickCommand(16);
  windows.emplace_back("command_reference", std::move(ref));
  windows.emplace_back("environment", std::make_unique<CEnvironmentDlg>(environment_values(core::env_settings()),
                                                                        CEnvironmentDlg::FolderPicker{}, parent));
  windows.emplace_back("colours", std::make_unique<CGraphicColorDlg>(graphic_colour_values(core::env_settings()), parent));
  windows.emplace_back("function_keys", std::make_unique<CFunctionKeyDlg>(parent));
  windows.emplace_back("version", std::make_unique<CVersionDlg>(parent));
  windows.emplace_back("folder_picker", std::make_unique<CFolderPicker>(QStringLiteral("瀏覽資料夾"),
                                                                        QStringLiteral("選擇資料路徑:"), std::string("/tmp"), parent));
  windows.emplace_back("appearance", std::make_unique<CAppearanceDlg>(nullptr, parent));
  // A popup menu with its highlighted item and a separator.
  auto menu = std::make_unique<QMenu>(parent);
  menu->addAction(QStringLiteral("作業環境"));
  QAction* hot = menu->addAction(QStringLiteral("顏色"));
  menu->addSeparator();
  menu->addAction(QStringLiteral("外觀"));
  // Making an item active draws the highlight in the shot.
  menu->setActiveAction(hot);
  windows.emplace_back("popup_menu", std::move(menu));
  // Each window is shown, grabbed and saved alone, then hidden before the next one is shown.
  for (auto& [name, w] : windows) {
    const QImage image = shot(w.get());
    EXPECT_FALSE(image.isNull()) << name;
    save_shot(image, look + "_" + name);
    w->hide();
  }
}

QColor pixel_in(QWidget* w, int x, int y) { return w->grab().toImage().pixelColor(x, y); }

TEST_F(MainWindowTest, EachLookPaintsTheBarsInItsColours) {
  struct Case {
    const char* look;
    std::vector<std::pair<std::string, std::string>> markers;
    plat::skins::Look expected;
  } cases[] = {
      {"default", {}, plat::skins::Look::Default},
      {"xp", {{"XP.bin", ""}}, plat::skins::Look::Xp},
      {"gradient", {{"Funny.bin", "200,0,0,200,0,0\r\n"}}, plat::skins::Look::Gradient},
      {"mac", {{"Mac.bin", ""}}, plat::skins::Look::Mac},
      {"image", {{"Image.bin", ""}}, plat::skins::Look::Image},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look);
    // Markers left by the previous case are removed so only this case's marker is present.
    for (const char* name : {"XP.bin", "Funny.bin", "Mac.bin", "Image.bin"}) std::filesystem::remove(path_in_home(name));
    for (const auto& [name, content] : c.markers) write_file(name, content);
    // For the Image look, Image.bin must be a real BMP, so an 8 × 8 plain green tile is saved
    // there.
    if (c.expected == plat::skins::Look::Image) {
      QImage tile(8, 8, QImage::Format_RGB32);
      tile.fill(QColor(0, 128, 0));
      ASSERT_TRUE(tile.save(QString::fromStdString(path_in_home("Image.bin")), "BMP"));
    }
    // The skin state is reset so that start() reads the look again from the markers.
    plat::skins::skin_state() = {};
    start();
    EXPECT_EQ(plat::skins::current_look(), c.expected);
    frame()->resize(1024, 720);
    process_events();
    save_shot(frame()->grab().toImage(), std::string("main_") + c.look);

    QMenuBar* menu = frame()->menuBar();
    QToolBar* tools = frame()->toolbar(128);
    QStatusBar* status = frame()->statusBar();
    // Samples are taken from the menu bar near its right end, away from the menu titles, from the
    // top row of the toolbar's middle, and from the middle of the status bar near its top.
    const QColor m = pixel_in(menu, menu->width() - 4, menu->height() / 2);
    const QColor t = pixel_in(tools, tools->width() / 2, 1);
    const QColor s = pixel_in(status, status->width() / 2, 2);
    switch (c.expected) {
      case plat::skins::Look::Gradient:
        for (const QColor& px : {m, t, s}) EXPECT_EQ(px, QColor(200, 0, 0));
        break;
      case plat::skins::Look::NestGradient:
        ADD_FAILURE() << "rund never takes the nesting program's look";
        break;
      case plat::skins::Look::Mac:
        for (const QColor& px : {m, t, s}) EXPECT_EQ(px, QColor(221, 221, 221));
        break;
      case plat::skins::Look::Image:
        for (const QColor& px : {m, t, s}) EXPECT_EQ(px, QColor(0, 128, 0));
        break;
      case plat::skins::Look::Xp:
        // The XP look is checked only loosely: a bright red channel of at least 224 and a blue
        // channel no higher than the red.
        for (const QColor& px : {m, t, s}) {
          EXPECT_GE(px.red(), 224);
          EXPECT_LE(px.blue(), px.red());
        }
        break;
      case plat::skins::Look::Default: {
        // The toolkit's own bars: none of the looks' colours.
        for (const QColor& px : {m, t, s}) {
          EXPECT_NE(px, QColor(200, 0, 0));
          EXPECT_NE(px, QColor(221, 221, 221));
        }
        break;
      }
    }
    shoot_dialogs(frame(), c.look);
    // The main window is stopped so the next case starts a fresh one under its own look.
    stop();
  }
}

TEST_F(MainWindowTest, AppearanceCommandSwitchesTheLook) {
  write_file("Mac.bin", "");
  start();
  EXPECT_EQ(plat::skins::current_look(), plat::skins::Look::Mac);
  // Style 1 gives the gradient look and style 3 gives the default look here. A style of -1 beeps
  // once and leaves the look as it was.
  app_->SetVisualStyle(1);
  EXPECT_EQ(plat::skins::current_look(), plat::skins::Look::Gradient);
  app_->SetVisualStyle(3);  // no "Image.bmp" here
  EXPECT_EQ(plat::skins::current_look(), plat::skins::Look::Default);
  const std::size_t beeps = ui_.beeps.size();
  app_->SetVisualStyle(-1);
  EXPECT_EQ(ui_.beeps.size(), beeps + 1);
  EXPECT_EQ(plat::skins::current_look(), plat::skins::Look::Default);
  stop();
  // After stop() the Mac look taken from the marker at start-up is no longer the current look.
  EXPECT_NE(plat::skins::current_look(), plat::skins::Look::Mac) << "the look goes with the program";
}

}  // namespace
}  // namespace sim::testing
