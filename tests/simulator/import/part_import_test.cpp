// The part import: the dialog's rules, the preview functions, and command 32814 through the real
// dialog offscreen on the sample drawings (preview on and off, typed name, cancel, folder change,
// captions showing no "&").
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <filesystem>
#include <functional>

#include "core/geometry/drawing_model.h"
#include "core/geometry/draw_context.h"
#include "core/machine/settings.h"
#include "simulator/drawing/part_drawing.h"
#include "simulator/import/part_import.h"
#include "simulator/import/part_import_dialog.h"
#include "simulator/import/part_preview.h"
#include "tests/core/drawings/element_dump.h"
#include "tests/fixtures/grp_samples.h"
#include "tests/simulator/app/main_window_fixture.h"
#include "tests/support/dialog_labels.h"
#include "tests/support/temp_dir.h"

namespace sim::testing {
namespace {

// Exact message-box text expected for each refused file; it is compared with the text of the boxes
// the scripted UI recorded.
const char* const kBadFormat = "檔案格式錯誤";

// The dump gives one line per element, such as "P 999,999", so a whole drawing compares with
// old_dump().
std::vector<std::string> drawing() { return testdump::dump(core::current_part_drawing()); }

// Pixels of the box that differ from the background it was filled with.
int drawn_pixels(const plat::ImageDC& dc, const plat::IRect& r, plat::Color background) {
  // The box is half-open: right and bottom are excluded, so {10, 10, 210, 150} counts 200 x 140
  // pixels.
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += dc.pixel(x, y) != background;
  return n;
}

// All steps share one PartImportValues, so each row sees what the row before it left; current_file
// is what the preview reads, import_file what OK imports.
TEST(PartImportRules, SelectionFolderAndCheckBox) {
  plat::reset_all_state();
  PartImportValues v;
  // Preview is on before init, so the first selection reads.
  v.preview_on = 1;
  on_import_dialog_init(v);
  const struct {
    const char* caption;
    std::function<PreviewStep(PartImportValues&)> act;
    PreviewStep step;
    std::string current, import;
  } steps[] = {
      {"an existing file is selected and read", [](auto& v) { return on_import_selection(v, "/d/a.grp", true); },
       PreviewStep::clear_and_read, "/d/a.grp", "/d/a.grp"},
      {"the same file again reads nothing", [](auto& v) { return on_import_selection(v, "/d/a.grp", true); },
       PreviewStep::none, "/d/a.grp", "/d/a.grp"},
      {"a name in another case is another file here", [](auto& v) { return on_import_selection(v, "/d/A.grp", true); },
       PreviewStep::clear_and_read, "/d/A.grp", "/d/A.grp"},
      {"a name that is no file changes nothing", [](auto& v) { return on_import_selection(v, "/d/sub", false); },
       PreviewStep::none, "/d/A.grp", "/d/A.grp"},
      {"a pattern forgets the current file", [](auto& v) { return on_import_selection(v, "/d/*.grp", false); },
       PreviewStep::none, "", "/d/A.grp"},
      {"preview off clears the box", [](auto& v) { return on_import_preview_toggle(v, false); }, PreviewStep::clear,
       "", "/d/A.grp"},
      {"with preview off a selection only becomes the import file",
       [](auto& v) { return on_import_selection(v, "/d/b.ppf", true); }, PreviewStep::none, "/d/b.ppf", "/d/b.ppf"},
      {"preview on reads the current file", [](auto& v) { return on_import_preview_toggle(v, true); },
       PreviewStep::clear_and_read, "/d/b.ppf", "/d/b.ppf"},
      {"a folder change forgets the current file",
       [](auto& v) {
         // A folder change returns no step, so the row reports none to fit the table.
         on_import_folder_change(v);
         return PreviewStep::none;
       },
       PreviewStep::none, "", "/d/b.ppf"},
      {"so the same file is read again", [](auto& v) { return on_import_selection(v, "/d/b.ppf", true); },
       PreviewStep::clear_and_read, "/d/b.ppf", "/d/b.ppf"},
  };
  // Each row checks the returned step and both names; the caption names the failing row.
  for (const auto& s : steps) {
    EXPECT_EQ(s.act(v), s.step) << s.caption;
    EXPECT_EQ(v.current_file, s.current) << s.caption;
    EXPECT_EQ(v.import_file, s.import) << s.caption;
  }
  // A folder change also empties the drawing in memory.
  on_import_preview_read(v, "/d/b.ppf", 1);
  core::add_point_element(core::current_part_drawing(), 1, 1);
  on_import_folder_change(v);
  EXPECT_EQ(core::current_part_drawing().count, 0);
  EXPECT_EQ(v.loaded_file, "");
}

// Two copies of one GRP file under other names: PLATE.GbK shows the extension match ignores case,
// plate.dxf that an unknown extension reads nothing even with valid GRP content.
TEST(PartPreview, ReadsByExtensionAndDrawsFitted) {
  plat::reset_all_state();
  plat::ScopedScriptedUi ui;
  const std::string drawings = std::string(SUITE_DATA) + "/drawings/";
  test_support::TempDir dir;
  ASSERT_TRUE(dir.create("part_preview"));
  std::filesystem::copy_file(drawings + "plate_holes.grp", dir.path() + "/PLATE.GbK");
  std::filesystem::copy_file(drawings + "plate_holes.grp", dir.path() + "/plate.dxf");
  // A 220 x 160 black image; the preview box below is inset by 10 pixels on every side.
  plat::ImageDC image(220, 160, 0x000000);
  core::DrawState colours;
  // The view's colours as shipped: a black marker on the black work area.
  colours.background_colour = 0x000000;
  colours.marker_colour = 0x000000;
  core::DrawContext dc = preview_context(image, colours);
  const plat::IRect rect{10, 10, 210, 150};
  const struct {
    const char* caption;
    std::string path;
    int taken;
    int ppf_flag;
    bool drawn;
  } cases[] = {
      {"a .GbK file reads with the GRP reader", dir.path() + "/PLATE.GbK", 1, 0, true},
      {"a PPF file with the PPF reader", drawings + "cover_plate.ppf", 1, 1, true},
      {"another extension reads and draws nothing", dir.path() + "/plate.dxf", 0, 1, false},
  };
  for (const auto& c : cases) {
    // The image is refilled and the drawing freed before each case, so the pixels and elements
    // come from that case alone.
    image.fill_rect({0, 0, 220, 160}, 0x000000);
    core::free_element_list(core::current_part_drawing());
    EXPECT_EQ(preview_part_file(c.path, rect, dc), c.taken) << c.caption;
    // The .dxf row expects 1, the flag the PPF row before it left, since a file read by neither
    // reader leaves the flag as it was.
    EXPECT_EQ(preview_state().ppf_preview, c.ppf_flag) << c.caption;
    // More than 100 changed pixels counts as drawn; the strip above the box, checked next, must
    // stay untouched.
    EXPECT_EQ(drawn_pixels(image, rect, 0x000000) > 100, c.drawn) << c.caption;
    // Nothing is drawn outside the box.
    EXPECT_EQ(drawn_pixels(image, {0, 0, 220, 10}, 0x000000), 0) << c.caption;
  }
  // No message box appears, not even for the .dxf file that was refused.
  EXPECT_TRUE(ui.boxes.empty());

  // A repaint draws the drawing in memory again, the file gone meanwhile; a PPF preview too.
  preview_part_file(drawings + "washer_v250.ppf", rect, dc);
  // The count after the read is the reference: after the box is cleared to grey, a redraw from the
  // drawing in memory must give the same count.
  const int first = drawn_pixels(image, rect, 0x000000);
  clear_preview_rect(rect, dc);
  // Both inclusive corners, (left, top) and (right - 1, bottom - 1), show that the clear fills the
  // whole box.
  EXPECT_EQ(image.pixel(rect.left, rect.top), 0xC0C0C0u);
  EXPECT_EQ(image.pixel(rect.right - 1, rect.bottom - 1), 0xC0C0C0u);
  redraw_preview(rect, dc);
  EXPECT_EQ(drawn_pixels(image, rect, 0x000000), first);
  EXPECT_GT(first, 100);
}

// ---- Command 32814 through the real dialog ----

// Works the dialog by script instead of running it modally, installed while it lives.
class ScriptedDriver : public ImportDialogDriver {
 public:
  // The driver installs itself and keeps the one it replaced, and the destructor puts that one
  // back, so drivers nest; copying is deleted because two destructors would each reinstall it.
  explicit ScriptedDriver(std::function<int(CPartImportFileDlg&)> script)
      : script_(std::move(script)), previous_(install_import_dialog_driver(this)) {}
  ~ScriptedDriver() override { install_import_dialog_driver(previous_); }
  ScriptedDriver(const ScriptedDriver&) = delete;
  ScriptedDriver& operator=(const ScriptedDriver&) = delete;
  // The script's return value becomes the dialog's result for the command.
  int run(CPartImportFileDlg& dialog) override { return script_(dialog); }

