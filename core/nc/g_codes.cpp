// The table of G codes and the rules of their own that some codes add to the block check.
#include "core/nc/g_codes.h"

#include <array>

#include "core/nc/interpreter.h"
#include "core/nc/word_reader.h"

namespace core {
namespace {

constexpr std::uint32_t L(char letter) { return nc_letter_bit(letter); }
constexpr std::uint32_t XY = L('X') | L('Y');
constexpr std::uint32_t IJ = L('I') | L('J');
constexpr std::uint32_t IJK = IJ | L('K');
constexpr std::uint32_t IJP = IJ | L('P');
constexpr std::uint32_t IJKP = IJK | L('P');
constexpr std::uint32_t IJKPQ = IJKP | L('Q');
constexpr std::uint32_t DIJKPQ = IJKPQ | L('D');
constexpr std::uint32_t WQ = L('W') | L('Q');

bool opposite_signs(double a, double b) { return (a > 0 && b < 0) || (a < 0 && b > 0); }

// G28 punches K hits along its line: at least one.
int check_g28(const NcBlockState& bs) { return bs.value('K') > 0 ? 0 : kNcBadPattern; }
// The nibbling lines: P and Q must point the same way (G66 only when Q is given).
int check_g66(const NcBlockState& bs) {
  return bs.has('Q') && opposite_signs(bs.value('P'), bs.value('Q')) ? kNcBadPattern : 0;
}
int check_g69(const NcBlockState& bs) {
  return opposite_signs(bs.value('P'), bs.value('Q')) ? kNcBadPattern : 0;
}

constexpr GGroup kNone = GGroup::None, kMode = GGroup::Mode, kAction = GGroup::Action;
constexpr int kAddr = kNcBadAddress, kPatt = kNcBadPattern;
constexpr MirrorRule kNoMirror = MirrorRule::None, kAngle = MirrorRule::Angle;

// code, group, any words, required, allowed, X or Y, forbidden test, missing, tool, own check,
// reader letters, builder, pattern, mirror
constexpr GCodeRow kRows[] = {
    // Accepted by the checker's list, unknown to the reader's word table.
    {0, kNone, false, 0, 0, false, false, kAddr, false, nullptr, 0, nullptr, false, kNoMirror},
    {20, kNone, false, 0, 0, false, false, kAddr, false, nullptr, 0, nullptr, false, kNoMirror},
    {21, kNone, false, 0, 0, false, false, kAddr, false, nullptr, 0, nullptr, false, kNoMirror},
    // Absolute and incremental.
    {90, kMode, false, 0, 0, false, false, kAddr, false, nullptr, 0, nullptr, false, kNoMirror},
    {91, kMode, false, 0, 0, false, false, kAddr, false, nullptr, 0, nullptr, false, kNoMirror},
    // Positioning, offsets, sheet and repositioning.
    {70, kAction, false, 0, 0, true, true, kAddr, false, nullptr, 0, build_g70, false, kNoMirror},
    {72, kAction, false, 0, 0, true, true, kAddr, false, nullptr, 0, build_g72, false, kNoMirror},
    {93, kAction, false, 0, 0, true, true, kAddr, false, nullptr, 0, build_g93, false, kNoMirror},
    {92, kAction, false, XY, 0, false, true, kAddr, false, nullptr, 0, build_g92, false, kNoMirror},
    {4, kAction, false, L('X'), 0, false, true, kAddr, false, nullptr, 0, build_g04, false, kNoMirror},
    {25, kAction, false, L('X'), 0, false, true, kAddr, false, nullptr, 0, build_g25, false, kNoMirror},
    {27, kAction, false, L('X'), 0, false, true, kAddr, false, nullptr, 0, build_g27, false, kNoMirror},
    {5, kAction, false, IJ, 0, false, true, kAddr, false, nullptr, IJ, nullptr, false, kNoMirror},
    {6, kAction, false, 0, 0, false, true, kAddr, false, nullptr, 0, nullptr, false, kNoMirror},
    {8, kAction, true, 0, 0, false, false, kAddr, false, nullptr, 0, nullptr, false, kNoMirror},
    {50, kAction, true, 0, 0, false, false, kAddr, false, nullptr, 0, build_g50, false, kNoMirror},
    // Patterns.
    {26, kAction, false, IJK, 0, false, true, kPatt, true, nullptr, IJK, build_g26, true, kAngle},
    {28, kAction, false, IJK, 0, false, true, kPatt, true, check_g28, IJK, build_g28, true, kAngle},
    {29, kAction, false, IJKP, 0, false, true, kPatt, true, nullptr, IJKP, build_g29, true, kAngle},
    {36, kAction, false, IJKP, 0, false, true, kPatt, true, nullptr, IJKP, build_g36, true,
     MirrorRule::GridPitches},
    {37, kAction, false, IJKP, 0, false, true, kPatt, true, nullptr, IJKP, build_g37, true,
     MirrorRule::GridPitches},
    {66, kAction, false, IJP, L('Q') | L('K') | L('D'), false, true, kPatt, true, check_g66, DIJKPQ,
     build_g66, true, MirrorRule::AngleAndPitch},
    {67, kAction, false, IJP, L('Q'), false, true, kPatt, true, nullptr, IJKPQ, build_g67, true, kNoMirror},
    {68, kAction, false, IJKPQ, 0, false, true, kPatt, true, nullptr, IJKPQ, build_g68, true, kAngle},
    {69, kAction, false, IJP | L('Q'), 0, false, true, kPatt, true, check_g69, IJKPQ, build_g69, true, kAngle},
    {78, kAction, false, DIJKPQ, 0, false, true, kPatt, true, nullptr, DIJKPQ, build_g78, true, kAngle},
    {79, kAction, false, IJP | L('Q') | L('D'), 0, false, true, kPatt, true, nullptr, DIJKPQ, build_g79, true,
     kAngle},
    // Multi-part layouts and the layout origin.
    {73, kAction, false, WQ, XY, false, true, kAddr, false, nullptr, L('Q'), build_g73, false, kNoMirror},
    {75, kAction, false, WQ, 0, false, true, kAddr, false, nullptr, L('Q'), build_g75, false, kNoMirror},
    {76, kAction, false, WQ, 0, false, true, kAddr, false, nullptr, L('Q'), build_g76, false, kNoMirror},
    {98, kAction, false, XY, 0, false, false, kPatt, false, nullptr, IJKP, build_g98, false, kNoMirror},
};

}  // namespace

std::span<const GCodeRow> g_code_table() { return kRows; }

namespace {

// Every code of the table is two digits: a row per code, looked up once per G word and block.
std::array<const GCodeRow*, kGCodeSlots> make_row_index() {
  std::array<const GCodeRow*, kGCodeSlots> index{};
  for (const GCodeRow& r : kRows)
    if (r.code >= 0 && r.code < kGCodeSlots && !index[static_cast<std::size_t>(r.code)])
      index[static_cast<std::size_t>(r.code)] = &r;
  return index;
}

const std::array<const GCodeRow*, kGCodeSlots> kRowIndex = make_row_index();

}  // namespace

const GCodeRow* const* const g_code_row_index = kRowIndex.data();

const GCodeRow* find_g_code_row_outside_index(int code) {
  for (const GCodeRow& r : kRows)
    if (r.code == code) return &r;
  return nullptr;
}

}  // namespace core
