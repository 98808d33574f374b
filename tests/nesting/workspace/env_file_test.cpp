// "KLoma.env": key lines, the section, the ranges and the print edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nesting/engine/model/nest_settings.h"
#include "nesting/workspace/settings/env_file.h"
#include "platform/global_state.h"

namespace {

// Resets all global platform state before and after each test, so values one test leaves in shared
// state, such as nest::settings(), do not reach the next test.
class EnvFileTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::reset_all_state(); }
  void TearDown() override { plat::reset_all_state(); }
};

// parse_env_line returns the key constant of a line and sets value to everything after the first
// '=': leading blanks are skipped, keys match by prefix and letter case, so "PrintFrameWidth free
// text=2=3" reads as PrintFrame with "2=3". Lines that are comments, blank, unknown or have no '='
// give 0, and a line whose first non-blank character is '[' gives kEnvSectionLine.
TEST_F(EnvFileTest, KeyLines) {
  struct Case {
    std::string line;
    int key;
    std::string value;
  };
  const std::vector<Case> cases = {
      {"HeightOfPartsView=70", nest::kEnvHeightOfPartsView, "70"},
      {"  \tWidthOfPartsView = 90", nest::kEnvWidthOfPartsView, " 90"},
      {"MinimumSizeOfPartsView=12", nest::kEnvMinimumSizeOfPartsView, "12"},
      {"AutoSelectLongEntity=1", nest::kEnvAutoSelectLongEntity, "1"},
      {"PrintEdges=1,2,3,4,", nest::kEnvPrintEdges, "1,2,3,4,"},
      {"PrintTextHeight=3.5", nest::kEnvPrintTextHeight, "3.5"},
      {"PrintFrame=1", nest::kEnvPrintFrame, "1"},
      {"MinimumDetailNestHeight=80", nest::kEnvMinimumDetailNestHeight, "80"},
      {"PrintFrameWidth free text=2=3", nest::kEnvPrintFrame, "2=3"},  // keys compare by prefix
      {"printframe=1", 0, ""},                                           // letter case counts
      {"PrintFrame 1", 0, ""},                                           // no "="
      {"; PrintFrame=1", 0, ""},
      {"", 0, ""},
      {"   ", 0, ""},
      {"Unknown=5", 0, ""},
      {"  [other]", nest::kEnvSectionLine, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string_view value;
    EXPECT_EQ(nest::parse_env_line(c.line, value), c.key);
    // The value is compared only for a positive key; rows expecting 0 carry an empty value that is
    // never checked.
    if (c.key > 0) {
      EXPECT_EQ(value, c.value);
    }
  }
}

// apply_env_text reads keys only between "[kloma]" and the next section line, then clamps them:
// height to 32..400, width to 16..400, and the minimum size is only raised to 10 (3 becomes 10,
// 900 stays).
TEST_F(EnvFileTest, SectionValuesAndRanges) {
  struct Case {
    const char* caption;
    std::string text;
    // A plain function pointer, so each check lambda must be captureless.
    void (*check)(const nest::EnvValues& e);
  };
  const std::vector<Case> cases = {
      {"height above 400, width below 16",
       "[kloma]\r\nHeightOfPartsView=500\r\nWidthOfPartsView=5\r\nMinimumSizeOfPartsView=3\r\n",
       [](const nest::EnvValues& e) {
         // 500 is above the upper bound and is clamped to 400.
         EXPECT_EQ(e.height_of_parts_view, 400);
         EXPECT_EQ(e.width_of_parts_view, 16);
         // 3 is raised to the lower bound 10; the next case keeps 900, so this field has no upper
         // bound.
         EXPECT_EQ(e.minimum_size_of_parts_view, 10);
       }},
      {"height below 32, width above 400",
       "[kloma]\nHeightOfPartsView=-3\nWidthOfPartsView=999\nMinimumSizeOfPartsView=900\n",
       [](const nest::EnvValues& e) {
         EXPECT_EQ(e.height_of_parts_view, 32);
         EXPECT_EQ(e.width_of_parts_view, 400);
         EXPECT_EQ(e.minimum_size_of_parts_view, 900);
       }},
      {"print edges without a final comma: three values", "[kloma]\nPrintEdges=1,2,3,4\n",
       [](const nest::EnvValues& e) { EXPECT_EQ(e.print_edges, (std::array<double, 4>{1, 2, 3, 0.25})); }},
      {"print edges with a final comma: four values", "[kloma]\nPrintEdges=1,2,3,4,\n",
       [](const nest::EnvValues& e) { EXPECT_EQ(e.print_edges, (std::array<double, 4>{1, 2, 3, 4})); }},
      {"print frame: any non-zero value is 1", "[kloma]\nPrintFrame=7\nPrintTextHeight=3.25\nMinimumDetailNestHeight=80.5\n",
       [](const nest::EnvValues& e) {
         EXPECT_EQ(e.print_frame, 1);
         EXPECT_EQ(e.print_text_height, 3.25);
         EXPECT_EQ(e.minimum_detail_nest_height, 80.5);
       }},
      {"keys before the section and after the next one are not read",
       "HeightOfPartsView=100\n[simulation]\nWidthOfPartsView=100\n[kloma]\n; note\n\nAutoSelectLongEntity=1\n[other]\n"
       "PrintFrame=1\n",
       [](const nest::EnvValues& e) {
         // 60 and 80 are the default-constructed values, since those keys sit outside [kloma];
         // PrintFrame after [other] also stays at 0.
         EXPECT_EQ(e.height_of_parts_view, 60);
         EXPECT_EQ(e.width_of_parts_view, 80);
         EXPECT_EQ(e.auto_select_long_entity, 1);
         EXPECT_EQ(e.print_frame, 0);
       }},
      {"a section line must start the line", " [kloma]\nPrintFrame=1\n",
       [](const nest::EnvValues& e) { EXPECT_EQ(e.print_frame, 0); }},
      {"numbers that are no numbers read as 0", "[kloma]\nPrintTextHeight=abc\nAutoSelectLongEntity=x\n",
       [](const nest::EnvValues& e) {
         EXPECT_EQ(e.print_text_height, 0);
         EXPECT_EQ(e.auto_select_long_entity, 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // A fresh EnvValues per case, so any key a case does not set keeps its default, such as the
    // unread fourth print edge of 0.25.
    nest::EnvValues e;
    nest::apply_env_text(c.text, e);
    c.check(e);
  }
}

// read_env_file writes into the shared nest::settings().env.
TEST_F(EnvFileTest, SampleFileAndMissingFile) {
  nest::EnvValues& env = nest::settings().env;
  // Non-default values go in first, so the test can tell what a missing file changes: the height
  // goes back to 60 while PrintFrame keeps 1.
  env.height_of_parts_view = 1;
  env.print_frame = 1;
  nest::read_env_file("/nonexistent/KLoma.env");
  EXPECT_EQ(env.height_of_parts_view, 60) << "the defaults are set";
  EXPECT_EQ(env.print_frame, 1) << "PrintFrame keeps the value it had";

  // SUITE_DATA names the folder of the test data files.
  nest::read_env_file(std::string(SUITE_DATA) + "/KLoma.env");
  // Equality with a default EnvValues shows the sample file also brings PrintFrame back from the 1
  // left by the missing file.
  EXPECT_EQ(env, nest::EnvValues{}) << "the sample file names every key with its default";
}

}  // namespace
