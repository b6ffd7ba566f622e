# dietrecord as real processes with dietscan and dietreport: the path from
# a new suite, a save killed at every step, imports beside analyses.
add_executable(record_crash_driver ${CMAKE_CURRENT_LIST_DIR}/record_crash_driver.cpp)
target_link_libraries(record_crash_driver PRIVATE dietrecord_lib)
zelmora_test(dietrecord_process_test ${CMAKE_CURRENT_LIST_DIR}/dietrecord_process_test.cpp)
add_dependencies(dietrecord_process_test dietrecord dietscan dietreport record_crash_driver)
target_compile_definitions(dietrecord_process_test PRIVATE
  DIETRECORD_PATH="$<TARGET_FILE:dietrecord>"
  DIETSCAN_PATH="$<TARGET_FILE:dietscan>"
  DIETREPORT_PATH="$<TARGET_FILE:dietreport>"
  RECORD_CRASH_DRIVER_PATH="$<TARGET_FILE:record_crash_driver>"
  SAMPLE_SUITE="${PROJECT_SOURCE_DIR}/examples/suite"
  SAMPLE_RECORD="${PROJECT_SOURCE_DIR}/examples/sample-record.csv")
target_link_libraries(dietrecord_process_test PRIVATE runtime_testing)
# Export then import gives the same analysis, in process on records in memory.
zelmora_test(dietrecord_analysis_test ${CMAKE_CURRENT_LIST_DIR}/dietrecord_analysis_test.cpp)
target_link_libraries(dietrecord_analysis_test PRIVATE dietrecord_lib dietscan_lib runtime_doubles)
target_compile_definitions(dietrecord_analysis_test PRIVATE
  SAMPLE_SUITE="${PROJECT_SOURCE_DIR}/examples/suite")
# What every program does the same way, as processes: the frame's endings,
# any user by --user, the list of users, a start outside a suite.
zelmora_test(every_program_e2e_test ${CMAKE_CURRENT_LIST_DIR}/every_program_e2e_test.cpp)
add_dependencies(every_program_e2e_test dietrecord dietscan dietreport disksave diskload)
target_compile_definitions(every_program_e2e_test PRIVATE
  DIETRECORD_PATH="$<TARGET_FILE:dietrecord>"
  DIETSCAN_PATH="$<TARGET_FILE:dietscan>"
  DIETREPORT_PATH="$<TARGET_FILE:dietreport>"
  DISKSAVE_PATH="$<TARGET_FILE:disksave>"
  DISKLOAD_PATH="$<TARGET_FILE:diskload>"
  SAMPLE_RECORD="${PROJECT_SOURCE_DIR}/examples/sample-record.csv")
target_link_libraries(every_program_e2e_test PRIVATE runtime_testing)
