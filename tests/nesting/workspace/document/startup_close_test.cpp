// Tests of the start-up nest, the recent-file open and the close: questions, the hand-off's
// temporary nest, the settings file, and what keeps the program open.
#include <sys/stat.h>

#include "nesting/workspace/handoff/hand_off.h"
#include "tests/nesting/workspace/document/document_fixture.h"

namespace {

using document_test::DocumentTest;
using document_test::EventLog;

// Runs the start-up idle step on each argument list and checks the plan, the document's path and
// name, the frame title, the current folder and the boxes. Each case starts from a reset platform
// in home_, with the same three files written under work.
TEST_F(DocumentTest, DocumentStartUpNest) {
  struct Case {
    const char* caption;
    std::vector<std::string> args;  // "$" stands for the home folder
    int parts;          // in the plan afterwards
    std::string path;   // document path afterwards ("$" the home folder)
    std::string name;
    std::string title;
    std::string folder;  // current folder afterwards
    // Message boxes shown; only the missing-file case expects one.
    std::size_t boxes;
  };
  // From the table: a named nest file is read whether it stands alone, is quoted, is relative to
  // home_ or comes after the switches. A -D file is read only with -C0 and a .kpf extension; the
  // document then has no path and takes its name from -LNAME. The .ovf file gives a .kpf document
  // path but no parts.
  const Case cases[] = {
      {"a nest file as the only argument", {"kloma", "$/work/job.kpf"}, 2, "$/work/job.kpf", "job",
       "自動排版 - $/work/job.kpf", "$/work", 0},
      {"quoted", {"kloma", "\"$/work/job.kpf\""}, 2, "$/work/job.kpf", "job", "自動排版 - $/work/job.kpf",
       "$/work", 0},
      {"relative to the start folder", {"kloma", "work/job.kpf"}, 2, "$/work/job.kpf", "job",
       "自動排版 - $/work/job.kpf", "$/work", 0},
      {"an older file becomes a .kpf document", {"kloma", "$/work/old.ovf"}, 0, "$/work/old.kpf", "old",
       "自動排版 - $/work/old.kpf", "$/work", 0},
      {"handed over with -C0 -D", {"kloma", "-LNAME:P100", "-C0", "-D$/work/job.kpf"}, 2, "", "P100",
       "自動排版 - P100", "$/work", 0},
      {"-C0 -D of another extension", {"kloma", "-LNAME:P100", "-C0", "-D$/work/job.txt"}, 0, "", "P100", "",
       "$/work", 0},
      {"another code", {"kloma", "-LNAME:P100", "-C1", "-D$/work/job.kpf"}, 0, "", "", "", "$", 0},
      {"a nest named with the launcher's -C0", {"kloma", "work/job.kpf", "-C0"}, 2, "$/work/job.kpf", "job",
       "自動排版 - $/work/job.kpf", "$/work", 0},
      {"a nest named while another splash showed", {"kloma", "work/job.kpf", "-C1"}, 2, "$/work/job.kpf", "job",
       "自動排版 - $/work/job.kpf", "$/work", 0},
      {"a nest named after the switches", {"kloma", "-LNAME:P100", "-C1", "work/job.kpf"}, 2, "$/work/job.kpf",
       "job", "自動排版 - $/work/job.kpf", "$/work", 0},
      {"a handed-over nest before a named one", {"kloma", "work/old.ovf", "-C0", "-D$/work/job.kpf"}, 2, "", "",
       "自動排版", "$/work", 0},
      {"no argument", {"kloma"}, 0, "", "", "", "$", 0},
      {"a switch is no file", {"kloma", "-W$/work"}, 0, "", "", "", "$", 0},
      {"a missing file", {"kloma", "$/work/none.kpf"}, 0, "", "", "", "$/work", 1},
  };
  // Swaps each "$" in a case's text for home_, so the table is written without knowing the test's
  // folder. For example, "$/work" becomes home_ + "/work".
  const auto home = [this](std::string s) {
    for (std::size_t i; (i = s.find('$')) != std::string::npos;) s.replace(i, 1, home_);
    return s;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // Reset and return to home_, so relative arguments such as "work/job.kpf" resolve from the
    // same folder. Without this, a folder left current by an earlier case would carry over.
    plat::reset_all_state();
    ASSERT_TRUE(plat::change_dir(home_));
    // Gives the job a material table and a single empty sheet before first_idle runs.
    nest::read_material_text("SPCC,1,1.6\r\nSUS304,2,2.0\r\n");
    ASSERT_EQ(nest::reset_sheet_list(), 1);
    put("work/job.kpf", job_bytes());
    // This older-format file holds sheet settings and no sheet, which is why its case expects an
    // empty plan.
    fixtures::NestFileBytes old(120, "GRP", false);
    old.sheet_settings(0, 0, 1000, 500).margins(0, 0, 0, 0).gaps(0, 2, 0, 0);
    put("work/old.ovf", old.bytes());
    // job.txt holds the same bytes as job.kpf, so the "another extension" case differs only in the
    // extension.
    put("work/job.txt", job_bytes());
    ui_.boxes.clear();
    frame_.title.clear();
    std::vector<std::string> args;
    for (const auto& a : c.args) args.push_back(home(a));
    // Set beforehand so the check below shows that first_idle clears the flag in every case,
    // including those that open nothing.
    nest::job().modified = true;
    nest::first_idle(args);
    EXPECT_EQ(nest::plan().count, c.parts);
    EXPECT_EQ(nest::document_names().path, home(c.path));
    EXPECT_EQ(nest::document_names().name, c.name);
    EXPECT_EQ(frame_.title, home(c.title));
    EXPECT_EQ(plat::current_dir(), home(c.folder));
    EXPECT_EQ(ui_.boxes.size(), c.boxes);
    EXPECT_FALSE(nest::job().modified);
    // Only cases that loaded parts check the sheet: the job's first sheet is current and holds the
    // file's three nests.
    if (c.parts > 0) {
      EXPECT_EQ(nest::current_sheet(), nest::sheet_list().head);
      EXPECT_EQ(nest::current_sheet()->nest_count(), 3);
    }
  }
}

// A recent-file open ends the running command with EV_END on dc_ and asks the save question under
// Open's caption. On No it merges the second file after the first: three parts, the opened sheet
// current and its material taken. The job stays modified because no file holds the merge.
TEST_F(DocumentTest, DocumentRecentFileOpensAsOpenDoes) {
  const std::string first = put("work/first.kpf", job_bytes());
  const std::string second = put("work/second.kpf", other_job_bytes());
  load_job(first);
  nest::job().modified = true;
  EventLog log;
  register_recording_command(nest::ID_NEST_COPY, log, true);
  ui_.box_answers = {plat::IDNO};
  nest::open_recent_file(second, dc_);
  EXPECT_EQ(log.events, std::vector<int>{nest::EV_END});
  // log.devices records the device that came with each event.
  EXPECT_EQ(log.devices[0], &dc_) << "EV_END carries the view's device";
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "儲存目前排版?");
  EXPECT_EQ(ui_.boxes[0].title, "開啟舊檔(O)...");
  EXPECT_EQ(nest::plan().count, 3) << "merged as Open merges";
  EXPECT_EQ(nest::current_sheet(), sheet_at(1));
  EXPECT_EQ(nest::settings().material, "SUS304");
  EXPECT_EQ(nest::document_names().path, second);
  EXPECT_EQ(frame_.title, "自動排版 - " + second);
  EXPECT_EQ(recent_, std::vector<std::string>{second});
  EXPECT_TRUE(nest::job().modified) << "the merged job is in no file";
  EXPECT_EQ(nest::command_state().active, 0);
  EXPECT_EQ(plat::current_dir(), home_);
}

