// A font given by its character cell: the Qt contexts pick the size whose cell is that height, a
// font given by its character height keeps that size (a taller cell), and the recorder marks it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/device_context.h"

namespace plat {
namespace {

TEST(FontCellHeight, QtContextsResolveTheCellAndTheRecorderMarksIt) {
  ImageDC image(400, 200);
  for (const int height : {40, 118}) {
    SCOPED_TRACE(height);
    Font character{"Arial", height, 400, false, 0, false};
    Font cell = character;
    cell.cell_height = true;
    image.set_font(character);
    const IPoint by_character = image.text_extent("Ag");
    image.set_font(cell);
    const IPoint by_cell = image.text_extent("Ag");
    EXPECT_LE(std::abs(by_cell.y - height), 1 + height / 40) << "the cell is the height asked for";
    EXPECT_GT(by_character.y, by_cell.y) << "a character height gives the taller cell";
    EXPECT_LT(by_cell.x, by_character.x);
  }
  RecordingDC recorder;
  recorder.set_font({"Arial", 41, 400, false, 0, true});
  recorder.set_font({"Arial", 41, 400, false, 0, false});
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"font c41 400 0 0 Arial", "font 41 400 0 0 Arial"}));
}

}  // namespace
}  // namespace plat
