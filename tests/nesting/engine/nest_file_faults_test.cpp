// Reading a job never loses nests and stays within bounds: a part whose drawing cannot be used
// keeps its nests (written back byte for byte), every drawing that could not be used is named in
// one box, drawings larger than any real one are refused by their size, sheet copies add up past
// INT_MAX, and a long read shows its progress and stops at Esc. The real GRP reader on drawings
// made in a temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <climits>
#include <map>
#include <filesystem>
#include <string>
#include <vector>

#include "nesting/engine/files/nest_file.h"
#include "nesting/engine/model/material_list.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/plan.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/nest_host.h"
#include "nesting/engine/parts/drawing_report.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/grp_writer.h"
#include "tests/fixtures/nest_file_bytes.h"
#include "tests/fixtures/nest_part_samples.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using fixtures::GrpWriter;
using fixtures::NestFileBytes;

// Drawings that read cleanly but hold nothing to nest.
std::string drawing_header_only() { return GrpWriter(360).end().bytes(); }
std::string drawing_one_open_line() {
  GrpWriter w(360);
  w.begin_section().group(0).line(0, 0, 100, 0).group_end().end_section().end();
  return w.bytes();
}

class NestFileFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    previous_ = nest::install_grp_part_source();
    ASSERT_TRUE(dir_.create("nest_faults_"));
    nest::read_material_text("SPCC,1,1.6\r\n");
    put("good.grp", fixtures::part_rect_holes());
  }
  void TearDown() override {
    nest::set_part_source(previous_);
    plat::reset_all_state();
  }
  std::string path(const std::string& name) const { return dir_.path() + "/" + name; }
  void put(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(fixtures::write_file(path(name), bytes)) << name;
  }
  // A job as the program writes it: a good part and another, two nests of each on one sheet.
  std::string job_with(const std::string& other) const {
    NestFileBytes f(122);
    f.sheet_settings(0, 0, 2400, 1200).margins(0, 0, 0, 0).gaps(0, 3, 3, 3).current_sheet(0);
    f.part(path("good.grp"), 4, 2, 3, 3, 1, 0).part(other, 6, 2, 3, 3, 1, 0);
    f.new_sheet().sheet_data(1, "SPCC", "JOB-1", 1.6, 2400, 1200, 0);
    f.nest(0, 0, 0, 0, 0, 0, 200, 100).nest(1, 0x80, 300, 0, 250, 0, 350, 40, -1, 0, 0, 1);
    f.nest(0, 0, 0, 200, 0, 200, 200, 300).nest(1, 0, 400, 0, 400, 0, 500, 40);
    return f.bytes();
  }
  int read(const std::string& bytes) { return nest::read_nest_bytes(nest::sheet_list(), nest::plan(), bytes, "job.kpf"); }

  test_support::TempDir dir_;
  plat::ScopedScriptedUi ui_;
  nest::PartSource* previous_ = nullptr;
};

