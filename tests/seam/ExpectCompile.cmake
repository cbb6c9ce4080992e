# cmake -DBUILD_DIR=... -DTARGET=... -DSOURCE=... -DEXPECT=compiles|fails [-DMESSAGE=...] [-DWHY=...]
#       -P ExpectCompile.cmake
# Builds TARGET (whose one source is SOURCE, touched first: an object left from an earlier build
# proves nothing). With EXPECT=fails it passes only when the build fails and the compiler's
# output carries MESSAGE; WHY says what a build that succeeds means.
file(TOUCH ${SOURCE})
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "compiles")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TARGET} should compile:\n${output}")
  endif()
  message(STATUS "${TARGET} compiled, as it should.")
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} compiled, so ${WHY}.")
endif()
string(FIND "${output}" "${MESSAGE}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${TARGET} failed for another reason than \"${MESSAGE}\":\n${output}")
endif()
message(STATUS "${TARGET} stopped at \"${MESSAGE}\", as it should.")
