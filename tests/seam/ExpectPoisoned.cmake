# cmake -DBUILD_DIR=... -DTARGET=... -DSOURCE=... -DMESSAGE=... -P ExpectPoisoned.cmake
# Passes when building TARGET (whose one source is SOURCE) fails and the compiler's output
# carries MESSAGE. SOURCE is touched first: an object left from an earlier build proves nothing.
file(TOUCH ${SOURCE})
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} compiled, so its source reached SDL's headers.")
endif()
string(FIND "${output}" "${MESSAGE}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${TARGET} failed for another reason than the poisoned SDL header:\n${output}")
endif()
message(STATUS "${TARGET} stopped at the poisoned SDL header, as it should.")
