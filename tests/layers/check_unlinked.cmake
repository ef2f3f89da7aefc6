# cmake -DBUILD_DIR=<build folder> -DPROBES=<target>=<header>,... -P check_unlinked.cmake
#
# Builds each probe target, which includes <header> without linking its layer, and fails
# unless every build fails because the compiler did not find that header (g++ and clang
# word it differently). A probe that compiles, or that fails for another reason, is reported.
set(faults)
string(REPLACE "," ";" PROBES "${PROBES}")
foreach(probe IN LISTS PROBES)
  string(FIND "${probe}" "=" at)
  string(SUBSTRING "${probe}" 0 ${at} target)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${probe}" ${at} -1 header)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(FIND "${out}" "${header}: No such file or directory" gcc_missing)
  string(FIND "${out}" "'${header}' file not found" clang_missing)
  if(rc EQUAL 0)
    list(APPEND faults "${target}: ${header} compiled without its layer linked")
  elseif(gcc_missing EQUAL -1 AND clang_missing EQUAL -1)
    list(APPEND faults "${target}: the build failed, but not at a missing ${header}:\n${out}")
  else()
    message(STATUS "${target}: ${header} not found, as it must be")
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()
