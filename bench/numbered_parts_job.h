// A benchmark job of many parts, each named by its number, on one empty sheet: the nests (when any)
// follow.
#pragma once
#include <cstdio>

#include "tests/fixtures/nest_file_bytes.h"

namespace bench_support {

// n parts of quantity 1, the i-th named by the printf format of i, then one empty sheet of 2400 x
// 1200 with no material.
inline fixtures::NestFileBytes numbered_parts_job(int n, const char* name_format) {
  fixtures::NestFileBytes f(122);
  f.sheet_settings(0, 0, 2400, 1200).margins(0, 0, 0, 0).gaps(0, 0, 0, 0);
  char name[64];
  for (int i = 0; i < n; ++i) {
    std::snprintf(name, sizeof name, name_format, i);
    f.part(name, 1, 0);
  }
  f.new_sheet().sheet_data(1, "", "", 1, 2400, 1200);
  return f;
}

}  // namespace bench_support
