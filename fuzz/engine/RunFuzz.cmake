# cmake -DDT_ROOT=<repo> -DFUZZ_DIR=<build folder> -DCLANGXX=<clang++> [-DBUNDLES_DIR=<packed bundles>]
#       [-DSECONDS=6] -P RunFuzz.cmake
# Builds the engine with clang, libFuzzer, ASan and UBSan in its own folder and runs every engine
# fuzz target for a bounded time: first over the regression inputs (each a crash found once), then
# from a seed corpus of the game's own content.
foreach(v DT_ROOT FUZZ_DIR CLANGXX)
  if(NOT ${v})
    message(FATAL_ERROR "${v} not set")
  endif()
endforeach()
if(NOT SECONDS)
  set(SECONDS 6)
endif()
string(REPLACE "clang++" "clang" CLANGC ${CLANGXX})
set(flags "-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer")
set(launcher "")
find_program(CCACHE ccache)
if(CCACHE)
  set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${CCACHE} -DCMAKE_C_COMPILER_LAUNCHER=${CCACHE})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${DT_ROOT} -B ${FUZZ_DIR} -G Ninja
                        -DCMAKE_CXX_COMPILER=${CLANGXX} -DCMAKE_C_COMPILER=${CLANGC} -DCMAKE_BUILD_TYPE=RelWithDebInfo
                        -DDT_BUILD_TESTS=OFF -DDT_BUILD_BENCH=OFF -DDT_BUILD_FUZZ=ON
                        "-DCMAKE_CXX_FLAGS=${flags}" "-DCMAKE_C_FLAGS=${flags}"
                        "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" ${launcher}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "configuring the fuzz build failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${FUZZ_DIR} --target engine_fuzzers -j 6 RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "building the fuzz targets failed")
endif()

set(here ${DT_ROOT}/fuzz/engine)
file(GLOB content_seeds ${DT_ROOT}/content/scenes/*.json ${DT_ROOT}/content/templates/*.json
     ${DT_ROOT}/content/bundles/*/templates/*.json)
file(GLOB animator_seeds ${DT_ROOT}/content/animators/*.json)
file(GLOB wav_seeds ${DT_ROOT}/content/audio/clips/voiceover/*.wav)
file(GLOB manifest_seeds ${here}/seeds/manifest/*)
file(GLOB bundle_seeds ${BUNDLES_DIR}/Android/* ${here}/seeds/bundle/*)
file(GLOB mesh_seeds ${here}/seeds/mesh/*)
file(GLOB json_reply_seeds ${here}/seeds/json/*)
set(json_text_seeds ${content_seeds} ${json_reply_seeds})

foreach(target content bundle manifest wav mesh animator json_reply json_text save_records)
  set(corpus ${FUZZ_DIR}/corpus/${target})
  file(REMOVE_RECURSE ${corpus})
  file(MAKE_DIRECTORY ${corpus})
  if(target STREQUAL "save_records")  # the target writes its own seeds: the game's records
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DT_FUZZ_WRITE_SEEDS=${corpus}
                            ${FUZZ_DIR}/fuzz/engine/fuzz_save_records RESULT_VARIABLE rc)
    if(rc)
      message(FATAL_ERROR "fuzz_save_records could not write its seeds")
    endif()
  endif()
  foreach(seed ${${target}_seeds})
    file(SIZE ${seed} size)
    if(size LESS 65536)
      file(COPY ${seed} DESTINATION ${corpus})
    endif()
  endforeach()
  file(GLOB regressions ${here}/regressions/${target}-*)
  if(regressions)
    execute_process(COMMAND ${FUZZ_DIR}/fuzz/engine/fuzz_${target} ${regressions} RESULT_VARIABLE rc)
    if(rc)
      message(FATAL_ERROR "fuzz_${target}: a regression input fails again")
    endif()
  endif()
  execute_process(COMMAND ${FUZZ_DIR}/fuzz/engine/fuzz_${target} -seed=1 -max_total_time=${SECONDS}
                          -max_len=8192 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1
                          -artifact_prefix=${FUZZ_DIR}/${target}- ${corpus}
                  RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "fuzz_${target} found a fault (see ${FUZZ_DIR}/${target}-*)")
  endif()
endforeach()
