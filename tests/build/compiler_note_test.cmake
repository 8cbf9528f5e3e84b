# A build with another compiler than GCC says so when it is configured: the
# interpreters' loops run several times slower there. GCC's build says
# nothing. Each case is configured afresh in a folder of its own; a compiler
# that is not installed leaves its case out.
#   cmake -DSOURCE=<source tree> -DWORK=<scratch folder> -P compiler_note_test.cmake

set(note "Korvel: built with [A-Za-z]+, not GCC: the 65xx loop runs about 4.5 times")
# A case: the compiler, and whether the note is expected.
set(cases gcc clang)
set(gcc_compiler g++)
set(gcc_notes FALSE)
set(clang_compiler clang++)
set(clang_notes TRUE)

set(failures "")
foreach(case IN LISTS cases)
  find_program(compiler_${case} ${${case}_compiler})
  if(NOT compiler_${case})
    message(STATUS "${${case}_compiler} is not installed: the ${case} case is left out")
    continue()
  endif()
  set(folder ${WORK}/${case})
  file(REMOVE_RECURSE ${folder})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${folder} -G Ninja -DKORVEL_TESTS=OFF
    -DCMAKE_CXX_COMPILER=${compiler_${case}}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  file(REMOVE_RECURSE ${folder})
  string(REGEX REPLACE "[ \t\r\n]+" " " said "${output} ${errors}")
  if(NOT result EQUAL 0)
    list(APPEND failures "${case}: configuration failed: ${said}")
  elseif(${case}_notes AND NOT said MATCHES "${note}")
    list(APPEND failures "${case}: no note on the slower build in: ${said}")
  elseif(NOT ${case}_notes AND said MATCHES "not GCC")
    list(APPEND failures "${case}: a note on a slower build where there is none: ${said}")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
