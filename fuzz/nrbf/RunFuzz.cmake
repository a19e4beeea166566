# cmake -DDT_ROOT=<repo> -DFUZZ_DIR=<build folder> -DCLANGXX=<clang++> -P RunFuzz.cmake
# Builds the fuzz target in its own folder and runs it for a bounded time from a fresh seed corpus.
foreach(v DT_ROOT FUZZ_DIR CLANGXX)
  if(NOT ${v})
    message(FATAL_ERROR "${v} not set")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${DT_ROOT}/fuzz/nrbf -B ${FUZZ_DIR} -G Ninja
                        -DCMAKE_CXX_COMPILER=${CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "configuring the fuzz build failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${FUZZ_DIR} RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "building the fuzz target failed")
endif()

set(corpus ${FUZZ_DIR}/corpus)
file(REMOVE_RECURSE ${corpus})
file(MAKE_DIRECTORY ${corpus})
execute_process(COMMAND ${FUZZ_DIR}/nrbf_fuzz_seeds ${corpus} RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "writing the seed corpus failed")
endif()
execute_process(COMMAND ${FUZZ_DIR}/nrbf_reader_fuzz -seed=1 -max_total_time=20 -max_len=4096
                        -rss_limit_mb=2048 -timeout=10 -print_final_stats=1
                        -artifact_prefix=${FUZZ_DIR}/ ${corpus}
                RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "the fuzzer found a fault (see the crash file in ${FUZZ_DIR})")
endif()