// Cancel at the save question stops the recent-file open before anything is read. The two parts
// and one sheet stay, the job stays modified, no command is active and the recent list gets
// nothing.
TEST_F(DocumentTest, DocumentRecentFileCancelledAtTheQuestion) {
  const std::string second = put("work/second.kpf", other_job_bytes());
  load_job(put("work/first.kpf", job_bytes()));
  nest::job().modified = true;
  ui_.box_answers = {plat::IDCANCEL};
  nest::open_recent_file(second, dc_);
  EXPECT_EQ(nest::plan().count, 2);
  EXPECT_EQ(sheet_count(), 1);
  EXPECT_TRUE(nest::job().modified);
  EXPECT_EQ(nest::command_state().active, 0);
  EXPECT_TRUE(recent_.empty());
}

// The close: which question, what is written, and when the program stays open.
TEST_F(DocumentTest, DocumentClose) {
  // kEmpty reads no file. kModifiedUntitled reads the file but clears the document's stamp, so it
  // has no name. kModifiedNoParts reads the file, then empties sheets and plan while the modified
  // flag is still set.
  enum Doc { kEmpty, kSaved, kModified, kModifiedUntitled, kModifiedNoParts };
  struct Case {
    const char* caption;
    Doc doc;
    bool hand_off;
    std::vector<int> answers;                 // the boxes' buttons
    std::optional<std::string> save_answer;   // the save dialog's, below the home folder
    std::string untitled_before;              // bytes of work/Untitle.kpf before, "" none
    bool read_only_document;
    bool closed;
    std::vector<std::string> questions;       // "$" the home folder
    std::string document_after;               // "" unchanged, "job" the job's bytes
    std::string untitled_after;               // "" none, "job", or the bytes before
    bool temp_after;                          // the temporary nest exists afterwards
  };
  // Bytes for an earlier Untitle.kpf. A cancelled save, or a save under another name, must leave
  // them in place.
  const std::string earlier = "an earlier untitled job";
  // From the table: there is no question when nothing changed or the plan is empty. A hand-off
  // with nests writes the job to the temporary nest; one without nests leaves no temporary nest.
  // Cancel or a failed write keeps the program open with the job intact.
  const Case cases[] = {
      {"nothing changed", kSaved, false, {}, std::nullopt, "", false, true, {}, "", "", false},
      {"changed, empty plan: no question", kModifiedNoParts, false, {}, std::nullopt, "", false, true, {}, "", "", false},
      {"Cancel", kModified, false, {plat::IDCANCEL}, std::nullopt, "", false, false, {"儲存修改到 $/work/job.kpf?"}, "",
       "", true},
      {"No", kModified, false, {plat::IDNO}, std::nullopt, "", false, true, {"儲存修改到 $/work/job.kpf?"}, "", "",
       false},
      {"Yes", kModified, false, {plat::IDYES}, std::nullopt, "", false, true, {"儲存修改到 $/work/job.kpf?"}, "job", "",
       false},
      {"Yes, the write fails", kModified, false, {plat::IDYES}, std::nullopt, "", true, false,
       {"儲存修改到 $/work/job.kpf?", "無法打開檔案 $/work/job.kpf"}, "", "", true},
      {"untitled, Yes", kModifiedUntitled, false, {plat::IDYES}, std::nullopt, "", false, true,
       {"儲存修改到 $/work/Untitle.kpf?"}, "", "job", false},
      {"untitled over an earlier one, dialog cancelled", kModifiedUntitled, false, {plat::IDYES}, std::nullopt,
       earlier, false, false, {"儲存修改到 $/work/Untitle.kpf?"}, "", earlier, true},
      {"untitled over an earlier one, another name", kModifiedUntitled, false, {plat::IDYES}, "work/named.kpf",
       earlier, false, true, {"儲存修改到 $/work/Untitle.kpf?"}, "", earlier, false},
      {"hand-off with nests", kSaved, true, {}, std::nullopt, "", false, true, {}, "", "", true},
      {"hand-off without nests", kEmpty, true, {}, std::nullopt, "", false, true, {}, "", "", false},
      {"hand-off of a changed job, Cancel", kModified, true, {plat::IDCANCEL}, std::nullopt, "", false, false,
       {"儲存修改到 $/work/job.kpf?"}, "", "", true},
      {"hand-off of a changed job, No", kModified, true, {plat::IDNO}, std::nullopt, "", false, true,
       {"儲存修改到 $/work/job.kpf?"}, "", "", true},
  };
  const auto home = [this](std::string s) {
    for (std::size_t i; (i = s.find('$')) != std::string::npos;) s.replace(i, 1, home_);
    return s;
  };
  // The temporary nest sits in the program folder, not the work folder.
  const std::string temp = home_ + "/########.kpf";
  // Written to the temporary nest before each close, so a case can tell a file left alone from one
  // that was rewritten or removed.
  const std::string stale = "a stale hand-off";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    ASSERT_TRUE(plat::change_dir(home_));
    nest::settings().work_folder = home_ + "/work";
    nest::read_material_text("SPCC,1,1.6\r\nSUS304,2,2.0\r\n");
    ASSERT_EQ(nest::reset_sheet_list(), 1);
    // Clears files left by earlier cases. KLoma.cfg is among them because its presence is what
    // shows a close went through.
    for (const char* f : {"work/job.kpf", "work/Untitle.kpf", "work/named.kpf", "KLoma.cfg"})
      plat::remove_file(home_ + "/" + f);
    const std::string doc = put("work/job.kpf", job_bytes());
    if (!c.untitled_before.empty()) put("work/Untitle.kpf", c.untitled_before);
    put("########.kpf", stale);
    if (c.doc != kEmpty) {
      // Read as the program reads its document: the file stamped, so that the save writes into the
      // file it was read from.
      ASSERT_EQ(nest::read_nest_file(nest::sheet_list(), nest::plan(), doc, &nest::document_names().file), 1);
      // Makes the first sheet current, as it is in a job read as a document.
      nest::job().current = nest::sheet_list().head;
      if (c.doc != kModifiedUntitled) {
        nest::set_document_title(doc);
      } else {
        // With the stamp cleared the job has no file, so the question names Untitle.kpf in the
        // work folder.
        nest::document_names().file = {};
      }
    }
    // Emptied after reading, so the modified flag sits on a job with no parts; the close passes it
    // without a question.
    if (c.doc == kModifiedNoParts) {
      nest::reset_sheet_list();  // the sheets give their nests back before the parts go
      nest::free_part_list(nest::plan());
    }
    const bool modified = c.doc == kModified || c.doc == kModifiedUntitled || c.doc == kModifiedNoParts;
    nest::job().modified = modified;
    // A read-only document makes Yes fail to write. The close must then stop, leaving the stale
    // temporary nest and no settings file.
    if (c.read_only_document) {
      ASSERT_EQ(chmod(doc.c_str(), 0444), 0);
    }
    ui_.boxes.clear();
    ui_.file_requests.clear();
    ui_.box_answers = c.answers;
    ui_.file_answers = {c.save_answer ? std::optional(plat::FileDialogResult{home_ + "/" + *c.save_answer, 0})
                                      : std::nullopt};
    // The close starts from the work folder; the closed cases check that it returns to home_.
    plat::change_dir(home_ + "/work");

    const bool closed = nest::close_nest_document(c.hand_off);
    EXPECT_EQ(closed, c.closed);
    std::vector<std::string> questions;
    for (const auto& q : c.questions) questions.push_back(home(q));
    EXPECT_EQ(box_texts(), questions);
    // Only the Yes/No/Cancel boxes are checked for the program's title; the failure box's title is
    // not.
    for (const auto& b : ui_.boxes)
      if (b.buttons == plat::Buttons::YesNoCancel) {
        EXPECT_EQ(b.title, "自動排版");
      }
    if (c.document_after == "job") {
      EXPECT_EQ(test_support::read_bytes(doc), job_bytes());
    }
    if (c.untitled_after.empty()) {
      EXPECT_FALSE(plat::file_exists(home_ + "/work/Untitle.kpf"));
    } else {
      EXPECT_EQ(test_support::read_bytes(home_ + "/work/Untitle.kpf"),
                c.untitled_after == "job" ? job_bytes() : c.untitled_after);
    }
    if (c.save_answer) {
      EXPECT_EQ(test_support::read_bytes(home_ + "/" + *c.save_answer), job_bytes());
    }
    // A temporary nest that exists after a completed close must hold the job. After a stopped
    // close it must still hold the stale bytes.
    EXPECT_EQ(plat::file_exists(temp), c.temp_after);
    if (c.temp_after && c.closed) {
      EXPECT_EQ(test_support::read_bytes(temp), job_bytes()) << "the hand-off passes the job";
    }
    if (c.temp_after && !c.closed) {
      EXPECT_EQ(test_support::read_bytes(temp), stale) << "nothing happened yet";
    }
    // A close that goes through frees every sheet and part. A stopped one keeps the two parts and
    // the modified flag as it was set.
    if (c.closed) {
      EXPECT_TRUE(plat::file_exists(home_ + "/KLoma.cfg")) << "settings written in the program folder";
      EXPECT_EQ(plat::current_dir(), home_);
      EXPECT_EQ(nest::plan().count, 0);
      EXPECT_EQ(nest::sheet_list().count, 0);
    } else {
      EXPECT_FALSE(plat::file_exists(home_ + "/KLoma.cfg"));
      EXPECT_EQ(nest::plan().count, 2) << "the job stays";
      EXPECT_EQ(nest::job().modified, modified) << "still to be saved";
    }
    // Gives write permission back for the cases that follow.
    chmod(doc.c_str(), 0644);
  }
}

// A folder at the temporary nest's path makes the hand-off write fail. The close returns false
// with one box, keeps the job's two parts and writes no settings file. temp_nest_file_path still
// names the home-folder path.
TEST_F(DocumentTest, DocumentHandOffStopsWhenItsNestCannotBeWritten) {
  load_job(put("work/job.kpf", job_bytes()));
  nest::job().current = nest::sheet_list().head;
  // A folder stands where the temporary nest goes.
  ASSERT_EQ(mkdir((home_ + "/########.kpf").c_str(), 0755), 0);
  EXPECT_FALSE(nest::close_nest_document(true));
  EXPECT_EQ(nest::plan().count, 2);
  EXPECT_FALSE(plat::file_exists(home_ + "/KLoma.cfg"));
  EXPECT_EQ(box_texts().size(), 1u);
  EXPECT_EQ(nest::temp_nest_file_path(), home_ + "/########.kpf");
}

}  // namespace