TEST_F(NestFileFaultsTest, APartWhoseDrawingCannotBeUsedKeepsItsNestsByteForByte) {
  put("header_only.grp", drawing_header_only());
  put("open_line.grp", drawing_one_open_line());
  put("not_a_drawing.grp", "\x07 no drawing");
  struct Case {
    const char* caption;
    std::string drawing;  // the second part's path
    std::string box;      // the one box
  };
  const Case cases[] = {
      {"a header and the end record", path("header_only.grp"), "不能輸入空檔案: " + path("header_only.grp")},
      {"one open line", path("open_line.grp"), "不能輸入空檔案: " + path("open_line.grp")},
      {"no drawing at all", path("not_a_drawing.grp"), "錯誤檔案 " + path("not_a_drawing.grp")},
      {"a drawing that is not there", path("gone.grp"), "無法打開檔案 " + path("gone.grp")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    nest::read_material_text("SPCC,1,1.6\r\n");
    nest::reset_sheet_list();
    ui_.boxes.clear();
    const std::string bytes = job_with(c.drawing);
    // The reader appends to the list's empty first sheet.
    ASSERT_EQ(read(bytes), 1);
    ASSERT_EQ(nest::sheet_list().count, 1);
    EXPECT_EQ(nest::sheet_list().head->nest_count(), 4);
    ASSERT_EQ(nest::plan().count, 2);
    const nest::PartRecord* unusable = nest::plan().tail;
    EXPECT_NE(unusable->flags & nest::kPartUnusable, 0u);
    EXPECT_EQ(unusable->nested, 2) << "its nests still count";
    ASSERT_EQ(ui_.boxes.size(), 1u) << "told once";
    EXPECT_EQ(ui_.boxes[0].text, c.box);
    // Saved back: the same job, every nest as it was.
    EXPECT_EQ(nest::nest_file_bytes(nest::plan(), nest::sheet_list(), nest::sheet_list().head), bytes);
  }
}

TEST_F(NestFileFaultsTest, ManyUnusableDrawingsAreNamedInOneBox) {
  NestFileBytes f(122);
  f.sheet_settings(0, 0, 2400, 1200).margins(0, 0, 0, 0).gaps(0, 3, 3, 3);
  constexpr int kMissing = 1000;
  for (int i = 0; i < kMissing; ++i) f.part(path("missing_" + std::to_string(i) + ".grp"), 1, 1);
  f.part(path("good.grp"), 1, 1);
  f.new_sheet().sheet_data(1, "SPCC", "", 1.6, 2400, 1200);
  for (int i = 0; i <= kMissing; ++i) f.nest(i, 0, 0, 0, 0, 0, 10, 10);
  ASSERT_EQ(read(f.bytes()), 1);
  EXPECT_EQ(nest::sheet_list().tail->nest_count(), kMissing + 1);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  std::string expected = "下列零件圖檔無法使用:";
  for (std::size_t i = 0; i < nest::kDrawingsNamedInTheBox; ++i)
    expected += "\n無法打開檔案 " + path("missing_" + std::to_string(i) + ".grp");
  expected += "\n另有 " + std::to_string(kMissing - nest::kDrawingsNamedInTheBox) + " 個零件圖檔無法使用";
  EXPECT_EQ(ui_.boxes[0].text, expected);
}

// A "drawing" larger than any real one is refused by its size, never read: named in the box with
// the reason, in a placed part's record 30 and in an older job's record 145 alike.
TEST_F(NestFileFaultsTest, ADrawingLargerThanAnyRealOneIsRefusedBySize) {
  {
    std::FILE* big = std::fopen(path("big.grp").c_str(), "wb");
    ASSERT_NE(big, nullptr);
    std::fputc(0, big);
    std::fputc(0x68, big);
    std::fputc(0x01, big);
    std::fclose(big);
    fs::resize_file(path("big.grp"), nest::kMaxDrawingBytes + 1);  // sparse: no disk is spent
  }
  const std::string box = "檔案超過 256 MB,不予讀入 " + path("big.grp");
  ASSERT_EQ(read(job_with(path("big.grp"))), 1);
  EXPECT_EQ(nest::sheet_list().tail->nest_count(), 4);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, box);

  plat::reset_all_state();
  ui_.boxes.clear();
  EXPECT_EQ(read(NestFileBytes(110).part_file(path("big.grp")).bytes()), 0);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, box) << "not the empty drawing's message";
}

TEST_F(NestFileFaultsTest, SheetCopiesAddUpPastTheLargestInt) {
  NestFileBytes f(122);
  f.part(path("good.grp"), 1, 0);
  f.new_sheet().sheet_data(INT_MAX, "SPCC", "", 1.6, 2400, 1200).nest(0, 0, 0, 0, 0, 0, 200, 100);
  f.new_sheet().sheet_data(INT_MAX, "SPCC", "", 1.6, 2400, 1200).nest(0, 0, 0, 0, 0, 0, 200, 100);
  f.new_sheet().sheet_data(1, "SPCC", "", 1.6, 2400, 1200).nest(0, 0, 0, 0, 0, 0, 200, 100);
  ASSERT_EQ(read(f.bytes()), 1);
  EXPECT_EQ(nest::sheet_list().count, 3);
  EXPECT_EQ(nest::sheet_list().total_copies, 2LL * INT_MAX + 1);
  EXPECT_EQ(nest::plan().head->nested, INT_MAX) << "held at the largest count its field keeps";
  ASSERT_NE(nest::new_sheet(nest::sheet_list()), nullptr);
  EXPECT_EQ(nest::sheet_list().total_copies, 2LL * INT_MAX + 2);
}

// A pump whose clock runs 300 ms a look, and which types Esc at its n-th pump.
class EscapeTypingPump : public plat::EventPump {
 public:
  explicit EscapeTypingPump(int escape_at) : escape_at_(escape_at) {}
  void pump_events() override {
    ++pumps;
    if (pumps == escape_at_) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(&window_, &press);
    }
  }
  std::int64_t now_ms() override { return clock_ += 300; }
  void wait_ms(int) override {}
  int pumps = 0;

 private:
  int escape_at_;
  std::int64_t clock_ = 0;
  QWidget window_;
};

