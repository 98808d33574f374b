// The process-name library: sorted inserts and lookups ignoring case (Big5 names exactly), the
// list operations, the file's exact bytes, damaged files and the file in the start folder.
#include "sheets/library/process_library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "sheets/settings/sheet_settings.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/harlen_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_during_save.h"

namespace {

using fixtures::big5;
using fixtures::TaggedBytes;

class ProcessLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    ASSERT_TRUE(dir_.create("process_library_"));
    sheets::sheet_settings().start_folder = dir_.path();
  }
  void TearDown() override { plat::reset_all_state(); }
  std::string in_dir(const std::string& name) const { return dir_.path() + "/" + name; }

  plat::ScopedScriptedUi ui_;
  test_support::TempDir dir_;
};

sheets::ProcessNameRecord entry(const std::string& name, const std::string& description = "") {
  sheets::ProcessNameRecord r;
  r.name = name;
  r.description = description;
  return r;
}

std::vector<std::string> names() {
  std::vector<std::string> out;
  const sheets::ProcessNameLibrary& lib = sheets::process_library();
  int n = 0;
  const sheets::ProcessNameEntry* prev = nullptr;
  for (const sheets::ProcessNameEntry* e = lib.head; e; e = e->next, ++n) {
    EXPECT_EQ(e->prev, prev);
    prev = e;
    out.push_back(e->name);
  }
  EXPECT_EQ(lib.tail, prev);
  EXPECT_EQ(lib.count, n);
  return out;
}

TEST_F(ProcessLibraryTest, SortedInsertIgnoresTheCaseOfLettersOnly) {
  // "下" is A4 55 and "工" A4 75: folding the trail byte as a letter would make them one name.
  const std::string xia = big5("下料"), gong = big5("工料");
  struct Step {
    const char* caption;
    std::string name;
    bool sorted;
    std::vector<std::string> after;
  };
  const Step steps[] = {
      {"into the empty library", "bend", true, {"bend"}},
      {"greater than all: at the tail", "weld", true, {"bend", "weld"}},
      {"before the first greater", "cut", true, {"bend", "cut", "weld"}},
      {"before a name differing only in case", "CUT", true, {"bend", "CUT", "cut", "weld"}},
      {"smaller than all: at the head", "Assemble", true, {"Assemble", "bend", "CUT", "cut", "weld"}},
      {"unsorted: at the tail", "aaa", false, {"Assemble", "bend", "CUT", "cut", "weld", "aaa"}},
      {"Big5 after every ASCII letter", gong, true, {"Assemble", "bend", "CUT", "cut", "weld", "aaa", gong}},
      {"a trail byte is no letter", xia, true, {"Assemble", "bend", "CUT", "cut", "weld", "aaa", xia, gong}},
      {"a letter beside Big5 still folds", "NC" + gong, true, {"Assemble", "bend", "CUT", "cut", "NC" + gong, "weld",
                                                               "aaa", xia, gong}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.caption);
    ASSERT_EQ(sheets::insert_process_name(entry(s.name), s.sorted), 1);
    EXPECT_EQ(names(), s.after);
  }
  EXPECT_EQ(sheets::find_process_name(big5("下料"))->name, xia);
  EXPECT_EQ(sheets::find_process_name(big5("工料"))->name, gong);
  EXPECT_EQ(sheets::find_process_name("nc" + gong)->name, "NC" + gong);
  EXPECT_EQ(sheets::find_process_name("WELD")->name, "weld");
  EXPECT_EQ(sheets::find_process_name("cut")->name, "CUT");  // the first from the head
  EXPECT_EQ(sheets::find_process_name("drill"), nullptr);
  sheets::find_process_name("CUT")->flags = sheets::kNameMarkedForDeletion;
  EXPECT_EQ(sheets::find_process_name("cut")->name, "cut");  // a marked entry is passed over
}

