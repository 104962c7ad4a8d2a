# cmake -DGZIP=... -DINPUT=... -DOUTPUT=... -P gzip_file.cmake
# Compresses INPUT into OUTPUT as Debian compresses manual pages and
# changelogs: gzip -9n, the best compression and no name or time stamp in
# the header, so the same file always gives the same bytes.
execute_process(COMMAND "${GZIP}" -9n -c "${INPUT}"
                OUTPUT_FILE "${OUTPUT}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "gzip -9n ${INPUT}: ${status}")
endif()
