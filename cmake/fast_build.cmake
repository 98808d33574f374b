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

# Files (from the top folder) that keep a translation unit of their own; none while no two files of
# one target define the same internal name.
set(suite_unity_alone_files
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
