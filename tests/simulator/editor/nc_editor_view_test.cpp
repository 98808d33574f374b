// The NC editor view: error colours per character after a check, red runs through typing, F2,
// the keys before and after the default handling, the marker column, read-only mode, undo of the
// passes, find and replace, and printing.
#include "simulator/editor/nc_editor_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPdfWriter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <memory>
#include <string>
#include <vector>

#include "simulator/editor/nc_passes.h"
#include "simulator/simulation/simulation_state.h"
#include "tests/simulator/editor/editor_fixture.h"

namespace sim {
namespace {

using Ranges = std::vector<core::NcErrorRange>;

class NcEditorViewTest : public testing::EditorTestBase {
 protected:
  void SetUp() override {
    EditorTestBase::SetUp();
    core::EnvSettings& env = core::env_settings();
    env.colours[core::kColourWorkArea] = plat::rgb(0, 0, 0);
    env.online_check = 0;
    env.online_help = 0;
    view_ = std::make_unique<CRundView>();
    EditorHooks hooks;
    hooks.help_window_digit = [this](char d) { digits_ += d; };
    hooks.show_online_errors = [this] { ++online_error_dialogs_; };
    hooks.escape_to_view = [this] { ++escapes_; };
    hooks.key_to_view = [this](int key) { view_keys_.push_back(key); };
    hooks.sequence_dialog = [] { return std::optional<SequenceNumbering>(SequenceNumbering{0, 10, 10, 4}); };
    view_->set_hooks(hooks);
  }
  void TearDown() override {
    view_.reset();
    EditorTestBase::TearDown();
  }

  // One key as the keyboard gives it: the key code and the character it types.
  void press(int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(view_.get(), &event);
  }
  void type(const QString& text) {
    for (QChar c : text) {
      const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
      press(key, QString(c));
    }
  }
  void caret_to(int line, int column) {
    const QTextBlock b = view_->document()->findBlockByNumber(line);
    QTextCursor c(b);
    c.setPosition(b.position() + column);
    view_->setTextCursor(c);
  }

