// The sheet file: the writer's exact bytes, reading back, the reader on damaged files, and the
// process list the reader and the dialogs build on.
#include "sheets/sheet/sheet_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/harlen_files.h"
#include "tests/support/temp_dir.h"

namespace {

using fixtures::big5;
using fixtures::TaggedBytes;

// Each test starts and ends with all platform state reset, so sheet data, the process list and the
// tool table never carry over between tests. Each test also gets its own temporary directory, made
// after the reset.
class SheetFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    // A fatal failure here stops gtest from running the test body, so no test reads or writes
    // files without its directory.
    ASSERT_TRUE(dir_.create("sheet_file_"));
  }
  void TearDown() override { plat::reset_all_state(); }
  // Joins with a forward slash; every file a test reads or writes lies directly under, or is meant
  // to be under, the temporary directory.
  std::string in_dir(const std::string& name) const { return dir_.path() + "/" + name; }

  // Records the message boxes the code under test raises. Several tests end by checking that it
  // stayed empty: failed reads and writes report only through their return values.
  plat::ScopedScriptedUi ui_;
  test_support::TempDir dir_;
};

// Builds a record with only the name and quantity set; every other text stays empty and flags stay
// at their default.
sheets::ProcessRecord process(const std::string& name, std::int32_t quantity = 0) {
  sheets::ProcessRecord p;
  p.name = name;
  p.quantity = quantity;
  return p;
}

// Follows only the next links from head, so it shows forward order. Back links and the count are
// left to expect_consistent.
std::vector<std::string> process_names(const sheets::ProcessList& list) {
  std::vector<std::string> out;
  for (const sheets::ProcessNode* n = list.head; n; n = n->next) out.push_back(n->name);
  return out;
}

// The live list's links agree both ways and with the count.
void expect_consistent(const sheets::ProcessList& list) {
  // On an empty list the loop never runs, so n stays 0 and tail must be null too. The first node's
  // prev is compared against null.
  int n = 0;
  const sheets::ProcessNode* prev = nullptr;
  for (const sheets::ProcessNode* p = list.head; p; p = p->next, ++n) {
    EXPECT_EQ(p->prev, prev);
    prev = p;
  }
  EXPECT_EQ(list.tail, prev);
  EXPECT_EQ(list.count, n);
}

// A sheet with every kind of field: CP950 texts, both quantities, processes with and without texts.
void fill_rich_sheet(sheets::SheetState& s) {
  // The 2D folder and three header texts mix ASCII with CP950 bytes from big5(), so the writer and
  // reader are checked on multibyte text.
  s.folder_2d = "D:\\shop\\" + big5("圖檔");
  s.sheet_name = "P100";
  s.drawing_ext = ".grp";
  s.folder_3d = "drawings";
  s.folder_nc = "samples";
  s.sheet_folder = "sheets";  // never stored
  s.header.customer = big5("東昇機械");
  s.header.open_date = "2026/12/1";
  s.header.order_quantity = 500;
  s.header.production_quantity = -3;
  s.header.material = "SPCC";
  s.header.prepared_by = big5("林志明");
  // The first process fills every text field. The second has an empty name and quantity 0. The
  // third sets only a name, a quantity and the operator.
  sheets::ProcessRecord cut = process(big5("下料"), 520);
  cut.processing_time = "0.5 hr";
  cut.finish_date = "2026/12/2";
  cut.description = big5("剪床下料");
  cut.subcontractor = "ACME";
  cut.operator_name = big5("陳建宏");
  cut.flags = sheets::kProcessMark;  // marks are not stored
  // Inserting after nullptr into the empty list, then after the tail each time, leaves the order
  // cut, empty, bend. A return of 1 means the node was added.
  ASSERT_EQ(sheets::insert_process_node(s.processes, nullptr, cut), 1);
  ASSERT_EQ(sheets::insert_process_node(s.processes, s.processes.tail, process("", 0)), 1);
  sheets::ProcessRecord bend = process(big5("折彎"), 7);
  bend.operator_name = "Z";
  ASSERT_EQ(sheets::insert_process_node(s.processes, s.processes.tail, bend), 1);
}

