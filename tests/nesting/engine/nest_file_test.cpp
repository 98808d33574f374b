// Tests of the nest-file reader and writer: round trip, older layouts, refusals and boxes.
#include "nesting/engine/files/nest_file.h"

#include <cmath>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "core/support/linked_list.h"
#include "nesting/engine/model/material_list.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/support/nest_messages.h"
#include "platform/files.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/nest_part_samples.h"
#include "tests/fixtures/nest_samples.h"
#include "tests/nesting/engine/nest_fixture.h"

namespace {

using fixtures::NestFileBytes;
using nest_test::NestTest;

// Stands in for the multi-part GRP reader: two parts per file, none for names starting "empty", a
// failure with a box for names starting "missing".
int fake_file_reader(nest::PartList& list, std::string_view path, int file_index) {
  const std::string name = std::filesystem::path(std::string(path)).filename().string();
  if (name.starts_with("missing")) {
    nest::show_file_not_found(path);
    return 0;
  }
  if (name.starts_with("empty")) return 1;
  for (int k = 1; k <= 2; ++k) {
    auto* part = new nest::PartRecord;
    part->flags = nest::with_field_10_12(0, nest::kPartOfMultiPartFile);
    part->file_index = static_cast<std::uint16_t>(file_index);
    part->part_number = static_cast<std::uint16_t>(k);
    nest::set_part_name(*part, path);
    nest_test::fake_reader(*part, part->name);
    core::link_at_tail(list, part);
  }
  return 1;
}

class NestFileTest : public NestTest {
 protected:
  void SetUp() override {
    NestTest::SetUp();
    source_.part_file = &fake_file_reader;
    nest::read_material_text("SPCC,1,1.6\r\nSUS304,2,2.0\r\n");
    nest::settings().material = "SPCC";
  }
  void TearDown() override {
    NestTest::TearDown();
  }
  int read(const std::string& bytes, std::string_view path = "job.kpf") {
    return nest::read_nest_bytes(nest::sheet_list(), nest::plan(), bytes, path);
  }
  nest::PartRecord* part(int i) {
    nest::PartRecord* p = nest::plan().head;
    while (p && i-- > 0) p = p->next;
    return p;
  }
  nest::SheetRecord* sheet(int i) {
    nest::SheetRecord* s = nest::sheet_list().head;
    while (s && i-- > 0) s = s->next;
    return s;
  }
  std::string box_text(std::size_t i) const { return i < ui_.boxes.size() ? ui_.boxes[i].text : std::string(); }
};

TEST_F(NestFileTest, CurrentLayoutRoundTripsByteForByte) {
  const std::string bytes = fixtures::nest_file_v122();
  ASSERT_EQ(read(bytes), 1);
  EXPECT_TRUE(ui_.boxes.empty());
  ASSERT_EQ(nest::plan().count, 2);
  ASSERT_EQ(nest::sheet_list().count, 2);
  EXPECT_EQ(nest::sheet_list().total_copies, 4);
  const nest::NestSettings& s = nest::settings();
  EXPECT_EQ(s.margin_left, 7);
  EXPECT_EQ(s.separate_gaps, 1);
  EXPECT_EQ(s.gap_x, 4);
  EXPECT_EQ(part(1)->file_index, 1);
  EXPECT_EQ(part(1)->part_number, 2);
  EXPECT_EQ(part(1)->name, "/shop/parts/parts.grp");
  EXPECT_EQ(sheet(0)->nests.head->flags, nest::kNestMirrored);
  EXPECT_EQ(sheet(0)->nests.head->creation_step, -1);
  EXPECT_EQ(sheet(0)->nests.head->part, part(0));
  EXPECT_EQ(sheet(0)->clamps.count, 2);
  EXPECT_EQ(sheet(0)->part_area_sum, 300);
  EXPECT_EQ(sheet(1)->program_name, "P100-2");
  EXPECT_EQ(sheet(1)->size_x, 1000);

  nest::job().current = sheet(0);
  EXPECT_EQ(nest::nest_file_bytes(nest::plan(), nest::sheet_list(), nest::current_sheet()), bytes);

  // Through the file: written atomically, read back the same.
  const std::string path = (std::filesystem::temp_directory_path() / "nest_file_round_trip.kpf").string();
  ASSERT_EQ(nest::write_nest_file(path), 1);
  std::string written;
  ASSERT_TRUE(plat::read_file(path, written));
  EXPECT_EQ(written, bytes);
  std::filesystem::remove(path);
}

TEST_F(NestFileTest, OlderLayouts) {
  struct Case {
    const char* name;
    int copies;              // of the sheet
    const char* program;     // program name read
    bool named_parts;        // parts of the current layout, else from the multi-part file
  };
  const Case cases[] = {
      {"job121.kpf", 2, "OLD-1", true},  {"job120.kpf", 2, "", true},  {"job110.kpf", 2, "", false},
      {"job105.kpf", 1, "", false},      {"job120.ovf", 2, "OLD-1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::reset_all_state();
    nest::read_material_text("SPCC,1,1.6\r\n");
    std::string bytes;
    for (const auto& [name, b] : fixtures::sample_nest_files())
      if (name == c.name) bytes = b;
    ASSERT_EQ(read(bytes, c.name), 1);
    EXPECT_TRUE(ui_.boxes.empty());
    ASSERT_EQ(nest::plan().count, 2);
    ASSERT_EQ(nest::sheet_list().count, 1);
    EXPECT_EQ(sheet(0)->copies, c.copies);
    EXPECT_EQ(nest::sheet_list().total_copies, c.copies);
    EXPECT_EQ(sheet(0)->material, "SPCC");
    EXPECT_EQ(sheet(0)->program_name, c.program);
    EXPECT_EQ(sheet(0)->thickness, 1.2);
    EXPECT_EQ(nest::part_kind(*part(0)), c.named_parts ? nest::kPartWholeFile : nest::kPartOfMultiPartFile);
    EXPECT_EQ(part(0)->quantity, 12);
    EXPECT_EQ(part(1)->quantity, 4);
    EXPECT_EQ(part(0)->rotate, 1);
    EXPECT_EQ(part(1)->disabled, std::string_view(c.name) == "job105.kpf" ? 0 : 1);
    EXPECT_EQ(part(1)->gap_x, 1.5);
    // The nested counts follow the nests read, copies counted.
    EXPECT_EQ(part(0)->nested, c.copies);
    EXPECT_EQ(part(1)->nested, c.copies);
    EXPECT_EQ(sheet(0)->nests.count, 2);
    ui_.boxes.clear();
  }
}

TEST_F(NestFileTest, Refusals) {
  const auto header_only = [](const char* text) {
    std::string b(text);
    b.resize(256, '\0');
    return b;
  };
  struct Case {
    const char* caption;
    std::string bytes;
    std::string box;  // start of the box text
    int parts, sheets;  // left in the lists
  };
  const std::string wrong = "錯誤檔案 job.kpf";
  const Case cases[] = {
      {"short header", "VEXLOR OVF V122-GRP", wrong, 0, 0},
      {"other signature", header_only("VEXLOR OVX V122-GRP"), wrong, 0, 0},
      {"version not of three digits", header_only("VEXLOR OVF V12-GRP"), wrong, 0, 0},
      {"another program's kind", NestFileBytes(122, "QZD").bytes(), "無法開啟一由QZD排版之OVF檔.", 0, 0},
      {"unknown record of length 0", NestFileBytes().part("a.grp", 1, 0).u8(200).u16(0).bytes(), wrong, 1, 0},
      {"unknown record of length 32000", NestFileBytes().u8(200).u16(32000).bytes(), wrong, 0, 0},
      {"unknown record cut short", NestFileBytes().u8(200).u16(40).raw("abc").bytes(), wrong, 0, 0},
      {"nest record shorter than its index", NestFileBytes().new_sheet().u8(20).u16(1).u16(0).bytes(), wrong, 0, 1},
      {"sheet data cut short", NestFileBytes().new_sheet().u8(147).i32(1).raw("SPCC").bytes(), wrong, 0, 1},
      // A placement that does more than turn, mirror and move is damaged; the nests before it stay.
      {"squashed placement",
       NestFileBytes().part("a.grp", 5, 0).new_sheet().nest(0, 0, 10, 10, 0, 0, 20, 20)
           .nest(0, 0, 4.3e96, 1.5e-312, 0, 0, 20, 20, 1, 0, 2e-310, -3.1e231).bytes(),
       wrong, 1, 1},
      {"scaled placement", NestFileBytes().part("a.grp", 5, 0).new_sheet().nest(0, 0, 0, 0, 0, 0, 20, 20, 2, 0, 0, 2).bytes(),
       wrong, 1, 1},
      {"placement not a number",
       NestFileBytes().part("a.grp", 5, 0).new_sheet().nest(0, 0, std::nan(""), 0, 0, 0, 20, 20).bytes(), wrong, 1, 1},
      {"box at infinity",
       NestFileBytes().part("a.grp", 5, 0).new_sheet().nest(0, 0, 0, 0, 0, 0, HUGE_VAL, 20).bytes(), wrong, 1, 1},
      {"part record cut short", NestFileBytes().u8(30).u16(283).u16(0).raw("a.grp").bytes(), wrong, 0, 0},
      {"multi-part file without parts", NestFileBytes(110).part_file("empty.grp").bytes(), "不能輸入空檔案: empty.grp",
       0, 0},
      {"multi-part file that cannot be read", NestFileBytes(110).part_file("missing.grp").bytes(), "找不到檔案", 0, 0},
      {"multi-part file path longer than a part keeps", NestFileBytes(110).part_file(std::string(252, 'a')).bytes(),
       wrong, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    ui_.boxes.clear();
    EXPECT_EQ(read(c.bytes), 0);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(box_text(0).substr(0, c.box.size()), c.box);
    EXPECT_EQ(nest::plan().count, c.parts);
    EXPECT_EQ(nest::sheet_list().count, c.sheets);
  }
  // A file that cannot be opened.
  ui_.boxes.clear();
  EXPECT_EQ(nest::read_nest_file(nest::sheet_list(), nest::plan(), "/no/such/folder/job.kpf"), 0);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(box_text(0), "無法打開檔案 /no/such/folder/job.kpf");
}

TEST_F(NestFileTest, RecordsSkippedAndDefaults) {
  NestFileBytes f;
  f.sheet_settings(0, 0, 3000, 1500);
  // Sheet data, clamps and nests before any sheet are skipped by their size.
  f.sheet_data(4, "SPCC", "X", 1, 1, 1).clamp(0, 1, 2, 3, 4).nest(0, 0, 0, 0, 0, 0, 1, 1);
  f.part("a.grp", 10, 9).part("missing.grp", 5, 5);
  f.u8(200).u16(40).raw(std::string(40, 'x'));  // an unknown record of its own length
  f.current_sheet(3);
  f.new_sheet().sheet_data(2, "SPCC", "A", 0, 0, 0);
  // Nests of a part whose file is missing are kept; a nest of a part the file does not have is
  // skipped; the records after them are read.
  f.nest(1, 0, 5, 5, 5, 5, 15, 15).nest(0, 0x402, 30, 30, 30, 30, 40, 40).nest(7, 0, 0, 0, 0, 0, 1, 1);
  // An empty sheet between others takes the next sheet's records.
  f.new_sheet().sheet_data(5, "SPCC", "EMPTY", 1, 1, 1);
  f.new_sheet().sheet_data(3, "SPCC", "C", 1, 1, 1).nest(0, 0, 50, 50, 50, 50, 60, 60);
  ASSERT_EQ(read(f.bytes()), 1);
  EXPECT_TRUE(ui_.boxes.empty());
  ASSERT_EQ(nest::sheet_list().count, 2);
  EXPECT_EQ(nest::sheet_list().total_copies, 2 + 3);
  EXPECT_EQ(sheet(0)->thickness, 3.0);
  EXPECT_EQ(sheet(0)->size_x, 2400);
  EXPECT_EQ(sheet(0)->size_y, 1200);
  EXPECT_EQ(sheet(0)->clamps.count, 0);
  ASSERT_EQ(sheet(0)->nests.count, 2);
  EXPECT_EQ(sheet(0)->nests.head->part, part(1));
  EXPECT_EQ(sheet(0)->nests.tail->flags, 0u);  // only the mirrored bit is kept
  EXPECT_EQ(sheet(1)->program_name, "C");
  EXPECT_EQ(sheet(1)->copies, 3);
  // The stored counts give way to the nests read: 2 + 3 copies of part a, 2 of the missing part.
  EXPECT_EQ(part(0)->nested, 5);
  EXPECT_EQ(part(1)->nested, 2);
  EXPECT_NE(part(1)->flags & nest::kPartUnusable, 0u);
}

TEST_F(NestFileTest, MaterialBoxOncePerFileAndPreview) {
  NestFileBytes f;
  f.sheet_settings(0, 0, 3000, 1500).part("a.grp", 10, 0);
  f.new_sheet().sheet_data(1, "GOLD", "", 1, 1, 1).nest(0, 0, 0, 0, 0, 0, 10, 10);
  f.new_sheet().sheet_data(1, "SILVER", "", 1, 1, 1).nest(0, 0, 0, 0, 0, 0, 10, 10);
  ASSERT_EQ(read(f.bytes()), 1);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(box_text(0), "\" GOLD \" 不存在,以目前設定材質取代 \" SPCC \"");
  EXPECT_EQ(sheet(0)->material, "SPCC");
  EXPECT_EQ(sheet(1)->material, "SPCC");
  EXPECT_EQ(nest::settings().sheet_size_x, 3000);

  // While previewing: no box, and the settings stay as they are.
  plat::reset_all_state();
  ui_.boxes.clear();
  nest::set_nest_file_preview(true);
  nest::PartList parts;
  nest::SheetList sheets;
  ASSERT_EQ(nest::read_nest_bytes(sheets, parts, f.bytes(), "job.kpf"), 1);
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ(nest::settings().sheet_size_x, 0);
  EXPECT_EQ(sheets.count, 2);
  EXPECT_EQ(nest::plan().count, 0);
}

TEST_F(NestFileTest, TwoFilesInARow) {
  NestFileBytes first;
  first.part("a.grp", 3, 1).new_sheet().sheet_data(1, "SPCC", "", 1, 1, 1).nest(0, 0, 0, 0, 0, 0, 10, 10);
  NestFileBytes second;
  second.part("b.grp", 4, 2).part("c.grp", 6, 1).new_sheet().sheet_data(1, "SPCC", "", 1, 1, 1);
  second.nest(1, 0, 0, 0, 0, 0, 10, 10).nest(0, 0, 20, 0, 20, 0, 30, 10).nest(0, 0, 40, 0, 40, 0, 50, 10);
  ASSERT_EQ(read(first.bytes()), 1);
  ASSERT_EQ(read(second.bytes()), 1);
  ASSERT_EQ(nest::plan().count, 3);
  ASSERT_EQ(nest::sheet_list().count, 2);
  const nest::NestRecord* n = sheet(1)->nests.head;
  EXPECT_EQ(n->part, part(2));
  EXPECT_EQ(n->next->part, part(1));
  EXPECT_EQ(part(0)->nested, 1);
  EXPECT_EQ(part(1)->nested, 2);
  EXPECT_EQ(part(2)->nested, 1);
}

TEST_F(NestFileTest, FailedWriteKeepsTheOldFile) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "nest_file_write_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "job.kpf").string();
  ASSERT_TRUE(fixtures::write_file(path, "old"));
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  plan_part("a.grp", 1);
  EXPECT_EQ(nest::write_nest_file(path), 0);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(box_text(0), "無法打開檔案 " + path);
  std::string kept;
  ASSERT_TRUE(plat::read_file(path, kept));
  EXPECT_EQ(kept, "old");
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  std::filesystem::remove_all(dir);
}

TEST_F(NestFileTest, PartPathResolvedInTheCurrentFolder) {
  const std::filesystem::path before = std::filesystem::current_path();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "nest_file_resolve_test";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(fixtures::write_file((dir / "Square.grp").string(), "x"));
  std::filesystem::current_path(dir);
  const std::string here = plat::current_dir();

  std::string path = "C:\\OLD\\PARTS\\Square.grp";
  EXPECT_EQ(nest::resolve_part_path(path), 1);
  EXPECT_EQ(path, here + "/Square.grp");
  EXPECT_EQ(nest::resolve_part_path(path), 0);  // it exists now
  std::string other = "C:\\OLD\\PARTS\\Round.grp";
  EXPECT_EQ(nest::resolve_part_path(other), 0);
  EXPECT_EQ(other, "C:\\OLD\\PARTS\\Round.grp");
  std::string tight = "C:\\OLD\\Square.grp";
  EXPECT_EQ(nest::resolve_part_path(tight, here.size()), 0);  // the resolved path would not fit

  // A kind-1 name resolves its path behind the two index words.
  NestFileBytes f;
  f.multi_part(3, 1, "D:\\GONE\\Square.grp", 1, 0);
  ASSERT_EQ(read(f.bytes()), 1);
  EXPECT_EQ(part(0)->name, here + "/Square.grp");
  EXPECT_EQ(part(0)->file_index, 3);

  std::filesystem::current_path(before);
  std::filesystem::remove_all(dir);
}

// A relative part path that the current folder does not reach is looked for from the nest file's
// own folder.
TEST_F(NestFileTest, RelativePartPathFromTheNestFolder) {
  const std::filesystem::path before = std::filesystem::current_path();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "nest_file_beside_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "job" / "nests");
  std::filesystem::create_directories(dir / "job" / "parts");
  std::filesystem::create_directories(dir / "elsewhere");
  ASSERT_TRUE(fixtures::write_file((dir / "job" / "parts" / "Square.grp").string(), "x"));
  std::filesystem::current_path(dir / "elsewhere");
  const std::string nests = (dir / "job" / "nests").string();
  const std::string found = (dir / "job" / "parts" / "Square.grp").string();

  struct Case {
    const char* caption;
    std::string path;
    std::size_t room;
    int result;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"found beside the nest", "..\\parts\\Square.grp", 255, 1, found},
      {"found beside the nest, '/' separators", "../parts/Square.grp", 255, 1, found},
      {"not beside the nest either", "..\\parts\\Round.grp", 255, 0, "..\\parts\\Round.grp"},
      {"a drive path is not taken from the nest's folder", "C:..\\parts\\Square.grp", 255, 0,
       "C:..\\parts\\Square.grp"},
      {"the found path would not fit", "..\\parts\\Square.grp", found.size() - 1, 0, "..\\parts\\Square.grp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    std::string path = c.path;
    EXPECT_EQ(nest::resolve_part_path(path, c.room, nests), c.result);
    EXPECT_EQ(path, c.after);
  }
  // The path beside the nest is too long for the field, but the current folder holds the file by
  // its name: that one is taken, as it is without a nest folder.
  std::filesystem::create_directories(dir / "s");
  EXPECT_TRUE(fixtures::write_file((dir / "s" / "Square.grp").string(), "x"));
  std::filesystem::current_path(dir / "s");
  std::string too_long = "..\\parts\\Square.grp";
  EXPECT_EQ(nest::resolve_part_path(too_long, found.size() - 1, nests), 1);
  EXPECT_EQ(std::filesystem::path(too_long), std::filesystem::current_path() / "Square.grp");

  // Reachable from the current folder: kept as written.
  std::filesystem::current_path(dir / "job" / "nests");
  std::string reachable = "..\\parts\\Square.grp";
  EXPECT_EQ(nest::resolve_part_path(reachable, 255, nests), 0);
  EXPECT_EQ(reachable, "..\\parts\\Square.grp");

  std::filesystem::current_path(before);
  std::filesystem::remove_all(dir);
}

// A job's folders in a fresh temporary folder, dir/job/nests (made current) and dir/job/parts, with
// the GRP reader installed; all put back and removed at the end.
struct JobFolders {
  explicit JobFolders(const char* name) : dir(std::filesystem::temp_directory_path() / name) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "job" / "nests");
    std::filesystem::create_directories(dir / "job" / "parts");
    std::filesystem::current_path(dir / "job" / "nests");
  }
  ~JobFolders() {
    nest::set_part_source(source_before);
    std::filesystem::current_path(before);
    std::filesystem::remove_all(dir);
  }
  const std::filesystem::path before = std::filesystem::current_path();
  nest::PartSource* const source_before = nest::install_grp_part_source();
  const std::filesystem::path dir;
};

