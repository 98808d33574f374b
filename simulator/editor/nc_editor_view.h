// The NC editor view CRundView: a Qt text editor over the NC program that keeps the file's CP950
// bytes and line ends, shows check errors in red per character, turns grey and read-only while a
// simulation runs, marks the simulated line in its marker column and handles the editor's keys.
#pragma once
#include <QImage>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_ids.h"
#include "platform/types.h"
#include "simulator/document/document_text.h"
#include "simulator/editor/nc_passes.h"
#include "core/nc/nc_text.h"

class QPagedPaintDevice;
class QPrinter;

namespace sim {

// Command ids of the editor.
constexpr int kCmdSequenceNumber = 32780;  // "序號編輯"
constexpr int kCmdGoToLine = 32781;        // "到達行數"
constexpr int kCmdMark = 32782;            // "標記"
constexpr int kCmdSyntaxCheck = 32783;     // "語法檢查"
constexpr int kCmdFindNextError = 32784;   // "找下一個錯誤"
constexpr int kCmdFont = 32823;            // "字型"
// The edit commands of menu "編輯(&E)" are the frame's standard ids (plat::cmd::kEdit...).

// Status-bar panes the editor writes through plat::frame().set_status_pane.
constexpr int kPaneCaret = 300;          // "%03d , %03d": caret line and column, 1-based
constexpr int kPaneOnlineCheck = 301;    // "語法檢查" while the on-line check is on, else empty
constexpr int kPaneOnlineHelp = 302;     // "線上說明" while the on-line help is on, else empty
using plat::cmd::kPaneOverwrite;         // "OVR" in overwrite mode, else three blanks

// The marker column at the left edge of the editor, in pixels.
constexpr int kMarkerColumnWidth = 8;

// Everything the editor reaches outside itself. The frame fills what exists; an empty function
// means "nothing happens" (a beep where the command would need it).
struct EditorHooks {
  // Dialogs and windows of the NC help (error list, go-to-line, command reference, on-line help).
  std::function<void()> show_command_reference;            // F1
  std::function<std::optional<int>()> go_to_line_dialog;  // 32781: the 1-based line, none on Cancel
  std::function<void()> show_online_errors;                // error list of the on-line check
  std::function<bool()> help_window_open;                  // the on-line help window is open
  std::function<void()> close_help_window;
  std::function<void(char digit)> help_window_digit;       // a digit typed after 'G'
  std::function<void()> help_window_restart;               // a 'G' typed: the number starts again
  std::function<std::optional<SequenceNumbering>()> sequence_dialog;  // 32780; none on Cancel
  // The graphic view: Esc goes to its character handler, F5/F6/F11/F12 to its key handler (a Qt
  // key code), and 32782 highlights the hits of a 1-based NC line.
  std::function<void()> escape_to_view;
  std::function<void(int qt_key)> key_to_view;
  std::function<void(int nc_line)> highlight_line;
  // The right-button popup: the "編輯(&E)" popup of the main menu at a global point.
  std::function<void(int global_x, int global_y)> show_edit_menu;
};

// Options of the find and replace commands.
struct FindOptions {
  std::string text;        // UTF-8
  bool match_case = false;
  bool whole_word = false;
  bool backward = false;
};

// How many lines of an editor's document keep a record (bytes, line end or red runs), and how many
// keep bytes of their own.
struct LineRecordCounts {
  int records = 0;
  int with_bytes = 0;
};

// The editor. Create it as the left pane of the main window; it reads its font and colours from
// core::env_settings() when created (call ApplySettings again after a settings change).
//
// How the frame and the graphic view wire it:
// - set_hooks() with what exists (help dialogs, the graphic view's Esc and F5/F6/F11/F12, the
//   hit highlight of 32782, the "編輯(&E)" popup);
// - the simulation host: mark_line(n) -> ShowLine(n), clear_line_mark() -> ClearMark(),
//   set_editor_readonly(true/false) -> SetReadOnly() / SetWritable();
// - 32790: start_simulation(view, the full check with view.pass_hooks()) (the view is the run's
//   core::NcText);
// - commands 32780-32784, 32823 and the edit ids: OnCommand(id), enable states from CanDo(id);
// - the document: CRundDoc doc(view) (the view is the document's NcDocumentText);
// - while a simulation runs the editor hands typed characters to the run through the program
//   hooks (core::hooks().simulation_key), and asks them whether a simulation is on.
// Status panes 300, 301, 302 and 59140 are written through plat::frame().
class CRundView : public QPlainTextEdit, public core::NcText, public NcDocumentText {
  Q_OBJECT

 public:
  explicit CRundView(QWidget* parent = nullptr);
  ~CRundView() override;

  void set_hooks(EditorHooks hooks);
  const EditorHooks& hooks() const { return hooks_; }
  // The hooks of the program passes (help window, on-line error list, sequence dialog).
  NcPassHooks pass_hooks() const;

  // Background = the work-area colour, text = its complement, the font of the settings. Keeps
  // the grey of the read-only mode while it is on.
  void ApplySettings();

  // --- Services for the run, the graphic view and the frame.
  // Focus, the mark to a 1-based line (old one erased), the caret to the line's start, shown.
  void ShowLine(int nc_line);
  void ClearMark();
  int marked_line() const { return marked_line_; }  // 0-based, -1 for none
  // Read-only with a grey (192,192,192) background and black text; SetWritable undoes it.
  void SetReadOnly();
  void SetWritable();
  // Lines of the text; 0 when it is one empty line.
  int CountLines() const;
  // Clears the modified flag (the name the program has always used); IsModified reads it.
  void SetModified() { set_modified(false); }
  bool IsModified() const { return is_modified(); }

