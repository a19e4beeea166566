# cmake -DDT_ROOT=<repo> -DCLANG_FORMAT=<clang-format> -P FormatCheck.cmake
# Fails when a project C/C++ file differs from the repository's .clang-format; each finding names the
# file and line. Fix with `clang-format -i <file>`. Build folders are not looked at.
if(NOT DT_ROOT)
  message(FATAL_ERROR "DT_ROOT not set")
endif()
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format not found: run scripts/setup")
endif()

set(folders platform core data services gameplay crowd menus results targetpractice app tools tests bench fuzz)
set(files)
foreach(folder ${folders})
  if(IS_DIRECTORY ${DT_ROOT}/${folder})
    file(GLOB_RECURSE found LIST_DIRECTORIES false
      ${DT_ROOT}/${folder}/*.h ${DT_ROOT}/${folder}/*.hpp ${DT_ROOT}/${folder}/*.c
      ${DT_ROOT}/${folder}/*.cc ${DT_ROOT}/${folder}/*.cpp)
    list(APPEND files ${found})
  endif()
endforeach()
list(FILTER files EXCLUDE REGEX "/build/")
list(SORT files)
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "no C/C++ files found under ${DT_ROOT}")
endif()

# In batches, so the command line stays short.
set(failed 0)
set(batch)
set(n 0)
foreach(f ${files} "")
  if(NOT f STREQUAL "")
    list(APPEND batch ${f})
    math(EXPR n "${n} + 1")
  endif()
  if((n EQUAL 100 OR f STREQUAL "") AND batch)
    execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror --style=file ${batch}
                    WORKING_DIRECTORY ${DT_ROOT} RESULT_VARIABLE rc)
    if(rc)
      set(failed 1)
    endif()
    set(batch)
    set(n 0)
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "Unformatted files (see above); run clang-format -i on them")
endif()
message(STATUS "${count} files formatted")
