// The Qt dialogs with real content, offscreen: dialog "開始執行" round trip, the schedule dialog on
// the sample parts with its preview, the GRP and nest-file open dialogs showing their previews,
// their captions showing no "&".
// With KLOMA_DIALOG_SHOTS set to a folder each picture is also saved there as PNG.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <cstdlib>
#include <string>
#include <vector>

#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "nesting/workspace/dialogs/qt_nest_open_dialog.h"
#include "nesting/workspace/dialogs/qt_nest_start_dialog.h"
#include "nesting/workspace/dialogs/qt_preview_box.h"
#include "nesting/workspace/dialogs/qt_schedule_dialog.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/preview_job.h"
#include "tests/nesting/workspace/dialogs/dialog_test_support.h"
#include "tests/support/dialog_labels.h"
#include "tests/support/temp_dir.h"
#include "tests/support/part_sources.h"

namespace {

using dialog_test::drawn_pixels;
using dialog_test::save_shot;

// Fixture over dialog_test::DialogTest that also remembers the working folder at SetUp and returns
// to it at TearDown, because one test below changes into the data folder to open the sample job as
// the program would.
class QtNestDialogs : public dialog_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    cwd_ = plat::current_dir();
  }
  void TearDown() override {
    // The saved folder is restored before the base class tears down.
    plat::change_dir(cwd_);
    DialogTest::TearDown();
  }
  std::string cwd_;
};

// Each case goes through the constructor and on_ok with no edits, so the result must equal the
// values given; the time limits 2.5 and 12.125 check that fractions survive the trip through the
// dialog's text fields.
TEST_F(QtNestDialogs, StartDialogValuesRoundTrip) {
  const std::vector<nest::NestStartValues> cases = {
      {0, 0, 0, 0}, {1, 0, 2.5, 1}, {0, 1, 12.125, 0}, {1, 1, 600, 1},
  };
  for (const nest::NestStartValues& v : cases) {
    // The four cases differ in time limit, so tracing it names the failing case.
    SCOPED_TRACE(v.time_limit);
    nest::CNestStartDlg dlg(nullptr, v);
    dlg.on_ok();
    EXPECT_EQ(dlg.result(), v);
    // Compared once against the bare value and once against an optional holding it, covering both
    // ways the optional result is compared.
    EXPECT_EQ(dlg.result(), std::optional<nest::NestStartValues>(v));
  }
  // A second dialog on cases[1], shown, gives the picture and a visible window for the refused
  // texts below.
  nest::CNestStartDlg dlg(nullptr, cases[1]);
  dlg.show();
  save_shot(dlg, "nest_start.png");
  // The form holds the dialog's fields as text; only time_limit is replaced below, the other
  // fields keep the texts from cases[1].
  nest::NestStartForm form = dlg.form();
  // Not a number, empty, and a number with trailing junk: each one must be refused.
  for (const char* text : {"abc", "", "1.5x"}) {
    SCOPED_TRACE(text);
    // Cleared per text so the single box counted belongs to this attempt.
    ui_.boxes.clear();
    form.time_limit = text;
    dlg.set_form(form);
    dlg.on_ok();
    // No result, one box, and the window still visible: a refused OK leaves the dialog open for
    // another try.
    EXPECT_FALSE(dlg.result());
    EXPECT_EQ(ui_.boxes.size(), 1u);
    EXPECT_TRUE(dlg.isVisible());
  }
}

// Four sample drawings go into the plan with quantity 4 and 2.5 gaps; the first is then marked
// nested twice and the last disabled, which the list's columns and icon should show.
TEST_F(QtNestDialogs, ScheduleDialogShowsThePlanAndThePartPreview) {
  const std::string parts = std::string(SUITE_DATA) + "/parts/";
  for (const char* name : {"rect_holes.grp", "l_shape.grp", "arcs_slot.grp", "text_bezier.grp"}) {
    nest::PartRecord templ;
    templ.name = parts + name;
    templ.quantity = 4;
    templ.gap_x = templ.gap_y = 2.5;
    // Inserting after plan().tail appends; the call returns 1 for each drawing read.
    ASSERT_EQ(nest::insert_part(nest::plan().tail, templ), 1) << name;
    // With the unconfirmed flag cleared, each part counts as already in the plan rather than as
    // one added provisionally in the dialog.
    nest::plan().tail->flags &= ~nest::kPartUnconfirmed;
  }
  nest::plan().head->nested = 2;
  nest::plan().tail->disabled = 1;
  nest::settings().part_dialog_preview = 1;
  nest::ScheduleDialogSetup setup;
  setup.preview = true;
  setup.x_gap = 3;
  setup.y_gap = 3;
  nest::CScheduleDlg dlg(nullptr, setup);
  dlg.show();
  auto* list = dlg.findChild<QTreeWidget*>();
  ASSERT_NE(list, nullptr);
  // Four rows in seven columns; column 1 shows the name without folder or extension, column 3 the
  // nested count set on the head part.
  EXPECT_EQ(list->topLevelItemCount(), 4);
  EXPECT_EQ(list->columnCount(), 7);
  EXPECT_EQ(list->topLevelItem(0)->text(1), "rect_holes");
  EXPECT_EQ(list->topLevelItem(0)->text(3), "2");
  // The disabled last part carries an icon in the first column.
  EXPECT_FALSE(list->topLevelItem(3)->icon(0).isNull());
  EXPECT_EQ(drawn_pixels(dlg), 0);  // no row chosen: the background alone
  dlg.select_row(0);
  // Choosing row 0 draws its part in the preview, and the size line reads "200 x 100" for
  // rect_holes.grp.
  EXPECT_GT(drawn_pixels(dlg), 100);
  EXPECT_EQ(dlg.values().size_line, "200 x 100");
  save_shot(dlg, "schedule.png");
  // Rejecting leaves the four parts in the plan.
  dlg.reject();
  EXPECT_EQ(nest::plan().count, 4);
}