  // --- Commands. The frame routes the ids above to OnCommand (false: not an editor command) and
  // asks CanDo for their enable state when a menu opens or the state changes.
  bool OnCommand(int command_id);
  bool CanDo(int command_id) const;
  void OnSequenceNumber();   // 32780, refused while simulating
  void OnGoToLine();         // 32781
  void OnMark();             // 32782, only while simulating; otherwise a beep
  void OnSyntaxCheck();      // 32783, refused while simulating
  void OnFindNextError();    // 32784 and F2: the next red run after the selection, else a beep
  void OnFont();             // 32823: the font dialog; the choice goes to the settings
  // The edit commands of menu "編輯(&E)" (undo, cut, copy, paste, delete, select all, find, find
  // next, replace). Changing ones do nothing while read-only.
  void OnEditUndo();
  void OnEditCut();
  void OnEditCopy();
  void OnEditPaste();
  void OnEditClear();
  void OnEditSelectAll();
  void OnEditFind();         // the find dialog (modeless)
  void OnEditFindNext();     // again with the last options; a beep when nothing is found
  void OnEditReplace();      // the replace dialog (modeless)
  // Search and replace the dialogs use: FindText selects the next match (wrapping around once) and
  // says whether there was one; ReplaceSelection replaces a selected match and finds the next;
  // ReplaceAll gives the count, as one undo step.
  bool FindText(const FindOptions& options);
  bool ReplaceSelection(const FindOptions& options, const std::string& replacement_utf8);
  int ReplaceAll(const FindOptions& options, const std::string& replacement_utf8);
  // Prints the text with 0.5-inch margins; the print dialog belongs to the caller.
  void PrintText(QPagedPaintDevice& device);

  // --- Error colours, for checks and tests: the red runs of a line in characters of the shown
  // text (not bytes), merged and in order.
  std::vector<core::NcErrorRange> error_char_ranges(int index) const;
  bool overwrite_mark() const { return overwriteMode(); }

  // --- core::NcText (the passes' view of the text; lines are CP950 bytes).
  int line_count() const override;
  void read_line(int index, std::string& out) const override;
  std::string_view line_view(int index, std::string& scratch) const override;
  void replace_line(int index, std::string_view text) override;
  void mark_error(int index, int begin, int end) override;
  void clear_errors(int index) override;
  void select_line(int index) override;
  void set_caret(int index, int column) override;
  int caret_line() const override;
  void hide_selection(bool hide) override;

  // --- NcDocumentText.
  std::string text_bytes() const override;
  void set_text_bytes(std::string_view bytes) override;
  bool is_modified() const override;
  void set_modified(bool modified) override;

  // The marker bitmap (8 x 12, drawn in code): black arrow on white, drawn with AND.
  static const QImage& marker_bitmap();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class MarkerColumn;
  class FindDialog;
  friend class MarkerColumn;

  bool key_before_default(QKeyEvent* event);
  void character_after_default(const QString& text, int key);
  void paint_marker_column(QPaintEvent* event);
  void update_status_panes();
  void apply_colours();
  void apply_font();
  void apply_error_formats(const QTextBlock& block);
  void on_contents_change(int position, int removed, int added);
  QTextBlock block_at(int index) const;
  void upper_case_selection();
  bool simulating() const;

  EditorHooks hooks_;
  MarkerColumn* marker_column_ = nullptr;
  FindDialog* find_dialog_ = nullptr;
  FindOptions last_find_;
  int marked_line_ = -1;
  bool read_only_mode_ = false;
  bool g_typed_ = false;
  plat::Color background_ = 0;
  plat::Color text_colour_ = 0;
  std::string line_end_ = "\r\n";  // the file's first line end

  // While the passes hide the selection the caret and selection live here and reach the widget
  // when it is shown again; the passes' own edits form one undo step.
  bool selection_hidden_ = false;
  int hidden_caret_line_ = 0;
  int hidden_caret_column_ = 0;  // characters
  int hidden_selected_line_ = -1;
  bool edit_block_open_ = false;
  std::unique_ptr<QTextCursor> pass_cursor_;
  bool own_change_ = false;  // formats or pass edits under way: no range bookkeeping

  // The last block reached by number, to walk the lines in order without a search each time.
  mutable QTextBlock cached_block_;
  mutable int cached_index_ = -1;
  mutable int cached_revision_ = -1;

  // While a pass hides the selection, the whole text taken once as the file's bytes of every line
  // (starts per line, one past the last) so reading a line does not rebuild it from the document's
  // pieces. Dropped by any text change and when the pass ends; taken at most once per pass.
  void take_snapshot() const;
  void drop_snapshot() const;
  mutable std::string snapshot_;
  mutable std::vector<std::size_t> snapshot_starts_;
  mutable bool snapshot_valid_ = false;
  mutable bool snapshot_spent_ = false;
  bool recolouring_ = false;  // only formats change: the snapshot stays
  // Lines of the document with a record of their own, and those keeping their own bytes.
  std::shared_ptr<LineRecordCounts> line_records_ = std::make_shared<LineRecordCounts>();
};

}  // namespace sim
