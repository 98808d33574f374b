// The sample NC programs of the home folder pass the full check on the sample turret and interpret
// into a path list.
#include <gtest/gtest.h>

#include <string>

#include "core/messages/messages.h"
#include "core/nc/line_feed.h"
#include "core/nc/path_model.h"
#include "core/tooling/tool_data.h"
#include "core/tooling/turret_file.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "simulator/editor/nc_passes.h"

namespace sim {
namespace {

// Every sample runs from a full reset, so the turret, message table and path store of one case
// never carry into the next; SCOPED_TRACE tags each failure with the sample's name.
TEST(NcSamplesTest, SamplesCheckCleanAndInterpret) {
  struct Case {
    const char* file;
    int nodes;  // nodes of the main path list
  } cases[] = {{"plate_hits.cnc", 13},
               {"layout_g98.cnc", 4},
               {"macro_repositioning.cnc", 17},
               {"nibbling_g68_g69.cnc", 18},
               {"grid_g36_g37.cnc", 8},
               {"bolt_circle_g26.cnc", 9},
               {"clamp_repositioning_g27.cnc", 12},
               {"failure_marking.cnc", 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The reset comes before loading messages and creating tool lists, which the turret parse
    // below then fills.
    plat::reset_all_state();
    plat::ScopedScriptedUi ui;
    core::load_message_table();
    core::create_tool_lists();
    std::string tol, program;
    ASSERT_TRUE(plat::read_file(std::string(SUITE_DATA) + "/tol/vexlor.tol", tol));
    core::parse_tol_text(tol, *core::turret_list());
    // Stops the case before any program is checked against a turret that parsed to no tools.
    ASSERT_GT(core::turret_list()->count, 0);
    ASSERT_TRUE(plat::read_file(std::string(SUITE_DATA) + "/samples/" + c.file, program));
    core::MemoryNcText text(program);
    // The check must both return 0 and leave no collected errors; only then is the same text
    // object interpreted, and its main list size compared.
    EXPECT_EQ(on_syntax_check(text, {}), 0);
    EXPECT_TRUE(nc_pass_state().check_errors.empty());
    core::interpret_program(text);
    EXPECT_EQ(core::path_store().main->count, c.nodes);
  }
  // The last reset leaves no turret or path list behind for later tests.
  plat::reset_all_state();
}

}  // namespace
}  // namespace sim
