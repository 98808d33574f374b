// The XOR layer of a recorded drawing: every figure drawn in an XOR raster mode must be drawn an
// even number of times (or drawn over in copy mode afterwards, as a highlight taken back is), so
// that nothing a command dragged or rubber-banded stays on the screen.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace test_support {

// The XOR figures of the recorded calls left on the screen (pen and figure), each with the number
// of times drawn. A dotted figure is not erased by a solid one.
inline std::map<std::string, int> xor_leftovers(const std::vector<std::string>& calls) {
  std::map<std::string, std::map<std::string, int>> count;  // figure -> pen -> times
  std::string mode = "copy";
  std::string pen;
  std::string at;  // the current position: a segment is "move_to" then "line_to"
  auto figure = [&](const std::string& key) {
    if (mode == "copy")
      count.erase(key);
    else
      ++count[key][pen];
  };
  for (const std::string& call : calls) {
    if (call.rfind("mode ", 0) == 0) {
      mode = call.substr(5);
    } else if (call.rfind("pen ", 0) == 0) {
      pen = call;
    } else if (call.rfind("move_to ", 0) == 0) {
      at = call.substr(8);
    } else if (call.rfind("line_to ", 0) == 0) {
      const std::string to = call.substr(8);
      // A segment is the same figure whichever way it was drawn.
      figure("segment " + std::min(at, to) + " " + std::max(at, to));
      at = to;
    } else if (call.rfind("polyline", 0) == 0 || call.rfind("polygon", 0) == 0 || call.rfind("rectangle", 0) == 0 ||
               call.rfind("ellipse", 0) == 0 || call.rfind("set_pixel", 0) == 0) {
      figure(call);
    }
  }
  std::map<std::string, int> odd;
  for (const auto& [key, pens] : count)
    for (const auto& [p, n] : pens)
      if (n % 2) odd[p + " | " + key] = n;
  return odd;
}

}  // namespace test_support
