// Tests of the nest-file commands: Open merging into the job, the save question before it, Save and
// Save As with their failures, New, and the round trip through a file.
#include "nesting/workspace/framework/undo.h"
#include "tests/nesting/workspace/document/document_fixture.h"

namespace {

using document_test::DocumentTest;
using document_test::EventLog;

TEST_F(DocumentTest, DocumentOpenMergesIntoTheLoadedJob) {
  const std::string first = put("work/first.kpf", job_bytes());
  const std::string second = put("work/second.kpf", other_job_bytes());
  load_job(first);
  nest::PartRecord* old_rect = part_at(0);
  nest::SheetRecord* old_sheet = sheet_at(0);
  ASSERT_EQ(nest::plan().count, 2);
  ASSERT_EQ(sheet_count(), 1);
  ASSERT_NE(nest::push_undo_record(nest::kUndoAdded), nullptr);

  dialogs_.open_answer = second;
  dialogs_.open_preview_answer = true;
  EXPECT_EQ(nest::open_nest_file(), 1);

  // Old sheets and parts stay; the file's come after them and its nests refer to its own part.
  ASSERT_EQ(nest::plan().count, 3);
  EXPECT_EQ(part_at(0), old_rect);
  EXPECT_EQ(part_at(2)->name, part_path("arcs_slot.grp"));
  ASSERT_EQ(sheet_count(), 2);
  EXPECT_EQ(sheet_at(0), old_sheet);
  EXPECT_EQ(old_sheet->nest_count(), 3);
  nest::SheetRecord* opened = sheet_at(1);
  ASSERT_EQ(opened->nest_count(), 1);
  EXPECT_EQ(opened->nests.head->part, part_at(2));
  EXPECT_EQ(nest::current_sheet(), opened) << "the file's first sheet is current";
  const nest::NestSettings& s = nest::settings();
  EXPECT_EQ(s.material, "SUS304");
  EXPECT_EQ(s.thickness, 2.0);
  EXPECT_EQ(s.sheet_size_x, 1200);
  EXPECT_EQ(s.sheet_size_y, 600);
  EXPECT_EQ(s.reserved_word, 7);
  EXPECT_EQ(s.open_dialog_preview, 1) << "the dialog's preview check is kept";
  // The document is the opened file.
  EXPECT_EQ(nest::document_names().path, second);
  EXPECT_EQ(nest::document_names().name, "second");
  EXPECT_EQ(frame_.title, "自動排版 - " + second);
  EXPECT_EQ(recent_, std::vector<std::string>{second});
  EXPECT_EQ(nest::undo_state().count, 0) << "undo records freed";
  EXPECT_TRUE(nest::job().modified) << "the merged job is in no file";
  EXPECT_EQ(nest::command_state().active, 0);
  EXPECT_EQ(plat::current_dir(), home_) << "the program folder is current again";
  // The dialog ran in the work folder with the preview flag set, and proposed the document's name.
  ASSERT_EQ(dialogs_.opens.size(), 1u);
  EXPECT_EQ(dialogs_.opens[0].folder, home_ + "/work");
  EXPECT_EQ(dialogs_.opens[0].proposed_name, "first.kpf");
  EXPECT_TRUE(dialogs_.preview_flag_while_open[0]);
  EXPECT_FALSE(nest::nest_file_preview());
  EXPECT_EQ(frame_.prompts.front(), "讀入檔案 " + second + "...");
}

TEST_F(DocumentTest, DocumentOpenIntoAFreshJobFillsItsEmptySheet) {
  const std::string path = put("work/job.kpf", job_bytes());
  dialogs_.open_answer = path;
  EXPECT_EQ(nest::open_nest_file(), 1);
  EXPECT_EQ(sheet_count(), 1);
  EXPECT_EQ(nest::current_sheet(), sheet_at(0));
  EXPECT_EQ(nest::current_sheet()->nest_count(), 3);
  EXPECT_FALSE(nest::job().modified) << "the job is the file";
  ASSERT_EQ(dialogs_.opens.size(), 1u);
  EXPECT_EQ(dialogs_.opens[0].proposed_name, "*.kpf") << "no document name: every nest file";
}

// A job that had parts or nests and took a file in by Open or a recent file is a merge that no file
// holds: the close and a hand-over ask about it, and Yes writes the whole merge under the opened
// file's name, the document's now. A job that was empty is the file it took in: nothing to ask.
TEST_F(DocumentTest, DocumentCloseAsksAboutAMergeOnly) {
  enum Before { kEmpty, kSavedJob, kJobWithoutNests };
  struct Case {
    const char* caption;
    Before before;
    bool recent;      // opened from the recent-file list, else by Open
    bool hand_off;
    int answer;       // to the close question
    bool asked;
  };
  const Case cases[] = {
      {"empty job, Open", kEmpty, false, false, 0, false},
      {"empty job, recent file", kEmpty, true, false, 0, false},
      {"saved job, Open, No", kSavedJob, false, false, plat::IDNO, true},
      {"saved job, recent file, Cancel", kSavedJob, true, false, plat::IDCANCEL, true},
      {"saved job, Open, hand-over, Yes", kSavedJob, false, true, plat::IDYES, true},
      {"parts without nests, Open, No", kJobWithoutNests, false, false, plat::IDNO, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    nest::reset_sheet_list();  // the sheets give their nests back before the parts go
    nest::free_part_list(nest::plan());
    nest::set_document_title({});
    const std::string first = put("work/first.kpf", job_bytes());
    const std::string second = put("work/second.kpf", other_job_bytes());
    if (c.before != kEmpty) load_job(first);
    if (c.before == kJobWithoutNests) nest::reset_sheet_list();
    ui_.boxes.clear();
    ui_.box_answers = {};
    if (c.recent) {
      nest::open_recent_file(second, dc_);
    } else {
      dialogs_.open_answer = second;
      ASSERT_EQ(nest::open_nest_file(), 1);
    }
    ASSERT_TRUE(box_texts().empty()) << "the job was not modified before";
    const int sheets = sheet_count(), parts = nest::plan().count;
    EXPECT_EQ(nest::job().modified, c.asked);

    if (c.answer) ui_.box_answers = {c.answer};
    const bool closed = nest::close_nest_document(c.hand_off);
    EXPECT_EQ(closed, c.answer != plat::IDCANCEL);
    EXPECT_EQ(box_texts(), c.asked ? std::vector<std::string>{"儲存修改到 " + second + "?"} : std::vector<std::string>{});
    if (c.answer == plat::IDYES) {
      ASSERT_EQ(nest::read_nest_file(nest::sheet_list(), nest::plan(), second), 1);
      EXPECT_EQ(sheet_count(), sheets) << "the merge was written";
      EXPECT_EQ(nest::plan().count, parts);
    } else {
      EXPECT_EQ(test_support::read_bytes(second), other_job_bytes());
    }
    if (!closed) {
      EXPECT_TRUE(nest::job().modified) << "still to be saved";
    }
    plat::remove_file(home_ + "/########.kpf");
  }
}

TEST_F(DocumentTest, DocumentOpenCancelledOrFailedKeepsTheJob) {
  struct Case {
    const char* caption;
    std::optional<std::string> answer;
    std::string bytes;  // of the chosen file
    std::size_t boxes;
  };
  fixtures::NestFileBytes damaged(122);
  damaged.sheet_settings(0, 0, 3000, 1500).new_sheet().u8(200).u16(0);
  const Case cases[] = {
      {"cancelled", std::nullopt, "", 0},
      {"a damaged file", "bad.kpf", damaged.bytes(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    ui_.boxes.clear();
    recent_.clear();
    nest::job().modified = true;
    nest::settings().sheet_size_x = 1000;
    nest::SheetRecord* current = nest::current_sheet();
    std::optional<std::string> chosen;
    if (c.answer) chosen = put("work/" + *c.answer, c.bytes);
    dialogs_.open_answer = chosen;
    nest::command_state().active = 57601;
    EXPECT_EQ(nest::open_nest_file(), 0);
    EXPECT_EQ(nest::current_sheet(), current);
    EXPECT_EQ(nest::settings().sheet_size_x, 1000) << "settings as they were";
    EXPECT_TRUE(nest::job().modified) << "nothing was opened";
    EXPECT_TRUE(recent_.empty());
    EXPECT_EQ(nest::document_names().path, "");
    EXPECT_EQ(nest::command_state().active, 0);
    EXPECT_EQ(ui_.boxes.size(), c.boxes);
  }
}

// A read that fails keeps what it read before the fault: a saved job that took anything in is a
// merge that no file holds and is asked about; one the file added nothing to, and an empty job that
// now holds what the file gave, stay as they were.
TEST_F(DocumentTest, DocumentFailedOpenLeavesAMergeModified) {
  const std::string saved = put("work/mine.kpf", job_bytes());
  const std::string other = other_job_bytes();
  const struct {
    const char* caption;
    bool saved_job;
    std::string bytes;
    int sheets;  // after the read
    bool modified;
  } cases[] = {
      {"a saved job, a file cut in its nest", true, other.substr(0, other.size() - 10), 2, true},
      {"a saved job, a file refused at its header", true, "NOT A NEST FILE", 1, false},
      {"an empty job, a file cut in its nest", false, other.substr(0, other.size() - 10), 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    nest::reset_sheet_list();  // the sheets give their nests back before the parts go
    nest::free_part_list(nest::plan());
    nest::set_document_title({});
    nest::job().modified = false;
    if (c.saved_job) load_job(saved);
    ui_.boxes.clear();
    dialogs_.open_answer = put("work/bad.kpf", c.bytes);
    EXPECT_EQ(nest::open_nest_file(), 0);
    EXPECT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(sheet_count(), c.sheets);
    EXPECT_EQ(nest::job().modified, c.modified);
    EXPECT_EQ(nest::document_names().path, c.saved_job ? saved : "") << "the document stays what it was";
  }
}

// The question before Open: captioned with Open's text; Cancel stops it; No and a cancelled save
// dialog go on; Yes saves first, and a save that fails stops the open.
TEST_F(DocumentTest, DocumentSaveQuestionBeforeOpen) {
  struct Case {
    const char* caption;
    int answer;                            // the box's button
    std::optional<std::string> save_to;    // the save dialog's answer, below the home folder
    bool opened;
    bool saved;
  };
  const Case cases[] = {
      {"Cancel", plat::IDCANCEL, std::nullopt, false, false},
      {"No", plat::IDNO, std::nullopt, true, false},
      {"Yes, save dialog cancelled", plat::IDYES, std::nullopt, true, false},
      {"Yes, saved", plat::IDYES, "work/saved.kpf", true, true},
      {"Yes, the write fails", plat::IDYES, "nowhere/saved.kpf", false, false},
  };
  const std::string other = put("work/other.kpf", other_job_bytes());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::remove_file(home_ + "/work/saved.kpf");
    nest::reset_sheet_list();  // the sheets give their nests back before the parts go
    nest::free_part_list(nest::plan());
    load_job(put("work/mine.kpf", job_bytes()));
    nest::job().modified = true;
    ui_.boxes.clear();
    ui_.file_requests.clear();
    ui_.box_answers = {c.answer};
    if (c.save_to) ui_.file_answers = {plat::FileDialogResult{home_ + "/" + *c.save_to, 0}};
    else ui_.file_answers = {std::nullopt};
    dialogs_.open_answer = other;
    nest::file_open_command(dc_);
    ASSERT_GE(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, "儲存目前排版?");
    EXPECT_EQ(ui_.boxes[0].title, "開啟舊檔(O)...") << "captioned with Open's text";
    EXPECT_EQ(nest::plan().count, c.opened ? 3 : 2);
    EXPECT_EQ(plat::file_exists(home_ + "/work/saved.kpf"), c.saved);
    if (c.saved) {
      EXPECT_EQ(test_support::read_bytes(home_ + "/work/saved.kpf"), job_bytes());
    }
    if (c.answer == plat::IDYES) {
      ASSERT_EQ(ui_.file_requests.size(), 1u);
      EXPECT_EQ(ui_.file_requests[0].initial_name, "mine.kpf") << "the document path proposed";
    }
    EXPECT_EQ(nest::command_state().active, 0);
  }
}

TEST_F(DocumentTest, DocumentOpenEndsTheRunningCommandOnTheViewDevice) {
  EventLog log;
  register_recording_command(nest::ID_NEST_MOVE, log, true);
  dialogs_.open_answer = std::nullopt;
  nest::file_open_command(dc_);
  ASSERT_EQ(log.events, std::vector<int>{nest::EV_END});
  EXPECT_EQ(log.devices[0], &dc_);
  EXPECT_EQ(nest::command_state().active, 0);
  EXPECT_EQ(nest::command_state().last, 0) << "Open is no command Enter repeats";
}

TEST_F(DocumentTest, DocumentOpenEndsACommandWaitingToResume) {
  EventLog moving, zooming;
  register_recording_command(nest::ID_NEST_MOVE, moving, false);
  register_recording_command(nest::ID_DISPLAY_ZOOMIN, zooming, false);
  nest::CommandState& s = nest::command_state();
  struct Case {
    const char* caption;
    int active;  // the zoom window over the move, or nothing while the move waits for a paint
  };
  for (const Case& c : {Case{"under the zoom window", nest::ID_DISPLAY_ZOOMIN}, Case{"waiting for the paint", 0}}) {
    SCOPED_TRACE(c.caption);
    moving.events.clear();
    zooming.events.clear();
    s.suspended = nest::ID_NEST_MOVE;
    s.suspended_step = 2;
    s.resume_pending = true;
    s.active = c.active;
    dialogs_.open_answer = std::nullopt;
    nest::file_open_command(dc_);
    EXPECT_EQ(moving.events, std::vector<int>{nest::EV_END});
    EXPECT_EQ(zooming.events.size(), c.active ? 1u : 0u);
    EXPECT_FALSE(s.resume_pending) << "no paint brings it back";
    EXPECT_EQ(s.active, 0);
  }
}

TEST_F(DocumentTest, DocumentOpenOfAnOlderFileKeepsItsPathForTheRecentList) {
  fixtures::NestFileBytes old(120, "GRP", false);
  old.sheet_settings(0, 0, 1000, 500).margins(0, 0, 0, 0).gaps(0, 2, 0, 0);
  old.new_sheet().sheet_data(1, "SPCC", "OLD-1", 1.2, 1000, 500);
  const std::string path = put("work/old.ovf", old.bytes());
  dialogs_.open_answer = path;
  EXPECT_EQ(nest::open_nest_file(), 1);
  EXPECT_EQ(recent_, std::vector<std::string>{path});
  EXPECT_EQ(nest::document_names().path, home_ + "/work/old.kpf") << "a save writes the program's own layout";
  EXPECT_EQ(nest::current_sheet()->program_name, "OLD-1");
}

TEST_F(DocumentTest, DocumentSaveAndOpenRoundTripByteForByte) {
  const std::string path = put("work/job.kpf", job_bytes());
  dialogs_.open_answer = path;
  ASSERT_EQ(nest::open_nest_file(), 1);
  // Save writes the document's own file again.
  plat::remove_file(path);
  nest::file_save_command();
  EXPECT_EQ(test_support::read_bytes(path), job_bytes());
  // Save As to another name: the same bytes, and that file becomes the document.
  const std::string copy = home_ + "/work/copy.kpf";
  ui_.file_answers = {plat::FileDialogResult{copy, 0}};
  nest::job().modified = true;
  nest::file_save_as_command();
  EXPECT_EQ(test_support::read_bytes(copy), job_bytes());
  EXPECT_FALSE(nest::job().modified);
  EXPECT_EQ(nest::document_names().path, copy);
  EXPECT_EQ(frame_.title, "自動排版 - " + copy);
  EXPECT_EQ(recent_.back(), copy);
  ASSERT_EQ(ui_.file_requests.size(), 1u);
  const plat::FileDialogRequest& r = ui_.file_requests[0];
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.initial_name, "job.kpf");
  EXPECT_EQ(r.initial_dir, home_ + "/work");
  EXPECT_EQ(r.default_ext, "kpf");
  ASSERT_EQ(r.filters.size(), 1u);
  EXPECT_EQ(r.filters[0].name, "kpf files (*.kpf)");
  EXPECT_EQ(r.filters[0].patterns, "*.kpf");
  EXPECT_TRUE(r.overwrite_prompt);
}

// Save and Save As: an empty document is refused; the modified flag goes only with a written file;
// a failed write keeps the old file. The job read without its file's stamp, Save asks before it
// replaces the document's file, and is answered Yes; a file that may not be written fails before
// that question, which comes only once the temporary file is written.
TEST_F(DocumentTest, DocumentSaveKeepsModifiedUnlessWritten) {
  struct Case {
    const char* caption;
    bool save_as;
    bool named;                          // the document has a path
    std::optional<std::string> answer;   // the save dialog's
    bool read_only_target;
    bool modified_after;
    std::vector<std::string> boxes;
  };
  const std::string kept = "old bytes";
  const Case cases[] = {
      {"Save, written", false, true, std::nullopt, false, false, {"檔案 "}},
      {"Save, the file may not be written", false, true, std::nullopt, true, true, {"無法打開檔案 "}},
      {"Save without a path asks for one; cancelled", false, false, std::nullopt, false, true, {}},
      {"Save As cancelled", true, true, std::nullopt, false, true, {}},
      {"Save As to a file that may not be written", true, true, "work/ro.kpf", true, true, {"無法打開檔案 "}},
      {"Save As written", true, false, "work/new.kpf", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    nest::reset_sheet_list();  // the sheets give their nests back before the parts go
    nest::free_part_list(nest::plan());
    nest::set_document_title({});
    const std::string own = put("work/own.kpf", job_bytes());
    ASSERT_EQ(nest::read_nest_file(nest::sheet_list(), nest::plan(), own), 1);
    if (c.named) nest::set_document_title(own);
    const std::string target = c.answer ? home_ + "/" + *c.answer : own;
    put(c.answer ? *c.answer : "work/own.kpf", kept);
    if (c.read_only_target) {
      ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    }
    nest::job().modified = true;
    ui_.boxes.clear();
    ui_.file_requests.clear();
    ui_.box_answers = {plat::IDYES};
    ui_.file_answers = {c.answer ? std::optional(plat::FileDialogResult{target, 0}) : std::nullopt};
    if (c.save_as)
      nest::file_save_as_command();
    else
      nest::file_save_command();
    EXPECT_EQ(nest::job().modified, c.modified_after);
    std::vector<std::string> boxes = box_texts();
    for (auto& b : boxes) b = b.substr(0, b.find(' ') + 1);
    EXPECT_EQ(boxes, c.boxes);
    if (c.modified_after) {
      EXPECT_EQ(test_support::read_bytes(target), kept) << "the old file stays";
    } else {
      EXPECT_EQ(test_support::read_bytes(target), job_bytes());
    }
    EXPECT_EQ(ui_.file_requests.size(), (c.save_as || !c.named) ? 1u : 0u);
    chmod(target.c_str(), 0644);
    plat::remove_file(target);
  }
}

TEST_F(DocumentTest, DocumentSaveOfAnEmptyDocumentIsRefused) {
  for (bool save_as : {false, true}) {
    SCOPED_TRACE(save_as ? "Save As" : "Save");
    ui_.boxes.clear();
    ui_.file_requests.clear();
    nest::job().modified = true;
    if (save_as)
      nest::file_save_as_command();
    else
      nest::file_save_command();
    EXPECT_EQ(box_texts(), std::vector<std::string>{"無排版"});
    EXPECT_TRUE(ui_.file_requests.empty());
    EXPECT_TRUE(nest::job().modified);
  }
}

TEST_F(DocumentTest, DocumentNewEndsTheCommandAndEmptiesTheJob) {
  load_job(put("work/job.kpf", job_bytes()));
  EventLog log;
  register_recording_command(nest::ID_NEST_MOVE, log, true);
  nest::register_nest_commands();
  ui_.box_answers = {plat::IDOK};
  const int repaints = host_.repaints;
  ASSERT_TRUE(nest::route_command(plat::cmd::kFileNew, dc_));
  EXPECT_EQ(log.events, std::vector<int>{nest::EV_END});
  EXPECT_EQ(log.devices[0], &dc_);
  EXPECT_EQ(nest::plan().count, 0);
  EXPECT_EQ(sheet_count(), 1);
  EXPECT_EQ(nest::current_sheet()->nest_count(), 0);
  EXPECT_EQ(nest::current_sheet()->material, "SPCC");
  EXPECT_EQ(nest::document_names().path, "");
  EXPECT_FALSE(nest::job().modified);
  EXPECT_GT(host_.repaints, repaints);
}

}  // namespace
