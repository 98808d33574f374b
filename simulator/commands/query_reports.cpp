// Texts of the view query commands' boxes and of the snap's "not found" prompt.
#include "simulator/commands/query_reports.h"

#include <cmath>
#include <cstdio>

#include "core/messages/messages.h"
#include "simulator/commands/snap_modes.h"

namespace sim {
namespace {

// Message ids of the labels, read through core::message_text; each report line takes its label
// from one of them.
constexpr int kMsgNotFound = 33605;
constexpr int kMsgDistance = 33732;
constexpr int kMsgStart = 33733;
constexpr int kMsgEnd = 33734;
constexpr int kMsgAngle = 33735;
constexpr int kMsgRelative = 33736;

// One labelled number in a field at least ten characters wide with four decimals: 3.5 becomes "
// 3.5000" after the colon, and a wider number simply widens the field.
std::string value_line(int name_id, double v) {
  return core::message_text(name_id) + ": " + format_number("%10.4f", v);
}

// A labelled point, both coordinates in the same "%10.4f" form as value_line.
std::string point_line(int name_id, double x, double y) {
  return core::message_text(name_id) + ": X=" + format_number("%10.4f", x) +
         " , Y=" + format_number("%10.4f", y);
}

}  // namespace

// Measures first: snprintf with a null buffer and size 0 returns the length the text needs. A
// negative (encoding error) or zero length gives an empty string.
std::string format_number(const char* conversion, double value) {
  const int n = std::snprintf(nullptr, 0, conversion, value);
  if (n <= 0) return std::string();
  // One byte more for the terminator snprintf writes; the resize then drops it, so the string
  // holds exactly n characters.
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), conversion, value);
  text.resize(static_cast<std::size_t>(n));
  return text;
}

std::string distance_report_text(const core::Point2D& first, const core::Point2D& second) {
  const double dx = second.x - first.x;
  const double dy = second.y - first.y;
  const double distance = std::sqrt(dx * dx + dy * dy);
  // atan2 of the zero vector is never called, so two equal points report 0. From (0,0) to (1,1):
  // atan2 gives 0.7853981634, times the factor about 45.0000.
  const double angle = dx != 0 || dy != 0 ? std::atan2(dy, dx) * kReportDegreesPerRadian : 0.0;
  return value_line(kMsgDistance, distance) + "\n" + value_line(kMsgAngle, angle) + "\n" +
         point_line(kMsgStart, first.x, first.y) + "\n" + point_line(kMsgEnd, second.x, second.y) +
         "\n" + point_line(kMsgRelative, dx, dy);
}

std::string point_coordinates_text(const core::Point2D& p) {
  return " X=" + format_number("%.2f", p.x) + "          Y=" + format_number("%.2f", p.y);
}

// Command name, a space, the not-found message, a space and the snap mode's name.
std::string snap_not_found_text(std::string_view command, int snap_mode) {
  std::string text(command);
  text += ' ';
  text += core::message_text(kMsgNotFound);
  text += ' ';
  text += snap_mode_name(snap_mode);
  return text;
}

}  // namespace sim