TEST_F(ProcessLibraryTest, UnlinkAndFree) {
  for (const char* n : {"a", "b", "c"}) ASSERT_EQ(sheets::insert_process_name(entry(n), false), 1);
  sheets::ProcessNameLibrary& lib = sheets::process_library();
  sheets::unlink_process_name(lib.tail);
  sheets::unlink_process_name(lib.head);
  EXPECT_EQ(names(), (std::vector<std::string>{"b"}));
  sheets::unlink_process_name(lib.head);
  EXPECT_EQ(lib.head, nullptr);
  EXPECT_EQ(lib.tail, nullptr);
  EXPECT_EQ(lib.count, 0);
  for (const char* n : {"a", "b"}) ASSERT_EQ(sheets::insert_process_name(entry(n), false), 1);
  sheets::free_process_names();
  EXPECT_EQ(names(), std::vector<std::string>{});
}

TEST_F(ProcessLibraryTest, WriterGivesTheFileByteForByte) {
  sheets::ProcessNameLibrary& lib = sheets::process_library();
  EXPECT_EQ(sheets::process_library_bytes(lib), std::string("VEXLOR PSL V100\0", 16));

  sheets::insert_process_name(entry("A", "B"), false);
  EXPECT_EQ(sheets::process_library_bytes(lib),
            std::string("VEXLOR PSL V100\0" "\x0a\x15\x01\x00" "A" "\x16\x01\x00" "B" "\x0b", 26));

  sheets::free_process_names();
  for (const fixtures::PslEntry& e : fixtures::sample_psl_entries())
    ASSERT_EQ(sheets::insert_process_name({0, e.name, e.description, e.subcontractor, e.operator_name}, false), 1);
  sheets::insert_process_name(entry("", "never written"), false);
  lib.head->next->flags = sheets::kNameMarkedForDeletion;  // marks are not stored
  EXPECT_EQ(sheets::process_library_bytes(lib), fixtures::psl_file(fixtures::sample_psl_entries()));

  ASSERT_EQ(sheets::write_process_library(), 1);
  EXPECT_EQ(test_support::read_bytes(in_dir("vexlor.psl")), fixtures::psl_file(fixtures::sample_psl_entries()));
}

TEST_F(ProcessLibraryTest, ReadsBackInFileOrder) {
  std::vector<fixtures::PslEntry> entries = fixtures::sample_psl_entries();
  entries.push_back(entries.front());  // a name twice: both stay
  ASSERT_TRUE(fixtures::write_file(in_dir("vexlor.psl"), fixtures::psl_file(entries)));
  sheets::process_library().changed = 1;
  ASSERT_EQ(sheets::read_process_library(), 1);
  EXPECT_EQ(sheets::process_library().changed, 0);
  std::vector<std::string> expected;
  for (const auto& e : entries) expected.push_back(e.name);
  EXPECT_EQ(names(), expected);
  const sheets::ProcessNameEntry* coat = sheets::find_process_name(big5("粉體塗裝"));
  ASSERT_TRUE(coat);
  EXPECT_EQ(coat->description, big5("依圖面顏色"));
  EXPECT_EQ(coat->subcontractor, big5("大同烤漆"));
  EXPECT_EQ(coat->operator_name, "");
  EXPECT_EQ(coat->flags, 0u);
}

