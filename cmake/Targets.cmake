# Helpers that turn folders into targets, so adding a source file needs no CMake edit.

set(DT_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers)

function(dt_sources out dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# The layer table: every library's folder and the libraries it may use, gathered from the
# dt_library and dt_layer calls and written by dt_write_layer_table for the layer check.
set_property(GLOBAL PROPERTY DT_LAYERS "")

# dt_layer(name folder DEPS ...): one row of the layer table.
function(dt_layer name dir)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  list(JOIN A_DEPS " " deps)
  set_property(GLOBAL APPEND PROPERTY DT_LAYERS "${name} ${dir} ${deps}")
  set_property(GLOBAL APPEND PROPERTY DT_LAYER_DIRS "${dir}")
  set_property(GLOBAL PROPERTY DT_LAYER_TARGET_${dir} ${name})
endfunction()

# Writes the layer table: one line per library, "name folder deps...".
function(dt_write_layer_table file)
  get_property(rows GLOBAL PROPERTY DT_LAYERS)
  list(JOIN rows "\n" text)
  file(CONFIGURE OUTPUT ${file} CONTENT "# name folder deps (written by cmake/Targets.cmake)\n${text}\n")
endfunction()

# dt_library(name folder DEPS ...): one static library of every source under folder, less the
# folders of other libraries inside it (core/lumaro is its own library within core).
# Headers are included by path from the repository root ("platform/engine/GameObject.h").
function(dt_library name dir)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  dt_sources(srcs ${dir})
  get_property(dirs GLOBAL PROPERTY DT_LAYER_DIRS)
  foreach(other ${dirs})
    if(other MATCHES "^${dir}/")
      list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${other}/")
    elseif(dir MATCHES "^${other}/")
      # A library inside an earlier one takes its sources from it.
      get_property(outer GLOBAL PROPERTY DT_LAYER_TARGET_${other})
      get_target_property(type ${outer} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        get_target_property(outer_srcs ${outer} SOURCES)
        list(FILTER outer_srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${dir}/")
        set_target_properties(${outer} PROPERTIES SOURCES "${outer_srcs}")
      endif()
    endif()
  endforeach()
  dt_layer(${name} ${dir} DEPS ${A_DEPS})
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
