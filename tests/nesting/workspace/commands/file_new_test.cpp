// New: the running command ends first, the question, and what OK empties.
#include "nesting/workspace/commands/file_new.h"

#include <gtest/gtest.h>

#include "nesting/engine/model/plan.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/workspace/commands/command_texts.h"
#include "nesting/workspace/commands/dispatcher.h"
#include "nesting/workspace/commands/prompt_line.h"
#include "nesting/workspace/commands/undo.h"
#include "platform/device_context.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/support/part_sources.h"

namespace nest {
namespace {

// Each case starts ID_NEST_ADD and then New. The log expects New to send EV_END to the running
// command, leaving no active command while the last one stays recorded as ID_NEST_ADD.
TEST(FileNewTest, EndsTheCommandThenAsks) {
  const struct {
    const char* caption;
    bool with_part;
    int answer;
    int resets;
    std::vector<std::string> boxes;
    int beeps;
  } cases[] = {
      {"an empty plan beeps", false, plat::IDOK, 0, {}, 1},
      {"Cancel keeps everything", true, plat::IDCANCEL, 0, {"新檔案?"}, 0},
      {"OK empties the document", true, plat::IDOK, 1, {"新檔案?"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // Each pass clears the platform state and makes its own scripted UI, recording frame and DC.
    plat::reset_all_state();
    plat::ScopedScriptedUi ui;
    plat::ScopedRecordingFrame frame;
    frame.menu[plat::cmd::kFileNew] = "新檔案\tCtrl+N";
    plat::RecordingDC dc;
    ASSERT_EQ(reset_sheet_list(), 1);
    // A part that needs no file: its geometry "reads" as nothing.
    test_support::FunctionPartSource empty([](PartRecord&, std::string_view) { return 1; });
    // The empty source is installed only while the part is inserted and the previous one is put
    // back right after, since `empty` dies at the end of the pass.
    PartSource* const previous = set_part_source(&empty);
    PartRecord templ;
    // Without a part the plan is empty, and that case expects one beep and no question box.
    if (c.with_part) {
      ASSERT_EQ(insert_part(nullptr, templ), 1);
    }
    set_part_source(previous);
    int resets = 0;
    // Counts how often New empties the document; only the OK case expects one.
    register_file_new([&resets] { ++resets; });
    std::vector<std::string> log;
    register_command(ID_NEST_ADD, [&log](int event, plat::DeviceContext& d) {
      log.push_back(std::to_string(event));
      // The command calls end_command itself on EV_END, and the checks below expect active to be 0
      // afterwards.
      if (event == EV_END) end_command(d);
    });
    route_command(ID_NEST_ADD, dc);
    // Sets the state that only a reset clears (path, prompt, modified flag, one undo record); the
    // final checks expect it all kept unless OK empties the document.
    set_document_title("/jobs/A.kpf");
    set_prompt_text("P: ");
    job().modified = true;
    job().undo_step = 3;
    ASSERT_NE(push_undo_record(kUndoAdded), nullptr);
    // The scripted UI gives this answer to the question box.
    ui.box_answers = {c.answer};

    route_command(plat::cmd::kFileNew, dc);
    EXPECT_EQ(log, (std::vector<std::string>{std::to_string(EV_START), std::to_string(EV_END)}));
    EXPECT_EQ(command_state().active, 0);
    EXPECT_EQ(command_state().last, ID_NEST_ADD);
    EXPECT_EQ(resets, c.resets);
    std::vector<std::string> boxes;
    for (const auto& b : ui.boxes) {
      boxes.push_back(b.text);
      EXPECT_EQ(b.title, "警告");
    }
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(static_cast<int>(ui.beeps.size()), c.beeps);
    const bool reset = c.resets == 1;
    EXPECT_EQ(undo_state().count, reset ? 0 : 1);
    EXPECT_EQ(job().modified, !reset);
    EXPECT_EQ(document_names().path, reset ? "" : "/jobs/A.kpf");
    EXPECT_EQ(prompt_line().text, reset ? "" : "P: ");
  }
}

}  // namespace
}  // namespace nest
