// The home folder's sample job, data/nests/sample.kpf, read both ways the nesting program reads it
// when it runs in data/: its parts found, its nests inside their sheets and apart, its counts within
// the quantities.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "nesting/engine/files/nest_file.h"
#include "nesting/engine/model/material_list.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "platform/files.h"
#include "tests/nesting/engine/nest_fixture.h"

namespace {

class SampleJob : public nest_test::NestTest {
 protected:
  void SetUp() override {
    NestTest::SetUp();
    before_ = std::filesystem::current_path();
    std::filesystem::current_path(SUITE_DATA);
    previous_ = nest::install_grp_part_source();
  }
  void TearDown() override {
    nest::set_part_source(previous_);
    std::filesystem::current_path(before_);
    NestTest::TearDown();
  }
  // Reads the sample from the current folder and checks it.
  void check_sample(const std::string& path);

 private:
  std::filesystem::path before_;
  nest::PartSource* previous_ = nullptr;
};

struct ReadWay {
  const char* caption;
  const char* current;  // the current folder while reading, below data/
  bool absolute;        // the nest named by its absolute path, else relative to data/
};

TEST_F(SampleJob, ReadsBothWaysInTheHomeFolder) {
  // The program reads its material list from its own folder when it starts.
  ASSERT_EQ(nest::read_material_file(), 1);
  const std::filesystem::path data = std::filesystem::current_path();
  const std::vector<ReadWay> ways = {
      {"opened from the work folder", ".", false},
      {"the start-up nest: its folder becomes current", "nests", true},
  };
  for (const ReadWay& way : ways) {
    SCOPED_TRACE(way.caption);
    std::filesystem::current_path(data / way.current);
    check_sample(way.absolute ? (data / "nests" / "sample.kpf").string() : "nests/sample.kpf");
  }
}

void SampleJob::check_sample(const std::string& path) {
  nest::SheetList sheets;
  nest::PartList parts;
  const std::size_t boxes_before = ui_.boxes.size();
  ASSERT_EQ(nest::read_nest_file(sheets, parts, path), 1);
  for (std::size_t i = boxes_before; i < ui_.boxes.size(); ++i)
    ADD_FAILURE() << "a message box while reading the sample: " << ui_.boxes[i].text;
  ASSERT_GT(parts.count, 0);
  ASSERT_GT(sheets.count, 0);

  // Every part's drawing is found from the home folder under the path the file stores.
  for (nest::PartRecord* p = parts.head; p; p = p->next) {
    SCOPED_TRACE(p->name);
    EXPECT_TRUE(plat::file_exists(plat::map_path(p->name)));
    EXPECT_EQ(nest::ensure_part_geometry(*p), 1);
    EXPECT_EQ(p->flags & nest::kPartUnusable, 0u);
    EXPECT_NE(p->contour_head, nullptr);
  }

  std::map<const nest::PartRecord*, long long> placed;
  int sheet_number = 0;
  for (const nest::SheetRecord* sh = sheets.head; sh; sh = sh->next) {
    SCOPED_TRACE("sheet " + std::to_string(++sheet_number));
    EXPECT_GT(sh->nest_count(), 0) << "an empty sheet in the sample";
    EXPECT_GE(sh->copies, 1);
    for (const nest::NestRecord* a = sh->nests.head; a; a = a->next) {
      ASSERT_NE(a->part, nullptr);
      placed[a->part] += sh->copies;
      // The box stored in the file is the box of the part where it stands.
      nest::NestRecord again = *a;
      nest::nest_extents(again);
      EXPECT_NEAR(again.xmin, a->xmin, 1e-6);
      EXPECT_NEAR(again.ymin, a->ymin, 1e-6);
      EXPECT_NEAR(again.xmax, a->xmax, 1e-6);
      EXPECT_NEAR(again.ymax, a->ymax, 1e-6);
      EXPECT_GE(a->xmin, -1e-6);
      EXPECT_GE(a->ymin, -1e-6);
      EXPECT_LE(a->xmax, sh->size_x + 1e-6);
      EXPECT_LE(a->ymax, sh->size_y + 1e-6);
      // Blocks stand apart by the nest gap, copies in a block by their part's gaps: the boxes keep
      // the smallest of these apart.
      for (const nest::NestRecord* b = a->next; b; b = b->next) {
        const nest::NestSettings& s = nest::settings();
        const double gap = std::min({s.nest_gap, a->part->gap_x, a->part->gap_y, b->part->gap_x, b->part->gap_y});
        const bool apart = a->xmax + gap <= b->xmin + 1e-6 || b->xmax + gap <= a->xmin + 1e-6 ||
                           a->ymax + gap <= b->ymin + 1e-6 || b->ymax + gap <= a->ymin + 1e-6;
        EXPECT_TRUE(apart) << "nests closer than the gap at (" << a->xmin << ", " << a->ymin << ") and ("
                           << b->xmin << ", " << b->ymin << ")";
      }
    }
  }
  for (nest::PartRecord* p = parts.head; p; p = p->next) {
    SCOPED_TRACE(p->name);
    EXPECT_LE(placed[p], p->quantity);
    EXPECT_EQ(placed[p], p->nested);
  }
}

}  // namespace