// A library beyond the stated size is refused whole, with a box naming the file, and its file is
// not written over at exit; one at the size is read.
TEST_F(ProcessLibraryTest, ALibraryBeyondItsSizeIsRefusedAndKept) {
  // Each entry as fixtures::psl_entry writes it, the bytes made once and repeated.
  const auto library_of = [](int entries, const std::string& text) {
    TaggedBytes one;
    fixtures::psl_entry(one, {text, text, text, text});
    std::string bytes = fixtures::psl_header();
    bytes.reserve(bytes.size() + one.str().size() * static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) bytes += one.str();
    return bytes;
  };
  const std::string full_text(79, 'x');
  const std::string at_limit = library_of(sheets::kMaxLibraryEntries, full_text);
  EXPECT_EQ(at_limit.size(), sheets::kMaxLibraryBytes) << "the byte limit holds the entries, texts full";
  EXPECT_EQ(sheets::read_process_library_bytes(at_limit), 1);
  EXPECT_EQ(sheets::process_library().count, sheets::kMaxLibraryEntries);
  const std::string one_too_many = library_of(sheets::kMaxLibraryEntries + 1, "n");
  EXPECT_EQ(sheets::read_process_library_bytes(one_too_many), -1);
  EXPECT_EQ(sheets::process_library().count, 0);
  EXPECT_EQ(sheets::process_library().head, nullptr);
  EXPECT_TRUE(ui_.boxes.empty());

  struct Case {
    const char* caption;
    std::string bytes;  // empty: a file over the byte limit
  };
  const Case cases[] = {
      {"one entry more than the limit, in a small file", one_too_many},
      {"a file over the byte limit", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    sheets::sheet_settings().start_folder = dir_.path();
    ui_.boxes.clear();
    const std::string path = in_dir("vexlor.psl");
    if (c.bytes.empty()) {
      ASSERT_TRUE(fixtures::write_file(path, fixtures::psl_header()));
      std::filesystem::resize_file(path, sheets::kMaxLibraryBytes + 1);
    } else {
      ASSERT_TRUE(fixtures::write_file(path, c.bytes));
    }
    const std::string before = test_support::read_bytes(path);
    EXPECT_EQ(sheets::read_process_library(), 0);
    EXPECT_EQ(names(), std::vector<std::string>{});
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_NE(ui_.boxes[0].text.find(path), std::string::npos) << ui_.boxes[0].text;
    EXPECT_NE(ui_.boxes[0].text.find(std::to_string(sheets::kMaxLibraryEntries)), std::string::npos);
    // A name added in the run: the exit still leaves the refused file as it is.
    ASSERT_EQ(sheets::insert_process_name(entry("new"), true), 1);
    sheets::process_library().changed = 1;
    EXPECT_EQ(sheets::write_process_library(), 1);
    EXPECT_EQ(test_support::read_bytes(path), before);
  }
}

TEST_F(ProcessLibraryTest, DamagedFiles) {
  const std::string header = fixtures::psl_header();
  auto text = [](int tag, const std::string& s) {
    TaggedBytes b;
    fixtures::psl_text(b, tag, s);
    return b.str();
  };
  const std::string long_name = std::string(78, 'n') + big5("工序");
  struct Case {
    const char* caption;
    std::string bytes;
    int result;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"short header", header.substr(0, 12), 0, {}},
      {"wrong magic", fixtures::hrf_header() + "\x0a" + text(21, "A") + "\x0b", 0, {}},
      {"header alone", header, 1, {}},
      {"over-long name cut at a character, the next tag read in step",
       header + "\x0a" + text(21, long_name) + text(22, "d") + "\x0b", 1, {std::string(78, 'n')}},
      {"unknown tag between entries skipped",
       header + "\x0a" + text(21, "A") + "\x0b" + text(99, "junk") + "\x0a" + text(21, "B") + "\x0b", 1, {"A", "B"}},
      {"unknown tag running past the end ends the reading",
       header + "\x0a" + text(21, "A") + "\x0b" + std::string("\x63\x40\x00zz", 5), 1, {"A"}},
      {"entry cut by the end of the file", header + "\x0a" + text(21, "A") + "\x0b\x0a" + text(21, "B"), 1, {"A"}},
      {"text cut by the end of the file", header + "\x0a" + text(21, "A") + "\x0b\x0a\x15\x09\x00" "BB", 1, {"A"}},
      {"texts without an entry start keep the working entry",
       header + "\x0a" + text(21, "A") + "\x0b" + text(22, "d") + "\x0b", 1, {"A", "A"}},
      {"entries without a name are left out",
       header + "\x0a\x0b\x0b" + text(22, "d") + "\x0b\x0a" + text(21, "") + "\x0b\x0a" + text(21, "A") + "\x0b", 1,
       {"A"}},
      {"a hundred thousand end tags alone", header + std::string(100000, '\x0b'), 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    sheets::insert_process_name(entry("stale"), false);
    EXPECT_EQ(sheets::read_process_library_bytes(c.bytes), c.result);
    EXPECT_EQ(names(), c.names);
  }

  // A read-only library is read; a missing one leaves the library empty.
  plat::reset_all_state();
  sheets::sheet_settings().start_folder = dir_.path();
  ASSERT_TRUE(fixtures::write_file(in_dir("VEXLOR.PSL"), header + "\x0a" + text(21, "RO") + "\x0b"));
  ASSERT_EQ(::chmod(in_dir("VEXLOR.PSL").c_str(), 0444), 0);
  EXPECT_EQ(sheets::read_process_library(), 1);  // found whatever its letter case
  EXPECT_EQ(names(), std::vector<std::string>{"RO"});
  // The write goes to the name found, and a failed one keeps the old file.
  sheets::insert_process_name(entry("added"), true);
  EXPECT_EQ(sheets::write_process_library(), 0);
  EXPECT_EQ(test_support::read_bytes(in_dir("VEXLOR.PSL")), header + "\x0a" + text(21, "RO") + "\x0b");
  ASSERT_EQ(::chmod(in_dir("VEXLOR.PSL").c_str(), 0644), 0);
  sheets::insert_process_name(entry("new"), true);
  EXPECT_EQ(sheets::write_process_library(), 1);
  EXPECT_EQ(plat::list_dir(dir_.path(), "*"), std::vector<std::string>{"VEXLOR.PSL"});
  ASSERT_TRUE(plat::remove_file(in_dir("VEXLOR.PSL")));
  EXPECT_EQ(sheets::read_process_library(), 0);
  EXPECT_EQ(names(), std::vector<std::string>{});
  EXPECT_TRUE(ui_.boxes.empty());
}

}  // namespace

