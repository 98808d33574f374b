// The nesting view driven offscreen with synthetic mouse, wheel and key events whose timestamps
// serve as the clock: pan and double press, wheel grouping and refusal, typed keys, function
// keys, resize, the read-out, the paint cycle and the command states.
#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/model/material_list.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/commands/command_ids.h"
#include "nesting/workspace/commands/dispatcher.h"
#include "nesting/workspace/commands/prompt_line.h"
#include "nesting/workspace/commands/view_history.h"
#include "nesting/workspace/document/nest_document.h"
#include "nesting/workspace/settings/cfg_file.h"
#include "nesting/workspace/view/nest_view.h"
#include "nesting/workspace/view/view_nest_host.h"
#include "nesting/workspace/view/view_state.h"
#include "nesting/workspace/commands/command_texts.h"
#include "nesting/engine/nest_host.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "platform/ui.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/nest_parts.h"
#include "tests/support/nest_event_names.h"
#include "tests/support/temp_dir.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/qt_access.h"

namespace nest {
namespace {

using Log = std::vector<std::string>;

using test_support::nest_event_name;

// Compares the four bounds of two view windows one by one, each within an absolute tolerance in
// world units. The history and F4 checks use it because a window rebuilt by zooming in and out
// again can differ from the stored one by round-off, so exact equality could fail.
bool same_window(const ViewWindow& a, const ViewWindow& b, double tolerance = 1e-6) {
  return std::fabs(a.xmin - b.xmin) < tolerance && std::fabs(a.ymin - b.ymin) < tolerance &&
         std::fabs(a.xmax - b.xmax) < tolerance && std::fabs(a.ymax - b.ymax) < tolerance;
}

// A view of 640 x 480 client pixels on a fresh program state in a temporary program folder, with a
// recording handler for a few commands. Every event the handlers see must carry the view's DC.
class ViewTest : public ::testing::Test {
 protected:
  // Every test starts from reset global state and runs inside a fresh temporary folder, so the
  // view's start-up reads its settings and other files from there. The old directory is kept so
  // TearDown can go back to it.
  void SetUp() override {
    plat::reset_all_state();
    ASSERT_TRUE(folder_.create("kview"));
    old_dir_ = plat::current_dir();
    ASSERT_TRUE(plat::change_dir(folder_.path()));
  }
  // The view goes first, then the sheet list, whose nests were placed from part_, and only then
  // part_ itself, so no record outlives the part or view it was made from.
  void TearDown() override {
    view_.reset();
    reset_sheet_list();
    part_.reset();
    plat::change_dir(old_dir_);
    plat::reset_all_state();
  }

  // A fresh view on fresh records; a table's rows each make their own.
  void make_view(const std::vector<std::string>& args = {"kloma"}) {
    // A table row that builds a second view tears down the first the same way TearDown does, but
    // stays in the temporary folder, so the next row starts on fresh records and state.
    if (view_) {
      view_.reset();
      reset_sheet_list();
      part_.reset();
      plat::reset_all_state();
    }
    // start_up takes the command-line arguments before the widget is shown. initial_update comes
    // only after the resize, so the first view window is fitted to the final client size.
    view_ = std::make_unique<COvrinView>();
    view_->start_up(args);
    view_->show();
    // 640 x 480 client pixels inside the scroll bars.
    view_->resize(640 + view_->verticalScrollBar()->sizeHint().width(),
                  480 + view_->horizontalScrollBar()->sizeHint().height());
    view_->initial_update();
    // The window system's expose and the first paint.
    QCoreApplication::processEvents();
    // The real viewport size is kept rather than assumed. The refused-zoom scale and the cursor
    // clamp in the rubber-band test are worked out from it.
    vw_ = view_->viewport()->width();
    vh_ = view_->viewport()->height();
    // The first paint comes before the recorders are registered and the log is cleared, so nothing
    // from start-up shows in any test's log.
    paint();
    for (int id : {ID_NEST_ADD, ID_NEST_MOVE, ID_NEST_DELETE}) register_command(id, recorder(id));
    log_.clear();
  }

  // Each recorder logs "id:EVENT", checks that the event carries the view's own DC, and acts like
  // a small command. When typed_input_on_start_ is set it turns on typed input at START and puts
  // up the prompt "P:". It ends the command on Escape, right button or END, and collects the texts
  // and keys it receives.
  CommandHandler recorder(int id) {
    return [this, id](int event, plat::DeviceContext& dc) {
      log_.push_back(std::to_string(id) + ":" + nest_event_name(event));
      EXPECT_EQ(&dc, &view_->dc()) << "event " << nest_event_name(event) << " carries the view's DC";
      CommandState& s = command_state();
      if (event == EV_START && typed_input_on_start_) {
        s.typed_input = true;
        set_prompt_text("P:");
      }
      // A suspended recorder calls remember_last_command, as FlushShowsTheBufferWithoutARedraw
      // does by hand before it expects a resume from the next real paint.
      if (event == EV_SUSPEND) remember_last_command();
      // Ending here is what leaves command_state().active at 0 after the tests' Escape presses and
      // right clicks.
      if (event == EV_ESCAPE || event == EV_RBUTTON || event == EV_END) end_command(dc);
      if (event == EV_TEXT) texts_.push_back(s.typed_text);
      if (event == EV_KEY) keys_.push_back(s.last_key);
    };
  }

  // Lays out columns by rows nests of one sample part at origins 130 apart in x from 200 and 90
  // apart in y from 150. For example, 4 x 3 gives x = 200, 330, 460, 590 and y = 150, 240, 330.
  void place_nests(int columns, int rows) {
    part_ = nest_fixture::sample_part();
    for (int i = 0; i < columns; ++i)
      for (int j = 0; j < rows; ++j) nest_fixture::place(*part_, 200 + i * 130, 150 + j * 90);
  }

