# Build settings that keep a full build and test run small on a machine with few cores.

# lld links the many test and fuzz binaries, each over the same large static libraries, several
# times faster than the default linker; used whenever the toolchain has it.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld SUITE_HAVE_LLD)
if(SUITE_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# SUITE_TEST_EACH_CASE=OFF registers each test binary with ctest as one test instead of each of its
# cases: the same tests, without starting a process (and Qt) per case. The cases of one binary then
# share its home folder and Qt application, as they do when the binary is run by hand.
option(SUITE_TEST_EACH_CASE "Register every test case with ctest as a test of its own" ON)

# Unity build: each library and test binary compiles its files in batches, one translation unit per
# batch, so the headers, templates and inline functions they share are compiled once a batch rather
# than once a file. New files join the batches by themselves. Two files of one target that define the
# same internal name (an anonymous-namespace helper, a static constant) cannot share a batch: give
# the helper a name of its own, or list the file in suite_unity_alone_files to compile it alone.
option(SUITE_UNITY "Compile each library and test binary in batches of files (unity build)" ON)
set(SUITE_UNITY_BATCH 8 CACHE STRING "Files per unity batch (0: a whole target in one batch)")

# Files (from the top folder) that keep a translation unit of their own.
set(suite_unity_alone_files
    core/geometry/extents.cpp
    core/geometry/geom2d.cpp
    core/geometry/primitives.cpp
    core/nc/word_reader.cpp
    core/support/menu_lines.cpp
    core/support/switches.cpp
    core/tooling/die_dialogs.cpp
    core/tooling/die_library.cpp
    nesting/engine/files/nest_file.cpp
    nesting/engine/geometry/arc_geometry.cpp
    nesting/engine/parts/clearance.cpp
    nesting/engine/parts/contour_offset.cpp
    nesting/engine/parts/part_envelope.cpp
    nesting/workspace/commands/clamp_command.cpp
    nesting/workspace/commands/move_copy.cpp
    nesting/workspace/commands/pattern_nest.cpp
    nesting/workspace/commands/queries.cpp
    nesting/workspace/commands/resequence.cpp
    nesting/workspace/commands/selection_set.cpp
    nesting/workspace/commands/view_commands.cpp
    nesting/workspace/dialogs/qt_schedule_dialog.cpp
    nesting/workspace/dialogs/settings_runner.cpp
    nesting/workspace/document/nest_document.cpp
    nesting/workspace/view/nest_view.cpp
    platform/bars/user_toolbar_window.cpp
    sheets/drawing/grp_drawing.cpp
    sheets/settings/qt_settings_dialogs.cpp
    sheets/sheet/sheet_state.cpp
    simulator/app/main_frame.cpp
    simulator/dialogs/die_library_dialog.cpp
    simulator/dialogs/simulation_param_dialog.cpp
    simulator/dialogs/turret_tool_dialog.cpp
    simulator/drawing/part_drawing.cpp
    simulator/drawing/pattern_expansion.cpp
    simulator/simulation/path_drawing.cpp
    simulator/simulation/simulation_run.cpp
    tests/core/drawings/ppf_reader_test.cpp
    tests/core/geometry/geom2d_test.cpp
    tests/core/geometry/primitives_test.cpp
    tests/core/geometry/view_transform_test.cpp
    tests/core/tooling/special_shapes_test.cpp
    tests/core/tooling/turret_file_test.cpp
    tests/nesting/engine/part_envelope_test.cpp
    tests/nesting/graphics/nest_primitives_test.cpp
    tests/nesting/workspace/app/main_frame_test.cpp
    tests/nesting/workspace/app/report_print_test.cpp
    tests/nesting/workspace/dialogs/qt_sheet_dialogs_test.cpp
    tests/sheets/drawing/grp_drawing_test.cpp
    tests/simulator/app/main_window_test.cpp
    tests/simulator/app/prompt_line_test.cpp
    tests/simulator/app/sample_runs_test.cpp
    tests/simulator/drawing/hit_drawing_test.cpp
    tests/simulator/drawing/path_entities_test.cpp
    tests/simulator/simulation/run_loop_test.cpp
)

if(SUITE_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # g++ takes each file of a batch for a header and then warns of every class that holds a type from
  # the file's anonymous namespace, which is harmless within one file.
  add_compile_options(-Wno-subobject-linkage)
endif()

function(suite_unity target)
  if(NOT SUITE_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${SUITE_UNITY_BATCH})
  get_target_property(srcs ${target} SOURCES)
  foreach(src ${srcs})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    if(rel IN_LIST suite_unity_alone_files)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