 private:
  std::function<int(CPartImportFileDlg&)> script_;
  ImportDialogDriver* previous_;
};

class PartImportTest : public MainWindowTest {
 public:
  using MainWindowTest::write_file;

 protected:
  // start() must follow the base setup.
  void SetUp() override {
    MainWindowTest::SetUp();
    start();
  }


 public:
  std::string drawings() const { return path_in_home("drawings"); }
  std::string sample(const std::string& name) const { return drawings() + "/" + name; }

 protected:

  // The drawing before the import: a point and a line, in this order.
  void old_drawing() {
    // The drawing is freed first, so these two elements, in this order, are all of it, matching
    // old_dump().
    core::free_element_list(core::current_part_drawing());
    core::add_point_element(core::current_part_drawing(), 999, 999);
    core::add_line_element(core::current_part_drawing(), 0, 0, 5, 5);
  }
  static std::vector<std::string> old_dump() { return {"P 999,999", "L 0,0 5,5"}; }

  // Runs the command with the dialog worked by script; returns what the preview box showed.
  int import_with(const std::function<int(CPartImportFileDlg&)>& script) {
    // Stays -1 if the command never ran the dialog.
    int preview_pixels = -1;
    ScriptedDriver driver([&](CPartImportFileDlg& dlg) {
      // The dialog is sized, shown and its events processed, so the canvas and child widgets exist
      // and are laid out before the script works them.
      dlg.resize(900, 500);
      dlg.show();
      process_events();
      // While the dialog is open the import flag is 1 and the view shows the backup of the drawing
      // from before the import.
      EXPECT_EQ(frame_state().import_open, 1);
      EXPECT_TRUE(part_drawing_view().show_backup);
      const int result = script(dlg);
      CPreviewCanvas* c = dlg.preview();
      // The preview is measured after the script but before returning, while the dialog and its
      // canvas still exist, against the view's own background colour.
      preview_pixels = drawn_pixels(c->dc(), c->preview_rect(), view()->screen().pen.background_colour);
      return result;
    });
    // The command runs the dialog through the driver and returns only when the script is done; the
    // flag must then be back to 0.
    frame()->OnCommand(32814);
    process_events();
    EXPECT_EQ(frame_state().import_open, 0);
    return preview_pixels;
  }