TEST_F(SheetFileTest, WriterGivesTheFileByteForByte) {
  // An empty sheet: the header, both quantities and the end mark.
  EXPECT_EQ(sheets::sheet_file_bytes(sheets::sheet_state()),
            std::string("VEXLOR HRF V100\0" "\x27\x10\x04\x00\0\0\0\0" "\x28\x10\x04\x00\0\0\0\0" "\0\0", 34));

  // The worked example: 2D folder, name, extension, one header text, quantities and one process.
  sheets::SheetState& s = sheets::sheet_state();
  // A minimal sheet: no 3D or NC folder, one header text, both quantities and a single process
  // with a description.
  s.folder_2d = "/w/2d/";
  s.sheet_name = "P100";
  s.drawing_ext = ".grp";
  s.header.customer = "KH";
  s.header.order_quantity = 10;
  s.header.production_quantity = 12;
  sheets::ProcessRecord a = process("A", 5);
  a.description = "B";
  sheets::insert_process_node(s.processes, nullptr, a);
  const unsigned char example[] = {
      0x56, 0x45, 0x58, 0x4c, 0x4f, 0x52, 0x20, 0x48, 0x52, 0x46, 0x20, 0x56, 0x31, 0x30, 0x30, 0x00, 0x01, 0x10, 0x06,
      0x00, 0x2f, 0x77, 0x2f, 0x32, 0x64, 0x2f, 0x02, 0x10, 0x04, 0x00, 0x50, 0x31, 0x30, 0x30, 0x03, 0x10, 0x04, 0x00,
      0x2e, 0x67, 0x72, 0x70, 0x21, 0x10, 0x02, 0x00, 0x4b, 0x48, 0x27, 0x10, 0x04, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x28,
      0x10, 0x04, 0x00, 0x0c, 0x00, 0x00, 0x00, 0x10, 0x20, 0x12, 0x00, 0x21, 0x20, 0x01, 0x00, 0x41, 0x22, 0x20, 0x04,
      0x00, 0x05, 0x00, 0x00, 0x00, 0x25, 0x20, 0x01, 0x00, 0x42, 0x11, 0x20, 0x00, 0x00, 0x00, 0x00};
  // Built with sizeof so the string keeps all its zero bytes; a std::string made from the pointer
  // alone would stop at the first zero.
  EXPECT_EQ(sheets::sheet_file_bytes(s), std::string(reinterpret_cast<const char*>(example), sizeof example));

  // A rich sheet against the record-by-record layout.
  plat::reset_all_state();
  fill_rich_sheet(sheets::sheet_state());
  // fixtures::hrf_file assembles the expected bytes from these values record by record. Fields the
  // writer leaves out, such as the sheet folder and the process mark, have no place here.
  fixtures::HrfValues v;
  v.folder_2d = "D:\\shop\\" + big5("圖檔");
  v.sheet_name = "P100";
  v.drawing_ext = ".grp";
  v.folder_3d = "drawings";
  v.folder_nc = "samples";
  // Only the four header texts that fill_rich_sheet sets appear, each paired with its tag; the
  // empty header texts are absent.
  v.header.texts = {{0x1021, big5("東昇機械")}, {0x1025, "2026/12/1"}, {0x1029, "SPCC"}, {0x1030, big5("林志明")}};
  v.header.order_quantity = 500;
  v.header.production_quantity = -3;
  // Each process is listed as name, quantity, then five texts, in the order the sheet's three
  // processes were inserted.
  v.processes = {{big5("下料"), 520, "0.5 hr", "2026/12/2", big5("剪床下料"), "ACME", big5("陳建宏")},
                 {"", 0, "", "", "", "", ""},
                 {big5("折彎"), 7, "", "", "", "", "Z"}};
  const std::string expected = fixtures::hrf_file(v);
  EXPECT_EQ(sheets::sheet_file_bytes(sheets::sheet_state()), expected);
  // The empty process's group: only its name record (length 0) and its quantity.
  EXPECT_NE(expected.find(std::string("\x10\x20\x0C\x00\x21\x20\x00\x00", 8)), std::string::npos);

  // write_sheet_file returns 1 on success, and the file must then hold exactly the writer's bytes.
  ASSERT_EQ(sheets::write_sheet_file(in_dir("P100.hrf"), sheets::sheet_file_bytes(sheets::sheet_state())), 1);
  EXPECT_EQ(test_support::read_bytes(in_dir("P100.hrf")), expected);
}