namespace {

// One run of the program on the library of the folder, as the close sees it: the library read at
// start-up, the run's changes, then the write of the close (the program writes only when the
// library changed).
class LibraryRunTest : public ProcessLibraryTest {
 protected:
  void read() {
    plat::reset_all_state();
    sheets::sheet_settings().start_folder = dir_.path();
    sheets::read_process_library();
  }
  void add(const std::string& name, const std::string& description = "") {
    ASSERT_EQ(sheets::find_process_name(name), nullptr);
    ASSERT_EQ(sheets::insert_process_name(entry(name, description), true), 1);
    sheets::process_library().changed = 1;
  }
  void remove(const std::string& name) {
    sheets::ProcessNameEntry* e = sheets::find_process_name(name);
    ASSERT_NE(e, nullptr) << name;
    sheets::unlink_process_name(e);
    sheets::process_library().changed = 1;
  }
  std::string library() const { return in_dir("vexlor.psl"); }
  // The file's entries as "name" or "name:description".
  std::vector<std::string> file_entries() {
    std::vector<sheets::ProcessNameRecord> records;
    bool whole = false;
    EXPECT_EQ(sheets::read_process_name_records(test_support::read_bytes(library()), records, &whole), 1);
    EXPECT_TRUE(whole);
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r.description.empty() ? r.name : r.name + ":" + r.description);
    return out;
  }
};