  // A click on a file in the list: its name in the name box, and the dialog's notice.
  static void select(CPartImportFileDlg& dlg, const std::string& path) {
    // Like a list click: the file's bare name goes into the name box first, then the dialog gets
    // the full path.
    type_name(dlg, std::filesystem::path(path).filename().string());
    emit dlg.currentChanged(QString::fromStdString(path));
  }
  static void type_name(CPartImportFileDlg& dlg, const std::string& name) {
    dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(name));
  }
  // The filter chosen in the "Files of type" box.
  static void choose_filter(CPartImportFileDlg& dlg, int index) {
    auto* box = dlg.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit the activated signals a user's choice gives, so both are
    // emitted by hand.
    emit box->activated(index);
    emit box->textActivated(box->currentText());
  }
  static void change_folder(CPartImportFileDlg& dlg, const std::string& folder) {
    const QString f = QString::fromStdString(folder);
    // directoryEntered is a user signal that setDirectory does not emit, so it is emitted by hand.
    dlg.setDirectory(f);
    emit dlg.directoryEntered(f);
  }
  static int ok(CPartImportFileDlg& dlg) {
    // A box of the file dialog's own (a name it cannot find) would wait for a user: close it
    // from inside its loop and fail.
    QTimer::singleShot(0, [] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "the file dialog showed a box: " << box->windowTitle().toStdString();
        box->close();
      }
    });
    // The result read afterwards is what import_with hands back to the command.
    static_cast<QDialog&>(dlg).accept();  // OK as the button gives it
    return dlg.result();
  }
};

