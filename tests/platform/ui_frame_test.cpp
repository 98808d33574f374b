// Message boxes, dialogs and the frame through their replaceable handlers; the silent defaults.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/events.h"
#include "platform/frame.h"
#include "platform/qt_access.h"
#include "platform/ui.h"
#include "tests/support/box_text.h"
#include "tests/support/qt_box_answers.h"

namespace plat {
namespace {

// With no handler installed, each box answers with its first button, ask_before_replacing
// declines, beep is accepted without effect, and every dialog comes back cancelled.
TEST(SilentUi, BoxesTakeTheirDefaultButtonAndDialogsAreCancelled) {
  // set_ui_handler returns the handler it replaces. Passing nullptr here also keeps the silent
  // default in place.
  ASSERT_EQ(set_ui_handler(nullptr), nullptr);  // nothing installed in this test binary
  struct Case {
    Buttons buttons;
    int expected;
  } cases[] = {{Buttons::Ok, IDOK}, {Buttons::OkCancel, IDOK}, {Buttons::YesNo, IDYES},
               {Buttons::YesNoCancel, IDYES}, {Buttons::RetryCancel, IDRETRY}};
  for (const auto& c : cases) EXPECT_EQ(message_box("t", "x", c.buttons, Icon::Error), c.expected);
  EXPECT_FALSE(ask_before_replacing("replace?", "x"));
  beep(440, 150);
  EXPECT_FALSE(ui().file_dialog(FileDialogRequest{}).has_value());
  EXPECT_FALSE(ui().folder_dialog("t", "/").has_value());
  EXPECT_FALSE(ui().color_dialog(0).has_value());
  EXPECT_FALSE(ui().font_dialog(FontChoice{}).has_value());
}

TEST(ScriptedUi, AnswersFromItsQueuesAndLogsEverything) {
  // The scripted handler is installed for this scope. Each kind of request takes the front of its
  // own queue; when that queue is empty, a box answers with its first button and a dialog gives no
  // result. Every request is logged, whether it was answered or not.
  ScopedScriptedUi script;
  script.box_answers = {IDNO, IDCANCEL};
  script.file_answers = {FileDialogResult{"/tmp/a.cnc", 1}};
  script.color_answers = {rgb(1, 2, 3)};
  script.folder_answers = {std::string("/data")};
  script.font_answers = {FontChoice{"AR PL UMing TW", 120, 700, true, 0}};

  beep(440, 150);
  // The last argument is logged as system_modal; when it is left out, it is false.
  EXPECT_EQ(message_box("Save changes?", "CNC模擬器", Buttons::YesNoCancel, Icon::Warning, true), IDNO);
  EXPECT_EQ(message_box("second", "t", Buttons::OkCancel, Icon::Question), IDCANCEL);
  EXPECT_EQ(message_box("queue empty", "t", Buttons::YesNo, Icon::None), IDYES);  // default: first button
  // A question before replacing another's file: its default is No.
  EXPECT_FALSE(ask_before_replacing("replace?", "t"));
  // ask_before_replacing goes into the box log like any other box, marked default_no. With the
  // queue empty, it answers No.
  EXPECT_TRUE(script.boxes.back().default_no);

  FileDialogRequest request;
  request.save = true;
  request.filters = {{"NC files (*.cnc)", "*.cnc"}};
  request.initial_name = "*.cnc";
  const auto first = ui().file_dialog(request);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->path, "/tmp/a.cnc");
  EXPECT_EQ(first->filter_index, 1);
  EXPECT_FALSE(ui().file_dialog(request).has_value());  // queue empty: cancelled
  EXPECT_EQ(ui().color_dialog(rgb(9, 9, 9)), std::optional<Color>(rgb(1, 2, 3)));
  EXPECT_EQ(ui().folder_dialog("Pick", "/home"), std::optional<std::string>("/data"));
  EXPECT_EQ(ui().font_dialog(FontChoice{})->point_tenths, 120);
  EXPECT_FALSE(ui().font_dialog(FontChoice{}).has_value());