// A part keeps the name its file gives it and the folder it was read in: its drawing is found from
// there whichever folder is current later, and a file written in another folder names the drawing
// from that one (relative where the two share a folder below the root), the file's own way.
TEST_F(NestFileTest, PartNamesFollowTheFolderTheFileIsWrittenIn) {
  namespace fs = std::filesystem;
  const JobFolders folders("nest_file_names_test");
  const fs::path& dir = folders.dir;
  fs::create_directories(dir / "job" / "other" / "deep");
  ASSERT_TRUE(fixtures::write_file((dir / "job" / "parts" / "Square.grp").string(), fixtures::part_rect_holes()));

  NestFileBytes f;
  f.part("..\\parts\\Square.grp", 2, 0).part("D:\\OLD\\Round.grp", 1, 0).multi_part(1, 2, "..\\parts\\Multi.grp", 1, 0);
  f.new_sheet().sheet_data(1, "SPCC", "", 1.6, 1000, 500);
  ASSERT_EQ(read(f.bytes(), (dir / "job" / "nests" / "job.kpf").string()), 1);
  ASSERT_EQ(nest::plan().count, 3);
  EXPECT_EQ(part(0)->name, "..\\parts\\Square.grp") << "kept as the file has it";
  ASSERT_NE(part(0)->folder, nullptr);
  EXPECT_EQ(part(0)->folder, part(2)->folder) << "one folder for the whole read";

  // Loaded later, from another current folder.
  fs::current_path(dir);
  EXPECT_EQ(nest::ensure_part_geometry(*part(0)), 1);

  const std::string parts = (dir / "job" / "parts").string();
  std::string too_deep = (dir / "job").string();
  for (int i = 0; i < 130; ++i) too_deep += "/d";
  const struct {
    const char* caption;
    std::string folder;
    std::string square, multi;  // Round's drive path is written as it stands everywhere
  } cases[] = {
      {"the folder it was read in", (dir / "job" / "nests").string(), "..\\parts\\Square.grp", "..\\parts\\Multi.grp"},
      {"no folder given", "", "..\\parts\\Square.grp", "..\\parts\\Multi.grp"},
      {"the folder above", (dir / "job").string(), "parts\\Square.grp", "parts\\Multi.grp"},
      {"a folder below another", (dir / "job" / "other" / "deep").string(), "..\\..\\parts\\Square.grp",
       "..\\..\\parts\\Multi.grp"},
      {"a folder sharing only the root", "/kloma_no_such_folder", parts + "/Square.grp", parts + "/Multi.grp"},
      {"a relative path too long for the field: the host path", too_deep, parts + "/Square.grp", parts + "/Multi.grp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    const std::string bytes = nest::nest_file_bytes(nest::plan(), nest::sheet_list(), nullptr, c.folder);
    const auto name_at = [&bytes](std::size_t record) {
      // Header, records 12, 149 and 150, then 30 + 283 + 31 for each part; the name follows the kind.
      const std::size_t at = nest::kNestFileHeaderSize + 35 + 35 + 31 + record * 287 + 5;
      const std::size_t skip = record == 2 ? 4 : 0;
      return std::string(bytes.c_str() + at + skip);
    };
    EXPECT_EQ(name_at(0), c.square);
    EXPECT_EQ(name_at(1), "D:\\OLD\\Round.grp");
    EXPECT_EQ(name_at(2), c.multi);
  }
  EXPECT_EQ(nest::nest_file_bytes(nest::plan(), nest::sheet_list(), nullptr, (dir / "job" / "nests").string()),
            nest::nest_file_bytes(nest::plan(), nest::sheet_list(), nullptr))
      << "written in its own folder, the job is written as before";
}

// A job saved into another project's nests/ folder, whose ../parts holds a file of the drawing's
// name: the name as read stays where that file is the drawing (a hard link) or holds its bytes,
// whatever the letter case of its name; where it holds another drawing, of another size or of the
// same size, the job names its own drawing from there. Each way the saved file is read again, the
// part's name reaches a file of its drawing's bytes.
TEST_F(NestFileTest, ANameAsReadStaysOnlyWhereItReachesTheJobsOwnDrawing) {
  namespace fs = std::filesystem;
  const JobFolders folders("nest_file_own_drawing_test");
  const fs::path& dir = folders.dir;
  const std::string drawing = fixtures::part_rect_holes();
  std::string same_size = drawing;
  same_size[same_size.size() / 2] = static_cast<char>(same_size[same_size.size() / 2] ^ 1);
  ASSERT_TRUE(fixtures::write_file((dir / "job" / "parts" / "Square.grp").string(), drawing));
  NestFileBytes f;
  f.part("..\\parts\\Square.grp", 2, 0).new_sheet().sheet_data(1, "SPCC", "", 1.6, 1000, 500);
  ASSERT_EQ(read(f.bytes(), (dir / "job" / "nests" / "job.kpf").string()), 1);
  const fs::path other = dir / "other";
  const std::string own_name = "..\\..\\job\\parts\\Square.grp";
  const struct {
    const char* caption;
    std::function<void()> put;  // into other/parts
    std::string written;
  } cases[] = {
      {"a hard link to the drawing",
       [&] { fs::create_hard_link(dir / "job" / "parts" / "Square.grp", other / "parts" / "Square.grp"); },
       "..\\parts\\Square.grp"},
      {"a copy, its name in other letters",
       [&] { fixtures::write_file((other / "parts" / "SQUARE.GRP").string(), drawing); }, "..\\parts\\Square.grp"},
      {"another drawing",
       [&] { fixtures::write_file((other / "parts" / "Square.grp").string(), fixtures::part_l_shape()); }, own_name},
      {"another drawing of the same size",
       [&] { fixtures::write_file((other / "parts" / "square.grp").string(), same_size); }, own_name},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    fs::remove_all(other);
    fs::create_directories(other / "nests");
    fs::create_directories(other / "parts");
    c.put();
    const std::string bytes =
        nest::nest_file_bytes(nest::plan(), nest::sheet_list(), nullptr, (other / "nests").string());
    EXPECT_NE(bytes.find(c.written + '\0'), std::string::npos) << c.written;
    const std::string reached = plat::map_path(c.written, (other / "nests").string());
    EXPECT_EQ(test_support::read_bytes(reached), drawing) << reached;
  }
}

// A name written into another folder fits the field of its part's kind: 254 bytes, 250 for a part
// of a drawing of several parts. A drawing that is there and that no name of that size reaches
// keeps its name and is listed once, however many parts name it; one that is not there is listed
// not at all. The file read there finds the drawing its name reaches.
TEST_F(NestFileTest, ANameFitsTheFieldOfItsPartsKind) {
  namespace fs = std::filesystem;
  const JobFolders folders("nest_file_field_test");
  const fs::path& dir = folders.dir;
  fs::create_directories(dir / "job" / "a" / "b");
  // 249 bytes as read from nests/, 252 from a/b/.
  const std::string there = std::string(236, 't') + ".grp", gone = std::string(236, 'g') + ".grp";
  ASSERT_TRUE(fixtures::write_file((dir / "job" / "parts" / there).string(), fixtures::part_rect_holes()));
  NestFileBytes f;
  f.part("..\\parts\\" + there, 1, 0).multi_part(1, 1, "..\\parts\\" + there, 1, 0);
  f.multi_part(1, 2, "..\\parts\\" + there, 1, 0).multi_part(2, 1, "..\\parts\\" + gone, 1, 0);
  f.new_sheet().sheet_data(1, "SPCC", "", 1.6, 1000, 500);
  ASSERT_EQ(read(f.bytes(), (dir / "job" / "nests" / "job.kpf").string()), 1);
  ASSERT_EQ(nest::plan().count, 4);
  ui_.boxes.clear();  // the box of the drawing that is gone

  const fs::path saved = dir / "job" / "a" / "b" / "job.kpf";
  std::vector<std::string> lost;
  const std::string bytes =
      nest::nest_file_bytes(nest::plan(), nest::sheet_list(), nullptr, saved.parent_path().string(), &lost);
  EXPECT_NE(bytes.find("..\\..\\parts\\" + there + '\0'), std::string::npos) << "the whole drawing, from a/b/";
  EXPECT_EQ(lost, std::vector<std::string>{"..\\parts\\" + there}) << "its parts, once";
  ASSERT_TRUE(fixtures::write_file(saved.string(), bytes));
  nest::free_part_list(nest::plan());
  nest::reset_sheet_list();
  fs::current_path(saved.parent_path());
  ASSERT_EQ(read(bytes, saved.string()), 1);
  EXPECT_EQ(nest::ensure_part_geometry(*part(0)), 1);
  EXPECT_EQ(part(1)->name, "..\\parts\\" + there) << "kept as it was read";
}

}  // namespace

