// The built harlen_peak, given by the build (see harlen_peak_run.h): one small file per binary that
// runs it, so the tests themselves compile alike in every checkout.
#include "tests/support/harlen_peak_run.h"

namespace test_support {
const char* harlen_peak_program() { return HARLEN_PEAK_PROGRAM_PATH; }
}  // namespace test_support