  // There are four box entries: three message_box calls and the question before replacing.
  ASSERT_EQ(script.boxes.size(), 4u);
  EXPECT_EQ(script.boxes[0].text, "Save changes?");
  EXPECT_EQ(script.boxes[0].title, "CNC模擬器");
  EXPECT_EQ(script.boxes[0].buttons, Buttons::YesNoCancel);
  EXPECT_EQ(script.boxes[0].icon, Icon::Warning);
  EXPECT_TRUE(script.boxes[0].system_modal);
  EXPECT_FALSE(script.boxes[1].system_modal);
  EXPECT_EQ(script.beeps, (std::vector<std::pair<int, int>>{{440, 150}}));
  // Both file requests are logged, including the cancelled one; the same holds for both font
  // requests below.
  ASSERT_EQ(script.file_requests.size(), 2u);
  EXPECT_TRUE(script.file_requests[0].save);
  EXPECT_EQ(script.file_requests[0].initial_name, "*.cnc");
  EXPECT_EQ(script.color_requests, std::vector<Color>{rgb(9, 9, 9)});
  EXPECT_EQ(script.folder_requests, (std::vector<std::pair<std::string, std::string>>{{"Pick", "/home"}}));
  EXPECT_EQ(script.font_requests.size(), 2u);
}

// Scoped handlers stack. The inner one takes calls while it lives, then the outer one is back, and
// after both are gone ui() is the handler from before.
TEST(ScriptedUi, ScopesNestAndRestoreThePreviousHandler) {
  UiHandler* before = &ui();
  {
    ScopedScriptedUi outer;
    {
      ScopedScriptedUi inner;
      message_box("to inner", "t", Buttons::Ok, Icon::None);
      EXPECT_EQ(inner.boxes.size(), 1u);
    }
    message_box("to outer", "t", Buttons::Ok, Icon::None);
    EXPECT_EQ(outer.boxes.size(), 1u);
    EXPECT_EQ(outer.boxes[0].text, "to outer");
  }
  EXPECT_EQ(&ui(), before);
}

// A pump that only counts; the scoped Qt handlers must hand the program's own back.
struct CountingPump : EventPump {
  // Both pump_events and wait_ms count, so any use of this pump shows in pumped.
  int pumped = 0;
  void pump_events() override { ++pumped; }
  std::int64_t now_ms() override { return 0; }
  void wait_ms(int) override { ++pumped; }
};

// ScopedQtHandlers puts the Qt UI handler and the Qt event pump in place for its scope, so pumping
// goes to Qt and pumped stays 0. Afterwards the scripted handler and the counting pump return, and
// the test puts back the pump it found.
TEST(QtHandlers, InstalledForTheirScopeThenThePreviousOnesComeBack) {
  ScopedScriptedUi scripted;
  CountingPump pump;
  EventPump* before_pump = set_event_pump(&pump);
  {
    ScopedQtHandlers qt;
    EXPECT_NE(dynamic_cast<QtUi*>(&ui()), nullptr);
    EXPECT_NE(dynamic_cast<QtEventPump*>(&event_pump()), nullptr);
    event_pump().pump_events();
    EXPECT_EQ(pump.pumped, 0);
  }
  EXPECT_EQ(&ui(), &scripted);
  EXPECT_EQ(&event_pump(), &pump);
  set_event_pump(before_pump);
}

// The default frame accepts calls and knows no menu text. The recording frame keeps each prompt in
// order, status panes by their id, cursor shapes in order, and the title. It answers menu_text
// only from entries placed in its menu map, and after its scope the default frame is back.
TEST(Frame, RecordingFrameRecordsAndTheSilentOneIgnores) {
  frame().set_prompt_text("nobody listens");  // the silent default must simply take it
  EXPECT_FALSE(frame().menu_text(32790).has_value());
  {
    ScopedRecordingFrame rec;
    rec.menu[32790] = "開始模擬(&S)";
    frame().set_prompt_text("one");
    frame().set_prompt_text("two");
    frame().set_status_pane(300, "001 , 001");
    frame().set_cursor_shape(192);
    frame().set_window_title("rund - a.cnc");
    EXPECT_EQ(rec.prompts, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(rec.last_prompt(), "two");
    EXPECT_EQ(rec.panes.at(300), "001 , 001");
    EXPECT_EQ(rec.cursors, std::vector<int>{192});
    EXPECT_EQ(rec.title, "rund - a.cnc");
    EXPECT_EQ(frame().menu_text(32790), std::optional<std::string>("開始模擬(&S)"));
    EXPECT_FALSE(frame().menu_text(1).has_value());
  }
  EXPECT_FALSE(frame().menu_text(32790).has_value());
}

// The Qt handler: the box shows the request and maps the button pressed back to the box result.
TEST(QtUi, MessageBoxShowsTheRequestAndReturnsThePressedButton) {
  // Each case shows a real box. Esc closes a Yes/No/Cancel box as IDCANCEL but an OK box as IDOK.
  // The box is application-modal even though the request asks for system-modal, and the icons
  // table below is indexed by the Icon value.
  struct Case {
    const char* caption;
    Buttons buttons;
    Icon icon;
    QMessageBox::StandardButton press;  // NoButton: close with Esc
    int expected;
  } cases[] = {
      {"Yes/No/Cancel, No pressed", Buttons::YesNoCancel, Icon::Warning, QMessageBox::No, IDNO},
      {"Yes/No/Cancel, Esc cancels", Buttons::YesNoCancel, Icon::Question, QMessageBox::NoButton, IDCANCEL},
      {"OK box, Esc gives OK", Buttons::Ok, Icon::Error, QMessageBox::NoButton, IDOK},
      {"Retry/Cancel, Retry pressed", Buttons::RetryCancel, Icon::Information, QMessageBox::Retry, IDRETRY},
  };
  for (const auto& c : cases) {
    QString seen_title, seen_text;
    QMessageBox::Icon seen_icon = QMessageBox::NoIcon;
    Qt::WindowModality seen_modality = Qt::NonModal;
    // message_box blocks in the box's own event loop, so a zero-delay timer runs this lambda
    // inside that loop. The box is then the active modal widget, so the lambda can read it and
    // answer it.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr) << c.caption;
      seen_title = box->windowTitle();
      seen_text = test_support::box_text(*box);
      seen_icon = box->icon();
      seen_modality = box->windowModality();
      if (c.press == QMessageBox::NoButton) box->reject();
      else box->button(c.press)->click();
    });
    QtUi qt;
    MessageBoxRequest request{"內容", "錯誤", c.buttons, c.icon, true};
    EXPECT_EQ(qt.message_box(request), c.expected) << c.caption;
    EXPECT_EQ(seen_title, QString::fromUtf8("錯誤")) << c.caption;
    EXPECT_EQ(seen_text, QString::fromUtf8("內容")) << c.caption;
    EXPECT_EQ(seen_modality, Qt::ApplicationModal) << c.caption;
    const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Critical, QMessageBox::Warning,
                                       QMessageBox::Information, QMessageBox::Question};
    EXPECT_EQ(seen_icon, icons[static_cast<int>(c.icon)]) << c.caption;
  }
}

