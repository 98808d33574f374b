// Where test code finds the sample home folder and the fixtures. The folders are compiled into one
// small file per test binary (suite_paths.cpp), so the test sources themselves compile to the same
// objects in every checkout and a compiler cache serves them all.
#pragma once

namespace test_support {
const char* suite_fixtures_folder();
const char* suite_data_folder();
}  // namespace test_support

#define SUITE_FIXTURES (::test_support::suite_fixtures_folder())
#define SUITE_DATA (::test_support::suite_data_folder())