class PromptHost : public nest::NestHost {
 public:
  void set_prompt(std::string_view text) override { prompts.emplace_back(text); }
  std::vector<std::string> prompts;
};

TEST_F(NestFileFaultsTest, ALongReadShowsItsProgressAndEscStopsIt) {
  NestFileBytes f(122);
  f.part(path("good.grp"), 1, 0).new_sheet().sheet_data(1, "SPCC", "", 1.6, 2400, 1200);
  constexpr int kNests = 40000;
  for (int i = 0; i < kNests; ++i) f.nest(0, 0, 0, 0, 0, 0, 200, 100);
  PromptHost host;
  nest::NestHost* previous_host = nest::set_nest_host(&host);
  {
    EscapeTypingPump pump(3);
    plat::EventPump* previous_pump = plat::set_event_pump(&pump);
    EXPECT_EQ(read(f.bytes()), 0);
    plat::set_event_pump(previous_pump);
    EXPECT_EQ(pump.pumps, 3);
  }
  nest::set_nest_host(previous_host);
  const int read_nests = nest::sheet_list().tail->nest_count();
  EXPECT_GT(read_nests, 0);
  EXPECT_LT(read_nests, kNests) << "stopped where Esc was typed";
  ASSERT_GE(host.prompts.size(), 3u);
  EXPECT_NE(host.prompts.front().find("%"), std::string::npos) << host.prompts.front();
  EXPECT_TRUE(ui_.boxes.empty());

  // Read through without Esc: the whole job.
  plat::reset_all_state();
  EscapeTypingPump calm(-1);
  plat::EventPump* previous_pump = plat::set_event_pump(&calm);
  EXPECT_EQ(read(f.bytes()), 1);
  plat::set_event_pump(previous_pump);
  EXPECT_EQ(nest::sheet_list().tail->nest_count(), kNests);
}

}  // namespace

namespace {

std::vector<plat::Color> contour_colours(const nest::PartRecord& part) {
  std::vector<plat::Color> colours;
  for (const nest::ContourNode* c = part.contour_head; c; c = c->next) colours.push_back(c->colour);
  return colours;
}

// A drawing's colours are its own: whichever drawing was read before it, and whether it comes in
// through a job or alone (as the schedule adds it), a part draws in the same colours.
TEST_F(NestFileFaultsTest, APartDrawsInTheSameColoursHoweverItWasLoaded) {
  const std::vector<std::string> names = {"rect_holes.grp", "l_shape.grp", "long_diagonal.grp", "arcs_slot.grp"};
  const std::string parts = std::string(SUITE_DATA) + "/parts/";
  std::map<std::string, std::vector<plat::Color>> alone;
  for (const std::string& name : names) {
    plat::reset_all_state();
    nest::PartRecord part;
    part.name = parts + name;
    ASSERT_EQ(nest::ensure_part_geometry(part), 1) << name;
    alone[name] = contour_colours(part);
    for (plat::Color c : alone[name]) EXPECT_EQ(c & 0xFF000000u, 0u) << name << ": a colour, not a marker";
  }
  for (const std::string& before : names) {
    for (const std::string& name : names) {
      SCOPED_TRACE(before + " then " + name);
      nest::PartRecord first, second;
      first.name = parts + before;
      second.name = parts + name;
      ASSERT_EQ(nest::ensure_part_geometry(first), 1);
      ASSERT_EQ(nest::ensure_part_geometry(second), 1);
      EXPECT_EQ(contour_colours(second), alone[name]);
    }
  }
  // The sample job, read twice in a row as a start-up and an Open would.
  for (int round = 0; round < 2; ++round) {
    nest::reset_sheet_list();  // the sheets give their nests back before the parts go
    nest::free_part_list(nest::plan());
    ASSERT_EQ(nest::read_nest_file(nest::sheet_list(), nest::plan(), std::string(SUITE_DATA) + "/nests/sample.kpf"), 1);
    for (const nest::PartRecord* p = nest::plan().head; p; p = p->next) {
      const std::string name = fs::path(p->name).filename().string();
      if (alone.count(name) && (p->flags & nest::kPartGeometryLoaded)) {
        EXPECT_EQ(contour_colours(*p), alone[name]) << name;
      }
    }
  }
}

}  // namespace
