// Where the splash window goes on the screen: centred across, three tenths of the way down.
#pragma once

namespace launcher {

struct SplashPlace {
  int x = 0;
  int y = 0;
  bool operator==(const SplashPlace&) const = default;
};

// A picture larger than the screen gets a negative place by the same formulas: across by a shift
// (rounding down), down by integer division (rounding toward zero).
inline SplashPlace splash_position(int screen_width, int screen_height, int picture_width, int picture_height) {
  return {(screen_width - picture_width) >> 1, (screen_height - picture_height) * 3 / 10};
}

}  // namespace launcher
