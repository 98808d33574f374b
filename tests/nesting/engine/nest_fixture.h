// Shared set-up of the nesting engine tests: a fresh program, a scripted box handler, a part reader
// that loads every file except those named "missing...", and small builders for parts and nests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "nesting/engine/model/plan.h"
#include "nesting/engine/model/sheets.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/support/part_sources.h"

namespace nest_test {

// Stands in for the GRP reader: a square 10 x 10 outline, or a failure for names starting "missing".
inline int fake_reader(nest::PartRecord& part, std::string_view name) {
  if (name.starts_with("missing")) return 0;
  nest::ContourNode* c = nest::new_contour();
  for (int i = 0; i < 4; ++i) {
    nest::EntityNode* e = nest::new_entity(nest::kEntityLine);
    const double xs[5] = {0, 0, 10, 10, 0}, ys[5] = {0, 10, 10, 0, 0};
    *e->as<core::LineData>() = {xs[i], ys[i], xs[i + 1], ys[i + 1]};
    nest::append_entity(*c, e);
  }
  c->flags |= nest::kContourOuter;
  nest::append_contour(part, c);
  part.flags |= nest::kPartGeometryLoaded;
  part.area = 100;
  part.envelope_area = 169;
  return 1;
}

class NestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    previous_source_ = nest::set_part_source(&source_);
  }
  void TearDown() override {
    nest::set_part_source(previous_source_);
    plat::reset_all_state();
  }

  // Appends a part to the plan through insert_part (after the tail).
  nest::PartRecord* plan_part(const std::string& name, int quantity = 10) {
    nest::PartRecord templ;
    templ.name = name;
    templ.quantity = quantity;
    EXPECT_EQ(nest::insert_part(nest::plan().tail, templ), 1) << name;
    return nest::plan().tail;
  }

  plat::ScopedScriptedUi ui_;
  test_support::FunctionPartSource source_{&fake_reader};

 private:
  nest::PartSource* previous_source_ = nullptr;
};

}  // namespace nest_test