TEST_F(PartImportTest, PreviewOnReadsTheSelectionAndOkKeepsIt) {
  old_drawing();
  core::env_settings().import_folder = drawings();
  const int shown = import_with([&](CPartImportFileDlg& dlg) {
    // The dialog opens in the stored import folder.
    EXPECT_EQ(dlg.directory().absolutePath().toStdString(), drawings());
    EXPECT_TRUE(test_support::labels_showing_ampersand(dlg).isEmpty())
        << test_support::labels_showing_ampersand(dlg).join(u'\n').toStdString();
    select(dlg, sample("plate_holes.grp"));
    EXPECT_EQ(core::current_part_drawing().count, 12);
    select(dlg, sample("plate_holes.grp"));  // the same file again: no second read
    return ok(dlg);
  });
  EXPECT_GT(shown, 200);
  EXPECT_EQ(core::current_part_drawing().count, 12);
  // After OK the backup of the old drawing is freed, so it is empty.
  EXPECT_EQ(core::backup_part_drawing().count, 0);
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ(core::env_settings().import_folder, drawings());
  // Browsing in the dialog leaves the process's current folder at the data folder.
  EXPECT_EQ(plat::current_dir(), core::env_settings().data_folder);
}

// On the settings as shipped the view's work area and marker colour are both black: the preview
// still shows the drawing, in the XOR colour of the work area.
TEST_F(PartImportTest, PreviewShowsOnTheSettingsAsShipped) {
  // The app restarts without its settings file, so it loads the settings as shipped.
  stop();
  fs::remove(path_in_home("rundenv.cfg"));
  start();
  const core::DrawState& pen = view()->screen().pen;
  // The mask ignores the top byte, comparing only the colour.
  ASSERT_EQ(pen.background_colour & 0xFFFFFF, 0u);
  ASSERT_EQ(pen.marker_colour & 0xFFFFFF, 0u);
  core::env_settings().import_folder = drawings();
  int white = 0;
  const int shown = import_with([&](CPartImportFileDlg& dlg) {
    select(dlg, sample("plate_holes.grp"));
    const plat::ImageDC& picture = dlg.preview()->dc();
    const plat::IRect r = dlg.preview()->preview_rect();
    // Counts pure white pixels in the box.
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) white += (picture.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    return ok(dlg);
  });
  EXPECT_GT(shown, 200);
  // Every pixel that differs from the background is white, so the whole preview is drawn in the
  // XOR colour.
  EXPECT_EQ(white, shown);
  EXPECT_EQ(core::current_part_drawing().count, 12);
}

