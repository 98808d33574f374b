// Dialog "距離": the two points of the distance command, the distance, angle and increments.
#pragma once
#include <QDialog>

#include "nesting/workspace/dialogs/distance_rules.h"

namespace nest {

class CDistanceDlg : public QDialog {
 public:
  CDistanceDlg(QWidget* parent, const DistanceValues& values);
};

}  // namespace nest