  std::unique_ptr<CRundView> view_;
  std::string digits_;
  int online_error_dialogs_ = 0;
  int escapes_ = 0;
  std::vector<int> view_keys_;
};

// The editor keeps a line's bytes only where its shown text would not give them back; every line
// still reads back, and the whole text saves, byte for byte, before and after a line is replaced.
TEST_F(NcEditorViewTest, LinesAndTextKeepTheirBytesThroughLoadAndReplace) {
  struct Case {
    const char* caption;
    std::string bytes;
  };
  const Case cases[] = {
      {"plain lines, CR LF", "T1\r\nX1. Y1.\r\nG26 I5. J0. K3\r\n"},
      {"mixed line ends and no last one", "T1\nX1. Y1.\r\nX2. Y2.\rX3. Y3."},
      {"a Big5 comment and a tab", "T1 (\xb4\xfa\xb8\xd5)\r\nX1.\tY1.\r\n"},
      {"bytes that are no CP950", "X1. \x80\xff Y1.\r\n\xa4\r\n\x81\x39\r\n"},
      {"control bytes", std::string("X1.\x0c Y1.\r\n\x1a\r\nA") + '\0' + "B\r\n\x7f\r\n"},
      {"empty lines", "\r\n\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    view_->set_text_bytes(c.bytes);
    EXPECT_EQ(view_->text_bytes(), c.bytes);
    // Line by line, as the passes read them.
    std::string joined, line;
    for (int i = 0; i < view_->line_count(); ++i) {
      view_->read_line(i, line);
      joined += line;
    }
    std::string without_ends;
    for (char ch : c.bytes)
      if (ch != '\r' && ch != '\n') without_ends += ch;
    EXPECT_EQ(joined, without_ends);
    // A pass replaces the first line with odd bytes, then with plain ones.
    for (const std::string& replacement : {std::string("N10 \x80\xff\x0c"), std::string("N20 X5.")}) {
      view_->replace_line(0, replacement);
      view_->read_line(0, line);
      EXPECT_EQ(line, replacement);
      const std::string saved = view_->text_bytes();
      std::size_t first_end = c.bytes.find_first_of("\r\n");
      const std::string rest = first_end == std::string::npos ? "" : c.bytes.substr(first_end);
      EXPECT_EQ(saved, replacement + rest);
    }
  }
}

// Inside a pass the lines read from one take of the whole text: each line reads back byte for byte,
// and a line the pass replaces, or an error it colours, leaves every later read exact.
TEST_F(NcEditorViewTest, LinesReadInsideAPassFollowItsEdits) {
  struct Case {
    const char* caption;
    std::string bytes;
    int replaced;             // the line the pass replaces after reading it, -1 for none
    std::string replacement;
    std::vector<std::string> lines_after;
  };
  const Case cases[] = {
      {"plain lines, untouched", "T1\r\nX1. Y1.\r\nX2. Y2.", -1, "", {"T1", "X1. Y1.", "X2. Y2."}},
      {"a Big5 comment and odd bytes, untouched", "T1 (\xb4\xfa)\r\nX1. \x80\xff\r\n\x1a\r\n", -1, "",
       {"T1 (\xb4\xfa)", "X1. \x80\xff", "\x1a", ""}},
      {"a middle line made longer", "T1\r\nX1.\r\nX2.\r\nX3.", 1, "N10 X1. Y100.", {"T1", "N10 X1. Y100.", "X2.", "X3."}},
      {"the first line made shorter", "N100 X1. Y1.\nX2.\nX3.", 0, "X", {"X", "X2.", "X3."}},
      {"a line given Big5 and odd bytes", "X1.\r\nX2.\r\nX3.\r\n", 1, "X2. (\xb4\xfa) \x80",
       {"X1.", "X2. (\xb4\xfa) \x80", "X3.", ""}},
      {"a line with a tab emptied", "X1.\tY1.\r\nX2.\r\nX3.", 0, "", {"", "X2.", "X3."}},
      // Big5 takes two bytes a character: the take grows past one byte a character.
      {"Big5 lines between long plain ones, untouched",
       "(\xb4\xfa\xb8\xd5\xb4\xfa\xb8\xd5\xb4\xfa)\r\nG26 I50.5 J0. K3\r\n\xb4\xfa\xb8\xd5\r\nN123456 X1. Y2.", -1, "",
       {"(\xb4\xfa\xb8\xd5\xb4\xfa\xb8\xd5\xb4\xfa)", "G26 I50.5 J0. K3", "\xb4\xfa\xb8\xd5", "N123456 X1. Y2."}},
      {"odd bytes, Big5 and plain mixed in one line", "N1 X1. Y1. G26\r\nX2. \xb4\xfa \x80 Y2. (ABCDEFGH)\r\nX3. Y3. T1 C90.", -1, "",
       {"N1 X1. Y1. G26", "X2. \xb4\xfa \x80 Y2. (ABCDEFGH)", "X3. Y3. T1 C90."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    view_->set_text_bytes(c.bytes);
    view_->hide_selection(true);
    std::string line;
    for (int i = 0; i < view_->line_count(); ++i) {
      view_->read_line(i, line);
      view_->mark_error(i, 0, 1);
      if (i == c.replaced) view_->replace_line(i, c.replacement);
    }
    std::vector<std::string> read;
    for (int i = 0; i < view_->line_count(); ++i) {
      view_->read_line(i, line);
      read.push_back(line);
    }
    view_->hide_selection(false);
    EXPECT_EQ(read, c.lines_after);
    // The next pass reads the same lines again.
    view_->hide_selection(true);
    read.clear();
    for (int i = 0; i < view_->line_count(); ++i) {
      view_->read_line(i, line);
      read.push_back(line);
    }
    view_->hide_selection(false);
    EXPECT_EQ(read, c.lines_after);
  }
}

TEST_F(NcEditorViewTest, FullCheckColoursTheFailingCharacters) {
  // 中 is Big5 A4 A4: two bytes of the line, one character of the shown text.
  const struct {
    const char* caption;
    std::string program;
    std::vector<Ranges> lines;
  } cases[] = {
      {"clean program", "T1\r\nX10. Y10.", {{}, {}}},
      {"tool not in the turret", "T5 X10. Y10.", {{{0, 2}}}},
      {"Big5 character outside a comment", "T1\r\nX10. \xa4\xa4 Y10.", {{}, {{5, 6}}}},
      {"bad words after a Big5 character", "\xa4\xa4 T5 Y10.", {{{0, 1}, {2, 4}}}},
      {"a lone lead byte, shown as one escaped character", "\x81 T5", {{{0, 2}, {3, 5}}}},
      {"Big5 comment after a bad tool", "T5 (\xa4\xa4\xa4\xa4)", {{{0, 2}}}},
      {"block rule: the whole line", "X10. Y10.", {{{0, 9}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    view_->set_text_bytes(c.program);
    on_syntax_check(*view_, view_->pass_hooks());
    ASSERT_EQ(view_->line_count(), static_cast<int>(c.lines.size()));
    for (int i = 0; i < view_->line_count(); ++i) EXPECT_EQ(view_->error_char_ranges(i), c.lines[i]) << "line " << i;
    // The same check on the plain model reports the same lines.
    const std::size_t editor_records = nc_pass_state().check_errors.size();
    core::MemoryNcText plain(c.program);
    on_syntax_check(plain, {});
    EXPECT_EQ(nc_pass_state().check_errors.size(), editor_records);
    // Colours never count as an edit.
    EXPECT_FALSE(view_->IsModified());
  }
}

TEST_F(NcEditorViewTest, RedRunsAreDrawnRed) {
  core::env_settings().colours[core::kColourWorkArea] = plat::rgb(255, 255, 255);
  view_->ApplySettings();
  view_->resize(300, 200);
  view_->show();
  auto red_pixels = [this] {
    const QImage image = view_->viewport()->grab().toImage();
    // Glyph edges are smoothed: count clearly red pixels; black text on white gives only greys.
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        red += c.red() > 200 && c.green() < 120 && c.blue() < 120;
      }
    return red;
  };
  view_->set_text_bytes("T5 X10. Y10.\r\nT1");
  EXPECT_EQ(red_pixels(), 0);
  on_syntax_check(*view_, view_->pass_hooks());
  EXPECT_GT(red_pixels(), 0);
  view_->clear_errors(0);
  EXPECT_EQ(red_pixels(), 0);
  // Deleting the red characters takes the colour with them.
  on_syntax_check(*view_, view_->pass_hooks());
  ASSERT_GT(red_pixels(), 0);
  QTextCursor c(view_->document()->firstBlock());
  c.setPosition(2, QTextCursor::KeepAnchor);
  c.removeSelectedText();
  EXPECT_EQ(view_->error_char_ranges(0), Ranges{});
  EXPECT_EQ(red_pixels(), 0);
  view_->hide();
}

// Lines never wrap, so a width change keeps every line's layout: a line laid out while it was
// shown is still laid out after the window grew and shrank (the base class would clear them all).
// The horizontal scroll bar still follows the width: a range while the long line is cut off,
// none once it fits.
TEST_F(NcEditorViewTest, AWidthChangeLaysOutNoLineAgain) {
  std::string text = std::string(60, 'X') + "\r\n";
  for (int i = 0; i < 3000; ++i) text += "X" + std::to_string(i) + ". Y1.\r\n";
  view_->set_text_bytes(text);
  view_->resize(300, 200);
  view_->show();
  QApplication::processEvents();
  QScrollBar* vbar = view_->verticalScrollBar();
  vbar->setValue(1500);
  (void)view_->viewport()->grab();
  // A line shown once, in the middle, away from the caret (the caret's line is laid out anyway).
  const QTextBlock shown = view_->document()->findBlockByNumber(1502);
  ASSERT_EQ(shown.layout()->lineCount(), 1);
  vbar->setValue(0);
  (void)view_->viewport()->grab();
  const struct {
    int width;
    bool cut_off;
  } steps[] = {{250, true}, {1600, false}, {420, true}, {1200, false}, {260, true}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.width);
    view_->resize(step.width, 200);
    QApplication::processEvents();
    (void)view_->viewport()->grab();
    EXPECT_EQ(shown.layout()->lineCount(), 1);
    EXPECT_EQ(view_->horizontalScrollBar()->maximum() > 0, step.cut_off);
  }
  view_->hide();
}

TEST_F(NcEditorViewTest, RecheckClearsEveryRunOfACorrectedLine) {
  // A line left with two red runs by an earlier check, now correct: the check clears both.
  view_->set_text_bytes("T1 X1. Y1.\r\nT1");
  view_->mark_error(0, 0, 2);
  view_->mark_error(0, 3, 6);
  ASSERT_EQ(view_->error_char_ranges(0), (Ranges{{0, 2}, {3, 6}}));
  EXPECT_EQ(on_syntax_check(*view_, view_->pass_hooks()), 0);
  EXPECT_EQ(view_->error_char_ranges(0), Ranges{});
}

TEST_F(NcEditorViewTest, RedRunsMoveWithTyping) {
  view_->set_text_bytes("T1\r\nX10. \xa4\xa4 Y10.");
  on_syntax_check(*view_, view_->pass_hooks());
  ASSERT_EQ(view_->error_char_ranges(1), (Ranges{{5, 6}}));
  const struct {
    const char* caption;
    int column;
    QString typed;
    Ranges after;
  } steps[] = {
      {"typed before the run moves it", 0, "N5 ", {{8, 9}}},
      {"typed right behind the run takes its colour", 9, "Q", {{8, 10}}},
      {"typed after a normal character stays normal", 11, "Z", {{8, 10}}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.caption);
    caret_to(1, s.column);
    view_->insertPlainText(s.typed);
    EXPECT_EQ(view_->error_char_ranges(1), s.after);
  }
  // Deleting the red characters leaves no run.
  QTextCursor c(view_->document()->findBlockByNumber(1));
  c.setPosition(c.position() + 8);
  c.setPosition(c.position() + 2, QTextCursor::KeepAnchor);
  c.removeSelectedText();
  EXPECT_EQ(view_->error_char_ranges(1), Ranges{});
}

TEST_F(NcEditorViewTest, FindNextErrorSelectsEachRedRunThenBeeps) {
  view_->set_text_bytes("T1\r\nT5 X1. Y1.\r\nT1\r\nX2. \xa4\xa4 T7\r\nT1");
  on_syntax_check(*view_, view_->pass_hooks());
  caret_to(0, 0);
  ui_.beeps.clear();
  const struct {
    int line;
    int begin;
    int end;
  } expected[] = {{1, 0, 2}, {3, 4, 5}, {3, 6, 8}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.line * 100 + e.begin);
    press(Qt::Key_F2);
    const QTextCursor c = view_->textCursor();
    const QTextBlock b = view_->document()->findBlockByNumber(e.line);
    EXPECT_EQ(c.selectionStart(), b.position() + e.begin);
    EXPECT_EQ(c.selectionEnd(), b.position() + e.end);
  }
  const int end_of_last = view_->textCursor().selectionEnd();
  press(Qt::Key_F2);
  EXPECT_EQ(ui_.beeps.size(), 1u);
  EXPECT_FALSE(view_->textCursor().hasSelection());
  EXPECT_EQ(view_->textCursor().position(), end_of_last);
}

TEST_F(NcEditorViewTest, KeysBeforeTheDefault) {
  core::EnvSettings& env = core::env_settings();
  view_->set_text_bytes("N10 g26 i5. \xa4\xa4");
  // F4: the selection's a-z in upper case; the Big5 character stays.
  view_->selectAll();
  press(Qt::Key_F4);
  EXPECT_EQ(view_->text_bytes(), "N10 G26 I5. \xa4\xa4");
  EXPECT_EQ(view_->textCursor().selectedText().size(), 13);

  const struct {
    const char* caption;
    int key;
    int pane;
    std::string shown;
    std::function<bool()> state;
  } toggles[] = {
      {"Insert: overwrite on", Qt::Key_Insert, kPaneOverwrite, "OVR", [this] { return view_->overwrite_mark(); }},
      {"Insert: overwrite off", Qt::Key_Insert, kPaneOverwrite, "   ", [this] { return !view_->overwrite_mark(); }},
      {"F7: on-line check on", Qt::Key_F7, kPaneOnlineCheck, "語法檢查", [&env] { return env.online_check == 1; }},
      {"F7: on-line check off", Qt::Key_F7, kPaneOnlineCheck, "", [&env] { return env.online_check == 0; }},
      {"F8: on-line help on", Qt::Key_F8, kPaneOnlineHelp, "線上說明", [&env] { return env.online_help == 1; }},
  };
  for (const auto& t : toggles) {
    SCOPED_TRACE(t.caption);
    press(t.key);
    EXPECT_TRUE(t.state());
    EXPECT_EQ(frame_.panes[t.pane], t.shown);
  }
  // F5, F6, F11 and F12 belong to the graphic view; Esc goes to its character handler.
  for (int key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F11, Qt::Key_F12}) press(key);
  press(Qt::Key_Escape);
  EXPECT_EQ(view_keys_, (std::vector<int>{Qt::Key_F5, Qt::Key_F6, Qt::Key_F11, Qt::Key_F12}));
  EXPECT_EQ(escapes_, 1);
}

TEST_F(NcEditorViewTest, DigitsAfterGReachTheHelpWindow) {
  const struct {
    const char* caption;
    bool help_on;
    QString typed;
    std::string digits;
  } cases[] = {
      {"G then digits", true, "G26", "26"},
      {"lower-case g sends nothing", true, "g2", ""},
      {"another character in between", true, "GX2", ""},
      {"help option off", false, "G26", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    view_->set_text_bytes("");
    digits_.clear();
    core::env_settings().online_help = c.help_on ? 1 : 0;
    type(c.typed);
    EXPECT_EQ(digits_, c.digits);
    EXPECT_EQ(view_->toPlainText(), c.typed);
  }
}

TEST_F(NcEditorViewTest, EnterChecksTheFinishedLineWhenTheOptionIsOn) {
  const struct {
    const char* caption;
    bool check_on;
    QString typed;
    std::size_t records;
    Ranges red;
  } cases[] = {
      {"bad tool, option on", true, "T5", 1, {{0, 2}}},
      {"good tool, option on", true, "T1", 0, {}},
      {"bad tool, option off", false, "T5", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    view_->set_text_bytes("");
    online_error_dialogs_ = 0;
    clear_online_errors();
    core::env_settings().online_check = c.check_on ? 1 : 0;
    type(c.typed);
    press(Qt::Key_Return, "\r");
    EXPECT_EQ(nc_pass_state().online_errors.size(), c.records);
    EXPECT_EQ(online_error_dialogs_, static_cast<int>(c.records));
    EXPECT_EQ(view_->error_char_ranges(0), c.red);
    EXPECT_EQ(view_->line_count(), 2);
  }
}

TEST_F(NcEditorViewTest, WhileSimulatingCharactersGoToTheRunOnly) {
  view_->set_text_bytes("T1\r\nX1. Y1.");
  view_->SetReadOnly();
  SimulationState& s = simulation_state();
  s.simulating = 1;
  type("Sc");
  press(Qt::Key_Return, "\r");
  EXPECT_EQ(std::string(s.typed_key.begin(), s.typed_key.end()), "Sc\r");
  EXPECT_EQ(view_->text_bytes(), "T1\r\nX1. Y1.");
  // Without a graphic view hook Esc still reaches the run.
  view_->set_hooks({});
  press(Qt::Key_Escape);
  EXPECT_EQ(s.typed_key.back(), kKeyEsc);
  s.simulating = 0;
}

TEST_F(NcEditorViewTest, ReadOnlyModeIsGreyAndWritableModeUsesTheSettings) {
  core::env_settings().colours[core::kColourWorkArea] = plat::rgb(0, 0, 128);
  view_->ApplySettings();
  view_->set_text_bytes("T1");
  view_->SetReadOnly();
  EXPECT_TRUE(view_->isReadOnly());
  EXPECT_EQ(view_->palette().color(QPalette::Base), QColor(192, 192, 192));
  EXPECT_EQ(view_->palette().color(QPalette::Text), QColor(0, 0, 0));
  caret_to(0, 2);
  type("X");
  EXPECT_EQ(view_->text_bytes(), "T1");
  view_->SetWritable();
  EXPECT_FALSE(view_->isReadOnly());
  EXPECT_EQ(view_->palette().color(QPalette::Base), QColor(0, 0, 128));
  EXPECT_EQ(view_->palette().color(QPalette::Text), QColor(255, 255, 127));
  type("X");
  EXPECT_EQ(view_->text_bytes(), "T1X");
}

TEST_F(NcEditorViewTest, MarkerColumnShowsTheMarkedLineOnly) {
  std::string program;
  for (int i = 0; i < 30; ++i) program += "X" + std::to_string(i) + ". Y1.\r\n";
  view_->set_text_bytes(program);
  view_->resize(300, 400);
  view_->show();
  auto black_rows = [this] {
    const QImage image = view_->grab().toImage();
    const QRect cr = view_->contentsRect();
    std::vector<int> rows;
    for (int y = cr.top(); y < cr.bottom(); ++y)
      for (int x = cr.left(); x < cr.left() + kMarkerColumnWidth; ++x)
        if (image.pixelColor(x, y) == QColor(0, 0, 0)) {
          rows.push_back(y - cr.top());
          break;
        }
    return rows;
  };
  // The work area is black: a grey read-only editor shows the black marker.
  view_->SetReadOnly();
  EXPECT_TRUE(black_rows().empty());
  view_->ShowLine(4);
  EXPECT_EQ(view_->marked_line(), 3);
  EXPECT_EQ(view_->textCursor().blockNumber(), 3);
  const std::vector<int> rows = black_rows();
  ASSERT_FALSE(rows.empty());
  const int top = view_->cursorRect().top();
  const int height = view_->cursorRect().height();
  EXPECT_GE(rows.front(), top);
  EXPECT_LE(rows.back(), top + height + 2);
  view_->ClearMark();
  EXPECT_EQ(view_->marked_line(), -1);
  EXPECT_TRUE(black_rows().empty());
  view_->hide();
}

TEST_F(NcEditorViewTest, RenumberingIsOneUndoStep) {
  const std::string before = "N5 G92 X0. Y0.\r\n%\r\nT1\r\n\r\nX1. Y1.";
  view_->set_text_bytes(before);
  view_->OnSequenceNumber();
  EXPECT_EQ(view_->text_bytes(), "N0010 G92 X0. Y0.\r\n%\r\nN0020 T1\r\n\r\nN0030 X1. Y1.");
  EXPECT_TRUE(view_->IsModified());
  view_->OnEditUndo();
  EXPECT_EQ(view_->text_bytes(), before);
}

TEST_F(NcEditorViewTest, FindAndReplace) {
  view_->set_text_bytes("x1 X1 x12\r\nX1");
  caret_to(1, 2);
  FindOptions find{"x1", false, true, false};
  // From the end the search goes round to the first match.
  EXPECT_TRUE(view_->FindText(find));
  EXPECT_EQ(view_->textCursor().selectionStart(), 0);
  EXPECT_EQ(view_->ReplaceAll(find, "Y2"), 3);
  EXPECT_EQ(view_->text_bytes(), "Y2 Y2 x12\r\nY2");
  view_->OnEditUndo();
  EXPECT_EQ(view_->text_bytes(), "x1 X1 x12\r\nX1");
  FindOptions exact{"X1", true, false, false};
  caret_to(0, 0);
  EXPECT_TRUE(view_->ReplaceSelection(exact, "Z"));  // nothing selected yet: finds the first
  EXPECT_TRUE(view_->ReplaceSelection(exact, "Z"));  // replaces it and finds the next
  EXPECT_EQ(view_->text_bytes(), "x1 Z x12\r\nX1");
  EXPECT_FALSE(view_->FindText(FindOptions{"Q9", false, false, false}));
}

TEST_F(NcEditorViewTest, CountLinesAndTheCaretPane) {
  const struct {
    std::string text;
    int lines;
  } cases[] = {{"", 0}, {"A", 1}, {"A\r\n", 2}, {"\r\n", 2}, {"A\nB\rC", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    view_->set_text_bytes(c.text);
    EXPECT_EQ(view_->CountLines(), c.lines);
  }
  view_->set_text_bytes("AB\r\nCDE");
  caret_to(1, 2);
  EXPECT_EQ(frame_.panes[kPaneCaret], "002 , 003");
}

TEST_F(NcEditorViewTest, MarkGoToLineFontAndPopupCommands) {
  view_->set_text_bytes("T1\r\nX1. Y1.\r\nX2. Y2.");
  std::vector<int> highlighted;
  std::vector<std::pair<int, int>> popups;
  EditorHooks hooks;
  hooks.highlight_line = [&](int line) { highlighted.push_back(line); };
  hooks.go_to_line_dialog = [] { return std::optional<int>(99); };
  hooks.show_edit_menu = [&](int x, int y) { popups.emplace_back(x, y); };
  view_->set_hooks(hooks);

  // 32782 only beeps when no simulation runs; during one it marks the caret line.
  caret_to(1, 3);
  EXPECT_FALSE(view_->CanDo(kCmdMark));
  EXPECT_TRUE(view_->OnCommand(kCmdMark));
  EXPECT_EQ(ui_.beeps.size(), 1u);
  EXPECT_EQ(view_->marked_line(), -1);
  simulation_state().simulating = 1;
  EXPECT_TRUE(view_->CanDo(kCmdMark));
  EXPECT_FALSE(view_->CanDo(kCmdSyntaxCheck));
  view_->OnCommand(kCmdMark);
  EXPECT_EQ(view_->marked_line(), 1);
  EXPECT_EQ(highlighted, std::vector<int>{2});
  simulation_state().simulating = 0;

  // A line past the end goes to the start of the last line.
  view_->OnCommand(kCmdGoToLine);
  EXPECT_EQ(view_->textCursor().blockNumber(), 2);
  EXPECT_EQ(view_->textCursor().positionInBlock(), 0);

  // The font dialog starts from the settings and its choice becomes them.
  core::EnvSettings& env = core::env_settings();
  env.font_face = "Courier";
  env.font_size = 12;
  ui_.font_answers = {plat::FontChoice{"DejaVu Sans Mono", 145, 700, true, 0}};
  view_->OnCommand(kCmdFont);
  ASSERT_EQ(ui_.font_requests.size(), 1u);
  EXPECT_EQ(ui_.font_requests[0].face, "Courier");
  EXPECT_EQ(ui_.font_requests[0].point_tenths, 120);
  EXPECT_EQ(env.font_face, "DejaVu Sans Mono");
  EXPECT_EQ(env.font_size, 14);
  EXPECT_EQ(env.font_weight, 700);
  EXPECT_EQ(env.font_italic, 1);
  EXPECT_TRUE(view_->font().bold());
  EXPECT_TRUE(view_->font().italic());
  EXPECT_EQ(view_->font().pointSize(), 14);
  EXPECT_EQ(view_->textCursor().position(), 0);

  // The right button opens the frame's "編輯(&E)" popup at the click.
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 6), QPoint(105, 206));
  QApplication::sendEvent(view_->viewport(), &menu);
  EXPECT_EQ(popups, (std::vector<std::pair<int, int>>{{105, 206}}));
}

TEST_F(NcEditorViewTest, PrintsTheTextOnPages) {
  std::string program;
  for (int i = 0; i < 200; ++i) program += "X" + std::to_string(i) + ". Y1.\r\n";
  view_->set_text_bytes(program);
  const std::string pdf = home_.file("text.pdf");
  {
    QPdfWriter writer(QString::fromStdString(pdf));
    view_->PrintText(writer);
  }
  const std::string bytes = home_.read("text.pdf");
  int pages = 0;
  for (std::size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
    if (bytes.compare(at, 12, "/Type /Pages") != 0) ++pages;
  EXPECT_GE(pages, 2);
}

}  // namespace
}  // namespace sim
