# Helpers: one static library per folder, sources found by glob so new files need no list edits.
# suite_library(name dir [EXCLUDE subfolder...]): subfolders that are libraries of their own stay out.
function(suite_library name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "EXCLUDE")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  foreach(sub ${arg_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${dir}/${sub}/")
  endforeach()
  if(NOT srcs)
    # A folder whose code has not arrived yet still gives a library to link.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(CONFIGURE OUTPUT ${empty} CONTENT "")
    set(srcs ${empty})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  suite_precompile(${name})
  suite_unity(${name})
endfunction()

# One GoogleTest binary per tested folder; every .cpp below tests/<dir> belongs to it.
function(suite_test_binary name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  # The checkout's folders reach the tests through one small file (tests/support/suite_paths.*), so
  # the test sources compile alike in every checkout. It carries its own definitions, so it keeps
  # out of the shared precompiled header (and needs none).
  set(paths ${PROJECT_SOURCE_DIR}/tests/support/suite_paths.cpp)
  set_source_files_properties(${paths} PROPERTIES SKIP_PRECOMPILE_HEADERS ON COMPILE_DEFINITIONS
      "SUITE_FIXTURES_DIR=\"${PROJECT_SOURCE_DIR}/tests/fixtures\";SUITE_DATA_DIR=\"${PROJECT_SOURCE_DIR}/data\"")
  # Every test binary runs on a home and settings folder of its own (tests/support/test_home.cpp).
  add_executable(${name} ${srcs} ${paths} ${PROJECT_SOURCE_DIR}/tests/support/test_home.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main Qt6::Test)
  suite_test_code_options(${name})
  suite_precompile_test(${name})
  suite_unity(${name})
  if(SUITE_TEST_EACH_CASE)
    include(GoogleTest)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  elseif(suite_test_shards_${name})
    # A binary that runs much longer than the others is split into that many processes (GoogleTest's
    # sharding), started first, so that it does not end the run alone on a machine with few cores.
    math(EXPR last "${suite_test_shards_${name}} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${name}_${shard} COMMAND ${name})
      set_tests_properties(${name}_${shard} PROPERTIES COST 1000 ENVIRONMENT
          "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${suite_test_shards_${name}};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