// The question before replacing a file another window wrote, as Qt shows it: Enter, Esc and the
// close button keep the file; only a click on Yes replaces it.
TEST(QtUi, AQuestionBeforeReplacingTakesNoUnlessYesIsChosen) {
  // Each answer function runs ask, answers the box in the named way and returns what it saw of the
  // box.
  test_support::QtBoxAnswers boxes;
  bool replace = true;
  const auto ask = [&] { replace = ask_before_replacing("檔案 /tmp/P100.hrf 已被其他程式或視窗修改。", "Harlen"); };
  const struct {
    const char* how;
    std::function<test_support::SeenQtBox(const std::function<void()>&)> answer;
    bool replaces;
  } kCases[] = {
      {"Return", [&](const std::function<void()>& c) { return boxes.type_enter(c); }, false},
      {"Enter on the keypad", [&](const std::function<void()>& c) { return boxes.type_key(c, Qt::Key_Enter); }, false},
      {"Esc", [&](const std::function<void()>& c) { return boxes.type_key(c, Qt::Key_Escape); }, false},
      {"the close button", [&](const std::function<void()>& c) { return boxes.close_box(c); }, false},
      {"a click on No", [&](const std::function<void()>& c) { return boxes.click_no(c); }, false},
      {"a click on Yes", [&](const std::function<void()>& c) { return boxes.click_yes(c); }, true},
  };
  for (const auto& c : kCases) {
    // replace starts opposite to the expected result, so a case passes only if ask really assigned
    // it.
    replace = !c.replaces;
    const test_support::SeenQtBox seen = c.answer(ask);
    ASSERT_TRUE(seen.seen) << c.how;
    EXPECT_EQ(seen.icon, QMessageBox::Warning) << c.how;
    EXPECT_EQ(replace, c.replaces) << c.how;
  }
  // Other Yes/No questions keep Yes as their default.
  MessageBoxRequest plain{"再做一次?", "t", Buttons::YesNo, Icon::Question, false};
  int answer = 0;
  // Enter on a plain Yes/No box gives IDYES.
  EXPECT_TRUE(boxes.type_enter([&] { answer = ui().message_box(plain); }).seen);
  EXPECT_EQ(answer, IDYES);
}

