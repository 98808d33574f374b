// The texts the view query commands report: the distance box, the point-coordinates box and the
// prompt of a click that found no snap point. Every number is formatted to the length it needs.
#pragma once
#include <string>
#include <string_view>

#include "core/geometry/geom2d.h"

namespace sim {

// Degrees per radian as the distance report has always used it (not 57.29577951308232): the
// reported angles stay the figures the shop is used to.
constexpr double kReportDegreesPerRadian = 57.29577951471995;

// The text of a printf conversion of one number ("%10.4f"), however long the number gets.
std::string format_number(const char* conversion, double value);

// The five lines of the distance box: distance, angle (-180..180; 0 for two equal points), start,
// end and the relative offset, joined by line feeds.
std::string distance_report_text(const core::Point2D& first, const core::Point2D& second);
// " X=%.2f          Y=%.2f" of the point.
std::string point_coordinates_text(const core::Point2D& p);
// "%s %s %s": the command name, "未找到" and the snap mode's name.
std::string snap_not_found_text(std::string_view command, int snap_mode);

}  // namespace sim