namespace {

// The GRP reader itself: a multi-part drawing through record 145 and a whole-file part by name.
TEST_F(NestFileTest, PartsFromRealDrawings) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "nest_file_grp_test";
  std::filesystem::create_directories(dir);
  const std::string multi = (dir / "multi.grp").string(), plate = (dir / "plate.grp").string();
  ASSERT_TRUE(fixtures::write_file(multi, fixtures::part_multi()));
  ASSERT_TRUE(fixtures::write_file(plate, fixtures::part_rect_holes()));
  nest::PartSource* const before = nest::install_grp_part_source();

  NestFileBytes old(110);
  old.part_file(multi).old_part(5, 0, 1, 0).old_part(6, 0, 1, 0).old_part(7, 0, 1, 0);
  old.new_sheet().sheet_data(1, "SPCC", "", 1, 1, 1).nest(2, 0, 0, 0, 0, 0, 30, 30);
  ASSERT_EQ(read(old.bytes(), "old.kpf"), 1);
  NestFileBytes current;
  current.part(plate, 4, 0).new_sheet().sheet_data(1, "SPCC", "", 1, 1, 1).nest(0, 0, 0, 0, 0, 0, 200, 100);
  ASSERT_EQ(read(current.bytes(), "new.kpf"), 1);
  EXPECT_TRUE(ui_.boxes.empty());