// A library that was not read whole at start-up (a foreign magic, a name running past the end of
// the file, a file cut inside an entry): what could be read is offered without a word, and the
// close leaves the file byte for byte, saying once, naming it, that the run's names are not kept.
// The same library whole gains the name.
TEST_F(LibraryRunTest, ALibraryNotReadWholeIsLeftAsItIsAndNamedAtTheClose) {
  struct Case {
    std::string caption, bytes;
    std::size_t names_read;
  };
  const std::map<std::string, std::size_t> names_read = {
      {"magic_first_byte", 0}, {"fourth_name_length_ffff", 3}, {"cut_inside_the_last_entry", 10}};
  std::vector<Case> cases;
  for (const auto& [caption, bytes] : fixtures::damaged_psl_files())
    cases.push_back({caption, bytes, names_read.at(caption)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    ASSERT_TRUE(fixtures::write_file(library(), c.bytes));
    ui_.boxes.clear();
    read();
    EXPECT_EQ(names().size(), c.names_read);
    EXPECT_EQ(sheets::process_library().kept_file, library());
    EXPECT_TRUE(ui_.boxes.empty()) << "nothing is lost by reading";
    add("ZZ-new");
    EXPECT_EQ(sheets::write_process_library(), 1);
    EXPECT_EQ(test_support::read_bytes(library()), c.bytes);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, "製程名稱庫損壞或無法讀取:\n" + library() +
                                     "\n此檔案保持不變，本次新增或刪除的製程名稱未儲存。");
    EXPECT_EQ(ui_.boxes[0].icon, plat::Icon::Error);
  }
  // Whole, the library gains the name, sorted.
  const std::vector<fixtures::PslEntry> sample = fixtures::sample_psl_entries();
  ASSERT_TRUE(fixtures::write_file(library(), fixtures::psl_file(sample)));
  ui_.boxes.clear();
  read();
  EXPECT_EQ(sheets::process_library().kept_file, "");
  add("ZZ-new");
  EXPECT_EQ(sheets::write_process_library(), 1);
  std::vector<fixtures::PslEntry> expected = sample;
  expected.insert(expected.begin(), {"ZZ-new", "", "", ""});  // before the first Big5 name
  EXPECT_EQ(test_support::read_bytes(library()), fixtures::psl_file(expected));
  EXPECT_TRUE(ui_.boxes.empty());
}