// A box naming a long path without a space (a drawing far down a project, in Windows or host form)
// shows the whole path: its lines break after separators, and none is wider than the label, which
// would cut the file name off at its edge. Short texts are shown as they are.
TEST(QtUi, MessageBoxShowsALongPathWhole) {
  // A relative Windows-style path of 23 ten-character folders, with no space in it.
  const std::string deep = "..\\" + [] {
    std::string folders;
    for (int i = 0; i < 23; ++i) folders += "d12345678\\";
    return folders;
  }() + "eeeeee\\rect_holes.grp";
  std::string host = "/home/shop";
  // A host path of twelve numbered folders, also without spaces.
  for (int i = 0; i < 12; ++i) host += "/project_" + std::to_string(2014 + i);
  host += "/parts/rect_holes.grp";
  for (const std::string& path : {deep, host}) {
    const std::string text = "無法打開檔案 " + path;
    QString shown;
    int label_width = 0, widest_line = 0, lines = 0;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      // The box's text label, found by the object name Qt gives it.
      auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      ASSERT_NE(label, nullptr);
      shown = test_support::box_text(*box);
      label_width = label->contentsRect().width();
      // The label's text laid out at its width, as it paints it.
      QTextLayout layout(label->text(), label->font());
      QTextOption option;
      option.setWrapMode(QTextOption::WordWrap);
      layout.setTextOption(option);
      layout.beginLayout();
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label_width);
        // naturalTextWidth is fractional; rounding it up counts a partly covered pixel as covered.
        widest_line = std::max(widest_line, static_cast<int>(std::ceil(line.naturalTextWidth())));
        ++lines;
      }
      layout.endLayout();
      // Accepting closes the box, which lets message_box return.
      box->accept();
    });
    QtUi qt;
    qt.message_box(MessageBoxRequest{text, "kloma", Buttons::Ok, Icon::Error, false});
    // The text read from the box must equal the request exactly, yet it must spread over more than
    // one line, and no line may be wider than the label.
    EXPECT_EQ(shown, QString::fromStdString(text)) << path;
    EXPECT_GT(lines, 1) << path;
    EXPECT_LE(widest_line, label_width) << path;
  }
}

// The dialog must show the title, each filter as its name with the patterns in parentheses, and
// the second filter selected. It must also show the start folder, use cnc as the default suffix
// and skip the overwrite check, and it must not propose the *.cnc mask as a file name. The lambda
// then picks the first filter and the name part1, and accepts.
TEST(QtUi, FileDialogTakesTheRequestAndReturnsPathAndFilter) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  FileDialogRequest request;
  request.save = true;
  request.title = "另存新檔";
  request.filters = {{"NC files (*.cnc)", "*.cnc"}, {"All files (*.*)", "*.*"}};
  request.filter_index = 1;
  request.initial_dir = dir.path().toStdString();
  request.initial_name = "*.cnc";  // a mask, not a name to propose
  request.default_ext = "cnc";
  request.overwrite_prompt = false;
  QString title, suffix, proposed;
  QStringList filters;
  QString selected_filter, directory;
  bool confirms_overwrite = true;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    suffix = dialog->defaultSuffix();
    filters = dialog->nameFilters();
    selected_filter = dialog->selectedNameFilter();
    directory = dialog->directory().absolutePath();
    confirms_overwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    const QStringList chosen = dialog->selectedFiles();
    proposed = chosen.isEmpty() ? QString() : QFileInfo(chosen.first()).fileName();
    dialog->selectNameFilter(filters.value(0));
    dialog->selectFile(dir.filePath("part1"));
    static_cast<QDialog*>(dialog)->accept();  // as the Save button does
  });
  QtUi qt;
  const auto result = qt.file_dialog(request);
  EXPECT_EQ(title, QString::fromUtf8("另存新檔"));
  EXPECT_EQ(filters, (QStringList{"NC files (*.cnc) (*.cnc)", "All files (*.*) (*.*)"}));
  EXPECT_EQ(selected_filter, "All files (*.*)");  // the second filter, shown without its pattern list
  EXPECT_EQ(directory, QDir(dir.path()).absolutePath());
  EXPECT_EQ(suffix, "cnc");
  EXPECT_FALSE(confirms_overwrite);
  EXPECT_FALSE(proposed.contains('*'));
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->path, dir.filePath("part1.cnc").toStdString());  // the default extension added
  // filter_index reports the filter chosen when the dialog closed, not the one requested.
  EXPECT_EQ(result->filter_index, 0);

  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  EXPECT_FALSE(qt.file_dialog(request).has_value());  // closed: cancelled
}

// The filter text is the name, kept even when it already holds parentheses, followed by the
// patterns in parentheses, with each ';' between patterns turned into a blank.
TEST(QtUi, FilterTextKeepsTheNameAndListsThePatterns) {
  EXPECT_EQ(qt_filter_text({"NC files (*.cnc)", "*.cnc;*.nc"}), QString("NC files (*.cnc) (*.cnc *.nc)"));
  EXPECT_EQ(qt_filter_text({"全部檔案", "*.*"}), QString::fromUtf8("全部檔案 (*.*)"));
}

}  // namespace
}  // namespace plat
