// The circle constants the geometry code shares.
#pragma once
#include <numbers>

namespace core {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2 * std::numbers::pi;

}  // namespace core
