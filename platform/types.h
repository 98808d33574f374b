// Plain value types shared by the platform layer and the programs: colours, points, rectangles.
#pragma once
#include <cstdint>

namespace plat {

// A colour word as the suite's files and settings store it: 0x00BBGGRR (red in the low byte).
using Color = std::uint32_t;

constexpr Color rgb(int r, int g, int b) {
  return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int red_of(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int green_of(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blue_of(Color c) { return static_cast<int>((c >> 16) & 0xFF); }

struct IPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const IPoint&, const IPoint&) = default;
};

// Device rectangle; right and bottom lie outside it, as on the suite's original platform.
struct IRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  friend bool operator==(const IRect&, const IRect&) = default;
};

// The part two rectangles have in common; {0, 0, 0, 0} when they have none.
inline IRect intersect(const IRect& a, const IRect& b) {
  const IRect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  return r.empty() ? IRect{} : r;
}

}  // namespace plat
