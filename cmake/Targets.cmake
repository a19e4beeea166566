# Helpers that turn folders into targets, so adding a source file needs no CMake edit.

set(DT_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers)

function(dt_sources out dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# dt_library(name folder DEPS ...): one static library of every source under folder.
# Headers are included by path from the repository root ("platform/engine/GameObject.h").
function(dt_library name dir)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  dt_sources(srcs ${dir})
  if(NOT srcs)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    foreach(d ${A_DEPS})
      if(TARGET ${d})
        target_link_libraries(${name} INTERFACE ${d})
      endif()
    endforeach()
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${DT_WARNINGS})
  foreach(d ${A_DEPS})
    target_link_libraries(${name} PUBLIC ${d})
  endforeach()
endfunction()

# dt_executable(name SOURCES ... DEPS ...)
function(dt_executable name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${DT_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
endfunction()

# dt_test_area(area DEPS ...): one GoogleTest program of every source under tests/<area>,
# each test case its own CTest entry labelled <area>.
function(dt_test_area area)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  dt_sources(srcs tests/${area})
  if(NOT srcs)
    return()
  endif()
  add_executable(tests_${area} ${srcs})
  target_compile_options(tests_${area} PRIVATE ${DT_WARNINGS})
  target_link_libraries(tests_${area} PRIVATE ${A_DEPS} dt_testsupport GTest::gtest_main GTest::gmock)
  gtest_discover_tests(tests_${area}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    PROPERTIES LABELS ${area}
    DISCOVERY_TIMEOUT 60)
endfunction()
