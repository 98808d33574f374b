// The NC help texts: template and parameter lines per G code, the reference rows, the typed code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/messages/messages.h"
#include "core/nc/nc_help.h"
#include "platform/global_state.h"

namespace core {
namespace {

class NcHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    load_message_table();
  }
  void TearDown() override { plat::reset_all_state(); }
};

TEST_F(NcHelpTest, LinesPerGCode) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* caption;
    std::int64_t code;
    HelpUse use;
    Lines expected;
  } cases[] = {
      {"circle pattern: template and three words", 26, HelpUse::Online,
       {"G26 I_ J_ K_ ", " I= 圓的半徑", " J= X軸的夾角,反時針方向為正(+),順時針方向為負(-)",
        " K= 沖孔個數,反時針方向為正(+),順時針方向為負(-)"}},
      {"G0 reads as G00", 0, HelpUse::Online, {"G00 X_ Y_"}},
      {"G4 reads as G04", 4, HelpUse::Online, {"G04 X_"}},
      {"G98 on-line: the template only", 98, HelpUse::Online, {"G98 X_ Y_ I_ J_ P_ K_"}},
      {"G98 in the reference: all six words", 98, HelpUse::Reference,
       {"G98 X_ Y_ I_ J_ P_ K_", " X= 排列在左下角的X座標", " Y= 排列在左下角的Y座標", " I= X排列方向的間隔值",
        " J= Y排列方向的間隔值", " P= X排列方向的間隔數", " K= Y排列方向的間隔數"}},
      {"G36 lists I, J, P, K in the table's order", 36, HelpUse::Online,
       {"G36 I_ P_ J_ K_", " I= 間隔,正(+)為X方向,負(-)為-X方向", " J= 間隔,正(+)為Y方向,負(-)為-Y方向",
        " P= X軸方向沖孔個數", " K= Y軸方向沖孔個數"}},
      {"G79 ends with the sheet thickness", 79, HelpUse::Reference,
       {"G79 I_ J_ P_ Q_ D_", " I= 蠶食加工的長度", " J= 角度,反時針方向為正(+),順時針方向為負(-)", " P= 模具直徑",
        " Q= 蠶食的間隔(最大值為8mm)", " D= 使用板厚"}},
      {"no template for G261", 261, HelpUse::Online, {}},
      {"no template for G1", 1, HelpUse::Online, {}},
      {"a negative code", -26, HelpUse::Online, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(nc_help_lines(c.code, c.use), c.expected) << c.caption;
}

TEST_F(NcHelpTest, ReferenceRowsAndTheirTemplates) {
  EXPECT_EQ(command_reference_row(0), "G92 - 座標原點設定 ");
  EXPECT_EQ(command_reference_row(27), "--- M碼 ---");
  EXPECT_EQ(command_reference_row(36), "M81 - 退料口關");
  EXPECT_EQ(command_reference_row(37), "");
  const int kCodes[27] = {92, 93, 98, 90, 91, 70, 72, 26, 28, 29, 36, 37, 66, 67,
                          68, 69, 78, 79, 25, 27, 4,  75, 76, 50, 0,  5,  6};
  for (int row = 0; row < kCommandReferenceRows; ++row) {
    SCOPED_TRACE(row);
    const int code = command_reference_code(row);
    if (row < 27) {
      ASSERT_EQ(code, kCodes[row]);
      // Each row's text names the code whose template it shows.
      const std::vector<std::string> lines = nc_help_lines(code, HelpUse::Reference);
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(command_reference_row(row).substr(0, 3), lines[0].substr(0, 3));
    } else {
      EXPECT_EQ(code, -1);
    }
  }
}

TEST_F(NcHelpTest, TypedCodeKeepsEighteenDigitsWithoutOverflow) {
  TypedGCode typed;
  EXPECT_EQ(typed.add_digit('2'), 2);
  EXPECT_EQ(typed.add_digit('6'), 26);
  EXPECT_EQ(typed.add_digit('1'), 261);
  typed.restart();
  EXPECT_EQ(typed.add_digit('4'), 4);
  // A long run of digits: the 19th and later are dropped, the value stays exact.
  typed.restart();
  for (int i = 0; i < 30; ++i) typed.add_digit('9');
  EXPECT_EQ(typed.digits(), 18);
  EXPECT_EQ(typed.code(), 999999999999999999LL);
  // A run that a 32-bit value would wrap onto 26 (4294967322) stays what it is.
  typed.restart();
  for (char c : std::string("4294967322")) typed.add_digit(c);
  EXPECT_EQ(typed.code(), 4294967322LL);
  EXPECT_FALSE(has_nc_template(typed.code()));
}

}  // namespace
}  // namespace core