TEST_F(PartImportTest, PreviewOffAndTypedNamesAreReadOnOk) {
  const struct {
    const char* caption;
    std::function<int(CPartImportFileDlg&, PartImportTest&)> script;
    // A count of 0 has the drawing compared with the old dump instead, element by element.
    int count;  // elements after the import; 0 means the old drawing
    std::vector<std::string> boxes;
    // The expected stored filter: the cancel row picks filter 1 but expects 0, so the filter is
    // kept only on OK.
    int filter;
  } cases[] = {
      {"preview off: nothing read while selecting, the file read on OK",
       [](CPartImportFileDlg& dlg, PartImportTest& t) {
         // With preview off, a selection reads nothing; the count of 0 also shows the old drawing
         // was set aside while the dialog is open.
         dlg.preview_check()->click();
         EXPECT_FALSE(dlg.preview_check()->isChecked());
         select(dlg, t.sample("cover_plate.ppf"));
         EXPECT_EQ(core::current_part_drawing().count, 0);
         // Filter 1 is chosen only to check that OK stores it.
         choose_filter(dlg, 1);
         return ok(dlg);
       },
       11, {}, 1},
      {"a name typed without extension takes the extension of the filter shown",
       [](CPartImportFileDlg& dlg, PartImportTest&) {
         choose_filter(dlg, 1);
         // No extension is typed; with filter 1 shown the name resolves to washer_v250.ppf, whose
         // 3 elements the expected count matches.
         type_name(dlg, "washer_v250");
         return ok(dlg);
       },
       3, {}, 1},
      {"a typed name after a preview of another file",
       [](CPartImportFileDlg& dlg, PartImportTest& t) {
         select(dlg, t.sample("plate_holes.grp"));
         type_name(dlg, "flange_v250.grp");
         return ok(dlg);
       },
       4, {}, 0},
      {"a typed file that reads nothing keeps the old drawing",
       [](CPartImportFileDlg& dlg, PartImportTest& t) {
         // Two bytes that are no valid GRP file.
         t.write_file("drawings/broken.grp", std::string("\x07\x01", 2));
         type_name(dlg, "broken.grp");
         return ok(dlg);
       },
       0, {kBadFormat}, 0},
      {"a typed file of many hits refused at a damaged record keeps the old drawing",
       [](CPartImportFileDlg& dlg, PartImportTest& t) {
         // A fixture file whose reading is refused at a damaged record.
         t.write_file("drawings/damaged.grp", fixtures::pattern_before_damage(98000));
         type_name(dlg, "damaged.grp");
         return ok(dlg);
       },
       0, {kBadFormat}, 0},
      {"a file of another kind keeps the old drawing",
       [](CPartImportFileDlg& dlg, PartImportTest& t) {
         t.write_file("drawings/part.dxf", "0\nEOF\n");
         type_name(dlg, "part.dxf");
         return ok(dlg);
       },
       0, {kBadFormat}, 0},
      {"cancel after a preview puts the old drawing back",
       [](CPartImportFileDlg& dlg, PartImportTest& t) {
         select(dlg, t.sample("plate_holes.grp"));
         choose_filter(dlg, 1);
         // Cancel after a preview must restore the old drawing exactly, with no box and the filter
         // unsaved.
         dlg.reject();
         return dlg.result();
       },
       0, {}, 0},
  };
  for (const auto& c : cases) {
    // Each case starts from the old drawing, no boxes, the drawings folder and filter 0, so the
    // cases are independent.
    old_drawing();
    ui_.boxes.clear();
    core::env_settings().import_folder = drawings();
    core::env_settings().import_filter = 0;
    import_with([&](CPartImportFileDlg& dlg) { return c.script(dlg, *this); });
    if (c.count == 0)
      EXPECT_EQ(drawing(), old_dump()) << c.caption;
    else
      EXPECT_EQ(core::current_part_drawing().count, c.count) << c.caption;
    // The backup is freed after OK and after cancel alike.
    EXPECT_EQ(core::backup_part_drawing().count, 0) << c.caption;
    std::vector<std::string> boxes;
    for (const auto& b : ui_.boxes) boxes.push_back(b.text);
    EXPECT_EQ(boxes, c.boxes) << c.caption;
    EXPECT_EQ(core::env_settings().import_filter, c.filter) << c.caption;
    // No script changes folder, so the stored folder stays the drawings folder.
    EXPECT_EQ(core::env_settings().import_folder, drawings()) << c.caption;
  }
}

TEST_F(PartImportTest, FolderChangeEmptiesTheDrawingAndTheSameFileIsReadAgain) {
  // An empty folder to switch to.
  std::filesystem::create_directories(path_in_home("other"));
  // Without a second selection OK still imports the washer, because a folder change forgets the
  // current file but not the import file.
  for (const bool select_again : {true, false}) {
    old_drawing();
    core::env_settings().import_folder = drawings();
    import_with([&](CPartImportFileDlg& dlg) {
      select(dlg, sample("washer_v250.ppf"));
      EXPECT_EQ(core::current_part_drawing().count, 3);
      change_folder(dlg, path_in_home("other"));
      // Leaving the folder empties the drawing in memory.
      EXPECT_EQ(core::current_part_drawing().count, 0);
      change_folder(dlg, drawings());
      if (select_again) {
        select(dlg, sample("washer_v250.ppf"));
        EXPECT_EQ(core::current_part_drawing().count, 3);
      }
      return ok(dlg);
    });
    EXPECT_EQ(core::current_part_drawing().count, 3) << select_again;
    EXPECT_TRUE(ui_.boxes.empty());
  }
  // Cancelled in another folder: that folder is remembered, the filter is not.
  core::env_settings().import_filter = 0;
  // The filter was reset to 0 just before, so 0 afterwards shows cancel did not store the filter
  // chosen here.
  import_with([&](CPartImportFileDlg& dlg) {
    choose_filter(dlg, 1);
    change_folder(dlg, path_in_home("other"));
    dlg.reject();
    return dlg.result();
  });
  // The folder entered is stored even though the dialog was cancelled.
  EXPECT_EQ(core::env_settings().import_folder, path_in_home("other"));
  EXPECT_EQ(core::env_settings().import_filter, 0);
}

}  // namespace
}  // namespace sim::testing
