# cmake -P script: runs PROGRAM in a fresh copy of SUITE (at WORK) and
# compares what it leaves with EXPECTED.
file(REMOVE_RECURSE "${WORK}")
file(COPY "${SUITE}/" DESTINATION "${WORK}")
execute_process(COMMAND "${PROGRAM}"
                WORKING_DIRECTORY "${WORK}"
                INPUT_FILE /dev/null
                OUTPUT_FILE "${WORK}/screen.log"
                ERROR_FILE "${WORK}/stderr.txt"
                RESULT_VARIABLE status)

set(failures "")
if(NOT status STREQUAL "0")
  string(APPEND failures "exit status ${status}, expected 0\n")
endif()
file(READ "${WORK}/stderr.txt" errors)
if(NOT errors STREQUAL "")
  string(APPEND failures "standard error not empty: ${errors}\n")
endif()

set(compared screen.log MORVADEX/12345678.9H MORVADEX/12345678.9L MORVADEX/12345678.9M
             MORVADEX/12345678.9N)
foreach(path IN LISTS compared)
  get_filename_component(name "${path}" NAME)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/${path}" "${EXPECTED}/${name}"
                  RESULT_VARIABLE differs)
  if(differs)
    string(APPEND failures "${path} differs from ${EXPECTED}/${name}\n")
  endif()
endforeach()

# Nothing else is left in the data directory: the four results beside the
# diet records, no temporary file.
file(GLOB left RELATIVE "${WORK}/MORVADEX" "${WORK}/MORVADEX/*" "${WORK}/MORVADEX/.*")
list(SORT left)
set(wanted 12345678.9E1 12345678.9E2 12345678.9F1 12345678.9F2 12345678.9G 12345678.9H
           12345678.9L 12345678.9M 12345678.9N)
if(NOT left STREQUAL wanted)
  string(APPEND failures "MORVADEX holds: ${left}\n")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