TEST_F(SheetFileTest, WrittenSheetReadsBackWithTheFirstProcessCurrent) {
  sheets::SheetState& s = sheets::sheet_state();
  fill_rich_sheet(s);
  ASSERT_EQ(sheets::write_sheet_file(in_dir("P100.hrf"), sheets::sheet_file_bytes(sheets::sheet_state())), 1);
  std::vector<sheets::ProcessRecord> written;
  // Each node is copied as a plain record with flags cleared, because the mark set on the first
  // process is not written and cannot come back.
  for (const sheets::ProcessNode* n = s.processes.head; n; n = n->next) {
    written.push_back(*n);
    written.back().flags = 0;
  }
  // Copied before the reset, which clears the live header.
  const sheets::SheetHeader header = s.header;

  plat::reset_all_state();
  sheets::SheetState& t = sheets::sheet_state();
  // The sheet folder and extension are set before reading, so the checks below show the reader
  // leaves both as they were.
  t.sheet_folder = "elsewhere";
  t.sheet_ext = ".hrf";
  ASSERT_EQ(sheets::read_sheet_file(in_dir("P100.hrf")), 1);
  EXPECT_EQ(t.folder_2d, "D:\\shop\\" + big5("圖檔"));
  EXPECT_EQ(t.sheet_name, "P100");
  EXPECT_EQ(t.drawing_ext, ".grp");
  EXPECT_EQ(t.folder_3d, "drawings");
  EXPECT_EQ(t.folder_nc, "samples");
  EXPECT_EQ(t.sheet_folder, "elsewhere");  // the folder is where the file lies, not in it
  EXPECT_EQ(t.sheet_ext, ".hrf");
  EXPECT_EQ(t.header, header);
  std::vector<sheets::ProcessRecord> read;
  for (const sheets::ProcessNode* n = t.processes.head; n; n = n->next) read.push_back(*n);
  // Compares every field of every process, in order, against what was written.
  EXPECT_EQ(read, written);
  expect_consistent(t.processes);
  EXPECT_EQ(t.current, t.processes.head);
}

TEST_F(SheetFileTest, ReadingClearsWhatTheFileLeavesOutAndNamesTheSheetAfterItsFile) {
  sheets::SheetState& s = sheets::sheet_state();
  s.sheet_name = "OLD";
  s.drawing_ext = ".dxf";
  s.folder_2d = "keep2d";
  s.sheet_folder = "sheets";
  s.header.customer = "old customer";
  s.header.order_quantity = 9;
  fixtures::HrfValues v;
  // A file whose only record is one header text: no name, extension, folders, quantities or
  // processes.
  v.header.texts = {{0x1022, "NEW-1"}};
  ASSERT_TRUE(fixtures::write_file(in_dir("Q7.hrf"), fixtures::hrf_file(v)));
  ASSERT_EQ(sheets::read_sheet_file(in_dir("Q7.hrf")), 1);
  EXPECT_EQ(s.sheet_name, "Q7");       // no name record: the file's own name
  EXPECT_EQ(s.drawing_ext, "");
  EXPECT_EQ(s.folder_2d, "keep2d");    // folders stay
  EXPECT_EQ(s.sheet_folder, "sheets");
  // The old customer is cleared because the file has no record for it, not because anything
  // overwrote it.
  EXPECT_EQ(s.header.customer, "");
  EXPECT_EQ(s.header.customer_part, "NEW-1");
  EXPECT_EQ(s.header.order_quantity, 0);
  EXPECT_EQ(s.processes.count, 0);
  EXPECT_EQ(s.current, nullptr);

  // A name that would put the sheet into another folder when saved is not taken.
  v.sheet_name = "../../etc/x";
  // The same file with a path-like name record; the reader falls back to the file's own name, Q8,
  // as it did with no name at all.
  ASSERT_TRUE(fixtures::write_file(in_dir("Q8.hrf"), fixtures::hrf_file(v)));
  ASSERT_EQ(sheets::read_sheet_file(in_dir("Q8.hrf")), 1);
  EXPECT_EQ(s.sheet_name, "Q8");
}

