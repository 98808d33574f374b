// The checkout's fixture and sample folders, given by the build (see suite_paths.h).
#include "tests/support/suite_paths.h"

namespace test_support {
const char* suite_fixtures_folder() { return SUITE_FIXTURES_DIR; }
const char* suite_data_folder() { return SUITE_DATA_DIR; }
}  // namespace test_support
