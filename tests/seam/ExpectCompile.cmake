# cmake -DBUILD_DIR=... -DTARGET=... -DSOURCE=... -DEXPECT=compiles|fails [-DMESSAGE=...] -P ExpectCompile.cmake
# Builds TARGET (whose one source is SOURCE, touched first so the compile always happens). With
# EXPECT=fails it passes only when the build fails and the compiler's output carries MESSAGE.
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
  message(FATAL_ERROR "${TARGET} compiled, so code outside the owner can raise its event.")
endif()
string(FIND "${output}" "${MESSAGE}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${TARGET} failed for another reason than ${MESSAGE}:\n${output}")
endif()
message(STATUS "${TARGET} stopped at ${MESSAGE}, as it should.")