TEST_F(SheetFileTest, DamagedFiles) {
  const std::string header = fixtures::hrf_header();
  // A name of 77 bytes and then a two-byte character that does not fit in 79.
  const std::string long_name = std::string(78, 'n') + big5("工序") + "tail";
  // result is what read_sheet_bytes returns. processes, customer and order_quantity are what the
  // sheet holds afterwards.
  struct Case {
    const char* caption;
    std::string bytes;
    int result;
    bool whole;  // the records ran up to their end mark
    std::vector<std::string> processes;
    std::string customer;
    std::int32_t order_quantity;
  };
  // The two cases that return 0 still empty the stale process list but keep the old customer
  // "before" and quantity 1. Every case that returns 1 clears the header first, so a missing
  // record leaves "" and 0.
  const Case cases[] = {
      {"short header", header.substr(0, 15), 0, false, {}, "before", 1},
      {"wrong magic", "VEXLOR PSL V100" + std::string(1, '\0') + TaggedBytes().end().str(), 0, false, {}, "before", 1},
      {"header alone", header, 1, false, {}, "", 0},
      {"header and end mark", header + TaggedBytes().end().str(), 1, true, {}, "", 0},
      {"over-long text cut at a character, the next record read in step",
       header + TaggedBytes().text(0x1021, std::string(100, 'c')).text(0x1024, "after").end().str(), 1, true, {},
       std::string(79, 'c'), 0},
      {"over-long process name",
       header + TaggedBytes().head(0x2010, 0).text(0x2021, long_name).head(0x2011, 0).end().str(), 1, true,
       {std::string(78, 'n')}, "", 0},
      // Read as four bytes, the quantity took the next record's tag, and the rest of the sheet was
      // read out of step.
      {"quantity of length 2: passed over, the next record read in step",
       header + TaggedBytes().head(0x1027, 2).u16(7).text(0x1021, "K").end().str(), 1, true, {}, "K", 0},
      {"quantity of length 6: the value, the rest passed over",
       header + TaggedBytes().head(0x1027, 6).i32(44).u16(0x1021).text(0x1021, "K").end().str(), 1, true, {}, "K",
       44},
      {"process quantity of length 0",
       header + TaggedBytes().head(0x2010, 0).text(0x2021, "A").head(0x2022, 0).head(0x2011, 0).text(0x1021, "K")
                    .end().str(),
       1, true, {"A"}, "K", 0},
      {"unknown tag skipped by its length",
       header + TaggedBytes().text(0x1010, "junk").text(0x7777, "more").text(0x1021, "C").end().str(), 1, true, {},
       "C", 0},
      {"bytes after the end mark are not read",
       header + TaggedBytes().text(0x1021, "C").end().text(0x1021, "D").str(), 1, true, {}, "C", 0},
      {"unknown tag running past the end ends the reading",
       header + TaggedBytes().text(0x1021, "C").head(0x7777, 50).raw("xy").str(), 1, false, {}, "C", 0},
      {"body cut by the end of the file",
       header + TaggedBytes().text(0x1021, "C").head(0x2010, 0).text(0x2021, "A").head(0x2011, 0)
                    .head(0x1029, 9).raw("SP").str(),
       1, false, {"A"}, "C", 0},
      {"quantity cut", header + TaggedBytes().head(0x1027, 4).u16(5).str(), 1, false, {}, "", 0},
      {"half a tag", header + TaggedBytes().text(0x1021, "C").str() + "\x27", 1, false, {}, "C", 0},
      {"a tag without its length", header + TaggedBytes().text(0x1021, "C").u16(0x1027).str(), 1, false, {}, "C", 0},
      {"no end mark", header + TaggedBytes().text(0x1021, "C").str(), 1, false, {}, "C", 0},
      {"group start elsewhere: records after it still read",
       header + TaggedBytes().head(0x2010, 99).text(0x2021, "A").text(0x1021, "C").head(0x2011, 0).text(0x2021, "B")
                    .head(0x2011, 0).end().str(),
       1, true, {"A", "B"}, "C", 0},
      {"end record without a start keeps the working record",
       header + TaggedBytes().text(0x2021, "X").head(0x2011, 0).head(0x2011, 0).end().str(), 1, true, {"X", "X"}, "",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // Each case starts from fresh state with the same old name, customer, quantity and one stale
    // process, so every case shows what the reader replaces.
    plat::reset_all_state();
    sheets::SheetState& s = sheets::sheet_state();
    s.sheet_name = "OLD";
    s.header.customer = "before";
    s.header.order_quantity = 1;
    ASSERT_EQ(sheets::insert_process_node(s.processes, nullptr, process("stale")), 1);
    // whole starts as the opposite of the expected value, so the reader must set it in both
    // directions, not only when it leaves it alone.
    bool whole = !c.whole;
    EXPECT_EQ(sheets::read_sheet_bytes(c.bytes, "FILE", &whole), c.result);
    EXPECT_EQ(whole, c.whole);
    EXPECT_EQ(process_names(s.processes), c.processes);
    expect_consistent(s.processes);
    EXPECT_EQ(s.current, s.processes.head);
    EXPECT_EQ(s.header.customer, c.customer);
    EXPECT_EQ(s.header.order_quantity, c.order_quantity);
    // None of these files has a name record, so a successful read names the sheet after the "FILE"
    // argument. A failed one keeps "OLD".
    EXPECT_EQ(s.sheet_name, c.result ? "FILE" : "OLD");
  }
  // Across all damaged inputs the reader raises no message box; results travel only through the
  // return value and whole.
  EXPECT_TRUE(ui_.boxes.empty());
}

// The sample sheet cut at every length: from its 16-byte header on, a sheet holding the processes
// before the cut, in order, and known to be cut; whole only with its end mark.
TEST_F(SheetFileTest, EveryCutOfASheetReadsWhatCameBeforeAndIsKnownToBeCut) {
  const std::string full = fixtures::hrf_file(fixtures::sample_p100());
  bool whole = false;
  ASSERT_EQ(sheets::read_sheet_bytes(full, "P100", &whole), 1);
  ASSERT_TRUE(whole);
  const std::vector<std::string> all = process_names(sheets::sheet_state().processes);
  ASSERT_EQ(all.size(), 18u);
  // Holds the process count read at the previous cut, to check that a longer prefix never yields
  // fewer processes.
  std::size_t before = 0;
  // n stops one byte short of the full size, so every read here is of a cut file.
  for (std::size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    whole = true;
    // Prefixes shorter than 16 bytes fail as a short header. From 16 on the read succeeds, and
    // whole must still come back false.
    EXPECT_EQ(sheets::read_sheet_bytes(std::string_view(full).substr(0, n), "P100", &whole), n >= 16 ? 1 : 0);
    EXPECT_FALSE(whole);
    const std::vector<std::string> read = process_names(sheets::sheet_state().processes);
    ASSERT_LE(read.size(), all.size());
    // The processes read must be the leading part of the full list, in the same order.
    EXPECT_TRUE(std::equal(read.begin(), read.end(), all.begin()));
    EXPECT_GE(read.size(), before);
    before = read.size();
    expect_consistent(sheets::sheet_state().processes);
  }
  // The last cut drops one byte, so it falls inside the end mark.
  EXPECT_EQ(before, 18u) << "a cut inside the end mark loses no process, and is still a cut";
}

TEST_F(SheetFileTest, FilesThatCannotBeReadOrWritten) {
  // A read-only sheet opens: the reader only reads.
  fixtures::HrfValues v;
  v.sheet_name = "RO";
  v.processes = {{"A", 1, "", "", "", "", ""}};
  ASSERT_TRUE(fixtures::write_file(in_dir("ro.hrf"), fixtures::hrf_file(v)));
  // Mode 0444 makes the file read-only for the checks below. Reading must still succeed, and
  // writing over it must fail.
  ASSERT_EQ(::chmod(in_dir("ro.hrf").c_str(), 0444), 0);
  ASSERT_EQ(sheets::read_sheet_file(in_dir("ro.hrf")), 1);
  EXPECT_EQ(sheets::sheet_state().sheet_name, "RO");
  EXPECT_EQ(sheets::sheet_state().processes.count, 1);

  // A missing file: 0 with the list emptied and the rest as it was.
  EXPECT_EQ(sheets::read_sheet_file(in_dir("missing.hrf")), 0);
  EXPECT_EQ(sheets::sheet_state().processes.count, 0);
  EXPECT_EQ(sheets::sheet_state().sheet_name, "RO");

  // A write that fails keeps the old file.
  sheets::sheet_state().sheet_name = "NEW";
  // The failed write returns 0 and leaves ro.hrf with the bytes it held, not a partly written new
  // sheet.
  EXPECT_EQ(sheets::write_sheet_file(in_dir("ro.hrf"), sheets::sheet_file_bytes(sheets::sheet_state())), 0);
  EXPECT_EQ(test_support::read_bytes(in_dir("ro.hrf")), fixtures::hrf_file(v));
  // A path into a folder that does not exist fails the same way, with 0 and no box.
  EXPECT_EQ(sheets::write_sheet_file(in_dir("no folder/x.hrf"), sheets::sheet_file_bytes(sheets::sheet_state())), 0);
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(SheetFileTest, ProcessListOperations) {
  sheets::SheetState& s = sheets::sheet_state();
  sheets::ProcessList& list = s.processes;
  // Each insert makes the new node current, as the checks on current after each step show.
  ASSERT_EQ(sheets::insert_process_node(list, nullptr, process("B")), 1);  // into the empty list
  EXPECT_EQ(s.current, list.head);
  ASSERT_EQ(sheets::insert_process_node(list, list.head, process("D")), 1);  // after the tail: new tail
  EXPECT_EQ(list.tail, s.current);
  ASSERT_EQ(sheets::insert_process_node(list, list.head, process("C")), 1);  // between two
  ASSERT_EQ(sheets::insert_process_node(list, nullptr, process("E")), 1);    // after none: appended
  EXPECT_EQ(process_names(list), (std::vector<std::string>{"B", "C", "D", "E"}));
  EXPECT_EQ(s.current, list.tail);
  expect_consistent(list);

  // The backup copy marks the current process's copy and leaves the current process alone.
  sheets::ProcessNode* c = list.head->next;
  s.current = c;
  sheets::ProcessList backup;
  sheets::copy_process_list(backup, list);
  EXPECT_EQ(s.current, c);
  EXPECT_EQ(process_names(backup), process_names(list));
  expect_consistent(backup);
  std::vector<std::uint32_t> marks;
  for (const sheets::ProcessNode* n = backup.head; n; n = n->next) marks.push_back(n->flags);
  // Only the second copy, the one matching current "C", carries kProcessMark.
  EXPECT_EQ(marks, (std::vector<std::uint32_t>{0, sheets::kProcessMark, 0, 0}));

  // Unlinking the ends moves head and tail; the current process is the caller's business.
  sheets::unlink_process_node(list, list.head);
  sheets::unlink_process_node(list, list.tail);
  EXPECT_EQ(process_names(list), (std::vector<std::string>{"C", "D"}));
  expect_consistent(list);
  // C is still linked in the list, and unlinking the head and tail did not touch current.
  EXPECT_EQ(s.current, c);
  sheets::unlink_process_node(list, list.head);
  sheets::unlink_process_node(list, list.head);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.tail, nullptr);

  // current points into backup. Freeing backup sets current to null, so it is not left pointing at
  // a freed node.
  s.current = backup.head;
  sheets::free_process_list(backup);
  EXPECT_EQ(backup.count, 0);
  EXPECT_EQ(backup.head, nullptr);
  EXPECT_EQ(backup.tail, nullptr);
  EXPECT_EQ(s.current, nullptr);
}

TEST_F(SheetFileTest, FreeingTheSheetDataKeepsNamesFoldersAndHeader) {
  sheets::SheetState& s = sheets::sheet_state();
  fill_rich_sheet(s);
  // The new entity is an owning pointer, moved into the NC picture's entity chain below.
  auto line = sheets::new_drawing_entity(sheets::kEntityLine);
  ASSERT_TRUE(line);
  sheets::append_drawing_entity(s.nc_picture, std::move(line));
  s.nc_picture.max_x = 5;
  ASSERT_EQ(sheets::append_tool_entry(sheets::ToolEntry{}), 1);
  // Clears processes, current, the NC picture's entities and extents, and the tool table held in
  // drawing_state. The sheet's name, folders and header must survive.
  sheets::free_sheet_data();
  EXPECT_EQ(s.processes.count, 0);
  EXPECT_EQ(s.current, nullptr);
  EXPECT_EQ(s.nc_picture.first, nullptr);
  EXPECT_EQ(s.nc_picture.max_x, 0);
  EXPECT_EQ(sheets::drawing_state().tools.count, 0);
  EXPECT_EQ(s.sheet_name, "P100");
  EXPECT_EQ(s.folder_2d, "D:\\shop\\" + big5("圖檔"));
  EXPECT_EQ(s.header.customer, big5("東昇機械"));
}

}  // namespace
