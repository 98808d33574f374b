# Precompiled headers: the standard, Qt and GoogleTest headers that most files include are parsed
# once per configuration instead of once per file. Two headers serve the whole build: one for the
# libraries, programs, benchmarks and fuzz targets, one for the test binaries. Each is built by a
# small target of its own, so no target waits for another to be built before it can start. A
# precompiled header serves only files compiled with the same flags, which is why test code (built
# without optimisation) has its own. SUITE_PCH=OFF builds without them (a shared compiler cache
# serves several checkouts better without).
option(SUITE_PCH "Precompile the standard, Qt and GoogleTest headers most files include" ON)

set(suite_pch_std <algorithm> <cmath> <cstdint> <cstring> <filesystem> <functional> <map> <memory>
    <optional> <set> <string> <string_view> <utility> <vector>)
set(suite_pch_qt <QApplication> <QDialog> <QImage> <QLabel> <QLineEdit> <QPainter> <QPushButton>
    <QVBoxLayout> <QWidget>)
# Test code may use tests/support/suite_paths.h without including it: with the precompiled header it
# comes from there, without one from -include.
set(suite_test_paths_header ${PROJECT_SOURCE_DIR}/tests/support/suite_paths.h)

# What every file of test code is compiled with beyond the libraries' own flags.
function(suite_test_code_options target)
  # Test code itself needs no optimisation: the libraries under test keep the build's level.
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# A target that only builds a precompiled header: its flags come from the libraries it links.
function(suite_pch_donor name)
  set(donor ${CMAKE_BINARY_DIR}/${name}.cpp)
  # Written only when it is not there yet: a new time stamp would compile the donor again at every
  # configure.
  file(CONFIGURE OUTPUT ${donor} CONTENT "")
  add_library(${name} OBJECT ${donor})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${suite_qt_libs} ${ARGN})
endfunction()

# suite_precompile(target): the libraries' header, for a library, program, benchmark or fuzz target.
function(suite_precompile target)
  if(NOT SUITE_PCH)
    return()
  endif()
  if(NOT TARGET suite_pch)
    suite_pch_donor(suite_pch)
    target_precompile_headers(suite_pch PRIVATE ${suite_pch_std} ${suite_pch_qt})
  endif()
  target_precompile_headers(${target} REUSE_FROM suite_pch)
endfunction()

# suite_precompile_test(target): the test binaries' header (with GoogleTest and the paths header).
function(suite_precompile_test target)
  if(NOT SUITE_PCH)
    target_compile_options(${target} PRIVATE -include ${suite_test_paths_header})
    return()
  endif()
  if(NOT TARGET suite_test_pch)
    suite_pch_donor(suite_test_pch GTest::gtest)
    suite_test_code_options(suite_test_pch)
    target_precompile_headers(suite_test_pch PRIVATE ${suite_pch_std} ${suite_pch_qt} <gtest/gtest.h>
                              ${suite_test_paths_header})
  endif()
  target_precompile_headers(${target} REUSE_FROM suite_test_pch)
endfunction()