  ASSERT_EQ(nest::plan().count, 4);
  EXPECT_EQ(part(2)->part_number, 3);
  EXPECT_EQ(part(2)->quantity, 7);
  EXPECT_EQ(part(2)->nested, 1);
  EXPECT_NEAR(sheet(0)->part_area_sum, 900, 1e-6);  // the 30 x 30 square
  EXPECT_EQ(sheet(1)->nests.head->part, part(3));
  EXPECT_GT(part(3)->area, 0);
  EXPECT_LT(part(3)->area, 200 * 100);  // the holes are taken out

  nest::set_part_source(before);
  std::filesystem::remove_all(dir);
}

// The older layouts read a multi-part drawing before the parts' rotate bytes: a bar drawn at 45
// degrees whose byte says it may turn is turned upright by its principal axis all the same (its box
// the bar's own 250 x 50), and one that may not keeps the drawing's box.
TEST_F(NestFileTest, OlderLayoutTurnsItsDiagonalPartsByTheirByte) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "nest_file_axis_test";
  std::filesystem::create_directories(dir);
  const std::string bars = (dir / "bars.grp").string();
  fixtures::GrpWriter w(360);
  w.layer_table({{0, 0, 7, "0"}});
  const double c = std::cos(std::numbers::pi / 4), s = std::sin(std::numbers::pi / 4);
  for (int k = 0; k < 2; ++k) {
    w.begin_part();
    w.group(3, {});
    std::vector<std::pair<double, double>> pts;
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {0, 50}, {250, 50}, {250, 0}})
      pts.push_back({c * x - s * y + 100, s * x + c * y});
    fixtures::polyline(w, pts);
    w.group_end();
    w.end_part();
  }
  w.end();
  ASSERT_TRUE(fixtures::write_file(bars, w.bytes()));
  nest::PartSource* const before = nest::install_grp_part_source();

  NestFileBytes old(110);
  old.part_file(bars).old_part(5, 0, 1, 0).old_part(6, 0, 0, 0);
  ASSERT_EQ(read(old.bytes(), "old.kpf"), 1);
  ASSERT_EQ(nest::plan().count, 2);
  const struct {
    int rotate;
    double long_side, short_side;
  } expected[] = {{1, 250, 50}, {0, 212.13, 212.13}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const nest::PartRecord& p = *part(i);
    EXPECT_EQ(p.rotate, expected[i].rotate);
    EXPECT_EQ(p.axis_flag, expected[i].rotate);
    EXPECT_NEAR(std::max(p.width, p.height), expected[i].long_side, 0.5);
    EXPECT_NEAR(std::min(p.width, p.height), expected[i].short_side, 0.5);
  }
  nest::set_part_source(before);
  std::filesystem::remove_all(dir);
}

}  // namespace
