// The built launcher and its recording child, given by the build (see launcher_run.h): one small
// file per test binary that runs them, so the tests themselves compile alike in every checkout.
#include "tests/support/launcher_run.h"

namespace test_support {
const char* launcher_program() { return LAUNCHER_PROGRAM_PATH; }
const char* launcher_child_program() { return LAUNCHER_CHILD_PROGRAM_PATH; }
}  // namespace test_support