// Two windows on one library, in turn: the other window read it, changed it and closed; this
// window read the same file before that, and closes after: what each added and removed is in the
// file, and what the other added or removed is not undone.
TEST_F(LibraryRunTest, TheCloseWritesThisRunsNamesOntoWhatAnotherWindowWrote) {
  const std::string original = fixtures::psl_file({{"Bend", "", "", ""}, {"Cut", "", "", ""}, {"Deburr", "", "", ""},
                                                   {"Weld", "", "", ""}});
  struct Case {
    const char* caption;
    std::function<void()> other, mine;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"both add a name", [&] { add("Assemble"); }, [&] { add("Punch"); },
       {"Assemble", "Bend", "Cut", "Deburr", "Punch", "Weld"}},
      {"the other removes one, this one adds one", [&] { remove("Cut"); }, [&] { add("Zinc"); },
       {"Bend", "Deburr", "Weld", "Zinc"}},
      {"this one removes one the other kept", [&] { add("Paint"); }, [&] { remove("Weld"); },
       {"Bend", "Cut", "Deburr", "Paint"}},
      {"both add the same name in another case: once, the other's", [&] { add("Laser", "theirs"); },
       [&] { add("LASER", "mine"); }, {"Bend", "Cut", "Deburr", "Laser:theirs", "Weld"}},
      {"both remove the same name", [&] { remove("Bend"); }, [&] { remove("Bend"); }, {"Cut", "Deburr", "Weld"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    ui_.boxes.clear();
    ASSERT_TRUE(fixtures::write_file(library(), original));
    read();
    c.other();
    ASSERT_EQ(sheets::write_process_library(), 1);
    const std::string theirs = test_support::read_bytes(library());
    ASSERT_TRUE(fixtures::write_file(library(), original));
    read();
    ASSERT_TRUE(fixtures::write_file(library(), theirs));
    c.mine();
    EXPECT_EQ(sheets::write_process_library(), 1);
    EXPECT_EQ(file_entries(), c.expected);
    EXPECT_EQ(sheets::process_library_bytes(sheets::process_library()), test_support::read_bytes(library()))
        << "the library holds what was written";
    EXPECT_TRUE(ui_.boxes.empty());
  }
}

// Another window writes the library while the close builds its bytes, or once its temporary file is
// written and synced, right before the rename: its write is read and this run's changes go onto it,
// so neither window's names are lost, and no temporary file is left.
TEST_F(LibraryRunTest, AWriteWhileTheCloseBuildsOrWritesTheFileIsMergedToo) {
  const std::vector<fixtures::PslEntry> original = {{"Bend", "", "", ""}, {"Cut", "", "", ""}, {"Weld", "", "", ""}};
  const struct {
    const char* caption;
    std::vector<fixtures::PslEntry> theirs;
    std::vector<std::string> expected;
  } kCases[] = {
      {"the other adds a name", {{"Assemble", "", "", ""}, {"Bend", "", "", ""}, {"Cut", "", "", ""},
                                 {"Weld", "", "", ""}},
       {"Assemble", "Bend", "Cut", "Punch", "Weld"}},
      {"the other removes one", {{"Bend", "", "", ""}, {"Weld", "", "", ""}}, {"Bend", "Punch", "Weld"}},
  };
  for (const test_support::SaveMoment at : test_support::kSaveMoments) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::string(test_support::save_moment_caption(at)) + ", " + c.caption);
      ASSERT_TRUE(fixtures::write_file(library(), fixtures::psl_file(original)));
      read();
      add("Punch");
      test_support::WriteDuringSave meanwhile(
          [&] { ASSERT_TRUE(fixtures::write_file(library(), fixtures::psl_file(c.theirs))); }, at);
      EXPECT_EQ(sheets::write_process_library(), 1);
      EXPECT_EQ(meanwhile.saves(), 2);
      EXPECT_EQ(file_entries(), c.expected);
      EXPECT_TRUE(test_support::temporary_files_in(dir_.path()).empty());
      EXPECT_TRUE(ui_.boxes.empty());
    }
  }
  // A window that rewrites the file at every build does not hold the close: the third merge is
  // written.
  struct Rewriter : plat::SaveObserver {
    std::function<void()> write;
    int saves = 0;
    void bytes_ready() override {
      ++saves;
      write();
    }
  } rewriter;
  rewriter.write = [&] {
    ASSERT_TRUE(fixtures::write_file(library(), fixtures::psl_file(kCases[rewriter.saves % 2].theirs)));
  };
  ASSERT_TRUE(fixtures::write_file(library(), fixtures::psl_file(original)));
  read();
  add("Punch");
  plat::SaveObserver* previous = plat::set_save_observer(&rewriter);
  EXPECT_EQ(sheets::write_process_library(), 1);
  plat::set_save_observer(previous);
  EXPECT_EQ(rewriter.saves, 3);
  EXPECT_EQ(file_entries(), kCases[0].expected);
}

// The file changed since the start-up and cannot be read whole now (damaged, or replaced by
// another program's file): it is left as it is, named once when the run has names to keep.
TEST_F(LibraryRunTest, ALibraryDamagedSinceTheStartIsLeftAsItIs) {
  const std::string whole = fixtures::psl_file(fixtures::sample_psl_entries());
  for (const auto& [caption, damaged] : fixtures::damaged_psl_files()) {
    SCOPED_TRACE(caption);
    ui_.boxes.clear();
    ASSERT_TRUE(fixtures::write_file(library(), whole));
    read();
    add("ZZ-new");
    ASSERT_TRUE(fixtures::write_file(library(), damaged));
    EXPECT_EQ(sheets::write_process_library(), 1);
    EXPECT_EQ(test_support::read_bytes(library()), damaged);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_NE(ui_.boxes[0].text.find(library()), std::string::npos) << ui_.boxes[0].text;
  }
}

}  // namespace
