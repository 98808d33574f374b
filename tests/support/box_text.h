// What a Qt message box says, as the program gave it: the box shows long paths with zero-width
// spaces after their separators so that they can wrap, and a test compares the text without them.
#pragma once
#include <QMessageBox>
#include <QString>

namespace test_support {

inline QString box_text(const QMessageBox& box) { return box.text().remove(QChar(0x200B)); }

}  // namespace test_support