TEST_F(QtNestDialogs, GrpOpenDialogPreviewsTheChosenPart) {
  const QString parts = QString::fromStdString(std::string(SUITE_DATA) + "/parts");
  // Opened on the parts folder of the suite data, with nothing chosen yet, so the preview is
  // blank.
  nest::CGrpOpenDlg dlg(nullptr, parts);
  dlg.resize(900, 420);
  dlg.show();
  // On failure the message lists every caption that still shows an "&".
  EXPECT_TRUE(test_support::labels_showing_ampersand(dlg).isEmpty())
      << test_support::labels_showing_ampersand(dlg).join(u'\n').toStdString();
  EXPECT_EQ(drawn_pixels(dlg), 0);
  // Called directly, as a change of the chosen name would, with a real drawing so the preview
  // loads a part.
  dlg.file_name_changed(parts + "/arcs_slot.grp");
  ASSERT_TRUE(dlg.preview().part);
  EXPECT_GT(drawn_pixels(dlg), 100);
  save_shot(dlg, "grp_open.png");
  // A wildcard pattern names no file: the preview drops its part, draws nothing, and raises no
  // error box.
  dlg.file_name_changed(parts + "/*.grp");
  EXPECT_FALSE(dlg.preview().part);
  EXPECT_EQ(drawn_pixels(dlg), 0);
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(QtNestDialogs, NestOpenDialogPagesThroughTheFileSheets) {
  test_support::TempDir dir;
  ASSERT_TRUE(dir.create("opendlg"));
  ASSERT_TRUE(fixtures::write_preview_parts(dir.path()));
  const std::string job = dir.path() + "/job.kpf";
  // The job written here has three sheets, as the page line "NEST-1/3" below confirms.
  ASSERT_TRUE(fixtures::write_file(job, fixtures::preview_job_kpf(dir.path(), 3)));
  nest::NestOpenSetup setup;
  setup.folder = dir.path();
  setup.proposed_name = "*.kpf";
  setup.preview = true;
  nest::CNestFileOpenDlg dlg(nullptr, setup);
  dlg.resize(1000, 440);
  dlg.show();
  EXPECT_TRUE(test_support::labels_showing_ampersand(dlg).isEmpty())
      << test_support::labels_showing_ampersand(dlg).join(u'\n').toStdString();
  dlg.file_name_changed(QString::fromStdString(job));
  // The page line reads "NEST-<shown sheet>/<sheet count>".
  EXPECT_EQ(dlg.preview().page_line, "NEST-1/3");
  const int first = drawn_pixels(dlg);
  EXPECT_GT(first, 100);
  // Two line-right scrolls step from sheet 1 to sheet 3.
  dlg.scroll(nest::PreviewScroll::kLineRight);
  dlg.scroll(nest::PreviewScroll::kLineRight);
  EXPECT_EQ(dlg.preview().page_line, "NEST-3/3");
  bool shown = false;
  // The page line must also appear in one of the dialog's labels, not only in the preview state.
  for (QLabel* label : dlg.findChildren<QLabel*>()) shown = shown || label->text() == "NEST-3/3";
  EXPECT_TRUE(shown);
  // The third sheet holds four plates against the first sheet's two.
  EXPECT_GT(drawn_pixels(dlg), first);
  save_shot(dlg, "nest_open.png");
  // Turning the preview off leaves the box blank.
  dlg.toggle_preview();
  EXPECT_EQ(drawn_pixels(dlg), 0);
  // The previewed job lives in the preview's own lists: the program's sheet list and plan stay
  // empty.
  EXPECT_EQ(nest::sheet_list().count, 0);
  EXPECT_EQ(nest::plan().count, 0);
  EXPECT_TRUE(ui_.boxes.empty());
}

// The shipped sample job, previewed from the home folder as the program runs there.
TEST_F(QtNestDialogs, NestOpenDialogOnTheHomeFolderPreviewsTheSampleJob) {
  const std::string data = SUITE_DATA;
  const std::string job = data + "/nests/sample.kpf";
  // Running from the data folder lets the job's relative part names resolve as they would in the
  // program.
  ASSERT_TRUE(plat::change_dir(data));
  nest::NestOpenSetup setup;
  setup.folder = data + "/nests";
  setup.proposed_name = "*.kpf";
  setup.preview = true;
  nest::CNestFileOpenDlg dlg(nullptr, setup);
  dlg.resize(1000, 440);
  dlg.show();
  dlg.selectFile("sample.kpf");
  dlg.file_name_changed(QString::fromStdString(job));
  const nest::NestOpenPreview& p = dlg.preview();
  ASSERT_GT(p.sheets_loaded, 0);
  // The total in the page line is the count of sheets held in the preview's own list.
  EXPECT_EQ(p.page_line, "NEST-1/" + std::to_string(p.sheets.count));
  EXPECT_GT(p.parts.count, 0);
  // Every nest found its part: the parts are named from the nest file's folder.
  for (const nest::SheetRecord* s = p.sheets.head; s; s = s->next)
    for (const nest::NestRecord* n = s->nests.head; n; n = n->next) EXPECT_TRUE(n->part && n->part->contour_head);
  EXPECT_GT(drawn_pixels(dlg), 100);
  save_shot(dlg, "nest_open_data.png");
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ(nest::sheet_list().count, 0);
}

// Enter in the edits presses the default button: the Update walk goes quantity, X gap, Y gap, and
// the third Enter writes the row and moves to the next one.
TEST_F(QtNestDialogs, EnterWalksTheScheduleEdits) {
  // A part source that reads no file, only marks the part's geometry loaded and reports success,
  // so made-up names like /p/a.grp go into the plan; being static, it stays alive after the test
  // returns.
  static test_support::FunctionPartSource loaded([](nest::PartRecord& part, std::string_view) {
    part.flags |= nest::kPartGeometryLoaded;
    return 1;
  });
  for (const char* name : {"/p/a.grp", "/p/b.grp"}) {
    nest::PartRecord templ;
    templ.name = name;
    templ.quantity = 1;
    nest::set_part_source(&loaded);
    ASSERT_EQ(nest::insert_part(nest::plan().tail, templ), 1);
  }
  // A default setup: no preview.
  nest::CScheduleDlg dlg(nullptr, {});
  dlg.show();
  dlg.activateWindow();
  // Making the dialog the active window lets setFocus and focusWidget report the focus moves
  // checked below.
  QApplication::setActiveWindow(&dlg);
  dlg.select_row(0);
  const auto edits = dlg.findChildren<QLineEdit*>();
  // The three edits are quantity, X gap and Y gap, in that order.
  ASSERT_EQ(edits.size(), 3);
  // Sends a Return key press straight to the given edit, as typing Enter there would.
  const auto enter = [](QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
  };
  edits[0]->setFocus();
  edits[0]->setText("12");
  enter(edits[0]);
  // The first Enter moves the walk to the X gap and Qt's focus to the second edit.
  EXPECT_EQ(dlg.values().focus, nest::ScheduleFocus::kGapX);
  EXPECT_EQ(QApplication::focusWidget(), edits[1]);
  // Typed with trailing zeros; the row cell below shows "1.25".
  edits[1]->setText("1.250");
  enter(edits[1]);
  EXPECT_EQ(QApplication::focusWidget(), edits[2]);
  edits[2]->setText("4");
  // The third Enter writes the three values into row 0, selects row 1 and puts focus back on the
  // quantity edit.
  enter(edits[2]);
  ASSERT_EQ(dlg.values().rows.size(), 2u);
  const auto& cells = dlg.values().rows[0].cells;
  EXPECT_EQ(cells[nest::kColQuantity], "12");
  EXPECT_EQ(cells[nest::kColGapX], "1.25");
  EXPECT_EQ(cells[nest::kColGapY], "4");
  EXPECT_EQ(dlg.values().selected, 1);
  EXPECT_EQ(QApplication::focusWidget(), edits[0]);
  auto* list = dlg.findChild<QTreeWidget*>();
  // The list item shows the new quantity at once.
  EXPECT_EQ(list->topLevelItem(0)->text(nest::kColQuantity), "12");
  dlg.reject();
  // After a reject the plan part keeps quantity 1: the rows reach the plan only at OK.
  EXPECT_EQ(nest::plan().head->quantity, 1);
}

}  // namespace
