# Runs the script-test runner on a file that must fail and checks that the
# run fails (exit status not 0) with the report expected.
#   cmake -DVEKTEST=program -DRUNNER=cases.kel -DFILE=file.test
#         -DEXPECT=text -P expectFailure.cmake
execute_process(COMMAND ${VEKTEST} ${RUNNER} -limit 5000 ${FILE}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(status EQUAL 0)
  message(FATAL_ERROR "the run of ${FILE} succeeded")
endif()
foreach(line ${EXPECT})
  string(FIND "${out}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the report lacks \"${line}\"")
  endif()
endforeach()
