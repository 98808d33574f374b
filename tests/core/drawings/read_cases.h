// Table-driven reads of drawing files onto a drawing that already holds one point.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/geometry/drawing_model.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/core/drawings/element_dump.h"

namespace testread {

struct ReadCase {
  const char* caption;
  std::string bytes;
  int result;
  std::vector<std::string> added;  // what the read appends to the drawing
  std::vector<std::string> boxes;  // texts of the error boxes
};

using Reader = int (*)(std::string_view bytes);

// The boxes of a file that cannot be read and of one that is no drawing.
inline constexpr const char* kCannotRead = "檔案無法讀取";
inline constexpr const char* kBadFormat = "檔案格式錯誤";

// Every read starts on a drawing holding one point, which must survive whatever happens.
inline void run_read_cases(const std::vector<ReadCase>& cases, Reader read) {
  for (const ReadCase& c : cases) {
    plat::reset_all_state();
    plat::ScopedScriptedUi ui;
    core::add_point_element(core::current_part_drawing(), 999, 999);
    EXPECT_EQ(read(c.bytes), c.result) << c.caption;
    std::vector<std::string> expected{"P 999,999"};
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(testdump::dump(core::current_part_drawing()), expected) << c.caption;
    std::vector<std::string> boxes;
    for (const auto& box : ui.boxes) boxes.push_back(box.text);
    EXPECT_EQ(boxes, c.boxes) << c.caption;
  }
}

}  // namespace testread
