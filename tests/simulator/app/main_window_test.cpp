// The simulator through its real main window, offscreen: start-up on a copy of the sample home
// folder, File Open, the simulation driven by keys, the deferred close, and the drawn hits.
#include <QAction>
#include <QMouseEvent>
#include <QToolBar>

#include <cmath>
#include <cstdio>

#include "core/geometry/view_transform.h"
#include "simulator/view/view_state.h"
#include "core/machine/machine_table.h"
#include "core/machine/settings.h"
#include "core/nc/path_model.h"
#include "core/tooling/tool_data.h"
#include "core/tooling/turret_file.h"
#include "platform/process.h"
#include "platform/qt_access.h"
#include "platform/text_codec.h"
#include "simulator/app/command_line.h"
#include "simulator/app/user_toolbars.h"
#include "simulator/document/nc_document.h"
#include "simulator/simulation/simulation_run.h"
#include "tests/simulator/app/main_window_fixture.h"
#include "tests/support/recording_starter.h"
#include "tests/support/temp_dir.h"

namespace sim::testing {
namespace {

// The main window is driven offscreen on a fresh copy of the sample home folder. Commands go in by
// their numeric id through OnCommand, alongside key and mouse events, while ui_ holds the scripted
// answers for boxes and file dialogs. Simulation tests hand a RunScript to run_simulation_with,
// whose steps fire inside the run's nested event loops, and then compare the prompts and marked
// lines it recorded with the nodes the run left in path_store. Drawn results are read back as
// pixels of the view's buffer at world points mapped through the current view transform.
// Table-driven tests stop the application and reset global state between starts.
const QString kS = QStringLiteral("S");

// Looks the id up in the same message catalogue the program shows, so expected prompts and box
// texts follow the catalogue rather than copies of its strings.
std::string message(int id) { return core::message_text(id); }

using test_support::first_line_from;

// Walks the main path list from head to tail, collecting each node's nc_line; with no main list it
// returns an empty vector. The single-step test subtracts one from these to match the editor's
// 0-based marked line.
std::vector<int> node_lines() {
  std::vector<int> lines;
  if (const core::PathList* list = core::path_store().main.get())
    for (const core::PathNode* n = list->head; n; n = n->next) lines.push_back(n->nc_line);
  return lines;
}

// Maps x and y separately with the current screen transform and reads the view's own buffer, so
// the colour is what the view drew there at that moment.
plat::Color buffer_pixel_at_world(CPaintView* view, double x, double y) {
  return view->buffer().pixel(core::world_to_device_x(x, paint_view_state().screen.view), core::world_to_device_y(y, paint_view_state().screen.view));
}

// A tool number missing from the turret list gives an all-ones colour instead of a tool's colour.
plat::Color tool_colour(int t) {
  const core::ToolRecord* tool = core::find_tool_by_number(core::turret_list(), t);
  return tool ? tool->colour : 0xFFFFFFFFu;
}

// Each case writes or removes rund.mnu before its own start, since the title, menus and mode popup
// are built as the program starts. In the first case the "-n-" entry shows as an empty popup text
// between the other two.
TEST_F(MainWindowTest, StartUpGivesTitleMenusAndModePopupFromTheMenuFile) {
  const struct {
    const char* caption;
    const char* menu_file;  // nullptr: no "rund.mnu"
    std::vector<std::string> titles;
    std::vector<std::string> mode_items;
  } kCases[] = {
      {"entries with a separator",
       "OSTREL SYSMENU\r\n-nNest parts,-i1,-fbin/kloma\r\n-n-,-i99\r\n-nQuit,-i0\r\n",
       {"檔案(&F)", "編輯(&E)", "模擬(&S)", "檢視(&V)", "設定(&O)", "模式(&M)", "說明(&H)"},
       {"Nest parts", "", "Quit"}},
      {"no menu file: no mode popup, help stays",
       nullptr,
       {"檔案(&F)", "編輯(&E)", "模擬(&S)", "檢視(&V)", "設定(&O)", "說明(&H)"},
       {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    // Removed first so the case without a menu file cannot see the file the previous case wrote.
    fs::remove(path_in_home("rund.mnu"));
    if (c.menu_file) write_file("rund.mnu", c.menu_file);
    start();
    const std::string turret = first_line_from(path_in_home("tol/vexlor.tol"), 18);
    const std::string machine = first_line_from(path_in_home("tbl/vexlor.tbl"), 18);
    // Expected title: the prefix, the home folder with the untitled stem, five spaces, then the
    // turret's and the machine's first lines, each in brackets.
    EXPECT_EQ(frame()->windowTitle().toStdString(),
              "CNC模擬器-" + home() + "/untitle     [" + turret + "]  [" + machine + "]");
    EXPECT_EQ(document_path(), path_in_home("untitle.cnc"));
    EXPECT_EQ(frame()->menu_titles(), c.titles);
    EXPECT_EQ(frame()->popup_texts("模式(&M)"), c.mode_items);
    EXPECT_EQ(paint_view_state().first_paint, 1);
    // Started without switches: the mode commands stay off.
    if (QAction* a = frame()->action(33000)) {
      EXPECT_FALSE(a->isEnabled());
    }
    // The streamed text is evaluated only if the expectation fails, that is only when a box was
    // shown, so front() never runs on an empty list.
    EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes.front().text;
    // Stopping and resetting global state makes the next case's start behave like a fresh program.
    stop();
    plat::reset_all_state();
  }
}

TEST_F(MainWindowTest, ProgramNamedOnTheCommandLineIsOpenedAfterTheUntitledStartUp) {
  const struct {
    const char* caption;
    std::vector<std::string> args;
    const char* document;     // relative to the home folder
    // An empty string stands for the home folder itself, as the check on data_folder below shows.
    const char* data_folder;  // relative to the home folder, "" for the home folder
  } kCases[] = {
      {"a plain file name", {"rund", "samples/plate_hits.cnc"}, "samples/plate_hits.cnc", ""},
      {"-W and -LNAME: at the first paint", {"rund", "-W" + path_in_home("samples"), "-LNAME:plate_hits"},
       "samples/plate_hits.cnc", "samples"},
      {"-LNAME: of a file that is not there opens nothing", {"rund", "-LNAME:nothing"}, "untitle.cnc", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    start(c.args);
    EXPECT_EQ(document_path(), path_in_home(c.document));
    const std::string stem = fs::path(c.document).replace_extension().string();
    EXPECT_NE(frame()->windowTitle().toStdString().find("/" + stem + "     ["), std::string::npos)
        << frame()->windowTitle().toStdString();
    // With -W the data folder becomes the named folder; otherwise it falls back to the home
    // folder.
    EXPECT_EQ(core::env_settings().data_folder, *c.data_folder ? path_in_home(c.data_folder) : home());
    std::string bytes;
    // The editor's text is compared only when the document's file can be read; the "nothing" case
    // may leave no untitle.cnc on disk.
    if (plat::read_file(path_in_home(c.document), bytes)) {
      EXPECT_EQ(editor()->text_bytes(), bytes);
    }
    EXPECT_TRUE(ui_.boxes.empty());
    stop();
    plat::reset_all_state();
    // Returns to the home folder as the current directory before the next case starts, as SetUp
    // did.
    plat::change_dir(home());
  }
}

TEST_F(MainWindowTest, SingleStepThenContinuousMarksEachNodeAndDrawsTheHits) {
  start();
  open_program(path_in_home("samples/plate_hits.cnc"));
  ASSERT_EQ(document_path(), path_in_home("samples/plate_hits.cnc"));
  // With hit bodies filled, the pixel at each hit's centre carries the tool's colour, which the
  // checks after the run rely on.
  core::env_settings().tool_body_display = 1;  // hits filled: their centres carry the tool colour
  SimulationState& s = simulation_state();
  // A zero delay keeps the run quick, and with rapid paths hidden only the hits change the checked
  // pixels.
  s.delay = 0;
  s.show_rapid_path = 0;
  s.single_step = 1;
  bool print_enabled_in_run = true, font_enabled_in_run = true;
  int delay_after_f12 = -1, delay_after_f11 = -1;
  // Three steps, each at a single-step key wait: the first checks that Print (57607) and Font
  // (32823) are off during the run and that F12 raises the delay from 0 to 5 and F11 brings it
  // back, then presses Return; the second presses Return; the third types C to go on continuously.
  RunScript script(view(), {{[&] {
                               print_enabled_in_run = frame()->action(57607)->isEnabled();
                               font_enabled_in_run = frame()->action(32823)->isEnabled();
                               // F12 slows the rapid moves down, F11 speeds them up again.
                               send_key(editor(), Qt::Key_F12, {});
                               delay_after_f12 = s.delay;
                               send_key(view(), Qt::Key_F11, {});
                               delay_after_f11 = s.delay;
                               send_key(editor(), Qt::Key_Return, QStringLiteral("\r"));
                             }},
                            {[&] { send_key(editor(), Qt::Key_Return, QStringLiteral("\r")); }},
                            {[&] { send_key(view(), Qt::Key_C, kC); }}});
  run_simulation_with(script);
  ASSERT_TRUE(script.done());
  EXPECT_EQ(script.unscripted_waits, 0);

  const std::vector<int> lines = node_lines();
  ASSERT_GE(lines.size(), 3u);
  // Three waits, one on each of the first three nodes: each recorded marked line is that node's NC
  // line minus one.
  EXPECT_EQ(script.marked_lines, (std::vector<int>{lines[0] - 1, lines[1] - 1, lines[2] - 1}));
  EXPECT_EQ(script.prompts, std::vector<std::string>(3, message(kPromptSingleStep)));
  EXPECT_FALSE(print_enabled_in_run);
  EXPECT_FALSE(font_enabled_in_run);
  EXPECT_EQ(delay_after_f12, 5);
  EXPECT_EQ(delay_after_f11, 0);

  // After the run ends the simulation stays switched on: simulating is still 1, every node has
  // been stepped and the editor stays read-only until End.
  EXPECT_EQ(s.run_finished, 1);
  EXPECT_EQ(s.simulating, 1);
  EXPECT_EQ(s.steps_done, static_cast<int>(lines.size()));
  EXPECT_EQ(frame()->prompt_text(), "");
  EXPECT_EQ(editor()->marked_line(), -1);
  EXPECT_TRUE(editor()->isReadOnly());
  EXPECT_TRUE(frame()->action(57607)->isEnabled());

  // Hit centres carry their tool's colour; the last hit is under the tool cursor and not checked.
  const struct {
    double x, y;
    int tool;
  } kHits[] = {{100, 100, 5}, {400, 100, 5}, {400, 500, 5}, {250, 300, 14}, {1200, 150, 8}};
  for (const auto& h : kHits) {
    SCOPED_TRACE(std::to_string(h.x) + "," + std::to_string(h.y));
    EXPECT_EQ(buffer_pixel_at_world(view(), h.x, h.y), tool_colour(h.tool));
  }
  // A point with no hit still shows the work area's colour.
  EXPECT_EQ(buffer_pixel_at_world(view(), 1800, 1000), core::env_settings().colours[core::kColourWorkArea]);

  frame()->OnCommand(32792);  // End: the editor is writable again
  EXPECT_EQ(s.simulating, 0);
  EXPECT_FALSE(editor()->isReadOnly());
}

TEST_F(MainWindowTest, EscapeAndEndStopTheRunWhereTheyAreTyped) {
  const struct {
    const char* caption;
    bool end_command;  // End (32792) instead of Esc
    int simulating_after;
  } kCases[] = {{"Esc aborts, the simulation stays on", false, 1}, {"End switches it off", true, 0}};
  start();
  // One started program serves both cases; the file is reopened each time so every case runs from
  // its first node.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    open_program(path_in_home("samples/plate_hits.cnc"));
    core::env_settings().tool_body_display = 1;
    SimulationState& s = simulation_state();
    s.delay = 0;
    s.show_rapid_path = 0;
    s.single_step = 1;
    // Return at the first wait moves on to the second node; at the second wait the case's stop is
    // given.
    RunScript script(view(), {{[&] { send_key(editor(), Qt::Key_Return, QStringLiteral("\r")); }},
                              {[&] {
                                 if (c.end_command) frame()->OnCommand(32792);
                                 else send_key(editor(), Qt::Key_Escape, QStringLiteral("\x1b"));
                               }}});
    run_simulation_with(script);
    ASSERT_TRUE(script.done());
    EXPECT_EQ(script.unscripted_waits, 0);
    EXPECT_EQ(s.loop_active, 0);
    EXPECT_EQ(s.simulating, c.simulating_after);
    EXPECT_EQ(editor()->isReadOnly(), c.simulating_after == 1);
    EXPECT_EQ(frame()->prompt_text(), "");
    // After Esc the simulation is still on, so End is sent to switch it off before the next case
    // opens the file.
    if (!c.end_command) {
      // Two nodes ran (the origin block and the first hit): the later hits are not drawn.
      const plat::Color work_area = core::env_settings().colours[core::kColourWorkArea];
      EXPECT_EQ(buffer_pixel_at_world(view(), 400, 500), work_area);
      EXPECT_EQ(buffer_pixel_at_world(view(), 250, 300), work_area);
      frame()->OnCommand(32792);
    } else {
      // End leaves the main path list with no nodes.
      EXPECT_EQ(core::path_store().main->count, 0);
    }
  }
}

TEST_F(MainWindowTest, FailingNodesAreMarkedAndSwitchTheRunToSingleStep) {
  start();
  // A hit beyond the X travel (above 2525) and one in the danger zone of the clamp at X 1000.
  write_file("edge.cnc", "%\r\nG92 X2440. Y1270.\r\nT5\r\nX2600. Y600.\r\nX1000. Y12.\r\nX500. Y600.\r\n%\r\n");
  open_program(path_in_home("edge.cnc"));
  // Beeps from start-up and opening are dropped, so only the run's beeps are counted.
  ui_.beeps.clear();
  SimulationState& s = simulation_state();
  s.delay = 0;
  // A continuous run: the only waits come from the failing nodes, each of which switches the run
  // to single step.
  s.single_step = 0;
  RunScript script(view(), {{[&] { send_key(editor(), Qt::Key_Return, QStringLiteral("\r")); }},
                            {[&] { send_key(view(), Qt::Key_C, kC); }}});
  run_simulation_with(script);
  ASSERT_TRUE(script.done());
  EXPECT_EQ(script.unscripted_waits, 0);
  // One prompt per failing node, in program order: the X travel first, then the clamp's danger
  // zone.
  EXPECT_EQ(script.prompts, (std::vector<std::string>{message(kPromptXAbove), message(kPromptDangerZone)}));
  EXPECT_EQ(script.marked_lines, (std::vector<int>{3, 4}));
  std::vector<std::uint32_t> flags;
  for (const core::PathNode* n = core::path_store().main->head; n; n = n->next) flags.push_back(n->flags & kCheckFlagsMask);
  EXPECT_EQ(flags, (std::vector<std::uint32_t>{0, kFlagXAbove, kFlagDangerZone, 0}));
  EXPECT_EQ(ui_.beeps.size(), 2u);
  // The C at the second failing node set the run back to continuous before the last node ran.
  EXPECT_EQ(s.single_step, 0);  // C went back to continuous for the last node
}

TEST_F(MainWindowTest, CloseDuringARunWaitsForTheRunThenCloses) {
  start();
  open_program(path_in_home("samples/plate_hits.cnc"));
  SimulationState& s = simulation_state();
  s.delay = 0;
  s.single_step = 1;
  bool closed_at_once = true;
  bool visible_after_request = false;
  // The single step is called at the first key wait, while the run's nested loop is still going.
  RunScript script(view(), {{[&] {
    closed_at_once = frame()->close();
    visible_after_request = frame()->isVisible();
  }}});
  run_simulation_with(script);
  ASSERT_TRUE(script.done());
  EXPECT_EQ(script.unscripted_waits, 0);
  // close() refuses while the run is on but records the request; the window stays visible and
  // nothing is confirmed yet.
  EXPECT_FALSE(closed_at_once);
  EXPECT_TRUE(visible_after_request);
  EXPECT_EQ(frame_state().closing_confirmed, 0);
  // Once the run has ended, the further events carry out the deferred close and clear the request.
  process_events();
  EXPECT_FALSE(frame()->isVisible());
  EXPECT_EQ(frame_state().closing_confirmed, 1);
  EXPECT_EQ(s.close_requested, 0);
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(MainWindowTest, CloseWritesTheSettingsWithoutStoringTheFallbackDataFolder) {
  std::string before;
  ASSERT_TRUE(plat::read_file(path_in_home("rundenv.cfg"), before));
  start();
  // The sample settings store no data folder: the home folder stands in for it.
  EXPECT_EQ(core::env_settings().data_folder, home());
  core::env_settings().font_size = 14;
  ASSERT_TRUE(frame()->close());
  std::string after;
  ASSERT_TRUE(plat::read_file(path_in_home("rundenv.cfg"), after));
  core::EnvSettings written;
  // Parsing the written bytes back returns 0 when they read as a settings file.
  ASSERT_EQ(core::read_rundenv_cfg_bytes(after, written), 0);
  EXPECT_EQ(written.font_size, 14);
  EXPECT_EQ(written.saved_data_folder, "");
  // The import folder, missing in the sample, became the data folder at the first paint.
  EXPECT_EQ(written.import_folder, home());
  // Undoing the two changed values must give back the original bytes exactly, so the close changed
  // nothing else in the file.
  written.font_size = 10;
  written.import_folder.clear();
  EXPECT_EQ(core::rundenv_cfg_bytes(written), before);
}

TEST_F(MainWindowTest, OpenAsksToSaveModifiedTextFirst) {
  const struct {
    const char* caption;
    std::vector<int> answers;  // the save prompt's answer
    const char* file;          // in the home folder
    bool opened;
  } kCases[] = {
      {"Cancel keeps the text", {plat::IDCANCEL}, "samples/plate_hits.cnc", false},
      {"No opens without saving", {plat::IDNO}, "samples/plate_hits.cnc", true},
      {"a missing file keeps the text", {plat::IDNO}, "samples/none.cnc", false},
  };
  start();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    // Clearing the modified mark first lets New replace the text without its own save prompt.
    editor()->set_modified(false);
    frame()->OnCommand(57600);  // New: the untitled document
    const std::string untitled = document_path();
    editor()->setPlainText(QStringLiteral("G92 X100. Y100."));
    editor()->set_modified(true);
    ui_.boxes.clear();
    ui_.box_answers = c.answers;
    open_program(path_in_home(c.file));
    ASSERT_FALSE(ui_.boxes.empty());
    // The prompt names the untitled document after the message text and a space, and offers Yes,
    // No and Cancel.
    EXPECT_EQ(ui_.boxes.front().text, message(33816) + " " + untitled);
    EXPECT_EQ(ui_.boxes.front().buttons, plat::Buttons::YesNoCancel);
    if (c.opened) {
      EXPECT_EQ(document_path(), path_in_home(c.file));
      EXPECT_FALSE(editor()->is_modified());
      // Opening a file makes its folder the data folder.
      EXPECT_EQ(core::env_settings().data_folder, path_in_home("samples"));
    } else {
      // Answered No for a file that is not there, the open fails and the modified text and
      // untitled name are kept.
      EXPECT_EQ(editor()->toPlainText().toStdString(), "G92 X100. Y100.");
      EXPECT_TRUE(editor()->is_modified());
      EXPECT_EQ(document_path(), untitled);
    }
  }
}

TEST_F(MainWindowTest, OpenThenSaveAsKeepsTheBytesAndWritesTheCompanionFile) {
  // LF and CR LF line ends, a Big5 comment and a byte that is no Big5 at all, no end of line.
  const std::string bytes = "%\nO0005 (\xA5\xBF\xA4\xE5)\r\nG92 X2440. Y1270.\nT5\r\nX100. Y100. (\xFF)\r\nG50";
  write_file("round.cnc", bytes);
  start();
  open_program(path_in_home("round.cnc"));
  ASSERT_EQ(document_path(), path_in_home("round.cnc"));
  ui_.file_answers.push_back(plat::FileDialogResult{path_in_home("samples/copy.cnc"), 0});
  // Save As (57604) writes the editor's bytes under the new name, adds a .mtf file of the same
  // stem and puts the new name first in the recent files.
  frame()->OnCommand(57604);
  std::string saved;
  ASSERT_TRUE(plat::read_file(path_in_home("samples/copy.cnc"), saved));
  EXPECT_EQ(saved, bytes);
  EXPECT_TRUE(plat::file_exists(path_in_home("samples/copy.mtf")));
  EXPECT_EQ(document_path(), path_in_home("samples/copy.cnc"));
  EXPECT_EQ(frame()->recent_files().front(), path_in_home("samples/copy.cnc"));
  // Save goes to the new name now; the opened file stays as it was.
  editor()->appendPlainText(QStringLiteral("M30"));
  // Save (57603) now writes to the Save As name, so the edit reaches copy.cnc and round.cnc keeps
  // its old bytes.
  frame()->OnCommand(57603);
  ASSERT_TRUE(plat::read_file(path_in_home("samples/copy.cnc"), saved));
  EXPECT_NE(saved.find("M30"), std::string::npos);
  std::string original;
  ASSERT_TRUE(plat::read_file(path_in_home("round.cnc"), original));
  EXPECT_EQ(original, bytes);
}

TEST_F(MainWindowTest, CloseWithUnsavedTextClosesOnlyWhenTheTextIsSafe) {
  const struct {
    const char* caption;
    bool untitled;
    std::vector<int> answers;
    std::optional<std::string> save_as;  // the Save As dialog's answer, relative to the home
    bool closes;
    bool file_has_edit;
  } kCases[] = {
      {"Cancel keeps the window", false, {plat::IDCANCEL}, std::nullopt, false, false},
      {"No closes without saving", false, {plat::IDNO}, std::nullopt, true, false},
      {"Yes saves, then closes", false, {plat::IDYES}, std::nullopt, true, true},
      {"Yes on an untitled text asks for a name; cancelled it stays", true, {plat::IDYES}, std::nullopt, false,
       false},
      {"Yes on an untitled text whose save fails stays", true, {plat::IDYES}, "no/such/folder/a.cnc", false, false},
  };
  const std::string program = "%\r\nG92 X2440. Y1270.\r\nG50\r\n%\r\n";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    write_file("work.cnc", program);
    // untitle.cnc must keep its old text in every case: saving an untitled text goes to the name
    // given in Save As.
    write_file("untitle.cnc", "old untitled text");
    start();
    if (!c.untitled) open_program(path_in_home("work.cnc"));
    editor()->appendPlainText(QStringLiteral("M30"));
    ASSERT_TRUE(editor()->is_modified());
    ui_.boxes.clear();
    ui_.box_answers = c.answers;
    ui_.file_answers.clear();
    // Only the failing-save case gets a file dialog answer, a path in a folder that does not
    // exist.
    if (c.save_as) ui_.file_answers.push_back(plat::FileDialogResult{path_in_home(*c.save_as), 0});
    EXPECT_EQ(frame()->close(), c.closes);
    EXPECT_EQ(frame()->isVisible(), !c.closes);
    // closing_confirmed follows whether close() went through.
    EXPECT_EQ(frame_state().closing_confirmed, c.closes ? 1 : 0);
    std::string text;
    ASSERT_TRUE(plat::read_file(path_in_home("work.cnc"), text));
    EXPECT_EQ(text.find("M30") != std::string::npos, c.file_has_edit);
    ASSERT_TRUE(plat::read_file(path_in_home("untitle.cnc"), text));
    EXPECT_EQ(text, "old untitled text");
    if (!c.closes) {
      EXPECT_TRUE(editor()->is_modified());
    }
    stop();
    plat::reset_all_state();
  }
}

TEST_F(MainWindowTest, OpenDialogStartsFromTheRememberedFilterAndKeepsTheLastOne) {
  const struct {
    const char* caption;
    int remembered;
    // Here the remembered value is 1-based and the shown index 0-based: remembered 3 opens filter
    // 2 (ncp), and an answer of 3 is remembered as 4.
    int shown_index;        // 0-based filter the dialog opens with
    const char* extension;
    std::optional<plat::FileDialogResult> answer;
    int remembered_after;
  } kCases[] = {
      {"NCP filter", 3, 2, "ncp", plat::FileDialogResult{"", 3}, 4},
      {"All Documents is reset to CNC", 5, 0, "cnc", plat::FileDialogResult{"", 4}, 5},
      {"out of range, cancelled: the filter it showed is remembered", 9, 0, "cnc", std::nullopt, 1},
  };
  start();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    core::env_settings().nc_filter_index = c.remembered;
    ui_.file_requests.clear();
    // An answer with an empty path leaves the untitled document in place, as the last check of
    // each case shows.
    ui_.file_answers = {c.answer};
    frame()->OnCommand(57601);
    ASSERT_EQ(ui_.file_requests.size(), 1u);
    const plat::FileDialogRequest& r = ui_.file_requests.front();
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.filter_index, c.shown_index);
    EXPECT_EQ(r.default_ext, c.extension);
    EXPECT_EQ(r.initial_name, std::string("*.") + c.extension);
    EXPECT_EQ(r.initial_dir, core::env_settings().data_folder);
    EXPECT_EQ(r.filters.size(), 5u);
    EXPECT_EQ(core::env_settings().nc_filter_index, c.remembered_after);
    EXPECT_EQ(document_path(), path_in_home("untitle.cnc"));
  }
}

TEST_F(MainWindowTest, OpenDuringASimulationEndsItWithABeepAndAsksNothing) {
  start();
  open_program(path_in_home("samples/plate_hits.cnc"));
  simulation_state().delay = 0;
  // The run goes to its end with no script; the simulation stays on afterwards, and Open then has
  // to end it.
  frame()->OnCommand(32790);
  finish_run();
  ASSERT_EQ(simulation_state().simulating, 1);
  ui_.beeps.clear();
  ui_.file_requests.clear();
  // Open during a simulation ends it with one beep and shows no file dialog.
  frame()->OnCommand(57601);
  EXPECT_EQ(simulation_state().simulating, 0);
  EXPECT_EQ(ui_.beeps.size(), 1u);
  EXPECT_TRUE(ui_.file_requests.empty());
}

TEST_F(MainWindowTest, RestartAndEndWithoutASimulationOnlyBeep) {
  start();
  // 32791 and 32792 with no simulation on each give one beep and leave simulating at 0.
  for (int id : {32791, 32792}) {
    SCOPED_TRACE(id);
    ui_.beeps.clear();
    frame()->OnCommand(id);
    EXPECT_EQ(ui_.beeps.size(), 1u);
    EXPECT_EQ(simulation_state().simulating, 0);
  }
}

TEST_F(MainWindowTest, ToolbarVisibilityFollowsItsCommandAndOutlivesTheWindow) {
  start();
  QToolBar* snap = frame()->toolbar(200);
  ASSERT_NE(snap, nullptr);
  ASSERT_TRUE(snap->isVisible());
  ASSERT_NE(frame()->action(200), nullptr);
  ASSERT_NE(frame()->action(128), nullptr);
  EXPECT_TRUE(frame()->action(200)->isChecked());
  // Command 200 hides its toolbar and unchecks its action, while toolbar 128's action stays
  // checked.
  frame()->OnCommand(200);
  EXPECT_FALSE(snap->isVisible());
  EXPECT_FALSE(frame()->action(200)->isChecked());
  EXPECT_TRUE(frame()->action(128)->isChecked());
  // The window is closed before the restart so that the new start sees toolbar 200 still hidden
  // and 128 still shown.
  frame()->close();
  stop();
  plat::reset_all_state();
  start();
  EXPECT_FALSE(frame()->toolbar(200)->isVisible());
  EXPECT_TRUE(frame()->toolbar(128)->isVisible());
  EXPECT_FALSE(frame()->action(200)->isChecked());
}

TEST_F(MainWindowTest, UserToolbarsAreMadeShownAndKeptAcrossRuns) {
  start();
  // Before any user toolbar exists, 33400 is on and 33301 is off.
  EXPECT_TRUE(frame()->action(33400)->isEnabled());
  EXPECT_FALSE(frame()->action(33301)->isEnabled());
  UserToolbars bars;
  const int id = add_user_toolbar(bars, "Run");
  add_toolbar_button(bars, id, 32790);
  add_toolbar_button(bars, id, 32792);
  frame()->ApplyUserToolbars(bars);
  QToolBar* bar = frame()->toolbar(id);
  ASSERT_NE(bar, nullptr);
  std::vector<int> shown;
  for (QAction* a : bar->actions()) shown.push_back(a->data().toInt());
  // The made toolbar shows 33400 first, followed by the added buttons in the order they were
  // added.
  EXPECT_EQ(shown, (std::vector<int>{33400, 32790, 32792}));
  EXPECT_TRUE(frame()->action(id)->isEnabled());
  EXPECT_TRUE(frame()->action(id)->isChecked());
  EXPECT_EQ(frame()->action(id)->text().toStdString(), "Run");
  // The toolbar's button runs the command like the menu does.
  bar->actions()[1]->trigger();
  EXPECT_EQ(simulation_state().simulating, 0);  // an empty program: nothing to simulate
  frame()->OnCommand(id);
  EXPECT_FALSE(bar->isVisibleTo(frame()));
  EXPECT_FALSE(frame()->action(id)->isChecked());
  // Shown again before the close, so the restart finds the toolbar visible.
  frame()->OnCommand(id);
  ASSERT_TRUE(frame()->close());
  stop();
  plat::reset_all_state();
  start();
  // After the restart the user toolbars read back equal to the ones applied before.
  ASSERT_EQ(frame()->user_toolbars(), bars);
  ASSERT_NE(frame()->toolbar(id), nullptr);
  EXPECT_TRUE(frame()->toolbar(id)->isVisible());
  // Applying an empty set removes the toolbar and switches its command off.
  frame()->ApplyUserToolbars({});
  EXPECT_EQ(frame()->toolbar(id), nullptr);
  EXPECT_FALSE(frame()->action(id)->isEnabled());
}

TEST_F(MainWindowTest, LaunchOfAMissingProgramShowsTheBoxAndKeepsTheWindow) {
  write_file("rund.mnu", "OSTREL SYSMENU\r\n-nNest parts,-i1,-fbin/kloma,-w\r\n");
  std::vector<plat::ProcessRequest> started;
  test_support::RecordingStarter starter(started);
  // The -C7 switch turns the mode command on, where a start without switches leaves it off.
  start({"rund", "-C7"});
  ASSERT_NE(frame()->action(33000), nullptr);
  EXPECT_TRUE(frame()->action(33000)->isEnabled());
  frame()->OnCommand(33000);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_NE(ui_.boxes.front().text.find("bin/kloma"), std::string::npos);
  EXPECT_TRUE(frame()->isVisible());
  // The missing bin/kloma leads to a box naming it and no process request; the window stays open.
  EXPECT_TRUE(started.empty());
}

TEST_F(MainWindowTest, MouseMoveShowsTheWorldPointInPaneZero) {
  start();
  const QPoint at(core::world_to_device_x(1000, paint_view_state().screen.view), core::world_to_device_y(500, paint_view_state().screen.view));
  QMouseEvent move(QEvent::MouseMove, QPointF(at), view()->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(view(), &move);
  double x = 0, y = 0;
  // Pane 0 reads " X=…  Y=…"; both numbers must parse.
  ASSERT_EQ(std::sscanf(frame()->status_text(0).c_str(), " X=%lf  Y=%lf", &x, &y), 2) << frame()->status_text(0);
  const double pixel = paint_view_state().screen.view.scale_x;
  // One device pixel's world size, scale_x, is the tolerance for each coordinate.
  EXPECT_NEAR(x, 1000, pixel);
  EXPECT_NEAR(y, 500, pixel);
}

TEST_F(MainWindowTest, PanningIsRefusedWhileARunIsPendingAndMovesTheWorldOtherwise) {
  start();
  const core::ViewTransform before = paint_view_state().screen.view;
  auto drag = [&](int dx, int dy) {
    const QPoint from(200, 200), to(200 + dx, 200 + dy);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), view()->mapToGlobal(QPointF(from)), Qt::MiddleButton,
                      Qt::MiddleButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view(), &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), view()->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::MiddleButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(to), view()->mapToGlobal(QPointF(to)), Qt::MiddleButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view(), &release);
  };
  // simulating and run_requested both at 1 make a run pending, and the drag must leave the view
  // unchanged.
  simulation_state().simulating = 1;
  simulation_state().run_requested = 1;
  drag(30, 0);
  EXPECT_EQ(paint_view_state().screen.view.x0, before.x0);
  simulation_state().simulating = 0;
  simulation_state().run_requested = 0;
  // A drag of 30 right and 20 up moves x0 by minus 30 times scale_x and y0 by minus 20 times
  // scale_y.
  drag(30, -20);  // the content follows the mouse: the window moves left and down
  EXPECT_NEAR(paint_view_state().screen.view.x0, before.x0 - 30 * before.scale_x, 1e-9);
  EXPECT_NEAR(paint_view_state().screen.view.y0, before.y0 - 20 * before.scale_y, 1e-9);
}

}  // namespace
}  // namespace sim::testing
