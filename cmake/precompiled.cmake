# Precompiled headers: the standard, Qt and GoogleTest headers that most files include are parsed
# once per target instead of once per file. SUITE_PCH=OFF builds without them (a shared compiler
# cache serves several checkouts better without).
option(SUITE_PCH "Precompile the standard, Qt and GoogleTest headers most files include" ON)

set(suite_pch_std <algorithm> <cmath> <cstdint> <cstring> <filesystem> <functional> <map> <memory>
    <optional> <set> <string> <string_view> <utility> <vector>)
set(suite_pch_qt <QApplication> <QDialog> <QImage> <QLabel> <QLineEdit> <QPainter> <QPushButton>
    <QVBoxLayout> <QWidget>)

# suite_precompile(target [QT] [TEST]): QT adds the Qt widget headers, TEST GoogleTest's.
function(suite_precompile target)
  if(NOT SUITE_PCH)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "QT;TEST" "" "")
  set(headers ${suite_pch_std})
  if(arg_QT)
    list(APPEND headers ${suite_pch_qt})
  endif()
  if(arg_TEST)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
