// The drawing model: entities stamped with the reader state, the list and its free, layer lookup
// under the preview flag, the tool list and the boxes.
#include "sheets/drawing/drawing_model.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/global_state.h"
#include "platform/ui.h"

namespace {

// Each test starts and ends with all global state reset, and ui_ records message boxes instead of
// showing them, so tests can count and read the boxes a call raised.
class DrawingModelTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::reset_all_state(); }
  void TearDown() override { plat::reset_all_state(); }
  plat::ScopedScriptedUi ui_;
};

// Copies at most one byte fewer than the name array holds, so a longer name is cut short. The
// colour defaults to 0.
sheets::LayerRecord layer(const char* name, plat::Color colour = 0) {
  sheets::LayerRecord r;
  std::strncpy(r.name.data(), name, r.name.size() - 1);
  r.colour = colour;
  return r;
}

// The new entity takes the reader's current layer, colour and line type from drawing_state(), and
// its payload is the block matching its type. For text, that block starts zeroed, so the string is
// empty.
TEST_F(DrawingModelTest, NewEntityTakesTheReaderStateAndAZeroBlockOfItsType) {
  sheets::DrawingState& s = sheets::drawing_state();
  s.current_layer = 3;
  s.current_colour = 0x0000FF;
  s.current_line_type = 2;
  auto e = sheets::new_drawing_entity(sheets::kEntityText);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->type, sheets::kEntityText);
  EXPECT_EQ(e->layer, 3);
  EXPECT_EQ(e->colour, 0x0000FFu);
  EXPECT_EQ(e->line_type, 2);
  ASSERT_TRUE(e->as<sheets::TextRecord>());
  EXPECT_EQ(e->as<sheets::TextRecord>()->text[0], '\0');
  EXPECT_TRUE(sheets::new_drawing_entity(sheets::kEntityGrpRecord)->as<sheets::GrpRecordBlock>());
  EXPECT_TRUE(sheets::new_drawing_entity(sheets::kEntityBezier)->as<core::BezierData>());
  EXPECT_TRUE(ui_.boxes.empty());
}

// Each refused type raises its own box, so the three types give three boxes. Only the first box's
// text and buttons are checked.
TEST_F(DrawingModelTest, TypesOutsideOneToEightAreRefusedWithTheirBox) {
  for (int type : {0, 9, -1}) {
    EXPECT_FALSE(sheets::new_drawing_entity(type)) << type;
  }
  ASSERT_EQ(ui_.boxes.size(), 3u);
  EXPECT_EQ(ui_.boxes[0].text, "Unknown entity encountered.");
  EXPECT_EQ(ui_.boxes[0].buttons, plat::Buttons::Ok);
}

// free_part_drawing zeroes the extents even when the list is empty. Appends link the list both
// ways in call order, and the first append returns 1.
TEST_F(DrawingModelTest, AppendLinksInOrderAndFreeZeroFillsTheDrawing) {
  sheets::PartDrawing d;
  d.min_x = 5;
  d.max_y = 7;
  sheets::free_part_drawing(d);  // empty: only zero-filled
  EXPECT_EQ(d.min_x, 0);
  EXPECT_EQ(d.max_y, 0);
  EXPECT_EQ(d.first, nullptr);

  EXPECT_EQ(sheets::append_drawing_entity(d, sheets::new_drawing_entity(sheets::kEntityLine)), 1);
  sheets::append_drawing_entity(d, sheets::new_drawing_entity(sheets::kEntityPoint));
  ASSERT_TRUE(d.first && d.last);
  EXPECT_EQ(d.first->type, sheets::kEntityLine);
  EXPECT_EQ(d.first->next, d.last);
  EXPECT_EQ(d.last->prev, d.first);
  d.max_x = 12;
  sheets::free_part_drawing(d);
  EXPECT_EQ(d.first, nullptr);
  EXPECT_EQ(d.last, nullptr);
  EXPECT_EQ(d.max_x, 0);
}

// find_layer searches sheet_layers unless preview is set, then preview_layers. It compares exact
// bytes, so "cut" misses "Cut", and of duplicates it returns the lower index.
// allocate_layer_table(2) then replaces only the preview table, with blank names.
TEST_F(DrawingModelTest, FindLayerLooksInTheActiveTableByExactBytes) {
  sheets::DrawingState& s = sheets::drawing_state();
  s.sheet_layers = {layer("0"), layer("Cut"), layer("Cut")};
  s.preview_layers = {layer("Bend")};
  EXPECT_EQ(sheets::find_layer("Cut"), 1);  // the lower of two equal names
  EXPECT_EQ(sheets::find_layer("cut"), -1);
  EXPECT_EQ(sheets::find_layer("Bend"), -1);
  s.preview = true;
  EXPECT_EQ(sheets::find_layer("Bend"), 0);
  EXPECT_TRUE(sheets::allocate_layer_table(2));
  EXPECT_EQ(s.preview_layers.size(), 2u);
  EXPECT_EQ(s.preview_layers[0].name[0], '\0');
  EXPECT_EQ(s.sheet_layers.size(), 3u);  // the sheet table is left alone
}

// Entries are stored as copies: changing t.x_size to 20 after the first append leaves the head at
// 10.
TEST_F(DrawingModelTest, ToolListAppendsCopiesAndFrees) {
  sheets::ToolEntry t;
  t.ty = {'P', 0};
  t.x_size = 10;
  EXPECT_EQ(sheets::append_tool_entry(t), 1);
  t.x_size = 20;
  sheets::append_tool_entry(t);
  const sheets::ToolList& list = sheets::drawing_state().tools;
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.head->x_size, 10);
  EXPECT_EQ(list.tail->x_size, 20);
  EXPECT_EQ(list.head->next, list.tail);
  sheets::free_tool_list();
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.tail, nullptr);
}

// printer_color swaps a colour equal to the background. White on white becomes black, black on
// black becomes white, and other colours pass unchanged.
TEST_F(DrawingModelTest, ColourFixUpAgainstTheBackground) {
  sheets::DrawingState& s = sheets::drawing_state();
  s.background = 0xFFFFFF;
  EXPECT_EQ(sheets::printer_color(0xFFFFFF), 0u);
  EXPECT_EQ(sheets::printer_color(0x0000FF), 0x0000FFu);
  s.background = 0;
  EXPECT_EQ(sheets::printer_color(0), 0xFFFFFFu);
}

TEST_F(DrawingModelTest, OutOfMemoryBoxHasItsTextCaptionAndIcon) {
  sheets::show_out_of_memory();
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "記憶體不足");
  EXPECT_EQ(ui_.boxes[0].title, "錯誤");
  EXPECT_EQ(ui_.boxes[0].icon, plat::Icon::Error);
}

// box(i) reads the double at byte offset 152 + 8*i, so the four values fill bytes 152 to 183.
TEST_F(DrawingModelTest, KeptRecordBoxReadsTheLastFourDoubles) {
  sheets::GrpRecordBlock b;
  const double box[4] = {1.5, -2, 30, 40.25};
  std::memcpy(b.bytes.data() + 152, box, sizeof box);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b.box(i), box[i]);
}

}  // namespace