  // Mouse events at view points; the timestamp is the clock.
  void mouse(QEvent::Type type, Qt::MouseButton button, QPoint at, ulong time = 0, QPoint global = {-1, -1}) {
    // Unless a global point is given, it is mapped from the viewport. The pan test passes its own
    // global points so that its drag offset is exactly the same in local and global coordinates.
    const QPointF global_at = global.x() < 0 ? QPointF(view_->viewport()->mapToGlobal(at)) : QPointF(global);
    // A press holds the button it presses, while a move or a release holds none, as the window
    // system reports them.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent e(type, QPointF(at), global_at, button, held, Qt::NoModifier);
    // The timestamp is in milliseconds and is the only clock the view sees. So 10000 and then
    // 10400 are two presses 0.4 s apart, whatever the real time.
    e.setTimestamp(time);
    QCoreApplication::sendEvent(view_->viewport(), &e);
  }
  void move(QPoint at) { mouse(QEvent::MouseMove, Qt::NoButton, at); }
  // Press and release share one timestamp, so a click takes no time on the view's clock.
  void click(Qt::MouseButton button, QPoint at, ulong time = 0) {
    mouse(QEvent::MouseButtonPress, button, at, time);
    mouse(QEvent::MouseButtonRelease, button, at, time);
  }
  // Only a vertical angle delta is sent, with no pixel delta. The tests use 120 as one notch, so
  // 40 is a third of one and 240 is two.
  void wheel(int delta, QPoint at, ulong time) {
    QWheelEvent e(QPointF(at), QPointF(view_->viewport()->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    e.setTimestamp(time);
    QCoreApplication::sendEvent(view_->viewport(), &e);
  }
  // Keys go to the view widget itself, not to its viewport. type_text sends Key_unknown carrying
  // only text, so the text alone decides what gets typed.
  void key(int qt_key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, qt_key, modifiers, text);
    QCoreApplication::sendEvent(view_.get(), &e);
  }
  void type_text(const std::string& utf8) {
    key(Qt::Key_unknown, QString::fromStdString(utf8));
  }
  // A paint of the viewport (a grab paints at once, shown or not): the model is drawn first only
  // when it was marked stale.
  void paint() { view_->viewport()->grab(); }

  // Reads the global current view window, which the view updates on every zoom, pan, scroll and
  // resize.
  ViewWindow window() const { return current_view_window(); }
  // Takes the last p.typed bytes of the prompt text, that is, what follows the command's own
  // prompt. For example, "P:12" with typed = 2 gives "12". The bytes are compared against
  // utf8_to_cp950 output, while the frame's prompt is compared in UTF-8.
  std::string typed() const {
    const PromptLine& p = prompt_line();
    return p.text.substr(p.text.size() - p.typed);
  }

  test_support::TempDir folder_;
  std::string old_dir_;
  // ui_ records the beeps that the zoom, backspace and snap tests count.
  plat::ScopedScriptedUi ui_;
  // frame_ records the last prompt and the status panes that the read-out test reads.
  plat::ScopedRecordingFrame frame_;
  std::unique_ptr<PartRecord> part_;
  std::unique_ptr<COvrinView> view_;
  Log log_;
  std::vector<std::string> texts_;
  std::vector<int> keys_;
  // Read by the recorder at START: when it is set, the started command turns on typed input and
  // shows "P:".
  bool typed_input_on_start_ = false;
  int vw_ = 0, vh_ = 0;
};

TEST_F(ViewTest, StartUpReadsSettingsAndArgumentsFromTheProgramFolder) {
  NestSettings s;
  apply_cfg_presets(s);
  default_settings(s);
  s.sheet_size_x = 1000;
  s.sheet_size_y = 500;
  s.colours[kColourWorkArea] = 0x202020;
  s.colours[kColourFigure] = 0x202020;  // invisible on the work area: becomes black
  ASSERT_TRUE(fixtures::write_file(plat::join_path(folder_.path(), "KLoma.cfg"), cfg_file_bytes(s)));
  // "-C0" sets code_switch to 0, whereas without -C it stays -1, as
  // WithoutSettingsFileTheDefaultsServe checks. "-W" names the temporary folder as the program
  // folder.
  make_view({"kloma", "-C0", "-W" + folder_.path()});
  const NestViewRecord& v = nest_view_record();
  EXPECT_EQ(v.code_switch, 0);
  EXPECT_EQ(v.program_folder, folder_.path());
  // The close writes the hand-off's nest where the engine's host on this view says.
  ViewNestHost host(*view_);
  // The engine's host is swapped for one on this view only while the path is asked for, and the
  // earlier host is put back at once.
  NestHost* const previous = set_nest_host(&host);
  EXPECT_EQ(temp_nest_file_path(), folder_.path() + "/########.kpf");
  set_nest_host(previous);
  EXPECT_EQ(settings().work_folder, "") << "-W names the home folder: kept as no folder";
  EXPECT_EQ(v.screen.pen.background_colour, 0x202020u);
  EXPECT_EQ(settings().colours[kColourFigure], 0u);
  EXPECT_EQ(v.screen.view.pixel_aspect, 1.0);
  EXPECT_TRUE(view_->view_ready());
  // The base view is the 1000 x 500 sheet with 3 % around it, in the middle of the scroll range.
  const ViewWindow w = window();
  EXPECT_LE(w.xmin, -30 + 1e-9);
  EXPECT_GE(w.xmax, 1030 - 1e-9);
  EXPECT_LE(w.ymin, -15 + 1e-9);
  EXPECT_GE(w.ymax, 515 - 1e-9);
  EXPECT_TRUE(std::fabs(w.xmin + 30) < 1e-6 || std::fabs(w.ymin + 15) < 1e-6) << "fitted on one axis";
  // The scroll position starts in the middle of the range, so the bar can move the window equally
  // far either way.
  EXPECT_EQ(view_->horizontalScrollBar()->value(), view_->horizontalScrollBar()->maximum() / 2);
  EXPECT_EQ(view_history().count, 0);
  EXPECT_EQ(command_state().distance_mode, ID_DISTANCE_POINTS);
  EXPECT_EQ(command_state().delete_pick_mode, ID_DELETE_PICK_FIRST);
  EXPECT_EQ(command_state().move_pick_mode, ID_MOVE_PICK_FIRST);
}

TEST_F(ViewTest, StartsOnTheShippedHomeFolder) {
  std::string cfg, materials;
  // The shipped KLoma.cfg and material.dat are copied from the suite's data into the program
  // folder. The cfg is also parsed into `shipped` here, where a return of 1 is required, so it can
  // be compared with what the view read.
  ASSERT_TRUE(plat::read_file(plat::join_path(SUITE_DATA, "KLoma.cfg"), cfg));
  ASSERT_TRUE(plat::read_file(plat::join_path(SUITE_DATA, "material.dat"), materials));
  ASSERT_TRUE(fixtures::write_file(plat::join_path(folder_.path(), "KLoma.cfg"), cfg));
  ASSERT_TRUE(fixtures::write_file(plat::join_path(folder_.path(), "material.dat"), materials));
  NestSettings shipped;
  apply_cfg_presets(shipped);
  ASSERT_EQ(read_cfg_bytes(cfg, shipped), 1);
  make_view();
  EXPECT_EQ(settings().sheet_size_x, shipped.sheet_size_x);
  EXPECT_EQ(settings().sheet_size_y, shipped.sheet_size_y);
  EXPECT_EQ(nest_view_record().screen.pen.background_colour, shipped.colours[kColourWorkArea]);
  // The shipped figure colour must differ from the work-area colour, or the figures would not be
  // seen.
  EXPECT_NE(settings().colours[kColourFigure], shipped.colours[kColourWorkArea]);
  EXPECT_GT(material_list().count, 0);
  place_nests(4, 3);
  view_->repaint_model();
  const QImage picture = view_->grab().toImage();
  // The picture is written only when the environment variable names a file, so normal runs leave
  // no output.
  if (const char* out = std::getenv("NEST_VIEW_HOME_PICTURE")) picture.save(out);
  // The sheet's lower left corner in the border colour of the shipped settings.
  const core::ViewTransform& t = nest_view_record().screen.view;
  const plat::Color border = shipped.colours[kColourBorder];
  // The expected colour unpacks the stored colour with red in the low byte, green in the next and
  // blue in the third.
  EXPECT_EQ(picture.pixelColor(core::world_to_device_x(0, t), core::world_to_device_y(0, t) - 1),
            QColor(border & 0xFF, (border >> 8) & 0xFF, (border >> 16) & 0xFF));
}

TEST_F(ViewTest, WithoutSettingsFileTheDefaultsServe) {
  make_view();
  EXPECT_EQ(settings().sheet_size_x, 2400);
  // Without -C on the command line, code_switch stays at -1.
  EXPECT_EQ(nest_view_record().code_switch, -1);
  EXPECT_EQ(settings().work_folder, "") << "no work folder stored: the settings keep none";
}

// Double-press timing on the middle button: a second press within 0.5 s of the first zooms to the
// nests' extent instead of panning, while a later press pans as usual.
TEST_F(ViewTest, MiddleDoublePressZoomsToExtentAndALaterPressPans) {
  make_view();
  place_nests(3, 2);
  const ViewWindow base = window();
  route_command(ID_NEST_ADD, view_->dc());
  log_.clear();
  // The first press at t = 10000 starts a pan and suspends the running add command.
  mouse(QEvent::MouseButtonPress, Qt::MiddleButton, {100, 100}, 10000);
  EXPECT_TRUE(nest_view_record().panning);
  mouse(QEvent::MouseButtonRelease, Qt::MiddleButton, {100, 100}, 10100);
  // This press comes 400 ms after the first, so it counts as a double press.
  mouse(QEvent::MouseButtonPress, Qt::MiddleButton, {100, 100}, 10400);
  EXPECT_FALSE(nest_view_record().panning) << "the second press within 0.5 s is no pan";
  mouse(QEvent::MouseButtonRelease, Qt::MiddleButton, {100, 100}, 10450);
  double xmin, ymin, xmax, ymax;
  ASSERT_TRUE(sheet_nest_extents(xmin, ymin, xmax, ymax));
  const ViewWindow extent = window();
  EXPECT_LE(extent.xmin, xmin);
  EXPECT_GE(extent.xmax, xmax);
  EXPECT_LT(extent.xmax - extent.xmin, base.xmax - base.xmin);
  // The zoom itself does not resume the command. Only the paint that redraws the model brings the
  // add back, which is why the last RESUME appears only after paint().
  EXPECT_EQ(command_state().active, 0) << "the command waits for the paint";
  paint();
  EXPECT_EQ(command_state().active, ID_NEST_ADD);
  EXPECT_EQ(log_, (Log{"32780:SUSPEND", "32780:RESUME", "32780:SUSPEND", "32780:RESUME"}));
  // A third press 0.6 s after the second pans again.
  mouse(QEvent::MouseButtonPress, Qt::MiddleButton, {100, 100}, 11000);
  EXPECT_TRUE(nest_view_record().panning);
  mouse(QEvent::MouseButtonRelease, Qt::MiddleButton, {100, 100}, 11100);
  EXPECT_FALSE(nest_view_record().panning);
}

TEST_F(ViewTest, PanMovesTheSheetWithTheMouse) {
  make_view();
  const ViewWindow before = window();
  const double scale = nest_view_record().screen.view.scale_x;
  const QPoint global = view_->viewport()->mapToGlobal(QPoint(300, 200));
  // The press and the move carry global points 10 px right and 5 px up from each other, so the pan
  // sees an exact (10, -5) pixel drag.
  mouse(QEvent::MouseButtonPress, Qt::MiddleButton, {300, 200}, 5000, global);
  mouse(QEvent::MouseMove, Qt::NoButton, {310, 195}, 5010, global + QPoint(10, -5));
  mouse(QEvent::MouseButtonRelease, Qt::MiddleButton, {310, 195}, 5020, global + QPoint(10, -5));
  const ViewWindow after = window();
  // Dragged right and up: the window moves left and down by as many pixels.
  EXPECT_NEAR(after.xmin - before.xmin, -10 * scale, 1e-9);
  EXPECT_NEAR(after.ymin - before.ymin, -5 * scale, 1e-9);
  EXPECT_EQ(view_history().count, 1) << "the panned window is pushed";
  // The pushed window is read back from entries[1] once count is 1.
  EXPECT_TRUE(same_window(view_history().entries[1], after));
}

// Wheel notches close together in time push the view before them only once, at the start of the
// group. Five notches 200 ms apart give one push, notches 1.2 s apart give one push each, and a
// 1.1 s gap after 1500 starts a second group.
TEST_F(ViewTest, WheelNotchesWithinASecondPushOneView) {
  const struct {
    const char* caption;
    std::vector<ulong> times;
    int pushed;
  } cases[] = {
      {"five notches within a second", {1000, 1200, 1400, 1600, 1800}, 1},
      {"notches 1.2 s apart each push", {1000, 2200, 3400}, 3},
      {"a pause after two notches starts a new group", {1000, 1500, 2600, 2700}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    make_view();
    const ViewWindow before = window();
    for (ulong t : c.times) wheel(120, {320, 240}, t);
    EXPECT_EQ(view_history().count, c.pushed);
    // Each notch halves the width whatever the grouping, so five notches give the width divided by
    // 2^5 = 32.
    const double expected_width = (before.xmax - before.xmin) / std::pow(2.0, c.times.size());
    EXPECT_NEAR(window().xmax - window().xmin, expected_width, 1e-6);
    // One F4 is pressed per push, so the view steps back through every group to the view before
    // the first notch.
    for (int i = 0; i < c.pushed; ++i) key(Qt::Key_F4);
    EXPECT_TRUE(same_window(window(), before)) << "previous view returns to the view before the first notch";
    paint();
  }
}

TEST_F(ViewTest, WheelZoomsOneStepANotch) {
  const struct {
    const char* caption;
    std::vector<int> deltas;
    double width_factor;
  } cases[] = {
      {"a notch in halves the window", {120}, 0.5},
      {"a notch out doubles it", {-120}, 2.0},
      {"three thirds of a notch make one step", {40, 40, 40}, 0.5},
      {"two thirds make none", {40, 40}, 1.0},
      {"a turn back cancels a part notch", {60, -60, 60}, 1.0},
      {"two notches in one event make two steps", {240}, 0.25},
      {"a sideways turn zooms nothing", {0}, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    make_view();
    const ViewWindow before = window();
    // Every delta is sent at the same time so that only the adding up of deltas is tested. 40 + 40
    // + 40 makes one notch, 60 - 60 + 60 makes less than one, and a 0 delta makes nothing.
    for (int d : c.deltas) wheel(d, {320, 240}, 1000);
    EXPECT_NEAR(window().xmax - window().xmin, (before.xmax - before.xmin) * c.width_factor, 1e-6);
    EXPECT_TRUE(ui_.beeps.empty());
  }
}

// The world point under the cursor must stay within one pixel's world size after a notch, and
// zooms that would leave the allowed range of window sizes are refused.
TEST_F(ViewTest, WheelKeepsTheCursorPointAndRefusesExtremeWindows) {
  make_view();
  const core::ViewTransform& t = nest_view_record().screen.view;
  const double wx = core::device_to_world_x(100, t), wy = core::device_to_world_y(400, t);
  wheel(120, {100, 400}, 1000);
  EXPECT_NEAR(core::device_to_world_x(100, t), wx, t.scale_x);
  EXPECT_NEAR(core::device_to_world_y(400, t), wy, t.scale_y);
  paint();

  const struct {
    const char* caption;
    ViewWindow shown;
    int delta;
  } refused[] = {
      {"zoom in below 0.001", {0, 0, 0.0016, 0.0012}, 120},
      {"zoom out beyond 10000000", {0, 0, 8000000, 6000000}, -120},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.caption);
    // Set as it stands: the fit would widen a window this small.
    core::ViewTransform& v = nest_view_record().screen.view;
    v.x0 = c.shown.xmin;
    v.y0 = c.shown.ymin;
    v.x1 = c.shown.xmax;
    v.y1 = c.shown.ymax;
    // The scale is set from the window's width over the client's. For example, 0.0016 / 640 gives
    // 2.5e-6 units a pixel. Zooming in would make the width 0.0008, below 0.001. Zooming out would
    // make 8000000 into 16000000, beyond 10000000. Both are refused.
    v.scale_x = v.scale_y = (c.shown.xmax - c.shown.xmin) / vw_;
    const ViewWindow before = window();
    const int history = view_history().count;
    const std::size_t beeps = ui_.beeps.size();
    // The time is far from the earlier wheel event at 1000, so this notch opens a new group of its
    // own.
    wheel(c.delta, {320, 240}, 50000);
    // A refusal beeps once and leaves both the window and the history as they were.
    EXPECT_EQ(ui_.beeps.size(), beeps + 1);
    EXPECT_TRUE(same_window(window(), before));
    EXPECT_EQ(view_history().count, history);
  }
}

TEST_F(ViewTest, BackspaceRemovesTheLastCharacter) {
  const struct {
    const char* caption;
    std::string typed_utf8;
    std::string left_utf8;
  } cases[] = {
      {"a two-byte character goes whole", "中", ""},
      {"after \"12\" only the 2 goes", "12", "1"},
      {"an ASCII character after a two-byte one goes alone", "中1", "中"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    make_view();
    // The flag is set before the command starts, because the recorder only looks at it on START.
    typed_input_on_start_ = true;
    route_command(ID_NEST_MOVE, view_->dc());
    type_text(c.typed_utf8);
    // The typed part of the prompt line holds code-page bytes, so one Chinese character is two
    // bytes while the frame shows the prompt in UTF-8.
    EXPECT_EQ(typed(), plat::utf8_to_cp950(c.typed_utf8));
    key(Qt::Key_Backspace);
    EXPECT_EQ(typed(), plat::utf8_to_cp950(c.left_utf8));
    EXPECT_EQ(frame_.last_prompt(), "P:" + c.left_utf8);
    typed_input_on_start_ = false;
  }
  // Nothing typed: a beep.
  const std::size_t beeps = ui_.beeps.size();
  // The last row left "中" typed, so the first Backspace takes that away and only the second finds
  // nothing, giving one beep.
  type_text("");
  key(Qt::Key_Backspace);
  key(Qt::Key_Backspace);
  EXPECT_EQ(ui_.beeps.size(), beeps + 1);
}

// A typed two-byte character reaches the command as two KEY events, one for each byte, in order.
TEST_F(ViewTest, TypedBytesReachTheCommandOneAtATime) {
  make_view();
  typed_input_on_start_ = true;
  route_command(ID_NEST_MOVE, view_->dc());
  log_.clear();
  type_text("中");
  const std::string big5 = plat::utf8_to_cp950("中");
  ASSERT_EQ(big5.size(), 2u);
  // The bytes are cast to unsigned char so that bytes of 0x80 and above compare as 128 to 255,
  // matching last_key, rather than as negative chars.
  EXPECT_EQ(keys_, (std::vector<int>{static_cast<unsigned char>(big5[0]), static_cast<unsigned char>(big5[1])}));
  EXPECT_EQ(log_, (Log{"32782:KEY", "32782:KEY"}));
  // Blank, '=' and Ctrl+D are not typed.
  key(Qt::Key_Space, " ");
  key(Qt::Key_Equal, "=");
  key(Qt::Key_D, "", Qt::ControlModifier);
  EXPECT_EQ(typed(), big5);
  // Return hands the typed bytes to the command as one TEXT event and then empties the typed part.
  key(Qt::Key_Return, "\r");
  EXPECT_EQ(texts_, (std::vector<std::string>{big5}));
  EXPECT_EQ(typed(), "");
}

TEST_F(ViewTest, EnterSendsTextOrRepeatsTheLastCommand) {
  make_view();
  route_command(ID_NEST_MOVE, view_->dc());
  command_state().typed_text = "earlier";
  log_.clear();
  key(Qt::Key_Return, "\r");
  EXPECT_EQ(log_, (Log{"32782:TEXT"}));
  // The typed_text set to "earlier" is not handed on: with typed input off, Return gives an empty
  // text.
  EXPECT_EQ(texts_, (std::vector<std::string>{""})) << "typed input off hands an empty text";
  key(Qt::Key_Escape, "\x1b");
  EXPECT_EQ(command_state().active, 0);
  log_.clear();
  // With no command active, the keypad Enter starts the last command again, here the move.
  key(Qt::Key_Enter, "\r");
  EXPECT_EQ(log_, (Log{"32782:START"}));
  EXPECT_EQ(command_state().active, ID_NEST_MOVE);
  // A right click without a command repeats it too.
  key(Qt::Key_Escape, "\x1b");
  log_.clear();
  click(Qt::RightButton, {50, 50});
  EXPECT_EQ(log_, (Log{"32782:START"})) << "the move before the click found no command";
  // With the move running again, the right click reaches it as RBUTTON, and the recorder ends the
  // command on it.
  click(Qt::RightButton, {50, 50});
  EXPECT_EQ(log_.back(), "32782:RBUTTON");
  click(Qt::LeftButton, {60, 50});
  EXPECT_EQ(command_state().active, 0) << "the recorder ended on the right click; a left click goes nowhere";
}

// Arrow keys and Delete become KEY events with a last_key code. Tab, Shift+Tab and F1 become
// events of their own and leave last_key as the Delete row set it, since the rows run in order.
TEST_F(ViewTest, KeysDownBecomeCommandEvents) {
  make_view();
  typed_input_on_start_ = true;
  route_command(ID_NEST_ADD, view_->dc());
  log_.clear();
  const struct {
    int qt_key;
    QString text;
    Qt::KeyboardModifiers modifiers;
    std::string logged;
    int last_key;
  } cases[] = {
      {Qt::Key_Left, {}, Qt::NoModifier, "32780:KEY", kKeyLeft},
      {Qt::Key_Up, {}, Qt::NoModifier, "32780:KEY", kKeyUp},
      {Qt::Key_Right, {}, Qt::NoModifier, "32780:KEY", kKeyRight},
      {Qt::Key_Down, {}, Qt::NoModifier, "32780:KEY", kKeyDown},
      {Qt::Key_Delete, QString(QChar(0x7f)), Qt::NoModifier, "32780:KEY", kKeyDelete},
      {Qt::Key_Tab, "\t", Qt::NoModifier, "32780:TAB", kKeyDelete},
      {Qt::Key_Backtab, "\t", Qt::ShiftModifier, "32780:SHIFT_TAB", kKeyDelete},
      {Qt::Key_F1, {}, Qt::NoModifier, "32780:F1", kKeyDelete},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged + " " + std::to_string(c.last_key));
    log_.clear();
    // Tab and Shift+Tab go to the view itself, as the window sends them, so the widget's focus
    // chain does not take them before the view.
    QKeyEvent e(QEvent::KeyPress, c.qt_key, c.modifiers, c.text);
    // Sent as the window sends it: Tab must not move the focus.
    QCoreApplication::sendEvent(view_.get(), &e);
    EXPECT_EQ(log_, Log{c.logged});
    EXPECT_EQ(command_state().last_key, c.last_key);
  }
  EXPECT_EQ(typed(), "") << "Delete is never also typed";
}

TEST_F(ViewTest, ControlSwitchesAddMoveAndCopyToTheBumpDirection) {
  make_view();
  route_command(ID_NEST_ADD, view_->dc());
  // Control only switches to the bump direction when a handler for it is registered. Without one,
  // the add goes on.
  key(Qt::Key_Control, {}, Qt::ControlModifier);
  EXPECT_EQ(command_state().active, ID_NEST_ADD) << "without the bump command the add goes on";
  register_command(ID_BUMP_DIRECTION, recorder(ID_BUMP_DIRECTION));
  log_.clear();
  key(Qt::Key_Control, {}, Qt::ControlModifier);
  // The add is suspended, not ended, before the bump command starts.
  EXPECT_EQ(log_, (Log{"32780:SUSPEND", "32813:START"}));
  EXPECT_EQ(command_state().active, ID_BUMP_DIRECTION);
  // Delete is not one of the three.
  route_command(ID_NEST_DELETE, view_->dc());
  log_.clear();
  // With delete running, Control routes nothing at all.
  key(Qt::Key_Control, {}, Qt::ControlModifier);
  EXPECT_EQ(log_, Log{});
}

TEST_F(ViewTest, SheetKeysGoThroughTheHook) {
  make_view();
  std::vector<int> codes;
  NestViewServices services;
  // PageUp, PageDown, End and Home are handed to the services' sheet_key hook as the engine's key
  // codes, and they make no beep.
  services.sheet_key = [&](int code) { codes.push_back(code); };
  view_->set_services(services);
  for (int k : {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home}) key(k);
  EXPECT_EQ(codes, (std::vector<int>{kKeyPageUp, kKeyPageDown, kKeyEnd, kKeyHome}));
  EXPECT_TRUE(ui_.beeps.empty());
}

TEST_F(ViewTest, SnapModeChoiceRewritesTheActiveCommandsPrompt) {
  make_view();
  register_command(ID_DISPLAY_POINT, recorder(ID_DISPLAY_POINT));
  int point_prompts = 0, add_prompts = 0;
  register_prompt_refresh(ID_DISPLAY_POINT, [&] { ++point_prompts; });
  register_prompt_refresh(ID_NEST_ADD, [&] { ++add_prompts; });
  // Starting ID_DISPLAY_POINT makes it the active command, so the snap choice that follows
  // refreshes its prompt only.
  view_->on_command(ID_DISPLAY_POINT);
  view_->on_command(ID_SNAP_NONE + 1);
  EXPECT_EQ(command_state().point_snap, ID_SNAP_NONE + 1);
  EXPECT_EQ(point_prompts, 1);
  EXPECT_EQ(add_prompts, 0);
  // Add takes no snap mode: a beep and no prompt.
  view_->on_command(ID_NEST_ADD);
  view_->on_command(ID_SNAP_NONE + 1);
  EXPECT_EQ(add_prompts, 0);
  EXPECT_EQ(ui_.beeps.size(), 1u);
}

TEST_F(ViewTest, QuickZoomAndPreviousView) {
  make_view();
  const ViewWindow base = window();
  // The move sets the cursor point that F3 zooms around.
  move({320, 240});
  const double cx = core::device_to_world_x(320, nest_view_record().screen.view);
  key(Qt::Key_F3);
  const ViewWindow zoomed = window();
  // F3 zooms to a quarter of the width, centred on the cursor's world x, and pushes one view.
  EXPECT_NEAR(zoomed.xmax - zoomed.xmin, (base.xmax - base.xmin) / 4, 1e-6);
  EXPECT_NEAR((zoomed.xmax + zoomed.xmin) / 2, cx, 1e-6);
  EXPECT_EQ(view_history().count, 1);
  paint();
  key(Qt::Key_F4);
  EXPECT_TRUE(same_window(window(), base));
  paint();
  const std::size_t beeps = ui_.beeps.size();
  // With the history now empty, F4 beeps and keeps the window.
  key(Qt::Key_F4);
  EXPECT_EQ(ui_.beeps.size(), beeps + 1) << "previous view with an empty history";
  EXPECT_TRUE(same_window(window(), base));
}

// After a wheel notch and F3 there are two views in the history. A resize empties it and fits the
// whole sheet again.
TEST_F(ViewTest, ResizeShowsTheWholeSheetAndEmptiesTheHistory) {
  make_view();
  wheel(120, {100, 100}, 1000);
  key(Qt::Key_F3);
  ASSERT_EQ(view_history().count, 2);
  route_command(ID_NEST_ADD, view_->dc());
  log_.clear();
  // The client becomes 800 x 300 pixels. The default 2400 x 1200 sheet plus 3 % is 2544 x 1272, a
  // ratio of 2, narrower than 800:300. So the window is fitted on y at -36 to 1236 and widened in
  // x.
  view_->resize(view_->width() + 160, view_->height() - 180);
  EXPECT_EQ(view_history().count, 0);
  const ViewWindow w = window();
  EXPECT_LE(w.xmin, -72 + 1e-9);
  EXPECT_GE(w.xmax, 2472 - 1e-9);
  EXPECT_LE(w.ymin, -36 + 1e-9);
  EXPECT_GE(w.ymax, 1236 - 1e-9);
  EXPECT_EQ(nest_view_record().screen.view.right, 800);
  EXPECT_EQ(nest_view_record().screen.view.bottom, 300);
  EXPECT_EQ(view_->viewport()->width(), 800);
  // The resize suspends the add, and the command is resumed only by the paint after it, which also
  // brings the drawing buffer to 800 pixels wide.
  EXPECT_EQ(log_, Log{"32780:SUSPEND"});
  paint();
  EXPECT_EQ(log_, (Log{"32780:SUSPEND", "32780:RESUME"}));
  EXPECT_EQ(plat::qimage(static_cast<plat::ImageDC&>(view_->dc())).width(), 800);
}

TEST_F(ViewTest, WholeSheetFollowsTheCurrentSheetsSize) {
  make_view();
  const ViewWindow base = window();
  key(Qt::Key_F3);
  paint();
  // The whole-sheet view follows the current sheet's own size, here 1000 x 2000, not the size in
  // the settings.
  current_sheet()->size_x = 1000;
  current_sheet()->size_y = 2000;
  view_->show_whole_sheet();
  EXPECT_EQ(view_history().count, 0);
  const ViewWindow w = window();
  // 3 % of 2000 is 60. A tall sheet in a 4:3 client is fitted on its height, and x is widened
  // beyond -30 and 1030.
  EXPECT_NEAR(w.ymin, -60, 1e-9) << "fitted on the sheet's height with 3 % below and above";
  EXPECT_NEAR(w.ymax, 2060, 1e-9);
  EXPECT_LE(w.xmin, -30);
  EXPECT_GE(w.xmax, 1030);
  EXPECT_FALSE(same_window(w, base));
}

TEST_F(ViewTest, ReadOutSnapsTheCrossHairOnlyWhileItIsOn) {
  make_view();
  settings().snap_to_grid = 1;
  settings().snap_step = 100;
  set_cursor_shape(kCursorCrossHair);
  move({203, 157});
  const NestViewRecord& v = nest_view_record();
  const core::ViewTransform& t = v.screen.view;
  // With snapping on, the world point under the cursor is rounded to the nearest multiple of
  // snap_step, here 100. The cross-hair is drawn at that point's device position.
  const double gx = std::round(core::device_to_world_x(203, t) / 100) * 100;
  const double gy = std::round(core::device_to_world_y(157, t) / 100) * 100;
  EXPECT_EQ(v.cross_hair_point.x, core::world_to_device_x(gx, t));
  EXPECT_EQ(v.cross_hair_point.y, core::world_to_device_y(gy, t));
  char expected[64];
  std::snprintf(expected, sizeof expected, "X=%.3f  Y=%.3f", gx, gy);
  EXPECT_EQ(frame_.panes[kPaneCoordinates], expected);
  // F6 turns the read-out off. After that the cross-hair follows the raw pixel and the coordinates
  // pane is not written.
  key(Qt::Key_F6);
  frame_.panes.clear();
  move({211, 163});
  EXPECT_EQ(v.cross_hair_point.x, 211);
  EXPECT_EQ(v.cross_hair_point.y, 163);
  EXPECT_TRUE(frame_.panes.empty()) << "no read-out while it is off";
}

// Worked read-outs from the last input point (10, 10). A point at (13, 14) gives DX = 3 and DY =
// 4, or D = 5 and A = atan2(4, 3) = 53.130 degrees. A point at (10, 5) gives -90 + 360 = 270. The
// point itself gives D = 0 and A = 0. The orthogonal mode zeroes the shorter leg, so DX = 3 < DY =
// 4 gives DX = 0.
TEST_F(ViewTest, ReadOutMeasuresFromTheLastInputPoint) {
  make_view();
  const struct {
    const char* caption;
    int system;
    bool orthogonal;
    double x, y;
    std::string text;
  } cases[] = {
      {"relative", 0, false, 13, 14, " X=13.000  Y=14.000  DX=3.000  DY=4.000"},
      {"polar", 1, false, 13, 14, " X=13.000  Y=14.000  D=5.000  A=53.130"},
      {"polar below the axis adds 360", 1, false, 10, 5, " X=10.000  Y=5.000  D=5.000  A=270.000"},
      {"polar at the point has angle 0", 1, false, 10, 10, " X=10.000  Y=10.000  D=0.000  A=0.000"},
      {"orthogonal keeps the longer leg", 0, true, 13, 14, " X=13.000  Y=14.000  DX=0.000  DY=4.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    settings().coordinate_system = c.system;
    settings().orthogonal_mode = c.orthogonal;
    set_last_input_point(10, 10);
    EXPECT_EQ(coordinate_readout_text(c.x, c.y), c.text);
  }
}

TEST_F(ViewTest, OnlyAModelRedrawResumesASuspendedCommand) {
  make_view();
  route_command(ID_NEST_ADD, view_->dc());
  log_.clear();
  // A pan suspends the command without a redraw: exposes copy the buffer and resume nothing.
  mouse(QEvent::MouseButtonPress, Qt::MiddleButton, {100, 100}, 1000);
  EXPECT_EQ(log_, Log{"32780:SUSPEND"});
  paint();
  view_->viewport()->update();
  paint();
  EXPECT_EQ(log_, Log{"32780:SUSPEND"});
  view_->repaint_model();
  paint();
  EXPECT_EQ(log_, (Log{"32780:SUSPEND", "32780:RESUME"}));
  paint();
  EXPECT_EQ(log_.size(), 2u) << "a second paint draws nothing again";
}

TEST_F(ViewTest, FlushShowsTheBufferWithoutARedraw) {
  make_view();
  route_command(ID_NEST_ADD, view_->dc());
  view_->repaint_model();
  remember_last_command();
  log_.clear();
  // A block is drawn straight into the view's buffer, so the test can see whether a later paint
  // redrew over it.
  view_->dc().fill_rect({10, 10, 20, 20}, 0x0000FF);
  // The flush only shows the buffer, so the model stays stale until the grab that follows paints
  // it.
  view_->flush();
  EXPECT_EQ(log_, Log{}) << "no resume from a flush";
  const QImage shown = view_->grab().toImage();
  EXPECT_EQ(log_, Log{"32780:RESUME"}) << "the next real paint redraws and resumes";
  EXPECT_NE(shown.pixelColor(15, 15), QColor(255, 0, 0)) << "the redraw painted over the block";
}

// The expected sequence starts with the add. The click's press and release log one LBUTTON.
// Choosing move ends the add and starts the move. The redraw command suspends the move, and the
// paint resumes it. Choosing delete then ends the move and starts the delete.
TEST_F(ViewTest, EveryEventCarriesTheViewsDc) {
  make_view();
  route_command(ID_NEST_ADD, view_->dc());
  move({40, 40});
  click(Qt::LeftButton, {40, 40});
  view_->on_command(ID_NEST_MOVE);
  view_->on_command(ID_DISPLAY_REDAW);
  paint();
  view_->on_command(ID_NEST_DELETE);
  EXPECT_EQ(log_, (Log{"32780:START", "32780:MOVE", "32780:LBUTTON", "32780:END", "32782:START",
                       "32782:SUSPEND", "32782:RESUME", "32782:END", "32781:START"}));
}

TEST_F(ViewTest, RubberBandFollowsTheCursorWithTheMouseCaptured) {
  make_view();
  route_command(ID_NEST_ADD, view_->dc());
  set_cursor_shape(5);  // a command's own shape: no cross-hair in the way
  // copy() keeps a snapshot of the buffer. The reference taken below watches the live buffer while
  // the band is drawn and erased.
  const QImage before = plat::qimage(static_cast<plat::ImageDC&>(view_->dc())).copy();
  // A line band is anchored at (100, 100). Each move erases the old band and draws the new one to
  // the cursor, with the mouse captured while the band is on.
  set_rubber_band(kRubberLine, {100, 100});
  move({200, 100});
  EXPECT_TRUE(command_state().mouse_captured);
  const QImage& image = plat::qimage(static_cast<plat::ImageDC&>(view_->dc()));
  EXPECT_NE(image.pixel(150, 100), before.pixel(150, 100)) << "the band is drawn";
  move({100, 200});
  EXPECT_EQ(image.pixel(150, 100), before.pixel(150, 100)) << "the old band is erased";
  EXPECT_NE(image.pixel(100, 150), before.pixel(100, 150));
  // Captured, the cursor stays inside the view.
  move({900, -40});
  EXPECT_EQ(nest_view_record().cursor_point.x, vw_ - 1);
  EXPECT_EQ(nest_view_record().cursor_point.y, 0);
  end_command(view_->dc());
  EXPECT_FALSE(command_state().mouse_captured);
}

TEST_F(ViewTest, GridKeyDrawsAndErasesAtOnce) {
  make_view();
  settings().grid_step = 100;
  const core::ViewTransform& t = nest_view_record().screen.view;
  // A grid point inside the sheet, clear of its outline.
  const int gx = core::world_to_device_x(300, t), gy = core::world_to_device_y(300, t);
  const plat::ImageDC& buffer = static_cast<plat::ImageDC&>(view_->dc());
  const plat::Color background = nest_view_record().screen.pen.background_colour;
  EXPECT_EQ(buffer.pixel(gx, gy), background);
  // F7 toggles grid_shown and draws or erases the grid in the buffer at once, without waiting for
  // a paint.
  key(Qt::Key_F7);
  EXPECT_EQ(settings().grid_shown, 1);
  EXPECT_EQ(buffer.pixel(gx, gy), settings().colours[kColourFigure]) << "drawn without waiting for a paint";
  key(Qt::Key_F7);
  EXPECT_EQ(settings().grid_shown, 0);
  EXPECT_EQ(buffer.pixel(gx, gy), background);
  const struct {
    int f;
    std::uint8_t NestSettings::*field;
  } toggles[] = {{8, &NestSettings::orthogonal_mode}, {9, &NestSettings::snap_to_grid}};
  // F8 and F9 toggle orthogonal_mode and snap_to_grid, which are reached through member pointers,
  // and a second press puts each value back.
  for (const auto& t : toggles) {
    const std::uint8_t was = settings().*t.field;
    view_->press_function_key(t.f);
    EXPECT_NE(settings().*t.field, was);
    view_->press_function_key(t.f);
    EXPECT_EQ(settings().*t.field, was);
  }
}

// Each row builds its own view from its arguments and checks whether the view handles a command,
// and if so whether it is enabled and checked. Rows with -C enable commands that are off without
// it.
TEST_F(ViewTest, CommandStates) {
  const struct {
    const char* caption;
    std::vector<std::string> args;
    int id;
    ViewCommandState state;
  } cases[] = {
      {"mode programs are off without -C", {"kloma"}, 32870, {true, false, false}},
      {"32866 is off without -C", {"kloma"}, 32866, {true, false, false}},
      {"32898 is off without -C", {"kloma"}, 32898, {true, false, false}},
      {"the twentieth entry 32886 is on with -C", {"kloma", "-C0"}, 32886, {true, true, false}},
      {"32887 after the entries is no mode program", {"kloma"}, ID_DISPLAY_FUNCTIONKEY, {false, true, false}},
      {"mode programs are on with -C", {"kloma", "-C0"}, 32870, {true, true, false}},
      {"32897 is on with -C1", {"kloma", "-C1"}, 32897, {true, true, false}},
      {"distance between points at start", {"kloma"}, ID_DISTANCE_POINTS, {true, true, true}},
      {"distance between nests not chosen", {"kloma"}, ID_DISTANCE_NESTS, {true, true, false}},
      {"delete pick first at start", {"kloma"}, ID_DELETE_PICK_FIRST, {true, true, true}},
      {"move pick second not chosen", {"kloma"}, ID_MOVE_PICK_SECOND, {true, true, false}},
      {"read-out on at start", {"kloma"}, ID_DISPLAY_COORDINATE, {true, true, true}},
      {"sequence numbers off at start", {"kloma"}, ID_DISPLAY_SEQUENCE, {true, true, false}},
      {"the part-view panel shown, as the settings' preset says", {"kloma"}, ID_DISPLAY_PARTVIEW, {true, true, true}},
      {"a command the view has no rule for", {"kloma"}, ID_NEST_ADD, {false, true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    make_view(c.args);
    const ViewCommandState s = view_->command_state(c.id);
    EXPECT_EQ(s.handled, c.state.handled);
    EXPECT_EQ(s.enabled, c.state.enabled);
    EXPECT_EQ(s.checked, c.state.checked);
  }
  // The toggles follow their commands.
  view_->on_command(ID_DISPLAY_PARTVIEW);
  EXPECT_FALSE(view_->command_state(ID_DISPLAY_PARTVIEW).checked);
  view_->on_command(ID_DISPLAY_PARTVIEW);
  EXPECT_TRUE(view_->command_state(ID_DISPLAY_PARTVIEW).checked);
  view_->on_command(ID_DISPLAY_COORDINATE);
  EXPECT_FALSE(view_->command_state(ID_DISPLAY_COORDINATE).checked);
  view_->on_command(ID_DISPLAY_SEQUENCE);
  EXPECT_TRUE(view_->command_state(ID_DISPLAY_SEQUENCE).checked);
  // With a handler for ID_DISPLAY_DISTANCE registered, choosing distance between nests checks that
  // entry and unchecks distance between points.
  register_command(ID_DISPLAY_DISTANCE, recorder(ID_DISPLAY_DISTANCE));
  view_->on_command(ID_DISTANCE_NESTS);
  EXPECT_TRUE(view_->command_state(ID_DISTANCE_NESTS).checked);
  EXPECT_FALSE(view_->command_state(ID_DISTANCE_POINTS).checked);
}

TEST_F(ViewTest, ScrollBarsMoveTheWindow) {
  make_view();
  const ViewWindow before = window();
  const double scale = nest_view_record().screen.view.scale_x;
  route_command(ID_NEST_ADD, view_->dc());
  log_.clear();
  QScrollBar* bar = view_->horizontalScrollBar();
  // One scroll line of kScrollLineX pixels moves the window by that many pixels times scale in
  // world units, and it suspends the running add.
  bar->setValue(bar->value() + kScrollLineX);
  EXPECT_NEAR(window().xmin - before.xmin, kScrollLineX * scale, 1e-9);
  EXPECT_EQ(log_, Log{"32780:SUSPEND"});
  // A value beyond the maximum is clamped. Since the bar started at maximum / 2, the total move is
  // (maximum - maximum / 2) pixels times scale.
  bar->setValue(bar->maximum() + 1000);
  const double moved = window().xmin - before.xmin;
  EXPECT_NEAR(moved, (bar->maximum() - bar->maximum() / 2) * scale, 1e-6) << "clamped at the end of the range";
}

TEST_F(ViewTest, EngineHostReachesTheView) {
  make_view();
  ViewNestHost host(*view_);
  NestHost* previous = set_nest_host(&host);
  route_command(ID_NEST_ADD, view_->dc());
  set_document_title(folder_.path() + "/job7.kpf");
  // The host gives the document name from the title with the folder and the .kpf ending taken off.
  EXPECT_EQ(nest_host().document_name(), "job7");
  EXPECT_EQ(nest_host().program_folder(), folder_.path());
  log_.clear();
  suspend_active_command(view_->dc());
  // flush_view only shows the buffer, so the paint after it resumes nothing. repaint_view marks
  // the model stale, so the next paint redraws it and resumes the add.
  nest_host().flush_view();
  paint();
  EXPECT_EQ(log_, Log{"32780:SUSPEND"}) << "a flush only shows the buffer";
  nest_host().repaint_view();
  paint();
  EXPECT_EQ(log_, (Log{"32780:SUSPEND", "32780:RESUME"}));
  // The earlier host is put back so the host on this view does not outlive the view.
  set_nest_host(previous);
}

// The view of a sheet holding a few nests, written to a picture to look at.
TEST_F(ViewTest, RendersASheetOfNests) {
  make_view();
  place_nests(4, 3);
  settings().grid_step = 100;
  settings().grid_shown = 1;
  set_cursor_shape(kCursorCrossHair);
  // Sequence numbers, the grid and the cross-hair are all turned on, so the picture shows every
  // overlay over the 4 x 3 nests.
  view_->on_command(ID_DISPLAY_SEQUENCE);
  view_->repaint_model();
  move({330, 250});
  const QImage picture = view_->grab().toImage();
  const char* out = std::getenv("NEST_VIEW_PICTURE");
  if (out) picture.save(out);
  // The sheet's corners are drawn in the border colour.
  const core::ViewTransform& t = nest_view_record().screen.view;
  const QColor border = QColor(0, 0, 255);
  // Both corners are checked at world y = 600, at x = 0 and x = 2400, the width of the default
  // sheet.
  EXPECT_EQ(picture.pixelColor(core::world_to_device_x(0, t), core::world_to_device_y(600, t)), border);
  EXPECT_EQ(picture.pixelColor(core::world_to_device_x(2400, t), core::world_to_device_y(600, t)), border);
  // A nest's outline in the figure colour: the left edge of the first one at x = 200.
  const int nx = core::world_to_device_x(200, t), ny = core::world_to_device_y(180, t);
  EXPECT_EQ(picture.pixelColor(nx, ny), QColor(0, 0, 0));
}

}  // namespace
}  // namespace nest
